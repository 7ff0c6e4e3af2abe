/*
 * Implements copying, mirroring, transforming, display, storage and bounds for the drawing
 * entities. Clone makes an empty entity of the same kind and lets the virtual Assign fill it: the
 * base fields first, then the kind's own if the source has its type. WriteData writes the class
 * code and common fields before WriteOwn, whose field order ReadData must repeat. Display objects
 * are built from the current fields, with pens looked up by DepictionName. GetBounds hands one box
 * to AddBounds, which includes geometry already transformed.
 */
#include "Model/Figures/figBaseEntities.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/Figures/figEntities.h"
#include "Model/Figures/figEntityDepictions.h"
#include "Model/Figures/modCircles2D.h"
#include "Persistence/spInterfaced.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dExtTextAttribs.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dCircles.h"
#include "v2d/v2dDimLines.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolyHatch.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include <cmath>

namespace sy
{

namespace
{

TfigEntityDepictions& Pens()
{
    return TfigEntityDepictions::Instance();
}

// Zero counts as positive, so the result is 1 or -1 and can serve as a factor.
int AxisSign(double value)
{
    return value >= 0 ? 1 : -1;
}

// The level is set before ownership passes to the view. Callers that put crayons on the object
// themselves pass an empty crayon name.
void Add(Tv2dViewManager& viewManager, std::unique_ptr<Tv2dObject> object, TObject* owner,
         const std::string& crayon, int32_t level)
{
    object->Level = level;
    viewManager.AddObject(std::move(object), owner, crayon, 3, -1);
}

std::unique_ptr<Tv2dVectorFontHeight> VectorHeight(double height)
{
    auto h = std::make_unique<Tv2dVectorFontHeight>();
    h->SetHeights(height, height, height);
    return h;
}

// x and y are taken by value, so the transform changes local copies and not the entity.
void IncludeTransformed(TgeoBoundingBox2D& box, const TgeoTransform2D& t, double x, double y)
{
    t.TransformPoint(x, y);
    box.IncludeXY(x, y);
}
} // namespace

// ---------------------------------------------------------------- base

std::unique_ptr<TfigEntity> TfigEntity::Clone() const
{
    std::unique_ptr<TfigEntity> copy = CreateNew();
    copy->Assign(*this);
    return copy;
}

// EntityFlags is left out, so the target keeps its own. DepictionName is set directly, because
// SetDepictionName of a dimension line would also replace its text height.
void TfigEntity::Assign(const TfigEntity& source)
{
    DepictionName = source.DepictionName;
    DrawLevel = source.DrawLevel;
}

// The order is the record format: ReadEntity takes the code, ReadCommon the next three fields,
// ReadData the rest. The class must be registered before, since GetCode gives an empty string for
// an unknown one.
void TfigEntity::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteString(tag, TfigEntityClasses::Instance().GetCode(ClassType()), kFieldX);
    writer.WriteInteger(tag, EntityFlags, kFieldX);
    writer.WriteString(tag, DepictionName, kFieldX);
    writer.WriteInteger(tag, DrawLevel, kFieldX);
    WriteOwn(tag, writer);
}

// Stops at the first field that fails while earlier fields keep their new values, so the caller
// must drop the entity on false, as ReadEntity does.
bool TfigEntity::ReadCommon(IspDataBlockReader& reader)
{
    return reader.ReadInteger(EntityFlags) && reader.ReadString(DepictionName) &&
           reader.ReadInteger(DrawLevel);
}

// A null transform means the entity's own coordinates. An entity that includes nothing, such as an
// empty text, leaves the box as constructed.
std::unique_ptr<TgeoBoundingBox2D> TfigEntity::GetBounds(const TgeoTransform2D* transform) const
{
    auto box = std::make_unique<TgeoBoundingBox2D>();
    const TgeoTransform2D identity;
    AddBounds(*box, transform ? *transform : identity);
    return box;
}

// ---------------------------------------------------------------- point

void TfigPoint::Assign(const TfigEntity& source)
{
    TfigEntity::Assign(source);
    // A source of another kind gives just the common fields, and the position stays.
    if (auto* p = dynamic_cast<const TfigPoint*>(&source))
        Position = p->Position;
}

void TfigPoint::MirrorAtLine(const TgeoLine2D& line)
{
    Position.MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
}

void TfigPoint::Transform(const TgeoTransform2D& transform)
{
    Position.Transform(transform);
}

void TfigPoint::AddDisplayObjects(Tv2dViewManager& viewManager, TObject* owner)
{
    auto symbol = viewManager.Make<Tv2DPoint>(true, Position.X, Position.Y);
    Pens().ApplyCrayons(DepictionName, *symbol);
    Add(viewManager, std::move(symbol), owner, "", DrawLevel);
}

bool TfigPoint::ReadData(IspDataBlockReader& reader)
{
    return Position.ReadData(reader);
}

void TfigPoint::WriteOwn(uint32_t tag, IspFieldWriter& writer) const
{
    Position.WriteData(static_cast<int32_t>(tag), writer);
}

void TfigPoint::AddBounds(TgeoBoundingBox2D& box, const TgeoTransform2D& transform) const
{
    IncludeTransformed(box, transform, Position.X, Position.Y);
}

// ---------------------------------------------------------------- line

void TfigLine::Assign(const TfigEntity& source)
{
    TfigEntity::Assign(source);
    if (auto* l = dynamic_cast<const TfigLine*>(&source))
    {
        Line.AssignPoints(l->Line);
        LineKind = l->LineKind;
    }
}

void TfigLine::MirrorAtLine(const TgeoLine2D& line)
{
    Line.MirrorAt(line);
}

void TfigLine::Transform(const TgeoTransform2D& transform)
{
    Line.Transform(transform);
}

// Sets the level itself, because the result goes to the view without passing through Add.
std::unique_ptr<Tv2dObject> TfigLine::MakeDisplayObject(Tv2dViewManager& viewManager) const
{
    auto shown = viewManager.Make<Tv2dLine>(LineKind, Line.P1.X, Line.P1.Y, Line.P2.X, Line.P2.Y, true);
    shown->Level = DrawLevel;
    return shown;
}

void TfigLine::AddDisplayObjects(Tv2dViewManager& viewManager, TObject* owner)
{
    viewManager.AddObject(MakeDisplayObject(viewManager), owner, Pens().GetLineCrayon(DepictionName), 3, -1);
}

bool TfigLine::ReadData(IspDataBlockReader& reader)
{
    int32_t code = 0;
    if (!reader.ReadInteger(code))
        return false;
    // stored 0 segment, 1 ray, 2 straight line; anything else is straight
    LineKind = code == 0 ? lkSegment : code == 1 ? lkRay : lkStraight;
    return Line.ReadData(reader);
}

void TfigLine::WriteOwn(uint32_t tag, IspFieldWriter& writer) const
{
    // Record and enum swap 1 and 2: lkRay is 2 in memory and written as 1, lkStraight is 1 and
    // written as 2. ReadData maps them back, so both conversions must change together.
    writer.WriteInteger(tag, LineKind == lkSegment ? 0 : LineKind == lkRay ? 1 : 2, kFieldX);
    Line.WriteData(static_cast<int32_t>(tag), writer);
}

// Rays and straight lines count with their two defining points, as their endless part has no
// finite box.
void TfigLine::AddBounds(TgeoBoundingBox2D& box, const TgeoTransform2D& transform) const
{
    IncludeTransformed(box, transform, Line.P1.X, Line.P1.Y);
    IncludeTransformed(box, transform, Line.P2.X, Line.P2.Y);
}

// ---------------------------------------------------------------- polyline

void TfigPolyline::Assign(const TfigEntity& source)
{
    TfigEntity::Assign(source);
    if (auto* p = dynamic_cast<const TfigPolyline*>(&source))
    {
        Polygon.Assign(p->Polygon);
        Closed = p->Closed;
        Outlined = p->Outlined;
        Filled = p->Filled;
    }
}

void TfigPolyline::MirrorAtLine(const TgeoLine2D& line)
{
    Polygon.MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
}

void TfigPolyline::Transform(const TgeoTransform2D& transform)
{
    Polygon.Transform(transform);
}

// Outline and fill become separate display objects, the outline first. Switching hatches off in
// the overlay options drops the fill but keeps the outline; with Outlined and Filled both false
// nothing is added.
void TfigPolyline::AddDisplayObjects(Tv2dViewManager& viewManager, TObject* owner)
{
    if (Outlined)
        Add(viewManager, viewManager.Make<Tv2dPolyline>(Polygon, Closed, true), owner,
            Pens().GetLineCrayon(DepictionName), DrawLevel);
    if (Filled && TfigOverlayOptions::Instance().GetDepictHatches())
    {
        auto hatch = viewManager.Make<Tv2dPolyHatch>(Polygon, true);
        // The hatch draws no border, so Outlined alone decides whether an edge appears.
        hatch->SetOutlined(false);
        Pens().ApplyCrayons(DepictionName, *hatch);
        Add(viewManager, std::move(hatch), owner, "", DrawLevel);
    }
}

bool TfigPolyline::ReadData(IspDataBlockReader& reader)
{
    // The record order is Closed, Filled, Outlined, unlike the order of the members. WriteOwn must
    // keep to it: swapped booleans would still read without an error.
    return reader.ReadBoolean(Closed) && reader.ReadBoolean(Filled) && reader.ReadBoolean(Outlined) &&
           Polygon.ReadData(reader);
}

void TfigPolyline::WriteOwn(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteBoolean(tag, Closed, kFieldX);
    writer.WriteBoolean(tag, Filled, kFieldX);
    writer.WriteBoolean(tag, Outlined, kFieldX);
    Polygon.WriteData(static_cast<int32_t>(tag), writer);
}

void TfigPolyline::AddBounds(TgeoBoundingBox2D& box, const TgeoTransform2D& transform) const
{
    for (int i = 0; i < Polygon.GetCount(); ++i)
        IncludeTransformed(box, transform, Polygon.Vertex(i).X, Polygon.Vertex(i).Y);
}

// ---------------------------------------------------------------- circle

namespace figBaseEntities
{

void TfigCircle::Assign(const TfigEntity& source)
{
    TfigEntity::Assign(source);
    if (auto* c = dynamic_cast<const TfigCircle*>(&source))
    {
        Circle = c->Circle;
        Filled = c->Filled;
    }
}

void TfigCircle::MirrorAtLine(const TgeoLine2D& line)
{
    Circle.MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
}

void TfigCircle::Transform(const TgeoTransform2D& transform)
{
    Circle.Transform(transform);
}

void TfigCircle::AddDisplayObjects(Tv2dViewManager& viewManager, TObject* owner)
{
    auto shown = viewManager.Make<Tv2dCircle>(Circle, true);
    shown->Filled = Filled;
    if (Filled)
    {
        Pens().ApplyCrayons(DepictionName, *shown);
        shown->SetFillCrayon(Pens().GetFillCrayon(DepictionName));
    }
    Add(viewManager, std::move(shown), owner, Pens().GetLineCrayon(DepictionName), DrawLevel);
}

bool TfigCircle::ReadData(IspDataBlockReader& reader)
{
    return reader.ReadBoolean(Filled) && Circle.ReadData(reader);
}

void TfigCircle::WriteOwn(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteBoolean(tag, Filled, kFieldX);
    Circle.WriteData(static_cast<int32_t>(tag), writer);
}

void TfigCircle::AddBounds(TgeoBoundingBox2D& box, const TgeoTransform2D& transform) const
{
    // The transform works in place and the method is const, so a copy is placed. The full extent
    // matters, not the centre: centre (5, 5) and radius 2 span 3 to 7 on both axes.
    TgeoCircle2D placed = Circle;
    placed.Transform(transform);
    box.IncludeCircle(placed);
}

} // namespace figBaseEntities

// ---------------------------------------------------------------- arc

void TfigArc::Assign(const TfigEntity& source)
{
    TfigEntity::Assign(source);
    if (auto* a = dynamic_cast<const TfigArc*>(&source))
        Arc.AssignArc(a->Arc);
}

void TfigArc::MirrorAtLine(const TgeoLine2D& line)
{
    Arc.MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
}

void TfigArc::Transform(const TgeoTransform2D& transform)
{
    Arc.Transform(transform);
}

void TfigArc::AddDisplayObjects(Tv2dViewManager& viewManager, TObject* owner)
{
    auto shown = viewManager.Make<Tv2dArc>(true);
    shown->Arc.AssignArc(Arc);
    Add(viewManager, std::move(shown), owner, Pens().GetLineCrayon(DepictionName), DrawLevel);
}

bool TfigArc::ReadData(IspDataBlockReader& reader)
{
    if (!Arc.ReadData(reader))
        return false;
    ReduceArcAngles(Arc);
    return true;
}

void TfigArc::WriteOwn(uint32_t tag, IspFieldWriter& writer) const
{
    Arc.WriteData(static_cast<int32_t>(tag), writer);
}

void TfigArc::AddBounds(TgeoBoundingBox2D& box, const TgeoTransform2D& transform) const
{
    // The arc itself is measured and not its end points, because it can bulge beyond them: a half
    // circle from (1, 0) over (0, 1) to (-1, 0) reaches y = 1.
    TgeoArc2D placed;
    placed.AssignArc(Arc);
    placed.Transform(transform);
    box.IncludeArc(placed);
}

// ---------------------------------------------------------------- dimension line

void TfigDimLine::SetDepictionName(const std::string& name)
{
    TfigEntity::SetDepictionName(name);
    // Replaces a height that was scaled by Transform or read from a record, so a caller that wants
    // its own height must set it after the name.
    TextHeight = Pens().GetTextHeight(name);
}

void TfigDimLine::Assign(const TfigEntity& source)
{
    TfigEntity::Assign(source);
    if (auto* d = dynamic_cast<const TfigDimLine*>(&source))
    {
        DirectionLine.AssignPoints(d->DirectionLine);
        Points.AssignList(d->Points);
        TextHeight = d->TextHeight;
    }
}

void TfigDimLine::MirrorAtLine(const TgeoLine2D& line)
{
    DirectionLine.MirrorAt(line);
    Points.MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
}

void TfigDimLine::Transform(const TgeoTransform2D& transform)
{
    // The text grows with the geometry: a height of 0.25 under a scale of 2 becomes 0.5.
    TextHeight *= transform.GetScale();
    DirectionLine.Transform(transform);
    for (int i = 0; i < Points.GetCount(); ++i)
        Points.GetPoint(i)->Transform(transform);
}

void TfigDimLine::AddDisplayObjects(Tv2dViewManager& viewManager, TObject* owner)
{
    // A dimension measures from point to point, so fewer than two points give nothing to show.
    if (Points.GetCount() < 2)
        return;
    Tv2dDimLine chain(1.0, 1.0);
    chain.SetDirectionPoints(DirectionLine.P1, DirectionLine.P2);
    for (int i = 0; i < Points.GetCount(); ++i)
        chain.AddPoint(*Points.GetPoint(i));
    // the marks keep bound style 0
    chain.SetForcedBounds(false);
    // Zero, the default of a new entity, leaves the font height of the chain as it is.
    if (TextHeight > 0)
        chain.SetFontHeight(VectorHeight(TextHeight));
    chain.SetMarkSize(0.01);
    chain.SetOverhang(0);
    // The factor fits the zero decimals set below: 1.25 times 1000 is 1250, which needs none.
    chain.SetValueFactor(1000.0);
    chain.SetTextStyle(1);
    chain.SetDecimals(0);
    // The two signs are multiplied into one factor below: 1 and -1 give -1, a view mirrored in one
    // axis, while two negative axes give 1, as a half turn does not mirror. Without a canvas both
    // stay 1.
    int xDir = 1, yDir = 1;
    if (viewManager.Canvas)
        viewManager.Canvas->GetAxisDirections(xDir, yDir);
    chain.AddToView(viewManager, Pens().GetLineCrayon(DepictionName), Pens().GetTextCrayon(DepictionName),
                    AxisSign(xDir) * AxisSign(yDir), -1, owner, DrawLevel, this);
}

bool TfigDimLine::ReadData(IspDataBlockReader& reader)
{
    return reader.ReadDouble(TextHeight) && DirectionLine.ReadData(reader) && Points.ReadData(reader);
}

void TfigDimLine::WriteOwn(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteDouble(tag, TextHeight, kFieldX);
    DirectionLine.WriteData(static_cast<int32_t>(tag), writer);
    Points.WriteData(static_cast<int32_t>(tag), writer);
}

// Bounds the dimension line, not the measured points: each point is projected onto the direction
// line and its foot is included. With P1 (0, 0), P2 (10, 0) and the point (3, 4), t is 30 / 100 =
// 0.3 and (3, 0) goes into the box. The text is not counted.
void TfigDimLine::AddBounds(TgeoBoundingBox2D& box, const TgeoTransform2D& transform) const
{
    const double dx = DirectionLine.P2.X - DirectionLine.P1.X, dy = DirectionLine.P2.Y - DirectionLine.P1.Y;
    const double length2 = dx * dx + dy * dy;
    for (int i = 0; i < Points.GetCount(); ++i)
    {
        const TgeoPoint2D& p = *Points.GetPoint(i);
        double t = 0;
        // A direction line shorter than about 1e-6 has no usable direction, and an overflowing
        // length could make the quotient NaN. In both cases t stays 0 and P1 is included.
        if (length2 > 1e-12 && std::isfinite(length2))
            t = ((p.X - DirectionLine.P1.X) * dx + (p.Y - DirectionLine.P1.Y) * dy) / length2;
        IncludeTransformed(box, transform, DirectionLine.P1.X + t * dx, DirectionLine.P1.Y + t * dy);
    }
}

// ---------------------------------------------------------------- text

void TfigText::Assign(const TfigEntity& source)
{
    TfigEntity::Assign(source);
    if (auto* t = dynamic_cast<const TfigText*>(&source))
    {
        Text = t->Text;
        Anchor = t->Anchor;
        Angle = t->Angle;
        TextHeight = t->TextHeight;
        HorzAlign = t->HorzAlign;
        VertAlign = t->VertAlign;
        AxisDirections = t->AxisDirections;
    }
}

// Keeps just the signs, so (-3.5, 0) is stored as (-1, 1). AddBounds lays the text out in these
// axes, while MakeDisplayObject asks the canvas of the view.
void TfigText::SetAxisDirections(double x, double y)
{
    AxisDirections.SetXY(AxisSign(x), AxisSign(y));
}

void TfigText::MirrorAtLine(const TgeoLine2D& line)
{
    const double c = std::cos(Angle), s = std::sin(Angle);
    // Noted before Angle changes. The margin keeps a vertical text, whose cosine is zero up to
    // rounding, from counting as rightwards.
    const bool rightwards = c > 1e-6;
    TgeoPoint2D anchor = Anchor;
    // A second point one unit along the text: once both points are mirrored, their difference is
    // the mirrored direction.
    TgeoPoint2D aux(Anchor.X + c, Anchor.Y + s);
    anchor.MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
    aux.MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
    Anchor = anchor;
    const double dx = aux.X - anchor.X, dy = aux.Y - anchor.Y;
    // The angle is taken from the reversed difference, and a rightwards text that would then read
    // leftwards gets another half turn below. For angle 0 mirrored in a horizontal line the
    // difference is (1, 0), the reversed angle a half turn with cosine -1, and the correction
    // brings it back to 0.
    Angle = std::atan2(-dy, -dx);
    if (!rightwards)
        return;
    if (std::cos(Angle) < -1e-6)
        Angle = std::atan2(-std::sin(Angle), -std::cos(Angle));
    else
    {
        if (HorzAlign == 0 || HorzAlign == 2)
            HorzAlign = static_cast<uint8_t>(2 - HorzAlign);
        if (VertAlign == 0 || VertAlign == 3)
            VertAlign = static_cast<uint8_t>(3 - VertAlign);
    }
}

void TfigText::Transform(const TgeoTransform2D& transform)
{
    Anchor.Transform(transform);
    Angle = transform.TransformAngle(Angle);
    TextHeight *= transform.GetScale();
}

void TfigText::AddDisplayObjects(Tv2dViewManager& viewManager, TObject* owner)
{
    // The text already carries its crayon, so the view gets an empty name.
    viewManager.AddObject(MakeDisplayObject(viewManager), owner, "", 3, -1);
}

// Without a crayon of that name the text is shown without one. The call qualified with Tv2dObject
// bypasses virtual dispatch, so an override in a derived class is not entered.
std::unique_ptr<Tv2dObject> TfigText::MakeDisplayObject(Tv2dViewManager& viewManager) const
{
    int xDir = 1, yDir = 1;
    if (viewManager.Canvas)
        viewManager.Canvas->GetAxisDirections(xDir, yDir);
    auto shown = viewManager.Make<Tv2dNewText>(true);
    shown->SetText(Text, Anchor.X, Anchor.Y, Angle, yDir >= 0 ? 1.0 : -1.0);
    // the crayon without its height: the text's own height is set next,
    // what the crayon's would have been adopted for only to be dropped
    if (Tv2dAttribNode* crayon = Tv2dCrayons::Instance().Find(Pens().GetTextCrayon(DepictionName)))
        shown->Tv2dObject::SetAttribNode(crayon);
    shown->SetFontHeight(VectorHeight(TextHeight));
    shown->SetVertAlign(VertAlign);
    shown->SetHorzAlign(HorzAlign);
    shown->Level = DrawLevel;
    return shown;
}

bool TfigText::ReadData(IspDataBlockReader& reader)
{
    // The record holds the alignments as integers, the entity as bytes. They are stored after the
    // whole read has succeeded, whereas text, height, anchor, axes and angle are read in place and
    // may be changed when the read fails.
    int32_t horz = 0, vert = 0;
    if (!reader.ReadString(Text) || !reader.ReadDouble(TextHeight) || !Anchor.ReadData(reader) ||
        !AxisDirections.ReadData(reader) || !reader.ReadDouble(Angle) || !reader.ReadInteger(horz) ||
        !reader.ReadInteger(vert))
        return false;
    HorzAlign = static_cast<uint8_t>(horz);
    VertAlign = static_cast<uint8_t>(vert);
    return true;
}

void TfigText::WriteOwn(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteString(tag, Text, kFieldX);
    writer.WriteDouble(tag, TextHeight, kFieldX);
    Anchor.WriteData(static_cast<int32_t>(tag), writer);
    AxisDirections.WriteData(static_cast<int32_t>(tag), writer);
    writer.WriteDouble(tag, Angle, kFieldX);
    writer.WriteInteger(tag, HorzAlign, kFieldX);
    writer.WriteInteger(tag, VertAlign, kFieldX);
}

// The extent of a text depends on its font, so a temporary text object is asked for its outline on
// a recording canvas and no view is needed. The outline's vertices are transformed one by one, so
// a turned text is bounded by its turned outline.
void TfigText::AddBounds(TgeoBoundingBox2D& box, const TgeoTransform2D& transform) const
{
    if (Text.empty())
        return;
    // laid out at a fixed scale in the axes the text was placed in
    Tv2dRecordingCanvas device(dkScreen, 1000, 1000);
    Tv2dCanvas canvas(device, dkScreen);
    canvas.SetViewport({0, 0, 1000, 1000});
    canvas.SetScale(2000.0);
    canvas.SetAxisDirections(AxisSign(AxisDirections.X), AxisSign(AxisDirections.Y));
    Tv2dNewText text(true);
    text.SetText(Text, Anchor.X, Anchor.Y, Angle, 1.0);
    // The crayon comes before the height, so that the entity's own height is the last one set.
    text.SetCrayon(Pens().GetTextCrayon(DepictionName));
    text.SetFontHeight(VectorHeight(TextHeight));
    text.SetVertAlign(VertAlign);
    text.SetHorzAlign(HorzAlign);
    std::unique_ptr<TgeoPolygon2D> outline = text.GetOutline(&canvas);
    // Without an outline the anchor stands in, so the text still marks its place.
    if (!outline || outline->GetCount() == 0)
    {
        IncludeTransformed(box, transform, Anchor.X, Anchor.Y);
        return;
    }
    for (int i = 0; i < outline->GetCount(); ++i)
        IncludeTransformed(box, transform, outline->Vertex(i).X, outline->Vertex(i).Y);
}

} // namespace sy
