#pragma once
// View lists hold display objects in drawing order: one marker node per draw
// level, an object of level L linked in front of the marker of L. Buffered
// view lists also keep their content as a bitmap that is copied instead of
// drawing the objects again. The display list is the ordered set of view
// lists of one view manager plus the list of invisible objects.

#include "v2d/v2dLists.h"

#include "v2d/Render/v2dDevice.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace sy
{

class Tv2dCanvas;

// A marker without object; not counted.
class Tv2dIndexNode : public Tv2dObjectNode
{
public:
    Tv2dIndexNode() : Tv2dObjectNode(nullptr, 0) {}
    Tv2dObjectNode* AddRef() override { return this; }
    Tv2dObjectNode* CloneNode() const override { return new Tv2dIndexNode(); }
    void Release() override;
    Tv2dObjectNode* CreateRef() override { return new Tv2dIndexNode(); }
    bool IsMarker() const override { return true; }
};

class Tv2dViewList : public Tv2dObjectList
{
public:
    Tv2dViewList(int32_t index, int32_t slotCount);
    ~Tv2dViewList() override;

    bool Dirty = false;
    std::vector<Tv2dIndexNode*> Markers;
    int32_t Index;
    // Where the nodes of added objects are made (nullptr: the heap).
    Tv2dNodeStore* Store = nullptr;

    void CopyFrom(const Tv2dObjectList& list, bool cloneObjects) override;
    std::unique_ptr<Tv2dObjectList> Clone(bool cloneObjects) const override;
    void AddFirst(Tv2dObjectNode* node) override;
    void AddLast(Tv2dObjectNode* node) override;
    void NodeRemoved(Tv2dObjectNode* node) override;
    void NodeAdded(Tv2dObjectNode* node) override;
    int Count() const override { return fCount - int(Markers.size()); }
    bool IsEmpty() const override { return Count() == 0; }
    void Clear() override;
    virtual void PrepareBuffer(Tv2dCanvas&) { Dirty = false; }
    virtual void MarkDirty() { Dirty = true; }
    void InsertByLevel(Tv2dObjectNode* node);
    void Reinsert(Tv2dObjectNode* node);
    bool BringToFront(Tv2dObjectNode* node);
    bool SendToBack(Tv2dObjectNode* node);

    int32_t SlotCount() const { return int32_t(Markers.size()); }
    Tv2dObjectNode* AddObjectByLevel(Tv2dObject* object, uint32_t order = 0);
    Tv2dObjectNode* AddObjectOnTop(Tv2dObject* object);
    Tv2dObjectNode* AddObjectAtBottom(Tv2dObject* object);
    void DrawDirect(Tv2dCanvas& canvas) { Tv2dObjectList::Draw(canvas); }
    virtual bool IsBuffered() const { return false; }

protected:
    void LinkBefore(Tv2dObjectNode* marker, Tv2dObjectNode* node);
    void LinkAfter(Tv2dObjectNode* marker, Tv2dObjectNode* node);

private:
    // The nodes linked in place by level with an order, per level in the
    // order of the list (so by order): a node painted again goes in right
    // after the last of its level with no later order, found by a binary
    // search instead of a walk through a long level. Raised nodes and nodes
    // without order are not kept, so they are passed over. A removed node
    // leaves a hole (no node) that a node of that place fills again; holes
    // are swept out when they are many.
    struct TOrdered
    {
        uint32_t Order;
        Tv2dObjectNode* Node;
    };
    struct TLevelOrder
    {
        std::vector<TOrdered> Entries;
        size_t Holes = 0;
        void SweepHoles();
    };
    std::vector<TLevelOrder> fOrdered;
    void LinkInOrder(int32_t level, Tv2dObjectNode* node);
};

class Tv2dBufferedViewList : public Tv2dViewList
{
public:
    using Tv2dViewList::Tv2dViewList;

    std::unique_ptr<Tv2dDeviceBitmap> Bitmap;
    int32_t BitmapLeft = 0;
    int32_t BitmapTop = 0;
    TColorRef TransparentColor = clWhite;
    int32_t InfiniteCount = 0;

    void Clear() override;
    std::unique_ptr<Tv2dObjectList> Clone(bool cloneObjects) const override;
    void NodeRemoved(Tv2dObjectNode* node) override;
    void NodeAdded(Tv2dObjectNode* node) override;
    void Draw(Tv2dCanvas& canvas) override;
    void Transform(const TgeoTransform2D& transformation) override;
    void PrepareBuffer(Tv2dCanvas& canvas) override;
    void MarkDirty() override;
    bool IsBuffered() const override { return true; }

    void RebuildBuffer(Tv2dCanvas& canvas);
    void RenderToBitmap(const Tv2dDeviceRect& rect, Tv2dCanvas& canvas);
    void DrawAt(int32_t x, int32_t y, Tv2dCanvas& canvas);
};

class Tv2dDisplayList
{
public:
    explicit Tv2dDisplayList(int32_t slotCount);
    ~Tv2dDisplayList();
    Tv2dDisplayList(const Tv2dDisplayList&) = delete;
    Tv2dDisplayList& operator=(const Tv2dDisplayList&) = delete;

    std::unique_ptr<Tv2dObjectList> Invisible;
    std::vector<std::unique_ptr<Tv2dViewList>> ViewLists;

    // Where the nodes of added objects are made (nullptr: the heap); given
    // to the view lists, also to those added later.
    void SetStore(Tv2dNodeStore* store);

    int ViewListCount() const { return int(ViewLists.size()); }
    int ClampIndex(int i) const;
    Tv2dViewList& GetViewList(int i) const { return *ViewLists[size_t(ClampIndex(i))]; }
    int AddViewList(int32_t slotCount, bool buffered);
    Tv2dObjectNode* AddByLevel(Tv2dObject* object, int i, uint32_t order = 0);
    Tv2dObjectNode* AddOnTop(Tv2dObject* object, int i);
    Tv2dObjectNode* AddAtBottom(Tv2dObject* object, int i);
    Tv2dObjectNode* AddInvisible(Tv2dObject* object, int32_t n);
    void DrawAll(Tv2dCanvas& canvas);
    void DrawDirect(Tv2dCanvas& canvas);
    void PrepareBuffers(Tv2dCanvas& canvas);
    void InvalidateAll();
    void Invalidate(const Tv2dIntegerArray& numbers);
    void AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas);
    void CollectBoxes(TgeoBoundingBoxList2D& boxes, Tv2dCanvas* canvas);
    void Transform(const TgeoTransform2D& transformation);
    bool BringToFront(Tv2dObjectNode* node);
    // The view lists from first up to (not including) end; end -1: all.
    void DrawComposite(Tv2dCanvas& canvas, int32_t originX, int32_t originY, bool directBuffered,
                       int first = 0, int end = -1);
    std::unique_ptr<Tv2dDeviceBitmap> RenderRect(Tv2dCanvas& canvas, const Tv2dDeviceRect& rect,
                                                 int32_t& left, int32_t& top, bool clipToViewport,
                                                 bool directBuffered, int first = 0, int end = -1);

private:
    Tv2dNodeStore* fStore = nullptr;
};

} // namespace sy
