/*
 * Measured points are projected onto a straight line, and the resulting chain is handed to a
 * builder that draws it. The figure holds the line, the points and the depiction name, while the
 * builder works on a copy that ConfigureBuilder loads from them after a move and again before
 * painting. Crayons and sizes are looked up by name in the shared TDimDepictions, where the figure
 * is a client from Initialize until its destructor. The painter draws the chain and then adds the
 * grips; reader and writer exchange name, points and line under three tags.
 */
#include "Model/Figures/modDimLines2D.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPoint2D.h"
#include "Model/Figures/modBlocks2D.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Root/wCapabilities.h"
#include "Root/wSpatial.h"
#include "Utils/utlAssert.h"
#include "Views/dimDepictions.h"
#include "Views/visCrayonChoices.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dDimLines.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sy
{

namespace
{

// The cast gives null for an object of another class, which the assertion reports as a broken
// precondition. Painter and filers use the result without a test of their own.
TmodDimLine2D* DimLineOf(TObject* object)
{
    auto* figure = dynamic_cast<TmodDimLine2D*>(object);
    SY_ASSERT(figure != nullptr, "PRE: object is TmodDimLine2D (Model\\modDimLines2D)");
    return figure;
}

// Zero counts as positive, so a product of two signs is 1 or -1 and never 0.
int IntSignOf(int value)
{
    return value >= 0 ? 1 : -1;
}

// The parameter of the point's foot on the line (0 at P1, 1 at P2); 0 on a
// line without direction.
double ParamOf(const TgeoLine2D& line, const TgeoPoint2D& p)
{
    const double dx = line.P2.X - line.P1.X, dy = line.P2.Y - line.P1.Y;
    const double length2 = dx * dx + dy * dy;
    // The negated comparison also catches NaN, which a plain test for <= 0 would let through; the
    // second test catches squares that overflow.
    if (!(length2 > 0) || !std::isfinite(length2))
        return 0;
    // The result is not clamped: on a line from (0,0) to (4,0) the point (1,3) gives 4/16 = 0.25,
    // and (6,0) gives 24/16 = 1.5, beyond P2.
    return ((p.X - line.P1.X) * dx + (p.Y - line.P1.Y) * dy) / length2;
}
} // namespace

TmodDimLine2D::TmodDimLine2D()
    : Builder(std::make_unique<Tv2dDimLine>(1.0, 1.0)), Points(std::make_unique<TgeoPointList2D>()),
      Line(std::make_unique<TgeoStraightLine2D>())
{
}

TmodDimLine2D::~TmodDimLine2D()
{
    // A figure can outlive the depictions at shutdown, so the instance is asked for only while it
    // exists.
    if (fClient && TDimDepictions::Exists())
        TDimDepictions::Instance().RemoveClient(this);
}

void TmodDimLine2D::Initialize()
{
    TmodFigure2D::Initialize();
    // This has to follow the base call, which resets the crayon. The callback gets the owner as a
    // plain TObject, hence the cast before the redraw is requested.
    SetCrayon(std::make_unique<TvisMultiCrayon>(this,
                                                [](TObject* owner)
                                                {
                                                    if (auto* f = dynamic_cast<TmodDimLine2D*>(owner))
                                                        f->CrayonChanged();
                                                }));
    DepictionName = TDepictions::StandardName;
    OwnCrayons = false;
    // Initialize may run more than once on the same object; the flag keeps it to one AddClient,
    // matched by the one RemoveClient in the destructor.
    if (!fClient)
    {
        TDimDepictions::Instance().AddClient(this);
        fClient = true;
    }
}

TvisMultiCrayon* TmodDimLine2D::GetMultiCrayon() const
{
    // Null if there is no crayon or one of another kind, so callers test the result.
    return dynamic_cast<TvisMultiCrayon*>(GetCrayon());
}

bool TmodDimLine2D::IsFloorContext() const
{
    // Without an owner that is a visible object the answer is false, and the elevation sizes and
    // fonts apply.
    IsyVisibleObject* view = wCapabilities::VisibleObjectOf(GetOwner());
    return view != nullptr && view->IsFloorPlan();
}

std::string TmodDimLine2D::GetLineCrayon() const
{
    // The first source that exists wins: the figure's own crayon if OwnCrayons is set, then that
    // of the owning block, then the depiction.
    if (OwnCrayons && GetMultiCrayon())
        return GetMultiCrayon()->GetLineHandleName();
    if (auto* block = dynamic_cast<TmodBlock2D*>(GetOwner()); block && block->GetMultiCrayon())
        return block->GetMultiCrayon()->GetLineHandleName();
    return TDimDepictions::Instance().GetDimLineCrayon(DepictionName);
}

std::string TmodDimLine2D::GetTextCrayon() const
{
    if (OwnCrayons && GetMultiCrayon())
        return GetMultiCrayon()->GetTextHandleName();
    if (auto* block = dynamic_cast<TmodBlock2D*>(GetOwner()); block && block->GetMultiCrayon())
        return block->GetMultiCrayon()->GetTextHandleName();
    // Unlike the line crayon, the font from the depiction depends on whether the owner is a floor
    // plan.
    TDimDepictions& depictions = TDimDepictions::Instance();
    return IsFloorContext() ? depictions.GetFloorFont(DepictionName)
                            : depictions.GetElevationFont(DepictionName);
}

void TmodDimLine2D::ConfigureBuilder()
{
    TDimDepictions& depictions = TDimDepictions::Instance();
    const bool floor = IsFloorContext();
    // The builder is reused between calls, so points of the previous load have to go before the
    // current ones are added.
    Builder->ClearPoints();
    Builder->SetDirectionPoints(Line->P1, Line->P2);
    for (int i = 0; i < Points->GetCount(); ++i)
        Builder->AddPoint(*Points->GetPoint(i));
    Builder->SetForcedBounds(depictions.GetDashedBounds(DepictionName));
    Builder->SetMarkSize(depictions.GetBoundsLength(DepictionName, floor));
    Builder->SetOverhang(depictions.GetExtensionLength(DepictionName, floor));
    Builder->SetValueFactor(1000.0);
    // Both branches set text style and decimals, because the builder is kept and the depiction may
    // have changed since the last load.
    if (depictions.GetDimensionInMM(DepictionName))
    {
        Builder->SetTextStyle(1);
        Builder->SetDecimals(0);
    }
    else
    {
        Builder->SetDecimals(3);
        Builder->SetTextStyle(0);
    }
}

TgeoPoint2D TmodDimLine2D::FootPoint(const TgeoPoint2D& point) const
{
    // With the line (0,0) to (4,0) and the point (1,3), t is 0.25 and the foot (1,0). A line
    // without direction gives t = 0, so each foot falls on P1.
    const double t = ParamOf(*Line, point);
    return TgeoPoint2D(Line->P1.X + t * (Line->P2.X - Line->P1.X),
                       Line->P1.Y + t * (Line->P2.Y - Line->P1.Y));
}

std::unique_ptr<TgeoLine2D> TmodDimLine2D::GetExtent() const
{
    if (Points->IsEmpty())
        return nullptr;
    const double dx = Line->P2.X - Line->P1.X, dy = Line->P2.Y - Line->P1.Y;
    if (!(dx * dx + dy * dy > 0))
        return nullptr;
    // The range starts inverted, so the first point sets both ends. On the line (0,0) to (4,0),
    // points with x = 1 and x = 6 give 0.25 and 1.5, hence an extent from (1,0) to (6,0). A single
    // point gives an extent of length zero.
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (int i = 0; i < Points->GetCount(); ++i)
    {
        const double t = ParamOf(*Line, *Points->GetPoint(i));
        low = std::min(low, t);
        high = std::max(high, t);
    }
    // std::min and std::max keep the old value when the new one is NaN; if no point gave a usable
    // parameter, the infinities are still there.
    if (!std::isfinite(low) || !std::isfinite(high))
        return nullptr;
    return std::make_unique<TgeoLine2D>(-1, Line->P1.X + low * dx, Line->P1.Y + low * dy,
                                        Line->P1.X + high * dx, Line->P1.Y + high * dy);
}

bool TmodDimLine2D::LiesInBox(const TgeoBoundingBox2D& box)
{
    // The feet are tested, not the measured points, which may lie far from the drawn chain. A
    // figure without points counts as inside.
    for (int i = 0; i < Points->GetCount(); ++i)
        if (!box.ContainsPoint(FootPoint(*Points->GetPoint(i)), 1e-6))
            return false;
    return true;
}

template <class F> void TmodDimLine2D::ChangeGeometry(F&& change)
{
    // Line and points go through the same change, otherwise the feet would slide along the line.
    // The casts to the common base let one lambda serve both types.
    change(static_cast<TgeoObject2D&>(*Line));
    for (int i = 0; i < Points->GetCount(); ++i)
        change(static_cast<TgeoObject2D&>(*Points->GetPoint(i)));
}

void TmodDimLine2D::Reorient()
{
    const double dx = Line->P2.X - Line->P1.X, dy = Line->P2.Y - Line->P1.Y;
    // A line from (5,0) to (0,2) has dx = -5 and is reversed; so is a vertical one from (0,3) to
    // (0,1). The tolerance keeps rounding noise in dx from flipping an upright line.
    if (dx < -1e-6 || (std::fabs(dx) <= 1e-6 && dy < -1e-6))
        Line->Reverse();
}

void TmodDimLine2D::Translate(double dx, double dy)
{
    ChangeGeometry([&](TgeoObject2D& g) { g.Translate(dx, dy); });
    ConfigureBuilder();
}

void TmodDimLine2D::ScaleXY(double sx, double sy)
{
    ChangeGeometry([&](TgeoObject2D& g) { g.ScaleXY(sx, sy); });
    ConfigureBuilder();
}

void TmodDimLine2D::Rotate(const TgeoPoint2D* centre, double angle)
{
    // Without a centre the figure turns about the origin.
    const double cx = centre ? centre->X : 0.0, cy = centre ? centre->Y : 0.0;
    ChangeGeometry([&](TgeoObject2D& g) { g.Rotate(angle, cx, cy); });
    ConfigureBuilder();
}

void TmodDimLine2D::MirrorAtPoint(double x, double y)
{
    ChangeGeometry([&](TgeoObject2D& g) { g.MirrorAtPoint(x, y); });
    // Reorient comes before ConfigureBuilder, which copies the end points in their current order.
    Reorient();
    ConfigureBuilder();
}

void TmodDimLine2D::MirrorAtLine(const TgeoLine2D& line)
{
    ChangeGeometry([&](TgeoObject2D& g) { g.MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y); });
    Reorient();
    ConfigureBuilder();
}

void TmodDimLine2D::Transform(const TgeoTransform2D& transform)
{
    ChangeGeometry([&](TgeoObject2D& g) { g.Transform(transform); });
    ConfigureBuilder();
}

void TmodDimLine2D::PaintFigure(Tv2dViewManager& viewManager, TObject* owner)
{
    // A chain needs two points to have a distance to show.
    if (Points->GetCount() < 2)
        return;
    int xDir = 1, yDir = 1;
    if (viewManager.Canvas)
        viewManager.Canvas->GetAxisDirections(xDir, yDir);
    // One flipped axis mirrors the view and gives -1; two flipped axes amount to a half turn and
    // give 1 again.
    const int side = IntSignOf(xDir) * IntSignOf(yDir);
    // Points, line and depiction can be changed through the accessors without touching the
    // builder, so it is loaded afresh here.
    ConfigureBuilder();
    Builder->AddToView(viewManager, GetLineCrayon(), GetTextCrayon(), side, -1, owner, 50, this);
}

void TmodDimLine2D::AssignFrom(TwObject* source)
{
    TmodFigure2D::AssignFrom(source);
    auto* figure = dynamic_cast<TmodDimLine2D*>(source);
    if (!figure || figure == this)
        return;
    // The contents are copied into the existing objects, so references handed out by GetPoints and
    // GetLine stay valid. The builder is left alone until the next load.
    Points->AssignList(*figure->Points);
    Line->AssignPoints(*figure->Line);
    DepictionName = figure->DepictionName;
    OwnCrayons = figure->OwnCrayons;
}

void TmodDimLine2D::AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* owner)
{
    // Called on behalf of another visual than its owner, the figure adds nothing.
    if (owner != GetOwner())
        return;
    // The entry is filed under the top figure, so a chain inside a block leads to the block.
    if (std::unique_ptr<TgeoLine2D> extent = GetExtent())
        AddSpatialLine(location, GetTopFigure(), *extent);
}

// ---------------------------------------------------------------- painter

void TmodDimLine2DPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                       TvisPainterList& list)
{
    TmodDimLine2D* figure = DimLineOf(object);
    // The current layer is state of the view manager. It is cleared on the exception path too, or
    // whatever is added next would land in this figure's layer.
    viewManager.SetCurrentLayer(list.QualifyLayerName(figure->Layer));
    try
    {
        figure->PaintFigure(viewManager, owner);
    }
    catch (...)
    {
        viewManager.ClearCurrentLayer();
        throw;
    }
    viewManager.ClearCurrentLayer();
    const TgeoPointList2D& points = figure->GetPoints();
    for (int i = 0; i < points.GetCount(); ++i)
    {
        // The grips are added after the layer is cleared. Each carries the index of its measured
        // point but sits on the foot.
        const TgeoPoint2D foot = figure->FootPoint(*points.GetPoint(i));
        viewManager.AddSelectionObject(std::make_unique<Tv2dGrip>(i, foot.X, foot.Y), owner, "GRIP_CRAYON",
                                       -1, -1, 1000);
    }
}

// ---------------------------------------------------------------- filer

TmodDimLine2DReader::TmodDimLine2DReader()
    : TmodFigure2DReader(TmodDimLine2D::StaticClass(), "modDimLine2D", 1, 0)
{
}

bool TmodDimLine2DReader::ReadData(TspDataBlock& block, TObject* object)
{
    TmodDimLine2D* figure = DimLineOf(object);
    // Values are read straight into the figure; false tells the caller that the tag is not known
    // at this level or that reading failed.
    switch (block.GetTag())
    {
    case kmodDimLineNameTag:
        return block.ReadString(figure->DepictionName);
    case kmodDimLinePointsTag:
        return figure->GetPoints().ReadData(block);
    case kmodDimLineLineTag:
        return figure->GetLine().ReadData(block);
    default:
        return false;
    }
}

TmodDimLine2DWriter::TmodDimLine2DWriter()
    : TmodFigure2DWriter(TmodDimLine2D::StaticClass(), "modDimLine2D", 1, 0)
{
}

void TmodDimLine2DWriter::Write(TObject* object)
{
    TmodDimLine2D* figure = DimLineOf(object);
    // Just the data of this level are written; layer, crayon and source block belong to the
    // "modFig2D" writer.
    BlockWriter->WriteString(kmodDimLineNameTag, figure->DepictionName, kFieldX);
    figure->GetPoints().WriteData(static_cast<int32_t>(kmodDimLinePointsTag), *BlockWriter);
    figure->GetLine().WriteData(static_cast<int32_t>(kmodDimLineLineTag), *BlockWriter);
}

} // namespace sy
