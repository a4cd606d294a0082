#include <gmock/gmock.h>

#include "host/Files.h"
#include "tests/support/ScratchFolder.h"
#include "tests/tutorials/Running.h"
#include "tutorials/tubeshow/Unit1.h"

namespace korvu {
namespace {

class Tubeshow : public TRunning<tubeshow::TForm1> {
protected:
    TZylTube& Tube = Find<TZylTube>("ZylTube1");
    TZylNode& Turntable = Find<TZylNode>("ZylNode2");
};

TEST_F(Tubeshow, EachShapeShowsAtOnceAndTurns) {
    TShot last = Shot();
    for (const char* item : {"MenuBottle", "Scoop1", "Spiral1", "MenuCup"}) {
        SCOPED_TRACE(item);
        Click(item);
        const TShot chosen = Shot();
        EXPECT_TRUE(Find<TMenuItem>(item).Checked());
        EXPECT_GT(std::ssize(chosen.Pixels) - chosen.Count(clWhite), 1500);
        EXPECT_GT(chosen.Differences(last), 1500);

        Tick(45);
        EXPECT_GT(Shot().Differences(chosen), 1500);
        Tick(45);
        EXPECT_EQ(last = Shot(), chosen);
    }
}

TEST_F(Tubeshow, ShapeAndDetailAreChosenApart) {
    const TShot cup = Shot();
    Click("LowDetail1");
    EXPECT_EQ(Tube.Slices(), 10);
    EXPECT_EQ(Tube.GetSegCount(), 12);
    EXPECT_NE(Shot(), cup);

    Click("HighDetail1");
    Click("MenuBottle");
    EXPECT_EQ(Tube.Slices(), 80);
    EXPECT_EQ(Tube.GetSegCount(), 7);
    EXPECT_TRUE(Find<TMenuItem>("HighDetail1").Checked());
    EXPECT_FALSE(Find<TMenuItem>("MenuCup").Checked());
}

TEST_F(Tubeshow, TheRandomTubeIsNewEachTime) {
    TShot last;
    for (int i = 0; i < 10; ++i) {
        Tick(90);  // a whole turn, which changes only the clock
        Click("Random1");
        EXPECT_EQ(Tube.GetSegCount(), 4);
        const TShot shot = Shot();
        EXPECT_NE(shot, std::exchange(last, shot));
    }
}

TEST_F(Tubeshow, ALoadedTubeTakesTheBuiltOnesPlaceUntilTheNextChoice) {
    const TScratchFolder folder;
    const TShot cup = Shot();
    ClickAndChoose("Save1", "SaveDialog1", "cup");
    Click("MenuBottle");
    const TShot bottle = Shot();

    ClickAndChoose("Load1", "OpenDialog1", "cup.zylgl");
    ASSERT_EQ(Turntable.Count(), 1);
    const TLink loaded(Turntable.GetItems(0));
    EXPECT_NE(loaded.Get(), &Tube);
    // The document keeps two digits of each number.
    EXPECT_LT(Shot().Differences(cup, 40), bottle.Differences(cup, 40) / 20);

    Click("MediumDetail1");
    EXPECT_FALSE(loaded);
    EXPECT_EQ(Shot(), bottle);
}

TEST_F(Tubeshow, AFileThatIsNoDocumentIsRefusedAndWhatIsShownStays) {
    const TScratchFolder folder;
    ReplaceFile("notes.zylgl", "A list of things to do, and no scene at all.");
    ReplaceFile("picture.zylgl", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16));
    ClickAndChoose("Save1", "SaveDialog1", "cup");
    Click("MenuBottle");
    ClickAndChoose("Load1", "OpenDialog1", "cup.zylgl");
    const TLink loaded(Turntable.GetItems(0));
    const TShot cup = Shot();

    for (const char* file : {"notes.zylgl", "picture.zylgl"}) {
        SCOPED_TRACE(file);
        EXPECT_THAT([&] { ClickAndChoose("Load1", "OpenDialog1", file); },
                    testing::ThrowsMessage<Exception>(testing::HasSubstr(file)));
        ASSERT_EQ(Turntable.Count(), 1);
        EXPECT_EQ(Turntable.GetItems(0), loaded.Get());
        EXPECT_EQ(Shot(), cup);
    }

    Click("MenuCup");
    EXPECT_THROW(ClickAndChoose("Load1", "OpenDialog1", "notes.zylgl"), Exception);
    ASSERT_EQ(Turntable.Count(), 1);
    EXPECT_EQ(Turntable.GetItems(0), &Tube);
}

}  // namespace
}  // namespace korvu
