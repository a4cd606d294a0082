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

/// Makes the next material, attributes and texture set their state even if they were the last ones rendered, and
/// trusts nothing else that the library knows of OpenGL's state. Call it after changing or restoring such state
/// behind their backs.
void ForgetRenderedState();

inline void SetCapability(GLenum capability, bool on) { on ? glEnable(capability) : glDisable(capability); }

/// Switches the smoothing of points, lines and polygons on, with the alpha blending that it needs, or off.
void ApplyAntialiasing(bool on);

/// Switches blending on with the mode's function. tmNone switches it off, unless antialiasing needs it.
void ApplyTransparency(TZylTransparencyMode mode, bool antialiasing = false);

/// lsSolid switches stippling off. The low four bits of `shift` rotate the pattern to the left.
void ApplyLineStipple(TZylLineStipple style, int factor = 1, int shift = 0);

void ApplyHint(GLenum target, TZylQuality quality);

}  // namespace korvu
