#include "bench/Figure.h"
#include "core/ZylObj.h"

namespace korvu {
namespace {

const TSizedMeasure fillAndClear = Isolated("fill-and-clear", [](int count) {
    TZylNode node(nullptr);
    return CpuSeconds([&] {
        for (int i = 0; i < count; ++i) node.Add(new TZylObject(&node));
        node.Clear();
    });
});

const bool registered = RegisterFigure("node-growth", kTenfoldGrowthLimit, [](TFigure& figure) {
    figure.Compare(fillAndClear(100'000), fillAndClear(10'000));
});

}  // namespace
}  // namespace korvu
