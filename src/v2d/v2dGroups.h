#pragma once
// Groups collect the display objects of one owner (plus its handles, shown
// only while the owner is selected); layers collect the objects added while
// they were current, to show, lock or hide them together.

#include "v2d/v2dLists.h"

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace sy
{

class TObject;
class Tv2dLayer;
class Tv2dLayerNode;
class Tv2dVisibility;

class Tv2dGroupNode : public Tv2dStoredBlock
{
public:
    // Holds one count on node.
    Tv2dGroupNode(Tv2dObjectNode* node, Tv2dLayerNode* layerNode);
    // The same for the plain node of a view list (see CountPlain).
    Tv2dGroupNode(Tv2dObjectNode* node, Tv2dLayerNode* layerNode, Tv2dObjectRefNode::TPlainTarget)
        : Node(node->CountPlain()), LayerNode(layerNode)
    {
    }
    // Removes the layer node, then the node (unlinked and released).
    ~Tv2dGroupNode();
    Tv2dGroupNode(const Tv2dGroupNode&) = delete;
    Tv2dGroupNode& operator=(const Tv2dGroupNode&) = delete;

    bool Saved = false;
    uint8_t SavedState = 0;
    Tv2dObjectNode* Node;
    Tv2dLayerNode* LayerNode;

    void Select();
    void SetPale();
    void Hide();
    void SaveAndHighlight();
    void RestoreState();
    void SetInitialState(uint8_t groupState);
    Tv2dObject* GetObject() const { return Node->Object; }
};

class Tv2dGroup : public Tv2dListInterface
{
public:
    explicit Tv2dGroup(TObject* owner) : Owner(owner) {}
    ~Tv2dGroup() override { Clear(); }

    bool Highlighted = false;
    std::vector<std::unique_ptr<Tv2dGroupNode>> Handles;
    TObject* Owner;
    uint8_t State = 0;
    bool StateChanged = false;
    bool HasIndexed = false;
    std::vector<std::unique_ptr<Tv2dGroupNode>> Objects;
    // Where its group nodes are made (nullptr: the heap).
    Tv2dNodeStore* Store = nullptr;

    void AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    void AddDirtyBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    void AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas) override;
    void CollectViewLists(Tv2dIntegerArray& numbers) override;

    void AddObject(Tv2dObjectNode* node, Tv2dLayerNode* layerNode);
    // What AddObject does for the plain node of a view list whose object
    // has the group's owner already, the state it takes given (the one
    // SetInitialState gives): a run of objects of one owner and layer
    // (Tv2dViewManager::AddObjects) takes the state once.
    void AddPlainObject(Tv2dObjectNode* node, Tv2dLayerNode* layerNode, uint8_t state);
    // The state SetInitialState gives an object on the layer (nullptr:
    // none) in this group.
    uint8_t InitialStateOn(const Tv2dLayer* layer) const;
    // Room for this many more objects.
    void ReserveObjects(size_t count);
    void AddHandle(Tv2dObjectNode* node, Tv2dLayerNode* layerNode);
    void Select();
    void SetPale();
    void Hide();
    void SetNormal();
    void Highlight();
    bool IsEmpty() const { return Objects.empty() && Handles.empty(); }
    void MarkIndexed() { HasIndexed = true; }
    void Clear();
};

class Tv2dGroupList
{
public:
    Tv2dGroupList() = default;
    Tv2dGroupList(const Tv2dGroupList&) = delete;
    Tv2dGroupList& operator=(const Tv2dGroupList&) = delete;
    ~Tv2dGroupList() { Clear(); }

    Tv2dGroup* Find(const TObject* owner) const;
    std::unique_ptr<Tv2dGroup> Extract(const TObject* owner);
    Tv2dGroup& FindOrCreate(TObject* owner);
    Tv2dGroup& AddObject(Tv2dObjectNode* node, Tv2dLayerNode* layerNode, TObject* owner);
    Tv2dGroup& AddHandle(Tv2dObjectNode* node, TObject* owner, Tv2dLayerNode* layerNode);
    int Count() const { return int(fTable.size()); }
    // Where the groups made from now on make their nodes (nullptr: the heap).
    Tv2dNodeStore* Store = nullptr;
    bool IsEmpty() const { return fTable.empty() && (!fNoOwnerGroup || fNoOwnerGroup->IsEmpty()); }
    void Clear();
    template <class F> void ForEachGroup(F&& f) const
    {
        for (const auto& [owner, group] : fTable)
            f(*group);
        if (fNoOwnerGroup)
            f(*fNoOwnerGroup);
    }

private:
    std::unordered_map<const TObject*, std::unique_ptr<Tv2dGroup>> fTable;
    std::unique_ptr<Tv2dGroup> fNoOwnerGroup;
    // The group found last (a painter adds all of its objects in a row);
    // forgotten when it leaves the table.
    mutable const TObject* fLastOwner = nullptr;
    mutable Tv2dGroup* fLastGroup = nullptr;
};

// A layer's reference node.
class Tv2dLayerNode : public Tv2dObjectRefNode
{
public:
    Tv2dLayerNode(Tv2dObjectNode* target, Tv2dLayer* layer) : Tv2dObjectRefNode(target), Layer(layer) {}
    Tv2dLayerNode(Tv2dObjectNode* target, Tv2dLayer* layer, TPlainTarget plain)
        : Tv2dObjectRefNode(target, plain), Layer(layer)
    {
    }
    Tv2dLayer* Layer;
};

class Tv2dLayerObjects final : public Tv2dObjectList
{
public:
    explicit Tv2dLayerObjects(Tv2dLayer* layer) : Layer(layer) {}
    Tv2dLayer* Layer;
    // The layer frees itself when its last node leaves it.
    void NodeRemoved(Tv2dObjectNode* node) override;
};

class Tv2dLayer : public Tv2dListInterface
{
public:
    explicit Tv2dLayer(std::string name);
    ~Tv2dLayer() override;

    std::string Name;
    std::unique_ptr<Tv2dLayerObjects> Objects;
    uint8_t State = 0; // 0 shown, 2 locked, 4 hidden
    Tv2dLayer* Next = nullptr;
    Tv2dLayer* Prev = nullptr;
    Tv2dVisibility* Visibility = nullptr;

    Tv2dLayerNode* AddNode(Tv2dObjectNode* node);
    // The same for the plain node of a view list (see CountPlain), in line.
    Tv2dLayerNode* AddPlainNode(Tv2dObjectNode* node);
    void Show();
    void Lock();
    void Hide();
    void AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    void AddDirtyBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    void AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas) override;
    void CollectViewLists(Tv2dIntegerArray& numbers) override;
    void InsertBefore(Tv2dLayer* layer);
    void Unlink();
    // Unlinks and frees the layer; its visibility forgets it as current
    // layer and cursor first.
    void Free();
};

class Tv2dVisibility
{
public:
    Tv2dVisibility();
    ~Tv2dVisibility();
    Tv2dVisibility(const Tv2dVisibility&) = delete;
    Tv2dVisibility& operator=(const Tv2dVisibility&) = delete;

    Tv2dLayer* Head;
    Tv2dLayer* Tail;
    Tv2dLayer* Cursor;
    Tv2dLayer* Current = nullptr;
    // Where the layers make their nodes (nullptr: the heap).
    Tv2dNodeStore* Store = nullptr;

    void First() { Cursor = Head->Next; }
    void Next()
    {
        if (!Eof())
            Cursor = Cursor->Next;
    }
    bool Eof() const { return Cursor == Tail; }
    Tv2dLayer* Find(const std::string& name) const;
    Tv2dLayer* FindOrAdd(const std::string& name);
    void SetCurrent(const std::string& name);
    void ClearCurrent() { Current = nullptr; }
    void DeleteAtCursor();
    void Clear();
    // A layer that is about to free itself.
    void Forget(Tv2dLayer& layer);
};

inline Tv2dLayerNode* Tv2dLayer::AddPlainNode(Tv2dObjectNode* node)
{
    auto* n = new (Visibility ? Visibility->Store : nullptr) Tv2dLayerNode(node, this, {});
    Objects->AddLast(n);
    return n;
}

} // namespace sy
