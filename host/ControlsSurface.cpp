// TCustomControl: a widget that takes the input, covered by a native window that only shows the picture.

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QSinglePointEvent>
#include <QWidget>
#include <QWindow>

#include "host/Controls.h"
#include "host/Native.h"
#include "host/Published.h"

namespace korvu {
namespace {

class TSurfaceWindow : public QWindow {
public:
    explicit TSurfaceWindow(const QSurfaceFormat& format) {
        setSurfaceType(OpenGLSurface);
        setFormat(format);
        // Focus, shortcuts, cursors and the mouse capture then work as they do for any other widget.
        setFlags(Qt::WindowTransparentForInput | Qt::WindowDoesNotAcceptFocus);
    }

    ~TSurfaceWindow() override {
        QOpenGLContext* const context = QOpenGLContext::currentContext();
        if (context && context->surface() == this) context->doneCurrent();
    }
};

}  // namespace

struct TCustomControl::TSurface {
    native::TOwned<QWidget> Container;
    QPointer<QWindow> Window;
    bool PaintPosted = false;
};

const TClass& TCustomControl::Class() {
    static const TClass info = Describe<TCustomControl, TControl>("TCustomControl");
    return info;
}

TCustomControl::TCustomControl(TComponent* owner) : TControl(owner, native::Make<QWidget>, 100, 100) {
    if (QWidget* const widget = NativeWidget()) widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    native::Connect(NativeWidget(), &QObject::destroyed, *this, [this] { DestroyHandle(); });
}

TCustomControl::~TCustomControl() { Destroying(); }

double TCustomControl::PixelRatio() const { return NativeWidget() ? NativeWidget()->devicePixelRatio() : 1; }

// qRound, because that is how Qt sizes and places the native window.
int TCustomControl::Width() const { return qRound(TControl::Width() * PixelRatio()); }

int TCustomControl::Height() const { return qRound(TControl::Height() * PixelRatio()); }

TPoint TCustomControl::PositionOf(const QSinglePointEvent& event) const {
    const QPointF origin = NativeWidget()->mapTo(NativeWidget()->window(), QPointF());
    // Qt rounds the position within a widget to whole form units; a mouse event has the exact one in its window.
    const QPointF inWindow = event.type() == QEvent::Wheel ? origin + event.position() : event.scenePosition();
    const QPoint position = (inWindow * PixelRatio()).toPoint() - (origin * PixelRatio()).toPoint();
    return {position.x(), position.y()};
}

void TCustomControl::HandleNeeded() {
    if (handleAllocated_ || !NativeWidget()) return;
    handleAllocated_ = true;
    CreateWnd();
}

void TCustomControl::DestroyHandle() {
    if (!handleAllocated_ && !surface_) return;
    DestroyWnd();
    handleAllocated_ = false;
    surface_.reset();
}

void TCustomControl::RecreateWnd() {
    if (!handleAllocated_ && !surface_) return;
    DestroyHandle();
    HandleNeeded();
}

QWindow* TCustomControl::CreateSurface(const QSurfaceFormat& format) {
    if (!NativeWidget()) return nullptr;
    auto* const window = new TSurfaceWindow(format);
    QWidget* const container = QWidget::createWindowContainer(window, NativeWidget());
    container->setAttribute(Qt::WA_TransparentForMouseEvents);
    container->setFocusPolicy(Qt::NoFocus);
    surface_ = std::make_unique<TSurface>();
    surface_->Container.Reset(container);
    surface_->Window = window;

    native::Intercept(*window, *this, [this, window](QEvent& event) {
        if (!surface_ || surface_->Window != window) return false;
        if (event.type() == QEvent::UpdateRequest) surface_->PaintPosted = false;
        if (event.type() == QEvent::UpdateRequest || event.type() == QEvent::Expose) PaintSurface();
        return false;
    });
    FitSurface();
    window->create();
    container->show();
    return window;
}

void TCustomControl::FitSurface() {
    if (!surface_ || !surface_->Window) return;
    const QSize size = NativeWidget()->size();
    surface_->Container.Get()->resize(size);
    // A container passes its size on only while it is shown.
    surface_->Window->resize(size.expandedTo({1, 1}));
}

void TCustomControl::PlaceWidget(QWidget& widget) {
    TControl::PlaceWidget(widget);
    FitSurface();
    Invalidate();
}

void TCustomControl::Invalidate() {
    if (!surface_ || !surface_->Window || std::exchange(surface_->PaintPosted, true)) return;
    QCoreApplication::postEvent(surface_->Window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

void TCustomControl::PaintSurface() {
    if (!surface_->Window->isExposed()) return;
    paintMissed_ = painting_;
    if (painting_) return;

    // Closing the message box uncovers the window, which would fail again and bring up the next box.
    const TLink self(this);
    painting_ = true;
    const bool painted = native::Guarded([this] { Paint(); }, paintFailed_);
    if (!self) return;
    painting_ = false;
    paintFailed_ = !painted;
    if (paintMissed_) Invalidate();
}

bool TCustomControl::HandleEvent(QEvent& event) {
    if (event.type() == QEvent::Show) {
        HandleNeeded();
        return false;
    }
    const bool isKey = event.type() == QEvent::KeyPress || event.type() == QEvent::KeyRelease;
    return TControl::HandleEvent(event) || isKey;
}

}  // namespace korvu
