#pragma once

// Keys, and shortcuts with their texts.

#include <string>
#include <string_view>

#include "host/Types.h"

namespace korvu {

/// A key on the keyboard: the upper-case letter, the digit, or one of the VK_ constants.
using TKey = int;

inline constexpr TKey VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18,
                      VK_PAUSE = 19, VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34, VK_END = 35,
                      VK_HOME = 36, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40, VK_INSERT = 45,
                      VK_DELETE = 46, VK_MULTIPLY = 106, VK_ADD = 107, VK_SUBTRACT = 109, VK_DECIMAL = 110,
                      VK_DIVIDE = 111, VK_OEM_PLUS = 187, VK_OEM_COMMA = 188, VK_OEM_MINUS = 189, VK_OEM_PERIOD = 190;
/// The first of the keypad's ten digits and of the 24 function keys; the others follow in order.
inline constexpr TKey VK_NUMPAD0 = 96, VK_F1 = 112;

enum TShiftKey { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftKey>;

/// A key in the low byte, with the flags of its modifiers; 0 is no shortcut.
using TShortCut = int;
inline constexpr TShortCut scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;

/// Mouse buttons in `shift` are ignored.
TShortCut ShortCut(TKey key, TShiftState shift);

/// "R", "Ctrl+O", "Shift+Left"; empty when the key has no name.
std::string ShortCutToText(TShortCut shortCut);
/// Takes any letter case and any order of the modifiers; 0 when the text is no shortcut.
TShortCut TextToShortCut(std::string_view text);

}  // namespace korvu
