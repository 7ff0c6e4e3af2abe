#pragma once
// Spatial entries of model objects: where a visual lies in the plan, as a
// polygon, a segment, a point or a circle. A visual adds its entries to a
// location: a quad tree when an index is searched, a plain list when a few
// entries are tested one by one. A polygon query answers the objects inside
// the polygon, or overlapping it by more than a fraction of their area or
// length (up to 0.001 any overlap counts).

#include "Geometry2D/geoBSPTree2D.h"
#include "Geometry2D/geoCircle2D.h"
#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoOBB2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoQuadTrees2D.h"

#include <functional>
#include <memory>
#include <vector>

namespace sy
{

class TwObject;
class TwReferenceList;
class TwSpatialQuery;
class TwVisual;

using TwSpatialFilter = std::function<bool(TwObject* object)>;

// Tolerance of every spatial test; overlap fractions up to this ask for any.
constexpr double kSpatialTol = 1e-6;
constexpr double kAnyOverlap = 0.001;

class TwSpatialObjectEntry : public TgeoQuadEntry
{
    SY_CLASS(TwSpatialObjectEntry, TgeoQuadEntry)
public:
    explicit TwSpatialObjectEntry(TwVisual* object);

    virtual bool IsValidEntry() { return true; }
    virtual bool Intersects(TwSpatialQuery& query, double minOverlap) = 0;
    virtual bool IsInside(TwSpatialQuery&) { return false; }
    virtual void AfterCreate() {}
    // The entry's object as a model object.
    TwObject* GetModelObject() const;
};

class TwSpatialPolygonEntry : public TwSpatialObjectEntry
{
    SY_CLASS(TwSpatialPolygonEntry, TwSpatialObjectEntry)
public:
    TwSpatialPolygonEntry(TwVisual* object, const TgeoPolygon2D& polygon);
    void SetPolygon(const TgeoPolygon2D& polygon);
    bool Intersects(TwSpatialQuery& query, double minOverlap) override;
    bool IsInside(TwSpatialQuery& query) override;

    std::unique_ptr<TgeoPolygon2D> Polygon;
    std::unique_ptr<TgeoEdgeList2D> Edges;
    TgeoOBB2D Hull;
};

class TwSpatialLinearEntry : public TwSpatialObjectEntry
{
    SY_CLASS(TwSpatialLinearEntry, TwSpatialObjectEntry)
public:
    TwSpatialLinearEntry(TwVisual* object, const TgeoLine2D& line);
    bool Intersects(TwSpatialQuery& query, double minOverlap) override;
    bool IsInside(TwSpatialQuery& query) override;

    TgeoLine2D Line;
};

class TwSpatialPointEntry : public TwSpatialObjectEntry
{
    SY_CLASS(TwSpatialPointEntry, TwSpatialObjectEntry)
public:
    TwSpatialPointEntry(TwVisual* object, double x, double y);
    bool Intersects(TwSpatialQuery& query, double minOverlap) override;
    bool IsInside(TwSpatialQuery& query) override;

    TgeoPoint2D Point;
};

class TwSpatialCircleEntry : public TwSpatialObjectEntry
{
    SY_CLASS(TwSpatialCircleEntry, TwSpatialObjectEntry)
public:
    TwSpatialCircleEntry(TwVisual* object, const TgeoCircle2D& circle);
    bool Intersects(TwSpatialQuery& query, double minOverlap) override;
    bool IsInside(TwSpatialQuery& query) override;

    TgeoCircle2D Circle;
};

class TwSpatialQuery : public TgeoQuadQuery
{
    SY_CLASS(TwSpatialQuery, TgeoQuadQuery)
public:
    TwSpatialQuery(bool insideMode, double minOverlap, TwSpatialFilter filter);
    void SetPolygon(const TgeoPolygon2D& polygon);

    // The entry tests, with or without the box pre-test of the tree.
    void AcceptEntry(TgeoQuadEntry& entry) override;
    void Visit(TgeoQuadEntry& entry);
    // Only entries whose boxes meet the query's box can pass the tests.
    const TgeoBoundingBox2D* GetFilterBox() const override { return &GetBox(); }

    int GetCount() const { return Results.Count(); }
    TwObject* GetObject(int index) const;

    bool InsideMode;
    TgeoOBB2D Hull;
    std::unique_ptr<TgeoBSPTree2D> Partition;
    std::unique_ptr<TgeoPolygon2D> Polygon;
    TwSpatialFilter Filter;
    double MinOverlap;
};

class TwSpatialObjectLocation
{
public:
    virtual ~TwSpatialObjectLocation() = default;
    TwSpatialObjectLocation() = default;
    TwSpatialObjectLocation(const TwSpatialObjectLocation&) = delete;
    TwSpatialObjectLocation& operator=(const TwSpatialObjectLocation&) = delete;

    // The objects found, each once.
    virtual std::unique_ptr<TwReferenceList> Query(const TgeoPolygon2D& polygon, bool insideMode,
                                                   double minOverlap, const TwSpatialFilter& filter) = 0;
    // Takes the entry (made with new, count 0).
    virtual void AddEntry(TwSpatialObjectEntry* entry) = 0;
    virtual void RemoveObject(const TObject* object) = 0;
    virtual std::unique_ptr<TgeoBoundingBox2D> GetBounds() = 0;
};

class TwSpatialObjectTree : public TwSpatialObjectLocation
{
public:
    std::unique_ptr<TwReferenceList> Query(const TgeoPolygon2D& polygon, bool insideMode, double minOverlap,
                                           const TwSpatialFilter& filter) override;
    void AddEntry(TwSpatialObjectEntry* entry) override;
    void RemoveObject(const TObject* object) override { Tree.Remove(object); }
    std::unique_ptr<TgeoBoundingBox2D> GetBounds() override { return Tree.GetBounds(); }
    void BeginUpdate() { Tree.BeginUpdate(); }
    void EndUpdate() { Tree.EndUpdate(); }

    TgeoQuadTree Tree;
};

class TwSpatialObjectList : public TwSpatialObjectLocation
{
public:
    ~TwSpatialObjectList() override;
    std::unique_ptr<TwReferenceList> Query(const TgeoPolygon2D& polygon, bool insideMode, double minOverlap,
                                           const TwSpatialFilter& filter) override;
    void AddEntry(TwSpatialObjectEntry* entry) override;
    void RemoveObject(const TObject* object) override;
    std::unique_ptr<TgeoBoundingBox2D> GetBounds() override;
    int GetCount() const noexcept { return static_cast<int>(Entries.size()); }
    TwSpatialObjectEntry* GetItem(int index) const;

    // counted references
    std::vector<TwSpatialObjectEntry*> Entries;
};

void AddSpatialPolygon(TwSpatialObjectLocation& location, TwVisual* visual, const TgeoPolygon2D& polygon);
void AddSpatialLine(TwSpatialObjectLocation& location, TwVisual* visual, const TgeoLine2D& line);
void AddSpatialPoint(TwSpatialObjectLocation& location, TwVisual* visual, const TgeoPoint2D& point);
void AddSpatialCircle(TwSpatialObjectLocation& location, TwVisual* visual, const TgeoCircle2D& circle);
void AddSpatialBox(TwSpatialObjectLocation& location, TwVisual* visual, const TgeoBoundingBox2D& box);

} // namespace sy
