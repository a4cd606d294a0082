#include <gtest/gtest.h>

#include "core/ZylAttr.h"
#include "core/ZylLight.h"
#include "core/ZylTex.h"
#include "objects/ZylText.h"
#include "tests/support/Stage.h"

namespace korvu {
namespace {

/// How often a column of pixels enters the ink.
int Strokes(const TShot& shot, int x) {
    int strokes = 0;
    for (int y = 1; y < shot.Height; ++y) strokes += shot.At(x, y) != clBlack && shot.At(x, y - 1) == clBlack;
    return strokes;
}

/// The lists in use, whether the driver reuses their numbers or not.
int CountLists() {
    const TSharedContextScope context;
    const GLuint next = glGenLists(1);
    glDeleteLists(next, 1);
    int count = 0;
    for (GLuint list = 1; list < next + 5000; ++list) count += glIsList(list);
    return count;
}

/// An em is 100 pixels, and the text starts at (10, 150).
class Text : public testing::Test, public TStage {
protected:
    Text() : TStage(200, 200) {
        text.SetText("oB");
        text.Transformation().SetOrder(toTraRotSca);
        text.Transformation().Translation().SetValues(-0.9F, -0.5F, 0);
        SetScene({&text});
    }

    void LightUp() {
        attributes.SetLighting(true);
        light.SetKind(lkDirection);
        text.SetColorAsMaterial(cmDiffuse);
        SetScene({&attributes, &light, &text});
    }

    TZylText& text = Make<TZylText>();
    TZylAttributes& attributes = Make<TZylAttributes>();
    TZylLight& light = Make<TZylLight>();
};

TEST_F(Text, LettersFollowEachOtherAndHaveTheirHolesAtAnyQuality) {
    const TShot finest = Shot();
    EXPECT_NEAR(finest.Extent().Left, 14, 2);
    EXPECT_NEAR(finest.Extent().Top, 150 - 70, 3);
    EXPECT_NEAR(finest.Extent().Right, 127, 3);

    int lastError = 0;
    for (const float quality : {0.0F, 4.0F, 1.0F, 0.3F}) {
        text.SetQuality(quality);
        text.SetQuality(-1);
        const TShot shot = Shot();
        EXPECT_EQ(Strokes(shot, 38), 2) << quality;
        EXPECT_EQ(Strokes(shot, 98), 3) << quality;
        const int error = shot.Differences(finest);
        EXPECT_TRUE(quality == 0 || (error > lastError && error < 500 / quality)) << quality << ": " << error;
        lastError = error;
    }
    text.SetQuality(1e-30F);
    EXPECT_GT(Shot().Count(clWhite), 500);
}

TEST_F(Text, IsAClosedSolidThatFacesOutwards) {
    LightUp();
    for (const float depth : {0.3F, -0.3F})
        for (const TZylMathVector turn : {ToVec(25, 35, 0), ToVec(-150, -30, 0)}) {
            text.SetDepth(depth);
            text.Transformation().Translation().SetValues(-0.6F, 0, 0);
            text.Transformation().Rotation().SetAsMathVector(turn);
            attributes.SetCullFace(cfNone);
            const TShot solid = Shot();
            attributes.SetCullFace(cfBack);
            EXPECT_LE(Shot().Differences(solid), 5) << "only a back face that shows can be missed";
        }
}

TEST_F(Text, ItsFrontAndItsWallsAreLit) {
    LightUp();
    attributes.ColorAmbient().SetColor(clBlack);
    text.SetText("I");
    text.SetDepth(0.5F);
    text.Transformation().Translation().SetX(0);
    text.Transformation().Rotation().SetY(-60);
    const TShot shot = Shot();
    const TRect ink = shot.Extent();
    EXPECT_NEAR(ink.Width(), 50 * std::sin(Radians(60)) + 5, 2);
    EXPECT_NEAR(Brightness(shot.At(ink.Left + 1, 120)), 255 * std::cos(Radians(60)), 2);
    EXPECT_NEAR(Brightness(shot.At(ink.Right - 2, 120)), 255 * std::sin(Radians(60)), 2);
}

TEST_F(Text, ItsTextureLiesOnEachLetterAndStaysWithIt) {
    auto& texture = Make<TZylTexture>();
    texture.Bitmap().SetPixels(2, 2, {clRed, clRed, clLime, clLime});
    text.SetText("I");
    text.SetTexture(&texture);
    EXPECT_EQ(Shot().At(24, 90), clWhite);

    text.SetTextured(true);
    View.OnRender = [&](TZylView* view) {
        text.Render(view);
        glRectf(0.5F, 0.5F, 1, 1);
        glTranslatef(0.5F, 0, 0);
        text.Render(view);
    };
    const TShot shot = Shot();
    EXPECT_EQ(shot.At(190, 10), clWhite);
    for (const int x : {24, 74}) {
        EXPECT_EQ(shot.At(x, 90), clRed);
        EXPECT_EQ(shot.At(x, 140), clLime);
    }

    text.SetTexture(&Make<TZylTexture>());
    SetScene({&texture, &text});
    EXPECT_EQ(Shot().At(24, 90), clWhite) << "an empty bitmap";
}

TEST_F(Text, LooksTheSameEverywhereCachedOrNot) {
    LightUp();
    text.Transformation().Rotation().SetValues(20, 20, 0);
    const TShot plain = Shot();
    EXPECT_LE(WindowShot().Differences(plain, 1), 5);

    auto& node = Make<TZylNode>();
    node.Add(&text);
    SetScene({&attributes, &light, &node});
    TStage second(200, 200);
    second.SetScene({&attributes, &light, &node});
    for (TZylRender* cached : std::initializer_list<TZylRender*>{&text, &node}) {
        cached->SetCached(true);
        EXPECT_EQ(Shot(), plain);
        EXPECT_LE(second.WindowShot().Differences(plain, 1), 5);
        text.ClearMetrics();
        EXPECT_EQ(Shot(), plain);
        cached->SetCached(false);
    }

    TObject* hit = nullptr;
    text.Transformation().Rotation().SetValues(0, 0, 0);
    View.GetObj(78, 120, hit);
    EXPECT_EQ(hit, &text);
    View.GetObj(38, 124, hit);
    EXPECT_EQ(hit, nullptr) << "the hole of the o";
}

TEST_F(Text, GlyphsAreKeptOnlyWhenAskedForAndNeverGoStale) {
    const int before = CountLists();
    const TShot regular = Shot();
    EXPECT_EQ(CountLists(), before);

    text.CreateAllMetrics();
    EXPECT_EQ(Shot(), regular);
    EXPECT_EQ(CountLists(), before + 256);

    text.SetCached(true);
    Shot();
    text.Font().SetStyle({fsBold});
    EXPECT_EQ(CountLists(), before);
    EXPECT_GT(Shot().Count(clWhite), regular.Count(clWhite));
    delete &text;
    EXPECT_EQ(CountLists(), before);
}

}  // namespace
}  // namespace korvu
