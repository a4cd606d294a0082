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

/// All of it refers to the table, and goes with it.
struct TZylDXFImport::TScene {
    struct TBlock {
        TLink<TZylNode> Node;
        TZylMathVector Base;
    };

    /// Those of the file that `execute` reads, in step with their nodes.
    std::optional<TDxfBlocks> Blocks;
    std::vector<TBlock> Built;
    /// The meshes of the node that is being read, by name.
    TLink<TZylNode> LayersOf;
    std::unordered_map<std::string, TDxfLayer> Layers;
    /// How many points the entities of each layer of the block or section being read will add.
    std::unordered_map<std::string_view, int> LikelyPoints;
    /// In which order the names of all meshes were met, by name in capitals.
    std::unordered_map<std::string, std::size_t> LayerNumbers;
};

}  // namespace korvu
