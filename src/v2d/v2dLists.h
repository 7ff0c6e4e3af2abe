#pragma once
// Doubly linked lists of reference-counted nodes that hold the display
// objects of a scene. One display object has one owning (plain) node, which
// frees it, and any number of reference nodes that stand for the plain node
// elsewhere (its group, its layer, the range index, query results). A node
// leaves its list without being freed while other holders still count on it.

#include "v2d/v2dNodeStore.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace sy
{

class Tv2dObject;
class Tv2dCanvas;
class Tv2dClipRegion;
class Tv2dGroup;
class Tv2dObjectList;
class TgeoBoundingBox2D;
class TgeoBoundingBoxList2D;
class TgeoTransform2D;

// View list numbers, each once.
class Tv2dIntegerArray
{
public:
    bool Contains(int32_t value) const;
    void AddUnique(int32_t value);
    int Count() const { return int(fItems.size()); }
    int32_t Get(int index) const { return fItems[size_t(index)]; }

private:
    std::vector<int32_t> fItems;
};

// Everything that answers for a set of display objects.
class Tv2dListInterface
{
public:
    virtual ~Tv2dListInterface() = default;
    virtual void AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) = 0;
    virtual void AddDirtyBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) = 0;
    virtual void AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas) = 0;
    virtual void CollectViewLists(Tv2dIntegerArray& numbers) = 0;
};

class Tv2dObjectNode : public Tv2dStoredBlock
{
public:
    // A plain node owns the object.
    Tv2dObjectNode(Tv2dObject* object, int32_t viewList) : Object(object), ViewList(viewList) {}
    Tv2dObjectNode(const Tv2dObjectNode&) = delete;
    Tv2dObjectNode& operator=(const Tv2dObjectNode&) = delete;

    Tv2dGroup* GroupTag = nullptr;
    Tv2dObjectNode* Next = nullptr;
    Tv2dObjectNode* Prev = nullptr;
    int32_t RefCount = 0;
    // Moved to the end of its draw level while its owner is selected or
    // pale; it goes back to its place when the owner is normal again.
    bool Raised = false;
    Tv2dObject* Object;
    Tv2dObjectList* List = nullptr;
    int32_t ViewList;
    // Its place among the objects of its draw level, in the order of their
    // first painting (0: none, it goes last): an owner painted again takes
    // the places of its former objects, so what was selected before does
    // not change what is drawn over what.
    uint32_t Order = 0;
    // The level under which its view list keeps it among the ordered nodes
    // (-1: not kept there).
    int32_t OrderedLevel = -1;

    virtual void SetGroupTag(Tv2dGroup* group) { GroupTag = group; }
    virtual Tv2dGroup* GetGroupTag() const { return GroupTag; }
    virtual Tv2dObjectNode* AddRef();
    // A node without holders frees itself once it is in no list.
    virtual Tv2dObjectNode* CloneNode() const;
    virtual void Release();
    virtual Tv2dObjectNode* GetNode() { return this; }
    virtual Tv2dObjectNode* CreateRef();
    // A count on a node that is known to be the plain node of a view list
    // (not a marker, not a reference): what AddRef does, without the call.
    // A view counts its new nodes so two or three times each.
    Tv2dObjectNode* CountPlain()
    {
        ++RefCount;
        return this;
    }
    void InsertAfter(Tv2dObjectNode* node) { node->Link(this, Next); }
    void InsertBefore(Tv2dObjectNode* node) { node->Link(Prev, this); }
    void Remove();
    void Unlink();
    bool IsInList() const { return List != nullptr; }
    bool HasSameObject(const Tv2dObjectNode& other) const { return Object == other.Object; }
    // Markers of view lists hold no object.
    virtual bool IsMarker() const { return false; }

protected:
    virtual ~Tv2dObjectNode();
    void Link(Tv2dObjectNode* prev, Tv2dObjectNode* next)
    {
        Prev = prev;
        Next = next;
        prev->Next = this;
        next->Prev = this;
    }
};

// Stands for a plain node (its target, counted); shares the object.
class Tv2dObjectRefNode : public Tv2dObjectNode
{
public:
    // In line: a view makes two or three of them for every object it shows.
    explicit Tv2dObjectRefNode(Tv2dObjectNode* target)
        : Tv2dObjectNode(target->Object, target->ViewList), Target(target->AddRef())
    {
    }
    // For a target known to be a plain node (see CountPlain).
    struct TPlainTarget
    {
    };
    Tv2dObjectRefNode(Tv2dObjectNode* target, TPlainTarget)
        : Tv2dObjectNode(target->Object, target->ViewList), Target(target->CountPlain())
    {
    }
    Tv2dObjectNode* Target;

    void SetGroupTag(Tv2dGroup* group) override;
    Tv2dGroup* GetGroupTag() const override;
    Tv2dObjectNode* CloneNode() const override;
    // Not counted: frees itself unless it is in a list.
    void Release() override;
    Tv2dObjectNode* GetNode() override { return Target; }
    Tv2dObjectNode* CreateRef() override;

protected:
    ~Tv2dObjectRefNode() override;
};

class Tv2dObjectIterator;

class Tv2dObjectList : public Tv2dListInterface
{
public:
    Tv2dObjectList();
    ~Tv2dObjectList() override;
    Tv2dObjectList(const Tv2dObjectList&) = delete;
    Tv2dObjectList& operator=(const Tv2dObjectList&) = delete;

    void AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    void AddDirtyBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    void AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas) override;
    void CollectViewLists(Tv2dIntegerArray& numbers) override;
    virtual void Clear();
    virtual void CopyFrom(const Tv2dObjectList& list, bool cloneObjects);
    virtual std::unique_ptr<Tv2dObjectList> Clone(bool cloneObjects) const;
    virtual void AddFirst(Tv2dObjectNode* node);
    // In line: a list of a final class that keeps these two is filled
    // without a call per node (a layer gets a node for every object).
    virtual void AddLast(Tv2dObjectNode* node)
    {
        NodeAdded(node);
        fTail->InsertBefore(node);
    }
    virtual void NodeRemoved(Tv2dObjectNode* node);
    virtual void NodeAdded(Tv2dObjectNode* node)
    {
        ++fCount;
        ++fVersion;
        node->List = this;
    }
    virtual bool Contains(const Tv2dObject* object) const;
    virtual void Draw(Tv2dCanvas& canvas);
    virtual void Transform(const TgeoTransform2D& transformation);
    void First() { fCursor = fHead->Next; }
    bool Eof() const { return fCursor == fTail || fCursor == fHead || fCursor == nullptr; }
    void Next()
    {
        if (!Eof())
            fCursor = fCursor->Next;
    }
    Tv2dObject* Current() const;
    Tv2dObjectNode* CurrentNode() const { return Eof() ? nullptr : fCursor; }
    virtual int Count() const { return fCount; }
    virtual bool IsEmpty() const { return fHead->Next == fTail; }
    void DeleteCurrent();
    bool RemoveOwner(const void* owner);
    bool RemoveOwner2(const void* owner) { return RemoveOwner(owner); }
    std::unique_ptr<Tv2dObjectIterator> CreateIterator() const;
    void CollectBoxes(TgeoBoundingBoxList2D& boxes, Tv2dCanvas* canvas);
    // Walks every node that has an object.
    template <class F> void ForEachNode(F&& f) const
    {
        for (Tv2dObjectNode* n = fHead->Next; n && n != fTail;)
        {
            Tv2dObjectNode* next = n->Next;
            if (n->Object)
                f(*n);
            n = next;
        }
    }
    Tv2dObjectNode* Head() const { return fHead; }
    Tv2dObjectNode* Tail() const { return fTail; }

    static bool IsBoxVisible(const TgeoBoundingBox2D& box, const TgeoBoundingBox2D& visible,
                             const Tv2dCanvas& canvas);

protected:
    int32_t fCount = 0;
    // Counts the changes of the list's nodes and of their geometry
    // (Transform): what a draw kept of the objects holds while it stays.
    uint64_t fVersion = 0;
    Tv2dObjectNode* fHead;
    Tv2dObjectNode* fTail;
    Tv2dObjectNode* fCursor;

private:
    struct TKeptBounds;
    std::unique_ptr<TKeptBounds> fKept;
    void DrawOnScreen(Tv2dCanvas& canvas, const TgeoBoundingBox2D& visible);
};

class Tv2dObjectIterator
{
public:
    explicit Tv2dObjectIterator(const Tv2dObjectList& list)
        : fHead(list.Head()), fTail(list.Tail()), fCursor(list.Head()->Next)
    {
    }
    void First() { fCursor = fHead->Next; }
    bool Eof() const { return fCursor == fTail; }
    void Next();
    Tv2dObject* Current() const;
    void SetCursor(Tv2dObjectNode* node) { fCursor = node; }
    Tv2dObjectNode* CurrentNode() const { return Eof() ? nullptr : fCursor; }

private:
    Tv2dObjectNode* fHead;
    Tv2dObjectNode* fTail;
    Tv2dObjectNode* fCursor;
};

} // namespace sy
