#pragma once

#include "core/ZylAttr.h"
#include "core/ZylLight.h"
#include "core/ZylMat.h"
#include "core/ZylView.h"
#include "host/Forms.h"
#include "objects/ZylGeom.h"
#include "objects/ZylShape.h"

namespace korvu::bounce {

/// Picking and dragging: a glowing ball bounces in a box, and the mouse picks it up and throws it. Bounce.xml holds
/// the components and their settings.
class TForm1 : public TForm {
    KORVU_CLASS
public:
    explicit TForm1(TComponent* owner) : TForm(owner, Class(), "Bounce.xml") {}

private:
    void ZylView1Render(TZylView* view);
    void ZylTimer1Timer(TObject* sender, int lagCount);
    void ZylSphere1AfterInit(TObject* sender);
    void ZylView1MouseDown(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void ZylView1MouseMove(TObject* sender, TShiftState shift, int x, int y);
    void ZylView1MouseUp(TObject* sender, TMouseButton button, TShiftState shift, int x, int y);
    void Transparency1Click(TObject* sender);
    void Showgrid1Click(TObject* sender);
    void Highdetail1Click(TObject* sender);
    void Lowdetail1Click(TObject* sender);
    void Exit1Click(TObject* sender);
    void About1Click(TObject* sender);

    /// How far the ball's centre can get from the middle of the box, along each axis.
    TZylMathVector Reach() const;
    void Fly();
    void FollowMouse();
    TColor BackWallColor() const;
    void SetDetail(int ballSlices, int floorQuads, int wallQuads);

    TZylView& view_ = Find<TZylView>("ZylView1");
    TZylNode& scene_ = Find<TZylNode>("ZylNode1");
    TZylSphere& ball_ = Find<TZylSphere>("ZylSphere1");
    TZylTranslation& ballPlace_ = ball_.Transformation().Translation();
    TZylAttributes& ballAttributes_ = Find<TZylAttributes>("ZylAttributes2");
    TZylLight& ballLight_ = Find<TZylLight>("ZylLight1");
    TZylBox& box_ = Find<TZylBox>("ZylBox1");
    TZylRectangle& backWall_ = Find<TZylRectangle>("ZylRectangle1");
    TZylMaterial& backWallMaterial_ = Find<TZylMaterial>("ZylMaterial2");
    TZylAttributes& wallAttributes_ = Find<TZylAttributes>("ZylAttributes1");
    TMenuItem& transparencyItem_ = Find<TMenuItem>("Transparency1");
    TMenuItem& gridItem_ = Find<TMenuItem>("Showgrid1");
    TMenuItem& highDetailItem_ = Find<TMenuItem>("Highdetail1");
    TMenuItem& lowDetailItem_ = Find<TMenuItem>("Lowdetail1");

    /// Of the ball, in units a tick.
    TZylMathVector velocity_;
    bool dragging_ = false;
    /// The last two places of the mouse during a drag; the step between them is the throw.
    TPoint mouse_, previousMouse_;
};

}  // namespace korvu::bounce
