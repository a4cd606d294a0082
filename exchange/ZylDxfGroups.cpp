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

int TDxfRange::GetValue(int code, int byDefault) const {
    const std::string_view text = GetValue(code);
    return text.empty() ? byDefault : StrToInt(text);
}

double TDxfRange::GetValue(int code, double byDefault) const { return ToNumber(GetValue(code), byDefault); }

TDxfPoint TDxfRange::Findxyz(int code) const {
    TDxfPoint point;
    for (double* coordinate : {&point.Value.x, &point.Value.y, &point.Value.z}) {
        if (const std::size_t position = findnr(code, 1); position < groups_.size()) {
            *coordinate = ToNumber(ValueOf(groups_[position]), 0);
            ++point.Found;
        }
        code += 10;
    }
    return point;
}

}  // namespace korvu
