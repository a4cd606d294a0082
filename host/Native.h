#pragma once

// Private to host/: what its windows, menus and dialogs share in dealing with Qt.

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <utility>

#include "host/Controls.h"
#include "host/GraphicsQt.h"

class QInputEvent;
class QKeyEvent;
class QKeySequence;

namespace korvu::native {

/// Is there a QApplication, ours or the program's own? Without one Qt can make no widget.
bool HasApplication();

template <class Widget>
QWidget* Make() {
    return new Widget;
}

/// Null when the control has no widget, or one of another class.
template <class Widget>
Widget* WidgetOf(const TControl& control) {
    return qobject_cast<Widget*>(control.NativeWidget());
}

/// Gives a widget, which may be null, and those inside it a font. Black stands for the theme's text colour.
void ApplyFont(QWidget* widget, const TFont& font);

inline QColor ToQt(TColor color) { return {GetRValue(color), GetGValue(color), GetBValue(color)}; }

/// 0 for a key that has no code.
TKey KeyOf(const QKeyEvent& event);
TShiftState ShiftStateOf(const QInputEvent& event);
QKeySequence KeySequenceOf(TShortCut shortCut);

/// Runs the program's code on behalf of Qt, through which no exception may pass. What it throws is shown in a
/// message box, unless `quietly`; the result is false then.
bool Guarded(const std::function<void()>& action, bool quietly = false);

/// Has an object deleted, if it is still there, just before the display is closed: afterwards that would crash.
void DeleteWithApplication(QObject& object);

/// Deletes an object: at once, or, while a handler runs and Qt may still be at work on it, hidden and later.
void Discard(QObject* object);
/// Deletes what Discard has put off, unless a handler is running.
void DeleteDiscarded();

/// Asks the window manager to keep a window that is about to be shown above `other`, which may be null.
void KeepAbove(QWidget& window, QWidget* other);

/// Gives `handler` the first look at the events of `source` while `receiver` lives. True keeps one from Qt.
void Intercept(QObject& source, const TComponent& receiver, std::function<bool(QEvent&)> handler);

/// Calls `handler` at a signal of `source` while `receiver` lives.
template <class Source, class Signal>
void Connect(Source* source, Signal signal, const TComponent& receiver, std::function<void()> handler) {
    if (!source) return;
    QObject::connect(source, signal, [link = TLink(&receiver), handler = std::move(handler)] {
        if (link) Guarded(handler);
    });
}

/// The Qt object behind a component. Its Qt parent or the application may delete it first; Get is null then.
template <class Object>
class TOwned {
public:
    TOwned() = default;
    TOwned(const TOwned&) = delete;
    TOwned& operator=(const TOwned&) = delete;
    ~TOwned() { Reset(); }

    Object* Get() const { return object_.data(); }
    void Reset(Object* object = nullptr) {
        if (object) DeleteWithApplication(*object);
        Discard(std::exchange(object_, object).data());
    }

private:
    QPointer<Object> object_;
};

}  // namespace korvu::native
