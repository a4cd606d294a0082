#include "exchange/ZylDocumentReader.h"

#include "host/Files.h"
#include "objects/ZylPrimitiveObj.h"
#include "objects/ZylText.h"

namespace korvu {
namespace {

/// A letter of a 3D text is a solid of about a thousand corners.
constexpr double kBytesPerLetter = 24'000;

double BytesOfFirstRender(const TZylRender& item) {
    if (const auto* mesh = dynamic_cast<const TZylPrimitiveObj*>(&item)) {
        constexpr double kSmallestStore = GrowthFor(1);
        return mesh->Inited() ? 0 : MeshBytes(std::max(mesh->PointsToBuild(), kSmallestStore), mesh->ListsToBuild());
    }
    const auto* const text = dynamic_cast<const TZylText*>(&item);
    return text ? kBytesPerLetter * static_cast<double>(text->Text().size()) : 0;
}

void ReportNoAllowance(IZylExchange& exchange, const std::string& what) {
    exchange.Error(mlError, what + " is skipped: the document asks for too much memory.");
}

std::optional<int> RecordedNumber(std::string_view record, std::string_view name) {
    for (const std::string_view entry : Split(record, ';'))
        if (entry.substr(0, entry.find('=')) == name) return TryStrToInt(entry.substr(name.size() + 1));
    return std::nullopt;
}

}  // namespace

TZylDocumentReader::TZylDocumentReader(TZylExchange& exchange)
    : exchange_(exchange), exchangeAlive_(&exchange), open_(kMaxNesting + 1) {
    parser_.OnTag = [this](TXMLTag& tag) { atXMLTag(tag); };
    parser_.OnEndTag = [this](TXMLTag& tag) {
        if (tag.Data) Close(*static_cast<TOpenObject*>(tag.Data));
        CheckExchange();
    };
}

void TZylDocumentReader::CheckExchange() const {
    // A handler that an object raised, as it was made, read or let go, may have destroyed the exchange.
    if (!exchangeAlive_) throw EAbandoned{"The exchange was destroyed while it loaded."};
}

void TZylDocumentReader::Read(const std::string& fileName, TZylExchangeable* target) {
    if (target) open_.front().Object = target->WeakPointer();
    allowance_ = TZylAllowance(FileSize(fileName));
    parser_.SetFileName(fileName);
    parser_.OnProgress = OnProgress;
    try {
        parser_.execute(&open_.front());
    } catch (...) {
        Finish();
        throw;
    }
    if (!objectsFound_) exchange_.Error(mlCritical, "The document has no \"Objects\" tag.");
    if (parser_.CurrentTag().Level > 0) exchange_.Error(mlCritical, "The document ends with tags still open.");
    Finish();
    SolveLoadRefs();
}

// Each open tag stands for the object that the tags inside it are read into, kept in open_ at the tag's level.
// Up to and including "Objects" that is the target itself. Inside, a tag in a node is an item that the node makes,
// and a tag in any other object is whatever that object's ReadComp gives. A tag without a living object (none
// was given, or a handler has destroyed it) is skipped with all that it holds. When its end tag comes, Close lets
// an item that the tag made go live, but deletes an object that was read wrong, would take too much memory, or
// can no longer be checked because the exchange has gone.
void TZylDocumentReader::atXMLTag(TXMLTag& tag) {
    CheckExchange();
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
    TZylExchangeable* object = parent;
    if (inObjects) {
        auto* const node = dynamic_cast<TZylNode*>(parent);
        object = node ? ReadItem(tag, *node, open) : parent->ReadComp(exchange_, tag);
        CheckExchange();
    }
    open.Object = object ? object->WeakPointer() : std::weak_ptr<TZylExchangeable>();
}

void TZylDocumentReader::ReadPreamble(const TXMLTag& tag) {
    if (tag.Name == "ZYLGL") exchange_.SetFileDescription(std::string(tag.Params.Value("description")));
    objectsFound_ = tag.Name == "Objects";
}

TZylExchangeable* TZylDocumentReader::ReadItem(const TXMLTag& tag, TZylNode& node, TOpenObject& open) {
    // Taken from the list, because an item that raises while it reads its values is there and needs checking too.
    const TScopeExit noteItem([&, link = TLink(&node), position = node.Count()] {
        TZylRender* const item = link && position < node.Count() ? node.GetItems(position) : nullptr;
        open.Item = item;
        // This hides it from a frame drawn meanwhile, which would build half a mesh and keep it.
        if (item && !item->InheritsFrom(TZylNode::Class())) item->BeginLoading();
    });
    return node.ReadComp(exchange_, tag);
}

void TZylDocumentReader::Close(TOpenObject& open) {
    TZylRender* const item = open.Item.Get();
    if (!item) return;
    open.Item = nullptr;
    item->AbandonLoading();
    if (item->Cached()) cachedItems_.emplace_back(item);
    if (item->InheritsFrom(TZylObject::Class()) && !(exchangeAlive_ && Admit(*item))) delete item;
}

bool TZylDocumentReader::Admit(TZylRender& item) {
    if (auto* mesh = dynamic_cast<TZylPrimitiveObj*>(&item); mesh && !mesh->CheckRead(exchange_)) return false;
    if (allowance_.Claim(BytesOfFirstRender(item))) return true;
    ReportNoAllowance(exchange_, std::string(item.ClassName()));
    return false;
}

void TZylDocumentReader::LoadSideFile(std::string_view name, double leastBytes, const TLoadFile& load) {
    const std::optional<std::string> path = FindFile(name);
    if (path && !allowance_.LoadFile(*path, leastBytes, load)) ReportNoAllowance(exchange_, "File \"" + *path + '"');
}

void TZylDocumentReader::Finish() {
    for (int level = kMaxNesting; level >= 0; --level) Close(open_[level]);
    // A frame drawn meanwhile has recorded these without their later parts and their references.
    for (const auto& link : cachedItems_)
        if (TZylRender* item = link.Get()) item->ClearCache();
    for (auto* holder = dynamic_cast<TZylRender*>(open_.front().Object.lock().get()); holder; holder = holder->Node())
        holder->ClearCache();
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
    // NOLINTNEXTLINE(modernize-loop-convert): a ReadRef may add records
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

    // A reference that the document did not give, such as the material of an object without one, is no fault.
    const std::optional<int> number = RecordedNumber(record, name);
    if (!number) return nullptr;
    const auto found = numbered_.find(*number);
    TZylComponent* const component = found == numbered_.end() ? nullptr : found->second.Get();
    if (component && component->InheritsFrom(cls)) return component;

    exchange_.Error(mlWarning, component ? "RefClass(" + std::string(cls.Name()) + ',' +
                                               std::string(component->ClassName()) + ")is not equal."
                                         : "ID \"" + std::string(name) + "\" not found in \"" + record + '"');
    return nullptr;
}

}  // namespace korvu
