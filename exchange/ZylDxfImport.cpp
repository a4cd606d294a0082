#include "exchange/ZylDxfImport.h"

#include <algorithm>
#include <charconv>

#include "exchange/ZylDxfBlocks.h"
#include "exchange/ZylDxfLayer.h"
#include "exchange/ZylImport.h"
#include "host/Files.h"
#include "host/Published.h"

namespace korvu {
namespace {

const bool registered = RegisterComponents(kCorePage, {&TZylDXFImport::Class()});

/// The colours of the layers, in turn.
constexpr TColor ColorArray[] = {clMaroon, clGreen,  clOlive, clNavy,    clPurple, clTeal,   clGray, clSilver, clRed,
                                 clLime,   clYellow, clBlue,  clFuchsia, clAqua,   clSilver, clGray, clWhite};

/// The three components, each after a blank and with two decimals.
std::string SizeToText(const TZylMathVector& size) {
    std::string text;
    for (const double component : {size.x, size.y, size.z}) {
        std::array<char, 64> digits{};
        const auto value = static_cast<float>(component);
        text += ' ';
        text.append(digits.begin(),
                    std::to_chars(digits.begin(), digits.end(), value, std::chars_format::fixed, 2).ptr);
    }
    return text;
}

/// Scales a node so that the largest side of a box becomes 1. False, with the scale 1, when no scale does that.
bool FitToUnit(TZylNode& node, const TZylMathVector& size) {
    const auto factor = static_cast<float>(1 / std::max({size.x, size.y, size.z}));
    const bool fits = factor > 0 && std::isnormal(factor);
    node.Transformation().Scale().SetAsMathVector(ToVec(1, 1, 1) * (fits ? factor : 1));
    return fits;
}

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

/// Builds the scene from the groups of a file.
class TDxfBuilder {
public:
    TDxfBuilder(TZylDXFImport& importer, TZylNode& root, const TDxfRange& file)
        : importer_(&importer),
          root_(&root),
          file_(file),
          drawing_(file.Section("ENTITIES")),
          blocks_(file.Section("BLOCKS"), drawing_) {}

    void execute();

private:
    struct TBlock {
        TLink<TZylNode> Node;
        TZylMathVector Base;
    };

    bool FindScales();
    void SetOptimalScale();
    void ReadBlocks();

    void parseblock(const TDxfRange& range, const TLink<TZylNode>& node);
    void ReadEntity(const TDxfRange& entity, TZylNode& node);
    void ReadPolyline(const TDxfRange& polyline, TZylNode& node);
    void parseinsert(const TDxfRange& insert, TZylNode& node);

    void TakeOverLayers(const TZylNode& node);
    TDxfLayer& FindLayer(const TDxfRange& entity, TZylNode& node);

    void Report(int level, const std::string& message) const { Alive(importer_).Error(level, message); }
    void ReportUnread(const TDxfRange& entity) const {
        Report(mlWarning, "Section " + std::string(entity.Name()) + " is not parsed.");
    }

    TLink<TZylDXFImport> importer_;
    TLink<TZylNode> root_;
    TDxfRange file_;
    TDxfRange drawing_;
    TDxfBlocks blocks_;
    /// In step with the blocks of the file.
    std::vector<TBlock> built_;
    TDxfExtents extents_;
    /// The meshes of the node that is being read, by name.
    std::unordered_map<std::string, TDxfLayer> layers_;
    std::unordered_map<std::string_view, int> likelyPoints_;
    /// In which order the names of all meshes were met, by name in capitals.
    std::unordered_map<std::string, std::size_t> layerNumbers_;
};

void TDxfBuilder::execute() {
    const bool scaled = FindScales();
    ReadBlocks();
    parseblock(drawing_, root_);
    if (!scaled) SetOptimalScale();

    Report(mlInformation, std::to_string(layerNumbers_.size()) + " Layers found");
    Report(mlInformation, std::to_string(Alive(root_).CountAllItems(false)) + " SubItems");
    Report(mlInformation, std::to_string(Alive(root_).GetAnchor()->CountAllItems(false)) + " AnchorItems");
}

/// False when the header has no extents, or those of an empty drawing, which run from 1e20 to -1e20.
bool TDxfBuilder::FindScales() {
    const TDxfPoint min = file_.Variable("$EXTMIN").Findxyz(gcPoint);
    const TDxfPoint max = file_.Variable("$EXTMAX").Findxyz(gcPoint);
    const TZylMathVector size = max.Found > 0 ? max.Value - min.Value : min.Value;
    Report(mlInformation, "Dimensions:" + SizeToText(size));
    return FitToUnit(Alive(root_), size);
}

void TDxfBuilder::SetOptimalScale() {
    Report(mlInformation, "SetOptimalScale to" + SizeToText(extents_.Size()));
    FitToUnit(Alive(root_), extents_.Size());
}

void TDxfBuilder::ReadBlocks() {
    // A block may insert one that comes later, so all of their nodes are made first.
    for (const TDxfRange& block : blocks_.Blocks()) {
        const TZylMathVector base = block.Own().Findxyz(gcPoint).Value;
        TZylNode& anchor = *Alive(root_).GetAnchor();
        auto* const node = new TZylNode(&anchor);
        node->SetObjectName(BlockName(block));
        // Where the block begins among the groups of the file.
        node->SetTag(static_cast<int>(&block.Head() - &file_.Head()));
        built_.push_back({TLink(node), base});
        anchor.Add(node);
    }
    for (std::size_t i = 0; i < built_.size(); ++i) {
        parseblock(blocks_.Blocks()[i], built_[i].Node);
        if (const TZylNode& node = Alive(built_[i].Node); node.Count() == 0)
            Report(mlHint, "Blocknode " + node.ObjectName() + " has no Items.");
    }
}

void TDxfBuilder::parseblock(const TDxfRange& range, const TLink<TZylNode>& node) {
    TakeOverLayers(Alive(node));
    likelyPoints_ = LikelyPointsByLayer(range);
    range.ForEachEntity([&](const TDxfRange& entity) {
        Alive(importer_).SubProgressStep();
        ReadEntity(entity, Alive(node));
    });
}

void TDxfBuilder::ReadEntity(const TDxfRange& entity, TZylNode& node) {
    const std::string_view name = entity.Name();
    if (name == "LINE") return FindLayer(entity, node).parseline(entity);
    if (name == "ARC" || name == "CIRCLE") return FindLayer(entity, node).parsearc(entity);
    if (name == "3DFACE" || name == "SOLID") return FindLayer(entity, node).parse3dface(entity);
    if (name == "POLYLINE") return ReadPolyline(entity, node);
    if (name == "INSERT") return parseinsert(entity, node);
    ReportUnread(entity);
}

void TDxfBuilder::ReadPolyline(const TDxfRange& polyline, TZylNode& node) {
    if (const int skipped = FindLayer(polyline.Own(), node).parsepolygon(polyline))
        Report(mlError, "POLYLINE: " + std::to_string(skipped) + " face[s] with invalid point indices skipped.");
    // Where the SEQEND is missing, the polyline has taken in all that follows it.
    polyline.ForEachEntity([&](const TDxfRange& part) {
        if (part.Name() != "VERTEX") ReportUnread(part);
    });
}

void TDxfBuilder::parseinsert(const TDxfRange& insert, TZylNode& node) {
    const int position = blocks_.BlockOf(insert);
    if (position < 0) return;
    if (const auto verdict = blocks_.Verdict(insert); verdict != TDxfBlocks::TVerdict::Accepted)
        return Report(mlError, "INSERT of block " + BlockName(insert) + " skipped: " + RefusalText(verdict) + '.');

    const TDxfPlacement placement{
        .Base = built_[position].Base,
        .Scale = {insert.GetValue(gcScaleX, 1.0), insert.GetValue(gcScaleY, 1.0), insert.GetValue(gcScaleZ, 1.0)},
        .Angle = insert.GetValue(gcAngle, 0.0),
        .Point = extents_.Findxyz(insert, gcPoint).Value,
        .Extrusion = extents_.Findxyz(insert, gcExtrusion).Value};
    TZylNode& block = Alive(built_[position].Node);

    auto* const insertion = new TZylNode(&node);
    insertion->SetTag(getunifiedId());
    insertion->SetObjectName(std::string(insert.GetValue(gcLayer)) + "_#" + std::to_string(getunifiedId()));
    placement.ApplyTo(insertion->Transformation());
    insertion->AddIndirect(&block);
    node.Add(insertion);
}

/// An import adds to the meshes that an earlier one has left in the node.
void TDxfBuilder::TakeOverLayers(const TZylNode& node) {
    layers_ = decltype(layers_)();  // clear() would keep the buckets, and go through them for every block
    for (int i = 0; i < node.Count(); ++i) {
        TZylRender* const item = node.GetItems(i);
        if (item) layers_.erase(item->ObjectName());
        if (auto* mesh = dynamic_cast<TZylPrimitiveObj*>(item))
            layers_.try_emplace(mesh->ObjectName(), *mesh, extents_);
    }
}

TDxfLayer& TDxfBuilder::FindLayer(const TDxfRange& entity, TZylNode& node) {
    const std::string name = std::string(entity.GetValue(gcLayer)) + node.ObjectName();
    const std::size_t number = layerNumbers_.try_emplace(UpperCase(name), layerNumbers_.size()).first->second;
    if (const auto found = layers_.find(name); found != layers_.end() && found->second.HasMesh()) return found->second;

    auto* const mesh = new TZylPrimitiveObj(&node);
    mesh->SetObjectName(name);
    mesh->SetStoreMode(smAll);
    mesh->SetInited(true);
    mesh->Points().SetDefineArrays({daVertex, daNormal, daColor});
    mesh->Points().SetRenderArrays({daVertex, daNormal, daColor});
    mesh->Points().SetSize(likelyPoints_[entity.GetValue(gcLayer)]);
    mesh->Color().SetColor(ColorArray[number % std::size(ColorArray)]);
    TDxfLayer& layer = layers_.insert_or_assign(name, TDxfLayer(*mesh, extents_)).first->second;
    node.Add(mesh);
    return layer;
}

}  // namespace

int getunifiedId() {
    static int last = 0;
    return ++last;
}

const TClass& TZylDXFImport::Class() {
    static const TClass info = Describe<TZylDXFImport, TZylCustomExchange>("TZylDXFImport");
    return info;
}

void TZylDXFImport::LoadFromFile(const std::string& fileName) {
    RunImport(*this, busy_, [&] {
        Clear();
        BeginSteps(2);
        const std::string file = ReadFile(fileName);
        const std::string quoted = '"' + fileName + '"';
        if (!IsDxfText(file)) return Error(mlCritical, "File " + quoted + " is no DXF text file");
        const std::string_view text = WithoutByteOrderMark(file);
        std::vector<TDxfGroup> groups = ParseStructure(text, [&](std::size_t line) {
            Error(mlError, "Invalid Line " + std::to_string(line) + " ; Number expected->Ignored.");
        });
        const bool whole = EndsWhole(text, groups);

        const TLink<TZylDXFImport> self(this);
        const TLink<TZylNode> node(ObjectNode());
        const bool build = node && !groups.empty();
        ProgressStep();
        Alive(self).Error(mlInformation, std::to_string(2 * groups.size()) + " Key(s) found");
        if (!whole) Alive(self).Error(mlError, "File " + quoted + " is cut short: it ends before its EOF.");
        if (build) TDxfBuilder(*this, Alive(node), {text, groups}).execute();
    });
}

}  // namespace korvu
