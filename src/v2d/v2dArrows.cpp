#include "v2d/v2dArrows.h"

#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPolygons.h"

#include "v2d/Render/v2dCanvas.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"

#include <cmath>

namespace sy
{

Tv2dArrow::Tv2dArrow(bool pickable) : Tv2dObject(pickable) {}

Tv2dArrow::~Tv2dArrow() = default;

void Tv2dArrow::SetArrow(double x, double y, double dx, double dy)
{
    Tip.SetXY(x, y);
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
    UseWorldSize = true;
}

std::unique_ptr<Tv2dPolygon> Tv2dArrow::CreatePolygon(const Tv2dCanvas* canvas) const
{
    double L = WorldLength, w = WorldHalfWidth;
    if (!UseWorldSize)
    {
        if (!canvas)
            return nullptr;
        L = canvas->DeviceToWorldLength(Length);
        w = canvas->DeviceToWorldLength(HalfWidth);
    }
    auto polygon = std::make_unique<Tv2dPolygon>(true);
    if (AttribNode)
        polygon->SetAttribNode(AttribNode);
    const double c = std::cos(Angle), s = std::sin(Angle);
    auto add = [&](double dx, double dy) { polygon->AddPoint(Tip.X + dx * c - dy * s, Tip.Y + dx * s + dy * c); };
    add(0, 0);
    add(-L, w);
    add(-L, -w);
    return polygon;
}

bool Tv2dArrow::IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    auto p = CreatePolygon(canvas);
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
    if (&source == this)
        return;
    Tv2dObject::Assign(source);
    if (auto* s = dynamic_cast<const Tv2dArrow*>(&source))
    {
        Tip.AssignPoint(s->Tip);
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
    try
    {
        p->DrawOutline(canvas);
    }
    catch (...)
    {
        canvas.EndOutline();
        throw;
    }
    canvas.EndOutline();
}

void Tv2dArrow::Transform(const TgeoTransform2D& transformation)
{
    double ox = 0, oy = 0, ux = std::cos(Angle), uy = std::sin(Angle);
    transformation.TransformPoint(ox, oy);
    transformation.TransformPoint(ux, uy);
    Angle = std::atan2(uy - oy, ux - ox);
    Tip.Transform(transformation);
    const double f = transformation.GetScale();
    WorldLength *= f;
    WorldHalfWidth *= f;
}

} // namespace sy
