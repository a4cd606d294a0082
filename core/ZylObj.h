#pragma once

// Objects, the scene tree, and the classes that a scene document may name.

#include <deque>

#include "core/ZylComp.h"

namespace korvu {

class TZylAnchor;
class TZylAttributes;
class TZylMaterial;
class TZylTexture;

/// Which colour of the material follows the object's colour.
enum TZylColorAsMaterial : int { cmNone, cmAmbient, cmDiffuse, cmSpecular, cmEmission, cmAmbientDiffuse };
inline constexpr std::string_view TZylColorAsMaterialStr[] = {"cmNone",     "cmAmbient",  "cmDiffuse",
                                                              "cmSpecular", "cmEmission", "cmAmbientDiffuse"};

/// The base of everything that draws geometry and can be picked.
class TZylObject : public TZylRender {
    KORVU_CLASS
public:
    explicit TZylObject(TComponent* owner);

    /// A number for the program's own use; documents keep it.
    int ObjectID() const { return objectID_; }
    void SetObjectID(int value) { objectID_ = value; }

    TZylColor& Color() { return color_; }
    const TZylColor& Color() const { return color_; }
    virtual void SetColor(const TZylColor& value) { color_.Assign(&value); }
    TZylColorAsMaterial ColorAsMaterial() const { return colorAsMaterial_; }
    void SetColorAsMaterial(TZylColorAsMaterial value) { colorAsMaterial_ = value; }

    /// Descendants draw with these. Changing them gives no notice.
    virtual bool Textured() const { return textured_; }
    virtual void SetTextured(bool value) { textured_ = value; }
    TZylTexture* Texture() const { return texture_.Get(); }
    virtual void SetTexture(TZylTexture* value);
    TZylAttributes* Attributes() const { return attributes_.Get(); }
    virtual void SetAttributes(TZylAttributes* value);
    TZylMaterial* Material() const { return material_.Get(); }
    virtual void SetMaterial(TZylMaterial* value);

    /// `ObjectName` follows the name for as long as the two agree, except while a form is being read.
    void SetName(const std::string& value) override;

    /// Copies `ObjectID` and the colour, but not the links.
    void Assign(const TPersistent* source) override;
    void WriteValues(IZylExchange& exchange) override;
    void ReadValues(IZylExchange& exchange) override;
    TZylExchangeable* ReadComp(IZylExchange& exchange, const TXMLTag& tag) override;
    void ReadRef(IZylExchange& exchange) override;

protected:
    /// Adds the object's selection name.
    void RenderBody(TZylCustomView* view) override;
    /// Sets the colour; descendants draw after it.
    void DoRender(TZylCustomView* view) override;

private:
    int objectID_ = -1;
    TZylColor color_;
    TZylColorAsMaterial colorAsMaterial_ = cmNone;
    bool textured_ = false;
    TLink<TZylTexture> texture_;
    TLink<TZylAttributes> attributes_;
    TLink<TZylMaterial> material_;
};

/// Setting `skip` passes over the node's items and its OnTraverseUp.
using TZylTraverseDownEvent = std::function<void(TObject* sender, TZylRender* item, int level, bool& skip)>;
using TZylTraverseEvent = std::function<void(TObject* sender, TZylRender* item, int level)>;

/// A list of components that are rendered in order inside the node's transformation.
///
/// An item is direct in one node at most: its `Node` and its change link point there, and if that node is also
/// its owner, removing it frees it. Any number of nodes may share an item besides (AddIndirect). An item that is
/// destroyed leaves every list. A position outside the list raises EListError, and an item through which the node
/// would contain itself raises Exception.
class TZylNode : public TZylCustomNode {
    KORVU_CLASS
public:
    explicit TZylNode(TComponent* owner);
    ~TZylNode() override;

    int Count() const { return static_cast<int>(entries_.size()); }
    TZylRender* GetItems(int index) const;
    /// Overwrites an entry and nothing else: no item is linked, unlinked or freed. Null leaves a gap.
    void SetItems(int index, TZylRender* item);
    /// The item's first position; -1 when it has none.
    virtual int IndexOf(const TZylRender* item) const;

    /// These take the item out of its present node first, also when that is this one.
    int Add(TZylRender* item) override;
    virtual void Insert(int index, TZylRender* item);
    /// Lists the item at the end besides, and leaves it where it is listed directly.
    virtual int AddIndirect(TZylRender* item);

    int Remove(TZylRender* item) override;
    virtual void Delete(int index);
    /// Deletes all items, the last one first, and frees the anchor.
    virtual void Clear();

    virtual void Exchange(int i, int j);
    /// `newIndex` is limited to the list.
    virtual void Move(int curIndex, int newIndex);

    /// A hidden node for what the items refer to or share, made at the first call. It is saved with them but never
    /// rendered. Null when a handler of the notice of its making has deleted it or this node.
    TZylAnchor* GetAnchor();

    /// The last item of this very list with exactly that `ObjectName`; null when there is none.
    TZylRender* FindItem(std::string_view name) const;
    /// Searches all levels, each node before its items and its anchor after them.
    TZylRenderArray FindItemList(const TClass& cls, std::string_view name) const;
    TZylRenderArray FindItemList(const TClass& cls) const;
    TZylRenderArray FindItemList(std::string_view name) const;
    /// The items of all levels, anchors included, that are not nodes.
    int CountAllItems(bool enabledOnly) const;

    void RenderItems(TZylCustomView* view);
    /// Walks all levels with this node's three OnTraverse events.
    void Traverse();

    /// Passes the change on and drops the cache.
    void SubChange(TObject* sender) override;

    /// Disabled items are not written.
    void WriteValues(IZylExchange& exchange) override;
    TZylExchangeable* ReadComp(IZylExchange& exchange, const TXMLTag& tag) override;

    /// Takes the place of RenderItems.
    TZylRenderEvent OnRender;
    TZylTraverseDownEvent OnTraverseDown;
    TZylTraverseEvent OnTraverse;
    TZylTraverseEvent OnTraverseUp;
    /// Tells of items that come and go (twice when a direct one goes), of the node's own end, and of the
    /// components that its owners gain and lose.
    TNoticeEvent OnNotification{*this};

protected:
    void DoRender(TZylCustomView* view) override;
    KORVU_KEEPS_KNOWN_STATE(TZylNode)
    void Unlist(TZylRender* item) override;

private:
    struct TEntry;

    void RefuseCycle(const TZylRender* item) const;
    void InsertEntry(int index, TZylRender* item, bool direct);
    void RemoveEntry(int index);
    /// The position of the first entry found that matches, -1 when none does.
    template <class Predicate>
    int FindEntry(Predicate matches) const;
    int IndexOfEntry(const TEntry* wanted) const;
    void ListChanged();
    void Collect(const TClass& cls, TZylRenderArray& found) const;
    void TraverseLevel(const TLink<TZylNode>& root, int level);

    /// The items of the entries, which a render reads from here, in one array: gathered again after each change.
    const std::vector<TZylRender*>& Items();

    std::deque<std::unique_ptr<TEntry>> entries_;
    std::vector<TZylRender*> items_;
    bool itemsStale_ = true;
    TLink<TZylAnchor> anchor_;
};

/// A node that starts disabled.
class TZylAnchor : public TZylNode {
    KORVU_CLASS
public:
    explicit TZylAnchor(TComponent* owner);

protected:
    KORVU_KEEPS_KNOWN_STATE(TZylAnchor)
};

/// Lets documents and forms name the class; a second registration is ignored. Returns true, as RegisterClasses does.
bool RegisterRenderClass(const TClass& cls);
/// Registers render classes and puts them on a palette page.
bool RegisterRenderComponents(std::string_view page, std::initializer_list<const TClass*> classes);
/// The render class of that name, in any letter case; null when there is none.
const TClass* GetRenderClass(std::string_view name);
/// In order of registration.
const std::vector<const TClass*>& GetRenderClassList();

}  // namespace korvu
