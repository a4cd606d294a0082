#pragma once

// Help with support questions: a report on the OpenGL installation, boxes for errors, and two self-checks.

#include "core/ZylClass.h"

namespace korvu {

class TZylView;

/// One state query of the report.
struct TGetValue {
    std::string_view Name;
    unsigned Enum = 0;
    /// 'b', 'i' or 'f' for booleans, integers or floats; 's' for a string of OpenGL, 'S' for one of GLU.
    char Kind = 'i';
    /// At most 16.
    int Count = 1;
};
extern const std::array<TGetValue, 212> GetValues;

/// The driver files that the report lists. "opengl32.dll" and "glu32.dll" stand for the system's OpenGL and GLU
/// libraries; the others do not exist on this platform.
inline constexpr std::string_view GraphicDriverDLL[] = {"opengl32.dll", "opengl.dll", "glu32.dll",   "glu.dll",
                                                        "glut32.dll",   "glut.dll",   "nvoglnt.dll", "nv4_disp.dll",
                                                        "mga64.dll",    "mga64.sys",  "g400icd.dll", "nv4_mini.sys"};

/// Shows the system's text for an `errno` value in a message box; nothing for 0.
void TestError(int errorCode);
/// Shows the pending OpenGL error, if there is one.
void ShowGLError();

/// The product, the date, the driver files and the state of OpenGL, in lines that end in CR LF. The view's context
/// is left current and its `Tag` becomes 0. Without a view it reports the context that is current, if any.
std::string GetReportString(TZylView* view);
/// Raises EFileError.
void SaveReportFile(const std::string& fileName, TZylView* view);

/// Do all elements differ by less than `tolerance`?
bool MatrixEqual(const TZylMatrix& a, const TZylMatrix& b);
/// Do Execute and CalcMatrix give the same matrix? It works inside a frame and outside; false without OpenGL.
bool TransformEqual(const TZylTransformation& transformation);

}  // namespace korvu
