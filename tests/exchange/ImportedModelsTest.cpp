// The importers against real files and against readers that others have written.

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <assimp/Importer.hpp>
#include <assimp/scene.h>

#include "exchange/Zyl3DS.h"
#include "exchange/ZylDxfImport.h"
#include "exchange/ZylExchange.h"
#include "host/ByteReader.h"
#include "tests/exchange/Imported.h"

namespace korvu {
namespace {

namespace fs = std::filesystem;

/// From the package assimp-testmodels.
const fs::path kModels = "/usr/share/assimp/models";

std::vector<fs::path> Models(const std::string& extension) {
    std::vector<fs::path> paths;
    for (const auto& entry : fs::recursive_directory_iterator(kModels))
        if (SameText(entry.path().extension().string(), extension)) paths.push_back(entry.path());
    return paths;
}

struct TReference {
    std::vector<TZylMathVector> Corners;
    int Triangles = 0;
};

void Gather(const aiScene& scene, const aiNode& node, const aiMatrix4x4& frame, TReference& reference) {
    for (const unsigned number : std::span(node.mMeshes, node.mNumMeshes)) {
        const aiMesh& mesh = *scene.mMeshes[number];
        for (const aiFace& face : std::span(mesh.mFaces, mesh.mNumFaces)) {
            reference.Triangles += std::max(0, static_cast<int>(face.mNumIndices) - 2);
            for (const unsigned index : std::span(face.mIndices, face.mNumIndices)) {
                const aiVector3D corner = frame * mesh.mVertices[index];
                reference.Corners.push_back({corner.x, corner.y, corner.z});
            }
        }
    }
    for (const aiNode* child : std::span(node.mChildren, node.mNumChildren))
        Gather(scene, *child, frame * child->mTransformation, reference);
}

/// Without the chunk of the animation, by which Assimp would pose the meshes.
TReference ReadWithAssimp(const fs::path& model) {
    const std::string file = ReadFile(model);
    std::string still;
    for (std::size_t start = 6, length = 0; start < file.size(); start += length) {
        TByteReader head(std::string_view(file).substr(start));
        const bool animation = head.Read<std::uint16_t>() == 0xB000;
        length = head.Read<std::uint32_t>();
        if (!animation) still += file.substr(start, length);
    }
    still = Chunk(0x4D4D, still);

    Assimp::Importer importer;
    TReference reference;
    if (const aiScene* scene = importer.ReadFileFromMemory(still.data(), still.size(), 0, "3ds"))
        Gather(*scene, *scene->mRootNode, scene->mRootNode->mTransformation, reference);
    else
        ADD_FAILURE() << importer.GetErrorString();
    return reference;
}

/// Gives what the script printed.
std::string RunPython(std::string_view script) {
    ReplaceFile("script.py", script);
    EXPECT_EQ(std::system("/usr/bin/python3 script.py > output.txt"), 0) << "This needs python3-ezdxf.";
    return ReadFile("output.txt");
}

/// Assimp cannot serve for DXF: it drops the faces that have an invisible edge.
TReference ReadWithEzdxf(const fs::path& drawing) {
    ReplaceFile("drawing.dxf", ReadFile(drawing));
    std::istringstream text(RunPython(R"(
import ezdxf
def show(layout, matrix):
    for entity in layout:
        kind, shapes = entity.dxftype(), []
        if kind == "INSERT": show(entity.block(), entity.matrix44() @ matrix)
        if kind == "LINE": shapes = [[entity.dxf.start, entity.dxf.end]]
        if kind == "3DFACE": shapes = [entity.wcs_vertices()]
        if kind == "POLYLINE": shapes = [[vertex.dxf.location for vertex in face[:-1]] for face in entity.faces()]
        for shape in shapes:
            print(len(shape), *(value for corner in shape for value in matrix.transform(corner)))
show(ezdxf.readfile("drawing.dxf").modelspace(), ezdxf.math.Matrix44())
)"));
    TReference reference;
    for (int corners = 0; text >> corners;) {
        reference.Triangles += corners - 2;
        for (TZylMathVector v; corners-- > 0 && text >> v.x >> v.y >> v.z;) reference.Corners.push_back(v);
    }
    return reference;
}

void ExpectAgreement(const TZylNode& node, const TReference& reference) {
    const TGeometry geometry(node);
    const std::vector box = Bounds(reference.Corners);
    ASSERT_FALSE(box.empty());
    EXPECT_EQ(geometry.Triangles, reference.Triangles);
    EXPECT_TRUE(Near(Bounds(geometry.Corners), box, 1e-5 * ZylMathVectorDist(box[0], box[1])));
}

void ExpectToSurviveADocument(TZylNode& node) {
    TZylExchange exchange(nullptr);
    exchange.SetDecimals(9);
    exchange.SetNoDefaultValues(true);
    exchange.SetObjectNode(&node);
    exchange.SaveToFile("scene.xml");
    TZylNode copy(nullptr);
    exchange.SetObjectNode(&copy);
    exchange.LoadFromFile("scene.xml");

    const TGeometry saved(node), loaded(copy);
    const std::vector box = Bounds(saved.Corners);
    EXPECT_EQ(loaded.Triangles, saved.Triangles);
    EXPECT_TRUE(Near(loaded.Corners, saved.Corners, 1e-6 * ZylMathVectorDist(box.at(0), box.at(1))));
}

using Real3DS = TImportTest<TZyl3DS>;
using RealDxf = TImportTest<TZylDXFImport>;

TEST_F(Real3DS, ModelsAgreeWithAssimpAndSurviveADocument) {
    const std::vector paths = Models(".3ds");
    ASSERT_GE(paths.size(), 10U);
    for (const fs::path& path : paths) {
        SCOPED_TRACE(path);
        importer.LoadFromFile(path);
        if (fs::is_empty(path)) {
            EXPECT_EQ(Said("is no valid 3DS file"), 1);
            continue;
        }
        EXPECT_EQ(Said("loaded successfully"), 1) << importer.Messages().back();
        ExpectAgreement(node, ReadWithAssimp(path));
        ExpectToSurviveADocument(node);
    }
}

TEST_F(Real3DS, FindsJpegMapsInTheCurrentDirectory) {
    fs::current_path(kModels / "3DS");
    importer.LoadFromFile("test1.3ds");
    EXPECT_GE(Said("Loading texture..."), 3);
    EXPECT_EQ(Said("not found"), 0);
}

TEST_F(RealDxf, DrawingsAgreeWithEzdxfAndSurviveADocument) {
    const std::vector paths = Models(".dxf");
    ASSERT_GE(paths.size(), 4U);
    for (const fs::path& path : paths) {
        SCOPED_TRACE(path);
        node.Clear();
        importer.LoadFromFile(path);
        EXPECT_EQ(Said("Error:"), 0);
        ExpectAgreement(node, ReadWithEzdxf(path));
        ExpectToSurviveADocument(node);
    }
}

TEST_F(RealDxf, TheFirstHalfOfADrawingIsReadAndSaidToBeCutShort) {
    for (const fs::path& path : Models(".dxf")) {
        SCOPED_TRACE(path);
        node.Clear();
        importer.LoadFromFile(path);
        const int whole = TGeometry(node).Triangles;
        const std::string text = ReadFile(path);
        node.Clear();
        Load(text.substr(0, text.size() / 2));
        EXPECT_EQ(Said(" Error: File \"model\" is cut short"), 1);
        EXPECT_LE(TGeometry(node).Triangles, whole);
    }
}

TEST_F(RealDxf, NestedInsertionsStandWhereEzdxfPutsThem) {
    RunPython(R"(
import random, ezdxf
random.seed(1)
def point(): return [random.uniform(-5, 5) for _ in range(3)]
def insert(layout, name, extrusion):
    scale = dict(zip(("xscale", "yscale", "zscale"), point()))
    layout.add_blockref(name, point(), {"rotation": random.uniform(-400, 400), "extrusion": extrusion, **scale})

drawing = ezdxf.new("R12")
outer, inner = drawing.blocks.new("OUTER", point()), drawing.blocks.new("INNER", point())
for _ in range(2):
    inner.add_line(point(), point())
    insert(outer, "INNER", point())
for extrusion in (0, 0, 1), (0, 0, -1), (1, 0, 0), (-2, 0, 0), (0, 1, 0), (.01, .01, 1), (.02, 0, -1), point():
    insert(drawing.modelspace(), "OUTER", extrusion)
drawing.saveas("nested.dxf")
)");
    const std::vector ends = ReadWithEzdxf("nested.dxf").Corners;
    ASSERT_EQ(ends.size(), 64U);

    importer.LoadFromFile("nested.dxf");
    EXPECT_TRUE(Near(TGeometry(node).Corners, ends, 1e-3));
    ExpectToSurviveADocument(node);
}

}  // namespace
}  // namespace korvu
