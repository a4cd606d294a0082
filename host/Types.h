#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>

namespace korvu {

/// The root of everything that can be the sender of an event. Objects have identity and are not copied.
class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* sender)>;

namespace detail {

/// What an event holds once it has been raised: its handler, where a running call can keep it alive.
template <class Result, class... Parameters>
struct TSharedHandler {
    Result operator()(Parameters... args) const { return (*Handler)(std::forward<Parameters>(args)...); }

    std::shared_ptr<std::function<Result(Parameters...)>> Handler;
};

}  // namespace detail

/// Calls an event's handler, if there is one. The handler may replace itself or delete the sender. It is never
/// copied, so it keeps its state, and only its first call allocates.
template <class Result, class... Parameters, class... Args>
Result Raise(std::function<Result(Parameters...)>& event, Args&&... args) {
    using TShared = detail::TSharedHandler<Result, Parameters...>;
    if (!event) return Result();
    if (!event.template target<TShared>())
        event = TShared{std::make_shared<std::function<Result(Parameters...)>>(std::move(event))};
    const TShared running = *event.template target<TShared>();
    return running(std::forward<Args>(args)...);
}

/// The base of every error that the library raises.
struct Exception : std::runtime_error {
    using std::runtime_error::runtime_error;
};
/// A text is not the number, word or colour that it should be.
struct EConvertError : Exception {
    using Exception::Exception;
};
/// A position lies outside a list.
struct EListError : Exception {
    using Exception::Exception;
};
/// A component cannot take a name, an owner or a parent.
struct EComponentError : Exception {
    using Exception::Exception;
};
/// A file cannot be opened, read or replaced.
struct EFileError : Exception {
    using Exception::Exception;
};

/// Raises EListError unless 0 <= index < count.
void CheckIndex(int index, std::size_t count);

/// Whether a table that is indexed by an enumeration has an entry for the value. An integer cast to the enumeration
/// can lie beyond it.
template <class Table, class Ordinal>
constexpr bool InTable(const Table& table, Ordinal value) {
    if constexpr (std::is_enum_v<Ordinal>)
        return InTable(table, static_cast<std::underlying_type_t<Ordinal>>(value));
    else
        return std::cmp_greater_equal(value, 0) && std::cmp_less(value, std::size(table));
}

/// The table's entry for the value, and `otherwise` for a value that it has none for.
template <class Table, class Ordinal, class Entry = std::remove_cvref_t<decltype(std::declval<const Table&>()[0])>>
constexpr Entry EntryOf(const Table& table, Ordinal value, const std::type_identity_t<Entry>& otherwise) {
    return InTable(table, value) ? table[static_cast<std::size_t>(value)] : otherwise;
}

/// The nearest integer, ties to even. Saturates at the ends of the range; NaN gives 0.
int Round(double value);

/// Red in the lowest byte, then green, then blue: 0xBBGGRR. The highest byte is ignored.
using TColor = std::uint32_t;

constexpr TColor RGB(int red, int green, int blue) {
    return static_cast<TColor>((red & 0xFF) | (green & 0xFF) << 8 | (blue & 0xFF) << 16);
}
constexpr int GetRValue(TColor color) { return static_cast<int>(color & 0xFF); }
constexpr int GetGValue(TColor color) { return static_cast<int>(color >> 8 & 0xFF); }
constexpr int GetBValue(TColor color) { return static_cast<int>(color >> 16 & 0xFF); }

inline constexpr TColor clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000, clOlive = 0x008080,
                        clNavy = 0x800000, clPurple = 0x800080, clTeal = 0x808000, clGray = 0x808080,
                        clSilver = 0xC0C0C0, clRed = 0x0000FF, clLime = 0x00FF00, clYellow = 0x00FFFF,
                        clBlue = 0xFF0000, clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF;

struct TPoint {
    int X = 0, Y = 0;

    bool operator==(const TPoint&) const = default;
};

/// `Right` and `Bottom` are the first column and row outside the rectangle.
struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;

    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    bool operator==(const TRect&) const = default;
};

/// A set of the values of an enumeration whose ordinals lie below 32.
template <class Enum>
class TSet {
public:
    constexpr TSet() = default;
    constexpr TSet(std::initializer_list<Enum> members) {
        for (const Enum member : members) Include(member);
    }
    static constexpr TSet FromBits(std::uint32_t bits) {
        TSet set;
        set.bits_ = bits;
        return set;
    }

    /// Bit i stands for the member with ordinal i.
    constexpr std::uint32_t Bits() const { return bits_; }
    constexpr bool Empty() const { return bits_ == 0; }
    constexpr bool Contains(Enum member) const { return (bits_ & Bit(member)) != 0; }
    constexpr void Include(Enum member) { bits_ |= Bit(member); }
    constexpr void Exclude(Enum member) { bits_ &= ~Bit(member); }
    constexpr void Put(Enum member, bool present) { present ? Include(member) : Exclude(member); }

    friend constexpr TSet operator+(TSet a, TSet b) { return FromBits(a.bits_ | b.bits_); }
    friend constexpr TSet operator-(TSet a, TSet b) { return FromBits(a.bits_ & ~b.bits_); }
    friend constexpr TSet operator*(TSet a, TSet b) { return FromBits(a.bits_ & b.bits_); }
    bool operator==(const TSet&) const = default;

private:
    static constexpr std::uint32_t Bit(Enum member) { return std::uint32_t{1} << static_cast<unsigned>(member); }

    std::uint32_t bits_ = 0;
};

/// Stores a value and says whether it differs from the one before.
template <class T>
bool Store(T& field, const std::type_identity_t<T>& value) {
    if (field == value) return false;
    field = value;
    return true;
}

/// Gives a variable another value until the end of the scope.
template <class T>
class TScopedValue {
public:
    TScopedValue(T& variable, std::type_identity_t<T> value) : variable_(variable), saved_(std::move(variable)) {
        variable_ = std::move(value);
    }
    TScopedValue(const TScopedValue&) = delete;
    TScopedValue& operator=(const TScopedValue&) = delete;
    ~TScopedValue() { variable_ = std::move(saved_); }

private:
    T& variable_;
    T saved_;
};

/// Calls a function at the end of the scope, however the scope is left.
template <class Function>
class TScopeExit {
public:
    explicit TScopeExit(Function function) : function_(std::move(function)) {}
    TScopeExit(const TScopeExit&) = delete;
    TScopeExit& operator=(const TScopeExit&) = delete;
    ~TScopeExit() { function_(); }

private:
    Function function_;
};

}  // namespace korvu
