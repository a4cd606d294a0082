#pragma once

// Published properties. A class lists them once, and that table alone drives the reading and writing of forms:
//
//     const TClass& TZylFog::Class() {
//         using T = TZylFog;
//         static const TPublished table[] = {
//             EnumProperty("Mode", &T::Mode, &T::SetMode, TZylFogModeStr, fmExp),
//             Property("Density", &T::Density, &T::SetDensity),
//             Nested("Color", &T::Color),
//             Reference("View", &T::View, &T::SetView),
//             Event("OnAfterRender", &T::OnAfterRender),
//         };
//         static const TClass info = Describe<T, TZylRender>("TZylFog", table);
//         return info;
//     }
//
// A value that equals the default in the table is not written. Floats have no default, so zero always survives.

#include <any>
#include <concepts>
#include <optional>
#include <variant>

#include "host/Classes.h"
#include "host/Text.h"

namespace korvu {

/// One entry of a class's table, with the class erased.
struct TPublished {
    /// A value that a form holds as text. `Set` raises EConvertError for a text that is no such value.
    struct TValue {
        std::function<std::string(const TPersistent&)> Get;
        std::function<void(TPersistent&, std::string_view)> Set;
        std::optional<std::string> Default;
    };
    /// An owned object with published properties of its own. When there is a `Change`, a form changes a copy of the
    /// object, which `Change` hands to the owner's setter: Change(owner, change the copy).
    struct TNested {
        std::function<TPersistent&(TPersistent&)> Get;
        std::function<void(TPersistent&, const std::function<void(TPersistent&)>&)> Change;
    };
    /// A link to a component. `Set` returns false for a component of the wrong class.
    struct TReference {
        std::function<TComponent*(const TPersistent&)> Get;
        std::function<bool(TPersistent&, TComponent*)> Set;
    };
    /// A method of a form. `Bind` gives it as a std::function of its own signature.
    struct TMethod {
        std::function<std::any(TComponent& form)> Bind;
    };
    /// `Get` names the handler when it is a bound TMethod. `Set` returns false for one of the wrong signature.
    struct TEvent {
        std::function<std::string_view(const TPersistent&)> Get;
        std::function<bool(TPersistent&, const std::any& handler)> Set;
    };

    std::string_view Name;
    std::variant<TValue, TNested, TReference, TMethod, TEvent> Access;
};

namespace detail {

std::string ToText(bool value);
std::string ToText(int value);
std::string ToText(TColor value);
std::string ToText(float value);
std::string ToText(double value);
std::string ToText(const std::string& value);
void FromText(std::string_view text, bool& value);
void FromText(std::string_view text, int& value);
void FromText(std::string_view text, TColor& value);
void FromText(std::string_view text, float& value);
void FromText(std::string_view text, double& value);
void FromText(std::string_view text, std::string& value);

int OrdinalOf(std::string_view word, TNames names);
std::string MembersToText(std::uint32_t bits, TNames names);
std::uint32_t MembersFromText(std::string_view text, TNames names);

template <class Value>
struct TPlainCodec {
    std::string Write(const Value& value) const { return ToText(value); }
    Value Read(std::string_view text) const {
        Value value{};
        FromText(text, value);
        return value;
    }
};

template <class Enum>
struct TWordCodec {
    /// A value beyond the table is written as its first word, which an unknown word in a document also stands for.
    std::string Write(Enum value) const { return std::string(EntryOf(Names, value, Names.front())); }
    Enum Read(std::string_view text) const { return static_cast<Enum>(OrdinalOf(text, Names)); }
    TNames Names;
};

template <class Enum>
struct TWordCodec<TSet<Enum>> {
    std::string Write(TSet<Enum> value) const { return MembersToText(value.Bits(), Names); }
    TSet<Enum> Read(std::string_view text) const { return TSet<Enum>::FromBits(MembersFromText(text, Names)); }
    TNames Names;
};

template <class Getter, class Result, class Setter, class Argument, class Codec>
TPublished::TValue ValueAccess(Result (Getter::*get)() const, void (Setter::*set)(Argument), Codec codec,
                               const std::optional<std::remove_cvref_t<Result>>& byDefault) {
    return {[=](const TPersistent& object) { return codec.Write((static_cast<const Getter&>(object).*get)()); },
            [=](TPersistent& object, std::string_view text) { (static_cast<Setter&>(object).*set)(codec.Read(text)); },
            byDefault ? std::optional(codec.Write(*byDefault)) : std::nullopt};
}

/// A form's method as an event handler that remembers its name.
template <class Result, class... Args>
struct TNamedHandler {
    Result operator()(Args... args) const { return Call(std::forward<Args>(args)...); }

    std::string_view Name;
    std::function<Result(Args...)> Call;
};

template <class Result, class... Args>
std::string_view NameOf(const std::function<Result(Args...)>& handler) {
    const auto* const named = handler.template target<TNamedHandler<Result, Args...>>();
    return named ? named->Name : std::string_view();
}

}  // namespace detail

/// A bool, int, TColor, float, double or string.
template <class Getter, class Result, class Setter, class Argument>
TPublished Property(std::string_view name, Result (Getter::*get)() const, void (Setter::*set)(Argument),
                    const std::optional<std::remove_cvref_t<Result>>& byDefault = std::nullopt) {
    return {name, detail::ValueAccess(get, set, detail::TPlainCodec<std::remove_cvref_t<Result>>{}, byDefault)};
}

/// A value of an enumeration, or a TSet of them.
template <class Getter, class Value, class Setter>
TPublished EnumProperty(std::string_view name, Value (Getter::*get)() const, void (Setter::*set)(Value), TNames names,
                        const std::optional<std::type_identity_t<Value>>& byDefault = std::nullopt) {
    return {name, detail::ValueAccess(get, set, detail::TWordCodec<Value>{names}, byDefault)};
}

/// An owned property object; a form reaches into it with a dot: `Color.Alpha="0.5"`.
template <class Class, std::derived_from<TPersistent> Object>
TPublished Nested(std::string_view name, Object& (Class::*get)()) requires(!std::is_const_v<Object>) {
    return {name, TPublished::TNested{
                      [=](TPersistent& object) -> TPersistent& { return (static_cast<Class&>(object).*get)(); }, {}}};
}

/// The same, for an object whose owner checks every change in its setter.
template <class Class, std::derived_from<TPersistent> Object>
TPublished Nested(std::string_view name, Object& (Class::*get)(),
                  void (Class::*set)(const Object&)) requires(!std::is_const_v<Object>) {
    TPublished member = Nested(name, get);
    std::get<TPublished::TNested>(member.Access).Change = [=](TPersistent& owner, const auto& change) {
        auto& object = static_cast<Class&>(owner);
        Object copy;
        copy.Assign(&(object.*get)());
        change(copy);
        (object.*set)(copy);
    };
    return member;
}

/// A link to another component of the form, stored as that component's name.
template <class Getter, class Target, class Setter>
TPublished Reference(std::string_view name, Target* (Getter::*get)() const, void (Setter::*set)(Target*)) {
    const auto read = [=](const TPersistent& object) -> TComponent* {
        return (static_cast<const Getter&>(object).*get)();
    };
    const auto write = [=](TPersistent& object, TComponent* component) {
        auto* const target = dynamic_cast<Target*>(component);
        if (component && !target) return false;
        (static_cast<Setter&>(object).*set)(target);
        return true;
    };
    return {name, TPublished::TReference{read, write}};
}

/// An event, stored as the name of the form's Method that handles it.
template <class Class, class Result, class... Args>
TPublished Event(std::string_view name, std::function<Result(Args...)> Class::*event) {
    const auto read = [=](const TPersistent& object) {
        const auto& handler = static_cast<const Class&>(object).*event;
        if (const auto* raised = handler.template target<detail::TSharedHandler<Result, Args...>>())
            return detail::NameOf(*raised->Handler);
        return detail::NameOf(handler);
    };
    const auto write = [=](TPersistent& object, const std::any& bound) {
        const auto* const handler = std::any_cast<std::function<Result(Args...)>>(&bound);
        if (handler) static_cast<Class&>(object).*event = *handler;
        return handler != nullptr;
    };
    return {name, TPublished::TEvent{read, write}};
}

/// A method of a form that its form file may name as the handler of an event with the same signature.
/// It is not called while the form's own class is not yet, or no longer, constructed.
template <class Form, class Result, class... Args>
TPublished Method(std::string_view name, Result (Form::*method)(Args...)) {
    const auto bind = [=](TComponent& root) -> std::any {
        const auto call = [method, link = TLink<TComponent>(&root)](Args... args) -> Result {
            auto* const form = dynamic_cast<Form*>(link.Get());
            return form ? (form->*method)(std::forward<Args>(args)...) : Result();
        };
        return std::function<Result(Args...)>(detail::TNamedHandler<Result, Args...>{name, call});
    };
    return {name, TPublished::TMethod{bind}};
}

/// The description of class T. It can be created when it has a public constructor that takes an owner or nothing.
template <class T, class Base>
TClass Describe(std::string_view name, std::span<const TPublished> members = {}) {
    static_assert(std::derived_from<T, Base>);
    TClass::TFactory factory = nullptr;
    if constexpr (std::is_constructible_v<T, TComponent*>)
        factory = [](TComponent* owner) -> std::unique_ptr<TPersistent> { return std::make_unique<T>(owner); };
    else if constexpr (std::is_default_constructible_v<T>)
        factory = [](TComponent*) -> std::unique_ptr<TPersistent> { return std::make_unique<T>(); };
    return {name, &Base::Class(), factory, members};
}

}  // namespace korvu
