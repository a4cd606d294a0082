#pragma once

// The reader for the tagged text of scene documents. It is no XML reader: it knows no entities, never compares a
// closing name, and takes anything at all without an error.

#include <deque>
#include <optional>

#include "host/Classes.h"

namespace korvu {

/// The parameters of a tag as lines "name=value", without the quotes.
class TXMLParams {
public:
    int Count() const { return static_cast<int>(lines_.size()); }
    /// Raises EListError.
    std::string_view Line(int index) const;
    /// The value of that line, provided that it has the name in any letter case.
    std::optional<std::string_view> ValueAt(int index, std::string_view name) const;
    /// The value of the first line that has the name; empty when none has.
    std::string_view Value(std::string_view name) const;
    /// All lines, each ended by CR LF.
    std::string Text() const;

private:
    friend class TXMLParser;

    struct TLine {
        std::size_t Start, Length;
    };

    void Clear();

    /// Lines may overlap here, so that a tag which repeats one again and again takes no more than its own length.
    std::string characters_;
    std::vector<TLine> lines_;
};

enum TXMLCloseMode {
    cmAtEndTag,
    /// From OnTag: close the tag at its own ">".
    cmAtOnce,
    /// From OnValue or OnEndTag: leave the tag open at this one end tag.
    cmStayOpen
};

/// An open tag of a document.
struct TXMLTag {
    std::string Name;
    /// The text up to the latest "<": in a tag with nested ones, what follows the last of them.
    std::string Value;
    TXMLParams Params;
    /// The parser's root record has 0 and no parent.
    int Level = 0;
    TXMLTag* Parent = nullptr;
    TXMLCloseMode CloseMode = cmAtEndTag;
    /// For the handlers' own use.
    TObject* Data = nullptr;
};

using TTagEvent = std::function<void(TXMLTag& tag)>;
using TGetStrProc = std::function<void(const std::string& text)>;
using TXMLProgressEvent = std::function<void(double progress)>;

/// Walks a document and raises an event for each thing in it.
///
/// Only a blank separates parameters. A tag is reported by OnTag only when ">" follows its name, or ">" or "/" its
/// last parameter, directly; that parameter is then listed twice.
class TXMLParser : public TComponent {
    KORVU_CLASS
public:
    explicit TXMLParser(TComponent* owner) : TComponent(owner) {}

    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& value) { fileName_ = value; }
    /// A document for the next `execute` to read in place of the file.
    void SetBuffer(std::string text) { buffer_ = std::move(text); }

    /// Reads one document, up to its first zero byte, with `data` as the current tag's Data. Tags that it leaves
    /// open stay open for the next one. Raises EFileError, and passes on what a handler raises.
    void execute(TObject* data);

    /// The innermost open tag, or the root record.
    const TXMLTag& CurrentTag() const { return *current_; }

    TTagEvent OnTagName;
    TTagEvent OnParam;
    TTagEvent OnTag;
    TTagEvent OnValue;
    TTagEvent OnEndTag;
    /// These get the whole text from "<" to ">".
    TGetStrProc OnComment;
    TGetStrProc OnSpecial;
    /// Raised after every 2000 characters and at the end.
    TXMLProgressEvent OnProgress;

private:
    /// What the parser is reading: the text outside the tags, a name after "<", the name of an end tag, the text of a
    /// tag, parameters, a declaration, a comment.
    enum TStates { stDefault, stOpenTag, stCloseTag, stValue, stParam, stSpecial, stComment };

    /// Takes characters from the front of `text` by the state, at most until the state changes.
    void Read(std::string_view& text);
    void ReadOutside(std::string_view& text);
    void ReadName(std::string_view& text);
    void ReadParams(std::string_view& text);
    void ReadValue(std::string_view& text);
    void ReadClosingName(std::string_view& text);
    void ReadSpecial(char c);
    void ReadComment(char c);

    /// Changes the state, which starts with an empty token and out of quotes.
    void Enter(TStates state);
    void OpenTag();
    void EndName();
    void AddParam();
    void EndParams(char last);
    void ReportTag(char last);
    void CloseTag();

    std::string fileName_;
    std::string buffer_;
    /// By level. The records of closed tags stay, for their storage to be used again.
    std::deque<TXMLTag> tags_{1};
    TXMLTag* current_ = &tags_.front();

    TStates state_ = stDefault;
    /// What the state has read so far. Parameters are read into the tag instead, from `paramStart_` on.
    std::string token_;
    /// While parameters are read, the token is the end of the current tag's characters from here on: the parameter
    /// being read.
    std::size_t paramStart_ = 0;
    bool inQuotes_ = false;
    int dashes_ = 0;
};

}  // namespace korvu
