#include "core/ZylGL.h"

#include <array>
#include <bit>
#include <cfenv>
#include <vector>
#if defined(__x86_64__) || defined(__i386__)
#include <fpu_control.h>
#include <xmmintrin.h>
#endif

#include "core/ZylAttr.h"
#include "core/ZylDisplayList.h"
#include "core/ZylKnownState.h"
#include "core/ZylMat.h"
#include "core/ZylTex.h"

namespace korvu {
namespace {

/// OpenGL promises 32 modelview matrices; the rest is left to the program's own handlers.
constexpr int kStackedMatrices = 20;

int matrixDepth = 0;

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
    TKnownState::Current().Forget();
}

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
