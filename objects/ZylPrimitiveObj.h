#pragma once

#include "core/ZylGL.h"
#include "core/ZylObj.h"
#include "objects/ZylPrimClasses.h"

namespace korvu {

class TBitmap;

/// What a document holds of a mesh: the parameters only, the points too, or the whole built mesh.
enum TZylStoreMode { smDefault, smPoints, smAll };
inline constexpr std::string_view TZylStoreModeStr[] = {"smDefault", "smPoints", "smAll"};

/// An edge from point X to point Y.
using T2DIntPoint = TPoint;

/// Strips side by side. Pair k of strip s is the point First + s * StripStep + k * PairStep and then the point
/// StripStep further on, or these two the other way round.
struct TZylStripGrid {
    int First = 0;
    int Strips = 0;
    int Pairs = 0;
    int StripStep = 0;
    int PairStep = 1;
    bool Reversed = false;
};

/// A mesh: a store of points and the index lists that draw them.
///
/// A render that finds the mesh not `Inited` builds it. A shape supplies InitPoints and InitPrimitives for that; a
/// program may instead fill a plain mesh and set `Inited` itself. The operations work on the mesh as it stands, so
/// OnAfterInit is the place for them. Nothing here gives a change notice.
class TZylPrimitiveObj : public TZylObject {
    KORVU_CLASS
public:
    explicit TZylPrimitiveObj(TComponent* owner);
    ~TZylPrimitiveObj() override;

    // Building.

    /// Clears the mesh, builds it and raises OnAfterInit. After an exception it is not `Inited`; EMeshTooLarge
    /// comes before anything is cleared or allocated when PointsToBuild is above the limit.
    virtual void Init();
    bool Inited() const { return inited_; }
    void SetInited(bool value) { inited_ = value; }
    /// How many points the parameters ask for, without building. A double, so that no product of counts overflows.
    virtual double PointsToBuild() const { return 0; }
    /// About how many index lists. A long, narrow grid takes more memory for these than for its points.
    virtual double ListsToBuild() const { return 1; }

    /// Clears the points and the lists, and resets `StoreMode` and `Inited`.
    virtual void ClearAll();
    virtual void ClearPoints();
    virtual void ClearPrimitives();

    /// Builders and operations compute the normals anew when they have changed the geometry.
    bool AutoCalcNormals() const { return autoCalcNormals_; }
    void SetAutoCalcNormals(bool value) { autoCalcNormals_ = value; }
    /// Every build resets it to smDefault; a class that needs another mode sets it while it builds.
    TZylStoreMode StoreMode() const { return storeMode_; }
    void SetStoreMode(TZylStoreMode value) { storeMode_ = value; }

    TZylPrimitivePoints& Points() { return points_; }
    const TZylPrimitivePoints& Points() const { return points_; }
    TZylTextureFlags& TextureFlags() { return textureFlags_; }
    const TZylTextureFlags& TextureFlags() const { return textureFlags_; }
    void SetTextureFlags(const TZylTextureFlags& value) { textureFlags_.Assign(&value); }

    // The index lists, in drawing order. The mesh owns them. A position behind the last one gives null or does
    // nothing; a negative one raises EListError.

    int PrimitiveCount() const { return static_cast<int>(lists_.size()); }
    TZylPrimitiveArray* GetPrimitive(int i) const;
    /// Appends an empty list with the object's links and `Textured`, and returns its position.
    int AddPrimitiveArray(int type);
    /// The same, returning the list.
    TZylPrimitiveArray& NewPrimitiveArray(int type);
    /// The first list of that type, or else a new one.
    TZylPrimitiveArray& GetPrimitiveArray(int type);
    /// Appends one list of that type for each strip.
    void AddStrips(int type, const TZylStripGrid& grid);
    void AddIndex(int value, int listIndex = 0);
    /// The range is cut to the lists that there are.
    void DeletePrimitiveArray(int i, int count = 1);

    /// These set the same for every list, which may then be given its own.
    bool Textured() const override { return points_.RenderArrays().Contains(daTexture); }
    void SetTextured(bool value) override;
    void SetTexture(TZylTexture* value) override;
    void SetAttributes(TZylAttributes* value) override;
    void SetMaterial(TZylMaterial* value) override;

    // What is derived from the positions.

    /// For each point its master: the lowest of the coincident points with that flag bit, or the point itself.
    iArray CalcMaster(int bit) const;
    /// Each normal becomes the mean direction of the faces at its point, and at the coincident ones for a
    /// SharedNormal point; (0, 0, 1) where there is no face.
    void CalcNormals();
    /// The texture coordinates by `TextureFlags`, of one point or of all; txStandard leaves them as they are.
    void CalcTexturePoint(int i);
    void CalcTexture();
    /// The edges that only one face or line uses, between masters and in the order of their first points.
    /// `master` is a result of CalcMaster; without it, that for SharedPosition is taken.
    std::vector<T2DIntPoint> GetOpenEdges() const { return GetOpenEdges(CalcMaster(SharedPosition)); }
    std::vector<T2DIntPoint> GetOpenEdges(std::span<const int> master) const;
    /// The point of a list that is nearest to `v`, the first of several; -1 when there is none.
    int GetNearPoint(int listIndex, const TZylMathVector& v) const;

    // Changing the mesh.

    /// Appends another mesh, which is built first if need be, and returns the number of its first point here. When
    /// that build deletes either mesh, nothing is appended and the result is -1.
    int AddPrimitiveObj(TZylPrimitiveObj& other);
    /// Splits a triangle of a GL_TRIANGLES list into four at the middles of its sides.
    void SplitTriangle(int listIndex, int triangle);
    /// Turns every face over; the normals stay.
    void Invert();
    /// Lifts each point along its normal by the brightness of the bitmap at its texture coordinate, white by almost
    /// `height`. The bitmap repeats so many times between the coordinates 0 and 1.
    void SetReliefBitmap(const TBitmap& bitmap, float height, float repeatU, float repeatV);

    /// Makes a solid of faces, and walls of lines: a copy is moved by `depth` along the normals, or by a vector,
    /// and walls of `segments` quads join the open edges. With `loops` a wall runs smoothly along a whole chain of
    /// edges. The forms with a texture, even a null one, give the walls texture coordinates of their own.
    /// A vector that points to the front of the faces leaves the solid inside out: Invert the mesh first.
    void Extrude(double depth, int segments, bool loops);
    void Extrude(double depth, int segments, bool loops, TZylTexture* texture);
    void ExtrudeByVec(const TZylMathVector& v, int segments, bool loops);
    void ExtrudeByVec(const TZylMathVector& v, int segments, bool loops, TZylTexture* texture);
    void ExtrudePrimitiveObj(double depth, int segments, bool loops, bool byVector, bool texturedWalls,
                             const TZylMathVector& vec, TZylTexture* texture);

    /// Removing a point disables the lists that use it. One point is replaced by the last; the points behind a
    /// longer range move down.
    void FreePoint(int point);
    void FreePoints(int start, int num);
    /// Removes the points that no enabled list uses, as FreePoint would from the last one down.
    void FreeUnusedPoints();

    /// A mesh of lines that shows the normals. This object owns it; it is in no node.
    TZylPrimitiveObj* CreateNormalVecObj(double length);
    /// A node with a label for each point that shows its number. That of point i stands off by `distance` + i *
    /// `step` times the normal. This object owns the node; it is in no other.
    TZylNode* CreateLabelNode(double distance, double step);

    // Copies and documents.

    void PrefetchRenderData() const override;

    /// Copies the mesh, `Inited`, `TextureFlags` and `Texture`. The new lists have no material or attributes and
    /// are not textured.
    void Assign(const TPersistent* source) override;
    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;
    TZylExchangeable* ReadComp(IZylExchange& exchange, const TXMLTag& tag) override;
    void ReadRef(IZylExchange& exchange) override;
    /// For a reader that has come to the end of the mesh's tag. Reports and drops the enabled lists that do not fit
    /// the points. Returns false, after reporting it, for a mesh that is too large to build, which must be skipped.
    bool CheckRead(IZylExchange& exchange);

    /// The end of every build.
    TNotifyEvent OnAfterInit;

protected:
    /// The two steps of a build, with CalcTexture between them. A handler that they raise may delete the mesh.
    virtual void InitPoints() {}
    virtual void InitPrimitives() {}

    /// For the setter of a size or a count: stores the value and marks the mesh out of date, even if the value is
    /// not new.
    template <class T>
    void Reshape(T& field, const std::type_identity_t<T>& value) {
        field = value;
        inited_ = false;
    }

    /// How much of the mesh a document gets; `StoreMode` unless the class knows better.
    virtual TZylStoreMode StoreModeToWrite() const { return storeMode_; }

    void DoRender(TZylCustomView* view) override;
    KORVU_KEEPS_KNOWN_STATE(TZylPrimitiveObj)

private:
    class TExtrusion;
    struct TLook;
    struct TDrawRecord;

    /// Is the list drawn, and does it count for the operations?
    bool Active(const TZylPrimitiveArray& list) const { return list.Enabled() && list.Fits(points_.Count()); }
    /// Renders the look of a list, each part as the list has it when the part's turn comes, and sets its texturing.
    /// False when a handler has deleted the mesh or the view, or has left no such list to draw.
    bool RenderLook(TZylCustomView* view, int listIndex);
    /// Renders a look whose parts have no handlers, and sets its texturing. False when the mesh or the view has gone.
    bool RenderLook(TZylCustomView* view, const TLook& look);
    /// Hands the points over again if another mesh has taken the arrays, and sets the look's texturing.
    void PrepareToDraw(TZylCustomView* view, const TLook& look);
    /// Each list on its own, with a name for each where the view picks.
    void DrawEachList(TZylCustomView* view);
    /// The runs of the draw record, each in one call where it can be; each list on its own where a look has
    /// handlers.
    void DrawRuns(TZylCustomView* view);
    /// Hands the points to OpenGL with the copies of the draw record, which every view draws: picking finds what is
    /// painted, even after a write through an editing span that has ended.
    void HandOverPoints();
    /// Brings the draw record up to date with the lists and the points.
    const TDrawRecord& DrawRecord();

    TZylPrimitivePoints points_;
    std::vector<std::unique_ptr<TZylPrimitiveArray>> lists_;
    std::unique_ptr<TDrawRecord> drawRecord_;
    TZylTextureFlags textureFlags_;
    TZylStoreMode storeMode_ = smDefault;
    bool inited_ = false;
    bool autoCalcNormals_ = true;
};

}  // namespace korvu
