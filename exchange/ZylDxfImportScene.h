#pragma once

// Private to exchange/: what TZylDXFImport keeps while it reads a drawing.

#include <optional>
#include <unordered_map>

#include "exchange/ZylDxfBlocks.h"
#include "exchange/ZylDxfImport.h"
#include "exchange/ZylDxfLayer.h"

namespace korvu {

struct TZylDXFImport::TTable {
    /// The text of the file, in which a zero byte ends each value.
    std::string Pool;
    TDxfStructure Structure;
    /// An entry of AddKey that still waits for the place of its value.
    std::optional<int> PendingCode;
};

/// All of it refers to the table, and goes with it. Three maps find what belongs to a layer, each by its own key:
/// a layer's name is the file's (group 8), and the name of its mesh is the layer's followed by the node's.
struct TZylDXFImport::TScene {
    struct TBlock {
        TLink<TZylNode> Node;
        TZylMathVector Base;
    };

    /// Those of the file that `execute` reads, in step with their nodes.
    std::optional<TDxfBlocks> Blocks;
    std::vector<TBlock> Built;
    /// The node whose meshes Meshes holds.
    TLink<TZylNode> MeshesOf;
    /// By the name of a mesh as it stands: the last direct item of that name in MeshesOf, when it is a mesh.
    std::unordered_map<std::string, TDxfLayer> Meshes;
    /// By the name of a layer: how many points the entities of the block or section being read will add to it.
    std::unordered_map<std::string_view, int> LikelyPoints;
    /// By the name of a mesh in capitals, over the whole import: the order in which the names were first met, which
    /// chooses the colour of a new mesh.
    std::unordered_map<std::string, std::size_t> MeshNumbers;
};

}  // namespace korvu
