#include "core/XMLParser.h"

#include <algorithm>
#include <utility>

#include "host/Files.h"
#include "host/Published.h"

namespace korvu {
namespace {

constexpr std::size_t kProgressInterval = 2000;

char TakeOne(std::string_view& text) {
    const char c = text.front();
    text.remove_prefix(1);
    return c;
}

/// Takes what precedes the first of the stop characters; all of the text when it holds none.
template <char... kStops>
std::string_view TakeUntil(std::string_view& text) {
    std::size_t length = 0;
    while (length < text.size() && ((text[length] != kStops) && ...)) ++length;
    return std::exchange(text, text.substr(length)).substr(0, length);
}

/// Takes everything up to and including the character; false when it has not come yet.
template <char kStop>
bool SkipPast(std::string_view& text) {
    TakeUntil<kStop>(text);
    return !text.empty() && TakeOne(text) == kStop;
}

}  // namespace

std::string_view TXMLParams::Line(int index) const {
    CheckIndex(index, lines_.size());
    return {characters_.data() + lines_[index].Start, lines_[index].Length};
}

std::optional<std::string_view> TXMLParams::ValueAt(int index, std::string_view name) const {
    const std::string_view line = Line(index);
    if (line.size() <= name.size() || line[name.size()] != '=' || !SameText(line.substr(0, name.size()), name))
        return std::nullopt;
    return line.substr(name.size() + 1);
}

std::string_view TXMLParams::Value(std::string_view name) const {
    for (int i = 0; i < Count(); ++i)
        if (const auto value = ValueAt(i, name)) return *value;
    return {};
}

std::string TXMLParams::Text() const {
    std::string text;
    for (int i = 0; i < Count(); ++i) text.append(Line(i)).append("\r\n");
    return text;
}

void TXMLParams::Clear() {
    characters_.clear();
    lines_.clear();
}

const TClass& TXMLParser::Class() {
    using T = TXMLParser;
    static const TPublished table[] = {
        Property("FileName", &T::FileName, &T::SetFileName, ""),
        Event("OnTagName", &T::OnTagName),
        Event("OnParam", &T::OnParam),
        Event("OnTag", &T::OnTag),
        Event("OnValue", &T::OnValue),
        Event("OnEndTag", &T::OnEndTag),
        Event("OnComment", &T::OnComment),
        Event("OnSpecial", &T::OnSpecial),
        Event("OnProgress", &T::OnProgress),
    };
    static const TClass info = Describe<T, TComponent>("TXMLParser", table);
    return info;
}

void TXMLParser::execute(TObject* data) {
    current_->Data = data;
    // Taken out of the buffer, which is thus empty for the next call however this one ends.
    const std::string document = buffer_.empty() ? ReadFile(fileName_) : std::exchange(buffer_, {});
    const std::string_view text = document.c_str();
    const auto report = [&](std::size_t done) {
        Raise(OnProgress, static_cast<double>(done) / static_cast<double>(document.size() + 1));
    };

    Enter(stDefault);
    for (std::size_t end = kProgressInterval; end < text.size() + kProgressInterval; end += kProgressInterval) {
        for (auto piece = text.substr(end - kProgressInterval, kProgressInterval); !piece.empty();) Read(piece);
        if (end <= text.size()) report(end);
    }
    report(text.size());
}

void TXMLParser::Read(std::string_view& text) {
    switch (state_) {
        case stDefault:
            if (SkipPast<'<'>(text)) Enter(stOpenTag);
            break;
        case stCloseTag:
            if (SkipPast<'>'>(text)) CloseTag();
            break;
        case stOpenTag: return ReadOpenTag(text);
        case stParam: return ReadParam(text);
        case stValue: return ReadValue(text);
        case stSpecial: return ReadSpecial(TakeOne(text));
        case stComment: return ReadComment(TakeOne(text));
    }
}

void TXMLParser::ReadOpenTag(std::string_view& text) {
    if (token_.empty() && text.front() != '/' && text.front() != '!') OpenTag();
    token_ += TakeUntil<'>', ' ', '/', '!', '?'>(text);
    if (text.empty()) return;

    const char c = TakeOne(text);
    if (c == '>') {
        EndName();
        ReportTag(c);
        Enter(stValue);
    } else if (c == ' ') {
        EndName();
        Enter(stParam);
    } else if (c == '/') {
        Enter(stCloseTag);
    } else if (token_.empty()) {
        Enter(stSpecial);
        token_ = {'<', c};
    }
}

void TXMLParser::ReadParam(std::string_view& text) {
    std::string& characters = current_->Params.characters_;
    characters += inQuotes_ ? TakeUntil<'"'>(text) : TakeUntil<'"', ' ', '/', '>'>(text);
    if (text.empty()) return;

    const char c = TakeOne(text);
    if (c == '"') {
        inQuotes_ = !inQuotes_;
        if (inQuotes_) return;
        AddParam();
        Raise(OnParam, *current_);
    } else if (c != ' ') {
        EndParams(c);
    } else if (paramStart_ < characters.size()) {
        paramStart_ = characters.size();
    } else {
        characters += c;
    }
}

void TXMLParser::ReadValue(std::string_view& text) {
    token_ += TakeUntil<'<'>(text);
    if (text.empty()) return;
    TakeOne(text);
    current_->Value.swap(token_);
    Raise(OnValue, *current_);
    Enter(stOpenTag);
}

void TXMLParser::ReadSpecial(char c) {
    token_ += c;
    if (token_ == "<!--") state_ = stComment;
    if (c != '>') return;
    Raise(OnSpecial, token_);
    if (token_.starts_with("<?")) CloseTag();
    Enter(stValue);
}

void TXMLParser::ReadComment(char c) {
    if (c != '>') {
        token_ += c;
        dashes_ = c == '-' ? std::min(dashes_ + 1, 2) : 0;
    } else if (dashes_ == 2) {
        Raise(OnComment, token_ += c);
        Enter(stValue);
    }
}

void TXMLParser::Enter(TStates state) {
    state_ = state;
    token_.clear();
    paramStart_ = 0;
    inQuotes_ = false;
    dashes_ = 0;
}

void TXMLParser::OpenTag() {
    const int level = current_->Level + 1;
    TXMLTag& tag = level < std::ssize(tags_) ? tags_[level] : tags_.emplace_back();
    tag.Name.clear();
    tag.Value.clear();
    tag.Params.Clear();
    tag.Level = level;
    tag.Parent = std::exchange(current_, &tag);
    tag.CloseMode = cmAtEndTag;
    tag.Data = nullptr;
}

void TXMLParser::EndName() {
    current_->Name = token_;
    Raise(OnTagName, *current_);
}

void TXMLParser::AddParam() {
    TXMLParams& params = current_->Params;
    params.lines_.push_back({paramStart_, params.characters_.size() - paramStart_});
}

void TXMLParser::EndParams(char last) {
    if (paramStart_ < current_->Params.characters_.size()) {
        AddParam();
        Raise(OnParam, *current_);
        ReportTag(last);
    } else {
        current_->Params.Clear();
    }
    Enter(last == '/' ? stCloseTag : stValue);
}

void TXMLParser::ReportTag(char last) {
    Raise(OnTag, *current_);
    if (current_->CloseMode == cmAtOnce && last == '>') CloseTag();
    current_->CloseMode = cmAtEndTag;
}

void TXMLParser::CloseTag() {
    Raise(OnEndTag, *current_);
    if (current_->Parent && current_->CloseMode != cmStayOpen) current_ = current_->Parent;
    current_->CloseMode = cmAtEndTag;
    Enter(current_->Parent ? stValue : stDefault);
}

}  // namespace korvu
