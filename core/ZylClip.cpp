#include "core/ZylClip.h"

#include "core/ZylGL.h"
#include "core/ZylObj.h"
#include "host/Published.h"

namespace korvu {
namespace {

const bool registered = RegisterRenderComponents(kCorePage, {&TZylClip::Class()});

constexpr std::string_view kPlaneKeys[] = {"x", "y", "z", "w"};

}  // namespace

const TClass& TZylClip::Class() {
    using T = TZylClip;
    static const TPublished table[] = {
        EnumProperty("ID", &T::ID, &T::SetID, TZylClipIdsStr),
        Property("x", &T::x, &T::SetX),
        Property("y", &T::y, &T::SetY),
        Property("z", &T::z, &T::SetZ),
        Property("w", &T::w, &T::SetW),
        Nested("Transformation", &T::Transformation),
        Reference("View", &T::View, &T::SetView),
        Property("Cached", &T::Cached, &T::SetCached, false),
    };
    static const TClass info = Describe<T, TZylRender>("TZylClip", table);
    return info;
}

double TZylClip::GetPlane(int index) const { return index >= 0 && index < 4 ? plane_[index] : -1; }

void TZylClip::SetPlane(int index, double value) {
    if (index >= 0 && index < 4) plane_[index] = value;
}

void TZylClip::DoRender(TZylCustomView*) {
    glClipPlane(GL_CLIP_PLANE0 + id_, plane_.data());
    glEnable(GL_CLIP_PLANE0 + id_);
}

void TZylClip::DoDisable(TZylCustomView*) { glDisable(GL_CLIP_PLANE0 + id_); }

void TZylClip::WriteValues(IZylExchange& exchange) {
    TZylRender::WriteValues(exchange);
    exchange.addtag("ID", id_, TZylClipIdsStr);  // the tag's second "ID", after the reference number
    for (int i = 0; i < 4; ++i) exchange.addtag(kPlaneKeys[i], plane_[i], kDefaultPlane[i]);
}

void TZylClip::ReadValues(IZylExchange& exchange) {
    TZylRender::ReadValues(exchange);
    id_ = exchange.getenums<TZylClipIds>("ID", TZylClipIdsStr);
    for (int i = 0; i < 4; ++i) plane_[i] = exchange.getvalue(kPlaneKeys[i], plane_[i]);
}

}  // namespace korvu
