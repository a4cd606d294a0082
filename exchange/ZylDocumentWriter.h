#pragma once

// Private to exchange/: the saving half of TZylExchange.

#include <unordered_set>

#include "exchange/ZylDocumentFiles.h"

namespace korvu {

/// A number with that many significant digits (2 to 18), rounded half away from zero: "0.33", "1.2E2", "INF".
std::string GeneralFloatText(double value, int digits);

/// The text of one document as it grows, with its reference numbers and its side files.
class TZylDocumentWriter {
public:
    struct TLayout {
        bool ParamNewLine = false;
        bool NoDefaultValues = false;
    };

    /// `exchange` gets the messages.
    TZylDocumentWriter(TZylCustomExchange& exchange, std::string_view fileName, TLayout layout);

    /// The number of open tags.
    int GetDepth() const { return static_cast<int>(tags_.size()); }

    /// As in IZylExchange. All but StartTag do nothing while no tag is open.
    void StartTag(std::string_view name);
    int EndTag();
    void KeepTag();
    void addparam(std::string_view name, std::string_view value, bool isDefault);
    void addvalue(std::string_view text);

    /// The component's reference number: a new one, when this is its first mention.
    int NumberOf(TZylComponent& component);
    int NumberCount() const { return static_cast<int>(numbered_.size()); }
    /// Says that the open tag is that of the component.
    void MarkWritten(int number);
    /// The text spent on components that the document held already: a shared item is written wherever it is listed.
    std::size_t RepeatedBytes() const { return repeatedBytes_; }
    /// The component of that number; null when the document holds its tag already.
    TZylComponent* Unwritten(int number) const;

    /// Keeps GetAFilename from handing out the name of this file.
    void ReserveFile(std::string_view path);
    /// The stem of the document's name, a running number and the extension. A number is passed over while its name
    /// is reserved or is that of a file which the document being replaced does not own. Raises EFileError.
    std::string GetAFilename(std::string_view extension);
    void SaveSideFile(const std::string& name, std::string_view bytes) { files_.Add(name, bytes); }

    /// Writes the document, and puts it and its side files in the place of the old ones. Raises EFileError.
    void Commit();

private:
    struct TOpenTag {
        std::string Name;
        /// Offsets into the text: of the tag's line, and of where the next parameter and the next value go.
        std::size_t Start = 0, ParamsEnd = 0, ValueEnd = 0;
        int Children = 0;
        bool HasParams = false;
        bool Keep = false;
        std::string FirstOmitted;

        bool HasContent() const { return Children > 0 || ValueEnd > ParamsEnd + 1; }
    };
    struct TNumbered {
        TLink<TZylComponent> Component;
        bool Written = false;
    };

    std::string ParamText(std::string_view name, std::string_view value);
    void InsertParam(TOpenTag& tag, std::string_view param);
    void Insert(std::size_t offset, std::string_view text);
    void Truncate(std::size_t size);
    void AppendLine(std::string_view opening, std::string_view name);

    TZylCustomExchange& exchange_;
    TLayout layout_;
    std::string text_;
    std::vector<TOpenTag> tags_;
    bool tooDeep_ = false;

    std::deque<TNumbered> numbered_;
    std::unordered_map<const TZylComponent*, int> numbers_;
    std::size_t repeatedBytes_ = 0;
    /// Where the last component began, if that was a repetition.
    std::optional<std::size_t> repetitionStart_;

    std::string sideFileStem_;
    int nextSideFile_ = 0;
    std::unordered_set<std::string> reservedFiles_;
    /// Handed out, but not yet named by a parameter.
    std::unordered_set<std::string> unmentioned_;
    /// By their offsets.
    std::vector<TZylDocumentFiles::TMention> mentions_;
    TZylDocumentFiles files_;
};

}  // namespace korvu
