#pragma once

// The base of everything that appears on a form.

#include "host/Classes.h"

class QWidget;

namespace korvu {

enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

enum TMouseButton { mbLeft, mbRight, mbMiddle };

enum TShiftKey { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftKey>;

/// A key on the keyboard: the upper-case letter, the digit, or one of the VK_ constants of host/Keys.h.
using TKey = int;

using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;
using TKeyEvent = std::function<void(TObject* sender, TKey& key, TShiftState shift)>;
using TKeyPressEvent = std::function<void(TObject* sender, char& key)>;

/// A rectangle on a form. Its bounds are in the form's units, which grow with the screen's scale factor.
class TControl : public TComponent {
    KORVU_CLASS
public:
    ~TControl() override;

    TControl* Parent() const;
    void SetParent(TControl* value);

    int Width() const;
    int Height() const;
    void SetBounds(int left, int top, int width, int height);
    TAlign Align() const;
    void SetAlign(TAlign value);

    void SetFocus();

    /// The Qt widget behind the control, for a program that lays it out itself.
    QWidget* NativeWidget() const;

    TMouseEvent OnMouseDown, OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TKeyEvent OnKeyDown, OnKeyUp;

protected:
    explicit TControl(TComponent* owner);

    /// Each raises its event.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void KeyDown(TKey& key, TShiftState shift);
};

/// A control with a native window of its own, which its class paints with OpenGL (see TGLContext). It receives
/// every key, the arrows and Tab included. Its sizes and mouse positions are device pixels.
class TCustomControl : public TControl {
    KORVU_CLASS
public:
    ~TCustomControl() override;

    /// These hide TControl's, which count in the form's units.
    int Width() const;
    int Height() const;

    /// Has the window been created? That happens when the control is first shown, or through HandleNeeded.
    bool HandleAllocated() const;
    void HandleNeeded();

    /// Asks for a Paint when the application next gets to it.
    void Invalidate();

protected:
    explicit TCustomControl(TComponent* owner);

    /// Called once the window exists and before it goes. A class that overrides them calls DestroyHandle from
    /// its destructor.
    virtual void CreateWnd() {}
    virtual void DestroyWnd() {}
    virtual void Paint() {}

    void DestroyHandle();
    /// Replaces the window, if there is one, with a new one.
    void RecreateWnd();
};

}  // namespace korvu
