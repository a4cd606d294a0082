#pragma once

// The bases of all scene components, and what they know of the view that renders them.

#include <memory>
#include <typeinfo>
#include <vector>

#include "core/ZylClass.h"
#include "host/Controls.h"

/// In a class of the library whose DoRender keeps to what the library knows of OpenGL's state, among its protected
/// members: says so of objects of exactly this class.
#define KORVU_KEEPS_KNOWN_STATE(Class) \
    bool KeepsKnownState() const override { return typeid(*this) == typeid(Class); }

namespace korvu {

class TZylCustomNode;
class TZylDisplayList;

/// An axis cross: solid lines along the positive axes and dashed ones along the negative. Hidden at first.
class TZylCoordinates : public TZylRenderProperty {
    KORVU_CLASS
public:
    bool Visible() const { return visible_; }
    void SetVisible(bool value) { Update(visible_, value); }
    /// Of each half-axis.
    float Length() const { return length_; }
    void SetLength(float value) { Update(length_, value); }

    /// Axis 0 is X. Raises EListError outside 0..2.
    TColor GetColor(int axis) const;
    void SetColor(int axis, TColor value);
    TColor ColorX() const { return GetColor(0); }
    TColor ColorY() const { return GetColor(1); }
    TColor ColorZ() const { return GetColor(2); }
    void SetColorX(TColor value) { SetColor(0, value); }
    void SetColorY(TColor value) { SetColor(1, value); }
    void SetColorZ(TColor value) { SetColor(2, value); }

    void Render() override;
    void Assign(const TPersistent* source) override;
    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;

private:
    static constexpr std::array<TColor, 3> kAxisColors{clRed, clLime, clBlue};

    void DrawHalfAxes(float length) const;

    bool visible_ = false;
    float length_ = 1;
    std::array<TColor, 3> colors_ = kAxisColors;
};

/// The view as cameras and components see it while they render. All sizes are device pixels.
class TZylCustomView : public TCustomControl {
    KORVU_CLASS
public:
    TZylDrawMode DrawMode() const { return drawMode_; }
    /// Is this a render for the eye? In every other one, objects push selection names.
    bool Painting() const { return drawMode_ == dmWindow || drawMode_ == dmBitmap; }

    /// The size of the frame being rendered: the window's, or the bitmap's.
    int RenderWidth() const { return renderWidth_; }
    int RenderHeight() const { return renderHeight_; }

    /// The centre of the pick region, from the top left corner, and its size.
    int PickX() const { return pick_.X; }
    int PickY() const { return pick_.Y; }
    int SelectWidth() const { return selectWidth_; }
    int SelectHeight() const { return selectHeight_; }
    void SetSelectWidth(int value) { selectWidth_ = value; }
    void SetSelectHeight(int value) { selectHeight_ = value; }

    /// Hands out the frame's next selection name, for item `num` of an object or, with -1, for the object itself.
    virtual int GetNextID(TObject* obj, int num) = 0;

protected:
    using TCustomControl::TCustomControl;

    TZylDrawMode drawMode_ = dmNothing;
    int renderWidth_ = 0, renderHeight_ = 0;
    TPoint pick_;

private:
    int selectWidth_ = 5, selectHeight_ = 5;
};

/// Gives what is drawn in the scope a selection name, unless the view is only painting.
class TNameScope {
public:
    TNameScope(TZylCustomView* view, TObject* obj, int num);
    TNameScope(const TNameScope&) = delete;
    TNameScope& operator=(const TNameScope&) = delete;
    ~TNameScope();

private:
    bool pushed_;
};

/// A component with a change link and a place in scene documents.
class TZylComponent : public TComponent, public TZylExchangeable {
    KORVU_CLASS
public:
    explicit TZylComponent(TComponent* owner) : TComponent(owner) {}

    /// Fires the change link.
    virtual void Changed();

    /// Takes over the source's change link, and fires it.
    void Assign(const TPersistent* source) override;
    void WriteValues(IZylExchange& exchange) override;
    /// A name that cannot be taken is passed over.
    void ReadValues(IZylExchange& exchange) override;

    /// The change link. Whoever holds the component sets it: a node for its items, a view for its camera.
    TNotifyEvent OnChange;

protected:
    /// Stores a value and, if it is new, calls Changed.
    template <class T>
    void Update(T& field, const std::type_identity_t<T>& value) {
        if (Store(field, value)) Changed();
    }
};

/// A component with a transformation.
class TZylTransformed : public TZylComponent {
    KORVU_CLASS
public:
    explicit TZylTransformed(TComponent* owner);

    TZylTransformation& Transformation() { return transformation_; }
    const TZylTransformation& Transformation() const { return transformation_; }
    void SetTransformation(const TZylTransformation& value);

    /// The modelview matrix of the last render. A camera always keeps it, a render component while
    /// `ProjectionEnabled`; otherwise null.
    const TZylMatrix* ProjectionMatrix() const { return projectionMatrix_.get(); }

    /// Hears of the changes of what the component holds, and passes them on as its own.
    virtual void SubChange(TObject* sender);

    void Assign(const TPersistent* source) override;
    void WriteValues(IZylExchange& exchange) override;
    TZylExchangeable* ReadComp(IZylExchange& exchange, const TXMLTag& tag) override;

protected:
    /// Points the change link of an owned property object at SubChange.
    void Watch(TZylProperty& part);

    void KeepProjectionMatrix(bool keep);
    /// Fills the projection matrix, if there is one, from OpenGL.
    void CaptureProjectionMatrix();
    /// A point of the other's frame in this component's; the zero vector unless both have a projection matrix.
    TZylMathVector PointFrom(const TZylTransformed* other, const TZylMathVector& v) const;

private:
    TZylTransformation transformation_;
    std::unique_ptr<TZylMatrix> projectionMatrix_;
};

/// A component that renders into a view: an object, a node, or state such as a light or a material.
class TZylRender : public TZylTransformed {
    KORVU_CLASS
public:
    explicit TZylRender(TComponent* owner) : TZylTransformed(owner) { Watch(coordinates_); }
    ~TZylRender() override;

    /// Call it from a view's OnRender. Inside the component's transformation it raises OnBeforeRender, draws the
    /// axis cross and the component, and raises OnAfterRender. A disabled component only switches its state off,
    /// and one that is still being read does nothing; so does every component in a frame whose view a handler has
    /// deleted.
    virtual void Render(TZylCustomView* view);
    /// Switches off what the component switches on.
    virtual void Disable(TZylCustomView* view) { DoDisable(view); }
    /// Asks the memory for what a render reads beyond the component itself, which must be in the caches or on its
    /// way there. A node calls it for the item after the one that it renders. It reads and changes nothing.
    virtual void PrefetchRenderData() const {}

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool value) { Update(enabled_, value); }

    /// Free text by which nodes find the component.
    const std::string& ObjectName() const { return objectName_; }
    void SetObjectName(const std::string& value) { objectName_ = value; }

    /// The node that lists the component directly. Setting it to null frees a component that the node owns.
    TZylCustomNode* Node() const { return node_.Get(); }
    void SetNode(TZylCustomNode* value);

    TZylCoordinates& Coordinates() { return coordinates_; }

    /// A cached component is recorded the next time that `View` paints it, and replayed from then on. It keeps
    /// that look until ClearCache; only a node does this by itself, when one of its items changes.
    bool Cached() const { return cached_; }
    virtual void SetCached(bool value);
    /// A cached component that has no view takes the first one that renders it.
    TZylCustomView* View() const { return view_.Get(); }
    virtual void SetView(TZylCustomView* value);
    bool IsMyView(const TZylCustomView* view) const { return view && view == View(); }
    void ClearCache() { cache_.reset(); }

    /// Keep the modelview matrix of each render, for ProjectVector.
    bool ProjectionEnabled() const { return projectionEnabled_; }
    void SetProjectionEnabled(bool value);
    /// A point of the other's frame in this component's, as both were last rendered. The zero vector unless both
    /// keep their matrix.
    virtual TZylMathVector ProjectVector(const TZylTransformed* other, const TZylMathVector& v) const;
    /// The same for a point of the world that the view's camera looks at.
    virtual TZylMathVector ProjectVector(const TZylCustomView* view, const TZylMathVector& v) const;

    /// Copies `Enabled`, `ObjectName`, `OnTransform` and the steps of the transformation.
    void Assign(const TPersistent* source) override;
    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;

    /// Takes the place of `Transformation`: the handler multiplies onto the modelview matrix what it likes.
    TNotifyEvent OnTransform;
    TZylRenderEvent OnBeforeRender;
    TZylRenderEvent OnAfterRender;

protected:
    /// Applies the transformation and raises OnBeforeRender.
    virtual void BeforeRender(TZylCustomView* view);
    /// All that follows BeforeRender: the axis cross, DoRender or its recording, and AfterRender.
    virtual void RenderBody(TZylCustomView* view);
    /// Draws the component, or sets its state.
    virtual void DoRender(TZylCustomView* view);
    /// Raises OnAfterRender.
    virtual void AfterRender(TZylCustomView* view);
    virtual void DoDisable(TZylCustomView* view);
    /// Does DoRender keep to what the library knows of OpenGL's state, so that the knowledge may stay in force
    /// across it? Otherwise it is forgotten before and after. Only a class of the library says so, and only of
    /// objects of exactly its own class (KORVU_KEEPS_KNOWN_STATE): the DoRender of a program's class that derives
    /// from it may make OpenGL calls of its own.
    virtual bool KeepsKnownState() const { return false; }

    /// Asks the memory for these bytes, which need not be valid.
    static void Prefetch(const void* data, std::size_t bytes) {
        constexpr std::size_t kLine = 64;
        const auto* const begin = static_cast<const char*>(data);
        for (std::size_t at = 0; begin && at < bytes; at += kLine) __builtin_prefetch(begin + at);
    }
    /// Has a handler deleted the component or the view since the watch began? Then the render stops where it is.
    /// Safe with a component or a view that has gone.
    static bool Abandoned(const TDeathWatch& watch, const TZylRender* component, const TZylCustomView* view);

private:
    friend class TZylCustomNode;

    void RenderThroughCache(TZylCustomView* view);
    /// DoRender, with what the library knows of OpenGL's state forgotten around it unless it keeps to that.
    void RenderItself(TZylCustomView* view);

    std::string objectName_;
    bool enabled_ = true;
    bool cached_ = false;
    bool projectionEnabled_ = false;
    TLink<TZylCustomNode> node_;
    TWatchedLink<TZylCustomView> view_{[this] { ClearCache(); }};
    std::shared_ptr<TZylDisplayList> cache_;
    TZylCoordinates coordinates_;
};

using TZylRenderArray = std::vector<TZylRender*>;

/// What a render component knows of the node that lists it; TZylNode is the real thing.
class TZylCustomNode : public TZylRender {
    KORVU_CLASS
public:
    using TZylRender::TZylRender;

    /// Both return the item's position; -1 when there is none.
    virtual int Add(TZylRender* item) = 0;
    virtual int Remove(TZylRender* item) = 0;

protected:
    /// Takes a direct item off the list and never frees it.
    virtual void Unlist(TZylRender* item) = 0;

    /// Points the item's `Node` at `node` without adding it there, after taking it off the list of its old one.
    static void SetNodeDirect(TZylRender* item, TZylCustomNode* node);

private:
    friend class TZylRender;
};

}  // namespace korvu
