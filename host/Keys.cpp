#include "host/Keys.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <algorithm>
#include <vector>

#include "host/Native.h"
#include "host/Text.h"

namespace korvu {
namespace {

constexpr int kKeyMask = 0xFF;

struct TKeyInfo {
    TKey Key;
    std::string Name;
    int QtKey;
    bool Keypad = false;
};

struct TModifierInfo {
    TShiftKey Shift;
    TShortCut Flag;
    std::string_view Prefix;
    Qt::KeyboardModifier QtModifier;
};

constexpr TModifierInfo kModifiers[] = {
    {ssShift, scShift, "Shift+", Qt::ShiftModifier},
    {ssCtrl, scCtrl, "Ctrl+", Qt::ControlModifier},
    {ssAlt, scAlt, "Alt+", Qt::AltModifier},
};

/// Where a key has several rows, the first one gives its name. The keypad comes first, as the closer match.
std::vector<TKeyInfo> ListKeys() {
    std::vector<TKeyInfo> keys = {
        {VK_MULTIPLY, "Num *", Qt::Key_Asterisk, true},
        {VK_ADD, "Num +", Qt::Key_Plus, true},
        {VK_SUBTRACT, "Num -", Qt::Key_Minus, true},
        {VK_DECIMAL, "Num .", Qt::Key_Period, true},
        {VK_DIVIDE, "Num /", Qt::Key_Slash, true},
        {VK_BACK, "BkSp", Qt::Key_Backspace},
        {VK_BACK, "Backspace", Qt::Key_Backspace},
        {VK_TAB, "Tab", Qt::Key_Tab},
        {VK_TAB, "Tab", Qt::Key_Backtab},
        {VK_RETURN, "Enter", Qt::Key_Return},
        {VK_RETURN, "Enter", Qt::Key_Enter},
        {VK_SHIFT, "", Qt::Key_Shift},
        {VK_CONTROL, "", Qt::Key_Control},
        {VK_MENU, "", Qt::Key_Alt},
        {VK_PAUSE, "Pause", Qt::Key_Pause},
        {VK_ESCAPE, "Esc", Qt::Key_Escape},
        {VK_SPACE, "Space", Qt::Key_Space},
        {VK_PRIOR, "PgUp", Qt::Key_PageUp},
        {VK_NEXT, "PgDn", Qt::Key_PageDown},
        {VK_END, "End", Qt::Key_End},
        {VK_HOME, "Home", Qt::Key_Home},
        {VK_LEFT, "Left", Qt::Key_Left},
        {VK_UP, "Up", Qt::Key_Up},
        {VK_RIGHT, "Right", Qt::Key_Right},
        {VK_DOWN, "Down", Qt::Key_Down},
        {VK_INSERT, "Ins", Qt::Key_Insert},
        {VK_DELETE, "Del", Qt::Key_Delete},
        {VK_OEM_PLUS, "+", Qt::Key_Plus},
        {VK_OEM_PLUS, "=", Qt::Key_Equal},
        {VK_OEM_COMMA, ",", Qt::Key_Comma},
        {VK_OEM_MINUS, "-", Qt::Key_Minus},
        {VK_OEM_PERIOD, ".", Qt::Key_Period},
    };
    for (int i = 0; i < 10; ++i) keys.push_back({VK_NUMPAD0 + i, "Num " + std::to_string(i), Qt::Key_0 + i, true});
    for (int i = 0; i < 24; ++i) keys.push_back({VK_F1 + i, "F" + std::to_string(i + 1), Qt::Key_F1 + i});
    for (char c = '0'; c <= '9'; ++c) keys.push_back({c, {c}, c});
    for (char c = 'A'; c <= 'Z'; ++c) keys.push_back({c, {c}, c});
    return keys;
}

template <class Predicate>
const TKeyInfo* FindKey(Predicate matches) {
    static const std::vector<TKeyInfo> keys = ListKeys();
    const auto found = std::ranges::find_if(keys, matches);
    return found == keys.end() ? nullptr : &*found;
}

const TKeyInfo* KeyOfShortCut(TShortCut shortCut) {
    return FindKey([=](const TKeyInfo& key) { return key.Key == (shortCut & kKeyMask) && !key.Name.empty(); });
}

}  // namespace

TShortCut ShortCut(TKey key, TShiftState shift) {
    if (key <= 0 || key > kKeyMask) return 0;
    for (const TModifierInfo& modifier : kModifiers)
        if (shift.Contains(modifier.Shift)) key |= modifier.Flag;
    return key;
}

std::string ShortCutToText(TShortCut shortCut) {
    const TKeyInfo* const key = KeyOfShortCut(shortCut);
    if (!key) return {};
    std::string text;
    for (const TModifierInfo& modifier : kModifiers)
        if (shortCut & modifier.Flag) text += modifier.Prefix;
    return text + key->Name;
}

TShortCut TextToShortCut(std::string_view text) {
    const auto startsText = [&](const TModifierInfo& modifier) {
        return SameText(text.substr(0, modifier.Prefix.size()), modifier.Prefix);
    };
    TShortCut flags = 0;
    for (const TModifierInfo* modifier;
         (modifier = std::ranges::find_if(kModifiers, startsText)) != std::end(kModifiers);) {
        flags |= modifier->Flag;
        text.remove_prefix(modifier->Prefix.size());
    }
    const TKeyInfo* const key = FindKey([=](const TKeyInfo& info) { return SameText(info.Name, text); });
    return key && !text.empty() ? flags | key->Key : 0;
}

TKey native::KeyOf(const QKeyEvent& event) {
    // Qt names a key by its character, and Shift changes that: the row of digits is known by its place instead.
    constexpr quint32 kScanCodeOfOne = 10;
    const quint32 place = event.nativeScanCode() - kScanCodeOfOne;
    if (place < 10) return "1234567890"[place];

    const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
    const TKeyInfo* const key =
        FindKey([&](const TKeyInfo& info) { return info.QtKey == event.key() && (keypad || !info.Keypad); });
    return key ? key->Key : 0;
}

TShiftState native::ShiftStateOf(const QInputEvent& event) {
    TShiftState shift;
    for (const TModifierInfo& modifier : kModifiers)
        shift.Put(modifier.Shift, event.modifiers().testFlag(modifier.QtModifier));
    if (event.isSinglePointEvent()) {
        const Qt::MouseButtons buttons = static_cast<const QSinglePointEvent&>(event).buttons();
        shift.Put(ssLeft, buttons.testFlag(Qt::LeftButton));
        shift.Put(ssRight, buttons.testFlag(Qt::RightButton));
        shift.Put(ssMiddle, buttons.testFlag(Qt::MiddleButton));
    }
    shift.Put(ssDouble, event.type() == QEvent::MouseButtonDblClick);
    return shift;
}

QKeySequence native::KeySequenceOf(TShortCut shortCut) {
    const TKeyInfo* const key = KeyOfShortCut(shortCut);
    if (!key) return {};
    Qt::KeyboardModifiers modifiers = key->Keypad ? Qt::KeypadModifier : Qt::NoModifier;
    for (const TModifierInfo& modifier : kModifiers) modifiers.setFlag(modifier.QtModifier, shortCut & modifier.Flag);
    return QKeyCombination(modifiers, static_cast<Qt::Key>(key->QtKey));
}

}  // namespace korvu
