#pragma once

// Private to exchange/: the entities of a DXF file, turned into points and index lists.

#include <array>

#include "exchange/ZylDxfGroups.h"
#include "exchange/ZylImport.h"
#include "objects/ZylPrimitiveObj.h"

namespace korvu {

/// Measures the points that are read through it. The box always holds the origin.
class TDxfExtents {
public:
    TDxfPoint Findxyz(const TDxfRange& entity, int code);
    TZylMathVector Size() const { return max_ - min_; }

private:
    TZylMathVector min_, max_;
};

/// Adds the entities of one layer to its mesh. The readers raise EConvertError before they have added anything.
class TDxfLayer {
public:
    TDxfLayer(TZylPrimitiveObj& mesh, TDxfExtents& extents) : mesh_(&mesh), extents_(&extents) {}

    /// A handler may have destroyed it. The readers then end the import.
    bool HasMesh() const { return static_cast<bool>(mesh_); }

    /// How many points an entity needs, as far as its name tells.
    static int LikelyPoints(const TDxfRange& entity);
    /// How many corners it gives a frame to draw at most.
    static std::int64_t MostPoints(const TDxfRange& entity);

    void parseline(const TDxfRange& line);
    /// Returns how many face records it had to leave out.
    int parsepolygon(const TDxfRange& polyline);
    /// An ARC or a CIRCLE.
    void parsearc(const TDxfRange& arc);
    /// A 3DFACE or a SOLID.
    void parse3dface(const TDxfRange& face);

private:
    static constexpr int kLayerColor = -1;

    /// Returns the number of the first.
    int AddPoints(std::span<const TZylMathVector> positions, int colorNumber = kLayerColor);
    /// The list that all entities with that type of primitive share.
    TZylPrimitiveArray& FindPrimitive(int type);
    /// The list for the points of a polyline.
    TZylPrimitiveArray& OutlineList(int count, int flags);
    TZylPrimitiveObj& Mesh() const { return Alive(mesh_); }

    TLink<TZylPrimitiveObj> mesh_;
    TDxfExtents* extents_;
    /// Where the list of each type was last found. Every arc has a list of its own, so a search may be long.
    std::array<int, GL_POLYGON + 1> positions_{};
};

}  // namespace korvu
