#pragma once

#include "core/ZylAttr.h"
#include "core/ZylLight.h"
#include "core/ZylMat.h"
#include "core/ZylTex.h"
#include "core/ZylView.h"
#include "host/Dialogs.h"
#include "host/ExtCtrls.h"
#include "host/Forms.h"
#include "host/StdCtrls.h"
#include "objects/ZylShape.h"

namespace korvu::transparency {

/// Blending: a ring and a picture seen through a sphere whose colour, alpha and mode of transparency the user
/// chooses. Transparency.xml holds the components and their settings.
class TMainWnd : public TForm {
    KORVU_CLASS
public:
    explicit TMainWnd(TComponent* owner);

private:
    void ZylView1Render(TZylView* view);
    void ZylTimer1Timer(TObject* sender, int lagCount);
    void CBTransChange(TObject* sender);
    void TrbAlphaChange(TObject* sender);
    void BtnMaterialClick(TObject* sender);
    void Exit1Click(TObject* sender);
    void About1Click(TObject* sender);

    TZylView& view_ = Find<TZylView>("ZylView1");
    TZylTexture& background_ = Find<TZylTexture>("BackgroundTex");
    TZylLight& light_ = Find<TZylLight>("ZylLight1");
    TZylTorus& torus_ = Find<TZylTorus>("ZylTorus1");
    TZylSphere& sphere_ = Find<TZylSphere>("ZylSphere1");
    TZylAttributes& sphereAttributes_ = Find<TZylAttributes>("SphereAttribs");
    TZylColor& sphereColor_ = Find<TZylMaterial>("SphereMat").ColorDiffuse();

    TComboBox& modeBox_ = Find<TComboBox>("CBTrans");
    TTrackBar& alphaBar_ = Find<TTrackBar>("TrbAlpha");
    TShape& swatch_ = Find<TShape>("ShpMaterial");
    TColorDialog& colorDialog_ = Find<TColorDialog>("ColorDlg");
};

}  // namespace korvu::transparency
