#pragma once
// Closed one-dimensional intervals of doubles, sorted lists of them with
// tolerant adding, complement and compaction, and a static balanced interval
// tree over the ranges between consecutive break values.

#include "Utils/utlRtti.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace sy
{

class IspDataBlockReader;
class IspFieldWriter;
class TBoxedArray;
class TgeoIntervallList2D;

class TgeoIntervall2D : public TObject
{
    SY_CLASS(TgeoIntervall2D, TObject)
public:
    TgeoIntervall2D() = default;
    TgeoIntervall2D(double a, double b) { SetBounds(a, b); }

    double Min = 0;
    double Max = 0;

    void SetBounds(double a, double b);
    std::unique_ptr<TgeoIntervall2D> Clone() const;
    void SetMin(double value) { Min = value; }
    void SetMax(double value) { Max = value; }
    void Shift(double delta);

    double GetLength() const;
    double GetCenter() const { return (Min + Max) / 2; }
    // The names other modules know these by.
    double GetWidth() const { return GetLength(); }
    double GetMiddle() const { return GetCenter(); }

    bool IsSame(double a, double b, double tol) const;
    bool IsSameInterval(const TgeoIntervall2D& other, double tol) const;
    bool Overlaps(const TgeoIntervall2D& other, double tol) const;
    bool Overlaps(double lo, double hi, double tol) const;
    bool IsSeparatedFrom(const TgeoIntervall2D& other, double tol) const;
    bool IsSeparatedFrom(double lo, double hi, double tol) const;
    std::unique_ptr<TgeoIntervall2D> Intersection(double lo, double hi, double tol) const;
    std::unique_ptr<TgeoIntervall2D> IntersectionWith(const TgeoIntervall2D& other, double tol) const;
    // Adds the parts of this interval outside [min(a, b), max(a, b)] to list.
    void SubtractInto(TgeoIntervallList2D& list, double a, double b, double tol) const;
    std::unique_ptr<TgeoIntervallList2D> Subtract(const TgeoIntervall2D& other, double tol) const;

    void WriteData(uint32_t tag, IspFieldWriter& writer) const;
    bool ReadData(IspDataBlockReader& reader);
};

// Kept sorted by Min as intervals are added (an equal Min goes after the
// intervals already held).
class TgeoIntervallList2D : public TObject
{
    SY_CLASS(TgeoIntervallList2D, TObject)
public:
    TgeoIntervallList2D() = default;
    TgeoIntervallList2D(const TgeoIntervallList2D&) = delete;
    TgeoIntervallList2D& operator=(const TgeoIntervallList2D&) = delete;

    void Clear() { fItems.clear(); }
    int Count() const { return static_cast<int>(fItems.size()); }
    TgeoIntervall2D* GetItem(int index) const { return fItems.at(static_cast<size_t>(index)).get(); }
    TgeoIntervall2D* First() const { return fItems.empty() ? nullptr : fItems.front().get(); }
    TgeoIntervall2D* Last() const { return fItems.empty() ? nullptr : fItems.back().get(); }
    bool IsEmpty() const { return fItems.empty(); }
    void Assign(const TgeoIntervallList2D& source);

    // The held interval that is the same within tol, or a new one in its
    // sorted place.
    TgeoIntervall2D* Add(double a, double b, double tol);
    TgeoIntervall2D* AddInterval(const TgeoIntervall2D& interval, double tol);
    bool Contains(double a, double b, double tol) const;
    double GetMin() const;
    double GetMax() const;
    // The names other modules know these by.
    int GetCount() const { return Count(); }
    double GetLowest() const { return GetMin(); }
    double GetHighest() const { return GetMax(); }
    bool ContainsSame(double tol, double a, double b) const { return Contains(a, b, tol); }
    void Sort(bool ascending);
    // Replaces the list by the pieces of [from, to] between its intervals.
    void Invert(double from, double to);
    // Drops intervals shorter than d and joins those less than d apart.
    void Compact(double d);

    void WriteData(uint32_t tag, IspFieldWriter& writer) const;
    bool ReadData(IspDataBlockReader& reader);

private:
    std::vector<std::unique_ptr<TgeoIntervall2D>> fItems;
};

class TgeoIntervalNode : public TObject
{
    SY_CLASS(TgeoIntervalNode, TObject)
public:
    TgeoIntervalNode() = default;
    TgeoIntervalNode(std::unique_ptr<TgeoIntervalNode> left, std::unique_ptr<TgeoIntervalNode> right)
        : Left(std::move(left)), Right(std::move(right))
    {
    }
    TgeoIntervalNode(const TgeoIntervalNode&) = delete;
    TgeoIntervalNode& operator=(const TgeoIntervalNode&) = delete;

    std::unique_ptr<TgeoIntervalNode> Left;
    std::unique_ptr<TgeoIntervalNode> Right;

    virtual double GetLow() const;
    virtual double GetHigh() const;
    virtual void Query(const TgeoIntervall2D& interval, void* data, double tol);
    virtual void VisitAll(void* data);
};

class TgeoIntervalLeaf : public TgeoIntervalNode
{
    SY_CLASS(TgeoIntervalLeaf, TgeoIntervalNode)
public:
    TgeoIntervalLeaf(double low, double high) : Interval(low, high) {}

    TgeoIntervall2D Interval;

    double GetLow() const override { return Interval.Min; }
    double GetHigh() const override { return Interval.Max; }
    void Query(const TgeoIntervall2D& interval, void* data, double tol) override;
    void VisitAll(void* data) override;

    virtual void Hit(void* data) { (void)data; }
    virtual void Visit(void* data) { (void)data; }
};

// Makes the leaves of a tree; callers pass the constructor of their own leaf
// class (the stand-in for a virtual constructor).
using TgeoIntervalLeafClass = std::unique_ptr<TgeoIntervalLeaf> (*)(double low, double high);

std::unique_ptr<TgeoIntervalLeaf> CreateIntervalLeaf(double low, double high);

class TgeoIntervalTree : public TObject
{
    SY_CLASS(TgeoIntervalTree, TObject)
public:
    TgeoIntervalTree() = default;
    TgeoIntervalTree(const TgeoIntervalTree&) = delete;
    TgeoIntervalTree& operator=(const TgeoIntervalTree&) = delete;

    void Clear();
    // Sorts breaks in place (a boxed double array) and builds one leaf per
    // consecutive pair.
    void Build(TBoxedArray& breaks, TgeoIntervalLeafClass leafClass = &CreateIntervalLeaf);
    void Query(const TgeoIntervall2D& interval, void* data, double tol);
    void VisitAll(void* data);

    TgeoIntervalNode* Root() const { return fRoot.get(); }
    const std::vector<TgeoIntervalLeaf*>& Leaves() const { return fLeaves; }

private:
    std::unique_ptr<TgeoIntervalNode> fRoot;
    std::vector<TgeoIntervalLeaf*> fLeaves;
};

} // namespace sy
