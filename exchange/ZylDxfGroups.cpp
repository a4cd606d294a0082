#include "exchange/ZylDxfGroups.h"

#include <algorithm>
#include <optional>

#include "host/Text.h"

namespace korvu {
namespace {

constexpr int kHighestCode = 0xFFFF;

std::string_view FirstLine(std::string_view text) {
    return {text.begin(), std::ranges::find_if(text, [](char c) { return c == '\n' || c == '\r'; })};
}

/// Takes the first line off a text. CR, LF and CR LF end a line.
std::string_view TakeLine(std::string_view& text) {
    const std::string_view line = FirstLine(text);
    text.remove_prefix(line.size());
    if (text.starts_with('\r')) text.remove_prefix(1);
    if (text.starts_with('\n')) text.remove_prefix(1);
    return line;
}

/// Digits among blanks; none at all count as 0.
std::optional<std::uint16_t> GroupCode(std::string_view line) {
    int code = 0;
    for (const char c : line) {
        if (c == ' ') continue;
        if (c < '0' || c > '9') return std::nullopt;
        code = code * 10 + (c - '0');
        if (code > kHighestCode) return std::nullopt;
    }
    return static_cast<std::uint16_t>(code);
}

double ToNumber(std::string_view text, double byDefault) {
    if (text.empty()) return byDefault;
    const double value = StrToFloat(text);
    if (!std::isfinite(value)) throw EConvertError("'" + FloatToStr(value) + "' is not a finite number");
    return value;
}

bool IsControl(char c) { return static_cast<unsigned char>(c) < ' ' && c != '\t' && c != '\n' && c != '\r'; }

}  // namespace

std::vector<TDxfGroup> ParseStructure(std::string_view text, const std::function<void(std::size_t)>& onInvalidLine) {
    text = text.substr(0, text.find('\0'));
    std::vector<TDxfGroup> groups;
    groups.reserve(text.size() / sizeof(TDxfGroup));
    for (std::string_view rest = text; !rest.empty();) {
        const std::optional<std::uint16_t> code = GroupCode(TakeLine(rest));
        if (!code) {
            onInvalidLine(2 * groups.size());
        } else if (!rest.empty()) {
            groups.push_back({*code, text.size() - rest.size()});
            TakeLine(rest);
        }
    }
    return groups;
}

bool IsDxfText(std::string_view text) {
    // Far enough for a binary file to show a byte that no text has, and near enough to cost nothing.
    constexpr std::size_t kBytesLookedAt = 1024;
    constexpr std::string_view kPadding("\0\x1A", 2);
    text = WithoutByteOrderMark(text);
    std::string_view start = text.substr(0, kBytesLookedAt);
    // Some writers fill up the last block of a file.
    if (start.size() == text.size()) start = start.substr(0, start.find_last_not_of(kPadding) + 1);
    return GroupCode(FirstLine(text)) && std::ranges::none_of(start, IsControl);
}

std::string_view WithoutByteOrderMark(std::string_view text) {
    constexpr std::string_view kMark = "\xEF\xBB\xBF";
    return text.starts_with(kMark) ? text.substr(kMark.size()) : text;
}

bool EndsWhole(std::string_view text, std::vector<TDxfGroup>& groups) {
    const auto valueOf = [&](const TDxfGroup& group) { return FirstLine(text.substr(group.Start)); };
    if (std::ranges::any_of(groups, [&](const TDxfGroup& g) { return g.Code == gcEntity && valueOf(g) == "EOF"; }))
        return true;
    text = text.substr(0, text.find('\0'));
    if (!groups.empty() && groups.back().Start + valueOf(groups.back()).size() == text.size()) groups.pop_back();
    return false;
}

TDxfRange TDxfRange::Section(std::string_view name) const {
    // A layer or a block may have the same name, so the one that follows "SECTION" is preferred.
    const std::size_t first = FindnrbyValue(name, gcName, 0);
    std::size_t start = first;
    while (start > 0 && start < groups_.size() && ValueOf(groups_[start - 1]) != "SECTION")
        start = FindnrbyValue(name, gcName, start + 1);
    if (start == groups_.size()) start = first;
    return Part(start, FindnrbyValue("ENDSEC", gcEntity, start));
}

TDxfRange TDxfRange::Variable(std::string_view name) const {
    const std::size_t start = FindnrbyValue(name, gcVariable, 0);
    const TDxfRange rest = Part(start, findnr(gcEntity, start));
    return rest.Part(0, rest.findnr(gcVariable, 1));
}

std::vector<TDxfRange> TDxfRange::Blocks() const {
    std::vector<TDxfRange> blocks;
    for (std::size_t start = 0, end = 0; (start = FindnrbyValue("BLOCK", gcEntity, end)) < groups_.size();) {
        end = FindnrbyValue("ENDBLK", gcEntity, start);
        blocks.push_back(Part(start, end));
    }
    return blocks;
}

void TDxfRange::ForEachEntity(const std::function<void(const TDxfRange&)>& visit) const {
    for (std::size_t start = findnr(gcEntity, 1); start < groups_.size();) {
        const bool polyline = ValueOf(groups_[start]) == "POLYLINE";
        const std::size_t end = polyline ? FindnrbyValue("SEQEND", gcEntity, start) : findnr(gcEntity, start + 1);
        visit(Part(start, end));
        start = polyline ? findnr(gcEntity, end + 1) : end;
    }
}

TDxfRange TDxfRange::Own() const { return Part(0, findnr(gcEntity, 1)); }

std::string_view TDxfRange::ValueOf(const TDxfGroup& group) const { return FirstLine(text_.substr(group.Start)); }

std::size_t TDxfRange::findnr(int code, std::size_t start) const {
    while (start < groups_.size() && static_cast<int>(groups_[start].Code) != code) ++start;
    return std::min(start, groups_.size());
}

std::size_t TDxfRange::FindnrbyValue(std::string_view value, int code, std::size_t start) const {
    std::size_t position = findnr(code, start);
    while (position < groups_.size() && ValueOf(groups_[position]) != value) position = findnr(code, position + 1);
    return position;
}

std::string_view TDxfRange::GetValue(int code) const {
    const std::size_t position = findnr(code, 1);
    return position < groups_.size() ? ValueOf(groups_[position]) : std::string_view();
}

template <class Convert>
auto TDxfRange::Converted(std::size_t position, Convert convert) const {
    if (position == groups_.size()) return convert(std::string_view());
    try {
        return convert(ValueOf(groups_[position]));
    } catch (const EConvertError& error) {
        throw EConvertError("Line " + std::to_string(LineOf(groups_[position])) + ": " + error.what());
    }
}

int TDxfRange::GetValue(int code, int byDefault) const {
    const std::size_t position = findnr(code, 1);
    return Converted(position, [=](std::string_view text) { return text.empty() ? byDefault : StrToInt(text); });
}

double TDxfRange::GetValue(int code, double byDefault) const { return NumberOf(findnr(code, 1), byDefault); }

double TDxfRange::NumberOf(std::size_t position, double byDefault) const {
    return Converted(position, [=](std::string_view text) { return ToNumber(text, byDefault); });
}

std::size_t TDxfRange::LineOf(const TDxfGroup& group) const {
    const std::string_view before = text_.substr(0, group.Start);
    std::size_t line = 1;
    for (std::size_t i = 0; i < before.size(); ++i)
        if (before[i] == '\n' || (before[i] == '\r' && (i + 1 == before.size() || before[i + 1] != '\n'))) ++line;
    return line;
}

TDxfPoint TDxfRange::Findxyz(int code) const {
    TDxfPoint point;
    for (double* coordinate : {&point.Value.x, &point.Value.y, &point.Value.z}) {
        if (const std::size_t position = findnr(code, 1); position < groups_.size()) {
            *coordinate = NumberOf(position, 0);
            ++point.Found;
        }
        code += 10;
    }
    return point;
}

}  // namespace korvu
