#include <gmock/gmock.h>

#include "host/Files.h"
#include "objects/ZylPrimitiveObj.h"
#include "tests/support/ModelFiles.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Vectors.h"
#include "tests/tutorials/Running.h"
#include "tutorials/modelgate/Unit1.h"

namespace korvu {
namespace {

using testing::Contains;
using testing::HasSubstr;

/// A square of that side that faces the camera.
std::string Drawing(double side) {
    const double h = side / 2;
    return Section("ENTITIES", Entity("3DFACE", {{-h, -h, 0}, {h, -h, 0}, {h, h, 0}, {-h, h, 0}}, Group(8, "Wall"))) +
           Group(0, "EOF");
}

/// A square with the map GREEN.BMP, and a camera that sees it from afar and nothing that is nearer than 5.
std::string Model(bool mapped = true) {
    const std::string white = Chunk(0x0011, "\xFF\xFF\xFF");
    const std::string map = mapped ? Chunk(0xA200, Chunk(0xA300, Terminated("GREEN.BMP"))) : "";
    const std::string square = Mesh3DS({-0.5, 0, -0.5, 0.5, 0, -0.5, 0.5, 0, 0.5, -0.5, 0, 0.5}, {0, 1, 2, 0, 2, 3},
                                       Group3DS("Lawn", {0, 1}), TexCoords3DS({0, 0, 1, 0, 1, 1, 0, 1}));
    const std::string camera = Chunk(0x4700, Floats({0, -8, 0, 0, 0, 0, 0, 35}) + Chunk(0x4720, Floats({5, 20})));
    return Model3DS(Material3DS("Lawn", Chunk(0xA020, white) + map) + Object3DS("Square", square) +
                    Object3DS("Afar", camera));
}

class Modelgate : public TRunning<modelgate::TForm1> {
protected:
    Modelgate() {
        ReplaceFile("wall.dxf", Drawing(1));
        ReplaceFile("LAWN.3DS", Model());
        TBitmap map;
        map.SetPixels(2, 2, std::vector<TColor>(4, clLime));
        map.SaveToFile("green.bmp");
    }

    void Load(const std::string& file) { ClickAndChoose("Load1", "OpenDialog1", file); }
    /// On the squares, but beside the axis cross.
    TColor Probe() { return Shot().At(View.Width() / 2 + 40, View.Height() / 2 - 40); }
    /// Waits until the window shows, of its own accord, something else there than `old`.
    bool ScreenChangesFrom(TColor old) {
        return PumpUntil([&] { return ScreenPixel(View, View.Width() / 2 + 40, View.Height() / 2 - 40) != old; });
    }
    bool Busy() { return !Find<TMenuItem>("File1").Enabled() && Progress.Visible(); }
    bool Free() { return Find<TMenuItem>("File1").Enabled() && !Progress.Visible(); }

    TScratchFolder Folder;
    TMemo& Memo = Find<TMemo>("Memo1");
    TForm& Progress = Find<TForm>("Form2");
};

TEST_F(Modelgate, ShowsATexturedModelAndTheDocumentSavedOfIt) {
    Load("LAWN.3DS");
    EXPECT_THAT(Memo.Lines(), Contains(HasSubstr("Square")));
    const TColor lawn = Probe();
    EXPECT_GT(GetGValue(lawn), 50);
    EXPECT_EQ(GetRValue(lawn), 0);
    const TShot model = Shot();

    ClickAndChoose("Save1", "SaveDialog1", "lawn.xml");
    Load("wall.dxf");
    EXPECT_NE(Shot(), model);
    Load("lawn.xml");
    EXPECT_EQ(Shot(), model);
}

TEST_F(Modelgate, OpensADocumentThatItSavedWithoutAWarning) {
    ReplaceFile("PLAIN.3DS", Model(false));
    Load("PLAIN.3DS");
    ClickAndChoose("Save1", "SaveDialog1", "plain.xml");
    Load("plain.xml");
    EXPECT_THAT(Memo.Lines(), testing::ElementsAre(HasSubstr("Hint:")));
}

TEST_F(Modelgate, LightsADrawingAlikeWhateverItsSize) {
    Load("wall.dxf");
    const TColor lit = Probe();
    EXPECT_GT(Brightness(lit), 50);
    EXPECT_LT(Brightness(lit), 150);

    ReplaceFile("large.dxf", Drawing(1000));
    Load("large.dxf");
    EXPECT_LE(ColorDistance(Probe(), lit), 1);
}

TEST_F(Modelgate, ComputesTheNormalsOfADrawingOnlyForLighting) {
    const auto normals = [this] {
        std::vector<TZylMathVector> found;
        for (TZylRender* item : Find<TZylNode>("Objects").FindItemList(TZylPrimitiveObj::Class())) {
            const TZylPrimitivePoints& points = static_cast<TZylPrimitiveObj*>(item)->Points();
            for (int i = 0; i < points.Count(); ++i) found.push_back(points.GetVector(i, daNormal));
        }
        return found;
    };
    Load("wall.dxf");
    ASSERT_THAT(normals(), testing::Not(testing::IsEmpty()));
    EXPECT_THAT(normals(), testing::Each(IsAt({0, 0, 1}, 1e-6)));

    Click("Lighting1");
    Load("wall.dxf");
    EXPECT_THAT(normals(), testing::Each(IsAt({0, 0, 0}, 0)));
}

TEST_F(Modelgate, TheOptionsShowAtOnce) {
    Load("wall.dxf");
    const TColor lit = Probe();
    PumpFor(std::chrono::milliseconds(200));  // the frames that the dialogs have caused

    Click("Lighting1");
    EXPECT_TRUE(ScreenChangesFrom(lit));
    const TShot unlit = Shot();
    Click("FilledPolgons1");
    EXPECT_GT(Shot().Count(clBlack), unlit.Count(clBlack) + 10000);
}

TEST_F(Modelgate, AViewportPointsTheCameraUntilTheNextLoad) {
    Load("LAWN.3DS");
    const TColor lawn = Probe();
    auto& upDown = Find<TUpDown>("UpDown1");
    upDown.Step(false);
    EXPECT_EQ(Find<TZyl3DS>("Zyl3DS1").ActiveViewport(), vpViewport4);
    EXPECT_EQ(Probe(), lawn);
    upDown.Step(true);
    EXPECT_TRUE(ScreenChangesFrom(lawn)) << "the window keeps the old picture";
    EXPECT_EQ(Probe(), clBlack);
    EXPECT_EQ(Shot().At(View.Width() / 2 + 10, View.Height() / 2 - 10), lawn);

    Load("wall.dxf");
    EXPECT_NE(Probe(), clBlack);
}

TEST_F(Modelgate, CancellingOrAnUnknownKindOfFileLeavesAnEmptyScene) {
    const TShot empty = Shot();
    Load("wall.dxf");
    const TMeanwhile user = AnswerDialog("Escape");
    Click("Load1");
    EXPECT_EQ(Shot(), empty);

    Load("wall.dxf");
    const std::string messages = Memo.Text();
    ReplaceFile("wall.obj", Drawing(1));
    Load("wall.obj");
    EXPECT_EQ(Shot(), empty);
    EXPECT_EQ(Memo.Text(), messages);
}

TEST_F(Modelgate, IsBusyDuringALoadAndFreeAfterOneThatFails) {
    auto& importer = Find<TZylDXFImport>("ZylDXFImport1");
    int reports = 0;
    const TScopedValue watch(importer.OnProgress,
                             [&, show = importer.OnProgress](double done, const std::string& text) {
                                 show(done, text);
                                 EXPECT_TRUE(Busy());
                                 ++reports;
                             });
    Load("wall.dxf");
    EXPECT_GT(reports, 0);
    EXPECT_TRUE(Free());

    ReplaceFile("damaged.dxf", Section("ENTITIES", Group(0, "LINE") + Group(10, "ten")) + Group(0, "EOF"));
    EXPECT_THROW(Load("damaged.dxf"), EConvertError);
    EXPECT_TRUE(Free());
}

}  // namespace
}  // namespace korvu
