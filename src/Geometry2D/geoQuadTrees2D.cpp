#include "Geometry2D/geoQuadTrees2D.h"

#include "Utils/utlAssert.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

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

// --- TgeoQuadBoxIndex ---

namespace
{
struct TIndexBox
{
    double MinX, MinY, MaxX, MaxY;
};

// The overlap test of the thin layer's query (TgeoBoundingBox2D::Overlaps
// with the search tolerance), on a copy of the entry's box.
inline bool OverlapsQuery(const TIndexBox& a, const TgeoBoundingBox2D& q)
{
    return std::min(a.MaxX, q.MaxX) > std::max(a.MinX, q.MinX) - kQuadTol &&
           std::min(a.MaxY, q.MaxY) > std::max(a.MinY, q.MinY) - kQuadTol;
}

// Coordinates this far out still round finer than the tolerance, which the
// cell range of a search relies on.
constexpr double kGridLimit = 1e8;

bool FitsGrid(double minX, double minY, double maxX, double maxY)
{
    return std::abs(minX) <= kGridLimit && std::abs(minY) <= kGridLimit && std::abs(maxX) <= kGridLimit &&
           std::abs(maxY) <= kGridLimit && minX <= maxX && minY <= maxY;
}

TIndexBox BoxOf(const TgeoQuadEntry& entry)
{
    return {entry.Box.MinX, entry.Box.MinY, entry.Box.MaxX, entry.Box.MaxY};
}
} // namespace

// A uniform grid over the boxes of a list's thin-layer entries, so that a
// search reads only the cells its box reaches. Each entry is listed, by its
// slot (its position in the list's array when the index was built), in every
// cell its box touches; an entry that would take many cells (or whose box
// cannot be placed on the grid) goes to a side list that every search tests.
// Entries of other kinds, and holes, are left out: a query with a filter box
// ignores them. A removal leaves a hole in the list's array, so the slots
// keep their positions until the list closes its holes, which drops the
// index.
class TgeoQuadBoxIndex
{
public:
    explicit TgeoQuadBoxIndex(const std::vector<TgeoQuadEntry2D*>& entries);

    // The number of slots: the first Covered() positions of the list's array.
    size_t Covered() const { return fBoxes.size(); }
    // How many cell listings a search over q reads.
    size_t Listings(const TgeoBoundingBox2D& q) const;
    // Appends the slots of the entries whose boxes overlap q (holes made
    // since the build too); an entry may come more than once.
    void Collect(const TgeoBoundingBox2D& q, std::vector<uint32_t>& hits) const;

private:
    int CellX(double x) const { return Cell(x, fX0, fInvX, fGx); }
    int CellY(double y) const { return Cell(y, fY0, fInvY, fGy); }
    // Monotone in v, so that a box's cells form one range.
    static int Cell(double v, double origin, double inverse, int count)
    {
        const double f = (v - origin) * inverse;
        if (!(f >= 0))
            return 0;
        if (f >= count)
            return count - 1;
        return std::min(static_cast<int>(f), count - 1);
    }
    // The cell ranges that can hold an entry overlapping q: widened by twice
    // the tolerance, which covers the rounding of the overlap test.
    void CellRange(const TgeoBoundingBox2D& q, int& x0, int& y0, int& x1, int& y1) const
    {
        x0 = CellX(q.MinX - 2 * kQuadTol);
        x1 = CellX(q.MaxX + 2 * kQuadTol);
        y0 = CellY(q.MinY - 2 * kQuadTol);
        y1 = CellY(q.MaxY + 2 * kQuadTol);
    }

    static constexpr int kMaxCellsPerEntry = 16;
    static constexpr int kMaxCellsPerSide = 1024;

    std::vector<TIndexBox> fBoxes; // by slot
    std::vector<uint32_t> fStart;  // per cell (row by row), plus the end
    std::vector<uint32_t> fCells;  // positions, ascending within a cell
    std::vector<uint32_t> fSide;   // positions, ascending
    double fX0 = 0, fY0 = 0, fInvX = 0, fInvY = 0;
    int fGx = 1, fGy = 1;
};

TgeoQuadBoxIndex::TgeoQuadBoxIndex(const std::vector<TgeoQuadEntry2D*>& entries)
{
    const size_t n = entries.size();
    fBoxes.resize(n);
    std::vector<uint32_t> placed; // positions of the entries on the grid
    placed.reserve(n);
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    std::vector<double> extents;
    extents.reserve(n);
    for (size_t i = 0; i < n; ++i)
    {
        const TgeoQuadEntry* entry = entries[i] ? entries[i]->AsQuadEntry() : nullptr;
        if (!entry)
            continue;
        const TIndexBox b = BoxOf(*entry);
        fBoxes[i] = b;
        if (!FitsGrid(b.MinX, b.MinY, b.MaxX, b.MaxY))
        {
            fSide.push_back(static_cast<uint32_t>(i));
            continue;
        }
        if (placed.empty())
        {
            minX = b.MinX, minY = b.MinY, maxX = b.MaxX, maxY = b.MaxY;
        }
        else
        {
            minX = std::min(minX, b.MinX), minY = std::min(minY, b.MinY);
            maxX = std::max(maxX, b.MaxX), maxY = std::max(maxY, b.MaxY);
        }
        placed.push_back(static_cast<uint32_t>(i));
        extents.push_back(std::max(b.MaxX - b.MinX, b.MaxY - b.MinY));
    }
    if (placed.empty())
    {
        fStart.assign(2, 0);
        return;
    }

    // About four entries per cell, but cells no smaller than a typical box,
    // so that most boxes touch at most four cells. The cell size is a power
    // of two and the grid starts at a multiple of it: cells then fall on
    // round coordinates, and placing a coordinate in its cell is exact.
    const double w = maxX - minX, h = maxY - minY;
    const double target = std::max(1.0, static_cast<double>(placed.size()) / 4);
    double size = 0;
    if (w > 0 && h > 0)
        size = std::sqrt(w * h / target);
    else
        size = std::max(w, h) / target;
    auto median = extents.begin() + static_cast<std::ptrdiff_t>(extents.size() / 2);
    std::nth_element(extents.begin(), median, extents.end());
    size = std::max(size, *median);
    if (size > 0)
    {
        size = std::exp2(std::ceil(std::log2(size)));
        fX0 = std::floor(minX / size) * size;
        fY0 = std::floor(minY / size) * size;
        fInvX = fInvY = 1 / size;
        // The last cell of a row or column takes whatever lies beyond it.
        const double side = static_cast<double>(kMaxCellsPerSide);
        fGx = static_cast<int>(std::min(std::floor((maxX - fX0) / size) + 1, side));
        fGy = static_cast<int>(std::min(std::floor((maxY - fY0) / size) + 1, side));
    }

    // Count, then fill: positions go in ascending order into every cell.
    const size_t cellCount = static_cast<size_t>(fGx) * static_cast<size_t>(fGy);
    fStart.assign(cellCount + 1, 0);
    std::vector<uint32_t> onGrid;
    onGrid.reserve(placed.size());
    for (uint32_t i : placed)
    {
        const TIndexBox& b = fBoxes[i];
        const int x0 = CellX(b.MinX), x1 = CellX(b.MaxX), y0 = CellY(b.MinY), y1 = CellY(b.MaxY);
        if ((x1 - x0 + 1) * (y1 - y0 + 1) > kMaxCellsPerEntry)
        {
            fSide.push_back(i);
            continue;
        }
        onGrid.push_back(i);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                ++fStart[static_cast<size_t>(y) * static_cast<size_t>(fGx) + static_cast<size_t>(x) + 1];
    }
    std::sort(fSide.begin(), fSide.end());
    for (size_t c = 0; c < cellCount; ++c)
        fStart[c + 1] += fStart[c];
    fCells.resize(fStart[cellCount]);
    std::vector<uint32_t> fill(fStart.begin(), fStart.end() - 1);
    for (uint32_t i : onGrid)
    {
        const TIndexBox& b = fBoxes[i];
        const int x0 = CellX(b.MinX), x1 = CellX(b.MaxX), y0 = CellY(b.MinY), y1 = CellY(b.MaxY);
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                fCells[fill[static_cast<size_t>(y) * static_cast<size_t>(fGx) + static_cast<size_t>(x)]++] =
                    i;
    }
}

size_t TgeoQuadBoxIndex::Listings(const TgeoBoundingBox2D& q) const
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    CellRange(q, x0, y0, x1, y1);
    size_t count = fSide.size();
    for (int y = y0; y <= y1; ++y)
    {
        const size_t row = static_cast<size_t>(y) * static_cast<size_t>(fGx);
        count += fStart[row + static_cast<size_t>(x1) + 1] - fStart[row + static_cast<size_t>(x0)];
    }
    return count;
}

void TgeoQuadBoxIndex::Collect(const TgeoBoundingBox2D& q, std::vector<uint32_t>& hits) const
{
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    CellRange(q, x0, y0, x1, y1);
    for (int y = y0; y <= y1; ++y)
    {
        const size_t row = static_cast<size_t>(y) * static_cast<size_t>(fGx);
        for (uint32_t k = fStart[row + static_cast<size_t>(x0)];
             k < fStart[row + static_cast<size_t>(x1) + 1]; ++k)
        {
            const uint32_t i = fCells[k];
            if (OverlapsQuery(fBoxes[i], q))
                hits.push_back(i);
        }
    }
    for (uint32_t i : fSide)
        if (OverlapsQuery(fBoxes[i], q))
            hits.push_back(i);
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

TgeoQuadList2D::TgeoQuadList2D() = default;

TgeoQuadList2D::~TgeoQuadList2D()
{
    SY_ASSERT_NOTHROW(fWalks == 0, "TgeoQuadList2D: list freed during a walk");
    ReleaseAll();
}

void TgeoQuadList2D::ReleaseAll() noexcept
{
    // Off the array first: releasing may free an entry.
    std::vector<TgeoQuadEntry2D*> entries;
    entries.swap(fArray);
    for (TgeoQuadEntry2D* entry : entries)
        if (entry)
            entry->Release();
}

namespace
{
// Below this many slots a removal walks the array: cheaper than a map.
constexpr size_t kMapFrom = 32;
} // namespace

void TgeoQuadList2D::AddKept(TgeoQuadEntry2D* entry)
{
    CheckNotWalked();
    SY_ASSERT(fArray.size() < kNoSlot, "TgeoQuadList2D: too many entries");
    const auto slot = static_cast<uint32_t>(fArray.size());
    entry->AddRef();
    fArray.push_back(entry);
    if (fCount == 0)
        fBoundsKnown = false;
    else if (fBoundsKnown)
        IncludeInBounds(*entry);
    ++fCount;
    if (fMapped)
    {
        auto [it, inserted] = fNewestSlot.try_emplace(entry->GetObject(), slot);
        fOlderSlot.push_back(inserted ? kNoSlot : it->second);
        it->second = slot;
    }
}

void TgeoQuadList2D::Reserve(size_t count)
{
    // by doubling at least, so that many small reservations stay linear
    if (fArray.size() + count > fArray.capacity())
        fArray.reserve(std::max(fArray.size() + count, 2 * fArray.capacity()));
}

void TgeoQuadList2D::Clear()
{
    CheckNotWalked();
    fIndex.reset();
    fMapped = false;
    fNewestSlot.clear();
    fOlderSlot.clear();
    fCount = 0;
    fHoles = 0;
    fBounds = TgeoBoundingBox2D();
    fOnEdge.fill(0);
    fBoundsKnown = true;
    ReleaseAll();
}

void TgeoQuadList2D::BuildObjectMap()
{
    fNewestSlot.clear();
    fNewestSlot.reserve(fArray.size());
    fOlderSlot.assign(fArray.size(), kNoSlot);
    for (size_t i = 0; i < fArray.size(); ++i)
        if (TgeoQuadEntry2D* entry = fArray[i])
        {
            auto [it, inserted] = fNewestSlot.try_emplace(entry->GetObject(), static_cast<uint32_t>(i));
            if (!inserted)
            {
                fOlderSlot[i] = it->second;
                it->second = static_cast<uint32_t>(i);
            }
        }
    fMapped = true;
}

void TgeoQuadList2D::Remove(const TObject* object)
{
    CheckNotWalked();
    // The array first, the references after: releasing may free the entries.
    std::vector<TgeoQuadEntry2D*> removed;
    if (!fMapped && fArray.size() >= kMapFrom)
        BuildObjectMap();
    if (fMapped)
    {
        auto it = fNewestSlot.find(object);
        if (it == fNewestSlot.end())
            return;
        for (uint32_t slot = it->second; slot != kNoSlot; slot = fOlderSlot[slot])
        {
            removed.push_back(fArray[slot]);
            fArray[slot] = nullptr;
        }
        fNewestSlot.erase(it);
    }
    else
    {
        for (TgeoQuadEntry2D*& entry : fArray)
            if (entry && entry->GetObject() == object)
            {
                removed.push_back(entry);
                entry = nullptr;
            }
    }
    fCount -= static_cast<int>(removed.size());
    fHoles += removed.size();
    for (TgeoQuadEntry2D* entry : removed)
        if (fBoundsKnown && !LeaveBounds(*entry))
            fBoundsKnown = false;
    CompactIfSparse();
    for (TgeoQuadEntry2D* entry : removed)
        entry->Release();
}

void TgeoQuadList2D::CompactIfSparse()
{
    if (fCount == 0)
    {
        fArray.clear();
        fIndex.reset();
        fNewestSlot.clear();
        fOlderSlot.clear();
        fHoles = 0;
        return;
    }
    // Each closing walks the array once after at least a quarter of it was
    // removed, so a removal costs a constant share of it.
    if (fHoles < 16 || fHoles * 4 < fArray.size())
        return;
    fIndex.reset();
    if (!fMapped)
    {
        std::erase(fArray, nullptr);
        fHoles = 0;
        return;
    }
    // Move the slots down and renumber the map and the chains in place
    // (cheaper than hashing every object again).
    std::vector<uint32_t> moved(fArray.size(), kNoSlot);
    uint32_t next = 0;
    for (size_t i = 0; i < fArray.size(); ++i)
        if (fArray[i])
        {
            moved[i] = next;
            fArray[next] = fArray[i];
            fOlderSlot[next] = fOlderSlot[i];
            ++next;
        }
    fArray.resize(next);
    fOlderSlot.resize(next);
    // A chain links only live slots: all entries of an object go together.
    for (uint32_t& older : fOlderSlot)
        if (older != kNoSlot)
            older = moved[older];
    for (auto& [object, newest] : fNewestSlot)
        newest = moved[newest];
    fHoles = 0;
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
    std::vector<TgeoQuadEntry2D*> entries;
    entries.reserve(static_cast<size_t>(fCount));
    for (auto it = fArray.rbegin(); it != fArray.rend(); ++it)
        if (*it)
            entries.push_back(*it);
    return entries;
}

std::unique_ptr<TgeoBoundingBox2D> TgeoQuadList2D::GetBounds() const
{
    auto box = std::make_unique<TgeoBoundingBox2D>();
    AddBoundsTo(*box);
    return box;
}

void TgeoQuadList2D::AddBoundsTo(TgeoBoundingBox2D& box) const
{
    if (!fBoundsKnown)
    {
        TWalk walk(fWalks);
        fBounds = TgeoBoundingBox2D();
        fOnEdge.fill(0);
        for (TgeoQuadEntry2D* entry : fArray)
            if (entry)
                IncludeInBounds(*entry);
        fBoundsKnown = true;
    }
    if (fBounds.IsValid())
        box.IncludeBox(fBounds);
}

void TgeoQuadList2D::IncludeInBounds(const TgeoQuadEntry2D& entry) const
{
    TgeoBoundingBox2D own;
    entry.GetBounds(own);
    if (!own.IsValid())
        return;
    if (!fBounds.IsValid())
    {
        fBounds = own;
        fOnEdge.fill(1);
        return;
    }
    // Per edge: further out takes the edge alone, level with it joins it.
    auto take = [](double value, double& edge, int& count, bool further)
    {
        if (further)
        {
            edge = value;
            count = 1;
        }
        else if (value == edge)
            ++count;
    };
    take(own.MinX, fBounds.MinX, fOnEdge[0], own.MinX < fBounds.MinX);
    take(own.MinY, fBounds.MinY, fOnEdge[1], own.MinY < fBounds.MinY);
    take(own.MaxX, fBounds.MaxX, fOnEdge[2], own.MaxX > fBounds.MaxX);
    take(own.MaxY, fBounds.MaxY, fOnEdge[3], own.MaxY > fBounds.MaxY);
}

bool TgeoQuadList2D::LeaveBounds(const TgeoQuadEntry2D& entry)
{
    TgeoBoundingBox2D own;
    entry.GetBounds(own);
    if (!own.IsValid())
        return true;
    bool kept = true;
    const double values[4] = {own.MinX, own.MinY, own.MaxX, own.MaxY};
    const double edges[4] = {fBounds.MinX, fBounds.MinY, fBounds.MaxX, fBounds.MaxY};
    for (size_t i = 0; i < 4; ++i)
        if (values[i] == edges[i] && --fOnEdge[i] <= 0)
            kept = false;
    return kept;
}

bool TgeoQuadList2D::GetWeightedCentre(double& x, double& y) const
{
    double sumArea = 0, sumX = 0, sumY = 0;
    TWalk walk(fWalks);
    for (auto it = fArray.rbegin(); it != fArray.rend(); ++it)
    {
        if (!*it)
            continue;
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
        if (entry)
            entry->Unmark();
}

void TgeoQuadList2D::VisitUnmarked(TgeoQuadQuery2D& query) const
{
    TWalk walk(fWalks);
    for (auto it = fArray.rbegin(); it != fArray.rend(); ++it)
    {
        TgeoQuadEntry2D* entry = *it;
        if (entry && !entry->IsMarked())
        {
            query.VisitEntry(*entry);
            entry->Mark();
        }
    }
}

void TgeoQuadList2D::VisitUnmarked(TgeoQuadQuery2D& query, int indexFrom) const
{
    const TgeoBoundingBox2D* filter = query.GetFilterBox();
    // A query box that cannot be placed on a grid (or that accepts nothing)
    // takes the plain walk.
    if (!filter || static_cast<size_t>(fCount) <= static_cast<size_t>(std::max(indexFrom, 0)) ||
        !filter->IsValid() || !FitsGrid(filter->MinX, filter->MinY, filter->MaxX, filter->MaxY))
    {
        VisitUnmarked(query);
        return;
    }
    // Entries added since the build are tested one by one, and holes are
    // skipped; once either are many, the index is built anew, so that
    // additions and removals stay cheap.
    if (!fIndex || fArray.size() - fIndex->Covered() > fIndex->Covered() / 4 || fHoles > fIndex->Covered() / 4)
    {
        fIndex.reset();
        fIndex = std::make_unique<TgeoQuadBoxIndex>(fArray);
    }
    // A search over most of the list is cheaper as a plain walk.
    if (fIndex->Listings(*filter) > static_cast<size_t>(fCount) / 2)
    {
        VisitUnmarked(query);
        return;
    }

    TWalk walk(fWalks);
    auto visit = [&query](TgeoQuadEntry2D* entry)
    {
        if (!entry->IsMarked())
        {
            query.VisitEntry(*entry);
            entry->Mark();
        }
    };
    // The order of the plain walk, newest first: the entries added since the
    // build stand behind the indexed ones in the array, and the indexed ones
    // keep the order of their slots.
    for (size_t i = fArray.size(); i-- > fIndex->Covered();)
        if (fArray[i])
            if (const TgeoQuadEntry* entry = fArray[i]->AsQuadEntry())
                if (OverlapsQuery(BoxOf(*entry), *filter))
                    visit(fArray[i]);
    std::vector<uint32_t> hits;
    fIndex->Collect(*filter, hits);
    // Highest slot first, and an entry listed in several cells once.
    std::sort(hits.begin(), hits.end(), std::greater<>());
    hits.erase(std::unique(hits.begin(), hits.end()), hits.end());
    for (uint32_t slot : hits)
        if (TgeoQuadEntry2D* entry = fArray[slot])
            visit(entry);
}

// --- TgeoQuadIterator2D ---

TgeoQuadIterator2D::TgeoQuadIterator2D(const TgeoQuadList2D& list) : fList(list), fNext(list.fArray.size())
{
    ++fList.fWalks;
    SkipHoles();
}

TgeoQuadIterator2D::~TgeoQuadIterator2D()
{
    --fList.fWalks;
}

void TgeoQuadIterator2D::SkipHoles()
{
    while (fNext > 0 && fList.fArray[fNext - 1] == nullptr)
        --fNext;
}

void TgeoQuadIterator2D::Next()
{
    if (fNext > 0)
    {
        --fNext;
        SkipHoles();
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

std::unique_ptr<TgeoQuadNode2D> TgeoQuadInnerNode2D::RemoveInBox(const TObject* object,
                                                                 const TgeoBoundingBox2D& box)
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
    // Only a leaf at the depth limit holds more than the split threshold.
    fEntries.VisitUnmarked(query, fTree->GetSplitThreshold());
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

namespace
{
void AddLeafBounds(const TgeoQuadNode2D& node, TgeoBoundingBox2D& box)
{
    if (node.IsLeaf())
    {
        static_cast<const TgeoQuadLeaf2D&>(node).Entries().AddBoundsTo(box);
        return;
    }
    const auto& inner = static_cast<const TgeoQuadInnerNode2D&>(node);
    for (int i = 0; i < 4; ++i)
        AddLeafBounds(*inner.GetChild(i), box);
}
} // namespace

std::unique_ptr<TgeoBoundingBox2D> TgeoQuadTree2D::GetBounds() const
{
    FileDeferred();
    // Every entry with a box sits in at least one leaf.
    if (!fRoot)
        return fEntries.GetBounds();
    auto box = std::make_unique<TgeoBoundingBox2D>();
    AddLeafBounds(*fRoot, *box);
    return box;
}

void TgeoQuadTree2D::SetDeferredFiling(bool deferred)
{
    if (!deferred)
        FileDeferred();
    fDeferred = deferred;
}

void TgeoQuadTree2D::FileIntoRoot(TgeoQuadEntry2D* entry) const
{
    if (auto replacement = fRoot->Insert(entry))
        fRoot = std::move(replacement);
}

void TgeoQuadTree2D::FitRootBox() const
{
    auto box = std::make_unique<TgeoBoundingBox2D>();
    AddLeafBounds(*fRoot, *box);
    fRoot->SetBox(*box);
}

void TgeoQuadTree2D::FileDeferred() const
{
    if (fUnfiled.empty())
        return;
    std::vector<TgeoQuadEntry2D*> unfiled;
    std::vector<size_t> fits;
    unfiled.swap(fUnfiled);
    fits.swap(fRootFits);
    size_t fit = 0;
    for (size_t i = 0; i <= unfiled.size(); ++i)
    {
        for (; fit < fits.size() && fits[fit] == i; ++fit)
            FitRootBox();
        if (i < unfiled.size())
            FileIntoRoot(unfiled[i]);
    }
}

void TgeoQuadTree2D::DropDeferred() const
{
    fUnfiled.clear();
    fRootFits.clear();
}

void TgeoQuadTree2D::Reserve(size_t count)
{
    fEntries.Reserve(count);
    if (fRoot && fDeferred && fUnfiled.size() + count > fUnfiled.capacity())
        fUnfiled.reserve(std::max(fUnfiled.size() + count, 2 * fUnfiled.capacity()));
}

void TgeoQuadTree2D::Remove(const TObject* object)
{
    FileDeferred();
    if (fRoot)
        if (auto replacement = fRoot->Remove(object))
            fRoot = std::move(replacement);
    fEntries.Remove(object);
}

void TgeoQuadTree2D::RemoveOwner(const TObject* key, const TgeoBoundingBox2D& box)
{
    FileDeferred();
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
    FileDeferred();
    if (fRoot)
        fRoot->Query(query);
    else
        fEntries.VisitUnmarked(query);
}

void TgeoQuadTree2D::BeginUpdate(bool dropTree)
{
    if (!IsLocked() && dropTree)
    {
        DropDeferred();
        fRoot.reset();
    }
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
    else if (!fUnfiled.empty())
        fRootFits.push_back(fUnfiled.size()); // fitted when they are filed
    else
        FitRootBox();
}

void TgeoQuadTree2D::Rebuild()
{
    if (IsLocked())
        return;
    ++fLockCount;
    DropDeferred();
    fRoot.reset();
    fRoot = NewRootLeaf(*fEntries.GetBounds());
    for (TgeoQuadEntry2D* entry : fEntries.Entries())
        if (auto replacement = fRoot->Insert(entry))
            fRoot = std::move(replacement);
    --fLockCount;
}

void TgeoQuadTree2D::Clear()
{
    DropDeferred();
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

const TgeoBoundingBox2D* TgeoQuadQuery::GetFilterBox() const
{
    // AcceptEntry takes only entries whose Box overlaps the search box.
    return typeid(*this) == typeid(TgeoQuadQuery) ? &GetBox() : nullptr;
}

TgeoQuadrantSet TgeoQuadQuery::ClassifyPoint(double x, double y) const
{
    return QuadrantsOf(GetBox(), x, y);
}

} // namespace sy
