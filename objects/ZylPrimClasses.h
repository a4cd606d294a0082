#pragma once

// What a mesh is made of: the point store, the index lists that draw it, and the rule for texture coordinates.

#include <optional>

#include "core/ZylClass.h"
#include "host/Limits.h"

namespace korvu {

class TZylAttributes;
class TZylMaterial;
class TZylTexture;

inline constexpr int kMaxMeshPoints = 16'000'000 / kLimitDivisor;

/// A mesh would get more than kMaxMeshPoints points, or a list more indices than such a mesh can use.
struct EMeshTooLarge : Exception {
    using Exception::Exception;
};

/// A count of points as an int; a negative one gives 0. Raises EMeshTooLarge above kMaxMeshPoints. Multiply in
/// double, which cannot overflow: `CheckedPointCount((slices + 1.0) * (stacks + 1.0))`.
int CheckedPointCount(double count);

/// The points of a grid of so many quads. A double, which the product cannot overflow.
constexpr double GridPoints(int outer, int inner) { return (outer + 1.0) * (inner + 1.0); }

/// A generous guess at the memory of a mesh, with its indices and the ring that a tube keeps for each list.
constexpr double MeshBytes(double points, double lists) { return 100 * points + 800 * lists; }

/// What a store or a list adds to its `Size` when it lacks room for `missing` entries: a multiple of 120. The memory
/// behind it grows geometrically.
constexpr int GrowthFor(int missing) { return (missing + 119) / 120 * 120; }

/// The arrays of a point store. The first four also serve as the `arrayType` of its accessors.
enum TZylArray { daVertex, daNormal, daTexture, daColor, daEdgeFlag, daFlag };
using TZylArrays = TSet<TZylArray>;

// The numbers of the bits in a point's flag byte.

/// The point shares its normal with the coincident points that carry this bit too.
inline constexpr int SharedNormal = 0;
/// The same for its position.
inline constexpr int SharedPosition = 1;
/// A custom mesh welds no further corners to the point.
inline constexpr int WeldBarrier = 2;

/// A value with the number of its latest change, which caches of what is made of it go by. It is read as it is and
/// written only through Change, which takes the next number of its `Kind`, so no code can write it and leave such a
/// cache standing. The numbers of a kind rise and are never given twice.
template <class Kind, class Value>
class TRevised {
public:
    const Value& operator*() const { return value_; }
    const Value* operator->() const { return &value_; }
    /// For writing; it counts as a change whatever is written, or if nothing is.
    Value& Change() {
        revision_ = ++latest_;
        return value_;
    }
    std::uint64_t Revision() const { return revision_; }
    /// That of the latest change of any value of the kind.
    static std::uint64_t Latest() { return latest_; }

private:
    static inline std::uint64_t latest_ = 0;
    Value value_;
    std::uint64_t revision_ = ++latest_;
};

/// One point on its way into or out of a store, in single precision.
class TZylPointItem : public TZylProperty {
    KORVU_CLASS
public:
    TZylVector& Point() { return point_; }
    TZylNormal& Normal() { return normal_; }
    TZylVector& Texture() { return texture_; }
    TZylColor& Color() { return color_; }
    const TZylVector& Point() const { return point_; }
    const TZylNormal& Normal() const { return normal_; }
    const TZylVector& Texture() const { return texture_; }
    const TZylColor& Color() const { return color_; }
    void SetPoint(const TZylVector& value) { point_.Assign(&value); }
    void SetNormal(const TZylNormal& value) { normal_.Assign(&value); }
    void SetTexture(const TZylVector& value) { texture_.Assign(&value); }
    void SetColor(const TZylColor& value) { color_.Assign(&value); }

    /// Only the low byte reaches a store.
    int Flag() const { return flag_; }
    void SetFlag(int value) { flag_ = value; }
    bool EdgeFlag() const { return edgeFlag_; }
    void SetEdgeFlag(bool value) { edgeFlag_ = value; }

    /// Resets all but the colour.
    void Clear() override;
    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;

private:
    TZylVector point_;
    TZylNormal normal_;
    TZylVector texture_;
    TZylColor color_;
    int flag_ = 0;
    bool edgeFlag_ = true;
};

/// The points of a mesh, in parallel arrays that OpenGL reads as they are.
///
/// Where a point or an array does not exist, setters do nothing and getters give zero. Vectors and colours exist
/// up to `Size`, flags up to `Count`. Growing beyond kMaxMeshPoints raises EMeshTooLarge and changes nothing.
class TZylPrimitivePoints : public TZylProperty {
    KORVU_CLASS
public:
    /// The points in use. Setting it makes `Size` the same; a negative value is ignored by both.
    int Count() const { return drawn_->Count; }
    void SetCount(int value);
    /// The points that there is room for. New entries are zero, but white and with the edge flag set.
    int Size() const { return drawn_->Size; }
    void SetSize(int value);
    /// The memory that the arrays take.
    std::size_t Bytes() const;

    /// The arrays that exist.
    TZylArrays DefineArrays() const { return drawn_->DefineArrays; }
    void SetDefineArrays(TZylArrays value);
    /// Adds to `DefineArrays`.
    void Define(TZylArrays arrays) { SetDefineArrays(DefineArrays() + arrays); }
    /// The arrays that are drawn. daFlag here switches linked updates on; see SetVector.
    TZylArrays RenderArrays() const { return drawn_->RenderArrays; }
    void SetRenderArrays(TZylArrays value);

    /// Each returns the number of the (first) new point, and makes room for 120 more when the store is full.
    /// The first gives -1 when there are no positions; the last copies no flag bytes.
    virtual int Add(double x, double y, double z);
    virtual int Add(const TZylMathVector& position, const TZylMathVector& normal, const TZylMathVector& texture);
    virtual int Add(const TZylPointItem& item);
    virtual int Add(const TZylPrimitivePoints& other);
    /// The points behind the range move down. The range is cut to the store.
    void Delete(int start, int num);

    /// `arrayType` is daVertex, daNormal or daTexture.
    TZylMathVector GetVector(int i, int arrayType = daVertex) const;
    /// With linked updates, the position of a SharedPosition point and the normal of a SharedNormal point also go
    /// to the coincident points with that bit, which takes a pass over the store.
    void SetVector(int i, int arrayType, const TZylMathVector& v);
    /// One coordinate of a vector or, with daColor, one of the four parts of a colour.
    double GetValues(int i, int coord, int arrayType) const;
    void SetValues(int i, int coord, int arrayType, double value);

    /// `bit` is 0 to 7.
    bool GetFlag(int i, int bit) const;
    void SetFlag(int i, int bit, bool value);
    /// Sets or clears SharedNormal and SharedPosition.
    void SetShared(int i, bool normal, bool position);
    /// True where there is none.
    bool GetEdgeFlag(int i) const;
    void SetEdgeFlag(int i, bool value);

    /// Leaves the members of the item alone whose arrays do not exist.
    void GetPoint(int i, TZylPointItem& item) const;
    void SetPoint(int i, const TZylPointItem& item);
    /// Gives point `to` all that point `from` has, without linked updates.
    void CopyPoint(int from, int to);
    bool EqualPos(int i, int j) const;

    /// Whole arrays of `Count` entries, or none when the array does not exist. A span lasts until the store grows
    /// or shrinks, and one for editing only until the store is next drawn or used, as with the lists: a mesh draws
    /// copies, which a later write through the old span leaves as they are. The fast way to fill a store is SetCount
    /// and then these; they make no linked updates.
    std::span<const TZylMathVector> Positions() const { return InUse(drawn_->Vectors[daVertex]); }
    std::span<const TZylMathVector> Normals() const { return InUse(drawn_->Vectors[daNormal]); }
    std::span<const TZylMathVector> TexCoords() const { return InUse(drawn_->Vectors[daTexture]); }
    std::span<const TZylColorParams> Colors() const { return InUse(drawn_->Colors); }
    /// 0 or 1 (GL_FALSE or GL_TRUE), as OpenGL takes them.
    std::span<const std::uint8_t> EdgeFlags() const { return InUse(drawn_->EdgeFlags); }
    std::span<const std::uint8_t> Flags() const { return InUse(flags_); }
    std::span<TZylMathVector> EditPositions();
    std::span<TZylMathVector> EditNormals();
    std::span<TZylMathVector> EditTexCoords();
    std::span<TZylColorParams> EditColors();
    std::span<std::uint8_t> EditFlags();

    /// For those who keep an index of the points: it changes whenever a point may have moved, gone, or gained or
    /// lost WeldBarrier. Adding points and setting any other flag leave it as it is, so that an index can take in
    /// new points as they come: the custom mesh's welding adds each point and marks it SharedPosition, and would
    /// otherwise rebuild its index for every point.
    std::uint64_t Revision() const { return revision_; }
    /// Changes with every change of what is drawn: the arrays, their values, the sets or the count. No two stores
    /// share one.
    std::uint64_t DrawRevision() const { return drawn_.Revision(); }

    /// Sets these arrays to zero.
    void ClearArrays(TZylArrays arrays);
    /// Moves a point by `distance` times its normal, with linked updates.
    void LiftPoint(int i, double distance);
    /// These two change positions only.
    void ScalePoints(double x, double y, double z);
    void MovePoints(double x, double y, double z);

    /// Hands the arrays to OpenGL, in place of any other store's, and switches texturing by daTexture.
    void BeforeRender(TZylCustomView*) { HandOver({}); }
    /// The same, with the positions, normals and texture coordinates from copies in single precision where given.
    void HandOver(const std::array<const float*, 3>& singles);
    /// Does OpenGL still have these arrays, where and as they are now?
    bool HandedOver() const;
    /// Takes back whichever arrays were handed over.
    static void AfterRender(TZylCustomView* view);
    /// The same, once the next mesh has said which of the arrays it needs, or before other code may see them.
    static void Keep();

    /// Takes the source's array sets and appends its points, rounded to single precision.
    void Assign(const TPersistent* source) override;
    /// A document does not name the arrays. Reading a point that is not white, or whose edge flag is off, defines that
    /// array and draws it; only where this would be wrong for the colours does the key "DrawColors" say so.
    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;
    /// Points beyond kMaxMeshPoints are reported and skipped.
    TZylExchangeable* ReadComp(IZylExchange& exchange, const TXMLTag& tag) override;

private:
    /// What OpenGL reads of the store, and what a mesh's draw record is made of.
    struct TDrawn {
        /// Each has `Size` entries, or none where it is not defined.
        std::array<std::vector<TZylMathVector>, 3> Vectors;
        std::vector<TZylColorParams> Colors;
        std::vector<std::uint8_t> EdgeFlags;
        int Size = 0, Count = 0;
        TZylArrays DefineArrays{daVertex, daNormal, daTexture, daFlag};
        TZylArrays RenderArrays{daVertex, daNormal, daFlag};
    };

    template <class Array>
    auto InUse(Array& array) const -> decltype(std::span(array)) {
        return std::span(array).first(array.empty() ? 0 : Count());
    }

    /// The only way to write what is drawn. It tells the draw records, and OpenGL no longer has the arrays as they
    /// are.
    TDrawn& Change() {
        handOver_ = 0;
        return drawn_.Change();
    }
    /// Calls `visit(array, member, blank)` for each of the six arrays.
    template <class Visitor>
    void ForEachArray(TDrawn& drawn, Visitor visit);
    bool HasVector(int i, int arrayType) const;
    /// Defines and draws an array, unless it exists already.
    void Introduce(TZylArray member);
    void MakeRoom(int more);
    /// For every change that Revision tells of.
    void Revise() { ++revision_; }
    int Append();
    void StoreItem(int i, const TZylPointItem& item);

    /// Written through Change alone.
    TRevised<TZylPrimitivePoints, TDrawn> drawn_;
    /// `Size` entries, or none when daFlag is not defined. No draw reads them.
    std::vector<std::uint8_t> flags_;
    std::uint64_t revision_ = 0;
    /// Which hand-over gave OpenGL the arrays; 0 once what is drawn has changed.
    std::uint64_t handOver_ = 0;
    /// The point whose tag is being read.
    std::unique_ptr<TZylPointItem> itemRead_;
    bool overflowReported_ = false;
};

/// Point numbers that are drawn as one kind of OpenGL primitive, with a look of their own.
class TZylPrimitiveArray : public TZylProperty {
    KORVU_CLASS
public:
    /// `type` is GL_POINTS to GL_POLYGON.
    explicit TZylPrimitiveArray(int type);

    /// The indices in use. Setting it makes `Size` the same; a negative value is ignored by both.
    int Count() const { return drawn_->Count; }
    void SetCount(int value);
    /// The indices that there is room for; a full list makes room for 120 more.
    int Size() const { return static_cast<int>(drawn_->Indices.size()); }
    void SetSize(int value);
    /// The memory that the indices take.
    std::size_t Bytes() const { return drawn_->Indices.size() * sizeof(int); }

    /// Outside `Size`, reading gives -1 and writing does nothing.
    int GetIndices(int i) const { return i >= 0 && i < Size() ? drawn_->Indices[i] : -1; }
    void SetIndices(int i, int value);
    /// The `Count` indices. A span lasts until the list grows or shrinks, and one for editing only until the list
    /// is next drawn or used. The fast way to fill a list is SetCount and then EditIndices.
    std::span<const int> Indices() const { return std::span(drawn_->Indices).first(Count()); }
    std::span<int> EditIndices();

    void AddIndex(int value) {
        if (Count() == Size()) MakeRoom(1);
        TDrawn& drawn = drawn_.Change();
        drawn.Indices[drawn.Count++] = value;
    }
    /// The values must not lie in this list.
    void AddIndices(std::span<const int> values);
    void AddIndices(std::initializer_list<int> values) { AddIndices(std::span(values.begin(), values.size())); }
    /// Appends first, first + 1 and so on.
    void AddRange(int first, int count);
    /// Appends the indices of a list of the same type, each plus `offset`; another type adds nothing.
    void Add(const TZylPrimitiveArray& other, int offset);
    /// The position and the range are limited to the list.
    void Insert(int position, int value);
    void Delete(int start, int num);

    /// A list that has indices changes only among the outlines and the polygon, between the two strips, and by
    /// the two conversions below; any other change is refused.
    int Type() const { return drawn_->Type; }
    void SetType(int value);
    /// From strips, fans and quads. Every face keeps its winding.
    void SwitchToTriangles();
    /// From strips.
    void SwitchToQuads();
    /// Turns every face over.
    void Invert();

    /// A disabled list is not drawn and does not count for normals, edges or extrusion.
    bool Enabled() const { return drawn_->Enabled; }
    void SetEnabled(bool value) { drawn_.Change().Enabled = value; }
    /// Is the type one of OpenGL's, and does every index lie in a store of so many points? A mesh treats a list
    /// that does not fit as disabled. Only the first call after a change looks at the indices.
    bool Fits(int pointCount) const;

    /// A textured list without a `Texture` shows the one that was rendered last; with one that is disabled or empty
    /// it is drawn plain.
    bool Textured() const { return drawn_->Textured; }
    void SetTextured(bool value) { drawn_.Change().Textured = value; }
    TZylTexture* Texture() const { return drawn_->Texture.Get(); }
    void SetTexture(TZylTexture* value);
    TZylAttributes* Attributes() const { return drawn_->Attributes.Get(); }
    void SetAttributes(TZylAttributes* value);
    TZylMaterial* Material() const { return drawn_->Material.Get(); }
    void SetMaterial(TZylMaterial* value);

    /// Has it indices enough for one point, line or face of its type?
    bool MakesPrimitives() const;
    /// The draw call alone, which a list that makes no primitive leaves out. OpenGL must have the arrays of a store
    /// that the list fits.
    void ProceedDirectRendering() const;

    /// Changes with every edit of the indices, the type, the switches or the links, and no two lists share one.
    std::uint64_t Revision() const { return drawn_.Revision(); }
    /// The revision of the latest edit of any list.
    static std::uint64_t LatestRevision() { return decltype(drawn_)::Latest(); }

    /// Copies the indices, `Type`, `Enabled` and `Texture`.
    void Assign(const TPersistent* source) override;
    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;
    void ReadRef(IZylExchange& exchange) override;

private:
    /// All that a draw reads of the list, and what a mesh's draw record is made of.
    struct TDrawn {
        /// `Size` entries.
        iArray Indices;
        int Count = 0;
        int Type = 0;
        bool Enabled = true;
        bool Textured = false;
        TLink<TZylTexture> Texture;
        TLink<TZylAttributes> Attributes;
        TLink<TZylMaterial> Material;
    };

    void MakeRoom(std::size_t more);
    /// Counts so many more entries in, and returns them to be filled.
    std::span<int> Extend(std::size_t more);
    void Replace(int type, iArray indices);

    /// Written through Change alone.
    TRevised<TZylPrimitiveArray, TDrawn> drawn_;
    /// The highest index plus one as Fits found it, at that revision.
    mutable int pointsNeeded_ = 0;
    mutable std::uint64_t fitted_ = 0;
};

/// How a mesh gets its texture coordinates. A change shows after the next build, one of `EnvMapping` at once.
class TZylTextureFlags : public TZylProperty {
    KORVU_CLASS
public:
    /// With txStandard each shape lays the texture out in its own way; the others go by position.
    TZylTextureMode Mode() const { return mode_; }
    void SetMode(TZylTextureMode value) { mode_ = value; }

    /// X is the first texture coordinate, Y the second.
    double ShiftX() const { return shiftX_; }
    double ShiftY() const { return shiftY_; }
    double ScaleX() const { return scaleX_; }
    double ScaleY() const { return scaleY_; }
    void SetShiftX(double value) { shiftX_ = value; }
    void SetShiftY(double value) { shiftY_ = value; }
    void SetScaleX(double value) { scaleX_ = value; }
    void SetScaleY(double value) { scaleY_ = value; }
    /// The texture coordinate at (s, t), scaled and then shifted.
    TZylMathVector Map(double s, double t) const { return {s * scaleX_ + shiftX_, t * scaleY_ + shiftY_, 0}; }
    /// The layout of function surfaces and tubes, in which a larger scale spreads the picture instead of repeating
    /// it. Zero unless the mode is txStandard.
    TZylMathVector MapInversely(double s, double t) const {
        return mode_ == txStandard ? ToVec(s / scaleX_ - shiftX_, t / scaleY_ - shiftY_, 0) : ZEROVEC;
    }

    /// The centre of the rings of txSphereZ.
    TZylVector& ParamVector() { return paramVector_; }
    const TZylVector& ParamVector() const { return paramVector_; }
    void SetParamVector(const TZylVector& value) { paramVector_.Assign(&value); }

    /// Textured lists mirror their texture as a sphere map.
    bool EnvMapping() const { return envMapping_; }
    void SetEnvMapping(bool value) { envMapping_ = value; }

    void Assign(const TPersistent* source) override;
    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;
    TZylExchangeable* ReadComp(IZylExchange& exchange, const TXMLTag& tag) override;

private:
    TZylTextureMode mode_ = txStandard;
    double shiftX_ = 0, shiftY_ = 0;
    double scaleX_ = 1, scaleY_ = 1;
    TZylVector paramVector_;
    bool envMapping_ = false;
};

}  // namespace korvu
