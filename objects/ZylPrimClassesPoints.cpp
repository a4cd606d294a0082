#include <algorithm>

#include "core/ZylGL.h"
#include "core/ZylKnownState.h"
#include "host/Published.h"
#include "objects/ZylCoincidence.h"
#include "objects/ZylPrimClasses.h"

namespace korvu {
namespace {

/// OpenGL's true. Mesa takes no other value of an edge flag for true, and would outline nothing.
constexpr std::uint8_t kEdge = GL_TRUE;

template <class Array>
bool Has(const Array& array, int i) {
    return i >= 0 && i < std::ssize(array);
}

template <class Array>
void Put(Array& array, int i, const typename Array::value_type& value) {
    if (Has(array, i)) array[i] = value;
}

bool IsTinted(const TZylPointItem& item) { return item.Color().Color() != clWhite || item.Color().Alpha() != 1; }

}  // namespace

const TClass& TZylPrimitivePoints::Class() {
    static const TClass info = Describe<TZylPrimitivePoints, TZylProperty>("TZylPrimitivePoints");
    return info;
}

template <class Visitor>
void TZylPrimitivePoints::ForEachArray(TDrawn& drawn, Visitor visit) {
    for (const TZylArray member : {daVertex, daNormal, daTexture}) visit(drawn.Vectors[member], member, ZEROVEC);
    visit(drawn.Colors, daColor, TZylColorParams{1, 1, 1, 1});
    visit(drawn.EdgeFlags, daEdgeFlag, kEdge);
    visit(flags_, daFlag, std::uint8_t{0});
}

void TZylPrimitivePoints::SetSize(int value) {
    if (value < 0) return;
    CheckedPointCount(value);
    TDrawn& drawn = Change();
    const auto sizeOf = [&](TZylArray member) -> std::size_t {
        return drawn.DefineArrays.Contains(member) ? value : 0;
    };
    // All the memory comes first, so that running out of it leaves the arrays alike in length.
    ForEachArray(drawn, [&](auto& array, TZylArray member, const auto&) {
        if (sizeOf(member) > array.capacity()) array.reserve(std::max(sizeOf(member), 2 * array.capacity()));
    });
    ForEachArray(drawn, [&](auto& array, TZylArray member, const auto& blank) {
        array.resize(sizeOf(member), blank);
        if (array.empty()) array.shrink_to_fit();
    });
    drawn.Size = value;
    if (drawn.Count > value) {
        drawn.Count = value;
        Revise();
    }
}

std::size_t TZylPrimitivePoints::Bytes() const {
    std::size_t bytes = 0;
    const auto add = [&](const auto& array) { bytes += array.size() * sizeof(array[0]); };
    for (const auto& vectors : drawn_->Vectors) add(vectors);
    add(drawn_->Colors);
    add(drawn_->EdgeFlags);
    add(flags_);
    return bytes;
}

void TZylPrimitivePoints::SetCount(int value) {
    if (value < 0) return;
    SetSize(value);
    Change().Count = value;
}

void TZylPrimitivePoints::SetDefineArrays(TZylArrays value) {
    if (value == DefineArrays()) return;
    Change().DefineArrays = value;
    Revise();
    SetSize(Size());
}

void TZylPrimitivePoints::SetRenderArrays(TZylArrays value) {
    if (value != RenderArrays()) Change().RenderArrays = value;
}

void TZylPrimitivePoints::MakeRoom(int more) {
    const int missing = CheckedPointCount(static_cast<double>(Count()) + more) - Size();
    if (missing > 0) SetSize(std::min(Size() + GrowthFor(missing), kMaxMeshPoints));
}

int TZylPrimitivePoints::Append() {
    if (Count() == Size()) MakeRoom(1);
    return Change().Count++;
}

int TZylPrimitivePoints::Add(double x, double y, double z) {
    if (!DefineArrays().Contains(daVertex)) return -1;
    const int i = Append();
    Change().Vectors[daVertex][i] = {x, y, z};
    return i;
}

int TZylPrimitivePoints::Add(const TZylMathVector& position, const TZylMathVector& normal,
                             const TZylMathVector& texture) {
    const std::array values{position, normal, texture};  // they may lie in the arrays that are about to move
    const int i = Append();
    TDrawn& drawn = Change();
    for (const TZylArray member : {daVertex, daNormal, daTexture}) Put(drawn.Vectors[member], i, values[member]);
    return i;
}

int TZylPrimitivePoints::Add(const TZylPointItem& item) {
    const int i = Append();
    StoreItem(i, item);
    return i;
}

int TZylPrimitivePoints::Add(const TZylPrimitivePoints& other) {
    const int first = Count(), added = other.Count();
    MakeRoom(added);
    TDrawn& drawn = Change();
    const auto append = [&](auto& to, const auto& from) {
        if (!to.empty() && !from.empty()) std::copy_n(from.begin(), added, to.begin() + first);
    };
    for (const TZylArray member : {daVertex, daNormal, daTexture})
        append(drawn.Vectors[member], other.drawn_->Vectors[member]);
    append(drawn.Colors, other.drawn_->Colors);
    append(drawn.EdgeFlags, other.drawn_->EdgeFlags);
    drawn.Count += added;
    return first;
}

void TZylPrimitivePoints::Delete(int start, int num) {
    if (start < 0 || start >= Count() || num <= 0) return;
    TDrawn& drawn = Change();
    num = std::min(num, drawn.Count - start);
    ForEachArray(drawn, [&](auto& array, TZylArray, const auto&) {
        if (!array.empty()) std::shift_left(array.begin() + start, array.begin() + drawn.Count, num);
    });
    drawn.Count -= num;
    Revise();
}

bool TZylPrimitivePoints::HasVector(int i, int arrayType) const {
    return Has(drawn_->Vectors, arrayType) && Has(drawn_->Vectors[arrayType], i);
}

TZylMathVector TZylPrimitivePoints::GetVector(int i, int arrayType) const {
    return HasVector(i, arrayType) ? drawn_->Vectors[arrayType][i] : ZEROVEC;
}

void TZylPrimitivePoints::SetVector(int i, int arrayType, const TZylMathVector& v) {
    if (!HasVector(i, arrayType)) return;
    auto& vectors = Change().Vectors;
    const int bit = arrayType == daVertex ? SharedPosition : SharedNormal;
    if (arrayType != daTexture && RenderArrays().Contains(daFlag) && GetFlag(i, bit)) {
        const TZylMathVector place = GetVector(i);
        for (int j = 0; j < std::ssize(Positions()); ++j)
            if (GetFlag(j, bit) && Coincide(vectors[daVertex][j], place)) vectors[arrayType][j] = v;
    }
    vectors[arrayType][i] = v;
    if (arrayType == daVertex) Revise();
}

double TZylPrimitivePoints::GetValues(int i, int coord, int arrayType) const {
    const auto& colors = drawn_->Colors;
    if (arrayType == daColor) return Has(colors, i) && Has(colors[i], coord) ? colors[i][coord] : 0;
    return Has(kAxes, coord) ? GetVector(i, arrayType).*kAxes[coord] : 0;
}

void TZylPrimitivePoints::SetValues(int i, int coord, int arrayType, double value) {
    if (arrayType == daColor) {
        if (Has(drawn_->Colors, i) && Has(drawn_->Colors[i], coord))
            Change().Colors[i][coord] = static_cast<float>(value);
    } else if (Has(kAxes, coord)) {
        TZylMathVector v = GetVector(i, arrayType);
        v.*kAxes[coord] = value;
        SetVector(i, arrayType, v);
    }
}

bool TZylPrimitivePoints::GetFlag(int i, int bit) const {
    return Has(Flags(), i) && bit >= 0 && bit < 8 && (flags_[i] >> bit & 1) != 0;
}

void TZylPrimitivePoints::SetFlag(int i, int bit, bool value) {
    if (!Has(Flags(), i) || bit < 0 || bit >= 8 || GetFlag(i, bit) == value) return;
    flags_[i] ^= 1 << bit;
    if (bit == WeldBarrier) Revise();  // the only flag that an index of the points reads
}

void TZylPrimitivePoints::SetShared(int i, bool normal, bool position) {
    SetFlag(i, SharedNormal, normal);
    SetFlag(i, SharedPosition, position);
}

bool TZylPrimitivePoints::GetEdgeFlag(int i) const { return !Has(EdgeFlags(), i) || EdgeFlags()[i] != 0; }

void TZylPrimitivePoints::SetEdgeFlag(int i, bool value) {
    if (Has(EdgeFlags(), i)) Change().EdgeFlags[i] = value ? kEdge : 0;
}

void TZylPrimitivePoints::GetPoint(int i, TZylPointItem& item) const {
    const TDrawn& drawn = *drawn_;
    if (HasVector(i, daVertex)) item.Point().SetAsMathVector(drawn.Vectors[daVertex][i]);
    if (HasVector(i, daNormal)) item.Normal().SetAsMathVector(drawn.Vectors[daNormal][i]);
    if (HasVector(i, daTexture)) item.Texture().SetAsMathVector(drawn.Vectors[daTexture][i]);
    if (Has(drawn.Colors, i)) item.Color().SetParams(drawn.Colors[i]);
    if (Has(drawn.EdgeFlags, i)) item.SetEdgeFlag(drawn.EdgeFlags[i] != 0);
    if (Has(flags_, i)) item.SetFlag(flags_[i]);
}

void TZylPrimitivePoints::SetPoint(int i, const TZylPointItem& item) {
    StoreItem(i, item);
    Revise();
}

void TZylPrimitivePoints::StoreItem(int i, const TZylPointItem& item) {
    TDrawn& drawn = Change();
    Put(drawn.Vectors[daVertex], i, item.Point().AsMathVector());
    Put(drawn.Vectors[daNormal], i, item.Normal().AsMathVector());
    Put(drawn.Vectors[daTexture], i, item.Texture().AsMathVector());
    if (Has(drawn.Colors, i)) drawn.Colors[i] = item.Color().GetParams();
    Put(drawn.EdgeFlags, i, item.EdgeFlag() ? kEdge : 0);
    Put(flags_, i, static_cast<std::uint8_t>(item.Flag()));
}

void TZylPrimitivePoints::CopyPoint(int from, int to) {
    ForEachArray(Change(), [&](auto& array, TZylArray, const auto&) {
        if (Has(array, from)) Put(array, to, array[from]);
    });
    Revise();
}

bool TZylPrimitivePoints::EqualPos(int i, int j) const { return Coincide(GetVector(i), GetVector(j)); }

std::span<TZylMathVector> TZylPrimitivePoints::EditPositions() {
    Revise();
    return InUse(Change().Vectors[daVertex]);
}

std::span<TZylMathVector> TZylPrimitivePoints::EditNormals() { return InUse(Change().Vectors[daNormal]); }

std::span<TZylMathVector> TZylPrimitivePoints::EditTexCoords() { return InUse(Change().Vectors[daTexture]); }

std::span<TZylColorParams> TZylPrimitivePoints::EditColors() { return InUse(Change().Colors); }

std::span<std::uint8_t> TZylPrimitivePoints::EditFlags() {
    Revise();
    return InUse(flags_);
}

void TZylPrimitivePoints::ClearArrays(TZylArrays arrays) {
    const auto clear = [&]<class Entry>(std::vector<Entry>& array, TZylArray member, const Entry&) {
        if (arrays.Contains(member)) std::ranges::fill(array, Entry{});
    };
    if (arrays == TZylArrays{daFlag})
        clear(flags_, daFlag, std::uint8_t{0});
    else
        ForEachArray(Change(), clear);
    Revise();
}

void TZylPrimitivePoints::LiftPoint(int i, double distance) {
    if (HasVector(i, daNormal)) SetVector(i, daVertex, GetVector(i) + distance * GetVector(i, daNormal));
}

void TZylPrimitivePoints::ScalePoints(double x, double y, double z) {
    for (TZylMathVector& p : EditPositions()) p = {p.x * x, p.y * y, p.z * z};
}

void TZylPrimitivePoints::MovePoints(double x, double y, double z) {
    for (TZylMathVector& p : EditPositions()) p += {x, y, z};
}

void TZylPrimitivePoints::HandOver(const std::array<const float*, 3>& singles) {
    TKnownState& known = TKnownState::Current();
    const TZylArrays drawn = RenderArrays() * DefineArrays();
    unsigned arrays = 0;
    for (const auto& [member, array] : {std::pair(daNormal, caNormal),
                                        {daTexture, caTexCoord},
                                        {daColor, caColor},
                                        {daEdgeFlag, caEdgeFlag},
                                        {daVertex, caVertex}})
        if (drawn.Contains(member)) arrays |= array;
    handOver_ = known.UseClientArrays(arrays);
    const auto point = [&](TZylArray member, TClientArray array) {
        if (drawn.Contains(member))
            known.PointClientArray(array, singles[member],
                                   reinterpret_cast<const double*>(drawn_->Vectors[member].data()));
    };
    point(daNormal, caNormal);
    SetCapability(GL_TEXTURE_2D, drawn.Contains(daTexture));
    point(daTexture, caTexCoord);
    if (drawn.Contains(daColor)) glColorPointer(4, GL_FLOAT, 0, drawn_->Colors.data());
    if (drawn.Contains(daEdgeFlag)) glEdgeFlagPointer(0, drawn_->EdgeFlags.data());
    point(daVertex, caVertex);
}

bool TZylPrimitivePoints::HandedOver() const { return TKnownState::Current().HasArraysOf(handOver_); }

void TZylPrimitivePoints::AfterRender(TZylCustomView*) { TKnownState::Current().ReleaseClientArrays(); }

void TZylPrimitivePoints::Keep() { TKnownState::Current().KeepClientArrays(); }

void TZylPrimitivePoints::Assign(const TPersistent* source) {
    const auto* const other = dynamic_cast<const TZylPrimitivePoints*>(source);
    if (!other || other == this) return;
    SetDefineArrays(other->DefineArrays());
    SetRenderArrays(other->RenderArrays());
    SetSize(std::max(other->Size(), Count()));
    TZylPointItem item;
    for (int i = 0; i < other->Count(); ++i) {
        other->GetPoint(i, item);
        Add(item);
    }
}

void TZylPrimitivePoints::WriteValues(IZylExchange& exchange) {
    TZylPointItem item;
    bool tinted = false;
    for (int i = 0; i < Count(); ++i) {
        GetPoint(i, item);
        item.WriteComp(exchange, "Point");
        tinted = tinted || IsTinted(item);
    }
    const bool drawn = RenderArrays().Contains(daColor) && !Colors().empty();
    if (drawn != tinted) exchange.addtag("DrawColors", drawn, tinted);
}

void TZylPrimitivePoints::ReadValues(IZylExchange& exchange) {
    if (exchange.getvalue("DrawColors", false))
        Introduce(daColor);
    else if (!exchange.getvalue("DrawColors", true))
        Define({daColor});
}

void TZylPrimitivePoints::Introduce(TZylArray member) {
    if (DefineArrays().Contains(member)) return;
    Define({member});
    SetRenderArrays(RenderArrays() + TZylArrays{member});
}

TZylExchangeable* TZylPrimitivePoints::ReadComp(IZylExchange& exchange, const TXMLTag& tag) {
    if (tag.Name != "Point") return nullptr;
    if (Count() == kMaxMeshPoints) {
        if (!std::exchange(overflowReported_, true))
            exchange.Error(mlError, "The points after the first " + std::to_string(Count()) + " are skipped.");
        return nullptr;
    }
    if (!itemRead_) itemRead_ = std::make_unique<TZylPointItem>();
    itemRead_->Clear();
    itemRead_->ReadValues(exchange);
    if (IsTinted(*itemRead_)) Introduce(daColor);
    if (!itemRead_->EdgeFlag()) Introduce(daEdgeFlag);
    Add(*itemRead_);
    return itemRead_.get();
}

}  // namespace korvu
