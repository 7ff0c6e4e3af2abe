/*
 * Builds the line, arc and text objects that show an angle between two legs. SetPoints and
 * SetRadius fill one shared arc, and the Create methods derive fresh objects from it without
 * changing it. BuildObjects hands these to a list with their crayons set, while AddToView passes
 * them to a view manager under an owner. Both produce nothing for a radius that is not positive,
 * so the radius and points must be set before either is called.
 */
#include "v2d/v2dAngleDims.h"

#include "v2d/v2dCircles.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dViewManager.h"

#include "v2d/v2dPolygons.h"

#include "Geometry2D/geoPolygon2D.h"
#include "Utils/utlFormat.h"

#include <cmath>
#include <numbers>

namespace sy
{

namespace
{

int OctantOf(double x, double y)
{
    // Components within 1e-6 of zero count as zero, so a nearly level leg is treated as level. For
    // example (-1, 1) gives sx -1 and sy 1, which reads table[0][2], octant 3.
    const int sx = x > 1e-6 ? 1 : x < -1e-6 ? -1 : 0;
    const int sy = y > 1e-6 ? 1 : y < -1e-6 ? -1 : 0;
    static const int table[3][3] = {{5, 4, 3}, {6, 0, 2}, {7, 0, 1}}; // [sx + 1][sy + 1]
    return table[sx + 1][sy + 1];
}
} // namespace

Tv2dAngleDim::Tv2dAngleDim() = default;

Tv2dAngleDim::~Tv2dAngleDim() = default;

void Tv2dAngleDim::SetRadius(double radius)
{
    // The radius is held twice: Radius guards and scales the extensions, Arc supplies the
    // geometry. Writing Radius directly would leave Arc behind.
    Radius = radius;
    Arc.SetRadius(radius);
}

void Tv2dAngleDim::SetFontHeight(std::unique_ptr<Tv2dVectorFontHeight> height)
{
    FontHeight = std::move(height);
}

void Tv2dAngleDim::SetPoints(const TgeoPoint2D& centre, const TgeoPoint2D& startPoint,
                             const TgeoPoint2D& endPoint)
{
    // Only the directions of the two points matter; their distances from the centre are dropped in
    // favour of Radius.
    Arc.SetArc(centre.X, centre.Y, Radius, std::atan2(startPoint.Y - centre.Y, startPoint.X - centre.X),
               std::atan2(endPoint.Y - centre.Y, endPoint.X - centre.X));
}

std::string Tv2dAngleDim::FormatAngle() const
{
    const double b = std::abs(Arc.GetEndAngle() - Arc.GetStartAngle());
    // The two bytes are the UTF-8 form of the degree sign.
    return FloatToStrFixed(b * 180 / std::numbers::pi, 1, 10) + "\xC2\xB0 ";
}

std::unique_ptr<Tv2dArc> Tv2dAngleDim::CreateArc(bool pickable) const
{
    if (!(Radius > 0))
        return nullptr;
    // ArcExtension is a length along the arc, so dividing by the radius turns it into radians.
    // With 0.05 and radius 2 each end runs on by 0.025 rad.
    const double e = ArcExtension / Radius;
    auto arc = std::make_unique<Tv2dArc>(pickable);
    arc->SetArc(Arc.GetCenterX(), Arc.GetCenterY(), Arc.GetRadius(), Arc.GetStartAngle() - e,
                Arc.GetEndAngle() + e);
    return arc;
}

std::unique_ptr<Tv2dLine> Tv2dAngleDim::CreateLeg(const TgeoPoint2D& p, bool pickable) const
{
    const double cx = Arc.GetCenterX(), cy = Arc.GetCenterY();
    double dx = p.X - cx, dy = p.Y - cy;
    const double len = std::hypot(dx, dy);
    // A leg of no length has no direction and is left unextended, which also avoids a division by
    // zero.
    if (len > 0)
        dx = dx / len * LegExtension, dy = dy / len * LegExtension;
    return std::make_unique<Tv2dLine>(lkSegment, cx, cy, p.X + dx, p.Y + dy, pickable);
}

std::unique_ptr<Tv2dLine> Tv2dAngleDim::CreateStartLeg(bool pickable) const
{
    return CreateLeg(Arc.GetStartPoint(), pickable);
}

std::unique_ptr<Tv2dLine> Tv2dAngleDim::CreateEndLeg(bool pickable) const
{
    return CreateLeg(Arc.GetEndPoint(), pickable);
}

std::unique_ptr<Tv2dNewText> Tv2dAngleDim::CreateText(bool pickable, int side) const
{
    const TgeoPoint2D& p = TextAtEnd == 1 ? Arc.GetEndPoint() : Arc.GetStartPoint();
    const double cx = Arc.GetCenterX(), cy = Arc.GetCenterY();
    const double dx = p.X - cx, dy = p.Y - cy;
    const bool atStart = TextAtEnd != 1;
    const uint8_t top = 3, bottom = 0;
    uint8_t vert = atStart ? top : bottom;
    double angle = std::atan2(dy, dx);
    // Legs pointing left or straight down would carry upside-down text. Their angle is turned by
    // half a turn and the vertical alignment swapped, so the text stays on the same side of the
    // leg. A leg towards (-1, 1) gets -45 degrees instead of 135.
    switch (OctantOf(dx, dy))
    {
    case 0:
        angle = 0;
        break;
    case 2:
        angle = std::numbers::pi / 2;
        break;
    case 3:
    case 5:
        vert = atStart ? bottom : top;
        angle = std::atan2(-dy, -dx);
        break;
    case 4:
        vert = atStart ? bottom : top;
        angle = 0;
        break;
    case 6:
        vert = atStart ? bottom : top;
        angle = std::numbers::pi / 2;
        break;
    default:
        break;
    }
    // A negative side flips the alignment here and the sign of the angle below.
    if (side < 0)
        vert = vert == top ? bottom : top;
    auto text = std::make_unique<Tv2dNewText>(pickable);
    text->SetText(FormatAngle(), cx + dx / 2, cy + dy / 2, (side >= 0 ? 1.0 : -1.0) * angle, 1);
    text->SetHorzAlign(1);
    text->SetVertAlign(vert);
    // The text gets its own copy, so FontHeight stays available for the next text.
    if (FontHeight)
        text->SetFontHeight(FontHeight->Clone());
    return text;
}

void Tv2dAngleDim::BuildObjects(Tv2dList& list, const std::string& crayon, const std::string& textCrayon,
                                int side, bool pickable)
{
    auto arc = CreateArc(pickable);
    if (!arc)
        return;
    arc->SetCrayon(crayon);
    list.Add(std::move(arc));
    auto start = CreateStartLeg(pickable);
    start->SetCrayon(crayon);
    list.Add(std::move(start));
    auto end = CreateEndLeg(pickable);
    end->SetCrayon(crayon);
    list.Add(std::move(end));
    auto text = CreateText(pickable, side);
    text->SetCrayon(textCrayon);
    list.Add(std::move(text));
}

void Tv2dAngleDim::AddToView(Tv2dViewManager& viewManager, const std::string& crayon,
                             const std::string& textCrayon, int side, int viewList, TObject* owner,
                             bool pickable)
{
    // Tested up front because CreateArc returns null for such a radius and the arc is added last.
    if (!(Radius > 0))
        return;
    viewManager.AddObject(CreateText(pickable, side), owner, textCrayon, 0, viewList);
    viewManager.AddObject(CreateStartLeg(pickable), owner, crayon, 0, viewList);
    viewManager.AddObject(CreateEndLeg(pickable), owner, crayon, 0, viewList);
    viewManager.AddObject(CreateArc(pickable), owner, crayon, 0, viewList);
}

} // namespace sy
