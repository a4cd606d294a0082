#include "core/ZylMat.h"
#include "exchange/ZylDxfImport.h"
#include "exchange/ZylExchange.h"
#include "host/Files.h"
#include "tests/support/MeshChecks.h"
#include "tests/support/ModelFiles.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Stage.h"
#include "tests/support/Vectors.h"

namespace korvu {
namespace {

using testing::ElementsAre;

class MeshDocument : public testing::Test {
protected:
    TZylPrimitiveObj& Load() {
        loaded_.Clear();
        exchange_.LoadFromFile("mesh.xml", &loaded_);
        return dynamic_cast<TZylPrimitiveObj&>(*loaded_.GetItems(0));
    }
    TZylPrimitiveObj& LoadMeshOf(const std::string& tags) {
        ReplaceFile("mesh.xml", "<ZYLGL><Objects><TZYLPRIMITIVEOBJ Inited=\"true\">" + tags +
                                    "</TZYLPRIMITIVEOBJ></Objects></ZYLGL>");
        return Load();
    }

    TScratchFolder folder_;
    TZylNode loaded_{nullptr};
    TZylExchange exchange_{nullptr};
};

TEST_F(MeshDocument, HoldsWhatTheStoreModeSaysEvenWithoutDefaultValues) {
    TZylNode node(nullptr);
    TZylMaterial material(nullptr);
    auto* const mesh = new TZylPrimitiveObj(&node);
    node.Add(mesh);
    mesh->Points().SetCount(1);
    mesh->Points().Add({1, 2, 3}, {0, 1, 0}, {0.5, 0, 0});
    mesh->Points().SetShared(1, true, true);
    mesh->AddPrimitiveArray(GL_POINTS);
    mesh->NewPrimitiveArray(GL_LINES).AddIndices({1, 0});
    mesh->SetMaterial(&material);
    mesh->GetPrimitive(0)->SetMaterial(nullptr);
    mesh->TextureFlags().SetScaleX(0);
    mesh->SetInited(true);
    exchange_.SetNoDefaultValues(true);

    for (const TZylStoreMode mode : {smDefault, smPoints, smAll}) {
        mesh->SetStoreMode(mode);
        exchange_.SaveToFile("mesh.xml", &node);
        const TZylPrimitiveObj& read = Load();
        EXPECT_EQ(read.StoreMode(), mode);
        EXPECT_EQ(read.TextureFlags().ScaleX(), 0);
        EXPECT_EQ(read.Points().Count(), mode == smDefault ? 0 : 2);
        EXPECT_EQ(read.Inited(), mode == smAll);
        ASSERT_EQ(read.PrimitiveCount(), mode == smAll ? 2 : 0);
    }
    const TZylPrimitiveObj& read = Load();
    EXPECT_THAT(read.Points().Positions(), ElementsAre(ZEROVEC, ToVec(1, 2, 3)));
    EXPECT_THAT(read.Points().Normals(), ElementsAre(ZEROVEC, ToVec(0, 1, 0)));
    EXPECT_THAT(read.Points().Flags(), ElementsAre(0, 3));
    EXPECT_EQ(IndicesOf(read, 1), (iArray{1, 0}));
    EXPECT_EQ(read.GetPrimitive(0)->Material(), nullptr);
    EXPECT_TRUE(read.Material() && read.GetPrimitive(1)->Material() == read.Material());
}

TEST_F(MeshDocument, KeepsTheColoursAndEdgeFlagsOfPoints) {
    TZylNode node(nullptr);
    auto* const mesh = new TZylPrimitiveObj(&node);
    node.Add(mesh);
    mesh->SetStoreMode(smAll);
    TZylPrimitivePoints& points = mesh->Points();
    points.SetCount(3);
    points.Define({daColor, daEdgeFlag});

    const TZylColorParams white{1, 1, 1, 1};
    for (const TZylColorParams& color : {white, TZylColorParams{1, 0, 0, 1}, TZylColorParams{1, 1, 1, 0.5F}}) {
        for (const bool drawn : {false, true}) {
            points.EditColors()[1] = color;
            points.SetEdgeFlag(2, !drawn);
            points.SetRenderArrays(drawn ? TZylArrays{daVertex, daColor, daEdgeFlag} : TZylArrays{daVertex});
            exchange_.SaveToFile("mesh.xml", &node);
            const TZylPrimitivePoints& read = Load().Points();
            EXPECT_EQ(read.RenderArrays().Contains(daColor), drawn);
            EXPECT_EQ(read.RenderArrays().Contains(daEdgeFlag), drawn);
            EXPECT_EQ(read.GetEdgeFlag(2), !drawn);
            if (drawn || color != white) {
                EXPECT_THAT(read.Colors(), ElementsAre(white, color, white));
            }
            EXPECT_EQ(ReadFile("mesh.xml").find("DrawColors") != std::string::npos, drawn == (color == white));
        }
    }
}

TEST_F(MeshDocument, ShowsADrawingInTheColoursThatItWasImportedWith) {
    std::string entities;
    for (const int color : {7, 53}) {
        entities += Entity("POLYLINE", {}, Group(8, color) + Group(62, color));
        for (const double x : {-0.5, 0.5}) entities += Entity("VERTEX", {}, Group(10, x) + Group(20, color / 100.0));
        entities += Group(0, "SEQEND");
    }
    ReplaceFile("drawing.dxf", Section("ENTITIES", entities));
    TZylNode node(nullptr);
    TZylDXFImport importer(nullptr);
    importer.SetObjectNode(&node);
    importer.LoadFromFile("drawing.dxf");
    exchange_.SaveToFile("mesh.xml", &node);
    Load();

    TStage stage;
    stage.SetScene({&node});
    const TShot imported = stage.Shot();
    EXPECT_GT(imported.Count(RGB(195, 195, 0)), 0);
    stage.SetScene({&loaded_});
    EXPECT_EQ(stage.Shot(), imported);
}

TEST_F(MeshDocument, ReadsGapsInTheIndicesAsZeroAndRaisesForWords) {
    const TZylPrimitiveObj& mesh = LoadMeshOf(R"(<Primitive Indices="1,,2"/><Primitive Indices="1,2,"/>)"
                                              R"(<Points><Point F="0"/><Point F="0"/><Point F="0"/></Points>)");
    EXPECT_EQ(IndicesOf(mesh, 0), (iArray{1, 0, 2}));
    EXPECT_EQ(IndicesOf(mesh, 1), (iArray{1, 2}));
    EXPECT_THROW(LoadMeshOf(R"(<Primitive Indices="1,two"/>)"), EConvertError);
}

TEST_F(MeshDocument, DropsEnabledListsThatDoNotFit) {
    const TZylPrimitiveObj& mesh =
        LoadMeshOf(R"(<Points><Point F="0"/></Points><Primitive Indices="1"/><Primitive Indices="-1"/>)"
                   R"(<Primitive Type="10" Indices="0"/><Primitive Enabled="false" Indices="7"/>)");
    EXPECT_EQ(mesh.PrimitiveCount(), 1);
    EXPECT_EQ(IndicesOf(mesh, 0), iArray{7});
    EXPECT_THAT(exchange_.Messages(), ElementsAre(testing::HasSubstr("3 of the index lists")));
}

}  // namespace
}  // namespace korvu
