// A form file that names classes which only the shared library registers. Succeeds when the ball has been drawn.

#include "core/ZylObj.h"
#include "core/ZylView.h"
#include "host/Forms.h"

using namespace korvu;

class TUserForm : public TForm {
    KORVU_CLASS
public:
    explicit TUserForm(TComponent* owner) : TForm(owner, Class(), "FormProgram.xml") {}

    GLubyte Centre[4] = {};

private:
    void ViewRender(TZylView* view) {
        Find<TZylNode>("Scene").Render(view);
        glReadPixels(view->RenderWidth() / 2, view->RenderHeight() / 2, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, Centre);
        Application()->Terminate();
    }
};

const TClass& TUserForm::Class() {
    static const TPublished table[] = {Method("ViewRender", &TUserForm::ViewRender)};
    static const TClass info = Describe<TUserForm, TForm>("TUserForm", table);
    return info;
}

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    TUserForm form(nullptr);
    form.Show();
    app.Run();
    return RGB(form.Centre[0], form.Centre[1], form.Centre[2]) == clRed ? 0 : 1;
}
