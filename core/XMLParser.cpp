// The parser is a state machine over the characters of a document. In each state most characters are simply taken
// into the token or skipped; these are the ones that decide something:
//
//   state        what it reads             character                 raises                goes to
//   stDefault    text outside all tags     "<"                                             stOpenTag
//   stOpenTag    the name of a tag         ">"                       OnTagName, OnTag      stValue
//                                          " "                       OnTagName             stParam
//                                          "/"                                             stCloseTag
//                                          "!" or "?" right after "<"                      stSpecial
//   stParam      parameters                a closing quote           OnParam
//                                          "/" outside quotes        OnParam, OnTag        stCloseTag
//                                          ">" outside quotes        OnParam, OnTag        stValue
//   stValue      the text of a tag         "<"                       OnValue               stOpenTag
//   stCloseTag   a closing name, skipped   ">"                       OnEndTag              stValue; at level 0
//                                                                                            stDefault
//   stSpecial    a declaration             the fourth of "<!--"                            stComment
//                                          ">"                       OnSpecial             stValue
//   stComment    a comment                 ">" after "--"            OnComment             stValue
//
// The document comes in pieces of 2000 characters, with a progress report after each, and each state takes as many
// characters at once as it can: a run of those that decide nothing, then the one that does. So a state may begin in
// one piece and go on in the next.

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

/// The characters that come before the first of some stops, and that stop: 0 when the text ends first. (A document
/// ends at its first zero byte, so none stands inside it.)
struct TRun {
    std::string_view Characters;
    char Stop;
};

/// Takes a run from the front of the text, with its stop.
template <char... kStops>
TRun TakeRun(std::string_view& text) {
    const auto isStop = [](char c) { return ((c == kStops) || ...); };
    const std::size_t length = std::ranges::find_if(text, isStop) - text.begin();
    const TRun run{text.substr(0, length), length < text.size() ? text[length] : '\0'};
    text.remove_prefix(run.Stop ? length + 1 : length);
    return run;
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
    const std::string_view text = document.c_str();  // up to the first zero byte
    const auto report = [&](std::size_t done) {
        Raise(OnProgress, static_cast<double>(done) / static_cast<double>(document.size() + 1));
    };

    Enter(stDefault);
    for (std::size_t start = 0; start < text.size(); start += kProgressInterval) {
        for (std::string_view piece = text.substr(start, kProgressInterval); !piece.empty();) Read(piece);
        if (start + kProgressInterval <= text.size()) report(start + kProgressInterval);
    }
    report(text.size());
}

void TXMLParser::Read(std::string_view& text) {
    switch (state_) {
        case stDefault: return ReadOutside(text);
        case stOpenTag: return ReadName(text);
        case stParam: return ReadParams(text);
        case stValue: return ReadValue(text);
        case stCloseTag: return ReadClosingName(text);
        case stSpecial: return ReadSpecial(TakeOne(text));
        case stComment: return ReadComment(TakeOne(text));
    }
}

void TXMLParser::ReadOutside(std::string_view& text) {
    if (TakeRun<'<'>(text).Stop) Enter(stOpenTag);
}

void TXMLParser::ReadName(std::string_view& text) {
    // The name is empty until the first character after "<" has been taken. Unless that one begins an end tag or a
    // declaration with "!", this is a tag of its own; so is "<?", which its "?>" closes again.
    if (token_.empty() && text.front() != '/' && text.front() != '!') OpenTag();
    const auto [characters, stop] = TakeRun<'>', ' ', '/', '!', '?'>(text);
    token_ += characters;
    switch (stop) {
        case '>':
            EndName();
            ReportTag(stop);
            return Enter(stValue);
        case ' ': EndName(); return Enter(stParam);
        case '/': return Enter(stCloseTag);
        case '!':
        case '?':
            // Inside a name they are dropped.
            if (token_.empty()) {
                Enter(stSpecial);
                token_ = {'<', stop};
            }
            return;
        default: return;
    }
}

void TXMLParser::ReadParams(std::string_view& text) {
    // The token is the end of the tag's list of characters, from the start of the parameter being read. Listing it
    // keeps it: what the next quotes hold is added to it, and the parameter is listed again.
    std::string& characters = current_->Params.characters_;
    const auto [run, stop] = inQuotes_ ? TakeRun<'"'>(text) : TakeRun<'"', ' ', '/', '>'>(text);
    characters += run;
    switch (stop) {
        case '"':
            inQuotes_ = !inQuotes_;
            if (inQuotes_) return;
            AddParam();
            return Raise(OnParam, *current_);
        case ' ':
            // A blank drops the token; one that finds it empty is taken into it instead.
            if (paramStart_ < characters.size())
                paramStart_ = characters.size();
            else
                characters += stop;
            return;
        case '/':
        case '>': return EndParams(stop);
        default: return;
    }
}

void TXMLParser::ReadValue(std::string_view& text) {
    const auto [characters, stop] = TakeRun<'<'>(text);
    token_ += characters;
    if (!stop) return;
    current_->Value.swap(token_);
    Raise(OnValue, *current_);
    Enter(stOpenTag);
}

void TXMLParser::ReadClosingName(std::string_view& text) {
    if (TakeRun<'>'>(text).Stop) CloseTag();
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

/// The tag's list is the parser's list of its parameters as they are read, which the tag keeps only when a parameter
/// ends right at `last`; otherwise it is reported by no OnTag either.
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
