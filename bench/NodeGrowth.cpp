#include "bench/Figure.h"
#include "core/ZylObj.h"

namespace korvu {
namespace {

void FillAndClear(int count) {
    TZylNode node(nullptr);
    for (int i = 0; i < count; ++i) node.Add(new TZylObject(&node));
    node.Clear();
}

const bool registered = RegisterFigure("node-growth", 15, [](TFigure& figure) {
    figure.Compare(Timed([] { FillAndClear(100'000); }), Timed([] { FillAndClear(10'000); }));
});

}  // namespace
}  // namespace korvu
