#include "tutorials/modelgate/Unit1.h"

#include "core/ZylAbout.h"
#include "core/ZylGL.h"
#include "objects/ZylPrimitiveObj.h"

namespace korvu::modelgate {

const TClass& TForm1::Class() {
    using T = TForm1;
    static const TPublished table[] = {
        Method("ZylView1Render", &T::ZylView1Render), Method("Load1Click", &T::Load1Click),
        Method("Save1Click", &T::Save1Click),         Method("Exit1Click", &T::Exit1Click),
        Method("About1Click", &T::About1Click),       Method("Lighting1Click", &T::Lighting1Click),
        Method("UpDown1Click", &T::UpDown1Click),     Method("Zyl3DS1Progress", &T::Zyl3DS1Progress),
    };
    static const TClass info = Describe<T, TForm>("TForm1", table);
    return info;
}

TForm1::TForm1(TComponent* owner) : TForm(owner, Class(), "modelgate.xml") { objects_.Coordinates().SetVisible(true); }

void TForm1::ZylView1Render(TZylView* view) {
    // A DXF drawing is scaled to fit, which scales its normals too.
    glEnable(GL_NORMALIZE);
    light_.Render(view);
    attributes_.Render(view);
    material_.Render(view);
    lights_.Render(view);
    objects_.Render(view);
}

void TForm1::Load1Click(TObject*) {
    ResetScene();
    if (!openDialog_.Execute()) return;
    TZylCustomExchange* const loader = LoaderFor(openDialog_.FileName());
    if (!loader) return;

    RunWithProgress(*loader, [&] {
        loader->LoadFromFile(openDialog_.FileName());
        if (loader == &importDXF_ && lightingItem_.Checked()) CalcNormals();
    });
}

void TForm1::Save1Click(TObject*) {
    if (saveDialog_.Execute()) RunWithProgress(exchange_, [&] { exchange_.SaveToFile(saveDialog_.FileName()); });
}

void TForm1::Exit1Click(TObject*) { Close(); }

void TForm1::About1Click(TObject*) { ShowAboutDlg(); }

void TForm1::Lighting1Click(TObject* sender) {
    auto& item = dynamic_cast<TMenuItem&>(*sender);
    item.SetChecked(!item.Checked());
    attributes_.SetLighting(lightingItem_.Checked());
    attributes_.SetPolygonMode(filledItem_.Checked() ? pmFill : pmLine);
    view_.InvalidateGL();
}

void TForm1::UpDown1Click(TObject*) {
    import3DS_.SetActiveViewport(static_cast<TZylViewportID>(vpViewport0 + viewport_.Position()));
    import3DS_.SetCameraViewport();
    view_.InvalidateGL();
}

void TForm1::Zyl3DS1Progress(double progress, const std::string& message) { progress_.Report(progress, message); }

void TForm1::ResetScene() {
    objects_.Transformation().Clear();
    objects_.Clear();
    lights_.Clear();
    camera_.Transformation().Rotation().SetValues(0, 0, 0);
    camera_.Transformation().Translation().SetValues(0, 0, 2);
    // The camera of a 3DS file brings a depth range of its own, in which the next model need not lie.
    camera_.SetViewNear(viewNear_);
    camera_.SetViewFar(viewFar_);
    view_.InvalidateGL();
}

TZylCustomExchange* TForm1::LoaderFor(const std::string& fileName) {
    const std::string name = UpperCase(fileName);
    if (name.ends_with(".3DS")) return &import3DS_;
    if (name.ends_with(".DXF")) return &importDXF_;
    if (name.ends_with(".XML")) return &exchange_;
    return nullptr;
}

void TForm1::CalcNormals() {
    progress_.Report(1, "Calculating normal vectors...");
    for (TZylRender* mesh : objects_.FindItemList(TZylPrimitiveObj::Class()))
        static_cast<TZylPrimitiveObj*>(mesh)->CalcNormals();
}

void TForm1::RunWithProgress(const TZylCustomExchange& exchange, const std::function<void()>& work) {
    // This also runs when the work raises, before the application shows the error.
    const TScopeExit finish([&] {
        SetBusy(false);
        memo_.SetLines(exchange.Messages());
        view_.InvalidateGL();
    });
    SetBusy(true);
    progress_.Report(0, "");
    work();
}

void TForm1::SetBusy(bool busy) {
    // Events are handled during the work, and a second load would empty the node that the first is filling.
    for (TMenuItem* item : Menu()->Items()) item->SetEnabled(!busy);
    progress_.SetVisible(busy);
}

}  // namespace korvu::modelgate
