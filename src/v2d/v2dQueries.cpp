/*
 * Answers hit tests around a point or inside a box by taking object nodes from the range index and
 * choosing or collecting results. A run goes through BeginQuery, Visit and Explode for the objects
 * found, VisitParts for the pieces that Explode put into Parts, then EndQuery. Accepts is virtual
 * and judges whole objects and pieces alike, so the distance or box test of each query also thins
 * out the pieces. Single picking ranks its candidates in EndQuery, while snapping only gathers
 * them there and works out the point in Evaluate when a result is asked for.
 */
#include "v2d/v2dQueries.h"

#include "v2d/v2dLines.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dRange.h"

#include "v2d/Render/v2dCanvas.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Utils/utlAssert.h"

#include <algorithm>
#include <cmath>

namespace sy
{

// ---------------------------------------------------------------- part list

void Tv2dQueryList::Prepend(std::unique_ptr<Tv2dObject> object)
{
    if (!object)
        return;
    // The owner has to be set before Accepts runs, because the exclusion test compares the
    // object's Owner with ExcludedOwner.
    object->SetOwner(Owner);
    if (Query.Accepts(*object))
        Tv2dList::Prepend(std::move(object));
}

void Tv2dQueryList::Append(std::unique_ptr<Tv2dObject> object)
{
    if (!object)
        return;
    object->SetOwner(Owner);
    if (Query.Accepts(*object))
        Tv2dList::Append(std::move(object));
}

// ---------------------------------------------------------------- base

Tv2dQuery::Tv2dQuery(uint16_t kindMask, Tv2dCanvas* canvas)
    : TgeoQuadQuery2D(0, 0, 0, 0), KindMask(kindMask), Canvas(canvas)
{
    // Clears the zero box at the origin passed to the base constructor. A real search area comes
    // later from SetSearchBox, through SetPoint, SetRect or their world versions.
    GetBox().Clear();
}

// Defined here because the header only forward declares Tv2dQueryFilter, and the unique_ptr needs
// the full type to delete it.
Tv2dQuery::~Tv2dQuery() = default;

// Handles one hit of the tree search. The whole object is visited at once, but its parts only go
// into Parts and wait for VisitParts, after the search has ended.
void Tv2dQuery::VisitEntry(TgeoQuadEntry2D& entry)
{
    if (auto* e = dynamic_cast<Tv2dQuadEntry*>(&entry))
    {
        Visit(e->Node);
        // a hidden or pale object is not there to pick or snap to, nor are
        // its vertices and edges (as one added hidden never enters the index)
        const uint8_t state = e->Node->Object->State;
        if (state != dsHidden && state != dsPale)
            Explode(e->Node);
    }
}

// Replaces any earlier filter, so a reference returned by a previous call is no longer valid.
Tv2dQueryFilter& Tv2dQuery::CreateFilter()
{
    Filter = std::make_unique<Tv2dQueryFilter>();
    return *Filter;
}

// Resets the filter's contents but keeps the filter object, so Accepts goes on asking it and does
// not fall back to KindMask.
void Tv2dQuery::ClearFilter()
{
    if (Filter)
        Filter->Reset();
}

// A filter takes over the decision completely: while one exists, neither KindMask nor the excluded
// owner is looked at.
bool Tv2dQuery::Accepts(Tv2dObject& object)
{
    if (Filter)
        return object.AcceptedBy(*Filter);
    return object.MatchesKind(KindMask) && (NoExclusion || object.Owner != ExcludedOwner);
}

// Breaks one object into parts and keeps those that pass Accepts, which the list asks as each part
// is appended or prepended. Parts are not exploded again here; VisitParts only visits them.
void Tv2dQuery::Explode(Tv2dObjectNode* node)
{
    Tv2dObject* obj = node->Object;
    Tv2dQueryList list(*this, obj->Owner);
    obj->Explode(list, obj->ExplodeFlags);
    for (auto& part : list.TakeAll())
    {
        if (!part)
            continue;
        // A part takes over owner and level from its source object and is linked to it, so that a
        // hit on an edge or vertex can be traced back to the whole.
        part->SetExploded(1);
        Tv2dObject::LinkObjects(*part, *obj);
        part->SetOwner(obj->Owner);
        part->SetLevel(obj->Level);
        // The node takes over the part from the unique_ptr. Parts keeps it until the next
        // BeginQuery, so results may refer to it after the run.
        Parts.AddFirst(new Tv2dObjectNode(part.release(), 0));
    }
}

void Tv2dQuery::VisitParts()
{
    Parts.ForEachNode([&](Tv2dObjectNode& n) { Visit(&n); });
}

// ---------------------------------------------------------------- pick

void Tv2dPickedObjectList::Add(Tv2dObjectNode* node, double distance)
{
    // Counts how many candidates share the new one's owner and writes the total to all of them. If
    // an owner has two entries with 2 hits each, adding a third sets all three to 3.
    fItems.push_back(std::make_unique<Tv2dPickedObject>(node, distance));
    const TObject* owner = node->Object->Owner;
    int32_t hits = 0;
    for (const auto& p : fItems)
        if (p->GetOwner() == owner)
            ++hits;
    for (const auto& p : fItems)
        if (p->GetOwner() == owner)
            p->SetOwnerHits(hits);
}

// Turns pixels into world units, so the same pixel tolerance covers more or less of the drawing
// depending on the canvas scale. Needs a canvas.
void Tv2dSingleQuery::SetPoint(int32_t px, int32_t py, int32_t tolerancePixels)
{
    double x = 0, y = 0;
    Canvas->DeviceToWorld(px, py, x, y);
    SetWorldPoint(x, y, Canvas->DeviceToWorldLength(tolerancePixels));
}

void Tv2dSingleQuery::SetWorldPoint(double x, double y, double tolerance)
{
    X = x;
    Y = y;
    Tolerance = tolerance;
    SetSearchBox(X - Tolerance, Y - Tolerance, X + Tolerance, Y + Tolerance);
}

// Swaps the held reference: the old one is released and a new one taken on the given node. Passing
// nullptr just drops the result.
void Tv2dSingleQuery::SetResult(Tv2dObjectNode* node)
{
    if (Result)
    {
        Tv2dObjectNode* r = Result;
        Result = nullptr;
        r->Release();
    }
    if (node)
        Result = node->CreateRef();
}

// The small allowance keeps a part lying exactly at the tolerance from being refused. With
// Tolerance 0 an object at distance 0 still passes, since 0 < 1e-6; Visit then applies the exact
// limit.
bool Tv2dSingleQuery::Accepts(Tv2dObject& object)
{
    return Tv2dQuery::Accepts(object) && object.GetDistance(Canvas, X, Y) < Tolerance + 1e-6;
}

void Tv2dSingleQuery::Visit(Tv2dObjectNode* node)
{
    Tv2dObject& obj = *node->Object;
    if (!Accepts(obj))
        return;
    const double d = obj.GetDistance(Canvas, X, Y);
    if (d <= Tolerance)
        Candidates.Add(node, d);
}

void Tv2dSingleQuery::BeginQuery()
{
    // Candidates and the result may stand for parts of the last run: they
    // let go first, then the parts are dropped.
    Candidates.Clear();
    SetResult(nullptr);
    Tv2dQuery::BeginQuery();
}

// Read from the last pass to the first, the order is higher rank, smaller distance, lower
// dimension, more hits for the owner. If a vertex and its edge have equal rank and both lie at
// distance 0, the one with the lower GetDimension wins.
void Tv2dSingleQuery::EndQuery()
{
    // Four passes, each stable, so that the last key decides and the earlier
    // ones break its ties in a defined order.
    Candidates.SortBy([](const Tv2dPickedObject& a, const Tv2dPickedObject& b)
                      { return a.OwnerHits > b.OwnerHits; });
    Candidates.SortBy([](const Tv2dPickedObject& a, const Tv2dPickedObject& b)
                      { return a.GetDimension() < b.GetDimension(); });
    Candidates.SortBy([](const Tv2dPickedObject& a, const Tv2dPickedObject& b)
                      { return a.Distance < b.Distance; });
    Candidates.SortBy([](const Tv2dPickedObject& a, const Tv2dPickedObject& b)
                      { return a.GetRank() > b.GetRank(); });
    // Result takes a reference of its own, so it does not depend on the entry in Candidates.
    if (Candidates.Count() > 0)
        SetResult(Candidates.Get(0)->Node);
}

std::unique_ptr<Tv2dObject> Tv2dSingleQuery::GetResult()
{
    return Result ? Result->Object->Clone() : nullptr;
}

Tv2dObjectNode* Tv2dSingleQuery::GetResultNode()
{
    return Result ? Result->CreateRef() : nullptr;
}

void Tv2dSingleQuery::Reset()
{
    Candidates.Clear();
    SetResult(nullptr);
}

// ---------------------------------------------------------------- multi

void Tv2dMultiQuery::SetPoint(int32_t px, int32_t py, int32_t radiusPixels)
{
    // The device point is kept beside the world point; SetWorldPoint leaves these two fields as
    // they were.
    DeviceX = px;
    DeviceY = py;
    double x = 0, y = 0;
    Canvas->DeviceToWorld(px, py, x, y);
    SetWorldPoint(x, y, Canvas->DeviceToWorldLength(radiusPixels));
}

void Tv2dMultiQuery::SetWorldPoint(double x, double y, double radius)
{
    X = x;
    Y = y;
    Radius = radius;
    SetSearchBox(X - Radius, Y - Radius, X + Radius, Y + Radius);
}

// Unlike the single query, the limit is strict: an object exactly at Radius is left out, and a
// Radius of 0 accepts nothing.
bool Tv2dMultiQuery::Accepts(Tv2dObject& object)
{
    return Tv2dQuery::Accepts(object) && object.GetDistance(Canvas, X, Y) < Radius;
}

void Tv2dMultiQuery::Visit(Tv2dObjectNode* node)
{
    Tv2dObject& obj = *node->Object;
    // The mark on the object prevents a second entry when the same object is reached again in this
    // run.
    if (Accepts(obj) && !obj.IsMarked())
    {
        obj.Mark();
        Candidates.AddLast(node->CreateRef());
    }
}

void Tv2dMultiQuery::BeginQuery()
{
    Candidates.Clear();
    Tv2dQuery::BeginQuery();
}

// Marks live on the objects themselves, so they must come off after each run, or the next query
// would skip these objects. Tv2dRange::Query calls this from a destructor, so it also happens when
// an exception ends the search.
void Tv2dMultiQuery::EndQuery()
{
    Candidates.ForEachNode([](Tv2dObjectNode& n) { n.Object->Unmark(); });
}

// Returns the object at the list's cursor, so the answer depends on where the caller has moved it.
std::unique_ptr<Tv2dObject> Tv2dMultiQuery::GetResult()
{
    Tv2dObject* o = Candidates.Current();
    return o ? o->Clone() : nullptr;
}

Tv2dObjectNode* Tv2dMultiQuery::GetResultNode()
{
    Tv2dObjectNode* n = Candidates.CurrentNode();
    return n ? n->CreateRef() : nullptr;
}

// ---------------------------------------------------------------- range

void Tv2dRangeQuery::SetRect(const Tv2dDeviceRect& rect, bool crossing)
{
    Crossing = crossing;
    double x1, y1, x2, y2;
    // Orders the corners first, so a rectangle may be dragged in any direction: Left 300 and Right
    // 100 are taken as 100 and 300.
    Canvas->DeviceToWorld(std::min(rect.Left, rect.Right), std::min(rect.Top, rect.Bottom), x1, y1);
    Canvas->DeviceToWorld(std::max(rect.Left, rect.Right), std::max(rect.Top, rect.Bottom), x2, y2);
    SetSearchBox(x1, y1, x2, y2);
}

void Tv2dRangeQuery::SetWorldBox(const TgeoBoundingBox2D& box, bool crossing)
{
    Crossing = crossing;
    SetSearchBox(box.MinX, box.MinY, box.MaxX, box.MaxY);
}

// With Crossing off, an object must lie inside the box; with it on, either crossing or lying
// inside is enough. Marked objects are refused because they are already in Found.
bool Tv2dRangeQuery::Accepts(Tv2dObject& object)
{
    if (!Tv2dQuery::Accepts(object) || object.IsMarked())
        return false;
    return (Crossing && object.CrossesBox(GetBox(), Canvas)) || object.IsInsideBox(GetBox(), Canvas);
}

void Tv2dRangeQuery::Visit(Tv2dObjectNode* node)
{
    if (Accepts(*node->Object))
    {
        node->Object->Mark();
        Found.AddLast(node->CreateRef());
    }
}

void Tv2dRangeQuery::BeginQuery()
{
    Found.Clear();
    Tv2dQuery::BeginQuery();
}

void Tv2dRangeQuery::EndQuery()
{
    Found.ForEachNode([](Tv2dObjectNode& n) { n.Object->Unmark(); });
}

std::unique_ptr<Tv2dObject> Tv2dRangeQuery::GetResult()
{
    Tv2dObject* o = Found.Current();
    return o ? o->Clone() : nullptr;
}

Tv2dObjectNode* Tv2dRangeQuery::GetResultNode()
{
    Tv2dObjectNode* n = Found.CurrentNode();
    return n ? n->CreateRef() : nullptr;
}

// ---------------------------------------------------------------- snap

uint8_t Tv2dSnapQuery::BitOfKind(int kind)
{
    static const uint8_t bits[7] = {0x01, 0x04, 0x08, 0x40, 0x20, 0x10, 0x02};
    return kind >= 0 && kind < 7 ? bits[kind] : 0;
}

void Tv2dSnapQuery::SetPerpendicularBase(const TgeoPoint2D* point)
{
    PerpendicularBase = point ? point->CreateCopy() : nullptr;
}

bool Tv2dSnapQuery::IsSnapKindOn(int kind) const
{
    return (SnapFlags & BitOfKind(kind)) != 0;
}

void Tv2dSnapQuery::SetSnapKind(int kind, bool on)
{
    // Rebuilds the flags from all seven kinds and changes only the one named. With flags 0x05,
    // switching kind 2 on gives 0x01 | 0x04 | 0x08 = 0x0D.
    if (kind < 0 || kind > 6)
        return;
    uint8_t flags = 0;
    for (int k = 0; k < 7; ++k)
    {
        const bool set = k == kind ? on : IsSnapKindOn(k);
        if (set)
            flags |= BitOfKind(k);
    }
    SnapFlags = flags;
}

double Tv2dSnapQuery::Distance(double x, double y) const
{
    return std::hypot(x - X, y - Y);
}

bool Tv2dSnapQuery::Accepts(Tv2dObject& object)
{
    return Tv2dMultiQuery::Accepts(object) && !object.IsMarked() && object.CanSnap(SnapFlags);
}

// The distance is tested twice, in Accepts with the canvas and here without one, and both must be
// below Radius.
void Tv2dSnapQuery::Visit(Tv2dObjectNode* node)
{
    Tv2dObject& obj = *node->Object;
    if (Accepts(obj) && obj.GetDistance(nullptr, X, Y) < Radius)
    {
        obj.Mark();
        Candidates.AddLast(node->CreateRef());
    }
}

void Tv2dSnapQuery::ReleaseResult()
{
    if (Result)
    {
        Tv2dObjectNode* r = Result;
        Result = nullptr;
        r->Release();
    }
}

void Tv2dSnapQuery::SetNodeResult(Tv2dObjectNode* node)
{
    ReleaseResult();
    Result = node->CreateRef();
}

// Returns the snap point held as the result, making one if there is none or if the result is a
// candidate's node. Better hits within a pass thus rewrite one object instead of creating new
// ones.
Tv2dSnapPoint& Tv2dSnapQuery::SnapPointResult()
{
    if (Result)
        if (auto* sp = dynamic_cast<Tv2dSnapPoint*>(Result->Object))
            return *sp;
    ReleaseResult();
    auto* sp = new Tv2dSnapPoint(true);
    Result = new Tv2dObjectNode(sp, 0);
    Result->AddRef();
    return *sp;
}

void Tv2dSnapQuery::SetSnapPointResult(TObject* owner, uint8_t kind, double x, double y)
{
    SnapPointResult().SetSnap(owner, kind, x, y);
}

void Tv2dSnapQuery::SetIntersectionResult(TObject* owner1, TObject* owner2, double x, double y)
{
    SnapPointResult().SetIntersection(owner1, owner2, x, y);
}

void Tv2dSnapQuery::SetSpecialResult(uint8_t kind, double x, double y)
{
    SnapPointResult().SetFree(kind, x, y);
}

// Tries one kind of snap on every candidate and keeps the closest point. Each attempt starts from
// the query point, and best shrinks with each hit, so on equal distances the first candidate
// stays.
template <class F> void Tv2dSnapQuery::PointPass(double& best, uint8_t kind, F&& snap)
{
    Candidates.ForEachNode(
        [&](Tv2dObjectNode& n)
        {
            double px = X, py = Y;
            if (snap(*n.Object, px, py) && Distance(px, py) < best)
            {
                SetSnapPointResult(n.Object->Owner, kind, px, py);
                best = Distance(px, py);
            }
        });
}

void Tv2dSnapQuery::EndPointPass(double& best)
{
    PointPass(best, 0, [](Tv2dObject& o, double& x, double& y) { return o.SnapEndpoint(x, y); });
}

void Tv2dSnapQuery::IntersectionPass(double& best)
{
    // Copied into a vector so that each pair is tried once: four candidates give six pairs. The
    // pointers are borrowed from Candidates, which must not change during the pass.
    std::vector<Tv2dObjectNode*> nodes;
    Candidates.ForEachNode([&](Tv2dObjectNode& n) { nodes.push_back(&n); });
    for (size_t i = 0; i < nodes.size(); ++i)
        for (size_t j = i + 1; j < nodes.size(); ++j)
        {
            double px = X, py = Y;
            Tv2dObject& a = *nodes[i]->Object;
            Tv2dObject& b = *nodes[j]->Object;
            // Here an equal distance also counts, so of two equally close intersections the later
            // one wins.
            if (b.Intersect(a, px, py) && Distance(px, py) <= best)
            {
                SetIntersectionResult(a.Owner, b.Owner, px, py);
                best = Distance(px, py);
            }
        }
}

// Runs the snap kinds in a fixed priority; once one yields a result, the later ones are skipped,
// even if they would be closer. An end point 5 units away therefore beats a nearest point 1 unit
// away. With 0x20 on, the query point itself is the last resort.
void Tv2dSnapQuery::Evaluate()
{
    ReleaseResult();
    double best = Radius;
    if (SnapFlags & 0x01)
    {
        Candidates.ForEachNode(
            [&](Tv2dObjectNode& n)
            {
                // Grips come before ordinary end points, and the result is the grip's own node
                // rather than a new snap point.
                auto* grip = dynamic_cast<Tv2dGrip*>(n.Object);
                if (!grip)
                    return;
                double px = X, py = Y;
                grip->SnapEndpoint(px, py);
                if (Distance(px, py) < best)
                {
                    SetNodeResult(&n);
                    best = Distance(px, py);
                }
            });
        if (!Result)
            EndPointPass(best);
    }
    if (!Result && (SnapFlags & 0x04))
        IntersectionPass(best);
    if (!Result && (SnapFlags & 0x10) && PerpendicularBase)
    {
        const double bx = PerpendicularBase->X, by = PerpendicularBase->Y;
        PointPass(best, 7,
                  [&](Tv2dObject& o, double& x, double& y) { return o.SnapPerpendicular(bx, by, x, y); });
    }
    if (!Result && (SnapFlags & 0x08))
        PointPass(best, 1, [](Tv2dObject& o, double& x, double& y) { return o.SnapCenter(x, y); });
    if (!Result && (SnapFlags & 0x02))
        PointPass(best, 3, [](Tv2dObject& o, double& x, double& y) { return o.SnapNearest(x, y); });
    // 0x40: special points; no display object of this system is one.
    if (!Result && (SnapFlags & 0x20))
        SetSpecialResult(4, X, Y);
}

// Evaluates anew on each call from the candidates of the last run, so changed flags or a new
// perpendicular base take effect without another search, but only among the objects already
// gathered.
std::unique_ptr<Tv2dObject> Tv2dSnapQuery::GetResult()
{
    Evaluate();
    return Result ? Result->Object->Clone() : nullptr;
}

Tv2dObjectNode* Tv2dSnapQuery::GetResultNode()
{
    Evaluate();
    return Result ? Result->CreateRef() : nullptr;
}

void Tv2dSnapQuery::Reset()
{
    Candidates.Clear();
    ReleaseResult();
}

// Chooses by Switches instead of SnapFlags, although the inherited Accepts still uses SnapFlags to
// admit candidates. There is no fallback to the query point, so the result can stay null.
void Tv2dPickSnapQuery::Evaluate()
{
    ReleaseResult();
    double best = Radius;
    if (GetSwitch(0))
        EndPointPass(best);
    if (!Result && GetSwitch(1))
        IntersectionPass(best);
    if (!Result && GetSwitch(2))
        PointPass(best, 1, [](Tv2dObject& o, double& x, double& y) { return o.SnapCenter(x, y); });
    // Nearest line is tried before nearest point, despite its higher switch number, and returns
    // the line's node instead of a point on it.
    if (!Result && GetSwitch(4))
        Candidates.ForEachNode(
            [&](Tv2dObjectNode& n)
            {
                if (!dynamic_cast<Tv2dLine*>(n.Object))
                    return;
                const double d = n.Object->GetDistance(nullptr, X, Y);
                if (d < best)
                {
                    SetNodeResult(&n);
                    best = d;
                }
            });
    if (!Result && GetSwitch(3))
        PointPass(best, 3, [](Tv2dObject& o, double& x, double& y) { return o.SnapNearest(x, y); });
}

} // namespace sy
