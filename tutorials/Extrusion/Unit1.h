#pragma once

#include "core/ZylAttr.h"
#include "core/ZylView.h"
#include "host/StdCtrls.h"
#include "objects/ZylPoly.h"
#include "objects/ZylShape.h"

namespace korvu::extrusion {

/// Changing a mesh after it is built, one step at each press of a button: an outline is extruded into a band and the
/// band into a solid; a sphere loses a wide belt, and what is left of it gets a thickness. Extrusion.xml holds
/// the components and their settings.
class TForm1 : public TForm {
    KORVU_CLASS
public:
    explicit TForm1(TComponent* owner);

private:
    enum TStep { stOutline, stBand, stSolid, stSphere, stHole, stShell };

    void ZylView1Render(TZylView* view);
    void ZylTimer1Timer(TObject* sender, int lagCount);
    void PolygonConstruct(TObject* sender);
    void SphereBeforeRender(TZylCustomView* view);
    void SphereAfterRender(TZylCustomView* view);
    void Button1Click(TObject* sender);
    void CheckBox1Click(TObject* sender);
    void Exit1Click(TObject* sender);
    void About1Click(TObject* sender);

    void NextStep();
    void Perform(TStep step);

    TZylView& view_ = Find<TZylView>("ZylView1");
    TZylNode& scene_ = Find<TZylNode>("ZylNode1");
    TZylPolygon& polygon_ = Find<TZylPolygon>("Polygon");
    TZylAttributes& polygonAttributes_ = Find<TZylAttributes>("ZylAttributes1");
    TZylSphere& sphere_ = Find<TZylSphere>("Sphere");
    TZylAttributes& sphereAttributes_ = Find<TZylAttributes>("ZylAttributes2");
    TEdit& nextCode_ = Find<TEdit>("Edit1");
    TEdit& previousCode_ = Find<TEdit>("Edit2");
    TCheckBox& wireFrame_ = Find<TCheckBox>("CheckBox1");

    TStep nextStep_ = stOutline;
};

}  // namespace korvu::extrusion
