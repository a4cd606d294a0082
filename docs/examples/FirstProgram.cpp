#include "core/ZylCam.h"
#include "core/ZylView.h"
#include "host/Forms.h"
#include "objects/ZylShape.h"

using namespace korvu;

int main(int argc, char** argv) {
    TApplication app(argc, argv);
    TForm form(nullptr);

    auto* sphere = new TZylSphere(&form);  // the form frees it
    sphere->SetRadius(0.5);
    sphere->Color().SetColor(0x0080FF);

    auto* view = new TZylView(&form);
    view->SetParent(&form);
    view->SetAlign(alClient);
    view->SetCamera(new TZylPerspectiveCamera(&form));
    view->OnRender = [=](TZylView* aView) { sphere->Render(aView); };

    form.Show();
    return app.Run();
}
