#include "core/ZylGL.h"

#include <array>
#include <bit>
#include <cfenv>
#include <utility>
#include <vector>
#if defined(__x86_64__) || defined(__i386__)
#include <fpu_control.h>
#include <xmmintrin.h>
#endif

#include "core/ZylAttr.h"
#include "core/ZylDisplayList.h"
#include "core/ZylMat.h"
#include "core/ZylTex.h"

namespace korvu {
namespace {

/// OpenGL promises 32 modelview matrices; the rest is left to the program's own handlers.
constexpr int kStackedMatrices = 20;

int matrixDepth = 0;

/// What is known of the client arrays: the ones that are enabled, if `arraysKnown`, and whether a mesh has kept them.
unsigned enabledArrays = 0;
bool arraysKnown = false;
bool arraysKept = false;
std::uint64_t arraysGeneration = 1;

/// The arrays that point at values in single precision, and the values in double precision that stand for them.
std::array<const double*, 3> substitutes{};

/// Where the meshes have pointed each array since the arrays were last released; nothing is known of them before.
/// Meshes that share their values need not point the arrays again.
struct TPointed {
    GLenum Type = 0;
    const void* Values = nullptr;
};
std::array<TPointed, 3> pointed{};

int VectorArrayIndex(TClientArray array) { return array == caNormal ? 0 : array == caTexCoord ? 1 : 2; }

void PointVectorArray(TClientArray array, GLenum type, const void* values) {
    if (array == caNormal) glNormalPointer(type, 0, values);
    if (array == caTexCoord) glTexCoordPointer(3, type, 0, values);
    if (array == caVertex) glVertexPointer(3, type, 0, values);
}

/// Shows every array as the values in double precision that it was given. A mesh that drew from the others must
/// hand its arrays over again.
void RestorePointers() {
    for (const TClientArray array : {caNormal, caTexCoord, caVertex}) {
        if (const double* stored = std::exchange(substitutes[VectorArrayIndex(array)], nullptr)) {
            PointVectorArray(array, GL_DOUBLE, stored);
            ++arraysGeneration;
        }
    }
    pointed = {};
}

constexpr std::pair<TClientArray, GLenum> kClientArrays[] = {{caNormal, GL_NORMAL_ARRAY},
                                                             {caTexCoord, GL_TEXTURE_COORD_ARRAY},
                                                             {caColor, GL_COLOR_ARRAY},
                                                             {caEdgeFlag, GL_EDGE_FLAG_ARRAY},
                                                             {caVertex, GL_VERTEX_ARRAY}};
std::vector<std::array<double, 16>> spilledMatrices;

void SpillMatrix() { glGetDoublev(GL_MODELVIEW_MATRIX, spilledMatrices.emplace_back().data()); }

void RestoreSpilledMatrix() {
    glLoadMatrixd(spilledMatrices.back().data());
    spilledMatrices.pop_back();
}

// For the whole process, also where the program has unmasked them: a division by zero, an invalid operation or an
// overflow gives an infinity or a NaN rather than a trap, and results round to nearest.
bool MaskFloatingPointExceptions() {
#if defined(__x86_64__) || defined(__i386__)
    // The x87 unit, which long doubles use: all six exceptions masked, a 64-bit significand, rounding to nearest and
    // the infinity control, which it has ignored since the 387.
    fpu_control_t x87 = 0x133F;
    _FPU_SETCW(x87);
    // The vector unit, which computes float and double. Each has the precision of its type there, so it has no
    // precision control to set.
    _mm_setcsr((_mm_getcsr() & ~_MM_ROUND_MASK) | _MM_MASK_MASK | _MM_ROUND_NEAREST);
#else
    fedisableexcept(FE_ALL_EXCEPT);
    fesetround(FE_TONEAREST);
#endif
    return true;
}

// Object code, which a tutorial links, starts this as the shared library does.
const bool floatingPointMasked = MaskFloatingPointExceptions();

}  // namespace

TMatrixScope::TMatrixScope() {
    if (matrixDepth < kStackedMatrices)
        glPushMatrix();
    else
        TZylDisplayList::RunLive(nullptr, SpillMatrix);
    ++matrixDepth;
}

TMatrixScope::~TMatrixScope() {
    if (--matrixDepth < kStackedMatrices)
        glPopMatrix();
    else
        TZylDisplayList::RunLive(nullptr, RestoreSpilledMatrix);
}

void PushMatrix(GLenum stack) {
    glMatrixMode(stack);
    glPushMatrix();
    glMatrixMode(GL_MODELVIEW);
}

void PopMatrix(GLenum stack) {
    glMatrixMode(stack);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
}

TAttribScope::~TAttribScope() {
    glPopAttrib();
    ForgetRenderedState();
}

void ForgetRenderedState() {
    RedrawTextures();
    SetLastRenderedAttributes(nullptr);
    SetLastRenderedMaterial(nullptr);
}

void UseClientArrays(unsigned arrays) {
    if (arraysKept && !arraysKnown) ReleaseClientArrays();
    if (arraysKept && (enabledArrays & caEdgeFlag) != 0) glEdgeFlag(GL_TRUE);
    arraysKept = false;
    for (const auto& [array, state] : kClientArrays) {
        if ((arrays & array) != 0 && (!arraysKnown || (enabledArrays & array) == 0)) glEnableClientState(state);
        if ((arrays & array) == 0 && arraysKnown && (enabledArrays & array) != 0) glDisableClientState(state);
    }
    enabledArrays = arrays;
}

void KeepClientArrays() { arraysKept = true; }

void PointClientArray(TClientArray array, const float* drawn, const double* stored) {
    const int index = VectorArrayIndex(array);
    substitutes[index] = drawn ? stored : nullptr;
    const TPointed target{drawn ? GLenum{GL_FLOAT} : GLenum{GL_DOUBLE},
                          drawn ? static_cast<const void*>(drawn) : stored};
    if (pointed[index].Type == target.Type && pointed[index].Values == target.Values) return;
    PointVectorArray(array, target.Type, target.Values);
    pointed[index] = target;
}

void ReleaseClientArrays() {
    RestorePointers();
    if (!arraysKept) return;
    for (const auto& [array, state] : kClientArrays) glDisableClientState(state);
    glEdgeFlag(GL_TRUE);
    arraysKept = false;
    arraysKnown = true;
    enabledArrays = 0;
    ++arraysGeneration;
}

void ForgetClientArrays() {
    ReleaseClientArrays();
    arraysKnown = false;
    ++arraysGeneration;
}

std::uint64_t ClientArraysGeneration() { return arraysGeneration; }

void ApplyAntialiasing(bool on) {
    for (const GLenum smoothing : {GL_POINT_SMOOTH, GL_LINE_SMOOTH, GL_POLYGON_SMOOTH}) SetCapability(smoothing, on);
    if (!on) return;
    for (const GLenum hint : {GL_POINT_SMOOTH_HINT, GL_LINE_SMOOTH_HINT, GL_POLYGON_SMOOTH_HINT})
        glHint(hint, GL_NICEST);
    ApplyTransparency(tmAlpha);
}

void ApplyTransparency(TZylTransparencyMode mode, bool antialiasing) {
    switch (mode) {
        case tmAlpha: glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); break;
        case tmAddAlpha: glBlendFunc(GL_SRC_ALPHA, GL_ONE); break;
        case tmAddColor: glBlendFunc(GL_DST_COLOR, GL_SRC_COLOR); break;
        case tmSubColor: glBlendFunc(GL_ONE_MINUS_DST_COLOR, GL_ONE_MINUS_SRC_COLOR); break;
        default:  // tmNone, and a value beyond the modes
            if (!antialiasing) glDisable(GL_BLEND);
            return;
    }
    glEnable(GL_BLEND);
}

void ApplyLineStipple(TZylLineStipple style, int factor, int shift) {
    const bool stippled = style != lsSolid && InTable(Stipples, style);
    SetCapability(GL_LINE_STIPPLE, stippled);
    if (stippled) glLineStipple(factor, std::rotl(Stipples[style], shift & 15));
}

void ApplyHint(GLenum target, TZylQuality quality) {
    constexpr GLenum kHints[] = {GL_FASTEST, GL_NICEST, GL_DONT_CARE};
    glHint(target, EntryOf(kHints, quality, GL_DONT_CARE));
}

}  // namespace korvu
