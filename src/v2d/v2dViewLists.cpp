/*
 * Keeps display objects in lists sorted by draw level and paints them directly or from a cached
 * bitmap. Level L occupies the stretch between Markers[L-1] (the head for level 0) and Markers[L],
 * so linking next to a marker chooses the level; fOrdered adds a sorted index for nodes with an
 * order. NodeAdded and NodeRemoved mark the list dirty. A buffered list then drops its bitmap, and
 * PrepareBuffer must run before Draw can copy a new one. The display list paints its view lists by
 * index, so later ones cover earlier ones.
 */
#include "v2d/v2dViewLists.h"

#include "v2d/v2dObjects.h"

#include "v2d/Render/v2dCanvas.h"

#include "Geometry2D/geoBoundingBox2D.h"

#include <algorithm>
#include <cstdlib>

namespace sy
{

namespace
{
// The ordered nodes' searches by order. The classic algorithms: the range
// forms with a projection do not build with every compiler of the fuzz build.
struct TByOrder
{
    // Both argument orders are needed: equal_range compares entry with value and value with entry,
    // while upper_bound puts the value first.
    template <class E>
    bool operator()(const E& entry, uint32_t order) const
    {
        return entry.Order < order;
    }
    template <class E>
    bool operator()(uint32_t order, const E& entry) const
    {
        return order < entry.Order;
    }
};
} // namespace

void Tv2dIndexNode::Release()
{
    // Markers come from plain new, so they are deleted here. The pointer in the list's Markers is
    // not updated.
    Unlink();
    delete this;
}

// ---------------------------------------------------------------- view list

Tv2dViewList::Tv2dViewList(int32_t index, int32_t slotCount) : Index(index)
{
    // A negative count is clamped, as it would turn into a huge size_t; the loop then makes no
    // marker.
    Markers.reserve(size_t(std::max(slotCount, 0)));
    for (int32_t i = 0; i < slotCount; ++i)
    {
        auto* m = new Tv2dIndexNode();
        Markers.push_back(m);
        Tv2dObjectList::AddLast(m);
    }
    // Markers are not content, so the new list starts clean.
    Dirty = false;
}

Tv2dViewList::~Tv2dViewList()
{
    // The base destructor frees every node still linked, markers included.
    Markers.clear();
}

void Tv2dViewList::Clear()
{
    First();
    while (!Eof())
    {
        // Markers stay linked, so the pointers in Markers remain valid and the emptied list can be
        // filled again. The loop relies on DeleteCurrent to move the cursor on.
        if (CurrentNode()->IsMarker())
            Next();
        else
            DeleteCurrent();
    }
}

void Tv2dViewList::CopyFrom(const Tv2dObjectList& list, bool cloneObjects)
{
    // Copying onto itself would clear the source first.
    if (&list == this)
        return;
    Clear();
    // The source's markers are skipped because this list has its own. Appending in source order
    // keeps the drawing order.
    for (Tv2dObjectNode* n = list.Head()->Next; n && n != list.Tail(); n = n->Next)
        if (!n->IsMarker())
            AddLast(cloneObjects ? n->CloneNode() : n->CreateRef());
}

std::unique_ptr<Tv2dObjectList> Tv2dViewList::Clone(bool cloneObjects) const
{
    auto c = std::make_unique<Tv2dViewList>(Index, 100);
    c->CopyFrom(*this, cloneObjects);
    return c;
}

void Tv2dViewList::AddFirst(Tv2dObjectNode* node)
{
    if (node->Object)
        node->Object->SetLevel(0);
    Tv2dObjectList::AddFirst(node);
}

void Tv2dViewList::AddLast(Tv2dObjectNode* node)
{
    if (node->Object)
        node->Object->SetLevel(101);
    Tv2dObjectList::AddLast(node);
}

void Tv2dViewList::NodeRemoved(Tv2dObjectNode* node)
{
    // OrderedLevel is -1 for nodes outside the index, such as raised ones or those without an
    // order.
    if (node->OrderedLevel >= 0 && size_t(node->OrderedLevel) < fOrdered.size())
    {
        TLevelOrder& ix = fOrdered[size_t(node->OrderedLevel)];
        // Several nodes may share an order, so the search narrows to that run and the pointer
        // decides. It works only if the node's Order has not changed since it was linked.
        auto [first, end] = std::equal_range(ix.Entries.begin(), ix.Entries.end(), node->Order, TByOrder{});
        for (; first != end; ++first)
            if (first->Node == node)
            {
                // The entry keeps its Order, so the array stays sorted for the binary searches,
                // and nothing has to be shifted.
                first->Node = nullptr;
                ++ix.Holes;
                break;
            }
        // Sweeping waits until more than 64 holes make up over half of the entries: 65 holes among
        // 129 entries are swept, among 130 not yet. So the cost of a sweep is spread over many
        // removals.
        if (ix.Holes > 64 && 2 * ix.Holes > ix.Entries.size())
            ix.SweepHoles();
    }
    node->OrderedLevel = -1;
    Tv2dObjectList::NodeRemoved(node);
    MarkDirty();
}

void Tv2dViewList::NodeAdded(Tv2dObjectNode* node)
{
    Tv2dObjectList::NodeAdded(node);
    // The call is virtual: in a buffered list it also discards the bitmap.
    MarkDirty();
}

void Tv2dViewList::LinkBefore(Tv2dObjectNode* marker, Tv2dObjectNode* node)
{
    NodeAdded(node);
    marker->InsertBefore(node);
}

void Tv2dViewList::LinkAfter(Tv2dObjectNode* marker, Tv2dObjectNode* node)
{
    // Despite its name, marker can be any linked node; LinkInOrder also passes ordinary nodes and
    // the head.
    NodeAdded(node);
    marker->InsertAfter(node);
}

void Tv2dViewList::TLevelOrder::SweepHoles()
{
    // This shifts the entries, so positions found before the call are no longer valid.
    std::erase_if(Entries, [](const TOrdered& e) { return e.Node == nullptr; });
    Holes = 0;
}

// Links the node behind the last one of its level with an order not later than its own, and
// records it in the index. InsertByLevel guarantees the preconditions: level is a valid slot and
// the order is not 0.
void Tv2dViewList::LinkInOrder(int32_t level, Tv2dObjectNode* node)
{
    if (fOrdered.size() < Markers.size())
        fOrdered.resize(Markers.size());
    TLevelOrder& ix = fOrdered[size_t(level)];
    const uint32_t order = node->Order;
    // a new object (the latest order) after no hole, as a painter adds them:
    // it goes last, no search
    if (ix.Entries.empty() || (ix.Entries.back().Order <= order && ix.Entries.back().Node != nullptr))
    {
        // With no ordered node yet, the node goes to the very start of the level, below the raised
        // nodes and those without order.
        LinkAfter(!ix.Entries.empty() ? ix.Entries.back().Node
                  : level == 0        ? Head()
                                      : Markers[size_t(level - 1)],
                  node);
        node->OrderedLevel = level;
        ix.Entries.push_back({order, node});
        return;
    }
    auto later = [&]
    {
        // a new object (the latest order) goes last: no search
        if (ix.Entries.empty() || ix.Entries.back().Order <= order)
            return ix.Entries.size();
        // The first entry with a later order, so nodes of equal order keep the order in which they
        // were added.
        return size_t(std::upper_bound(ix.Entries.begin(), ix.Entries.end(), order, TByOrder{}) -
                      ix.Entries.begin());
    };
    size_t end = later();
    size_t last = end;
    // Steps back over holes to the nearest living node, which the new node must follow in the
    // list.
    while (last > 0 && ix.Entries[last - 1].Node == nullptr)
        --last;
    // A long run of holes would make each such insertion slow. After the sweep the position is
    // searched again, and as no holes remain, end and last are equal.
    if (end - last > 64)
    {
        ix.SweepHoles();
        end = last = later();
    }
    LinkAfter(last > 0 ? ix.Entries[last - 1].Node : level == 0 ? Head() : Markers[size_t(level - 1)], node);
    node->OrderedLevel = level;
    // a hole just before is a place of no later order: the node fills it
    if (end > last)
    {
        // With orders 10, 20 (a hole) and 30, a node of order 25 gets end 2 and last 1. It is
        // linked behind the node of 10 and takes the place of 20, giving 10, 25, 30 without moving
        // any entry.
        ix.Entries[end - 1] = {order, node};
        --ix.Holes;
    }
    else
        ix.Entries.insert(ix.Entries.begin() + std::ptrdiff_t(end), {order, node});
}

void Tv2dViewList::InsertByLevel(Tv2dObjectNode* node)
{
    // A node without object counts as level 0.
    const int32_t L = node->Object ? node->Object->Level : 0;
    if (L >= 0 && L < SlotCount() && node->Order != 0)
        LinkInOrder(L, node);
    else if (L >= 0 && L < SlotCount())
        LinkBefore(Markers[size_t(L)], node);
    else if (L < 0)
        AddFirst(node);
    else
        AddLast(node);
}

void Tv2dViewList::Reinsert(Tv2dObjectNode* node)
{
    // Unlinking comes first, so that the old index entry is gone before the node gets a new one.
    // The node keeps its Order and returns to its place among the ordered ones, even if it had
    // been raised.
    node->Unlink();
    InsertByLevel(node);
}

bool Tv2dViewList::BringToFront(Tv2dObjectNode* node)
{
    // A node of another list is refused, which lets the display list try its view lists in turn.
    if (!node || node->List != this)
        return false;
    node->Unlink();
    const int32_t L = node->Object ? node->Object->Level : 0;
    if (L < 0)
        AddFirst(node);
    else if (L < SlotCount())
        LinkBefore(Markers[size_t(L)], node);
    else
        AddLast(node);
    return true;
}

bool Tv2dViewList::SendToBack(Tv2dObjectNode* node)
{
    if (!node || node->List != this)
        return false;
    node->Unlink();
    const int32_t L = node->Object ? node->Object->Level : 0;
    if (L - 1 < 0)
        AddFirst(node);
    else if (L - 1 < SlotCount())
        LinkAfter(Markers[size_t(L - 1)], node);
    else
        AddLast(node);
    return true;
}

Tv2dObjectNode* Tv2dViewList::AddObjectByLevel(Tv2dObject* object, uint32_t order)
{
    auto* n = new (Store) Tv2dObjectNode(object, Index);
    // Set before the insertion, which chooses the place by it.
    n->Order = order;
    InsertByLevel(n);
    return n;
}

Tv2dObjectNode* Tv2dViewList::AddObjectOnTop(Tv2dObject* object)
{
    // The object must not be null here, unlike in AddLast, which tests for it.
    object->SetLevel(101);
    auto* n = new (Store) Tv2dObjectNode(object, Index);
    AddLast(n);
    return n;
}

Tv2dObjectNode* Tv2dViewList::AddObjectAtBottom(Tv2dObject* object)
{
    object->SetLevel(0);
    auto* n = new (Store) Tv2dObjectNode(object, Index);
    AddFirst(n);
    return n;
}

// ---------------------------------------------------------------- buffered

void Tv2dBufferedViewList::Clear()
{
    Tv2dViewList::Clear();
    // Set outright, so that an emptied list can use its bitmap again.
    InfiniteCount = 0;
}

std::unique_ptr<Tv2dObjectList> Tv2dBufferedViewList::Clone(bool cloneObjects) const
{
    auto c = std::make_unique<Tv2dBufferedViewList>(Index, 100);
    c->CopyFrom(*this, cloneObjects);
    return c;
}

void Tv2dBufferedViewList::NodeRemoved(Tv2dObjectNode* node)
{
    Tv2dViewList::NodeRemoved(node);
    // The count stays right only if IsInfinite gives the same answer here as when the node was
    // added.
    if (node->Object && node->Object->IsInfinite())
        InfiniteCount = std::max(0, InfiniteCount - 1);
}

void Tv2dBufferedViewList::NodeAdded(Tv2dObjectNode* node)
{
    Tv2dViewList::NodeAdded(node);
    if (node->Object && node->Object->IsInfinite())
        ++InfiniteCount;
}

void Tv2dBufferedViewList::DrawAt(int32_t x, int32_t y, Tv2dCanvas& canvas)
{
    if (!Bitmap || InfiniteCount > 0)
    {
        // The position is ignored here. Draw tests the same condition and goes on to DrawDirect,
        // so the two methods do not call each other endlessly.
        Draw(canvas);
        return;
    }
    // A masked copy: the pixels of the background colour are left alone and
    // the drawn ones copied as they are. (An AND copy would darken them into
    // a dark background and make them vanish on black.)
    Tv2dDeviceCanvas& device = canvas.Device();
    const uint32_t saved = device.GetCopyMode();
    device.SetCopyMode(cmSrcCopy);
    // The colour the bitmap was filled with when rendered, which may differ from the present
    // brush. Objects painted in exactly this colour are left out of the copy as well.
    Bitmap->SetTransparentColor(TransparentColor);
    Bitmap->SetTransparent(true);
    device.Draw(x, y, *Bitmap);
    device.SetCopyMode(saved);
}

void Tv2dBufferedViewList::Draw(Tv2dCanvas& canvas)
{
    if (!Bitmap || InfiniteCount > 0)
    {
        DrawDirect(canvas);
        return;
    }
    DrawAt(BitmapLeft, BitmapTop, canvas);
}

void Tv2dBufferedViewList::Transform(const TgeoTransform2D& transformation)
{
    Tv2dViewList::Transform(transformation);
    // Moving the objects adds and removes no node, so the bitmap must be dropped explicitly.
    MarkDirty();
}

void Tv2dBufferedViewList::PrepareBuffer(Tv2dCanvas& canvas)
{
    // Rebuilding may leave no bitmap, for instance when nothing lies in the viewport. The list
    // then counts as clean but is tried again at the next call.
    if (Dirty || !Bitmap)
        RebuildBuffer(canvas);
    Dirty = false;
}

void Tv2dBufferedViewList::MarkDirty()
{
    // Dropped at once, so a Draw before the next PrepareBuffer paints the objects themselves and
    // not an outdated picture.
    Bitmap.reset();
    Dirty = true;
}

void Tv2dBufferedViewList::RebuildBuffer(Tv2dCanvas& canvas)
{
    TgeoBoundingBox2D box;
    AddBounds(box, &canvas);
    if (!box.IsValid())
    {
        Bitmap.reset();
        return;
    }
    const Tv2dDevicePoint a = canvas.WorldToDevicePoint(box.MinX, box.MinY);
    const Tv2dDevicePoint b = canvas.WorldToDevicePoint(box.MaxX, box.MaxY);
    // Device y may run against world y, so the corners are sorted before the 10 pixel margin is
    // added. Corners (40, 300) and (200, 120) give left 30, top 110, right 210, bottom 310.
    RenderToBitmap(
        {std::min(a.X, b.X) - 10, std::min(a.Y, b.Y) - 10, std::max(a.X, b.X) + 10, std::max(a.Y, b.Y) + 10},
        canvas);
}

void Tv2dBufferedViewList::RenderToBitmap(const Tv2dDeviceRect& rect, Tv2dCanvas& canvas)
{
    Bitmap.reset();
    if (!canvas.IntersectsViewport(rect))
        return;
    const Tv2dDeviceRect& v = canvas.GetViewport();
    // Only the visible part is rendered. The bitmap therefore fits the present transformation and
    // viewport, and after a change of either the list has to be marked dirty.
    const Tv2dDeviceRect r{std::max(rect.Left, v.Left), std::max(rect.Top, v.Top),
                           std::min(v.Right, rect.Right), std::min(v.Bottom, rect.Bottom)};
    BitmapLeft = r.Left;
    BitmapTop = r.Top;
    const int32_t w = std::abs(r.Right - r.Left), h = std::abs(r.Bottom - r.Top);
    std::unique_ptr<Tv2dDeviceBitmap> bitmap = canvas.Device().CreateBitmap(w, h);
    if (!bitmap)
        return; // too large or empty: the list is drawn directly
    {
        Tv2dCanvas bc(bitmap->GetCanvas(), dkScreen);
        bc.SetTransform(canvas.GetTransform());
        bc.SetViewport(r);
        // The whole bitmap starts in one colour, which DrawAt later treats as transparent.
        TransparentColor = canvas.GetBrush().Color;
        bc.SetBrushColor(TransparentColor);
        bitmap->GetCanvas().FillRect({0, 0, w, h});
        Tv2dObjectList::Draw(bc);
    }
    // Stored only after the drawing is complete; if that throws, Bitmap stays null.
    Bitmap = std::move(bitmap);
}

// ---------------------------------------------------------------- display list

Tv2dDisplayList::Tv2dDisplayList(int32_t slotCount) : Invisible(std::make_unique<Tv2dObjectList>())
{
    // The first view list exists from the start, so GetViewList has a valid target before any
    // AddViewList.
    ViewLists.push_back(std::make_unique<Tv2dViewList>(0, slotCount));
}

Tv2dDisplayList::~Tv2dDisplayList() = default;

int Tv2dDisplayList::ClampIndex(int i) const
{
    // With three lists, -1 gives 0 and 7 gives 2: a wrong index picks the nearest list and does
    // not fail.
    return std::min(ViewListCount() - 1, std::max(0, i));
}

int Tv2dDisplayList::AddViewList(int32_t slotCount, bool buffered)
{
    const int index = ViewListCount();
    if (buffered)
        ViewLists.push_back(std::make_unique<Tv2dBufferedViewList>(index, slotCount));
    else
        ViewLists.push_back(std::make_unique<Tv2dViewList>(index, slotCount));
    // The index equals the position in ViewLists. The store is passed on here because SetStore
    // reaches just the lists that exist when it is called.
    ViewLists.back()->Store = fStore;
    return index;
}

void Tv2dDisplayList::SetStore(Tv2dNodeStore* store)
{
    fStore = store;
    for (auto& list : ViewLists)
        list->Store = store;
}

Tv2dObjectNode* Tv2dDisplayList::AddByLevel(Tv2dObject* object, int i, uint32_t order)
{
    return GetViewList(i).AddObjectByLevel(object, order);
}

Tv2dObjectNode* Tv2dDisplayList::AddOnTop(Tv2dObject* object, int i)
{
    return GetViewList(i).AddObjectOnTop(object);
}

Tv2dObjectNode* Tv2dDisplayList::AddAtBottom(Tv2dObject* object, int i)
{
    return GetViewList(i).AddObjectAtBottom(object);
}

Tv2dObjectNode* Tv2dDisplayList::AddInvisible(Tv2dObject* object, int32_t n)
{
    auto* node = new (fStore) Tv2dObjectNode(object, n);
    // These objects are in no view list, so the drawing methods, AddBounds and CollectBoxes pass
    // them over. Transform still moves them.
    Invisible->AddLast(node);
    return node;
}

void Tv2dDisplayList::DrawAll(Tv2dCanvas& canvas)
{
    for (auto& l : ViewLists)
    {
        // Each buffer is refreshed right before its list is drawn.
        l->PrepareBuffer(canvas);
        l->Draw(canvas);
    }
}

void Tv2dDisplayList::DrawDirect(Tv2dCanvas& canvas)
{
    // Paints the objects themselves and leaves buffers and dirty flags untouched.
    for (auto& l : ViewLists)
        l->DrawDirect(canvas);
}

void Tv2dDisplayList::PrepareBuffers(Tv2dCanvas& canvas)
{
    for (auto& l : ViewLists)
        l->PrepareBuffer(canvas);
}

void Tv2dDisplayList::InvalidateAll()
{
    for (auto& l : ViewLists)
        l->MarkDirty();
}

void Tv2dDisplayList::Invalidate(const Tv2dIntegerArray& numbers)
{
    for (auto& l : ViewLists)
        if (numbers.Contains(l->Index))
            l->MarkDirty();
}

void Tv2dDisplayList::AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    for (auto& l : ViewLists)
        l->AddBounds(box, canvas);
}

void Tv2dDisplayList::CollectBoxes(TgeoBoundingBoxList2D& boxes, Tv2dCanvas* canvas)
{
    for (auto& l : ViewLists)
        l->CollectBoxes(boxes, canvas);
}

void Tv2dDisplayList::Transform(const TgeoTransform2D& transformation)
{
    for (auto& l : ViewLists)
        l->Transform(transformation);
    // Invisible objects move along, so they are in the right place when shown again.
    Invisible->Transform(transformation);
}

bool Tv2dDisplayList::BringToFront(Tv2dObjectNode* node)
{
    // Each list refuses nodes that are not its own, so at most one acts. The result is false for
    // null and for nodes of the invisible list.
    for (auto& l : ViewLists)
        if (l->BringToFront(node))
            return true;
    return false;
}

void Tv2dDisplayList::DrawComposite(Tv2dCanvas& canvas, int32_t originX, int32_t originY, bool directBuffered,
                                    int first, int end)
{
    // Of five lists, first 1 and end 3 draw lists 1 and 2; an end of 9 is cut to 5.
    const int last = end < 0 ? ViewListCount() : std::min(end, ViewListCount());
    for (int i = std::max(first, 0); i < last; ++i)
    {
        auto& l = ViewLists[size_t(i)];
        if (auto* b = dynamic_cast<Tv2dBufferedViewList*>(l.get()))
        {
            if (directBuffered)
                b->DrawDirect(canvas);
            else
            {
                // Must come before the next line, because a rebuild sets BitmapLeft and BitmapTop.
                b->PrepareBuffer(canvas);
                // The origin is the device position of the target's top left corner: a buffer at
                // 120 is copied to 20 when the origin is 100.
                b->DrawAt(b->BitmapLeft - originX, b->BitmapTop - originY, canvas);
            }
        }
        else
            l->Draw(canvas);
    }
}

std::unique_ptr<Tv2dDeviceBitmap> Tv2dDisplayList::RenderRect(Tv2dCanvas& canvas, const Tv2dDeviceRect& rect,
                                                              int32_t& left, int32_t& top,
                                                              bool clipToViewport, bool directBuffered,
                                                              int first, int end)
{
    // Without a result, here or when no bitmap can be made, left and top stay unchanged.
    if (!canvas.IntersectsViewport(rect))
        return nullptr;
    const Tv2dDeviceRect& v = canvas.GetViewport();
    // For a rect from 50 to 300 and a viewport from 0 to 200, clipping gives a width of 150;
    // without it the full 250 are rendered, including the part outside the view.
    const Tv2dDeviceRect r =
        clipToViewport ? Tv2dDeviceRect{std::max(rect.Left, v.Left), std::max(rect.Top, v.Top),
                                        std::min(v.Right, rect.Right), std::min(v.Bottom, rect.Bottom)}
                       : rect;
    const int32_t w = std::abs(r.Right - r.Left), h = std::abs(r.Bottom - r.Top);
    std::unique_ptr<Tv2dDeviceBitmap> bitmap = canvas.Device().CreateBitmap(w, h);
    if (!bitmap)
        return nullptr;
    // Tells the caller where the bitmap belongs on the device, and serves as the origin for
    // DrawComposite.
    left = r.Left;
    top = r.Top;
    Tv2dCanvas bc(bitmap->GetCanvas(), dkScreen);
    bc.SetTransform(canvas.GetTransform());
    bc.SetViewport(r);
    bc.SetOutlineColor(canvas.OutlineColor);
    // the brush first, so that the bitmap is cleared to the background as a
    // whole redraw clears the view, whatever colour the window's brush has
    bc.SetBrush(canvas.GetBrush());
    bc.SetBackgroundColor(canvas.GetBackgroundColor());
    bitmap->GetCanvas().FillRect({0, 0, w, h});
    DrawComposite(bc, left, top, directBuffered, first, end);
    return bitmap;
}

} // namespace sy
