#pragma once

#include "objects/ZylTube.h"

namespace korvu::tubeshow {

/// Numbered like the tags of the menu.
enum class TTubeShape { Cup = 1, Bottle, Scoop, Helix, Random };

/// Gives an empty tube the sections of a shape. The random one is different each time.
void AddSections(TZylTube& tube, TTubeShape shape);

}  // namespace korvu::tubeshow
