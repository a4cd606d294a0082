#include <algorithm>
#include <unordered_map>

#include "core/ZylLight.h"
#include "core/ZylTex.h"
#include "exchange/Zyl3DS.h"
#include "exchange/Zyl3DSMesh.h"
#include "exchange/ZylAllowance.h"
#include "exchange/ZylImport.h"
#include "host/Files.h"
#include "objects/ZylPrimitiveObj.h"

namespace korvu {
namespace {

constexpr std::size_t kBytesPerProgress = 100'000;
constexpr int kMostLights = idLight7 + 1;

/// What a material of the file becomes.
struct TLook {
    bool Transparent() const { return Attributes && Attributes.Get()->Transparency() != tmNone; }

    TLink<TZylMaterial> Material;
    TLink<TZylAttributes> Attributes;
    TLink<TZylTexture> Texture;
};

/// A new, nameless item of `node` with the values of `model`, which may be null.
template <class T>
TLink<T> AddItem(TZylNode& node, const T* model = nullptr) {
    auto* const item = new T(&node);
    TLink<T> link(item);
    item->Assign(model);
    item->SetObjectName({});
    node.Add(item);
    return link;
}

void SetTransparency(const TLook& look, double transparency) {
    if (!(transparency > 0)) return;
    TZylMaterial& material = Alive(look.Material);
    for (TZylColor* color : {&material.ColorAmbient(), &material.ColorDiffuse(), &material.ColorSpecular()})
        color->SetAlpha(static_cast<float>(1 - transparency));
    Alive(look.Attributes).SetTransparency(tmAlpha);
}

/// Some modellers leave a white specular colour in every material and switch the highlight off by its strength.
void ScaleColor(TZylColor& color, double factor) {
    const auto scaled = [&](int channel) { return std::clamp(Round(channel * factor), 0, 255); };
    const TColor value = color.Color();
    color.SetColor(RGB(scaled(GetRValue(value)), scaled(GetGValue(value)), scaled(GetBValue(value))));
}

/// A map's name without the dot and the three letters that end it.
std::string BaseName(const std::string& name) { return name.size() < 4 ? name : name.substr(0, name.size() - 4); }

/// For a map of a type that is not read, a bitmap or JPEG file of the same base name stands in.
std::optional<std::string> FindMap(const std::string& name) {
    if (const std::string upper = UpperCase(name); upper.ends_with(".BMP") || upper.ends_with(".JPG"))
        return FindFile(name);
    const std::optional<std::string> bitmap = FindFile(BaseName(name) + ".BMP");
    return bitmap ? bitmap : FindFile(BaseName(name) + ".JPG");
}

/// Every light becomes a directional one that shines from its position towards its target, or else the origin.
void ReadLight(T3DSChunk& chunk, const TZylMathVector& position, TZylLight& light) {
    TZylMathVector target;
    chunk.ForEachChunk([&](T3DSChunk& part) {
        if (const auto color = part.ReadColorValue()) light.ColorDiffuse().SetColor(*color);
        if (part.ID() == ckSpot) target = part.ReadVector();
        if (part.ID() == ckLightOff) light.SetEnabled(false);
    });
    light.Transformation().Translation().SetAsMathVector(position);
    light.SetKind(lkDirection);
    light.Direction().SetAsMathVector(Normalized(position - target));
    light.SetSpecular(light.ColorDiffuse());
}

T3DSCameraData ReadCamera(T3DSChunk& chunk, const std::string& name) {
    T3DSCameraData camera;
    camera.Name = name;
    camera.Position = chunk.ReadVector();
    camera.Target = chunk.ReadVector();
    camera.Bank = chunk.ReadFloat();
    chunk.ReadFloat();  // the lens
    chunk.ForEachChunk(ckCameraRanges, [&](T3DSChunk& ranges) {
        camera.Near = ranges.ReadFloat();
        camera.Far = ranges.ReadFloat();
    });
    return camera;
}

T3DSViewportData ReadViewport(T3DSChunk& chunk) {
    T3DSViewportData viewport;
    chunk.Skip(8);  // its state and place in the editor
    viewport.Width = chunk.ReadWord();
    viewport.Height = chunk.ReadWord();
    viewport.ViewType = chunk.ReadWord();
    viewport.Zoom = chunk.ReadFloat();
    viewport.Centre = chunk.ReadVector();
    viewport.HorizAngle = chunk.ReadFloat();
    viewport.VertAngle = chunk.ReadFloat();
    viewport.CameraName = chunk.ReadFixedString(11);
    return viewport;
}

}  // namespace

/// One load of a TZyl3DS.
class T3DSLoader {
public:
    explicit T3DSLoader(TZyl3DS& importer)
        : importer_(&importer), node_(importer.ObjectNode()), file_(kBytesPerProgress, [this](std::size_t mark) {
              if (bytesTotal_ > 0) Importer().Progress(phase_, static_cast<double>(mark) / bytesTotal_);
          }) {}

    void Load(const std::string& fileName);

private:
    void ReadEditor(const T3DSChunk& editor);

    void ReadMaterial(const T3DSChunk& entry);
    void ReadMaterialPart(T3DSChunk& chunk, const std::string& name, TLook& look);
    void ReadTexture(const T3DSChunk& map, const TLink<TZylTexture>& texture);
    void LoadTexture(const std::string& name, const TLink<TZylTexture>& texture);
    double LoadMap(const std::string& path, TBitmap& picture);

    void ReadObject(T3DSChunk& object);
    void ReadMesh(const T3DSChunk& chunk, const std::string& name);
    bool AddFaces(const T3DSMesh& source, TZylPrimitiveObj& mesh);
    const TLook* FindLook(std::string_view name);
    void AddMesh(std::unique_ptr<TZylPrimitiveObj> mesh);
    void AddLight(T3DSChunk& chunk, const std::string& name);
    void AddCamera(T3DSChunk& chunk, const std::string& name);

    void ReadViewports(const T3DSChunk& editor);
    void ReadLayout(T3DSChunk& layout);

    void BeginPhase(const std::string& text);
    /// Calls `read`, and then counts all of the chunk as read, what `read` passed over too.
    template <class Read>
    void ReadWhole(const T3DSChunk& chunk, Read read) {
        const std::size_t before = file_.BytesRead();
        read();
        file_.CountUpTo(before + chunk.Length());
    }

    TZyl3DS& Importer() const { return Alive(importer_); }
    bool Wanted(TZyl3DSActions action) const { return Importer().Actions().Contains(action); }
    void Inform(const std::string& message) const { Importer().Error(mlInformation, message); }

    TLink<TZyl3DS> importer_;
    TLink<TZylNode> node_;
    /// By name in capitals; of several, the first.
    std::unordered_map<std::string, TLook> looks_;
    /// They join the node after all the opaque ones, so that they are drawn last.
    std::vector<std::unique_ptr<TZylPrimitiveObj>> transparentMeshes_;
    TZylAllowance allowance_;
    /// A huge picture may prove damaged only at its end, so none is tried twice.
    std::unordered_set<std::string> unreadableMaps_;
    int materials_ = 0, objects_ = 0, lights_ = 0, viewports_ = 0;
    std::size_t points_ = 0, faces_ = 0;

    std::string phase_;
    std::size_t bytesTotal_ = 0;
    /// Raises the progress every so many bytes, also in the middle of a mesh: a mesh that is read is in no node yet.
    T3DSFile file_;
};

void TZyl3DS::LoadFromFile(const std::string& fileName) {
    RunImport(*this, busy_, [this, fileName] { T3DSLoader(*this).Load(fileName); });
}

void T3DSLoader::Load(const std::string& fileName) {
    const std::string quoted = '"' + fileName + '"';
    Importer().Clear();
    Inform("Loading file " + quoted);
    if (!node_) return Importer().Error(mlCritical, "No ObjectNode assigned");

    const std::string bytes = ReadFile(fileName);
    allowance_ = TZylAllowance(bytes.size());
    const std::optional<T3DSChunk> main = T3DSChunk::Main(bytes, file_);
    if (!main) return Importer().Error(mlCritical, "File " + quoted + " is no valid 3DS file");

    const bool hasEditor = main->SeekChunk(ckEditor, [&](const T3DSChunk& editor) { ReadEditor(editor); });
    if (!file_.Damage().empty())
        Importer().Error(mlError, "File " + quoted + " is damaged: " + file_.Damage());
    else if (!hasEditor)
        Importer().Error(mlError, "File " + quoted + " has no editor chunk");
    else
        Inform("File " + quoted + " loaded successfully");
}

void T3DSLoader::ReadEditor(const T3DSChunk& editor) {
    bytesTotal_ = editor.Length();
    BeginPhase("Loading Materials...");
    editor.ForEachChunk(ckMaterial, [&](const T3DSChunk& entry) { ReadWhole(entry, [&] { ReadMaterial(entry); }); });
    Inform("Materials loaded: " + std::to_string(materials_) + " data set[s]");

    BeginPhase("Loading Objects...");
    editor.ForEachChunk(ckObject, [&](T3DSChunk& object) { ReadWhole(object, [&] { ReadObject(object); }); });
    for (auto& mesh : transparentMeshes_) AddMesh(std::move(mesh));
    Inform("Objects loaded: " + std::to_string(objects_) + " objects, " + std::to_string(points_) + " points, " +
           std::to_string(faces_) + " triangles");

    ReadViewports(editor);
    Inform("Viewports loaded.");
}

void T3DSLoader::ReadMaterial(const T3DSChunk& entry) {
    std::string name;
    entry.SeekChunk(ckMaterialName, [&](T3DSChunk& chunk) { name = chunk.ReadName(); });

    TLook look;
    look.Material = AddItem(AnchorOf(node_), Importer().Material());
    look.Attributes = AddItem(AnchorOf(node_), Importer().Attributes());
    bool highlightGiven = false;
    std::optional<double> strength;
    entry.ForEachChunk([&](T3DSChunk& chunk) {
        highlightGiven = highlightGiven || chunk.ID() == ckShininess || chunk.ID() == ckShininessStrength;
        if (chunk.ID() != ckShininessStrength) return ReadMaterialPart(chunk, name, look);
        if (const auto share = chunk.ReadPercent()) strength = share;
    });
    // A material that says nothing of its highlight has none. Its specular colour, often white, would otherwise be
    // added whole to every lit face at a shininess of 0, and the model would show as a white silhouette.
    TZylColor& specular = Alive(look.Material).ColorSpecular();
    if (!highlightGiven)
        specular.SetColor(clBlack);
    else if (strength)
        ScaleColor(specular, *strength);
    looks_.try_emplace(UpperCase(name), look);
    ++materials_;
    Inform(" Material " + name + " loaded.");
}

void T3DSLoader::ReadMaterialPart(T3DSChunk& chunk, const std::string& name, TLook& look) {
    TZylMaterial& material = Alive(look.Material);
    const auto readColor = [&](TZylColor& color) { color.SetColor(chunk.ReadColor().value_or(color.Color())); };
    switch (chunk.ID()) {
        case ckAmbient: return readColor(material.ColorAmbient());
        case ckDiffuse: return readColor(material.ColorDiffuse());
        case ckSpecular: return readColor(material.ColorSpecular());
        case ckShininess:
            if (const auto share = chunk.ReadPercent()) material.SetShininess(Round(*share * 128));
            return;
        case ckTransparency: return SetTransparency(look, chunk.ReadPercent().value_or(0));
        case ckWireFrame: return Alive(look.Attributes).SetPolygonMode(pmLine);
        case ckTextureMap:
            if (!Wanted(acTextures)) return;
            Inform(" Material " + name + ": Loading texture...");
            if (!look.Texture) look.Texture = AddItem<TZylTexture>(AnchorOf(node_));
            return ReadTexture(chunk, look.Texture);
        default: return;
    }
}

void T3DSLoader::ReadTexture(const T3DSChunk& map, const TLink<TZylTexture>& texture) {
    map.ForEachChunk([&](T3DSChunk& chunk) {
        TZylTransformation& placement = Alive(texture).Transformation();
        switch (chunk.ID()) {
            case ckMapName: return LoadTexture(std::string(chunk.ReadName()), texture);
            case ckMapScaleU: return placement.Scale().SetX(chunk.ReadFloat());
            case ckMapScaleV: return placement.Scale().SetY(chunk.ReadFloat());
            // U goes to Y and V to X on purpose.
            case ckMapOffsetU: return placement.Translation().SetY(chunk.ReadFloat());
            case ckMapOffsetV: return placement.Translation().SetX(chunk.ReadFloat());
            case ckMapAngle: return placement.Rotation().SetZ(static_cast<float>(Degrees(chunk.ReadFloat())));
            default: return;
        }
    });
}

void T3DSLoader::LoadTexture(const std::string& name, const TLink<TZylTexture>& texture) {
    Alive(texture).SetObjectName(BaseName(name));
    TBitmap picture;
    const std::optional<std::string> path = FindMap(name);
    if (path && !allowance_.LoadFile(*path, 0, [&](const std::string& file) { return LoadMap(file, picture); }))
        return Importer().Error(mlError, "Texture " + name + " is skipped: the model asks for too much memory.");
    Raise(Importer().OnLoadTexture, name, picture);
    // A map of another type may well be there, where no stand-in is.
    if (picture.Empty())
        Importer().Error(
            mlError, "Texture " + name + (!path && FindFile(name) ? " is of a type that is not read." : " not found."));
    Alive(texture).SetBitmap(picture);
}

/// Returns the memory taken. A map that cannot be read leaves the picture empty, as a missing one does.
double T3DSLoader::LoadMap(const std::string& path, TBitmap& picture) {
    try {
        if (!unreadableMaps_.contains(path)) picture.LoadFromFile(path);
    } catch (const Exception&) {
        unreadableMaps_.insert(path);
    }
    return TZylTexture::BytesFor(picture);
}

void T3DSLoader::ReadObject(T3DSChunk& object) {
    const std::string name(object.ReadName());
    ++objects_;
    object.ForEachChunk([&](T3DSChunk& chunk) {
        if (chunk.ID() == ckMesh && Wanted(acTriangles)) ReadMesh(chunk, name);
        if (chunk.ID() == ckLight && Wanted(acLights) && Importer().LightNode()) AddLight(chunk, name);
        if (chunk.ID() == ckCamera && Wanted(acCameras) && Importer().Camera()) AddCamera(chunk, name);
    });
}

void T3DSLoader::ReadMesh(const T3DSChunk& chunk, const std::string& name) {
    Inform(" Object " + name + ": Loading triangle mesh...");
    auto mesh = std::make_unique<TZylPrimitiveObj>(nullptr);
    mesh->SetObjectName(name);
    mesh->SetInited(true);
    mesh->SetStoreMode(smAll);

    T3DSMesh source(chunk, mesh->Points());
    points_ += mesh->Points().Count();
    faces_ += source.Faces().size();
    if (source.SkippedFaces() > 0)
        Importer().Error(mlError, "Object " + name + ": " + std::to_string(source.SkippedFaces()) +
                                      " face[s] with invalid point indices skipped.");
    if (Wanted(acSmoothSplit)) source.SplitSmoothingGroups();
    if (Wanted(acSmoothMerge)) source.MergeSmoothingGroups();
    const bool transparent = AddFaces(source, *mesh);
    mesh->CalcNormals();

    if (transparent)
        transparentMeshes_.push_back(std::move(mesh));
    else
        AddMesh(std::move(mesh));
}

/// One list for each material, and a last one for the faces that have none. True when a material is transparent.
bool T3DSLoader::AddFaces(const T3DSMesh& source, TZylPrimitiveObj& mesh) {
    std::unordered_map<const TLook*, TZylPrimitiveArray*> listOfLook;
    std::vector<TZylPrimitiveArray*> listOfGroup;
    for (const std::string_view name : source.Groups()) {
        const TLook* const look = FindLook(name);
        TZylPrimitiveArray*& list = listOfLook[look];
        if (look && !list) {
            list = &mesh.NewPrimitiveArray(GL_TRIANGLES);
            list->SetTexture(look->Texture.Get());
            list->SetTextured(static_cast<bool>(look->Texture));
            list->SetMaterial(look->Material.Get());
            list->SetAttributes(look->Attributes.Get());
        }
        listOfGroup.push_back(list);
    }

    TZylPrimitiveArray* plain = nullptr;
    for (const T3DSMesh::TFace& face : source.Faces()) {
        TZylPrimitiveArray* const list = face.Group == T3DSMesh::kNoGroup ? nullptr : listOfGroup[face.Group];
        if (!list && !plain) {
            plain = &mesh.NewPrimitiveArray(GL_TRIANGLES);
            plain->SetTextured(false);  // or it would show whichever texture was bound last
        }
        for (const int corner : face.Corners) (list ? list : plain)->AddIndex(corner);
    }
    return std::ranges::any_of(listOfLook, [](const auto& entry) { return entry.first && entry.first->Transparent(); });
}

const TLook* T3DSLoader::FindLook(std::string_view name) {
    if (const auto found = looks_.find(UpperCase(name)); found != looks_.end()) return &found->second;
    Importer().Error(mlError, "3DS-Material " + std::string(name) + " not found.");
    return nullptr;
}

void T3DSLoader::AddMesh(std::unique_ptr<TZylPrimitiveObj> mesh) {
    Alive(node_).InsertComponent(mesh.get());
    Alive(node_).Add(mesh.release());
}

void T3DSLoader::AddLight(T3DSChunk& chunk, const std::string& name) {
    if (lights_ == kMostLights) return Importer().Error(mlError, "Too many (>8) light sources in File.");
    Inform(" Object " + name + ": Loading light...");
    const TZylMathVector position = chunk.ReadVector();

    TZylNode& node = Alive(Importer().lightNode_);
    auto* const light = new TZylLight(&node);
    light->SetObjectName(name);
    light->SetID(static_cast<TLightID>(lights_++));
    ReadLight(chunk, position, *light);
    // A light shines only on what is rendered after it.
    node.Insert(&node == node_.Get() ? 0 : node.Count(), light);
}

void T3DSLoader::AddCamera(T3DSChunk& chunk, const std::string& name) {
    Inform(" Object " + name + ": Loading camera...");
    Importer().cameras_.push_back(ReadCamera(chunk, name));
}

void T3DSLoader::ReadViewports(const T3DSChunk& editor) {
    if (Wanted(acCameras)) editor.SeekChunk(ckViewportLayout, [&](T3DSChunk& layout) { ReadLayout(layout); });
    if (viewports_ > 0) return Importer().SetCameraViewport();

    if (const T3DSCameraData* camera = Importer().GetCameraData(0)) {
        T3DSViewportData& viewport = *Importer().GetViewportData(0);
        viewport.ViewType = T3DSViewportData::vtCamera;
        viewport.CameraName = camera->Name;
    }
}

void T3DSLoader::ReadLayout(T3DSChunk& layout) {
    layout.ReadWord();  // how the windows are arranged
    Importer().SetDefaultViewport(layout.ReadWord());
    layout.Skip(10);
    const auto read = [&](T3DSChunk& chunk) {
        if (T3DSViewportData* viewport = Importer().GetViewportData(viewports_)) {
            *viewport = ReadViewport(chunk);
            ++viewports_;
        }
    };
    layout.ForEachChunk(ckViewport, read);
    if (viewports_ == 0) layout.ForEachChunk(ckOldViewport, read);
}

void T3DSLoader::BeginPhase(const std::string& text) {
    phase_ = text;
    Importer().Progress(phase_, 0);
}

}  // namespace korvu
