/*
 * Draws and measures the end marks of a dimension line: a tick across the line, to which derived
 * classes add a slash, a disc or an arrow head. Position, Angle and Size define a local frame, and
 * Local turns its coordinates into world points. The base class runs drawing, box tests and
 * clipping, and calls the virtual GetMarkBox and DrawMark for the part that differs. A derived
 * mark has to keep those two in step, or strokes would fall outside the box used for bounds and
 * clip regions.
 */
#include "v2d/v2dDimBounds.h"

#include "v2d/v2dNewTexts.h"

#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dClipRegions.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoCircle2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"

#include <cmath>

namespace sy
{

namespace
{
constexpr double kDegree = 3.14159265358979323846 / 180;

// Puts the saved brush back on scope exit. The guard has to be created before the brush is
// changed, since its member holds the brush to return to.
struct TBrushGuard
{
    Tv2dCanvas& canvas;
    Tv2dDeviceBrush brush;
    ~TBrushGuard() { canvas.SetBrush(brush); }
};
// Pairs BeginOutline with EndOutline, so that an exception while drawing cannot leave the outline
// open.
struct TOutlineGuard
{
    Tv2dCanvas& canvas;
    explicit TOutlineGuard(Tv2dCanvas& c) : canvas(c) { canvas.BeginOutline(); }
    ~TOutlineGuard() { canvas.EndOutline(); }
};
// Keeps the object's attributes applied for one scope; whatever is to be drawn with them must be
// drawn before the guard is destroyed.
struct TAttribGuard
{
    Tv2dObject& object;
    Tv2dCanvas& canvas;
    TAttribGuard(Tv2dObject& o, Tv2dCanvas& c) : object(o), canvas(c) { object.ApplyAttrib(canvas); }
    ~TAttribGuard() { object.RestoreAttrib(canvas); }
};
} // namespace

// ---------------------------------------------------------------- tick

Tv2dDimBound::Tv2dDimBound(bool pickable) : Tv2dObject(pickable) {}

Tv2dDimBound::~Tv2dDimBound() = default;

// Leaves Size and Side alone. Size starts at 0, so a mark has no extent until SetSize is called.
void Tv2dDimBound::SetPlacement(double x, double y, double angle, double slant)
{
    Position.SetXY(x, y);
    Angle = angle;
    Slant = slant;
}

// Rotates (u, v) by Angle and adds Position. With Position (10, 5), an Angle of a quarter turn and
// (u, v) = (2, 0), the result is (10, 7).
void Tv2dDimBound::Local(double u, double v, double& x, double& y) const
{
    const double c = std::cos(Angle), s = std::sin(Angle);
    x = Position.X + u * c - v * s;
    y = Position.Y + u * s + v * c;
}

// Spans the two tick ends. The overrides start from this box and include their own points; the
// canvas matters only to marks that depend on the axis directions.
std::unique_ptr<TgeoBoundingBox2D> Tv2dDimBound::GetMarkBox(const Tv2dCanvas*) const
{
    auto box = std::make_unique<TgeoBoundingBox2D>();
    double x = 0, y = 0;
    Local(0, -Size / 2, x, y);
    box->IncludeXY(x, y);
    Local(0, Size / 2, x, y);
    box->IncludeXY(x, y);
    return box;
}

void Tv2dDimBound::DrawTick(Tv2dCanvas& canvas) const
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Local(0, -Size / 2, x1, y1);
    Local(0, Size / 2, x2, y2);
    canvas.DrawLineXY(x1, y1, x2, y2);
}

void Tv2dDimBound::DrawMark(Tv2dCanvas&, bool) {}

// Measures to Position alone, so a point at the end of the tick is half of Size away although it
// lies on the stroke.
double Tv2dDimBound::GetDistance(Tv2dCanvas*, double x, double y)
{
    return Position.DistanceToXY(x, y);
}

// Needs the whole mark inside the box, with a slack of 1e-6 for rounding. An invalid box contains
// nothing.
bool Tv2dDimBound::IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    const auto m = GetMarkBox(canvas);
    return box.IsValid() && m->MinX >= box.MinX - 1e-6 && m->MaxX <= box.MaxX + 1e-6 &&
           m->MinY >= box.MinY - 1e-6 && m->MaxY <= box.MaxY + 1e-6;
}

// Compares bounding boxes, not strokes: a slanted mark counts as crossing when its box overlaps a
// corner of the query box, even where no stroke enters it.
bool Tv2dDimBound::CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    const auto m = GetMarkBox(canvas);
    return box.IsValid() && m->MinX <= box.MaxX + 1e-6 && m->MaxX >= box.MinX - 1e-6 &&
           m->MinY <= box.MaxY + 1e-6 && m->MaxY >= box.MinY - 1e-6;
}

// Each derived class overrides this, since otherwise its clone would be a plain tick.
std::unique_ptr<Tv2dObject> Tv2dDimBound::Clone() const
{
    auto c = std::make_unique<Tv2dDimBound>(true);
    c->Assign(*this);
    return c;
}

// A source of another class hands over only what Tv2dObject::Assign takes; the placement fields
// need a Tv2dDimBound or a class derived from it.
void Tv2dDimBound::Assign(const Tv2dObject& source)
{
    if (&source == this)
        return;
    Tv2dObject::Assign(source);
    if (auto* s = dynamic_cast<const Tv2dDimBound*>(&source))
    {
        Position.AssignPoint(s->Position);
        Angle = s->Angle;
        Size = s->Size;
        Slant = s->Slant;
        Side = s->Side;
    }
}

void Tv2dDimBound::AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    box.IncludeBox(*GetMarkBox(canvas));
}

void Tv2dDimBound::AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas)
{
    region.AddBox(*GetMarkBox(&canvas), rgnOr);
}

// The tick goes first, because the disc of a circle mark has to paint over it. The attribute guard
// must outlive both calls.
void Tv2dDimBound::Draw(Tv2dCanvas& canvas)
{
    if (!IsVisible())
        return;
    TAttribGuard attrib(*this, canvas);
    DrawTick(canvas);
    DrawMark(canvas, false);
}

void Tv2dDimBound::DrawOutline(Tv2dCanvas& canvas)
{
    if (!IsVisible())
        return;
    TOutlineGuard outline(canvas);
    DrawTick(canvas);
    DrawMark(canvas, true);
}

// Finds the new Angle by sending the origin and the unit direction through the transformation and
// taking the difference, which cancels any translation. For a quarter turn plus a shift the
// difference is (0, 1), so Angle 0 becomes pi/2. Slant and Side are kept as they are.
void Tv2dDimBound::Transform(const TgeoTransform2D& transformation)
{
    Position.Transform(transformation);
    double ox = 0, oy = 0, ux = std::cos(Angle), uy = std::sin(Angle);
    transformation.TransformPoint(ox, oy);
    transformation.TransformPoint(ux, uy);
    Angle = std::atan2(uy - oy, ux - ox);
    Size *= transformation.GetScale();
}

// ---------------------------------------------------------------- slash

double Tv2dSlashedDimBound::EffectiveSlant(const Tv2dCanvas* canvas) const
{
    // Without a canvas both directions count as 1, and Slant is returned unchanged.
    int xDir = 1, yDir = 1;
    if (canvas)
        canvas->GetAxisDirections(xDir, yDir);
    return Slant > 0 && yDir < 0 ? -1.0 : Slant;
}

std::unique_ptr<TgeoBoundingBox2D> Tv2dSlashedDimBound::GetMarkBox(const Tv2dCanvas* canvas) const
{
    // The slash reaches 0.3 of Size to either side along the line. With Size 10 and a lean of 1
    // its ends are (-3, -3) and (3, 3) in local coordinates, a 45 degree stroke.
    auto box = Tv2dDimBound::GetMarkBox(canvas);
    const double f = EffectiveSlant(canvas), b = 0.3 * Size;
    double x = 0, y = 0;
    Local(-b, -f * b, x, y);
    box->IncludeXY(x, y);
    Local(b, f * b, x, y);
    box->IncludeXY(x, y);
    return box;
}

void Tv2dSlashedDimBound::DrawMark(Tv2dCanvas& canvas, bool)
{
    // Lean and half width must match those in GetMarkBox; change both together.
    const double f = EffectiveSlant(&canvas), b = 0.3 * Size;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    Local(-b, -f * b, x1, y1);
    Local(b, f * b, x2, y2);
    canvas.DrawLineXY(x1, y1, x2, y2);
}

std::unique_ptr<Tv2dObject> Tv2dSlashedDimBound::Clone() const
{
    auto c = std::make_unique<Tv2dSlashedDimBound>(true);
    c->Assign(*this);
    return c;
}

// ---------------------------------------------------------------- circle

std::unique_ptr<TgeoBoundingBox2D> Tv2dCircledDimBound::GetMarkBox(const Tv2dCanvas* canvas) const
{
    auto box = Tv2dDimBound::GetMarkBox(canvas);
    // A circle looks the same at any Angle, so its corners are taken straight in world axes around
    // Position.
    const double r = Radius();
    box->IncludeXY(Position.X - r, Position.Y - r);
    box->IncludeXY(Position.X + r, Position.Y + r);
    return box;
}

void Tv2dCircledDimBound::DrawMark(Tv2dCanvas& canvas, bool outline)
{
    const TgeoCircle2D circle(Position.X, Position.Y, Radius());
    if (!outline)
    {
        // The disc masks the tick inside an open circle with the brush
        // colour in force and is the pen colour for a filled one.
        TBrushGuard guard{canvas, canvas.GetBrush()};
        if (Filled)
            canvas.SetBrushColor(canvas.GetPen().Color);
        // The disc needs a clear pen, but DrawCircle below needs the original one for the rim, so
        // the pen is put back before this block ends.
        const Tv2dDevicePen pen = canvas.GetPen();
        canvas.SetPenStyle(psClear);
        const Tv2dDevicePoint c = canvas.WorldToDevicePoint(Position.X, Position.Y);
        const int32_t r = canvas.WorldToDeviceLength(circle.Radius);
        // The start and end points of the pie coincide, which makes the sector a full disc. With a
        // centre of (100, 100) and r = 5 the rectangle runs from 95 to 107 both ways.
        canvas.Device().Pie({c.X - r, c.Y - r, c.X + r + 2, c.Y + r + 2}, c.X + r + 2, c.Y, c.X + r + 2, c.Y);
        canvas.SetPen(pen);
    }
    canvas.DrawCircle(circle);
}

std::unique_ptr<Tv2dObject> Tv2dCircledDimBound::Clone() const
{
    auto c = std::make_unique<Tv2dCircledDimBound>(true, Filled);
    c->Assign(*this);
    return c;
}

// Filled is copied only from another circled mark; from any other bound this one takes the
// placement and keeps its own fill.
void Tv2dCircledDimBound::Assign(const Tv2dObject& source)
{
    Tv2dDimBound::Assign(source);
    if (auto* s = dynamic_cast<const Tv2dCircledDimBound*>(&source))
        Filled = s->Filled;
}

// ---------------------------------------------------------------- arrow head

std::vector<TgeoPoint2D> Tv2dArrowedDimBound::HeadPoints() const
{
    // A filled head is narrow, 15 degrees to each side of the line, an open one wide at 45. With
    // Size 10 and Filled set, L is 7 and the wings lie about 6.76 along and 1.81 across.
    const double theta = (Filled ? 15 : 45) * kDegree, L = 0.7 * Size;
    // A positive Side puts the wings behind the tip, so the arrow points along Angle; zero or less
    // turns it round. The tip is at Position either way.
    const double u = Side > 0 ? -L * std::cos(theta) : L * std::cos(theta);
    std::vector<TgeoPoint2D> pts(3);
    double x = 0, y = 0;
    Local(u, L * std::sin(theta), x, y);
    pts[0].SetXY(x, y);
    pts[1].SetXY(Position.X, Position.Y);
    Local(u, -L * std::sin(theta), x, y);
    pts[2].SetXY(x, y);
    return pts;
}

std::unique_ptr<TgeoBoundingBox2D> Tv2dArrowedDimBound::GetMarkBox(const Tv2dCanvas* canvas) const
{
    auto box = Tv2dDimBound::GetMarkBox(canvas);
    for (const TgeoPoint2D& p : HeadPoints())
        box->IncludePoint(p);
    return box;
}

void Tv2dArrowedDimBound::DrawMark(Tv2dCanvas& canvas, bool outline)
{
    const auto pts = HeadPoints();
    if (Filled)
    {
        TgeoPolygon2D head;
        for (const TgeoPoint2D& p : pts)
            head.AddPoint(p.X, p.Y, 0);
        if (!outline)
        {
            // The head is filled in the pen colour to match its lines; the outline pass draws
            // edges only and needs no brush.
            TBrushGuard guard{canvas, canvas.GetBrush()};
            canvas.SetBrushColor(canvas.GetPen().Color);
            canvas.DrawPolygon(head, true);
        }
        else
            canvas.DrawPolygonEdges(head, true);
        return;
    }
    canvas.DrawLineXY(pts[0].X, pts[0].Y, pts[1].X, pts[1].Y);
    canvas.DrawLineXY(pts[1].X, pts[1].Y, pts[2].X, pts[2].Y);
}

std::unique_ptr<Tv2dObject> Tv2dArrowedDimBound::Clone() const
{
    auto c = std::make_unique<Tv2dArrowedDimBound>(true, Filled);
    c->Assign(*this);
    return c;
}

void Tv2dArrowedDimBound::Assign(const Tv2dObject& source)
{
    Tv2dDimBound::Assign(source);
    if (auto* s = dynamic_cast<const Tv2dArrowedDimBound*>(&source))
        Filled = s->Filled;
}

std::unique_ptr<Tv2dDimBound> CreateDimBound(uint8_t kind, const TgeoPoint2D& position, double angle,
                                             double slant, double size, int32_t side)
{
    std::unique_ptr<Tv2dDimBound> b;
    // Kinds 2 and 4 are the open variants, 3 and 5 the filled ones.
    switch (kind)
    {
    case 1:
        b = std::make_unique<Tv2dSlashedDimBound>(true);
        break;
    case 2:
    case 3:
        b = std::make_unique<Tv2dCircledDimBound>(true, kind == 3);
        break;
    case 4:
    case 5:
        b = std::make_unique<Tv2dArrowedDimBound>(true, kind == 5);
        break;
    default:
        b = std::make_unique<Tv2dDimBound>(true);
        break;
    }
    b->SetPlacement(position.X, position.Y, angle, slant);
    b->SetSize(size);
    b->SetSide(side);
    return b;
}

} // namespace sy
