#include <algorithm>
#include <climits>
#include <unordered_set>

#include "core/ZylGL.h"
#include "core/ZylKnownState.h"
#include "core/ZylObj.h"
#include "host/Published.h"

namespace korvu {
namespace {

const bool registered = RegisterRenderComponents(kCorePage, {&TZylNode::Class()});

constexpr std::string_view kAnchorName = "Anchor";
constexpr const char* kCycleMessage = "Can not create a link to myself.";

}  // namespace

/// One place in the list. Its watch takes the entry out of the list when the item dies, direct or indirect, so
/// that the node never renders or searches a destroyed item. That removal frees the entry, and with it the watch
/// whose call is running, which a watched link allows.
struct TZylNode::TEntry {
    TEntry(TZylNode& node, TZylRender* item, bool direct)
        : Item(item), Direct(direct), Watch([this, &node] { node.RemoveEntry(node.IndexOfEntry(this)); }) {
        Watch = item;
    }

    TZylRender* Item;
    bool Direct;
    TWatchedLink<TZylRender> Watch;
};

const TClass& TZylNode::Class() {
    using T = TZylNode;
    static const TPublished table[] = {
        Nested("Transformation", &T::Transformation),
        Property("ProjectionEnabled", &T::ProjectionEnabled, &T::SetProjectionEnabled, false),
        Event("OnTransform", &T::OnTransform),
        Event("OnAfterRender", &T::OnAfterRender),
        Event("OnBeforeRender", &T::OnBeforeRender),
        Event("OnRender", &T::OnRender),
        Event("OnTraverseDown", &T::OnTraverseDown),
        Event("OnTraverse", &T::OnTraverse),
        Event("OnTraverseUp", &T::OnTraverseUp),
    };
    static const TClass info = Describe<T, TZylCustomNode>("TZylNode", table);
    return info;
}

TZylNode::TZylNode(TComponent* owner) : TZylCustomNode(owner) {}

TZylNode::~TZylNode() {
    Destroying();
    OnNotification(this, opRemove);
    while (!entries_.empty()) TZylNode::Delete(Count() - 1);
}

TZylRender* TZylNode::GetItems(int index) const {
    CheckIndex(index, entries_.size());
    return entries_[index]->Item;
}

void TZylNode::SetItems(int index, TZylRender* item) {
    CheckIndex(index, entries_.size());
    RefuseCycle(item);
    entries_[index] = std::make_unique<TEntry>(*this, item, entries_[index]->Direct);
    ListChanged();
}

int TZylNode::IndexOf(const TZylRender* item) const {
    const auto found = std::ranges::find(entries_, item, &TEntry::Item);
    return found == entries_.end() ? -1 : static_cast<int>(found - entries_.begin());
}

// Lists are mostly emptied from one end: Clear, the node's destructor and an owner freeing its components delete
// from the back, and a program that deletes items in the order it added them deletes from the front. So the search
// starts at both ends and works inwards, back and front in turn, which finds the entry at once in either case; it
// still looks at every entry.
template <class Predicate>
int TZylNode::FindEntry(Predicate matches) const {
    for (int front = 0, back = Count() - 1; front <= back; ++front, --back) {
        if (matches(*entries_[back])) return back;
        if (matches(*entries_[front])) return front;
    }
    return -1;
}

int TZylNode::IndexOfEntry(const TEntry* wanted) const {
    return FindEntry([=](const TEntry& entry) { return &entry == wanted; });
}

void TZylNode::RefuseCycle(const TZylRender* item) const {
    const auto* const start = dynamic_cast<const TZylNode*>(item);
    if (!start) return;
    // A node that SetItems has overwritten is in no list, yet its changes still climb to its old holder.
    for (const TZylRender* holder = Node(); holder; holder = holder->Node())
        if (holder == start) throw Exception(kCycleMessage);

    std::vector<const TZylNode*> pending{start};
    std::unordered_set<const TZylNode*> seen;
    const auto visit = [&](const TZylNode* node) {
        if (node && seen.insert(node).second) pending.push_back(node);
    };
    while (!pending.empty()) {
        const TZylNode* const node = pending.back();
        pending.pop_back();
        if (node == this) throw Exception(kCycleMessage);
        for (const auto& entry : node->entries_) visit(dynamic_cast<const TZylNode*>(entry->Item));
        visit(node->anchor_.Get());
    }
}

int TZylNode::Add(TZylRender* item) {
    const int index = item && item->Node() == this ? std::max(0, Count() - 1) : Count();
    Insert(index, item);
    return index;
}

void TZylNode::Insert(int index, TZylRender* item) {
    if (!item) throw Exception("There is no item to insert.");
    RefuseCycle(item);
    CheckIndex(index, item->Node() == this ? std::max(1, Count()) : Count() + 1);

    // Leaving the old node raises its OnNotification, whose handler may do anything. Should it throw, the item is in
    // neither node.
    const TLink<TZylNode> self(this);
    const TLink<TZylRender> newcomer(item);
    try {
        SetNodeDirect(item, this);
    } catch (...) {
        if (self && newcomer && newcomer.Get()->Node() == this) SetNodeDirect(newcomer.Get(), nullptr);
        throw;
    }
    if (!self || !newcomer) return;

    InsertEntry(std::min(index, Count()), item, true);
    item->OnChange = LinkedHandler(this, &TZylNode::SubChange);
    OnNotification(item, opInsert);
}

int TZylNode::AddIndirect(TZylRender* item) {
    RefuseCycle(item);
    InsertEntry(Count(), item, false);
    return Count() - 1;
}

void TZylNode::InsertEntry(int index, TZylRender* item, bool direct) {
    entries_.insert(entries_.begin() + index, std::make_unique<TEntry>(*this, item, direct));
    ListChanged();
}

int TZylNode::Remove(TZylRender* item) {
    const int index = IndexOf(item);
    if (index >= 0)
        Delete(index);
    else
        OnNotification(item, opRemove);
    return index;
}

void TZylNode::Delete(int index) {
    TZylRender* const item = GetItems(index);
    const TLink<TZylRender> owned(item && entries_[index]->Direct && item->Owner() == this ? item : nullptr);
    if (item && entries_[index]->Direct && item->Node() == this)
        SetNodeDirect(item, nullptr);
    else
        RemoveEntry(index);
    delete owned.Get();
}

void TZylNode::Unlist(TZylRender* item) {
    const int index = FindEntry([=](const TEntry& entry) { return entry.Direct && entry.Item == item; });
    item->OnChange = nullptr;
    if (index >= 0) RemoveEntry(index);
}

void TZylNode::RemoveEntry(int index) {
    TZylRender* const item = entries_[index]->Item;
    const bool direct = entries_[index]->Direct;
    entries_.erase(entries_.begin() + index);
    ListChanged();

    // A direct item is told of twice, as programs expect: once for the item leaving the node and once for the
    // removal itself. The second notice is dropped when a handler of the first deleted the node. A node in its
    // destructor cannot be linked to, so for it the link says nothing; it cannot be deleted again, and goes on.
    if (!OnNotification) return;
    const bool dying = ComponentState().Contains(csDestroying);
    const TLink<TZylNode> self(this);
    OnNotification(item, opRemove);
    const bool deletedByHandler = !dying && !self;
    if (direct && !deletedByHandler) OnNotification(item, opRemove);
}

void TZylNode::Clear() {
    const TLink<TZylNode> self(this);
    while (self && !entries_.empty()) Delete(Count() - 1);
    if (self) delete anchor_.Get();
}

void TZylNode::Exchange(int i, int j) {
    CheckIndex(i, entries_.size());
    CheckIndex(j, entries_.size());
    std::swap(entries_[i], entries_[j]);
    ListChanged();
}

void TZylNode::Move(int curIndex, int newIndex) {
    CheckIndex(curIndex, entries_.size());
    std::unique_ptr<TEntry> entry = std::move(entries_[curIndex]);
    entries_.erase(entries_.begin() + curIndex);
    entries_.insert(entries_.begin() + std::clamp(newIndex, 0, Count()), std::move(entry));
    ListChanged();
}

void TZylNode::ListChanged() {
    itemsStale_ = true;
    for (TZylRender* holder = this; holder; holder = holder->Node()) holder->ClearCache();
}

void TZylNode::SubChange(TObject*) {
    ClearCache();
    Changed();
}

TZylAnchor* TZylNode::GetAnchor() {
    if (anchor_) return anchor_.Get();
    // Its owner tells of the new component, and the handler may delete it or the node.
    const TLink<TZylNode> self(this);
    const TLink<TZylAnchor> anchor(new TZylAnchor(this));
    if (!self || !anchor) return nullptr;
    anchor.Get()->SetObjectName(std::string(kAnchorName));
    anchor_ = anchor.Get();
    return anchor.Get();
}

TZylRender* TZylNode::FindItem(std::string_view name) const {
    for (int i = Count() - 1; i >= 0; --i)
        if (TZylRender* item = entries_[i]->Item; item && item->ObjectName() == name) return item;
    return nullptr;
}

TZylRenderArray TZylNode::FindItemList(const TClass& cls, std::string_view name) const {
    TZylRenderArray found = FindItemList(cls);
    std::erase_if(found, [=](const TZylRender* item) { return item->ObjectName() != name; });
    return found;
}

TZylRenderArray TZylNode::FindItemList(const TClass& cls) const {
    TZylRenderArray found;
    Collect(cls, found);
    return found;
}

TZylRenderArray TZylNode::FindItemList(std::string_view name) const { return FindItemList(TZylRender::Class(), name); }

void TZylNode::Collect(const TClass& cls, TZylRenderArray& found) const {
    for (const auto& entry : entries_) {
        if (entry->Item && entry->Item->InheritsFrom(cls)) found.push_back(entry->Item);
        if (const auto* node = dynamic_cast<const TZylNode*>(entry->Item)) node->Collect(cls, found);
    }
    if (const TZylNode* anchor = anchor_.Get()) anchor->Collect(cls, found);
}

int TZylNode::CountAllItems(bool enabledOnly) const {
    std::int64_t count = anchor_ ? anchor_.Get()->CountAllItems(enabledOnly) : 0;
    for (const auto& entry : entries_) {
        if (!entry->Item || (enabledOnly && !entry->Item->Enabled())) continue;
        const auto* const node = dynamic_cast<const TZylNode*>(entry->Item);
        count += node ? node->CountAllItems(enabledOnly) : 1;
    }
    return static_cast<int>(std::min<std::int64_t>(count, INT_MAX));
}

void TZylNode::DoRender(TZylCustomView* view) {
    if (!OnRender) return RenderItems(view);
    RaiseInRender(OnRender, view);
}

// The loops that raise events go by position and keep a link to the node, because a handler may change the list
// or delete the node.

void TZylNode::RenderItems(TZylCustomView* view) {
    // What the driver does in a frame drives the items of a large node out of the caches, so that each would be read
    // from memory a line at a time as its render gets to it. While one item renders, the node asks for the item after
    // the next, about the size of a mesh object, and the next one, which has arrived by then, asks for the data that
    // it points to; the memory delivers all of it alongside.
    constexpr std::size_t kItemBytes = 1792;
    const TDeathWatch watch;
    for (int i = 0; i < Count(); ++i) {
        const std::vector<TZylRender*>& items = Items();
        if (i + 2 < Count()) Prefetch(items[i + 2], kItemBytes);
        if (i + 1 < Count() && items[i + 1]) items[i + 1]->PrefetchRenderData();
        if (TZylRender* item = items[i]) item->Render(view);
        if (Abandoned(watch, this, view)) return;
    }
}

const std::vector<TZylRender*>& TZylNode::Items() {
    if (itemsStale_) {
        items_.clear();
        for (const auto& entry : entries_) items_.push_back(entry->Item);
        itemsStale_ = false;
    }
    return items_;
}

void TZylNode::Traverse() { TraverseLevel(TLink<TZylNode>(this), 0); }

void TZylNode::TraverseLevel(const TLink<TZylNode>& root, int level) {
    const TLink<TZylNode> self(this);
    const auto raise = [&](auto event, auto&&... args) {
        if (TZylNode* sender = root.Get()) Raise(sender->*event, sender, args...);
    };
    bool skip = false;
    raise(&TZylNode::OnTraverseDown, this, level, skip);
    if (skip) return;
    for (int i = 0; self && i < Count(); ++i) {
        const TLink<TZylRender> item(entries_[i]->Item);
        if (item) raise(&TZylNode::OnTraverse, item.Get(), level);
        if (auto* node = dynamic_cast<TZylNode*>(item.Get())) node->TraverseLevel(root, level + 1);
    }
    if (self) raise(&TZylNode::OnTraverseUp, this, level);
}

void TZylNode::WriteValues(IZylExchange& exchange) {
    TZylCustomNode::WriteValues(exchange);
    const TLink<TZylNode> self(this);
    for (int i = 0; self && i < Count(); ++i) {
        TZylRender* const item = entries_[i]->Item;
        if (!item || !item->Enabled()) continue;
        item->WriteComp(exchange, UpperCase(item->ClassName()));
        exchange.ProgressStep();
    }
    if (TZylNode* anchor = self ? anchor_.Get() : nullptr; anchor && anchor->Count() > 0)
        anchor->WriteComp(exchange, kAnchorName);
}

TZylExchangeable* TZylNode::ReadComp(IZylExchange& exchange, const TXMLTag& tag) {
    if (auto* part = tag.Name == kAnchorName ? nullptr : TZylCustomNode::ReadComp(exchange, tag)) return part;

    // Making the item or the anchor, and adding the item, raise OnNotification, whose handler may delete the item,
    // the node or the exchange that reads.
    auto* const reader = dynamic_cast<TComponent*>(&exchange);
    const TLink<TComponent> reading(reader);
    const auto readerGone = [&] { return reader && !reading; };
    const TLink<TZylNode> self(this);
    if (tag.Name == kAnchorName) {
        TZylAnchor* const anchor = GetAnchor();
        return anchor && !readerGone() ? ReadPart(exchange, tag, {{kAnchorName, anchor}}) : nullptr;
    }
    const TClass* const cls = GetRenderClass(tag.Name);
    auto* const item =
        cls && cls->InheritsFrom(TZylRender::Class()) ? static_cast<TZylRender*>(cls->Create(this).release()) : nullptr;
    const TLink<TZylRender> made(item);
    if (readerGone()) {
        delete made.Get();
        return nullptr;
    }
    if (!item) {
        exchange.Error(mlError, "Class " + tag.Name + " not found.");
        return nullptr;
    }
    Add(item);
    if (!self || !made || readerGone()) return nullptr;
    item->ReadValues(exchange);
    return item;
}

const TClass& TZylAnchor::Class() {
    static const TClass info = Describe<TZylAnchor, TZylNode>("TZylAnchor");
    return info;
}

TZylAnchor::TZylAnchor(TComponent* owner) : TZylNode(owner) { SetEnabled(false); }

}  // namespace korvu
