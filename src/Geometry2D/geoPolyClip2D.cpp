// Clipping of lines against polygons, distances, offsets, shape tests, convex
// hulls and the bridging of holes into outlines.

#include "Geometry2D/geoBSPTree2D.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{
// The tree of a polygon taken counter-clockwise (a clockwise one is reversed
// for the purpose).
std::unique_ptr<TgeoBSPTree2D> CounterClockwiseTree(const TgeoPolygon2D& Polygon)
{
    // Winding decides which side of an edge the tree takes for the inside, so a clockwise outline
    // would swap the inside and outside kinds.
    if (Polygon.IsClockwise())
        return TgeoBSPTree2D::CreateFromPolygon(*Polygon.CreateReversedCopy(), 1e-6);
    return TgeoBSPTree2D::CreateFromPolygon(Polygon, 1e-6);
}

// Appends copies of the pieces of two kinds to Edges; Pieces keeps its own. The callers take kinds
// 1 and 0 as inside, -1 and 3 as outside.
void KeepKinds(const TgeoEdgeList2D& Pieces, TgeoEdgeList2D& Edges, double Tol, int KindA, int KindB)
{
    for (int i = 0; i < Pieces.GetCount(); ++i)
    {
        const TgeoLine2D* e = Pieces.GetEdge(i);
        if (e->Kind == KindA || e->Kind == KindB)
            Edges.AddEdge(e->CloneWithTag(-1), 0, Tol);
    }
}
} // namespace

void TgeoPolygon2D::ClipLine(const TgeoLine2D& Line, TgeoEdgeList2D& Edges)
{
    CounterClockwiseTree(*this)->ClipLine(Line, Edges, 1e-6);
}

void TgeoPolygon2D::ClipEdges(const TgeoEdgeList2D& EdgeList, TgeoEdgeList2D& Edges)
{
    auto tree = CounterClockwiseTree(*this);
    for (int i = 0; i < EdgeList.GetCount(); ++i)
        tree->ClipLine(*EdgeList.GetEdge(i), Edges, 1e-6);
}

void TgeoPolygon2D::GetPartsInside(const TgeoLine2D& Line, TgeoEdgeList2D& Edges, double Tol)
{
    TgeoEdgeList2D scratch;
    ClipLine(Line, scratch);
    KeepKinds(scratch, Edges, Tol, 1, 0);
    // The tree also cuts a line where the extension of a polygon edge crosses it, so one inside
    // part can arrive in several pieces. The merge covers everything in Edges, including what the
    // caller had put there before.
    Edges.MergeCollinear(Tol);
}

void TgeoPolygon2D::GetEdgePartsInside(const TgeoEdgeList2D& EdgeList, TgeoEdgeList2D& Edges, double Tol)
{
    TgeoEdgeList2D scratch;
    ClipEdges(EdgeList, scratch);
    KeepKinds(scratch, Edges, Tol, 1, 0);
    Edges.MergeCollinear(Tol);
}

// Unlike the inside version this does not merge, so one outside part may come back as several
// pieces.
void TgeoPolygon2D::GetPartsOutside(const TgeoLine2D& Line, TgeoEdgeList2D& Edges, double Tol)
{
    TgeoEdgeList2D scratch;
    ClipLine(Line, scratch);
    KeepKinds(scratch, Edges, Tol, -1, 3);
}

void TgeoPolygon2D::GetEdgePartsOutside(const TgeoEdgeList2D& EdgeList, TgeoEdgeList2D& Edges, double Tol)
{
    TgeoEdgeList2D scratch;
    ClipEdges(EdgeList, scratch);
    KeepKinds(scratch, Edges, Tol, -1, 3);
}

// Line changes only when exactly one part lies inside. A line crossing both arms of a U gives two
// parts and a line that misses gives none; both return false and leave Line as it was.
bool TgeoPolygon2D::ClipToLine(TgeoLine2D& Line, double Tol)
{
    TgeoEdgeList2D scratch;
    GetPartsInside(Line, scratch, Tol);
    if (scratch.GetCount() != 1)
        return false;
    const TgeoLine2D* e = scratch.GetEdge(0);
    Line.SetCoords(e->P1.X, e->P1.Y, e->P2.X, e->P2.Y);
    return true;
}

// Each piece of Other must have Kind 1, so a piece of Kind 0 or 3 already fails the test. If there
// are no pieces at all, the answer is true.
bool TgeoPolygon2D::ContainsPolygon(const TgeoPolygon2D& Other, double Tol) const
{
    auto tree = TgeoBSPTree2D::CreateFromPolygon(*this, Tol);
    auto pieces = tree->ClassifyPolygonEdges(Other, Tol);
    for (int i = 0; i < pieces->GetCount(); ++i)
        if (pieces->GetEdge(i)->Kind != 1)
            return false;
    return true;
}

// For outlines that stay apart, the shortest gap has a vertex on at least one end, so vertices are
// measured both ways. A triangle tip at (5, 1) above an edge from (0, 0) to (10, 0) gives distance
// 1 only when measured from the tip. Two empty polygons give geoInfinite.
double TgeoPolygon2D::GetDistanceTo(const TgeoPolygon2D& Other, double Tol) const
{
    auto mine = TgeoBSPTree2D::CreateFromPolygon(*this, 1e-6);
    auto theirs = TgeoBSPTree2D::CreateFromPolygon(Other, 1e-6);
    double best = geoInfinite;
    for (int i = 0; i < GetCount(); ++i)
        best = std::min(best, theirs->GetDistance(Vertex(i), Tol));
    for (int i = 0; i < Other.GetCount(); ++i)
        best = std::min(best, mine->GetDistance(Other.Vertex(i), Tol));
    return best;
}

// Normalises both polygons in place. If some edge pieces lie outside and none inside, the gap is
// measured; otherwise the overlap is computed and tolerated while its area is below MinArea.
// Distance plays no part in that second route.
bool TgeoPolygon2D::IsApart(TgeoPolygon2D& Other, double Distance, double MinArea, double Tol)
{
    Normalize(Tol);
    Other.Normalize(Tol);
    TgeoEdgeList2D pieces;
    TgeoBSPTree2D tree;
    tree.AddPolygon(*this, 1e-6);
    tree.ClassifyPolygonEdgesInto(Other, pieces, 1e-6);
    tree.AddPolygon(Other, 1e-6);
    tree.ClassifyPolygonEdgesInto(*this, pieces, 1e-6);
    int inside = 0, outside = 0;
    for (int i = 0; i < pieces.GetCount(); ++i)
    {
        const TgeoLine2D* e = pieces.GetEdge(i);
        if (!(e->GetLength() > Tol))
            continue;
        if (e->Kind == 1)
            ++inside;
        else if (e->Kind == -1)
            ++outside;
    }
    // Tol loosens the limit: with Distance 5 and Tol 0.01, a gap of 4.995 still passes because it
    // is above 4.99.
    if (outside > 0 && inside == 0)
        return GetDistanceTo(Other, 1e-6) > Distance - Tol;
    auto inter = Intersect(Other, 1e-6, Tol);
    return inter->IsEmpty() || inter->GetArea() < MinArea;
}

std::unique_ptr<TgeoEdgeList2D> TgeoPolygon2D::GetCommonEdges(const TgeoPolygon2D& Other, bool SameDirection,
                                                              double Tol) const
{
    auto r = std::make_unique<TgeoEdgeList2D>();
    for (int i = 0; i < GetCount(); ++i)
    {
        auto a = CreateEdge(i);
        for (int j = 0; j < Other.GetCount(); ++j)
        {
            auto b = Other.CreateEdge(j);
            r->AddEdge(a->GetCommonPart(*b, SameDirection, Tol), 0, 1e-6);
        }
    }
    return r;
}

// Moves the edge to the right of its direction, which is outward on a counter-clockwise outline.
// Direction (1, 0) with Distance 2 gives a shift of (0, -2).
void TgeoPolygon2D::OffsetEdge(int Index, bool KeepDirection, double Distance)
{
    auto line = GetEdgeStraightLine(Index);
    if (!line)
        return;
    double ux, uy;
    line->GetDirection(ux, uy, true);
    line->Translate(Distance * uy, -Distance * ux);
    ReplaceEdge(Index, *line, KeepDirection);
}

// Cuts the new line with the straight lines of both neighbours, so these keep their directions and
// only change length. On the square (0, 0), (10, 0), (10, 10), (0, 10), replacing edge 0 by y = -2
// gives (0, -2) and (10, -2). The vertices are written last, so a refused replacement changes
// nothing.
void TgeoPolygon2D::ReplaceEdge(int Index, const TgeoLine2D& Line, bool KeepDirection)
{
    if (Index < 0 || Index >= GetCount())
        return;
    auto straight = Line.CreateStraightLine();
    auto prev = GetEdgeStraightLine(PrevIndex(Index));
    auto next = GetEdgeStraightLine(NextIndex(Index));
    auto P = prev->CreateIntersectionPoint(*straight, 1e-6);
    auto Q = next->CreateIntersectionPoint(*straight, 1e-6);
    if (!P || !Q)
        return;
    // Refuses a line on which the new start would not come before the new end, as when an inset
    // goes past the point where the neighbours meet.
    if (KeepDirection && !(Line.GetParameterOf(*Q, true) > Line.GetParameterOf(*P, true)))
        return;
    TgeoPoint2D& a = fVertices[static_cast<size_t>(Index)];
    TgeoPoint2D& b = fVertices[static_cast<size_t>(NextIndex(Index))];
    a.SetXY(P->X, P->Y);
    // A tag belongs to the edge that starts at its vertex: this clears the tag of the replaced
    // edge, and the reset at b clears that of the edge after it.
    a.Tag = -1;
    b.SetXY(Q->X, Q->Y);
    b.Tag = -1;
}

// Flipping the sign for a clockwise outline makes a positive Distance grow the polygon either way.
// Edges move one after another, each cut against its neighbours' current lines; a square from 0 to
// 10 offset by 1 ends as -1 to 11. An edge whose replacement is refused stays on its line.
void TgeoPolygon2D::Offset(bool KeepDirection, double Distance)
{
    double d = IsClockwise() ? -Distance : Distance;
    for (int i = 0; i < GetCount(); ++i)
        OffsetEdge(i, KeepDirection, d);
}

void TgeoPolygon2D::Inset(bool KeepDirection, double Distance)
{
    Offset(KeepDirection, -Distance);
}

// Twice the signed area of the corner's triangle, positive when the vertex lies left of the line
// from its predecessor to its successor. The corner (0, 0), (10, 0), (10, 10) gives -100, which is
// convex on a counter-clockwise outline.
double TgeoPolygon2D::GetVertexTurn(int Index) const
{
    const TgeoPoint2D &p = Vertex(PrevIndex(Index)), &v = Vertex(Index), &n = Vertex(NextIndex(Index));
    return (n.X - p.X) * (v.Y - p.Y) - (n.Y - p.Y) * (v.X - p.X);
}

namespace
{
// The outline's winding is a walk over every vertex: the loops below ask for
// it once, not once a corner.
bool PolyClipTurnIsReflex(double Turn, bool Clockwise, double Tol)
{
    return Clockwise ? Turn < Tol : Turn > Tol;
}
} // namespace

// Tol is held against a doubled area, not a length: a dent of 0.01 between neighbours 10 apart
// gives 0.1.
bool TgeoPolygon2D::IsReflexVertex(int Index, double Tol) const
{
    if (Index < 0 || Index >= GetCount())
        return false;
    return PolyClipTurnIsReflex(GetVertexTurn(Index), IsClockwise(), Tol);
}

bool TgeoPolygon2D::IsConvex(double Tol) const
{
    const bool clockwise = IsClockwise();
    for (int i = 0; i < GetCount(); ++i)
        if (PolyClipTurnIsReflex(GetVertexTurn(i), clockwise, Tol))
            return false;
    return true;
}

void TgeoPolygon2D::GetReflexVertices(TBoxedIntegerArray& Array, double Tol) const
{
    Array.Clear();
    const bool clockwise = IsClockwise();
    for (int i = 0; i < GetCount(); ++i)
        if (PolyClipTurnIsReflex(GetVertexTurn(i), clockwise, Tol))
            Array.AddInteger(i);
}

std::unique_ptr<TBoxedIntegerArray> TgeoPolygon2D::CreateReflexVertexArray(double Tol) const
{
    auto r = std::make_unique<TBoxedIntegerArray>();
    GetReflexVertices(*r, Tol);
    return r;
}

int TgeoPolygon2D::CountReflexRightCorners(double Tol) const
{
    const bool clockwise = IsClockwise();
    int n = 0;
    for (int i = 0; i < GetCount(); ++i)
        if (PolyClipTurnIsReflex(GetVertexTurn(i), clockwise, Tol) &&
            GetCornerCode(Vertex(PrevIndex(i)), Vertex(i), Vertex(NextIndex(i)), Tol) >= 0)
            ++n;
    return n;
}

// The edge vectors are not normalised, so Tol is a length: (10, 0.005) passes at 0.01. A rectangle
// with an extra vertex on a side has five vertices and fails.
bool TgeoPolygon2D::IsAxisParallelQuad(double Tol) const
{
    if (GetCount() != 4)
        return false;
    for (int i = 0; i < 4; ++i)
    {
        double dx, dy;
        GetEdgeVector(i, dx, dy, false);
        if (!(std::abs(dx) < Tol || std::abs(dy) < Tol))
            return false;
    }
    return true;
}

bool TgeoPolygon2D::HasRightAngles(double Tol) const
{
    if (GetCount() < 4)
        return false;
    // A dot product near 0 means perpendicular and a cross product near 0 parallel, so a vertex on
    // a straight side is accepted. The corner at vertex 0 needs no test: once each edge is
    // parallel or perpendicular to the one before, the last is so to the first as well.
    for (int i = 1; i < GetCount(); ++i)
    {
        double ax = 0.0, ay = 0.0, bx = 0.0, by = 0.0;
        GetEdgeVector(i - 1, ax, ay, true);
        GetEdgeVector(i, bx, by, true);
        if (!(std::abs(ax * bx + ay * by) < Tol || std::abs(ax * by - ay * bx) < Tol))
            return false;
    }
    return true;
}

// Compares all pairs, not just neighbours, so an outline joined by InsertLoop fails because it
// passes its bridge twice.
bool TgeoPolygon2D::HasNoDuplicateVertices(double Tol) const
{
    if (GetCount() < 3)
        return false;
    for (int i = 0; i < GetCount(); ++i)
        for (int j = i + 1; j < GetCount(); ++j)
            if (Vertex(i).IsEqualPoint(Vertex(j), Tol))
                return false;
    return true;
}

bool TgeoPolygon2D::IsSelfIntersecting(double Tol) const
{
    auto edges = CreateEdgeList();
    int n = edges->GetCount();
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
        {
            const TgeoLine2D *a = edges->GetEdge(i), *b = edges->GetEdge(j);
            // Edges that follow each other share a vertex and must not count as crossing; the
            // second test catches the pair of first and last edge. In (0, 0), (10, 10), (10, 0),
            // (0, 10), edges 0 and 2 share no end and cross at (5, 5).
            if (a->P2.IsEqualPoint(b->P1, Tol) || a->P1.IsEqualPoint(b->P2, Tol))
                continue;
            if (a->IntersectsWith(*b, Tol))
                return true;
        }
    return false;
}

void TgeoPolygon2D::GetTouchingSides(const TgeoPolygon2D& Other, TBoxedIntegerArray& Array, double Tol) const
{
    for (int i = 0; i < GetCount(); ++i)
    {
        int c = GetEdgeDirectionCode(i, Tol);
        if (c < 0)
            continue;
        // Two outlines of the same winding that lie side by side run their shared border in
        // opposite directions, and opposite codes differ by 2: code 3 pairs with 1.
        int opposite = (c + 2) % 4;
        const TgeoPoint2D &a1 = Vertex(i), &a2 = Vertex(NextIndex(i));
        for (int j = 0; j < Other.GetCount(); ++j)
        {
            if (Other.GetEdgeDirectionCode(j, Tol) != opposite)
                continue;
            const TgeoPoint2D &b1 = Other.Vertex(j), &b2 = Other.Vertex(Other.NextIndex(j));
            bool horizontal = c == 0 || c == 2;
            double la = horizontal ? a1.Y : a1.X, lb = horizontal ? b1.Y : b1.X;
            if (!(std::abs(la - lb) < Tol))
                continue;
            double s1 = horizontal ? a1.X : a1.Y, s2 = horizontal ? a2.X : a2.Y;
            double o1 = horizontal ? b1.X : b1.Y, o2 = horizontal ? b2.X : b2.Y;
            if (IntervalsOverlap(s1, s2, o1, o2, Tol))
                Array.AddInteger(c);
        }
    }
}

bool TgeoPolygon2D::IsSameOutline(const TgeoPolygon2D& Other, double Tol) const
{
    auto a = CreateNormalizedCopy(1e-6);
    auto b = Other.CreateNormalizedCopy(1e-6);
    int n = a->GetCount(), m = b->GetCount();
    if (n == 0 || m == 0)
        return false;
    // The outlines may start at different vertices, so pairings of start positions are tried in
    // turn. The two edges meeting at each start are compared first, which spares the full walk
    // when they differ.
    for (int i = 0; i < n; ++i)
    {
        auto ai0 = a->CreateEdge(a->PrevIndex(i)), ai1 = a->CreateEdge(i);
        for (int j = 0; j < m; ++j)
        {
            auto bj0 = b->CreateEdge(b->PrevIndex(j)), bj1 = b->CreateEdge(j);
            if (!ai0->IsSameLine(*bj0, Tol) || !ai1->IsSameLine(*bj1, Tol))
                continue;
            bool all = true;
            for (int k = 0; k < n && all; ++k)
                all = a->Vertex((i + k) % n).IsEqualPoint(b->Vertex((j + k) % m), Tol);
            if (all)
                return true;
        }
    }
    return false;
}

std::unique_ptr<TgeoRelBBox2D> TgeoPolygon2D::GetLongestEdgeBox(bool SnapAxis, double Tol) const
{
    if (IsEmpty())
        return nullptr;
    int best = 0;
    double bestLen = -1;
    for (int i = 0; i < GetCount(); ++i)
    {
        double dx, dy;
        GetEdgeVector(i, dx, dy, false);
        double l = VectorLength(dx, dy);
        if (l > bestLen)
        {
            bestLen = l;
            best = i;
        }
    }
    double dx, dy;
    GetEdgeVector(best, dx, dy, false);
    // Snapping gives an edge and its reverse the same box axis: horizontal ones use (1, 0),
    // vertical ones (0, 1), and (-3, 4) is turned to (3, -4). The origin remains at the edge's
    // start.
    if (SnapAxis)
    {
        switch (CalcOctantCode(dx, dy, Tol))
        {
        case 0:
        case 4:
            dx = 1;
            dy = 0;
            break;
        case 2:
        case 6:
            dx = 0;
            dy = 1;
            break;
        case 3:
        case 5:
            dx = -dx;
            dy = -dy;
            break;
        default:
            break;
        }
    }
    auto box = std::make_unique<TgeoRelBBox2D>();
    box->Reset(Vertex(best).X, Vertex(best).Y, dx, dy);
    for (int i = 0; i < GetCount(); ++i)
        box->AddPoint(Vertex(i));
    return box;
}

// Gift wrapping: from the lowest point, each round takes the unmarked point with the smallest
// direction angle not below the last one, walking counter-clockwise. A point is marked when taken,
// so the loop ends. The marks stay set on Points afterwards.
void TgeoPolygon2D::SetConvexHull(TgeoPointList2D& Points, double Tol)
{
    Clear();
    int n = Points.GetCount();
    if (n < 3)
    {
        for (int i = 0; i < n; ++i)
            AddPointOf(*Points.GetPoint(i), 1e-6);
        Normalize(1e-6);
        return;
    }
    Points.ClearMarks();
    TgeoPoint2D* first = nullptr;
    for (int i = 0; i < n; ++i)
        if (!first || Points.GetPoint(i)->Y < first->Y)
            first = Points.GetPoint(i);
    first->Mark();
    AddPointOf(*first, 1e-6);
    TgeoPoint2D* current = first;
    double minAngle = -1;
    auto angleFrom = [](const TgeoPoint2D& a, const TgeoPoint2D& b)
    {
        // Moving negative results up by two pi lets the angles rise steadily around the hull:
        // straight down is 270 degrees, not -90.
        double t = std::atan2(b.Y - a.Y, b.X - a.X);
        return t < 0 ? t + geoTwoPi : t;
    };
    for (;;)
    {
        TgeoPoint2D* best = nullptr;
        double bestAngle = 0;
        for (int i = 0; i < n; ++i)
        {
            TgeoPoint2D* p = Points.GetPoint(i);
            if (p->Marked)
                continue;
            double a = angleFrom(*current, *p);
            if (a < minAngle)
                continue;
            if (!best)
            {
                best = p;
                bestAngle = a;
            }
            else if (std::abs(a - bestAngle) < Tol)
            {
                // Collinear with the best so far: keep the farther one.
                if (current->DistanceTo(*p) > current->DistanceTo(*best))
                {
                    // The nearer point lies between current and the farther one and cannot be a
                    // corner, so the mark rules it out for later rounds.
                    best->Mark();
                    best = p;
                    bestAngle = a;
                }
                else
                    p->Mark();
            }
            else if (a < bestAngle)
            {
                best = p;
                bestAngle = a;
            }
        }
        if (!best)
            break;
        minAngle = angleFrom(*current, *best);
        // Once the way back to the start turns no further than the way to best, the hull is
        // closed. The start itself is exempt, since its angle to itself is 0 and says nothing.
        if (current != first && !(angleFrom(*current, *first) > minAngle))
            break;
        best->Mark();
        AddPointOf(*best, 1e-6);
        current = best;
    }
    Normalize(1e-6);
}

std::unique_ptr<TgeoPolygon2D> TgeoPolygon2D::CreateConvexHull() const
{
    // A separate list keeps the marks off this polygon's own vertices. Duplicates are dropped
    // because two equal points have no direction between them.
    TgeoPointList2D pts;
    for (int i = 0; i < GetCount(); ++i)
        pts.AddUniqueXY(Vertex(i).X, Vertex(i).Y, 1e-6);
    auto hull = TgeoPolygon2D::Create();
    hull->SetConvexHull(pts, 1e-6);
    hull->Normalize(1e-6);
    return hull;
}

// EdgeIndex counts in this polygon and VertexIndex in Loop. If either polygon is empty, it returns
// false and leaves both untouched.
bool TgeoPolygon2D::FindNearestEdgeVertex(const TgeoPolygon2D& Loop, int& EdgeIndex, int& VertexIndex) const
{
    double best = geoInfinite;
    for (int i = 0; i < GetCount(); ++i)
    {
        auto e = CreateEdge(i);
        for (int j = 0; j < Loop.GetCount(); ++j)
        {
            double d = e->GetPerpendicularDistanceTo(Loop.Vertex(j));
            if (d < best)
            {
                best = d;
                EdgeIndex = i;
                VertexIndex = j;
            }
        }
    }
    return best < geoInfinite;
}

bool TgeoPolygon2D::FindNearestVertices(const TgeoPolygon2D& Loop, int& I, int& J) const
{
    if (IsEmpty() || Loop.IsEmpty())
        return false;
    double best = -1;
    for (int i = 0; i < GetCount(); ++i)
        for (int j = 0; j < Loop.GetCount(); ++j)
        {
            double d = Vertex(i).DistanceTo(Loop.Vertex(j));
            if (best < 0 || d < best)
            {
                best = d;
                I = i;
                J = j;
            }
        }
    return true;
}

// Cuts the outline open after EdgeIndex, walks once round Loop and returns the same way. With
// EdgeIndex 1, VertexIndex 2 and four vertices each it gives 0, 1, B, L2, L3, L0, L1, L2, B, 2, 3,
// where B is the bridge point; without one, the way back repeats vertex 1 instead. Loop is taken
// in its own order, so a hole must already wind against the outline.
void TgeoPolygon2D::InsertLoop(int EdgeIndex, const TgeoPoint2D* BridgePoint, int VertexIndex,
                               const TgeoPolygon2D& Loop)
{
    std::vector<TgeoPoint2D> r;
    for (int i = 0; i <= EdgeIndex && i < GetCount(); ++i)
        r.emplace_back(Vertex(i).X, Vertex(i).Y);
    if (BridgePoint)
        r.emplace_back(BridgePoint->X, BridgePoint->Y);
    for (int j = VertexIndex; j < Loop.GetCount(); ++j)
        r.emplace_back(Loop.Vertex(j).X, Loop.Vertex(j).Y);
    for (int j = 0; j <= VertexIndex && j < Loop.GetCount(); ++j)
        r.emplace_back(Loop.Vertex(j).X, Loop.Vertex(j).Y);
    if (BridgePoint)
        r.emplace_back(BridgePoint->X, BridgePoint->Y);
    for (int i = BridgePoint ? EdgeIndex + 1 : EdgeIndex; i < GetCount(); ++i)
        r.emplace_back(Vertex(i).X, Vertex(i).Y);
    // The new points were built from coordinates alone, so the old edge tags are gone, and the
    // user object goes with the old shape.
    fVertices = std::move(r);
    fUserObject.reset();
}

TgeoPolyProperties2D::TgeoPolyProperties2D(TgeoPolygon2D& Polygon) : fPolygon(Polygon)
{
    fPolygon.Normalize(1e-6);
}

// Tries edge pairs until the first one that touches, and returns false if either polygon has no
// edges. Other is used as it comes, without being normalised.
bool TgeoPolyProperties2D::TouchesPolygon(const TgeoPolygon2D& Other, double Tol) const
{
    for (int i = 0; i < fPolygon.GetCount(); ++i)
    {
        auto a = fPolygon.CreateEdge(i);
        for (int j = 0; j < Other.GetCount(); ++j)
            if (a->Touches(*Other.CreateEdge(j), Tol))
                return true;
    }
    return false;
}

} // namespace sy
