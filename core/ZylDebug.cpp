#include "core/ZylDebug.h"

#include <algorithm>
#include <cerrno>

#include "core/ZylView.h"
#include "host/Dialogs.h"
#include "host/Files.h"
#include "host/System.h"

namespace korvu {
namespace {

constexpr std::string_view kRule = "-----------------------------------";

void AddLines(std::string& report, std::initializer_list<std::string_view> lines) {
    for (const std::string_view line : lines) report.append(line).append("\r\n");
}

std::string AsText(const GLubyte* text) { return text ? reinterpret_cast<const char*>(text) : ""; }

/// Takes the pending error; empty when there is none.
std::string GLErrorText() {
    const GLenum error = glGetError();
    return error == GL_NO_ERROR ? "" : AsText(gluErrorString(error));
}

std::string DriverPath(std::string_view name) {
    const std::string path = name == "opengl32.dll" ? LibraryPath("glGetString")
                             : name == "glu32.dll"  ? LibraryPath("gluGetString")
                                                    : "";
    return path.empty() ? SysErrorMessage(ENOENT) : path;
}

// The texture environment does not answer to the general queries.

void GetIntegers(GLenum name, GLint* values) {
    name == GL_TEXTURE_ENV_MODE ? glGetTexEnviv(GL_TEXTURE_ENV, name, values) : glGetIntegerv(name, values);
}

void GetFloats(GLenum name, GLfloat* values) {
    name == GL_TEXTURE_ENV_COLOR ? glGetTexEnvfv(GL_TEXTURE_ENV, name, values) : glGetFloatv(name, values);
}

template <class Value, class Format>
std::string Query(const TGetValue& query, void (*get)(GLenum, Value*), Format format) {
    std::array<Value, 16> values{};
    get(query.Enum, values.data());
    std::string text;
    for (int i = 0; i < query.Count; ++i) text.append(i > 0 ? "," : "").append(format(values[i]));
    return text;
}

std::string Answer(const TGetValue& query) {
    switch (query.Kind) {
        case 'b': return Query(query, glGetBooleanv, [](GLboolean value) { return value ? "true" : "false"; });
        case 'i': return Query(query, GetIntegers, [](GLint value) { return std::to_string(value); });
        case 'f': return Query(query, GetFloats, [](GLfloat value) { return FloatToStr(value); });
        case 's': return AsText(glGetString(query.Enum));
        default: return AsText(gluGetString(query.Enum));
    }
}

void AddStatus(std::string& report) {
    const auto [surface, context] = TGLContext::CurrentHandles();
    AddLines(report, {"DC " + std::to_string(surface), "HGLRC " + std::to_string(context)});
    for (const TGetValue& query : GetValues) {
        AddLines(report, {std::string(query.Name) + "=" + Answer(query)});
        if (const std::string error = GLErrorText(); !error.empty()) AddLines(report, {error});
    }
}

}  // namespace

void TestError(int errorCode) {
    if (errorCode != 0) MessageBox(SysErrorMessage(errorCode), "ErrorMessage");
}

void ShowGLError() {
    if (const std::string error = GLErrorText(); !error.empty()) MessageBox(error, "Error");
}

std::string GetReportString(TZylView* view) {
    std::string report;
    AddLines(report, {"Korvu Report", "Korvu " + ProductInfo.GetVersionString(), "Version 1.01", DateTimeText()});
    AddLines(report, {kRule, "DLL Versions", ""});
    for (const std::string_view name : GraphicDriverDLL)
        AddLines(report, {"Filename=" + std::string(name), "Path=" + DriverPath(name), ""});

    if (view) {
        view->SetTag(0);
        view->SetCurrent(true);
    }
    AddLines(report, {kRule, "OpenGL Status View", ""});
    AddStatus(report);
    AddLines(report, {""});
    return report;
}

void SaveReportFile(const std::string& fileName, TZylView* view) { ReplaceFile(fileName, GetReportString(view)); }

bool MatrixEqual(const TZylMatrix& a, const TZylMatrix& b) {
    return std::ranges::equal(a.Values(), b.Values(), [](double x, double y) { return std::abs(x - y) < tolerance; });
}

bool TransformEqual(const TZylTransformation& transformation) {
    const TZylDisplayList::TPause pause;
    const TSharedContextScope context;
    if (!context) return false;
    const TMatrixScope matrix;
    glLoadIdentity();
    transformation.Execute();
    TZylMatrix executed;
    executed.PickGLModelviewMatrix();

    TZylMatrix calculated;
    calculated.SetIdentityMatrix();
    transformation.CalcMatrix(calculated);
    return MatrixEqual(executed, calculated);
}

}  // namespace korvu
