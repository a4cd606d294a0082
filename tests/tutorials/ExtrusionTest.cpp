#include "tests/tutorials/Running.h"
#include "tutorials/Extrusion/Unit1.h"

namespace korvu {
namespace {

class Extrusion : public TRunning<extrusion::TForm1> {
protected:
    /// Presses the button, which must have announced that code.
    void Do(const std::string& code) {
        EXPECT_EQ(Find<TEdit>("Edit1").Text(), code);
        Find<TButton>("Button1").Click();
        EXPECT_EQ(Find<TEdit>("Edit2").Text(), code);
    }
    /// How many pixels show an object.
    int Covered() {
        const TShot shot = Shot();
        return shot.Width * shot.Height - shot.Count(clNavy);
    }

    TZylPolygon& Polygon = Find<TZylPolygon>("Polygon");
    TZylSphere& Sphere = Find<TZylSphere>("Sphere");
};

TEST_F(Extrusion, SixStepsLeadFromTheOutlineToTheShellAndBack) {
    Tick(10);
    const TShot outline = Shot();
    EXPECT_EQ(Covered(), outline.Count(clWhite));
    EXPECT_GT(Covered(), 100);

    for (int round = 0; round < 2; ++round) {
        Do("Polygon.Extrude(0.2, 3, false);");
        const int band = Covered();
        EXPECT_GT(band, 10 * outline.Count(clWhite));
        EXPECT_FALSE(Polygon.GetOpenEdges().empty());

        Do("Polygon.Extrude(0.15, 3, false);");
        EXPECT_GT(Covered(), 2 * band);
        EXPECT_TRUE(Polygon.GetOpenEdges().empty());

        Do("Sphere.Enabled:=true;  Sphere.Init;");
        const TShot whole = Shot();
        EXPECT_GT(Covered(), 70000);
        EXPECT_TRUE(Sphere.GetOpenEdges().empty());

        Do("Sphere.FreePoints(10,150);");
        EXPECT_GT(Shot().Differences(whole), 20000);
        EXPECT_FALSE(Sphere.GetOpenEdges().empty());

        Do("Sphere.Extrude(-0.1, 3, false);");
        EXPECT_GT(Covered(), 40000);
        EXPECT_TRUE(Sphere.GetOpenEdges().empty());

        Do("<reset scene>");
        EXPECT_EQ(Shot(), outline);
    }
}

TEST_F(Extrusion, TheObjectsTurnAndShowAsWireFrames) {
    for (int i = 0; i < 3; ++i) Find<TButton>("Button1").Click();
    const TShot start = Shot();
    Tick(5);
    const TShot turned = Shot();
    EXPECT_GT(turned.Differences(start, 20), 2000);

    const int filled = Covered();
    Find<TCheckBox>("CheckBox1").SetChecked(true);
    EXPECT_LT(Covered(), filled / 2);
    Find<TCheckBox>("CheckBox1").SetChecked(false);
    EXPECT_EQ(Shot(), turned);
}

}  // namespace
}  // namespace korvu
