#include <QApplication>
#include <QColorDialog>

#include "tests/tutorials/Running.h"
#include "tutorials/Transparency/MainWindow.h"

namespace korvu::transparency {
namespace {

class Transparency : public TRunning<TMainWnd> {
protected:
    TShot ShotAt(int alphaPercent) {
        Find<TTrackBar>("TrbAlpha").SetPosition(alphaPercent);
        return Shot();
    }
    void ChooseMode(TZylTransparencyMode mode) {
        auto& box = Find<TComboBox>("CBTrans");
        box.SetItemIndex(mode);
        box.OnChange(&box);
    }
    /// Opens the colour dialog, picks red in it and leaves it in the given way.
    void PickRed(QDialog::DialogCode answer) {
        const TMeanwhile user([answer] {
            auto* const dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog);
            EXPECT_EQ(dialog->currentColor(), QColor(Qt::green));
            dialog->setCurrentColor(Qt::red);
            answer == QDialog::Accepted ? dialog->accept() : dialog->reject();
        });
        Find<TButton>("BtnMaterial").Click();
    }
};

TEST_F(Transparency, MixesTheSphereWithWhatIsBehindItByItsAlpha) {
    const TColor half = Shot().Centre();
    const TColor opaque = ShotAt(100).Centre();
    const TShot clear = ShotAt(0);
    ASSERT_GT(ColorDistance(opaque, clear.Centre()), 50);
    for (const auto channel : {GetRValue, GetGValue, GetBValue})
        EXPECT_NEAR(channel(half), (channel(opaque) + channel(clear.Centre())) / 2.0, 2);

    Find<TZylSphere>("ZylSphere1").SetEnabled(false);
    EXPECT_EQ(Shot(), clear);
    EXPECT_LT(clear.Count(View.BackgroundColor()), 100) << "the picture fills the view";
}

TEST_F(Transparency, EachModeLooksDifferentAndOnlyTwoHeedTheAlpha) {
    std::vector<TShot> seen;
    for (const TZylTransparencyMode mode : {tmNone, tmAlpha, tmAddAlpha, tmAddColor, tmSubColor}) {
        SCOPED_TRACE(mode);
        ChooseMode(mode);
        const TShot faint = ShotAt(20);
        EXPECT_EQ(ShotAt(80) != faint, mode == tmAlpha || mode == tmAddAlpha);
        for (const TShot& other : seen) EXPECT_GT(faint.Differences(other, 4), 1000);
        seen.push_back(faint);
    }
}

TEST_F(Transparency, TakesTheDialogsColourOnlyWhenItIsConfirmed) {
    const TShot green = ShotAt(100);
    PickRed(QDialog::Rejected);
    EXPECT_EQ(Find<TShape>("ShpMaterial").Color(), clLime);
    EXPECT_EQ(Shot(), green);

    PickRed(QDialog::Accepted);
    EXPECT_EQ(Find<TShape>("ShpMaterial").Color(), clRed);
    const TColor centre = Shot().Centre();
    EXPECT_GT(GetRValue(centre), GetGValue(centre) + 50);
}

TEST_F(Transparency, TurnsTheRing) {
    const TShot before = Shot();
    Tick(10);
    EXPECT_GT(Shot().Differences(before, 16), 1000);
}

}  // namespace
}  // namespace korvu::transparency
