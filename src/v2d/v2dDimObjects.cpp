/*
 * Implements display objects that label themselves: a line with its length written on it, an arc
 * with optional arrow heads, and an arc with its angle. Texts and arrows are owned sub-objects
 * whose place and content are derived from the line or arc. UpdateText and UpdateArrows refresh
 * them and have to run before a sub-object is drawn or measured, because a change of geometry does
 * not reach it otherwise. Text angles depend on the axis directions of the canvas, so the refresh
 * is repeated for each use rather than done once.
 */
#include "v2d/v2dDimObjects.h"

#include "v2d/Render/v2dCanvas.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "v2d/v2dPolygons.h"

#include "Geometry2D/geoPolygon2D.h"
#include "Utils/utlFormat.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sy
{

namespace
{

// Works on a box of its own, so that the text is widened and not what box already holds. Half the
// text height is added left and right: a text 10 wide and 4 high grows by 2 at each end to 14. An
// invalid text box adds nothing.
void AddWidenedDirtyBounds(Tv2dNewText& text, TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    TgeoBoundingBox2D b;
    text.AddDirtyBounds(b, canvas);
    if (!b.IsValid())
        return;
    const double half = (b.MaxY - b.MinY) / 2;
    box.IncludeXY(b.MinX - half, b.MinY);
    box.IncludeXY(b.MaxX + half, b.MaxY);
}
} // namespace

// ---------------------------------------------------------------- distance line

Tv2dDistanceLine::Tv2dDistanceLine(bool pickable)
    : Tv2dArrowedSection(pickable), Text(std::make_unique<Tv2dNewText>(pickable))
{
}

Tv2dDistanceLine::~Tv2dDistanceLine() = default;

// The values are stored as given; UpdateText clamps them when it next writes the number.
void Tv2dDistanceLine::SetNumberFormat(int32_t digits, int32_t precision, double factor)
{
    Digits = digits;
    Precision = precision;
    ValueFactor = factor;
}

// Reorients Line itself, hence not const. If exactly one canvas axis is reversed the view is
// mirrored and the angle is taken the other way round: 30 degrees becomes 330. Two reversed axes
// multiply to 1 and leave it alone.
double Tv2dDistanceLine::GetTextAngle(const Tv2dCanvas* canvas)
{
    Line->OrientByQuadrant(1, 1, 1e-6);
    const double a = Line->GetAngle();
    int sx = 1, sy = 1;
    if (canvas)
        canvas->GetAxisDirections(sx, sy);
    return sx * sy < 1 ? 2 * std::numbers::pi - a : a;
}

// Rebuilds the label from the line: alignment, number, middle point and angle. Values set on Text
// directly are overwritten by this, so settings belong in the fields of this class.
void Tv2dDistanceLine::UpdateText(const Tv2dCanvas* canvas)
{
    Line->OrientByQuadrant(1, 1, 1e-6);
    Text->SetHorzAlign(1);
    // TextSide 0, 1 and anything else give the alignments 3, 0 and 2.
    Text->SetVertAlign(TextSide == 0 ? 3 : TextSide == 1 ? 0 : 2);
    const double angle = GetTextAngle(canvas);
    const double mx = (Line->P1.X + Line->P2.X) / 2, my = (Line->P1.Y + Line->P2.Y) / 2;
    // The clamps hold the digits to 0 to 18 and the precision to 1 to 18, whatever SetNumberFormat
    // stored.
    Text->SetText(FloatToStrFixed(Line->GetLength() * ValueFactor, std::clamp(Digits, 0, 18),
                                  std::clamp(Precision, 1, 18)),
                  mx, my, angle, 1);
    Text->SetPixelHeight(TextPixels);
    Text->SetState(State);
    // a text crayon of its own stays; otherwise the text takes the line's
    if (AttribNode && !Text->AttribNode)
        Text->SetAttribNode(AttribNode);
}

// Line and label must both lie inside. Without a canvas the label is not updated, so the line
// alone decides.
bool Tv2dDistanceLine::IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    if (!canvas)
        return Tv2dArrowedSection::IsInsideBox(box, canvas);
    UpdateText(canvas);
    return Tv2dArrowedSection::IsInsideBox(box, canvas) && Text->IsInsideBox(box, canvas);
}

// Here either part is enough, so a box that touches just the label also hits the object.
bool Tv2dDistanceLine::CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    if (!canvas)
        return Tv2dArrowedSection::CrossesBox(box, canvas);
    UpdateText(canvas);
    return Tv2dArrowedSection::CrossesBox(box, canvas) || Text->CrossesBox(box, canvas);
}

std::unique_ptr<Tv2dObject> Tv2dDistanceLine::Clone() const
{
    auto c = std::make_unique<Tv2dDistanceLine>(true);
    c->Assign(*this);
    return c;
}

// Copies into the Text this object already owns, so the two lines do not share a label.
void Tv2dDistanceLine::Assign(const Tv2dObject& source)
{
    if (&source == this)
        return;
    Tv2dArrowedSection::Assign(source);
    if (auto* s = dynamic_cast<const Tv2dDistanceLine*>(&source))
    {
        Text->Assign(*s->Text);
        Digits = s->Digits;
        Precision = s->Precision;
        TextSide = s->TextSide;
        ValueFactor = s->ValueFactor;
        TextPixels = s->TextPixels;
    }
}

// Without a canvas the label still counts, with the content and place of its last update.
void Tv2dDistanceLine::AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    if (canvas)
        UpdateText(canvas);
    Tv2dArrowedSection::AddBounds(box, canvas);
    Text->AddBounds(box, canvas);
}

// Calls the Tv2dLine version directly, passing over Tv2dArrowedSection, and then adds the label
// with its side margin.
void Tv2dDistanceLine::AddDirtyBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    if (canvas)
        UpdateText(canvas);
    Tv2dLine::AddDirtyBounds(box, canvas);
    AddWidenedDirtyBounds(*Text, box, canvas);
}

void Tv2dDistanceLine::AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas)
{
    UpdateText(&canvas);
    Tv2dArrowedSection::AddToClipRegion(region, canvas);
    Text->AddToClipRegion(region, canvas);
}

// The update comes first, so that line and label are drawn from the same geometry; the label is
// drawn last and lies on top.
void Tv2dDistanceLine::Draw(Tv2dCanvas& canvas)
{
    UpdateText(&canvas);
    Tv2dArrowedSection::Draw(canvas);
    Text->Draw(canvas);
}

void Tv2dDistanceLine::DrawOutline(Tv2dCanvas& canvas)
{
    UpdateText(&canvas);
    Tv2dArrowedSection::DrawOutline(canvas);
    Text->DrawOutline(canvas);
}

// ---------------------------------------------------------------- arrowed arc

Tv2dArrowedArc::Tv2dArrowedArc(bool pickable) : Tv2dArc(pickable)
{
    // Both arrows exist for the life of the object and ArrowOn decides which are shown, so
    // UpdateArrows needs no null checks.
    Arrows[0] = std::make_unique<Tv2dArrow>(pickable);
    Arrows[1] = std::make_unique<Tv2dArrow>(pickable);
}

Tv2dArrowedArc::~Tv2dArrowedArc() = default;

void Tv2dArrowedArc::SetArrowEnds(bool atStart, bool atEnd)
{
    ArrowOn = {uint8_t(atStart ? 1 : 0), uint8_t(atEnd ? 1 : 0)};
}

// Only the directions from the centre to the two points count, as the radius is given separately.
// Centre (0, 0), points (5, 0) and (0, 2) and radius 1 give an arc from 0 to pi/2.
void Tv2dArrowedArc::SetFromPoints(double cx, double cy, double x1, double y1, double x2, double y2,
                                   double radius)
{
    SetArc(cx, cy, radius, std::atan2(y1 - cy, x1 - cx), std::atan2(y2 - cy, x2 - cx));
}

// Sets each arrow on the tangent at its end, pointing out of the arc. For an arc from 0 to pi/2
// the start arrow heads along -pi/2, that is (0, -1), and the end arrow along pi, that is (-1, 0).
void Tv2dArrowedArc::UpdateArrows(Tv2dCanvas*)
{
    const double s = Arc.GetStartAngle() - std::numbers::pi / 2, e = Arc.GetEndAngle() + std::numbers::pi / 2;
    const TgeoPoint2D& p = Arc.GetStartPoint();
    Arrows[0]->SetArrow(p.X, p.Y, std::cos(s), std::sin(s));
    const TgeoPoint2D& q = Arc.GetEndPoint();
    Arrows[1]->SetArrow(q.X, q.Y, std::cos(e), std::sin(e));
    for (auto& a : Arrows)
    {
        a->SetState(State);
        // The arrows take over the arc's node at every update, even if they have one of their own.
        if (AttribNode)
            a->SetAttribNode(AttribNode);
    }
}

std::unique_ptr<Tv2dObject> Tv2dArrowedArc::Clone() const
{
    auto c = std::make_unique<Tv2dArrowedArc>(true);
    c->Assign(*this);
    return c;
}

void Tv2dArrowedArc::Assign(const Tv2dObject& source)
{
    if (&source == this)
        return;
    Tv2dArc::Assign(source);
    if (auto* s = dynamic_cast<const Tv2dArrowedArc*>(&source))
    {
        // The arrows are copied in place, so each arc keeps its own pair.
        Arrows[0]->Assign(*s->Arrows[0]);
        Arrows[1]->Assign(*s->Arrows[1]);
        // The arrow flags too: a clone (a query result) shows the same ends.
        ArrowOn = s->ArrowOn;
    }
}

// Both arrows are updated, but a hidden one is left out and does not enlarge the bounds.
void Tv2dArrowedArc::AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    UpdateArrows(canvas);
    Tv2dArc::AddBounds(box, canvas);
    for (int i = 0; i < 2; ++i)
        if (ArrowOn[size_t(i)])
            Arrows[size_t(i)]->AddBounds(box, canvas);
}

void Tv2dArrowedArc::AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas)
{
    UpdateArrows(&canvas);
    Tv2dArc::AddToClipRegion(region, canvas);
    for (int i = 0; i < 2; ++i)
        if (ArrowOn[size_t(i)])
            Arrows[size_t(i)]->AddToClipRegion(region, canvas);
}

void Tv2dArrowedArc::Draw(Tv2dCanvas& canvas)
{
    UpdateArrows(&canvas);
    Tv2dArc::Draw(canvas);
    for (int i = 0; i < 2; ++i)
        if (ArrowOn[size_t(i)])
            Arrows[size_t(i)]->Draw(canvas);
}

void Tv2dArrowedArc::DrawOutline(Tv2dCanvas& canvas)
{
    UpdateArrows(&canvas);
    Tv2dArc::DrawOutline(canvas);
    for (int i = 0; i < 2; ++i)
        if (ArrowOn[size_t(i)])
            Arrows[size_t(i)]->DrawOutline(canvas);
}

// ---------------------------------------------------------------- angle arc

Tv2dAngleArc::Tv2dAngleArc() : Tv2dArrowedArc(false), Text(std::make_unique<Tv2dNewText>(false)) {}

Tv2dAngleArc::~Tv2dAngleArc() = default;

// Writes the absolute sweep in degrees with two decimals, so pi/4 gives 45.00. The blanks on both
// sides are part of the text, and the two escaped bytes are the degree sign in UTF-8.
std::string Tv2dAngleArc::AngleText() const
{
    const double b = std::abs(Arc.GetEndAngle() - Arc.GetStartAngle());
    std::string text(" ");
    text.append(FloatToStrFixed(b * 180 / std::numbers::pi, 2, 10));
    text.append("\xC2\xB0 ");
    return text;
}

// Places the label after the arrows, on the arc at the middle of the sweep. Draw, DrawOutline,
// AddBounds and AddToClipRegion do not call this themselves; they count on the base version doing
// so before they use Text.
void Tv2dAngleArc::UpdateArrows(Tv2dCanvas* canvas)
{
    Tv2dArrowedArc::UpdateArrows(canvas);
    const double s = Arc.GetStartAngle(), b = std::abs(Arc.GetEndAngle() - s);
    double c = s + b / 2;
    double px = 0, py = 0;
    // Taken before c may gain half a turn below, which would move the point to the opposite side
    // of the circle.
    Arc.PointAtAngle(px, py, c);
    // The stored angles may lie anywhere in two turns: the half the middle
    // direction points into is decided on its angle in (-pi, pi].
    double half = std::remainder(c, 2 * std::numbers::pi);
    // std::remainder can return -pi itself, which is moved to pi so that one direction has one
    // value.
    if (half <= -std::numbers::pi)
        half += 2 * std::numbers::pi;
    // A text along a direction in the left half would read upside down, so it is turned by pi and
    // its alignment swapped to stay on the same side of the arc. An arc from 170 to 190 degrees
    // has its middle at 180, and the text angle becomes 360. A middle of pi/2 is kept, while -pi/2
    // is turned to pi/2.
    if (half <= -std::numbers::pi / 2 || half > std::numbers::pi / 2)
    {
        // A TextSide other than 0 or 1 leaves the horizontal alignment as it was.
        if (TextSide == 0)
            Text->SetHorzAlign(0);
        else if (TextSide == 1)
            Text->SetHorzAlign(2);
        c += std::numbers::pi;
    }
    else if (TextSide == 0)
        Text->SetHorzAlign(2);
    else if (TextSide == 1)
        Text->SetHorzAlign(0);
    int sx = 1, sy = 1;
    if (canvas)
        canvas->GetAxisDirections(sx, sy);
    Text->SetVertAlign(2);
    // The product of the axis directions negates the angle when exactly one axis is reversed.
    Text->SetText(AngleText(), px, py, double(sx * sy) * c, 1);
    Text->SetPixelHeight(TextPixels);
    Text->SetState(State);
}

std::unique_ptr<Tv2dObject> Tv2dAngleArc::Clone() const
{
    auto c = std::make_unique<Tv2dAngleArc>();
    c->Assign(*this);
    return c;
}

void Tv2dAngleArc::Assign(const Tv2dObject& source)
{
    if (&source == this)
        return;
    Tv2dArrowedArc::Assign(source);
    if (auto* s = dynamic_cast<const Tv2dAngleArc*>(&source))
    {
        // The label is copied too, although its string and place are derived, so that a copy is
        // complete before its first update.
        Text->Assign(*s->Text);
        TextSide = s->TextSide;
        TextPixels = s->TextPixels;
    }
    // Set last, after the base class has copied its fields, so that an angle arc stays unpickable
    // whatever the source was.
    Pickable = false;
}

void Tv2dAngleArc::AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    Tv2dArrowedArc::AddBounds(box, canvas);
    Text->AddBounds(box, canvas);
}

// Calls the Tv2dObject version, passing over the arc classes, so the update is made here. Without
// a canvas the label box is the one from the last update.
void Tv2dAngleArc::AddDirtyBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    if (canvas)
        UpdateArrows(canvas);
    Tv2dObject::AddDirtyBounds(box, canvas);
    AddWidenedDirtyBounds(*Text, box, canvas);
}

void Tv2dAngleArc::AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas)
{
    Tv2dArrowedArc::AddToClipRegion(region, canvas);
    Text->AddToClipRegion(region, canvas);
}

void Tv2dAngleArc::Draw(Tv2dCanvas& canvas)
{
    Tv2dArrowedArc::Draw(canvas);
    Text->Draw(canvas);
}

void Tv2dAngleArc::DrawOutline(Tv2dCanvas& canvas)
{
    Tv2dArrowedArc::DrawOutline(canvas);
    Text->DrawOutline(canvas);
}

} // namespace sy
