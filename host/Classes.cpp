#include "host/Classes.h"

#include <algorithm>
#include <map>
#include <utility>

#include "host/Native.h"
#include "host/Published.h"
#include "host/Text.h"

namespace korvu {
namespace {

using TClassesByName = std::map<std::string, const TClass*>;

TClassesByName& Registry() {
    static TClassesByName classes;
    return classes;
}

TClassesByName& PalettePage(std::string_view page) {
    static std::map<std::string, TClassesByName> pages;
    return pages[std::string(page)];
}

void Enter(TClassesByName& table, std::initializer_list<const TClass*> classes) {
    for (const TClass* cls : classes) table.emplace(UpperCase(cls->Name()), cls);
}

std::vector<const TClass*> ListOf(const TClassesByName& table) {
    std::vector<const TClass*> classes;
    for (const auto& [name, cls] : table) classes.push_back(cls);
    return classes;
}

/// Never freed: components with static storage may still come and go while the program exits.
std::vector<TNoticeEvent*>& Listeners() {
    static auto* const listeners = new std::vector<TNoticeEvent*>;
    return *listeners;
}

bool IsIdentifier(std::string_view name) {
    const auto letter = [](char c) { return c == '_' || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    return !name.empty() && letter(name.front()) &&
           std::ranges::all_of(name, [&](char c) { return letter(c) || (c >= '0' && c <= '9'); });
}

bool IsOrIsOwnedBy(const TComponent* component, const TComponent& owner) {
    while (component && component != &owner) component = component->Owner();
    return component != nullptr;
}

}  // namespace

TClass::TClass(std::string_view name, const TClass* parent, TFactory factory, std::span<const TPublished> members)
    : name_(name), parent_(parent), factory_(factory), members_(members.data()), memberCount_(members.size()) {}

std::span<const TPublished> TClass::Members() const { return {members_, memberCount_}; }

bool TClass::InheritsFrom(const TClass& ancestor) const {
    return this == &ancestor || (parent_ && parent_->InheritsFrom(ancestor));
}

std::unique_ptr<TPersistent> TClass::Create(TComponent* owner) const { return factory_ ? factory_(owner) : nullptr; }

const TPublished* TClass::FindMember(std::string_view name) const {
    for (const TPublished& member : Members())
        if (member.Name == name) return &member;
    return parent_ ? parent_->FindMember(name) : nullptr;
}

const TClass& TPersistent::Class() {
    static const TClass info("TPersistent", nullptr, nullptr, {});
    return info;
}

void TPersistent::Assign(const TPersistent*) {}

TLinkBase& TLinkBase::operator=(const TLinkBase& other) {
    if (this != &other) Attach(other.target_);
    return *this;
}

void TLinkBase::Attach(const TComponent* target) {
    if (target_) {
        (previous_ ? previous_->next_ : target_->firstLink_) = next_;
        if (next_) next_->previous_ = previous_;
    }
    target_ = target && !target->state_.Contains(csDestroying) ? target : nullptr;
    dying_ = false;
    previous_ = nullptr;
    next_ = target_ ? std::exchange(target_->firstLink_, this) : nullptr;
    if (next_) next_->previous_ = this;
}

bool TDeathWatch::Buried(const TComponent* component, std::size_t from) {
    return std::find(graveyard_.begin() + static_cast<std::ptrdiff_t>(from), graveyard_.end(), component) !=
           graveyard_.end();
}

const TClass& TComponent::Class() {
    using T = TComponent;
    static const TPublished table[] = {
        Property("Name", &T::Name, &T::SetName, ""),
        Property("Tag", &T::Tag, &T::SetTag, 0),
    };
    static const TClass info = Describe<T, TPersistent>("TComponent", table);
    return info;
}

// Once the constructor that this one delegates to has run, the destructor will too: a notice handler that throws
// leaves nothing dangling in the owner. Nor does one that destroys the owner, which cannot free a component that is
// only half made, and lets it go instead.
TComponent::TComponent(TComponent* owner) : TComponent() {
    if (!owner) return;
    announced_ = true;
    owner->InsertComponent(this);
    announced_ = false;
    if (!owner_) throw EComponentError("The owner was destroyed while the component was made");
}

TComponent::~TComponent() {
    Destroying();
    DestroyComponents();
    if (owner_) owner_->RemoveComponent(this);
    --destructions_;
}

void TComponent::Destroying() {
    if (!state_.Contains(csDestroying)) {
        ++destructions_;
        if (TDeathWatch::running_ > 0) TDeathWatch::graveyard_.push_back(this);
    }
    state_.Include(csDestroying);
    // Every link reads null before the first of them hears of it: what that one calls may look at the others.
    for (TLinkBase* link = firstLink_; link; link = link->next_) link->dying_ = true;
    while (TLinkBase* link = firstLink_) {
        link->Attach(nullptr);
        link->TargetDestroyed();
    }
}

void TComponent::DestroyComponents() {
    while (!components_.empty()) {
        TComponent* const component = components_.back();
        // One whose constructor or destructor is running further up the call stack is only let go.
        if (component->state_.Contains(csDestroying) || component->announced_)
            RemoveComponent(component);
        else
            delete component;
    }
}

TComponent* TComponent::FindComponent(std::string_view name) const {
    if (!componentsByName_) return nullptr;
    const auto found = componentsByName_->find(UpperCase(name));
    return found == componentsByName_->end() ? nullptr : found->second;
}

void TComponent::CheckNameIsFree(const std::string& name, const TComponent* claimant) const {
    const TComponent* const holder = FindComponent(name);
    if (holder && holder != claimant) throw EComponentError("A component named " + name + " already exists");
}

void TComponent::InsertComponent(TComponent* component) {
    if (component->owner_ == this) return;
    if (IsOrIsOwnedBy(this, *component)) throw EComponentError("A component cannot own itself");
    CheckNameIsFree(component->name_, component);
    if (component->owner_) {
        // Those who hear of the removal may destroy either of the two, or take the name.
        const TLink<TComponent> self(this), moved(component);
        component->owner_->RemoveComponent(component);
        if (self && moved) InsertComponent(component);
        return;
    }

    component->owner_ = this;
    component->placeInOwner_ = components_.insert(components_.end(), component);
    component->TComponent::SetName(std::exchange(component->name_, {}));
    if (Designing()) component->SetDesigning(true);
    TNoticeEvent::Broadcast(*this, component, opInsert);
}

void TComponent::RemoveComponent(TComponent* component) {
    if (component->owner_ != this) return;
    components_.erase(component->placeInOwner_);
    if (!component->name_.empty()) componentsByName_->erase(UpperCase(component->name_));
    component->owner_ = nullptr;
    TNoticeEvent::Broadcast(*this, component, opRemove);
}

void TComponent::SetName(const std::string& value) {
    if (value == name_) return;
    if (!value.empty() && !IsIdentifier(value)) throw EComponentError("'" + value + "' is not a valid component name");
    if (owner_) {
        owner_->CheckNameIsFree(value, this);
        auto& names = owner_->componentsByName_;
        if (!names) names = std::make_unique<std::unordered_map<std::string, TComponent*>>();
        names->erase(UpperCase(name_));
        if (!value.empty()) names->emplace(UpperCase(value), this);
    }
    name_ = value;
}

void TComponent::SetDesigning(bool value) {
    state_.Put(csDesigning, value);
    for (TComponent* component : components_) component->SetDesigning(value);
}

void TComponent::SetParentComponent(TComponent* parent) {
    if (parent)
        throw EComponentError("A " + std::string(ClassName()) + " cannot be placed in a " +
                              std::string(parent->ClassName()));
}

void TComponent::EndLoading() {
    state_.Exclude(csLoading);
    Loaded();
}

TNoticeEvent::~TNoticeEvent() { *this = nullptr; }

TNoticeEvent& TNoticeEvent::operator=(TNotificationEvent handler) {
    if (handler_) std::erase(Listeners(), this);
    handler_ = std::move(handler);
    if (handler_) Listeners().push_back(this);
    return *this;
}

void TNoticeEvent::operator()(TComponent* component, TOperation operation) {
    if (!handler_) return;
    if (TComponent::destructions_ > 0)
        native::Guarded([&] { Raise(handler_, component, operation); });
    else
        Raise(handler_, component, operation);
}

void TNoticeEvent::Broadcast(const TComponent& owner, TComponent* component, TOperation operation) {
    std::vector<TNoticeEvent*> hearers;
    for (TNoticeEvent* event : Listeners())
        if (IsOrIsOwnedBy(&event->listener_, owner)) hearers.push_back(event);
    for (TNoticeEvent* event : hearers) {
        // An earlier handler may have destroyed this listener.
        if (std::ranges::find(Listeners(), event) != Listeners().end()) (*event)(component, operation);
    }
}

bool RegisterClasses(std::initializer_list<const TClass*> classes) {
    Enter(Registry(), classes);
    return true;
}

const TClass* GetClass(std::string_view name) {
    const auto found = Registry().find(UpperCase(name));
    return found == Registry().end() ? nullptr : found->second;
}

std::vector<const TClass*> RegisteredClasses() { return ListOf(Registry()); }

bool RegisterComponents(std::string_view page, std::initializer_list<const TClass*> classes) {
    Enter(PalettePage(page), classes);
    return RegisterClasses(classes);
}

std::vector<const TClass*> PaletteClasses(std::string_view page) { return ListOf(PalettePage(page)); }

}  // namespace korvu
