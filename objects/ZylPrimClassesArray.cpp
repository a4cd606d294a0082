#include <algorithm>
#include <climits>
#include <numeric>

#include "core/ZylAttr.h"
#include "core/ZylGL.h"
#include "core/ZylMat.h"
#include "core/ZylTex.h"
#include "host/Published.h"
#include "objects/ZylPrimClasses.h"

namespace korvu {
namespace {

/// Far more than the faces of the largest mesh need, and small enough for a conversion to triple it in an int.
constexpr std::size_t kMaxIndices = 16 * std::size_t{kMaxMeshPoints};

void CheckIndexCount(std::size_t count) {
    if (count > kMaxIndices)
        throw EMeshTooLarge("A list cannot have more than " + std::to_string(kMaxIndices) + " indices.");
}

bool IsOutline(int type) { return type == GL_LINE_LOOP || type == GL_LINE_STRIP || type == GL_POLYGON; }

bool IsStrip(int type) { return type == GL_TRIANGLE_STRIP || type == GL_QUAD_STRIP; }

void Append(iArray& to, std::initializer_list<int> face) { to.insert(to.end(), face); }

iArray StripTriangles(std::span<const int> strip) {
    iArray triangles;
    for (std::size_t k = 0; k + 2 < strip.size(); ++k)
        Append(triangles, {strip[k + k % 2], strip[k + 1 - k % 2], strip[k + 2]});
    return triangles;
}

iArray QuadTriangles(std::span<const int> quads) {
    iArray triangles;
    for (std::size_t k = 0; k + 3 < quads.size(); k += 4)
        Append(triangles, {quads[k], quads[k + 1], quads[k + 3], quads[k + 1], quads[k + 2], quads[k + 3]});
    return triangles;
}

iArray FanTriangles(std::span<const int> fan) {
    iArray triangles{fan[0], fan[1], fan[2]};
    for (std::size_t k = 2; k + 1 < fan.size(); ++k) Append(triangles, {fan[k], fan[k + 1], fan[0]});
    return triangles;
}

/// The fewest indices that make one primitive of the type.
int FewestIndices(int type) {
    switch (type) {
        case GL_POINTS: return 1;
        case GL_LINES:
        case GL_LINE_LOOP:
        case GL_LINE_STRIP: return 2;
        case GL_QUADS:
        case GL_QUAD_STRIP: return 4;
        default: return 3;
    }
}

/// Swaps two corners of each complete face.
void SwapCorners(std::span<int> indices, std::size_t corners, std::size_t a, std::size_t b) {
    for (std::size_t k = 0; k + corners <= indices.size(); k += corners) std::swap(indices[k + a], indices[k + b]);
}

}  // namespace

const TClass& TZylPrimitiveArray::Class() {
    static const TClass info = Describe<TZylPrimitiveArray, TZylProperty>("TZylPrimitiveArray");
    return info;
}

TZylPrimitiveArray::TZylPrimitiveArray(int type) { drawn_.Change().Type = type; }

void TZylPrimitiveArray::SetSize(int value) {
    if (value < 0) return;
    CheckIndexCount(value);
    TDrawn& drawn = drawn_.Change();
    drawn.Indices.resize(value);
    if (value == 0) drawn.Indices.shrink_to_fit();
    drawn.Count = std::min(drawn.Count, value);
}

void TZylPrimitiveArray::SetCount(int value) {
    if (value < 0) return;
    SetSize(value);
    drawn_.Change().Count = value;
}

void TZylPrimitiveArray::MakeRoom(std::size_t more) {
    CheckIndexCount(Count() + more);
    const int missing = Count() + static_cast<int>(more) - Size();
    if (missing > 0) drawn_.Change().Indices.resize(Size() + GrowthFor(missing));
}

void TZylPrimitiveArray::SetIndices(int i, int value) {
    if (i >= 0 && i < Size()) drawn_.Change().Indices[i] = value;
}

std::span<int> TZylPrimitiveArray::EditIndices() { return std::span(drawn_.Change().Indices).first(Count()); }

std::span<int> TZylPrimitiveArray::Extend(std::size_t more) {
    MakeRoom(more);
    drawn_.Change().Count += static_cast<int>(more);
    return EditIndices().last(more);
}

void TZylPrimitiveArray::AddIndices(std::span<const int> values) {
    std::ranges::copy(values, Extend(values.size()).begin());
}

void TZylPrimitiveArray::AddRange(int first, int count) {
    const std::span<int> added = Extend(std::max(count, 0));
    std::iota(added.begin(), added.end(), first);
}

void TZylPrimitiveArray::Add(const TZylPrimitiveArray& other, int offset) {
    if (other.Type() != Type()) return;
    const std::span<int> added = Extend(other.Count());
    for (std::size_t k = 0; k < added.size(); ++k)
        added[k] = static_cast<int>(std::int64_t{other.drawn_->Indices[k]} + offset);
}

void TZylPrimitiveArray::Insert(int position, int value) {
    position = std::clamp(position, 0, Count());
    AddIndex(value);
    const std::span<int> moved = EditIndices().subspan(position);
    std::rotate(moved.begin(), moved.end() - 1, moved.end());
}

void TZylPrimitiveArray::Delete(int start, int num) {
    const auto end = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{start} + num, 0, Count()));
    start = std::max(start, 0);
    if (start >= end) return;
    const std::span<int> moved = EditIndices().subspan(start);
    std::shift_left(moved.begin(), moved.end(), end - start);
    drawn_.Change().Count -= end - start;
}

void TZylPrimitiveArray::SetType(int value) {
    if (Count() == 0 || (IsOutline(value) && IsOutline(Type())) || (IsStrip(value) && IsStrip(Type())))
        drawn_.Change().Type = value;
    else if (value == GL_TRIANGLES)
        SwitchToTriangles();
    else if (value == GL_QUADS)
        SwitchToQuads();
}

void TZylPrimitiveArray::Replace(int type, iArray indices) {
    CheckIndexCount(indices.size());
    TDrawn& drawn = drawn_.Change();
    drawn.Type = type;
    drawn.Indices = std::move(indices);
    drawn.Count = Size();
}

void TZylPrimitiveArray::SwitchToTriangles() {
    const int type = Type(), count = Count();
    if (IsStrip(type) && count >= 3)
        Replace(GL_TRIANGLES, StripTriangles(Indices().first(type == GL_QUAD_STRIP ? count / 2 * 2 : count)));
    else if (type == GL_QUADS && count >= 4)
        Replace(GL_TRIANGLES, QuadTriangles(Indices()));
    else if (type == GL_TRIANGLE_FAN && count >= 3)
        Replace(GL_TRIANGLES, FanTriangles(Indices()));
}

void TZylPrimitiveArray::SwitchToQuads() {
    if (!IsStrip(Type()) || Count() < 4) return;
    if (Count() % 2 != 0) AddIndex(Indices().back());
    const std::span<const int> strip = Indices();
    iArray quads;
    for (std::size_t k = 0; k + 3 < strip.size(); k += 2)
        Append(quads, {strip[k], strip[k + 1], strip[k + 3], strip[k + 2]});
    Replace(GL_QUADS, std::move(quads));
}

void TZylPrimitiveArray::Invert() {
    if (Count() == 0) return;
    const int type = Type();
    // Read backwards, a strip of triangles turns over only when its count is odd.
    if (type == GL_TRIANGLE_STRIP && Count() % 2 == 0) AddIndex(Indices().back());
    const std::span<int> indices = EditIndices();
    if (type == GL_TRIANGLES) SwapCorners(indices, 3, 0, 1);
    if (type == GL_QUADS) SwapCorners(indices, 4, 1, 3);
    if (type == GL_QUAD_STRIP) SwapCorners(indices, 2, 0, 1);
    if (type == GL_TRIANGLE_FAN) std::ranges::reverse(indices.subspan(1));
    if (type == GL_TRIANGLE_STRIP || type == GL_POLYGON) std::ranges::reverse(indices);
}

bool TZylPrimitiveArray::Fits(int pointCount) const {
    if (fitted_ != Revision()) {
        unsigned highest = 0;  // unsigned, so that a negative index is too high for any store
        for (const int index : Indices()) highest = std::max(highest, static_cast<unsigned>(index));
        pointsNeeded_ = Count() == 0 ? 0 : static_cast<int>(std::min<unsigned>(highest, INT_MAX - 1)) + 1;
        fitted_ = Revision();
    }
    return Type() >= GL_POINTS && Type() <= GL_POLYGON && pointsNeeded_ <= pointCount;
}

void TZylPrimitiveArray::SetTexture(TZylTexture* value) { drawn_.Change().Texture = value; }

void TZylPrimitiveArray::SetAttributes(TZylAttributes* value) { drawn_.Change().Attributes = value; }

void TZylPrimitiveArray::SetMaterial(TZylMaterial* value) { drawn_.Change().Material = value; }

bool TZylPrimitiveArray::MakesPrimitives() const { return Count() >= FewestIndices(Type()); }

void TZylPrimitiveArray::ProceedDirectRendering() const {
    // Mesa reads past a block of its own when a display list replays a draw that can make nothing.
    if (MakesPrimitives()) glDrawElements(Type(), Count(), GL_UNSIGNED_INT, drawn_->Indices.data());
}

void TZylPrimitiveArray::Assign(const TPersistent* source) {
    if (const auto* other = dynamic_cast<const TZylPrimitiveArray*>(source)) {
        TDrawn& drawn = drawn_.Change();
        drawn.Indices = other->drawn_->Indices;
        drawn.Count = other->Count();
        drawn.Type = other->Type();
        drawn.Enabled = other->Enabled();
        drawn.Texture = other->Texture();
    }
}

void TZylPrimitiveArray::WriteValues(IZylExchange& exchange) {
    exchange.KeepTag();  // the later lists would get other positions
    exchange.addtag("Type", Type(), 0);
    exchange.addtag("Enabled", Enabled(), true);
    exchange.addtag("Textured", Textured(), false);
    exchange.AddRef("Attributes", Attributes());
    exchange.AddRef("Texture", Texture());
    exchange.AddRef("Material", Material());
    exchange.addtag("Indices", exchange.toStr(Indices()), "");
}

void TZylPrimitiveArray::ReadValues(IZylExchange& exchange) {
    TDrawn& drawn = drawn_.Change();
    drawn.Type = exchange.getvalue("Type", 0);
    drawn.Enabled = exchange.getvalue("Enabled", true);
    drawn.Textured = exchange.getvalue("Textured", false);
    for (const std::string_view link : {"Attributes", "Texture", "Material"}) exchange.GetRef(link, this);

    const std::string text = exchange.getvalue("Indices", "");
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        AddIndex(IZylExchange::Strto(std::string_view(text).substr(start, end - start), 0));
        start = end + 1;
    }
}

void TZylPrimitiveArray::ReadRef(IZylExchange& exchange) {
    auto* const attributes = exchange.GetRefObj<TZylAttributes>("Attributes", this);
    auto* const texture = exchange.GetRefObj<TZylTexture>("Texture", this);
    auto* const material = exchange.GetRefObj<TZylMaterial>("Material", this);
    TDrawn& drawn = drawn_.Change();
    drawn.Attributes = attributes;
    drawn.Texture = texture;
    drawn.Material = material;
}

}  // namespace korvu
