/*
 * Does tolerance-based arithmetic on one-dimensional intervals, keeps them in sorted lists and
 * searches them through a binary tree. List operations such as Add, Invert and Compact count on
 * ascending Min, which Add maintains. The tree is built once from break values, one leaf between
 * each two neighbours, and a query is clipped on its way down until leaves report hits. The
 * tolerance tests are strict, so parts no longer than the tolerance do not count.
 */
#include "Geometry2D/geoIntervalls2D.h"

#include "Persistence/spInterfaced.h"
#include "Utils/utlBoxed.h"
#include "Utils/utlSort.h"

#include <algorithm>
#include <cmath>

namespace sy
{

// --- TgeoIntervall2D ---

void TgeoIntervall2D::SetBounds(double a, double b)
{
    // Accepts the bounds in either order, so 5 and 2 give Min 2 and Max 5. The comparisons below
    // need Min not above Max.
    Min = std::min(a, b);
    Max = std::max(a, b);
}

std::unique_ptr<TgeoIntervall2D> TgeoIntervall2D::Clone() const
{
    auto r = std::make_unique<TgeoIntervall2D>();
    r->Min = Min;
    r->Max = Max;
    return r;
}

void TgeoIntervall2D::Shift(double delta)
{
    Min += delta;
    Max += delta;
}

double TgeoIntervall2D::GetLength() const
{
    return std::fabs(Max - Min);
}

bool TgeoIntervall2D::IsSame(double a, double b, double tol) const
{
    // The comparison is strict, so with a tolerance of 0 even identical bounds do not match.
    return std::fabs(std::min(a, b) - Min) < tol && std::fabs(std::max(a, b) - Max) < tol;
}

bool TgeoIntervall2D::IsSameInterval(const TgeoIntervall2D& other, double tol) const
{
    return IsSame(other.Min, other.Max, tol);
}

bool TgeoIntervall2D::Overlaps(const TgeoIntervall2D& other, double tol) const
{
    return Overlaps(other.Min, other.Max, tol);
}

bool TgeoIntervall2D::Overlaps(double lo, double hi, double tol) const
{
    // The common part must be longer than tol. For [0,5] and [4,9] with tol 0.5, 4.5 > 4 holds;
    // for [4.8,9] it fails. Unlike in IsSame, lo and hi must come in order.
    return std::min(Max, hi) - tol > std::max(Min, lo);
}

bool TgeoIntervall2D::IsSeparatedFrom(const TgeoIntervall2D& other, double tol) const
{
    return IsSeparatedFrom(other.Min, other.Max, tol);
}

bool TgeoIntervall2D::IsSeparatedFrom(double lo, double hi, double tol) const
{
    // Needs a gap wider than tol, so it is not the opposite of Overlaps. [0,5] and [5,9] with tol
    // 0.1 are neither overlapping nor separated.
    return Min - tol > hi || Max + tol < lo;
}

std::unique_ptr<TgeoIntervall2D> TgeoIntervall2D::Intersection(double lo, double hi, double tol) const
{
    const double a = std::max(Min, lo);
    const double b = std::min(Max, hi);
    // Same test as in Overlaps, so null comes back exactly when that returns false.
    if (b - tol > a)
        return std::make_unique<TgeoIntervall2D>(a, b);
    return nullptr;
}

std::unique_ptr<TgeoIntervall2D> TgeoIntervall2D::IntersectionWith(const TgeoIntervall2D& other,
                                                                   double tol) const
{
    return Intersection(other.Min, other.Max, tol);
}

void TgeoIntervall2D::SubtractInto(TgeoIntervallList2D& list, double a, double b, double tol) const
{
    // The bounds of 1e10 act as open ends. [0,10] minus [3,4] leaves [0,3] and [4,10]; minus
    // [12,15] it leaves [0,10] whole, as the upper part comes out empty.
    if (auto below = Intersection(-1e10, std::min(a, b), tol))
        list.AddInterval(*below, 1e-6);
    if (auto above = Intersection(std::max(a, b), 1e10, tol))
        list.AddInterval(*above, 1e-6);
}

std::unique_ptr<TgeoIntervallList2D> TgeoIntervall2D::Subtract(const TgeoIntervall2D& other, double tol) const
{
    auto list = std::make_unique<TgeoIntervallList2D>();
    SubtractInto(*list, other.Min, other.Max, tol);
    return list;
}

void TgeoIntervall2D::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    // ReadData expects this leading integer as the version, then Min and Max, so the order must
    // stay the same in both.
    writer.WriteInteger(tag, 1, IspFieldWriter::DefaultX);
    writer.WriteDouble(tag, Min, IspFieldWriter::DefaultX);
    writer.WriteDouble(tag, Max, IspFieldWriter::DefaultX);
}

bool TgeoIntervall2D::ReadData(IspDataBlockReader& reader)
{
    int32_t version = 0;
    // Stops at the first failed read, so Min may already be replaced when false is returned.
    return reader.ReadInteger(version) && reader.ReadDouble(Min) && reader.ReadDouble(Max);
}

// --- TgeoIntervallList2D ---

void TgeoIntervallList2D::Assign(const TgeoIntervallList2D& source)
{
    // Without this test, self-assignment would clear the items before copying them.
    if (&source == this)
        return;
    fItems.clear();
    for (const auto& item : source.fItems)
        fItems.push_back(item->Clone());
}

TgeoIntervall2D* TgeoIntervallList2D::Add(double a, double b, double tol)
{
    // A match within tol is returned instead of a second entry, so the result may be an older
    // interval with slightly different bounds.
    for (const auto& item : fItems)
        if (item->IsSame(a, b, tol))
            return item.get();
    auto added = std::make_unique<TgeoIntervall2D>(a, b);
    TgeoIntervall2D* result = added.get();
    // Searches from the back for the place that keeps Min ascending. With Mins 1, 4, 7 a new 5
    // goes between 4 and 7; an equal Min goes after the existing one.
    size_t pos = fItems.size();
    while (pos > 0 && fItems[pos - 1]->Min > result->Min)
        --pos;
    fItems.insert(fItems.begin() + static_cast<std::ptrdiff_t>(pos), std::move(added));
    return result;
}

TgeoIntervall2D* TgeoIntervallList2D::AddInterval(const TgeoIntervall2D& interval, double tol)
{
    return Add(interval.Min, interval.Max, tol);
}

bool TgeoIntervallList2D::Contains(double a, double b, double tol) const
{
    return std::any_of(fItems.begin(), fItems.end(),
                       [&](const auto& item) { return item->IsSame(a, b, tol); });
}

double TgeoIntervallList2D::GetMin() const
{
    // An empty list gives 1e10 here and -1e10 in GetMax, so it has no effect when combined with
    // other limits below 1e10 through min and max.
    return fItems.empty() ? 1e10 : fItems.front()->Min;
}

double TgeoIntervallList2D::GetMax() const
{
    return fItems.empty() ? -1e10 : fItems.back()->Max;
}

void TgeoIntervallList2D::Sort(bool ascending)
{
    // A descending list no longer suits Add, GetMin, GetMax, Invert or Compact, which expect
    // ascending order.
    const int sign = ascending ? 1 : -1;
    HeapSortList(fItems, [this, sign](size_t i, size_t j)
                 { return sign * CompareFloats(fItems[i]->Min, fItems[j]->Min); });
}

void TgeoIntervallList2D::Invert(double from, double to)
{
    // Collects the gaps between from and to: [2,3] and [5,6] within 0 to 10 become [0,2], [3,5],
    // [6,10]. Items must be ascending, disjoint and inside the range. An item starting at from
    // yields a zero-length gap, which Compact can drop.
    TgeoIntervallList2D inverted;
    if (fItems.empty())
        inverted.Add(from, to, 1e-6);
    else
    {
        inverted.Add(from, fItems.front()->Min, 1e-6);
        for (size_t i = 1; i < fItems.size(); ++i)
            inverted.Add(fItems[i - 1]->Max, fItems[i]->Min, 1e-6);
        inverted.Add(fItems.back()->Max, to, 1e-6);
    }
    fItems = std::move(inverted.fItems);
}

void TgeoIntervallList2D::Compact(double d)
{
    // Runs backwards so that erasing does not shift indexes still to be visited. Short items go
    // before merging, so they cannot bridge two longer ones.
    for (size_t i = fItems.size(); i-- > 0;)
        if (fItems[i]->GetLength() < d)
            fItems.erase(fItems.begin() + static_cast<std::ptrdiff_t>(i));
    if (fItems.size() < 2)
        return;
    TgeoIntervallList2D compacted;
    compacted.fItems.push_back(fItems.front()->Clone());
    for (size_t i = 1; i < fItems.size(); ++i)
    {
        const TgeoIntervall2D& item = *fItems[i];
        TgeoIntervall2D* last = compacted.Last();
        // With d = 1, [0,5] and [5.5,9] merge to [0,9], while [12,14] stays separate because its
        // gap is 3. The max keeps the end when an item lies inside the last one.
        if (item.Min - last->Max > d)
            compacted.AddInterval(item, 1e-6);
        else
            last->Max = std::max(last->Max, item.Max);
    }
    fItems = std::move(compacted.fItems);
}

void TgeoIntervallList2D::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteInteger(tag, 1, IspFieldWriter::DefaultX);
    writer.WriteInteger(tag, Count(), IspFieldWriter::DefaultX);
    for (const auto& item : fItems)
        item->WriteData(tag, writer);
}

bool TgeoIntervallList2D::ReadData(IspDataBlockReader& reader)
{
    int32_t version = 0;
    if (!reader.ReadInteger(version))
        return false;
    // Comes after the version read, so a failure there keeps the old items. Later failures leave
    // the items read so far.
    Clear();
    int32_t count = 0;
    if (!reader.ReadInteger(count))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        auto item = std::make_unique<TgeoIntervall2D>(0, 0);
        if (!item->ReadData(reader))
            return false;
        // Appends directly instead of using Add, so stored order and duplicates survive reading.
        fItems.push_back(std::move(item));
    }
    return true;
}

// --- interval tree ---

double TgeoIntervalNode::GetLow() const
{
    // Descends to the leftmost leaf, which holds the lowest bound because Build keeps the leaves
    // in ascending order.
    return Left->GetLow();
}

double TgeoIntervalNode::GetHigh() const
{
    return Right->GetHigh();
}

void TgeoIntervalNode::Query(const TgeoIntervall2D& interval, void* data, double tol)
{
    // A subtree sharing no more than tol with the query is skipped entirely. The clipped part, not
    // the full query, goes down to both children.
    auto clipped = interval.Intersection(GetLow(), GetHigh(), tol);
    if (!clipped)
        return;
    Left->Query(*clipped, data, tol);
    Right->Query(*clipped, data, tol);
}

void TgeoIntervalNode::VisitAll(void* data)
{
    Left->VisitAll(data);
    Right->VisitAll(data);
}

void TgeoIntervalLeaf::Query(const TgeoIntervall2D& interval, void* data, double tol)
{
    if (Interval.Overlaps(interval, tol))
        Hit(data);
}

void TgeoIntervalLeaf::VisitAll(void* data)
{
    Visit(data);
}

std::unique_ptr<TgeoIntervalLeaf> CreateIntervalLeaf(double low, double high)
{
    return std::make_unique<TgeoIntervalLeaf>(low, high);
}

void TgeoIntervalTree::Clear()
{
    // fLeaves only points into the tree that fRoot owns, so both must be emptied together.
    fRoot.reset();
    fLeaves.clear();
}

void TgeoIntervalTree::Build(TBoxedArray& breaks, TgeoIntervalLeafClass leafClass)
{
    Clear();
    // One break bounds no interval, so the tree stays empty and queries do nothing. Otherwise n
    // breaks give n - 1 leaves.
    if (breaks.Count() < 2)
        return;
    // Sorts the caller's array in place.
    breaks.SortDoubles(true);
    std::vector<std::unique_ptr<TgeoIntervalNode>> work;
    for (int i = 0; i + 1 < breaks.Count(); ++i)
    {
        std::unique_ptr<TgeoIntervalLeaf> leaf = leafClass(breaks.GetDouble(i), breaks.GetDouble(i + 1));
        // The raw pointer must be noted before the leaf is moved into work.
        fLeaves.push_back(leaf.get());
        work.push_back(std::move(leaf));
    }
    while (work.size() > 1)
    {
        std::vector<std::unique_ptr<TgeoIntervalNode>> paired;
        size_t i = 0;
        for (; i + 1 < work.size(); i += 2)
            paired.push_back(std::make_unique<TgeoIntervalNode>(std::move(work[i]), std::move(work[i + 1])));
        // An odd node moves up unpaired at the end, which keeps the left-to-right order: five
        // leaves become 3, then 2, then 1 node.
        if (i < work.size())
            paired.push_back(std::move(work[i]));
        work = std::move(paired);
    }
    fRoot = std::move(work.front());
}

void TgeoIntervalTree::Query(const TgeoIntervall2D& interval, void* data, double tol)
{
    if (fRoot)
        fRoot->Query(interval, data, tol);
}

void TgeoIntervalTree::VisitAll(void* data)
{
    if (fRoot)
        fRoot->VisitAll(data);
}

} // namespace sy
