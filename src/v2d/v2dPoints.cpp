/*
 * Implements display objects that consist of a single position: the plain point, the snap point
 * and the grip. The position is kept in world coordinates but the size in device pixels, so bounds
 * and clip region convert the size through the canvas, while DrawFigure converts the position
 * instead. Draw and DrawOutline share DrawFigure and differ in the canvas state they set around
 * it. The snap point and the grip inherit all of this and mainly change which queries they answer.
 */
#include "v2d/v2dPoints.h"

#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dClipRegions.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoTransform2D.h"

namespace sy
{

Tv2DPoint::Tv2DPoint(bool pickable) : Tv2dObject(pickable), PixelSize(v2dPointSize()) {}

Tv2DPoint::Tv2DPoint(bool pickable, double x, double y)
    : Tv2dObject(pickable), Point(x, y), PixelSize(v2dPointSize())
{
}

TgeoQuadrantSet Tv2DPoint::LocatePoint(double x, double y) const
{
    return Point.GetQuadrantFlags(x, y, 1e-6);
}

double Tv2DPoint::GetDistance(Tv2dCanvas*, double x, double y)
{
    return Point.DistanceToXY(x, y);
}

bool Tv2DPoint::SnapEndpoint(double& x, double& y)
{
    x = Point.X;
    y = Point.Y;
    return true;
}

// A point has no extent, so lying inside a box, crossing it and intersecting it are the same test,
// with a tolerance of 1e-6 at the edges.
bool Tv2DPoint::IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas*)
{
    return box.ContainsPoint(Point, 1e-6);
}

bool Tv2DPoint::CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas*)
{
    return box.ContainsPoint(Point, 1e-6);
}

bool Tv2DPoint::IntersectsBox(const TgeoBoundingBox2D& box)
{
    return box.ContainsPoint(Point, 1e-6);
}

// Only Pickable is needed to construct the copy; Assign then brings the rest, including the
// Identity that marks it as a copy.
std::unique_ptr<Tv2dObject> Tv2DPoint::Clone() const
{
    auto c = std::make_unique<Tv2DPoint>(Pickable);
    c->Assign(*this);
    return c;
}

void Tv2DPoint::Assign(const Tv2dObject& source)
{
    Tv2dObject::Assign(source);
    // A source of another class passes on just the common part, and the position, shape and size
    // stay as they were.
    if (auto* s = dynamic_cast<const Tv2DPoint*>(&source); s && s != this)
    {
        Point.SetXY(s->Point.X, s->Point.Y);
        Shape = s->Shape;
        PixelSize = s->PixelSize;
    }
}

void Tv2DPoint::AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas*)
{
    box.IncludeXY(Point.X, Point.Y);
}

void Tv2DPoint::AddDirtyBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    // Without a canvas there is no scale to convert the pixels with, so the box grows by the bare
    // position only.
    const double s = canvas ? canvas->DeviceToWorldLength(PixelSize) : 0;
    box.IncludeXY(Point.X - s, Point.Y - s);
    box.IncludeXY(Point.X + s, Point.Y + s);
}

void Tv2DPoint::AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas)
{
    // Half the side of the square in world units: a band for the line width plus the point size.
    const double h = v2dClipBandFactor(0) * canvas.DeviceToWorldLength(GetLineWidth()) +
                     canvas.DeviceToWorldLength(PixelSize);
    region.AddBoxXY(rgnOr, Point.X - h, Point.Y - h, Point.X + h, Point.Y + h);
}

void Tv2DPoint::DrawFigure(Tv2dCanvas& canvas)
{
    const int32_t s = PixelSize;
    const Tv2dDevicePoint p = canvas.WorldToDevicePoint(Point.X, Point.Y);
    // The size is a full width for the ellipse but a half width for the rectangle. With 6 the
    // ellipse runs from p.X - 3 to p.X + 3, the rectangle from p.X - 6 to p.X + 7.
    if (Shape == 1)
    {
        const int32_t r = s / 2;
        canvas.Device().Ellipse({p.X - r, p.Y - r, p.X + r, p.Y + r});
    }
    else
        canvas.Device().Rectangle({p.X - s, p.Y - s, p.X + s + 1, p.Y + s + 1});
}

void Tv2DPoint::Draw(Tv2dCanvas& canvas)
{
    if (!IsVisible())
        return;
    ApplyAttrib(canvas);
    // Declared after ApplyAttrib, so that the crayon is restored on leaving, even if DrawFigure
    // throws.
    struct TRestore
    {
        Tv2DPoint& o;
        Tv2dCanvas& c;
        ~TRestore() { o.RestoreAttrib(c); }
    } restore{*this, canvas};
    DrawFigure(canvas);
}

void Tv2DPoint::DrawOutline(Tv2dCanvas& canvas)
{
    if (!IsVisible())
        return;
    // The outline is drawn without the object's crayon; the guard below ends the mode on every way
    // out.
    canvas.BeginOutline();
    struct TEnd
    {
        Tv2dCanvas& c;
        ~TEnd() { c.EndOutline(); }
    } end{canvas};
    DrawFigure(canvas);
}

void Tv2DPoint::Transform(const TgeoTransform2D& transformation)
{
    Point.Transform(transformation);
}

bool Tv2DPoint::MatchesKind(uint16_t kindMask) const
{
    return Tv2dObject::MatchesKind(kindMask) && (kindMask & okPoints) != 0;
}

// ---------------------------------------------------------------- snap points

void Tv2dSnapPoint::SetSnap(TObject* owner, uint8_t kind, double x, double y)
{
    Point.SetXY(x, y);
    SetOwner(owner);
    SnapKind = kind;
}

void Tv2dSnapPoint::SetIntersection(TObject* owner, TObject* second, double x, double y)
{
    Point.SetXY(x, y);
    SetOwner(owner);
    SecondObject = second;
    SnapKind = 2;
}

// Drops the owner and second object, so nothing of an earlier snap remains.
void Tv2dSnapPoint::SetFree(uint8_t kind, double x, double y)
{
    Point.SetXY(x, y);
    SetOwner(nullptr);
    SecondObject = nullptr;
    SnapKind = kind;
}

// Answers for kind 1 only and leaves x and y untouched otherwise. SnapEndpoint does the same for
// kind 0, where a plain point always answers.
bool Tv2dSnapPoint::SnapCenter(double& x, double& y)
{
    if (SnapKind != 1)
        return false;
    x = Point.X;
    y = Point.Y;
    return true;
}

bool Tv2dSnapPoint::SnapEndpoint(double& x, double& y)
{
    if (SnapKind != 0)
        return false;
    x = Point.X;
    y = Point.Y;
    return true;
}

std::unique_ptr<Tv2dObject> Tv2dSnapPoint::Clone() const
{
    auto c = std::make_unique<Tv2dSnapPoint>(Pickable);
    c->Assign(*this);
    return c;
}

void Tv2dSnapPoint::Assign(const Tv2dObject& source)
{
    Tv2DPoint::Assign(source);
    if (auto* s = dynamic_cast<const Tv2dSnapPoint*>(&source); s && s != this)
    {
        SnapKind = s->SnapKind;
        SecondObject = s->SecondObject;
    }
}

// Matches as a plain point or by its snap kind. With kind 1 a mask of okPoints or okCentres
// matches, okEndPoints does not; a kind above 2 matches through okPoints alone.
bool Tv2dSnapPoint::MatchesKind(uint16_t kindMask) const
{
    if (Tv2DPoint::MatchesKind(kindMask))
        return true;
    uint16_t own = 0;
    switch (SnapKind)
    {
    case 0:
        own = okEndPoints;
        break;
    case 1:
        own = okCentres;
        break;
    case 2:
        own = okIntersections;
        break;
    default:
        break;
    }
    return IsPickable() && (kindMask & own) != 0;
}

// ---------------------------------------------------------------- grips

void Tv2dGrip::SetGrip(int32_t gripId, double x, double y)
{
    GripId = gripId;
    Point.SetXY(x, y);
}

std::unique_ptr<Tv2dObject> Tv2dGrip::Clone() const
{
    auto c = std::make_unique<Tv2dGrip>(Pickable);
    c->Assign(*this);
    return c;
}

void Tv2dGrip::Assign(const Tv2dObject& source)
{
    Tv2DPoint::Assign(source);
    if (auto* s = dynamic_cast<const Tv2dGrip*>(&source); s && s != this)
        GripId = s->GripId;
}

// The point's own test is left out on purpose of the mask: a query for okPoints alone doesn't find
// grips.
bool Tv2dGrip::MatchesKind(uint16_t kindMask) const
{
    return (kindMask & okGrips) != 0 && IsPickable();
}

// State holds one draw state at a time and loses dsPale at the next change, so the call is
// recorded in Paled as well.
void Tv2dGrip::SetPale()
{
    Paled = true;
    Tv2DPoint::SetPale();
}

} // namespace sy
