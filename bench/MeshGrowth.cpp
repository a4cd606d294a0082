#include "bench/Figure.h"
#include "host/Graphics.h"
#include "objects/ZylCustomObj.h"

namespace korvu {
namespace {

constexpr int kColumns = 1000;

TZylMathVector Hills(int row, int column) {
    const double x = column * 0.05, y = row * 0.05;
    return {x, y, std::sin(x) * std::cos(y)};
}

/// Strips with points of their own, all of them shared, so that nearly every point has a twin to be found.
void BuildTerrain(TZylPrimitiveObj& mesh, int pointCount) {
    TZylPrimitivePoints& points = mesh.Points();
    for (int strip = 0; points.Count() < pointCount; ++strip) {
        mesh.AddStrips(GL_QUAD_STRIP, {.First = points.Count(), .Strips = 1, .Pairs = kColumns, .StripStep = kColumns});
        for (const int row : {strip + 1, strip}) {
            for (int column = 0; column < kColumns; ++column)
                points.SetShared(points.Add(Hills(row, column), {0, 0, 1}, Hills(row, column)), true, true);
        }
    }
}

void FreeEveryOtherStrip(TZylPrimitiveObj& mesh) {
    for (int i = 0; i < mesh.PrimitiveCount(); i += 2) mesh.GetPrimitive(i)->SetEnabled(false);
    mesh.FreeUnusedPoints();
}

/// The seconds that an operation takes on a terrain of this many points.
std::function<double(int)> OnTerrain(std::function<void(TZylPrimitiveObj&)> operation) {
    return [operation = std::move(operation)](int pointCount) {
        TZylPrimitiveObj mesh(nullptr);
        BuildTerrain(mesh, pointCount);
        return CpuSeconds([&] { operation(mesh); });
    };
}

const TSizedMeasure calcNormals = Isolated("CalcNormals", OnTerrain(&TZylPrimitiveObj::CalcNormals));
const TSizedMeasure extrude = Isolated("Extrude", OnTerrain([](auto& mesh) { mesh.Extrude(0.1, 2, true); }));
const TSizedMeasure setReliefBitmap = Isolated("SetReliefBitmap", [](int pointCount) {
    const TBitmap relief(256, 256);
    return OnTerrain([&](auto& mesh) { mesh.SetReliefBitmap(relief, 0.1F, 1, 1); })(pointCount);
});
const TSizedMeasure freeUnusedPoints = Isolated("FreeUnusedPoints", OnTerrain(FreeEveryOtherStrip));
const TSizedMeasure welding = Isolated("welding", [](int pointCount) {
    TZylCustomObj mesh(nullptr);
    return CpuSeconds([&] {
        for (int row = 1; row < pointCount / kColumns; ++row) {
            for (int column = 1; column < kColumns; ++column)
                mesh.AddQuad(Hills(row - 1, column - 1), Hills(row - 1, column), Hills(row, column),
                             Hills(row, column - 1));
        }
    });
});

void Measure(TFigure& figure) {
    for (const auto& [label, measure] : {std::pair{"CalcNormals", calcNormals},
                                         {"Extrude", extrude},
                                         {"SetReliefBitmap", setReliefBitmap},
                                         {"FreeUnusedPoints", freeUnusedPoints},
                                         {"welding", welding}})
        figure.Compare(measure(1'000'000), measure(100'000), label);
}

const bool registered = RegisterFigure("mesh-growth", kTenfoldGrowthLimit, Measure);

}  // namespace
}  // namespace korvu
