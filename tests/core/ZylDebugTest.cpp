#include <cstring>
#include <filesystem>

#include <gmock/gmock.h>

#include "core/ZylDebug.h"
#include "host/Files.h"
#include "tests/support/Desktop.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Stage.h"

namespace korvu {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;
using testing::StartsWith;

/// The rest of the line that begins so.
std::string After(const std::string& report, const std::string& start) {
    const std::size_t at = report.find("\r\n" + start);
    if (at == std::string::npos) return "no such line";
    const std::size_t from = at + 2 + start.size();
    return report.substr(from, report.find("\r\n", from) - from);
}

TEST(Debug, TheReportNamesTheRealLibrariesAndNeedsNoContext) {
    TGLContext::ReleaseCurrent();
    const std::string report = GetReportString(nullptr);
    EXPECT_THAT(report, StartsWith("Korvu Report\r\nKorvu Version 3.2, Build 180\r\nVersion 1.01\r\n"));
    for (const auto& [name, library] : {std::pair{"opengl32.dll", "GL.so"}, {"glu32.dll", "libGLU.so"}}) {
        const std::string path = After(report, std::string("Filename=") + name + "\r\nPath=");
        EXPECT_THAT(path, HasSubstr(library));
        EXPECT_TRUE(std::filesystem::exists(path));
    }
    EXPECT_THAT(report, HasSubstr("Filename=mga64.sys\r\nPath=" + SysErrorMessage(ENOENT) + "\r\n\r\nFilename="));
    EXPECT_THAT(report, HasSubstr("OpenGL Status View\r\n\r\nDC 0\r\nHGLRC 0\r\nGL_ACCUM_ALPHA_BITS=0\r\n"));
}

TEST(Debug, TheReportShowsTheStateOfTheView) {
    TStage stage(120, 90);
    stage.WindowShot();
    stage.View.SetCurrent(true);
    glEnable(GL_LIGHT7);
    stage.View.SetCurrent(false);

    const TScratchFolder folder;
    SaveReportFile("report.txt", &stage.View);
    const std::string report = ReadFile("report.txt");
    EXPECT_NE(After(report, "HGLRC "), "0");
    EXPECT_EQ(After(report, "GL_VIEWPORT="), "0,0,120,90");
    EXPECT_EQ(After(report, "GL_COLOR_WRITEMASK="), "true,true,true,true");
    EXPECT_THAT(report, HasSubstr("GL_LIGHT7=true\r\nGL_LIGHTING=false\r\nGL_LIGHT_MODEL_AMBIENT=0.2,0.2,0.2,1\r\n"));
    EXPECT_EQ(After(report, "GL_PACK_SKIP_ROWS ="), "0");
    EXPECT_THAT(After(report, "GLU_VERSION="), StartsWith("1."));
    EXPECT_EQ(std::ranges::count(report, '\n'), 7 + 12 * 3 + 5 + 212 + 1) << "no query is refused";

    glEnable(GL_TRIANGLES);
    EXPECT_THAT(GetReportString(nullptr), HasSubstr("\r\ninvalid enumerant\r\nGL_ACCUM_BLUE_BITS="));
    EXPECT_THROW(SaveReportFile("missing/report.txt", nullptr), EFileError);
    stage.View.SetCurrent(false);
}

TEST(Debug, BoxesAppearOnlyForErrors) {
    const TCapturedMessages messages;
    const TSharedContextScope context;
    TestError(0);
    ShowGLError();
    TestError(EACCES);
    glLineWidth(-1);
    ShowGLError();
    EXPECT_THAT(messages.Captions, ElementsAre("ErrorMessage", "Error"));
    EXPECT_THAT(messages.Texts, ElementsAre(std::strerror(EACCES), "invalid value"));
}

TEST(Debug, MatricesAreEqualWithinTheTolerance) {
    TZylMatrix a, b;
    b.SetValue(3, 3, 0.0009);
    EXPECT_TRUE(MatrixEqual(a, b));
    for (const double value : {-0.0011, std::nan("")}) {
        b.SetValue(3, 3, value);
        EXPECT_FALSE(MatrixEqual(a, b));
    }
}

TEST(Debug, OpenGLAndTheLibraryAgreeOnEveryKindOfTransformation) {
    TZylTransformation transformation;
    transformation.Rotation().SetValues(25, 130, 290);
    transformation.Scale().SetValues(2, -0.5F, 3);
    transformation.Translation().SetValues(1, -4, 7);
    for (int order = 0; order < 6; ++order)
        for (int rotationOrder = 0; rotationOrder < 6; ++rotationOrder)
            for (const bool invert : {false, true})
                for (const bool camera : {false, true}) {
                    transformation.SetOrder(static_cast<TZylTransformationOrder>(order));
                    transformation.Rotation().SetOrder(static_cast<TZylRotationOrder>(rotationOrder));
                    transformation.SetInvert(invert);
                    transformation.SetIsCamera(camera);
                    EXPECT_TRUE(TransformEqual(transformation)) << order << rotationOrder << invert << camera;
                }

    transformation.Translation().SetX(1e9F);
    EXPECT_FALSE(TransformEqual(transformation)) << "OpenGL reckons in single precision";
}

}  // namespace
}  // namespace korvu
