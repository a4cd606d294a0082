#pragma once

// Text and numbers as text. Nothing here depends on the locale.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/Types.h"

namespace korvu {

/// The words for the values of an enumeration, by ordinal.
using TNames = std::span<const std::string_view>;

/// The position of `word` in `names`, compared exactly; -1 when it is not there.
int IndexOfName(TNames names, std::string_view word);

/// Case is that of ASCII; other bytes stay as they are.
std::string UpperCase(std::string_view text);
bool SameText(std::string_view a, std::string_view b);

/// The text without the blanks and control characters at its ends.
std::string_view Trim(std::string_view text);

/// The pieces between the separators, empty ones included; none for an empty text.
std::vector<std::string_view> Split(std::string_view text, char separator);

/// A decimal number with an optional sign. Blanks around it are allowed.
std::optional<int> TryStrToInt(std::string_view text);
std::optional<double> TryStrToFloat(std::string_view text);

/// The same, raising EConvertError for anything else.
int StrToInt(std::string_view text);
double StrToFloat(std::string_view text);

/// The shortest text that reads back as the same number.
std::string FloatToStr(double value);
std::string FloatToStr(float value);

/// Upper-case hexadecimal digits, at least `digits` of them.
std::string IntToHex(std::uint32_t value, int digits);

/// Colours are written "$BBGGRR"; a decimal number and a name such as "clRed" are read too.
std::string ColorToString(TColor color);
TColor StringToColor(std::string_view text);

}  // namespace korvu
