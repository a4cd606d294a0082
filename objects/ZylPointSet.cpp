#include "objects/ZylPointSet.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "host/Published.h"
#include "objects/ZylGrid.h"
#include "objects/ZylHeightGrid.h"
#include "objects/ZylTriangulation.h"

namespace korvu {
namespace {

const bool registered = RegisterRenderComponents(kObjectsPage, {&TZylPointSet::Class()});

/// Data without a size along an axis are not scaled along it.
double Divisor(double size) { return std::isnormal(size) ? size : 1; }

struct TBox {
    TZylMathVector Corner, Size;
};

/// The box around the points, with its size in units of `dims`.
TBox Measure(std::span<const TZylMathVector> points, const TZylMathVector& dims) {
    TBox box;
    for (const auto axis : kAxes) {
        double low = std::numeric_limits<double>::infinity(), high = -low;
        for (const TZylMathVector& point : points) {
            low = std::min(low, point.*axis);
            high = std::max(high, point.*axis);
        }
        box.Corner.*axis = std::isfinite(low) ? low : 0;
        box.Size.*axis = Divisor((high - low) / dims.*axis);
    }
    return box;
}

}  // namespace

const TClass& TZylPointSet::Class() {
    using T = TZylPointSet;
    static const TPublished table[] = {
        Property("Interpolate", &T::Interpolate, &T::SetInterpolate),
        EnumProperty("ScaleMode", &T::ScaleMode, &T::SetScaleMode, TZylScaleModeStr),
        Property("GridSizeX", &T::GridSizeX, &T::SetGridSizeX, 10),
        Property("GridSizeY", &T::GridSizeY, &T::SetGridSizeY, 10),
        EnumProperty("Mode", &T::Mode, &T::SetMode, TZylPSetModeStr),
        Nested("ScaleDims", &T::ScaleDims, &T::SetScaleDims),
    };
    static const TClass info = Describe<T, TZylPrimitiveObj>("TZylPointSet", table);
    return info;
}

TZylPointSet::TZylPointSet(TComponent* owner) : TZylPrimitiveObj(owner) {}

void TZylPointSet::SetMode(TZylPSetMode value) {
    if (mode_ == mdPoints && value != mdPoints) CalcGrid();
    mode_ = value;
    InitPrimitives();
}

void TZylPointSet::SetScaleDims(const TZylVector& value) {
    if (value.X() > 0) scaleDims_.SetX(value.X());
    if (value.Y() > 0) scaleDims_.SetY(value.Y());
    if (value.Z() > 0) scaleDims_.SetZ(value.Z());
}

template <class Number>
void TZylPointSet::InitArray(std::span<const Number> data, int a, int b, TZylPSetMode mode) {
    if (a <= 0 || b <= 0) return;
    const int count = CheckedPointCount(static_cast<double>(a) * b);
    CheckIndex(count * (mode == mdOnlyZ ? 1 : 3) - 1, data.size());

    mode_ = mode;
    if (mode != mdPoints) {
        gridSizeX_ = a;
        gridSizeY_ = b;
    }
    Points().Define({daNormal});
    ResetPoints(a, b);
    SpreadTexture();
    const std::span<TZylMathVector> positions = Points().EditPositions();
    if (mode == mdOnlyZ) {
        const std::span<const TZylMathVector> unitSquare = Points().TexCoords();
        for (int i = 0; i < count; ++i) positions[i] = ToVec(unitSquare[i].x, unitSquare[i].y, data[i]);
        ScaleHeights();
    } else {
        for (int i = 0; i < count; ++i) positions[i] = ToVec(data[3 * i], data[3 * i + 1], data[3 * i + 2]);
        ScaleData();
    }
    FinishMesh();
    SetInited(true);
}

template void TZylPointSet::InitArray(std::span<const int>, int, int, TZylPSetMode);
template void TZylPointSet::InitArray(std::span<const double>, int, int, TZylPSetMode);

void TZylPointSet::ResetPoints(int width, int height) {
    ClearAll();
    Points().Define({daVertex});
    Points().SetCount(width * height);
    width_ = width;
    height_ = height;
    std::ranges::fill(Points().EditNormals(), ToVec(0, 0, 1));
}

void TZylPointSet::SpreadTexture() {
    Points().Define({daTexture});
    auto next = Points().EditTexCoords().begin();
    ForEachGridPoint(height_ - 1, width_ - 1, [&](TGridStep row, TGridStep column) {
        *next++ = {column.Fraction(), row.Fraction(), 0};
    });
}

void TZylPointSet::ClearPoints() {
    TZylPrimitiveObj::ClearPoints();
    width_ = height_ = 0;
}

void TZylPointSet::ScaleData() {
    const TBox box = Measure(Points().Positions(), scaleDims_.AsMathVector());
    Normalize(box.Corner, box.Size);
}

void TZylPointSet::ScaleHeights() {
    const TBox box = Measure(Points().Positions(), scaleDims_.AsMathVector());
    origin_ = {0, 0, box.Corner.z};
    extent_ = {1, 1, box.Size.z};
    if (scaleMode_ == smNoScale) return;
    for (TZylMathVector& point : Points().EditPositions()) point.z = (point.z - origin_.z) / extent_.z;
}

void TZylPointSet::Normalize(const TZylMathVector& corner, TZylMathVector size) {
    if (scaleMode_ == smNoScale) {
        origin_ = corner;
        extent_ = size;
        return;
    }
    origin_ = ZEROVEC;
    extent_ = {1, 1, 1};
    if (scaleMode_ == smProportional) {
        const double longest = Divisor(std::max({size.x, size.y, size.z}));
        extent_ = size / longest;
        size = {longest, longest, longest};
    }
    for (TZylMathVector& point : Points().EditPositions())
        for (const auto axis : kAxes) point.*axis = (point.*axis - corner.*axis) / Divisor(size.*axis);
}

void TZylPointSet::CalcGrid() {
    CheckGridSize();
    const auto nodes = Resample(Points().Positions(), {origin_, extent_, gridSizeX_, gridSizeY_}, interpolate_);
    Points().SetDefineArrays({daVertex});
    Points().SetCount(static_cast<int>(nodes.size()));
    std::ranges::copy(nodes, Points().EditPositions().begin());
    width_ = gridSizeX_;
    height_ = gridSizeY_;
    mode_ = mdArray;
    SpreadTexture();
    FinishMesh();
}

void TZylPointSet::FinishMesh() {
    InitPrimitives();
    if (AutoCalcNormals()) CalcNormals();
    CalcTexture();
}

void TZylPointSet::CalcTriangulation() {
    if (Points().Count() < 3) return;
    ClearPrimitives();
    NewPrimitiveArray(GL_TRIANGLES).AddIndices(Triangulate(Points().Positions()));
    if (AutoCalcNormals()) CalcNormals();
}

void TZylPointSet::InitPrimitives() {
    ClearPrimitives();
    const int count = Points().Count();
    if (mode_ == mdPoints || height_ <= 1)
        return NewPrimitiveArray(mode_ == mdPoints ? GL_POINTS : GL_LINE_STRIP).AddRange(0, count);

    AddStrips(GL_TRIANGLE_STRIP, {.Strips = height_ - 1, .Pairs = width_, .StripStep = width_});
    if (count >= width_ * height_) return;
    // Points were taken out of the grid.
    for (int i = 0; i < PrimitiveCount(); ++i) {
        TZylPrimitiveArray& strip = *GetPrimitive(i);
        const std::span<int> indices = strip.EditIndices();
        const auto end = std::remove_if(indices.begin(), indices.end(), [=](int point) { return point >= count; });
        strip.SetCount(static_cast<int>(end - indices.begin()));
    }
}

void TZylPointSet::DoRender(TZylCustomView* view) {
    if (std::exchange(textureOutOfDate_, false)) CalcTexture();
    TZylPrimitiveObj::DoRender(view);
}

TZylMathVector TZylPointSet::GetData1d(int i) const { return i < Points().Count() ? Points().GetVector(i) : ZEROVEC; }

void TZylPointSet::SetData1d(int i, const TZylMathVector& v) {
    if (i < Points().Count()) Points().SetVector(i, daVertex, v);
}

void TZylPointSet::WriteValues(IZylExchange& exchange) {
    TZylPrimitiveObj::WriteValues(exchange);
    exchange.addtag("Interpolate", interpolate_, true);
    exchange.addtag("Mode", mode_, TZylPSetModeStr);
    exchange.addtag("ScaleMode", scaleMode_, TZylScaleModeStr);
    exchange.addtag("GridSizeX", gridSizeX_, 10);
    exchange.addtag("GridSizeY", gridSizeY_, 10);
    const std::string sideFile = exchange.GetAFilename("int");
    exchange.addtag("FileName", sideFile, "");
    exchange.SaveSideFile(sideFile, FileBytes());
    scaleDims_.WriteComp(exchange, "ScaleDims");
}

void TZylPointSet::ReadValues(IZylExchange& exchange) {
    interpolate_ = exchange.getvalue("Interpolate", interpolate_);
    SetMode(exchange.getenums<TZylPSetMode>("Mode", TZylPSetModeStr));
    scaleMode_ = exchange.getenums<TZylScaleMode>("ScaleMode", TZylScaleModeStr);
    SetGridSizeX(exchange.getvalue("GridSizeX", gridSizeX_));
    SetGridSizeY(exchange.getvalue("GridSizeY", gridSizeY_));
    ReadSideFile(exchange);
    TZylPrimitiveObj::ReadValues(exchange);
    if (StoreMode() == smDefault) return;
    // What the document stores of the mesh takes the place of what was made from the file.
    Points().SetSize(0);
    Points().Define({daNormal, daTexture});
    if (StoreMode() == smAll) ClearPrimitives();
}

void TZylPointSet::ReadSideFile(IZylExchange& exchange) {
    const double gridBytes = mode_ == mdPoints ? 0 : MeshBytes(GridPoints(gridSizeX_ - 1, gridSizeY_ - 1), gridSizeY_);
    try {
        exchange.LoadSideFile(exchange.getvalue("FileName", ""), gridBytes, [this](const std::string& path) {
            const TScopedValue keptMode(mode_, mode_);  // the gridding makes mdArray of mdOnlyZ
            LoadfromFile(path);
            return MeshBytes(Points().Count(), PrimitiveCount());
        });
    } catch (const EMeshTooLarge& error) {
        exchange.Error(mlError, error.what());
    }
}

TZylExchangeable* TZylPointSet::ReadComp(IZylExchange& exchange, const TXMLTag& tag) {
    if (tag.Name == "TextureFlags") textureOutOfDate_ = StoreMode() != smAll;
    auto* const part = ReadPart(exchange, tag, {{"ScaleDims", &scaleDims_}});
    return part ? part : TZylPrimitiveObj::ReadComp(exchange, tag);
}

}  // namespace korvu
