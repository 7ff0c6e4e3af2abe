#include "v2d/v2dLists.h"

#include "v2d/v2dObjects.h"

#include "v2d/Render/v2dCanvas.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Utils/utlLongWork.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace sy
{

bool Tv2dIntegerArray::Contains(int32_t value) const
{
    return std::find(fItems.begin(), fItems.end(), value) != fItems.end();
}

void Tv2dIntegerArray::AddUnique(int32_t value)
{
    if (!Contains(value))
        fItems.push_back(value);
}

// ---------------------------------------------------------------- nodes

Tv2dObjectNode::~Tv2dObjectNode()
{
    delete Object;
}

Tv2dObjectNode* Tv2dObjectNode::AddRef()
{
    ++RefCount;
    return this;
}

Tv2dObjectNode* Tv2dObjectNode::CloneNode() const
{
    return new Tv2dObjectNode(Object ? Object->Clone().release() : nullptr, 0);
}

void Tv2dObjectNode::Release()
{
    --RefCount;
    if (RefCount <= 0 && !List)
        delete this;
}

Tv2dObjectNode* Tv2dObjectNode::CreateRef()
{
    return new Tv2dObjectRefNode(this);
}

void Tv2dObjectNode::Remove()
{
    Unlink();
    Release();
}

void Tv2dObjectNode::Unlink()
{
    if (Next && Prev)
    {
        Prev->Next = Next;
        Next->Prev = Prev;
    }
    Tv2dObjectList* list = List;
    List = nullptr;
    Next = Prev = nullptr;
    if (list)
        list->NodeRemoved(this);
}

Tv2dObjectRefNode::~Tv2dObjectRefNode()
{
    Object = nullptr; // shared, not owned
    Tv2dObjectNode* t = Target;
    Target = nullptr;
    if (t)
        t->Release();
}

void Tv2dObjectRefNode::SetGroupTag(Tv2dGroup* group)
{
    if (Target)
        Target->SetGroupTag(group);
}

Tv2dGroup* Tv2dObjectRefNode::GetGroupTag() const
{
    return Target ? Target->GetGroupTag() : nullptr;
}

Tv2dObjectNode* Tv2dObjectRefNode::CloneNode() const
{
    return new Tv2dObjectRefNode(Target);
}

void Tv2dObjectRefNode::Release()
{
    if (!List)
        delete this;
}

Tv2dObjectNode* Tv2dObjectRefNode::CreateRef()
{
    return new Tv2dObjectRefNode(Target);
}

// ---------------------------------------------------------------- lists

Tv2dObjectList::Tv2dObjectList()
    : fHead(new Tv2dObjectNode(nullptr, 0)), fTail(new Tv2dObjectNode(nullptr, 0)), fCursor(nullptr)
{
    fHead->Next = fTail;
    fTail->Prev = fHead;
    fCursor = fTail;
}

Tv2dObjectList::~Tv2dObjectList()
{
    // The derived part is gone: clear with the base behaviour only.
    for (Tv2dObjectNode* n = fHead->Next; n && n != fTail;)
    {
        Tv2dObjectNode* next = n->Next;
        n->List = nullptr;
        n->Next = n->Prev = nullptr;
        n->Release();
        n = next;
    }
    fHead->Next = fTail;
    fTail->Prev = fHead;
    fHead->Release();
    fTail->Release();
}

void Tv2dObjectList::AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    ForEachNode([&](Tv2dObjectNode& n) { n.Object->AddBounds(box, canvas); });
}

void Tv2dObjectList::AddDirtyBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    ForEachNode([&](Tv2dObjectNode& n) { n.Object->AddDirtyBounds(box, canvas); });
}

void Tv2dObjectList::AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas)
{
    ForEachNode([&](Tv2dObjectNode& n) { n.Object->AddToClipRegion(region, canvas); });
}

void Tv2dObjectList::CollectViewLists(Tv2dIntegerArray& numbers)
{
    ForEachNode([&](Tv2dObjectNode& n) { numbers.AddUnique(n.ViewList); });
}

void Tv2dObjectList::Clear()
{
    First();
    while (!Eof())
    {
        DeleteCurrent();
        TutlLongWork::Step();
    }
}

void Tv2dObjectList::CopyFrom(const Tv2dObjectList& list, bool cloneObjects)
{
    if (&list == this)
        return;
    Clear();
    for (Tv2dObjectNode* n = list.fHead->Next; n && n != list.fTail; n = n->Next)
        AddLast(cloneObjects ? n->CloneNode() : n->CreateRef());
}

std::unique_ptr<Tv2dObjectList> Tv2dObjectList::Clone(bool cloneObjects) const
{
    auto c = std::make_unique<Tv2dObjectList>();
    c->CopyFrom(*this, cloneObjects);
    return c;
}

void Tv2dObjectList::AddFirst(Tv2dObjectNode* node)
{
    NodeAdded(node);
    fHead->InsertAfter(node);
}

void Tv2dObjectList::NodeRemoved(Tv2dObjectNode*)
{
    --fCount;
    ++fVersion;
}

bool Tv2dObjectList::Contains(const Tv2dObject* object) const
{
    for (Tv2dObjectNode* n = fHead->Next; n && n != fTail; n = n->Next)
        if (n->Object && n->Object == object)
            return true;
    return false;
}

namespace
{
// The draw loop asks this of every object: inline there.
inline bool BoxShows(const TgeoBoundingBox2D& box, const TgeoBoundingBox2D& visible, const Tv2dCanvas& canvas)
{
    if (!(box.MaxX + 0.1 >= visible.MinX && box.MinX - 0.1 <= visible.MaxX &&
          box.MinY - 0.1 <= visible.MaxY && box.MaxY + 0.1 >= visible.MinY))
        return false;
    return canvas.WorldToDeviceLength(box.GetWidth()) >= 1 ||
           canvas.WorldToDeviceLength(box.GetHeight()) >= 1;
}
} // namespace

bool Tv2dObjectList::IsBoxVisible(const TgeoBoundingBox2D& box, const TgeoBoundingBox2D& visible,
                                  const Tv2dCanvas& canvas)
{
    return BoxShows(box, visible, canvas);
}

// What a screen's draw kept of the objects' dirty bounds, in the order of
// the list, for the next draw: a view draws all of its objects at every
// redraw, zoom and pan step, and most of them are bounded by their points or
// by a text laid out at one scale (Tv2dObject::KeepsDirtyBounds). Runs of
// consecutive objects keep the union of their bounds: a run whose union
// misses the visible box holds no object that would be drawn, and is passed
// over whole (a floor's walls are painted one after another, so a run lies
// in one stretch of the floor). Held while the list's nodes stay as they
// were (fVersion) and, for bounds that depend on the canvas, the canvas's
// inputs with them.
struct Tv2dObjectList::TKeptBounds
{
    static constexpr size_t RunLength = 64;

    struct TCanvasKey
    {
        uint64_t Measurer = 0;
        Tv2dDeviceFont Font;
        int32_t CharSet = 0;
        int32_t Kind = 0;
        double XSign = 0;
        double YSign = 0;
        uint8_t Quality = 0;

        bool operator==(const TCanvasKey&) const = default;
    };
    struct TEntry
    {
        const Tv2dObject* Object = nullptr;
        double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
        bool Valid = false;
        bool Shows = false; // a box that may show (the draw loop's first test)
        uint8_t Keep = dbNotKept;
    };
    struct TRun
    {
        Tv2dObjectNode* First = nullptr;
        bool Whole = false;    // every object's bounds kept
        bool ByCanvas = false; // some of them kept for the canvas's inputs
        bool Any = false;      // some box that may show
        double MinX = 0, MinY = 0, MaxX = 0, MaxY = 0;
    };

    uint64_t Version = 0;
    bool Filled = false;
    TCanvasKey Key;
    std::vector<TEntry> Entries;
    std::vector<TRun> Runs;

    static TCanvasKey KeyOf(Tv2dCanvas& canvas)
    {
        TCanvasKey k;
        k.Measurer = canvas.Device().TextMeasurer();
        k.Font = canvas.GetFont();
        k.CharSet = canvas.CharSet;
        k.Kind = canvas.GetDeviceKind();
        k.XSign = canvas.GetTransform().XSign;
        k.YSign = canvas.GetTransform().YSign;
        k.Quality =
            Tv2dRasterizerSettings::Instance().DefaultQualityText ? 1 : 0; // the text render's quality
        return k;
    }
    // The canvas as the kept bounds were asked on: the canvas's font and
    // character set may be left otherwise by objects drawn before.
    bool CanvasAsKept(const Tv2dCanvas& canvas) const
    {
        return canvas.CharSet == Key.CharSet && canvas.GetFont() == Key.Font;
    }
    void Store(TEntry& e, const Tv2dObject& object, const TgeoBoundingBox2D& box, uint8_t keep, bool shows)
    {
        e.Object = &object;
        e.MinX = box.MinX;
        e.MinY = box.MinY;
        e.MaxX = box.MaxX;
        e.MaxY = box.MaxY;
        e.Valid = box.Valid;
        e.Shows = shows;
        e.Keep = keep;
    }
    void MakeRuns(Tv2dObjectNode* head, Tv2dObjectNode* tail)
    {
        Runs.clear();
        size_t i = 0;
        for (Tv2dObjectNode* n = head->Next; n && n != tail; n = n->Next)
        {
            if (!n->Object)
                continue;
            if (i % RunLength == 0)
                Runs.push_back({n, true, false, false, 0, 0, 0, 0});
            TRun& r = Runs.back();
            const TEntry& e = Entries[i++];
            r.Whole = r.Whole && e.Keep != dbNotKept;
            r.ByCanvas = r.ByCanvas || e.Keep == dbKeptByCanvas;
            if (!e.Shows)
                continue;
            if (!r.Any)
            {
                r.Any = true;
                r.MinX = e.MinX, r.MinY = e.MinY, r.MaxX = e.MaxX, r.MaxY = e.MaxY;
                continue;
            }
            r.MinX = std::min(r.MinX, e.MinX);
            r.MinY = std::min(r.MinY, e.MinY);
            r.MaxX = std::max(r.MaxX, e.MaxX);
            r.MaxY = std::max(r.MaxY, e.MaxY);
        }
    }
};

namespace
{
// The first test of BoxShows: a box that misses the visible box (by more
// than the tolerance) is not drawn, nor is any box inside it.
inline bool BoxMisses(double minX, double minY, double maxX, double maxY, const TgeoBoundingBox2D& visible)
{
    return !(maxX + 0.1 >= visible.MinX && minX - 0.1 <= visible.MaxX && minY - 0.1 <= visible.MaxY &&
             maxY + 0.1 >= visible.MinY);
}
} // namespace

void Tv2dObjectList::Draw(Tv2dCanvas& canvas)
{
    const bool paper = canvas.IsPrinting();
    const std::unique_ptr<TgeoBoundingBox2D> visible = canvas.GetDrawBox();
    // objects one after another in one line crayon apply it once
    struct TRun
    {
        Tv2dCanvas& c;
        explicit TRun(Tv2dCanvas& canvas) : c(canvas) { c.BeginCrayonRun(); }
        ~TRun() { c.EndCrayonRun(); }
        TRun(const TRun&) = delete;
        TRun& operator=(const TRun&) = delete;
    } run(canvas);
    if (paper)
    {
        ForEachNode([&](Tv2dObjectNode& n) { n.Object->Paint(canvas); });
        return;
    }
    DrawOnScreen(canvas, *visible);
}

void Tv2dObjectList::DrawOnScreen(Tv2dCanvas& canvas, const TgeoBoundingBox2D& visible)
{
    if (!fKept)
        fKept = std::make_unique<TKeptBounds>();
    TKeptBounds& k = *fKept;
    const TKeptBounds::TCanvasKey key = TKeptBounds::KeyOf(canvas);
    // the entries stand for the list's objects, one for one
    const bool reuse = k.Filled && k.Version == fVersion;
    const bool sameCanvas = reuse && k.Key == key;
    if (!reuse)
        k.Entries.clear();
    k.Filled = false;
    k.Key = key;
    const uint64_t version = fVersion;
    TgeoBoundingBox2D work;
    size_t i = 0;
    bool rerun = !sameCanvas;
    for (Tv2dObjectNode* n = fHead->Next; n && n != fTail;)
    {
        Tv2dObjectNode* next = n->Next;
        if (!n->Object)
        {
            n = next;
            continue;
        }
        if (fVersion != version || (reuse && (i >= k.Entries.size() || k.Entries[i].Object != n->Object)))
        {
            // the list changed under the draw (an object drawn changed it):
            // every further object asked, nothing kept
            for (; n && n != fTail; n = next)
            {
                next = n->Next;
                if (!n->Object)
                    continue;
                work.Clear();
                n->Object->AddDirtyBounds(work, &canvas);
                if ((work.Valid || work.IsValid()) && BoxShows(work, visible, canvas))
                    n->Object->Paint(canvas);
            }
            k.Entries.clear();
            k.Runs.clear();
            return;
        }
        if (reuse && i % TKeptBounds::RunLength == 0)
        {
            const TKeptBounds::TRun& r = k.Runs[i / TKeptBounds::RunLength];
            if (r.Whole && (!r.ByCanvas || (sameCanvas && k.CanvasAsKept(canvas))) &&
                (!r.Any || BoxMisses(r.MinX, r.MinY, r.MaxX, r.MaxY, visible)))
            {
                const size_t after = i / TKeptBounds::RunLength + 1;
                n = after < k.Runs.size() ? k.Runs[after].First : fTail;
                i = std::min(i + TKeptBounds::RunLength, k.Entries.size());
                continue;
            }
        }
        Tv2dObject& object = *n->Object;
        bool shows = false;
        if (reuse && (k.Entries[i].Keep == dbKeptAlways ||
                      (k.Entries[i].Keep == dbKeptByCanvas && sameCanvas && k.CanvasAsKept(canvas))))
        {
            const TKeptBounds::TEntry& e = k.Entries[i];
            if (e.Shows)
            {
                work.Valid = e.Valid;
                work.MinX = e.MinX, work.MinY = e.MinY, work.MaxX = e.MaxX, work.MaxY = e.MaxY;
                shows = BoxShows(work, visible, canvas);
            }
        }
        else
        {
            work.Clear();
            uint8_t keep = object.KeepsDirtyBounds(canvas);
            // a device that does not name its measurer is not told apart
            if (keep == dbKeptByCanvas && (key.Measurer == 0 || !k.CanvasAsKept(canvas)))
                keep = dbNotKept;
            object.AddDirtyBounds(work, &canvas);
            // a box that took a point is valid without asking further
            const bool valid = work.Valid || work.IsValid();
            if (!reuse)
                k.Entries.emplace_back();
            else if (k.Entries[i].Keep != dbNotKept || keep != dbNotKept)
                rerun = true; // kept bounds asked again: the runs' unions with them
            k.Store(k.Entries[i], object, work, keep, valid);
            shows = valid && BoxShows(work, visible, canvas);
        }
        if (shows)
            object.Paint(canvas);
        // a long draw lets the windows paint; should the list change meanwhile,
        // the next node may be gone: the draw ends, and the change's own
        // redraw draws the list again
        TutlLongWork::Step();
        if (fVersion != version)
        {
            k.Entries.clear();
            k.Runs.clear();
            return;
        }
        ++i;
        n = next;
    }
    if (fVersion != version || i != k.Entries.size())
    {
        k.Entries.clear();
        k.Runs.clear();
        return;
    }
    if (rerun)
        k.MakeRuns(fHead, fTail);
    k.Version = version;
    k.Filled = true;
}

void Tv2dObjectList::Transform(const TgeoTransform2D& transformation)
{
    ++fVersion;
    ForEachNode([&](Tv2dObjectNode& n) { n.Object->Transform(transformation); });
}

Tv2dObject* Tv2dObjectList::Current() const
{
    return Eof() ? nullptr : fCursor->Object;
}

void Tv2dObjectList::DeleteCurrent()
{
    if (Eof())
        return;
    Tv2dObjectNode* current = fCursor;
    fCursor = fCursor->Next;
    current->Remove();
}

bool Tv2dObjectList::RemoveOwner(const void* owner)
{
    bool removed = false;
    First();
    while (!Eof())
    {
        if (fCursor->Object && fCursor->Object->Owner == owner)
        {
            DeleteCurrent();
            removed = true;
        }
        else
            Next();
    }
    return removed;
}

std::unique_ptr<Tv2dObjectIterator> Tv2dObjectList::CreateIterator() const
{
    return std::make_unique<Tv2dObjectIterator>(*this);
}

void Tv2dObjectList::CollectBoxes(TgeoBoundingBoxList2D& boxes, Tv2dCanvas* canvas)
{
    ForEachNode(
        [&](Tv2dObjectNode& n)
        {
            if (!n.Object->IsVisible())
                return;
            auto box = TgeoBoundingBox2D::Create();
            n.Object->AddBounds(*box, canvas);
            if (box->IsValid())
                boxes.Add(std::move(box));
        });
}

void Tv2dObjectIterator::Next()
{
    if (Eof())
        return;
    fCursor = fCursor->Next;
    while (fCursor != fTail && !fCursor->Object)
        fCursor = fCursor->Next;
}

Tv2dObject* Tv2dObjectIterator::Current() const
{
    return Eof() ? nullptr : fCursor->Object;
}

} // namespace sy
