/*
 * Draws, moves, drags and stores a view splitter, whose own state is an anchor point and a
 * horizontal flag. AddSplitterObjects turns the two into an arrow and a line, both for the painted
 * figure and for the preview of a drag. Translating, scaling, rotating and mirroring change the
 * point through ChangePosition, while the grip controller writes it when the drag is applied. The
 * painted figure refers to its crayons by name, and DefineSplitterCrayons supplies them. Reader
 * and writer exchange the point and the flag under one tag each.
 */
#include "Model/Figures/modSplitters2D.h"

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPoint2D.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Utils/utlAssert.h"
#include "Views/visDepictions.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dArrows.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dViewManager.h"

namespace sy
{

namespace
{
constexpr const char* kSplitters2DLineCrayon = "modSplitterLine";
constexpr const char* kArrowCrayon = "modSplitterArrow";

// Serves the painter, the reader and the writer, which use the result at once. The grip controller
// does its own cast, because there a missing splitter is a case to skip and not a broken
// precondition.
TmodSplitter2D* SplitterOf(TObject* object)
{
    auto* splitter = dynamic_cast<TmodSplitter2D*>(object);
    SY_ASSERT(splitter != nullptr, "PRE: object is TmodSplitter2D (Model\\modSplitters2D)");
    return splitter;
}
} // namespace

void DefineSplitterCrayons()
{
    Tv2dCrayons& crayons = Tv2dCrayons::Instance();
    const TColorRef navy = 0x800000, grey = 0x808080;
    const TColorRef selected = DefaultSelectionColor();
    const TColorRef lines[3] = {navy, selected, grey};
    // The index picks the colour and is also passed on: 0 navy, 1 selection colour, 2 grey. The
    // fill crayon below uses the same three numbers for the same colours, so a change here belongs
    // there too.
    for (int v = 0; v < 3; ++v)
        crayons.DefineLineCrayon(kSplitters2DLineCrayon, lines[v], 1, v, 2);
    crayons.DefineFillCrayon(kArrowCrayon, 1, navy, navy, 0, 0, 1);
    crayons.DefineFillCrayon(kArrowCrayon, 1, 0, selected, 1, 0, 0);
    crayons.DefineFillCrayon(kArrowCrayon, 1, grey, grey, 2, 0, 1);
}

void AddSplitterObjects(Tv2dViewManager& viewManager, TObject* owner, double x, double y, bool horizontal,
                        bool withCrayons, bool onTop)
{
    auto add = [&](std::unique_ptr<Tv2dObject> object, const char* crayon)
    {
        const std::string name = withCrayons ? crayon : "";
        if (onTop)
            viewManager.AddObjectOnTop(std::move(object), owner, name, 3, -1);
        else
            viewManager.AddObject(std::move(object), owner, name, 3, -1);
    };
    auto arrow = std::make_unique<Tv2dArrow>(false);
    // up for a horizontal splitter, to the left for a vertical one
    arrow->SetArrow(x, y, horizontal ? 0 : -1, horizontal ? 1 : 0);
    arrow->SetSize(10, 10);
    arrow->Level = 90;
    add(std::move(arrow), kArrowCrayon);
    // The second point lies one unit along the axis and only gives the direction: a horizontal
    // splitter at (5, 3) runs through (5, 3) and (6, 3), a vertical one through (5, 3) and (5, 4).
    auto line =
        std::make_unique<Tv2dLine>(lkStraight, x, y, horizontal ? x + 1 : x, horizontal ? y : y + 1, !onTop);
    line->Level = 90;
    add(std::move(line), kSplitters2DLineCrayon);
}

TmodSplitter2D::TmodSplitter2D() : Position(std::make_unique<TgeoPoint2D>(0, 0)) {}

// Defined here because deleting the point through its unique_ptr needs the complete type from
// geoPoint2D.h.
TmodSplitter2D::~TmodSplitter2D() = default;

// Puts a new point object in place instead of resetting the old one, so a reference obtained from
// GetPosition earlier is dangling afterwards.
void TmodSplitter2D::Initialize()
{
    TmodFigure2D::Initialize();
    Position = std::make_unique<TgeoPoint2D>(0, 0);
    Horizontal = false;
}

// Begin and end of a change must balance, so an exception from the callback closes the change
// before it travels on. The regular EndChange stands outside the try block; inside it, a throw
// from EndChange itself would make the handler call it twice.
template <class F> void TmodSplitter2D::ChangePosition(F&& change)
{
    BeginChange(0);
    try
    {
        change(*Position);
    }
    catch (...)
    {
        EndChange();
        throw;
    }
    EndChange();
}

void TmodSplitter2D::Translate(double dx, double dy)
{
    ChangePosition([&](TgeoPoint2D& p) { p.Translate(dx, dy); });
}

void TmodSplitter2D::ScaleXY(double sx, double sy)
{
    ChangePosition([&](TgeoPoint2D& p) { p.ScaleXY(sx, sy); });
}

// Without a centre the origin is used. Only the anchor point turns: Horizontal stays as it is, so
// a horizontal splitter is still horizontal at its new place.
void TmodSplitter2D::Rotate(const TgeoPoint2D* centre, double angle)
{
    const double cx = centre ? centre->X : 0.0, cy = centre ? centre->Y : 0.0;
    ChangePosition([&](TgeoPoint2D& p) { p.Rotate(angle, cx, cy); });
}

void TmodSplitter2D::MirrorAtPoint(double x, double y)
{
    ChangePosition([&](TgeoPoint2D& p) { p.MirrorAtPoint(x, y); });
}

void TmodSplitter2D::MirrorAtLine(const TgeoLine2D& line)
{
    ChangePosition([&](TgeoPoint2D& p) { p.MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y); });
}

void TmodSplitter2D::Transform(const TgeoTransform2D& transform)
{
    Position->Transform(transform);
}

void TmodSplitter2D::PaintFigure(Tv2dViewManager& viewManager, TObject* owner)
{
    AddSplitterObjects(viewManager, owner, Position->X, Position->Y, Horizontal, true, false);
}

// A source of another class passes on just what the base class copies. Coordinates are copied, not
// the pointer, so both splitters keep a point of their own.
void TmodSplitter2D::AssignFrom(TwObject* source)
{
    TmodFigure2D::AssignFrom(source);
    auto* splitter = dynamic_cast<TmodSplitter2D*>(source);
    if (!splitter || splitter == this)
        return;
    Position->SetXY(splitter->Position->X, splitter->Position->Y);
    Horizontal = splitter->Horizontal;
}

void TmodSplitter2DPainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                        TvisPainterList& list)
{
    TmodSplitter2D* splitter = SplitterOf(object);
    // a splitter divides views on screen: paper never shows it
    if (viewManager.Canvas && viewManager.Canvas->IsPrinting())
        return;
    // The current layer is state of the view manager and outlasts this call, so both ways out
    // clear it; objects added later would otherwise be assigned to the splitter's layer.
    viewManager.SetCurrentLayer(list.QualifyLayerName(splitter->Layer));
    try
    {
        splitter->PaintFigure(viewManager, owner);
    }
    catch (...)
    {
        viewManager.ClearCurrentLayer();
        throw;
    }
    viewManager.ClearCurrentLayer();
    const TgeoPoint2D& p = splitter->GetPosition();
    viewManager.AddSelectionObject(std::make_unique<Tv2dGrip>(0, p.X, p.Y), owner, "GRIP_CRAYON", -1, -1,
                                   1000);
}

// Draws at the grip point and leaves the splitter's own position alone, which changes only in
// ApplyDrag.
void TmodSplitterGripController::PaintPreview()
{
    Tv2dViewManager* vm = ViewManager();
    auto* splitter = dynamic_cast<TmodSplitter2D*>(GetObject());
    if (!vm || !splitter)
        return;
    AddSplitterObjects(*vm, this, GetGripPoint().X, GetGripPoint().Y, splitter->Horizontal, false, true);
}

void TmodSplitterGripController::ApplyDrag()
{
    TGripController::ApplyDrag();
    auto* splitter = dynamic_cast<TmodSplitter2D*>(GetObject());
    if (!splitter)
        return;
    // The grip was painted at the anchor, so its point is taken over as the new position without
    // computing an offset. ChangePosition is private to the figure, hence the explicit begin and
    // end.
    splitter->BeginChange(0);
    splitter->GetPosition().SetXY(GetGripPoint().X, GetGripPoint().Y);
    splitter->EndChange();
}

TmodSplitter2DReader::TmodSplitter2DReader()
    : TmodFigure2DReader(TmodSplitter2D::StaticClass(), "modSplitter2D", 1, 0)
{
}

// A known tag returns the result of its read call, any other tag false. The point is read into the
// existing object.
bool TmodSplitter2DReader::ReadData(TspDataBlock& block, TObject* object)
{
    TmodSplitter2D* splitter = SplitterOf(object);
    switch (block.GetTag())
    {
    case kmodSplitterPointTag:
        return splitter->GetPosition().ReadData(block);
    case kmodSplitterHorizontalTag:
        return block.ReadBoolean(splitter->Horizontal);
    default:
        return false;
    }
}

TmodSplitter2DWriter::TmodSplitter2DWriter()
    : TmodFigure2DWriter(TmodSplitter2D::StaticClass(), "modSplitter2D", 1, 0)
{
}

// The reader selects by tag, so it does not depend on the order of these two entries.
void TmodSplitter2DWriter::Write(TObject* object)
{
    TmodSplitter2D* splitter = SplitterOf(object);
    splitter->GetPosition().WriteData(static_cast<int32_t>(kmodSplitterPointTag), *BlockWriter);
    BlockWriter->WriteBoolean(kmodSplitterHorizontalTag, splitter->Horizontal, kFieldX);
}

} // namespace sy
