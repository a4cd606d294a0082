// Every class through a scene document, and every class on the palette through a form.

#include <map>
#include <set>
#include <sstream>

#include <gmock/gmock.h>

#include "core/ZylAttr.h"
#include "core/ZylClip.h"
#include "core/ZylLight.h"
#include "core/ZylMat.h"
#include "core/ZylTex.h"
#include "exchange/ZylExchange.h"
#include "host/FormFile.h"
#include "host/Published.h"
#include "objects/Zyl3dObj.h"
#include "objects/ZylCustomObj.h"
#include "objects/ZylPointSet.h"
#include "objects/ZylPoly.h"
#include "objects/ZylShape.h"
#include "objects/ZylTube.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Stage.h"
#include "tests/support/Vectors.h"

namespace korvu {
namespace {

/// A published value of a component or of an object that it owns.
struct TField {
    TPersistent* Object;
    const TPublished::TValue* Access;
    /// Where the owner checks changes of the object, the value changes through it, as in a form.
    std::function<void(const std::function<void(TPersistent&)>&)> Change;

    std::string Get() const { return Access->Get(*Object); }
    void Set(std::string_view text) const {
        const auto set = [&](TPersistent& object) { Access->Set(object, text); };
        Change ? Change(set) : set(*Object);
    }
};

/// By their paths, such as "Color.Alpha".
std::map<std::string, TField> Fields(TPersistent& object, const std::string& prefix = {}) {
    std::map<std::string, TField> fields;
    for (const TClass* cls = &object.ClassType(); cls; cls = cls->Parent()) {
        for (const TPublished& member : cls->Members()) {
            const std::string path = prefix + std::string(member.Name);
            if (const auto* value = std::get_if<TPublished::TValue>(&member.Access)) {
                fields.insert({path, {&object, value, {}}});
            } else if (const auto* nested = std::get_if<TPublished::TNested>(&member.Access)) {
                auto inner = Fields(nested->Get(object), path + '.');
                if (nested->Change)
                    for (auto& [innerPath, field] : inner)
                        field.Change = [&object, nested](const auto& change) { nested->Change(object, change); };
                fields.merge(inner);
            }
        }
    }
    return fields;
}

/// Do documents hold the value as it is?
bool IsExchanged(const std::string& path) {
    constexpr std::string_view kOthers[] = {"Tag", "Transformation.Invert", "AutoCalcNormals", "Bitmap", "FileName"};
    if (path.starts_with("Font.")) return path == "Font.Name";
    return !path.starts_with("Coordinates.") && IndexOfName(kOthers, path) < 0;
}

/// A line for each value that differs.
std::string Differences(TPersistent& expected, TPersistent& actual, bool exchangedOnly) {
    if (&expected.ClassType() != &actual.ClassType()) return "another class";
    std::string lines;
    const auto actualFields = Fields(actual);
    for (const auto& [path, field] : Fields(expected))
        if (const std::string text = actualFields.at(path).Get(); text != field.Get())
            if (!exchangedOnly || IsExchanged(path)) lines += path + " is " + text + ", not " + field.Get() + '\n';
    return lines;
}

/// Between them, these texts move every published value off its default.
std::vector<std::string_view> Candidates() {
    std::vector<std::string_view> texts = {
        "",     "0",  "1",      "0.25",   "-3",     "12",      "vpViewport1",      "$FFFFFF", "false",
        "true", "F5", "alLeft", "crNone", "fsBold", "fpFixed", "<a href='x'> & /", "data"};
    for (const TNames names : std::initializer_list<TNames>{RadChangeStr,
                                                            TBoxFaceStr,
                                                            TConnectModeStr,
                                                            TLightIDStr,
                                                            TLightKindStr,
                                                            TMaterialFaceStr,
                                                            TSphereModeStr,
                                                            TZyl3dObjectsStr,
                                                            TZylClipIdsStr,
                                                            TZylClosedStr,
                                                            TZylCullFaceStr,
                                                            TZylFogModeStr,
                                                            TZylLineStippleStr,
                                                            TZylPSetModeStr,
                                                            TZylPolygonModeStr,
                                                            TZylQualityStr,
                                                            TZylRotationOrderStr,
                                                            TZylScaleModeStr,
                                                            TZylShadeModelStr,
                                                            TZylTexFilterStr,
                                                            TZylTexModeStr,
                                                            TZylTextureModeStr,
                                                            TZylTransformationOrderStr,
                                                            TZylTransparencyModeStr})
        texts.insert(texts.end(), names.begin(), names.end());
    return texts;
}

/// Gives `owner` components of the class: one as it is created, and for each value several that differ from it.
void MakeVariants(const TClass& cls, TComponent& owner, const std::function<bool(const std::string&)>& wanted) {
    constexpr int kMostPerValue = 12;
    for (const auto& [path, initial] : Fields(*cls.Create(&owner).release())) {
        if (!wanted(path)) continue;
        std::set<std::string> seen{initial.Get()};
        std::unique_ptr<TPersistent> variant;
        std::optional<TField> field;
        for (const std::string_view text : Candidates()) {
            if (!variant) field = Fields(*(variant = cls.Create(&owner))).at(path);
            if (path == "CutOff") static_cast<TZylLight&>(*variant).SetKind(lkSpot);  // no other kind has a cone
            try {
                field->Set(text);
            } catch (const Exception&) {
                continue;
            }
            if (seen.insert(field->Get()).second) static_cast<void>(variant.release());
            if (seen.size() > kMostPerValue) break;
        }
        EXPECT_GT(seen.size(), 1U) << "no candidate changes " << cls.Name() << '.' << path;
    }
}

TEST(FormRoundTrip, KeepsEveryValueOfEveryClassOnThePalette) {
    for (const std::string_view page : {kCorePage, kObjectsPage}) {
        ASSERT_THAT(PaletteClasses(page), testing::SizeIs(testing::Gt(10)));
        for (const TClass* cls : PaletteClasses(page)) {
            TComponent written(nullptr), read(nullptr);
            MakeVariants(*cls, written, [](const std::string& path) { return path != "Bitmap"; });
            ReadForm(read, TComponent::Class(), WriteForm(written), "palette.xml");
            ASSERT_EQ(read.ComponentCount(), written.ComponentCount()) << cls->Name();
            for (auto copy = read.Components().begin(); TComponent * component : written.Components())
                EXPECT_EQ(Differences(*component, **copy++, false), "") << cls->Name();
        }
    }
}

/// A class, values for it as "Path=text ...", and what else it needs to show something.
struct TRow {
    std::string_view Class;
    std::string_view Values;
    void (*Prepare)(TZylRender& item) = nullptr;
};

void Paint(TZylRender& item, TColor color) {
    static_cast<TZylTexture&>(item).Bitmap().SetPixels(2, 2, {color, clWhite, clYellow, clAqua});
}

void Extrude(TZylRender& item) {
    auto& mesh = static_cast<TZylPrimitiveObj&>(item);
    if (!mesh.Inited()) mesh.Init();
    mesh.Extrude(0.25, 2, true);
}

void FillPolygon(TZylRender& item) {
    for (const auto& [x, y] : {std::pair{0.0F, 0.0F}, {1, 0}, {0.75F, 0.75F}, {0, 0.5F}})
        static_cast<TZylPolygon&>(item).AddValues(x, y, 0, x, y);
}

void FillCustomObj(TZylRender& item) {
    auto& mesh = static_cast<TZylCustomObj&>(item);
    mesh.OnConstruct = [&mesh](TObject*) {
        mesh.AddTriangle({0, 0, 0}, {1, 0, 0}, {0, 1, 0});
        mesh.AddQuad({0, 0, 0}, {0, 1, 0}, {-1, 1, 0.5}, {-1, 0, 0.5});
    };
    mesh.Init();
    mesh.GetPrimitive(1)->SetMaterial(nullptr);
    mesh.GetPrimitive(1)->SetTextured(false);
    mesh.AddPrimitiveArray(GL_POINTS);
    mesh.NewPrimitiveArray(GL_LINES).AddIndices({0, 1});
}

/// Points keep their places when they fill the box that they are scaled into.
void FillPointSet(TZylRender& item) {
    auto& set = static_cast<TZylPointSet&>(item);
    set.SetArray(std::vector<double>{0, 0, 0, 1, 0, 1, 0, 1, 0.5, 1, 1, 0}, 2, 2, set.Mode());
}

void FillTube(TZylRender& item) {
    auto& tube = static_cast<TZylTube&>(item);
    tube.GetStartSegment().SetRadius(0);
    tube.GetStartSegment().StartPos().SetValues(0.25F, 0, -0.5F);
    tube.AddLine(0, 0, 0.5, 0.25, 3, rcEndSmooth);
    tube.AddBend(-0.5, 0.25, 0.5, 0.125, 4, rcSmooth).SetEndAngleX(10);
    tube.AddLine(-0.25, 0, 0, 0, 1).SetEndAngleY(0);
}

const TRow kRows[] = {
    {"TZylNode", "ProjectionEnabled=true",
     [](TZylRender& item) {
         auto& node = static_cast<TZylNode&>(item);
         node.Add(new TZylTorus(&node));
         node.GetAnchor()->Add(new TZylFog(&node));
     }},
    {"TZylMaterial",
     "Face=mfFront Shininess=20 ColorDiffuse.Color=clWhite ColorAmbient.Color=clWhite "
     "ColorEmission.Color=clNavy ColorSpecular.Alpha=0.5"},
    {"TZylAttributes", "PolygonMode=pmLine LineWidth=3 LineStipple=lsDot CullFace=cfBack ColorAmbient.Color=clWhite"},
    {"TZylFog", "Mode=fmLinear StartDepth=0.5 EndDepth=3 Color.Color=clRed Quality=quFastest"},
    {"TZylLight", "ID=idLight3 ColorAmbient.Color=clWhite ColorDiffuse.Color=clRed Direction.X=1 Direction.Z=0"},
    {"TZylLight", "ID=idLight1 Kind=lkSpot CutOff=80 Direction.Z=-1 Transformation.Translation.Z=1.5"},
    {"TZylClip", "ID=idClipPlane2 x=1 y=0 z=0 w=0.125"},
    {"TZylTexture", "Alpha=0.5 Mode=tmBlend BlendColor.Color=clRed ClampX=true Filter=tfMagFilter,tfMipMapping",
     [](TZylRender& item) { Paint(item, clBlack); }},
    {"TZylPrimitiveObj", "",
     [](TZylRender& item) {
         auto& mesh = static_cast<TZylPrimitiveObj&>(item);
         TZylSphere sphere(nullptr);
         mesh.Points().Add(0, 0, 0);
         mesh.AddPrimitiveObj(sphere);
         mesh.SetInited(true);
         mesh.SetStoreMode(smAll);
     }},
    {"TZylPoint", ""},
    {"TZylLine", "Length=0.5"},
    {"TZylTriangle", "Base=0.5 Height=0.75"},
    {"TZylRectangle", "Width=0.5 Height=0.75 DetailX=2 DetailY=3"},
    {"TZylRectangle", "Width=0.5", Extrude},
    {"TZylSphere", "Radius=0.75 Slices=7 Stacks=5"},
    {"TZylSphere", "Mode=smRegular Stacks=6 TextureFlags.Mode=txSphereZ TextureFlags.ParamVector.X=0.5"},
    {"TZylCylinder", "BaseRadius=0.5 TopRadius=0 Height=0.75 Closed=true Slices=5 Stacks=2"},
    {"TZylDisc", "OuterRadius=0.75 InnerRadius=0.25 StartAngle=30 SweepAngle=200 Slices=6 Stacks=2"},
    {"TZylTorus", "Radius=0.5 Thickness=0.25 Slices=6 Stacks=5 TextureFlags.EnvMapping=true"},
    {"TZylBox", "Width=0.5 Height=0.75 Depth=0.25 Faces=bfLeft,bfFront,bfTop DetailX=2 DetailY=3 DetailZ=4"},
    {"TZylPolygon", "Filled=false Closed=false Normal.X=1", FillPolygon},
    {"TZylPolygon", "", [](TZylRender& item) { FillPolygon(item), Extrude(item); }},
    {"TZylPolygon", "InitClearPoints=true",
     [](TZylRender& item) {
         auto& polygon = static_cast<TZylPolygon&>(item);
         polygon.OnConstruct = [&item](TObject*) { FillPolygon(item); };
         polygon.Init();
     }},
    {"TZylCustomObj", "", FillCustomObj},
    {"TZylSurfaceplot", "Slices=3 Stacks=4 OverDraw=2",
     [](TZylRender& item) {
         // Its shape comes from handlers, which only a stored mesh can do without.
         auto& plot = static_cast<TZylCustomSurfaceplot&>(item);
         plot.OnCalcZ = [](const TZylMathVector&, double v) { return TZylMathVector{0, v / 2, v * v / 4}; };
         plot.OnCalcXY = [](const TZylMathVector& base, double u) { return base + TZylMathVector{u, 0, 0}; };
         plot.Init();
         plot.SetStoreMode(smAll);
     }},
    {"TZyl3dObj", "ObjArt=Cylinder Closed=Top Radius=0.5 TopRadius=0.25 Height=0.75 RotSweepAngle=270 Slices=5"},
    {"TZylPointSet", "Mode=mdPoints ScaleMode=smEqualize Interpolate=false TextureFlags.Mode=txLinearXY", FillPointSet},
    {"TZylPointSet", "Mode=mdArray ScaleMode=smEqualize TextureFlags.Mode=txLinearXY", FillPointSet},
    {"TZylPointSet", "Mode=mdArray ScaleMode=smEqualize", [](TZylRender& item) { FillPointSet(item), Extrude(item); }},
    {"TZylTube", "Slices=5", FillTube},
    {"TZylText", "Text=Ko Depth=0.25 Quality=2 Font.Name=Courier"},
};

void SetValues(TPersistent& object, std::string_view values) {
    const auto fields = Fields(object);
    for (const std::string_view pair : Split(values, ' '))
        fields.at(std::string(pair.substr(0, pair.find('=')))).Set(pair.substr(pair.find('=') + 1));
}

/// What a document holds of an item and of the components that it links to, published or not.
std::string Snapshot(TZylRender& item) {
    std::ostringstream text;
    const auto values = [&text](TPersistent& object) {
        for (const auto& [path, field] : Fields(object))
            if (IsExchanged(path)) text << path << '=' << field.Get() << '\n';
    };
    text << item.ClassName() << ' ' << item.Name() << ' ' << item.ObjectName() << '\n';
    values(item);
    if (auto* object = dynamic_cast<TZylObject*>(&item)) {
        text << "ObjectID=" << object->ObjectID() << " ColorAsMaterial=" << object->ColorAsMaterial()
             << " Textured=" << object->Textured() << '\n';
        for (TZylRender* link :
             std::initializer_list<TZylRender*>{object->Texture(), object->Material(), object->Attributes()})
            if (link) values(*link);
    }
    if (auto* mesh = dynamic_cast<TZylPrimitiveObj*>(&item)) {
        text << "StoreMode=" << mesh->StoreMode() << " Inited=" << mesh->Inited() << '\n';
        for (int i = 0; i < mesh->Points().Count(); ++i)
            for (const int kind : {daVertex, daNormal, daTexture})
                text << testing::PrintToString(mesh->Points().GetVector(i, kind));
        for (int i = 0; i < mesh->PrimitiveCount(); ++i) {
            const TZylPrimitiveArray& list = *mesh->GetPrimitive(i);
            text << "\nlist " << list.Type() << ' ' << list.Enabled() << list.Textured() << ' ' << list.Texture() << ' '
                 << list.Material() << ' ' << list.Attributes() << ' ' << testing::PrintToString(list.Indices());
        }
    }
    return text.str();
}

/// Of the node and of all that it holds, in anchors too.
std::string Snapshot(TZylNode& node) {
    std::string text = Snapshot(static_cast<TZylRender&>(node));
    for (TZylRender* item : node.FindItemList(TZylRender::Class())) text += Snapshot(*item);
    return text;
}

/// Saves and loads with one of the four layouts.
class DocumentRoundTrip : public testing::TestWithParam<std::tuple<bool, bool>> {
protected:
    DocumentRoundTrip() {
        exchange.SetNoDefaultValues(std::get<0>(GetParam()));
        exchange.SetParamNewLine(std::get<1>(GetParam()));
        exchange.SetDecimals(17);
    }

    void Copy(TZylNode& from, TZylNode& to) {
        const std::string before = Snapshot(from);
        exchange.SaveToFile("scene.xml", &from);
        EXPECT_THAT(exchange.Messages(), testing::IsEmpty());
        EXPECT_EQ(Snapshot(from), before) << "the save has changed the scene";
        exchange.LoadFromFile("scene.xml", &to);
        EXPECT_THAT(exchange.Messages(), testing::Each(testing::StartsWith("   Hint:")));
    }

    /// An object gets a look from outside the node. State gets an object that shows its effect.
    TZylRender& Build(const TRow& row, TZylNode& node) {
        auto& item = static_cast<TZylRender&>(*GetRenderClass(row.Class)->Create(&node).release());
        node.Add(&item);
        item.SetName("Item");
        item.SetObjectName("an item");
        item.Transformation().SetOrder(toScaRotTra);
        item.Transformation().Rotation().SetValues(40, 30, 0);
        item.Transformation().Scale().SetX(0.75F);
        item.Transformation().Translation().SetY(-0.125F);
        if (auto* object = dynamic_cast<TZylObject*>(&item)) Dress(*object);
        SetValues(item, row.Values);
        if (row.Prepare) row.Prepare(item);

        auto* const witness = new TZylTorus(&node);
        SetValues(*witness, "Radius=0.75 Thickness=0.125 Textured=true");
        witness->SetTexture(dynamic_cast<TZylTexture*>(&item));
        node.Add(witness);
        return item;
    }

    void Dress(TZylObject& object) {
        object.SetObjectID(7);
        object.SetColorAsMaterial(cmSpecular);
        object.Color().SetColor(clFuchsia);
        object.SetTextured(true);
        object.SetTexture(&stage.Make<TZylTexture>());
        Paint(*object.Texture(), clRed);
        object.SetMaterial(&stage.Make<TZylMaterial>());
        SetValues(*object.Material(), "ColorEmission.Color=clGray");
        object.SetAttributes(&stage.Make<TZylAttributes>());
        SetValues(*object.Attributes(), "Lighting=true PointSize=5");
    }

    TShot Picture(TZylNode& node) {
        stage.SetScene({&light, &lighting, &node});
        return stage.Shot();
    }

    TScratchFolder folder;
    TZylExchange exchange{nullptr};
    TStage stage;
    TZylLight& light = stage.Make<TZylLight>();
    TZylAttributes& lighting = stage.Make<TZylAttributes>();
};

void ExpectSameLook(auto& expected, auto& actual) {
    const std::pair<TZylRender*, TZylRender*> links[] = {{expected.Texture(), actual.Texture()},
                                                         {expected.Material(), actual.Material()},
                                                         {expected.Attributes(), actual.Attributes()}};
    for (const auto& [link, copy] : links) {
        ASSERT_EQ(link == nullptr, copy == nullptr);
        EXPECT_EQ(link ? Differences(*link, *copy, true) : "", "");
    }
    EXPECT_EQ(expected.Textured(), actual.Textured());
}

void ExpectSameMesh(TZylPrimitiveObj& expected, TZylPrimitiveObj& actual) {
    ASSERT_EQ(actual.Points().Count(), expected.Points().Count());
    for (int i = 0; i < expected.Points().Count(); ++i)
        ASSERT_LT(ZylMathVectorDist(actual.Points().GetVector(i), expected.Points().GetVector(i)), 1e-6) << i;
    ASSERT_EQ(actual.PrimitiveCount(), expected.PrimitiveCount());
    for (int i = 0; i < expected.PrimitiveCount(); ++i) {
        TZylPrimitiveArray &list = *expected.GetPrimitive(i), &copy = *actual.GetPrimitive(i);
        EXPECT_EQ(copy.Type(), list.Type());
        EXPECT_TRUE(std::ranges::equal(copy.Indices(), list.Indices())) << "list " << i;
        ExpectSameLook(list, copy);
    }
}

void ExpectSame(TZylRender& expected, TZylRender& actual) {
    ASSERT_EQ(Differences(expected, actual, true), "");
    EXPECT_EQ(Differences(expected.Transformation(), actual.Transformation(), true), "");
    EXPECT_EQ(actual.Name(), expected.Name());
    EXPECT_EQ(actual.ObjectName(), expected.ObjectName());
    if (auto* object = dynamic_cast<TZylObject*>(&expected)) {
        auto& copy = static_cast<TZylObject&>(actual);
        EXPECT_EQ(copy.ObjectID(), object->ObjectID());
        EXPECT_EQ(copy.ColorAsMaterial(), object->ColorAsMaterial());
        ExpectSameLook(*object, copy);
    }
    if (auto* mesh = dynamic_cast<TZylPrimitiveObj*>(&expected))
        ExpectSameMesh(*mesh, static_cast<TZylPrimitiveObj&>(actual));
}

TEST(RenderClasses, AreThoseThatADocumentMayNameInAnyCase) {
    EXPECT_EQ(GetRenderClass("tzylnode"), &TZylNode::Class());
    for (const char* unnamed : {"TZylObject", "TZylAnchor", "TZylLabel", "TZylRotObj", "TZylVolume", "TZylCamera"})
        EXPECT_EQ(GetRenderClass(unnamed), nullptr) << unnamed;
    const std::size_t count = GetRenderClassList().size();
    RegisterRenderClass(TZylNode::Class());
    EXPECT_EQ(GetRenderClassList().size(), count);
}

TEST(DocumentRows, CoverEveryRegisteredClass) {
    for (const TClass* cls : GetRenderClassList())
        EXPECT_GT(std::ranges::count(kRows, cls->Name(), &TRow::Class), 0) << cls->Name() << " has no row";
}

TEST_P(DocumentRoundTrip, KeepsValuesReferencesAndPixels) {
    lighting.SetLighting(true);
    for (const TRow& row : kRows) {
        SCOPED_TRACE(std::string(row.Class) + ' ' + std::string(row.Values));
        TZylNode saved(nullptr), loaded(nullptr);
        TZylRender& item = Build(row, saved);
        Copy(saved, loaded);
        ASSERT_EQ(loaded.Count(), saved.Count());

        const TShot picture = Picture(saved);
        EXPECT_EQ(Picture(loaded).Differences(picture, 1), 0);
        ExpectSame(item, *loaded.GetItems(0));
        item.SetEnabled(false);
        EXPECT_GT(Picture(saved).Differences(picture), 0) << "the item does not show";
    }
}

TEST_P(DocumentRoundTrip, KeepsEachValueWhateverItIs) {
    for (const TClass* cls : GetRenderClassList()) {
        TZylNode saved(nullptr), loaded(nullptr);
        MakeVariants(*cls, saved, [=](const std::string& path) {
            // A disabled item is not saved, an empty text reads as the default, and a point set's file turns a grid of
            // heights into one of points. The rows have the last two.
            return IsExchanged(path) && path != "Enabled" && path != "Font.Name" &&
                   !(cls == &TZylPointSet::Class() && path == "Mode");
        });
        for (TComponent* item : saved.Components()) saved.Add(static_cast<TZylRender*>(item));
        Copy(saved, loaded);
        ASSERT_EQ(loaded.Count(), saved.Count()) << cls->Name();
        for (int i = 0; i < saved.Count(); ++i)
            EXPECT_EQ(Differences(*saved.GetItems(i), *loaded.GetItems(i), true), "") << cls->Name();
    }
}

INSTANTIATE_TEST_SUITE_P(Layouts, DocumentRoundTrip, testing::Combine(testing::Bool(), testing::Bool()));

}  // namespace
}  // namespace korvu
