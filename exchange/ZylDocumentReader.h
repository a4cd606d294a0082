#pragma once

#include <map>

#include "exchange/ZylCustomExchange.h"

namespace korvu {

/// Reads one document: hands each tag to the object of the tag around it, and resolves the references at the end.
class TZylDocumentReader {
public:
    /// Tags that lie deeper are skipped. Nodes render, save and free their items by recursion.
    static constexpr int kMaxNesting = 500;

    /// The objects read their values from `exchange`, which also gets the messages.
    explicit TZylDocumentReader(IZylExchange& exchange);

    /// Raises EFileError and EConvertError; what has been read until then stays in `target`.
    void Read(const std::string& fileName, TZylExchangeable* target);

    /// The parameters of the tag being read.
    const TXMLParams& Params() const { return parser_.CurrentTag().Params; }

    /// As in IZylExchange.
    void GetRef(std::string_view name, TZylExchangeable& reader);
    void GetAsRef(std::string_view name, TZylComponent& component);
    TZylComponent* GetRefObj(std::string_view name, const TZylExchangeable* reader, const TClass& cls);

    /// Raised for the root tag, with its description.
    TGetStrProc OnDescription;
    TXMLProgressEvent OnProgress;

private:
    /// What stands in the Data of an open tag.
    struct TOpenObject : TObject {
        std::weak_ptr<TZylExchangeable> Object;
        /// Set when the tag has added an item to a node.
        TLink<TZylRender> Item;
    };
    /// The references of one object, as "Texture=3;Material=5;".
    struct TRecord {
        std::weak_ptr<TZylExchangeable> Reader;
        std::string Text;
    };

    void atXMLTag(TXMLTag& tag);
    void ReadPreamble(const TXMLTag& tag);
    void ReadObject(const TXMLTag& tag, TZylExchangeable& parent, TOpenObject& open);
    void Close(TOpenObject& open);
    void SolveLoadRefs();
    int ReferenceNumber(std::string_view name) const { return IZylExchange::Strto(Params().Value(name), -1); }

    IZylExchange& exchange_;
    TXMLParser parser_{nullptr};
    /// By the level of the tag.
    std::vector<TOpenObject> open_;
    bool objectsFound_ = false;
    std::vector<TLink<TZylRender>> cachedItems_;

    std::vector<TRecord> records_;
    std::unordered_map<const TZylExchangeable*, std::size_t> recordOf_;
    std::map<int, TLink<TZylComponent>> numbered_;
};

}  // namespace korvu
