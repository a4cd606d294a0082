#include "objects/ZylCustomSurfaceplot.h"

#include "host/Published.h"

namespace korvu {
namespace {

TZylMathVector Ask(Tfunction& event, const TZylMathVector& oldpoint, double value) {
    try {
        return event ? Raise(event, oldpoint, value) : oldpoint;
    } catch (...) {
        return oldpoint;
    }
}

/// Evaluates a surface at whole rows and columns, for as long as no handler has deleted it.
class TSampler {
public:
    TSampler(TZylCustomSurfaceplot& surface, int stacks, int slices)
        : surface_(&surface),
          stacks_(stacks),
          slices_(slices),
          rows_(Round(static_cast<double>(stacks) * surface.OverDraw())),
          wrapsRows_(surface.ConnectMode() == cmConnectX || surface.ConnectMode() == cmConnectBoth),
          wrapsColumns_(surface.ConnectMode() == cmConnectY || surface.ConnectMode() == cmConnectBoth) {}

    bool SurfaceLives() const { return static_cast<bool>(surface_); }

    TZylMathVector BasePoint(const TZylMathVector& previous, double row) const {
        auto* const surface = surface_.Get();
        return surface ? surface->calcz(previous, row / stacks_) : previous;
    }

    TZylMathVector Point(const TZylMathVector& base, double column) const {
        auto* const surface = surface_.Get();
        return surface ? surface->calcxy(base, column / slices_) : base;
    }

    TZylMathVector Normal(int i, int j) const {
        if (rows_ <= 0 || slices_ <= 0) return ZEROVEC;
        const auto [row, nextRow] = Neighbours(i, rows_, wrapsRows_, rows_ - 2);
        const auto [column, nextColumn] = Neighbours(j, slices_, wrapsColumns_, slices_ - 1);
        const TZylMathVector base = BasePoint({0, 0, 1}, row), nextBase = BasePoint(base, nextRow);
        const TZylMathVector beside = Point(base, nextColumn), corner = Point(base, column),
                             opposite = Point(nextBase, nextColumn);
        TZylMathVector normal;
        ZylMathNormalVector(beside, corner, opposite, true, normal);
        return normal;
    }

private:
    /// The two lines of the grid between which the slope at a line is measured; `last` is the highest first one.
    static std::pair<int, int> Neighbours(int line, int count, bool wraps, int last) {
        const int first = wraps ? line % count : std::min(line, last);
        return {first, wraps ? (first + 1) % count : first + 1};
    }

    TLink<TZylCustomSurfaceplot> surface_;
    int stacks_, slices_, rows_;
    bool wrapsRows_, wrapsColumns_;
};

}  // namespace

const TClass& TZylCustomSurfaceplot::Class() {
    using T = TZylCustomSurfaceplot;
    static const TPublished table[] = {
        Property("Slices", &T::Slices, &T::SetSlices),
        Property("Stacks", &T::Stacks, &T::SetStacks),
    };
    static const TClass info = Describe<T, TZylPrimitiveObj>("TZylCustomSurfaceplot", table);
    return info;
}

TZylMathVector TZylCustomSurfaceplot::calcz(const TZylMathVector& oldpoint, double value) {
    return Ask(OnCalcZ, oldpoint, value);
}

TZylMathVector TZylCustomSurfaceplot::calcxy(const TZylMathVector& oldpoint, double value) {
    return Ask(OnCalcXY, oldpoint, value);
}

TZylMathVector TZylCustomSurfaceplot::TextureIt(const TZylMathVector&, double s, double t) const {
    return TextureFlags().MapInversely(s, t);
}

TZylMathVector TZylCustomSurfaceplot::CalcNormal(int i, int stacks, int j, int slices) {
    return TSampler(*this, stacks, slices).Normal(i, j);
}

double TZylCustomSurfaceplot::PointsToBuild() const {
    if (overDraw_ <= 0 || stacks_ <= 0 || slices_ <= 0) return 0;
    return (static_cast<double>(stacks_) * overDraw_ + 1) * (slices_ + 1.0);
}

void TZylCustomSurfaceplot::InitPoints() {
    strips_ = {};
    const int count = CheckedPointCount(PointsToBuild());
    if (count == 0) return;
    const int stacks = stacks_, slices = slices_, rows = stacks * overDraw_;
    strips_ = {.Strips = rows, .Pairs = slices + 1, .StripStep = slices + 1};
    Points().SetSize(count);

    const TSampler sampler(*this, stacks, slices);
    TZylMathVector base = sampler.BasePoint(ZEROVEC, 0);
    for (int i = 0; i <= rows; ++i) {
        base = sampler.BasePoint(base, i);
        for (int j = 0; j <= slices; ++j) {
            const TZylMathVector point = sampler.Point(base, j), normal = sampler.Normal(i, j);
            if (!sampler.SurfaceLives()) return;
            const auto texture = TextureIt(point, static_cast<double>(slices - j) / slices, (i + 1.0) / stacks);
            Points().SetShared(Points().Add(point, normal, texture), true, true);
        }
    }
}

void TZylCustomSurfaceplot::InitPrimitives() {
    ClearPrimitives();
    AddStrips(GL_QUAD_STRIP, strips_);
}

void TZylCustomSurfaceplot::WriteValues(IZylExchange& exchange) {
    TZylPrimitiveObj::WriteValues(exchange);
    exchange.addtag("overdraw", overDraw_, 1);
    exchange.addtag("slices", slices_, 10);
    exchange.addtag("stacks", stacks_, 10);
    exchange.addtag("ConnectMode", connectMode_, TConnectModeStr);
}

void TZylCustomSurfaceplot::ReadValues(IZylExchange& exchange) {
    overDraw_ = exchange.getvalue("overdraw", overDraw_);
    slices_ = exchange.getvalue("slices", slices_);
    stacks_ = exchange.getvalue("stacks", stacks_);
    connectMode_ = exchange.getenums<TConnectMode>("ConnectMode", TConnectModeStr);
    TZylPrimitiveObj::ReadValues(exchange);
}

}  // namespace korvu
