#include "core/ZylComp.h"

#include "core/ZylCam.h"
#include "core/ZylDisplayList.h"
#include "core/ZylGL.h"
#include "core/ZylKnownState.h"
#include "core/ZylView.h"
#include "host/Published.h"

namespace korvu {
namespace {

constexpr std::string_view kAxisColorKeys[] = {"ColorX", "ColorY", "ColorZ"};

}  // namespace

const TClass& TZylCoordinates::Class() {
    using T = TZylCoordinates;
    static const TPublished table[] = {
        Property("Visible", &T::Visible, &T::SetVisible), Property("Length", &T::Length, &T::SetLength),
        Property("ColorX", &T::ColorX, &T::SetColorX),    Property("ColorY", &T::ColorY, &T::SetColorY),
        Property("ColorZ", &T::ColorZ, &T::SetColorZ),
    };
    static const TClass info = Describe<T, TZylRenderProperty>("TZylCoordinates", table);
    return info;
}

TColor TZylCoordinates::GetColor(int axis) const {
    CheckIndex(axis, colors_.size());
    return colors_[axis];
}

void TZylCoordinates::SetColor(int axis, TColor value) {
    CheckIndex(axis, colors_.size());
    Update(colors_[axis], value);
}

void TZylCoordinates::Render() {
    if (!visible_) return;
    const TAttribScope attributes;
    for (const GLenum capability : {GL_LIGHTING, GL_BLEND, GL_FOG, GL_LINE_SMOOTH}) glDisable(capability);
    glLineWidth(1);
    ApplyLineStipple(lsSolid);
    DrawHalfAxes(length_);
    ApplyLineStipple(lsDot, 10);
    DrawHalfAxes(-length_);
}

void TZylCoordinates::DrawHalfAxes(float length) const {
    glBegin(GL_LINES);
    for (int axis = 0; axis < 3; ++axis) {
        std::array<float, 3> tip{};
        tip[axis] = length;
        glColor4fv(ColorParams(colors_[axis]).data());
        glVertex3f(0, 0, 0);
        glVertex3f(tip[0], tip[1], tip[2]);
    }
    glEnd();
}

void TZylCoordinates::Assign(const TPersistent* source) {
    if (const auto* other = dynamic_cast<const TZylCoordinates*>(source)) {
        visible_ = other->visible_;
        length_ = other->length_;
        colors_ = other->colors_;
        Changed();
    }
}

void TZylCoordinates::WriteValues(IZylExchange& exchange) {
    exchange.addtag("Visible", visible_, false);
    exchange.addtag("Length", length_, 1.0);
    for (int axis = 0; axis < 3; ++axis)
        exchange.addtag(kAxisColorKeys[axis], IZylExchange::int2hex(colors_[axis]),
                        IZylExchange::int2hex(kAxisColors[axis]));
}

void TZylCoordinates::ReadValues(IZylExchange& exchange) {
    SetVisible(exchange.getvalue("Visible", visible_));
    SetLength(exchange.getvalue("Length", length_));
    for (int axis = 0; axis < 3; ++axis)
        SetColor(axis,
                 IZylExchange::hex2int(exchange.getvalue(kAxisColorKeys[axis], IZylExchange::int2hex(colors_[axis]))));
}

const TClass& TZylCustomView::Class() {
    static const TClass info = Describe<TZylCustomView, TCustomControl>("TZylCustomView");
    return info;
}

TNameScope::TNameScope(TZylCustomView* view, TObject* obj, int num) : pushed_(view && !view->Painting()) {
    if (pushed_) glPushName(view->GetNextID(obj, num));
}

TNameScope::~TNameScope() {
    if (pushed_) glPopName();
}

const TClass& TZylComponent::Class() {
    static const TClass info = Describe<TZylComponent, TComponent>("TZylComponent");
    return info;
}

void TZylComponent::Changed() {
    if (OnChange) OnChange(this);
}

void TZylComponent::Assign(const TPersistent* source) {
    if (const auto* other = dynamic_cast<const TZylComponent*>(source)) {
        OnChange = other->OnChange;
        Changed();
    }
}

void TZylComponent::WriteValues(IZylExchange& exchange) {
    exchange.AddAsRef("ID", this);
    exchange.addtag("Name", Name(), "");
}

void TZylComponent::ReadValues(IZylExchange& exchange) {
    exchange.GetAsRef("ID", this);
    try {
        SetName(exchange.getvalue("Name", Name()));
    } catch (const EComponentError&) {
        // Documents refer to components by number, so one can do without its name.
    }
}

const TClass& TZylTransformed::Class() {
    static const TClass info = Describe<TZylTransformed, TZylComponent>("TZylTransformed");
    return info;
}

TZylTransformed::TZylTransformed(TComponent* owner) : TZylComponent(owner) { Watch(transformation_); }

void TZylTransformed::Watch(TZylProperty& part) {
    part.OnChange = [this](TObject* sender) { SubChange(sender); };
}

void TZylTransformed::SetTransformation(const TZylTransformation& value) {
    transformation_.Assign(&value);
    Changed();
}

void TZylTransformed::SubChange(TObject*) { Changed(); }

void TZylTransformed::KeepProjectionMatrix(bool keep) {
    if (keep != (projectionMatrix_ != nullptr)) projectionMatrix_ = keep ? std::make_unique<TZylMatrix>() : nullptr;
}

void TZylTransformed::CaptureProjectionMatrix() {
    if (!projectionMatrix_) return;
    TZylDisplayList::RunLive(this, [this] {
        if (projectionMatrix_) projectionMatrix_->PickGLModelviewMatrix();
    });
}

TZylMathVector TZylTransformed::PointFrom(const TZylTransformed* other, const TZylMathVector& v) const {
    if (!projectionMatrix_ || !other || !other->projectionMatrix_) return ZEROVEC;
    return projectionMatrix_->ProjectMatrix(*other->projectionMatrix_, v);
}

void TZylTransformed::Assign(const TPersistent* source) {
    if (const auto* other = dynamic_cast<const TZylTransformed*>(source))
        transformation_.Assign(&other->transformation_);
    TZylComponent::Assign(source);
}

void TZylTransformed::WriteValues(IZylExchange& exchange) {
    TZylComponent::WriteValues(exchange);
    transformation_.WriteComp(exchange, "Transformation");
}

TZylExchangeable* TZylTransformed::ReadComp(IZylExchange& exchange, const TXMLTag& tag) {
    return ReadPart(exchange, tag, {{"Transformation", &transformation_}});
}

const TClass& TZylRender::Class() {
    using T = TZylRender;
    static const TPublished table[] = {
        Property("Enabled", &T::Enabled, &T::SetEnabled, true),
        Reference("Node", &T::Node, &T::SetNode),
    };
    static const TClass info = Describe<T, TZylTransformed>("TZylRender", table);
    return info;
}

TZylRender::~TZylRender() { Destroying(); }

// Any handler may delete the component, the view or anything else. The chain looks after each step that can raise
// one and stops where it is once the component or the view has gone; a view that has gone renders nothing more.

void TZylRender::Render(TZylCustomView* view) {
    if (ComponentState().Contains(csLoading) || TDeathWatch::DiedLately(view)) return;
    const TKnownState::TOwnCode own;
    if (!enabled_) return DoDisable(view);
    const TDeathWatch watch;
    const TMatrixScope matrix;
    BeforeRender(view);
    if (!Abandoned(watch, this, view)) RenderBody(view);
}

bool TZylRender::Abandoned(const TDeathWatch& watch, const TZylRender* component, const TZylCustomView* view) {
    return watch.AnyDied() && (watch.Died(component) || watch.Died(view));
}

void TZylRender::BeforeRender(TZylCustomView* view) {
    if (OnTransform) {
        const TDeathWatch watch;
        RaiseInRender(OnTransform, this);
        if (Abandoned(watch, this, view)) return;
    } else {
        Transformation().Execute();
    }
    CaptureProjectionMatrix();
    RaiseInRender(OnBeforeRender, view);
}

void TZylRender::RenderBody(TZylCustomView* view) {
    const TDeathWatch watch;
    coordinates_.Render();
    if (cached_)
        RenderThroughCache(view);
    else
        RenderItself(view);
    if (!Abandoned(watch, this, view)) AfterRender(view);
}

void TZylRender::RenderThroughCache(TZylCustomView* view) {
    if (!view_) SetView(view);
    // Selection names are handed out anew in each frame, and an outer recording takes this component in whole.
    if (!IsMyView(view) || !view->Painting() || TZylDisplayList::Recording()) return RenderItself(view);

    const bool replayable = cache_ && cache_->Replayable();
    if (!replayable) cache_ = std::make_shared<TZylDisplayList>();
    // A change during the drawing drops the cache, but the list must last until the drawing is done.
    const std::shared_ptr<TZylDisplayList> list = cache_;
    if (replayable)
        list->Replay();
    else
        list->Record([&] { RenderItself(view); });
}

void TZylRender::RenderItself(TZylCustomView* view) {
    if (KeepsKnownState()) return DoRender(view);
    const TKnownState::TForeignCode apart;
    DoRender(view);
}

void TZylRender::DoRender(TZylCustomView*) {}

void TZylRender::AfterRender(TZylCustomView* view) { RaiseInRender(OnAfterRender, view); }

void TZylRender::DoDisable(TZylCustomView*) {}

void TZylRender::SetNode(TZylCustomNode* value) {
    if (value == Node()) return;
    if (value) {
        value->Add(this);
        return;
    }
    const TLink<TZylRender> owned(Owner() == Node() ? this : nullptr);
    TZylCustomNode::SetNodeDirect(this, nullptr);
    delete owned.Get();
}

void TZylRender::SetCached(bool value) {
    cached_ = value;
    if (!value) ClearCache();
}

void TZylRender::SetView(TZylCustomView* value) {
    ClearCache();
    view_ = value;
}

void TZylRender::SetProjectionEnabled(bool value) {
    projectionEnabled_ = value;
    if (!Designing()) KeepProjectionMatrix(value);
}

TZylMathVector TZylRender::ProjectVector(const TZylTransformed* other, const TZylMathVector& v) const {
    return PointFrom(other, v);
}

TZylMathVector TZylRender::ProjectVector(const TZylCustomView* view, const TZylMathVector& v) const {
    const auto* const viewWithCamera = dynamic_cast<const TZylView*>(view);
    return viewWithCamera ? ProjectVector(viewWithCamera->Camera(), v) : ZEROVEC;
}

void TZylRender::Assign(const TPersistent* source) {
    if (const auto* other = dynamic_cast<const TZylRender*>(source)) {
        enabled_ = other->enabled_;
        objectName_ = other->objectName_;
        OnTransform = other->OnTransform;
    }
    TZylTransformed::Assign(source);
}

void TZylRender::WriteValues(IZylExchange& exchange) {
    TZylTransformed::WriteValues(exchange);
    exchange.addtag("Enabled", enabled_, true);
    exchange.addtag("Cached", cached_, false);
    exchange.addtag("ProjectionEnabled", projectionEnabled_, false);
    exchange.addtag("ObjectName", objectName_, "");
}

void TZylRender::ReadValues(IZylExchange& exchange) {
    SetEnabled(exchange.getvalue("Enabled", enabled_));
    SetCached(exchange.getvalue("Cached", cached_));
    const std::string objectName = exchange.getvalue("ObjectName", objectName_);
    SetProjectionEnabled(exchange.getvalue("ProjectionEnabled", false));
    TZylTransformed::ReadValues(exchange);
    objectName_ = objectName;  // last, because an empty one follows the name
}

const TClass& TZylCustomNode::Class() {
    static const TClass info = Describe<TZylCustomNode, TZylRender>("TZylCustomNode");
    return info;
}

void TZylCustomNode::SetNodeDirect(TZylRender* item, TZylCustomNode* node) {
    TZylCustomNode* const old = item->Node();
    item->node_ = node;
    if (old) old->Unlist(item);
}

}  // namespace korvu
