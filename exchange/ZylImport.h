#pragma once

// Private to exchange/: what the importers share. An import raises events, and their handlers may destroy the importer
// or what it is filling. So an import holds all components by links, and reaches them through Alive.

#include "core/ZylObj.h"
#include "exchange/ZylCustomExchange.h"

namespace korvu {

/// Of a name from a file, so much is used. A name is repeated for all that bears it, so its length needs a limit.
inline constexpr std::size_t kLongestImportedName = 255;

struct EImportAbandoned : Exception {
    EImportAbandoned() : Exception("Loading stopped: the target node or its items were destroyed.") {}
};

/// The target of a link; ends the import when it is gone.
template <class T>
T& Alive(const TLink<T>& link) {
    if (!link) throw EImportAbandoned();
    return *link.Get();
}

/// The anchor of the node, made if need be; ends the import when its making has destroyed the node or it.
inline TZylNode& AnchorOf(const TLink<TZylNode>& node) {
    TZylAnchor* const anchor = Alive(node).GetAnchor();
    if (!anchor || !node) throw EImportAbandoned();
    return *anchor;
}

/// Calls `load`, unless the importer is `busy` with another. An abandoned import becomes a critical message.
void RunImport(TZylCustomExchange& importer, bool& busy, const std::function<void()>& load);

}  // namespace korvu
