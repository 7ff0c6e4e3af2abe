/*
 * Implements a line figure whose geometry object itself decides whether it is a segment, a ray or
 * a straight line. Painter, grip controller and filers all reach that object through GetLine.
 * Changing the kind replaces the object, so a reference from GetLine is valid only until the next
 * SetKind or Initialize. The painter draws the line, its arrow heads and two grips, and the grip
 * ids 0 and 1 come back in the controller as start and end point. The reader and writer add kind
 * and arrow names to the geometry record.
 */
#include "Model/Figures/modLines2D.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Model/Figures/modArrows.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Root/wSpatial.h"
#include "Utils/utlAssert.h"
#include "Views/visCrayonChoices.h"
#include "v2d/v2dArrows.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dViewManager.h"

namespace sy
{

namespace
{

// The callers use the result without a check, so an object of another class breaks the
// precondition stated here.
TmodLine2D* LineOf(TObject* object)
{
    auto* line = dynamic_cast<TmodLine2D*>(object);
    SY_ASSERT(line != nullptr, "PRE: object is TmodLine2D (Model\\modLines2D)");
    return line;
}

// The kind is expressed by the class of the object, so a change of kind needs a new object that
// takes over the two points. Any value other than ray or straight gives a segment.
std::unique_ptr<TgeoLine2D> NewLineOfKind(int kind, const TgeoLine2D& points)
{
    std::unique_ptr<TgeoLine2D> line;
    switch (kind)
    {
    case TmodLine2D::lkRay:
        line = std::make_unique<TgeoRay2D>();
        break;
    case TmodLine2D::lkStraight:
        line = std::make_unique<TgeoStraightLine2D>();
        break;
    default:
        line = std::make_unique<TgeoLine2D>();
        break;
    }
    line->AssignPoints(points);
    return line;
}

// The display kind of the line's own kind.
uint8_t DisplayKind(int kind)
{
    // The returned names are the display's own constants, found at namespace scope because this is
    // not a member of TmodLine2D; the cases name the figure's. Mapping them one by one means the
    // two sets need not share their values.
    switch (kind)
    {
    case TmodLine2D::lkRay:
        return lkRay;
    case TmodLine2D::lkStraight:
        return lkStraight;
    default:
        return lkSegment;
    }
}
} // namespace

// The direction (dx, dy) is the way the head points, away from the line. A negative level leaves
// the arrow at its default level: the line painter passes 81 with a fill, the polyline painter -1
// without one.
void AddFigureArrow(Tv2dViewManager& viewManager, TObject* owner, const std::string& variant, double x,
                    double y, double dx, double dy, int32_t level, bool withFill)
{
    TArrowDepictions& arrows = TArrowDepictions::Instance();
    auto outline = std::make_unique<Tv2dArrow>(false);
    outline->SetArrow(x, y, dx, dy);
    arrows.ApplyLineArrow(variant, *outline);
    if (level >= 0)
        outline->Level = level;
    viewManager.AddObject(std::move(outline), owner, "", 3, -1);
    if (!withFill)
        return;
    auto body = std::make_unique<Tv2dArrow>(false);
    body->SetArrow(x, y, dx, dy);
    arrows.ApplyFillArrow(variant, *body);
    if (level >= 0)
        body->Level = level;
    viewManager.AddObject(std::move(body), owner, "", 3, -1);
}

// ---------------------------------------------------------------- line

TmodLine2D::TmodLine2D() = default;

TmodLine2D::~TmodLine2D() = default;

void TmodLine2D::Initialize()
{
    TmodGeometry2D::Initialize();
    // The callback captures nothing and gets its owner back as a TObject, hence the cast before
    // the figure is told of the change.
    SetCrayon(std::make_unique<TvisSingleCrayon>(this, ckLine,
                                                 [](TObject* owner)
                                                 {
                                                     if (auto* line = dynamic_cast<TmodLine2D*>(owner))
                                                         line->CrayonChanged();
                                                 }));
    // A fresh figure is a segment. GetLine relies on a line being here, so this has to come before
    // any use of the geometry.
    Geometry = std::make_unique<TgeoLine2D>();
    JoinArrowDepictions();
    StartArrow.clear();
    EndArrow.clear();
}

// Rays and straight lines derive from TgeoLine2D, so the cast succeeds for all three kinds.
// Although the method is const, the caller gets the figure's own line and can change it.
TgeoLine2D& TmodLine2D::GetLine() const
{
    auto* line = dynamic_cast<TgeoLine2D*>(Geometry.get());
    SY_ASSERT(line != nullptr, "INV: a line figure holds a line");
    return *line;
}

// Read from the geometry and stored nowhere else, so kind and geometry cannot disagree.
int TmodLine2D::GetKind() const
{
    const TgeoLine2D& line = GetLine();
    if (line.IsRay())
        return lkRay;
    if (line.IsStraightLine())
        return lkStraight;
    return lkSegment;
}

// The range test relies on the constants being consecutive. Without it an unknown kind would reach
// the default of NewLineOfKind and turn the figure into a segment. The new line copies the points
// before the assignment frees the old one.
void TmodLine2D::SetKind(int kind)
{
    if (kind < lkSegment || kind > lkStraight)
        return;
    Geometry = NewLineOfKind(kind, GetLine());
}

// Null when the figure has no crayon of this type; the paint methods then pass an empty crayon
// name.
TvisSingleCrayon* TmodLine2D::GetLineCrayon() const
{
    return dynamic_cast<TvisSingleCrayon*>(GetCrayon());
}

// Rays and straight lines have no bounded extent to test and are accepted for any box. A segment
// needs both ends inside, with a tolerance of 1e-6 so that an end on the border is not lost to
// rounding.
bool TmodLine2D::LiesInBox(const TgeoBoundingBox2D& box)
{
    if (GetKind() != lkSegment)
        return true;
    const TgeoLine2D& line = GetLine();
    return box.ContainsPoint(line.P1, 1e-6) && box.ContainsPoint(line.P2, 1e-6);
}

// Draws the bare line, without arrows or grips. Subject ties the display object to this figure
// even when it is added under a different owner.
void TmodLine2D::PaintFigure(Tv2dViewManager& viewManager, TObject* owner)
{
    auto shown = std::make_unique<Tv2dLine>(GetLine(), true);
    shown->Subject = this;
    const TvisSingleCrayon* crayon = GetLineCrayon();
    viewManager.AddObject(std::move(shown), owner, crayon ? crayon->GetHandleName() : std::string(), 3, 1);
}

void TmodLine2D::AssignFrom(TwObject* source)
{
    TmodGeometry2D::AssignFrom(source);
    auto* line = dynamic_cast<TmodLine2D*>(source);
    if (!line || line == this)
        return;
    StartArrow = line->StartArrow;
    EndArrow = line->EndArrow;
}

// Unbounded kinds are left out, and so are segments of 0.001 or shorter. The entry is filed under
// the top figure, so a search finds the whole and not this part.
void TmodLine2D::AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* owner)
{
    if (owner != GetOwner() || GetKind() != lkSegment)
        return;
    const TgeoLine2D& line = GetLine();
    if (line.GetLength() > 0.001)
        AddSpatialLine(location, GetTopFigure(), line);
}

// ---------------------------------------------------------------- painter

void TmodLine2DPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                    TvisPainterList& list)
{
    TmodLine2D* line = LineOf(object);
    // Default view list and current layer are state of the view manager that outlasts this call.
    // Both exits, normal and by exception, therefore put them back, or the next painter would
    // inherit them.
    viewManager.DefaultViewList = 1;
    try
    {
        viewManager.SetCurrentLayer(list.QualifyLayerName(line->Layer));
        const TgeoLine2D& geometry = line->GetLine();
        const int kind = line->GetKind();
        auto shown = std::make_unique<Tv2dLine>(geometry, true);
        shown->Level = 80;
        const TvisSingleCrayon* crayon = line->GetLineCrayon();
        viewManager.AddObject(std::move(shown), owner, crayon ? crayon->GetHandleName() : std::string(), 3,
                              -1);
        // From (0, 0) to (10, 0) this gives (10, 0). The end arrow uses it as it is and the start
        // arrow negated, (-10, 0), so both heads point outwards.
        const double dx = geometry.P2.X - geometry.P1.X;
        const double dy = geometry.P2.Y - geometry.P1.Y;
        // a ray has no end to point at, a straight line neither a start
        if (!line->StartArrow.empty() && kind != TmodLine2D::lkStraight)
            AddFigureArrow(viewManager, owner, line->StartArrow, geometry.P1.X, geometry.P1.Y, -dx, -dy, 81,
                           true);
        if (!line->EndArrow.empty() && kind == TmodLine2D::lkSegment)
            AddFigureArrow(viewManager, owner, line->EndArrow, geometry.P2.X, geometry.P2.Y, dx, dy, 81,
                           true);
        // Cleared before the grips are added, so they do not land on the figure's layer.
        viewManager.ClearCurrentLayer();
        viewManager.AddSelectionObject(std::make_unique<Tv2dGrip>(0, geometry.P1.X, geometry.P1.Y), owner,
                                       "BASEGRIP_CRAYON", -1, -1, 1000);
        viewManager.AddSelectionObject(std::make_unique<Tv2dGrip>(1, geometry.P2.X, geometry.P2.Y), owner,
                                       "GRIP_CRAYON", -1, -1, 1000);
        if (line->IsSelected())
            viewManager.SelectOwner(owner);
    }
    catch (...)
    {
        viewManager.ClearCurrentLayer();
        viewManager.ResetDefaultViewList();
        throw;
    }
    viewManager.ResetDefaultViewList();
}

// ---------------------------------------------------------------- grips

void TmodLineGripController::PaintPreview()
{
    Tv2dViewManager* vm = ViewManager();
    auto* line = dynamic_cast<TmodLine2D*>(GetObject());
    if (!vm || !line)
        return;
    const TgeoLine2D& geometry = line->GetLine();
    // Copies of the points: the preview moves one of them and leaves the figure untouched until
    // ApplyDrag.
    TgeoPoint2D p1 = geometry.P1;
    TgeoPoint2D p2 = geometry.P2;
    if (GetGripId() == 0)
        p1 = GetGripPoint();
    else if (GetGripId() == 1)
        p2 = GetGripPoint();
    vm->AddObjectOnTop(
        std::make_unique<Tv2dLine>(DisplayKind(line->GetKind()), p1.X, p1.Y, p2.X, p2.Y, false), this, "", 3,
        -1);
}

void TmodLineGripController::ApplyDrag()
{
    TGripController::ApplyDrag();
    auto* line = dynamic_cast<TmodLine2D*>(GetObject());
    // Tested before BeginChange, so an unknown grip opens no change that would alter nothing.
    if (!line || (GetGripId() != 0 && GetGripId() != 1))
        return;
    line->BeginChange(0);
    TgeoLine2D& geometry = line->GetLine();
    // A reference into the figure's geometry, so SetXY below moves the real end point. That has to
    // happen between BeginChange and EndChange.
    TgeoPoint2D& end = GetGripId() == 0 ? geometry.P1 : geometry.P2;
    end.SetXY(GetGripPoint().X, GetGripPoint().Y);
    line->EndChange();
}

// ---------------------------------------------------------------- filer

TmodLine2DReader::TmodLine2DReader() : TmodGeometry2DReader(TmodLine2D::StaticClass(), "modLine2D", 1, 0) {}

bool TmodLine2DReader::ReadData(TspDataBlock& block, TObject* object)
{
    TmodLine2D* line = LineOf(object);
    switch (block.GetTag())
    {
    case kmodLineKindTag:
    {
        int32_t kind = 0;
        if (!block.ReadInteger(kind))
            return false;
        // an unknown kind keeps the stored geometry and still counts as read
        line->SetKind(kind);
        return true;
    }
    case kmodLineArrowsTag:
    {
        // Read into locals first: if the second string fails, both arrows keep their old names.
        std::string start, end;
        if (!block.ReadString(start) || !block.ReadString(end))
            return false;
        line->StartArrow = start;
        line->EndArrow = end;
        return true;
    }
    default:
        return false;
    }
}

TmodLine2DWriter::TmodLine2DWriter() : TmodGeometry2DWriter(TmodLine2D::StaticClass(), "modLine2D", 1, 0) {}

// Both arrow names go under one tag, start before end. The reader takes them from the block in
// that order, so the two methods must change together.
void TmodLine2DWriter::Write(TObject* object)
{
    TmodLine2D* line = LineOf(object);
    BlockWriter->WriteInteger(kmodLineKindTag, line->GetKind(), kFieldX);
    BlockWriter->WriteString(kmodLineArrowsTag, line->StartArrow, kFieldX);
    BlockWriter->WriteString(kmodLineArrowsTag, line->EndArrow, kFieldX);
}

} // namespace sy
