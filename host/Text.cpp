#include "host/Text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <utility>

namespace korvu {
namespace {

constexpr std::pair<std::string_view, TColor> kColorNames[] = {
    {"clBlack", clBlack},   {"clMaroon", clMaroon},   {"clGreen", clGreen}, {"clOlive", clOlive},
    {"clNavy", clNavy},     {"clPurple", clPurple},   {"clTeal", clTeal},   {"clGray", clGray},
    {"clSilver", clSilver}, {"clRed", clRed},         {"clLime", clLime},   {"clYellow", clYellow},
    {"clBlue", clBlue},     {"clFuchsia", clFuchsia}, {"clAqua", clAqua},   {"clWhite", clWhite},
};

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

template <class Number, class... Base>
std::optional<Number> Parse(std::string_view text, Base... base) {
    text = Trim(text);
    if (text.starts_with('+') && !text.starts_with("+-")) text.remove_prefix(1);
    Number value{};
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value, base...);
    if (error != std::errc{} || stop != end) return std::nullopt;
    return value;
}

template <class Number, class... Base>
std::string Print(Number value, Base... base) {
    std::array<char, 32> buffer{};
    return {buffer.data(), std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, base...).ptr};
}

template <class Number>
Number Require(std::optional<Number> value, std::string_view text, std::string_view kind) {
    constexpr std::size_t kLongestQuote = 60;
    if (!value)
        throw EConvertError("'" + std::string(text.substr(0, kLongestQuote)) + "' is not a valid " + std::string(kind));
    return *value;
}

}  // namespace

int IndexOfName(TNames names, std::string_view word) {
    const auto found = std::find(names.begin(), names.end(), word);
    return found == names.end() ? -1 : static_cast<int>(found - names.begin());
}

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    std::ranges::transform(upper, upper.begin(), Upper);
    return upper;
}

bool SameText(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) { return Upper(x) == Upper(y); });
}

std::string_view Trim(std::string_view text) {
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> Split(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    if (text.empty()) return pieces;
    for (std::size_t end = 0; (end = text.find(separator)) != std::string_view::npos; text.remove_prefix(end + 1))
        pieces.push_back(text.substr(0, end));
    pieces.push_back(text);
    return pieces;
}

std::optional<int> TryStrToInt(std::string_view text) { return Parse<int>(text); }

std::optional<double> TryStrToFloat(std::string_view text) { return Parse<double>(text); }

int StrToInt(std::string_view text) { return Require(TryStrToInt(text), text, "integer value"); }

double StrToFloat(std::string_view text) { return Require(TryStrToFloat(text), text, "floating point value"); }

std::string FloatToStr(double value) { return Print(value); }

std::string FloatToStr(float value) { return Print(value); }

std::string IntToHex(std::uint32_t value, int digits) {
    const std::string hex = UpperCase(Print(value, 16));
    return std::string(std::max(0, digits - static_cast<int>(hex.size())), '0') + hex;
}

std::string ColorToString(TColor color) { return "$" + IntToHex(color, 6); }

TColor StringToColor(std::string_view text) {
    for (const auto& [name, color] : kColorNames)
        if (text == name) return color;
    return Require(text.starts_with('$') ? Parse<TColor>(text.substr(1), 16) : Parse<TColor>(text), text, "colour");
}

}  // namespace korvu
