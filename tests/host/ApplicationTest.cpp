#include <QApplication>

#include <gtest/gtest.h>

#include "host/GLContext.h"
#include "host/StdCtrls.h"
#include "tests/support/Desktop.h"

namespace korvu {
namespace {

class TSurface : public TCustomControl {
public:
    TSurface() : TCustomControl(nullptr) {}
};

TEST(Application, WithoutOneControlsOnlyKeepTheirProperties) {
    if (!InEnvironment("KORVU_TEST_NO_APPLICATION=1")) return;
    TForm form(nullptr);
    TSurface surface;
    surface.SetParent(&form);
    surface.SetAlign(alClient);
    (new TMainMenu(&form))->Add(new TMenuItem(&form));
    (new TLabel(&form))->SetCaption("text");
    EXPECT_EQ(form.ShowModal(), mrCancel);
    EXPECT_EQ(surface.Width(), form.Width());
    EXPECT_FALSE(TGLContext::ForWindow(surface, {}));
    EXPECT_FALSE(TGLContext::Offscreen(8, 8));
    EXPECT_FALSE(TSharedContextScope());
}

TEST(Application, AProgramsOwnServesAndContextsMayOutliveIt) {
    if (!InEnvironment("KORVU_TEST_NO_APPLICATION=1")) return;
    std::unique_ptr<TSurface> surface;
    std::unique_ptr<TGLContext> window, offscreen;
    {
        char name[] = "own";
        char* argv[] = {name, nullptr};
        int argc = 1;
        const QApplication own(argc, argv);
        surface = std::make_unique<TSurface>();
        window = TGLContext::ForWindow(*surface, {});
        offscreen = TGLContext::Offscreen(8, 8);
        ASSERT_TRUE(window && offscreen && window->MakeCurrent());

        TApplication joined(argc, argv);
        int calls = 0;
        joined.OnIdle = [&](TObject*, bool& done) {
            done = false;
            if (++calls == 20) joined.Terminate();
        };
        EXPECT_EQ(QApplication::exec(), 0);
    }
    EXPECT_FALSE(window->MakeCurrent() || offscreen->MakeCurrent() || TSharedContextScope());
}

}  // namespace
}  // namespace korvu
