#include "exchange/ZylDxfGroups.h"

#include <algorithm>
#include <optional>

#include "host/Text.h"

namespace korvu {
namespace {

constexpr int kHighestCode = 0xFFFF;
/// Some editors put it before a text.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

/// CR, LF and CR LF end a line.
bool IsLineBreak(char c) { return c == '\n' || c == '\r'; }

std::string_view FirstLine(std::string_view text) { return {text.begin(), std::ranges::find_if(text, IsLineBreak)}; }

double ToNumber(std::string_view text, double byDefault) {
    if (text.empty()) return byDefault;
    const double value = StrToFloat(text);
    if (!std::isfinite(value)) throw EConvertError("'" + FloatToStr(value) + "' is not a finite number");
    return value;
}

bool IsControl(char c) { return static_cast<unsigned char>(c) < ' ' && c != '\t' && c != '\n' && c != '\r'; }

}  // namespace

std::optional<int> GroupCode(std::string_view line) {
    int code = 0;
    for (const char c : line) {
        if (c == ' ') continue;
        if (c < '0' || c > '9') return std::nullopt;
        code = code * 10 + (c - '0');
        if (code > kHighestCode) return std::nullopt;
    }
    return code;
}

TDxfStructure ParseStructure(std::string& text, const std::function<void(std::size_t)>& onInvalidLine) {
    const std::string_view whole = text;
    const std::size_t end = std::min({whole.find('\0'), whole.size(), kLongestDxfText});
    TDxfStructure structure;
    structure.Groups.reserve(end / sizeof(TDxfGroup));
    std::size_t at = whole.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
    // Where the line from `at` ends, and where the next begins.
    const auto lineEnd = [&] {
        return static_cast<std::size_t>(std::find_if(whole.begin() + at, whole.begin() + end, IsLineBreak) -
                                        whole.begin());
    };
    const auto nextLine = [&](std::size_t stop) { return stop + (whole.substr(stop, 2) == "\r\n" ? 2 : 1); };
    while (at < end) {
        const std::size_t codeEnd = lineEnd();
        const std::optional<int> code = GroupCode(whole.substr(at, codeEnd - at));
        at = nextLine(codeEnd);
        if (!code) {
            onInvalidLine(2 * structure.Groups.size());
        } else if (at < end) {
            const std::size_t valueEnd = lineEnd();
            structure.Groups.push_back({*code, static_cast<std::uint32_t>(at)});
            structure.LastValueCut = valueEnd == end;
            at = nextLine(valueEnd);
            // The last, at the end of the text; `whole` is not used again then.
            if (valueEnd == whole.size())
                text.push_back('\0');
            else
                text[valueEnd] = '\0';
        }
    }
    return structure;
}

bool IsDxfText(std::string_view text) {
    // Far enough for a binary file to show a byte that no text has, and near enough to cost nothing.
    constexpr std::size_t kBytesLookedAt = 1024;
    constexpr std::string_view kPadding("\0\x1A", 2);
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    std::string_view start = text.substr(0, kBytesLookedAt);
    // Some writers fill up the last block of a file.
    if (start.size() == text.size()) start = start.substr(0, start.find_last_not_of(kPadding) + 1);
    return GroupCode(FirstLine(text)) && std::ranges::none_of(start, IsControl);
}

bool EndsWhole(std::string_view text, TDxfStructure& structure) {
    const TDxfRange file(text, structure.Groups);
    if (file.FindnrbyValue("EOF", gcEntity, 0) < structure.Groups.size()) return true;
    if (structure.LastValueCut) structure.Groups.pop_back();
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

std::string_view TDxfRange::ValueOf(const TDxfGroup& group) const {
    const std::string_view rest = text_.substr(group.Start);
    return rest.substr(0, rest.find('\0'));
}

std::size_t TDxfRange::findnr(int code, std::size_t start) const {
    while (start < groups_.size() && code >= 0 && groups_[start].Code != code) ++start;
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

int TDxfRange::GetValue(int code, int byDefault) const { return IntegerOf(findnr(code, 1), byDefault); }

int TDxfRange::IntegerOf(std::size_t position, int byDefault) const {
    return Converted(position, [=](std::string_view text) { return text.empty() ? byDefault : StrToInt(text); });
}

double TDxfRange::GetValue(int code, double byDefault) const { return NumberOf(findnr(code, 1), byDefault); }

double TDxfRange::NumberOf(std::size_t position, double byDefault) const {
    return Converted(position, [=](std::string_view text) { return ToNumber(text, byDefault); });
}

/// ParseStructure has put a zero byte in place of the line end after each value.
std::size_t TDxfRange::LineOf(const TDxfGroup& group) const {
    const std::string_view before = text_.substr(0, group.Start);
    std::size_t line = 1;
    for (std::size_t i = 0; i < before.size(); ++i) {
        const bool beforeLineFeed = i + 1 < before.size() && before[i + 1] == '\n';
        if (before[i] == '\n' || ((before[i] == '\r' || before[i] == '\0') && !beforeLineFeed)) ++line;
    }
    return line;
}

}  // namespace korvu
