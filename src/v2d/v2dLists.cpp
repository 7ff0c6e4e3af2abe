#include "v2d/v2dLists.h"

#include "v2d/v2dObjects.h"

#include "v2d/Render/v2dCanvas.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Utils/utlLongWork.h"

#include <algorithm>
#include <cmath>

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
    return canvas.WorldToDeviceLength(box.GetWidth()) >= 1 || canvas.WorldToDeviceLength(box.GetHeight()) >= 1;
}
} // namespace

bool Tv2dObjectList::IsBoxVisible(const TgeoBoundingBox2D& box, const TgeoBoundingBox2D& visible,
                                  const Tv2dCanvas& canvas)
{
    return BoxShows(box, visible, canvas);
}

void Tv2dObjectList::Draw(Tv2dCanvas& canvas)
{
    const bool paper = canvas.IsPrinting();
    const std::unique_ptr<TgeoBoundingBox2D> visible = canvas.GetDrawBox();
    TgeoBoundingBox2D work;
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
    ForEachNode(
        [&](Tv2dObjectNode& n)
        {
            work.Clear();
            n.Object->AddDirtyBounds(work, &canvas);
            // a box that took a point is valid without asking further
            if ((work.Valid || work.IsValid()) && BoxShows(work, *visible, canvas))
                n.Object->Paint(canvas);
            TutlLongWork::Step();
        });
}

void Tv2dObjectList::Transform(const TgeoTransform2D& transformation)
{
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
