#pragma once

// Private to exchange/: the entities of a DXF file, turned into points and index lists.

#include <array>
#include <optional>

#include "exchange/ZylDxfGroups.h"
#include "exchange/ZylImport.h"
#include "objects/ZylPrimitiveObj.h"

namespace korvu {

/// The colour of a colour number of the format; a negative one stands for the colour of the mesh.
TZylColorParams PalletColor(const TZylPrimitiveObj& mesh, int number);
/// The position of the first index list of an OpenGL primitive type, or the number of lists when there is none.
int FirstListOf(const TZylPrimitiveObj& mesh, int type);

/// The corners of a face of a polyface mesh, counted from 0.
struct TDxfFaceRecord {
    /// From a VERTEX entity.
    explicit TDxfFaceRecord(const TDxfRange& vertex);

    bool Fits(int pointCount) const { return Count >= 3 && std::ranges::max(Corners) < pointCount; }

    std::array<int, 4> Corners{};
    int Count = 0;
};

/// What the VERTEX entities of a POLYLINE give.
struct TDxfVertices {
    /// A VERTEX with its point and its flags: a point, or else a face record.
    void Add(const TDxfRange& vertex, const TZylMathVector& point, int flags);

    std::vector<TZylMathVector> Points;
    std::vector<TDxfFaceRecord> Faces;
};

/// Adds the entities of one layer to its mesh.
class TDxfLayer {
public:
    explicit TDxfLayer(TZylPrimitiveObj& mesh) : mesh_(&mesh) {}

    /// A handler may have destroyed it. The builders then end the import.
    bool HasMesh() const { return static_cast<bool>(mesh_); }
    TZylPrimitiveObj& Mesh() const { return Alive(mesh_); }

    /// How many points an entity needs, as far as its name tells.
    static int LikelyPoints(const TDxfRange& entity);
    /// How many corners it gives a frame to draw at most.
    static std::int64_t MostPoints(const TDxfRange& entity);

    void AddLine(const TZylMathVector& start, const TZylMathVector& end);
    /// With the flags and the colour number of the POLYLINE. Returns how many face records it had to leave out.
    int AddPolyline(const TDxfVertices& vertices, int flags, int colorNumber);
    /// Angles in degrees; no centre gives an empty strip.
    void AddArc(const std::optional<TZylMathVector>& centre, double radius, double start, double end);
    /// A face of three or four corners.
    void AddFace(std::span<const TZylMathVector> corners);

private:
    static constexpr int kLayerColor = -1;

    /// Returns the number of the first.
    int AddPoints(std::span<const TZylMathVector> positions, int colorNumber = kLayerColor);
    /// The list that all entities with that type of primitive share.
    TZylPrimitiveArray& FindPrimitive(int type);
    /// The list for the points of a polyline.
    TZylPrimitiveArray& OutlineList(int count, int flags);

    TLink<TZylPrimitiveObj> mesh_;
    /// Where the list of each type was last found. Every arc has a list of its own, so a search may be long.
    std::array<int, GL_POLYGON + 1> positions_{};
};

}  // namespace korvu
