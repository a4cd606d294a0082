#pragma once

// The component model: persistent objects, components with owners and names, and links between them.

#include <list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/Types.h"

namespace korvu {

class TComponent;
class TPersistent;
struct TPublished;

/// What is known of a class at run time. Describe() in host/Published.h makes one.
class TClass {
public:
    using TFactory = std::unique_ptr<TPersistent> (*)(TComponent* owner);

    TClass(std::string_view name, const TClass* parent, TFactory factory, std::span<const TPublished> members);

    std::string_view Name() const { return name_; }
    const TClass* Parent() const { return parent_; }
    /// True for the class itself, too.
    bool InheritsFrom(const TClass& ancestor) const;

    /// A new instance; null when the class is abstract. Release it to leave a component to its owner.
    std::unique_ptr<TPersistent> Create(TComponent* owner) const;

    /// What the class itself publishes, without what it inherits.
    std::span<const TPublished> Members() const;
    /// The published member of that name, here or in an ancestor; null when there is none.
    const TPublished* FindMember(std::string_view name) const;

private:
    std::string_view name_;
    const TClass* parent_;
    TFactory factory_;
    const TPublished* members_;
    std::size_t memberCount_;
};

/// Opens the body of a class that has a name and published properties. Its source defines `Class()`.
#define KORVU_CLASS                                                       \
public:                                                                   \
    static const ::korvu::TClass& Class();                                \
    const ::korvu::TClass& ClassType() const override { return Class(); } \
                                                                          \
private:

/// An object whose published properties can be stored in a form.
class TPersistent : public TObject {
public:
    static const TClass& Class();
    virtual const TClass& ClassType() const { return Class(); }
    std::string_view ClassName() const { return ClassType().Name(); }
    bool InheritsFrom(const TClass& ancestor) const { return ClassType().InheritsFrom(ancestor); }

    /// Copies values from `source`; each class says which. A null or unrelated source is ignored.
    virtual void Assign(const TPersistent* source);
};

/// The part of TLink that does not depend on the target's class. The links to one component form a chain, so
/// setting or dropping a link takes constant time and allocates nothing.
class TLinkBase {
protected:
    TLinkBase() = default;
    TLinkBase(const TLinkBase& other) { Attach(other.target_); }
    TLinkBase& operator=(const TLinkBase& other);
    virtual ~TLinkBase() { Attach(nullptr); }

    void Attach(const TComponent* target);
    bool Attached() const { return target_ != nullptr && !dying_; }

private:
    friend class TComponent;
    virtual void TargetDestroyed() {}

    const TComponent* target_ = nullptr;
    TLinkBase* previous_ = nullptr;
    TLinkBase* next_ = nullptr;
    /// The target is being destroyed, and the link is yet to be told.
    bool dying_ = false;
};

/// A reference to a component that one does not own. It becomes null when its target is destroyed, and so has
/// no `->`: write `if (auto* camera = camera_.Get())`.
template <class T>
class TLink : public TLinkBase {
public:
    TLink() = default;
    explicit TLink(T* target) { *this = target; }
    TLink& operator=(T* target) {
        Attach(target);
        pointer_ = target;
        return *this;
    }

    T* Get() const { return Attached() ? pointer_ : nullptr; }
    explicit operator bool() const { return Attached(); }

private:
    T* pointer_ = nullptr;
};

/// A link that calls a function once its target's destruction has made it null.
template <class T>
class TWatchedLink : public TLink<T> {
public:
    explicit TWatchedLink(std::function<void()> onDestroyed) : onDestroyed_(std::move(onDestroyed)) {}
    TWatchedLink(const TWatchedLink&) = delete;
    using TLink<T>::operator=;

private:
    void TargetDestroyed() override {
        const auto onDestroyed = onDestroyed_;  // it may free this link
        onDestroyed();
    }

    std::function<void()> onDestroyed_;
};

/// An event handler that calls a method of `target` for as long as `target` lives.
template <class Target, class Base, class... Args>
std::function<void(Args...)> LinkedHandler(Target* target, void (Base::*method)(Args...)) {
    return [link = TLink<Base>(target), method](Args... args) {
        if (Base* receiver = link.Get()) (receiver->*method)(std::forward<Args>(args)...);
    };
}

enum TComponentFlag { csLoading, csDesigning, csDestroying };
using TComponentState = TSet<TComponentFlag>;

enum TOperation { opInsert, opRemove };
using TNotificationEvent = std::function<void(TComponent* component, TOperation operation)>;

/// A named object with an owner. The owner frees what it owns, so a component that has one is made with `new`;
/// it may be deleted earlier, at any time. When a handler that hears of the new component destroys its owner, the
/// constructor raises EComponentError.
class TComponent : public TPersistent {
    KORVU_CLASS
public:
    explicit TComponent(TComponent* owner);
    ~TComponent() override;

    TComponent* Owner() const { return owner_; }
    /// The owned components in order of insertion.
    const std::list<TComponent*>& Components() const { return components_; }
    int ComponentCount() const { return static_cast<int>(components_.size()); }
    /// The owned component of that name, in any letter case; null when there is none.
    TComponent* FindComponent(std::string_view name) const;

    /// Takes a component over from its present owner. Raises EComponentError when its name is taken here.
    void InsertComponent(TComponent* component);
    /// Leaves an owned component without an owner.
    void RemoveComponent(TComponent* component);

    /// Empty, or an identifier that no other component of the owner has; otherwise EComponentError is raised.
    const std::string& Name() const { return name_; }
    virtual void SetName(const std::string& value);

    /// A number for the program's own use.
    int Tag() const { return tag_; }
    void SetTag(int value) { tag_ = value; }

    TComponentState ComponentState() const { return state_; }
    bool Designing() const { return state_.Contains(csDesigning); }
    /// Marks this component, what it owns and what it will own as being edited in a form designer.
    void SetDesigning(bool value);

    /// The component inside whose element a form file holds this one: a control's parent, an item's menu. A plain
    /// component has none, and raises EComponentError when it is given one.
    virtual TComponent* ParentComponent() const { return nullptr; }
    virtual void SetParentComponent(TComponent* parent);

    /// A form reader brackets its work on the component with these two; EndLoading calls Loaded.
    void BeginLoading() { state_.Include(csLoading); }
    void EndLoading();
    /// Takes the place of EndLoading when the form could not be read, or when what was read is no form.
    void AbandonLoading() { state_.Exclude(csLoading); }

protected:
    /// Called when the whole form has been read and its references are resolved.
    virtual void Loaded() {}

    /// Sets csDestroying and makes every link to this component null. A destructor that lets other code run
    /// calls it first, so that nobody reaches a component of which a part is already gone.
    void Destroying();
    /// Frees the owned components, the newest first.
    void DestroyComponents();

private:
    friend class TLinkBase;
    friend class TNoticeEvent;

    TComponent() = default;

    void CheckNameIsFree(const std::string& name, const TComponent* claimant) const;

    TComponent* owner_ = nullptr;
    std::list<TComponent*>::iterator placeInOwner_;
    std::list<TComponent*> components_;
    std::unique_ptr<std::unordered_map<std::string, TComponent*>> componentsByName_;
    mutable TLinkBase* firstLink_ = nullptr;
    std::string name_;
    int tag_ = 0;
    TComponentState state_;
    /// Its owner is telling the others of it, and the rest of it is not made yet.
    bool announced_ = false;

    /// How many components are being destroyed, further up the call stack.
    static inline int destructions_ = 0;
};

/// Tells whether components have died since it began, without a link to each of them. Beginning and ending one
/// costs a counter and a size; only a death while one is running costs more. Made for the render chain, where any
/// handler may delete the component that raised it, the view, or anything else.
class TDeathWatch {
public:
    TDeathWatch() : start_(graveyard_.size()) { ++running_; }
    TDeathWatch(const TDeathWatch&) = delete;
    TDeathWatch& operator=(const TDeathWatch&) = delete;
    ~TDeathWatch() {
        if (--running_ == 0) graveyard_.clear();
    }

    /// Has anything died since the watch began?
    bool AnyDied() const { return graveyard_.size() != start_; }
    /// Has `component`, which was alive when the watch began, died since, or begun to? Safe with a dead one.
    bool Died(const TComponent* component) const { return AnyDied() && Buried(component, start_); }
    /// Has `component` died while any watch was running? Its address may since have been given to another one
    /// that was made in the meantime.
    static bool DiedLately(const TComponent* component) { return !graveyard_.empty() && Buried(component, 0); }

private:
    friend class TComponent;

    static bool Buried(const TComponent* component, std::size_t from);

    static inline int running_ = 0;
    /// The components that have begun to die while a watch was running, in that order.
    static inline std::vector<const TComponent*> graveyard_;

    std::size_t start_;
};

/// An event of a component that hears of every component which it, its owner or an owner further up gains or
/// loses. It is assigned and called like any other event, and costs nothing while it has no handler.
/// A component announces itself from its base's constructor and destructor: use it only as a TComponent.
class TNoticeEvent {
public:
    explicit TNoticeEvent(const TComponent& listener) : listener_(listener) {}
    TNoticeEvent(const TNoticeEvent&) = delete;
    ~TNoticeEvent();

    TNoticeEvent& operator=(TNotificationEvent handler);
    explicit operator bool() const { return static_cast<bool>(handler_); }
    /// Calls the handler, if there is one.
    /// What the handler throws while any component is being destroyed is shown as the application shows what reaches
    /// it, because a destructor cannot pass it on.
    void operator()(TComponent* component, TOperation operation);

private:
    friend class TComponent;
    static void Broadcast(const TComponent& owner, TComponent* component, TOperation operation);

    const TComponent& listener_;
    TNotificationEvent handler_;
};

/// Makes classes known to the form reader; a second registration is ignored. It returns true so that a unit can
/// register at start-up: `const bool registered = RegisterClasses({&TFoo::Class()});`.
bool RegisterClasses(std::initializer_list<const TClass*> classes);
/// The registered class of that name, in any letter case; null when there is none.
const TClass* GetClass(std::string_view name);
std::vector<const TClass*> RegisteredClasses();

/// Registers classes and puts them on a page of the form designer's palette.
bool RegisterComponents(std::string_view page, std::initializer_list<const TClass*> classes);
/// The classes on a page, ordered by name.
std::vector<const TClass*> PaletteClasses(std::string_view page);

}  // namespace korvu
