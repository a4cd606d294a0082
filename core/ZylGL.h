#pragma once

// OpenGL and GLU, the scope guards that keep their stacks balanced, and the state that several classes set alike.

#include <cstdint>

#include <GL/gl.h>
#include <GL/glu.h>

#include "core/ZylDefs.h"

namespace korvu {

/// Saves the modelview matrix, which must be the current one, until the end of the scope. Scopes nest to any depth,
/// however small OpenGL's own stack is.
class TMatrixScope {
public:
    TMatrixScope();
    TMatrixScope(const TMatrixScope&) = delete;
    TMatrixScope& operator=(const TMatrixScope&) = delete;
    ~TMatrixScope();
};

/// Save and restore the top of one matrix stack, such as GL_TEXTURE. Both leave the modelview matrix the current one.
void PushMatrix(GLenum stack);
void PopMatrix(GLenum stack);

/// Saves all attribute state until the end of the scope, and then calls ForgetRenderedState.
class TAttribScope {
public:
    TAttribScope() { glPushAttrib(GL_ALL_ATTRIB_BITS); }
    TAttribScope(const TAttribScope&) = delete;
    TAttribScope& operator=(const TAttribScope&) = delete;
    ~TAttribScope();
};

/// Makes the next material, attributes and texture set their state even if they were the last ones rendered. Call
/// it after changing or restoring such state behind their backs.
void ForgetRenderedState();

inline void SetCapability(GLenum capability, bool on) { on ? glEnable(capability) : glDisable(capability); }

// The client arrays that meshes draw from. Within one render, the arrays that a mesh has enabled stay so for the
// next mesh, which changes only those that it draws otherwise. Before any handler runs and when the outermost
// render ends, all five are disabled and the edge flag is set again, so what other code sees is as if each mesh
// had done so itself.

enum TClientArray : unsigned { caNormal = 1, caTexCoord = 2, caColor = 4, caEdgeFlag = 8, caVertex = 16 };

/// Enables these arrays. While nothing else has touched the arrays since they were last disabled, it also disables
/// the others; otherwise it leaves them as they are.
void UseClientArrays(unsigned arrays);
/// A mesh is done with its arrays, which stay enabled until the next mesh or ReleaseClientArrays.
void KeepClientArrays();
/// Disables all five arrays and sets the edge flag, if a mesh has kept its arrays. Counts a new generation.
void ReleaseClientArrays();
/// Other code may change the arrays from now on: releases them, and trusts nothing about them afterwards.
void ForgetClientArrays();
/// Changes whenever the arrays have been taken away from the mesh that enabled them.
std::uint64_t ClientArraysGeneration();
/// Points the normal, texture coordinate or vertex array at three values a point: `drawn` in single precision, which
/// OpenGL reads without converting them, or else `stored`. Once the arrays are released, whoever asks OpenGL for the
/// array finds `stored`, as if that had been handed over.
void PointClientArray(TClientArray array, const float* drawn, const double* stored);

/// Switches the smoothing of points, lines and polygons on, with the alpha blending that it needs, or off.
void ApplyAntialiasing(bool on);

/// Switches blending on with the mode's function. tmNone switches it off, unless antialiasing needs it.
void ApplyTransparency(TZylTransparencyMode mode, bool antialiasing = false);

/// lsSolid switches stippling off. The low four bits of `shift` rotate the pattern to the left.
void ApplyLineStipple(TZylLineStipple style, int factor = 1, int shift = 0);

void ApplyHint(GLenum target, TZylQuality quality);

}  // namespace korvu
