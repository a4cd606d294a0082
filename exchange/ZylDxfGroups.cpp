#include "exchange/ZylDxfGroups.h"

#include <algorithm>
#include <climits>

#include "host/Text.h"

namespace korvu {
namespace {

/// Takes the first line off a text. CR, LF and CR LF end a line.
std::string_view TakeLine(std::string_view& text) {
    const auto end = std::ranges::find_if(text, [](char c) { return c == '\n' || c == '\r'; });
    const std::string_view line(text.begin(), end);
    text.remove_prefix(line.size());
    if (text.starts_with('\r')) text.remove_prefix(1);
    if (text.starts_with('\n')) text.remove_prefix(1);
    return line;
}

/// Digits among blanks; none at all count as 0.
std::optional<int> GroupCode(std::string_view line) {
    std::int64_t code = 0;
    for (const char c : line) {
        if (c == ' ') continue;
        if (c < '0' || c > '9') return std::nullopt;
        code = code * 10 + (c - '0');
        if (code > INT_MAX) return std::nullopt;
    }
    return static_cast<int>(code);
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
    groups.reserve(std::ranges::count(text, '\n') / 2 + 1);
    while (!text.empty()) {
        const std::optional<int> code = GroupCode(TakeLine(text));
        if (!code)
            onInvalidLine(2 * groups.size());
        else if (!text.empty())
            groups.push_back({*code, TakeLine(text)});
    }
    return groups;
}

TDxfRange TDxfRange::Section(std::span<const TDxfGroup> file, std::string_view name) {
    // A layer or a block may have the same name, so the one that follows "SECTION" is preferred.
    const auto named = [=](const TDxfGroup& group) { return group.Code == gcName && group.Value == name; };
    auto head = std::ranges::adjacent_find(file, [&](const TDxfGroup& before, const TDxfGroup& group) {
        return named(group) && before.Value == "SECTION";
    });
    head = std::find_if(head == file.end() ? file.begin() : head, file.end(), named);
    const TDxfRange rest({head, file.end()});
    return rest.Part(0, rest.FindEntity(0, "ENDSEC"));
}

TDxfRange TDxfRange::Variable(std::span<const TDxfGroup> file, std::string_view name) {
    const auto head = std::ranges::find_if(
        file, [=](const TDxfGroup& group) { return group.Code == gcVariable && group.Value == name; });
    if (head == file.end()) return {};
    const auto end = std::find_if(head + 1, file.end(), [](const TDxfGroup& group) {
        return group.Code == gcVariable || group.Code == gcEntity;
    });
    return TDxfRange({head, end});
}

std::vector<TDxfRange> TDxfRange::Blocks() const {
    std::vector<TDxfRange> blocks;
    for (std::size_t start = 0, end = 0; (start = FindEntity(end, "BLOCK")) < groups_.size();) {
        end = FindEntity(start, "ENDBLK");
        blocks.push_back(Part(start, end));
    }
    return blocks;
}

std::vector<TDxfRange> TDxfRange::Entities() const {
    std::vector<TDxfRange> entities;
    for (std::size_t start = FindEntity(1); start < groups_.size();) {
        const bool polyline = groups_[start].Value == "POLYLINE";
        const std::size_t end = polyline ? FindEntity(start, "SEQEND") : FindEntity(start + 1);
        entities.push_back(Part(start, end));
        start = polyline ? FindEntity(end + 1) : end;
    }
    return entities;
}

TDxfRange TDxfRange::Own() const { return Part(0, FindEntity(1)); }

std::size_t TDxfRange::FindEntity(std::size_t start) const {
    while (start < groups_.size() && groups_[start].Code != gcEntity) ++start;
    return std::min(start, groups_.size());
}

std::size_t TDxfRange::FindEntity(std::size_t start, std::string_view name) const {
    std::size_t position = FindEntity(start);
    while (position < groups_.size() && groups_[position].Value != name) position = FindEntity(position + 1);
    return position;
}

const TDxfGroup* TDxfRange::findnr(int code) const {
    for (std::size_t i = 1; i < groups_.size(); ++i)
        if (groups_[i].Code == code) return &groups_[i];
    return nullptr;
}

std::string_view TDxfRange::GetValue(int code) const {
    const TDxfGroup* const group = findnr(code);
    return group ? group->Value : std::string_view();
}

int TDxfRange::GetValue(int code, int byDefault) const {
    const std::string_view text = GetValue(code);
    return text.empty() ? byDefault : StrToInt(text);
}

double TDxfRange::GetValue(int code, double byDefault) const { return ToNumber(GetValue(code), byDefault); }

TDxfPoint TDxfRange::Findxyz(int code) const {
    TDxfPoint point;
    for (double* coordinate : {&point.Value.x, &point.Value.y, &point.Value.z}) {
        if (const TDxfGroup* group = findnr(code)) {
            *coordinate = ToNumber(group->Value, 0);
            ++point.Found;
        }
        code += 10;
    }
    return point;
}

}  // namespace korvu
