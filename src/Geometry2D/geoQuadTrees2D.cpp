#include "Geometry2D/geoQuadTrees2D.h"

#include "Utils/utlAssert.h"

namespace sy
{

namespace
{
constexpr double kQuadTol = 1e-6;

TgeoQuadrantSet QuadrantsOf(const TgeoBoundingBox2D& box, double x, double y)
{
    return QuadrantsOfBox(x, y, box.MinX, box.MinY, box.MaxX, box.MaxY, kQuadTol);
}

// Quadrant index of box cut at (cx, cy).
TgeoBoundingBox2D QuadrantBox(const TgeoBoundingBox2D& box, int index, double cx, double cy)
{
    switch (index)
    {
    case 0:
        return TgeoBoundingBox2D(box.MinX, cy, cx, box.MaxY);
    case 1:
        return TgeoBoundingBox2D(box.MinX, box.MinY, cx, cy);
    case 2:
        return TgeoBoundingBox2D(cx, box.MinY, box.MaxX, cy);
    default:
        return TgeoBoundingBox2D(cx, cy, box.MaxX, box.MaxY);
    }
}
} // namespace

// --- TgeoQuadEntry2D ---

void TgeoQuadEntry2D::GetCentreAndArea(double& centreX, double& centreY, double& area) const
{
    TgeoBoundingBox2D box;
    GetBounds(box);
    centreX = box.GetCenterX();
    centreY = box.GetCenterY();
    area = box.GetArea();
}

TgeoQuadrantSet TgeoQuadEntry2D::ClassifyBox(double x, double y) const
{
    TgeoBoundingBox2D box;
    GetBounds(box);
    return QuadrantsOf(box, x, y);
}

TgeoQuadEntry* TgeoQuadEntry2D::AsQuadEntry()
{
    return fIsQuadEntry ? static_cast<TgeoQuadEntry*>(this) : nullptr;
}

// --- TgeoQuadList2D ---

namespace
{
// Counts a walk over a list's array for as long as it lasts.
class TWalk
{
public:
    explicit TWalk(int& walks) : fWalks(walks) { ++fWalks; }
    ~TWalk() { --fWalks; }
    TWalk(const TWalk&) = delete;
    TWalk& operator=(const TWalk&) = delete;

private:
    int& fWalks;
};
} // namespace

void TgeoQuadList2D::CheckNotWalked() const
{
    SY_ASSERT(fWalks == 0, "TgeoQuadList2D: list changed during a walk");
}

void TgeoQuadList2D::Add(TgeoQuadEntry2D* entry)
{
    CheckNotWalked();
    fList.Prepend(entry, entry->GetObject());
    fArray.push_back(entry);
}

void TgeoQuadList2D::Clear()
{
    CheckNotWalked();
    fArray.clear();
    fList.Clear();
}

void TgeoQuadList2D::Remove(const TObject* object)
{
    CheckNotWalked();
    // The array first: dropping the list's references may free the entries.
    std::erase_if(fArray, [object](const TgeoQuadEntry2D* e) { return e->GetObject() == object; });
    fList.RemoveByKey(object);
}

void TgeoQuadList2D::AddAll(const TgeoQuadList2D& other)
{
    for (TgeoQuadEntry2D* entry : other.Entries())
        Add(entry);
}

std::unique_ptr<TgeoQuadIterator2D> TgeoQuadList2D::CreateIterator() const
{
    return std::make_unique<TgeoQuadIterator2D>(*this);
}

std::vector<TgeoQuadEntry2D*> TgeoQuadList2D::Entries() const
{
    return std::vector<TgeoQuadEntry2D*>(fArray.rbegin(), fArray.rend());
}

std::unique_ptr<TgeoBoundingBox2D> TgeoQuadList2D::GetBounds() const
{
    auto box = std::make_unique<TgeoBoundingBox2D>();
    AddBoundsTo(*box);
    return box;
}

void TgeoQuadList2D::AddBoundsTo(TgeoBoundingBox2D& box) const
{
    TWalk walk(fWalks);
    for (auto it = fArray.rbegin(); it != fArray.rend(); ++it)
        (*it)->GetBounds(box);
}

bool TgeoQuadList2D::GetWeightedCentre(double& x, double& y) const
{
    double sumArea = 0, sumX = 0, sumY = 0;
    TWalk walk(fWalks);
    for (auto it = fArray.rbegin(); it != fArray.rend(); ++it)
    {
        double cx = 0, cy = 0, area = 0;
        (*it)->GetCentreAndArea(cx, cy, area);
        sumArea += area;
        sumX += area * cx;
        sumY += area * cy;
    }
    if (!(sumArea > 0))
        return false;
    x = sumX / sumArea;
    y = sumY / sumArea;
    return true;
}

void TgeoQuadList2D::ClearMarks() const
{
    for (TgeoQuadEntry2D* entry : fArray)
        entry->Unmark();
}

void TgeoQuadList2D::VisitUnmarked(TgeoQuadQuery2D& query) const
{
    TWalk walk(fWalks);
    for (auto it = fArray.rbegin(); it != fArray.rend(); ++it)
    {
        TgeoQuadEntry2D* entry = *it;
        if (!entry->IsMarked())
        {
            query.VisitEntry(*entry);
            entry->Mark();
        }
    }
}

// --- TgeoQuadQuery2D ---

TgeoQuadrantSet TgeoQuadQuery2D::ClassifyNode(double x, double y) const
{
    return QuadrantsOf(fBox, x, y);
}

// --- nodes ---

TgeoQuadNode2D::TgeoQuadNode2D(TgeoQuadInnerNode2D* parent, int index, TgeoQuadTree2D* tree,
                               const TgeoBoundingBox2D& box)
    : fBox(box), fParent(parent), fIndex(parent ? index : -1), fTree(tree)
{
}

int TgeoQuadNode2D::GetDepth() const
{
    int depth = 1;
    for (const TgeoQuadNode2D* node = fParent; node; node = node->fParent)
        ++depth;
    return depth;
}

void TgeoQuadNode2D::SetBox(const TgeoBoundingBox2D& box)
{
    if (!fParent)
    {
        fBox.AssignBox(box);
        return;
    }
    const TgeoPoint2D& p = fParent->GetSplitPoint();
    fBox = QuadrantBox(fParent->GetBox(), fIndex, p.X, p.Y);
}

TgeoQuadInnerNode2D::TgeoQuadInnerNode2D(TgeoQuadInnerNode2D* parent, int index, TgeoQuadTree2D* tree,
                                         const TgeoPoint2D& split, const TgeoBoundingBox2D& box)
    : TgeoQuadNode2D(parent, index, tree, box), fSplit(split.X, split.Y)
{
    const double cx = box.GetCenterX(), cy = box.GetCenterY();
    for (int i = 0; i < 4; ++i)
        fChildren[static_cast<size_t>(i)] =
            std::make_unique<TgeoQuadLeaf2D>(this, i, tree, QuadrantBox(box, i, cx, cy));
}

std::unique_ptr<TgeoQuadNode2D> TgeoQuadInnerNode2D::Insert(TgeoQuadEntry2D* entry)
{
    const TgeoQuadrantSet flags = entry->ClassifyBox(fSplit.X, fSplit.Y);
    for (size_t i = 0; i < 4; ++i)
        if (flags[i])
            if (auto replacement = fChildren[i]->Insert(entry))
                fChildren[i] = std::move(replacement);
    return nullptr;
}

std::unique_ptr<TgeoQuadNode2D> TgeoQuadInnerNode2D::Remove(const TObject* object)
{
    for (auto& child : fChildren)
        if (auto replacement = child->Remove(object))
            child = std::move(replacement);
    if (Count() < fTree->GetMergeThreshold())
        return Merge();
    return nullptr;
}

std::unique_ptr<TgeoQuadNode2D> TgeoQuadInnerNode2D::RemoveInBox(const TObject* object, const TgeoBoundingBox2D& box)
{
    const TgeoQuadrantSet flags = QuadrantsOf(box, fSplit.X, fSplit.Y);
    for (size_t i = 0; i < 4; ++i)
        if (flags[i])
            if (auto replacement = fChildren[i]->RemoveInBox(object, box))
                fChildren[i] = std::move(replacement);
    if (Count() < fTree->GetMergeThreshold())
        return Merge();
    return nullptr;
}

void TgeoQuadInnerNode2D::Query(TgeoQuadQuery2D& query)
{
    const TgeoQuadrantSet flags = query.ClassifyNode(fSplit.X, fSplit.Y);
    for (size_t i = 0; i < 4; ++i)
        if (flags[i])
            fChildren[i]->Query(query);
}

void TgeoQuadInnerNode2D::CollectEntries(TgeoQuadList2D& list) const
{
    for (const auto& child : fChildren)
        child->CollectEntries(list);
}

int TgeoQuadInnerNode2D::Count() const
{
    int count = 0;
    for (const auto& child : fChildren)
        count += child->Count();
    return count;
}

void TgeoQuadInnerNode2D::SetBox(const TgeoBoundingBox2D& box)
{
    TgeoQuadNode2D::SetBox(box);
    for (auto& child : fChildren)
        child->SetBox(fBox);
}

std::unique_ptr<TgeoQuadNode2D> TgeoQuadInnerNode2D::Merge()
{
    auto leaf = std::make_unique<TgeoQuadLeaf2D>(fParent, fIndex, fTree, fBox);
    TgeoQuadList2D collected;
    CollectEntries(collected);
    collected.ClearMarks();
    for (TgeoQuadEntry2D* entry : collected.Entries())
        if (!entry->IsMarked())
        {
            leaf->Entries().Add(entry);
            entry->Mark();
        }
    return leaf;
}

std::unique_ptr<TgeoQuadNode2D> TgeoQuadLeaf2D::Insert(TgeoQuadEntry2D* entry)
{
    fEntries.Add(entry);
    if (GetDepth() < fTree->GetMaxDepth() && Count() > fTree->GetSplitThreshold())
        return Split();
    return nullptr;
}

std::unique_ptr<TgeoQuadNode2D> TgeoQuadLeaf2D::Remove(const TObject* object)
{
    fEntries.Remove(object);
    return nullptr;
}

std::unique_ptr<TgeoQuadNode2D> TgeoQuadLeaf2D::RemoveInBox(const TObject* object, const TgeoBoundingBox2D&)
{
    return Remove(object);
}

void TgeoQuadLeaf2D::Query(TgeoQuadQuery2D& query)
{
    fEntries.VisitUnmarked(query);
}

void TgeoQuadLeaf2D::CollectEntries(TgeoQuadList2D& list) const
{
    list.AddAll(fEntries);
}

TgeoPoint2D TgeoQuadLeaf2D::GetSplitPoint() const
{
    double x = 0, y = 0;
    if (fEntries.GetWeightedCentre(x, y))
        return TgeoPoint2D(x, y);
    return TgeoPoint2D(fBox.GetCenterX(), fBox.GetCenterY());
}

std::unique_ptr<TgeoQuadNode2D> TgeoQuadLeaf2D::Split()
{
    auto inner = std::make_unique<TgeoQuadInnerNode2D>(fParent, fIndex, fTree, GetSplitPoint(), fBox);
    for (TgeoQuadEntry2D* entry : fEntries.Entries())
        inner->Insert(entry);
    return inner;
}

// --- TgeoQuadTree2D ---

TgeoQuadTree2D::TgeoQuadTree2D(int mergeThreshold, int splitThreshold, int maxDepth)
    : fMergeThreshold(mergeThreshold), fSplitThreshold(splitThreshold), fMaxDepth(maxDepth)
{
    fRoot = NewRootLeaf(TgeoBoundingBox2D(-1e6, -1e6, 1e6, 1e6));
}

TgeoQuadTree2D::~TgeoQuadTree2D()
{
    fRoot.reset();
}

std::unique_ptr<TgeoQuadNode2D> TgeoQuadTree2D::NewRootLeaf(const TgeoBoundingBox2D& box)
{
    return std::make_unique<TgeoQuadLeaf2D>(nullptr, -1, this, box);
}

void TgeoQuadTree2D::Add(TgeoQuadEntry2D* entry)
{
    fEntries.Add(entry);
    if (fRoot)
        if (auto replacement = fRoot->Insert(entry))
            fRoot = std::move(replacement);
}

void TgeoQuadTree2D::Remove(const TObject* object)
{
    if (fRoot)
        if (auto replacement = fRoot->Remove(object))
            fRoot = std::move(replacement);
    fEntries.Remove(object);
}

void TgeoQuadTree2D::RemoveOwner(const TObject* key, const TgeoBoundingBox2D& box)
{
    if (fRoot)
        if (auto replacement = fRoot->RemoveInBox(key, box))
            fRoot = std::move(replacement);
    fEntries.Remove(key);
}

void TgeoQuadTree2D::Search(TgeoQuadQuery2D& query)
{
    // Every entry counts as unmarked from here on: one step instead of a
    // walk over all entries, so a search costs what the visited leaves hold.
    TgeoQuadEntry2D::ClearAllMarks();
    if (fRoot)
        fRoot->Query(query);
    else
        fEntries.VisitUnmarked(query);
}

void TgeoQuadTree2D::BeginUpdate(bool dropTree)
{
    if (!IsLocked() && dropTree)
        fRoot.reset();
    ++fLockCount;
}

void TgeoQuadTree2D::EndUpdate()
{
    SY_ASSERT(IsLocked(), "TgeoQuadTree2D.EndUpdate: tree is not locked");
    --fLockCount;
    if (IsLocked())
        return;
    if (!fRoot)
        Rebuild();
    else
        fRoot->SetBox(*fEntries.GetBounds());
}

void TgeoQuadTree2D::Rebuild()
{
    if (IsLocked())
        return;
    ++fLockCount;
    fRoot.reset();
    fRoot = NewRootLeaf(*fEntries.GetBounds());
    for (TgeoQuadEntry2D* entry : fEntries.Entries())
        if (auto replacement = fRoot->Insert(entry))
            fRoot = std::move(replacement);
    --fLockCount;
}

void TgeoQuadTree2D::Clear()
{
    fRoot = NewRootLeaf(TgeoBoundingBox2D(-1e6, -1e6, 1e6, 1e6));
    fEntries.Clear();
}

// --- thin layer ---

TgeoQuadrantSet TgeoQuadEntry::ClassifyPoint(double x, double y) const
{
    if (!Box.Valid)
        return ClearQuadrants();
    return QuadrantsOf(Box, x, y);
}

void TgeoQuadEntry::AddBoundsTo(TgeoBoundingBox2D& box) const
{
    if (Box.Valid)
        box.IncludeBox(Box);
}

void TgeoQuadQuery::VisitEntry(TgeoQuadEntry2D& entry)
{
    if (TgeoQuadEntry* e = entry.AsQuadEntry())
        AcceptEntry(*e);
}

void TgeoQuadQuery::AcceptEntry(TgeoQuadEntry& entry)
{
    if (entry.IsValid() && GetBox().IsValid() && entry.Box.Overlaps(GetBox(), kQuadTol))
        Results.Add(&entry);
}

TgeoQuadrantSet TgeoQuadQuery::ClassifyPoint(double x, double y) const
{
    return QuadrantsOf(GetBox(), x, y);
}

} // namespace sy
