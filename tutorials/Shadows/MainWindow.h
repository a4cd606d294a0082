#pragma once

#include "core/ZylAttr.h"
#include "core/ZylLight.h"
#include "core/ZylView.h"
#include "host/Forms.h"
#include "objects/ZylGeom.h"
#include "objects/ZylShape.h"

namespace korvu::shadows {

/// A shadow that falls on any shape: the stencil buffer marks what lies inside the shadow volume of a floating
/// prism, and the canvas darkens it. Shadows.xml holds the components and their settings.
class TForm1 : public TForm {
    KORVU_CLASS
public:
    explicit TForm1(TComponent* owner) : TForm(owner, Class(), "Shadows.xml") {}

private:
    void ZylView1Render(TZylView* view);
    void ZylTimer1Timer(TObject* sender, int lagCount);
    void ShowShadowVolume1Click(TObject* sender);
    void Close1Click(TObject* sender);
    void About2Click(TObject* sender);

    void MarkShadow(TZylView* view);
    void RenderWireFrame(TZylView* view);

    TZylView& view_ = Find<TZylView>("ZylView1");
    TZylLight& light_ = Find<TZylLight>("ZylLight1");
    TZylRectangle& ground_ = Find<TZylRectangle>("Ground");
    TZylSphere& sphere_ = Find<TZylSphere>("GroundSphere");
    TZylCylinder& cylinder_ = Find<TZylCylinder>("GroundCylinder");
    TZylCylinder& prism_ = Find<TZylCylinder>("ShadowObj");
    TZylCylinder& volume_ = Find<TZylCylinder>("ShadowVolume");
    TZylAttributes& volumeAttributes_ = Find<TZylAttributes>("ShadowAttr");
    TZylAttributes& wireAttributes_ = Find<TZylAttributes>("WireAttr");
    TMenuItem& showVolumeItem_ = Find<TMenuItem>("ShowShadowVolume1");

    /// Counted from the start of the prism's present round.
    int ticks_ = 0;
};

}  // namespace korvu::shadows
