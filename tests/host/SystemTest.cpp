#include <set>

#include <gtest/gtest.h>

#include "host/System.h"
#include "host/Types.h"

namespace korvu {
namespace {

TEST(Random, CoversItsRangeAndRepeatsForASeed) {
    std::set<int> drawn;
    for (int i = 0; i < 200; ++i) drawn.insert(Random(4));
    EXPECT_EQ(drawn, (std::set{0, 1, 2, 3}));
    EXPECT_EQ(Random(0), 0);

    SetRandSeed(7);
    const int first = Random(1 << 30);
    SetRandSeed(7);
    EXPECT_EQ(Random(1 << 30), first);
}

TEST(OpenWebAddress, OpensNothingButTheWeb) {
    const TScopedValue browser(BrowserStandIn, [](const std::string&) { return true; });
    EXPECT_TRUE(OpenWebAddress("https://example.org/"));
    EXPECT_FALSE(OpenWebAddress("file:///bin/sh"));
    EXPECT_FALSE(OpenWebAddress("/bin/sh"));
}

}  // namespace
}  // namespace korvu
