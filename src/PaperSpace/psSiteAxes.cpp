/*
 * Places a site axis in a plan's view as the part of its line between two parameters, with a round
 * head and the axis name at the start. Update cuts the range to the view's boundary, MoveGrip sets
 * one end by hand, and reader and writer store both ends. GetLine turns the range into a line that
 * both the painter and the bounds start from, and SiteAxisHeadCentre places the head for both, so
 * the box fits what is drawn.
 */
#include "PaperSpace/psSiteAxes.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPoint2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/modSiteAxes.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spInterfaced.h"
#include "Persistence/spWriter.h"
#include "v2d/v2dCircles.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{

constexpr uint32_t kTagRange = 0x10000003;
// Shorter axes have no direction to speak of.
constexpr double kMinAxisLength = 1e-9;

TpsSiteAxisViewRef* CheckedAxisRef(TObject* object)
{
    auto* ref = dynamic_cast<TpsSiteAxisViewRef*>(object);
    SY_ASSERT(ref != nullptr, "PaperSpace\\psSiteAxes: object of the wrong class");
    return ref;
}

// A NaN passes through both comparisons unchanged, so callers have to test for finite values
// first.
double Clamp01(double value)
{
    return std::min(std::max(value, 0.0), 1.0);
}

std::string VariantOf(const TmodSiteAxisRef2D& ref)
{
    return ref.DepictionName;
}

} // namespace

// Puts the centre one radius beyond P1, away from P2, so that the circle touches the start of the
// line. For P1 (0, 0), P2 (3, 4) and radius 1 the length is 5 and the centre is (-0.6, -0.8).
void SiteAxisHeadCentre(const TgeoLine2D& line, double radius, double& x, double& y)
{
    double dx = line.P2.X - line.P1.X, dy = line.P2.Y - line.P1.Y;
    const double length = std::hypot(dx, dy);
    x = line.P1.X;
    y = line.P1.Y;
    // A line too short, or with a length that is NaN or infinite, leaves the centre on P1. The
    // negated comparison is what catches the NaN.
    if (!(length > kMinAxisLength) || !std::isfinite(length))
        return;
    x -= radius * dx / length;
    y -= radius * dy / length;
}

TpsSiteAxisViewRef::TpsSiteAxisViewRef(TObject* object) : TpsViewRef(object)
{
    ResetRange();
}

// Parameters run along the axis from 0 at P1 to 1 at P2, so this is the whole axis.
void TpsSiteAxisViewRef::ResetRange()
{
    StartParam = 0;
    EndParam = 1;
}

// Null when there is no object or it is of another class; the other methods test for this before
// use.
TmodSiteAxisRef2D* TpsSiteAxisViewRef::GetSiteAxisRef() const
{
    return dynamic_cast<TmodSiteAxisRef2D*>(GetObject());
}

bool TpsSiteAxisViewRef::IsValid()
{
    return TpsViewRef::IsValid() && GetSiteAxisRef() != nullptr;
}

// Returns a new line in the axis's own coordinates, which the caller may change without touching
// the axis. With a range of 0.2 to 0.7, an axis from (0, 0) to (10, 0) gives (2, 0) to (7, 0).
std::unique_ptr<TgeoLine2D> TpsSiteAxisViewRef::GetLine() const
{
    TmodSiteAxisRef2D* ref = GetSiteAxisRef();
    TmodSiteAxis2D* axis = ref ? ref->GetSiteAxis() : nullptr;
    if (!axis)
        return nullptr;
    const TgeoLine2D& line = axis->Line();
    auto part = std::make_unique<TgeoLine2D>();
    double x = 0, y = 0;
    line.GetPointAt(x, y, true, StartParam);
    part->P1.SetXY(x, y);
    line.GetPointAt(x, y, true, EndParam);
    part->P2.SetXY(x, y);
    return part;
}

double TpsSiteAxisViewRef::GetHeadRadius() const
{
    TmodSiteAxisRef2D* ref = GetSiteAxisRef();
    if (!ref)
        return 0;
    const double diameter = TSiteAxisDepictions::Instance().GetFloorDiameter(VariantOf(*ref));
    // A missing, negative or non-finite diameter gives radius 0, which puts the head's centre on
    // the line's start.
    return std::isfinite(diameter) && diameter > 0 ? diameter / 2 : 0;
}

// The ids match the grips made in PaintObject, 0 for the start and 1 for the end; any other id
// changes nothing. The point is turned into a parameter on the axis, so the end stays on the
// axis's line wherever the grip is dropped.
void TpsSiteAxisViewRef::MoveGrip(int gripId, const TgeoPoint2D& point)
{
    TmodSiteAxisRef2D* ref = GetSiteAxisRef();
    TmodSiteAxis2D* axis = ref ? ref->GetSiteAxis() : nullptr;
    if (!axis || !(axis->Line().GetLength() > kMinAxisLength))
        return;
    const double t = axis->Line().GetParameterOf(point, true);
    if (!std::isfinite(t))
        return;
    if (gripId == 0)
        StartParam = t;
    else if (gripId == 1)
        EndParam = t;
}

void TpsSiteAxisViewRef::Update()
{
    TpsView* view = GetView();
    if (!view || view->Boundary().GetCount() == 0)
        return;
    TmodSiteAxisRef2D* ref = GetSiteAxisRef();
    TmodSiteAxis2D* axis = ref ? ref->GetSiteAxis() : nullptr;
    if (!axis)
        return;
    // The loop below can only narrow the range. Without this reset, a boundary that has grown
    // would not bring back the part cut off earlier.
    ResetRange();
    const TgeoLine2D& line = axis->Line();
    // an axis of no length has no line through it to cut
    if (!(line.GetLength() > kMinAxisLength))
        return;
    // The cut uses the straight line through the axis, so pieces may reach past its ends.
    TgeoStraightLine2D straight(0, line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
    TgeoEdgeList2D pieces;
    view->Boundary().GetPartsInside(straight, pieces, 1e-6);
    for (int i = 0; i < pieces.GetCount(); ++i)
    {
        const TgeoLine2D* piece = pieces.GetEdge(i);
        // A piece may run against the axis, hence the smaller and larger parameter are sorted out
        // below.
        const double t1 = line.GetParameterOf(piece->P1, true);
        const double t2 = line.GetParameterOf(piece->P2, true);
        if (!std::isfinite(t1) || !std::isfinite(t2))
            continue;
        // The limits hold the range on the axis. A piece from -0.5 to 0.4 gives 0 to 0.4; one from
        // 1.5 to 2, wholly beyond the end, gives 1 to 1, a line of no length.
        StartParam = std::min(std::max(StartParam, std::min(t1, t2)), 1.0);
        EndParam = std::max(std::min(EndParam, std::max(t1, t2)), 0.0);
    }
}

void TpsSiteAxisViewRef::AddBounds(TgeoBoundingBox2D& box)
{
    std::unique_ptr<TgeoLine2D> line = GetLine();
    if (!line)
        return;
    double r = GetHeadRadius();
    // Line and radius are both brought to sheet scale before the head is placed: at scale 0.01 a
    // radius of 0.5 becomes 0.005. Scaling just one of them would put the box beside the drawn
    // head.
    if (TgeoTransform2D* t = GetTransform())
    {
        line->Transform(*t);
        r *= t->GetScale();
    }
    box.IncludeLine(*line);
    double cx = 0, cy = 0;
    SiteAxisHeadCentre(*line, r, cx, cy);
    box.IncludeXY(cx - r, cy - r);
    box.IncludeXY(cx + r, cy + r);
}

std::unique_ptr<TpsViewRef> TpsSiteAxisViewRef::Clone()
{
    // The copy refers to the same object, or to none when there is no handle; the range then
    // follows through AssignFrom.
    auto copy = std::make_unique<TpsSiteAxisViewRef>(Handle() ? Handle()->GetObject() : nullptr);
    copy->AssignFrom(*this);
    return copy;
}

void TpsSiteAxisViewRef::AssignFrom(TpsViewRef& source)
{
    // A source of another class leaves the range as it is.
    if (auto* ref = dynamic_cast<TpsSiteAxisViewRef*>(&source); ref && ref != this)
    {
        StartParam = ref->StartParam;
        EndParam = ref->EndParam;
    }
}

// ---------------------------------------------------------------- painter

TpsSiteAxisViewPainter::TpsSiteAxisViewPainter() : TvisPainter(TpsSiteAxisViewRef::StaticClass(), true) {}

void TpsSiteAxisViewPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                         TvisPainterList&)
{
    auto* ref = dynamic_cast<TpsSiteAxisViewRef*>(object);
    std::unique_ptr<TgeoLine2D> line = ref ? ref->GetLine() : nullptr;
    if (!line)
        return;
    // Not null here: GetLine has returned a line, which it does only with an axis reference.
    TmodSiteAxisRef2D* axisRef = ref->GetSiteAxisRef();
    TSiteAxisDepictions& depictions = TSiteAxisDepictions::Instance();
    const std::string variant = VariantOf(*axisRef);

    auto axisLine = std::make_unique<Tv2dLine>(*line, true);
    axisLine->SetLevel(80);
    // The crayon is applied before the move, since the pointer is empty afterwards; circle and
    // name follow the same order.
    depictions.ApplyLineCrayon(variant, true, *axisLine);
    viewManager.AddObject(std::move(axisLine), owner, std::string(), 3, -1);

    const double r = ref->GetHeadRadius();
    double cx = 0, cy = 0;
    SiteAxisHeadCentre(*line, r, cx, cy);
    auto circle = std::make_unique<Tv2dCircle>(true);
    circle->SetCircle(cx, cy, r);
    circle->SetFilled(false);
    circle->SetLevel(80);
    depictions.ApplyCircleCrayon(variant, true, *circle);
    viewManager.AddObject(std::move(circle), owner, std::string(), 3, -1);

    // the name stands upright on the sheet whatever the view's rotation
    TgeoTransform2D* t = ref->GetTransform();
    // The opposite of the view's angle cancels its rotation: a view turned by 0.5 gives the text
    // -0.5.
    const double angle = t ? -t->GetAngle() : 0;
    TmodSiteAxis2D* axis = axisRef->GetSiteAxis();
    auto name = std::make_unique<Tv2dNewText>(false);
    name->SetText(axis ? axis->GetName() : std::string(), cx, cy, std::isfinite(angle) ? angle : 0, 1);
    name->SetHorzAlign(1);
    name->SetVertAlign(2);
    name->SetLevel(85);
    depictions.ApplyTextCrayon(variant, true, *name);
    viewManager.AddObject(std::move(name), owner, std::string(), 3, -1);

    // The ids 0 and 1 are those MoveGrip tells apart, and Subject ties each grip to this
    // reference.
    auto start = std::make_unique<Tv2dGrip>(0, line->P1.X, line->P1.Y);
    auto end = std::make_unique<Tv2dGrip>(1, line->P2.X, line->P2.Y);
    start->Subject = ref;
    end->Subject = ref;
    viewManager.AddSelectionObject(std::move(start), owner, "GRIP_CRAYON", -1, -1, 1000);
    viewManager.AddSelectionObject(std::move(end), owner, "GRIP_CRAYON", -1, -1, 1000);
}

// ---------------------------------------------------------------- "PS_SITEAXIS_VIEWREF"

TpsSiteAxisViewReader::TpsSiteAxisViewReader()
    : TpsViewRefReader(TpsSiteAxisViewRef::StaticClass(), "PS_SITEAXIS_VIEWREF", 1, 0)
{
}

std::unique_ptr<TObject> TpsSiteAxisViewReader::CreateInstance(const TspClassBlock&)
{
    // The new reference covers the whole axis, and keeps that range if the stored one is refused.
    return std::make_unique<TpsSiteAxisViewRef>();
}

bool TpsSiteAxisViewReader::ReadData(TspDataBlock& block, TObject* object)
{
    TpsSiteAxisViewRef* ref = CheckedAxisRef(object);
    if (block.GetTag() != kTagRange)
        return false;
    // Both values are read and tested before either is stored, so a refused block changes neither
    // end.
    double start = 0, end = 0;
    if (!block.ReadDouble(start) || !block.ReadDouble(end))
        return false;
    // The range is a part of the axis: a NaN or a range beyond the axis's
    // ends never reaches the painter.
    if (!std::isfinite(start) || !std::isfinite(end))
        return false;
    // Finite values outside the axis are pulled to its ends: -0.1 and 1.4 become 0 and 1.
    ref->StartParam = Clamp01(start);
    ref->EndParam = Clamp01(end);
    return true;
}

bool TpsSiteAxisViewReader::ReadReferences(TspRefBlock&, TObject*)
{
    return false;
}

TpsSiteAxisViewWriter::TpsSiteAxisViewWriter()
    : TpsViewRefWriter(TpsSiteAxisViewRef::StaticClass(), "PS_SITEAXIS_VIEWREF", 1, 0)
{
}

void TpsSiteAxisViewWriter::Write(TObject* object)
{
    TpsSiteAxisViewRef* ref = CheckedAxisRef(object);
    // Start goes before end, the order in which ReadData takes them back.
    BlockWriter->WriteDouble(kTagRange, ref->StartParam, IspFieldWriter::DefaultX);
    BlockWriter->WriteDouble(kTagRange, ref->EndParam, IspFieldWriter::DefaultX);
}

} // namespace sy
