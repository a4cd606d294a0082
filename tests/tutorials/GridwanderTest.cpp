#include <gmock/gmock.h>

#include "tests/tutorials/Running.h"
#include "tutorials/gridwander/MainWindow.h"

namespace korvu {
namespace {

class Gridwander : public TRunning<gridwander::TMainWnd> {
protected:
    /// Presses the keys and waits until the form has seen them all.
    void Press(const std::string& keys) {
        bool done = false;
        const TScopedValue watch(Form.OnKeyUp, TKeyEvent([&](TObject*, TKey& key, TShiftState) { done = key == 'Z'; }));
        Xdotool("key " + keys + " z");
        ASSERT_TRUE(PumpUntil([&] { return done; }));
    }
    /// The walker's column and row.
    TPoint Cell() {
        const TZylTranslation& world = Find<TZylCamera>("mazeCamera").Transformation().Translation();
        return {static_cast<int>(-2 * world.X()), static_cast<int>(-2 * world.Z())};
    }
    /// The brightness of the minimap so many cells from the walker.
    static int Map(const TShot& shot, int right, int down) {
        return Brightness(shot.At(84 + Round(right * 11.6), 84 + Round(down * 11.6)));
    }
};

TEST_F(Gridwander, TheArrowKeysWalkAndAWallBlocksAStep) {
    const std::pair<std::string, TPoint> walk[] = {
        {"Down", {1, 1}},  // the outer wall is behind
        {"Up", {1, 2}},
        {"Right Up", {1, 2}},
        {"Right Up Up", {1, 1}},
        {"Right Up Up", {2, 1}},
        {"Down Left Left Left Up Up Up Up", {1, 4}},
    };
    for (const auto& [keys, cell] : walk) {
        Press(keys);
        EXPECT_EQ(Cell(), cell) << keys;
        Shot();
    }
}

TEST_F(Gridwander, WallsStandWhereTheMazeHasThemAndFadeWithDistance) {
    const auto redAhead = [this] {
        const TShot shot = Shot();
        int sum = 0;
        for (int i = -20; i < 20; ++i) sum += GetRValue(shot.At(shot.Width / 2 + i, shot.Height / 2 + i));
        return sum / 40;
    };
    const int far = redAhead();
    EXPECT_GT(far, 10);
    Press("Up Up Up");
    EXPECT_GT(redAhead(), 2 * far);
    Press("Left");
    EXPECT_LT(redAhead(), 2 * far) << "a passage opens to this side";
}

TEST_F(Gridwander, TheMinimapIsCentredOnTheWalker) {
    TShot shot = Shot();
    for (const auto& [right, down] : {TPoint{0, 0}, {1, 0}, {0, 1}}) EXPECT_GT(Map(shot, right, down), 200);
    for (const auto& [right, down] : {TPoint{-1, 0}, {0, -1}, {1, 1}}) EXPECT_EQ(Map(shot, right, down), 0);
    EXPECT_EQ(Map(shot, -3, 0), 0) << "there is nothing beyond the outer wall";
    EXPECT_THAT(Map(shot, 0, 5), testing::AllOf(testing::Gt(0), testing::Lt(150))) << "the rim lies in shadow";

    Press("Up");
    shot = Shot();
    EXPECT_GT(Map(shot, 0, -1), 200);
    EXPECT_EQ(Map(shot, 1, 0), 0);
}

TEST_F(Gridwander, ALaterActivationLeavesTheMinimapAlone) {
    const TShot first = Shot();
    {
        TForm other(nullptr);
        ShowActive(other);
    }
    ASSERT_TRUE(PumpUntil([this] { return Form.Active(); }));
    EXPECT_EQ(Shot(), first);
}

}  // namespace
}  // namespace korvu
