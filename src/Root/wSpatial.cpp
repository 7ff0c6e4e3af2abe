/*
 * Matches geometric entries of visuals against one query polygon and returns the model objects
 * behind them. Both locations build a TwSpatialQuery, call SetPolygon and then feed it entries,
 * the list straight to Visit, the tree search through AcceptEntry. Visit asks an entry for
 * IsInside or Intersects, and the entry reads the polygon copy, hull or partition that SetPolygon
 * left in the query. Until SetPolygon has run, the entries answer false.
 */
#include "Root/wSpatial.h"

#include "Geometry2D/geoPolyLoops2D.h"
#include "Root/wVisuals.h"

#include <cmath>

namespace sy
{

namespace
{
// Pieces of a classification by kind: inside 1, outside -1.
bool AnyPiece(const TgeoEdgeList2D& pieces, int kind)
{
    for (int i = 0; i < pieces.GetCount(); ++i)
        if (pieces.GetEdge(i)->Kind == kind)
            return true;
    return false;
}

double InsideLength(const TgeoEdgeList2D& pieces)
{
    double length = 0;
    for (int i = 0; i < pieces.GetCount(); ++i)
        if (pieces.GetEdge(i)->Kind == 1)
            length += pieces.GetEdge(i)->GetLength();
    return length;
}

double OverlapArea(const TgeoPolygon2D& a, const TgeoPolygon2D& b)
{
    // A null result counts as no overlap. The sign of the area is dropped, because callers compare
    // it with a positive share.
    std::unique_ptr<TgeoPolyLoops2D> loops = a.Intersect(b, kSpatialTol, kSpatialTol);
    return loops ? std::fabs(loops->GetArea()) : 0.0;
}

// The distance of a point from a segment.
double SegmentDistance(double px, double py, const TgeoPoint2D& a, const TgeoPoint2D& b)
{
    const double dx = b.X - a.X, dy = b.Y - a.Y;
    const double len2 = dx * dx + dy * dy;
    // t is the foot of the perpendicular as a fraction of the segment, clamped so that points
    // beyond an end measure to that end. From (0,0) to (10,0), the point (13,4) gives t = 1.3,
    // clamped to 1, and the distance 5. A segment of zero length takes t = 0 and measures to a.
    double t = len2 > 0 ? ((px - a.X) * dx + (py - a.Y) * dy) / len2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (a.X + t * dx), py - (a.Y + t * dy));
}
} // namespace

TwSpatialObjectEntry::TwSpatialObjectEntry(TwVisual* object) : TgeoQuadEntry(object) {}

TwObject* TwSpatialObjectEntry::GetModelObject() const
{
    // Null when the object is not a TwObject; Visit passes that null on to the filter.
    return dynamic_cast<TwObject*>(Object);
}

// --- polygon -----------------------------------------------------------------------

TwSpatialPolygonEntry::TwSpatialPolygonEntry(TwVisual* object, const TgeoPolygon2D& polygon)
    : TwSpatialObjectEntry(object)
{
    SetPolygon(polygon);
    // A virtual call made in a constructor reaches this class's version, not an override in a
    // class derived from it.
    AfterCreate();
}

// Edges, Hull and Box are all derived from the normalized copy, so a change of shape has to go
// through here to keep the four in step.
void TwSpatialPolygonEntry::SetPolygon(const TgeoPolygon2D& polygon)
{
    Polygon = polygon.CreateNormalizedCopy(kSpatialTol);
    if (!Polygon)
        Polygon = std::make_unique<TgeoPolygon2D>();
    // Polygon is never null from here on; a failed normalization leaves an empty one, which both
    // tests refuse by its point count.
    Edges = Polygon->CreateEdgeList();
    Hull.Fit(*Polygon);
    // Start from a fresh box, since including points in the old one would keep the extent of the
    // former polygon.
    Box = TgeoBoundingBox2D();
    Box.IncludePolygon(*Polygon);
}

bool TwSpatialPolygonEntry::Intersects(TwSpatialQuery& query, double minOverlap)
{
    // The hull comparison comes first to spare distant entries the edge classification. Fewer than
    // three points enclose no area.
    if (!query.Polygon || Polygon->GetCount() < 3 || !Hull.Intersects(query.Hull))
        return false;
    std::unique_ptr<TgeoEdgeList2D> pieces = query.Partition->ClassifyEdges(*Edges, kSpatialTol);
    if (!AnyPiece(*pieces, 1))
    {
        // No edge runs inside the query polygon: the entry may still hold the
        // whole query polygon, and then overlaps it by the query's area.
        const TgeoPoint2D* p = query.Polygon->GetPoint(0);
        if (!p || Polygon->GetPointPosition(p->X, p->Y, kSpatialTol) != 1)
            return false;
    }
    if (minOverlap <= kAnyOverlap)
        return true;
    // The share is of the entry's area, not the query's: with minOverlap 0.3 and an entry of area
    // 200, the common area must exceed 60.
    return OverlapArea(*Polygon, *query.Polygon) > minOverlap * std::fabs(Polygon->GetArea());
}

bool TwSpatialPolygonEntry::IsInside(TwSpatialQuery& query)
{
    if (!query.Partition || Polygon->GetCount() == 0)
        return false;
    std::unique_ptr<TgeoEdgeList2D> pieces = query.Partition->ClassifyEdges(*Edges, kSpatialTol);
    // One piece outside is enough to refuse; pieces of any other kind do not count against the
    // entry.
    return !AnyPiece(*pieces, -1);
}

// --- line --------------------------------------------------------------------------

TwSpatialLinearEntry::TwSpatialLinearEntry(TwVisual* object, const TgeoLine2D& line)
    : TwSpatialObjectEntry(object), Line(0, line.P1.X, line.P1.Y, line.P2.X, line.P2.Y)
{
    Box.IncludeLine(Line);
    AfterCreate();
}

bool TwSpatialLinearEntry::Intersects(TwSpatialQuery& query, double minOverlap)
{
    if (!query.Partition || !query.Hull.IntersectsLine(Line))
        return false;
    TgeoEdgeList2D pieces;
    query.Partition->ClipLine(Line, pieces, kSpatialTol);
    if (!AnyPiece(pieces, 1))
        return false;
    if (minOverlap <= kAnyOverlap)
        return true;
    // A line of length 10 with minOverlap 0.25 needs more than 2.5 of its length inside, summed
    // over all inside pieces, as a concave polygon can cut it into several.
    return InsideLength(pieces) > minOverlap * Line.GetLength();
}

bool TwSpatialLinearEntry::IsInside(TwSpatialQuery& query)
{
    if (!query.Partition)
        return false;
    TgeoEdgeList2D pieces;
    query.Partition->ClipLine(Line, pieces, kSpatialTol);
    return !AnyPiece(pieces, -1);
}

// --- point -------------------------------------------------------------------------

TwSpatialPointEntry::TwSpatialPointEntry(TwVisual* object, double x, double y)
    : TwSpatialObjectEntry(object), Point(x, y)
{
    Box.IncludeXY(x, y);
    AfterCreate();
}

// The overlap fraction is ignored, because a point has no area or length to take a share of.
bool TwSpatialPointEntry::Intersects(TwSpatialQuery& query, double)
{
    return query.Polygon && query.Polygon->ContainsXY(Point.X, Point.Y, kSpatialTol);
}

bool TwSpatialPointEntry::IsInside(TwSpatialQuery& query)
{
    return query.Partition && query.Partition->ClassifyPoint(Point, kSpatialTol) == 1;
}

// --- circle ------------------------------------------------------------------------

TwSpatialCircleEntry::TwSpatialCircleEntry(TwVisual* object, const TgeoCircle2D& circle)
    : TwSpatialObjectEntry(object), Circle(circle)
{
    Box.IncludeCircle(Circle);
    AfterCreate();
}

// Looks first for a polygon edge that meets the circumference, then for one shape holding the
// other, and measures the common area only when a real fraction is asked for.
bool TwSpatialCircleEntry::Intersects(TwSpatialQuery& query, double minOverlap)
{
    const TgeoPolygon2D* polygon = query.Polygon.get();
    if (!polygon || polygon->GetCount() == 0)
        return false;
    const double cx = Circle.Center.X, cy = Circle.Center.Y, r = Circle.Radius;
    bool overlaps = false;
    const int n = polygon->GetCount();
    for (int i = 0; i < n && !overlaps; ++i)
    {
        const TgeoPoint2D& a = *polygon->GetPoint(i);
        const TgeoPoint2D& b = *polygon->GetPoint((i + 1) % n);
        // The point of a segment farthest from the centre is one of its ends. An edge meets the
        // circumference when its nearest point is within r and its farthest is not: with r = 5,
        // nearest 3 and farthest 8 it does, while nearest 3 and farthest 4 lies wholly within the
        // circle. The modulo above joins the last point to the first.
        const double far = std::max(std::hypot(a.X - cx, a.Y - cy), std::hypot(b.X - cx, b.Y - cy));
        overlaps = SegmentDistance(cx, cy, a, b) <= r + kSpatialTol && far >= r - kSpatialTol;
    }
    // A circle wholly inside the query polygon, or a polygon wholly inside
    // the circle, overlaps without cutting an edge.
    if (!overlaps)
        overlaps = polygon->GetPointPosition(cx, cy, kSpatialTol) == 1 ||
                   std::hypot(polygon->GetPoint(0)->X - cx, polygon->GetPoint(0)->Y - cy) < r;
    if (!overlaps)
        return false;
    if (minOverlap <= kAnyOverlap)
        return true;
    // The polygon intersection needs straight edges, so a ring of 36 points, 10 degrees apart,
    // replaces the circle. Being inscribed, it has about 99.5 percent of the circle's area, while
    // the threshold below uses the exact area.
    TgeoPolygon2D ring;
    for (int i = 0; i < 36; ++i)
    {
        const double a = 2 * M_PI * i / 36;
        ring.AddPoint(cx + r * std::cos(a), cy + r * std::sin(a), 0);
    }
    return OverlapArea(ring, *polygon) > minOverlap * M_PI * r * r;
}

bool TwSpatialCircleEntry::IsInside(TwSpatialQuery& query)
{
    if (!query.Polygon)
        return false;
    const double cx = Circle.Center.X, cy = Circle.Center.Y, r = Circle.Radius;
    // The corners of the bounding square are tested in place of the outline: centre (0,0) and
    // radius 5 give (±5, ±5), about 7.07 from the centre. One corner outside refuses the circle.
    const double corners[4][2] = {{cx - r, cy - r}, {cx + r, cy - r}, {cx + r, cy + r}, {cx - r, cy + r}};
    for (const auto& c : corners)
        if (!query.Polygon->ContainsXY(c[0], c[1], kSpatialTol))
            return false;
    return true;
}

// --- query -------------------------------------------------------------------------

TwSpatialQuery::TwSpatialQuery(bool insideMode, double minOverlap, TwSpatialFilter filter)
    : InsideMode(insideMode), Filter(std::move(filter)), MinOverlap(minOverlap)
{
}

// Must run before any entry is tested. The query keeps its own copy, so the caller's polygon may
// change or go afterwards, and hull, partition and box are rebuilt from that copy together.
void TwSpatialQuery::SetPolygon(const TgeoPolygon2D& polygon)
{
    Polygon = std::make_unique<TgeoPolygon2D>();
    Polygon->Assign(polygon);
    Hull.Fit(*Polygon);
    Partition = TgeoBSPTree2D::CreateFromPolygon(*Polygon, kSpatialTol);
    TgeoBoundingBox2D box;
    box.IncludePolygon(*Polygon);
    GetBox() = box;
}

void TwSpatialQuery::AcceptEntry(TgeoQuadEntry& entry)
{
    // Comparing boxes is cheap and drops most far entries before the type check, the filter and
    // the geometry.
    if (!entry.Box.Overlaps(GetBox(), kSpatialTol))
        return;
    Visit(entry);
}

void TwSpatialQuery::Visit(TgeoQuadEntry& entry)
{
    auto* e = dynamic_cast<TwSpatialObjectEntry*>(&entry);
    if (!e || !e->IsValidEntry())
        return;
    // The filter runs ahead of the geometry, so refused objects cost no edge classification.
    if (Filter && !Filter(e->GetModelObject()))
        return;
    // MinOverlap has no effect in inside mode.
    if (InsideMode ? !e->IsInside(*this) : !e->Intersects(*this, MinOverlap))
        return;
    // Entries are recorded, not objects, so an object with two matching entries turns up twice in
    // GetObject.
    Results.Add(e);
}

TwObject* TwSpatialQuery::GetObject(int index) const
{
    // The static cast relies on Visit, which adds nothing but TwSpatialObjectEntry. The index is
    // not checked here.
    return static_cast<TwSpatialObjectEntry*>(Results.GetItem(index))->GetModelObject();
}

// --- locations ---------------------------------------------------------------------

namespace
{
std::unique_ptr<TwReferenceList> Collect(const TwSpatialQuery& query)
{
    auto list = std::make_unique<TwReferenceList>();
    for (int i = 0; i < query.GetCount(); ++i)
        list->Add(query.GetObject(i));
    return list;
}
} // namespace

std::unique_ptr<TwReferenceList> TwSpatialObjectTree::Query(const TgeoPolygon2D& polygon, bool insideMode,
                                                            double minOverlap, const TwSpatialFilter& filter)
{
    TwSpatialQuery query(insideMode, minOverlap, filter);
    // The polygon has to be set before the search, because GetFilterBox hands out the box that
    // SetPolygon fills.
    query.SetPolygon(polygon);
    Tree.Search(query);
    return Collect(query);
}

void TwSpatialObjectTree::AddEntry(TwSpatialObjectEntry* entry)
{
    if (entry)
        Tree.Add(entry);
}

TwSpatialObjectList::~TwSpatialObjectList()
{
    // Gives back the one count per entry that AddEntry took.
    for (TwSpatialObjectEntry* e : Entries)
        e->Release();
}

std::unique_ptr<TwReferenceList> TwSpatialObjectList::Query(const TgeoPolygon2D& polygon, bool insideMode,
                                                            double minOverlap, const TwSpatialFilter& filter)
{
    TwSpatialQuery query(insideMode, minOverlap, filter);
    query.SetPolygon(polygon);
    // Goes past AcceptEntry and its box test; the entries' own tests decide alone.
    for (TwSpatialObjectEntry* e : Entries)
        query.Visit(*e);
    return Collect(query);
}

void TwSpatialObjectList::AddEntry(TwSpatialObjectEntry* entry)
{
    if (!entry)
        return;
    // A new entry has count 0, so this makes the list its holder; RemoveObject or the destructor
    // releases it.
    entry->AddRef();
    Entries.push_back(entry);
}

void TwSpatialObjectList::RemoveObject(const TObject* object)
{
    // An object may have several entries, so the loop does not stop at the first hit. Running
    // backwards, an erase shifts only entries already looked at, and the check before the
    // decrement lets an empty list pass without wrapping the unsigned index.
    for (size_t i = Entries.size(); i-- > 0;)
        if (Entries[i]->Object == object)
        {
            Entries[i]->Release();
            Entries.erase(Entries.begin() + static_cast<std::ptrdiff_t>(i));
        }
}

std::unique_ptr<TgeoBoundingBox2D> TwSpatialObjectList::GetBounds()
{
    // An empty list yields a default box, not null; entries without a valid box are left out.
    auto box = std::make_unique<TgeoBoundingBox2D>();
    for (TwSpatialObjectEntry* e : Entries)
        if (e->Box.IsValid())
            box->IncludeBox(e->Box);
    return box;
}

// The pointer is borrowed: no count is added for the caller.
TwSpatialObjectEntry* TwSpatialObjectList::GetItem(int index) const
{
    return index < 0 || index >= GetCount() ? nullptr : Entries[static_cast<size_t>(index)];
}

// --- helpers -----------------------------------------------------------------------

void AddSpatialPolygon(TwSpatialObjectLocation& location, TwVisual* visual, const TgeoPolygon2D& polygon)
{
    // The new entry goes to the location at count 0 and is not released here; the other helpers do
    // the same.
    location.AddEntry(new TwSpatialPolygonEntry(visual, polygon));
}

void AddSpatialLine(TwSpatialObjectLocation& location, TwVisual* visual, const TgeoLine2D& line)
{
    location.AddEntry(new TwSpatialLinearEntry(visual, line));
}

void AddSpatialPoint(TwSpatialObjectLocation& location, TwVisual* visual, const TgeoPoint2D& point)
{
    location.AddEntry(new TwSpatialPointEntry(visual, point.X, point.Y));
}

void AddSpatialCircle(TwSpatialObjectLocation& location, TwVisual* visual, const TgeoCircle2D& circle)
{
    location.AddEntry(new TwSpatialCircleEntry(visual, circle));
}

void AddSpatialBox(TwSpatialObjectLocation& location, TwVisual* visual, const TgeoBoundingBox2D& box)
{
    // The corners run round the box in order, so the outline does not cross itself. As a polygon
    // entry, the box is then matched by its area.
    TgeoPolygon2D polygon;
    polygon.AddPoint(box.MinX, box.MinY, 0);
    polygon.AddPoint(box.MaxX, box.MinY, 0);
    polygon.AddPoint(box.MaxX, box.MaxY, 0);
    polygon.AddPoint(box.MinX, box.MaxY, 0);
    AddSpatialPolygon(location, visual, polygon);
}

} // namespace sy
