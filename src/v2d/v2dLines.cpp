/*
 * Keeps one line, ray or segment as a display object and answers drawing, picking, snapping,
 * bounds and intersection queries about it. The geometry sits in a small holder, either in its own
 * storage or on the heap, next to a kind value that has to agree with it. Queries first ask
 * whether a clip shape is set: if so they work on a lazily built list of clipped parts, otherwise
 * on the line itself. Infinite kinds are cut to the canvas's visible range before they are drawn.
 * Code that changes the geometry must drop the cached parts afterwards, or later queries would
 * answer for the old position.
 */
#include "v2d/v2dLines.h"

#include "v2d/v2dPoints.h"

#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dClipRegions.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"

#include <cmath>
#include <new>
#include <typeinfo>

namespace sy
{

// The holder's storage is sized and aligned for TgeoLine2D, yet Make also builds the two derived
// kinds in it. A data member added to either of them would overrun the storage, so the build stops
// here instead.
static_assert(sizeof(TgeoStraightLine2D) == sizeof(TgeoLine2D) && sizeof(TgeoRay2D) == sizeof(TgeoLine2D) &&
                  alignof(TgeoStraightLine2D) == alignof(TgeoLine2D) &&
                  alignof(TgeoRay2D) == alignof(TgeoLine2D),
              "the plain kinds of line share one place");

// Leaves the holder empty whichever way the line was stored. fLine points either into fStore or at
// the object fHeld owns, and fHeld being null is what tells the two apart.
void Tv2dLineGeometry::Reset()
{
    // A line built in fStore by placement new has no owner to destroy it, so its destructor is
    // called by hand. A heap line must be skipped here, because fHeld.reset() deletes it.
    if (fLine && !fHeld)
        fLine->~TgeoLine2D();
    fHeld.reset();
    fLine = nullptr;
}

void Tv2dLineGeometry::Make(uint8_t kind, double x1, double y1, double x2, double y2)
{
    // The old line is destroyed before the new one is built in the same bytes. The coordinates
    // come by value, so a caller reading them from the current line must have copied them by now.
    Reset();
    switch (kind)
    {
    case lkStraight:
        fLine = new (fStore) TgeoStraightLine2D(-1, x1, y1, x2, y2);
        break;
    case lkRay:
        fLine = new (fStore) TgeoRay2D(-1, x1, y1, x2, y2);
        break;
    default:
        fLine = new (fStore) TgeoLine2D(-1, x1, y1, x2, y2);
        break;
    }
}

// Takes ownership of a heap line, even one of a plain kind, so IsInside() is false until Make is
// called again. A null pointer leaves the holder empty.
Tv2dLineGeometry& Tv2dLineGeometry::operator=(std::unique_ptr<TgeoLine2D> line)
{
    // the new line may be made from the old one: drop the old one after
    TgeoLine2D* inside = fLine && !fHeld ? fLine : nullptr;
    fHeld = std::move(line);
    fLine = fHeld.get();
    // The test was made before fHeld changed; by now fHeld no longer tells where the old line was.
    // fStore itself is not reused here, so the old line is still intact at this point.
    if (inside)
        inside->~TgeoLine2D();
    return *this;
}

namespace
{

// The numbers match lkStraight, lkRay and lkSegment. A line that reports itself as neither
// straight nor ray counts as a segment, whatever its class.
uint8_t KindOf(const TgeoLine2D& line)
{
    return uint8_t(line.IsStraightLine() ? 1 : line.IsRay() ? 2 : 0);
}
} // namespace

Tv2dLine::Tv2dLine(bool pickable) : Tv2dClipped(pickable)
{
    // A zero-length segment at the origin, so that Line is never null for the methods that
    // dereference it unchecked.
    Line.Make(lkSegment, 0, 0, 0, 0);
}

// An unknown kind becomes a segment, for example 7 gives lkSegment. SetKind differs: it ignores
// such a value and keeps the current kind.
Tv2dLine::Tv2dLine(uint8_t kind, double x1, double y1, double x2, double y2, bool pickable)
    : Tv2dClipped(pickable), Kind(kind <= lkRay ? kind : uint8_t(lkSegment))
{
    Line.Make(Kind, x1, y1, x2, y2);
}

Tv2dLine::Tv2dLine(const TgeoPoint2D& p1, const TgeoPoint2D& p2, uint8_t kind, bool pickable)
    : Tv2dLine(kind, p1.X, p1.Y, p2.X, p2.Y, pickable)
{
    // Make receives bare coordinates, so the tags of the two points have to be carried over
    // separately.
    Line->P1.Tag = p1.Tag;
    Line->P2.Tag = p2.Tag;
}

Tv2dLine::Tv2dLine(const TgeoLine2D& line, bool pickable) : Tv2dClipped(pickable), Kind(KindOf(line))
{
    Line = line.CloneWithTag(-1);
}

Tv2dLine::~Tv2dLine() = default;

void Tv2dLine::SetKind(uint8_t kind)
{
    if (kind > lkRay)
        return;
    // Copies, not references: Make destroys the current line, and the points with it, before it
    // builds the new one.
    const TgeoPoint2D p1 = Line->P1, p2 = Line->P2;
    Line.Make(kind, p1.X, p1.Y, p2.X, p2.Y);
    Kind = kind;
    InvalidateCache();
}

void Tv2dLine::SetCoords(double x1, double y1, double x2, double y2)
{
    // The line is changed in place, so its class and Kind stay as they are.
    Line->SetCoords(x1, y1, x2, y2);
    InvalidateCache();
}

void Tv2dLine::SetLine(const TgeoLine2D& line)
{
    // the line may be this object's own, freed by the assignment
    const uint8_t kind = KindOf(line);
    Line = line.CloneWithTag(-1);
    Kind = kind;
    InvalidateCache();
}

void Tv2dLine::SetZigzag(double step, double amplitude)
{
    ZigzagStep = step;
    ZigzagAmplitude = amplitude;
    // A NaN step fails the first comparison and an infinite one the second, so both switch the
    // zigzag off.
    Zigzag = step > 0 && std::isfinite(step);
}

void Tv2dLine::InvalidateCache()
{
    ClipParts.reset();
}

// Must run before ClipParts is dereferenced. The list is built once and reused until
// InvalidateCache drops it.
void Tv2dLine::UpdateClipParts()
{
    if (!ClipParts)
        ClipParts = ClipLine(*Line);
}

std::unique_ptr<TgeoLine2D> Tv2dLine::GetVisibleSegment(const Tv2dCanvas& canvas) const
{
    // A segment is returned whole, without being cut to the canvas; only the infinite kinds need
    // the visible range to become drawable.
    if (Kind == lkSegment)
        return Line->CloneWithTag(-1);
    double x1, y1, x2, y2;
    canvas.GetVisibleRange(x1, y1, x2, y2);
    const TgeoBoundingBox2D visible(x1, y1, x2, y2);
    return Kind == lkStraight ? visible.ClipStraightLine(*Line, 1e-6) : visible.ClipRay(*Line, 1e-6);
}

double Tv2dLine::GetClipFactor() const
{
    return v2dClipBandFactor(1);
}

// Walks along the part in steps and cycles through four corners: on the line, offset to one side,
// on the line, offset to the other. For (0,0)-(20,0) with step 5 and amplitude 2 the corners are
// (0,0), (5,2), (10,0) and (15,-2).
void Tv2dLine::DrawPart(const TgeoLine2D& part, Tv2dCanvas& canvas)
{
    if (!Zigzag || !(ZigzagStep > 0))
    {
        canvas.DrawLine(part);
        return;
    }
    const double L = part.P1.DistanceTo(part.P2);
    // Bounds the work of the loop below. A length of 100 with a step of 0.00001 would need ten
    // million corners, above the limit of one million, so a plain line is drawn.
    if (L / ZigzagStep > MaxZigzagCorners)
    {
        canvas.DrawLine(part);
        return;
    }
    double dx = 0, dy = 0;
    // A part of zero length has no direction; the guard avoids dividing by zero, and the loop then
    // does not run.
    if (L > 0)
    {
        dx = (part.P2.X - part.P1.X) / L;
        dy = (part.P2.Y - part.P1.Y) / L;
    }
    // The unit direction turned by a quarter and scaled by the amplitude. A negative amplitude
    // swaps the sides.
    const double ox = -dy * ZigzagAmplitude, oy = dx * ZigzagAmplitude;
    canvas.MoveTo(part.P1.X, part.P1.Y);
    int k = 0;
    for (double t = 0; t < L; t += ZigzagStep)
    {
        const double bx = part.P1.X + t * dx, by = part.P1.Y + t * dy;
        switch (k)
        {
        case 1:
            canvas.LineTo(bx + ox, by + oy);
            break;
        case 3:
            canvas.LineTo(bx - ox, by - oy);
            break;
        default:
            canvas.LineTo(bx, by);
            break;
        }
        k = (k + 1) % 4;
    }
}

void Tv2dLine::DrawParts(Tv2dCanvas& canvas)
{
    // The clip test comes first because it covers all kinds: the parts of a clipped ray or
    // straight line are drawn without asking for the canvas's visible range.
    if (IsClipped())
    {
        UpdateClipParts();
        for (int i = 0; i < ClipParts->GetCount(); ++i)
            DrawPart(*ClipParts->GetLine(i), canvas);
        return;
    }
    // a plain segment is drawn as it stands: no copy of its line per paint
    if (Kind == lkSegment)
    {
        DrawPart(*Line, canvas);
        return;
    }
    if (auto v = GetVisibleSegment(canvas))
        DrawPart(*v, canvas);
}

bool Tv2dLine::HasExtent() const
{
    return IsClipped() || Line->HasEndPoint();
}

TgeoQuadrantSet Tv2dLine::LocatePoint(double x, double y) const
{
    if (!IsClipped())
        return Line->GetQuadrantFlags(x, y, 1e-6);
    // Filling the cache is the only change made to the object here, hence the cast in a const
    // method.
    const_cast<Tv2dLine*>(this)->UpdateClipParts();
    TgeoQuadrantSet flags = ClearQuadrants();
    for (int i = 0; i < ClipParts->GetCount(); ++i)
        flags = MergeQuadrants(flags, ClipParts->GetLine(i)->GetQuadrantFlags(x, y, 1e-6));
    return flags;
}

double Tv2dLine::GetDistance(Tv2dCanvas*, double x, double y)
{
    if (!IsClipped())
        return Line->GetDistanceTo(x, y);
    UpdateClipParts();
    // Also the answer when clipping leaves no parts: a distance large enough to lose against
    // ordinary candidates.
    double best = 1e10;
    for (int i = 0; i < ClipParts->GetCount(); ++i)
        best = std::min(best, ClipParts->GetLine(i)->GetDistanceTo(x, y));
    return best;
}

// Exactly one of the two pointers is set. Both still belong to this object, so the result must not
// be kept past a change of the line or its clip parts.
Tv2dGeometryRef Tv2dLine::GeometryForIntersection()
{
    if (IsClipped())
    {
        UpdateClipParts();
        return {nullptr, ClipParts.get()};
    }
    return {Line.get(), nullptr};
}

bool Tv2dLine::Intersect(Tv2dObject& other, double& x, double& y)
{
    Tv2dGeometryRef mine = GeometryForIntersection();
    Tv2dGeometryRef theirs;
    if (auto* line = dynamic_cast<Tv2dLine*>(&other))
        theirs = line->GeometryForIntersection();
    else if (auto* geometry = dynamic_cast<Iv2dRoundGeometry*>(&other))
        theirs = {geometry->RoundGeometry(), nullptr};
    // The other object is neither a line nor round geometry, or it gave no geometry; x and y are
    // left untouched.
    if (!theirs.Single && !theirs.Lines)
        return false;
    return IntersectNearest(mine, theirs, x, y);
}

bool Tv2dLine::SnapCenter(double& x, double& y)
{
    if (Kind != lkSegment)
        return false;
    UpdateClipParts();
    double best = 0;
    bool have = false;
    double bx = x, by = y;
    for (int i = 0; i < ClipParts->GetCount(); ++i)
    {
        const TgeoLine2D* p = ClipParts->GetLine(i);
        const double mx = (p->P1.X + p->P2.X) / 2, my = (p->P1.Y + p->P2.Y) / 2;
        const double d = std::hypot(mx - x, my - y);
        // The first midpoint is taken unconditionally, since best starts at 0. With parts
        // (0,0)-(4,0) and (10,0)-(16,0) and the point (9,0), the midpoints lie 7 and 4 away, so
        // (13,0) wins.
        if (!have || d < best)
        {
            best = d;
            bx = mx;
            by = my;
            have = true;
        }
    }
    x = bx;
    y = by;
    return true;
}

namespace
{
// The foot of (px, py) on the line when it lies on it.
bool FootOn(const TgeoLine2D& line, double px, double py, double& fx, double& fy)
{
    return line.ProjectXY(fx, fy, px, py, 1e-6);
}
} // namespace

bool Tv2dLine::SnapNearest(double& x, double& y)
{
    // the nearest point is the foot of the perpendicular from the point itself
    return SnapPerpendicular(x, y, x, y);
}

// Looks for the foot of the perpendicular from the base point. x and y are written only on
// success. The base is passed by value, which lets SnapNearest hand in the same variables as both
// base and result.
bool Tv2dLine::SnapPerpendicular(double baseX, double baseY, double& x, double& y)
{
    if (!IsClipped())
    {
        double fx, fy;
        if (!FootOn(*Line, baseX, baseY, fx, fy))
            return false;
        x = fx;
        y = fy;
        return true;
    }
    UpdateClipParts();
    bool hit = false;
    double best = 0, bx = x, by = y;
    for (int i = 0; i < ClipParts->GetCount(); ++i)
    {
        double fx, fy;
        if (!FootOn(*ClipParts->GetLine(i), baseX, baseY, fx, fy))
            continue;
        // Among several feet the one closest to the incoming x and y is chosen, not the one
        // closest to the base point.
        const double d = std::hypot(fx - x, fy - y);
        if (!hit || d < best)
        {
            best = d;
            bx = fx;
            by = fy;
            hit = true;
        }
    }
    if (hit)
    {
        x = bx;
        y = by;
    }
    return hit;
}

bool Tv2dLine::IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas*)
{
    if (IsClipped())
    {
        UpdateClipParts();
        // Without this test a line clipped away entirely would pass the loop below and count as
        // inside every box.
        if (ClipParts->GetCount() == 0)
            return false;
        for (int i = 0; i < ClipParts->GetCount(); ++i)
            if (!box.ContainsLine(*ClipParts->GetLine(i), 1e-6))
                return false;
        return true;
    }
    switch (Kind)
    {
    case lkSegment:
        return box.ContainsLine(*Line, 1e-6);
    // A ray is judged by its start point alone, the same point AddBounds takes for it; an
    // unclipped straight line is never inside.
    case lkRay:
        return box.ContainsPoint(Line->P1, 1e-6);
    default:
        return false;
    }
}

bool Tv2dLine::CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas*)
{
    return box.IntersectsLine(*Line, 1e-6);
}

bool Tv2dLine::IntersectsBox(const TgeoBoundingBox2D& box)
{
    return box.IntersectsLine(*Line, 1e-6);
}

std::unique_ptr<Tv2dObject> Tv2dLine::Clone() const
{
    auto c = std::make_unique<Tv2dLine>(Pickable);
    c->Assign(*this);
    return c;
}

void Tv2dLine::Assign(const Tv2dObject& source)
{
    Tv2dClipped::Assign(source);
    // A source that is not a line gives only what the base class copies. ClipParts is not copied
    // but rebuilt from the new line when next needed.
    if (auto* s = dynamic_cast<const Tv2dLine*>(&source); s && s != this)
    {
        Kind = s->Kind;
        Line = s->Line->CloneWithTag(-1);
        ZigzagStep = s->ZigzagStep;
        ZigzagAmplitude = s->ZigzagAmplitude;
        Zigzag = s->Zigzag;
        InvalidateCache();
    }
}

// An unclipped straight line adds nothing, so the box may still be empty afterwards.
void Tv2dLine::AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas*)
{
    if (IsClipped())
    {
        UpdateClipParts();
        for (int i = 0; i < ClipParts->GetCount(); ++i)
            box.IncludeLine(*ClipParts->GetLine(i));
        return;
    }
    if (Kind == lkSegment)
        box.IncludeLine(*Line);
    else if (Kind == lkRay)
        box.IncludePoint(Line->P1);
}

bool Tv2dLine::AddFixedBounds(TgeoBoundingBox2D& box) const
{
    // what AddBounds and AddDirtyBounds give a segment without a clip box;
    // a segment inside the holder is a TgeoLine2D (Make), which has its end
    // point (HasExtent). Classes derived from the line bound themselves
    // their own way (an arrowed section has no extent): only the line
    // itself answers.
    if (typeid(*this) != typeid(Tv2dLine) || Kind != lkSegment || IsClipped() || !Line.IsInside())
        return false;
    box.IncludeLine(*Line);
    return true;
}

uint8_t Tv2dLine::KeepsDirtyBounds(const Tv2dCanvas&) const
{
    // a segment is bounded by its points (or its parts inside the clip box);
    // rays and lines reach to the canvas's edge
    return typeid(*this) == typeid(Tv2dLine) && Kind == lkSegment ? dbKeptAlways : dbNotKept;
}

// For infinite kinds the area to repaint depends on the view: the visible piece, widened by 10
// device units converted to world length. Without a canvas there is no such piece and nothing is
// added.
void Tv2dLine::AddDirtyBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    if (Kind == lkSegment)
    {
        AddBounds(box, canvas);
        return;
    }
    if (!canvas)
        return;
    auto v = GetVisibleSegment(*canvas);
    if (!v)
        return;
    TgeoPolygon2D around;
    around.SetAroundLine(*v, canvas->DeviceToWorldLength(10));
    // When no polygon could be made around the piece, the piece itself is still included.
    if (around.GetCount() == 0)
        box.IncludeLine(*v);
    else
        box.IncludePolygon(around);
}

void Tv2dLine::AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas)
{
    // The line width is in device units, so the band's world width follows the zoom.
    const double w = GetClipFactor() * canvas.DeviceToWorldLength(GetLineWidth());
    if (IsClipped())
    {
        UpdateClipParts();
        for (int i = 0; i < ClipParts->GetCount(); ++i)
            region.AddEdgeBand(*ClipParts->GetLine(i), rgnOr, w);
        return;
    }
    if (auto v = GetVisibleSegment(canvas))
        region.AddEdgeBand(*v, rgnOr, w);
}

void Tv2dLine::Draw(Tv2dCanvas& canvas)
{
    ApplyAttrib(canvas);
    // The destructor restores the attributes even if drawing throws; it needs ApplyAttrib to have
    // run first.
    struct TRestore
    {
        Tv2dLine& o;
        Tv2dCanvas& c;
        ~TRestore() { o.RestoreAttrib(c); }
    } restore{*this, canvas};
    DrawParts(canvas);
}

void Tv2dLine::DrawOutline(Tv2dCanvas& canvas)
{
    canvas.BeginOutline();
    // Pairs EndOutline with BeginOutline on every way out, exceptions included.
    struct TEnd
    {
        Tv2dCanvas& c;
        ~TEnd() { c.EndOutline(); }
    } end{canvas};
    DrawParts(canvas);
}

// Only the lowest flag bit matters here. Clipped lines give both ends of each part, so a point
// shared by two parts is added twice; an unclipped straight line has no end to give.
void Tv2dLine::Explode(Tv2dList& list, uint8_t explodeFlags)
{
    if (!(explodeFlags & 1))
        return;
    auto add = [&](const TgeoPoint2D& p)
    {
        auto point = std::make_unique<Tv2DPoint>(true, p.X, p.Y);
        point->Subject = Subject;
        list.Add(std::move(point));
    };
    if (IsClipped())
    {
        UpdateClipParts();
        for (int i = 0; i < ClipParts->GetCount(); ++i)
        {
            add(ClipParts->GetLine(i)->P1);
            add(ClipParts->GetLine(i)->P2);
        }
        return;
    }
    if (Kind == lkSegment)
    {
        add(Line->P1);
        add(Line->P2);
    }
    else if (Kind == lkRay)
        add(Line->P1);
}

void Tv2dLine::Transform(const TgeoTransform2D& transformation)
{
    // A view transforms every line a painter adds (under the identity, as
    // often as not): a plain line without a clip box takes the arithmetic of
    // TransformPoint on its two points here, without the calls in between.
    if (!ClipPolygon && Line.IsInside())
    {
        const TgeoMatrix33& m = transformation.M;
        for (TgeoPoint2D* p : {&Line->P1, &Line->P2})
        {
            // Both results are computed before either is stored, because y needs the old X. With
            // rows (0,-1,0) and (1,0,0) the point (2,3) becomes (-3,2); storing X first would give
            // -3 for Y.
            const double x = m[0][0] * p->X + m[0][1] * p->Y + m[0][2];
            const double y = m[1][0] * p->X + m[1][1] * p->Y + m[1][2];
            p->X = x;
            p->Y = y;
        }
        InvalidateCache();
        return;
    }
    Tv2dClipped::Transform(transformation);
    Line->Transform(transformation);
    InvalidateCache();
}

bool Tv2dLine::MatchesKind(uint16_t kindMask) const
{
    return Tv2dObject::MatchesKind(kindMask) && (kindMask & okLines) != 0;
}

} // namespace sy
