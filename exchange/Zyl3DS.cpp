#include "exchange/Zyl3DS.h"

#include <algorithm>

#include "host/Published.h"

namespace korvu {
namespace {

const bool registered = RegisterComponents(kCorePage, {&TZyl3DS::Class()});

constexpr std::string_view kViewportNames[] = {"vpAutomatic", "vpViewport0", "vpViewport1",
                                               "vpViewport2", "vpViewport3", "vpViewport4"};
constexpr std::string_view kActionNames[] = {"acSmoothSplit", "acSmoothMerge", "acTextures",
                                             "acCameras",     "acLights",      "acTriangles"};

/// The unit vector from a viewport's centre to the eye; nothing for a view that is not given by a direction.
std::optional<TZylMathVector> EyeDirection(const T3DSViewportData& viewport) {
    switch (viewport.ViewType) {
        case T3DSViewportData::vtTop: return ToVec(0, 1, 0);
        case T3DSViewportData::vtBottom: return ToVec(0, -1, 0);
        case T3DSViewportData::vtRight: return ToVec(1, 0, 0);
        case T3DSViewportData::vtLeft: return ToVec(-1, 0, 0);
        case T3DSViewportData::vtFront: return ToVec(0, 0, 1);
        case T3DSViewportData::vtBack: return ToVec(0, 0, -1);
        case T3DSViewportData::vtUser: {
            const double level = std::abs(std::cos(viewport.VertAngle));
            return ToVec(std::sin(viewport.HorizAngle) * level, std::sin(viewport.VertAngle),
                         std::cos(viewport.HorizAngle) * level);
        }
        default: return std::nullopt;
    }
}

/// From how far a camera sees as much of the scene, top to bottom, as the viewport did. It is 1 where the distance
/// makes no difference, and where the viewport gives none.
double ViewingDistance(const T3DSViewportData& viewport, const TZylCamera& camera) {
    const auto* const perspective = dynamic_cast<const TZylPerspectiveCamera*>(&camera);
    if (!perspective) return 1;
    const double height = (viewport.Height > 0 ? viewport.Height : viewport.Width) / viewport.Zoom;
    const double distance = height / 2 / std::tan(Radians(perspective->ViewAngle()) / 2);
    return distance > 0 && std::isfinite(distance) ? distance : 1;
}

void LookThrough(TZylCamera& camera, const T3DSCameraData& data) {
    camera.LookAt(data.Position, data.Target, data.Bank);
    camera.SetViewNear(static_cast<float>(data.Near));
    camera.SetViewFar(static_cast<float>(data.Far));
}

}  // namespace

const TClass& TZyl3DS::Class() {
    using T = TZyl3DS;
    static const TPublished table[] = {
        Reference("LightNode", &T::LightNode, &T::SetLightNode),
        Reference("Camera", &T::Camera, &T::SetCamera),
        Reference("Material", &T::Material, &T::SetMaterial),
        Reference("Attributes", &T::Attributes, &T::SetAttributes),
        EnumProperty("ActiveViewport", &T::ActiveViewport, &T::SetActiveViewport, kViewportNames),
        EnumProperty("Actions", &T::Actions, &T::SetActions, kActionNames),
        Event("OnLoadTexture", &T::OnLoadTexture),
    };
    static const TClass info = Describe<T, TZylCustomExchange>("TZyl3DS", table);
    return info;
}

void TZyl3DS::Clear() {
    TZylCustomExchange::Clear();
    cameras_.clear();
    for (T3DSViewportData& viewport : viewports_) viewport.Clear();
    for (const TLink<TZylNode>& node : {TLink(ObjectNode()), lightNode_})
        if (node) node.Get()->Clear();
}

const T3DSCameraData* TZyl3DS::GetCameraData(int index) const {
    return index >= 0 && index < std::ssize(cameras_) ? &cameras_[index] : nullptr;
}

T3DSViewportData* TZyl3DS::GetViewportData(int index) {
    return index >= 0 && index < std::ssize(viewports_) ? &viewports_[index] : nullptr;
}

void TZyl3DS::SetDefaultViewport(int index) {
    if (GetViewportData(index)) defaultViewport_ = index;
}

void TZyl3DS::SetCameraViewport() {
    TZylCamera* const camera = Camera();
    const T3DSViewportData* const viewport =
        GetViewportData(activeViewport_ == vpAutomatic ? defaultViewport_ : activeViewport_ - vpViewport0);
    if (!camera || !viewport) return;

    if (viewport->ViewType == T3DSViewportData::vtCamera) {
        const auto found = std::ranges::find(cameras_, viewport->CameraName, &T3DSCameraData::Name);
        if (found != cameras_.end()) LookThrough(*camera, *found);
    } else if (const auto direction = EyeDirection(*viewport)) {
        camera->LookAt(viewport->Centre + *direction * ViewingDistance(*viewport, *camera), viewport->Centre, 0);
    }
}

}  // namespace korvu
