#pragma once

#include <array>

#include "core/ZylAttr.h"
#include "core/ZylCam.h"
#include "core/ZylCntrl.h"
#include "core/ZylLight.h"
#include "core/ZylMat.h"
#include "core/ZylTimer.h"
#include "objects/ZylGeom.h"
#include "objects/ZylShape.h"
#include "tutorials/Robot/AboutDemo.h"
#include "tutorials/Robot/Cockpit.h"

namespace korvu::robot {

/// A picture as a sensor: a robot drives among boxes, and all it knows of them is the depth of three pixels in the
/// view of its camera. That view also has a rear mirror, made with the stencil buffer, and a head-up display.
/// Robot.xml holds the components and their settings.
class TForm1 : public TForm {
    KORVU_CLASS
public:
    explicit TForm1(TComponent* owner);

private:
    struct TObstacle {
        TZylMathVector Place;
        /// In degrees about Y.
        float Heading = 0;
        float Width = 0, Height = 0, Depth = 0;
    };

    void ZylView1Render(TZylView* view);
    void ZylView1Resize(TObject* sender);
    void ZylTimer1Timer(TObject* sender, int lagCount);
    void GroundRectAfterInit(TObject* sender);
    void BoxAfterInit(TObject* sender);
    void New1Click(TObject* sender);
    void Exit1Click(TObject* sender);
    void RoboCam1Click(TObject* sender);
    void OverviewCam1Click(TObject* sender);
    void Fulldetail1Click(TObject* sender);
    void NoDetail1Click(TObject* sender);
    void About1Click(TObject* sender);
    void AboutDemo1Click(TObject* sender);

    void PlaceBoxes();
    void DrawRobotView();
    void DrawBoxes(TZylBox& box);
    void DrawLandscape();
    void PrepareMirror();
    void DrawMirror();
    void DrawDisplay();

    void Measure();
    void Decide();
    void Turn();
    void Drive();
    void SpinWheels(double leftDegrees, double rightDegrees);
    void Rock();
    void FollowRobot();

    void SetOverview(bool overview);
    void SetFullDetail(bool full);

    TZylView& view_ = Find<TZylView>("ZylView1");
    TZylTimer& timer_ = Find<TZylTimer>("ZylTimer1");
    TZylCamera& robotCamera_ = Find<TZylCamera>("RoboCam");
    TZylCamera& rearCamera_ = Find<TZylCamera>("RearCam");
    TZylCamera& overviewCamera_ = Find<TZylCamera>("OverviewCam");
    TZylMouseController& controller_ = Find<TZylMouseController>("ZylMouseController1");

    TZylLight& light_ = Find<TZylLight>("ZylLight1");
    TZylFog& fog_ = Find<TZylFog>("ZylFog1");
    TZylAttributes& sceneAttributes_ = Find<TZylAttributes>("SceneAttr");
    TZylRectangle& ground_ = Find<TZylRectangle>("GroundRect");
    TZylMaterial& groundMaterial_ = Find<TZylMaterial>("GroundMat");
    TZylBox& box_ = Find<TZylBox>("Box");
    TZylMaterial& boxMaterial_ = Find<TZylMaterial>("BoxMat");
    TZylBox& fastBox_ = Find<TZylBox>("FastBox");
    TZylBox& walls_ = Find<TZylBox>("BoundBox");

    TZylNode& robot_ = Find<TZylNode>("RoboNode");
    TZylTranslation& robotPlace_ = robot_.Transformation().Translation();
    /// Its Y is the heading.
    TZylRotation& robotAngles_ = robot_.Transformation().Rotation();
    TZylCylinder& frontLeftWheel_ = Find<TZylCylinder>("Wheel1");
    TZylCylinder& rearLeftWheel_ = Find<TZylCylinder>("Wheel2");
    TZylCylinder& frontRightWheel_ = Find<TZylCylinder>("Wheel3");
    TZylCylinder& rearRightWheel_ = Find<TZylCylinder>("Wheel4");
    TZylSphere& dome_ = Find<TZylSphere>("RoboSphere");
    TZylAttributes& domeAttributes_ = Find<TZylAttributes>("RoboSphereAttr");

    TMenuItem& robotCameraItem_ = Find<TMenuItem>("RoboCam1");
    TMenuItem& overviewItem_ = Find<TMenuItem>("OverviewCam1");
    TMenuItem& fullDetailItem_ = Find<TMenuItem>("Fulldetail1");
    TMenuItem& noDetailItem_ = Find<TMenuItem>("NoDetail1");

    /// Owned by this form, which frees it as it frees the components of its file.
    TForm2& description_ = *new TForm2(this);
    TCockpit cockpit_{view_};

    std::array<TObstacle, 10> obstacles_;
    TDistances distances_{};
    /// Forwards, in units a tick.
    double speed_ = 0;
    /// The ticks of turning that are left. At 0 the robot rests for a tick; at -1 it decides anew.
    int turnTicks_ = 0;
    bool overview_ = false;
    /// Do the stencil buffer and the rear camera's viewport fit the view's size?
    bool mirrorReady_ = false;
};

}  // namespace korvu::robot
