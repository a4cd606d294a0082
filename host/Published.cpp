#include "host/Published.h"

namespace korvu::detail {

std::string ToText(bool value) { return value ? "true" : "false"; }
std::string ToText(int value) { return std::to_string(value); }
std::string ToText(TColor value) { return ColorToString(value); }
std::string ToText(float value) { return FloatToStr(value); }
std::string ToText(double value) { return FloatToStr(value); }
std::string ToText(const std::string& value) { return value; }

void FromText(std::string_view text, bool& value) {
    constexpr std::string_view kWords[] = {"false", "true"};
    value = OrdinalOf(text, kWords) == 1;
}
void FromText(std::string_view text, int& value) { value = StrToInt(text); }
void FromText(std::string_view text, TColor& value) { value = StringToColor(text); }
void FromText(std::string_view text, float& value) { value = static_cast<float>(StrToFloat(text)); }
void FromText(std::string_view text, double& value) { value = StrToFloat(text); }
void FromText(std::string_view text, std::string& value) { value = text; }

int OrdinalOf(std::string_view word, TNames names) {
    const int ordinal = IndexOfName(names, Trim(word));
    if (ordinal < 0) throw EConvertError("'" + std::string(word) + "' is not one of " + MembersToText(~0U, names));
    return ordinal;
}

std::string MembersToText(std::uint32_t bits, TNames names) {
    std::string text;
    for (const std::string_view name : names) {
        if (bits & 1) text.append(text.empty() ? "" : ",").append(name);
        bits >>= 1;
    }
    return text;
}

std::uint32_t MembersFromText(std::string_view text, TNames names) {
    std::uint32_t bits = 0;
    for (const std::string_view word : Split(text, ',')) bits |= std::uint32_t{1} << OrdinalOf(word, names);
    return bits;
}

}  // namespace korvu::detail
