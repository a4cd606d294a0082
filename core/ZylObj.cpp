#include "core/ZylObj.h"

#include <algorithm>

#include "core/ZylAttr.h"
#include "core/ZylGL.h"
#include "core/ZylMat.h"
#include "core/ZylTex.h"
#include "host/Published.h"

namespace korvu {
namespace {

std::vector<const TClass*>& RenderClasses() {
    static std::vector<const TClass*> classes;
    return classes;
}

/// cmNone, and a value beyond the modes, leave the material alone.
bool TracksColor(TZylColorAsMaterial mode) { return mode != cmNone && InTable(TZylColorAsMaterialStr, mode); }

}  // namespace

const TClass& TZylObject::Class() {
    using T = TZylObject;
    static const TPublished table[] = {
        Property("ObjectName", &T::ObjectName, &T::SetObjectName, ""),
        Nested("Color", &T::Color),
        Nested("Transformation", &T::Transformation),
        Property("ProjectionEnabled", &T::ProjectionEnabled, &T::SetProjectionEnabled, false),
        Nested("Coordinates", &T::Coordinates),
        Event("OnTransform", &T::OnTransform),
        Event("OnAfterRender", &T::OnAfterRender),
        Event("OnBeforeRender", &T::OnBeforeRender),
    };
    static const TClass info = Describe<T, TZylRender>("TZylObject", table);
    return info;
}

TZylObject::TZylObject(TComponent* owner) : TZylRender(owner) { Watch(color_); }

void TZylObject::SetTexture(TZylTexture* value) { texture_ = value; }

void TZylObject::SetAttributes(TZylAttributes* value) { attributes_ = value; }

void TZylObject::SetMaterial(TZylMaterial* value) { material_ = value; }

void TZylObject::SetName(const std::string& value) {
    const bool follow = ObjectName() == Name() && !(Owner() && Owner()->ComponentState().Contains(csLoading));
    TZylRender::SetName(value);
    if (follow) SetObjectName(value);
}

void TZylObject::RenderBody(TZylCustomView* view) {
    const TDeathWatch watch;
    const TNameScope name(view, this, -1);  // raises OnNextID
    if (Abandoned(watch, this, view)) return;
    const TScopeExit endColorMaterial([tracked = TracksColor(colorAsMaterial_)] {
        if (!tracked) return;
        glDisable(GL_COLOR_MATERIAL);
        SetLastRenderedMaterial(nullptr);  // the colour has overwritten a part of it
    });
    TZylRender::RenderBody(view);
}

void TZylObject::DoRender(TZylCustomView*) {
    glColor4fv(color_.GetParams().data());
    if (!TracksColor(colorAsMaterial_)) return;
    constexpr GLenum kModes[] = {GL_AMBIENT, GL_DIFFUSE, GL_SPECULAR, GL_EMISSION, GL_AMBIENT_AND_DIFFUSE};
    // The mode comes first: enabling at once copies the colour into whichever part is being tracked.
    glColorMaterial(GL_FRONT_AND_BACK, kModes[colorAsMaterial_ - cmAmbient]);
    glEnable(GL_COLOR_MATERIAL);
}

void TZylObject::Assign(const TPersistent* source) {
    TZylRender::Assign(source);
    if (const auto* object = dynamic_cast<const TZylObject*>(source)) {
        objectID_ = object->objectID_;
        color_.Assign(&object->color_);
    }
}

void TZylObject::WriteValues(IZylExchange& exchange) {
    TZylRender::WriteValues(exchange);
    exchange.addtag("ObjectID", objectID_, -1);
    exchange.addtag("Textured", Textured(), false);
    exchange.addtag("ColorAsMaterial", colorAsMaterial_, TZylColorAsMaterialStr);
    exchange.AddRef("Attributes", Attributes());
    exchange.AddRef("Texture", Texture());
    exchange.AddRef("Material", Material());
    color_.WriteComp(exchange, "Color");
}

void TZylObject::ReadValues(IZylExchange& exchange) {
    TZylRender::ReadValues(exchange);
    objectID_ = exchange.getvalue("ObjectID", objectID_);
    SetTextured(exchange.getvalue("Textured", false));
    colorAsMaterial_ = exchange.getenums<TZylColorAsMaterial>("ColorAsMaterial", TZylColorAsMaterialStr);
    for (const std::string_view link : {"Attributes", "Texture", "Material"}) exchange.GetRef(link, this);
}

TZylExchangeable* TZylObject::ReadComp(IZylExchange& exchange, const TXMLTag& tag) {
    auto* const part = ReadPart(exchange, tag, {{"Color", &color_}});
    return part ? part : TZylRender::ReadComp(exchange, tag);
}

void TZylObject::ReadRef(IZylExchange& exchange) {
    SetAttributes(exchange.GetRefObj<TZylAttributes>("Attributes", this));
    SetTexture(exchange.GetRefObj<TZylTexture>("Texture", this));
    SetMaterial(exchange.GetRefObj<TZylMaterial>("Material", this));
}

bool RegisterRenderClass(const TClass& cls) {
    if (!GetRenderClass(cls.Name())) RenderClasses().push_back(&cls);
    return RegisterClasses({&cls});
}

bool RegisterRenderComponents(std::string_view page, std::initializer_list<const TClass*> classes) {
    for (const TClass* cls : classes) RegisterRenderClass(*cls);
    return RegisterComponents(page, classes);
}

const TClass* GetRenderClass(std::string_view name) {
    const auto& classes = RenderClasses();
    const auto found = std::ranges::find_if(classes, [=](const TClass* cls) { return SameText(cls->Name(), name); });
    return found == classes.end() ? nullptr : *found;
}

const std::vector<const TClass*>& GetRenderClassList() { return RenderClasses(); }

}  // namespace korvu
