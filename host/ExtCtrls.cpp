#include "host/ExtCtrls.h"

#include <QEvent>
#include <QFrame>
#include <QPainter>

#include <qdrawutil.h>

#include "host/Native.h"

namespace korvu {
namespace {

constexpr std::string_view kPanelBevelNames[] = {"bvNone", "bvLowered", "bvRaised"};
constexpr std::string_view kBevelShapeNames[] = {"bsBox", "bsTopLine"};

const bool registered = RegisterClasses({&TPanel::Class(), &TBevel::Class(), &TShape::Class(), &TImage::Class()});

void Repaint(const TControl& control) {
    if (QWidget* const widget = control.NativeWidget()) widget->update();
}

}  // namespace

const TClass& TPanel::Class() {
    using T = TPanel;
    static const TPublished table[] = {
        EnumProperty("BevelOuter", &T::BevelOuter, &T::SetBevelOuter, kPanelBevelNames, bvRaised),
    };
    static const TClass info = Describe<T, TControl>("TPanel", table);
    return info;
}

TPanel::TPanel(TComponent* owner) : TControl(owner, native::Make<QFrame>, 185, 41) { SetBevelOuter(bvRaised); }

void TPanel::SetBevelOuter(TPanelBevel value) {
    bevelOuter_ = value;
    if (auto* const frame = native::WidgetOf<QFrame>(*this)) {
        frame->setFrameShape(value == bvNone ? QFrame::NoFrame : QFrame::Panel);
        frame->setFrameShadow(value == bvLowered ? QFrame::Sunken : QFrame::Raised);
    }
    Realign();
}

const TClass& TBevel::Class() {
    using T = TBevel;
    static const TPublished table[] = {EnumProperty("Shape", &T::Shape, &T::SetShape, kBevelShapeNames, bsBox)};
    static const TClass info = Describe<T, TControl>("TBevel", table);
    return info;
}

TBevel::TBevel(TComponent* owner) : TControl(owner, native::Make<QWidget>, 50, 50) {
    // It is often drawn around other controls.
    if (QWidget* const widget = NativeWidget()) widget->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TBevel::SetShape(TBevelShape value) {
    shape_ = value;
    Repaint(*this);
}

bool TBevel::HandleEvent(QEvent& event) {
    if (event.type() != QEvent::Paint) return TControl::HandleEvent(event);
    QPainter painter(NativeWidget());
    qDrawShadePanel(&painter, 0, 0, Width(), shape_ == bsTopLine ? 2 : Height(), NativeWidget()->palette(), true);
    return true;
}

const TClass& TShape::Class() {
    static const TClass info = Describe<TShape, TControl>("TShape");
    return info;
}

TShape::TShape(TComponent* owner) : TControl(owner, native::Make<QWidget>, 65, 65) {}

const TClass& TImage::Class() {
    static const TPublished table[] = {korvu::Picture("Picture", &TImage::Picture)};
    static const TClass info = Describe<TImage, TControl>("TImage", table);
    return info;
}

TImage::TImage(TComponent* owner) : TControl(owner, native::Make<QWidget>, 105, 105) {
    picture_.OnChange = [this](TObject*) { Repaint(*this); };
}

bool TImage::HandleEvent(QEvent& event) {
    if (event.type() != QEvent::Paint) return TControl::HandleEvent(event);
    QPainter painter(NativeWidget());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(NativeWidget()->rect(), ToQImage(picture_));
    return true;
}

}  // namespace korvu
