#include "exchange/ZylExchange.h"
#include "host/Files.h"
#include "objects/ZylPointSet.h"
#include "objects/ZylTube.h"
#include "tests/support/MeshChecks.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Stage.h"
#include "tests/support/Vectors.h"

namespace korvu {
namespace {

class SurfaceDocument : public testing::Test, public TStage {
protected:
    SurfaceDocument() {
        exchange.SetDecimals(17);
        exchange.SetNoDefaultValues(true);
        SetScene({&loaded});
    }

    TZylPrimitiveObj& RoundTrip(TZylPrimitiveObj& mesh) {
        saved.Add(&mesh);
        exchange.SaveToFile("scene.xml", &saved);
        loaded.Clear();
        exchange.LoadFromFile("scene.xml", &loaded);
        Shot();
        return dynamic_cast<TZylPrimitiveObj&>(*loaded.GetItems(0));
    }

    TScratchFolder folder;
    TZylExchange& exchange = Make<TZylExchange>();
    TZylNode &saved = Make<TZylNode>(), &loaded = Make<TZylNode>();
};

TEST_F(SurfaceDocument, ATubeKeepsItsStartRingAndItsSections) {
    auto& tube = Make<TZylTube>();
    tube.GetStartSegment().SetRadius(0);
    tube.GetStartSegment().VecX().SetValues(0, 0, 1);
    tube.AddBend(-1, 1, 0, 0.5, 3, rcEndSmooth).SetEndAngleY(0);
    tube.AddLine(0, 0, 0, 0, 1);
    tube.Init();
    EXPECT_EQ(Triangles(RoundTrip(tube)), Triangles(tube));
}

TEST_F(SurfaceDocument, APointSetKeepsItsTextureCoordinatesAndAStoredMesh) {
    const double points[] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    auto& set = Make<TZylPointSet>();
    set.TextureFlags().SetMode(txLinearYZ);
    set.SetArray(points, 3, 1, mdPoints);
    EXPECT_THAT(RoundTrip(set).Points().GetVector(2, daTexture), IsAt({1, 0, 0}));

    set.CalcTriangulation();
    set.SetStoreMode(smAll);
    const TZylPrimitiveObj& stored = RoundTrip(set);
    EXPECT_EQ(stored.Points().Count(), 3);
    EXPECT_EQ(stored.PrimitiveCount(), 1);
    EXPECT_EQ(Triangles(stored), Triangles(set));
}

TEST_F(SurfaceDocument, APointSetOfHeightsKeepsItsMode) {
    const double heights[] = {0, 1, 2, 3};
    auto& set = Make<TZylPointSet>();
    set.SetArray(heights, 2, 2, mdOnlyZ);
    EXPECT_EQ(dynamic_cast<TZylPointSet&>(RoundTrip(set)).Mode(), mdOnlyZ);
}

TEST_F(SurfaceDocument, WildCountsGiveNoPointsAndRenderSafely) {
    Make<TZylPointSet>().SavetoFile("data.int");
    const std::pair<std::string, bool> itemsAndErrors[] = {
        {R"(<TZylSurfaceplot stacks="65536" overdraw="65536"/>)", true},
        {R"(<TZyl3dObj slices="2147483647"/>)", true},
        {R"(<TZyl3dObj slices="0" stacks="2147483647" ConnectMode="cmConnectBoth"/>)", false},
        {R"(<TZylTube><Section Stacks="2147483647"/><Section Stacks="2147483647"/></TZylTube>)", true},
        {R"(<TZylTube slices="-1"><Section Stacks="2147483647"/></TZylTube>)", false},
        {R"(<TZylPointSet GridSizeX="65536" GridSizeY="65536" FileName="data.int"/>)", true},
    };
    for (const auto& [item, isError] : itemsAndErrors) {
        SCOPED_TRACE(item);
        ReplaceFile("scene.xml", "<ZYLGL><Objects>" + item + "</Objects></ZYLGL>");
        exchange.SetMessageLevel(mlError);
        exchange.LoadFromFile("scene.xml", &loaded);
        EXPECT_EQ(exchange.Messages().size(), isError);
        Shot();
    }
    for (TZylRender* item : loaded.FindItemList(TZylPrimitiveObj::Class()))
        EXPECT_EQ(static_cast<TZylPrimitiveObj*>(item)->Points().Count(), 0);
}

}  // namespace
}  // namespace korvu
