#pragma once

// Windows and the application that runs them.

#include <functional>
#include <memory>
#include <optional>

#include "host/Controls.h"
#include "host/Graphics.h"
#include "host/Menus.h"
#include "host/Published.h"

namespace korvu {

/// With poDefault the system places the window, with poDesigned its Left and Top do.
enum TPosition { poDefault, poDesigned, poScreenCenter, poOwnerFormCenter };
/// A dialog's size is fixed.
enum TFormBorderStyle { bsSizeable, bsDialog };
enum TFormStyle { fsNormal, fsStayOnTop };

enum TModalResult { mrNone, mrOk, mrCancel };
inline constexpr std::string_view TModalResultStr[] = {"mrNone", "mrOk", "mrCancel"};

/// A window, hidden at first. Its size includes the menu bar, but not the frame that the system draws around it.
/// A form with a form file looks like this:
///
///     class TMainWnd : public TForm {
///         KORVU_CLASS  // its table lists Method("ViewRender", &T::ViewRender)
///     public:
///         explicit TMainWnd(TComponent* owner) : TForm(owner, Class(), "MainWnd.xml") {}
///
///     private:
///         void ViewRender(TZylView* view) { sphere_.Render(view); }
///
///         TZylSphere& sphere_ = Find<TZylSphere>("Sphere");
///     };
class TForm : public TControl {
    KORVU_CLASS
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    const std::string& Caption() const { return caption_; }
    void SetCaption(const std::string& value);

    /// The size of the area below the menu bar.
    int ClientWidth() const { return Width(); }
    void SetClientWidth(int value) { SetWidth(value); }
    int ClientHeight() const { return Height() - ClientTop(); }
    void SetClientHeight(int value);

    /// These three take effect when the form is next shown.
    TPosition Position() const { return position_; }
    void SetPosition(TPosition value) { position_ = value; }
    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle value) { borderStyle_ = value; }
    TFormStyle FormStyle() const { return formStyle_; }
    void SetFormStyle(TFormStyle value) { formStyle_ = value; }

    /// Do the form's key events come before those of the focused control? They always come when none has the focus.
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool value) { keyPreview_ = value; }

    /// The controls on the form have it too.
    TFont& Font() { return font_; }

    TMainMenu* Menu() const { return menu_.Get(); }
    void SetMenu(TMainMenu* value);

    void SetVisible(bool value) override;
    /// Is this the window that receives the keys?
    bool Active() const;
    /// Hides the form. For the application's main form it also ends Run.
    void Close();

    /// Shows the form, with all others blocked, until it is given a modal result; mrCancel when it is just closed.
    TModalResult ShowModal();
    /// Anything but mrNone ends ShowModal.
    void SetModalResult(TModalResult value);

    /// The owned component of that name. Raises EComponentError when there is none of that class.
    template <class T>
    T& Find(std::string_view name) const {
        auto* const component = dynamic_cast<T*>(FindComponent(name));
        if (!component)
            throw EComponentError(Name() + " has no " + std::string(T::Class().Name()) + " named " + std::string(name));
        return *component;
    }

    TNotifyEvent OnActivate;

protected:
    /// Reads the form file that was compiled into the program under that name, with the handlers of `formClass`.
    TForm(TComponent* owner, const TClass& formClass, std::string_view resourceName);

    void Loaded() override;

private:
    struct TModalState;

    bool HandleEvent(QEvent& event) override;
    bool HandleDialogKey(const QKeyEvent& event);
    void KeepDialogOpen();
    void PlaceWidget(QWidget& widget) override;
    int ClientTop() const override;
    bool PreviewsKeys() const override { return keyPreview_; }

    QWidget* MenuBar() const;
    void UpdateLayout();
    void PrepareWindow(QWidget& window);
    QWidget* OwnerWindow() const;

    std::string caption_;
    TFont font_;
    TPosition position_ = poDefault;
    TFormBorderStyle borderStyle_ = bsSizeable;
    TFormStyle formStyle_ = fsNormal;
    bool keyPreview_ = false;
    TWatchedLink<TMainMenu> menu_{[this] { Realign(); }};
    std::optional<int> loadedClientHeight_;
    TModalState* modal_ = nullptr;
};

/// `done` arrives true; a handler sets it to false to be called again soon, whether or not anything happens.
using TIdleEvent = std::function<void(TObject* sender, bool& done)>;

/// The program's connection to the desktop; make one before any control. A program that has a QApplication of its
/// own needs one only for OnIdle, and so for timers: it then joins that QApplication, and OnIdle is raised in its
/// exec() too. What a handler throws is shown in a message box, and the program goes on.
class TApplication : public TComponent {
    KORVU_CLASS
public:
    TApplication(int argc, char** argv);
    ~TApplication() override;

    /// The first form that was shown, other than modally.
    TForm* MainForm() const { return mainForm_.Get(); }
    /// Does one of the program's windows receive the keys?
    bool Active() const;

    /// Handles events until Terminate is called or the main form is closed, and gives the exit code.
    int Run();
    /// Makes a form of class TMainForm, which becomes the main form when it is shown, and runs as Run does. When the
    /// form cannot be made (its form file does not read, say), a message box tells why, and the exit code is 1.
    template <class TMainForm>
    int Run() {
        return RunMainForm([] { return std::make_unique<TMainForm>(nullptr); });
    }
    void Terminate();
    /// Handles the events that are waiting. It neither waits for more nor raises OnIdle.
    void ProcessMessages();
    /// Raises OnIdle, unless that is running already, and gives its `done`.
    bool Idle();

    /// Raised whenever the waiting events have been handled; while it is not done, at least every millisecond.
    TIdleEvent OnIdle;

private:
    friend class TForm;
    struct TNative;

    void MainFormClosed();
    int RunMainForm(const std::function<std::unique_ptr<TForm>()>& make);

    std::unique_ptr<TNative> native_;
    TWatchedLink<TForm> mainForm_{[this] { MainFormClosed(); }};
    bool running_ = false, terminated_ = false, idling_ = false;
};

/// Null while there is none.
TApplication* Application();

}  // namespace korvu
