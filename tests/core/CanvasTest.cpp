#include <climits>

#include <gtest/gtest.h>

#include "core/ZylAttr.h"
#include "core/ZylClip.h"
#include "tests/core/SceneProps.h"

namespace korvu {
namespace {

class Canvas : public testing::Test, public TStage {
protected:
    Canvas() {
        canvas.Brush().SetColor(clBlue);
        canvas.Pen().SetColor(clRed);
    }

    TShot Draw(const std::function<void()>& drawing) {
        View.OnRender = [drawing](TZylView*) { drawing(); };
        return Shot();
    }

    TShot Image(int width, int height) {
        TBitmap bitmap(width, height);
        EXPECT_TRUE(View.GetImage(&bitmap));
        return TShot(bitmap);
    }

    /// Red and lime above, blue and white below.
    TZylTexture& MakeQuarters() {
        auto& texture = Make<TZylTexture>();
        texture.Bitmap().SetPixels(2, 2, {clRed, clLime, clBlue, clWhite});
        return texture;
    }

    void DrawEverything(TZylTexture& texture) {
        canvas.Rectangle(5, 5, 30, 20);
        canvas.Ellipse({40, 5, 90, 45}, 30, 270, 0);
        canvas.FrameRect({5, 25, 30, 40});
        canvas.DrawFocusRect({5, 45, 30, 60});
        canvas.MoveTo(35, 50);
        canvas.LineTo(95, 50);
        canvas.DrawTexture({60, 60, 90, 90}, &texture, {0, 0, 2, 2});
        canvas.TextOut(5, 80, "Korvu");
    }

    TZylCanvas& canvas = View.Canvas();
};

TEST_F(Canvas, RectanglesAndLinesLightExactlyTheirPixels) {
    TShot shot = Draw([&] { canvas.FillRect({10, 20, 40, 30}); });
    EXPECT_EQ(shot.Extent(), (TRect{10, 20, 40, 30}));
    EXPECT_EQ(shot.Count(clBlue), 300);

    shot = Draw([&] { canvas.FrameRect({0, 0, 10, 10}); });
    EXPECT_EQ(shot.Extent(), (TRect{0, 0, 10, 10}));
    EXPECT_EQ(shot.Count(clBlue), 36);

    shot = Draw([&] { canvas.Rectangle(10, 10, 60, 40); });
    EXPECT_EQ(shot.Extent(), (TRect{10, 10, 61, 41}));
    EXPECT_EQ(shot.Count(clRed), 160);
    EXPECT_EQ(shot.Count(clBlue), 49 * 29);

    canvas.MoveTo(10, 50);
    canvas.Pen().SetWidth(3);
    EXPECT_EQ(Draw([&] { canvas.LineTo(30, 50); }).Extent(), (TRect{10, 49, 30, 52}));
    EXPECT_EQ(canvas.PenPos(), (TPoint{30, 50}));
}

TEST(CanvasTools, AlphasStayWithinZeroAndOneAndTheFontStartsWhite) {
    TZylPen pen;
    TZylBrush brush;
    TZylFont font;
    EXPECT_EQ(font.Color(), clWhite);
    const std::function<void(float)> setters[] = {
        [&](float v) { pen.SetAlpha(v); }, [&](float v) { brush.SetAlpha(v); }, [&](float v) { font.SetAlpha(v); }};
    const std::function<float()> getters[] = {[&] { return pen.Alpha(); }, [&] { return brush.Alpha(); },
                                              [&] { return font.Alpha(); }};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(getters[i](), 1) << i;
        for (const auto& [value, result] : {std::pair{0.0F, 0.0F}, {1.5F, 0.0F}, {-0.1F, 0.0F}, {1.0F, 1.0F}}) {
            setters[i](value);
            EXPECT_EQ(getters[i](), result) << i << ' ' << value;
        }
    }
}

TEST_F(Canvas, PensStippleAndSmooth) {
    const auto line = [&](int x, int y) {
        return Draw([&, x, y] {
            canvas.MoveTo(0, 10);
            canvas.LineTo(x, y);
        });
    };
    canvas.Pen().SetStyle(lsDash);
    EXPECT_EQ(line(16, 10).Extent(), (TRect{4, 10, 16, 11}));
    canvas.Pen().SetStippleShift(20);
    EXPECT_EQ(line(16, 10).Extent(), (TRect{0, 10, 12, 11}));
    canvas.Pen().SetStippleFactor(2);
    EXPECT_EQ(line(16, 10).Extent(), (TRect{0, 10, 8, 11}));

    canvas.Pen().SetStyle(lsSolid);
    const TShot focus = Draw([&] { canvas.DrawFocusRect({10, 10, 51, 51}); });
    EXPECT_NEAR(focus.Count(RGB(191, 191, 191)), 80, 8);
    EXPECT_EQ(canvas.Pen().Style(), lsSolid);

    const auto shades = [](const TShot& shot) { return 100 * 100 - shot.Count(clBlack) - shot.Count(clRed); };
    EXPECT_EQ(shades(line(90, 40)), 0);
    canvas.SetAntialiasing(true);
    EXPECT_GT(shades(line(90, 40)), 50);
}

TEST_F(Canvas, AThickOutlineIsABandAboutTheEdgesInEitherOrientation) {
    canvas.Pen().SetWidth(7);
    for (const TRect rect : {TRect{20, 20, 80, 60}, TRect{80, 20, 20, 60}}) {
        const TShot shot = Draw([&] { canvas.Rectangle(rect); });
        EXPECT_EQ(shot.Extent(), (TRect{15, 15, 85, 65}));
        EXPECT_EQ(shot.Count(clBlue), 50 * 30);
        EXPECT_EQ(shot.Count(clRed), 70 * 50 - 50 * 30);
    }
    EXPECT_EQ(Draw([&] { canvas.Polygon({}); }).Extent(), TRect{});
}

TEST_F(Canvas, EllipsesAndSectors) {
    canvas.Pen().SetColor(clBlue);
    const TShot whole = Draw([&] { canvas.Ellipse(10, 30, 90, 70); });
    EXPECT_NEAR(whole.Count(clBlue), std::numbers::pi * 40.5 * 20.5, 60);
    EXPECT_EQ(whole.At(12, 32), clBlack);

    const TShot sector = Draw([&] { canvas.Ellipse({0, 0, 80, 80}, 0, 90, 3); });
    EXPECT_EQ(sector.Extent(), (TRect{40, 40, 81, 81}));
    EXPECT_NEAR(sector.Count(clBlue), 3 * 40 * 40 / 4 + 70, 30) << "three triangles of 30 degrees, and the outline";

    const TShot nothing = Draw([&] {
        for (const double sweep : {0.0, -90.0, std::nan(""), HUGE_VAL}) canvas.Ellipse({0, 0, 80, 80}, 0, sweep, 0);
        canvas.Ellipse({0, 0, 80, 80}, 0, 90, -1);
    });
    EXPECT_EQ(nothing.Extent(), TRect{});
    EXPECT_EQ(Draw([&] { canvas.Ellipse({0, 0, 80, 80}, 0, 360, INT_MAX); }).At(0, 0), clBlack);
}

TEST_F(Canvas, NoPixelStaysOpenBetweenAFillAndItsOutline) {
    const TShot shot = Draw([&] { canvas.Ellipse(8, 8, 90, 90); });
    for (int y = 0; y < shot.Height; ++y) {
        int edges = 0;
        for (int x = 1; x < shot.Width; ++x) edges += (shot.At(x - 1, y) == clBlack) != (shot.At(x, y) == clBlack);
        EXPECT_LE(edges, 2) << "in row " << y;
    }
}

TEST_F(Canvas, TheTransformationActsAboutTheFirstPointAndSparesOutlines) {
    canvas.Transformation().Translation().SetValues(5, 10, 0);
    canvas.Transformation().Scale().SetX(2);
    EXPECT_EQ(Draw([&] { canvas.FillRect({10, 10, 20, 20}); }).Extent(), (TRect{15, 20, 35, 30}));

    canvas.Transformation().Clear();
    canvas.Transformation().Rotation().SetZ(90);
    const TShot shot = Draw([&] { canvas.Rectangle(40, 50, 70, 60); });
    EXPECT_EQ(shot.At(45, 25), clBlue);
    EXPECT_EQ(shot.At(70, 55), clRed);
    EXPECT_EQ(shot.At(60, 55), clBlack);
}

TEST_F(Canvas, TransparencyModes) {
    View.SetBackgroundColor(RGB(100, 100, 100));
    canvas.Brush().SetColor(RGB(102, 102, 102));
    for (const float alpha : {0.5F, 1.5F, -0.1F}) canvas.Brush().SetAlpha(alpha);
    const std::pair<TZylTransparencyMode, int> cases[] = {
        {tmNone, 102}, {tmAlpha, 101}, {tmAddAlpha, 151}, {tmAddColor, 80}, {tmSubColor, 122}};
    for (const auto& [mode, grey] : cases) {
        canvas.SetTransparency(mode);
        const TShot shot = Draw([&] {
            ApplyTransparency(tmAddAlpha);
            canvas.FillRect({0, 0, 100, 100});
        });
        EXPECT_NEAR(Brightness(shot.Centre()), grey, 1) << TZylTransparencyModeStr[mode];
    }
}

TEST_F(Canvas, TexturesShowUprightTintedAndTwiceInARow) {
    auto& texture = MakeQuarters();
    TShot shot = Draw([&] {
        canvas.DrawTexture(10, 10, &texture);
        canvas.DrawTexture({20, 20, 40, 40}, &texture, {1, 0, 2, 1});
        canvas.DrawTexture(50, 50, &Camera);
        canvas.DrawTexture({50, 50, 60, 60}, &Make<TZylTexture>(), {0, 0, 1, 1});
    });
    EXPECT_EQ(shot.At(10, 10), clRed);
    EXPECT_EQ(shot.At(10, 11), clBlue);
    EXPECT_EQ(shot.Count(clLime), 1 + 400);
    EXPECT_EQ(shot.Extent(), (TRect{10, 10, 40, 40}));

    canvas.Color().SetColor(clYellow);
    EXPECT_EQ(Shot().At(11, 11), clYellow);
}

TEST_F(Canvas, ABitmapThatGetsScaledLooksTheSameFromTheFirstFrame) {
    auto& texture = Make<TZylTexture>();
    TBitmap& bitmap = texture.Bitmap();
    const std::function<void()> drawings[] = {
        [&] { canvas.DrawTexture(5, 5, &texture); },
        [&] {
            canvas.DrawTexture({0, 0, 90, 90}, &texture, {0, 0, bitmap.Width(), bitmap.Height()});
        },
        [&] {
            canvas.DrawTexture({0, 0, 90, 90}, &texture, {2, 2, 18, 9});
        },
    };
    for (const auto& drawing : drawings) {
        bitmap.SetPixels(20, 10, std::vector(200, clRed));
        bitmap.Canvas().FillRect({10, 0, 20, 5});
        const TShot first = Draw(drawing);
        EXPECT_GT(first.Count(clWhite), 0);
        EXPECT_EQ(first, Shot());
    }
}

TEST_F(Canvas, TextStandsOnItsBaselineWhereverItStarts) {
    canvas.Font().SetHeight(-20);
    canvas.Font().SetColor(clLime);
    const TShot shot = Draw([&] { canvas.TextOutA(10, 40, "HH"); });
    const TRect ink = shot.Extent();
    EXPECT_EQ(ink.Bottom, 40);
    EXPECT_NEAR(ink.Left, 11, 1);
    EXPECT_NEAR(ink.Height(), 14, 1);
    EXPECT_EQ(shot.Count(clLime) + shot.Count(clBlack), 100 * 100);
    EXPECT_EQ(Draw([&] { canvas.TextOut(-10, 40, "HH"); }).Extent().Right, ink.Right - 20);
    EXPECT_GT(Draw([&] { canvas.TextOut(10, 40, "H H"); }).Extent().Right, ink.Right + 3);
    EXPECT_EQ(Draw([&] { canvas.TextOut(10, 40, "é"); }), Draw([&] { canvas.TextOut(10, 40, "\xE9"); }));
}

TEST_F(Canvas, AFontFreesItsListsOutsideAFrame) {
    const auto isList = [](int list) {
        const TSharedContextScope context;
        return glIsList(list) == GL_TRUE;
    };
    Draw([&] { canvas.TextOut(0, 0, ""); });
    const int base = canvas.Font().GetListBase();
    EXPECT_TRUE(isList(base + 255));
    canvas.Font().SetSize(30);
    EXPECT_FALSE(isList(base) || isList(base + 255));
}

TEST_F(Canvas, CoordinatesSpanTheFrameWhateverItsSizeAndViewport) {
    Camera.Viewport().SetRight(30);
    Camera.Viewport().SetBottom(30);
    Camera.SetEnableViewport(true);
    Draw([&] { canvas.FillRect({10, 20, 50, 100}); });
    EXPECT_EQ(Image(200, 50).Extent(), (TRect{20, 10, 100, 50}));

    const TRect ink = Draw([&] { canvas.TextOut(40, 60, "H"); }).Extent();
    EXPECT_EQ(ink.Bottom, 60);
    EXPECT_EQ(Image(200, 50).Extent(), (TRect{ink.Left + 40, ink.Top - 30, ink.Right + 40, 30}));
}

TEST_F(Canvas, TheSceneAndTheCanvasDoNotDisturbEachOther) {
    auto& square = MakeSquare(*this, clWhite);
    auto& wallpaper = MakeQuarters();
    wallpaper.Transformation().Translation().SetX(0.5F);
    auto& sprite = MakeTexture(*this, clFuchsia);
    auto& clip = Make<TZylClip>();
    auto& attributes = Make<TZylAttributes>();
    attributes.SetLighting(true);
    const auto scene = [&](bool withCanvas) {
        return Draw([&, withCanvas] {
            wallpaper.Render(&View);
            if (withCanvas) canvas.DrawTexture(0, 0, &sprite);
            glRectf(-0.9F, -0.9F, -0.6F, -0.6F);
            clip.Render(&View);
            attributes.Render(&View);
            if (withCanvas) canvas.FillRect({90, 0, 100, 10});
            square.Render(&View);
        });
    };
    const TShot with = scene(true);
    EXPECT_EQ(with.Count(clFuchsia), 4);
    EXPECT_EQ(with.At(95, 5), clBlue);
    EXPECT_EQ(with.Differences(scene(false)), 4 + 100);
}

TEST_F(Canvas, TheWindowABitmapAndACachedNodeAgree) {
    auto& texture = MakeQuarters();
    auto& node = Make<TZylNode>();
    node.OnRender = [&](TZylCustomView*) { DrawEverything(texture); };
    SetScene({&node});
    const TShot plain = Shot();
    const TShot large = Image(300, 200);
    EXPECT_EQ(WindowShot().Differences(plain), 0);

    node.SetCached(true);
    EXPECT_EQ(Shot(), plain);
    node.OnRender = [](TZylCustomView*) { FAIL() << "not replayed"; };
    canvas.Font().SetSize(30);
    EXPECT_EQ(Shot(), plain);
    EXPECT_EQ(Image(300, 200), large);
}

}  // namespace
}  // namespace korvu
