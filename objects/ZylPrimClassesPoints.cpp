#include <algorithm>

#include "core/ZylGL.h"
#include "host/Published.h"
#include "objects/ZylCoincidence.h"
#include "objects/ZylPrimClasses.h"

namespace korvu {
namespace {

constexpr std::uint8_t kEdge = 0xFF;

std::uint64_t handOvers = 0;
/// The hand-over whose arrays OpenGL has now; 0 when it has none.
std::uint64_t currentHandOver = 0;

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
void TZylPrimitivePoints::ForEachArray(Visitor visit) {
    for (const TZylArray member : {daVertex, daNormal, daTexture}) visit(vectors_[member], member, ZEROVEC);
    visit(colors_, daColor, TZylColorParams{1, 1, 1, 1});
    visit(edgeFlags_, daEdgeFlag, kEdge);
    visit(flags_, daFlag, std::uint8_t{0});
}

void TZylPrimitivePoints::SetSize(int value) {
    if (value < 0) return;
    CheckedPointCount(value);
    handOver_ = 0;
    const auto sizeOf = [&](TZylArray member) -> std::size_t { return defineArrays_.Contains(member) ? value : 0; };
    // All the memory comes first, so that running out of it leaves the arrays alike in length.
    ForEachArray([&](auto& array, TZylArray member, const auto&) {
        if (sizeOf(member) > array.capacity()) array.reserve(std::max(sizeOf(member), 2 * array.capacity()));
    });
    ForEachArray([&](auto& array, TZylArray member, const auto& blank) {
        array.resize(sizeOf(member), blank);
        if (array.empty()) array.shrink_to_fit();
    });
    size_ = value;
    ++drawRevision_;
    if (count_ > size_) {
        count_ = size_;
        Revise();
    }
}

std::size_t TZylPrimitivePoints::Bytes() const {
    std::size_t bytes = 0;
    const auto add = [&](const auto& array) { bytes += array.size() * sizeof(array[0]); };
    for (const auto& vectors : vectors_) add(vectors);
    add(colors_);
    add(edgeFlags_);
    add(flags_);
    return bytes;
}

void TZylPrimitivePoints::SetCount(int value) {
    if (value < 0) return;
    SetSize(value);
    count_ = value;
}

void TZylPrimitivePoints::SetDefineArrays(TZylArrays value) {
    if (!Store(defineArrays_, value)) return;
    Revise();
    SetSize(size_);
}

void TZylPrimitivePoints::SetRenderArrays(TZylArrays value) {
    if (!Store(renderArrays_, value)) return;
    handOver_ = 0;
    ++drawRevision_;
}

void TZylPrimitivePoints::MakeRoom(int more) {
    const int missing = CheckedPointCount(static_cast<double>(count_) + more) - size_;
    if (missing > 0) SetSize(std::min(size_ + GrowthFor(missing), kMaxMeshPoints));
}

int TZylPrimitivePoints::Append() {
    if (count_ == size_) MakeRoom(1);
    ++drawRevision_;
    return count_++;
}

int TZylPrimitivePoints::Add(double x, double y, double z) {
    if (!defineArrays_.Contains(daVertex)) return -1;
    const int i = Append();
    vectors_[daVertex][i] = {x, y, z};
    return i;
}

int TZylPrimitivePoints::Add(const TZylMathVector& position, const TZylMathVector& normal,
                             const TZylMathVector& texture) {
    const std::array values{position, normal, texture};  // they may lie in the arrays that are about to move
    const int i = Append();
    for (const TZylArray member : {daVertex, daNormal, daTexture}) Put(vectors_[member], i, values[member]);
    return i;
}

int TZylPrimitivePoints::Add(const TZylPointItem& item) {
    const int i = Append();
    StoreItem(i, item);
    return i;
}

int TZylPrimitivePoints::Add(const TZylPrimitivePoints& other) {
    const int first = count_, added = other.count_;
    MakeRoom(added);
    const auto append = [&](auto& to, const auto& from) {
        if (!to.empty() && !from.empty()) std::copy_n(from.begin(), added, to.begin() + first);
    };
    for (const TZylArray member : {daVertex, daNormal, daTexture}) append(vectors_[member], other.vectors_[member]);
    append(colors_, other.colors_);
    append(edgeFlags_, other.edgeFlags_);
    count_ += added;
    ++drawRevision_;
    return first;
}

void TZylPrimitivePoints::Delete(int start, int num) {
    if (start < 0 || start >= count_ || num <= 0) return;
    num = std::min(num, count_ - start);
    ForEachArray([&](auto& array, TZylArray, const auto&) {
        if (!array.empty()) std::shift_left(array.begin() + start, array.begin() + count_, num);
    });
    count_ -= num;
    Revise();
    ++drawRevision_;
}

bool TZylPrimitivePoints::HasVector(int i, int arrayType) const {
    return Has(vectors_, arrayType) && Has(vectors_[arrayType], i);
}

TZylMathVector TZylPrimitivePoints::GetVector(int i, int arrayType) const {
    return HasVector(i, arrayType) ? vectors_[arrayType][i] : ZEROVEC;
}

void TZylPrimitivePoints::SetVector(int i, int arrayType, const TZylMathVector& v) {
    if (!HasVector(i, arrayType)) return;
    const int bit = arrayType == daVertex ? SharedPosition : SharedNormal;
    if (arrayType != daTexture && renderArrays_.Contains(daFlag) && GetFlag(i, bit)) {
        const TZylMathVector place = GetVector(i);
        for (int j = 0; j < std::ssize(Positions()); ++j)
            if (GetFlag(j, bit) && Coincide(vectors_[daVertex][j], place)) vectors_[arrayType][j] = v;
    }
    vectors_[arrayType][i] = v;
    if (arrayType == daVertex) Revise();
    ++drawRevision_;
}

double TZylPrimitivePoints::GetValues(int i, int coord, int arrayType) const {
    if (arrayType == daColor) return Has(colors_, i) && Has(colors_[i], coord) ? colors_[i][coord] : 0;
    return Has(kAxes, coord) ? GetVector(i, arrayType).*kAxes[coord] : 0;
}

void TZylPrimitivePoints::SetValues(int i, int coord, int arrayType, double value) {
    if (arrayType == daColor) {
        ++drawRevision_;
        if (Has(colors_, i)) Put(colors_[i], coord, static_cast<float>(value));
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

bool TZylPrimitivePoints::GetEdgeFlag(int i) const { return !Has(InUse(edgeFlags_), i) || edgeFlags_[i] != 0; }

void TZylPrimitivePoints::SetEdgeFlag(int i, bool value) {
    ++drawRevision_;
    if (i < count_) Put(edgeFlags_, i, value ? kEdge : 0);
}

void TZylPrimitivePoints::GetPoint(int i, TZylPointItem& item) const {
    if (HasVector(i, daVertex)) item.Point().SetAsMathVector(vectors_[daVertex][i]);
    if (HasVector(i, daNormal)) item.Normal().SetAsMathVector(vectors_[daNormal][i]);
    if (HasVector(i, daTexture)) item.Texture().SetAsMathVector(vectors_[daTexture][i]);
    if (Has(colors_, i)) item.Color().SetParams(colors_[i]);
    if (Has(edgeFlags_, i)) item.SetEdgeFlag(edgeFlags_[i] != 0);
    if (Has(flags_, i)) item.SetFlag(flags_[i]);
}

void TZylPrimitivePoints::SetPoint(int i, const TZylPointItem& item) {
    StoreItem(i, item);
    Revise();
}

void TZylPrimitivePoints::StoreItem(int i, const TZylPointItem& item) {
    ++drawRevision_;
    Put(vectors_[daVertex], i, item.Point().AsMathVector());
    Put(vectors_[daNormal], i, item.Normal().AsMathVector());
    Put(vectors_[daTexture], i, item.Texture().AsMathVector());
    if (Has(colors_, i)) colors_[i] = item.Color().GetParams();
    Put(edgeFlags_, i, item.EdgeFlag() ? kEdge : 0);
    Put(flags_, i, static_cast<std::uint8_t>(item.Flag()));
}

void TZylPrimitivePoints::CopyPoint(int from, int to) {
    ++drawRevision_;
    ForEachArray([&](auto& array, TZylArray, const auto&) {
        if (Has(array, from)) Put(array, to, array[from]);
    });
    Revise();
}

bool TZylPrimitivePoints::EqualPos(int i, int j) const { return Coincide(GetVector(i), GetVector(j)); }

std::span<TZylMathVector> TZylPrimitivePoints::EditPositions() {
    Revise();
    ++drawRevision_;
    return InUse(vectors_[daVertex]);
}

std::span<TZylMathVector> TZylPrimitivePoints::EditNormals() {
    ++drawRevision_;
    return InUse(vectors_[daNormal]);
}

std::span<TZylMathVector> TZylPrimitivePoints::EditTexCoords() {
    ++drawRevision_;
    return InUse(vectors_[daTexture]);
}

std::span<TZylColorParams> TZylPrimitivePoints::EditColors() {
    ++drawRevision_;
    return InUse(colors_);
}

std::span<std::uint8_t> TZylPrimitivePoints::EditFlags() {
    Revise();
    return InUse(flags_);
}

void TZylPrimitivePoints::ClearArrays(TZylArrays arrays) {
    ForEachArray([&]<class Entry>(std::vector<Entry>& array, TZylArray member, const Entry&) {
        if (arrays.Contains(member)) std::ranges::fill(array, Entry{});
    });
    Revise();
    ++drawRevision_;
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
    // A handler may draw one mesh in the middle of another, whose arrays would be read with this one's indices.
    if (currentHandOver != 0) TakeBack();
    handOver_ = currentHandOver = ++handOvers;

    const TZylArrays drawn = renderArrays_ * defineArrays_;
    unsigned arrays = 0;
    for (const auto& [member, array] : {std::pair(daNormal, caNormal),
                                        {daTexture, caTexCoord},
                                        {daColor, caColor},
                                        {daEdgeFlag, caEdgeFlag},
                                        {daVertex, caVertex}})
        if (drawn.Contains(member)) arrays |= array;
    UseClientArrays(arrays);
    generation_ = ClientArraysGeneration();
    const auto point = [&](TZylArray member, TClientArray array) {
        if (drawn.Contains(member))
            PointClientArray(array, singles[member], reinterpret_cast<const double*>(vectors_[member].data()));
    };
    point(daNormal, caNormal);
    SetCapability(GL_TEXTURE_2D, drawn.Contains(daTexture));
    point(daTexture, caTexCoord);
    if (drawn.Contains(daColor)) glColorPointer(4, GL_FLOAT, 0, colors_.data());
    if (drawn.Contains(daEdgeFlag)) glEdgeFlagPointer(0, edgeFlags_.data());
    point(daVertex, caVertex);
}

bool TZylPrimitivePoints::HandedOver() const {
    return handOver_ != 0 && handOver_ == currentHandOver && generation_ == ClientArraysGeneration();
}

void TZylPrimitivePoints::AfterRender(TZylCustomView*) { TakeBack(); }

void TZylPrimitivePoints::TakeBack() {
    KeepClientArrays();
    ReleaseClientArrays();
    currentHandOver = 0;
}

void TZylPrimitivePoints::Keep() {
    KeepClientArrays();
    currentHandOver = 0;
}

void TZylPrimitivePoints::Assign(const TPersistent* source) {
    const auto* const other = dynamic_cast<const TZylPrimitivePoints*>(source);
    if (!other || other == this) return;
    SetDefineArrays(other->defineArrays_);
    SetRenderArrays(other->renderArrays_);
    SetSize(std::max(other->size_, count_));
    TZylPointItem item;
    for (int i = 0; i < other->count_; ++i) {
        other->GetPoint(i, item);
        Add(item);
    }
}

void TZylPrimitivePoints::WriteValues(IZylExchange& exchange) {
    TZylPointItem item;
    bool tinted = false;
    for (int i = 0; i < count_; ++i) {
        GetPoint(i, item);
        item.WriteComp(exchange, "Point");
        tinted = tinted || IsTinted(item);
    }
    const bool drawn = renderArrays_.Contains(daColor) && !Colors().empty();
    if (drawn != tinted) exchange.addtag("DrawColors", drawn, tinted);
}

void TZylPrimitivePoints::ReadValues(IZylExchange& exchange) {
    if (exchange.getvalue("DrawColors", false))
        Introduce(daColor);
    else if (!exchange.getvalue("DrawColors", true))
        Define({daColor});
}

void TZylPrimitivePoints::Introduce(TZylArray member) {
    if (defineArrays_.Contains(member)) return;
    Define({member});
    SetRenderArrays(renderArrays_ + TZylArrays{member});
}

TZylExchangeable* TZylPrimitivePoints::ReadComp(IZylExchange& exchange, const TXMLTag& tag) {
    if (tag.Name != "Point") return nullptr;
    if (count_ == kMaxMeshPoints) {
        if (!std::exchange(overflowReported_, true))
            exchange.Error(mlError, "The points after the first " + std::to_string(count_) + " are skipped.");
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
