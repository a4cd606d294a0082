#pragma once

// The product's identity, and the enumerations that several units share. A table named after a type with `Str`
// behind it holds the words by which scene documents know its values.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace korvu {

class TZylCustomView;

class TProductInfo {
public:
    /// The major version in the high word, the minor one in the low word.
    int GetVersion() const { return 0x00030002; }
    int GetBuild() const { return 180; }
    /// "Version 3.2, Build 180".
    std::string GetVersionString() const;
    /// The maker's and the product's name, each followed by a blank.
    std::string GetName() const;
    std::string GetCopyright() const;
    /// The primary language identifier of the user's locale.
    int GetLanguage() const;
    /// The product's page for that language, followed by a blank.
    std::string GetInternetaddress() const;
};

inline constexpr TProductInfo ProductInfo;

/// The form designer's palette pages.
inline constexpr std::string_view kCorePage = "Korvu";
inline constexpr std::string_view kObjectsPage = "Korvu Obj";

/// Coordinates closer than this count as equal.
inline constexpr float tolerance = 0.001F;

/// What a view is rendering for.
enum TZylDrawMode : int { dmNothing, dmWindow, dmBitmap, dmSelection, dmPick };

enum TZylPolygonMode : int { pmPoint, pmLine, pmFill };
inline constexpr std::string_view TZylPolygonModeStr[] = {"pmPoint", "pmLine", "pmFill"};

enum TZylCullFace : int { cfNone, cfFront, cfBack };
inline constexpr std::string_view TZylCullFaceStr[] = {"cfNone", "cfFront", "cfBack"};

enum TZylShadeModel : int { smFlat, smSmooth };
inline constexpr std::string_view TZylShadeModelStr[] = {"smFlat", "smSmooth"};

enum TZylTransparencyMode : int { tmNone, tmAlpha, tmAddAlpha, tmAddColor, tmSubColor };
inline constexpr std::string_view TZylTransparencyModeStr[] = {"tmNone", "tmAlpha", "tmAddAlpha", "tmAddColor",
                                                               "tmSubColor"};

enum TZylDepthAlign : int { daStandard, daForeground, daBackground };
inline constexpr std::string_view TZylDepthAlignStr[] = {"daStandard", "daForeground", "daBackground"};

enum TZylLineStipple : int { lsClear, lsDash, lsDot, lsDashDot, lsDashDotDot, lsSolid };
inline constexpr std::string_view TZylLineStippleStr[] = {"lsClear",   "lsDash",       "lsDot",
                                                          "lsDashDot", "lsDashDotDot", "lsSolid"};
inline constexpr std::uint16_t Stipples[] = {0x0000, 0xF0F0, 0x5555, 0x7272, 0xEAEA, 0xFFFF};

enum TZylQuality : int { quFastest, quNicest, quDontCare };
inline constexpr std::string_view TZylQualityStr[] = {"quFastest", "quNicest", "quDontCare"};

enum TZylFogMode : int { fmLinear, fmExp, fmExp2 };
inline constexpr std::string_view TZylFogModeStr[] = {"fmLinear", "fmExp", "fmExp2"};

enum TZylTextureMode : int {
    txStandard,
    txLinearX,
    txLinearY,
    txLinearZ,
    txLinearXY,
    txLinearYZ,
    txLinearZX,
    txSphereZ
};
inline constexpr std::string_view TZylTextureModeStr[] = {"txStandard", "txLinearX",  "txLinearY",  "txLinearZ",
                                                          "txLinearXY", "txLinearYZ", "txLinearZX", "txSphereZ"};

// An order names OpenGL calls as they are made, so the last step named is the first to act on a vertex. The value
// three further on is the same sequence backwards.
//
// The last three words of both tables are not the names of their values. Stored documents depend on that; forms
// use the true names.

enum TZylRotationOrder : int { roXYZ, roXZY, roYXZ, roZYX, roYZX, roZXY };
inline constexpr std::string_view TZylRotationOrderStr[] = {"roXYZ", "roXZY", "roYXZ", "roYZX", "roZXY", "roZYX"};

enum TZylTransformationOrder : int { toRotTraSca, toRotScaTra, toTraRotSca, toScaTraRot, toTraScaRot, toScaRotTra };
inline constexpr std::string_view TZylTransformationOrderStr[] = {"toRotTraSca", "toRotScaTra", "toTraRotSca",
                                                                  "toTraScaRot", "toScaRotTra", "toScaTraRot"};

using TZylRenderEvent = std::function<void(TZylCustomView* view)>;
/// `progress` runs from 0 to 1.
using TZylProgressEvent = std::function<void(double progress, const std::string& message)>;

}  // namespace korvu
