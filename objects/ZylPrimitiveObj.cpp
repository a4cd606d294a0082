#include "objects/ZylPrimitiveObj.h"

#include <algorithm>

#include "core/ZylAttr.h"
#include "core/ZylDisplayList.h"
#include "core/ZylMat.h"
#include "core/ZylTex.h"
#include "host/Published.h"

namespace korvu {
namespace {

const bool registered = RegisterRenderClass(TZylPrimitiveObj::Class());

/// The state that a list is drawn in.
struct TLook {
    explicit TLook(const TZylPrimitiveArray& list)
        : Parts{list.Material(), list.Attributes(), list.Textured() ? list.Texture() : nullptr},
          Textured(list.Textured()) {}

    bool HasHandlers() const {
        return std::ranges::any_of(Parts, [](const TZylRender* part) {
            return part && (part->OnTransform || part->OnBeforeRender || part->OnAfterRender);
        });
    }
    bool operator==(const TLook&) const = default;

    /// In the order in which they are rendered.
    std::array<TZylRender*, 3> Parts;
    bool Textured;
};

/// The primitive as which a run of lists of this type is drawn in one call; 0 for a type that is drawn only alone.
/// Line strips and loops stay alone, since the stipple pattern runs on along them.
GLenum RunMode(int type) {
    if (type == GL_POINTS || type == GL_LINES) return type;
    return type >= GL_TRIANGLES && type <= GL_POLYGON ? GL_TRIANGLES : 0;
}

/// Calls emit(a, b, c) for each triangle of a list of faces, with the corners in the order in which OpenGL splits
/// the faces, so that each triangle keeps its winding and its last corner is the one that colours a flat face.
template <class Emit>
void ForEachTriangle(int type, std::span<const int> in, Emit emit) {
    const std::size_t n = in.size();
    switch (type) {
        case GL_TRIANGLES:
            for (std::size_t k = 0; k + 2 < n; k += 3) emit(in[k], in[k + 1], in[k + 2]);
            break;
        case GL_TRIANGLE_STRIP:
            for (std::size_t k = 0; k + 2 < n; ++k)
                k % 2 == 0 ? emit(in[k], in[k + 1], in[k + 2]) : emit(in[k + 1], in[k], in[k + 2]);
            break;
        case GL_TRIANGLE_FAN:
            for (std::size_t k = 1; k + 1 < n; ++k) emit(in[0], in[k], in[k + 1]);
            break;
        case GL_QUADS:
            for (std::size_t k = 0; k + 3 < n; k += 4) {
                emit(in[k], in[k + 1], in[k + 3]);
                emit(in[k + 1], in[k + 2], in[k + 3]);
            }
            break;
        case GL_QUAD_STRIP:
            for (std::size_t k = 0; k + 3 < n; k += 2) {
                emit(in[k + 2], in[k], in[k + 3]);
                emit(in[k], in[k + 1], in[k + 3]);
            }
            break;
        case GL_POLYGON:
            for (std::size_t k = 1; k + 1 < n; ++k) emit(in[k], in[k + 1], in[0]);
            break;
        default: break;
    }
}

/// The indices that a list adds to a run of the mode.
std::size_t RunIndices(GLenum mode, const TZylPrimitiveArray& list) {
    if (mode != GL_TRIANGLES) return list.Count();
    std::size_t count = 0;
    ForEachTriangle(list.Type(), list.Indices(), [&](int, int, int) { count += 3; });
    return count;
}

/// Are both faces filled, and will they be so wherever the draw is replayed? Otherwise the edges inside a face,
/// which OpenGL leaves out, would show. A recording starts with all state forgotten, so attributes of the run's own
/// have set the mode inside it.
bool PolygonsFilled(bool ownAttributes) {
    if (TZylDisplayList::Recording() && !ownAttributes) return false;
    GLint modes[2] = {};
    glGetIntegerv(GL_POLYGON_MODE, modes);
    return modes[0] == GL_FILL && modes[1] == GL_FILL;
}

void ApplyTexturing(const TZylPrimitiveArray& list, bool envMapping) {
    const bool textured = list.Textured() && (!list.Texture() || list.Texture()->Shows());
    SetCapability(GL_TEXTURE_2D, textured);
    if (!textured) return;
    if (envMapping) {
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    }
    SetCapability(GL_TEXTURE_GEN_S, envMapping);
    SetCapability(GL_TEXTURE_GEN_T, envMapping);
}

}  // namespace

/// The enabled lists as a painting view draws them. Neighbours that look alike make a run, which is drawn in one call
/// of its mode from indices of its own where it holds more than one list; the others are drawn one by one.
struct TZylPrimitiveObj::TDrawRecord {
    struct TRun {
        /// The positions of the first and the last list.
        int First = 0, Last = 0;
        GLenum Mode = 0;
        bool Merged = false;
        /// In the run's indices.
        std::size_t Offset = 0, Count = 0;
    };

    /// Is the record made for these lists and points?
    bool Fits(const std::vector<std::unique_ptr<TZylPrimitiveArray>>& lists, int pointCount) {
        if (PointCount != pointCount || Revisions.size() != lists.size()) return false;
        if (Seen == TZylPrimitiveArray::LatestRevision()) return true;
        for (std::size_t i = 0; i < lists.size(); ++i)
            if (lists[i]->Revision() != Revisions[i]) return false;
        Seen = TZylPrimitiveArray::LatestRevision();
        return true;
    }

    const void* IndicesOf(const TRun& run) const {
        return Short.empty() ? static_cast<const void*>(&Long[run.Offset]) : &Short[run.Offset];
    }

    std::vector<TRun> Runs;
    /// The indices of the merged runs, in 16 bits where the points allow it.
    std::vector<std::uint16_t> Short;
    std::vector<GLuint> Long;
    std::vector<std::uint64_t> Revisions;
    std::uint64_t Seen = 0;
    int PointCount = -1;
};

TZylPrimitiveObj::TZylPrimitiveObj(TComponent* owner) : TZylObject(owner) {}

TZylPrimitiveObj::~TZylPrimitiveObj() = default;

const TClass& TZylPrimitiveObj::Class() {
    using T = TZylPrimitiveObj;
    static const TPublished table[] = {
        Reference("View", &T::View, &T::SetView),
        Property("Textured", &T::Textured, &T::SetTextured),
        Reference("Texture", &T::Texture, &T::SetTexture),
        Reference("Attributes", &T::Attributes, &T::SetAttributes),
        Reference("Material", &T::Material, &T::SetMaterial),
        Nested("TextureFlags", &T::TextureFlags),
        Event("OnAfterInit", &T::OnAfterInit),
    };
    static const TClass info = Describe<T, TZylObject>("TZylPrimitiveObj", table);
    return info;
}

void TZylPrimitiveObj::Init() {
    const TLink<TZylPrimitiveObj> self(this);
    try {
        CheckedPointCount(PointsToBuild());
        ClearAll();
        InitPoints();
        if (!self) return;
        CalcTexture();
        InitPrimitives();
        if (!self) return;
        inited_ = true;
        Raise(OnAfterInit, this);
    } catch (...) {
        if (self) inited_ = false;
        throw;
    }
}

void TZylPrimitiveObj::ClearAll() {
    storeMode_ = smDefault;
    inited_ = false;
    ClearPoints();
    ClearPrimitives();
}

void TZylPrimitiveObj::ClearPoints() { points_.SetSize(0); }

void TZylPrimitiveObj::ClearPrimitives() { DeletePrimitiveArray(0, PrimitiveCount()); }

TZylPrimitiveArray* TZylPrimitiveObj::GetPrimitive(int i) const {
    if (i >= PrimitiveCount()) return nullptr;
    CheckIndex(i, lists_.size());
    return lists_[i].get();
}

int TZylPrimitiveObj::AddPrimitiveArray(int type) {
    NewPrimitiveArray(type);
    return PrimitiveCount() - 1;
}

TZylPrimitiveArray& TZylPrimitiveObj::NewPrimitiveArray(int type) {
    TZylPrimitiveArray& list = *lists_.emplace_back(std::make_unique<TZylPrimitiveArray>(type));
    list.SetTextured(Textured());
    list.SetTexture(Texture());
    list.SetAttributes(Attributes());
    list.SetMaterial(Material());
    return list;
}

TZylPrimitiveArray& TZylPrimitiveObj::GetPrimitiveArray(int type) {
    const auto found = std::ranges::find(lists_, type, &TZylPrimitiveArray::Type);
    return found != lists_.end() ? **found : NewPrimitiveArray(type);
}

void TZylPrimitiveObj::AddStrips(int type, const TZylStripGrid& grid) {
    for (int strip = 0; strip < grid.Strips; ++strip) {
        TZylPrimitiveArray& list = NewPrimitiveArray(type);
        list.SetCount(2 * CheckedPointCount(grid.Pairs));
        const std::span<int> indices = list.EditIndices();
        for (int pair = 0; pair < grid.Pairs; ++pair) {
            const int point = grid.First + strip * grid.StripStep + pair * grid.PairStep;
            indices[2 * pair + grid.Reversed] = point;
            indices[2 * pair + !grid.Reversed] = point + grid.StripStep;
        }
    }
}

void TZylPrimitiveObj::AddIndex(int value, int listIndex) {
    if (auto* list = GetPrimitive(listIndex)) list->AddIndex(value);
}

void TZylPrimitiveObj::DeletePrimitiveArray(int i, int count) {
    const auto place = [this](std::int64_t position) {
        return lists_.begin() + std::clamp<std::int64_t>(position, 0, PrimitiveCount());
    };
    lists_.erase(place(i), place(std::int64_t{i} + std::max(count, 0)));
}

void TZylPrimitiveObj::SetTextured(bool value) {
    TZylArrays arrays = points_.RenderArrays();
    arrays.Put(daTexture, value);
    points_.SetRenderArrays(arrays);
    for (const auto& list : lists_) list->SetTextured(value);
}

void TZylPrimitiveObj::SetTexture(TZylTexture* value) {
    TZylObject::SetTexture(value);
    for (const auto& list : lists_) list->SetTexture(value);
}

void TZylPrimitiveObj::SetAttributes(TZylAttributes* value) {
    TZylObject::SetAttributes(value);
    for (const auto& list : lists_) list->SetAttributes(value);
}

void TZylPrimitiveObj::SetMaterial(TZylMaterial* value) {
    TZylObject::SetMaterial(value);
    for (const auto& list : lists_) list->SetMaterial(value);
}

void TZylPrimitiveObj::DoRender(TZylCustomView* view) {
    const TDeathWatch watch;
    if (!inited_) {
        ForgetClientArrays();  // the builders may raise handlers
        Init();
    }
    if (Abandoned(watch, this, view)) return;
    TZylObject::DoRender(view);
    points_.BeforeRender(view);
    // A recording keeps all that the mesh does, taking the arrays back included.
    const TScopeExit takeBack([] {
        if (TZylDisplayList::Recording())
            TZylPrimitivePoints::AfterRender(nullptr);
        else
            TZylPrimitivePoints::Keep();
    });
    if (view && view->Painting())
        DrawRuns(view);
    else
        DrawEachList(view, 0);
}

void TZylPrimitiveObj::DrawEachList(TZylCustomView* view, int first) {
    // The lists of a shape all look alike. Unless a handler wants to hear of each one, the state is set once.
    const TDeathWatch watch;
    std::optional<TLook> inForce;
    for (int i = first; !Abandoned(watch, this, view) && i < PrimitiveCount(); ++i) {
        if (!Active(*lists_[i])) continue;
        if (const TLook look(*lists_[i]); look != inForce) {
            inForce = look.HasHandlers() ? std::nullopt : std::optional(look);
            if (!RenderLook(view, i)) continue;
        }
        const TNameScope name(view, this, i);
        if (!Abandoned(watch, this, view)) lists_[i]->ProceedDirectRendering();
    }
}

void TZylPrimitiveObj::DrawRuns(TZylCustomView* view) {
    // Without handlers nothing can change the lists before the last run is drawn.
    const TDrawRecord& record = DrawRecord();
    std::optional<TLook> inForce;
    for (const TDrawRecord::TRun& run : record.Runs) {
        const TLook look(*lists_[run.First]);
        if (look.HasHandlers()) return DrawEachList(view, run.First);
        if (look != inForce) {
            inForce = look;
            RenderLook(view, run.First);
        }
        if (run.Merged && (run.Mode != GL_TRIANGLES || PolygonsFilled(look.Parts[1] != nullptr))) {
            glDrawElements(run.Mode, static_cast<GLsizei>(run.Count),
                           record.Short.empty() ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, record.IndicesOf(run));
            continue;
        }
        for (int i = run.First; i <= run.Last; ++i)
            if (Active(*lists_[i])) lists_[i]->ProceedDirectRendering();
    }
}

const TZylPrimitiveObj::TDrawRecord& TZylPrimitiveObj::DrawRecord() {
    if (drawRecord_ && drawRecord_->Fits(lists_, points_.Count())) return *drawRecord_;
    TDrawRecord& record = *(drawRecord_ = std::make_unique<TDrawRecord>());
    record.PointCount = points_.Count();
    record.Seen = TZylPrimitiveArray::LatestRevision();
    for (const auto& list : lists_) record.Revisions.push_back(list->Revision());

    std::size_t merged = 0, listBytes = 0;
    for (int i = 0; i < PrimitiveCount(); ++i) {
        const TZylPrimitiveArray& list = *lists_[i];
        listBytes += list.Size() * sizeof(int);
        if (!Active(list)) continue;
        TDrawRecord::TRun* last = record.Runs.empty() ? nullptr : &record.Runs.back();
        const GLenum mode = RunMode(list.Type());
        if (last && mode != 0 && last->Mode == mode && TLook(list) == TLook(*lists_[last->First])) {
            if (!last->Merged) merged += RunIndices(mode, *lists_[last->First]);
            last->Last = i;
            last->Merged = true;
            merged += RunIndices(mode, list);
        } else {
            record.Runs.push_back({.First = i, .Last = i, .Mode = mode});
        }
    }

    // The copies may make the mesh larger by half at most.
    const bool small = points_.Count() <= 0x10000;
    const std::size_t pointBytes = points_.Size() * (sizeof(TZylMathVector) * 3 + sizeof(TZylColorParams) + 2);
    if (merged * (small ? 2 : 4) > (pointBytes + listBytes) / 2) {
        for (TDrawRecord::TRun& run : record.Runs) run.Merged = false;
        return record;
    }
    const auto add = [&](int index) {
        if (small)
            record.Short.push_back(static_cast<std::uint16_t>(index));
        else
            record.Long.push_back(static_cast<GLuint>(index));
    };
    for (TDrawRecord::TRun& run : record.Runs) {
        if (!run.Merged) continue;
        run.Offset = small ? record.Short.size() : record.Long.size();
        for (int i = run.First; i <= run.Last; ++i) {
            const TZylPrimitiveArray& list = *lists_[i];
            if (!Active(list)) continue;
            if (run.Mode == GL_TRIANGLES)
                ForEachTriangle(list.Type(), list.Indices(), [&](int a, int b, int c) {
                    add(a);
                    add(b);
                    add(c);
                });
            else
                for (const int index : list.Indices()) add(index);
        }
        run.Count = (small ? record.Short.size() : record.Long.size()) - run.Offset;
    }
    return record;
}

bool TZylPrimitiveObj::RenderLook(TZylCustomView* view, int listIndex) {
    // A handler may do anything to the mesh, so the list is looked up again after each part.
    const TDeathWatch watch;
    for (std::size_t i = 0; i < std::tuple_size_v<decltype(TLook::Parts)>; ++i) {
        TZylRender* const part = TLook(*lists_[listIndex]).Parts[i];
        if (!part) continue;
        part->Render(view);
        if (Abandoned(watch, this, view) || listIndex >= PrimitiveCount()) return false;
    }
    if (!points_.HandedOver()) points_.BeforeRender(view);
    ApplyTexturing(*lists_[listIndex], textureFlags_.EnvMapping());
    return Active(*lists_[listIndex]);
}

void TZylPrimitiveObj::Assign(const TPersistent* source) {
    if (const auto* other = dynamic_cast<const TZylPrimitiveObj*>(source); other && other != this) {
        SetTexture(other->Texture());
        textureFlags_.Assign(&other->textureFlags_);
        ClearAll();
        points_.SetSize(0);  // ClearPoints may keep them, and the copied lists count from 0
        points_.Assign(&other->points_);
        for (const auto& list : other->lists_)
            lists_.emplace_back(std::make_unique<TZylPrimitiveArray>(list->Type()))->Assign(list.get());
        inited_ = other->inited_;
    }
    TZylObject::Assign(source);
}

void TZylPrimitiveObj::WriteValues(IZylExchange& exchange) {
    TZylObject::WriteValues(exchange);
    textureFlags_.WriteComp(exchange, "TextureFlags");
    const TZylStoreMode mode = StoreModeToWrite();
    if (mode != smDefault) points_.WriteComp(exchange, "Points");
    if (mode == smAll) {
        for (const auto& list : lists_) list->WriteComp(exchange, "Primitive");
        exchange.addtag("Inited", inited_, false);
    }
    exchange.addtag("StoreMode", mode, TZylStoreModeStr);
}

void TZylPrimitiveObj::ReadValues(IZylExchange& exchange) {
    TZylObject::ReadValues(exchange);
    inited_ = exchange.getvalue("Inited", inited_);
    storeMode_ = exchange.getenums<TZylStoreMode>("StoreMode", TZylStoreModeStr);
}

TZylExchangeable* TZylPrimitiveObj::ReadComp(IZylExchange& exchange, const TXMLTag& tag) {
    if (tag.Name == "Primitive") {
        TZylPrimitiveArray& list = NewPrimitiveArray(GL_POINTS);
        list.ReadValues(exchange);
        return &list;
    }
    auto* const part = ReadPart(exchange, tag, {{"TextureFlags", &textureFlags_}, {"Points", &points_}});
    return part ? part : TZylObject::ReadComp(exchange, tag);
}

void TZylPrimitiveObj::ReadRef(IZylExchange& exchange) {
    TZylObject::ReadRef(exchange);
    if (storeMode_ != smAll) return;
    // Stored lists have only the links that they name. Those that name any are asked after this.
    for (const auto& list : lists_) {
        list->SetTexture(nullptr);
        list->SetAttributes(nullptr);
        list->SetMaterial(nullptr);
    }
}

bool TZylPrimitiveObj::CheckRead(IZylExchange& exchange) {
    const auto subject = [this] { return std::string(ClassName()) + " \"" + ObjectName() + '"'; };
    if (PointsToBuild() > kMaxMeshPoints) {
        exchange.Error(mlError, subject() + " would have more than " + std::to_string(kMaxMeshPoints) + " points.");
        return false;
    }
    const auto dropped = std::erase_if(lists_, [this](const auto& list) { return list->Enabled() && !Active(*list); });
    if (dropped > 0)
        exchange.Error(mlError, subject() + ": " + std::to_string(dropped) +
                                    " of the index lists skipped, for an unknown type or an index outside the points.");
    return true;
}

}  // namespace korvu
