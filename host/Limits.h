#pragma once

namespace korvu {

/// Divides every limit on what a small file may expand to: the points of a mesh, the pixels of a picture and the
/// like. It is 1 except in the fuzz targets. Their instrumented code is so slow and large that an input at the true
/// limits would look like a hang or a runaway allocation; at a fraction, only one that gets round a limit does.
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
inline constexpr int kLimitDivisor = 64;
#else
inline constexpr int kLimitDivisor = 1;
#endif

/// Of one picture.
inline constexpr int kMostPixels = 8192 * 8192 / kLimitDivisor;

}  // namespace korvu
