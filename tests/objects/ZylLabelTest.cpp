#include <climits>

#include <gtest/gtest.h>

#include "core/ZylTex.h"
#include "objects/ZylLabel.h"
#include "objects/ZylPrimitiveObj.h"
#include "tests/support/Stage.h"

namespace korvu {
namespace {

/// The label is opaque, so that its extent shows. Its point appears at (40, 25).
class Label : public testing::Test, public TStage {
protected:
    Label() {
        label.SetCaption("Hi 5");
        label.Color().SetColor(clBlue);
        label.Color().SetAlpha(1);
        label.Transformation().Translation().SetValues(-0.2F, 0.5F, 0);
        node.Add(&label);
        SetScene({&node});
        expected.SetPixels(100, 100, std::vector(100 * 100, clBlack));
        expected.Canvas().Font().SetColor(clWhite);
        expected.Canvas().SetBrushColor(clBlack);
    }

    TRect At(int x, int y) const { return {x, y, x + label.Width(), y + label.Height()}; }

    /// For writing in white on black what the stage should show.
    TBitmap expected;
    TZylNode& node = Make<TZylNode>();
    TZylLabel& label = Make<TZylLabel>();
};

TEST_F(Label, ShowsItsCaptionPixelForPixelAtItsPoint) {
    expected.Canvas().TextOut(40, 25, "Hi 5");
    const int ink = TShot(expected).Count(clWhite);
    ASSERT_GT(ink, 20);

    EXPECT_EQ(Shot().Extent(), At(40, 25));
    EXPECT_LE(ColorDistance(Shot().At(40, 25), clBlue), 1);
    label.Color().SetAlpha(0);
    EXPECT_EQ(Shot(), TShot(expected));
    EXPECT_EQ(WindowShot(), TShot(expected));

    label.Font().SetAlpha(0.2F);
    EXPECT_EQ(WindowShot().Count(RGB(51, 51, 51)), ink);
    EXPECT_EQ(View.Canvas().Transparency(), tmNone);
}

TEST_F(Label, ShiftsAndScalesAboutItsCornerInsideItsNode) {
    node.Transformation().Translation().SetX(-0.4F);
    label.SetShiftX(10);
    label.SetShiftY(-5);
    EXPECT_EQ(Shot().Extent(), At(30, 20));
    label.Transformation().Scale().SetY(2);
    EXPECT_EQ(Shot().Extent(), (TRect{30, 20, 30 + label.Width(), 20 + 2 * label.Height()}));
}

TEST_F(Label, SitsOnItsPointInAnyBitmapAndViewport) {
    const int ink = Shot().Count(clWhite);
    TBitmap bitmap(300, 200);
    ASSERT_TRUE(View.GetImage(&bitmap));
    EXPECT_EQ(TShot(bitmap).Extent(), At(130, 50));
    EXPECT_EQ(TShot(bitmap).Count(clWhite), ink);

    Camera.Viewport().SetLeft(10);
    Camera.Viewport().SetTop(20);
    Camera.Viewport().SetRight(70);
    Camera.Viewport().SetBottom(80);
    Camera.SetEnableViewport(true);
    EXPECT_EQ(Shot().Extent(), At(34, 35));
}

TEST_F(Label, FollowsTheCameraWhenCachedAndIsHiddenBehindTheEye) {
    for (TZylRender* cached : std::initializer_list<TZylRender*>{&label, &node}) {
        cached->SetCached(true);
        Camera.Transformation().Translation().SetX(0);
        EXPECT_EQ(Shot().Extent(), At(40, 25));
        Camera.Transformation().Translation().SetX(0.2F);
        EXPECT_EQ(Shot().Extent(), At(30, 25));
    }
    View.SetCamera(&Make<TZylPerspectiveCamera>());
    EXPECT_NE(Shot().Extent(), TRect{});
    View.Camera()->Transformation().Translation().SetZ(-2);
    EXPECT_EQ(Shot().Extent(), TRect{});
}

TEST_F(Label, IsPickedWhereItsPictureIs) {
    Open();
    const auto pick = [&](int x, int y) {
        TObject* hit = nullptr;
        View.GetObj(x, y, hit);
        return hit;
    };
    const TRect picture = At(40, 25);
    EXPECT_EQ(pick(picture.Left, picture.Top), &label);
    EXPECT_EQ(pick(picture.Right, picture.Bottom), &label);
    EXPECT_EQ(pick(picture.Left - 4, picture.Top), nullptr);
    EXPECT_EQ(pick(picture.Right, picture.Bottom + 4), nullptr);
}

TEST_F(Label, FreesOnlyItsOwnTextureAndLeavesTexturingOff) {
    const TLink<TZylTexture> own(label.Texture());
    const TLink<TZylTexture> given(&Make<TZylTexture>());
    label.OnAfterRender = [](TZylCustomView*) { EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)); };
    const TShot shot = WindowShot();
    label.SetTexture(given.Get());
    EXPECT_EQ(WindowShot(), shot);
    delete &label;
    EXPECT_FALSE(own);
    EXPECT_TRUE(given);
}

TEST_F(Label, ItsBitmapFitsTheCaptionWithinBounds) {
    const TBitmap& bitmap = label.Texture()->Bitmap();
    label.Init();
    EXPECT_EQ(bitmap.Width(), 32);
    EXPECT_EQ(bitmap.Height(), 16);

    label.SetCaption(std::string(10'000'000, 'W'));
    label.Font().SetSize(INT_MAX);
    label.SetWidth(INT_MAX);
    label.SetHeight(-1);
    label.SetShiftX(INT_MAX);
    Shot();
    EXPECT_LE(bitmap.Pixels().size(), 2048U * 1024);

    label.SetCaption("");
    EXPECT_EQ(Shot().Extent(), TRect{});
}

TEST_F(Label, AMeshNumbersItsPointsEachWithItsOwnPicture) {
    constexpr int kCount = 6;  // more than there are texture names
    auto& mesh = Make<TZylPrimitiveObj>();
    mesh.Transformation().Translation().SetY(0.8F);
    mesh.Points().SetCount(kCount);
    for (int i = 0; i < kCount; ++i) {
        mesh.Points().EditPositions()[i] = {0.3 * i - 0.9, 0, 0};
        mesh.Points().EditNormals()[i] = {0, -1, 0};
        expected.Canvas().TextOut(5 + 15 * i, 15 + 10 * i, std::to_string(i));
    }
    TZylNode* const numbers = mesh.CreateLabelNode(0.1, 0.2);
    EXPECT_EQ(numbers->Owner(), &mesh);
    SetScene({numbers});
    EXPECT_EQ(Shot(), TShot(expected));
}

}  // namespace
}  // namespace korvu
