/*
 * Declares a family of queries that share one run cycle and differ in what Accepts admits and how
 * a result is picked. Candidates, Found and Result hold counted references to nodes, and these may
 * stand for pieces kept in Parts, so derived classes let go of them before the base BeginQuery
 * clears Parts. Results outlive EndQuery and stay until Reset, the next run or destruction. Marks
 * set on objects during a multi, range or snap run last only until its EndQuery.
 */
#pragma once
// Pick, multi, range and snap queries that the tools run through a view
// manager's range index. Composite objects are exploded into parts (points,
// segments) during a query so that their vertices and edges can be picked
// and snapped one by one.

#include "v2d/Render/v2dDevice.h"
#include "v2d/v2dLists.h"
#include "v2d/v2dObjects.h"
#include "v2d/v2dReferences.h"

#include "Geometry2D/geoQuadTrees2D.h"

#include <array>
#include <memory>
#include <vector>

namespace sy
{

class Tv2dCanvas;
class Tv2dQueryFilter;
class Tv2dQuery;

// Collects the parts an object makes when it explodes; parts the query
// does not accept are freed at once.
class Tv2dQueryList : public Tv2dList
{
public:
    // Keeps a reference to the query, which must outlive the list.
    Tv2dQueryList(Tv2dQuery& query, TObject* owner) : Query(query), Owner(owner) {}
    Tv2dQuery& Query;
    TObject* Owner;
    // Goes through Append so that parts added this way meet the same owner and acceptance steps.
    void Add(std::unique_ptr<Tv2dObject> object) override { Append(std::move(object)); }
    void Prepend(std::unique_ptr<Tv2dObject> object) override;
    void Append(std::unique_ptr<Tv2dObject> object) override;
    // Hands over the collected parts together with their ownership; meant to be called once, after
    // the object has finished exploding.
    std::vector<std::unique_ptr<Tv2dObject>> TakeAll() { return std::move(fItems); }
};

class Tv2dQuery : public TgeoQuadQuery2D
{
    SY_CLASS(Tv2dQuery, TgeoQuadQuery2D)

public:
    Tv2dQuery(uint16_t kindMask, Tv2dCanvas* canvas);
    ~Tv2dQuery() override;

    // Owns the nodes of the exploded parts from one BeginQuery to the next.
    Tv2dObjectList Parts;
    std::unique_ptr<Tv2dQueryFilter> Filter;
    // Used only while no Filter exists.
    uint16_t KindMask;
    Tv2dCanvas* Canvas;
    const TObject* ExcludedOwner = nullptr;
    // Kept apart from ExcludedOwner so that nullptr can itself be an excluded owner.
    bool NoExclusion = true;

    void VisitEntry(TgeoQuadEntry2D& entry) override;
    virtual void Visit(Tv2dObjectNode* node) = 0;
    // Overrides must drop their own references to parts first and then call this one.
    virtual void BeginQuery() { Parts.Clear(); }
    virtual void EndQuery() {}
    // Tv2dRange::Query skips its Unbounded list when this returns true.
    virtual bool IsComplete() const { return false; }
    Tv2dQueryFilter& CreateFilter();
    void ClearFilter();
    // New object (caller frees) or nullptr.
    virtual std::unique_ptr<Tv2dObject> GetResult() = 0;
    // New reference node (caller releases) or nullptr.
    virtual Tv2dObjectNode* GetResultNode() = 0;
    virtual bool Accepts(Tv2dObject& object);
    virtual void Reset() = 0;

    void ExcludeOwner(const TObject* owner)
    {
        NoExclusion = false;
        ExcludedOwner = owner;
    }
    // Only fills Parts; nothing is visited until VisitParts runs.
    void Explode(Tv2dObjectNode* node);
    void VisitParts();
    void SetSearchBox(double x1, double y1, double x2, double y2) { GetBox().SetCoords(x1, y1, x2, y2); }
};

// One hit of a single pick: a counted reference to the node, with the values the sorting passes
// compare.
class Tv2dPickedObject
{
public:
    Tv2dPickedObject(Tv2dObjectNode* node, double distance) : Node(node->CreateRef()), Distance(distance) {}
    ~Tv2dPickedObject() { Node->Release(); }
    // A copy would release the same reference a second time in its destructor.
    Tv2dPickedObject(const Tv2dPickedObject&) = delete;
    Tv2dPickedObject& operator=(const Tv2dPickedObject&) = delete;

    Tv2dObjectNode* Node;
    double Distance;
    // Number of candidates with the same owner, kept up to date by Tv2dPickedObjectList::Add.
    int32_t OwnerHits = 1;

    std::unique_ptr<Tv2dObject> GetClone() const { return Node->Object->Clone(); }
    TObject* GetOwner() const { return Node->Object->Owner; }
    int GetDimension() const { return Node->Object->GetDimension(); }
    // The pick rank plus 100 per view list number.
    int64_t GetRank() const { return int64_t(Node->Object->GetPickRank()) + 100 * int64_t(Node->ViewList); }
    void SetOwnerHits(int32_t hits) { OwnerHits = hits; }
};

class Tv2dPickedObjectList
{
public:
    void Add(Tv2dObjectNode* node, double distance);
    void Clear() { fItems.clear(); }
    int Count() const { return int(fItems.size()); }
    // An index outside the list gives nullptr instead of failing.
    Tv2dPickedObject* Get(int i) const { return i >= 0 && i < Count() ? fItems[size_t(i)].get() : nullptr; }
    // Stable: among items the predicate does not order, the order of the
    // earlier passes is kept.
    template <class P> void SortBy(P before)
    {
        // The predicate must be a strict ordering, such as < or >; with <= equal items would break
        // the rules of the sort.
        std::stable_sort(fItems.begin(), fItems.end(),
                         [&](const auto& a, const auto& b) { return before(*a, *b); });
    }

private:
    std::vector<std::unique_ptr<Tv2dPickedObject>> fItems;
};

class Tv2dSingleQuery : public Tv2dQuery
{
    SY_CLASS(Tv2dSingleQuery, Tv2dQuery)

public:
    Tv2dSingleQuery(uint16_t kindMask, Tv2dCanvas* canvas) : Tv2dQuery(kindMask, canvas) {}
    // Result is a raw pointer holding a counted reference, so it has to be released by hand.
    ~Tv2dSingleQuery() override { SetResult(nullptr); }

    Tv2dPickedObjectList Candidates;
    Tv2dObjectNode* Result = nullptr;
    // In world units, as are X and Y.
    double Tolerance = 0;
    double X = 0;
    double Y = 0;

    void SetPoint(int32_t px, int32_t py, int32_t tolerancePixels);
    // World point and tolerance directly (for callers without a canvas).
    void SetWorldPoint(double x, double y, double tolerance);
    void SetResult(Tv2dObjectNode* node);
    void Visit(Tv2dObjectNode* node) override;
    void BeginQuery() override;
    void EndQuery() override;
    bool Accepts(Tv2dObject& object) override;
    std::unique_ptr<Tv2dObject> GetResult() override;
    Tv2dObjectNode* GetResultNode() override;
    void Reset() override;
};

// Collects every accepted object around a point, each once and in the order visited, without
// ranking them.
class Tv2dMultiQuery : public Tv2dQuery
{
    SY_CLASS(Tv2dMultiQuery, Tv2dQuery)

public:
    Tv2dMultiQuery(uint16_t kindMask, Tv2dCanvas* canvas) : Tv2dQuery(kindMask, canvas) {}

    Tv2dObjectList Candidates;
    double Radius = 0;
    double X = 0;
    double Y = 0;
    // Set only by SetPoint, so they do not follow a point given through SetWorldPoint.
    int32_t DeviceX = 0;
    int32_t DeviceY = 0;

    void SetPoint(int32_t px, int32_t py, int32_t radiusPixels);
    void SetWorldPoint(double x, double y, double radius);
    void GetPoint(double& x, double& y) const
    {
        x = X;
        y = Y;
    }
    void Visit(Tv2dObjectNode* node) override;
    void BeginQuery() override;
    void EndQuery() override;
    bool Accepts(Tv2dObject& object) override;
    std::unique_ptr<Tv2dObject> GetResult() override;
    Tv2dObjectNode* GetResultNode() override;
    // Drops the candidates only; exploded parts stay in Parts until the next BeginQuery.
    void Reset() override { Candidates.Clear(); }
};

class Tv2dRangeQuery : public Tv2dQuery
{
    SY_CLASS(Tv2dRangeQuery, Tv2dQuery)

public:
    Tv2dRangeQuery(uint16_t kindMask, Tv2dCanvas* canvas) : Tv2dQuery(kindMask, canvas) {}

    bool Crossing = false;
    Tv2dObjectList Found;

    void SetRect(const Tv2dDeviceRect& rect, bool crossing);
    void SetWorldBox(const TgeoBoundingBox2D& box, bool crossing);
    // These three walk the objects found. GetResult, GetResultNode and CurrentOwner all refer to
    // the entry at this cursor.
    void First() { Found.First(); }
    void Next() { Found.Next(); }
    bool Eof() const { return Found.Eof(); }
    // Gives nullptr when the cursor stands on no object, as well as for an object without an
    // owner.
    TObject* CurrentOwner() const { return Found.Current() ? Found.Current()->Owner : nullptr; }
    void Visit(Tv2dObjectNode* node) override;
    void BeginQuery() override;
    void EndQuery() override;
    bool Accepts(Tv2dObject& object) override;
    std::unique_ptr<Tv2dObject> GetResult() override;
    Tv2dObjectNode* GetResultNode() override;
    void Reset() override { Found.Clear(); }
};

// Gathers nearby candidates like the multi query, but returns one snap point or grip chosen from
// them by Evaluate.
class Tv2dSnapQuery : public Tv2dMultiQuery
{
    SY_CLASS(Tv2dSnapQuery, Tv2dMultiQuery)

public:
    Tv2dSnapQuery(uint16_t kindMask, Tv2dCanvas* canvas) : Tv2dMultiQuery(kindMask, canvas) {}
    ~Tv2dSnapQuery() override { ReleaseResult(); }

    // The query's own copy of the point from which perpendiculars are dropped; while it is null,
    // that snap kind is passed over.
    std::unique_ptr<TgeoPoint2D> PerpendicularBase;
    // Any combination of the bits from BitOfKind. At 0, Evaluate finds nothing.
    uint8_t SnapFlags = 0;
    Tv2dObjectNode* Result = nullptr;

    // Kind numbers 0..6 against the bits 0x01, 0x04, 0x08, 0x40, 0x20, 0x10, 0x02.
    static uint8_t BitOfKind(int kind);
    void SetPerpendicularBase(const TgeoPoint2D* point);
    bool IsSnapKindOn(int kind) const;
    void SetSnapKind(int kind, bool on);
    double Distance(double x, double y) const;
    virtual void Evaluate();
    void Visit(Tv2dObjectNode* node) override;
    // Lets the range skip objects without extent that cannot snap; those that can are in its
    // Snappable list, which is searched in any case.
    bool IsComplete() const override { return true; }
    void BeginQuery() override
    {
        // The result may refer to a part's node, so it goes before the base call clears Parts.
        ReleaseResult();
        Tv2dMultiQuery::BeginQuery();
    }
    bool Accepts(Tv2dObject& object) override;
    std::unique_ptr<Tv2dObject> GetResult() override;
    Tv2dObjectNode* GetResultNode() override;
    void Reset() override;

protected:
    void ReleaseResult();
    void SetNodeResult(Tv2dObjectNode* node);
    void SetSnapPointResult(TObject* owner, uint8_t kind, double x, double y);
    void SetIntersectionResult(TObject* owner1, TObject* owner2, double x, double y);
    void SetSpecialResult(uint8_t kind, double x, double y);
    class Tv2dSnapPoint& SnapPointResult();
    // In the passes, best is the distance to beat on entry and the distance of the new hit on
    // return; without a hit it stays unchanged.
    void EndPointPass(double& best);
    void IntersectionPass(double& best);
    // Defined in the source file, so it can only be used there.
    template <class F> void PointPass(double& best, uint8_t kind, F&& snap);
};

class Tv2dPickSnapQuery : public Tv2dSnapQuery
{
    SY_CLASS(Tv2dPickSnapQuery, Tv2dSnapQuery)

public:
    Tv2dPickSnapQuery(uint16_t kindMask, Tv2dCanvas* canvas) : Tv2dSnapQuery(kindMask, canvas) {}
    // 0 end points, 1 intersections, 2 centres, 3 nearest point, 4 nearest line.
    std::array<bool, 5> Switches{true, true, true, true, true};
    // An index outside 0 to 4 reads as off, and SetSwitch ignores it.
    bool GetSwitch(int i) const { return i >= 0 && i < 5 && Switches[size_t(i)]; }
    void SetSwitch(int i, bool on)
    {
        if (i >= 0 && i < 5)
            Switches[size_t(i)] = on;
    }
    void Evaluate() override;
};

} // namespace sy
