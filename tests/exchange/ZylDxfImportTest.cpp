#include <climits>

#include "exchange/ZylDxfImport.h"
#include "tests/exchange/Imported.h"

namespace korvu {
namespace {

using testing::ElementsAre;
using testing::HasSubstr;

const std::string kLine = Entity("LINE", {{0, 0, 0}, {1, 0, 0}});

/// The last section of a drawing.
std::string Entities(const std::string& entities) { return Section("ENTITIES", entities) + Group(0, "EOF"); }
std::string Header(const TZylMathVector& min, const TZylMathVector& max) {
    return Section("HEADER", Group(9, "$EXTMIN") + Xyz(10, min) + Group(9, "$EXTMAX") + Xyz(10, max));
}
std::string Block(const std::string& name, const std::string& entities, const TZylMathVector& base = {}) {
    return Entity("BLOCK", {base}, Group(2, name)) + entities + Group(0, "ENDBLK");
}
std::string Insert(const std::string& name, const std::string& groups = {}) {
    return Entity("INSERT", {}, Group(2, name) + groups);
}
/// With that many 2D vertices, and without its SEQEND.
std::string Polyline(int vertices, const std::string& groups = {}, int vertexFlags = 0) {
    std::string text = Entity("POLYLINE", {}, groups);
    for (int i = 0; i < vertices; ++i)
        text += Entity("VERTEX", {}, Group(10, i) + Group(20, 1) + Group(70, vertexFlags));
    return text;
}
std::string FaceRecord(const iArray& indices) {
    std::string text = Entity("VERTEX", {ZEROVEC}, Group(70, 128));
    for (int code = 71; const int index : indices) text += Group(code++, std::to_string(index));
    return text;
}
/// Blocks "0" to `levels`, of which each inserts the one before so many times.
std::string NestedBlocks(int levels, int times, const std::string& innermost) {
    std::string blocks;
    for (int level = levels; level > 0; --level) {
        std::string inserts;
        for (int i = 0; i < times; ++i) inserts += Insert(std::to_string(level - 1));
        blocks += Block(std::to_string(level), inserts);
    }
    return Section("BLOCKS", blocks + Block("0", innermost) + Block("Plain", kLine));
}

constexpr const char* kLineEnds[] = {"\n", "\r", "\r\n"};
std::string WithLineEnds(const std::string& text, const char* end) {
    std::string file;
    for (const std::string_view line : Split(text, '\n')) file.append(line).append(end);
    return file;
}

class ImportDxf : public TImportTest<TZylDXFImport> {
protected:
    void LoadAnew(const std::string& text) {
        node.Clear();
        Load(text);
    }
    /// What the load raised.
    std::string Failure(const std::string& text) {
        try {
            LoadAnew(text);
        } catch (const EConvertError& error) {
            return error.what();
        }
        return "nothing";
    }
};

TEST_F(ImportDxf, MakesAMeshOfEachLayerAndReportsWhatItDoes) {
    const auto line = [](const std::string& layer) { return Entity("LINE", {{5, 5, 0}, {10, 5, 0}}, Group(8, layer)); };
    const std::string file = Entities(line("0") + line("1") + Entity("TEXT", {}) + line("0"));
    std::vector<double> progress;
    importer.OnProgress = [&](double value, const std::string&) {
        progress.push_back(value);
        importer.LoadFromFile("missing");  // is ignored
    };
    Load(file);

    EXPECT_THAT(ItemNames(node), ElementsAre("0Objects", "1Objects"));
    EXPECT_EQ(ListsOf(Mesh(0)), (TLists{{GL_LINES, {0, 1, 2, 3}}}));
    EXPECT_EQ(Mesh(0).Points().Colors()[3], ColorParams(clMaroon));
    EXPECT_EQ(Mesh(1).Points().Colors()[0], ColorParams(clGreen));
    EXPECT_THAT(progress, ElementsAre(0.5, 0.5, 0.75, testing::DoubleEq(5.0 / 6), 0.875));
    EXPECT_THAT(importer.Messages(),
                ElementsAre("     58 Key(s) found", "     Dimensions: 0.00 0.00 0.00",
                            "  Warning: Section TEXT is not parsed.", "     SetOptimalScale to 10.00 5.00 0.00",
                            "     2 Layers found", "     2 SubItems", "     0 AnchorItems"));

    Load(file);
    EXPECT_EQ(node.Count(), 2);
    EXPECT_EQ(Mesh(0).Points().Count(), 8);
}

TEST_F(ImportDxf, ReadsAnyLineEndsAndPassesOverInvalidCodes) {
    const std::string text = Entities("0\nLINE\n1O\n99999999999999999999\n  11 \n  +2.5 \n21\n\n") + "0";
    for (const char* end : kLineEnds) {
        LoadAnew(WithLineEnds(text, end));
        EXPECT_TRUE(Near(TGeometry(node).Corners, {{0, 0, 0}, {2.5, 0, 0}}));
        EXPECT_EQ(Said(" Error: Invalid Line 6 ; Number expected->Ignored."), 2);
    }
}

TEST_F(ImportDxf, ScalesTheDrawingToOneUnit) {
    const std::string line = Entities(Entity("LINE", {{5, 5, 5}, {10, 8, 5}}));
    const std::pair<std::string, float> cases[] = {
        {Header({0, 0, 0}, {200, 100, 0}) + line, 0.005F},
        {Header({1e20, 1e20, 1e20}, {-1e20, -1e20, -1e20}) + line, 0.1F},
        {Header({0, 0, 0}, {1e300, 0, 0}) + line, 0.1F},
        {Section("TABLES", Entity("LAYER", {}, Group(2, "ENTITIES"))) + line, 0.1F},
        {Entities(""), 1},
    };
    for (const auto& [file, scale] : cases) {
        LoadAnew(file);
        EXPECT_EQ(node.Transformation().Scale().AsMathVector(), ToVec(scale, scale, scale));
    }
}

TEST_F(ImportDxf, AFailedLoadNamesTheLineAndLeavesWhatItReadVisible) {
    for (const char* number : {"one", "nan", "1e999"}) {
        for (const char* end : kLineEnds) {
            const std::string line = WithLineEnds(Entities(kLine + Entity("LINE", {}, Group(11, number))), end);
            EXPECT_THAT(Failure(line), HasSubstr(std::string("Line 22: '") + number)) << end;
        }
        EXPECT_EQ(ListsOf(Mesh()), (TLists{{GL_LINES, {0, 1}}}));
        EXPECT_THAT(Failure(Section("HEADER", Group(9, "$EXTMAX") + Group(10, number))), HasSubstr("Line 8: '"));
        EXPECT_EQ(node.Transformation().Scale().X(), 1);
    }
    EXPECT_THAT(Failure(Entities(Polyline(2, Group(70, "x")))), HasSubstr("Line 8: 'x' is not a valid integer"));
    EXPECT_THROW(importer.LoadFromFile("missing"), EFileError);
}

TEST_F(ImportDxf, ADrawingCutShortKeepsWhatWasRead) {
    const std::string drawing = Header({0, 0, 0}, {1, 1, 1}) +
                                Section("BLOCKS", Block("B", Entity("LINE", {{2, 0, 0}, {3, 0, 0}}))) +
                                Entities(kLine + Polyline(3) + Group(0, "SEQEND") + Insert("B") +
                                         Entity("3DFACE", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}));
    std::size_t corners = 0;
    for (std::size_t length = 0; length < drawing.size() - 1; ++length) {  // the last takes only the line end
        SCOPED_TRACE(drawing.substr(0, length));
        LoadAnew(drawing.substr(0, length));
        EXPECT_EQ(Said(" Error: File \"model\" is cut short: it ends before its EOF."), 1);
        EXPECT_GE(TGeometry(node).Corners.size(), corners);
        corners = TGeometry(node).Corners.size();
    }
    EXPECT_EQ(corners, 11U);
    LoadAnew(drawing);
    EXPECT_EQ(Said("cut short"), 0);
    EXPECT_EQ(Said("Error:"), 0);
}

TEST_F(ImportDxf, SaysOnceThatAFileIsNoDrawingInText) {
    std::string bytes;
    for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
    for (const std::string& file :
         {Model3DS(Material3DS("M")), bytes, "\n" + bytes, std::string("\x89PNG\r\n\x1A\n")}) {
        LoadAnew(file);
        EXPECT_THAT(importer.Messages(), ElementsAre("Critical: File \"model\" is no DXF text file"));
        EXPECT_EQ(node.Count(), 0);
    }

    const std::string padded = Entities(kLine) + std::string(100, '\0') + "\x1A";
    for (const std::string& file : {"\xEF\xBB\xBF" + Entities(kLine), padded}) {
        LoadAnew(file);
        EXPECT_EQ(Said("Error:"), 0);
        EXPECT_EQ(TGeometry(node).Corners.size(), 2U);
    }
}

TEST_F(ImportDxf, EachEntityGoesIntoTheRightList) {
    const std::string end = Group(0, "SEQEND"), closed = Group(70, 1);
    const TZylMathVector a{0, 0, 0}, b{1, 0, 0}, c{0, 1, 0}, d{1, 1, 0};
    const std::pair<std::string, TLists> cases[] = {
        {Polyline(2) + end + kLine, {{GL_LINES, {0, 1, 2, 3}}}},
        {Polyline(3, closed) + end + Entity("3DFACE", {a, b, c, c}), {{GL_TRIANGLES, {0, 1, 2, 3, 4, 5}}}},
        {Polyline(4) + end + Entity("3DFACE", {a, b, d, c}), {{GL_QUADS, {0, 1, 2, 3, 4, 5, 6, 7}}}},
        {Polyline(5) + end, {{GL_LINE_STRIP, {0, 1, 2, 3, 4}}}},
        {Polyline(5, closed), {{GL_LINE_LOOP, {0, 1, 2, 3, 4}}}},
        {Polyline(5, Group(70, 17), 64) + end, {{GL_POLYGON, {0, 1, 2, 3, 4}}}},
        {Entity("SOLID", {a, b, c, c}) + kLine, {{GL_TRIANGLES, {0, 1, 2}}, {GL_LINES, {3, 4}}}},
        {Entity("3DFACE", {a, b, b, b}), {}},
    };
    for (const auto& [entities, lists] : cases) {
        LoadAnew(Entities(entities) + Section("OBJECTS", Entity("VERTEX", {d}) + end));
        EXPECT_EQ(ListsOf(Mesh()), lists) << entities;
    }

    LoadAnew(Entities(Entity("SOLID", {a, b, c, d})));
    EXPECT_TRUE(Near(TGeometry(node).Corners, {a, b, d, c}));
    EXPECT_TRUE(Mesh().Points().GetFlag(3, SharedNormal));
}

TEST_F(ImportDxf, AFlatPolylineLiesAtItsElevationInItsOwnColour) {
    Load(Entities(Polyline(2, Group(30, 5) + Group(62, 53))));
    EXPECT_TRUE(Near(TGeometry(node).Corners, {{0, 1, 5}, {1, 1, 5}}));
    EXPECT_EQ(Mesh().Points().Colors()[1], ColorParams(RGB(195, 195, 0)));
}

TEST_F(ImportDxf, PolyfaceRecordsBecomeTrianglesAndQuads) {
    Load(Entities(kLine + Polyline(4, Group(70, 64), 192) + FaceRecord({1, 2, 3, 0}) + FaceRecord({1, 2, 5}) +
                  FaceRecord({1, 2}) + FaceRecord({1, 2, INT_MIN}) + FaceRecord({1, 3, 4, -2})));
    EXPECT_EQ(ListsOf(Mesh()), (TLists{{GL_LINES, {0, 1}}, {GL_TRIANGLES, {2, 3, 4}}, {GL_QUADS, {2, 4, 5, 3}}}));
    EXPECT_EQ(Said(" Error: POLYLINE: 3 face[s] with invalid point indices skipped."), 1);
}

TEST_F(ImportDxf, ArcsRunFromTheirEndToTheirStart) {
    const double diagonal = std::sqrt(2);
    const std::pair<std::string, std::vector<TZylMathVector>> cases[] = {
        {Group(50, 0) + Group(51, 90), {{1, 3, 4}, {1 + diagonal, 1 + diagonal, 4}, {3, 1, 4}}},
        {Group(50, 270) + Group(51, 90), {{1, 3, 4}, {3, 1, 4}, {1, -1, 4}}},
        {"", {{3, 1, 4}, {-1, 1, 4}, {3, 1, 4}}},
    };
    for (const auto& [angles, expected] : cases) {
        LoadAnew(Entities(Entity(angles.empty() ? "CIRCLE" : "ARC", {{1, 1, 4}}, Group(40, 2) + angles)));
        const std::vector points = TGeometry(node).Corners;
        ASSERT_EQ(points.size(), 31U);
        EXPECT_TRUE(Near({points[0], points[15], points[30]}, expected));
    }
}

TEST_F(ImportDxf, InsertionsShareTheirBlockAndPlaceIt) {
    const std::string turned = Xyz(10, {10, 20, 30}) + Group(41, 2) + Group(50, 90) + Group(8, "Doors");
    Load(Section("BLOCKS", Block("B", Entity("LINE", {{1, 1, 0}, {2, 1, 0}}), {1, 1, 0}) + Block("Void", "")) +
         Entities(Insert("B", turned) + Insert("Unknown") + Insert("B", Xyz(10, {1, 2, 3}) + Xyz(210, {0, 0, -4}))));

    EXPECT_TRUE(Near(TGeometry(node).Corners, {{10, 20, 30}, {10, 22, 30}, {-1, 2, -3}, {-2, 2, -3}}));
    auto& first = dynamic_cast<TZylNode&>(*node.GetItems(0));
    EXPECT_EQ(first.ObjectName(), "Doors_#" + std::to_string(first.Tag() + 1));
    EXPECT_EQ(first.GetItems(0), node.GetAnchor()->FindItem("B"));
    EXPECT_EQ(node.GetAnchor()->FindItem("B")->Tag(), 2);  // after SECTION and BLOCKS
    EXPECT_EQ(Said("   Hint: Blocknode Void has no Items."), 1);
    EXPECT_EQ(Said(" 3 SubItems") + Said(" 1 AnchorItems"), 2);

    Load(Entities(kLine));
    EXPECT_EQ(Said(" 1 AnchorItems"), 1);
}

TEST_F(ImportDxf, ABlockCannotInsertItself) {
    Load(Section("BLOCKS", Block("A", kLine + Insert("A") + Insert("B")) + Block("B", kLine + Insert("A"))) +
         Entities(Insert("A")));
    EXPECT_EQ(Said(" Error: INSERT of block A skipped: the block inserts itself."), 2);
    EXPECT_EQ(TGeometry(node).Corners.size(), 4U);
}

TEST_F(ImportDxf, RefusesInsertionsBeyondAllReason) {
    Load(NestedBlocks(4, 10, kLine) + Entities(Insert("4")));
    EXPECT_EQ(TGeometry(node).Corners.size(), 20'000U);

    const std::tuple<int, int, std::string, std::string> cases[] = {
        {80, 2, kLine, "80 skipped: the insertions expand to more than 10000000 items."},
        {9, 10, "", "9 skipped: the insertions expand to more than 10000000 items."},
        {6, 10, Entity("CIRCLE", {{}}) + Entity("ARC", {{}}) + Entity("ARC", {{}}) + Entity("ARC", {{}}),
         "6 skipped: the insertions expand to more than 100000000 points."},
        {50'000, 1, kLine, "50000 skipped: more than 200 levels of insertions."},
    };
    for (const auto& [levels, times, innermost, message] : cases) {
        LoadAnew(NestedBlocks(levels, times, innermost) + Entities(Insert(std::to_string(levels)) + Insert("Plain")));
        EXPECT_EQ(Said(" Error: INSERT of block " + message), 1) << message;
        EXPECT_EQ(TGeometry(node).Corners.size(), 2U);
    }
}

TEST_F(ImportDxf, ATableMadeByHandCanBeSearchedAndBuilt) {
    importer.ParseStructure("0\nSECTION\n  2\nENTITIES\n0\nLINE\n8\nWALL\n");
    EXPECT_TRUE(importer.AddKey(10, false));
    EXPECT_FALSE(importer.AddKey(-1, false));
    importer.addstr("2.5 and more", 3);
    ASSERT_EQ(importer.getcount(), 5);
    EXPECT_EQ(importer.getkey(1), 2);
    EXPECT_EQ(importer.getstr(4), "2.5");

    const auto found = [&](bool result) { return result ? importer.FoundIndex() : -1; };
    EXPECT_EQ(found(importer.findnr(8, 0, -1)), 3);
    EXPECT_EQ(found(importer.findnr(8, 1, 2)), -1);
    EXPECT_EQ(found(importer.FindnrbyValue("LINE", 0, 1, -1)), 2);
    EXPECT_EQ(found(importer.FindnrbyValue("SECTION", 2, 0, 1)), 0);
    EXPECT_EQ(found(importer.FindnrbyValue("SECTION", 2, 1, -1)), -1);
    EXPECT_EQ(importer.Findxyz(2, 3, 0), 1);
    EXPECT_EQ(importer.Coordinates(), ToVec(2.5, 0, 0));

    importer.execute(node);
    EXPECT_EQ(importer.getcount(), 0);
    EXPECT_THAT(ItemNames(node), ElementsAre("WALLObjects"));
    EXPECT_TRUE(Near(TGeometry(node).Corners, {{2.5, 0, 0}, {0, 0, 0}}));
}

TEST_F(ImportDxf, TheGroupsOfTheRangeCanBeLookedUpAndRead) {
    // Groups 0 to 8; the last value is line 18 of the text.
    importer.ParseStructure(Group(0, "LINE") + Group(62, "  -3") + Group(39, " 2.5 ") + Group(60, "0") + Group(8, "") +
                            Group(0, "LINE") + Group(62, "+7") + Group(60, " 0") + Group(62, "x"));
    const struct {
        int Start, End, Code, Found;
    } searches[] = {
        {0, 5, 62, 1}, {0, 5, 0, -1}, {1, 5, 62, -1}, {0, 2, 39, -1}, {0, 3, 39, 2},
        {0, 0, 0, 5},  {5, 0, 60, 7}, {5, 99, 62, 6}, {6, 5, 62, -1}, {0, -2, 62, -1},
    };
    for (const auto& [start, end, code, expected] : searches) {
        importer.SetRange(start, end);
        EXPECT_EQ(importer.findnrIn(code) ? importer.FoundIndex() : -1, expected) << start << " to " << end;
    }

    importer.SetRange(0, 5);
    EXPECT_EQ(importer.GetValue(62, 0), -3);
    EXPECT_EQ(importer.GetValue(39, 0.0), 2.5);
    EXPECT_EQ(importer.GetValue(62, "none"), "  -3");
    EXPECT_FALSE(importer.GetValue(60, true));
    EXPECT_TRUE(importer.GetValue(39, false));
    EXPECT_EQ(importer.GetValue(8, 5), 5);
    EXPECT_EQ(importer.GetValue(8, std::string("none")), "none");
    EXPECT_EQ(importer.GetValue(99, 1.5), 1.5);
    EXPECT_FALSE(importer.GetValue(99, false));

    importer.SetRange(5, 0);
    EXPECT_EQ(importer.GetValue(62, 0), 7);
    EXPECT_TRUE(importer.GetValue(60, false));
    importer.SetRange(7, 0);
    const auto failure = [&] {
        try {
            importer.GetValue(62, 0.0);
        } catch (const EConvertError& error) {
            return std::string(error.what());
        }
        return std::string("nothing");
    };
    EXPECT_THAT(failure(), HasSubstr("Line 18: 'x'"));
}

/// Mirrors every point at the YZ plane, and counts the vertices.
class TMirroringImport : public TZylDXFImport {
public:
    using TZylDXFImport::FindVertex;
    using TZylDXFImport::Findxyz;
    using TZylDXFImport::TZylDXFImport;

    int Findxyz(int start, int count, int offset) override {
        const int found = TZylDXFImport::Findxyz(start, count, offset);
        SetCoordinates({-Coordinates().x, Coordinates().y, Coordinates().z});
        return found;
    }
    int FindVertex(int start, int count, int offset, int& flags) override {
        ++Vertices;
        return TZylDXFImport::FindVertex(start, count, offset, flags);
    }

    int Vertices = 0;
};

TEST_F(ImportDxf, ADescendantDecidesHowPointsAreRead) {
    const std::string drawing =
        Section("BLOCKS", Block("B", Entity("LINE", {{2, 0, 1}, {3, 1, 0}}), {1, 1, 1})) +
        Entities(Entity("LINE", {{1, 2, 3}, {4, 5, 6}}) + Polyline(3) + Group(0, "SEQEND") +
                 Insert("B", Xyz(10, {5, 0, 0})) + Entity("3DFACE", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {1, 1, 0}}));
    Load(drawing);
    std::vector<TZylMathVector> mirrored = TGeometry(node).Corners;
    for (TZylMathVector& corner : mirrored) corner.x = -corner.x;

    TZylNode other(nullptr);
    other.SetObjectName("Objects");
    TMirroringImport descendant(nullptr);
    descendant.SetObjectNode(&other);
    descendant.LoadFromFile("model");
    EXPECT_EQ(mirrored.size(), 2U + 3 + 2 + 3);
    EXPECT_TRUE(Near(TGeometry(other).Corners, mirrored));
    EXPECT_EQ(descendant.Vertices, 3);
}

/// Reads groups that the importer passes over: it lifts the points of an entity by its thickness, and notes the
/// layer, colour number and visibility of each entity that has one.
class TThickImport : public TZylDXFImport {
public:
    using TZylDXFImport::Findxyz;
    using TZylDXFImport::TZylDXFImport;

    int Findxyz(int offset) override {
        const int found = TZylDXFImport::Findxyz(offset);
        if (findnrIn(kThickness)) {
            SetCoordinates(Coordinates() + ToVec(0, 0, GetValue(kThickness, 0.0)));
            Notes.push_back(GetValue(8, "no layer") + ' ' + std::to_string(GetValue(62, 256)) +
                            (GetValue(60, false) ? " hidden" : ""));
        }
        return found;
    }

    static constexpr int kThickness = 39;
    std::vector<std::string> Notes;
};

TEST_F(ImportDxf, ADescendantReadsTheGroupsOfAnEntity) {
    const std::string thick = Group(39, " 2") + Group(62, "  5") + Group(60, "1");
    ReplaceFile("model", Entities(Entity("LINE", {{0, 0, 0}, {1, 0, 0}}, Group(8, "Wall") + thick) +
                                  Entity("LINE", {{0, 0, 0}, {0, 1, 0}}) +
                                  Entity("LINE", {{0, 0, 0}, {0, 0, 1}}, Group(39, "0.5"))));
    TThickImport descendant(nullptr);
    descendant.SetObjectNode(&node);
    descendant.LoadFromFile("model");
    EXPECT_TRUE(Near(TGeometry(node).Corners, {{0, 0, 2}, {1, 0, 2}, {0, 0, 0}, {0, 1, 0}, {0, 0, 0.5}, {0, 0, 1.5}}));
    EXPECT_THAT(descendant.Notes, ElementsAre("Wall 5 hidden", "Wall 5 hidden", "no layer 256", "no layer 256"));

    ReplaceFile("model", Entities(Entity("LINE", {{0, 0, 0}, {1, 0, 0}}, Group(39, "thick"))));
    EXPECT_THROW(descendant.LoadFromFile("model"), EConvertError);
}

TEST_F(ImportDxf, HandlersMayDestroyWhatTheLoadWorksOn) {
    ReplaceFile("model", Section("BLOCKS", Block("B", kLine + kLine)) + Entities(kLine + kLine + Insert("B")));
    enum TVictim { items, target, itself };
    for (const TVictim victim : {items, target, itself}) {
        for (int fatal = 1; fatal <= 6; ++fatal) {
            auto scene = std::make_unique<TZylNode>(nullptr);
            auto reader = std::make_unique<TZylDXFImport>(nullptr);
            reader->SetObjectNode(scene.get());
            int events = 0;
            reader->OnProgress = [&](double, const std::string&) {
                if (++events == fatal)
                    victim == items ? scene->Clear() : victim == target ? scene.reset() : reader.reset();
            };
            reader->LoadFromFile("model");
            EXPECT_GE(events, fatal);
            if (victim == target) {
                EXPECT_THAT(reader->Messages().back(), HasSubstr("Critical: Loading stopped"));
            }
        }
    }
}

}  // namespace
}  // namespace korvu
