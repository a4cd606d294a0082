#include "objects/ZylPrimitiveObj.h"

#include <algorithm>

#include "core/ZylAttr.h"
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
    if (!inited_) Init();
    if (Abandoned(watch, this, view)) return;
    TZylObject::DoRender(view);
    points_.BeforeRender(view);
    const TScopeExit takeBack([view] { TZylPrimitivePoints::AfterRender(view); });

    // The lists of a shape all look alike. Unless a handler wants to hear of each one, the state is set once.
    std::optional<TLook> inForce;
    for (int i = 0; !Abandoned(watch, this, view) && i < PrimitiveCount(); ++i) {
        if (!Active(*lists_[i])) continue;
        if (const TLook look(*lists_[i]); look != inForce) {
            inForce = look.HasHandlers() ? std::nullopt : std::optional(look);
            if (!RenderLook(view, i)) continue;
        }
        const TNameScope name(view, this, i);
        if (!Abandoned(watch, this, view)) lists_[i]->ProceedDirectRendering();
    }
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
    if (storeMode_ != smDefault) points_.WriteComp(exchange, "Points");
    if (storeMode_ == smAll) {
        for (const auto& list : lists_) list->WriteComp(exchange, "Primitive");
        exchange.addtag("Inited", inited_, false);
    }
    exchange.addtag("StoreMode", storeMode_, TZylStoreModeStr);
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
