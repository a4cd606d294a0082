#include "host/Forms.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

#include "host/Files.h"
#include "host/FormFile.h"
#include "host/Native.h"

namespace korvu {
namespace {

constexpr std::string_view kPositionNames[] = {"poDefault", "poDesigned", "poScreenCenter", "poOwnerFormCenter"};
constexpr std::string_view kBorderStyleNames[] = {"bsSizeable", "bsDialog"};
constexpr std::string_view kFormStyleNames[] = {"fsNormal", "fsStayOnTop"};

const bool registered = RegisterClasses({&TForm::Class()});

}  // namespace

struct TForm::TModalState {
    QEventLoop Loop;
    TModalResult Result = mrCancel;
};

const TClass& TForm::Class() {
    using T = TForm;
    static const TPublished table[] = {
        Property("Caption", &T::Caption, &T::SetCaption, ""),
        Property("ClientWidth", &T::ClientWidth, &T::SetClientWidth),
        Property("ClientHeight", &T::ClientHeight, &T::SetClientHeight),
        EnumProperty("Position", &T::Position, &T::SetPosition, kPositionNames, poDefault),
        EnumProperty("BorderStyle", &T::BorderStyle, &T::SetBorderStyle, kBorderStyleNames, bsSizeable),
        EnumProperty("FormStyle", &T::FormStyle, &T::SetFormStyle, kFormStyleNames, fsNormal),
        Property("KeyPreview", &T::KeyPreview, &T::SetKeyPreview, false),
        Nested("Font", &T::Font),
        Reference("Menu", &T::Menu, &T::SetMenu),
        Event("OnActivate", &T::OnActivate),
    };
    static const TClass info = Describe<T, TControl>("TForm", table);
    return info;
}

TForm::TForm(TComponent* owner) : TControl(owner, native::Make<QWidget>, 640, 480) {
    StoreVisible(false);
    font_.OnChange = [this](TObject*) { native::ApplyFont(NativeWidget(), font_); };
    font_.OnChange(this);
}

TForm::TForm(TComponent* owner, const TClass& formClass, std::string_view resourceName) : TForm(owner) {
    const std::optional<std::string_view> xml = FindResource(resourceName);
    if (!xml) throw EFileError("The form file " + std::string(resourceName) + " is not part of this program");
    ReadForm(*this, formClass, *xml, resourceName);
}

TForm::~TForm() {
    Destroying();
    if (modal_) modal_->Loop.quit();
}

void TForm::Loaded() {
    if (const auto height = std::exchange(loadedClientHeight_, std::nullopt)) SetClientHeight(*height);
    UpdateLayout();
    if (Visible()) Show();
}

void TForm::SetCaption(const std::string& value) {
    caption_ = value;
    if (QWidget* const window = NativeWidget()) window->setWindowTitle(DecodeText(value));
}

void TForm::SetClientHeight(int value) {
    // The menu bar comes later in the form file.
    if (ComponentState().Contains(csLoading)) loadedClientHeight_ = value;
    SetHeight(value);
    SetHeight(Height() + ClientTop());
}

void TForm::SetMenu(TMainMenu* value) {
    if (value == Menu()) return;
    if (QWidget* const bar = MenuBar()) bar->setParent(nullptr);
    menu_ = value;
    if (QWidget* const bar = value ? value->ItemsWidget() : nullptr; bar && NativeWidget()) {
        bar->setParent(NativeWidget());
        bar->show();
    }
    UpdateLayout();
}

QWidget* TForm::MenuBar() const {
    QWidget* const bar = Menu() ? Menu()->ItemsWidget() : nullptr;
    return bar && bar->parentWidget() == NativeWidget() ? bar : nullptr;
}

int TForm::ClientTop() const { return MenuBar() ? MenuBar()->sizeHint().height() : 0; }

void TForm::UpdateLayout() {
    if (QWidget* const bar = MenuBar()) bar->setGeometry(0, 0, Width(), ClientTop());
    Realign();
}

void TForm::PlaceWidget(QWidget& widget) {
    if (Parent()) return TControl::PlaceWidget(widget);
    const QPoint place(Left(), Top());
    const QSize size(Width(), Height());
    if (borderStyle_ == bsDialog)
        widget.setFixedSize(size);
    else
        widget.resize(size);
    if (place != widget.pos()) widget.move(place);
    if (QWidget* const bar = MenuBar()) bar->setGeometry(0, 0, Width(), ClientTop());
}

QWidget* TForm::OwnerWindow() const {
    const auto* form = dynamic_cast<const TForm*>(Owner());
    if (!form && Application()) form = Application()->MainForm();
    return form && form != this && form->Visible() ? form->NativeWidget() : nullptr;
}

void TForm::PrepareWindow(QWidget& window) {
    const bool dialog = borderStyle_ == bsDialog || modal_;
    Qt::WindowFlags flags = dialog ? Qt::Dialog : Qt::Window;
    flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    flags.setFlag(Qt::WindowMinMaxButtonsHint, borderStyle_ == bsSizeable);
    flags.setFlag(Qt::WindowStaysOnTopHint, formStyle_ == fsStayOnTop);
    window.setWindowFlags(flags);
    window.setWindowModality(modal_ ? Qt::ApplicationModal : Qt::NonModal);
    window.setMinimumSize(0, 0);
    window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    PlaceWidget(window);

    QWidget* const owner = OwnerWindow();
    if (position_ == poDesigned) {
        window.move(Left(), Top());
    } else if (position_ != poDefault) {
        const bool onOwner = owner && position_ == poOwnerFormCenter;
        window.move((onOwner ? owner->frameGeometry() : window.screen()->availableGeometry()).center() -
                    window.rect().center());
    }
    if (dialog) native::KeepAbove(window, owner);
}

void TForm::SetVisible(bool value) {
    if (Parent()) return TControl::SetVisible(value);
    StoreVisible(value);
    if (!value && modal_) modal_->Loop.quit();
    QWidget* const window = NativeWidget();
    if (!window || ComponentState().Contains(csLoading)) return;

    if (value && !window->isVisible()) {
        if (TApplication* const application = Application(); application && !application->MainForm() && !modal_)
            application->mainForm_ = this;
        PrepareWindow(*window);
        UpdateTabOrder();
        const TLink self(this);
        UpdateLayout();
        if (!self) return;
    }
    // Showing creates the views' contexts, whose handlers may delete the form; the window must outlive the call.
    native::Guarded([=] { window->setVisible(value); });
}

bool TForm::Active() const { return NativeWidget() && NativeWidget()->isActiveWindow(); }

void TForm::Close() {
    if (TApplication* const application = Application(); application && application->MainForm() == this)
        application->MainFormClosed();
    Hide();
}

TModalResult TForm::ShowModal() {
    if (Visible()) throw EComponentError("A visible form cannot be made modal");
    if (!NativeWidget()) return mrCancel;
    TModalState modal;
    modal_ = &modal;
    const TLink self(this);
    Show();
    if (self && Visible()) modal.Loop.exec();
    if (self) {
        modal_ = nullptr;
        Hide();
    }
    return modal.Result;
}

void TForm::SetModalResult(TModalResult value) {
    if (!modal_ || value == mrNone) return;
    modal_->Result = value;
    Hide();
}

bool TForm::HandleEvent(QEvent& event) {
    const TLink self(this);
    switch (event.type()) {
        case QEvent::Close:
            event.ignore();
            Close();
            return true;
        case QEvent::WindowActivate: Raise(OnActivate, this); return false;
        case QEvent::WindowStateChange: KeepDialogOpen(); return false;
        case QEvent::LayoutRequest: UpdateLayout(); return false;
        case QEvent::KeyPress:
            return TControl::HandleEvent(event) || !self || HandleDialogKey(static_cast<QKeyEvent&>(event));
        default: return TControl::HandleEvent(event);
    }
}

void TForm::KeepDialogOpen() {
    // A dialog asks for no minimise button, but a window manager may draw one all the same. A dialog comes straight
    // back from it, as a modal one must, since the program waits for it.
    QWidget* const window = NativeWidget();
    if (borderStyle_ != bsDialog || !window->isMinimized()) return;
    QMetaObject::invokeMethod(
        window,
        [window] {
            if (window->isMinimized()) window->showNormal();
        },
        Qt::QueuedConnection);
}

bool TForm::HandleDialogKey(const QKeyEvent& event) {
    const TKey key = native::KeyOf(event);
    if (key == VK_ESCAPE && modal_) {
        Close();
        return true;
    }
    if (key != VK_RETURN) return false;
    for (QPushButton* button : NativeWidget()->findChildren<QPushButton*>()) {
        if (button->isDefault() && button->isVisible()) {
            button->click();
            return true;
        }
    }
    return false;
}

}  // namespace korvu
