/*
 * Draws arrow tips as filled triangles and keeps a pair of them attached to the ends of a segment.
 * An arrow stores just a point, an angle and its sizes; CreatePolygon makes a temporary triangle
 * from these whenever it is drawn, measured or tested against a box. The arrowed section forwards
 * each such operation to its line and to the tips that are shown. Changes to the segment made
 * through its setters or Transform are followed by UpdateArrows, which places both tips again.
 */
#include "v2d/v2dArrows.h"

#include "v2d/v2dPolygons.h"

#include "v2d/Render/v2dCanvas.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"

#include <cmath>

namespace sy
{

// ---------------------------------------------------------------- arrow

void Tv2dArrow::SetArrow(double x, double y, double dx, double dy)
{
    Tip.SetXY(x, y);
    // Only the direction of (dx, dy) is kept; its length has no effect on the size of the tip.
    Angle = std::atan2(dy, dx);
}

void Tv2dArrow::SetSize(int32_t length, int32_t halfWidth)
{
    Length = length;
    HalfWidth = halfWidth;
}

void Tv2dArrow::SetWorldSize(double length, double halfWidth)
{
    WorldLength = length;
    WorldHalfWidth = halfWidth;
    // From here on CreatePolygon ignores the pixel sizes, and SetSize does not switch back.
    UseWorldSize = true;
}

std::unique_ptr<Tv2dPolygon> Tv2dArrow::CreatePolygon(const Tv2dCanvas* canvas) const
{
    if (!UseWorldSize && !canvas)
        return nullptr;
    // Pixel sizes are converted with the scale of the canvas at hand, so the tip keeps its size on
    // screen at any zoom. This is why the triangle is rebuilt on each call instead of being
    // stored.
    const double L = UseWorldSize ? WorldLength : canvas->DeviceToWorldLength(Length);
    const double w = UseWorldSize ? WorldHalfWidth : canvas->DeviceToWorldLength(HalfWidth);
    auto p = std::make_unique<Tv2dPolygon>(true);
    if (AttribNode)
        p->SetAttribNode(AttribNode);
    // The triangle is laid out pointing along +X and then turned about its tip. With the tip at
    // (0, 0), L 10 and w 3 the back corners are (-10, 3) and (-10, -3); an Angle of 0 leaves them
    // there.
    p->Polygon->AppendXY(Tip.X, Tip.Y);
    p->Polygon->AppendXY(Tip.X - L, Tip.Y + w);
    p->Polygon->AppendXY(Tip.X - L, Tip.Y - w);
    p->Polygon->Rotate(Angle, Tip.X, Tip.Y);
    // The points were written straight into Polygon, so whatever the object cached before must be
    // dropped.
    p->InvalidateCache();
    return p;
}

bool Tv2dArrow::IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    auto p = CreatePolygon(canvas);
    // Without a triangle, as for pixel sizes and no canvas, the answer is false.
    return p && box.ContainsPolygon(*p->Polygon, 1e-6);
}

bool Tv2dArrow::CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    auto p = CreatePolygon(canvas);
    return p && box.CrossesPolygon(*p->Polygon, 1e-6);
}

std::unique_ptr<Tv2dObject> Tv2dArrow::Clone() const
{
    auto c = std::make_unique<Tv2dArrow>(true);
    c->Assign(*this);
    return c;
}

void Tv2dArrow::Assign(const Tv2dObject& source)
{
    // A source of another class passes on its base part alone.
    Tv2dObject::Assign(source);
    if (auto* s = dynamic_cast<const Tv2dArrow*>(&source); s && s != this)
    {
        Tip.SetXY(s->Tip.X, s->Tip.Y);
        HalfWidth = s->HalfWidth;
        Length = s->Length;
        Angle = s->Angle;
        WorldLength = s->WorldLength;
        WorldHalfWidth = s->WorldHalfWidth;
        UseWorldSize = s->UseWorldSize;
    }
}

void Tv2dArrow::AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    if (!canvas)
        return;
    if (auto p = CreatePolygon(canvas))
        box.IncludePolygon(*p->Polygon);
}

void Tv2dArrow::AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas)
{
    if (auto p = CreatePolygon(&canvas))
        p->AddToClipRegion(region, canvas);
}

void Tv2dArrow::Draw(Tv2dCanvas& canvas)
{
    if (auto p = CreatePolygon(&canvas))
    {
        // The triangle is a separate object and would otherwise be drawn in its own default state.
        p->SetState(State);
        p->Draw(canvas);
    }
}

void Tv2dArrow::DrawOutline(Tv2dCanvas& canvas)
{
    auto p = CreatePolygon(&canvas);
    if (!p)
        return;
    canvas.BeginOutline();
    // The destructor of this local guard ends outline mode even if drawing throws.
    struct TEnd
    {
        Tv2dCanvas& c;
        ~TEnd() { c.EndOutline(); }
    } end{canvas};
    p->DrawOutline(canvas);
}

void Tv2dArrow::Transform(const TgeoTransform2D& transformation)
{
    Tip.Transform(transformation);
    Angle = transformation.TransformAngle(Angle);
    // Just the world sizes follow the scale: a WorldLength of 0.5 becomes 1.0 under scale 2, while
    // Length in pixels is left alone.
    const double f = transformation.GetScale();
    WorldLength *= f;
    WorldHalfWidth *= f;
}

// ---------------------------------------------------------------- arrowed section

Tv2dArrowedSection::Tv2dArrowedSection(bool pickable)
    : Tv2dLine(pickable), StartArrow(std::make_unique<Tv2dArrow>(true)),
      EndArrow(std::make_unique<Tv2dArrow>(true))
{
    SetArrowSize(10, 3);
    UpdateArrows();
}

Tv2dArrowedSection::~Tv2dArrowedSection() = default;

void Tv2dArrowedSection::SetArrowSize(int32_t length, int32_t halfWidth)
{
    StartArrow->SetSize(length, halfWidth);
    EndArrow->SetSize(length, halfWidth);
}

void Tv2dArrowedSection::UpdateArrows()
{
    const double dx = Line->P2.X - Line->P1.X, dy = Line->P2.Y - Line->P1.Y;
    // The start tip gets the reversed direction so that both tips point outwards. For a segment
    // from (0, 0) to (4, 0) the start tip points to -X and the end tip to +X.
    StartArrow->SetArrow(Line->P1.X, Line->P1.Y, -dx, -dy);
    EndArrow->SetArrow(Line->P2.X, Line->P2.Y, dx, dy);
}

void Tv2dArrowedSection::SetCoords(double x1, double y1, double x2, double y2)
{
    // The line must change first, since UpdateArrows reads its end points.
    Tv2dLine::SetCoords(x1, y1, x2, y2);
    UpdateArrows();
}

void Tv2dArrowedSection::SetLine(const TgeoLine2D& line)
{
    Tv2dLine::SetLine(line);
    UpdateArrows();
}

bool Tv2dArrowedSection::IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    bool inside = true;
    // Every shown tip and the segment must be inside; hidden tips have no say.
    ForShownArrows([&](Tv2dArrow& a) { inside = inside && a.IsInsideBox(box, canvas); });
    return inside && Tv2dLine::IsInsideBox(box, canvas);
}

bool Tv2dArrowedSection::CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    bool crosses = false;
    // One crossing part is enough, and once found the remaining tests are skipped.
    ForShownArrows([&](Tv2dArrow& a) { crosses = crosses || a.CrossesBox(box, canvas); });
    return crosses || Tv2dLine::CrossesBox(box, canvas);
}

std::unique_ptr<Tv2dObject> Tv2dArrowedSection::Clone() const
{
    auto c = std::make_unique<Tv2dArrowedSection>(true);
    c->Assign(*this);
    return c;
}

void Tv2dArrowedSection::Assign(const Tv2dObject& source)
{
    Tv2dLine::Assign(source);
    if (auto* s = dynamic_cast<const Tv2dArrowedSection*>(&source); s && s != this)
    {
        // The tips are copied by value into this section's own arrows, so the two sections never
        // share one.
        StartArrow->Assign(*s->StartArrow);
        EndArrow->Assign(*s->EndArrow);
    }
}

void Tv2dArrowedSection::AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    Tv2dLine::AddBounds(box, canvas);
    ForShownArrows([&](Tv2dArrow& a) { a.AddBounds(box, canvas); });
}

void Tv2dArrowedSection::AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas)
{
    Tv2dLine::AddToClipRegion(region, canvas);
    ForShownArrows([&](Tv2dArrow& a) { a.AddToClipRegion(region, canvas); });
}

void Tv2dArrowedSection::Draw(Tv2dCanvas& canvas)
{
    Tv2dLine::Draw(canvas);
    ForShownArrows(
        [&](Tv2dArrow& a)
        {
            // The tips hold a State of their own, so the section's state is handed over before
            // each drawing.
            a.SetState(State);
            a.Draw(canvas);
        });
}

void Tv2dArrowedSection::DrawOutline(Tv2dCanvas& canvas)
{
    Tv2dLine::DrawOutline(canvas);
    ForShownArrows(
        [&](Tv2dArrow& a)
        {
            a.SetState(State);
            a.DrawOutline(canvas);
        });
}

void Tv2dArrowedSection::Transform(const TgeoTransform2D& transformation)
{
    Tv2dLine::Transform(transformation);
    // The tips are placed from the transformed end points rather than transformed themselves, so
    // they stay on the ends and in line with the segment.
    UpdateArrows();
}

} // namespace sy
