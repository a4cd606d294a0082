#include <gmock/gmock.h>

#include "exchange/ZylExchange.h"
#include "host/Files.h"
#include "objects/ZylLabel.h"
#include "objects/ZylText.h"
#include "tests/support/ScratchFolder.h"

namespace korvu {
namespace {

TEST(LetteringDocument, GivesBackTextsAndOnlyHoldsLabels) {
    TZylNode saved(nullptr), loaded(nullptr);
    auto* const label = new TZylLabel(&saved);
    label->SetCaption("North");
    saved.Add(label);
    auto* const text = new TZylText(&saved);
    text->SetText("Café au lait");
    text->Font().SetName("Courier New");
    text->SetDepth(0);
    text->SetQuality(4);
    saved.Add(text);

    const TScratchFolder folder;
    TZylExchange exchange(nullptr);
    exchange.SaveToFile("scene.xml", &saved);
    EXPECT_THAT(ReadFile("scene.xml"), testing::HasSubstr("<TZYLLABEL Caption=\"North\""));
    exchange.LoadFromFile("scene.xml", &loaded);
    ASSERT_EQ(loaded.Count(), 1);

    TZylText copy(nullptr);
    copy.Assign(loaded.GetItems(0));
    EXPECT_EQ(copy.Text(), "Café au lait");
    EXPECT_EQ(copy.Font().Name(), "Courier New");
    EXPECT_EQ(copy.Depth(), 0);
    EXPECT_EQ(copy.Quality(), 4);
}

}  // namespace
}  // namespace korvu
