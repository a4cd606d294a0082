#include "exchange/Zyl3DSChunk.h"
#include "exchange/ZylExchange.h"
#include "fuzz/Lifetimes.h"
#include "fuzz/Targets.h"
#include "host/Files.h"
#include "host/Forms.h"
#include "tests/support/ModelFiles.h"
#include "tests/support/ScratchFolder.h"

namespace korvu {
namespace {

using namespace std::string_literals;

/// Every tag and parameter of the class, at its default.
std::string SavedItem(const TClass& cls) {
    const TScratchFolder folder;
    TZylNode node(nullptr);
    node.Add(static_cast<TZylRender*>(cls.Create(&node).release()));
    TZylExchange(nullptr).SaveToFile("seed.xml", &node);
    return ReadFile("seed.xml");
}

std::string Document(const std::string& items, const std::string& anchored = {}) {
    return "<ZYLGL description=\"seed\"><Objects>" + items + "</Objects><Anchor>" + anchored + "</Anchor></ZYLGL>";
}

std::string PointData(const std::string& type, int count, const std::string& records) {
    return "PGRD" + Packed<std::int32_t>({0, 48, 1, 0, 400, -100, 300, 0, 20, count}) + type + records;
}

std::string Materials3DS() {
    const std::string bytes = "\x10\x80\xF0", floats = Floats({0.1F, 0.5F, 0.9F});
    const std::string placement = Chunk(ckMapScaleU, Floats({2})) + Chunk(ckMapScaleV, Floats({3})) +
                                  Chunk(ckMapOffsetU, Floats({0.5F})) + Chunk(ckMapOffsetV, Floats({0.25F})) +
                                  Chunk(ckMapAngle, Floats({1}));
    return Material3DS("wood", Chunk(ckAmbient, Chunk(ckByteColor, bytes) + Chunk(ckLinearByteColor, bytes)) +
                                   Chunk(ckDiffuse, Chunk(ckFloatColor, floats)) +
                                   Chunk(ckShininess, Chunk(ckWordPercent, Words({40}))) +
                                   Chunk(ckTextureMap, Chunk(ckMapName, Terminated("SMALL.BMP")) + placement)) +
           Material3DS("glass", Chunk(ckSpecular, Chunk(ckLinearFloatColor, floats)) + Chunk(ckWireFrame) +
                                    Chunk(ckTransparency, Chunk(ckFloatPercent, Floats({0.5F}))) +
                                    Chunk(ckTextureMap, Chunk(ckMapName, Terminated("large.gif"))));
}

std::string Layout3DS(int chunk, int viewType) {
    const std::string viewport = Words({0, 0, 0, 0, 320, 200, viewType}) + Floats({2, 1, 2, 3, 0.5F, 0.25F});
    return Chunk(ckViewportLayout, Words({0, 0, 0, 0, 0, 0, 0}) + Chunk(chunk, viewport + "eye\0\0\0\0\0\0\0\0\0"s));
}

std::string Polyline(int flags, const std::string& vertices) {
    return Entity("POLYLINE", {{0, 0, 1}}, Group(70, flags) + Group(62, 11)) + vertices + Group(0, "SEQEND");
}

std::string Vertices(int count, int flags) {
    std::string vertices;
    for (int i = 0; i < count; ++i) vertices += Entity("VERTEX", {ToVec(i, i * i, 0)}, Group(70, flags));
    return vertices;
}

std::string Block(const std::string& name, const std::string& entities) {
    return Entity("BLOCK", {{1, 0, 0}}, Group(2, name)) + entities + Group(0, "ENDBLK");
}

std::string Insert(const std::string& block, const std::string& groups = {}) {
    return Entity("INSERT", {{1, 2, 3}}, Group(2, block) + groups);
}

/// Every published value. A form that the library writes would lack those at their defaults.
std::string Attributes(TPersistent& object, const std::string& prefix = {}) {
    std::string attributes;
    for (const TClass* cls = &object.ClassType(); cls; cls = cls->Parent()) {
        for (const TPublished& member : cls->Members()) {
            if (object.ClassType().FindMember(member.Name) != &member) continue;
            const std::string path = prefix + std::string(member.Name);
            if (const auto* value = std::get_if<TPublished::TValue>(&member.Access))
                attributes += ' ' + path + "=\"" + value->Get(object) + '"';
            else if (const auto* nested = std::get_if<TPublished::TNested>(&member.Access))
                attributes += Attributes(nested->Get(object), path + '.');
        }
    }
    return attributes;
}

std::string Op(lifetimes::TStep step, int a = 0, int b = 0) {
    return {static_cast<char>(step), static_cast<char>(a), static_cast<char>(b)};
}

/// A handler for the component at `target` that runs `code`.
std::string Handler(int target, int event, const std::string& code) {
    return Op(lifetimes::doHandler, target, event + 16 * static_cast<int>(code.size())) + code;
}

}  // namespace

std::string PictureFile(int width, int height, const std::string& extension) {
    const TScratchFolder folder;
    TBitmap(width, height).SaveToFile("picture." + extension);
    return ReadFile("picture." + extension);
}

std::vector<std::string> DocumentSeeds() {
    const std::string points = R"(<Points><Point P="0,0,0" N="0,0,1" F="3"/><Point P="1,0,0" T="1,0,0" F="3"/>
        <Point P="1,1,0" E="false"/><Point P="0,1,0" Color="000080FF"/></Points>)";
    std::vector<std::string> seeds{
        Document(R"(<TZYLNODE Cached="true"><TZYLSPHERE Mode="smRegular" stacks="5" Textured="true" Texture="1"
                    Material="2" Attributes="3"><TextureFlags Mode="txSphereZ"/></TZYLSPHERE></TZYLNODE>)",
                 R"(<TZYLTEXTURE ID="1" Bitmap="LARGE.BMP" Filter="tfMipMapping"/><TZYLMATERIAL ID="2"/>
                    <TZYLATTRIBUTES ID="3"/>)"),
        Document(R"(<TZYLPRIMITIVEOBJ StoreMode="smAll" Inited="true">)" + points +
                 R"(<Primitive Type="7" Indices="0,1,2,3" Material="1"/></TZYLPRIMITIVEOBJ><TZYLMATERIAL ID="1"/>)"),
        Document(R"(<TZYLPOLYGON StoreMode="smPoints">)" + points + "</TZYLPOLYGON>"),
        Document(R"(<TZYLTUBE slices="4"><StartSegment Radius="1"/><Section EndPos="0,0,1" Stacks="2" Radius="2"/>
                    <Section SectionType="stBend" EndPos="1,0,1" Stacks="3" EndAngleX="10" RadChange="rcSmooth"/>
                    </TZYLTUBE>)"),
        Document(R"(<TZYLCYLINDER Closed="true"/><TZYL3DOBJ ObjArt="Cylinder" Closed="Top"/>)"),
        Document(R"(<TZYLTEXT Text="Ko" FontName="Courier" Quality="2" Cached="true"/>)"),
        Document(R"(<TZYLPOINTSET FileName="grid.int" GridSizeX="4" GridSizeY="3"/>)"),
        Document(R"(<TZYLPOINTSET FileName="side" Mode="mdPoints"/>)") + '\0' + PointDataSeeds().back(),
        Document(R"(<TZYLTEXTURE Bitmap="side"/>)") + '\0' + PictureFile(3, 2, "bmp"),
        Document(R"(<TZYLTEXTURE Bitmap="side"/>)") + '\0' + PictureFile(3, 2, "png"),
        "<?xml version=\"1.0\"?><!-- nothing -->" + Document(""),
    };
    for (const TClass* cls : GetRenderClassList()) seeds.push_back(SavedItem(*cls));
    return seeds;
}

std::vector<std::string> Seeds3DS() {
    const std::vector<float> points{0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 1, 0, 0};
    const std::vector<int> corners{0, 1, 2, 0, 3, 1, 4, 3, 2};
    const std::string faceParts = Group3DS("wood", {0}) + Group3DS("glass", {1}) + Smoothing3DS({1, 2, 1});
    const std::string spot = Chunk(ckFloatColor, Floats({1, 1, 0})) + Chunk(ckSpot, Floats({0, 1, 0, 30, 40}));
    const std::string camera =
        Object3DS("eye", Chunk(ckCamera, Floats({0, -5, 1, 0, 0, 0, 10, 35}) + Chunk(ckCameraRanges, Floats({1, 99}))));
    return {
        Model3DS(Object3DS("plain", Mesh3DS(points, corners))),
        Model3DS(Materials3DS() + Object3DS("mesh", Mesh3DS(points, corners, faceParts, TexCoords3DS({0, 0, 1, 0})))),
        Model3DS(camera + Object3DS("lamp", Chunk(ckLight, Floats({1, 2, 3}) + spot + Chunk(ckLightOff)))),
        Model3DS(camera + Layout3DS(ckViewport, 0xFFFF)),
        Model3DS(Layout3DS(ckOldViewport, 7)),
    };
}

std::vector<std::string> DxfSeeds() {
    const std::string header = Group(9, "$EXTMIN") + Xyz(10, {0, 0, 0}) + Group(9, "$EXTMAX") + Xyz(10, {4, 3, 2});
    const std::string line = Entity("LINE", {{0, 0, 0}, {1, 2, 3}}, Group(8, "walls"));
    const std::vector<TZylMathVector> quad{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 1}};
    const std::string face = Entity("VERTEX", {{}}, Group(70, 128) + Group(71, 1) + Group(72, -2) + Group(73, 3));
    const std::string placement = Group(41, 2) + Group(42, -1) + Group(43, 3) + Group(50, 30) + Xyz(210, {0, 1, 1});
    std::vector<std::string> drawings{
        Section("HEADER", header) + Section("ENTITIES", line + Entity("3DFACE", quad) + Entity("SOLID", quad)),
        Section("ENTITIES", Entity("ARC", {{1, 1, 0}}, Group(40, 2) + Group(50, 10) + Group(51, 200)) +
                                Entity("CIRCLE", {{0, 0, 1}}, Group(40, 0.5)) + Entity("TEXT", {})),
        Section("ENTITIES", Polyline(0, Vertices(2, 0)) + Polyline(1, Vertices(5, 0)) + Polyline(16, Vertices(6, 64))),
        Section("ENTITIES", Polyline(64, Vertices(4, 192) + face + face + Group(74, 4))),
        Section("BLOCKS", Block("A", line) + Block("B", Insert("A") + Insert("A")) + Block("C", Insert("B"))) +
            Section("ENTITIES", Insert("C", placement)),
    };
    for (std::string& drawing : drawings) drawing += Group(0, "EOF");
    return drawings;
}

std::vector<std::string> PointDataSeeds() {
    return {PointData("INT4", 5, Packed<std::int32_t>({0, -100, 0, 400, -100, 5, 0, 200, 9, 400, 200, 20, 90, 0, 3})),
            PointData("DBL8", 4, Packed<double>({0, -1, 0, 4, -1, 0.1, 0, 2, 0.2, 1.5, 0.5, 0.05}) + "odd")};
}

std::vector<std::string> FormSeeds() {
    std::vector<std::string> seeds{
        R"(<TFuzzedForm Name="F" Menu="M" Caption="a &amp; &#xF701;" OnActivate="Notify"><!-- controls -->
           <TPanel Name="P" Align="alTop"><TEdit Name="E" Text="3"/><TUpDown Associate="E" Position="4"/>
           <TLabel FocusControl="E"/></TPanel><TMainMenu Name="M"><TMenuItem Caption="File">
           <TMenuItem ShortCut="Ctrl+O" OnClick="Notify"/></TMenuItem></TMainMenu></TFuzzedForm>)",
        R"(<TForm><TZylView Name="V" Camera="C" OnRender="ViewRender"/><TZylPerspectiveCamera Name="C"/>
           <TZylNode Name="N"/><TZylBox Node="N" Texture="T" View="V"/><TZylTexture Name="T" FileName="small.bmp"/>
           <TZylVolume Name="A"/><TZylVolume ParentVolume="A" ShowGrid="true"/></TForm>)",
        "<TForm><TZylTexture Bitmap=\"" + detail::PictureToText(TBitmap(2, 2)) + "\"/></TForm>",
    };
    for (const TClass* cls : RegisteredClasses())
        if (const auto component = cls->InheritsFrom(TComponent::Class()) ? cls->Create(nullptr) : nullptr)
            seeds.push_back("<TForm><" + std::string(cls->Name()) + Attributes(*component) + "/></TForm>");
    return seeds;
}

std::vector<std::string> LifetimeSeeds() {
    using namespace lifetimes;
    // A camera at 0, a view at 1 that renders the node at 2, and a sphere at 3 in that node. The events are numbered
    // as the target reads them: 0 before rendering, 1 after, 2 the transformation, 3 a node's OnRender, 4 the build.
    const auto scene = [](TKind node) {
        return Op(doCreate, kCamera) + Op(doCreate, kView) + Op(doLink, 1, 0) + Op(doCreate, node) + Op(doLink, 1, 2) +
               Op(doCreate, kSphere, 3);
    };
    const std::string killView = Op(doDelete, 1), thrown = "\xFF";
    const std::string renders =
        Op(doPaint, 1) + Op(doImage, 1, 9) + Op(doPick, 1, 30) + Op(doPick, 1, 31) + Op(doPick, 1, 32) + Op(doIdle);
    std::vector<std::string> seeds;
    for (const TKind node : {kNode, kCachedNode})
        for (const int event : {0, 1, 4}) seeds.push_back(scene(node) + Handler(3, event, killView) + renders);
    seeds.push_back(scene(kNode) + Handler(2, 0, killView) + renders);
    seeds.push_back(scene(kNode) + Handler(2, 3, Op(doDelete, 2)) + renders);
    seeds.push_back(scene(kCachedNode) + Handler(3, 2, thrown) + renders + Handler(3, 2, "") + renders);
    seeds.push_back(scene(kNode) + Handler(1, 1, killView) + Op(doPick, 1, 30) + Op(doPick, 1, 31));
    // A mesh at 4 that deletes itself, or the other, while it is built for a merge.
    seeds.push_back(scene(kNode) + Op(doCreate, kMesh) + Handler(4, 4, Op(doDelete, 4)) + Op(doMerge, 3, 4));
    seeds.push_back(scene(kNode) + Op(doChange, 3, 2) + Handler(3, 4, Op(doDelete, 4)) + Op(doCreate, kBox) +
                    Op(doMerge, 4, 3));
    // The exchange at 4 saves and loads the node; its progress deletes the node, or renders it.
    const std::string exchange = scene(kNode) + Op(doCreate, kExchange) + Op(doSave, 4, 2) + Op(doLoad, 4, 2);
    seeds.push_back(exchange + renders);
    seeds.push_back(exchange + Handler(4, 0, Op(doDelete, 2)) + Op(doSave, 4, 2) + Op(doLoad, 4, 2) + renders);
    seeds.push_back(exchange + Handler(4, 0, Op(doImage, 1)) + Op(doLoad, 4, 2) + Op(doSave, 4, 2));
    // Every kind, linked, shared and rendered, with the node's notices deleting what they name.
    std::string all = scene(kNode);
    for (int kind = kNode; kind < kKinds; ++kind) all += Op(doCreate, kind, kind % 2 == 0 ? 3 : 1);
    for (int i = 4; i < 20; ++i) all += Op(doLink, i, i + 3) + Op(doLink, 2, i) + Op(doShare, 2, i + 1);
    seeds.push_back(all + renders + Op(doCache, 2) + renders + Op(doSave, 19, 2) + Op(doLoad, 19, 2) + renders);
    seeds.push_back(all + Handler(2, 4, Op(doDelete, 5)) + Op(doRemove, 2, 3) + Op(doRemove, 2, 1) + renders +
                    Op(doRemove, 2, 0) + renders);
    seeds.push_back(all + Handler(11, 4, Op(doDelete, 11) + Op(doPaint, 1)) + Op(doChange, 11, 2) + renders);

    // The program's own class at 3, as an object and as a mesh, with habits of each kind, in the node before a sphere
    // at 4 and a box at 5.
    const auto ownFirst = [](TKind kind, int habits) {
        return Op(doCreate, kCamera) + Op(doCreate, kView) + Op(doLink, 1, 0) + Op(doCreate, kNode) + Op(doLink, 1, 2) +
               Op(doCreate, kind, 3 * habits) + Op(doCreate, kSphere, 3) + Op(doCreate, kBox, 3);
    };
    for (const TKind kind : {kOwnObject, kOwnMesh})
        for (const int habits :
             {0, ohNormals | ohTidy, ohColors | ohEdgeFlags | ohOutline, ohTexCoords | ohGlows | ohTidy})
            seeds.push_back(ownFirst(kind, habits) + renders + Op(doCache, 2) + renders);
    // OpenGL calls of the program's own between the components: in the view's OnRender, which renders them itself,
    // after the sphere, before the box, and in the node's OnRender.
    const std::string own = ownFirst(kOwnObject, ohNormals | ohColors);
    const std::string lineAndGlow = Op(doOwnCall, ocPolygonMode, 5) + Op(doOwnCall, ocMaterial, 11);
    seeds.push_back(own + Handler(1, 0, Op(doRender, 4) + Op(doRender, 3)) + renders);
    seeds.push_back(own + Handler(1, 0, Op(doOwnCall, ocEnableArray, 2) + Op(doRender, 2)) +
                    Handler(4, 1, lineAndGlow) +
                    Handler(5, 0, Op(doOwnCall, ocPointArray, 4) + Op(doOwnCall, ocDisableArray, 2)) + renders);
    seeds.push_back(own + Handler(2, 3, Op(doRender, 5) + Op(doOwnCall, ocEnableArray, 0)) + renders + Op(doCache, 2) +
                    renders);
    // Handlers of the names that picking hands out, which delete the meshes or their lists before they are drawn.
    seeds.push_back(own + Handler(1, 1, Op(doLists, 4, 0) + Op(doLists, 5, 0)) + renders);
    seeds.push_back(own + Handler(1, 1, Op(doDelete, 4) + Op(doLists, 5, 0)) + renders);
    // Edit spans of the sphere held over frames, until the store that they belong to shrinks or the sphere is built
    // again.
    const std::string writes = Op(doWrite, 0, 7) + Op(doWrite, 5, 60) + Op(doWrite, 2, 3);
    const std::string held = renders + Op(doHold, 3, 0) + Op(doHold, 3, 1) + Op(doHold, 3, 3) + renders + writes;
    seeds.push_back(scene(kNode) + held + renders + Op(doLists, 3, 2) + writes + renders);
    seeds.push_back(scene(kCachedNode) + held + Op(doChange, 3, 2) + renders + writes + renders);
    // Handlers after the sphere that ask another view at 4, which renders the program's own object at 5, for its
    // picture or a frame in the middle of a render.
    const std::string twoViews =
        scene(kNode) + Op(doCreate, kView) + Op(doCreate, kOwnObject, 3 * ohTidy + 1) + Op(doLink, 4, 5);
    seeds.push_back(twoViews + Handler(3, 1, Op(doImage, 4)) + renders + Op(doImage, 4) + Op(doPaint, 4));
    seeds.push_back(twoViews + Handler(3, 1, Op(doPaint, 4)) + renders + Op(doImage, 4) + Op(doPaint, 4));
    for (std::string& seed : seeds) seed.insert(seed.begin(), kSecondLanguageMark);
    return seeds;
}

}  // namespace korvu
