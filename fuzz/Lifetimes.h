#pragma once

// The language of the inputs of the lifetimes target. Each step takes two bytes after it, which choose what it
// works on; a byte past the end of the input reads as 0.

namespace korvu::lifetimes {

enum TStep {
    doCreate,   // kind, owner
    doLink,     // what, to what: a material to an object, an item to a node, a scene to a view...
    doShare,    // node, item
    doCache,    // item
    doPaint,    // view
    doPick,     // view, point and way
    doImage,    // view, size
    doSave,     // exchange, node
    doLoad,     // exchange, node
    doDelete,   // anything
    doHandler,  // component, event and length: the next bytes are the handler's program; 0xFF alone throws
    doMerge,    // mesh, other mesh
    doRemove,   // node, how
    doChange,   // item, how
    doIdle,     // lets the application handle its events
    kSteps
};

enum TKind {
    kView,
    kCamera,
    kNode,
    kCachedNode,
    kSphere,
    kBox,
    kMesh,
    kCustom,
    kTube,
    kText,
    kLabel,
    kMaterial,
    kTexture,
    kAttributes,
    kLight,
    kExchange,
    kKinds
};

}  // namespace korvu::lifetimes
