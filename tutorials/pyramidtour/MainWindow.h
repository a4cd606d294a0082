#pragma once

#include <array>
#include <vector>

#include "core/ZylAttr.h"
#include "core/ZylCam.h"
#include "core/ZylClip.h"
#include "core/ZylLight.h"
#include "core/ZylTex.h"
#include "core/ZylView.h"
#include "host/Forms.h"
#include "objects/ZylGeom.h"
#include "objects/ZylPoly.h"
#include "objects/ZylShape.h"
#include "objects/ZylText.h"

namespace korvu::pyramidtour {

/// In the order of the tour, which starts again after the last.
enum class TScene { Orbit, Approach, Descent, Corridor, Doors, Hall, Logo, FadeOut, FadeIn };

/// An endless tour round a pyramid and through it: a lens flare, an extruded passage in fog, a hall that is mirrored
/// in water, 3D text and fades. pyramidtour.xml holds the components and their settings, MainWindow.cpp draws the
/// scenes, MainWindowFlare.cpp the lens flare, and MainWindowTour.cpp makes it all move.
class TForm1 : public TForm {
    KORVU_CLASS
public:
    explicit TForm1(TComponent* owner);

    TScene Scene() const { return scene_; }

private:
    void ShadowConstruct(TObject* sender);
    void Passage1Construct(TObject* sender);
    void Passage1AfterInit(TObject* sender);
    void BasinAfterInit(TObject* sender);

    void ZylView1Render(TZylView* view);
    void RenderLandscape(TZylView* view);
    void RenderPassage(TZylView* view);
    void RenderCorridor(TZylView* view);
    void RenderHall(TZylView* view);
    void RenderRoom(TZylView* view, bool mirrored);

    void DrawLensFlare();
    void DrawFlare(int sprite, TPoint centre, double scale);
    bool SunShinesAt(TPoint pixel);

    void ZylTimer1Timer(TObject* sender, int lagCount);
    void AdvanceScene();
    void StartNextScene();
    void Orbit();
    void PrepareApproach();
    void Approach();
    void PrepareDescent();
    void LayHieroglyphs(bool alongTunnel);
    void Descend();
    void PrepareCorridor();
    void RunCorridor();
    void SteerCamera(int leg);
    void FinishLeg();
    void OpenDoors();
    void WalkRoundPool();
    void RaiseLogo();
    void PrepareFadeOut();
    void FadeOut();
    void PrepareLandscape();
    void FadeIn();
    /// How much of the scene has passed, from 0 to 1.
    double Progress() const;

    TZylView& view_ = Find<TZylView>("ZylView1");
    /// Its `Invert` is set, so it moves the world rather than the eye: the translation is the eye's place negated.
    TZylTransformation& camera_ = Find<TZylCamera>("ZylPerspectiveCamera1").Transformation();
    TZylLight& light_ = Find<TZylLight>("ZylLight1");

    TZylTexture& sky_ = Find<TZylTexture>("SkyTex");
    TZylAttributes& outside_ = Find<TZylAttributes>("OutsideAttribs");
    TZylRectangle& ground_ = Find<TZylRectangle>("Ground");
    TZylPolygon& shadow_ = Find<TZylPolygon>("Shadow");
    TZylTriangle& pyramidWall_ = Find<TZylTriangle>("PyramidWall");
    TZylBox& hole_ = Find<TZylBox>("Hole1");
    std::array<TZylBox*, 4> entrance_{&Find<TZylBox>("TopStone"), &hole_, &Find<TZylBox>("StoneColumn1"),
                                      &Find<TZylBox>("StoneColumn2")};
    std::vector<TZylTexture*> sprites_;

    TZylFog& fog_ = Find<TZylFog>("ZylFog1");
    TZylTexture& hieroglyphs_ = Find<TZylTexture>("InsideTex");
    TZylPolygon& passage_ = Find<TZylPolygon>("Passage1");
    TZylRectangle& curtain_ = Find<TZylRectangle>("ZylRectangle2");
    TZylBox& corridor_ = Find<TZylBox>("Passage2");
    TZylBox& obstacle_ = Find<TZylBox>("Obstacle");
    TZylRectangle& leftDoor_ = Find<TZylRectangle>("DoorLeft");
    TZylRectangle& rightDoor_ = Find<TZylRectangle>("DoorRight");
    std::array<TZylRectangle*, 2> doors_{&leftDoor_, &rightDoor_};

    TZylNode& roomNode_ = Find<TZylNode>("RoomNode");
    TZylClip& waterLine_ = Find<TZylClip>("ZylClip1");
    TZylRectangle& water_ = Find<TZylRectangle>("Water");
    TZylBox& basin_ = Find<TZylBox>("Basin");
    std::array<TZylCylinder*, 4> lamps_{&Find<TZylCylinder>("Lamp1"), &Find<TZylCylinder>("Lamp2"),
                                        &Find<TZylCylinder>("Lamp3"), &Find<TZylCylinder>("Lamp4")};
    TZylNode& textNode_ = Find<TZylNode>("TextNode");
    TZylText& logo_ = Find<TZylText>("ZylLogo");

    TScene scene_ = TScene::Orbit;
    /// Runs from 0 to 1000 in every scene, each at its own pace.
    double time_ = 0;
    /// Of the lens flare, from 0 to 1.
    double intensity_ = 0;
};

/// `level` is rounded, and runs from 0 to 255.
inline TColor Grey(double level) { return RGB(Round(level), Round(level), Round(level)); }

}  // namespace korvu::pyramidtour
