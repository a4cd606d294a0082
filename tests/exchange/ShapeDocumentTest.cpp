#include "exchange/ZylExchange.h"
#include "objects/ZylCustomObj.h"
#include "objects/ZylGeom.h"
#include "objects/ZylPoly.h"
#include "objects/ZylShape.h"
#include "tests/support/MeshChecks.h"
#include "tests/support/ScratchFolder.h"

namespace korvu {
namespace {

template <class Shape>
Shape& AddTo(TZylNode& node) {
    auto* const shape = new Shape(&node);
    node.Add(shape);
    return *shape;
}

TEST(ShapeDocument, GivesBackExtrudedShapes) {
    TZylNode saved(nullptr);
    AddTo<TZylLine>(saved);
    AddTo<TZylTriangle>(saved);
    AddTo<TZylRectangle>(saved);
    AddTo<TZylSphere>(saved);
    AddTo<TZylCylinder>(saved);
    AddTo<TZylDisc>(saved);
    AddTo<TZylTorus>(saved);
    AddTo<TZylBox>(saved).SetFaces({bfTop, bfLeft});
    auto& polygon = AddTo<TZylPolygon>(saved);
    for (const TZylMathVector& corner : {ToVec(0, 0, 0), ToVec(1, 0, 0), ToVec(0, 1, 0)})
        polygon.Add(corner, ZEROVEC, ZEROVEC);
    auto& custom = AddTo<TZylCustomObj>(saved);
    custom.OnConstruct = [&](TObject*) { custom.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}); };

    const auto mesh = [](TZylNode & node, int i) -> auto& {
        return dynamic_cast<TZylPrimitiveObj&>(*node.GetItems(i));
    };
    for (int i = 0; i < saved.Count(); ++i) {
        mesh(saved, i).Init();
        mesh(saved, i).ExtrudeByVec({0.1, 0.2, 0.3}, 1, false);
    }

    const TScratchFolder folder;
    TZylExchange exchange(nullptr);
    exchange.SetDecimals(9);
    exchange.SetNoDefaultValues(true);
    exchange.SaveToFile("shapes.zyl", &saved);
    TZylNode loaded(nullptr);
    exchange.LoadFromFile("shapes.zyl", &loaded);

    ASSERT_EQ(loaded.Count(), saved.Count());
    for (int i = 0; i < saved.Count(); ++i) {
        SCOPED_TRACE(mesh(saved, i).ClassName());
        EXPECT_TRUE(mesh(loaded, i).Inited()) << "the next render would build the plain shape";
        EXPECT_EQ(mesh(loaded, i).PrimitiveCount(), mesh(saved, i).PrimitiveCount());
        EXPECT_NEAR(SurfaceArea(mesh(loaded, i)), SurfaceArea(mesh(saved, i)), 1e-4);
    }
}

}  // namespace
}  // namespace korvu
