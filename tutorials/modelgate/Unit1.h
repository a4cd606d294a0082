#pragma once

#include <functional>
#include <string>

#include "core/ZylLight.h"
#include "core/ZylView.h"
#include "exchange/Zyl3DS.h"
#include "exchange/ZylDxfImport.h"
#include "exchange/ZylExchange.h"
#include "host/Dialogs.h"
#include "tutorials/modelgate/Progress.h"

namespace korvu::modelgate {

/// A viewer for 3DS models, DXF drawings and scene documents, which saves any of them as a scene document. It has no
/// timer, so whatever changes the scene asks for a frame.
class TForm1 : public TForm {
    KORVU_CLASS
public:
    explicit TForm1(TComponent* owner);

private:
    void ZylView1Render(TZylView* view);
    void Load1Click(TObject* sender);
    void Save1Click(TObject* sender);
    void Exit1Click(TObject* sender);
    void About1Click(TObject* sender);
    void Lighting1Click(TObject* sender);
    void UpDown1Click(TObject* sender);
    void Zyl3DS1Progress(double progress, const std::string& message);

    void ResetScene();
    /// The component that reads a file with that extension; null when there is none.
    TZylCustomExchange* LoaderFor(const std::string& fileName);
    void CalcNormals();
    /// Runs a load or a save under the progress window, and then lists the messages of its component.
    void RunWithProgress(const TZylCustomExchange& exchange, const std::function<void()>& work);
    void SetBusy(bool busy);

    TZylView& view_ = Find<TZylView>("ZylView1");
    TZylCamera& camera_ = Find<TZylCamera>("ZylPerspectiveCamera1");
    TZylLight& light_ = Find<TZylLight>("ZylLight1");
    TZylAttributes& attributes_ = Find<TZylAttributes>("ZylAttributes1");
    TZylMaterial& material_ = Find<TZylMaterial>("ZylMaterial1");
    TZylNode& lights_ = Find<TZylNode>("Lights");
    TZylNode& objects_ = Find<TZylNode>("Objects");

    TZyl3DS& import3DS_ = Find<TZyl3DS>("Zyl3DS1");
    TZylDXFImport& importDXF_ = Find<TZylDXFImport>("ZylDXFImport1");
    TZylExchange& exchange_ = Find<TZylExchange>("ZylExchange1");

    TOpenDialog& openDialog_ = Find<TOpenDialog>("OpenDialog1");
    TSaveDialog& saveDialog_ = Find<TSaveDialog>("SaveDialog1");
    TMenuItem& lightingItem_ = Find<TMenuItem>("Lighting1");
    TMenuItem& filledItem_ = Find<TMenuItem>("FilledPolgons1");
    TUpDown& viewport_ = Find<TUpDown>("UpDown1");
    TMemo& memo_ = Find<TMemo>("Memo1");
    /// Owned by this form, which frees it as it frees the components of its file.
    TForm2& progress_ = *new TForm2(this);

    /// The camera's depth range as the form file gives it.
    const float viewNear_ = camera_.ViewNear(), viewFar_ = camera_.ViewFar();
};

}  // namespace korvu::modelgate
