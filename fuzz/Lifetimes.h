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
    doRender,   // item: renders it into the view, in the handler of a view's or a node's OnRender
    doOwnCall,  // call, value: an OpenGL call of the program's own (TOwnCall), in the frame that is drawing
    doHold,     // mesh, array: takes an edit span of the mesh's points and holds it
    doWrite,    // span and point, value: writes through a held span, for as long as the store lets it last
    doLists,    // mesh, how: deletes index lists of the mesh, or its points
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
    kOwnObject,  // the program's own class, which draws with OpenGL calls and client arrays of its own
    kOwnMesh,    // the same class as a mesh, whose drawing takes the place of the mesh's
    kKinds
};

/// The habits of kOwnObject and kOwnMesh, the bits of the owner byte divided by 3 (at most 85). The first four add
/// arrays to the vertices, as TClientArray numbers them; the others disable the arrays after the drawing, draw
/// outlines, and set a green glow.
enum TOwnHabit {
    ohNormals = 1,
    ohTexCoords = 2,
    ohColors = 4,
    ohEdgeFlags = 8,
    ohTidy = 16,
    ohOutline = 32,
    ohGlows = 64
};

/// The calls of doOwnCall. The arrays are pointed at memory of the program's own.
enum TOwnCall { ocPolygonMode, ocMaterial, ocEnableArray, ocDisableArray, ocPointArray, kOwnCalls };

/// An input that begins with this byte is read in the language above. Any other is read in the first language,
/// whose steps ended with doIdle and whose kinds with kExchange, so that the findings written in it keep their
/// meaning.
inline constexpr char kSecondLanguageMark = '\xF2';

/// The counts that the bytes of an input choose a step and a kind from.
struct TLanguage {
    int Steps;
    int Kinds;
};
inline constexpr TLanguage kFirstLanguage{doIdle + 1, kExchange + 1};
inline constexpr TLanguage kSecondLanguage{kSteps, kKinds};

}  // namespace korvu::lifetimes
