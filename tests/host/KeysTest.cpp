#include <gtest/gtest.h>

#include "host/Keys.h"

namespace korvu {
namespace {

TEST(ShortCut, TextsAndValues) {
    const struct {
        const char* Text;
        TShortCut Value;
        const char* Written;
    } cases[] = {{"r", 82, "R"},      {"ctrl+O", 0x404F, "Ctrl+O"}, {"Alt+Shift+left", 0xA025, "Shift+Alt+Left"},
                 {"F12", 123, "F12"}, {"Ctrl++", 0x40BB, "Ctrl++"}, {"Backspace", 8, "BkSp"},
                 {"Ctrl+", 0, ""},    {"MouseLeftX", 0, ""},        {"", 0, ""}};
    for (const auto& [text, value, written] : cases) {
        EXPECT_EQ(TextToShortCut(text), value) << text;
        EXPECT_EQ(ShortCutToText(value), written);
    }
    EXPECT_EQ(ShortCut(VK_UP, {ssCtrl, ssLeft, ssDouble}), 0x4026);
}

}  // namespace
}  // namespace korvu
