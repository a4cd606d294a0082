#include "host/Native.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>
#include <iostream>
#include <vector>

#include "host/Dialogs.h"

namespace korvu::native {
namespace {

int runningHandlers = 0;
std::vector<QPointer<QObject>> discarded;

void ShowException(const char* message) {
    // The box lets events through, and their handlers are likely to fail in the same way.
    static bool showing = false;
    if (showing) {
        std::cerr << message << '\n';
        return;
    }
    const TScopedValue once(showing, true);
    MessageBox(message, QCoreApplication::applicationName().toStdString());
}

void LeaveHandler() {
    if (--runningHandlers > 0) return;
    for (const QPointer<QObject>& object : std::exchange(discarded, {}))
        if (object) object->deleteLater();
}

class TInterceptor : public QObject {
public:
    TInterceptor(const TComponent& receiver, std::function<bool(QEvent&)> handler)
        : receiver_(&receiver), handler_(std::move(handler)) {}

private:
    bool eventFilter(QObject* source, QEvent* event) override {
        if (!receiver_) return false;
        const QPointer<QObject> alive(source);
        bool handled = true;
        Guarded([&] { handled = handler_(*event); });
        return handled || !alive;
    }

    TLink<const TComponent> receiver_;
    std::function<bool(QEvent&)> handler_;
};

}  // namespace

bool HasApplication() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }

void ApplyFont(QWidget* widget, const TFont& font) {
    if (!widget) return;
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText,
                     font.Color() == clBlack ? QPalette().color(QPalette::WindowText) : ToQt(font.Color()));
    widget->setPalette(palette);
    QFont face = ToQFont(font);
    face.setStyleStrategy(QFont::PreferDefault);
    widget->setFont(face);
}

bool Guarded(const std::function<void()>& action, bool quietly) {
    ++runningHandlers;
    const TScopeExit leave(LeaveHandler);
    try {
        action();
        return true;
    } catch (const std::exception& error) {
        if (!quietly) ShowException(error.what());
    } catch (...) {
        if (!quietly) ShowException("Unknown exception");
    }
    return false;
}

void DeleteWithApplication(QObject& object) {
    static QObject* session = nullptr;
    if (!session) {
        session = new QObject;
        qAddPostRoutine([] { delete std::exchange(session, nullptr); });
    }
    QObject::connect(session, &QObject::destroyed, &object, [&object] { delete &object; });
}

void Discard(QObject* object) {
    if (!object) return;
    if (runningHandlers == 0) {
        delete object;
        return;
    }
    if (auto* const widget = qobject_cast<QWidget*>(object)) widget->hide();
    discarded.emplace_back(object);
}

void DeleteDiscarded() {
    if (runningHandlers == 0) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void KeepAbove(QWidget& window, QWidget* other) {
    if (!other || other == &window) return;
    window.createWinId();
    window.windowHandle()->setTransientParent(other->windowHandle());
}

void Intercept(QObject& source, const TComponent& receiver, std::function<bool(QEvent&)> handler) {
    auto* const interceptor = new TInterceptor(receiver, std::move(handler));
    interceptor->setParent(&source);
    source.installEventFilter(interceptor);
}

}  // namespace korvu::native
