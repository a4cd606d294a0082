#include "tutorials/pyramidtour/MainWindow.h"

#include <cmath>
#include <numbers>
#include <string>

namespace korvu::pyramidtour {
namespace {

constexpr int kSprites = 9;
/// Enough for every texture that the tour draws to stay in OpenGL's hands.
constexpr int kTextureNames = 20;

/// The sky reaches this far down the view, which is a little below the horizon.
constexpr double kSkyShare = 0.6;
/// From this heading of the camera on, in degrees, the sun may shine into the lens.
constexpr float kFirstSunlight = 150;
/// A shadow that lay in the ground itself would flicker through it.
constexpr float kShadowLift = 0.001F;

constexpr int kPassageSteps = 30;
constexpr double kPassageLength = 1.5;
constexpr double kPassageHeight = 0.13;
constexpr double kPassageWidth = 0.1;
constexpr double kBasinRim = 0.05;

/// Lays the brush, whose alpha the timer sets, over the finished picture.
void DrawFade(TZylView* view) {
    view->Canvas().SetTransparency(tmAlpha);
    view->Canvas().FillRect({0, 0, view->Width(), view->Height()});
}

}  // namespace

const TClass& TForm1::Class() {
    using T = TForm1;
    static const TPublished table[] = {
        Method("ShadowConstruct", &T::ShadowConstruct),     Method("Passage1Construct", &T::Passage1Construct),
        Method("Passage1AfterInit", &T::Passage1AfterInit), Method("BasinAfterInit", &T::BasinAfterInit),
        Method("ZylView1Render", &T::ZylView1Render),       Method("ZylTimer1Timer", &T::ZylTimer1Timer),
    };
    static const TClass info = Describe<T, TForm>("TForm1", table);
    return info;
}

TForm1::TForm1(TComponent* owner) : TForm(owner, Class(), "pyramidtour.xml") {
    SetMaxTexture(kTextureNames);
    for (int i = 1; i <= kSprites; ++i) sprites_.push_back(&Find<TZylTexture>("ZylTexture" + std::to_string(i)));

    // Both lean by 45 degrees: the wall must span half the base, and the hole must just reach the ground.
    pyramidWall_.SetHeight(1 / std::numbers::sqrt2_v<float>);
    hole_.Transformation().Translation().SetY(hole_.Height() / std::numbers::sqrt2_v<float>);
}

// The meshes that take more than a form file to describe.

void TForm1::ShadowConstruct(TObject*) {
    shadow_.AddValues(-0.5F, kShadowLift, 0.5F, 0, 0);
    shadow_.AddValues(-1.5F, kShadowLift, -2.5F, 0, 0);
    shadow_.AddValues(0.5F, kShadowLift, -0.5F, 0, 0);
}

// One edge of the floor: half a cosine wave that leads one unit down.
void TForm1::Passage1Construct(TObject*) {
    for (int i = 0; i <= kPassageSteps; ++i) {
        const double along = static_cast<double>(i) / kPassageSteps;
        const double y = (std::cos(along * std::numbers::pi) - 1) / 2;
        passage_.AddValues(0, static_cast<float>(y), static_cast<float>(-kPassageLength * along), 0, 0);
    }
}

// Drawn upwards, the edge becomes a wall; drawn sideways, the wall becomes a tunnel.
void TForm1::Passage1AfterInit(TObject*) {
    passage_.SetAutoCalcNormals(true);
    passage_.Extrude(kPassageHeight, 1, true, &hieroglyphs_);
    passage_.Extrude(kPassageWidth, 1, true, &hieroglyphs_);
}

// A negative depth thickens the four walls inwards.
void TForm1::BasinAfterInit(TObject*) { basin_.Extrude(-kBasinRim, 1, false, basin_.Texture()); }

// The pictures.

void TForm1::ZylView1Render(TZylView* view) {
    switch (scene_) {
        case TScene::Orbit:
        case TScene::Approach:
        case TScene::FadeIn: RenderLandscape(view); break;
        case TScene::Descent: RenderPassage(view); break;
        case TScene::Corridor: RenderCorridor(view); break;
        case TScene::Doors:
        case TScene::Hall:
        case TScene::Logo:
        case TScene::FadeOut: RenderHall(view); break;
    }
    if (scene_ >= TScene::FadeOut) DrawFade(view);
}

void TForm1::RenderLandscape(TZylView* view) {
    view->Canvas().SetTransparency(tmNone);
    view->Canvas().DrawTexture({0, 0, view->Width(), Round(view->Height() * kSkyShare)}, &sky_,
                               {0, 0, sky_.Bitmap().Width(), sky_.Bitmap().Height()});

    light_.Render(view);
    ground_.Render(view);
    shadow_.Render(view);
    for (const float heading : {0.0F, 90.0F, 180.0F, 270.0F}) {
        pyramidWall_.Transformation().Rotation().SetY(heading);
        pyramidWall_.Render(view);
    }
    for (TZylBox* part : entrance_) part->Render(view);

    if (camera_.Rotation().Y() >= kFirstSunlight) DrawLensFlare();
}

void TForm1::RenderPassage(TZylView* view) {
    fog_.Render(view);
    corridor_.Render(view);
    // The curtain cannot be seen, but it has a depth: that hides the tunnel's end wall, so the corridor shows.
    curtain_.Render(view);
    passage_.Render(view);
}

void TForm1::RenderCorridor(TZylView* view) {
    fog_.Render(view);
    corridor_.Render(view);
    obstacle_.Render(view);
    light_.Render(view);
    for (TZylRectangle* door : doors_) door->Render(view);
}

// A mirror image is the room upside down. Only its colours are kept, so the real room covers it everywhere but in the
// pool: the water lets it shine through, and keeps the floor out because it is drawn before it.
void TForm1::RenderHall(TZylView* view) {
    RenderRoom(view, true);
    view->ClearBuffers({btDepth});
    RenderRoom(view, false);

    for (TZylCylinder* lamp : lamps_) lamp->Render(view);
    if (scene_ == TScene::Doors)
        for (TZylRectangle* door : doors_) door->Render(view);
}

void TForm1::RenderRoom(TZylView* view, bool mirrored) {
    roomNode_.Transformation().Scale().SetY(mirrored ? -1 : 1);
    textNode_.Transformation().Scale().SetY(mirrored ? -1 : 1);
    water_.SetEnabled(!mirrored);
    // What lies under water has no mirror image. Rendered while disabled, the plane switches itself off again.
    waterLine_.SetEnabled(mirrored);

    roomNode_.Render(view);
    if (scene_ >= TScene::Logo) textNode_.Render(view);
}

}  // namespace korvu::pyramidtour
