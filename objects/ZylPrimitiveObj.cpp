#include "objects/ZylPrimitiveObj.h"

#include <algorithm>
#include <bit>
#include <unordered_map>

#include "core/ZylAttr.h"
#include "core/ZylDisplayList.h"
#include "core/ZylKnownState.h"
#include "core/ZylMat.h"
#include "core/ZylTex.h"
#include "host/Files.h"
#include "host/Published.h"

namespace korvu {
namespace {

const bool registered = RegisterRenderClass(TZylPrimitiveObj::Class());

/// The components that a list is drawn in, in the order in which they are rendered: its material, its attributes
/// and, where the list is textured, its texture.
std::array<TZylRender*, 3> LookParts(const TZylPrimitiveArray& list) {
    return {list.Material(), list.Attributes(), list.Textured() ? list.Texture() : nullptr};
}

/// The primitive as which a run of lists of this type is drawn in one call; 0 for a type that is drawn only alone.
/// Line strips and loops stay alone, since the stipple pattern runs on along them.
GLenum RunMode(int type) {
    if (type == GL_POINTS || type == GL_LINES) return type;
    return type >= GL_TRIANGLES && type <= GL_POLYGON ? GL_TRIANGLES : 0;
}

/// Calls emit(a, b, c) for each triangle of a list of faces, as Mesa's software renderer splits the faces: in its
/// order, each triangle with the winding of its face and, last, the corner that colours a flat face. A quad of a strip
/// becomes first the triangle of its first pair and then the other one, both ending at its last corner. The order of
/// two triangles shows where they overlap, and Mesa rasterises a triangle as it does with its first two corners
/// swapped, but not with its corners turned round. MeshReference pins all of this.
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
                emit(in[k], in[k + 1], in[k + 3]);
                emit(in[k + 2], in[k], in[k + 3]);
            }
            break;
        case GL_POLYGON:
            for (std::size_t k = 1; k + 1 < n; ++k) emit(in[k], in[k + 1], in[0]);
            break;
        default: break;
    }
}

/// Calls emit(a, b, c, d) for each face of a list of faces as a quad that Mesa splits into the triangles that
/// ForEachTriangle gives, (a, b, d) and (b, c, d): a list of quads as it is, and each other triangle as a quad whose
/// last two corners are one, whose second half covers nothing. No quad gives the two triangles of a quad of a strip
/// in their order and with their winding: these quads give them the other way round. Two triangles that share an
/// edge both cover a pixel only where they fold onto each other, and then they face opposite ways; so where faces
/// are culled, the order cannot show. The first frame of a recording splits a quad along its other diagonal, into
/// (a, b, c) and (a, c, d), as it does a list of quads of its own: there, quads without those of strips draw what the
/// lists would. MeshReference pins this.
template <class Emit>
void ForEachQuad(int type, std::span<const int> in, Emit emit) {
    const std::size_t n = in.size();
    switch (type) {
        case GL_QUADS:
            for (std::size_t k = 0; k + 3 < n; k += 4) emit(in[k], in[k + 1], in[k + 2], in[k + 3]);
            break;
        case GL_QUAD_STRIP:
            for (std::size_t k = 0; k + 3 < n; k += 2) emit(in[k + 2], in[k], in[k + 1], in[k + 3]);
            break;
        default: ForEachTriangle(type, in, [&](int a, int b, int c) { emit(a, b, c, c); });
    }
}

/// The indices that a list of points or lines adds to a run of its mode: those of whole primitives only, since a
/// line that lacks its end would take the next list's first point.
std::span<const int> WholePrimitives(const TZylPrimitiveArray& list) {
    return list.Indices().first(list.Type() == GL_LINES ? list.Count() / 2 * 2 : list.Count());
}

/// Is the list of that type, and does it make a quad?
bool MakesQuads(const TZylPrimitiveArray& list, int type) { return list.Type() == type && list.Count() >= 4; }

/// The indices that a list adds to a run of the mode.
std::size_t RunIndices(GLenum mode, const TZylPrimitiveArray& list) {
    if (mode != GL_TRIANGLES) return WholePrimitives(list).size();
    std::size_t count = 0;
    ForEachTriangle(list.Type(), list.Indices(), [&](int, int, int) { count += 3; });
    return count;
}

}  // namespace

/// The state that a list is drawn in. Lists with equal looks may be drawn one after the other with their look
/// rendered once.
struct TZylPrimitiveObj::TLook {
    explicit TLook(const TZylPrimitiveArray& list) : Parts(LookParts(list)), Textured(list.Textured()) {}
    TLook(const std::array<TZylRender*, 3>& parts, bool textured) : Parts(parts), Textured(textured) {}

    /// Do its parts run code of the program's when they render? That code may change the mesh, and expects to run
    /// for every list.
    bool HasHandlers() const {
        return std::ranges::any_of(Parts, [](const TZylRender* part) {
            return part && (part->OnTransform || part->OnBeforeRender || part->OnAfterRender);
        });
    }
    TZylTexture* Texture() const { return static_cast<TZylTexture*>(Parts[2]); }
    bool operator==(const TLook&) const = default;

    /// As LookParts gives them.
    std::array<TZylRender*, 3> Parts;
    bool Textured;
};

/// The enabled lists as a painting view draws them. Neighbours that look alike make a run, which is drawn in one call
/// of its mode from indices of its own where it holds more than one list; the others are drawn one by one. The
/// vectors are drawn from copies in single precision, which OpenGL reads without converting them and which round
/// as Mesa's own conversion does (MeshReference). Meshes that draw the same share one shape, and so one copy in the
/// cache.
struct TZylPrimitiveObj::TDrawRecord {
    /// A look as the record keeps it. Its links become null where those of the list do, and any other change of
    /// the list's links makes a new record, so it tells the list's look without reading the list.
    class TKeptLook {
    public:
        explicit TKeptLook(const TLook& look) : textured_(look.Textured) {
            for (std::size_t i = 0; i < parts_.size(); ++i) parts_[i] = look.Parts[i];
        }

        TLook Get() const { return {{parts_[0].Get(), parts_[1].Get(), parts_[2].Get()}, textured_}; }

    private:
        std::array<TLink<TZylRender>, 3> parts_;
        bool textured_;
    };

    struct TRun {
        /// The positions of the first and the last list.
        int First = 0, Last = 0;
        GLenum Mode = 0;
        bool Merged = false;
        /// In the shape's indices. A run of faces that takes fewer indices as quads has them after all the others.
        std::size_t Offset = 0, Count = 0, QuadOffset = 0, QuadCount = 0;
        /// Has a quad of a list of quads. The first frame of a recording draws a list's vertices without its indices,
        /// and there Mesa splits a quad along the other diagonal than in the replays: only quads draw such a run as
        /// its lists would in both (MeshReference).
        bool HoldsQuads = false;
        /// Its quads hold a quad of a strip, and so draw what its lists would only where faces are culled and outside
        /// recordings (MeshReference).
        bool QuadsOfStrips = false;

        void DropQuads() {
            QuadOffset = QuadCount = 0;
            QuadsOfStrips = false;
        }
        bool operator==(const TRun&) const = default;
    };

    struct TShape {
        std::vector<TRun> Runs;
        /// The indices of the merged runs, in 16 bits where the points allow it.
        std::vector<std::uint16_t> Short;
        std::vector<GLuint> Long;
        /// Of the positions, the normals and the texture coordinates that are drawn, three floats a point.
        std::array<std::vector<float>, 3> Singles;
        std::size_t Hash = 0;

        bool operator==(const TShape&) const = default;
        const void* IndicesAt(std::size_t offset) const {
            return Long.empty() ? static_cast<const void*>(Short.data() + offset) : Long.data() + offset;
        }
        /// Draws a merged run in one call, unless in a recording only its lists can draw it as they would alone.
        bool Draw(const TRun& run) const {
            const bool recording = TZylDisplayList::Recording();
            const bool quads =
                run.QuadCount != 0 && (!run.QuadsOfStrips || (!recording && TKnownState::Current().FacesCulled()));
            if (recording && run.HoldsQuads && !quads) return false;
            glDrawElements(quads ? GL_QUADS : run.Mode, static_cast<GLsizei>(quads ? run.QuadCount : run.Count),
                           Long.empty() ? GL_UNSIGNED_SHORT : GL_UNSIGNED_INT,
                           IndicesAt(quads ? run.QuadOffset : run.Offset));
            return true;
        }
        std::array<const float*, 3> SinglesData() const {
            return {Singles[0].empty() ? nullptr : Singles[0].data(), Singles[1].empty() ? nullptr : Singles[1].data(),
                    Singles[2].empty() ? nullptr : Singles[2].data()};
        }
    };

    class TShaping;

    /// Is the record made for these lists and points?
    bool Fits(const std::vector<std::unique_ptr<TZylPrimitiveArray>>& lists, const TZylPrimitivePoints& points) {
        if (!Shape || PointsRevision != points.DrawRevision() || Revisions.size() != lists.size()) return false;
        if (Seen == TZylPrimitiveArray::LatestRevision()) return true;
        for (std::size_t i = 0; i < lists.size(); ++i)
            if (lists[i]->Revision() != Revisions[i]) return false;
        Seen = TZylPrimitiveArray::LatestRevision();
        return true;
    }

    /// Makes the record anew for the mesh as it is.
    void Make(const TZylPrimitiveObj& mesh);

    /// The look of run k of the shape. The first is kept apart, so that a mesh of one look reads no more memory.
    TLook LookOf(std::size_t k) const { return k == 0 ? FirstLook->Get() : LaterLooks[k - 1].Get(); }

    std::shared_ptr<const TShape> Shape;
    std::optional<TKeptLook> FirstLook;
    std::vector<TKeptLook> LaterLooks;
    std::vector<std::uint64_t> Revisions;
    std::uint64_t Seen = 0;
    std::uint64_t PointsRevision = 0;

private:
    void KeepRevisions(const TZylPrimitiveObj& mesh);
    void KeepLooks(const TZylPrimitiveObj& mesh, const std::vector<TRun>& runs);
    static std::size_t HashOf(const TShape& shape);
    /// The shape that another mesh already draws, if it is the same, or else this one.
    static std::shared_ptr<const TShape> Share(TShape&& shape);
};

/// Makes the shape of a mesh, step by step. The indices of its merged runs and the copies of its vectors may make the
/// mesh larger by half at most; the copies come after the indices of the runs, and the quads after both.
class TZylPrimitiveObj::TDrawRecord::TShaping {
public:
    explicit TShaping(const TZylPrimitiveObj& mesh)
        : mesh_(mesh), short_(mesh.points_.Count() <= 0x10000), budget_(BytesOf(mesh) / 2) {}

    TShape Make() && {
        FindRuns();
        KeepToBudget();
        CopyVectors();
        AddIndices();
        AddQuads();
        return std::move(shape_);
    }

private:
    static std::size_t BytesOf(const TZylPrimitiveObj& mesh) {
        std::size_t bytes = mesh.points_.Bytes();
        for (const auto& list : mesh.lists_) bytes += list->Bytes();
        return bytes;
    }

    /// The active lists in runs of neighbours that look alike and can be drawn in one call of a mode.
    void FindRuns() {
        for (int i = 0; i < mesh_.PrimitiveCount(); ++i) {
            const TZylPrimitiveArray& list = *mesh_.lists_[i];
            if (!mesh_.Active(list)) continue;
            const GLenum mode = RunMode(list.Type());
            TRun* const last = shape_.Runs.empty() ? nullptr : &shape_.Runs.back();
            if (!last || mode == 0 || last->Mode != mode || TLook(list) != TLook(*mesh_.lists_[last->First])) {
                shape_.Runs.push_back({.First = i, .Last = i, .Mode = mode, .HoldsQuads = MakesQuads(list, GL_QUADS)});
                continue;
            }
            if (!last->Merged) merged_ += RunIndices(mode, *mesh_.lists_[last->First]);
            merged_ += RunIndices(mode, list);
            last->Last = i;
            last->Merged = true;
            last->HoldsQuads = last->HoldsQuads || MakesQuads(list, GL_QUADS);
        }
    }

    /// When the indices of the merged runs alone take more than the budget, every list is drawn on its own.
    void KeepToBudget() {
        if (merged_ * IndexBytes() <= budget_) return;
        for (TRun& run : shape_.Runs) run.Merged = false;
        merged_ = 0;
    }

    void CopyVectors() {
        const TZylPrimitivePoints& points = mesh_.points_;
        const TZylArrays copied =
            points.RenderArrays() * points.DefineArrays() * TZylArrays{daVertex, daNormal, daTexture};
        const std::size_t bytes = points.Count() * std::popcount(copied.Bits()) * 3 * sizeof(float);
        if (merged_ * IndexBytes() + bytes > budget_) return;
        copiedBytes_ = bytes;
        for (const TZylArray member : {daVertex, daNormal, daTexture})
            if (copied.Contains(member)) shape_.Singles[member] = Singles(VectorsOf(points, member));
    }

    void AddIndices() {
        for (TRun& run : shape_.Runs) {
            if (!run.Merged) continue;
            run.Offset = IndexCount();
            ForEachList(run, [&](const TZylPrimitiveArray& list) {
                if (run.Mode != GL_TRIANGLES) return Add(WholePrimitives(list));
                ForEachTriangle(list.Type(), list.Indices(), [&](int a, int b, int c) { Add({a, b, c}); });
            });
            run.Count = IndexCount() - run.Offset;
            run.Merged = run.Count != 0;  // lists that make nothing are not sent
        }
    }

    /// Each run of faces that takes fewer indices as quads has them as quads too, where the budget leaves room.
    void AddQuads() {
        const std::size_t withoutQuads = IndexCount();
        for (TRun& run : shape_.Runs)
            if (run.Merged && run.Mode == GL_TRIANGLES) AddQuads(run);
        if (IndexCount() * IndexBytes() + copiedBytes_ <= budget_) return;
        Cut(withoutQuads);
        for (TRun& run : shape_.Runs) run.DropQuads();
    }

    void AddQuads(TRun& run) {
        run.QuadOffset = IndexCount();
        ForEachList(run, [&](const TZylPrimitiveArray& list) {
            ForEachQuad(list.Type(), list.Indices(), [&](int a, int b, int c, int d) { Add({a, b, c, d}); });
            run.QuadsOfStrips = run.QuadsOfStrips || MakesQuads(list, GL_QUAD_STRIP);
        });
        run.QuadCount = IndexCount() - run.QuadOffset;
        if (run.QuadCount < run.Count) return;
        Cut(run.QuadOffset);
        run.DropQuads();
    }

    static std::span<const TZylMathVector> VectorsOf(const TZylPrimitivePoints& points, TZylArray member) {
        return member == daVertex ? points.Positions() : member == daNormal ? points.Normals() : points.TexCoords();
    }

    static std::vector<float> Singles(std::span<const TZylMathVector> vectors) {
        std::vector<float> singles;
        singles.reserve(vectors.size() * 3);
        for (const TZylMathVector& v : vectors)
            singles.insert(singles.end(), {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)});
        return singles;
    }

    template <class Visit>
    void ForEachList(const TRun& run, Visit visit) const {
        for (int i = run.First; i <= run.Last; ++i)
            if (mesh_.Active(*mesh_.lists_[i])) visit(*mesh_.lists_[i]);
    }

    std::size_t IndexBytes() const { return short_ ? 2 : 4; }
    std::size_t IndexCount() const { return short_ ? shape_.Short.size() : shape_.Long.size(); }
    void Add(std::span<const int> indices) {
        if (short_)
            shape_.Short.insert(shape_.Short.end(), indices.begin(), indices.end());
        else
            shape_.Long.insert(shape_.Long.end(), indices.begin(), indices.end());
    }
    void Add(std::initializer_list<int> indices) { Add(std::span(indices.begin(), indices.size())); }
    void Cut(std::size_t count) {
        if (short_)
            shape_.Short.resize(count);
        else
            shape_.Long.resize(count);
    }

    const TZylPrimitiveObj& mesh_;
    TShape shape_;
    /// Are the indices 16 bits wide?
    bool short_;
    std::size_t budget_;
    std::size_t merged_ = 0, copiedBytes_ = 0;
};

void TZylPrimitiveObj::TDrawRecord::Make(const TZylPrimitiveObj& mesh) {
    Shape = nullptr;  // let another mesh's shape go first, should this one have shared it
    KeepRevisions(mesh);
    TShape shape = TShaping(mesh).Make();
    KeepLooks(mesh, shape.Runs);
    Shape = Share(std::move(shape));
}

void TZylPrimitiveObj::TDrawRecord::KeepRevisions(const TZylPrimitiveObj& mesh) {
    PointsRevision = mesh.points_.DrawRevision();
    Seen = TZylPrimitiveArray::LatestRevision();
    Revisions.clear();
    for (const auto& list : mesh.lists_) Revisions.push_back(list->Revision());
}

void TZylPrimitiveObj::TDrawRecord::KeepLooks(const TZylPrimitiveObj& mesh, const std::vector<TRun>& runs) {
    FirstLook.reset();
    LaterLooks.clear();
    for (const TRun& run : runs) {
        const TLook look(*mesh.lists_[run.First]);
        if (FirstLook)
            LaterLooks.emplace_back(look);
        else
            FirstLook.emplace(look);
    }
}

std::size_t TZylPrimitiveObj::TDrawRecord::HashOf(const TShape& shape) {
    TFnv1a hash;
    for (const TRun& run : shape.Runs) {
        const std::size_t fields[] = {static_cast<std::size_t>(run.First),
                                      static_cast<std::size_t>(run.Last),
                                      run.Mode,
                                      run.Merged,
                                      run.Offset,
                                      run.Count,
                                      run.QuadOffset,
                                      run.QuadCount,
                                      run.HoldsQuads,
                                      run.QuadsOfStrips};
        hash.AddValues(std::span<const std::size_t>(fields));
    }
    hash.AddValues(std::span<const std::uint16_t>(shape.Short));
    hash.AddValues(std::span<const GLuint>(shape.Long));
    for (const auto& singles : shape.Singles) hash.AddValues(std::span<const float>(singles));
    return hash.Value();
}

std::shared_ptr<const TZylPrimitiveObj::TDrawRecord::TShape> TZylPrimitiveObj::TDrawRecord::Share(TShape&& shape) {
    shape.Hash = HashOf(shape);
    static std::unordered_multimap<std::size_t, std::weak_ptr<const TShape>> shapes;
    static std::size_t kept = 0;
    const auto [from, to] = shapes.equal_range(shape.Hash);
    for (auto known = from; known != to; ++known)
        if (auto found = known->second.lock(); found && *found == shape) return found;
    auto made = std::make_shared<const TShape>(std::move(shape));
    shapes.emplace(made->Hash, made);
    if (shapes.size() > 2 * kept + 64) {
        std::erase_if(shapes, [](const auto& entry) { return entry.second.expired(); });
        kept = shapes.size();
    }
    return made;
}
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

// A mesh renders in four steps: it is built if it is out of date, it sets its colour, it hands its points to
// OpenGL, and it draws its enabled lists, each in its look. A painting view gets the runs of the draw record, in
// which the lists that look alike share one rendering of their look and, where they can, one call. Picking names
// each list, and a look with handlers must be rendered for each: then the lists are drawn one by one.
void TZylPrimitiveObj::DoRender(TZylCustomView* view) {
    // Called by the DoRender of a program's class, the mesh takes its arrays back before the program's code goes on.
    const TKnownState::TOwnCode own;
    const TDeathWatch watch;
    if (!inited_) {
        const TKnownState::TForeignCode builders;  // they may raise handlers
        Init();
    }
    if (Abandoned(watch, this, view)) return;
    TZylObject::DoRender(view);
    HandOverPoints();
    const TScopeExit keep([] { TZylPrimitivePoints::Keep(); });
    if (view && view->Painting())
        DrawRuns(view);
    else
        DrawEachList(view);
}

void TZylPrimitiveObj::PrefetchRenderData() const {
    // The record is all that a painting view reads beyond the mesh object and the parts of its looks.
    Prefetch(drawRecord_.get(), sizeof(TDrawRecord));
}

void TZylPrimitiveObj::DrawRuns(TZylCustomView* view) {
    const TDrawRecord& record = DrawRecord();
    const TDrawRecord::TShape& shape = *record.Shape;
    for (std::size_t k = 0; k < shape.Runs.size(); ++k)
        if (record.LookOf(k).HasHandlers()) return DrawEachList(view);
    // No handler runs from here on, so the lists stay as the record has them.
    std::optional<TLook> inForce;
    for (std::size_t k = 0; k < shape.Runs.size(); ++k) {
        const TDrawRecord::TRun& run = shape.Runs[k];
        const TLook look = record.LookOf(k);
        if (look != inForce) {
            if (!RenderLook(view, look)) return;
            inForce = look;
        }
        // Where faces are not filled, the edges inside a merged face would show, which OpenGL leaves out.
        if (run.Merged && (run.Mode != GL_TRIANGLES || TKnownState::Current().PolygonsFilled()) && shape.Draw(run))
            continue;
        for (int i = run.First; i <= run.Last; ++i)
            if (Active(*lists_[i])) lists_[i]->ProceedDirectRendering();
    }
}

void TZylPrimitiveObj::DrawEachList(TZylCustomView* view) {
    // A handler may change the lists or delete the mesh, so each list is taken as it is when its turn comes.
    const TDeathWatch watch;
    std::optional<TLook> inForce;
    for (int i = 0; !Abandoned(watch, this, view) && i < PrimitiveCount(); ++i) {
        if (!Active(*lists_[i])) continue;
        if (const TLook look(*lists_[i]); look != inForce) {
            // Asked first: the handlers may delete the parts. Those that have any hear of every list.
            const bool handled = look.HasHandlers();
            if (!RenderLook(view, i)) continue;
            inForce = handled ? std::nullopt : std::optional(look);
        }
        const TNameScope name(view, this, i);  // raises OnNextID, whose handler may change the lists
        if (Abandoned(watch, this, view) || i >= PrimitiveCount() || !Active(*lists_[i])) continue;
        PrepareToDraw(view, TLook(*lists_[i]));
        lists_[i]->ProceedDirectRendering();
    }
}

void TZylPrimitiveObj::HandOverPoints() { points_.HandOver(DrawRecord().Shape->SinglesData()); }

const TZylPrimitiveObj::TDrawRecord& TZylPrimitiveObj::DrawRecord() {
    if (!drawRecord_) drawRecord_ = std::make_unique<TDrawRecord>();
    if (!drawRecord_->Fits(lists_, points_)) drawRecord_->Make(*this);
    return *drawRecord_;
}

bool TZylPrimitiveObj::RenderLook(TZylCustomView* view, int listIndex) {
    const TDeathWatch watch;
    for (std::size_t i = 0; i < std::tuple_size_v<decltype(TLook::Parts)>; ++i) {
        // Taken from the list when its turn comes, since the handlers of the part before may have changed it.
        TZylRender* const part = LookParts(*lists_[listIndex])[i];
        if (!part) continue;
        part->Render(view);
        if (Abandoned(watch, this, view) || listIndex >= PrimitiveCount()) return false;
    }
    PrepareToDraw(view, TLook(*lists_[listIndex]));
    return Active(*lists_[listIndex]);
}

bool TZylPrimitiveObj::RenderLook(TZylCustomView* view, const TLook& look) {
    const TDeathWatch watch;
    for (TZylRender* const part : look.Parts) {
        if (!part) continue;
        part->Render(view);
        if (Abandoned(watch, this, view)) return false;
    }
    PrepareToDraw(view, look);
    return true;
}

void TZylPrimitiveObj::PrepareToDraw(TZylCustomView*, const TLook& look) {
    // A part's render may have drawn another mesh, which has taken the arrays.
    if (!points_.HandedOver()) HandOverPoints();
    const bool textured = look.Textured && (!look.Texture() || look.Texture()->Shows());
    SetCapability(GL_TEXTURE_2D, textured);
    if (!textured) return;
    if (textureFlags_.EnvMapping()) {
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    }
    SetCapability(GL_TEXTURE_GEN_S, textureFlags_.EnvMapping());
    SetCapability(GL_TEXTURE_GEN_T, textureFlags_.EnvMapping());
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
