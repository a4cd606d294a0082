#include <algorithm>

#include "exchange/ZylDxfImport.h"
#include "exchange/ZylDxfImportScene.h"

namespace korvu {
namespace {

/// The colours of the layers, in turn.
constexpr TColor ColorArray[] = {clMaroon, clGreen,  clOlive, clNavy,    clPurple, clTeal,   clGray, clSilver, clRed,
                                 clLime,   clYellow, clBlue,  clFuchsia, clAqua,   clSilver, clGray, clWhite};

constexpr int kExtrusionOffset = gcExtrusion - gcPoint;

std::string BlockName(const TDxfRange& range) {
    return std::string(range.GetValue(gcName).substr(0, kLongestImportedName));
}

std::string RefusalText(TDxfBlocks::TVerdict verdict) {
    switch (verdict) {
        case TDxfBlocks::TVerdict::Recursive: return "the block inserts itself";
        case TDxfBlocks::TVerdict::TooDeep:
            return "more than " + std::to_string(TDxfBlocks::kMostLevels) + " levels of insertions";
        case TDxfBlocks::TVerdict::TooManyPoints:
            return "the insertions expand to more than " + std::to_string(TDxfBlocks::kMostPoints) + " points";
        default: return "the insertions expand to more than " + std::to_string(TDxfBlocks::kMostItems) + " items";
    }
}

/// A large mesh that grows point by point takes twice as long to fill as one that has its room from the start.
std::unordered_map<std::string_view, int> LikelyPointsByLayer(const TDxfRange& range) {
    std::unordered_map<std::string_view, int> counts;
    range.ForEachEntity([&](const TDxfRange& entity) {
        int& count = counts[entity.GetValue(gcLayer)];
        count = std::min(count + TDxfLayer::LikelyPoints(entity), kMaxMeshPoints);
    });
    return counts;
}

/// The mesh that each name finds among the node's direct items: the last item of that name, when it is a mesh.
std::unordered_map<std::string, TDxfLayer> MeshesByName(const TZylNode& node) {
    std::unordered_map<std::string, TDxfLayer> meshes;
    for (int i = 0; i < node.Count(); ++i) {
        TZylRender* const item = node.GetItems(i);
        if (!item) continue;
        meshes.erase(item->ObjectName());
        if (auto* mesh = dynamic_cast<TZylPrimitiveObj*>(item)) meshes.try_emplace(mesh->ObjectName(), *mesh);
    }
    return meshes;
}

}  // namespace

void TZylDXFImport::execute(TZylNode& node) {
    const TLink<TZylNode> target(&node);
    FindScales(node);
    const TDxfRange drawing = Table().Section("ENTITIES");
    Scene().Blocks.emplace(Table().Section("BLOCKS"), drawing);
    ReadBlocks(node);
    const auto start = static_cast<int>(drawing.StartIn(Table()));
    SetRange(start, start + static_cast<int>(drawing.Size()));
    parseblock(Alive(target));
    if (!scaled_) SetOptimalScale();

    Error(mlInformation, std::to_string(Scene().MeshNumbers.size()) + " Layers found");
    Error(mlInformation, std::to_string(Alive(target).CountAllItems(false)) + " SubItems");
    Error(mlInformation, std::to_string(AnchorOf(target).CountAllItems(false)) + " AnchorItems");
    cleararrays();
}

void TZylDXFImport::ReadBlocks(TZylNode& node) {
    const TLink<TZylNode> target(&node);
    TScene& scene = Scene();
    // A block may insert one that comes later, so all of their nodes are made first.
    for (const TDxfRange& block : scene.Blocks->Blocks()) {
        const auto start = static_cast<int>(block.StartIn(Table()));
        // The base point of a block is no point of the drawing, so it does not count for the extents.
        const TZylMathVector min = min_, max = max_;
        Findxyz(start, static_cast<int>(block.Own().Size()), 0);
        min_ = min;
        max_ = max;
        TZylNode& anchor = AnchorOf(target);
        auto* const blockNode = new TZylNode(&anchor);
        blockNode->SetObjectName(BlockName(block));
        // Where the block begins among the groups of the file.
        blockNode->SetTag(start);
        scene.Built.push_back({TLink(blockNode), coordinates_});
        anchor.Add(blockNode);
    }
    for (std::size_t i = 0; i < scene.Built.size(); ++i) {
        const TDxfRange& block = scene.Blocks->Blocks()[i];
        const auto start = static_cast<int>(block.StartIn(Table()));
        SetRange(start, start + static_cast<int>(block.Size()));
        parseblock(Alive(scene.Built[i].Node));
        if (const TZylNode& built = Alive(scene.Built[i].Node); built.Count() == 0)
            Error(mlHint, "Blocknode " + built.ObjectName() + " has no Items.");
    }
}

void TZylDXFImport::parseblock(TZylNode& node) {
    const TLink<TZylDXFImport> self(this);
    const TLink<TZylNode> target(&node);
    const int start = rangeStart_, end = rangeEnd_;
    const TDxfRange range = Range();
    Scene().LikelyPoints = LikelyPointsByLayer(range);
    range.ForEachEntity([&](const TDxfRange& entity) {
        SubProgressStep();
        // The handler may have destroyed this importer; then nothing of it may be touched.
        if (!self) throw EImportAbandoned();
        const auto at = static_cast<int>(entity.StartIn(Table()));
        SetRange(at, at + static_cast<int>(entity.Size()));
        ReadEntity(Alive(target));
    });
    SetRange(start, end);
}

void TZylDXFImport::ReadEntity(TZylNode& node) {
    const std::string_view name = Range().Name();
    if (name == "LINE") return parseline(node);
    if (name == "ARC" || name == "CIRCLE") return parsearc(node);
    if (name == "3DFACE" || name == "SOLID") return parse3dface(node);
    if (name == "POLYLINE") return parsepolygon(node);
    if (name == "INSERT") return parseinsert(node);
    ReportUnread(name);
}

void TZylDXFImport::ReportUnread(std::string_view name) {
    Error(mlWarning, "Section " + std::string(name) + " is not parsed.");
}

// The readers read all that they need before they add anything, as a value that is no number raises.

void TZylDXFImport::parseline(TZylNode& node) {
    TDxfLayer& layer = LayerOf(node);
    Findxyz(0);
    const TZylMathVector start = coordinates_;
    Findxyz(1);
    layer.AddLine(start, coordinates_);
}

void TZylDXFImport::parsepolygon(TZylNode& node) {
    const int start = rangeStart_, end = rangeEnd_;
    const TDxfRange polyline = Range();
    const TDxfRange own = polyline.Own();
    const int colorNumber = own.GetValue(gcColor, -1);
    const int flags = own.GetValue(gcFlags, 0);
    const double elevation = polyline.GetValue(gcElevation, 0.0);

    TDxfVertices vertices;
    int vertexFlags = 0;
    // Where the SEQEND is missing, the polyline has taken in all that follows it.
    std::vector<std::string_view> unread;
    polyline.ForEachEntity([&](const TDxfRange& vertex) {
        if (vertex.Name() != "VERTEX") return unread.push_back(vertex.Name());
        const auto at = static_cast<int>(vertex.StartIn(Table()));
        SetRange(at, at + static_cast<int>(vertex.Size()));
        const int found = FindVertex(0, vertexFlags);
        TZylMathVector point = coordinates_;
        if (found == 2) point.z = elevation;
        if (found > 0) vertices.Add(vertex, point, vertexFlags);
    });
    SetRange(start, end);

    if (const int skipped = LayerOf(node).AddPolyline(vertices, flags, colorNumber))
        Error(mlError, "POLYLINE: " + std::to_string(skipped) + " face[s] with invalid point indices skipped.");
    for (const std::string_view name : unread) ReportUnread(name);
}

void TZylDXFImport::parsearc(TZylNode& node) {
    TDxfLayer& layer = LayerOf(node);
    const TDxfRange arc = Range();
    const double radius = arc.GetValue(gcRadius, 1.0);
    const double start = arc.GetValue(gcAngle, 0.0);
    const double end = arc.GetValue(gcEndAngle, 360.0);
    const std::optional centre = Findxyz(0) > 0 ? std::optional(coordinates_) : std::nullopt;
    layer.AddArc(centre, radius, start, end);
}

void TZylDXFImport::parse3dface(TZylNode& node) {
    TDxfLayer& layer = LayerOf(node);
    // A solid's corners run zigzag. A triangle of either kind repeats its last corner.
    const std::array order = Range().Name() == "SOLID" ? std::array{0, 1, 3, 2} : std::array{0, 1, 2, 3};
    std::array<TZylMathVector, 4> corners;
    int count = 0;
    for (const int k : order) {
        const bool found = Findxyz(k) > 0;
        const bool repeated = k >= 2 && count > 0 && coordinates_ == corners[count - 1];
        if (found && !repeated) corners[count++] = coordinates_;
    }
    if (count >= 3) layer.AddFace(std::span(corners).first(count));
}

void TZylDXFImport::parseinsert(TZylNode& node) {
    const TDxfRange insert = Range();
    if (!scene_ || !scene_->Blocks) return;
    const int position = scene_->Blocks->BlockOf(insert);
    if (position < 0) return;
    if (const auto verdict = scene_->Blocks->Verdict(insert); verdict != TDxfBlocks::TVerdict::Accepted)
        return Error(mlError, "INSERT of block " + BlockName(insert) + " skipped: " + RefusalText(verdict) + '.');

    Findxyz(0);
    const TZylMathVector point = coordinates_;
    Findxyz(kExtrusionOffset);
    const TDxfPlacement placement{
        .Base = scene_->Built.at(position).Base,
        .Scale = {insert.GetValue(gcScaleX, 1.0), insert.GetValue(gcScaleY, 1.0), insert.GetValue(gcScaleZ, 1.0)},
        .Angle = insert.GetValue(gcAngle, 0.0),
        .Point = point,
        .Extrusion = coordinates_};
    TZylNode& block = Alive(scene_->Built[position].Node);

    auto* const insertion = new TZylNode(&node);
    insertion->SetTag(getunifiedId());
    insertion->SetObjectName(std::string(insert.GetValue(gcLayer)) + "_#" + std::to_string(getunifiedId()));
    placement.ApplyTo(insertion->Transformation());
    insertion->AddIndirect(&block);
    node.Add(insertion);
}

TZylPrimitiveObj& TZylDXFImport::FindLayer(TZylNode& node) { return LayerOf(node).Mesh(); }

TDxfLayer& TZylDXFImport::LayerOf(TZylNode& node) {
    TScene& scene = Scene();
    // An import adds to the meshes that an earlier one has left in the node. While it reads one node, what it adds
    // there is its own: meshes, entered here as they are made, and insertions. A fresh map, because a cleared one
    // would keep its buckets and go through them for each block.
    if (scene.MeshesOf.Get() != &node) {
        scene.Meshes = MeshesByName(node);
        scene.MeshesOf = &node;
    }

    const std::string_view layerName = Range().Own().GetValue(gcLayer);
    const std::string name = std::string(layerName) + node.ObjectName();
    const std::size_t number = scene.MeshNumbers.try_emplace(UpperCase(name), scene.MeshNumbers.size()).first->second;
    if (const auto found = scene.Meshes.find(name); found != scene.Meshes.end() && found->second.HasMesh())
        return found->second;

    auto* const mesh = new TZylPrimitiveObj(&node);
    mesh->SetObjectName(name);
    mesh->SetStoreMode(smAll);
    mesh->SetInited(true);
    mesh->Points().SetDefineArrays({daVertex, daNormal, daColor});
    mesh->Points().SetRenderArrays({daVertex, daNormal, daColor});
    if (const auto likely = scene.LikelyPoints.find(layerName); likely != scene.LikelyPoints.end())
        mesh->Points().SetSize(likely->second);
    mesh->Color().SetColor(ColorArray[number % std::size(ColorArray)]);
    TDxfLayer& layer = scene.Meshes.insert_or_assign(name, TDxfLayer(*mesh)).first->second;
    node.Add(mesh);
    return layer;
}

int TZylDXFImport::FindPrimitive(TZylPrimitiveObj& object, int type) {
    const int position = FirstListOf(object, type);
    if (position == object.PrimitiveCount()) object.AddPrimitiveArray(type);
    return position;
}

void TZylDXFImport::SetPalletColor(TZylPrimitiveObj& object, int index, int colorNumber) {
    if (const std::span colors = object.Points().EditColors(); index >= 0 && index < std::ssize(colors))
        colors[index] = PalletColor(object, colorNumber);
}

void TZylDXFImport::GetArbitraryRotation(TZylMathVector& angles) {
    angles = Findxyz(kExtrusionOffset) > 0 ? ExtrusionRotation(coordinates_) : ZEROVEC;
}

TZylDXFImport::TScene& TZylDXFImport::Scene() {
    if (!scene_) scene_ = std::make_unique<TScene>();
    return *scene_;
}

int getunifiedId() {
    static int last = 0;
    return ++last;
}

}  // namespace korvu
