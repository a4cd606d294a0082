#include "exchange/ZylDocumentWriter.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>

#include "exchange/ZylDocumentReader.h"

namespace korvu {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::size_t kIndent = 2;

/// The number 0.Digits times ten to the Exponent. The digits neither start nor end with a zero.
struct TDecimal {
    std::string Digits;
    int Exponent = 0;
};

TDecimal RoundToDigits(double magnitude, int count) {
    // to_chars rounds a tie to even, so it is asked for far more digits than are wanted.
    constexpr int kPrecision = 40;
    constexpr double kNearOverflow = 1.7e308;  // rounded up, such a number might not read back
    std::array<char, 64> buffer{};
    char* const first = buffer.data();
    const char* const last =
        std::to_chars(first, first + buffer.size(), magnitude, std::chars_format::scientific, kPrecision).ptr;
    buffer[1] = buffer[0];  // over the point
    const std::string_view text(first + 1, last);

    TDecimal number{std::string(text.substr(0, count)), StrToInt(text.substr(text.find('e') + 1)) + 1};
    const bool up = text[count] >= '5' && magnitude < kNearOverflow;
    number.Digits.erase(number.Digits.find_last_not_of(up ? '9' : '0') + 1);
    if (number.Digits.empty()) return {"1", number.Exponent + 1};
    if (up) ++number.Digits.back();
    return number;
}

/// Replaces what would end a value or the document; false when there is nothing of the kind.
bool ReplaceDelimiters(std::span<char> text) {
    const std::string_view view(text.data(), text.size());
    if (view.find('"') == std::string_view::npos && view.find('\0') == std::string_view::npos) return false;
    std::ranges::replace(text, '"', '\'');
    std::ranges::replace(text, '\0', ' ');
    return true;
}

}  // namespace

std::string GeneralFloatText(double value, int digits) {
    if (std::isnan(value)) return "NAN";
    if (value == 0) return "0";
    if (value < 0) return '-' + GeneralFloatText(-value, digits);
    if (std::isinf(value)) return "INF";

    digits = std::clamp(digits, 2, 18);
    auto [text, exponent] = RoundToDigits(value, digits);
    if (exponent < -3 || exponent > digits) {
        if (text.size() > 1) text.insert(1, ".");
        return text + 'E' + std::to_string(exponent - 1);
    }
    if (exponent <= 0) return "0." + std::string(-exponent, '0') + text;
    return exponent < std::ssize(text) ? text.insert(exponent, ".") : text.append(exponent - text.size(), '0');
}

TZylDocumentWriter::TZylDocumentWriter(TZylCustomExchange& exchange, std::string_view fileName, TLayout layout)
    : exchange_(exchange),
      layout_(layout),
      sideFileStem_(ExtractFileName(fileName)),
      files_(exchange, std::string(fileName)) {
    // Up to the first dot; a name without one gives no stem, and the side files are named by their numbers alone.
    const std::size_t dot = sideFileStem_.find('.');
    sideFileStem_.resize(dot == std::string::npos ? 0 : dot);
    ReplaceDelimiters(sideFileStem_);  // or the document could not name its own side files
}

void TZylDocumentWriter::StartTag(std::string_view name) {
    if (!tags_.empty()) ++tags_.back().Children;
    TOpenTag tag;
    tag.Name = name;
    tag.Start = text_.size();
    AppendLine("<", name);
    tag.ValueEnd = text_.size() - kLineEnd.size();
    tag.ParamsEnd = tag.ValueEnd - 1;
    tags_.push_back(std::move(tag));
}

int TZylDocumentWriter::EndTag() {
    if (tags_.empty()) return 0;
    TOpenTag tag = std::move(tags_.back());
    tags_.pop_back();
    const int level = GetDepth();

    // A kept tag must reach the reader even when it holds nothing but defaults: it keeps the first of them.
    if (tag.Keep && !tag.HasParams && !tag.HasContent() && !tag.FirstOmitted.empty())
        InsertParam(tag, tag.FirstOmitted);
    const bool empty = !tag.HasParams && !tag.HasContent();
    if (level >= TZylDocumentReader::kMaxNesting && !empty) tooDeep_ = true;

    // A tag with children or a value gets a closing line. So does an empty tag that is kept, because the parser
    // does not report "<Name/>". Any other tag closes itself ("/>"), but an empty one is dropped with
    // NoDefaultValues, and its parent then has one child fewer.
    if (tag.HasContent() || (empty && tag.Keep)) {
        AppendLine("</", tag.Name);
        return level;
    }
    if (!empty || !layout_.NoDefaultValues) {
        Insert(tag.ParamsEnd, "/");
    } else {
        Truncate(tag.Start);
        if (!tags_.empty()) --tags_.back().Children;
    }
    return 0;
}

void TZylDocumentWriter::KeepTag() {
    if (!tags_.empty()) tags_.back().Keep = true;
}

void TZylDocumentWriter::addparam(std::string_view name, std::string_view value, bool isDefault) {
    if (tags_.empty()) return;
    TOpenTag& tag = tags_.back();
    if (!isDefault || !layout_.NoDefaultValues) {
        const std::string param = ParamText(name, value);
        InsertParam(tag, param);
        if (!unmentioned_.empty() && unmentioned_.erase(std::string(value))) {
            const TZylDocumentFiles::TMention mention{tag.ParamsEnd - value.size() - 1, std::string(value)};
            mentions_.insert(
                std::ranges::upper_bound(mentions_, mention.Offset, {}, &TZylDocumentFiles::TMention::Offset), mention);
        }
    } else if (!tag.HasParams && tag.FirstOmitted.empty())
        tag.FirstOmitted = ParamText(name, value);
}

void TZylDocumentWriter::addvalue(std::string_view text) {
    if (tags_.empty()) return;
    Insert(tags_.back().ValueEnd, text);
    tags_.back().ValueEnd += text.size();
}

std::string TZylDocumentWriter::ParamText(std::string_view name, std::string_view value) {
    std::string param(layout_.ParamNewLine && tags_.back().HasParams ? kLineEnd : "");
    param.append(" ").append(name).append("=\"").append(value);
    if (const auto written = std::span(param).last(value.size()); ReplaceDelimiters(written))
        exchange_.Error(mlWarning, std::string(name) + " holds a double quote or a zero byte and is written as \"" +
                                       std::string(written.begin(), written.end()) + "\".");
    param += '"';
    return param;
}

void TZylDocumentWriter::InsertParam(TOpenTag& tag, std::string_view param) {
    Insert(tag.ParamsEnd, param);
    tag.ParamsEnd += param.size();
    tag.ValueEnd += param.size();
    tag.HasParams = true;
}

void TZylDocumentWriter::Insert(std::size_t offset, std::string_view text) {
    text_.insert(offset, text);
    const auto later = std::ranges::lower_bound(mentions_, offset, {}, &TZylDocumentFiles::TMention::Offset);
    for (auto mention = later; mention != mentions_.end(); ++mention) mention->Offset += text.size();
}

void TZylDocumentWriter::Truncate(std::size_t size) {
    text_.resize(size);
    mentions_.erase(std::ranges::lower_bound(mentions_, size, {}, &TZylDocumentFiles::TMention::Offset),
                    mentions_.end());
}

void TZylDocumentWriter::AppendLine(std::string_view opening, std::string_view name) {
    text_.append(kIndent * tags_.size(), ' ').append(opening).append(name).append(">").append(kLineEnd);
}

int TZylDocumentWriter::NumberOf(TZylComponent& component) {
    const auto [entry, isNew] = numbers_.try_emplace(&component);
    // An entry whose link is null was that of a component which lived at the same address.
    if (isNew || !numbered_[entry->second].Component) {
        entry->second = NumberCount();
        numbered_.emplace_back().Component = &component;
    }
    return entry->second;
}

void TZylDocumentWriter::MarkWritten(int number) {
    if (repetitionStart_) repeatedBytes_ += text_.size() - std::min(*repetitionStart_, text_.size());
    repetitionStart_ = std::exchange(numbered_[number].Written, true) ? std::optional(text_.size()) : std::nullopt;
}

TZylComponent* TZylDocumentWriter::Unwritten(int number) const {
    return numbered_[number].Written ? nullptr : numbered_[number].Component.Get();
}

void TZylDocumentWriter::ReserveFile(std::string_view path) { reservedFiles_.insert(UpperCase(ExtractFileName(path))); }

std::string TZylDocumentWriter::GetAFilename(std::string_view extension) {
    while (true) {
        std::string name = sideFileStem_ + std::to_string(nextSideFile_++) + '.' + std::string(extension);
        // The user has not chosen this name, and a link that came with a stranger's files may lead anywhere.
        std::error_code absent;
        if (reservedFiles_.contains(UpperCase(name)) || std::filesystem::is_symlink(name, absent) ||
            !files_.MayTake(name))
            continue;
        unmentioned_.insert(name);
        return name;
    }
}

void TZylDocumentWriter::Commit() {
    files_.Commit(text_, mentions_);
    if (tooDeep_)
        exchange_.Error(mlWarning, "A load will skip what is nested more than " +
                                       std::to_string(TZylDocumentReader::kMaxNesting) + " levels deep.");
}

}  // namespace korvu
