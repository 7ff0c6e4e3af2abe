/*
 * Works out which points a pick may still take when constraints are combined, and which of them
 * lies nearest to the cursor. Sections and circles solve the pairs they know and hand any other
 * operand over to its own Intersect once, with the reversed flag set. Point sets are filtered
 * point by point, a composite acts as a union, and a multi result runs its items one after another
 * over the other operand. Intersections come back as new objects owned by the caller and leave
 * both operands unchanged. Painting hands construction objects to the view manager, lines and
 * points with the crayon that TtlToolDepiction defines.
 */
#include "Tools/tlConstraintResults.h"

#include "v2d/v2dCircles.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dViewManager.h"

#include <cmath>

namespace sy
{

namespace
{
constexpr double kTol = TConstraintResult::Tolerance;

// Compares each axis on its own, so the tolerance is a square: points 1e-6 apart in both x and y
// still count as equal, although they are about 1.4e-6 apart.
bool Same(double ax, double ay, double bx, double by)
{
    return std::fabs(ax - bx) <= kTol && std::fabs(ay - by) <= kTol;
}

// The foot of the perpendicular from (x, y) on the line's carrier.
void Foot(const TgeoLine2D& line, double x, double y, double& fx, double& fy)
{
    const double dx = line.P2.X - line.P1.X;
    const double dy = line.P2.Y - line.P1.Y;
    const double len2 = dx * dx + dy * dy;
    // Without a direction the division below would be by zero, so P1 stands in as the foot.
    if (len2 <= 0)
    {
        fx = line.P1.X;
        fy = line.P1.Y;
        return;
    }
    // t is the position along P1 to P2, 0 at P1 and 1 at P2, and is not clamped, so the foot may
    // lie beyond the ends. For the line (0,0)-(10,0) and the point (3,4), t = 30 / 100 = 0.3 and
    // the foot is (3,0).
    const double t = ((x - line.P1.X) * dx + (y - line.P1.Y) * dy) / len2;
    fx = line.P1.X + t * dx;
    fy = line.P1.Y + t * dy;
}

// Distance of (x, y) from the line's carrier; a line of two equal points has
// no carrier: the distance to that point.
double CarrierDistance(const TgeoLine2D& line, double x, double y)
{
    double fx = 0, fy = 0;
    Foot(line, x, y, fx, fy);
    return std::hypot(x - fx, y - fy);
}

// Tests the distance across the line first and then the position along it, where the kind of line
// decides which ends count.
bool OnLine(const TgeoLine2D& line, double x, double y, double tol)
{
    if (CarrierDistance(line, x, y) > tol)
        return false;
    const double dx = line.P2.X - line.P1.X;
    const double dy = line.P2.Y - line.P1.Y;
    const double len = std::hypot(dx, dy);
    if (len <= 0)
        return std::hypot(x - line.P1.X, y - line.P1.Y) <= tol;
    // s is the signed distance from P1 in drawing units, not a fraction, so tol can be applied to
    // it directly. On a segment from (0,0) to (10,0) the point (12,0) has s = 12 and is refused,
    // while a ray with the same points takes it; a ray only refuses what lies behind P1.
    const double s = ((x - line.P1.X) * dx + (y - line.P1.Y) * dy) / len;
    if (line.IsStraightLine())
        return true;
    if (line.IsRay())
        return s >= -tol;
    return s >= -tol && s <= len + tol;
}

bool ConstraintResultsFinite(double x, double y)
{
    return std::isfinite(x) && std::isfinite(y);
}
} // namespace

// --- TConstraintResult

TConstraintResult::~TConstraintResult()
{
    // a long history goes element by element
    std::unique_ptr<TConstraintResult> next = std::move(fNext);
    // The move assignment detaches the follower before it deletes the old element, so each deleted
    // element has an empty fNext and the destructors do not nest, however long the chain is.
    while (next)
        next = std::move(next->fNext);
}

// With A followed by B and a chain X, Y, calling this on A gives A, X, Y, B. The old followers
// must be moved out first, because assigning fNext while it still held them would delete them. A
// null chain changes nothing.
void TConstraintResult::InsertChainAfter(std::unique_ptr<TConstraintResult> chain)
{
    if (!chain)
        return;
    std::unique_ptr<TConstraintResult> rest = std::move(fNext);
    TConstraintResult* last = chain.get();
    while (last->fNext)
        last = last->fNext.get();
    last->fNext = std::move(rest);
    fNext = std::move(chain);
}

bool TNoConstraint::NearestPoint(const TgeoPoint2D& point, double& x, double& y) const
{
    x = point.X;
    y = point.Y;
    return true;
}

// --- sections

TSectionConstraintResult::TSectionConstraintResult(const TgeoPoint2D& p1, uint8_t kind, const TgeoPoint2D& p2)
    : fKind(kind)
{
    fLine.SetCoords(p1.X, p1.Y, p2.X, p2.Y);
}

TSectionConstraintResult::TSectionConstraintResult(uint8_t kind, double x1, double y1, double x2, double y2)
    : fKind(kind)
{
    fLine.SetCoords(x1, y1, x2, y2);
}

// fLine holds just the two defining points; the kind takes effect here, in a fresh object the
// caller owns. Any kind other than straight or ray is treated as a segment.
std::unique_ptr<TgeoLine2D> TSectionConstraintResult::GeoLine() const
{
    switch (fKind)
    {
    case kStraight:
        return fLine.CreateStraightLine();
    case kRay:
        return fLine.CreateRay();
    default:
        return fLine.CreateSegment();
    }
}

// The copy has the same points and kind but starts without a history, since the chain behind
// Next() is not copied.
TConstraintResultPtr TSectionConstraintResult::Clone() const
{
    return std::make_unique<TSectionConstraintResult>(fLine.P1, fKind, fLine.P2);
}

TConstraintResultPtr TSectionConstraintResult::Intersect(const TConstraintResult& other, const TgeoPoint2D& point,
                                                         bool reversed) const
{
    auto* section = dynamic_cast<const TSectionConstraintResult*>(&other);
    // The other kind gets one chance to solve the pair. If it was the one that asked, the answer
    // is empty; without the flag two kinds that do not know each other would call each other
    // without end.
    if (!section)
        return reversed ? std::make_unique<TEmptyConstraintResult>() : other.Intersect(*this, point, true);
    const std::unique_ptr<TgeoLine2D> a = GeoLine();
    const std::unique_ptr<TgeoLine2D> b = section->GeoLine();
    // Two equal defining points make no line: such a section admits that
    // one point, if the other line holds it.
    const bool aDegenerate = Same(a->P1.X, a->P1.Y, a->P2.X, a->P2.Y);
    const bool bDegenerate = Same(b->P1.X, b->P1.Y, b->P2.X, b->P2.Y);
    if (aDegenerate || bDegenerate)
    {
        // When both sections are degenerate, a is the dot and b the line; OnLine then compares the
        // dot with b's single point.
        const TgeoLine2D& dot = aDegenerate ? *a : *b;
        const TgeoLine2D& line = aDegenerate ? *b : *a;
        if (OnLine(line, dot.P1.X, dot.P1.Y, kTol))
        {
            auto set = std::make_unique<TPointConstraintResult>();
            set->AddCoordinates(dot.P1.X, dot.P1.Y);
            return set;
        }
        return std::make_unique<TEmptyConstraintResult>();
    }
    // The crossing counts only if it is finite and lies within both sections, so two segments
    // whose carriers cross beyond their ends do not meet here.
    if (std::unique_ptr<TgeoPoint2D> hit = a->CreateIntersectionPoint(*b, kTol);
        hit && ConstraintResultsFinite(hit->X, hit->Y) && OnLine(*a, hit->X, hit->Y, kTol) &&
        OnLine(*b, hit->X, hit->Y, kTol))
    {
        auto set = std::make_unique<TPointConstraintResult>();
        set->AddPoint(*hit);
        return set;
    }
    const bool overlap = CarrierDistance(*a, b->P1.X, b->P1.Y) <= OverlapTolerance &&
                         CarrierDistance(*a, b->P2.X, b->P2.Y) <= OverlapTolerance;
    if (overlap)
    {
        if (section->Kind() == kStraight)
            return std::make_unique<TSectionConstraintResult>(a->P1, kSegment, a->P2);
        std::vector<TgeoPoint2D> ends;
        auto take = [&ends](const TgeoPoint2D& p)
        {
            for (const TgeoPoint2D& e : ends)
                if (Same(e.X, e.Y, p.X, p.Y))
                    return;
            ends.push_back(p);
        };
        // The borders of the overlap of two segments are those end points that lie on the other
        // one. For 0 to 10 and 5 to 15 on one axis, b gives 5 and a gives 10, so the result is the
        // segment from 5 to 10. An end shared by both is taken once.
        for (const TgeoPoint2D* p : {&b->P1, &b->P2})
            if (OnLine(*a, p->X, p->Y, OverlapTolerance))
                take(*p);
        for (const TgeoPoint2D* p : {&a->P1, &a->P2})
            if (OnLine(*b, p->X, p->Y, OverlapTolerance))
                take(*p);
        if (ends.size() == 2)
            return std::make_unique<TSectionConstraintResult>(ends[0], kSegment, ends[1]);
        // two sections that only touch end to end overlap in a segment of no
        // length: the one point both admit, as for a degenerate section above
        if (ends.size() == 1)
        {
            auto set = std::make_unique<TPointConstraintResult>();
            set->AddPoint(ends[0]);
            return set;
        }
    }
    return std::make_unique<TEmptyConstraintResult>();
}

// Takes the perpendicular foot if the section contains it, otherwise the closer defining point,
// with P1 winning a tie. For the segment (0,0)-(10,0) and the cursor (13,4) the foot (13,0) is
// outside, and P2 at distance 5 beats P1 at about 13.6.
bool TSectionConstraintResult::NearestPoint(const TgeoPoint2D& point, double& x, double& y) const
{
    x = point.X;
    y = point.Y;
    const std::unique_ptr<TgeoLine2D> line = GeoLine();
    double fx = 0, fy = 0;
    Foot(*line, point.X, point.Y, fx, fy);
    if (OnLine(*line, fx, fy, kTol))
    {
        x = fx;
        y = fy;
        return true;
    }
    const double d1 = std::hypot(point.X - line->P1.X, point.Y - line->P1.Y);
    const double d2 = std::hypot(point.X - line->P2.X, point.Y - line->P2.Y);
    const TgeoPoint2D& end = d2 < d1 ? line->P2 : line->P1;
    x = end.X;
    y = end.Y;
    return true;
}

void TSectionConstraintResult::Paint(Tv2dViewManager& vm, TObject* owner) const
{
    // fKind is passed on as it is, so the enum values of this class must mean the same kinds of
    // line to Tv2dLine.
    vm.AddObject(std::make_unique<Tv2dLine>(fKind, fLine.P1.X, fLine.P1.Y, fLine.P2.X, fLine.P2.Y, true), owner,
                 "TL_CONSTRAINT_CRYN", 0, 4);
}

// --- circles

TConstraintResultPtr TCircleConstraintResult::Clone() const
{
    return std::make_unique<TCircleConstraintResult>(fCircle.Center.X, fCircle.Center.Y, fCircle.Radius);
}

TConstraintResultPtr TCircleConstraintResult::Intersect(const TConstraintResult& other, const TgeoPoint2D& point,
                                                        bool reversed) const
{
    if (auto* section = dynamic_cast<const TSectionConstraintResult*>(&other))
    {
        // If nothing is found the result is a point set without points, not a
        // TEmptyConstraintResult; NearestPoint answers false for both.
        auto set = std::make_unique<TPointConstraintResult>();
        set->AddLineCircleIntersections(*section->GeoLine(), fCircle);
        return set;
    }
    if (auto* circle = dynamic_cast<const TCircleConstraintResult*>(&other))
    {
        auto set = std::make_unique<TPointConstraintResult>();
        set->AddCircleCircleIntersections(fCircle, circle->Circle());
        return set;
    }
    return reversed ? std::make_unique<TEmptyConstraintResult>() : other.Intersect(*this, point, true);
}

bool TCircleConstraintResult::NearestPoint(const TgeoPoint2D& point, double& x, double& y) const
{
    x = point.X;
    y = point.Y;
    const double dx = point.X - fCircle.Center.X;
    const double dy = point.Y - fCircle.Center.Y;
    const double d = std::hypot(dx, dy);
    // At the centre no direction leads to the circle, so there is no single nearest point; the
    // output stays the input point, as the base class promises for false.
    if (d <= kTol || !std::isfinite(d) || !std::isfinite(fCircle.Radius))
        return false;
    // Moves the point along its radius onto the circle. With centre (0,0), radius 10 and the point
    // (3,4), d is 5 and the result is (6,8).
    x = fCircle.Center.X + dx * fCircle.Radius / d;
    y = fCircle.Center.Y + dy * fCircle.Radius / d;
    return true;
}

void TCircleConstraintResult::Paint(Tv2dViewManager& vm, TObject* owner) const
{
    auto circle = std::make_unique<Tv2dCircle>(fCircle, true);
    circle->SetLevel(99);
    vm.AddObject(std::move(circle), owner, "HelpLine", 3, 4);
}

// --- point sets

void TPointConstraintResult::AddCoordinates(double x, double y)
{
    // A NaN stored as the first point would make bestDistance in NearestPoint NaN, and no later
    // point could then compare as closer.
    if (!ConstraintResultsFinite(x, y))
        return;
    for (const TgeoPoint2D& p : fPoints)
        if (Same(p.X, p.Y, x, y))
            return;
    fPoints.emplace_back(x, y);
}

void TPointConstraintResult::AddLineCircleIntersections(const TgeoLine2D& line, const TgeoCircle2D& circle)
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    const int n = circle.IntersectLine(line, x1, y1, x2, y2);
    if (n >= 1)
        AddCoordinates(x1, y1);
    if (n >= 2)
        AddCoordinates(x2, y2);
}

void TPointConstraintResult::AddCircleCircleIntersections(const TgeoCircle2D& a, const TgeoCircle2D& b)
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    const int n = a.IntersectCircle(b, x1, y1, x2, y2);
    if (n >= 1)
        AddCoordinates(x1, y1);
    if (n >= 2)
        AddCoordinates(x2, y2);
}

TConstraintResultPtr TPointConstraintResult::Clone() const
{
    auto copy = std::make_unique<TPointConstraintResult>();
    copy->fPoints = fPoints;
    return copy;
}

// The reversed flag can be ignored because a point set never dispatches back; it questions the
// other operand about each of its own points.
TConstraintResultPtr TPointConstraintResult::Intersect(const TConstraintResult& other, const TgeoPoint2D&,
                                                       bool) const
{
    auto kept = std::make_unique<TPointConstraintResult>();
    for (const TgeoPoint2D& p : fPoints)
    {
        bool admissible = false;
        if (auto* section = dynamic_cast<const TSectionConstraintResult*>(&other))
            admissible = OnLine(*section->GeoLine(), p.X, p.Y, kTol);
        else if (auto* circle = dynamic_cast<const TCircleConstraintResult*>(&other))
            admissible = std::hypot(p.X - circle->Circle().Center.X, p.Y - circle->Circle().Center.Y) <
                         circle->Circle().Radius + kTol;
        else if (auto* set = dynamic_cast<const TPointConstraintResult*>(&other))
        {
            for (const TgeoPoint2D& q : set->fPoints)
                admissible = admissible || Same(p.X, p.Y, q.X, q.Y);
        }
        else
        {
            // For the remaining kinds a point is admissible if the nearest admissible point is
            // that point itself. TNoConstraint therefore keeps them all and an empty result keeps
            // none.
            double x = 0, y = 0;
            admissible = other.NearestPoint(p, x, y) && Same(p.X, p.Y, x, y);
        }
        if (admissible)
            kept->AddPoint(p);
    }
    if (kept->Count() == 0)
        return std::make_unique<TEmptyConstraintResult>();
    return kept;
}

bool TPointConstraintResult::NearestPoint(const TgeoPoint2D& point, double& x, double& y) const
{
    x = point.X;
    y = point.Y;
    if (fPoints.empty())
        return false;
    const TgeoPoint2D* best = &fPoints.front();
    double bestDistance = std::hypot(best->X - point.X, best->Y - point.Y);
    for (const TgeoPoint2D& p : fPoints)
    {
        const double d = std::hypot(p.X - point.X, p.Y - point.Y);
        if (d < bestDistance)
        {
            best = &p;
            bestDistance = d;
        }
    }
    x = best->X;
    y = best->Y;
    return true;
}

void TPointConstraintResult::Paint(Tv2dViewManager& vm, TObject* owner) const
{
    for (const TgeoPoint2D& p : fPoints)
    {
        auto symbol = std::make_unique<Tv2DPoint>(true, p.X, p.Y);
        symbol->SetLevel(99);
        vm.AddObject(std::move(symbol), owner, "TL_CONSTRAINT_CRYN", 0, 4);
    }
}

// --- composites

TConstraintResultPtr TCompositeConstraintResult::Extract(int i)
{
    TConstraintResultPtr item = std::move(fItems.at(static_cast<size_t>(i)));
    fItems.erase(fItems.begin() + i);
    return item;
}

void TCompositeConstraintResult::CloneItemsInto(TCompositeConstraintResult& copy) const
{
    for (const auto& item : fItems)
        copy.Add(item->Clone());
}

TConstraintResultPtr TCompositeConstraintResult::Clone() const
{
    auto copy = std::make_unique<TCompositeConstraintResult>();
    CloneItemsInto(*copy);
    return copy;
}

TConstraintResultPtr TCompositeConstraintResult::Intersect(const TConstraintResult& other, const TgeoPoint2D& point,
                                                           bool) const
{
    auto survivors = std::make_unique<TCompositeConstraintResult>();
    for (const auto& item : fItems)
    {
        // Each item starts a dispatch of its own, hence false: with true, a section item would
        // answer empty to a circle instead of asking it.
        TConstraintResultPtr r = item->Intersect(other, point, false);
        if (r && !dynamic_cast<TEmptyConstraintResult*>(r.get()))
            survivors->Add(std::move(r));
    }
    if (survivors->Count() == 0)
        return std::make_unique<TEmptyConstraintResult>();
    // A single survivor is returned without the wrapper, so that later intersections recognise its
    // real type in their casts.
    if (survivors->Count() == 1)
        return survivors->Extract(0);
    return survivors;
}

bool TCompositeConstraintResult::NearestPoint(const TgeoPoint2D& point, double& x, double& y) const
{
    x = point.X;
    y = point.Y;
    bool found = false;
    double best = 0;
    for (const auto& item : fItems)
    {
        double ix = 0, iy = 0;
        if (!item->NearestPoint(point, ix, iy))
            continue;
        const double d = std::hypot(ix - point.X, iy - point.Y);
        // best starts at 0, which no distance could undercut, so found lets the first usable item
        // in.
        if (!found || d < best)
        {
            x = ix;
            y = iy;
            best = d;
            found = true;
        }
    }
    if (!found)
    {
        x = point.X;
        y = point.Y;
    }
    return found;
}

// TMultiConstraintResult inherits this, so it too draws each of its items and not their common
// part.
void TCompositeConstraintResult::Paint(Tv2dViewManager& vm, TObject* owner) const
{
    for (const auto& item : fItems)
        item->Paint(vm, owner);
}

// Needs its own override: copied as a plain composite, the intersection would turn into a union.
TConstraintResultPtr TMultiConstraintResult::Clone() const
{
    auto copy = std::make_unique<TMultiConstraintResult>();
    CloneItemsInto(*copy);
    return copy;
}

// Starts with a copy of the other operand and narrows it item by item, so without items the other
// operand comes back unchanged.
TConstraintResultPtr TMultiConstraintResult::Intersect(const TConstraintResult& other, const TgeoPoint2D& point,
                                                       bool) const
{
    TConstraintResultPtr running = other.Clone();
    for (int i = 0; i < Count() && running; ++i)
        running = Items(i)->Intersect(*running, point, false);
    return running;
}

// Combines the items first and measures afterwards, because a point nearest on one item need not
// lie on the next. For the straight lines x = 0 and y = 0 and the cursor (3,1), the single lines
// give (0,1) and (3,0), but the combination gives (0,0).
bool TMultiConstraintResult::NearestPoint(const TgeoPoint2D& point, double& x, double& y) const
{
    x = point.X;
    y = point.Y;
    const TNoConstraint everything;
    TConstraintResultPtr all = Intersect(everything, point, false);
    return all && all->NearestPoint(point, x, y);
}

} // namespace sy
