#include "core/ZylAttr.h"
#include "core/ZylLight.h"
#include "core/ZylMat.h"
#include "tests/core/SceneProps.h"
#include "tests/support/Vectors.h"

namespace korvu {
namespace {

class Cache : public testing::Test, public TStage {
protected:
    Cache() { SetScene({&node}); }

    TSquare& AddSquare(TColor color, double x) {
        TSquare& square = MakeSquare(*this, color, {x, 0, 0}, 0.1F);
        node.Add(&square);
        return square;
    }

    /// Records the node, replays it twice and expects the uncached picture each time.
    void ExpectSameWhenCached() {
        node.SetCached(false);
        const TShot plain = WindowShot();
        node.SetCached(true);
        for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(WindowShot(), plain) << "frame " << frame;
    }

    TZylNode& node = Make<TZylNode>();
};

TEST_F(Cache, ANodeReplaysUntilAnItemChangesButAnObjectKeepsItsLook) {
    TSquare& square = AddSquare(clRed, 0);
    node.SetCached(true);
    WindowShot();
    EXPECT_EQ(Shot().Centre(), clRed);
    EXPECT_EQ(square.Draws, 1);
    square.Color().SetColor(clLime);
    EXPECT_EQ(WindowShot().Centre(), clLime);
    node.Remove(&square);
    EXPECT_EQ(WindowShot().Centre(), clBlack);

    SetScene({&square});
    square.SetCached(true);
    WindowShot();
    square.Color().SetColor(clBlue);
    EXPECT_EQ(WindowShot().Centre(), clLime);

    TStage other;
    other.SetScene({&square});
    EXPECT_EQ(other.Shot().Centre(), clBlue) << "another view draws directly";
}

TEST_F(Cache, AnItemsAxisCrossShowsThroughANodesRecording) {
    TSquare& square = AddSquare(clLime, 0);
    node.SetCached(true);
    WindowShot();
    square.Coordinates().SetVisible(true);
    const TShot shot = WindowShot();
    EXPECT_TRUE(shot.At(80, 49) == clRed || shot.At(80, 50) == clRed);
}

TEST_F(Cache, ACachedItemInACachedNodeDoesNotEndTheRecording) {
    AddSquare(clRed, -0.5).SetCached(true);
    const TSquare& after = AddSquare(clLime, 0.5);
    ExpectSameWhenCached();
    EXPECT_EQ(after.Draws, 2);
}

TEST_F(Cache, ARecordingHoldsAllItsStateAndLeavesTheMarkersRight) {
    auto& light = Make<TZylLight>();
    auto& lit = Make<TZylAttributes>();
    auto& red = Make<TZylMaterial>();
    auto& green = Make<TZylMaterial>();
    light.SetKind(lkDirection);
    lit.SetLighting(true);
    red.ColorDiffuse().SetColor(clRed);
    green.ColorDiffuse().SetColor(clLime);
    TSquare& inside = AddSquare(clWhite, 0);
    TSquare& behind = MakeSquare(*this, clWhite, {0.5, 0, 0}, 0.1F);
    inside.SetAttributes(&lit);
    inside.SetMaterial(&red);
    behind.SetMaterial(&green);

    SetScene({&light, &green, &node, &behind});
    const TShot plain = WindowShot();
    node.SetCached(true);
    SetScene({&light, &lit, &red, &node});
    WindowShot();
    SetScene({&light, &green, &node, &behind});
    EXPECT_EQ(WindowShot(), plain);
    EXPECT_GT(GetRValue(plain.Centre()), 200);
}

TEST_F(Cache, TexturesMayLoseTheirNamesOrDie) {
    const TColor colors[] = {clRed, clLime, clBlue, clYellow, clAqua, clFuchsia};
    std::vector<TSquare*> squares;
    for (const TColor color : colors) {
        squares.push_back(&AddSquare(clWhite, -0.9 + 0.3 * squares.size()));
        squares.back()->SetTexture(&MakeTexture(*this, color));
    }
    ExpectSameWhenCached();
    EXPECT_EQ(squares[0]->Draws, 2);
    for (const TColor color : colors) EXPECT_EQ(WindowShot().Count(color), 100);

    delete squares[1]->Texture();
    EXPECT_EQ(WindowShot().Count(clWhite), 100);
}

TEST_F(Cache, PickingAndProjectionSeeThroughIt) {
    AddSquare(clRed, -0.5);
    TSquare& square = AddSquare(clLime, 0.5);
    square.SetProjectionEnabled(true);
    ExpectSameWhenCached();
    TObject* picked = nullptr;
    EXPECT_EQ(View.GetObj(75, 50, picked), -1);
    EXPECT_EQ(picked, &square);

    Camera.Transformation().Translation().SetX(0.25F);
    WindowShot();
    EXPECT_THAT(View.ProjectVector(&square, ZEROVEC), IsAt({0.5, 0, 0}));
}

TEST_F(Cache, BelongsToTheFirstViewThatRendersIt) {
    TSquare& square = AddSquare(clRed, 0);
    square.SetCached(true);
    TStage other;
    other.SetScene({&square});
    for (int frame = 0; frame < 3; ++frame) {
        WindowShot();
        EXPECT_EQ(other.WindowShot().Centre(), clRed);
    }
    EXPECT_EQ(square.View(), &View);
    EXPECT_EQ(square.Draws, 1 + 3) << "recorded once here, drawn every time there";
}

TEST_F(Cache, ATreeMayBeDeeperThanTheMatrixStack) {
    TZylNode* level = &node;
    for (int depth = 0; depth < 100; ++depth) {
        auto* const inner = new TZylNode(level);
        inner->Transformation().Translation().SetX(0.005F);
        level->Add(inner);
        level = inner;
    }
    level->Add(&MakeSquare(*this, clRed, {}, 0.1F));
    AddSquare(clLime, -0.5);
    ExpectSameWhenCached();

    Camera.Transformation().Translation().SetY(0.5F);
    EXPECT_EQ(WindowShot().Extent(), (TRect{20, 70, 80, 80}));
}

TEST_F(Cache, DroppingItInAnotherViewsFrameLeavesThatFrameAlone) {
    AddSquare(clRed, 0);
    ExpectSameWhenCached();
    TStage other;
    TSquare& square = MakeSquare(other, clBlue);
    other.View.OnRender = [&](TZylView* view) {
        node.ClearCache();
        square.Render(view);
    };
    EXPECT_EQ(other.WindowShot().Centre(), clBlue);
}

TEST_F(Cache, AnExceptionSpoilsNeitherTheRecordingNorTheNextFrame) {
    AddSquare(clRed, -0.5);
    TSquare& square = AddSquare(clLime, 0.5);
    const TShot plain = WindowShot();
    node.SetCached(true);
    square.OnBeforeRender = [](TZylCustomView*) { throw Exception("not now"); };
    EXPECT_THROW(View.Paint(), Exception);
    square.OnBeforeRender = nullptr;
    for (int frame = 0; frame < 2; ++frame) EXPECT_EQ(WindowShot(), plain);
}

}  // namespace
}  // namespace korvu
