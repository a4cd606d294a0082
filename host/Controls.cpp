#include "host/Controls.h"

#include <QAbstractButton>
#include <QKeyEvent>
#include <QWidget>
#include <algorithm>

#include "host/Native.h"
#include "host/Published.h"

namespace korvu {
namespace {

constexpr std::string_view kAlignNames[] = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient"};
constexpr std::string_view kCursorNames[] = {"crDefault", "crNone", "crHandPoint"};

/// The window system counts in 16 bits, after scaling.
constexpr int kMaxExtent = 16383;

/// Cuts the place of an aligned control with these bounds out of `room`.
TRect TakeRoom(TRect& room, TAlign align, const TRect& bounds) {
    TRect place = room;
    switch (align) {
        case alNone: return bounds;
        case alTop: room.Top = place.Bottom = room.Top + bounds.Height(); break;
        case alBottom: room.Bottom = place.Top = room.Bottom - bounds.Height(); break;
        case alLeft: room.Left = place.Right = room.Left + bounds.Width(); break;
        case alRight: room.Right = place.Left = room.Right - bounds.Width(); break;
        case alClient: break;
    }
    return {place.Left, place.Top, std::max(place.Left, place.Right), std::max(place.Top, place.Bottom)};
}

std::optional<TMouseButton> ButtonOf(const QMouseEvent& event) {
    switch (event.button()) {
        case Qt::LeftButton: return mbLeft;
        case Qt::RightButton: return mbRight;
        case Qt::MiddleButton: return mbMiddle;
        default: return std::nullopt;
    }
}

/// The Latin-1 character that a key press types; 0 when there is none.
char CharacterOf(const QKeyEvent& event) { return event.text().size() == 1 ? event.text().front().toLatin1() : '\0'; }

/// Qt hands a key that a widget ignores on to its parents; those do not count.
bool IsKeyTarget(const QWidget& widget) {
    const QWidget* const focus = widget.window()->focusWidget();
    return focus && focus->hasFocus() ? focus == &widget : widget.isWindow();
}

}  // namespace

struct TControl::TNative {
    native::TOwned<QWidget> Widget;
};

const TClass& TControl::Class() {
    using T = TControl;
    // Visible and TabStop start differently from class to class, so they have no default here.
    static const TPublished table[] = {
        Property("Left", &T::Left, &T::SetLeft, 0),
        Property("Top", &T::Top, &T::SetTop, 0),
        Property("Width", &T::Width, &T::SetWidth),
        Property("Height", &T::Height, &T::SetHeight),
        EnumProperty("Align", &T::Align, &T::SetAlign, kAlignNames, alNone),
        Property("Color", &T::Color, &T::SetColor, clBtnFace),
        EnumProperty("Cursor", &T::Cursor, &T::SetCursor, kCursorNames, crDefault),
        Property("Hint", &T::Hint, &T::SetHint, ""),
        Property("Enabled", &T::Enabled, &T::SetEnabled, true),
        Property("TabStop", &T::TabStop, &T::SetTabStop),
        Property("TabOrder", &T::TabOrder, &T::SetTabOrder, -1),
        Property("Visible", &T::Visible, &T::SetVisible),
        Event("OnClick", &T::OnClick),
        Event("OnDblClick", &T::OnDblClick),
        Event("OnEnter", &T::OnEnter),
        Event("OnExit", &T::OnExit),
        Event("OnKeyDown", &T::OnKeyDown),
        Event("OnKeyPress", &T::OnKeyPress),
        Event("OnKeyUp", &T::OnKeyUp),
        Event("OnMouseDown", &T::OnMouseDown),
        Event("OnMouseMove", &T::OnMouseMove),
        Event("OnMouseUp", &T::OnMouseUp),
        Event("OnMouseWheel", &T::OnMouseWheel),
        Event("OnMouseWheelDown", &T::OnMouseWheelDown),
        Event("OnMouseWheelUp", &T::OnMouseWheelUp),
        Event("OnResize", &T::OnResize),
    };
    static const TClass info = Describe<T, TComponent>("TControl", table);
    return info;
}

TControl::TControl(TComponent* owner, TWidgetFactory makeWidget, int width, int height)
    : TComponent(owner), native_(std::make_unique<TNative>()), bounds_{0, 0, width, height} {
    if (!native::HasApplication()) return;
    QWidget* const widget = makeWidget();
    native_->Widget.Reset(widget);
    widget->resize(width, height);
    widget->setMouseTracking(true);
    widget->setAttribute(Qt::WA_NoMousePropagation);
    tabStop_ = widget->focusPolicy() & Qt::TabFocus;
    native::Intercept(*widget, *this, [this](QEvent& event) { return HandleEvent(event); });
}

TControl::~TControl() {
    Destroying();
    DestroyComponents();
    while (!controls_.empty()) controls_.back()->MoveInto(nullptr);
    if (TControl* const parent = std::exchange(parent_, nullptr)) {
        std::erase(parent->controls_, this);
        parent->Realign();
    }
}

QWidget* TControl::NativeWidget() const { return native_->Widget.Get(); }

void TControl::SetParent(TControl* value) {
    if (value == parent_) return;
    for (const TControl* ancestor = value; ancestor; ancestor = ancestor->parent_)
        if (ancestor == this) throw EComponentError("A control cannot lie in itself");
    MoveInto(value);
}

void TControl::MoveInto(TControl* parent) {
    const TLink self(this), former(parent_);
    if (parent_) std::erase(parent_->controls_, this);
    parent_ = parent;
    if (parent_) parent_->controls_.push_back(this);
    if (QWidget* const widget = NativeWidget()) widget->setParent(parent_ ? parent_->NativeWidget() : nullptr);
    if (TControl* const control = former.Get()) control->Realign();
    if (self && parent_) SetVisible(visible_);
}

void TControl::SetParentComponent(TComponent* parent) {
    auto* const control = dynamic_cast<TControl*>(parent);
    if (parent && !control) throw EComponentError("A control can lie only in another control");
    SetParent(control);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    left = std::clamp(left, -kMaxExtent, kMaxExtent);
    top = std::clamp(top, -kMaxExtent, kMaxExtent);
    const TRect bounds{left, top, left + std::clamp(width, 0, kMaxExtent), top + std::clamp(height, 0, kMaxExtent)};
    const TLink self(this);
    Place(bounds);
    if (self && parent_ && align_ != alNone) parent_->Realign();
}

void TControl::SetAlign(TAlign value) {
    align_ = value;
    if (parent_) parent_->Realign();
}

void TControl::Place(const TRect& bounds) {
    const bool resized = bounds.Width() != Width() || bounds.Height() != Height();
    const TLink self(this);
    bounds_ = bounds;
    if (QWidget* const widget = NativeWidget()) PlaceWidget(*widget);
    if (self && resized) Realign();
    if (self && resized) native::Guarded([this] { Raise(OnResize, this); });
}

void TControl::PlaceWidget(QWidget& widget) {
    widget.setGeometry(Left(), Top() + (parent_ ? parent_->ClientTop() : 0), Width(), Height());
}

void TControl::FollowWidget(const QEvent& event) {
    // Only a window, or a widget in the program's own layout, is placed by somebody else.
    if (parent_) return;
    const QWidget& widget = *NativeWidget();
    if (event.type() == QEvent::Move) {
        bounds_ = {widget.x(), widget.y(), widget.x() + Width(), widget.y() + Height()};
    } else if (widget.size() != QSize(Width(), Height())) {
        Place({widget.x(), widget.y(), widget.x() + widget.width(), widget.y() + widget.height()});
    }
}

void TControl::Realign() {
    if (ComponentState().Contains(csDestroying)) return;
    std::vector<TControl*> sorted = controls_;
    std::ranges::stable_sort(sorted, {}, &TControl::align_);
    // Any OnResize on the way may delete controls.
    const std::vector<TLink<TControl>> links(sorted.begin(), sorted.end());
    const int border = BorderWidth();
    TRect room{border, border, Width() - border, Height() - ClientTop() - border};
    for (const TLink<TControl>& link : links) {
        TControl* const control = link.Get();
        if (control && control->parent_ == this && control->visible_)
            control->Place(TakeRoom(room, control->align_, control->bounds_));
    }
}

void TControl::SetVisible(bool value) {
    visible_ = value;
    const TLink self(this);
    if (parent_) parent_->Realign();
    // Without a parent the widget would become a window.
    if (QWidget* const widget = self ? NativeWidget() : nullptr; widget && widget->parentWidget())
        widget->setVisible(visible_);
}

void TControl::SetEnabled(bool value) {
    enabled_ = value;
    if (QWidget* const widget = NativeWidget()) widget->setEnabled(value);
}

void TControl::SetColor(TColor value) {
    color_ = value;
    QWidget* const widget = NativeWidget();
    if (!widget) return;
    QPalette palette = widget->palette();
    palette.setColor(widget->backgroundRole(),
                     value == clBtnFace ? QPalette().color(widget->backgroundRole()) : native::ToQt(value));
    widget->setPalette(palette);
    widget->setAutoFillBackground(value != clBtnFace);
}

void TControl::SetCursor(TCursor value) {
    cursor_ = value;
    QWidget* const widget = NativeWidget();
    if (!widget) return;
    if (value == crDefault)
        widget->unsetCursor();
    else
        widget->setCursor(value == crNone ? Qt::BlankCursor : Qt::PointingHandCursor);
}

void TControl::SetHint(const std::string& value) {
    hint_ = value;
    if (QWidget* const widget = NativeWidget()) widget->setToolTip(DecodeText(value));
}

void TControl::SetTabStop(bool value) {
    tabStop_ = value;
    if (QWidget* const widget = NativeWidget()) {
        const int policy = widget->focusPolicy();
        widget->setFocusPolicy(static_cast<Qt::FocusPolicy>(value ? policy | Qt::TabFocus : policy & Qt::ClickFocus));
    }
}

void TControl::SetTabOrder(int value) {
    tabOrder_ = std::max(value, -1);
    UpdateTabOrder();
}

TControl& TControl::Root() { return parent_ ? parent_->Root() : *this; }

void TControl::UpdateTabOrder() {
    std::vector<QWidget*> widgets;
    Root().ListInTabOrder(widgets);
    for (std::size_t i = 1; i < widgets.size(); ++i) QWidget::setTabOrder(widgets[i - 1], widgets[i]);
}

void TControl::ListInTabOrder(std::vector<QWidget*>& widgets) const {
    if (tabStop_ && NativeWidget()) widgets.push_back(NativeWidget());
    std::vector<TControl*> sorted = controls_;
    std::ranges::stable_sort(sorted, {}, [](TControl* control) { return static_cast<unsigned>(control->tabOrder_); });
    for (const TControl* control : sorted) control->ListInTabOrder(widgets);
}

void TControl::SetFocus() {
    if (QWidget* const widget = NativeWidget()) widget->setFocus();
}

void TControl::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    Raise(OnMouseDown, this, button, shift, x, y);
}

void TControl::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    Raise(OnMouseUp, this, button, shift, x, y);
}

void TControl::MouseMove(TShiftState shift, int x, int y) { Raise(OnMouseMove, this, shift, x, y); }

void TControl::KeyDown(TKey& key, TShiftState shift) { Raise(OnKeyDown, this, key, shift); }

TPoint TControl::PositionOf(const QSinglePointEvent& event) const {
    const QPoint position = event.position().toPoint();
    return {position.x(), position.y() - ClientTop()};
}

bool TControl::HandleEvent(QEvent& event) {
    if (event.isInputEvent() && !NativeWidget()->isEnabled()) return false;
    switch (event.type()) {
        case QEvent::Move:
        case QEvent::Resize: FollowWidget(event); return false;
        case QEvent::FocusIn:
        case QEvent::FocusOut: HandleFocus(event); return false;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick: HandleMouseDown(static_cast<QMouseEvent&>(event)); return false;
        case QEvent::MouseButtonRelease: HandleMouseUp(static_cast<QMouseEvent&>(event)); return false;
        case QEvent::MouseMove: {
            const auto& mouse = static_cast<QMouseEvent&>(event);
            const TPoint at = PositionOf(mouse);
            MouseMove(native::ShiftStateOf(mouse), at.X, at.Y);
            return false;
        }
        case QEvent::Wheel: return HandleWheel(static_cast<QWheelEvent&>(event));
        case QEvent::KeyPress:
        case QEvent::KeyRelease: return HandleKey(static_cast<QKeyEvent&>(event));
        default: return false;
    }
}

void TControl::HandleMouseDown(const QMouseEvent& event) {
    const std::optional<TMouseButton> button = ButtonOf(event);
    if (!button) return;
    const TShiftState shift = native::ShiftStateOf(event);
    const TPoint at = PositionOf(event);
    const TLink self(this);
    if (button == mbLeft) {
        // A button knows best when it is clicked, and by the keyboard too.
        clicking_ = !shift.Contains(ssDouble) && !qobject_cast<QAbstractButton*>(NativeWidget());
        if (shift.Contains(ssDouble)) Raise(OnDblClick, this);
    }
    if (self) MouseDown(*button, shift, at.X, at.Y);
}

void TControl::HandleMouseUp(const QMouseEvent& event) {
    const std::optional<TMouseButton> button = ButtonOf(event);
    if (!button) return;
    const TPoint at = PositionOf(event);
    const bool inside = QRectF(NativeWidget()->rect()).contains(event.position());
    const TLink self(this);
    if (button == mbLeft && std::exchange(clicking_, false) && inside) Raise(OnClick, this);
    if (self) MouseUp(*button, native::ShiftStateOf(event), at.X, at.Y);
}

bool TControl::HandleWheel(const QWheelEvent& event) {
    const int delta = event.angleDelta().y();
    if (delta == 0) return false;
    const TShiftState shift = native::ShiftStateOf(event);
    const TPoint at = PositionOf(event);
    const TLink self(this);
    bool handled = false;
    Raise(OnMouseWheel, this, shift, delta, at, handled);
    if (self && !handled) Raise(delta > 0 ? OnMouseWheelUp : OnMouseWheelDown, this, shift, at, handled);
    return handled;
}

bool TControl::HandleKey(const QKeyEvent& event) {
    const bool pressed = event.type() == QEvent::KeyPress;
    if (!IsKeyTarget(*NativeWidget()) || (!pressed && event.isAutoRepeat())) return false;

    TControl& root = Root();
    const TLink<TControl> receivers[] = {TLink(&root != this && root.PreviewsKeys() ? &root : nullptr), TLink(this)};
    // Passes a key to each receiver, and tells whether one of them has set it to 0.
    const auto swallowed = [&](auto key, auto deliver) {
        if (!key) return false;
        for (const TLink<TControl>& link : receivers)
            if (TControl* const control = link.Get(); control && key) deliver(*control, key);
        return !key;
    };
    const TShiftState shift = native::ShiftStateOf(event);
    const auto down = [=](TControl& control, TKey& key) { control.KeyDown(key, shift); };
    const auto type = [](TControl& control, char& key) { Raise(control.OnKeyPress, &control, key); };
    const auto up = [=](TControl& control, TKey& key) { Raise(control.OnKeyUp, &control, key, shift); };
    const TKey key = native::KeyOf(event);
    return pressed ? swallowed(key, down) || swallowed(CharacterOf(event), type) : swallowed(key, up);
}

void TControl::HandleFocus(const QEvent& event) {
    // A control stays its form's choice while a menu or another window has the keys.
    const Qt::FocusReason reason = static_cast<const QFocusEvent&>(event).reason();
    const bool entered = event.type() == QEvent::FocusIn || reason == Qt::ActiveWindowFocusReason ||
                         reason == Qt::PopupFocusReason || reason == Qt::MenuBarFocusReason;
    if (std::exchange(entered_, entered) != entered) Raise(entered ? OnEnter : OnExit, this);
}

}  // namespace korvu
