/*
 * Implements picking, snapping, box selection, drawing and copying for full circles and circular
 * arcs. Pure geometry is left to the held circle or arc; the code here picks among candidate
 * points, tests against box edges and keeps the drawing order. A circle draws its fill first, then
 * its outline between applying and restoring the attribute, with a scope guard doing the
 * restoring. Intersection with a line is handed to the line object, while circle and arc pairs are
 * solved here.
 */
#include "v2d/v2dCircles.h"

#include "v2d/v2dLines.h"
#include "v2d/v2dPoints.h"

#include "v2d/Attribs/v2dExtHatchAttribs.h"
#include "v2d/Attribs/v2dHatchRenderer.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dClipRegions.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"

#include <cmath>

namespace sy
{

namespace
{
// Runs f when the scope ends, also on an early return or an exception. f must not throw, since
// destructors are noexcept by default, and whatever it captures by reference has to outlive the
// guard.
struct TCircleRestore
{
    std::function<void()> f;
    ~TCircleRestore() { f(); }
};

// True when the circle's line meets the border of the box. A circle lying inside without touching
// the border gives false, which is why CrossesBox tests that case separately.
bool BoxCrossesCircle(const TgeoBoundingBox2D& box, const TgeoCircle2D& c)
{
    if (!box.IsValid())
        return false;
    const double r = c.Radius, cx = c.Center.X, cy = c.Center.Y;
    // Quick rejection by the circle's bounding square; passing it proves nothing yet. For a box
    // from 0 to 10 on both axes and radius 2.5 about (12, 12), the square starts at 9.5 and
    // passes, though the corner (10, 10) is 2.83 away.
    if (cx + r < box.MinX - 1e-6 || cx - r > box.MaxX + 1e-6 || cy + r < box.MinY - 1e-6 ||
        cy - r > box.MaxY + 1e-6)
        return false;
    const TgeoLine2D edges[4] = {TgeoLine2D(-1, box.MinX, box.MinY, box.MaxX, box.MinY),
                                 TgeoLine2D(-1, box.MaxX, box.MinY, box.MaxX, box.MaxY),
                                 TgeoLine2D(-1, box.MaxX, box.MaxY, box.MinX, box.MaxY),
                                 TgeoLine2D(-1, box.MinX, box.MaxY, box.MinX, box.MinY)};
    for (const TgeoLine2D& e : edges)
    {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        const int n = c.IntersectLine(e, x1, y1, x2, y2);
        // Drops intersections beyond the ends of the edge. In the example above the line x = 10
        // meets the circle at y = 10.5 and 13.5, both past the box.
        auto onEdge = [&](double x, double y) {
            return x >= box.MinX - 1e-6 && x <= box.MaxX + 1e-6 && y >= box.MinY - 1e-6 &&
                   y <= box.MaxY + 1e-6;
        };
        if ((n >= 1 && onEdge(x1, y1)) || (n >= 2 && onEdge(x2, y2)))
            return true;
    }
    return false;
}
} // namespace

// ---------------------------------------------------------------- circle

Tv2dCircle::Tv2dCircle(bool pickable) : Tv2dObject(pickable) {}

// Starts as a plain outline, while the other constructor keeps the default of a filled disc.
Tv2dCircle::Tv2dCircle(const TgeoCircle2D& circle, bool pickable)
    : Tv2dObject(pickable), Circle(circle), Filled(false)
{
}

Tv2dCircle::~Tv2dCircle() = default;

void Tv2dCircle::SetFillCrayon(const std::string& name)
{
    FillCrayon.Reset(name.empty() ? nullptr : Tv2dCrayons::Instance().Find(name));
}

// Adds to the crayons already listed; a name for which Find returns null is ignored.
void Tv2dCircle::AddHatchCrayon(const std::string& name)
{
    if (Tv2dAttribNode* node = Tv2dCrayons::Instance().Find(name))
        HatchCrayons.Add(node);
}

TgeoQuadrantSet Tv2dCircle::LocatePoint(double x, double y) const
{
    return Circle.GetQuadrantFlags(x, y, 1e-6);
}

// A disc is hit anywhere inside, with distance 0, and is out of reach at 1e10 elsewhere; an
// outline is measured to its line. With radius 5 and a point 3 from the centre, the disc gives 0
// and the outline 2.
double Tv2dCircle::GetDistance(Tv2dCanvas*, double x, double y)
{
    const double d = Circle.Center.DistanceToXY(x, y);
    if (Filled)
        return d < Circle.Radius + 1e-6 ? 0 : 1e10;
    return std::abs(d - Circle.Radius);
}

bool Tv2dCircle::Intersect(Tv2dObject& other, double& x, double& y)
{
    if (auto* c = dynamic_cast<Tv2dCircle*>(&other))
        return Circle.IntersectCircleNearest(c->Circle, x, y);
    if (auto* l = dynamic_cast<Tv2dLine*>(&other))
        return l->Intersect(*this, x, y);
    if (auto* a = dynamic_cast<Tv2dArc*>(&other))
        return a->Arc.IntersectCircleNearest(Circle, x, y);
    return false;
}

bool Tv2dCircle::SnapCenter(double& x, double& y)
{
    x = Circle.Center.X;
    y = Circle.Center.Y;
    return true;
}

bool Tv2dCircle::SnapNearest(double& x, double& y)
{
    const double cx = Circle.Center.X, cy = Circle.Center.Y;
    // The centre itself has no direction, so angle 0 is taken and the result is the circle's point
    // at (cx + radius, cy).
    const double a = (x == cx && y == cy) ? 0.0 : std::atan2(y - cy, x - cx);
    x = cx + Circle.Radius * std::cos(a);
    y = cy + Circle.Radius * std::sin(a);
    return true;
}

// Chooses among the foot of the perpendicular on the base's side and the two tangent points. On
// entry x and y hold the wanted position, and the closest candidate replaces them; on failure they
// stay unchanged. For radius 3 about (0, 0) and base (5, 0) the candidates are (3, 0), (1.8, 2.4)
// and (1.8, -2.4).
bool Tv2dCircle::SnapPerpendicular(double baseX, double baseY, double& x, double& y)
{
    const double cx = Circle.Center.X, cy = Circle.Center.Y, r = Circle.Radius;
    const double dx = baseX - cx, dy = baseY - cy, d = std::hypot(dx, dy);
    bool haveA = false, haveB = false;
    double ax = 0, ay = 0, bx = 0, by = 0;
    // A base on the centre gives no direction and would divide by zero. It has no tangents either,
    // so the method then returns false.
    if (d > 0)
    {
        haveA = true;
        ax = cx + r * dx / d;
        ay = cy + r * dy / d;
    }
    // Tangents need a base outside the circle. The angle at a touching point is a right angle, so
    // by Thales the point also lies on the helper circle, which in the example has centre (2.5, 0)
    // and radius 2.5.
    if (d > r && r > 0)
    {
        // tangent points: on the circle over the diameter centre-base
        const double mx = (cx + baseX) / 2, my = (cy + baseY) / 2;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        const int n = Circle.IntersectCircle(TgeoCircle2D(mx, my, d / 2), x1, y1, x2, y2);
        if (n >= 1)
        {
            haveB = true;
            bx = x2, by = y2;
            if (n == 1)
                bx = x1, by = y1;
            else if (std::hypot(x1 - x, y1 - y) < std::hypot(x2 - x, y2 - y))
                bx = x1, by = y1;
        }
    }
    if (!haveA && !haveB)
        return false;
    // The comparison is strict, so on a tie the tangent point wins.
    if (haveA && (!haveB || std::hypot(ax - x, ay - y) < std::hypot(bx - x, by - y)))
        x = ax, y = ay;
    else
        x = bx, y = by;
    return true;
}

bool Tv2dCircle::IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas*)
{
    // Two opposite corners of the bounding square are enough, because the box is parallel to the
    // axes.
    const double r = Circle.Radius;
    return box.ContainsXY(Circle.Center.X - r, Circle.Center.Y - r, 1e-6) &&
           box.ContainsXY(Circle.Center.X + r, Circle.Center.Y + r, 1e-6);
}

bool Tv2dCircle::CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    return IsInsideBox(box, canvas) || BoxCrossesCircle(box, Circle);
}

bool Tv2dCircle::IntersectsBox(const TgeoBoundingBox2D& box)
{
    return BoxCrossesCircle(box, Circle);
}

std::unique_ptr<Tv2dObject> Tv2dCircle::Clone() const
{
    auto c = std::make_unique<Tv2dCircle>(true);
    c->Assign(*this);
    return c;
}

void Tv2dCircle::Assign(const Tv2dObject& source)
{
    if (&source == this)
        return;
    Tv2dObject::Assign(source);
    // A source of another class passes on only what the base class copies.
    if (auto* s = dynamic_cast<const Tv2dCircle*>(&source))
    {
        Filled = s->Filled;
        Circle = s->Circle;
        FillCrayon = s->FillCrayon;
        HatchCrayons.Assign(s->HatchCrayons);
    }
}

void Tv2dCircle::AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas*)
{
    const double r = Circle.Radius;
    box.IncludeXY(Circle.Center.X - r, Circle.Center.Y - r);
    box.IncludeXY(Circle.Center.X + r, Circle.Center.Y + r);
}

void Tv2dCircle::AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas&)
{
    // The whole bounding square is added, so the region also covers the corners outside the
    // circle.
    const double r = Circle.Radius;
    region.AddBoxXY(rgnOr, Circle.Center.X - r, Circle.Center.Y - r, Circle.Center.X + r,
                    Circle.Center.Y + r);
}

// Paints up to two layers: a solid disc if the hatch asks for one, then the hatch itself over it.
// A null fill attribute also ends here, since dynamic_cast of null yields null.
void Tv2dCircle::DrawHatchFill(Tv2dCanvas& canvas)
{
    auto* hatch = dynamic_cast<Tv2dScreenHatchAttrib*>(GetFillAttrib());
    if (!Filled || !hatch)
        return;
    const int variant = GetAttribVariant();
    Tv2dHatchRenderer renderer(canvas, variant);
    if (hatch->HasSolidFill(canvas, variant))
    {
        Tv2dAttribNode* node = FillCrayon.Get();
        node->Apply(variant, canvas, Blend.get());
        TCircleRestore restore{[&] { node->Restore(canvas); }};
        const Tv2dDevicePoint c = canvas.WorldToDevicePoint(Circle.Center.X, Circle.Center.Y);
        const int32_t r = canvas.WorldToDeviceLength(Circle.Radius);
        const uint8_t style = canvas.GetPen().Style;
        // The clear pen keeps the pie from drawing a rim. The old style is put back before the
        // guard restores the crayon at the end of this block.
        canvas.SetPenStyle(psClear);
        // Both radial points coincide, which in GDI means a full ellipse. With c = (100, 50) and r
        // = 10 the rectangle runs from (90, 40) to (112, 62).
        canvas.Device().Pie({c.X - r, c.Y - r, c.X + r + 2, c.Y + r + 2}, c.X + r + 2, c.Y, c.X + r + 2, c.Y);
        canvas.SetPenStyle(style);
    }
    hatch->SetupRenderer(canvas, variant, Blend.get(), renderer);
    renderer.HatchCircle(Circle, HatchCrayons);
}

void Tv2dCircle::Draw(Tv2dCanvas& canvas)
{
    if (!IsVisible())
        return;
    // The fill comes first so that the outline lies on top, and it handles its own crayon outside
    // the ApplyAttrib pair.
    DrawHatchFill(canvas);
    ApplyAttrib(canvas);
    TCircleRestore restore{[&] { RestoreAttrib(canvas); }};
    canvas.DrawCircle(Circle);
}

void Tv2dCircle::DrawOutline(Tv2dCanvas& canvas)
{
    canvas.BeginOutline();
    TCircleRestore end{[&] { canvas.EndOutline(); }};
    canvas.DrawCircle(Circle);
}

void Tv2dCircle::Explode(Tv2dList& list, uint8_t explodeFlags)
{
    if (!(explodeFlags & 1))
        return;
    auto p = std::make_unique<Tv2dSnapPoint>(true);
    p->SetSnap(Owner, 1, Circle.Center.X, Circle.Center.Y);
    list.Add(std::move(p));
}

void Tv2dCircle::Transform(const TgeoTransform2D& transformation)
{
    Circle.Transform(transformation);
}

bool Tv2dCircle::MatchesKind(uint16_t kindMask) const
{
    return Tv2dObject::MatchesKind(kindMask) && (kindMask & okCircles) != 0;
}

// ---------------------------------------------------------------- arc

Tv2dArc::Tv2dArc(bool pickable) : Tv2dObject(pickable) {}

Tv2dArc::~Tv2dArc() = default;

TgeoQuadrantSet Tv2dArc::LocatePoint(double x, double y) const
{
    return Arc.GetQuadrantFlags(x, y);
}

double Tv2dArc::GetDistance(Tv2dCanvas*, double x, double y)
{
    return Arc.DistanceTo(x, y);
}

bool Tv2dArc::Intersect(Tv2dObject& other, double& x, double& y)
{
    if (auto* a = dynamic_cast<Tv2dArc*>(&other))
        return Arc.IntersectArcNearest(a->Arc, x, y);
    if (auto* l = dynamic_cast<Tv2dLine*>(&other))
        return l->Intersect(*this, x, y);
    if (auto* c = dynamic_cast<Tv2dCircle*>(&other))
        return Arc.IntersectCircleNearest(c->Circle, x, y);
    return false;
}

bool Tv2dArc::SnapCenter(double& x, double& y)
{
    x = Arc.GetCenterX();
    y = Arc.GetCenterY();
    return true;
}

bool Tv2dArc::SnapNearest(double& x, double& y)
{
    // Projects copies, so a failed projection leaves the caller's point as it was.
    double px = x, py = y;
    if (!Arc.ProjectXY(px, py, 1e-6))
        return false;
    x = px, y = py;
    return true;
}

bool Tv2dArc::IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas*)
{
    // Tests a polygon made from the arc rather than the curve itself; if none is created, the arc
    // counts as not inside.
    auto p = Arc.CreatePolygon(1e-3);
    return p && box.ContainsPolygon(*p, 1e-6);
}

bool Tv2dArc::CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    return IntersectsBox(box) || IsInsideBox(box, canvas);
}

bool Tv2dArc::IntersectsBox(const TgeoBoundingBox2D& box)
{
    if (!box.IsValid())
        return false;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Arc.GetBounds(x1, y1, x2, y2);
    if (x2 < box.MinX - 1e-6 || x1 > box.MaxX + 1e-6 || y2 < box.MinY - 1e-6 || y1 > box.MaxY + 1e-6)
        return false;
    const TgeoLine2D edges[4] = {TgeoLine2D(-1, box.MinX, box.MinY, box.MaxX, box.MinY),
                                 TgeoLine2D(-1, box.MaxX, box.MinY, box.MaxX, box.MaxY),
                                 TgeoLine2D(-1, box.MaxX, box.MaxY, box.MinX, box.MaxY),
                                 TgeoLine2D(-1, box.MinX, box.MaxY, box.MinX, box.MinY)};
    for (const TgeoLine2D& e : edges)
    {
        double a = 0, b = 0, c = 0, d = 0;
        if (Arc.IntersectLine(e, a, b, c, d, 1e-6) > 0)
            return true;
    }
    return false;
}

std::unique_ptr<Tv2dObject> Tv2dArc::Clone() const
{
    auto c = std::make_unique<Tv2dArc>(true);
    c->Assign(*this);
    return c;
}

void Tv2dArc::Assign(const Tv2dObject& source)
{
    if (&source == this)
        return;
    Tv2dObject::Assign(source);
    if (auto* s = dynamic_cast<const Tv2dArc*>(&source))
        Arc.AssignArc(s->Arc);
}

void Tv2dArc::AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas*)
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Arc.GetBounds(x1, y1, x2, y2);
    box.IncludeXY(x1, y1);
    box.IncludeXY(x2, y2);
}

void Tv2dArc::AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas)
{
    // The line width is in device units and is converted to world length to widen the polygon.
    // Without a polygon the region stays unchanged.
    if (auto p = Arc.CreatePolygon(1e-3))
        region.AddPolygonWithBands(*p, rgnOr, canvas.DeviceToWorldLength(GetLineWidth()));
}

void Tv2dArc::Draw(Tv2dCanvas& canvas)
{
    if (!IsVisible())
        return;
    ApplyAttrib(canvas);
    TCircleRestore restore{[&] { RestoreAttrib(canvas); }};
    canvas.DrawArc(Arc);
}

void Tv2dArc::DrawOutline(Tv2dCanvas& canvas)
{
    canvas.BeginOutline();
    TCircleRestore end{[&] { canvas.EndOutline(); }};
    canvas.DrawArc(Arc);
}

// With bit 1 set, adds three snap points: the centre with kind 1 and both ends with kind 0. They
// carry this arc's Owner, not the arc itself.
void Tv2dArc::Explode(Tv2dList& list, uint8_t explodeFlags)
{
    if (!(explodeFlags & 1))
        return;
    auto add = [&](uint8_t kind, double x, double y)
    {
        auto p = std::make_unique<Tv2dSnapPoint>(true);
        p->SetSnap(Owner, kind, x, y);
        list.Add(std::move(p));
    };
    add(1, Arc.GetCenterX(), Arc.GetCenterY());
    add(0, Arc.GetStartPoint().X, Arc.GetStartPoint().Y);
    add(0, Arc.GetEndPoint().X, Arc.GetEndPoint().Y);
}

void Tv2dArc::Transform(const TgeoTransform2D& transformation)
{
    Arc.Transform(transformation);
}

bool Tv2dArc::MatchesKind(uint16_t kindMask) const
{
    // Arcs have no mask bit of their own here; they are selected together with circles through
    // okCircles.
    return Tv2dObject::MatchesKind(kindMask) && (kindMask & okCircles) != 0;
}

} // namespace sy
