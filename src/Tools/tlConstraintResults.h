#pragma once
// What a pick may take while constraints are active: no restriction,
// nothing, a line, a circle, a set of points, the union or the successive
// intersection of several sets. Each kind intersects with every other kind,
// finds the admissible point nearest to the cursor and draws itself as
// construction feedback. Whoever receives a result owns it.

#include "Geometry2D/geoCircle2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPoint2D.h"
#include "Utils/utlObjects.h"

#include <memory>
#include <vector>

namespace sy
{

class Tv2dViewManager;

class TConstraintResult : public TObject
{
    SY_CLASS(TConstraintResult, TObject)
public:
    // Equal points, points on lines and line intersections.
    static constexpr double Tolerance = 1e-6;
    // Two lines closer than this overlap.
    static constexpr double OverlapTolerance = 0.0172;

    ~TConstraintResult() override;

    virtual std::unique_ptr<TConstraintResult> Clone() const = 0;
    // What is admissible in both; reversed: the second half of a double
    // dispatch, which must not dispatch back.
    virtual std::unique_ptr<TConstraintResult> Intersect(const TConstraintResult& other, const TgeoPoint2D& point,
                                                         bool reversed) const = 0;
    // False when nothing is admissible; the output is then the input point.
    virtual bool NearestPoint(const TgeoPoint2D& point, double& x, double& y) const
    {
        x = point.X;
        y = point.Y;
        return false;
    }
    virtual void Paint(Tv2dViewManager&, TObject*) const {}
    virtual void ShowAt(const TgeoPoint2D&, Tv2dViewManager&, TObject*) const {}

    // The history of a combination: the results it was made from.
    TConstraintResult* Next() const noexcept { return fNext.get(); }
    // Puts the chain right after this result; the former followers go
    // behind the chain's last element.
    void InsertChainAfter(std::unique_ptr<TConstraintResult> chain);

private:
    std::unique_ptr<TConstraintResult> fNext;
};

using TConstraintResultPtr = std::unique_ptr<TConstraintResult>;

class TNoConstraint : public TConstraintResult
{
    SY_CLASS(TNoConstraint, TConstraintResult)
public:
    TConstraintResultPtr Clone() const override { return std::make_unique<TNoConstraint>(); }
    TConstraintResultPtr Intersect(const TConstraintResult& other, const TgeoPoint2D&, bool) const override
    {
        return other.Clone();
    }
    bool NearestPoint(const TgeoPoint2D& point, double& x, double& y) const override;
};

class TEmptyConstraintResult : public TConstraintResult
{
    SY_CLASS(TEmptyConstraintResult, TConstraintResult)
public:
    TConstraintResultPtr Clone() const override { return std::make_unique<TEmptyConstraintResult>(); }
    TConstraintResultPtr Intersect(const TConstraintResult&, const TgeoPoint2D&, bool) const override
    {
        return std::make_unique<TEmptyConstraintResult>();
    }
};

class TSectionConstraintResult : public TConstraintResult
{
    SY_CLASS(TSectionConstraintResult, TConstraintResult)
public:
    enum : uint8_t
    {
        kSegment = 0,
        kStraight = 1,
        kRay = 2
    };
    TSectionConstraintResult(const TgeoPoint2D& p1, uint8_t kind, const TgeoPoint2D& p2);
    TSectionConstraintResult(uint8_t kind, double x1, double y1, double x2, double y2);

    TConstraintResultPtr Clone() const override;
    TConstraintResultPtr Intersect(const TConstraintResult& other, const TgeoPoint2D& point,
                                   bool reversed) const override;
    bool NearestPoint(const TgeoPoint2D& point, double& x, double& y) const override;
    void Paint(Tv2dViewManager& vm, TObject* owner) const override;

    // The line all operations use: a segment, a straight line or a ray.
    std::unique_ptr<TgeoLine2D> GeoLine() const;
    uint8_t Kind() const noexcept { return fKind; }
    const TgeoLine2D& Line() const noexcept { return fLine; }

private:
    TgeoLine2D fLine{-1};
    uint8_t fKind;
};

class TCircleConstraintResult : public TConstraintResult
{
    SY_CLASS(TCircleConstraintResult, TConstraintResult)
public:
    TCircleConstraintResult(double cx, double cy, double radius) : fCircle(cx, cy, radius) {}
    TConstraintResultPtr Clone() const override;
    TConstraintResultPtr Intersect(const TConstraintResult& other, const TgeoPoint2D& point,
                                   bool reversed) const override;
    bool NearestPoint(const TgeoPoint2D& point, double& x, double& y) const override;
    void Paint(Tv2dViewManager& vm, TObject* owner) const override;
    const TgeoCircle2D& Circle() const noexcept { return fCircle; }

private:
    TgeoCircle2D fCircle;
};

class TPointConstraintResult : public TConstraintResult
{
    SY_CLASS(TPointConstraintResult, TConstraintResult)
public:
    // Both add only points not yet in the set (within the tolerance).
    void AddPoint(const TgeoPoint2D& point) { AddCoordinates(point.X, point.Y); }
    void AddCoordinates(double x, double y);
    void AddLineCircleIntersections(const TgeoLine2D& line, const TgeoCircle2D& circle);
    void AddCircleCircleIntersections(const TgeoCircle2D& a, const TgeoCircle2D& b);
    int Count() const noexcept { return static_cast<int>(fPoints.size()); }
    const TgeoPoint2D& Point(int i) const { return fPoints.at(static_cast<size_t>(i)); }

    TConstraintResultPtr Clone() const override;
    TConstraintResultPtr Intersect(const TConstraintResult& other, const TgeoPoint2D& point,
                                   bool reversed) const override;
    bool NearestPoint(const TgeoPoint2D& point, double& x, double& y) const override;
    void Paint(Tv2dViewManager& vm, TObject* owner) const override;

private:
    std::vector<TgeoPoint2D> fPoints;
};

class TCompositeConstraintResult : public TConstraintResult
{
    SY_CLASS(TCompositeConstraintResult, TConstraintResult)
public:
    void Add(TConstraintResultPtr result)
    {
        if (result)
            fItems.push_back(std::move(result));
    }
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TConstraintResult* Items(int i) const { return fItems.at(static_cast<size_t>(i)).get(); }
    TConstraintResultPtr Extract(int i);

    TConstraintResultPtr Clone() const override;
    TConstraintResultPtr Intersect(const TConstraintResult& other, const TgeoPoint2D& point,
                                   bool reversed) const override;
    bool NearestPoint(const TgeoPoint2D& point, double& x, double& y) const override;
    void Paint(Tv2dViewManager& vm, TObject* owner) const override;

protected:
    void CloneItemsInto(TCompositeConstraintResult& copy) const;

private:
    std::vector<TConstraintResultPtr> fItems;
};

class TMultiConstraintResult : public TCompositeConstraintResult
{
    SY_CLASS(TMultiConstraintResult, TCompositeConstraintResult)
public:
    TConstraintResultPtr Clone() const override;
    TConstraintResultPtr Intersect(const TConstraintResult& other, const TgeoPoint2D& point,
                                   bool reversed) const override;
    bool NearestPoint(const TgeoPoint2D& point, double& x, double& y) const override;
};

} // namespace sy
