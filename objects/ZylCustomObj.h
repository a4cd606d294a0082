#pragma once

#include "objects/ZylCoincidence.h"
#include "objects/ZylPrimitiveObj.h"

namespace korvu {

/// The corners of one face of a custom mesh, counted from 1. For a corner that does not exist, reading gives the
/// zero vector and writing does nothing.
class TZylPrimitiveInterface : public TObject {
public:
    explicit TZylPrimitiveInterface(TZylPrimitiveObj& mesh) : mesh_(mesh) {}

    TZylMathVector GetPoint(int corner) const { return mesh_.Points().GetVector(PointAt(corner)); }
    /// The other faces that meet there follow.
    void SetPoint(int corner, const TZylMathVector& v) { mesh_.Points().SetVector(PointAt(corner), daVertex, v); }

private:
    friend class TZylCustomObj;

    int PointAt(int corner) const;

    TZylPrimitiveObj& mesh_;
    int corners_ = 0;
    int list_ = 0;
    /// The position of corner 1 in the list.
    int first_ = 0;
};

/// A mesh that the program describes face by face in OnConstruct. Corners that coincide are welded into one point,
/// so the faces are shaded smoothly across it. Documents hold the whole mesh.
class TZylCustomObj : public TZylPrimitiveObj {
    KORVU_CLASS
public:
    explicit TZylCustomObj(TComponent* owner);

    /// The corners run counter-clockwise seen from the front. All triangles go into one list, all quads into another.
    void AddTriangle(const TZylMathVector& a, const TZylMathVector& b, const TZylMathVector& c);
    void AddQuad(const TZylMathVector& a, const TZylMathVector& b, const TZylMathVector& c, const TZylMathVector& d);
    /// The newest point since the last CloseEdges that coincides with `v`, or else a new one.
    int GetPointIndex(const TZylMathVector& v);
    /// Keeps later faces from being welded to the present ones, which leaves a sharp edge between them.
    void CloseEdges();

    /// Face number `index`, from 1, of the first list of that type; null when there is none. Only GL_TRIANGLES and
    /// GL_QUADS have corners. The mesh has one such object, which each call points at another face.
    TZylPrimitiveInterface* GetInterface(int index, int primitiveType);

    /// Raised in each build, when the mesh is empty, for the handler to add the faces.
    TNotifyEvent OnConstruct;

protected:
    KORVU_KEEPS_KNOWN_STATE(TZylCustomObj)
    void InitPrimitives() override;

private:
    /// What is known of the points at one revision of the store.
    struct TWeldIndex {
        std::uint64_t Revision = 0;
        /// So many points at the start are known to carry WeldBarrier.
        int Closed = 0;
        /// The finder has those of the first `Seen` points that come after the last barrier.
        int Seen = 0;
        TPointFinder Finder = TPointFinder();
    };

    void AddFace(int type, std::initializer_list<TZylMathVector> corners);
    /// Catches up with whatever has been done to the store.
    void UpdateWeldIndex();

    TZylPrimitiveInterface face_{*this};
    TWeldIndex weld_;
};

}  // namespace korvu
