/*
 * Implements filled polygons, edge chains and a sheet with a shadow, the first two on the same
 * plan. The source vertices are kept unclipped, and a second, clipped form is computed on first
 * use: loops for polygons, edges for polylines. Most queries and the drawing read the clipped
 * form, and each change of the vertices drops it, so it is computed anew at the next use. The
 * sheet is a polygon that draws its source vertices directly, after a shifted copy as the shadow.
 * Small guard structs put the canvas state back when a drawing method ends.
 */
#include "v2d/v2dPolygons.h"

#include "v2d/v2dLines.h"
#include "v2d/v2dPoints.h"

#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dClipRegions.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Geometry2D/geoTrapecid2D.h"

#include <cmath>

namespace sy
{

namespace
{
// Created right after ApplyAttrib, so that the matching RestoreAttrib runs however the drawing
// method ends. Both members are references; the object and the canvas must outlive the guard.
template <class T> struct TRestoreAttrib
{
    T& o;
    Tv2dCanvas& c;
    ~TRestoreAttrib() { o.RestoreAttrib(c); }
};

struct TEndOutline
{
    Tv2dCanvas& c;
    ~TEndOutline() { c.EndOutline(); }
};

bool LoopInsideBox(const TgeoPolygon2D& loop, const TgeoBoundingBox2D& box)
{
    return box.ContainsPolygon(loop, 1e-6);
}
} // namespace

// ---------------------------------------------------------------- polygon

Tv2dPolygon::Tv2dPolygon(bool pickable) : Tv2dClipped(pickable)
{
    // During construction a virtual call reaches no further than this class; the qualified name
    // makes that plain. A derived class has to set up its own fields in its own constructor.
    Tv2dPolygon::InitGeometry();
}

Tv2dPolygon::Tv2dPolygon(const TgeoPolygon2D& polygon, bool pickable) : Tv2dClipped(pickable)
{
    Tv2dPolygon::InitGeometry();
    Polygon->AssignPolygon(polygon);
}

// Defined here because the unique_ptr needs the full type of TgeoPolygon2D to delete it, and the
// header only declares that name.
Tv2dPolygon::~Tv2dPolygon() = default;

void Tv2dPolygon::InitGeometry()
{
    // Replaces the polygon object instead of emptying it, so references to the former one become
    // invalid.
    Polygon = TgeoPolygon2D::Create();
    ClipLoops.reset();
    Outlined = true;
}

void Tv2dPolygon::SetPoints(const TgeoPolygon2D& polygon)
{
    // The argument must not be this object's own Polygon: it would be emptied here, before the
    // loop reads it.
    Polygon->Clear();
    for (int i = 0; i < polygon.GetCount(); ++i)
        Polygon->AddPointOf(polygon.Vertex(i), 1e-6);
    InvalidateCache();
}

void Tv2dPolygon::SetFromTrapezoid(const TgeoTrapecid2D& trapezoid)
{
    trapezoid.FillPolygon(*Polygon, 1);
    InvalidateCache();
}

void Tv2dPolygon::AddPoint(double x, double y)
{
    Polygon->AddPoint(x, y, 1e-6);
    InvalidateCache();
}

void Tv2dPolygon::InvalidateCache()
{
    // Needed after every change to Polygon. The field is public, so code that edits it directly
    // has to call this itself.
    ClipLoops.reset();
}

TgeoPolyLoops2D& Tv2dPolygon::Loops()
{
    // Clipping runs only when no result is kept. The returned reference is valid until the next
    // InvalidateCache.
    if (!ClipLoops)
        ClipLoops = ClipToLoops(*Polygon);
    return *ClipLoops;
}

TgeoQuadrantSet Tv2dPolygon::LocatePoint(double x, double y) const
{
    // Loops may have to fill the cache, hence the cast; a const query can write to ClipLoops.
    TgeoPolyLoops2D& loops = const_cast<Tv2dPolygon*>(this)->Loops();
    TgeoQuadrantSet flags = ClearQuadrants();
    // The flags of the loops are merged, so a polygon cut into several loops by clipping still
    // answers as one object.
    for (int i = 0; i < loops.GetCount(); ++i)
        flags = MergeQuadrants(flags, loops.GetLoop(i)->GetQuadrantFlags(x, y, 1e-6));
    return flags;
}

double Tv2dPolygon::GetDistance(Tv2dCanvas*, double x, double y)
{
    TgeoPolyLoops2D& loops = Loops();
    // The answer is either 0, inside some loop, or 1e10. Empty loops are skipped before the
    // containment test.
    for (int i = 0; i < loops.GetCount(); ++i)
        if (loops.GetLoop(i)->GetCount() > 0 && loops.GetLoop(i)->ContainsXY(x, y, 1e-6))
            return 0;
    return 1e10;
}

bool Tv2dPolygon::IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas*)
{
    TgeoPolyLoops2D& loops = Loops();
    // With no loops, as may be left after clipping, the loop below would find nothing to object to
    // and report true.
    if (loops.GetCount() == 0)
        return false;
    for (int i = 0; i < loops.GetCount(); ++i)
        if (!LoopInsideBox(*loops.GetLoop(i), box))
            return false;
    return true;
}

bool Tv2dPolygon::CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas*)
{
    TgeoPolyLoops2D& loops = Loops();
    for (int i = 0; i < loops.GetCount(); ++i)
    {
        const TgeoPolygon2D& loop = *loops.GetLoop(i);
        // One loop that crosses the box or lies wholly in it is enough. The count is tested first
        // so that an empty loop cannot count as contained.
        if (box.CrossesPolygon(loop, 1e-6) || (loop.GetCount() > 0 && LoopInsideBox(loop, box)))
            return true;
    }
    return false;
}

bool Tv2dPolygon::IntersectsBox(const TgeoBoundingBox2D& box)
{
    // Tests the source polygon and not the clipped loops, so the clip box has no influence here
    // and no cache is built.
    return Polygon->GetCount() > 0 && box.CrossesPolygon(*Polygon, 1e-6);
}

std::unique_ptr<Tv2dObject> Tv2dPolygon::Clone() const
{
    // The new object starts with an empty polygon; Assign then fills it, and the clipped loops are
    // left for the clone to compute.
    auto c = std::make_unique<Tv2dPolygon>(true);
    c->Assign(*this);
    return c;
}

void Tv2dPolygon::Assign(const Tv2dObject& source)
{
    Tv2dClipped::Assign(source);
    // A source of another type passes on only what the base class takes over. The test against
    // this keeps the polygon from being assigned to itself.
    if (auto* s = dynamic_cast<const Tv2dPolygon*>(&source); s && s != this)
    {
        Polygon->AssignPolygon(*s->Polygon);
        InvalidateCache();
    }
}

void Tv2dPolygon::AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas*)
{
    TgeoPolyLoops2D& loops = Loops();
    for (int i = 0; i < loops.GetCount(); ++i)
        box.IncludePolygon(*loops.GetLoop(i));
}

uint8_t Tv2dPolygon::KeepsDirtyBounds(const Tv2dCanvas&) const
{
    // the loops' bounds, whatever the canvas and state; derived classes
    // bound themselves their own way
    return typeid(*this) == typeid(Tv2dPolygon) ? dbKeptAlways : dbNotKept;
}

void Tv2dPolygon::AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas)
{
    // The band covers the width of the line, which is given in device units and has to be
    // converted to world units. The absolute value keeps it from being negative: a product of -3
    // gives a band of 3.
    const double w = std::fabs(v2dClipBandFactor(2) * canvas.DeviceToWorldLength(GetLineWidth()));
    TgeoPolyLoops2D& loops = Loops();
    for (int i = 0; i < loops.GetCount(); ++i)
        region.AddPolygonWithBands(*loops.GetLoop(i), rgnOr, w);
}

void Tv2dPolygon::Draw(Tv2dCanvas& canvas)
{
    // Checked before ApplyAttrib, so an invisible polygon leaves the canvas state untouched.
    if (!IsVisible())
        return;
    ApplyAttrib(canvas);
    TRestoreAttrib<Tv2dPolygon> restore{*this, canvas};
    TgeoPolyLoops2D& loops = Loops();
    for (int i = 0; i < loops.GetCount(); ++i)
        canvas.DrawPolygon(*loops.GetLoop(i), Outlined);
}

void Tv2dPolygon::DrawOutline(Tv2dCanvas& canvas)
{
    if (!IsVisible())
        return;
    canvas.BeginOutline();
    // Pairs with BeginOutline above, also when drawing an edge throws.
    TEndOutline end{canvas};
    TgeoPolyLoops2D& loops = Loops();
    for (int i = 0; i < loops.GetCount(); ++i)
        canvas.DrawPolygonEdges(*loops.GetLoop(i), true);
}

void Tv2dPolygon::Explode(Tv2dList& list, uint8_t explodeFlags)
{
    // Works on the clipped loops, so corners made by clipping become points and segments too. Bit
    // 1 asks for points, bit 2 for segments; with 3, a loop of four vertices gives four points and
    // then four segments.
    TgeoPolyLoops2D& loops = Loops();
    for (int i = 0; i < loops.GetCount(); ++i)
    {
        const TgeoPolygon2D& loop = *loops.GetLoop(i);
        const int n = loop.GetCount();
        if (explodeFlags & 1)
            for (int k = 0; k < n; ++k)
            {
                auto p = std::make_unique<Tv2DPoint>(true, loop.Vertex(k).X, loop.Vertex(k).Y);
                p->Subject = Subject;
                list.Add(std::move(p));
            }
        if (explodeFlags & 2)
            for (int k = 0; k < n; ++k)
            {
                const TgeoPoint2D& a = loop.Vertex(k);
                // Wraps from the last vertex to the first. An empty loop never gets here, so the
                // modulo by 0 does not arise.
                const TgeoPoint2D& b = loop.Vertex((k + 1) % n);
                auto l = std::make_unique<Tv2dLine>(lkSegment, a.X, a.Y, b.X, b.Y, true);
                l->Subject = Subject;
                list.Add(std::move(l));
            }
    }
}

void Tv2dPolygon::Transform(const TgeoTransform2D& transformation)
{
    Tv2dClipped::Transform(transformation);
    Polygon->Transform(transformation);
    // The loops were cut from the vertices before the transformation, so they are dropped once
    // both parts have moved.
    InvalidateCache();
}

bool Tv2dPolygon::MatchesKind(uint16_t kindMask) const
{
    return Tv2dObject::MatchesKind(kindMask) && (kindMask & okAreas) != 0;
}

// ---------------------------------------------------------------- polyline

Tv2dPolyline::Tv2dPolyline(bool pickable) : Tv2dClipped(pickable), Points(TgeoPolygon2D::Create()) {}

Tv2dPolyline::Tv2dPolyline(const TgeoPolygon2D& polygon, bool closed, bool pickable)
    : Tv2dClipped(pickable), Closed(closed), Points(polygon.CreateCopy())
{
}

Tv2dPolyline::Tv2dPolyline(const TgeoTrapecid2D& trapezoid, bool pickable)
    : Tv2dClipped(pickable), Points(TgeoPolygon2D::Create())
{
    // Closed keeps its default of true, so the outline of the trapezoid is a closed chain.
    trapezoid.FillPolygon(*Points, 0);
}

Tv2dPolyline::~Tv2dPolyline() = default;

void Tv2dPolyline::AddPoint(double x, double y)
{
    Points->AddPoint(x, y, 1e-6);
    InvalidateCache();
}

void Tv2dPolyline::SetPoints(const TgeoPolygon2D& polygon, bool closed)
{
    // The copy is complete before the old points are released, so passing this object's own Points
    // works.
    Points = polygon.CreateCopy();
    Closed = closed;
    InvalidateCache();
}

void Tv2dPolyline::Close()
{
    Closed = true;
    InvalidateCache();
}

void Tv2dPolyline::Open()
{
    Closed = false;
    // An open chain bounds no area, so the area flag goes with the closing edge.
    Area = false;
    InvalidateCache();
}

void Tv2dPolyline::SetClosed(bool flag)
{
    Closed = flag;
    if (!flag)
        Area = false;
    InvalidateCache();
}

void Tv2dPolyline::SetArea(bool flag)
{
    Area = flag;
    // An area needs a closed chain. Clearing the flag leaves Closed as it is, so the chain stays
    // closed.
    if (flag)
        Closed = true;
    InvalidateCache();
}

std::unique_ptr<TgeoEdgeList2D> Tv2dPolyline::AllEdges() const
{
    auto edges = std::make_unique<TgeoEdgeList2D>();
    const int n = Points->GetCount();
    // A closed chain has one edge more, from the last vertex back to the first: four vertices give
    // 4 edges closed and 3 open. With no vertices the count is 0 or -1; the loop does not run, and
    // the modulo by n is never reached.
    const int count = Closed ? n : n - 1;
    for (int i = 0; i < count; ++i)
    {
        const TgeoPoint2D& a = Points->Vertex(i);
        const TgeoPoint2D& b = Points->Vertex((i + 1) % n);
        edges->Append(TgeoLine2D::CreateFromCoords(-1, a.X, a.Y, b.X, b.Y));
    }
    return edges;
}

TgeoEdgeList2D& Tv2dPolyline::Edges()
{
    if (!ClipEdgesCache)
    {
        auto all = AllEdges();
        // Without clipping the full list is handed over as it is; with clipping the cache gets a
        // new list and the full one is freed at the end of the block.
        ClipEdgesCache = IsClipped() ? ClipEdges(*all) : std::move(all);
    }
    return *ClipEdgesCache;
}

TgeoQuadrantSet Tv2dPolyline::LocatePoint(double x, double y) const
{
    TgeoEdgeList2D& edges = const_cast<Tv2dPolyline*>(this)->Edges();
    TgeoQuadrantSet flags = ClearQuadrants();
    for (int i = 0; i < edges.GetCount(); ++i)
        flags = MergeQuadrants(flags, edges.GetEdge(i)->GetQuadrantFlags(x, y, 1e-6));
    return flags;
}

double Tv2dPolyline::GetDistance(Tv2dCanvas*, double x, double y)
{
    // As an area the chain is hit anywhere inside, with 0 or 1e10 as the answer. Otherwise the
    // nearest edge decides: distances of 3 and 0.5 give 0.5, and a chain without edges gives 1e10.
    if (Area)
        return Points->GetCount() > 0 && Points->ContainsXY(x, y, 1e-6) ? 0 : 1e10;
    double best = 1e10;
    TgeoEdgeList2D& edges = Edges();
    for (int i = 0; i < edges.GetCount(); ++i)
        best = std::min(best, edges.GetEdge(i)->GetPerpendicularDistance(x, y));
    return best;
}

bool Tv2dPolyline::IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas*)
{
    TgeoEdgeList2D& edges = Edges();
    // Prevents a chain without edges from counting as inside.
    if (edges.GetCount() == 0)
        return false;
    for (int i = 0; i < edges.GetCount(); ++i)
        if (!box.ContainsLine(*edges.GetEdge(i), 1e-6))
            return false;
    return true;
}

bool Tv2dPolyline::CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    // A chain wholly inside the box counts as crossing it; after that, one edge meeting the box is
    // enough.
    if (IsInsideBox(box, canvas))
        return true;
    TgeoEdgeList2D& edges = Edges();
    for (int i = 0; i < edges.GetCount(); ++i)
        if (box.IntersectsLine(*edges.GetEdge(i), 1e-6))
            return true;
    return false;
}

bool Tv2dPolyline::IntersectsBox(const TgeoBoundingBox2D& box)
{
    // Builds the unclipped edges for this call alone, so neither the clip box nor the cache plays
    // a part.
    auto all = AllEdges();
    for (int i = 0; i < all->GetCount(); ++i)
        if (box.IntersectsLine(*all->GetEdge(i), 1e-6))
            return true;
    return false;
}

std::unique_ptr<Tv2dObject> Tv2dPolyline::Clone() const
{
    auto c = std::make_unique<Tv2dPolyline>(true);
    c->Assign(*this);
    return c;
}

void Tv2dPolyline::Assign(const Tv2dObject& source)
{
    Tv2dClipped::Assign(source);
    if (auto* s = dynamic_cast<const Tv2dPolyline*>(&source); s && s != this)
    {
        Closed = s->Closed;
        // Copies the vertices, so the two polylines share no points. The edges are computed anew
        // by this object when next needed.
        Points = s->Points->CreateCopy();
        Area = s->Area;
        InvalidateCache();
    }
}

void Tv2dPolyline::AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas*)
{
    // Bounds come from the clipped edges, so a chain without edges adds nothing to the box, even
    // if it has a vertex.
    TgeoEdgeList2D& edges = Edges();
    for (int i = 0; i < edges.GetCount(); ++i)
        box.IncludeLine(*edges.GetEdge(i));
}

uint8_t Tv2dPolyline::KeepsDirtyBounds(const Tv2dCanvas&) const
{
    // the edges' bounds, whatever the canvas and state
    return typeid(*this) == typeid(Tv2dPolyline) ? dbKeptAlways : dbNotKept;
}

void Tv2dPolyline::AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas)
{
    const double w = v2dClipBandFactor(1) * canvas.DeviceToWorldLength(GetLineWidth());
    TgeoEdgeList2D& edges = Edges();
    // Only a band along each edge is added, not the inside, even when Area is set.
    for (int i = 0; i < edges.GetCount(); ++i)
        region.AddEdgeBand(*edges.GetEdge(i), rgnOr, w);
}

void Tv2dPolyline::Draw(Tv2dCanvas& canvas)
{
    ApplyAttrib(canvas);
    TRestoreAttrib<Tv2dPolyline> restore{*this, canvas};
    TgeoEdgeList2D& edges = Edges();
    for (int i = 0; i < edges.GetCount(); ++i)
        canvas.DrawLine(*edges.GetEdge(i));
}

void Tv2dPolyline::DrawOutline(Tv2dCanvas& canvas)
{
    canvas.BeginOutline();
    TEndOutline end{canvas};
    TgeoEdgeList2D& edges = Edges();
    for (int i = 0; i < edges.GetCount(); ++i)
        canvas.DrawLine(*edges.GetEdge(i));
}

void Tv2dPolyline::Explode(Tv2dList& list, uint8_t explodeFlags)
{
    TgeoEdgeList2D& edges = Edges();
    for (int i = 0; i < edges.GetCount(); ++i)
    {
        const TgeoLine2D& e = *edges.GetEdge(i);
        // Both ends of each edge are added, so corners shared by two edges appear twice: an
        // unclipped closed triangle gives six points.
        if (explodeFlags & 1)
            for (const TgeoPoint2D* p : {&e.P1, &e.P2})
            {
                auto point = std::make_unique<Tv2DPoint>(true, p->X, p->Y);
                point->Subject = Subject;
                list.Add(std::move(point));
            }
        if (explodeFlags & 2)
        {
            auto l = std::make_unique<Tv2dLine>(lkSegment, e.P1.X, e.P1.Y, e.P2.X, e.P2.Y, true);
            l->Subject = Subject;
            list.Add(std::move(l));
        }
    }
}

void Tv2dPolyline::Transform(const TgeoTransform2D& transformation)
{
    Tv2dClipped::Transform(transformation);
    Points->Transform(transformation);
    InvalidateCache();
}

bool Tv2dPolyline::MatchesKind(uint16_t kindMask) const
{
    return Tv2dObject::MatchesKind(kindMask) && (kindMask & okPolylines) != 0;
}

// ---------------------------------------------------------------- paper sheet

Tv2dPaperPoly::Tv2dPaperPoly(bool pickable) : Tv2dPolygon(pickable)
{
    // The base constructor has run only its own InitGeometry. This call sets the shadow fields and
    // creates the empty polygon once more.
    Tv2dPaperPoly::InitGeometry();
}

Tv2dPaperPoly::Tv2dPaperPoly(const TgeoPolygon2D& polygon, bool pickable) : Tv2dPolygon(polygon, pickable)
{
    // Set directly and not through InitGeometry, which would replace the polygon just filled by
    // the base constructor with an empty one.
    ShadowOffset = 3;
    ShadowColor = 0;
}

void Tv2dPaperPoly::InitGeometry()
{
    Tv2dPolygon::InitGeometry();
    ShadowOffset = 3;
    ShadowColor = 0;
}

void Tv2dPaperPoly::SetSheet(double x, double y, double width, double height)
{
    // Turns position and size into two opposite corners: x 10, y 20, width 300 and height 200 give
    // (10, 20) and (310, 220).
    Polygon->SetRect(x, y, x + width, y + height);
    InvalidateCache();
}

std::unique_ptr<Tv2dObject> Tv2dPaperPoly::Clone() const
{
    auto c = std::make_unique<Tv2dPaperPoly>(true);
    c->Assign(*this);
    return c;
}

void Tv2dPaperPoly::Assign(const Tv2dObject& source)
{
    Tv2dPolygon::Assign(source);
    // a copied sheet keeps its shadow
    if (auto* s = dynamic_cast<const Tv2dPaperPoly*>(&source); s && s != this)
    {
        ShadowColor = s->ShadowColor;
        ShadowOffset = s->ShadowOffset;
    }
}

void Tv2dPaperPoly::Draw(Tv2dCanvas& canvas)
{
    if (!IsVisible())
        return;
    // An offset of 0 or less draws no shadow.
    if (ShadowOffset > 0)
    {
        int xDir = 1, yDir = 1;
        canvas.GetAxisDirections(xDir, yDir);
        const double d = canvas.DeviceToWorldLength(ShadowOffset);
        auto shadow = Polygon->CreateCopy();
        // The pixel offset is converted to world units first, then given a sign by the axis
        // directions. With both directions 1 the shadow moves by (d, -d); with yDir at -1 it moves
        // by (d, d).
        shadow->Translate(xDir * d, -yDir * d);
        const TColorRef saved = canvas.GetBrush().Color;
        canvas.SetBrushColor(ShadowColor);
        // Ends with this block, so the saved brush colour is back before ApplyAttrib sets up the
        // sheet.
        struct TRestoreBrush
        {
            Tv2dCanvas& c;
            TColorRef color;
            ~TRestoreBrush() { c.SetBrushColor(color); }
        } restoreBrush{canvas, saved};
        // Drawn before the sheet, which then covers all but the shifted part of it.
        canvas.DrawPolygon(*shadow, false);
    }
    ApplyAttrib(canvas);
    TRestoreAttrib<Tv2dPaperPoly> restore{*this, canvas};
    // Uses the source polygon, as the shadow does, and not the clipped loops.
    canvas.DrawPolygon(*Polygon, Outlined);
}

} // namespace sy
