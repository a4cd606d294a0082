#pragma once

// The base of everything that appears on a form.

#include "host/Classes.h"
#include "host/Keys.h"

class QEvent;
class QKeyEvent;
class QMouseEvent;
class QSinglePointEvent;
class QSurfaceFormat;
class QWheelEvent;
class QWidget;
class QWindow;

namespace korvu {

/// Aligned controls share out their parent in the order of this list, and within one kind in the order in which
/// they were given that parent.
enum TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

enum TCursor { crDefault, crNone, crHandPoint };

enum TMouseButton { mbLeft, mbRight, mbMiddle };

/// A control of this colour takes the one that the desktop's theme has for it.
inline constexpr TColor clBtnFace = 0xF0F0F0;

using TMouseEvent = std::function<void(TObject* sender, TMouseButton button, TShiftState shift, int x, int y)>;
using TMouseMoveEvent = std::function<void(TObject* sender, TShiftState shift, int x, int y)>;
/// `wheelDelta` is 120 for one notch away from the user.
using TMouseWheelEvent =
    std::function<void(TObject* sender, TShiftState shift, int wheelDelta, TPoint mousePos, bool& handled)>;
using TMouseWheelUpDownEvent = std::function<void(TObject* sender, TShiftState shift, TPoint mousePos, bool& handled)>;
/// A handler that sets `key` to 0 keeps it from everybody after it.
using TKeyEvent = std::function<void(TObject* sender, TKey& key, TShiftState shift)>;
/// `key` is the typed character in Latin-1.
using TKeyPressEvent = std::function<void(TObject* sender, char& key)>;

/// A rectangle on a form. Its bounds are in the form's units, which grow with the screen's scale factor.
/// A control may be deleted at any time, also by its own handlers; those that lay in it are left without a parent.
class TControl : public TComponent {
    KORVU_CLASS
public:
    ~TControl() override;

    /// The control that this one lies in. Raises EComponentError for one that lies in this one.
    TControl* Parent() const { return parent_; }
    void SetParent(TControl* value);
    const std::vector<TControl*>& Controls() const { return controls_; }
    TComponent* ParentComponent() const override { return parent_; }
    void SetParentComponent(TComponent* parent) override;

    int Left() const { return bounds_.Left; }
    void SetLeft(int value) { SetBounds(value, Top(), Width(), Height()); }
    int Top() const { return bounds_.Top; }
    void SetTop(int value) { SetBounds(Left(), value, Width(), Height()); }
    int Width() const { return bounds_.Width(); }
    void SetWidth(int value) { SetBounds(Left(), Top(), value, Height()); }
    int Height() const { return bounds_.Height(); }
    void SetHeight(int value) { SetBounds(Left(), Top(), Width(), value); }
    /// The values are held to what a window can have.
    void SetBounds(int left, int top, int width, int height);
    TAlign Align() const { return align_; }
    void SetAlign(TAlign value);

    bool Visible() const { return visible_; }
    virtual void SetVisible(bool value);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value);

    /// The colour of the background.
    TColor Color() const { return color_; }
    void SetColor(TColor value);
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor value);
    /// Shown while the mouse rests on the control.
    const std::string& Hint() const { return hint_; }
    void SetHint(const std::string& value);

    /// Does the Tab key lead here?
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool value);
    /// The place among the parent's controls for the Tab key; those with -1 come last.
    int TabOrder() const { return tabOrder_; }
    void SetTabOrder(int value);
    void SetFocus();

    /// The Qt widget behind the control, for a program that lays it out itself. Null when there was no application
    /// to make it, or when it has gone with its Qt parent or the application; the control then only keeps its
    /// properties.
    QWidget* NativeWidget() const;

    TNotifyEvent OnClick, OnDblClick;
    TMouseEvent OnMouseDown, OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    /// The other two are raised when OnMouseWheel has not handled the turn.
    TMouseWheelEvent OnMouseWheel;
    TMouseWheelUpDownEvent OnMouseWheelDown, OnMouseWheelUp;
    TKeyEvent OnKeyDown, OnKeyUp;
    TKeyPressEvent OnKeyPress;
    /// The focus comes from, or goes to, another control of the form.
    TNotifyEvent OnEnter, OnExit;
    TNotifyEvent OnResize;

protected:
    using TWidgetFactory = QWidget* (*)();
    TControl(TComponent* owner, TWidgetFactory makeWidget, int width, int height);

    /// Each raises its event, whose handler may delete the control: an override that goes on holds a TLink.
    virtual void MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseUp(TMouseButton button, TShiftState shift, int x, int y);
    virtual void MouseMove(TShiftState shift, int x, int y);
    virtual void KeyDown(TKey& key, TShiftState shift);

    /// Sees the widget's events before the widget does, and keeps one from it with true.
    virtual bool HandleEvent(QEvent& event);
    /// Brings the widget to the control's bounds.
    virtual void PlaceWidget(QWidget& widget);
    /// Where a mouse event happened, in the units of the control's events.
    virtual TPoint PositionOf(const QSinglePointEvent& event) const;
    /// The room above the controls that lie in this one, which their Top does not count.
    virtual int ClientTop() const { return 0; }
    /// How far aligned controls stay from the edges of this one.
    virtual int BorderWidth() const { return 0; }
    /// Does this control see the keys of those that lie in it before they do?
    virtual bool PreviewsKeys() const { return false; }

    /// The outermost control that this one lies in, or else itself.
    TControl& Root();
    /// Lays out the controls that lie in this one.
    void Realign();
    /// Passes the tab order of all the controls in this window on to Qt.
    void UpdateTabOrder();
    /// Changes Visible without touching the widget.
    void StoreVisible(bool value) { visible_ = value; }

private:
    struct TNative;

    void MoveInto(TControl* parent);
    void Place(const TRect& bounds);
    void FollowWidget(const QEvent& event);
    void ListInTabOrder(std::vector<QWidget*>& widgets) const;

    void HandleMouseDown(const QMouseEvent& event);
    void HandleMouseUp(const QMouseEvent& event);
    bool HandleWheel(const QWheelEvent& event);
    bool HandleKey(const QKeyEvent& event);
    void HandleFocus(const QEvent& event);

    std::unique_ptr<TNative> native_;
    TControl* parent_ = nullptr;
    std::vector<TControl*> controls_;
    TRect bounds_;
    TAlign align_ = alNone;
    TColor color_ = clBtnFace;
    TCursor cursor_ = crDefault;
    std::string hint_;
    int tabOrder_ = -1;
    bool visible_ = true, enabled_ = true, tabStop_ = false;
    bool clicking_ = false, entered_ = false;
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
    bool HandleAllocated() const { return handleAllocated_; }
    void HandleNeeded();

    /// Asks for a Paint when the application next gets to it.
    void Invalidate();

protected:
    explicit TCustomControl(TComponent* owner);

    /// Called once the window exists and before it goes. A class that overrides them calls DestroyHandle from
    /// its destructor.
    virtual void CreateWnd() {}
    virtual void DestroyWnd() {}
    /// Called while the window has a TGLContext and is on the screen, and never from within itself. When it fails
    /// several times in a row, only the first exception is shown.
    virtual void Paint() {}

    void DestroyHandle();
    /// Replaces the window, if there is one, with a new one.
    void RecreateWnd();

private:
    friend class TGLContext;
    struct TSurface;

    /// Covers the control with a new OpenGL surface; null when there is no widget to cover.
    QWindow* CreateSurface(const QSurfaceFormat& format);
    void FitSurface();
    void PaintSurface();
    double PixelRatio() const;

    bool HandleEvent(QEvent& event) override;
    void PlaceWidget(QWidget& widget) override;
    TPoint PositionOf(const QSinglePointEvent& event) const override;

    std::unique_ptr<TSurface> surface_;
    bool handleAllocated_ = false;
    bool painting_ = false, paintMissed_ = false, paintFailed_ = false;
};

}  // namespace korvu
