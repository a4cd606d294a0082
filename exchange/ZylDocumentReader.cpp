#include "exchange/ZylDocumentReader.h"

#include <ranges>

#include "host/Files.h"

namespace korvu {
namespace {

std::optional<int> RecordedNumber(std::string_view record, std::string_view name) {
    for (const std::string_view entry : Split(record, ';'))
        if (entry.substr(0, entry.find('=')) == name) return TryStrToInt(entry.substr(name.size() + 1));
    return std::nullopt;
}

}  // namespace

TZylDocumentReader::TZylDocumentReader(IZylExchange& exchange) : exchange_(exchange), open_(kMaxNesting + 1) {
    parser_.OnTag = [this](TXMLTag& tag) { atXMLTag(tag); };
    parser_.OnEndTag = [this](TXMLTag& tag) {
        if (tag.Data) Close(*static_cast<TOpenObject*>(tag.Data));
    };
}

void TZylDocumentReader::Read(const std::string& fileName, TZylExchangeable* target) {
    if (target) open_.front().Object = target->WeakPointer();
    const TScopeExit finish([this] {
        for (TOpenObject& open : std::views::reverse(open_)) Close(open);
        // A frame drawn meanwhile has recorded them without their references.
        for (const auto& link : cachedItems_)
            if (TZylRender* item = link.Get()) item->ClearCache();
        if (auto* node = dynamic_cast<TZylNode*>(open_.front().Object.lock().get())) node->SubChange(node);
    });

    parser_.SetFileName(fileName);
    parser_.OnProgress = OnProgress;
    parser_.execute(&open_.front());

    if (!objectsFound_) exchange_.Error(mlCritical, "The document has no \"Objects\" tag.");
    if (parser_.CurrentTag().Level > 0) exchange_.Error(mlCritical, "The document ends with tags still open.");
    SolveLoadRefs();
}

void TZylDocumentReader::atXMLTag(TXMLTag& tag) {
    const bool inObjects = objectsFound_;
    if (!inObjects) ReadPreamble(tag);

    const auto* const around = static_cast<TOpenObject*>(tag.Parent->Data);
    TZylExchangeable* const parent = around ? around->Object.lock().get() : nullptr;
    if (!parent) return;
    if (tag.Level > kMaxNesting)
        return exchange_.Error(mlError, "Tag " + tag.Name + " is nested more than " + std::to_string(kMaxNesting) +
                                            " levels deep and is skipped.");

    TOpenObject& open = open_[tag.Level];
    tag.Data = &open;
    if (inObjects)
        ReadObject(tag, *parent, open);
    else
        open.Object = around->Object;
}

void TZylDocumentReader::ReadPreamble(const TXMLTag& tag) {
    if (tag.Name == "ZYLGL") Raise(OnDescription, std::string(tag.Params.Value("description")));
    objectsFound_ = tag.Name == "Objects";
}

void TZylDocumentReader::ReadObject(const TXMLTag& tag, TZylExchangeable& parent, TOpenObject& open) {
    open.Object.reset();
    TZylExchangeable* const object = parent.ReadComp(exchange_, tag);
    if (!object) return;
    open.Object = object->WeakPointer();
    open.Item = dynamic_cast<TZylRender*>(object);
}

void TZylDocumentReader::Close(TOpenObject& open) {
    TZylRender* const item = open.Item.Get();
    if (!item) return;
    open.Item = nullptr;
    if (item->Cached()) cachedItems_.emplace_back(item);
}

void TZylDocumentReader::GetRef(std::string_view name, TZylExchangeable& reader) {
    const int number = ReferenceNumber(name);
    if (number < 0) return;
    const auto [entry, isNew] = recordOf_.try_emplace(&reader);
    // A record that has expired was that of an object which lived at the same address.
    if (isNew || records_[entry->second].Reader.expired()) {
        entry->second = records_.size();
        records_.push_back({reader.WeakPointer(), {}});
    }
    records_[entry->second].Text.append(name).append("=").append(std::to_string(number)).append(";");
}

void TZylDocumentReader::GetAsRef(std::string_view name, TZylComponent& component) {
    if (const int number = ReferenceNumber(name); number >= 0)
        numbered_.try_emplace(numbered_.end(), number, &component);
}

void TZylDocumentReader::SolveLoadRefs() {
    for (std::size_t i = 0, count = records_.size(); i < count; ++i) {
        TZylExchangeable* const reader = records_[i].Reader.lock().get();
        if (!reader) continue;
        exchange_.Error(mlHint, records_[i].Text);
        reader->ReadRef(exchange_);
    }
}

TZylComponent* TZylDocumentReader::GetRefObj(std::string_view name, const TZylExchangeable* reader, const TClass& cls) {
    const auto entry = recordOf_.find(reader);
    if (entry == recordOf_.end()) return nullptr;
    const std::string& record = records_[entry->second].Text;

    const std::optional<int> number = RecordedNumber(record, name);
    const auto found = number ? numbered_.find(*number) : numbered_.end();
    TZylComponent* const component = found == numbered_.end() ? nullptr : found->second.Get();
    if (component && component->InheritsFrom(cls)) return component;

    exchange_.Error(mlWarning, component ? "RefClass(" + std::string(cls.Name()) + ',' +
                                               std::string(component->ClassName()) + ")is not equal."
                                         : "ID \"" + std::string(name) + "\" not found in \"" + record + '"');
    return nullptr;
}

}  // namespace korvu
