#include <QApplication>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <array>
#include <filesystem>

#include <gmock/gmock.h>

#include "host/Controls.h"
#include "host/Dialogs.h"
#include "host/ExtCtrls.h"
#include "host/FormFile.h"
#include "host/StdCtrls.h"
#include "tests/support/Desktop.h"
#include "tests/support/ScratchFolder.h"

namespace korvu {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

constexpr std::string_view kForm = R"(
<TForm Name="Form" Caption="Controls" ClientWidth="400" ClientHeight="300">
  <TPanel Name="Middle" Align="alClient">
    <TMemo Name="Memo" Align="alClient" ScrollBars="ssBoth" Text="one&#10;two" TabStop="false"/>
  </TPanel>
  <TPanel Name="Side" Align="alRight" Width="160">
    <TLabel Name="Label" Left="8" Top="8" Caption="&amp;Alpha" FocusControl="Track" Font.Style="fsBold"/>
    <TBevel Left="8" Top="24" Width="144" Height="4" Shape="bsTopLine"/>
    <TTrackBar Name="Track" Left="8" Top="30" Width="144" Max="100" Position="50" Frequency="10" TabOrder="2"/>
    <TComboBox Name="Combo" Left="8" Top="70" Items="a,b,c" ItemIndex="1" TabOrder="1"/>
    <TEdit Name="Edit" Left="8" Top="100" Width="60" ReadOnly="true" TabStop="false"/>
    <TUpDown Name="UpDown" Associate="Edit" Max="2" Wrap="true"/>
    <TCheckBox Name="Check" Left="8" Top="130" Caption="wire frame" TabOrder="0"/>
    <TShape Name="Shape" Left="8" Top="155" Width="40" Height="25" Color="clLime"/>
    <TButton Name="Button" Left="60" Top="155" Caption="OK" ModalResult="mrOk"/>
    <TProgressBar Left="8" Top="190" Width="144" Position="30"/>
  </TPanel>
  <TPanel Name="Strip" Align="alBottom" Height="50" Color="clNavy"/>
  <TMainMenu Name="Menu">
    <TMenuItem Caption="&amp;Options">
      <TMenuItem Name="Load" Caption="&amp;Load" ShortCut="Ctrl+O" Checked="true"/>
      <TMenuItem Name="Cup" Caption="&amp;Cup" RadioItem="true" Checked="true"/>
      <TMenuItem Name="Bottle" Caption="&amp;Bottle" RadioItem="true"/>
      <TMenuItem Caption="-"/>
      <TMenuItem Name="High" Caption="High" RadioItem="true" Checked="true" GroupIndex="1"/>
    </TMenuItem>
  </TMainMenu>
</TForm>)";

/// Paints nothing, but takes input as a view does.
class TPad : public TCustomControl {
public:
    explicit TPad(TComponent* owner) : TCustomControl(owner) {}
};

TRect BoundsOf(const TControl& control) {
    return {control.Left(), control.Top(), control.Left() + control.Width(), control.Top() + control.Height()};
}

void ClickOn(const TControl& control, int x = 5, int y = 5) {
    MoveMouse(control, x, y);
    Xdotool("click 1");
}

class Controls : public testing::Test {
protected:
    Controls() { ReadForm(form_, TForm::Class(), kForm, "form.xml"); }

    template <class T = TControl>
    T& Get(std::string_view name) {
        return form_.Find<T>(name);
    }

    TPad& AddPad() {
        auto* const pad = new TPad(&form_);
        pad->SetParent(&Get("Strip"));
        pad->SetAlign(alClient);
        return *pad;
    }

    auto Logger(const std::string& entry) {
        return [=, this](auto&&...) { log_ += entry + " "; };
    }

    void ExpectLog(const std::string& expected) {
        std::ignore = PumpUntil([&] { return log_.size() >= expected.size(); });
        PumpFor(30ms);
        EXPECT_EQ(std::exchange(log_, {}), expected);
    }

    std::string log_;
    TForm form_{nullptr};
};

TEST_F(Controls, AlignmentFollowsTheWindowTheMenuAndVisibility) {
    EXPECT_GT(form_.Height(), 300);
    EXPECT_EQ(BoundsOf(Get("Strip")), (TRect{0, 250, 400, 300}));
    EXPECT_EQ(BoundsOf(Get("Side")), (TRect{240, 0, 400, 250}));
    EXPECT_EQ(BoundsOf(Get("Memo")), (TRect{1, 1, 239, 249}));
    ShowActive(form_);
    EXPECT_TRUE(PumpUntil([&] { return ScreenPixel(Get("Shape"), 5, 5) == clLime; }));
    EXPECT_EQ(ScreenPixel(form_, 5, form_.Height() - 5), clNavy);

    Get("Middle").OnResize = Logger("resized");
    Xdotool("getactivewindow windowsize 500 400");
    ExpectLog("resized ");
    Get("Side").Hide();
    delete &Get("Strip");
    delete form_.Menu();
    EXPECT_EQ(BoundsOf(Get("Middle")), (TRect{0, 0, 500, 400}));
    EXPECT_EQ(Get("Middle").NativeWidget()->geometry(), QRect(0, 0, 500, 400));
    EXPECT_THROW(Get("Middle").SetParent(&Get("Memo")), EComponentError);
}

TEST_F(Controls, SurviveAForm) {
    const std::string written = WriteForm(form_);
    TForm copy(nullptr);
    ReadForm(copy, TForm::Class(), written, "copy.xml");
    EXPECT_EQ(WriteForm(copy), written);
    EXPECT_THAT(copy.Find<TMemo>("Memo").Lines(), ElementsAre("one", "two"));
    EXPECT_FALSE(copy.Find<TMemo>("Memo").TabStop());
    EXPECT_THROW(copy.Find<TMemo>("Edit"), EComponentError);
}

TEST_F(Controls, ACustomControlGetsEveryKeyAfterThePreview) {
    TPad& pad = AddPad();
    pad.OnKeyDown = [&](TObject*, TKey& key, TShiftState shift) {
        if (key != VK_SHIFT) log_ += ShortCutToText(ShortCut(key, shift)) + " ";
    };
    form_.OnKeyDown = [](TObject*, TKey& key, TShiftState) { key = key == 'X' ? 0 : key; };
    form_.SetKeyPreview(true);
    ShowActive(form_);
    pad.SetFocus();
    Xdotool("key Left Tab shift+Tab x Down shift+1 Return F5");
    ExpectLog("Left Tab Shift+Tab Down Shift+1 Enter F5 ");

    pad.OnKeyPress = [&](TObject*, char& key) { log_ += key; };
    pad.OnKeyUp = Logger("up");
    Xdotool("key r");
    ExpectLog("R rup ");
}

TEST_F(Controls, MouseEventsReachOneControlOnly) {
    TPad& pad = AddPad();
    pad.OnMouseDown = [&](TObject*, TMouseButton button, TShiftState shift, int, int) {
        log_ += std::string(button == mbLeft ? "left" : "right") + (shift.Contains(ssDouble) ? "2 " : " ");
    };
    pad.OnMouseUp = [&](TObject*, TMouseButton, TShiftState, int x, int y) {
        log_ += std::to_string(x) + "," + std::to_string(y) + " ";
    };
    pad.OnClick = Logger("click");
    pad.OnDblClick = Logger("double");
    pad.OnMouseWheelUp = Logger("wheel");
    Get("Strip").OnMouseDown = Logger("parent");
    ShowActive(form_);

    MoveMouse(pad, 20, 10);
    Xdotool("click --repeat 2 --delay 50 1 click 4");
    ExpectLog("left click 20,10 double left2 20,10 wheel ");
    Xdotool("mousemove_relative 50 0 mousedown 1 mousemove_relative -- 0 -40 mouseup 1");
    ExpectLog("left 70,-30 ");
}

TEST_F(Controls, PlainControlsAnswerTheUser) {
    Get("Check").OnClick = Logger("check");
    Get("Combo").OnEnter = Logger("enter");
    Get<TComboBox>("Combo").OnChange = Logger("combo");
    Get<TTrackBar>("Track").OnChange = Logger("track");
    Get("UpDown").OnClick = Logger("step");
    Get("Button").OnClick = Logger("button");
    ShowActive(form_);

    Xdotool("key space Tab Down Tab Right Tab Return alt+a Right");
    ExpectLog("check enter combo track button track ");
    ClickOn(Get("UpDown"), 8, 17);
    ClickOn(Get("Button"));
    ExpectLog("step button ");
    EXPECT_TRUE(Get<TCheckBox>("Check").Checked());
    EXPECT_EQ(Get<TComboBox>("Combo").Text(), "c");
    EXPECT_EQ(Get<TTrackBar>("Track").Position(), 52);
    EXPECT_EQ(Get<TEdit>("Edit").Text(), "2");
}

TEST_F(Controls, MenusWorkFromACustomControlAndKeepTheirMarks) {
    TMenuItem& bottle = Get<TMenuItem>("Bottle");
    Get<TMenuItem>("Load").OnClick = Logger("load");
    bottle.OnClick = Logger("bottle");
    ShowActive(form_);
    AddPad().SetFocus();
    Xdotool("key ctrl+o alt+o");
    ExpectLog("load ");
    Xdotool("key b");
    ExpectLog("bottle ");

    const auto marks = [&] {
        std::string text;
        for (const QAction* action : form_.NativeWidget()->findChild<QMenuBar*>()->actions()[0]->menu()->actions())
            text += action->isChecked() ? 'x' : '.';
        return text;
    };
    EXPECT_EQ(marks(), "xx..x");
    bottle.SetChecked(true);
    EXPECT_EQ(marks(), "x.x.x");
    bottle.SetChecked(false);
    EXPECT_EQ(marks(), "x...x");
}

TEST_F(Controls, AHandlersExceptionIsShownAndTheProgramGoesOn) {
    Get("Button").OnClick = [](TObject*) { throw Exception("broken"); };
    ShowActive(form_);
    ClickOn(Get("Button"));
    std::string title;
    // Idle calls go on behind the box.
    const TScopedValue user(Application()->OnIdle, [&](TObject*, bool& done) {
        done = false;
        if (!title.empty() || form_.Active() || !Application()->Active()) return;
        title = ActiveWindowTitle();
        Xdotool("key Return");
    });
    EXPECT_TRUE(PumpUntil([&] { return !title.empty() && form_.Active(); }));
    EXPECT_EQ(title, "host_tests");
}

TEST_F(Controls, ModalFormsEndWithTheirResult) {
    const auto answer = [&](const std::function<void()>& act) {
        // Qt overlooks it when the focus leaves and comes straight back.
        EXPECT_TRUE(PumpUntil([] { return !QGuiApplication::focusWindow(); }));
        const TMeanwhile user([&] {
            EXPECT_TRUE(PumpUntil([&] { return form_.Active(); }));
            act();
        });
        return form_.ShowModal();
    };
    EXPECT_EQ(answer([&] { ClickOn(Get("Button")); }), mrOk);
    EXPECT_EQ(answer([] { Xdotool("key Escape"); }), mrCancel);
    EXPECT_FALSE(form_.Visible());

    auto* const doomed = new TForm(nullptr);
    const TMeanwhile end([=] { delete doomed; });
    EXPECT_EQ(doomed->ShowModal(), mrCancel);
}

TEST(Forms, OnlyASizeableOneCanBeMinimised) {
    for (const TFormBorderStyle style : {bsSizeable, bsDialog}) {
        SCOPED_TRACE(style);
        TForm form(nullptr);
        form.SetBorderStyle(style);
        ShowActive(form);
        QWidget& window = *form.NativeWidget();
        Xdotool("windowminimize " + std::to_string(window.winId()));
        // The window manager draws the button for both, and a dialog comes back from it.
        PumpFor(std::chrono::seconds(1));
        EXPECT_EQ(window.isMinimized(), style == bsSizeable);
        EXPECT_EQ(form.Active(), style == bsDialog);
    }
}

TEST_F(Controls, ClosingTheMainFormEndsRun) {
    TForm other(&form_);
    ShowActive(form_);
    const TMeanwhile user([&] {
        ShowActive(other);
        other.Close();
        EXPECT_TRUE(PumpUntil([&] { return form_.Active(); }));
        Xdotool("key alt+F4");
    });
    EXPECT_EQ(Application()->Run(), 0);
    EXPECT_FALSE(form_.Visible());
}

TEST_F(Controls, AMainFormThatCannotBeMadeIsToldOfAndEndsRun) {
    struct TUnreadable : TForm {
        explicit TUnreadable(TComponent* owner) : TForm(owner) {
            throw EReadError("Main.xml:3: MainWnd.Caption: no text");
        }
    };
    const TCapturedMessages messages;
    EXPECT_EQ(Application()->Run<TUnreadable>(), 1);
    EXPECT_THAT(messages.Texts, testing::ElementsAre("Main.xml:3: MainWnd.Caption: no text"));
}

/// All the widgets there are, but for the one that Qt keeps for the desktop.
std::vector<std::string> WidgetClasses() {
    std::vector<std::string> names;
    for (const QWidget* widget : QApplication::allWidgets())
        if (widget->windowType() != Qt::Desktop) names.emplace_back(widget->metaObject()->className());
    return names;
}

TEST(Destruction, InAnyOrder) {
    std::array order{0, 1, 2, 3, 4};
    do {
        auto* const form = new TForm(nullptr);
        auto* const panel = new TPanel(form);
        auto* const pad = new TPad(nullptr);
        auto* const menu = new TMainMenu(nullptr);
        auto* const item = new TMenuItem(pad);
        panel->SetParent(form);
        pad->SetParent(panel);
        form->SetMenu(menu);
        menu->Add(item);
        item->Add(new TMenuItem(form));
        form->Show();
        const std::vector<TLink<TComponent>> parts = [](std::vector<TComponent*> all) {
            return std::vector<TLink<TComponent>>(all.begin(), all.end());
        }({form, panel, pad, menu, item});
        for (const int index : order) {
            delete parts[index].Get();
            Application()->ProcessMessages();
        }
    } while (std::ranges::next_permutation(order).found);
    EXPECT_THAT(WidgetClasses(), testing::IsEmpty());
}

TEST(Destruction, FromAHandler) {
    const struct {
        const char *Victim, *Keys;
    } cases[] = {{"Check", "space"}, {"Side", "space"},   {"", "space"},
                 {"Load", "ctrl+o"}, {"Menu", "alt+o l"}, {"", "alt+o l"}};
    for (const auto& [name, keys] : cases) {
        const TLink link(new TForm(nullptr));
        TForm& form = *link.Get();
        ReadForm(form, TForm::Class(), kForm, "form.xml");
        const TLink victim(*name ? form.FindComponent(name) : &form);
        form.Find<TCheckBox>("Check").OnClick = form.Find<TMenuItem>("Load").OnClick = [&](TObject*) {
            delete victim.Get();
            Application()->ProcessMessages();
        };
        ShowActive(form);
        Xdotool(std::string("key ") + keys);
        EXPECT_TRUE(PumpUntil([&] { return !victim; })) << name << keys;
        delete link.Get();
        PumpFor(30ms);
        EXPECT_THAT(WidgetClasses(), testing::IsEmpty());
    }
}

TEST(NativeWidget, SitsInAQtLayoutAndOutlivesIt) {
    TPad pad(nullptr);
    {
        QWidget window;
        auto* const layout = new QVBoxLayout(&window);
        layout->setContentsMargins(10, 10, 10, 10);
        layout->addWidget(pad.NativeWidget());
        window.resize(300, 200);
        window.show();
        EXPECT_TRUE(pad.HandleAllocated());
        EXPECT_EQ(BoundsOf(pad), (TRect{10, 10, 290, 190}));
    }
    EXPECT_FALSE(pad.NativeWidget() || pad.HandleAllocated());
    pad.SetBounds(0, 0, 50, 50);
    pad.HandleNeeded();
    pad.Invalidate();
    EXPECT_EQ(pad.Width(), 50);
}

TEST(SaveDialog, AddsTheExtensionAndEntersTheFolder) {
    const TScratchFolder scratch;
    std::filesystem::create_directory("sub");
    const std::filesystem::path folder = std::filesystem::current_path() / "sub";
    TSaveDialog dialog(nullptr);
    dialog.SetFilter("ZYLGL|*.zylgl|Any file|*.*");
    dialog.SetDefaultExt("*.zylgl");
    const TMeanwhile user([] {
        EXPECT_TRUE(PumpUntil([] { return Application()->Active(); }));
        Xdotool("type sub/cup");
        Xdotool("key Return");
    });
    ASSERT_TRUE(dialog.Execute());
    EXPECT_EQ(dialog.FileName(), folder / "cup.zylgl");
    EXPECT_EQ(std::filesystem::current_path(), folder);
}

}  // namespace
}  // namespace korvu
