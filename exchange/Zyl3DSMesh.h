#pragma once

// Private to exchange/: the meshes of a 3DS file.

#include <array>
#include <vector>

#include "exchange/Zyl3DSChunk.h"
#include "objects/ZylPrimClasses.h"

namespace korvu {

/// A triangle mesh of a 3DS file, on its way into a mesh object.
class T3DSMesh {
public:
    static constexpr int kNoGroup = -1;

    struct TFace {
        std::array<int, 3> Corners{};
        /// A position in `Groups`.
        int Group = kNoGroup;
        /// Faces with equal masks are one smoothing group.
        std::uint32_t Mask = 0;
    };

    /// Reads a ckMesh chunk. The points go straight into an empty store, which must outlive this object.
    T3DSMesh(const T3DSChunk& chunk, TZylPrimitivePoints& points);

    /// The material name of each group of faces.
    const std::vector<std::string_view>& Groups() const { return groups_; }
    const std::vector<TFace>& Faces() const { return faces_; }
    /// How many faces were left out because they use points that do not exist.
    int SkippedFaces() const { return skippedFaces_; }

    /// Gives each further smoothing group that uses a point a copy of it.
    void SplitSmoothingGroups();
    /// Marks the coincident points that serve the same smoothing group to share their normal. Without a split
    /// before, that is all coincident points.
    void MergeSmoothingGroups();

private:
    void ReadPoints(T3DSChunk& chunk);
    void ReadTextureCoordinates(T3DSChunk& chunk);
    void ReadFaces(T3DSChunk& chunk);
    void ReadGroup(T3DSChunk& chunk, std::span<TFace> faces);
    void ReadSmoothing(T3DSChunk& chunk, std::span<TFace> faces);

    TZylPrimitivePoints& points_;
    std::vector<std::string_view> groups_;
    std::vector<TFace> faces_;
    int skippedFaces_ = 0;
    /// The mask that each point serves; empty in a mesh without smoothing groups.
    std::vector<std::optional<std::uint32_t>> served_;
};

}  // namespace korvu
