#pragma once

// What the fuzzers do with an input, and the tests with the seeds and the findings. It takes an application.

#include <string>
#include <string_view>
#include <vector>

namespace korvu {

/// Why a file was refused, wholly or in part. Empty for a sound one.
using TComplaints = std::vector<std::string>;

/// Each treats its input as a program would, in a scratch folder. Only the first load may raise, and only what it is
/// documented to; any other exception escapes as a finding.
///
/// A scene is loaded, built, saved, loaded again and built again. Where there is OpenGL, it is also rendered. What
/// follows the first zero byte of a document becomes the file "side" beside it.
TComplaints TryDocument(std::string_view input);
TComplaints Try3DS(std::string_view input);
TComplaints TryDxf(std::string_view input);
/// Is loaded in every scale mode, triangulated, saved and loaded again. Its length picks the other settings.
TComplaints TryPointData(std::string_view input);
/// Is read and written, and the copy is treated as another input.
TComplaints TryForm(std::string_view input);

/// Runs the input as a program of operations on a pool of components of every kind, which handlers run too.
/// Nothing is refused: the operations that make no sense where they are do nothing, or raise what they document.
TComplaints TryLifetimes(std::string_view input);

/// Small sound files that between them reach every class, chunk and entity.
std::vector<std::string> DocumentSeeds();
std::vector<std::string> Seeds3DS();
std::vector<std::string> DxfSeeds();
std::vector<std::string> PointDataSeeds();
std::vector<std::string> FormSeeds();
/// Programs that between them run every operation and raise every kind of handler.
std::vector<std::string> LifetimeSeeds();

/// The bytes of a white picture; `extension` is "bmp" or "png".
std::string PictureFile(int width, int height, const std::string& extension);

struct TFuzzTarget {
    /// That of its program, its dictionary and its folder of findings.
    std::string_view Name;
    TComplaints (*Try)(std::string_view input);
    std::vector<std::string> (*Seeds)();
};

inline constexpr TFuzzTarget kFuzzTargets[] = {
    {"document", TryDocument, DocumentSeeds}, {"3ds", Try3DS, Seeds3DS},    {"dxf", TryDxf, DxfSeeds},
    {"points", TryPointData, PointDataSeeds}, {"form", TryForm, FormSeeds}, {"lifetimes", TryLifetimes, LifetimeSeeds}};

}  // namespace korvu
