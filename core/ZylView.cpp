#include "core/ZylView.h"

#include <cerrno>
#include <exception>

#include "core/ZylCntrl.h"
#include "core/ZylDebug.h"
#include "core/ZylKnownState.h"
#include "core/ZylTex.h"
#include "host/Graphics.h"
#include "host/Published.h"

namespace korvu {
namespace {

const bool registered = RegisterComponents(kCorePage, {&TZylView::Class()});

GLint GetInteger(GLenum name) {
    GLint value = 0;
    glGetIntegerv(name, &value);
    return value;
}

/// Pops what a handler pushed with plain OpenGL calls and, because it raised, did not pop.
class TUnwindScope {
public:
    TUnwindScope() {
        for (TStack& stack : stacks_) stack.Depth = GetInteger(stack.Query);
    }
    TUnwindScope(const TUnwindScope&) = delete;
    TUnwindScope& operator=(const TUnwindScope&) = delete;

    ~TUnwindScope() {
        if (std::uncaught_exceptions() == exceptions_) return;
        glEnd();
        glGetError();  // most likely there was no glBegin to end
        for (const TStack& stack : stacks_) {
            if (stack.Matrix != 0) glMatrixMode(stack.Matrix);
            for (int depth = GetInteger(stack.Query); depth > stack.Depth; --depth) stack.Pop();
        }
    }

private:
    struct TStack {
        GLenum Query;
        GLenum Matrix;
        void (*Pop)();
        int Depth = 0;
    };

    int exceptions_ = std::uncaught_exceptions();
    std::array<TStack, 4> stacks_{{
        {GL_ATTRIB_STACK_DEPTH, 0, glPopAttrib},
        {GL_TEXTURE_STACK_DEPTH, GL_TEXTURE, glPopMatrix},
        {GL_PROJECTION_STACK_DEPTH, GL_PROJECTION, glPopMatrix},
        {GL_MODELVIEW_STACK_DEPTH, GL_MODELVIEW, glPopMatrix},
    }};
};

void Clear(TZylBufferType buffers) {
    glClear((buffers.Contains(btColor) ? GL_COLOR_BUFFER_BIT : 0) |
            (buffers.Contains(btDepth) ? GL_DEPTH_BUFFER_BIT : 0) |
            (buffers.Contains(btStencil) ? GL_STENCIL_BUFFER_BIT : 0));
}

/// The picture in the current context, the top row first.
std::vector<TColor> ReadPicture(int width, int height) {
    std::vector<std::array<GLubyte, 4>> bottomUp(static_cast<std::size_t>(width) * height);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<TColor> pixels;
    pixels.reserve(bottomUp.size());
    for (std::size_t row = height; row-- > 0;)
        for (const auto& [red, green, blue, alpha] : std::span(bottomUp).subspan(row * width, width))
            pixels.push_back(RGB(red, green, blue));
    return pixels;
}

/// Passes input on to the controller of a view, which any handler on the way may have deleted.
template <class... Args>
void Forward(const TLink<TZylView>& view, bool (TZylCustomController::*handle)(Args...), Args... args) {
    TZylCustomController* const controller = view ? view.Get()->Controller() : nullptr;
    if (controller && (controller->*handle)(args...) && view) view.Get()->InvalidateGL();
}

}  // namespace

// Frames nest: a handler may render another view, or ask this one for an image. innermost_ and each frame's
// outer_ make a stack of the running frames, on the program's stack. A frame saves what it changes in its view,
// puts it back when it ends, and then makes the context of the frame around it current again. What the library knows
// of OpenGL's state, and the markers of the state components, describe one context: they are forgotten whenever the
// frame's context becomes current or stops being so.

TZylView::TFrame::TFrame(TZylView& view, TZylDrawMode mode)
    : view_(&view),
      outer_(innermost_),
      mode_(view.drawMode_),
      image_(view.image_),
      size_{view.renderWidth_, view.renderHeight_} {
    innermost_ = this;
    TKnownState::BeginFrame();
    view.drawMode_ = mode;
    // A frame in the window draws at the window's present size, which stays the size to render at afterwards.
    if (!view.image_) {
        view.renderWidth_ = view.Width();
        view.renderHeight_ = view.Height();
    }
    view.SetCurrent(true);
}

TZylView::TFrame::~TFrame() {
    ForgetRenderedState();
    TKnownState::EndFrame();
    if (TZylView* view = view_.Get()) {
        view->drawMode_ = mode_;
        // Only Redirect changes the target, and the sizes with it.
        if (view->image_ != image_) {
            view->image_ = image_;
            view->renderWidth_ = size_.X;
            view->renderHeight_ = size_.Y;
        }
    }
    innermost_ = outer_;
    if (!Resume()) TGLContext::ReleaseCurrent();
}

void TZylView::TFrame::Redirect(TGLContext& context, int width, int height) {
    TZylView* const view = view_.Get();
    ForgetRenderedState();
    view->image_ = &context;
    view->renderWidth_ = width;
    view->renderHeight_ = height;
    view->SetCurrent(true);
}

bool TZylView::TFrame::Resume() {
    TZylView* const view = innermost_ ? innermost_->view_.Get() : nullptr;
    if (view) view->SetCurrent(true);
    return view != nullptr;
}

const TClass& TZylView::Class() {
    using T = TZylView;
    static const TPublished table[] = {
        Property("BackgroundColor", &T::BackgroundColor, &T::SetBackgroundColor, clBlack),
        Nested("Coordinates", &T::Coordinates),
        Reference("Camera", &T::Camera, &T::SetCamera),
        Reference("Controller", &T::Controller, &T::SetController),
        Property("DoubleBuffer", &T::DoubleBuffer, &T::SetDoubleBuffer, true),
        Property("SelectWidth", &T::SelectWidth, &T::SetSelectWidth, 5),
        Property("SelectHeight", &T::SelectHeight, &T::SetSelectHeight, 5),
        Event("OnRender", &T::OnRender),
        Event("OnSetPixelFormat", &T::OnSetPixelFormat),
    };
    static const TClass info = Describe<T, TZylCanvasView>("TZylView", table);
    return info;
}

TZylView::TZylView(TComponent* owner) : TZylCanvasView(owner) {
    SetBounds(0, 0, 400, 250);
    coordinates_.OnChange = [this](TObject* sender) { SubChange(sender); };
}

TZylView::~TZylView() {
    Destroying();
    DestroyHandle();
}

void TZylView::SetCamera(TZylCamera* value) {
    if (TZylCamera* old = Camera()) old->OnChange = nullptr;
    camera_ = value;
    if (value) {
        value->OnChange = LinkedHandler(this, &TZylView::SubChange);
        if (Current()) value->Render(this);
    }
    SubChange(this);
}

void TZylView::SetController(TZylCustomController* value) {
    controller_ = value;
    if (value && !value->Camera()) value->SetCamera(Camera());
}

void TZylView::SetBackgroundColor(TColor value) {
    if (Store(backgroundColor_, value)) InvalidateGL();
}

void TZylView::SetDoubleBuffer(bool value) {
    if (Store(doubleBuffer_, value) && context_) RecreateWnd();
}

void TZylView::InvalidateGL() {
    if (context_) Invalidate();
}

void TZylView::SubChange(TObject*) {
    if (drawMode_ == dmNothing) InvalidateGL();
}

bool TZylView::OpenGLConnect() {
    if (Designing()) return false;
    if (context_) return true;
    try {
        const TLink<TZylView> self(this);
        const int format = ChooseFormat();
        if (!self || format < 0) return false;
        context_ = TGLContext::ForWindow(*this, PixelFormats()[format]);
    } catch (const Exception&) {
        return false;  // an OnSetPixelFormat handler refused every format
    }
    if (!context_) {
        if (HandleAllocated()) TestError(ENOTSUP);  // the window does not take a format that the display offers
        return false;
    }
    if (const TFrame frame(*this, drawMode_); frame) PrepareContext();
    return context_ != nullptr;
}

int TZylView::ChooseFormat() {
    const int chosen =
        ChoosePixelFormat({.DoubleBuffer = doubleBuffer_, .ColorBits = 24, .DepthBits = 32, .StencilBits = 1});
    int wish = chosen;
    if (chosen >= 0) Raise(OnSetPixelFormat, PixelFormats(), wish);
    return wish >= 0 && wish < std::ssize(PixelFormats()) ? wish : chosen;
}

void TZylView::PrepareContext() {
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 0);
    Clear({btColor, btDepth, btStencil});
    for (const GLenum matrix : {GL_PROJECTION, GL_TEXTURE, GL_MODELVIEW}) {
        glMatrixMode(matrix);
        glLoadIdentity();
    }
    ApplyMasks();
    // The stored settings may be those in which the last frame ended, and a window's next frame starts without them.
    if (!image_) UpdateStencilSettings();
}

void TZylView::OpenGLDisconnect() { context_.reset(); }

bool TZylView::Current() const { return Active() && Context()->IsCurrent(); }

void TZylView::SetCurrent(bool value) {
    if (!value)
        TGLContext::ReleaseCurrent();
    else if (Active() && !Current())
        Context()->MakeCurrent();
}

void TZylView::Paint() {
    // A handler that lets the application process its events must not start a frame inside a frame.
    if (drawMode_ != dmNothing) return;
    if (const TFrame frame(*this, dmWindow); frame) RenderScene();
}

void TZylView::RenderScene() {
    const TFrame frame(*this, drawMode_);
    if (!frame) return;
    ApplyCamera();
    lastID_ = 0;
    RenderSceneGL();
    if (frame && drawMode_ == dmWindow) Context()->SwapBuffers();
}

void TZylView::ApplyCamera() {
    if (TZylCamera* camera = Camera())
        camera->Render(this);
    else
        glViewport(0, 0, renderWidth_, renderHeight_);
}

void TZylView::RenderSceneGL() {
    const auto [red, green, blue, alpha] = ColorParams(backgroundColor_);
    glClearColor(red, green, blue, alpha);
    ApplyMasks();
    Clear(clearBufferTypes_ - TZylBufferType{btStencil});
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);

    ForgetRenderedState();
    BeginTextureFrame();
    const TAttribScope attributes;
    const TUnwindScope unwind;
    coordinates_.Render();
    Raise(OnRender, this);
    glFlush();
}

bool TZylView::GetImage(TBitmap* bitmap) {
    if (!bitmap || bitmap->Empty() || Designing()) return false;
    const int width = bitmap->Width();
    const int height = bitmap->Height();
    // Taken out for the duration, because a handler may ask for another image.
    TImageTarget target = std::move(spareImage_);
    TFrame frame(*this, dmBitmap);
    if (!target.Context || target.Size != TPoint{width, height})
        target = {TGLContext::Offscreen(width, height), {width, height}};
    if (!target.Context) return false;
    frame.Redirect(*target.Context, width, height);
    if (!frame) return false;

    InvalidateTextures();
    PrepareContext();
    ApplyCamera();
    RenderSceneGL();
    if (!frame) return false;
    spareImage_ = std::move(target);
    bitmap->SetPixels(width, height, ReadPicture(width, height));
    return true;
}

void TZylView::ApplyMasks() const {
    glDepthFunc(depthTestEnabled_ ? GL_LESS : GL_ALWAYS);
    glDepthMask(drawValues_.Contains(dvDepth));
    glColorMask(drawValues_.Contains(dvRed), drawValues_.Contains(dvGreen), drawValues_.Contains(dvBlue),
                drawValues_.Contains(dvAlpha));
}

void TZylView::ClearBuffers(TZylBufferType buffers) {
    SetCurrent(true);
    if (Current()) Clear(buffers);
    TFrame::Resume();
}

void TZylView::SetDrawValues(TZylDrawValues value) {
    drawValues_ = value;
    SetCurrent(true);
    if (Current()) ApplyMasks();
    UpdateStencilSettings();
    TFrame::Resume();
}

void TZylView::SetDepthTestEnabled(bool value) {
    depthTestEnabled_ = value;
    if (Current()) glDepthFunc(value ? GL_LESS : GL_ALWAYS);
    UpdateStencilSettings();
}

void TZylView::SetStencilMode(TZylStencilMode mode) {
    const bool writing = mode == smDrawStencil || mode == smInvertStencil;
    if (writing) stencilOp_ = mode == smInvertStencil ? soInvert : soRef;
    stencilTestEnabled_ = mode == smApplyStencil;
    stencilReference_ = 1;
    depthTestEnabled_ = !writing;
    SetDrawValues(writing ? TZylDrawValues{dvStencil} : TZylDrawValues{dvRed, dvBlue, dvGreen, dvDepth});
}

void TZylView::SetStencilTestEnabled(bool value) {
    stencilTestEnabled_ = value;
    UpdateStencilSettings();
}

void TZylView::SetStencilTest(GLenum value) {
    stencilTest_ = value;
    UpdateStencilSettings();
}

void TZylView::SetStencilReference(int value) {
    if (Store(stencilReference_, value)) UpdateStencilSettings();
}

void TZylView::SetStencilMask(GLuint value) {
    stencilMask_ = value;
    UpdateStencilSettings();
}

void TZylView::SetStencilOp(TZylStencilOp value) {
    if (Store(stencilOp_, value)) UpdateStencilSettings();
}

void TZylView::UpdateStencilSettings() const {
    if (!Current()) return;
    const bool writing = drawValues_.Contains(dvStencil);
    const GLenum passed = !writing ? GL_KEEP : stencilOp_ == soInvert ? GL_INVERT : GL_REPLACE;
    const GLenum depthFailed = depthTestEnabled_ ? GL_KEEP : passed;
    glStencilFunc(stencilTestEnabled_ ? stencilTest_ : GL_ALWAYS, stencilReference_, stencilMask_);
    glStencilOp(stencilTestEnabled_ ? GL_KEEP : depthFailed, depthFailed, passed);
    SetCapability(GL_STENCIL_TEST, writing || stencilTestEnabled_);
}

void TZylView::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    const TLink<TZylView> self(this);
    TZylCanvasView::MouseDown(button, shift, x, y);
    if (self) SetFocus();
    Forward(self, &TZylCustomController::HandleMouseDown, button, shift, x, y);
}

void TZylView::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    const TLink<TZylView> self(this);
    TZylCanvasView::MouseUp(button, shift, x, y);
    Forward(self, &TZylCustomController::HandleMouseUp, button, shift, x, y);
}

void TZylView::MouseMove(TShiftState shift, int x, int y) {
    const TLink<TZylView> self(this);
    TZylCanvasView::MouseMove(shift, x, y);
    Forward(self, &TZylCustomController::HandleMouseMove, shift, x, y);
}

void TZylView::KeyDown(TKey& key, TShiftState shift) {
    const TLink<TZylView> self(this);
    TZylCanvasView::KeyDown(key, shift);
    Forward(self, &TZylCustomController::HandleKey, key, shift);
}

std::array<TColor, 256> CreateRGBPalette(const TPixelFormatDescriptor& format) {
    std::array<TColor, 256> palette{};
    if (format.ColorBits != 8) return palette;
    for (int entry = 0; entry < 256; ++entry) {
        const auto channel = [entry](int bits, int shift) {
            const int mask = (1 << bits) - 1;
            return Round((entry >> shift & mask) * 255.0 / mask);
        };
        palette[entry] = RGB(channel(format.RedBits, format.RedShift), channel(format.GreenBits, format.GreenShift),
                             channel(format.BlueBits, format.BlueShift));
    }

    // In the 3-3-2 layout the desktop's fixed colours replace the entries nearest to them.
    constexpr std::pair<int, TColor> kFixedColors[] = {
        {3, clMaroon},
        {24, clGreen},
        {27, clOlive},
        {64, clNavy},
        {67, clPurple},
        {88, clTeal},
        {91, clGray},
        {173, clSilver},
        {164, RGB(160, 160, 164)},
        {181, RGB(192, 220, 192)},
        {236, RGB(166, 202, 240)},
        {247, RGB(255, 246, 240)},
    };
    const std::array layout{format.RedBits,    format.RedShift, format.GreenBits,
                            format.GreenShift, format.BlueBits, format.BlueShift};
    if (layout == std::array{3, 0, 3, 3, 2, 6})
        for (const auto& [entry, color] : kFixedColors) palette[entry] = color;
    return palette;
}

}  // namespace korvu
