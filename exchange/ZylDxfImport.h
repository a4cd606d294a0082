#pragma once

#include "exchange/ZylCustomExchange.h"

namespace korvu {

/// Imports DXF drawings in text form: lines, polylines, polyface meshes, arcs, circles, faces, solids and the
/// insertions of blocks.
///
/// Each layer becomes a mesh in `ObjectNode`, named after the layer and the node, without normals. Each block becomes
/// a node in the anchor, which its insertions share. Points stay as the file has them; the scale of `ObjectNode`
/// makes the drawing one unit large.
class TZylDXFImport : public TZylCustomExchange {
    KORVU_CLASS
public:
    using TZylCustomExchange::TZylCustomExchange;

    /// Adds to what the node holds. Raises EFileError, and EConvertError for a number that is none, naming its line;
    /// what was read up to there stays. Of a drawing that is cut short it imports what is there, and says so in
    /// `Messages`. A call during a load does nothing.
    void LoadFromFile(const std::string& fileName) override;

private:
    bool busy_ = false;
};

/// 1, 2, 3 and so on, over the whole run of the program. It gives insertions their tags and names.
int getunifiedId();

}  // namespace korvu
