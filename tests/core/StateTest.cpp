#include <algorithm>
#include <map>
#include <set>

#include <gmock/gmock.h>

#include "core/ZylAttr.h"
#include "core/ZylClip.h"
#include "core/ZylLight.h"
#include "core/ZylMat.h"
#include "host/FormFile.h"
#include "tests/core/SceneProps.h"
#include "tests/support/ScratchFolder.h"

namespace korvu {
namespace {

class State : public testing::Test, public TStage {
protected:
    State() {
        square.SetAttributes(&attributes);
        SetScene({&square});
    }

    void LightUp() {
        attributes.SetLighting(true);
        attributes.ColorAmbient().SetColor(clBlack);
        material.ColorDiffuse().SetColor(clRed);
        square.SetMaterial(&material);
        SetScene({&light, &square});
    }

    TSquare& square = MakeSquare(*this, clWhite);
    TZylAttributes& attributes = Make<TZylAttributes>();
    TZylMaterial& material = Make<TZylMaterial>();
    TZylLight& light = Make<TZylLight>();
};

TEST_F(State, LightsShineByKindAndSwitchThemselvesOff) {
    LightUp();
    light.SetKind(lkDirection);
    EXPECT_EQ(Shot().Centre(), clRed);
    light.Transformation().Rotation().SetY(60);
    EXPECT_LE(ColorDistance(Shot().Centre(), RGB(128, 0, 0)), 1);

    light.Transformation().Clear();
    light.Transformation().Translation().SetZ(5);
    light.SetKind(lkSpot);
    EXPECT_EQ(light.CutOff(), 90);
    EXPECT_EQ(Shot().Centre(), clBlack) << "it shines away from the square";
    light.Direction().SetZ(-1);
    EXPECT_GT(GetRValue(Shot().Centre()), 240);
    light.SetCutOff(2);
    EXPECT_EQ(Shot().Centre(), clBlack) << "all four corners are outside the cone";

    light.SetKind(lkPoint);
    auto& off = Make<TZylLight>();
    off.SetEnabled(false);
    SetScene({&light, &off, &square});
    EXPECT_EQ(Shot().Centre(), clBlack);
}

TEST(Light, OnlyASpotHasAConeOfItsOwn) {
    TZylLight light(nullptr);
    int notices = 0;
    light.OnChange = [&](TObject*) { ++notices; };
    const std::tuple<TLightKind, float, float> cases[] = {
        {lkSpot, 120, 90}, {lkSpot, -5, 0}, {lkSpot, 30, 30}, {lkPoint, 30, 180}, {lkDirection, 10, 180},
    };
    for (const auto& [kind, cutOff, result] : cases) {
        light.SetKind(kind);
        light.SetCutOff(cutOff);
        EXPECT_EQ(light.CutOff(), result) << TLightKindStr[kind] << ' ' << cutOff;
    }
    EXPECT_EQ(notices, 8) << "a new kind, and each new cut-off even when it comes out as before";
    light.SetKind(lkSpot);
    EXPECT_EQ(light.CutOff(), 90);
}

TEST(Attributes, PointSizeAndLineWidthTakeOnlyPositiveValues) {
    TZylAttributes attributes(nullptr);
    for (const float refused : {0.0F, -1.0F}) {
        attributes.SetPointSize(refused);
        attributes.SetLineWidth(refused);
    }
    EXPECT_EQ(attributes.PointSize(), 1);
    EXPECT_EQ(attributes.LineWidth(), 0) << "lines keep the width that they have";
    attributes.SetLineWidth(2);
    attributes.SetLineWidth(0);
    EXPECT_EQ(attributes.LineWidth(), 2);
}

TEST_F(State, AColourUsedAsMaterialDoesNotStickToTheNextObject) {
    LightUp();
    light.SetKind(lkDirection);
    auto& tinted = MakeSquare(*this, clLime, {-0.8, 0, 0}, 0.1F);
    tinted.SetColorAsMaterial(cmDiffuse);
    tinted.SetAttributes(&attributes);
    tinted.SetMaterial(&material);
    SetScene({&light, &tinted, &square});
    const TShot shot = Shot();
    EXPECT_EQ(shot.At(10, 50), clLime);
    EXPECT_EQ(shot.Centre(), clRed);
}

TEST_F(State, AMaterialIsSetAgainOnlyAfterAnotherOrInTheNextFrame) {
    LightUp();
    light.SetKind(lkDirection);
    auto& blue = Make<TZylMaterial>();
    blue.ColorDiffuse().SetColor(clBlue);
    std::vector<TSquare*> row;
    for (const double x : {-0.75, -0.25, 0.25, 0.75}) {
        row.push_back(&MakeSquare(*this, clWhite, {x, 0, 0}, 0.2F));
        row.back()->SetAttributes(&attributes);
        row.back()->SetMaterial(&material);
    }
    row[2]->SetMaterial(&blue);
    const auto greenBehindItsBack = [] {
        constexpr GLfloat kGreen[] = {0, 1, 0, 1};
        glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, kGreen);
    };
    View.OnRender = [&](TZylView* view) {
        light.Render(view);
        for (TSquare* square : row) {
            square->Render(view);
            if (square == row.front()) greenBehindItsBack();
        }
    };
    const TShot shot = Shot();
    EXPECT_EQ(shot.At(12, 50), clRed);
    EXPECT_EQ(shot.At(37, 50), clLime) << "rendered again at once, the material sets nothing";
    EXPECT_EQ(shot.At(62, 50), clBlue);
    EXPECT_EQ(shot.At(87, 50), clRed);

    View.OnRender = [&](TZylView* view) {
        greenBehindItsBack();
        light.Render(view);
        row[1]->Render(view);
    };
    EXPECT_EQ(Shot().At(37, 50), clRed) << "a new frame sets it again";

    int notices = 0;
    material.OnChange = [&](TObject*) { ++notices; };
    material.ColorDiffuse().SetAlpha(0.5F);
    for (const int shininess : {-1, 129, 128, 0}) material.SetShininess(shininess);
    EXPECT_EQ(material.Shininess(), 0);
    EXPECT_EQ(notices, 3);
}

// A material sends only what differs from the one before; OpenGL must end up as if each had sent everything.
TEST_F(State, EachMaterialLeavesTheStateThatSendingAllOfItWouldLeave) {
    using TParams = std::array<GLfloat, 17>;  // four colours and the shininess
    const auto read = [](GLenum face) {
        TParams params{};
        for (int i = 0; const GLenum part : {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION})
            glGetMaterialfv(face, part, &params[4 * i++]);
        glGetMaterialfv(face, GL_SHININESS, &params[16]);
        return params;
    };
    const auto sent = [](TZylMaterial& m) {
        TParams params{};
        const TZylColorParams colors[] = {m.ColorAmbient().GetParams(), m.ColorDiffuse().GetParams(),
                                          m.ColorSpecular().GetParams(), m.ColorEmission().GetParams()};
        for (int i = 0; i < 4; ++i) std::ranges::copy(colors[i], params.begin() + 4 * i);
        params[16] = static_cast<GLfloat>(m.Shininess());
        return params;
    };
    auto& a = Make<TZylMaterial>();
    auto& b = Make<TZylMaterial>();
    auto& front = Make<TZylMaterial>();
    auto& back = Make<TZylMaterial>();
    a.ColorSpecular().SetColor(clWhite);
    a.SetShininess(20);
    b.ColorDiffuse().SetColor(clBlue);
    front.SetFace(mfFront);
    front.ColorAmbient().SetColor(clRed);
    back.SetFace(mfBack);
    back.SetShininess(5);

    std::vector<std::string> failures;
    View.OnRender = [&](TZylView* view) {
        std::map<GLenum, TParams> expected{{GL_FRONT, read(GL_FRONT)}, {GL_BACK, read(GL_BACK)}};
        const auto render = [&](TZylMaterial& m, const char* step) {
            const bool marked = IsLastRenderedMaterial(&m);
            m.Render(view);
            for (auto& [face, params] : expected) {
                const bool faced = m.Face() == mfFrontBack || (m.Face() == mfFront) == (face == GL_FRONT);
                if (!marked && faced) params = sent(m);
                if (read(face) != params)
                    failures.push_back(std::string(step) + (face == GL_FRONT ? " front" : " back"));
            }
        };
        render(a, "a");
        a.ColorDiffuse().SetColor(clBlue);  // a stays the last one rendered, with its old diffuse in OpenGL
        render(b, "b, blue like a is now");
        render(front, "front");
        render(back, "back");
        render(a, "a again");
        render(a, "a once more");
    };
    Shot();
    EXPECT_THAT(failures, testing::IsEmpty());
}

TEST(StateComponents, AssignCopiesWhatEachClassCopiesAndNoMore) {
    TZylMaterial material(nullptr), materialCopy(nullptr);
    material.SetFace(mfBack);
    material.ColorSpecular().SetColor(clRed);
    material.SetShininess(7);
    materialCopy.Assign(&material);
    EXPECT_EQ(materialCopy.Face(), mfBack);
    EXPECT_EQ(materialCopy.ColorSpecular().Color(), clRed);
    EXPECT_EQ(materialCopy.Shininess(), 7);

    TZylAttributes attributes(nullptr), attributesCopy(nullptr);
    attributes.SetLighting(true);
    attributes.SetLineStipple(lsDot);
    attributes.ColorAmbient().SetColor(clBlue);
    attributes.SetDithering(true);
    attributes.SetPerspectiveCorrection(quNicest);
    attributes.SetLineWidth(3);
    attributes.SetPointSize(4);
    attributesCopy.Assign(&attributes);
    EXPECT_TRUE(attributesCopy.Lighting());
    EXPECT_EQ(attributesCopy.LineStipple(), lsDot);
    EXPECT_EQ(attributesCopy.ColorAmbient().Color(), clBlue);
    EXPECT_FALSE(attributesCopy.Dithering());
    EXPECT_EQ(attributesCopy.PerspectiveCorrection(), quDontCare);
    EXPECT_EQ(attributesCopy.LineWidth(), 0);
    EXPECT_EQ(attributesCopy.PointSize(), 1);

    TZylTexture texture(nullptr), textureCopy(nullptr);
    texture.Bitmap().SetPixels(1, 1, {clRed});
    texture.SetAlpha(0.5F);
    texture.SetMode(tmDecal);
    texture.SetClampX(true);
    texture.BlendColor().SetColor(clBlack);
    textureCopy.Assign(&texture);
    EXPECT_EQ(textureCopy.Bitmap().Pixel(0, 0), clRed);
    EXPECT_EQ(textureCopy.Alpha(), 1);
    EXPECT_EQ(textureCopy.Mode(), tmModulate);
    EXPECT_FALSE(textureCopy.ClampX());
    EXPECT_EQ(textureCopy.BlendColor().Color(), clWhite);

    TZylLight light(nullptr), lightCopy(nullptr);
    light.SetID(idLight5);
    light.SetKind(lkSpot);
    light.SetCutOff(30);
    light.Direction().SetX(1);
    lightCopy.Assign(&light);
    EXPECT_EQ(lightCopy.ID(), idLight5);
    EXPECT_EQ(lightCopy.Kind(), lkSpot);
    EXPECT_EQ(lightCopy.CutOff(), 30);
    EXPECT_EQ(lightCopy.Direction().AsMathVector(), light.Direction().AsMathVector());

    TZylFog fog(nullptr), fogCopy(nullptr);
    fog.SetDensity(0.7F);
    fog.Color().SetColor(clGray);
    fog.SetQuality(quNicest);
    fogCopy.SetEnabled(false);
    fogCopy.Assign(&material);
    EXPECT_FALSE(fogCopy.Enabled()) << "nothing comes from a component that is no fog";
    fogCopy.Assign(&fog);
    EXPECT_TRUE(fogCopy.Enabled());
    EXPECT_EQ(fogCopy.Density(), 0.7F);
    EXPECT_EQ(fogCopy.Color().Color(), clGray);
    EXPECT_EQ(fogCopy.Quality(), quDontCare);
}

TEST_F(State, FogAndClipPlanesActOnWhatFollows) {
    auto& fog = Make<TZylFog>();
    fog.SetMode(fmLinear);
    fog.SetEndDepth(4);
    fog.Color().SetColor(clBlue);
    auto& clip = Make<TZylClip>();
    clip.SetW(0);
    clip.Transformation().Translation().SetX(0.2F);
    SetScene({&fog, &clip, &square});
    const TShot shot = Shot();
    EXPECT_EQ(shot.Extent(), (TRect{60, 25, 75, 75}));
    EXPECT_LE(ColorDistance(shot.At(70, 50), RGB(128, 128, 255)), 2);

    SetScene({&square});
    EXPECT_EQ(Shot().Count(clWhite), 50 * 50) << "the next frame starts afresh";
}

TEST_F(State, AValueCastFromBeyondItsEnumerationSetsTheUsualState) {
    auto& fog = Make<TZylFog>();
    auto& texture = MakeTexture(*this, clRed);
    fog.SetMode(static_cast<TZylFogMode>(9));
    fog.SetQuality(static_cast<TZylQuality>(-1));
    material.SetFace(static_cast<TMaterialFace>(7));
    material.ColorDiffuse().SetColor(clRed);
    texture.SetMode(static_cast<TZylTexMode>(200));
    attributes.SetPolygonMode(static_cast<TZylPolygonMode>(3));
    attributes.SetTransparency(static_cast<TZylTransparencyMode>(5));
    attributes.SetLineStipple(static_cast<TZylLineStipple>(6));
    square.SetColorAsMaterial(static_cast<TZylColorAsMaterial>(6));
    square.SetMaterial(&material);
    const auto integer = [](GLenum name) {
        GLint value = 0;
        glGetIntegerv(name, &value);
        return value;
    };
    View.OnRender = [&](TZylView* view) {
        for (TZylRender* component : std::initializer_list<TZylRender*>{&fog, &material, &texture, &attributes})
            component->Render(view);
        EXPECT_EQ(integer(GL_FOG_MODE), GL_EXP);
        EXPECT_EQ(integer(GL_FOG_HINT), GL_DONT_CARE);
        for (const GLenum face : {GL_FRONT, GL_BACK}) {
            std::array<GLfloat, 4> diffuse{};
            glGetMaterialfv(face, GL_DIFFUSE, diffuse.data());
            EXPECT_EQ(diffuse, (std::array<GLfloat, 4>{1, 0, 0, 1})) << face;
        }
        GLint textureMode = 0;
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &textureMode);
        EXPECT_EQ(textureMode, GL_MODULATE);
        EXPECT_EQ(integer(GL_POLYGON_MODE), GL_FILL);
        EXPECT_FALSE(glIsEnabled(GL_BLEND));
        EXPECT_FALSE(glIsEnabled(GL_LINE_STIPPLE));
        square.OnAfterRender = [](TZylCustomView*) { EXPECT_FALSE(glIsEnabled(GL_COLOR_MATERIAL)); };
        square.Render(view);
    };
    Shot();

    // A form, like a document, has the first word for it.
    EXPECT_THAT(WriteForm(Form),
                testing::AllOf(testing::HasSubstr(R"(Mode="fmLinear")"), testing::HasSubstr(R"(Mode="tmModulate")")));
}

TEST_F(State, EachTransparencyModeBlendsItsOwnWay) {
    View.SetBackgroundColor(RGB(51, 51, 51));
    square.Color().SetColor(RGB(204, 204, 204));
    square.Color().SetAlpha(0.5F);
    for (const auto& [mode, grey] :
         {std::pair{tmNone, 204}, {tmAlpha, 128}, {tmAddAlpha, 153}, {tmAddColor, 82}, {tmSubColor, 173}}) {
        attributes.SetTransparency(mode);
        EXPECT_NEAR(Brightness(Shot().Centre()), grey, 1) << TZylTransparencyModeStr[mode];
    }
}

TEST_F(State, AttributesCullOutlineAndTakeEffectWithinTheFrame) {
    attributes.SetCullFace(cfFront);
    EXPECT_EQ(Shot().Count(clWhite), 0);
    View.OnRender = [&](TZylView* view) {
        square.Render(view);
        attributes.SetCullFace(cfBack);
        attributes.SetPolygonMode(pmLine);
        square.Render(view);
    };
    EXPECT_NEAR(Shot().Count(clWhite), 200, 4);
}

TEST_F(State, ATextureStandsUprightAndFollowsItsTransformation) {
    auto& texture = Make<TZylTexture>();
    texture.Bitmap().SetPixels(2, 2, {clRed, clLime, clBlue, clWhite});
    square.SetTexture(&texture);
    const TShot shot = Shot();
    EXPECT_EQ(shot.At(30, 30), clRed);
    EXPECT_EQ(shot.At(70, 30), clLime);
    EXPECT_EQ(shot.At(30, 70), clBlue);

    texture.Transformation().Translation().SetX(0.5F);
    EXPECT_EQ(Shot().At(70, 30), clRed);
    texture.SetClampX(true);
    EXPECT_EQ(Shot().At(70, 30), clLime);
}

TEST_F(State, EachTextureModeCombinesTexelAndColourItsOwnWay) {
    auto& texture = MakeTexture(*this, clAqua);
    texture.SetAlpha(0.5F);
    texture.BlendColor().SetColor(clBlue);
    square.Color().SetColor(clYellow);
    square.SetTexture(&texture);
    for (const auto& [mode, color] :
         {std::pair{tmModulate, clLime}, {tmDecal, RGB(128, 255, 128)}, {tmBlend, clFuchsia}, {tmReplace, clAqua}}) {
        texture.SetMode(mode);
        EXPECT_LE(ColorDistance(Shot().Centre(), color), 1) << TZylTexModeStr[mode];
    }

    TSquare& corner = MakeSquare(*this, clYellow, {-0.75, -0.75, 0}, 0.2F);
    corner.SetTexture(&texture);
    View.OnRender = [&](TZylView* view) {
        texture.SetMode(tmModulate);
        square.Render(view);
        texture.SetMode(tmReplace);
        corner.Render(view);
    };
    const TShot shot = Shot();
    EXPECT_EQ(shot.Centre(), clLime);
    EXPECT_EQ(shot.At(12, 87), clAqua) << "a new mode is set also for the texture that is bound";
}

TEST_F(State, TexelsTakeTheirAlphaFromAValueAMaskOrAPicture) {
    auto& texture = Make<TZylTexture>();
    texture.Bitmap().SetPixels(2, 2, {clRed, clRed, clLime, clLime});
    square.SetTexture(&texture);
    attributes.SetTransparency(tmAlpha);

    texture.SetAlpha(0.5F);
    EXPECT_EQ(Shot().At(30, 30), RGB(128, 0, 0));
    ASSERT_TRUE(texture.SetMaskAlpha(1, clRed, 0));
    EXPECT_EQ(Shot().Extent(), (TRect{25, 50, 75, 75}));
    TBitmap alpha;
    alpha.SetPixels(2, 2, {clBlack, clWhite, clBlack, clBlack});
    texture.SetAlphaBitmap(alpha);
    EXPECT_EQ(Shot().Extent(), (TRect{50, 25, 75, 50}));
}

TEST_F(State, AnOddSizedPictureFromAFileIsScaledAtItsFirstUse) {
    const TScratchFolder folder;
    TBitmap picture;
    picture.SetPixels(1, 3, std::vector(3, clYellow));
    picture.SaveToFile("odd.bmp");
    auto& texture = Make<TZylTexture>();
    texture.SetFileName("missing.bmp");
    EXPECT_TRUE(texture.Bitmap().Empty());
    texture.SetFileName("ODD.BMP");
    texture.SetFilter({tfMinFilter, tfMipMapping});
    square.SetTexture(&texture);
    EXPECT_FALSE(texture.Valid());

    EXPECT_LE(ColorDistance(Shot().Centre(), clYellow), 1);
    EXPECT_EQ(texture.Bitmap().Width(), 2);
    EXPECT_EQ(texture.Bitmap().Height(), 4);
}

TEST_F(State, TheTextureBoundLongestAgoGivesUpItsName) {
    std::vector<TZylTexture*> textures;
    for (int i = 0; i < 5; ++i) textures.push_back(&MakeTexture(*this, clRed));
    View.OnRender = [&](TZylView* view) {
        const auto bind = [&](int i) {
            textures[i]->Render(view);
            GLint name = 0;
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
            return static_cast<GLuint>(name);
        };
        const std::array names{bind(0), bind(1), bind(2), bind(3)};
        EXPECT_EQ(bind(0), names[0]);
        EXPECT_EQ(SetMaxTexture(2), 2);
        EXPECT_EQ(SetMaxTexture(0), 2);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(glIsTexture(names[i]), i == 0 || i == 3) << i;
        SetMaxTexture(4);
    };
    Shot();
}

TEST_F(State, TexturesKeepTheirNamesOnceAFrameHasUploadedAGreatDeal) {
    std::vector<TZylTexture*> textures;
    for (int i = 0; i < 5; ++i) textures.push_back(&MakeTexture(*this, clRed));
    textures.front()->Bitmap().SetSize(4096, 4096);
    std::set<GLint> names;
    View.OnRender = [&](TZylView* view) {
        for (TZylTexture* texture : textures) {
            texture->Render(view);
            GLint name = 0;
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &name);
            names.insert(name);
        }
        EXPECT_EQ(std::ranges::count_if(names, glIsTexture), 5);
    };
    Shot();
}

}  // namespace
}  // namespace korvu
