#include <gtest/gtest.h>

#include "core/ZylAbout.h"
#include "core/ZylDefs.h"
#include "host/StdCtrls.h"
#include "tests/support/Desktop.h"

namespace korvu {
namespace {

TEST(ProductInfo, NamesTheVersionAndTheUsersSite) {
    EXPECT_EQ(ProductInfo.GetVersionString(), "Version 3.2, Build 180");
    if (InEnvironment("LC_ALL=de_AT.UTF-8")) {
        EXPECT_EQ(ProductInfo.GetInternetaddress(), "https://example.org/de/korvu ");
    }
    if (InEnvironment("LC_ALL=fr_FR.UTF-8")) {
        EXPECT_EQ(ProductInfo.GetLanguage(), 12);
        EXPECT_EQ(ProductInfo.GetInternetaddress(), "https://example.org/korvu ");
    }
}

TEST(AboutDialog, TheLinkOpensTheSiteAndEnterCloses) {
    const TCapturedMessages messages;
    std::string opened;
    const TScopedValue browser(BrowserStandIn, [&](const std::string& address) -> bool {
        opened = address;
        throw Exception("no browser");
    });
    TAboutDialog dialog(nullptr);
    const TMeanwhile meanwhile([&] {
        ASSERT_TRUE(PumpUntil([&] { return dialog.Active(); }));
        MoveMouse(dialog.Find<TLabel>("LWeb"), 20, 5);
        Xdotool("click 1");
        EXPECT_TRUE(PumpUntil([&] { return !opened.empty(); }));
        EXPECT_TRUE(dialog.Visible());
        Xdotool("key Return");
    });
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    EXPECT_EQ(opened + " ", ProductInfo.GetInternetaddress());
    EXPECT_TRUE(messages.Texts.empty());
}

}  // namespace
}  // namespace korvu
