#pragma once

#include "core/ZylLight.h"
#include "core/ZylTex.h"
#include "core/ZylView.h"
#include "host/Forms.h"
#include "objects/ZylShape.h"

namespace korvu::basics {

/// The building blocks of a scene: a light, a textured sphere that bounces, a box in a node that the mouse turns,
/// and a cylinder that shines through. Basics.xml holds the components and their settings.
class TMainWnd : public TForm {
    KORVU_CLASS
public:
    explicit TMainWnd(TComponent* owner) : TForm(owner, Class(), "Basics.xml") {}

private:
    void ViewRender(TZylView* view);
    void ZylTimer1Timer(TObject* sender, int lagCount);
    void Textures1Click(TObject* sender);
    void Exit1Click(TObject* sender);
    void About1Click(TObject* sender);

    TZylView& view_ = Find<TZylView>("View");
    TZylLight& light_ = Find<TZylLight>("Light");
    TZylTexture& wood_ = Find<TZylTexture>("WoodTex");
    TZylSphere& sphere_ = Find<TZylSphere>("Sphere");
    TZylNode& boxNode_ = Find<TZylNode>("BoxNode");
    TZylCylinder& cylinder_ = Find<TZylCylinder>("Cylinder");
    TMenuItem& texturedItem_ = Find<TMenuItem>("Textures1");

    /// Of the sphere, upwards, in units a tick.
    double speed_ = 0;
};

}  // namespace korvu::basics
