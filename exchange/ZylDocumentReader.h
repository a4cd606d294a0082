#pragma once

// Private to exchange/: the loading half of TZylExchange.

#include <map>

#include "exchange/ZylAllowance.h"
#include "exchange/ZylExchange.h"

namespace korvu {

/// Unwinds a save or a load that cannot go on, up to the exchange's Run, which catches it: it never leaves the
/// exchange.
struct EAbandoned {
    const char* Reason;
};

/// Reads one document: hands each tag to the object of the tag around it, and resolves the references at the end.
class TZylDocumentReader {
public:
    /// Of tags. Nodes render, save and free their items by recursion.
    static constexpr int kMaxNesting = 500;

    /// The objects read their values from `exchange`, which also gets the messages.
    explicit TZylDocumentReader(TZylExchange& exchange);

    /// Raises EFileError and EConvertError; what has been read until then stays in `target`.
    void Read(const std::string& fileName, TZylExchangeable* target);

    /// The parameters of the tag being read.
    const TXMLParams& Params() const { return parser_.CurrentTag().Params; }

    /// As in IZylExchange.
    void GetRef(std::string_view name, TZylExchangeable& reader);
    void GetAsRef(std::string_view name, TZylComponent& component);
    TZylComponent* GetRefObj(std::string_view name, const TZylExchangeable* reader, const TClass& cls);
    void LoadSideFile(std::string_view name, double leastBytes, const TLoadFile& load);
    void SolveLoadRefs();

    /// When the handler destroys the exchange, it must raise.
    TXMLProgressEvent OnProgress;

    /// Unwinds the load once the exchange has gone.
    void CheckExchange() const;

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
    TZylExchangeable* ReadItem(const TXMLTag& tag, TZylNode& node, TOpenObject& open);
    void Close(TOpenObject& open);
    bool Admit(TZylRender& item);
    void Finish();
    int ReferenceNumber(std::string_view name) const { return IZylExchange::Strto(Params().Value(name), -1); }

    TZylExchange& exchange_;
    TLink<TZylExchange> exchangeAlive_;
    TXMLParser parser_{nullptr};
    /// By the level of the tag.
    std::vector<TOpenObject> open_;
    bool objectsFound_ = false;
    std::vector<TLink<TZylRender>> cachedItems_;

    std::vector<TRecord> records_;
    std::unordered_map<const TZylExchangeable*, std::size_t> recordOf_;
    std::map<int, TLink<TZylComponent>> numbered_;

    TZylAllowance allowance_;
};

}  // namespace korvu
