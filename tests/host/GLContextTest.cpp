#include <GL/gl.h>
#include <gmock/gmock.h>

#include "host/GLContext.h"
#include "tests/support/Desktop.h"

namespace korvu {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

int Integer(GLenum name) {
    GLint value = -1;
    glGetIntegerv(name, &value);
    return value;
}

void Clear(TColor color) {
    glClearColor(GetRValue(color) / 255.f, GetGValue(color) / 255.f, GetBValue(color) / 255.f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
}

TColor ReadPixel(int x, int y) {
    GLubyte pixel[4] = {};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, pixel);
    return RGB(pixel[0], pixel[1], pixel[2]);
}

/// Fills its window with red.
class TRedControl : public TCustomControl {
public:
    explicit TRedControl(TForm& form) : TCustomControl(&form) {
        SetParent(&form);
        SetAlign(alClient);
    }
    ~TRedControl() override { DestroyHandle(); }
    using TCustomControl::RecreateWnd;

    TPixelFormatDescriptor Format;
    std::unique_ptr<TGLContext> Context;
    std::function<void()> OnPaint;
    int Paints = 0;

private:
    void CreateWnd() override { Context = TGLContext::ForWindow(*this, Format); }
    void DestroyWnd() override { Context.reset(); }
    void Paint() override {
        ++Paints;
        Context->MakeCurrent();
        Clear(clRed);
        glFlush();
        Context->SwapBuffers();
        TGLContext::ReleaseCurrent();
        Raise(OnPaint);
    }
};

void ExpectBufferFillsControl(TRedControl& control) {
    ASSERT_TRUE(control.Context && control.Context->MakeCurrent());
    SCOPED_TRACE(control.Width());
    Clear(clLime);
    EXPECT_EQ(ReadPixel(control.Width() - 1, control.Height() - 1), clLime);
    EXPECT_EQ(ReadPixel(control.Width(), 0), clBlack);
    EXPECT_EQ(ReadPixel(0, control.Height()), clBlack);
    TGLContext::ReleaseCurrent();
}

TEST(GLContext, WindowHasItsSizeHiddenShownAndResized) {
    for (const bool doubleBuffer : {true, false}) {
        SCOPED_TRACE(doubleBuffer);
        TForm form(nullptr);
        form.SetBounds(0, 0, 301, 203);
        TRedControl control(form);
        control.Format.DoubleBuffer = doubleBuffer;
        control.HandleNeeded();
        EXPECT_EQ(control.Width(), 301);
        ExpectBufferFillsControl(control);
        form.SetWidth(320);
        ExpectBufferFillsControl(control);
        form.Show();
        Application()->ProcessMessages();
        ExpectBufferFillsControl(control);
        ShowActive(form);
        ExpectBufferFillsControl(control);
        form.SetBounds(0, 0, 400, 333);
        ExpectBufferFillsControl(control);
        EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(control, 399, 332) == clRed; }));
    }
}

TEST(GLContext, SizesAndMousePositionsAreDevicePixels) {
    for (const double scale : {1.5, 2.0}) {
        if (!InEnvironment("QT_SCALE_FACTOR=" + FloatToStr(scale))) continue;
        TForm form(nullptr);
        form.SetPosition(poDesigned);
        form.SetBounds(40, 40, 300, 200);
        TRedControl control(form);
        control.SetAlign(alNone);
        control.SetBounds(11, 7, 201, 100);
        TPoint pressed;
        control.OnMouseDown = [&](TObject*, TMouseButton, TShiftState, int x, int y) { pressed = {x, y}; };
        ShowActive(form);
        EXPECT_NEAR(control.Width(), 201 * scale, 0.5);
        EXPECT_EQ(control.Height(), 100 * scale);
        EXPECT_EQ(control.TControl::Width(), 201);
        ExpectBufferFillsControl(control);

        MoveMouse(control, 250, 131);
        Xdotool("click 1");
        ASSERT_TRUE(PumpUntil([&] { return pressed != TPoint{}; }));
        EXPECT_EQ(pressed.X, 250);
        EXPECT_EQ(pressed.Y, 131);
    }
}

TEST(GLContext, EveryListedFormatTakesEffectAndReachesTheScreen) {
    TForm form(nullptr);
    TRedControl control(form);
    ShowActive(form);
    ASSERT_GT(PixelFormats().size(), 2u);
    for (const TPixelFormatDescriptor& format : PixelFormats()) {
        control.Format = format;
        control.Paints = 0;
        control.RecreateWnd();
        ASSERT_TRUE(control.Context && control.Context->MakeCurrent());
        EXPECT_EQ(Integer(GL_DOUBLEBUFFER), format.DoubleBuffer);
        EXPECT_EQ(Integer(GL_ALPHA_BITS), format.AlphaBits);
        EXPECT_EQ(Integer(GL_DEPTH_BITS), format.DepthBits);
        EXPECT_EQ(Integer(GL_STENCIL_BITS), format.StencilBits);
        EXPECT_TRUE(PumpUntil([&] { return control.Paints > 0 && ScreenPixel(control, 5, 5) == clRed; }));
    }

    const TPixelFormatDescriptor& chosen = PixelFormats().at(ChoosePixelFormat({.DepthBits = 32, .StencilBits = 1}));
    EXPECT_TRUE(chosen.DoubleBuffer && chosen.DepthBits >= 24 && chosen.StencilBits > 0);
}

TEST(GLContext, ListsOutliveTheirContextAndOtherContextsStayCurrent) {
    GLuint list = 0;
    {
        TForm form(nullptr);
        TRedControl control(form);
        control.HandleNeeded();
        ASSERT_TRUE(control.Context->MakeCurrent());
        glNewList(list = glGenLists(1), GL_COMPILE);
        Clear(clBlue);
        glEndList();
        TGLContext::Offscreen(8, 8).reset();
        EXPECT_TRUE(control.Context->IsCurrent());
    }
    {
        const TSharedContextScope scope;
        EXPECT_TRUE(scope && glIsList(list));
    }
    EXPECT_EQ(glGetString(GL_VERSION), nullptr);

    const auto offscreen = TGLContext::Offscreen(3000, 20);
    ASSERT_TRUE(offscreen && offscreen->MakeCurrent());
    glCallList(list);
    EXPECT_EQ(ReadPixel(2999, 19), clBlue);
    EXPECT_TRUE(Integer(GL_DEPTH_BITS) > 0 && Integer(GL_STENCIL_BITS) > 0);
    EXPECT_FALSE(TGLContext::Offscreen(1 << 30, 1));
    EXPECT_FALSE(TGLContext::Offscreen(0, 1));
}

TEST(GLContext, FailsSoftlyWithoutOpenGL) {
    for (const char* variables : {"QT_XCB_GL_INTEGRATION=none", "LIBGL_DRIVERS_PATH=/nonexistent",
                                  "LIBGL_DRIVERS_PATH=/nonexistent LIBGL_ALWAYS_INDIRECT=1"}) {
        if (!InEnvironment(variables)) continue;
        TForm form(nullptr);
        TRedControl control(form);
        ShowActive(form);
        control.Invalidate();
        PumpFor(50ms);
        EXPECT_FALSE(control.Context);
        EXPECT_EQ(control.Paints, 0);
        EXPECT_EQ(ChoosePixelFormat({}), -1);
        EXPECT_FALSE(TGLContext::Offscreen(8, 8));
        EXPECT_FALSE(TSharedContextScope());
    }
}

TEST(Paint, RequestsAreMergedAndNeverNest) {
    TForm form(nullptr);
    TRedControl control(form);
    ShowActive(form);
    PumpFor(200ms);
    control.Paints = 0;
    control.OnPaint = [&] {
        if (control.Paints > 1) return;
        control.Invalidate();
        Application()->ProcessMessages();
        EXPECT_EQ(control.Paints, 1);
    };
    control.Invalidate();
    control.Invalidate();
    PumpFor(50ms);
    EXPECT_EQ(control.Paints, 2);
}

TEST(Paint, ARunOfFailuresIsShownOnce) {
    TCapturedMessages messages;
    TForm form(nullptr);
    TRedControl control(form);
    control.OnPaint = [&] {
        control.Invalidate();
        if (control.Paints != 5) throw Exception("frame " + std::to_string(control.Paints));
    };
    form.Show();
    ASSERT_TRUE(PumpUntil([&] { return control.Paints >= 10; }));
    EXPECT_THAT(messages.Texts, ElementsAre("frame 1", "frame 6"));
}

TEST(Paint, MayDeleteItsForm) {
    const TLink form(new TForm(nullptr));
    (new TRedControl(*form.Get()))->OnPaint = [&] { delete form.Get(); };
    form.Get()->Show();
    EXPECT_TRUE(PumpUntil([&] { return !form; }));
    PumpFor(20ms);
}

}  // namespace
}  // namespace korvu
