#include "host/GLContext.h"

#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QWindow>
#include <algorithm>
#include <tuple>

#include "host/Controls.h"
#include "host/Native.h"

namespace korvu {

/// Puts back, at the end of its life, the context that was current at the start, or none if that is gone.
class detail::TContextRestorer {
public:
    TContextRestorer()
        : context_(QOpenGLContext::currentContext()), surface_(context_ ? context_->surface() : nullptr) {
        surfaceObject_ = dynamic_cast<QObject*>(surface_);
    }
    TContextRestorer(const TContextRestorer&) = delete;
    TContextRestorer& operator=(const TContextRestorer&) = delete;

    ~TContextRestorer() {
        if (!context_ || !surfaceObject_ || !context_->makeCurrent(surface_)) TGLContext::ReleaseCurrent();
    }

private:
    QPointer<QOpenGLContext> context_;
    QSurface* surface_;
    QPointer<QObject> surfaceObject_;
};

namespace {

using detail::TContextRestorer;

QSurfaceFormat ToQt(const TPixelFormatDescriptor& descriptor) {
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    format.setSwapBehavior(descriptor.DoubleBuffer ? QSurfaceFormat::DoubleBuffer : QSurfaceFormat::SingleBuffer);
    format.setRedBufferSize(descriptor.RedBits);
    format.setGreenBufferSize(descriptor.GreenBits);
    format.setBlueBufferSize(descriptor.BlueBits);
    format.setAlphaBufferSize(descriptor.AlphaBits);
    format.setDepthBufferSize(descriptor.DepthBits);
    format.setStencilBufferSize(descriptor.StencilBits);
    return format;
}

TPixelFormatDescriptor FromQt(const QSurfaceFormat& format) {
    const int red = format.redBufferSize(), green = format.greenBufferSize(), blue = format.blueBufferSize();
    return {.DoubleBuffer = format.swapBehavior() != QSurfaceFormat::SingleBuffer,
            .ColorBits = red + green + blue,
            .RedBits = red,
            .RedShift = green + blue,
            .GreenBits = green,
            .GreenShift = blue,
            .BlueBits = blue,
            .BlueShift = 0,
            .AlphaBits = std::max(format.alphaBufferSize(), 0),
            .DepthBits = std::max(format.depthBufferSize(), 0),
            .StencilBits = std::max(format.stencilBufferSize(), 0)};
}

/// The hidden context that all others share with. It is their Qt parent and takes them along when the application
/// ends: none of them can be deleted once the display is closed.
class TRoot : public QObject {
public:
    /// Null when there is no application or no usable OpenGL.
    static TRoot* Get() {
        static QPointer<TRoot> root;
        if (!root && native::HasApplication() && !QCoreApplication::closingDown()) {
            root = new TRoot;
            native::DeleteWithApplication(*root);
        }
        return root && root->usable_ ? root.data() : nullptr;
    }

    bool MakeCurrent() { return context_.makeCurrent(&surface_); }
    bool SharesWithCurrent() {
        QOpenGLContext* const current = QOpenGLContext::currentContext();
        return current && QOpenGLContext::areSharing(current, &context_);
    }

    /// Null when the context cannot be had, or not shared.
    QOpenGLContext* NewContext(const QSurfaceFormat& format) {
        auto context = std::make_unique<QOpenGLContext>(this);
        context->setFormat(format);
        context->setShareContext(&context_);
        return context->create() && context->shareContext() ? context.release() : nullptr;
    }

    QOffscreenSurface* Surface() { return &surface_; }

    const TPixelFormatDescriptorArray& Formats() {
        if (formats_.empty()) ProbeFormats();
        return formats_;
    }

private:
    TRoot() {
        const TContextRestorer restorer;
        context_.setFormat(ToQt({}));
        if (!context_.create() || context_.isOpenGLES()) return;
        surface_.setFormat(context_.format());
        surface_.create();
        usable_ = MakeCurrent();
    }

    ~TRoot() override {
        TGLContext::ReleaseCurrent();
        qDeleteAll(QObjectList(children()));
    }

    /// Qt has no list of formats and takes a request as a wish, so the list is made of what it grants.
    void ProbeFormats() {
        for (const bool doubleBuffer : {true, false})
            for (const int alpha : {0, 8})
                for (const auto& [depth, stencil] : {std::pair{24, 8}, {24, 0}, {0, 0}})
                    Probe(
                        {.DoubleBuffer = doubleBuffer, .AlphaBits = alpha, .DepthBits = depth, .StencilBits = stencil});
    }

    void Probe(const TPixelFormatDescriptor& wish) {
        const std::unique_ptr<QOpenGLContext> context(NewContext(ToQt(wish)));
        if (!context) return;
        const TPixelFormatDescriptor granted = FromQt(context->format());
        if (std::ranges::find(formats_, granted) == formats_.end()) formats_.push_back(granted);
    }

    QOffscreenSurface surface_;
    QOpenGLContext context_;
    TPixelFormatDescriptorArray formats_;
    bool usable_ = false;
};

/// Mesa's software renderers on X11 keep drawing at a window's old size until its buffers are next swapped.
bool ResizesOnlyAtSwap() {
    const QByteArray renderer(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    return QGuiApplication::platformName() == "xcb" &&
           (renderer.startsWith("llvmpipe") || renderer.startsWith("softpipe"));
}

class TQtContext : public TGLContext {
public:
    ~TQtContext() override { delete context_.data(); }

    bool IsCurrent() const override { return context_ && context_ == QOpenGLContext::currentContext(); }

protected:
    explicit TQtContext(QOpenGLContext* context) : context_(context) {}

    QPointer<QOpenGLContext> context_;
};

class TWindowContext : public TQtContext {
public:
    TWindowContext(QOpenGLContext* context, QWindow* window) : TQtContext(context), window_(window) {}

    bool MakeCurrent() override {
        if (!context_ || !window_ || !window_->handle() || !context_->makeCurrent(window_)) return false;
        const QSize former = std::exchange(size_, window_->size() * window_->devicePixelRatio());
        if (former.isValid() && former != size_ && ResizesOnlyAtSwap()) context_->swapBuffers(window_);
        return true;
    }

    void SwapBuffers() override {
        if (context_ && window_ && window_->isExposed()) context_->swapBuffers(window_);
    }

private:
    QPointer<QWindow> window_;
    QSize size_;
};

class TOffscreenContext : public TQtContext {
public:
    TOffscreenContext(QOpenGLContext* context, QOffscreenSurface* surface) : TQtContext(context), surface_(surface) {}

    ~TOffscreenContext() override {
        // The framebuffer goes with its context, but renderbuffers are shared and would stay.
        const TSharedContextScope scope;
        if (!scope || !context_) return;
        QOpenGLContext::currentContext()->functions()->glDeleteRenderbuffers(2, renderbuffers_);
    }

    bool MakeCurrent() override { return context_ && context_->makeCurrent(surface_); }
    void SwapBuffers() override {}

    bool CreateFramebuffer(int width, int height) {
        const TContextRestorer restorer;
        if (!MakeCurrent()) return false;
        QOpenGLFunctions& gl = *context_->functions();
        if (!gl.hasOpenGLFeature(QOpenGLFunctions::Framebuffers)) return false;
        GLuint framebuffer = 0;
        gl.glGenFramebuffers(1, &framebuffer);
        gl.glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        gl.glGenRenderbuffers(2, renderbuffers_);
        const auto attach = [&](GLuint renderbuffer, GLenum format, GLenum attachment) {
            gl.glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer);
            gl.glRenderbufferStorage(GL_RENDERBUFFER, format, width, height);
            gl.glFramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, renderbuffer);
        };
        attach(renderbuffers_[0], GL_RGBA8, GL_COLOR_ATTACHMENT0);
        attach(renderbuffers_[1], GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL_ATTACHMENT);
        if (gl.glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
        gl.glViewport(0, 0, width, height);
        gl.glScissor(0, 0, width, height);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        return true;
    }

private:
    QOffscreenSurface* surface_;
    GLuint renderbuffers_[2] = {};
};

/// Less is better: a missing buffer weighs most, then the wrong buffering, then bits too few or too many.
auto Mismatch(const TPixelFormatDescriptor& format, const TPixelFormatDescriptor& wanted) {
    int missing = 0, distance = 0;
    for (const auto bits : {&TPixelFormatDescriptor::ColorBits, &TPixelFormatDescriptor::AlphaBits,
                            &TPixelFormatDescriptor::DepthBits, &TPixelFormatDescriptor::StencilBits}) {
        missing += wanted.*bits > 0 && format.*bits == 0;
        distance += std::abs(format.*bits - wanted.*bits);
    }
    return std::tuple(missing, format.DoubleBuffer != wanted.DoubleBuffer, distance);
}

}  // namespace

const TPixelFormatDescriptorArray& PixelFormats() {
    static const TPixelFormatDescriptorArray none;
    TRoot* const root = TRoot::Get();
    return root ? root->Formats() : none;
}

int ChoosePixelFormat(const TPixelFormatDescriptor& wanted) {
    const TPixelFormatDescriptorArray& formats = PixelFormats();
    const auto best =
        std::ranges::min_element(formats, {}, [&](const auto& format) { return Mismatch(format, wanted); });
    return formats.empty() ? -1 : static_cast<int>(best - formats.begin());
}

std::unique_ptr<TGLContext> TGLContext::ForWindow(TCustomControl& control, const TPixelFormatDescriptor& format) {
    TRoot* const root = TRoot::Get();
    QOpenGLContext* const context = root ? root->NewContext(ToQt(format)) : nullptr;
    if (!context) return nullptr;
    auto result = std::make_unique<TWindowContext>(context, control.CreateSurface(ToQt(format)));
    const TContextRestorer restorer;
    return result->MakeCurrent() ? std::move(result) : nullptr;
}

std::unique_ptr<TGLContext> TGLContext::Offscreen(int width, int height) {
    TRoot* const root = width > 0 && height > 0 ? TRoot::Get() : nullptr;
    QOpenGLContext* const context = root ? root->NewContext(ToQt({})) : nullptr;
    if (!context) return nullptr;
    auto result = std::make_unique<TOffscreenContext>(context, root->Surface());
    return result->CreateFramebuffer(width, height) ? std::move(result) : nullptr;
}

void TGLContext::ReleaseCurrent() {
    if (QOpenGLContext* const context = QOpenGLContext::currentContext()) context->doneCurrent();
}

TGLContext::THandles TGLContext::CurrentHandles() {
    const QOpenGLContext* const context = QOpenGLContext::currentContext();
    if (!context) return {};
    return {reinterpret_cast<std::uintptr_t>(context->surface()), reinterpret_cast<std::uintptr_t>(context)};
}

TSharedContextScope::TSharedContextScope() {
    TRoot* const root = TRoot::Get();
    usable_ = root && root->SharesWithCurrent();
    if (!root || usable_) return;
    restorer_ = std::make_unique<TContextRestorer>();
    usable_ = root->MakeCurrent();
}

TSharedContextScope::~TSharedContextScope() = default;

}  // namespace korvu
