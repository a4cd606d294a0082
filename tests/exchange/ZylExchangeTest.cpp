#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "core/ZylAttr.h"
#include "core/ZylDefs.h"
#include "core/ZylMat.h"
#include "core/ZylTex.h"
#include "exchange/ZylDocumentWriter.h"
#include "exchange/ZylExchange.h"
#include "host/Files.h"
#include "objects/ZylGeom.h"
#include "objects/ZylPointSet.h"
#include "objects/ZylShape.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/Stage.h"

namespace korvu {
namespace {

using namespace std::string_literals;
using testing::AllOf, testing::Contains, testing::Each, testing::ElementsAre, testing::HasSubstr, testing::IsEmpty,
    testing::Pair, testing::StartsWith;

std::string Repeat(std::string_view text, int count) {
    std::string result;
    for (int i = 0; i < count; ++i) result += text;
    return result;
}

std::string WithCrLf(std::string_view text) {
    std::string result;
    for (const char c : text) result.append(c == '\n' ? "\r" : "").push_back(c);
    return result;
}

std::string RootLine(const std::string& separator) {
    return "<ZYLGL version=\"" + ProductInfo.GetVersionString() + '"' + separator + " program=\"" +
           ProductInfo.GetName() + '"';
}

/// A property object whose part in a document the test supplies.
struct TProbe : TZylProperty {
    void WriteValues(IZylExchange& exchange) override { Write(exchange); }
    TZylExchangeable* ReadComp(IZylExchange& exchange, const TXMLTag&) override {
        Read(exchange);
        return nullptr;
    }

    std::function<void(IZylExchange&)> Write, Read;
};

class ZylExchange : public testing::Test {
protected:
    ZylExchange() { exchange.SetObjectNode(&node); }

    template <class T>
    T& Add(TZylNode* to = nullptr) {
        auto* const item = new T(to ? to : &node);
        (to ? to : &node)->Add(item);
        return *item;
    }
    template <class T>
    T& Item(int index) {
        return dynamic_cast<T&>(*node.GetItems(index));
    }
    void AddTexture(TColor color) { Add<TZylTexture>().Bitmap().SetPixels(2, 2, std::vector(4, color)); }

    std::string Save() {
        exchange.SaveToFile("a.b.xml");
        return ReadFile("a.b.xml");
    }
    void Load(const std::string& document) {
        ReplaceFile("in.xml", document);
        node.Clear();
        exchange.LoadFromFile("in.xml");
    }
    void LoadItems(const std::string& items) { Load("<ZYLGL><Objects>" + items + "</Objects></ZYLGL>"); }
    const std::vector<std::string>& Messages() const { return exchange.Messages(); }
    /// The first pixel of the first texture in the document.
    TColor PictureIn(const std::string& document) {
        TZylNode loaded(nullptr);
        exchange.LoadFromFile(document, &loaded);
        return dynamic_cast<TZylTexture&>(*loaded.FindItemList(TZylTexture::Class()).at(0)).Bitmap().Pixel(0, 0);
    }
    static std::set<std::string> Names() {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator("."))
            names.insert(entry.path().filename().string());
        return names;
    }

    void ExpectItStillWorks() {
        exchange.OnProgress = nullptr;
        exchange.SetObjectNode(&node);
        LoadItems(R"(<TZYLSPHERE Radius="3"/>)");
        Load(Save());
        EXPECT_THAT(Messages(), IsEmpty());
        ASSERT_EQ(node.Count(), 1);
        EXPECT_EQ(Item<TZylSphere>(0).Radius(), 3);
    }

    TScratchFolder folder;
    TZylNode node{nullptr};
    TZylExchange exchange{nullptr};
};

TEST(GeneralFloatText, RoundsHalfAwayFromZeroAndPicksTheNotation) {
    const std::tuple<double, int, std::string> cases[] = {
        {0.25, 0, "0.25"},       {1.0 / 3, 2, "0.33"},       {123.4, 2, "1.2E2"}, {0.0001, 2, "0.0001"},
        {0.00001, 2, "1E-5"},    {-1.55, 2, "-1.6"},         {0.125, 2, "0.13"},  {1.45, 2, "1.4"},
        {99.5, 2, "1E2"},        {0.0000996, 2, "0.0001"},   {90, 2, "90"},       {1200, 8, "1200"},
        {1.096, 3, "1.1"},       {1.0 / 3, 8, "0.33333333"}, {-0.0, 2, "0"},      {0.1, 99, "0.100000000000000006"},
        {5e-324, 2, "4.9E-324"}, {-INFINITY, 2, "-INF"},     {NAN, 2, "NAN"},
    };
    for (const auto& [value, digits, text] : cases) EXPECT_EQ(GeneralFloatText(value, digits), text);
}

TEST_F(ZylExchange, MessagesStandBehindThePrefixOfTheirLevel) {
    for (const int level : {0, 5, 10, 20, 30, 40, 41}) exchange.Error(level, "x");
    EXPECT_THAT(Messages(), ElementsAre("Critical: x", "5 x", " Error: x", "  Warning: x", "   Hint: x", "     x"));
}

TEST_F(ZylExchange, WritesExactlyTheseBytes) {
    TZylMaterial outside(nullptr);
    outside.ColorDiffuse().SetColor(clWhite);
    auto& line = Add<TZylLine>();
    line.SetName("Rod");
    line.SetLength(123.4F);
    line.SetMaterial(&outside);
    line.Transformation().Translation().SetValues(1, 0.25F, -2);
    Add<TZylLine>().SetEnabled(false);
    exchange.SetNoDefaultValues(true);
    EXPECT_EQ(Save(), WithCrLf(RootLine("") + R"(>
  <Objects ID="0">
    <TZYLLINE ID="1" Name="Rod" ObjectName="Rod" Material="2" Length="1.2E2">
      <Transformation>
        <Translation P="1,0.25,-2"/>
      </Transformation>
    </TZYLLINE>
  </Objects>
  <Anchor>
    <TZYLMATERIAL ID="2" Face="mfFrontBack">
      <Ambient Color="00333333"/>
      <Diffuse Color="00FFFFFF"/>
      <Specular Color="00000000"/>
      <Emission Color="00000000"/>
    </TZYLMATERIAL>
  </Anchor>
</ZYLGL>
)"));

    node.Clear();
    exchange.SetNoDefaultValues(false);
    exchange.SetParamNewLine(true);
    EXPECT_EQ(Save(), WithCrLf(RootLine("\n") + R"(
 description="">
  <Objects ID="0"
 Name=""
 Enabled="true"
 Cached="false"
 ProjectionEnabled="false"
 ObjectName="">
    <Transformation Order="toRotTraSca">
      <Translation P="0,0,0"/>
      <Rotation P="0,0,0"
 Order="roXYZ"/>
      <Scale P="1,1,1"/>
    </Transformation>
  </Objects>
  <Anchor/>
</ZYLGL>
)"));
}

TEST_F(ZylExchange, OrdersGoByTheirPlaceInTheWordTablesAndAMissingColourIsWhite) {
    auto& line = Add<TZylLine>();
    line.Transformation().SetOrder(toScaRotTra);
    line.Transformation().Rotation().SetOrder(roZYX);
    line.Color().SetColor(clRed);
    line.Color().SetAlpha(0.5F);
    const std::string document = Save();
    EXPECT_THAT(document, AllOf(HasSubstr(R"(Order="toScaTraRot")"), HasSubstr(R"(Order="roYZX")")));
    Load(document);
    EXPECT_EQ(Item<TZylLine>(0).Transformation().Order(), toScaRotTra);
    EXPECT_EQ(Item<TZylLine>(0).Transformation().Rotation().Order(), roZYX);

    LoadItems(
        R"(<TZYLMATERIAL><Transformation><Rotation Order="roZYX"/></Transformation><Ambient Alpha="0.5"/></TZYLMATERIAL>)");
    auto& material = Item<TZylMaterial>(0);
    EXPECT_EQ(material.Transformation().Rotation().Order(), roZXY);
    EXPECT_EQ(material.ColorAmbient().Color(), clWhite) << "though a material's ambient colour starts grey";
    EXPECT_EQ(material.ColorAmbient().Alpha(), 0.5F);
}

TEST_F(ZylExchange, ParametersAndValuesMayFollowNestedTags) {
    TProbe probe;
    probe.Write = [](IZylExchange& out) {
        out.StartTag("Kept");
        out.KeepTag();
        out.StartTag("Dropped");
        out.addtag("Owner", nullptr);
        EXPECT_EQ(out.EndTag(), 0);
        EXPECT_EQ(out.EndTag(), 3);
        out.addvalue("some");
        out.addtag("Filter", TZylTexFilter{tfMipMapping, tfMagFilter}, TZylTexFilterStr);
        out.addvalue("thing");
    };
    exchange.SetNoDefaultValues(true);
    exchange.SaveToFile("probe.xml", &probe);
    EXPECT_THAT(ReadFile("probe.xml"), HasSubstr(WithCrLf(R"(
  <Objects>
    <TZylProperty Filter="tfMagFilter,tfMipMapping">something
      <Kept>
      </Kept>
    </TZylProperty>
  </Objects>
</ZYLGL>)")));
}

TEST_F(ZylExchange, WithoutDefaultsAFloatOfExactly1E100IsWrittenEmpty) {
    TProbe probe;
    probe.Write = [](IZylExchange& out) {
        out.addtag("far", 1e100, 0.0);
        out.addtag("farther", std::nextafter(1e100, INFINITY), 0.0);
        out.addtag("default", 1e100, 1e100);
    };
    for (const auto& [noDefaults, params] :
         {std::pair{true, R"( far="" farther="1E100")"}, {false, R"( far="1E100" farther="1E100" default="1E100")"}}) {
        exchange.SetNoDefaultValues(noDefaults);
        exchange.SaveToFile("probe.xml", &probe);
        EXPECT_THAT(ReadFile("probe.xml"), HasSubstr("<TZylProperty" + std::string(params) + "/>"));
    }
}

TEST_F(ZylExchange, OddValuesReadAsTheirDefaults) {
    TProbe probe;
    int reads = 0;
    probe.Read = [&](IZylExchange& in) {
        ++reads;
        EXPECT_EQ(in.getvalue("two", TZylMathVector{7, 8, 9}), (TZylMathVector{1.5, 8, 2}));
        EXPECT_EQ(in.getvalue("odd", TZylMathVector{7, 8, 9}), (TZylMathVector{7, 8, -1e-5}));
        EXPECT_FALSE(in.getvalue("flag", false));
        EXPECT_EQ(in.getvalue("ID", -1), 4);
        EXPECT_EQ(in.getenums("ID", TZylTexModeStr), tmBlend);
        EXPECT_EQ(in.getenums("flag", TZylTexModeStr), tmModulate);
        TZylTexFilter filter{tfMinFilter};
        in.getvalue("set", filter, TZylTexFilterStr);
        EXPECT_EQ(filter, (TZylTexFilter{tfMagFilter, tfMinFilter, tfMipMapping}));
    };
    ReplaceFile("in.xml", R"(<Objects><a TWO="1.5,2" odd="NAN,-INF,-1e-5" flag="True" ID="4" ID="tmBlend" )"
                          R"(set="tfMipMapping,"/></Objects>)");
    exchange.LoadFromFile("in.xml", &probe);
    EXPECT_EQ(reads, 1);
    EXPECT_EQ(TZylExchange::getenumv("tmBlend", TZylTexModeStr), tmBlend);
    EXPECT_EQ(TZylExchange::getenumv("TMBLEND", TZylTexModeStr), tmModulate);
}

TEST_F(ZylExchange, ATextCannotBreakOutOfItsValue) {
    Add<TZylSphere>().SetObjectName(std::string("x\"/><TZYLBOX ID=\"9\"/>\r\n") + '\0');
    const std::string document = Save();
    EXPECT_THAT(Messages(), ElementsAre(StartsWith("  Warning: ObjectName")));
    Load(document);
    ASSERT_EQ(node.Count(), 1);
    EXPECT_EQ(node.GetItems(0)->ObjectName(), "x'/><TZYLBOX ID='9'/>\r\n ");
}

TEST_F(ZylExchange, AnEmptyObjectNameStaysEmpty) {
    auto& box = Add<TZylBox>();
    box.SetName("Crate");
    box.SetObjectName("");
    Load(Save());
    EXPECT_EQ(Item<TZylBox>(0).Name(), "Crate");
    EXPECT_EQ(Item<TZylBox>(0).ObjectName(), "");
}

TEST_F(ZylExchange, ANameThatCannotBeTakenIsPassedOver) {
    LoadItems(R"(<TZYLBOX Name="Crate"/><TZYLBOX Name="crate" ObjectName="lid"/><TZYLBOX Name="9 lives"/>)");
    ASSERT_EQ(node.Count(), 3);
    EXPECT_EQ(Item<TZylBox>(0).Name(), "Crate");
    EXPECT_EQ(Item<TZylBox>(1).Name(), "");
    EXPECT_EQ(Item<TZylBox>(1).ObjectName(), "lid");
    EXPECT_EQ(Item<TZylBox>(2).Name(), "");
    EXPECT_THAT(Messages(), IsEmpty());
}

TEST_F(ZylExchange, ASharedItemComesBackAsACopyInEachPlace) {
    auto& shared = Add<TZylBox>(node.GetAnchor());
    node.AddIndirect(&shared);
    Add<TZylNode>().AddIndirect(&shared);
    Load(Save());
    const TZylRenderArray boxes = exchange.Objects(TZylBox::Class());
    EXPECT_EQ(std::set(boxes.begin(), boxes.end()).size(), 3U);
}

TEST_F(ZylExchange, AnItemThatAHandlerDeletesOnArrivalIsPassedOver) {
    node.OnNotification = [](TComponent* item, TOperation operation) {
        if (operation == opInsert && dynamic_cast<TZylSphere*>(item)) delete item;
    };
    LoadItems(R"(<TZYLSPHERE Radius="3"/><TZYLSPHERE Radius="2"/>)");
    EXPECT_EQ(node.Count(), 0);
    node.OnNotification = nullptr;
    ExpectItStillWorks();
}

TEST_F(ZylExchange, AHandlerThatDestroysTheExchangeEndsTheLoad) {
    ReplaceFile("in.xml", R"(<ZYLGL><Objects><TZYLSPHERE Radius="3"/><TZYLSPHERE/></Objects></ZYLGL>)");
    auto* doomed = new TZylExchange(nullptr);
    doomed->SetObjectNode(&node);
    node.OnNotification = [&](TComponent*, TOperation operation) {
        if (operation == opInsert) delete std::exchange(doomed, nullptr);
    };
    doomed->LoadFromFile("in.xml");
    EXPECT_EQ(doomed, nullptr);
    EXPECT_LE(node.Count(), 1);
    node.OnNotification = nullptr;
    ExpectItStillWorks();
}

TEST_F(ZylExchange, ASecondLoadAddsItemsThatReferToTheirOwnDocument) {
    TZylTexture outside(nullptr);
    Add<TZylSphere>().SetTexture(&outside);
    exchange.SaveToFile("twice.xml");
    node.Clear();
    exchange.LoadFromFile("twice.xml");
    exchange.LoadFromFile("twice.xml");

    ASSERT_EQ(node.Count(), 2);
    ASSERT_EQ(node.GetAnchor()->Count(), 2);
    for (int i = 0; i < 2; ++i) EXPECT_EQ(Item<TZylSphere>(i).Texture(), node.GetAnchor()->GetItems(i)) << i;
}

TEST_F(ZylExchange, ReportsWhatItCannotReadAndGoesOn) {
    exchange.SetFileDescription("stale");
    LoadItems(R"(<TZYLLABEL><TZYLBOX ID="5"/></TZYLLABEL><TZylSphere Texture="5" Material="1"/><TZYLFOG ID="1"/>)");
    EXPECT_EQ(node.Count(), 2);
    EXPECT_EQ(exchange.FileDescription(), "");
    EXPECT_THAT(Messages(), ElementsAre(" Error: Class TZYLLABEL not found.", "   Hint: Texture=5;Material=1;",
                                        R"(  Warning: ID "Texture" not found in "Texture=5;Material=1;")",
                                        "  Warning: RefClass(TZylMaterial,TZylFog)is not equal."));
}

TEST_F(ZylExchange, AReferenceThatADocumentDoesNotGiveIsNoFault) {
    TZylMaterial outside(nullptr);
    Add<TZylSphere>().SetMaterial(&outside);
    for (int round = 0; round < 2; ++round) {
        Load(Save());
        EXPECT_THAT(Messages(), ElementsAre("   Hint: Material=2;")) << round;
        EXPECT_EQ(Item<TZylSphere>(0).Material(), node.GetAnchor()->GetItems(0));
    }
}

TEST_F(ZylExchange, TheStepsOfASaveOrALoadRaiseOutsideOne) {
    for (const auto step :
         {&TZylExchange::InitSave, &TZylExchange::SaveRefs, &TZylExchange::EndSave, &TZylExchange::SolveLoadRefs})
        EXPECT_THROW((exchange.*step)(), Exception);
}

TEST_F(ZylExchange, ASideFileNeverTakesTheNameOfOneInUse) {
    AddTexture(clRed);
    AddTexture(clLime);
    AddTexture(clYellow);
    Load(Save());
    EXPECT_EQ(Item<TZylTexture>(1).FileName(), "a1.bmp");

    // The three are now written later, not at all, and only because an index list refers to one.
    Item<TZylTexture>(1).SetEnabled(false);
    const std::unique_ptr<TZylTexture> outside(&Item<TZylTexture>(2));
    node.RemoveComponent(outside.get());
    node.Remove(outside.get());
    Add<TZylBox>().NewPrimitiveArray(GL_POINTS).SetTexture(outside.get());
    AddTexture(clBlue);
    node.Move(3, 0);
    EXPECT_THAT(Save(), HasSubstr("a3.bmp"));
    TBitmap picture;
    for (int number = 0; const TColor color : {clRed, clLime, clYellow, clBlue}) {
        picture.LoadFromFile("a" + std::to_string(number++) + ".bmp");
        EXPECT_EQ(picture.Pixel(0, 0), color);
    }

    // The stem ends before the first dot, and a name without one has none.
    exchange.SaveToFile("scene");
    EXPECT_THAT(ReadFile("scene"), HasSubstr("\"0.bmp\""));
}

TEST_F(ZylExchange, ASideFileIsNotWrittenThroughALink) {
    ReplaceFile("precious", "untouched");
    std::filesystem::create_symlink("precious", "a0.bmp");
    AddTexture(clRed);
    Load(Save());
    EXPECT_EQ(Item<TZylTexture>(0).Bitmap().Pixel(0, 0), clRed);
    EXPECT_EQ(ReadFile("precious"), "untouched");
}

TEST_F(ZylExchange, ASaveDoesNotCopySharedItemsWithoutEnd) {
    const std::string before = Save();
    auto& shared = Add<TZylNode>();
    shared.SetObjectName(std::string(1 << 20, 'x'));
    for (int i = 0; i < 1100; ++i) node.AddIndirect(&shared);
    EXPECT_TRUE(Save() == before);
    EXPECT_THAT(Messages(), ElementsAre(StartsWith("Critical: Nothing is saved")));
    ExpectItStillWorks();
}

TEST_F(ZylExchange, APictureWhoseFileIsOutOfReachGetsASideFile) {
    AddTexture(clRed);
    Load(Save());
    const TScratchFolder elsewhere;
    Load(Save());
    EXPECT_EQ(Item<TZylTexture>(0).Bitmap().Pixel(0, 0), clRed);
}

TEST_F(ZylExchange, ASaveThatDoesNotEndLeavesAllTheOldFiles) {
    AddTexture(clRed);
    Add<TZylPointSet>();
    const auto files = [] { return std::array{ReadFile("a.b.xml"), ReadFile("a0.bmp"), ReadFile("a1.int")}; };
    Save();
    const auto old = files();
    Item<TZylTexture>(0).Bitmap().SetSize(4, 4);
    Item<TZylPointSet>(1).SetArray(std::array{1.0, 2.0, 3.0}, 1, 1, mdPoints);

    // The disk is full in the middle of the picture, or of the document.
    for (const rlim_t room : {80, 200}) {
        rlimit usual{};
        getrlimit(RLIMIT_FSIZE, &usual);
        const rlimit small{room, usual.rlim_max};
        const TScopeExit restore([&, handler = std::signal(SIGXFSZ, SIG_IGN)] {
            setrlimit(RLIMIT_FSIZE, &usual);
            std::signal(SIGXFSZ, handler);
        });
        setrlimit(RLIMIT_FSIZE, &small);
        EXPECT_THROW(Save(), EFileError);
    }
    EXPECT_EQ(files(), old);

    // The process is killed in the middle of the document.
    const pid_t child = fork();
    if (child == 0) {
        const rlimit small{200, 200};
        setrlimit(RLIMIT_FSIZE, &small);
        std::signal(SIGXFSZ, [](int) { std::raise(SIGKILL); });
        const TScopeExit survived([] { _exit(0); });
        Save();
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(testing::KilledBySignal(SIGKILL)(status));
    EXPECT_EQ(files(), old);
    ExpectItStillWorks();
}

/// Two scenes that a save turns into each other: their pictures and points lie in side files, and those of the second
/// have the names of the first and one more.
class ZylExchangeSides : public ZylExchange {
protected:
    ZylExchangeSides() {
        for (TZylNode* scene : {&node, &changed}) {
            const bool changes = scene == &changed;
            Add<TZylTexture>(scene).Bitmap().SetPixels(1, 2, {clRed, changes ? clBlue : clRed});
            Add<TZylPointSet>(scene).SetArray(std::array{0.0, 0.0, 0.0, 1.0, 0.0, changes ? 3.0 : 1.0, 0.0, 1.0, 4.0},
                                              3, 1, mdPoints);
        }
        Add<TZylTexture>(&changed).Bitmap().SetPixels(1, 1, {clLime});
        exchange.SaveToFile(kDocument, &changed);
        second = Shown();
        exchange.SaveToFile(kDocument, &node);
        first = Shown();
    }

    /// The pixels and the points of the scene in the document.
    std::vector<std::vector<double>> Shown(const std::string& document = kDocument) {
        TZylNode loaded(nullptr);
        exchange.LoadFromFile(document, &loaded);
        std::vector<std::vector<double>> shown;
        for (int i = 0; i < loaded.Count(); ++i) {
            std::vector<double>& values = shown.emplace_back();
            if (const auto* texture = dynamic_cast<const TZylTexture*>(loaded.GetItems(i)))
                values.assign(texture->Bitmap().Pixels().begin(), texture->Bitmap().Pixels().end());
            if (const auto* points = dynamic_cast<const TZylPointSet*>(loaded.GetItems(i)))
                for (int k = 0; k < points->Points().Count(); ++k)
                    values.insert(values.end(),
                                  {points->GetData1d(k).x, points->GetData1d(k).y, points->GetData1d(k).z});
        }
        return shown;
    }
    static std::map<std::string, std::string> Files() {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(".")) {
            const std::string name = entry.path().filename().string();
            files[name] = ReadFile(name);
        }
        return files;
    }
    /// Saves the scene in a child process that is killed before the first call to the system that changes a file for
    /// which `kill` holds. True when the save ended first.
    bool SaveKilledAt(const std::string& document, TZylNode& scene, std::function<bool(std::string_view)> kill) {
        const pid_t child = fork();
        if (child == 0) {
            SetFileCallHook([&](std::string_view call) {
                if (kill(call)) std::raise(SIGKILL);
                return 0;
            });
            try {
                exchange.SaveToFile(document, &scene);
            } catch (...) {
                _exit(1);
            }
            _exit(0);
        }
        int status = 0;
        EXPECT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) ? WEXITSTATUS(status) == 0 : WTERMSIG(status) == SIGKILL);
        return WIFEXITED(status);
    }

    static constexpr const char* kDocument = "a.b.xml";
    TZylNode changed{nullptr};
    std::vector<std::vector<double>> first, second;
};

TEST_F(ZylExchangeSides, AKilledSaveLeavesOneWholeSceneAndTheNextSaveTidiesUp) {
    ASSERT_NE(first, second);
    const std::set<std::string> secondNames{kDocument, "a0.bmp", "a1.int", "a2.bmp"};
    for (int calls = 1;; ++calls) {
        SCOPED_TRACE("killed before file call " + std::to_string(calls));
        const TScratchFolder each;
        exchange.SaveToFile(kDocument, &node);
        int count = 0;
        const bool whole = SaveKilledAt(kDocument, changed, [&](std::string_view) { return ++count == calls; });
        if (whole) {
            EXPECT_EQ(Names(), secondNames);
        }

        const auto shown = Shown();
        EXPECT_TRUE(shown == first || shown == second);
        exchange.SaveToFile(kDocument, &changed);
        EXPECT_EQ(Names(), secondNames);
        EXPECT_EQ(Shown(), second);
        if (whole) break;
    }
}

TEST_F(ZylExchangeSides, AFullDiskIsReportedWhereverItStopsTheSave) {
    const std::string full = std::generic_category().message(ENOSPC);
    bool warned = false;
    for (int calls = 1;; ++calls) {
        SCOPED_TRACE("the disk is full at file call " + std::to_string(calls));
        const TScratchFolder each;
        exchange.SaveToFile(kDocument, &node);
        const auto old = Files();
        int count = 0;
        SetFileCallHook([&](std::string_view) { return ++count == calls ? ENOSPC : 0; });
        const TScopeExit unhook([] { SetFileCallHook(nullptr); });
        try {
            exchange.SaveToFile(kDocument, &changed);
        } catch (const EFileError& error) {
            EXPECT_THAT(error.what(), HasSubstr(full));
            EXPECT_EQ(Files(), old);
            continue;
        }
        // Past the moment when the new document took the place of the old one, the save goes through.
        SetFileCallHook(nullptr);
        EXPECT_THAT(Messages(), Each(HasSubstr(full)));
        warned = warned || !Messages().empty();
        EXPECT_EQ(Shown(), second);
        if (count < calls) break;
    }
    EXPECT_TRUE(warned);
}

TEST_F(ZylExchangeSides, ASaveRemovesWhatKilledSavesOfItsDocumentLeftAndNothingElse) {
    const auto called = [](std::string_view wanted) { return [=](std::string_view call) { return call == wanted; }; };
    for (const auto& [document, other, stem] : {std::tuple{"a.b.xml", "a.c.xml", "a"}, {"scene", "other", ""}}) {
        SCOPED_TRACE(document);
        const TScratchFolder each;
        const std::set<std::string> own{document, stem + "0.bmp"s, stem + "1.int"s, stem + "2.bmp"s};
        std::map<std::string, std::string> mine;
        for (const std::string& name : own)
            for (const char* ending : {".backup", ".v2copy", ".bak", ".Ab12Cd", ".Ab12Cd~0123456789"})
                mine[name + ending] = "mine";
        mine["1.bmp.backup"] = mine["2024.jpg.backup"] = "mine";
        for (const auto& [name, bytes] : mine) ReplaceFile(name, bytes);

        // Another document of the same stem is killed before it puts anything in place, and this one so, and then
        // after it has.
        exchange.SaveToFile(document, &node);
        SaveKilledAt(other, changed, called("link"));
        const std::set<std::string> others = Names();
        ASSERT_EQ(others.size(), mine.size() + 3 + 4);  // and the side files of the first save, and what was killed
        SaveKilledAt(document, changed, called("link"));
        SaveKilledAt(document, changed, called("remove"));
        std::set<std::string> expected = others;
        expected.insert(own.begin(), own.end());
        std::set<std::string> left;
        std::ranges::set_difference(Names(), expected, std::inserter(left, left.end()));
        ASSERT_EQ(left.size(), 2 * own.size() - 1);  // the second time all but the document had their names
        for (std::string name : left) {
            name.back() = name.back() == 'A' ? 'B' : 'A';  // no longer the check of the document's path
            ReplaceFile(name, mine[name] = "mine");
            expected.insert(name);
        }

        exchange.SaveToFile(document, &changed);
        EXPECT_EQ(Shown(document), second);
        EXPECT_EQ(Names(), expected);
        for (const auto& [name, bytes] : mine) EXPECT_EQ(ReadFile(name), bytes) << name;
    }
}

TEST_F(ZylExchange, EachDocumentKeepsItsOwnSideFilesAndTheUsersFilesStayAsTheyAre) {
    const std::vector<std::vector<std::string>> cases = {
        {"a", "b"}, {"house.zylgl", "house.old.zylgl"}, {"one/room.zylgl", "two/room.zylgl"}, {"scene.zylgl"}};
    const auto colour = [](std::size_t document, int picture) {
        return static_cast<TColor>(0x10 * document + picture);
    };
    for (const std::vector<std::string>& documents : cases) {
        SCOPED_TRACE(documents.front());
        const TScratchFolder each;
        std::filesystem::create_directory("one");
        std::filesystem::create_directory("two");
        ReplaceFile("scene0.bmp", "the user's");
        std::vector<std::unique_ptr<TZylNode>> scenes;
        for (std::size_t i = 0; i < documents.size(); ++i) {
            TZylNode& scene = *scenes.emplace_back(std::make_unique<TZylNode>(nullptr));
            for (int picture = 0; picture < 2; ++picture)
                Add<TZylTexture>(&scene).Bitmap().SetPixels(1, 1, {colour(i, picture)});
        }
        for (int round = 0; round < 3; ++round)
            for (std::size_t i = 0; i < documents.size(); ++i) exchange.SaveToFile(documents[i], scenes[i].get());

        for (std::size_t i = 0; i < documents.size(); ++i) {
            TZylNode loaded(nullptr);
            exchange.LoadFromFile(documents[i], &loaded);
            ASSERT_EQ(loaded.Count(), 2);
            for (int picture = 0; picture < 2; ++picture)
                EXPECT_EQ(dynamic_cast<TZylTexture&>(*loaded.GetItems(picture)).Bitmap().Pixel(0, 0),
                          colour(i, picture));
        }
        EXPECT_EQ(ReadFile("scene0.bmp"), "the user's");
        const auto files = std::ranges::count_if(std::filesystem::recursive_directory_iterator("."),
                                                 [](const auto& entry) { return entry.is_regular_file(); });
        EXPECT_EQ(files, 3 * std::ssize(documents) + 1);
    }
}

TEST_F(ZylExchange, ASaveWritesOverNoFileThatItsDocumentOnlyNamesOrThatHasChangedSince) {
    TBitmap yellow;
    yellow.SetPixels(1, 1, {clYellow});
    const auto users = [picture = yellow.SaveToMemory()] { ReplaceFile("scene0.bmp", picture); };
    const auto texture = [&]() -> TZylTexture& {
        return dynamic_cast<TZylTexture&>(*node.FindItemList(TZylTexture::Class()).at(0));
    };
    const auto turnBlue = [&] { texture().Bitmap().SetPixels(1, 1, {clBlue}); };
    const auto showUsers = [&] {
        users();
        Add<TZylTexture>().SetFileName("scene0.bmp");
    };
    // The scene and the files of the first save, and what changes before the second. The scene ends with a blue
    // picture of its own.
    const std::vector<std::pair<std::function<void()>, std::function<void()>>> cases = {
        // A texture shows the user's picture, then one of its own; or it goes, and another comes.
        {showUsers,
         [&] {
             texture().SetFileName("");
             turnBlue();
         }},
        {showUsers,
         [&] {
             delete &texture();
             AddTexture(clBlue);
         }},
        // Names of objects are those of the user's file and of the document's own.
        {[&] {
             users();
             AddTexture(clRed);
             Add<TZylSphere>().SetObjectName("scene0.bmp");
             Add<TZylSphere>().SetObjectName("scene1.bmp");
         },
         turnBlue},
        // The user writes over a side file.
        {[&] { AddTexture(clRed); },
         [&] {
             users();
             turnBlue();
         }},
        // The document was written before it ended with the list of its side files.
        {[&] { AddTexture(clRed); },
         [&] {
             const std::string text = ReadFile("scene.zylgl");
             ReplaceFile("scene.zylgl", text.substr(0, text.find("<!--")));
             turnBlue();
         }},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const TScratchFolder each;
        node.Clear();
        cases[i].first();
        exchange.SaveToFile("scene.zylgl");
        cases[i].second();
        const std::string before = ReadFile("scene0.bmp");
        exchange.SaveToFile("scene.zylgl");
        exchange.SaveToFile("scene.zylgl");

        EXPECT_EQ(ReadFile("scene0.bmp"), before);
        EXPECT_THAT(Names(), ElementsAre("scene.zylgl", "scene0.bmp", "scene1.bmp"));
        EXPECT_EQ(PictureIn("scene.zylgl"), clBlue);
        EXPECT_THAT(Messages(), IsEmpty());
    }
}

TEST_F(ZylExchange, ADocumentProvesItsSideFilesWhateverItsNameHolds) {
    // Such names could end the line of a side file, or the comment that lists them.
    for (const std::string stem : {"50%-->", "two\r\nlines"}) {
        SCOPED_TRACE(stem);
        const TScratchFolder each;
        node.Clear();
        AddTexture(clRed);
        exchange.SaveToFile(stem + ".zylgl");
        Item<TZylTexture>(0).Bitmap().SetPixels(1, 1, {clBlue});
        exchange.SaveToFile(stem + ".zylgl");
        EXPECT_THAT(Names(), ElementsAre(stem + ".zylgl", stem + "0.bmp"));
        EXPECT_EQ(PictureIn(stem + ".zylgl"), clBlue);
        EXPECT_THAT(Messages(), IsEmpty());
    }
}

TEST_F(ZylExchange, ADocumentOwnsItsSideFilesOnlyWhereItAndTheyWereSaved) {
    AddTexture(clRed);
    exchange.SaveToFile("scene.zylgl");
    const std::string red = ReadFile("scene0.bmp");

    // A copy of the document in another folder, saved from the same directory.
    std::filesystem::create_directory("copy");
    std::filesystem::copy_file("scene.zylgl", "copy/scene.zylgl");
    Item<TZylTexture>(0).Bitmap().SetPixels(1, 1, {clBlue});
    exchange.SaveToFile("copy/scene.zylgl");
    EXPECT_EQ(PictureIn("scene.zylgl"), clRed);
    EXPECT_EQ(PictureIn("copy/scene.zylgl"), clBlue);

    // The document saved from a directory that holds a copy of its side file.
    const std::string document = folder.Path() + "/scene.zylgl";
    const TScratchFolder elsewhere;
    ReplaceFile("scene0.bmp", red);
    exchange.SaveToFile(document);
    EXPECT_EQ(ReadFile("scene0.bmp"), red);
    EXPECT_EQ(PictureIn(document), clBlue);
}

TEST_F(ZylExchange, ADocumentThatNamesItsTemporaryFilesKeepsThemThroughTheSavesOfOthers) {
    for (const bool throughALoadedScene : {false, true}) {
        SCOPED_TRACE(throughALoadedScene);
        const TScratchFolder each;
        node.Clear();
        AddTexture(clRed);
        exchange.SaveToFile("house.zylgl");
        const std::string red = ReadFile("house0.bmp");
        Item<TZylTexture>(0).Bitmap().SetPixels(1, 1, {clBlue});
        {
            // The disk is full once the first document is in place.
            bool placed = false;
            SetFileCallHook([&](std::string_view call) {
                placed = placed || call == "rename";
                return placed && call == "link" ? ENOSPC : 0;
            });
            const TScopeExit unhook([] { SetFileCallHook(nullptr); });
            exchange.SaveToFile("house.zylgl");
            EXPECT_THAT(Messages(), ElementsAre(HasSubstr("temporary names")));
        }
        TZylNode other(nullptr);
        Add<TZylTexture>(&other).Bitmap().SetPixels(1, 1, {clLime});
        exchange.SaveToFile("house.old.zylgl", &other);
        EXPECT_EQ(PictureIn("house.zylgl"), clBlue);
        EXPECT_EQ(PictureIn("house.old.zylgl"), clLime);

        if (!throughALoadedScene) {
            // Its next save takes its own names again and leaves no temporary file.
            exchange.SaveToFile("house.zylgl");
            EXPECT_THAT(Names(), ElementsAre("house.old.zylgl", "house.zylgl", "house0.bmp", "house1.bmp"));
        } else {
            // A scene loaded from it keeps its picture under that name through a save, which writes no side file
            // and so owns none: the next save leaves the first picture as it is.
            TZylNode loaded(nullptr);
            exchange.LoadFromFile("house.zylgl", &loaded);
            exchange.SaveToFile("house.zylgl", &loaded);
            EXPECT_EQ(PictureIn("house.zylgl"), clBlue);
            exchange.SaveToFile("house.zylgl");
            EXPECT_THAT(Names(),
                        ElementsAre("house.old.zylgl", "house.zylgl", "house0.bmp", "house1.bmp", "house2.bmp"));
            EXPECT_EQ(ReadFile("house0.bmp"), red);
        }
        EXPECT_EQ(PictureIn("house.zylgl"), clBlue);
        EXPECT_EQ(PictureIn("house.old.zylgl"), clLime);
    }
}

TEST_F(ZylExchange, ASaveFailsRatherThanOverwriteAFileThatTakesItsNameMeanwhile) {
    Save();
    const std::string old = ReadFile("a.b.xml");
    AddTexture(clRed);
    SetFileCallHook([](std::string_view call) {
        if (call == "link") std::ofstream("a0.bmp") << "mine";
        return 0;
    });
    const TScopeExit unhook([] { SetFileCallHook(nullptr); });
    EXPECT_THAT([&] { Save(); }, testing::ThrowsMessage<EFileError>(
                                     HasSubstr("\"a0.bmp\": " + std::generic_category().message(EEXIST))));
    EXPECT_THAT(Names(), ElementsAre("a.b.xml", "a0.bmp"));
    EXPECT_EQ(ReadFile("a.b.xml"), old);
    EXPECT_EQ(ReadFile("a0.bmp"), "mine");
}

TEST_F(ZylExchange, SavesMoreSideFilesThanAProcessMayHaveOpen) {
    rlimit usual{};
    getrlimit(RLIMIT_NOFILE, &usual);
    const rlimit few{300, usual.rlim_max};
    const TScopeExit restore([&] { setrlimit(RLIMIT_NOFILE, &usual); });
    setrlimit(RLIMIT_NOFILE, &few);
    for (int i = 0; i < 300; ++i) Add<TZylPointSet>();
    Save();
    EXPECT_TRUE(FindFile("a0.int") && FindFile("a299.int"));
}

TEST_F(ZylExchange, ProgressRunsFromZeroToOneAndNoFurther) {
    std::vector<std::pair<double, std::string>> events;
    std::vector<int> depths;
    exchange.OnProgress = [&](double done, const std::string& text) {
        events.emplace_back(done, text);
        depths.push_back(exchange.GetDepth());
    };
    Add<TZylFog>(&Add<TZylNode>());
    Add<TZylFog>();
    exchange.SetNoDefaultValues(true);
    Load(Save());
    EXPECT_THAT(events, ElementsAre(Pair(0, "SaveXML"), Pair(0.5, ""), Pair(1, ""), Pair(1, ""),
                                    Pair(1, "SaveXML finished"), Pair(0, "LoadXML"),
                                    Pair(testing::DoubleNear(0.995, 0.005), ""), Pair(1, "LoadXML finished")));
    // The root, "Objects" and the nested node are open after its fog.
    EXPECT_THAT(depths, ElementsAre(0, 3, 2, 2, 0, 0, 0, 0));

    events.clear();
    exchange.SaveToFile("", &node);
    exchange.SaveToFile("none.xml", nullptr);
    EXPECT_THAT(events, ElementsAre(Pair(0, "SaveXML"), Pair(1, "SaveXML finished")));
    EXPECT_THAT(Messages(), ElementsAre(StartsWith("Critical:")));
    EXPECT_FALSE(FindFile("none.xml"));
}

TEST_F(ZylExchange, WorksAgainAfterEveryKindOfFailure) {
    for (const char* document : {"", "<ZYLGL><objects><TZYLBOX></TZYLBOX></objects></ZYLGL>",
                                 "<ZYLGL><Objects><TZYLNODE><TZYLBOX Width=\"2", "<Objects></Objects"}) {
        Load(document);
        EXPECT_THAT(Messages(), ElementsAre(StartsWith("Critical:"))) << document;
        ExpectItStillWorks();
    }

    EXPECT_THROW(LoadItems(R"(<TZYLNODE><TZYLSPHERE Radius="1,5"/></TZYLNODE>)"), EConvertError);
    EXPECT_EQ(node.CountAllItems(false), 1);
    ExpectItStillWorks();
    EXPECT_THROW(exchange.LoadFromFile("missing.xml"), EFileError);
    ExpectItStillWorks();
    EXPECT_THROW(exchange.SaveToFile("missing/a.xml"), EFileError);
    ExpectItStillWorks();

    exchange.OnProgress = [](double done, const std::string&) { done > 0 ? throw Exception("cancelled") : void(); };
    EXPECT_THROW(Save(), Exception);
    EXPECT_THROW(LoadItems(""), Exception);
    ExpectItStillWorks();
}

TEST_F(ZylExchange, AnOperationRefusesASecondOne) {
    Add<TZylBox>();
    const std::string document = Save();
    bool meddling = false;
    exchange.OnProgress = [&](double, const std::string& text) {
        if (meddling || !text.empty()) return;
        const TScopedValue once(meddling, true);
        exchange.Clear();
        exchange.LoadFromFile("a.b.xml");
        exchange.SaveToFile("inner.xml");
    };
    EXPECT_EQ(Save(), document);
    EXPECT_THAT(Messages(), ElementsAre(StartsWith("Critical:"), StartsWith("Critical:")));
    Load(document);
    EXPECT_THAT(Messages(), ElementsAre(StartsWith("Critical:"), StartsWith("Critical:")));
    EXPECT_EQ(node.Count(), 1);
    EXPECT_FALSE(FindFile("inner.xml"));
}

TEST_F(ZylExchange, AProgressHandlerMayDestroyAnythingAtAnyTime) {
    auto& material = Add<TZylMaterial>();
    for (int i = 0; i < 3; ++i) {
        auto& box = Add<TZylBox>(&Add<TZylNode>());
        box.SetMaterial(&material);
        box.Init();
        box.SetStoreMode(smAll);
    }
    const std::string document = Save();

    enum TVictim { kLists, kItems, kNode, kExchange };
    for (const TVictim victim : {kLists, kItems, kNode, kExchange}) {
        for (const bool saving : {false, true}) {
            for (int moment = 0; moment < 7; ++moment) {
                auto target = std::make_unique<TZylNode>(nullptr);
                auto doomed = std::make_unique<TZylExchange>(nullptr);
                if (saving) doomed->LoadFromFile("a.b.xml", target.get());
                int events = 0;
                doomed->OnProgress = [&](double, const std::string&) {
                    if (events++ != moment) return;
                    for (TZylRender* box : target->FindItemList(TZylBox::Class()))
                        static_cast<TZylBox*>(box)->ClearAll();
                    if (victim == kItems) target->Clear();
                    if (victim == kNode) target.reset();
                    if (victim == kExchange) doomed.reset();
                };
                ReplaceFile("out.xml", "old");
                saving ? doomed->SaveToFile("out.xml", target.get()) : doomed->LoadFromFile("a.b.xml", target.get());
                ASSERT_GT(events, moment);
                if (victim != kNode) continue;
                EXPECT_THAT(doomed->Messages(), Contains(StartsWith("Critical:")));
                EXPECT_EQ(ReadFile("out.xml"), "old");
            }
        }
    }
}

TEST_F(ZylExchange, FramesDrawnDuringALoadLeaveNoTraceInTheScene) {
    TStage stage;
    stage.SetScene({&node});
    const std::string pause(2000, ' ');
    const std::string items =
        R"(<TZYLTUBE Cached="true" Attributes="1">)" + pause +
        R"(<Section EndPos="0,0.5,0.5" Radius="0.5" Stacks="2"/></TZYLTUBE>)" + pause +
        R"(<TZYLNODE><Anchor><TZYLATTRIBUTES ID="1" PolygonMode="pmLine" LineStipple="lsSolid"/></Anchor></TZYLNODE>)";
    LoadItems(items);
    const TShot undisturbed = stage.WindowShot();
    ASSERT_GT(undisturbed.Count(clWhite), 0);

    node.SetCached(true);
    exchange.OnProgress = [&](double, const std::string&) { stage.WindowShot(); };
    LoadItems(items);
    EXPECT_EQ(stage.WindowShot(), undisturbed);
}

TEST_F(ZylExchange, SkipsWhatIsNestedTooDeep) {
    LoadItems(Repeat("<TZYLNODE>", 100'000) + Repeat("</TZYLNODE>", 100'000) + "<TZYLTORUS></TZYLTORUS>");
    EXPECT_THAT(Messages(), ElementsAre(AllOf(StartsWith(" Error:"), HasSubstr("500"))));
    EXPECT_EQ(exchange.Objects(TZylNode::Class()).size(), 498U);
    EXPECT_EQ(node.Count(), 2);

    TStage stage;
    stage.SetScene({&node});
    EXPECT_GT(stage.Shot().Count(clWhite), 0);
}

TEST_F(ZylExchange, ASaveWarnsOfWhatALoadWillFindTooDeep) {
    exchange.SetNoDefaultValues(true);
    TZylNode* deepest = &node;
    for (int i = 0; i < 498; ++i) deepest = &Add<TZylNode>(deepest);
    Save();
    EXPECT_THAT(Messages(), IsEmpty());

    Add<TZylNode>(&Add<TZylNode>(deepest));
    Save();
    EXPECT_THAT(Messages(), ElementsAre(AllOf(StartsWith("  Warning:"), HasSubstr("500"))));
}

TEST_F(ZylExchange, SkipsMeshesThatAreTooLargeAndListsThatDoNotFit) {
    TStage stage;
    stage.SetScene({&node});
    for (
        const char* hostile : {
            R"(<TZYLSPHERE Slices="4000" Stacks="4000"/>)",
            R"(<TZYLSPHERE Mode="smRegular" Slices="2147483647" Stacks="2147483647"/>)",
            R"(<TZYLCYLINDER Slices="3000" Stacks="3000" Closed="true"/>)",
            R"(<TZYLDISC Slices="2147483647"/>)",
            R"(<TZYLTORUS Slices="65535" Stacks="65535"/>)",
            R"(<TZYLRECTANGLE DetailX="1" DetailY="7000000"/>)",
            R"(<TZYLBOX Faces="bfFront" DetailX="2147483647" DetailY="2147483647"/>)",
            R"(<TZYL3DOBJ overdraw="65536" stacks="65536"/>)",
            R"(<TZYLSURFACEPLOT slices="1" stacks="7000000"/>)",
            R"(<TZYLTUBE slices="1"><Section Stacks="7000000"/></TZYLTUBE>)",
            R"(<TZYLTUBE><Section Stacks="2147483647"/><Section Stacks="2147483647"/></TZYLTUBE>)",
            R"(<TZYLCUSTOMOBJ Inited="true"><Points><Point P="0,0,0"/></Points><Primitive Indices="0,1"/></TZYLCUSTOMOBJ>)",
            R"(<TZYLCUSTOMOBJ Inited="true"><Primitive Indices="-1" Material="0"/></TZYLCUSTOMOBJ>)",
        }) {
        LoadItems(hostile);
        ASSERT_THAT(Messages(), ElementsAre(StartsWith(" Error:"))) << hostile;
        EXPECT_EQ(stage.Shot().Count(clWhite), 0) << hostile;
    }

    Load(R"(<Objects><TZYLSPHERE Slices="9000" Stacks="9000">)");
    EXPECT_EQ(node.Count(), 0);
    EXPECT_THROW(LoadItems(R"(<TZYLSPHERE Slices="9000" Stacks="9000" ObjectID="x"/>)"), EConvertError);
    EXPECT_NO_THROW(stage.Shot());
}

TEST_F(ZylExchange, AShortDocumentGetsOneHugeMeshButNotAnyNumberOfLargeObjects) {
    LoadItems(Repeat(R"(<TZYLTORUS Slices="3999" Stacks="3999"/>)", 50) + "<TZYLBOX></TZYLBOX>");
    EXPECT_EQ(node.Count(), 2);
    EXPECT_THAT(Messages(), AllOf(testing::SizeIs(49), Each(StartsWith(" Error: TZylTorus"))));

    LoadItems(Repeat("<TZYLTEXT Text=\"" + std::string(200, 'x') + "\"/>", 1000));
    EXPECT_THAT(Messages(), Contains(StartsWith(" Error: TZylText")));
    LoadItems("<TZYLTEXT Text=\"" + std::string(200'000, 'x') + "\"/>");
    EXPECT_THAT(Messages(), ElementsAre(StartsWith(" Error: TZylText")));
}

TEST_F(ZylExchange, APointSetCannotMakeAnyGridOfItsFile) {
    Add<TZylPointSet>().SavetoFile("empty.int");
    for (const char* grid : {R"(GridSizeX="1" GridSizeY="16000000")", R"(GridSizeX="4001" GridSizeY="4000")"}) {
        LoadItems("<TZYLPOINTSET FileName=\"empty.int\" " + std::string(grid) + "/>");
        EXPECT_THAT(Messages(), ElementsAre(StartsWith(" Error:"))) << grid;
        EXPECT_EQ(Item<TZylPointSet>(0).Points().Count(), 0);
    }
}

TEST_F(ZylExchange, OneFileCannotBeLoadedOverAndOver) {
    ReplaceFile("data", std::string(10'000'000, 'x'));
    int loads = 0;
    TProbe probe;
    probe.Read = [&](IZylExchange& in) {
        in.LoadSideFile(in.getvalue("File", ""), 0, [&](const std::string&) { return ++loads, 900'000'000; });
    };
    std::string document = "<Objects>";
    for (int i = 0; i < 10; ++i) document += "<a File=\"" + Repeat("./", i) + "DATA\"/>";
    ReplaceFile("in.xml", document + "</Objects>");
    exchange.LoadFromFile("in.xml", &probe);
    EXPECT_EQ(loads, 4);
    EXPECT_THAT(Messages(), AllOf(testing::SizeIs(6), Each(StartsWith(" Error: File"))));
}

}  // namespace
}  // namespace korvu
