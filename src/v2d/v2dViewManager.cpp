#include "v2d/v2dViewManager.h"

#include "v2d/v2dObjects.h"
#include "v2d/v2dQueries.h"

#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Render/v2dCanvas.h"

#include "Utils/utlAssert.h"
#include "Utils/utlLongWork.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace sy
{

Tv2dViewManager::Tv2dViewManager(Tv2dCanvas& canvas, bool keepIndex, bool pushIdentity, int32_t slotCount)
    : Canvas(&canvas), DisplayList(slotCount)
{
    DisplayList.SetStore(fNodeStore.Get());
    Groups.Store = fNodeStore.Get();
    Visibility.Store = fNodeStore.Get();
    Range.Store = fNodeStore.Get();
    if (pushIdentity)
        Transforms.Push(TgeoTransform2D());
    if (!keepIndex)
        SuspendRange(false);
}

std::unique_ptr<Tv2dViewManager> Tv2dViewManager::CreateForScreen(Tv2dCanvas& canvas)
{
    auto m = std::make_unique<Tv2dViewManager>(canvas, true, false, 100);
    m->AddViewList(100, true);
    m->AddViewList(100, true);
    m->AddViewList(100, false);
    m->AddViewList(100, false);
    return m;
}

std::unique_ptr<Tv2dViewManager> Tv2dViewManager::CreateForPrint(Tv2dCanvas& canvas)
{
    auto m = std::make_unique<Tv2dViewManager>(canvas, false, true, 100);
    m->AddViewList(100, false);
    m->AddViewList(100, false);
    m->IgnoreSelection = true;
    return m;
}

Tv2dViewManager::~Tv2dViewManager()
{
    Clear();
    Blender.reset();
}

// ---------------------------------------------------------------- registering

void Tv2dViewManager::ResetDirty()
{
    DirtyBox.Clear();
    fDirtyParts.clear();
    fTooManyParts = false;
    fPartsArea = 0;
    fWholeView = false;
}

void Tv2dViewManager::AddDirty(Tv2dObject& obj, const TgeoBoundingBox2D* fixed)
{
    if (fWholeView)
        return;
    if (fTooManyParts)
    {
        // a rebuild adds every object of the view here: the area is taken
        // again only when the union grew
        const bool valid = DirtyBox.Valid;
        const double minX = DirtyBox.MinX, minY = DirtyBox.MinY, maxX = DirtyBox.MaxX, maxY = DirtyBox.MaxY;
        // the corners of fixed bounds widen the union as the object's own
        // points would, unless a coordinate is not a number (the union
        // then depends on the order of the points)
        if (fixed && !std::isnan(fixed->MinX) && !std::isnan(fixed->MinY) && !std::isnan(fixed->MaxX) &&
            !std::isnan(fixed->MaxY))
            DirtyBox.IncludeBox(*fixed);
        else
            obj.AddDirtyBounds(DirtyBox, Canvas);
        if (DirtyBox.Valid != valid || DirtyBox.MinX != minX || DirtyBox.MinY != minY || DirtyBox.MaxX != maxX ||
            DirtyBox.MaxY != maxY)
            fWholeView = MoreThanHalfTheView(AreaOnView(DirtyBox));
        return;
    }
    TgeoBoundingBox2D box;
    if (fixed)
        box = *fixed;
    else
        obj.AddDirtyBounds(box, Canvas);
    if (!box.IsValid())
        return;
    DirtyBox.IncludeBox(box);
    if (fDirtyParts.size() < kMaxDirtyParts)
    {
        fDirtyParts.push_back(box);
        fPartsArea += AreaOnView(box);
        fWholeView = MoreThanHalfTheView(fPartsArea);
    }
    else
    {
        fTooManyParts = true;
        fDirtyParts.clear();
        fWholeView = MoreThanHalfTheView(AreaOnView(DirtyBox));
    }
}

void Tv2dViewManager::Register(Tv2dObject& obj)
{
    if (RedrawMode == 1)
        obj.AddToClipRegion(ClipRegion, *Canvas);
    else if (RedrawMode == 4)
        AddDirty(obj);
}

void Tv2dViewManager::Register(Tv2dListInterface& set)
{
    Touch(set);
    if (RedrawMode == 1)
        set.AddToClipRegion(ClipRegion, *Canvas);
    else if (RedrawMode == 4)
    {
        // an owner's objects each give their own part: a hover that moves
        // from one wall to another redraws the two walls, not the room
        // between them
        if (auto* group = dynamic_cast<Tv2dGroup*>(&set); group && !fTooManyParts)
        {
            for (auto& n : group->Objects)
                AddDirty(*n->GetObject());
            for (auto& n : group->Handles)
                AddDirty(*n->GetObject());
            return;
        }
        if (fWholeView)
            return;
        set.AddDirtyBounds(DirtyBox, Canvas);
        fTooManyParts = true;
        fDirtyParts.clear();
        fWholeView = MoreThanHalfTheView(AreaOnView(DirtyBox));
    }
}

// ---------------------------------------------------------------- adding

void Tv2dViewManager::PrepareAdd(Tv2dObject& obj, TObject* owner, const std::string& crayon, bool withCrayon)
{
    if (withCrayon && !crayon.empty())
        if (Tv2dAttribNode* node = Tv2dCrayons::Instance().Find(crayon))
            obj.SetAttribNode(node);
    if (HasTransform())
        obj.Transform(*GetTransform());
    if (Blender && !Blender->IsEmpty())
        obj.SetColorBlend(Blender->TopValues());
    Register(obj);
    obj.SetOwner(owner);
}

Tv2dObjectNode* Tv2dViewManager::Add(std::unique_ptr<Tv2dObject> obj, TObject* owner,
                                     const std::string& crayon, uint8_t snapFlags, int viewList,
                                     TAddKind kind)
{
    if (!obj)
        return nullptr;
    PrepareAdd(*obj, owner, crayon, true);
    const int list = ResolveViewList(viewList);
    Tv2dObject* o = obj.release();
    Tv2dObjectNode* node = kind == TAddKind::OnTop      ? DisplayList.AddOnTop(o, list)
                           : kind == TAddKind::AtBottom ? DisplayList.AddAtBottom(o, list)
                                                        : DisplayList.AddByLevel(o, list, OrderFor(owner, list, o->Level));
    Changed = true;
    Touch(node->ViewList);
    Tv2dLayerNode* layerNode = Visibility.Current ? Visibility.Current->AddNode(node) : nullptr;
    o->Prepare(*Canvas);
    Tv2dGroup& group = Groups.AddObject(node, layerNode, owner);
    if (Range.IsActive() && !Range.IsSuspended() && o->Pickable && o->State != dsPale && o->State != dsHidden)
    {
        Range.Add(node);
        group.MarkIndexed();
        o->SetExplodeFlags(snapFlags);
    }
    return node;
}

Tv2dObjectNode* Tv2dViewManager::AddObject(std::unique_ptr<Tv2dObject> obj, TObject* owner,
                                           const std::string& crayon, uint8_t snapFlags, int viewList)
{
    return Add(std::move(obj), owner, crayon, snapFlags, viewList, TAddKind::ByLevel);
}

namespace
{
// Whether the union already holds the box (a coordinate that is not a
// number holds nowhere): a rebuild adds most objects inside the union of
// those before them, which then changes nothing.
bool Within(const TgeoBoundingBox2D& box, const TgeoBoundingBox2D& unionBox)
{
    return unionBox.Valid && box.MinX >= unionBox.MinX && box.MaxX <= unionBox.MaxX &&
           box.MinY >= unionBox.MinY && box.MaxY <= unionBox.MaxY;
}
} // namespace

void Tv2dViewManager::AddObjects(std::span<std::unique_ptr<Tv2dObject>> objects, TObject* owner,
                                 const std::string& crayon, uint8_t snapFlags, int viewList)
{
    // Each object goes the way of Add (by level) with the crayon: only the
    // look-ups that give the same answer for all of them are taken out of
    // the loop. Nothing an object does while it is added changes the
    // crayons, the transformations, the lists, the current layer or the
    // states of the layer and the group.
    Tv2dAttribNode* attrib = crayon.empty() ? nullptr : Tv2dCrayons::Instance().Find(crayon);
    const TgeoTransform2D* transform = HasTransform() ? GetTransform() : nullptr;
    const bool blend = Blender && !Blender->IsEmpty();
    const int list = ResolveViewList(viewList);
    Tv2dViewList& target = DisplayList.GetViewList(list);
    Tv2dLayer* const layer = Visibility.Current;
    const bool indexed = Range.IsActive() && !Range.IsSuspended();
    // found at the first object: a run of none makes no group
    Tv2dGroup* group = nullptr;
    uint8_t state = dsNormal;
    for (size_t i = 0; i < objects.size(); ++i)
    {
        std::unique_ptr<Tv2dObject>& slot = objects[i];
        if (!slot)
            continue;
        Tv2dObject& obj = *slot;
        if (attrib)
            obj.SetAttribNode(attrib);
        if (transform)
            obj.Transform(*transform);
        if (blend)
            obj.SetColorBlend(Blender->TopValues());
        // an object of fixed bounds is measured once, for the dirty area
        // and its range entry
        TgeoBoundingBox2D box;
        const bool fixed = obj.AddFixedBounds(box);
        if (RedrawMode == 1)
            obj.AddToClipRegion(ClipRegion, *Canvas);
        else if (RedrawMode == 4 && !fWholeView && !(fixed && fTooManyParts && Within(box, DirtyBox)))
            AddDirty(obj, fixed ? &box : nullptr);
        obj.SetOwner(owner);
        Tv2dObject* o = slot.release();
        // without places kept from owners deleted in the bracket (a view
        // built anew) the next order is what OrderFor would answer
        const uint32_t order = fVacated.empty() && fLastOrder < std::numeric_limits<uint32_t>::max()
                                   ? ++fLastOrder
                                   : OrderFor(owner, list, o->Level);
        Tv2dObjectNode* node = target.AddObjectByLevel(o, order);
        Changed = true;
        Tv2dLayerNode* layerNode = layer ? layer->AddPlainNode(node) : nullptr;
        o->Prepare(*Canvas);
        if (!group)
        {
            Touch(node->ViewList);
            group = &Groups.FindOrCreate(owner);
            group->ReserveObjects(objects.size() - i);
            state = group->InitialStateOn(layer);
        }
        // the owner is the group's, set above
        group->AddPlainObject(node, layerNode, state);
        if (indexed && o->Pickable && o->State != dsPale && o->State != dsHidden)
        {
            if (fixed)
                Range.AddFixed(node, box);
            else
                Range.Add(node);
            group->MarkIndexed();
            o->SetExplodeFlags(snapFlags);
        }
    }
}

Tv2dObjectNode* Tv2dViewManager::AddObjectOnTop(std::unique_ptr<Tv2dObject> obj, TObject* owner,
                                                const std::string& crayon, uint8_t snapFlags, int viewList)
{
    return Add(std::move(obj), owner, crayon, snapFlags, viewList, TAddKind::OnTop);
}

Tv2dObjectNode* Tv2dViewManager::AddObjectAtBottom(std::unique_ptr<Tv2dObject> obj, TObject* owner,
                                                   const std::string& crayon, uint8_t snapFlags, int viewList)
{
    return Add(std::move(obj), owner, crayon, snapFlags, viewList, TAddKind::AtBottom);
}

Tv2dObjectNode* Tv2dViewManager::AddSelectionObject(std::unique_ptr<Tv2dObject> obj, TObject* owner,
                                                    const std::string& crayon, int32_t level, int viewList,
                                                    int32_t pickPriority)
{
    if (!obj)
        return nullptr;
    PrepareAdd(*obj, owner, crayon, true);
    if (pickPriority >= 0)
        obj->SetPickPriority(pickPriority);
    const int list = ResolveViewList(viewList);
    Tv2dObject* o = obj.release();
    Tv2dObjectNode* node;
    if (level <= 0)
        node = DisplayList.AddOnTop(o, list);
    else
    {
        o->SetLevel(level);
        node = DisplayList.AddByLevel(o, list, OrderFor(owner, list, level));
    }
    Changed = true;
    Touch(node->ViewList);
    Tv2dLayerNode* layerNode = Visibility.Current ? Visibility.Current->AddNode(node) : nullptr;
    Tv2dGroup& group = Groups.AddHandle(node, owner, layerNode);
    Range.Add(node);
    group.MarkIndexed();
    if (group.State != 1)
        o->Hide();
    return node;
}

Tv2dObjectNode* Tv2dViewManager::AddInvisibleObject(std::unique_ptr<Tv2dObject> obj, TObject* owner,
                                                    int viewList)
{
    if (!obj)
        return nullptr;
    PrepareAdd(*obj, owner, "", false);
    Tv2dObjectNode* node = DisplayList.AddInvisible(obj.release(), viewList);
    Tv2dGroup& group = Groups.AddObject(node, nullptr, owner);
    group.MarkIndexed();
    Range.Add(node);
    return node;
}

// ---------------------------------------------------------------- owners

void Tv2dViewManager::MarkListsDirty(Tv2dGroup& group)
{
    Tv2dIntegerArray numbers;
    group.CollectViewLists(numbers);
    DisplayList.Invalidate(numbers);
}

void Tv2dViewManager::Raise(Tv2dGroup& group)
{
    for (auto& n : group.Objects)
        if (auto* list = dynamic_cast<Tv2dViewList*>(n->Node->List))
            n->Node->Raised = list->BringToFront(n->Node);
}

void Tv2dViewManager::Lower(Tv2dGroup& group)
{
    for (auto& n : group.Objects)
        if (n->Node->Raised)
        {
            n->Node->Raised = false;
            if (auto* list = dynamic_cast<Tv2dViewList*>(n->Node->List))
                list->Reinsert(n->Node);
        }
}

uint32_t Tv2dViewManager::OrderFor(const TObject* owner, int viewList, int32_t level)
{
    if (owner != nullptr && !fVacated.empty())
        if (auto it = fVacated.find(owner); it != fVacated.end())
        {
            std::vector<TPlace>& places = it->second;
            auto match = [&](const TPlace& p) { return p.ViewList == viewList && p.Level == level; };
            auto first = std::ranges::find_if(places, match);
            if (first != places.end())
            {
                const uint32_t order = first->Order;
                // the last place of a level also takes the objects the new
                // painting has beyond the former one
                if (std::find_if(std::next(first), places.end(), match) != places.end())
                    places.erase(first);
                return order;
            }
        }
    if (fLastOrder < std::numeric_limits<uint32_t>::max())
        ++fLastOrder;
    return fLastOrder;
}

void Tv2dViewManager::KeepPlaces(const Tv2dGroup& group)
{
    std::vector<TPlace> places;
    auto keep = [&](const std::vector<std::unique_ptr<Tv2dGroupNode>>& nodes)
    {
        for (const auto& n : nodes)
            if (n->Node->Order != 0 && n->Node->Object != nullptr)
                places.push_back({n->Node->ViewList, n->Node->Object->Level, n->Node->Order});
    };
    keep(group.Objects);
    keep(group.Handles);
    std::ranges::sort(places, {}, &TPlace::Order);
    fVacated[group.Owner] = std::move(places);
}

void Tv2dViewManager::SetOwnerNormal(TObject* owner)
{
    Tv2dGroup* g = Groups.Find(owner);
    if (!g || (g->State == 0 && !g->Highlighted))
        return;
    Changed = true;
    g->SetNormal();
    Register(*g);
    Lower(*g);
    MarkListsDirty(*g);
}

void Tv2dViewManager::HideOwner(TObject* owner)
{
    Tv2dGroup* g = Groups.Find(owner);
    if (!g || g->State == 4)
        return;
    Changed = true;
    Register(*g);
    MarkListsDirty(*g);
    g->Hide();
}

void Tv2dViewManager::PaleOwner(TObject* owner)
{
    Tv2dGroup* g = Groups.Find(owner);
    if (!g || g->State == 2)
        return;
    Changed = true;
    Register(*g);
    g->SetPale();
    Raise(*g);
    MarkListsDirty(*g);
}

void Tv2dViewManager::SelectOwner(TObject* owner)
{
    if (IgnoreSelection)
        return;
    Tv2dGroup* g = Groups.Find(owner);
    if (!g || g->State == 1)
        return;
    Changed = true;
    Register(*g);
    g->Select();
    Raise(*g);
    MarkListsDirty(*g);
}

void Tv2dViewManager::HighlightOwner(TObject* owner)
{
    Tv2dGroup* g = Groups.Find(owner);
    if (!g)
        return;
    Changed = true;
    Register(*g);
    g->Highlight();
    MarkListsDirty(*g);
}

void Tv2dViewManager::DeleteOwner(TObject* owner)
{
    std::unique_ptr<Tv2dGroup> g = Groups.Extract(owner);
    if (!g)
        return;
    Changed = true;
    Register(*g);
    // a repaint in the same bracket puts its objects back in these places
    if (IsUpdating() && g->Owner != nullptr)
        KeepPlaces(*g);
    if (g->HasIndexed)
    {
        TgeoBoundingBox2D box;
        g->AddBounds(box, nullptr);
        Range.RemoveOwner(owner, box);
    }
    g.reset();
}

void Tv2dViewManager::SetLayerState(const std::string& name, uint8_t state)
{
    Tv2dLayer* layer = Visibility.Find(name);
    if (!layer || layer->State == state)
        return;
    Register(*layer);
    Tv2dIntegerArray numbers;
    layer->CollectViewLists(numbers);
    DisplayList.Invalidate(numbers);
    if (state == 0)
        layer->Show();
    else if (state == 2)
        layer->Lock();
    else
        layer->Hide();
    Changed = true;
}

// ---------------------------------------------------------------- brackets and redraw

void Tv2dViewManager::BeginUpdate(uint8_t mode, bool rebuildIndex)
{
    if (UpdateCount == 0)
    {
        Range.BeginTreeUpdate(rebuildIndex);
        RedrawMode = mode == 0 ? DefaultRedrawMode : mode;
        ResetDirty();
        ClipRegion.Path.Clear();
        Changed = false;
    }
    ++UpdateCount;
}

void Tv2dViewManager::EndUpdate(Tv2dCanvas* canvas, bool clipToBounds)
{
    SY_ASSERT(UpdateCount > 0, "Tv2dViewManager.invariant: fLockCount >= 0");
    --UpdateCount;
    if (UpdateCount > 0)
        return;
    struct TClose
    {
        Tv2dRange& range;
        ~TClose()
        {
            range.Resume();
            range.EndTreeUpdate();
        }
    } close{Range};
    fVacated.clear();
    if (Changed)
    {
        Redraw(canvas, RedrawMode, clipToBounds);
        Changed = false;
        ClipRegion.Path.Clear();
        RedrawMode = DefaultRedrawMode;
        ResetDirty();
    }
}

void Tv2dViewManager::Redraw(Tv2dCanvas* canvas, uint8_t mode, bool clipToBounds)
{
    if (canvas)
        Invalidate(true);
    else
        canvas = Canvas;
    switch (mode)
    {
    case 1:
        RedrawMode1(*canvas, clipToBounds);
        break;
    case 2:
        RedrawMode2(*canvas, clipToBounds);
        break;
    case 3:
        RedrawMode3(*canvas);
        break;
    case 4:
        RedrawMode4(*canvas);
        break;
    default:
        break;
    }
    if (canvas != Canvas)
        Invalidate(true);
}

void Tv2dViewManager::RedrawUnlessUpdating(Tv2dCanvas* canvas, uint8_t mode, bool clipToBounds)
{
    if (!IsUpdating())
        Redraw(canvas, mode, clipToBounds);
}

namespace
{
struct TRegionGuard
{
    Tv2dClipRegion& region;
    ~TRegionGuard()
    {
        if (region.IsActive())
            region.End();
    }
};
} // namespace

void Tv2dViewManager::RedrawMode1(Tv2dCanvas& canvas, bool clipToBounds)
{
    ClipRegion.Begin(canvas);
    TRegionGuard guard{ClipRegion};
    if (clipToBounds && BoundsBox.IsValid())
        ClipRegion.AddBox(BoundsBox, rgnAnd);
    ClipRegion.Apply();
    DisplayList.DrawDirect(canvas);
    ClipRegion.Reset();
}

void Tv2dViewManager::RedrawMode2(Tv2dCanvas& canvas, bool clipToBounds)
{
    ClipRegion.Begin(canvas);
    TRegionGuard guard{ClipRegion};
    if (clipToBounds && BoundsBox.IsValid())
    {
        ClipRegion.Path.Clear();
        ClipRegion.AddBox(BoundsBox, rgnAnd);
        ClipRegion.Apply();
    }
    DisplayList.DrawAll(canvas);
    ClipRegion.Reset();
}

void Tv2dViewManager::RedrawMode3(Tv2dCanvas& canvas)
{
    const Tv2dDeviceRect& v = Canvas->GetViewport();
    const int32_t w = std::abs(v.Right - v.Left), h = std::abs(v.Bottom - v.Top);
    std::unique_ptr<Tv2dDeviceBitmap> bitmap = canvas.Device().CreateBitmap(w, h);
    if (!bitmap)
        return;
    {
        Tv2dCanvas bc(bitmap->GetCanvas(), dkScreen);
        bc.SetTransform(Canvas->GetTransform());
        bc.SetBrush(Canvas->GetBrush());
        bc.SetBackgroundColor(Canvas->GetBackgroundColor());
        bc.SetOutlineColor(Canvas->OutlineColor);
        bitmap->GetCanvas().FillRect({0, 0, w, h});
        ClipRegion.Begin(bc);
        TRegionGuard guard{ClipRegion};
        DisplayList.DrawDirect(bc);
    }
    Tv2dDeviceCanvas& device = canvas.Device();
    const uint32_t saved = device.GetCopyMode();
    device.SetCopyMode(cmSrcCopy);
    device.Draw(0, 0, *bitmap);
    device.SetCopyMode(saved);
}

namespace
{
// The device rectangle of a world box with the margin a partial redraw
// leaves for what is drawn beyond the bounds (line widths, arrow heads).
Tv2dDeviceRect MarginRect(const Tv2dCanvas& canvas, const TgeoBoundingBox2D& box)
{
    const Tv2dDevicePoint a = canvas.WorldToDevicePoint(box.MinX, box.MinY);
    const Tv2dDevicePoint b = canvas.WorldToDevicePoint(box.MaxX, box.MaxY);
    return {std::min(a.X, b.X) - 15, std::min(a.Y, b.Y) - 15, std::max(a.X, b.X) + 15,
            std::max(a.Y, b.Y) + 15};
}

double AreaOf(const Tv2dDeviceRect& r)
{
    return double(r.Right - r.Left) * double(r.Bottom - r.Top);
}

Tv2dDeviceRect UnionOf(const Tv2dDeviceRect& a, const Tv2dDeviceRect& b)
{
    return {std::min(a.Left, b.Left), std::min(a.Top, b.Top), std::max(a.Right, b.Right),
            std::max(a.Bottom, b.Bottom)};
}

bool Overlap(const Tv2dDeviceRect& a, const Tv2dDeviceRect& b)
{
    return a.Left < b.Right && b.Left < a.Right && a.Top < b.Bottom && b.Top < a.Bottom;
}
} // namespace

double Tv2dViewManager::AreaOnView(const TgeoBoundingBox2D& box) const
{
    if (!Canvas || !box.IsValid())
        return 0;
    const Tv2dDeviceRect r = MarginRect(*Canvas, box);
    const Tv2dDeviceRect& v = Canvas->GetViewport();
    const int32_t w = std::abs(v.Right - v.Left), h = std::abs(v.Bottom - v.Top);
    const int32_t dx = std::min(w, r.Right) - std::max(0, r.Left),
                  dy = std::min(h, r.Bottom) - std::max(0, r.Top);
    return dx > 0 && dy > 0 ? double(dx) * double(dy) : 0;
}

bool Tv2dViewManager::MoreThanHalfTheView(double area) const
{
    if (!Canvas)
        return false;
    const Tv2dDeviceRect& v = Canvas->GetViewport();
    return area > 0.5 * double(std::abs(v.Right - v.Left)) * double(std::abs(v.Bottom - v.Top));
}

std::vector<Tv2dDeviceRect> Tv2dViewManager::DirtyParts(const Tv2dCanvas& canvas) const
{
    // device pixels, as the whole redraw's picture lies on the device
    const Tv2dDeviceRect& v = canvas.GetViewport();
    const int32_t w = std::abs(v.Right - v.Left), h = std::abs(v.Bottom - v.Top);
    auto onView = [&](const Tv2dDeviceRect& r)
    {
        return Tv2dDeviceRect{std::max(r.Left, 0), std::max(r.Top, 0), std::min(w, r.Right),
                              std::min(h, r.Bottom)};
    };
    auto empty = [](const Tv2dDeviceRect& r) { return r.Left >= r.Right || r.Top >= r.Bottom; };
    std::vector<Tv2dDeviceRect> parts;
    if (!fTooManyParts && &canvas == Canvas)
    {
        double area = 0;
        for (const TgeoBoundingBox2D& box : fDirtyParts)
        {
            Tv2dDeviceRect r = onView(MarginRect(canvas, box));
            if (empty(r))
                continue;
            // Overlapping parts are joined where the joined rectangle is no
            // larger than the two apart (the objects of one wall); the two
            // bands of a cross hair stay apart.
            for (bool joined = true; joined;)
            {
                joined = false;
                for (size_t i = 0; i < parts.size(); ++i)
                {
                    const Tv2dDeviceRect u = UnionOf(parts[i], r);
                    if (Overlap(parts[i], r) && AreaOf(u) <= AreaOf(parts[i]) + AreaOf(r))
                    {
                        area -= AreaOf(parts[i]);
                        r = u;
                        parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i));
                        joined = true;
                        break;
                    }
                }
            }
            area += AreaOf(r);
            parts.push_back(r);
        }
        if (area > 0.5 * double(w) * double(h))
            parts.clear();
    }
    if (parts.empty())
    {
        const Tv2dDeviceRect whole = onView(MarginRect(canvas, DirtyBox));
        if (!empty(whole))
            parts.push_back(whole);
    }
    return parts;
}

void Tv2dViewManager::RedrawMode4(Tv2dCanvas& canvas)
{
    // A whole redraw (mode 3) draws every list directly and copies no
    // buffer: the buffers are prepared only where they are copied, so that
    // the first picture after a change does not render the buffered lists
    // twice, once into bitmaps nothing uses.
    std::vector<Tv2dDeviceRect> parts;
    if (fWholeView)
    {
        // Only the top list changed: its objects over the kept picture of
        // the lists below, on the whole view.
        if (fBelowTopTouched || &canvas != Canvas)
        {
            RedrawMode3(canvas);
            return;
        }
        const Tv2dDeviceRect& v = canvas.GetViewport();
        parts.push_back({0, 0, std::abs(v.Right - v.Left), std::abs(v.Bottom - v.Top)});
    }
    else if (!DirtyBox.IsValid() || !canvas.IntersectsViewport(MarginRect(canvas, DirtyBox)))
    {
        RedrawMode3(canvas);
        return;
    }
    else
        parts = DirtyParts(canvas);
    if (parts.empty())
        return;
    Tv2dDeviceBitmap* picture = RenderParts(canvas, parts);
    if (!picture)
    {
        RedrawMode3(canvas);
        return;
    }
    Tv2dDeviceCanvas& device = canvas.Device();
    const uint32_t saved = device.GetCopyMode();
    device.SetCopyMode(cmSrcCopy);
    for (const Tv2dDeviceRect& part : parts)
        device.DrawPart(part.Left, part.Top, *picture, part);
    device.SetCopyMode(saved);
}

// ---------------------------------------------------------------- partial redraws

Tv2dViewManager::TUnderKey Tv2dViewManager::UnderKeyOf(const Tv2dCanvas& canvas)
{
    const Tv2dTransform& t = canvas.GetTransform();
    TUnderKey key;
    key.XSign = t.XSign;
    key.YSign = t.YSign;
    key.OffsetX = t.OffsetX;
    key.OffsetY = t.OffsetY;
    key.Scale = t.Scale;
    key.Viewport = canvas.GetViewport();
    key.Brush = canvas.GetBrush();
    key.Background = canvas.GetBackgroundColor();
    key.Outline = canvas.OutlineColor;
    return key;
}

void Tv2dViewManager::Touch(int viewList)
{
    if (viewList < 0 || viewList < DisplayList.ViewListCount() - 1)
    {
        fBelowTopTouched = true;
        fUnder.reset();
    }
}

void Tv2dViewManager::Touch(Tv2dListInterface& set)
{
    Tv2dIntegerArray numbers;
    set.CollectViewLists(numbers);
    for (int i = 0; i < numbers.Count(); ++i)
        Touch(numbers.Get(i));
}

bool Tv2dViewManager::KeepUnderPicture(Tv2dCanvas& canvas)
{
    // only for what the feedback alone changed on the manager's own screen
    const bool belowTouched = fBelowTopTouched;
    fBelowTopTouched = false;
    const int topList = DisplayList.ViewListCount() - 1;
    if (topList < 1 || &canvas != Canvas || canvas.IsPrinting() || belowTouched)
    {
        fQuietRedraws = 0;
        fUnder.reset();
        return false;
    }
    if (!fUnder && ++fQuietRedraws < 2)
        return false;
    const TUnderKey key = UnderKeyOf(canvas);
    if (fUnder && fUnderKey == key)
        return true;
    // The buffered lists drawn directly, as a whole redraw draws them.
    int32_t left = 0, top = 0;
    fUnder = DisplayList.RenderRect(canvas, canvas.GetViewport(), left, top, true, true, 0, topList);
    fUnderKey = key;
    if (!fUnder)
        return false;
    fUnder->SetTransparent(false);
    return true;
}

Tv2dDeviceBitmap* Tv2dViewManager::RenderParts(Tv2dCanvas& canvas, const std::vector<Tv2dDeviceRect>& parts)
{
    // The picture has the size of the whole viewport and is drawn clipped to
    // each part: the painter clips a line against the edges of the picture
    // it draws on, so a picture of the dirty rectangle alone would put a
    // line crossing its edge on other pixels than a whole redraw does (a
    // seam of pixels moved by one along the rectangle's edges).
    const Tv2dDeviceRect& v = canvas.GetViewport();
    const int32_t w = std::abs(v.Right - v.Left), h = std::abs(v.Bottom - v.Top);
    if (!fScratch || fScratch->GetWidth() != w || fScratch->GetHeight() != h)
        fScratch = canvas.Device().CreateBitmap(w, h);
    if (!fScratch)
        return nullptr;
    const bool overUnder = KeepUnderPicture(canvas);
    Tv2dDeviceCanvas& device = fScratch->GetCanvas();
    fScratch->SetTransparent(false);
    struct TUnclip
    {
        Tv2dDeviceCanvas& d;
        ~TUnclip() { d.RemoveClip(); }
    } unclip{device};
    Tv2dCanvas bc(device, dkScreen);
    bc.SetTransform(canvas.GetTransform());
    bc.SetViewport(v);
    bc.SetOutlineColor(canvas.OutlineColor);
    // The brush first: the background colour then sets the brush's colour,
    // so that each part is cleared to the background a whole redraw shows,
    // also where the window's brush has another colour.
    bc.SetBrush(canvas.GetBrush());
    bc.SetBackgroundColor(canvas.GetBackgroundColor());
    const int topList = DisplayList.ViewListCount() - 1;
    for (const Tv2dDeviceRect& part : parts)
    {
        device.RemoveClip();
        device.CombineClipRect(part, rgnCopy);
        bc.SetDrawArea({v.Left + part.Left, v.Top + part.Top, v.Left + part.Right, v.Top + part.Bottom});
        if (overUnder)
        {
            device.SetCopyMode(cmSrcCopy);
            device.DrawPart(part.Left, part.Top, *fUnder, part);
            DisplayList.DrawComposite(bc, v.Left, v.Top, false, topList, topList + 1);
        }
        else
        {
            // The buffered lists drawn directly, as a whole redraw draws
            // them: their bitmaps are copied through a colour key, which
            // keeps the smoothed edges of texts blended against the key and
            // lays them opaque over the lines below.
            device.FillRect(part);
            DisplayList.DrawComposite(bc, v.Left, v.Top, true);
        }
    }
    return fScratch.get();
}

void Tv2dViewManager::Invalidate(bool eraseBackground)
{
    Touch(-1);
    if (eraseBackground)
        Canvas->FillBackground();
    DisplayList.InvalidateAll();
}

void Tv2dViewManager::Clear()
{
    Touch(-1);
    Range.Clear();
    Groups.Clear();
    fVacated.clear();
    fLastOrder = 0;
    ClipRegion.Path.Clear();
    BoundsBox.Clear();
    ResetDirty();
    // Inside an update (a view rebuilding) the objects just dropped are on
    // the window still, wherever no new object will cover them: the update's
    // end draws the whole view again, even when nothing is painted anew.
    if (IsUpdating())
    {
        fWholeView = true;
        Changed = true;
    }
}

// ---------------------------------------------------------------- geometry

std::unique_ptr<TgeoBoundingBox2D> Tv2dViewManager::GetBounds(Tv2dCanvas* canvas, bool withoutCanvas)
{
    // The extent of what the view shows: hidden objects (the handles of an
    // owner that is not selected, every handle of a print view) would
    // widen a fitted view by space with nothing drawn in it.
    auto box = TgeoBoundingBox2D::Create();
    Tv2dCanvas* measuring = withoutCanvas ? nullptr : (canvas ? canvas : Canvas);
    for (const auto& list : DisplayList.ViewLists)
        list->ForEachNode(
            [&](Tv2dObjectNode& n)
            {
                if (n.Object->IsVisible())
                    n.Object->AddBounds(*box, measuring);
                TutlLongWork::Step();
            });
    return box;
}

std::unique_ptr<TgeoBoundingBox2D> Tv2dViewManager::GetBoundsAtScale(double scale)
{
    const double previous = Canvas->GetScale();
    Canvas->SetScale(scale);
    auto box = GetBounds(nullptr, false);
    Canvas->SetScale(previous);
    return box;
}

std::unique_ptr<TgeoBoundingBoxList2D> Tv2dViewManager::GetShownBoundsList(Tv2dCanvas* canvas)
{
    auto list = std::make_unique<TgeoBoundingBoxList2D>();
    Tv2dCanvas* measuring = canvas ? canvas : Canvas;
    for (const auto& view : DisplayList.ViewLists)
        view->ForEachNode(
            [&](Tv2dObjectNode& n)
            {
                if (!n.Object->IsVisible())
                    return;
                auto box = TgeoBoundingBox2D::Create();
                n.Object->AddBounds(*box, measuring);
                if (box->IsValid())
                    list->Add(std::move(box));
                TutlLongWork::Step();
            });
    return list;
}

std::unique_ptr<TgeoBoundingBoxList2D> Tv2dViewManager::GetBoundsList(Tv2dCanvas* canvas)
{
    auto list = std::make_unique<TgeoBoundingBoxList2D>();
    DisplayList.CollectBoxes(*list, canvas ? canvas : Canvas);
    return list;
}

void Tv2dViewManager::ZoomToExtents(const Tv2dDeviceRect& viewportRect, const TgeoBoundingBox2D* box)
{
    if (!IsEmpty())
    {
        Tv2dCanvas& c = *Canvas;
        c.SaveView();
        c.ClearViewHistory();
        auto fit = [&](const TgeoBoundingBox2D& extents)
        {
            c.SetViewport(viewportRect);
            c.SetExtents(extents);
            c.ResetTransform();
            c.ZoomToExtents();
        };
        if (box)
            fit(*box);
        else
        {
            c.SaveView();
            c.ClearViewHistory();
            fit(*GetBounds(nullptr, true));
            const double first = c.GetScale();
            double previous = first;
            double current = first;
            for (int pass = 0; pass < 100; ++pass)
            {
                previous = current;
                fit(*GetBounds(nullptr, false));
                current = c.GetScale();
                if (!(std::fabs(previous - current) >= 0.1 * first && current <= previous))
                    break;
            }
            if (current > previous)
                c.PreviousView();
        }
        c.ArmViewHistory();
    }
    Invalidate(true);
}

void Tv2dViewManager::RunQuery(Tv2dQuery& query)
{
    Range.Query(query);
}

void Tv2dViewManager::RunQueryBruteForce(Tv2dQuery& query)
{
    query.BeginQuery();
    struct TEnd
    {
        Tv2dQuery& q;
        ~TEnd() { q.EndQuery(); }
    } end{query};
    auto visit = [&](Tv2dObjectNode& n)
    {
        query.Visit(&n);
        query.Explode(&n);
    };
    for (auto& list : DisplayList.ViewLists)
        list->ForEachNode(visit);
    DisplayList.Invisible->ForEachNode(visit);
    query.VisitParts();
}

std::unique_ptr<Tv2dDeviceBitmap> Tv2dViewManager::RenderRect(const Tv2dDeviceRect& rect, int32_t& left,
                                                              int32_t& top, bool clipToViewport,
                                                              bool directBuffered)
{
    return DisplayList.RenderRect(*Canvas, rect, left, top, clipToViewport, directBuffered);
}

// ---------------------------------------------------------------- transforms and blends

namespace
{
bool IsIdentity(const TgeoTransform2D& transformation)
{
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            if (transformation.M[row][column] != (row == column ? 1.0 : 0.0))
                return false;
    return true;
}
} // namespace

void Tv2dViewManager::ApplyToAll(const TgeoTransform2D& transformation)
{
    Touch(-1);
    // a window's first placing undoes the identity: nothing to walk over
    if (!IsIdentity(transformation))
        DisplayList.Transform(transformation);
}

void Tv2dViewManager::TransformAll()
{
    if (HasTransform())
        ApplyToAll(*GetTransform());
}

void Tv2dViewManager::UntransformAll()
{
    if (!HasTransform())
        return;
    auto inverse = CreateInverse(*GetTransform());
    if (inverse)
        ApplyToAll(*inverse);
}

void Tv2dViewManager::PushColorBlend(std::unique_ptr<Tv2dColorBlend> blend)
{
    if (!blend)
        return;
    if (!Blender)
        Blender = std::make_unique<Tv2dColorBlender>();
    Blender->Push(std::move(blend));
}

void Tv2dViewManager::PopColorBlend()
{
    if (!Blender)
        return;
    Blender->Pop();
    if (Blender->IsEmpty())
        Blender.reset();
}

// ---------------------------------------------------------------- range

void Tv2dViewManager::SuspendRange(bool keep)
{
    if (keep)
        Range.Suspend();
    else
        Range.Drop();
}

void Tv2dViewManager::ResumeRange()
{
    if (!Range.IsActive())
    {
        Range.Recreate();
        DisplayList.Invisible->ForEachNode([&](Tv2dObjectNode& n) { Range.Add(&n); });
    }
    Range.Resume();
}

} // namespace sy
