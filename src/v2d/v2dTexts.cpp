/*
 * Measures, places and draws one line of text whose size comes from the canvas. Layout is the
 * centre: it takes the measured width, height, ascent and descent, builds twelve points of the
 * text box, shifts them so that the chosen anchor lies on Position, and rotates them. Outline,
 * picking, bounds and drawing take their points from it, so they agree with each other on the same
 * canvas. No measurement is kept, so a changed text, height or alignment takes effect at the next
 * call.
 */
#include "v2d/v2dTexts.h"

#include "v2d/v2dPolygons.h"

#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dClipRegions.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"

#include <cmath>

namespace sy
{

namespace
{
// Applies the object's attributes for the lifetime of the scope. The destructor restores them on
// early returns and exceptions too.
struct TAttribScope
{
    Tv2dObject& o;
    Tv2dCanvas& c;
    TAttribScope(Tv2dObject& object, Tv2dCanvas& canvas) : o(object), c(canvas) { o.ApplyAttrib(c); }
    ~TAttribScope() { o.RestoreAttrib(c); }
};
} // namespace

Tv2dText::Tv2dText(bool pickable) : Tv2dObject(pickable), Height(std::make_unique<Tv2dTextHeight>(nullptr)) {}

Tv2dText::~Tv2dText() = default;

void Tv2dText::SetText(const std::string& text, double x, double y, double angle)
{
    Text = text;
    Position.SetXY(x, y);
    Angle = angle;
}

void Tv2dText::UpdateAnchor()
{
    // Rows are the horizontal alignment (left, centre, right), columns the vertical one (bottom,
    // baseline, middle, top); the values index the points of Layout. Right with baseline, [2][1],
    // gives 3. A value outside the table leaves the former anchor in force.
    static const int32_t table[3][4] = {{0, 9, 8, 7}, {1, 11, 10, 6}, {2, 3, 4, 5}};
    if (HorzAlign <= 2 && VertAlign <= 3)
        Anchor = table[HorzAlign][VertAlign];
}

void Tv2dText::SetHorzAlign(uint8_t value)
{
    HorzAlign = value;
    UpdateAnchor();
}

void Tv2dText::SetVertAlign(uint8_t value)
{
    VertAlign = value;
    UpdateAnchor();
}

void Tv2dText::SetHeight(double height)
{
    FixedHeight = true;
    Height->SetWorldHeight(height);
}

Tv2dTextHeight& Tv2dText::GetHeightObject() const
{
    // Without a fixed height the text attribute decides; a text without such an attribute falls
    // back to its own Height. The result may belong to the attribute, so copy it before changing
    // it, as Transform does.
    if (!FixedHeight)
        if (auto* crayon = dynamic_cast<Tv2dTextAttrib*>(GetAttrib()))
            return crayon->GetHeight(GetAttribVariant());
    return *Height;
}

void Tv2dText::MeasureText(Tv2dCanvas& canvas, double& width, double& height)
{
    TAttribScope scope(*this, canvas);
    const Tv2dDeviceSize size = canvas.TextExtent(Text, GetFontHeight(canvas), Angle);
    width = canvas.DeviceToWorldLength(size.Width);
    height = canvas.DeviceToWorldLength(size.Height);
}

void Tv2dText::GetAscentDescent(Tv2dCanvas& canvas, double& ascent, double& descent)
{
    TAttribScope scope(*this, canvas);
    ascent = GetHeightObject().GetAscent(canvas, Angle);
    descent = GetHeightObject().GetDescent(canvas, Angle);
}

Tv2dText::TPoints Tv2dText::Layout(Tv2dCanvas& canvas)
{
    double W = 0, H = 0, ascent = 0, descent = 0;
    MeasureText(canvas, W, H);
    GetAscentDescent(canvas, ascent, descent);
    int sx = 1, sy = 1;
    canvas.GetAxisDirections(sx, sy);
    // On an axis that runs the other way the box is mirrored, so that "left" and "top" keep their
    // meaning on the screen. The baseline lies the descent away from the bottom when y points up,
    // and the ascent away from the top when y points down.
    const double left = sx >= 0 ? 0 : W, right = sx >= 0 ? W : 0;
    const double bottom = sy >= 0 ? 0 : H, top = sy >= 0 ? H : 0, base = sy >= 0 ? descent : ascent;
    const double cx = W / 2, my = H / 2;
    TPoints p;
    p[0].SetXY(left, bottom);
    p[1].SetXY(cx, bottom);
    p[2].SetXY(right, bottom);
    p[3].SetXY(right, base);
    p[4].SetXY(right, my);
    p[5].SetXY(right, top);
    p[6].SetXY(cx, top);
    p[7].SetXY(left, top);
    p[8].SetXY(left, my);
    p[9].SetXY(left, base);
    p[10].SetXY(cx, my);
    p[11].SetXY(cx, base);
    // An anchor out of range counts as 7, the top left corner.
    const TgeoPoint2D anchor = p[size_t(Anchor >= 0 && Anchor < 12 ? Anchor : 7)];
    // One mirrored axis reverses the sense of rotation; two cancel out.
    const double r = double(sx * sy) * Angle;
    const double c = std::cos(r), s = std::sin(r);
    for (TgeoPoint2D& q : p)
    {
        // Taken relative to the anchor, so the anchor itself lands exactly on Position. With
        // height 4, descent 1, y up, angle 0 and anchor 7 at (0, 4), the baseline point (0, 1)
        // ends 3 below Position.
        const double x = SnapZero(q.X - anchor.X), y = SnapZero(q.Y - anchor.Y);
        q.SetXY(x * c - y * s + Position.X, x * s + y * c + Position.Y);
    }
    return p;
}

void Tv2dText::GetReferencePoint(Tv2dCanvas& canvas, double& x, double& y)
{
    const TPoints p = Layout(canvas);
    x = p[9].X;
    y = p[9].Y;
}

std::unique_ptr<TgeoPolygon2D> Tv2dText::GetOutline(Tv2dCanvas& canvas)
{
    const TPoints p = Layout(canvas);
    auto outline = TgeoPolygon2D::Create();
    for (int i : {0, 2, 5, 7})
        outline->AddPointOf(p[size_t(i)], 1e-6);
    return outline;
}

double Tv2dText::GetExtentHeight(Tv2dCanvas& canvas)
{
    const double saved = canvas.GetScale();
    // Measures at a fixed scale, so the result does not depend on the current zoom. The local
    // struct puts the old scale back even if Layout throws.
    canvas.SetScale(10000);
    struct TRestoreScale
    {
        Tv2dCanvas& c;
        double s;
        ~TRestoreScale() { c.SetScale(s); }
    } restore{canvas, saved};
    const TPoints p = Layout(canvas);
    return p[0].DistanceTo(p[7]);
}

double Tv2dText::GetDistance(Tv2dCanvas* canvas, double x, double y)
{
    // A hit gives 0 and everything else 1e10, with no distances between. Without a canvas the text
    // has no size and cannot be hit.
    if (!canvas)
        return 1e10;
    auto outline = GetOutline(*canvas);
    return outline->GetCount() >= 3 && outline->ContainsXY(x, y, 1e-6) ? 0 : 1e10;
}

bool Tv2dText::IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    if (!canvas)
        return false;
    auto outline = GetOutline(*canvas);
    return box.ContainsPolygon(*outline, 1e-6);
}

bool Tv2dText::CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    if (!canvas)
        return false;
    auto outline = GetOutline(*canvas);
    // The second test accepts a text lying wholly inside the box.
    return box.CrossesPolygon(*outline, 1e-6) || box.ContainsPolygon(*outline, 1e-6);
}

std::unique_ptr<Tv2dObject> Tv2dText::Clone() const
{
    auto c = std::make_unique<Tv2dText>(true);
    c->Assign(*this);
    return c;
}

void Tv2dText::Assign(const Tv2dObject& source)
{
    Tv2dObject::Assign(source);
    // A source of another class passes on just the base part.
    if (auto* s = dynamic_cast<const Tv2dText*>(&source); s && s != this)
    {
        Text = s->Text;
        Height->Assign(*s->Height);
        FixedHeight = s->FixedHeight;
        VertAlign = s->VertAlign;
        HorzAlign = s->HorzAlign;
        Anchor = s->Anchor;
        Angle = s->Angle;
        Position.SetXY(s->Position.X, s->Position.Y);
    }
}

void Tv2dText::AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    if (!canvas)
        return;
    const TPoints p = Layout(*canvas);
    for (int i : {0, 2, 5, 7})
        box.IncludePoint(p[size_t(i)]);
}

void Tv2dText::AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas)
{
    region.Path.AddPolygon(GetOutline(canvas), rgnOr);
}

void Tv2dText::Draw(Tv2dCanvas& canvas)
{
    if (!IsVisible())
        return;
    double x = 0, y = 0;
    GetReferencePoint(canvas, x, y); // measures with the crayon applied and restored
    TAttribScope scope(*this, canvas);
    // The point passed is the left end of the baseline, matching the alignment flags.
    canvas.TextOut(Text, taBaseline | taLeft, x, y, GetFontHeight(canvas), Angle);
}

void Tv2dText::DrawOutline(Tv2dCanvas& canvas)
{
    if (!IsVisible())
        return;
    Tv2dPolygon box(*GetOutline(canvas), false);
    box.DrawOutline(canvas);
}

void Tv2dText::Transform(const TgeoTransform2D& transformation)
{
    double ox = 0, oy = 0;
    // The image of the origin is subtracted below, which removes the translation from the
    // direction. For a quarter turn with a shift of (5, 0), the origin goes to (5, 0) and (1, 0)
    // to (5, 1), so angle 0 becomes 90 degrees.
    transformation.TransformPoint(ox, oy);
    Position.Transform(transformation);
    // A mirroring transformation moves the text but keeps its angle.
    if (!transformation.IsMirroring())
    {
        double ux = std::cos(Angle), uy = std::sin(Angle);
        transformation.TransformPoint(ux, uy);
        Angle = std::atan2(uy - oy, ux - ox);
    }
    if (!FixedHeight)
    {
        // Copy first, then set the flag: once FixedHeight is true, GetHeightObject returns Height
        // itself and the attribute's value would be lost. The copy also keeps the scaling away
        // from other texts that use the attribute.
        Height->Assign(GetHeightObject());
        FixedHeight = true;
    }
    Height->Transform(transformation);
}

} // namespace sy
