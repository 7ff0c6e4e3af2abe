/*
 * Keeps a rectangle with a margin on a plan, draws it on screen and stores it as one record. The
 * reader fills the box and sets its Valid flag, and the painter draws nothing for a box without
 * that flag or with a coordinate that is not finite. Painting goes from the outline through corner
 * marks and fill to the selection objects, all added under the same owner. The content box is
 * never stored: it is worked out from rectangle and margin at each call. Reader and writer share
 * one tag and one order of values.
 */
#include "PaperSpace/psFrames.h"

#include "PaperSpace/psPlans.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spInterfaced.h"
#include "Persistence/spWriter.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dDevice.h"
#include "v2d/v2dObjects.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include <cmath>

namespace sy
{

namespace
{

constexpr uint32_t kTagRectangle = 0x10000003;
// Both lengths are in the sheet's metres, so a mark's arm reaches 5 mm along the edge and the
// outer marks stand 1 mm off the rectangle.
constexpr double kMarkArm = 0.005;
constexpr double kMarkOffset = 0.001;

TpsFrame* CheckedFrame(TObject* object)
{
    auto* frame = dynamic_cast<TpsFrame*>(object);
    SY_ASSERT(frame != nullptr, "PaperSpace\\psFrames: object of the wrong class");
    return frame;
}

// Builds an open line: without SetClosed(false) an L-shaped mark could gain a third side joining
// its two ends.
std::unique_ptr<Tv2dPolyline> Chain(std::initializer_list<std::pair<double, double>> points)
{
    auto line = std::make_unique<Tv2dPolyline>(true);
    line->SetClosed(false);
    for (const auto& [x, y] : points)
        line->AddPoint(x, y);
    return line;
}

// Four points are enough, since closing the line supplies the edge back to the first corner.
std::unique_ptr<Tv2dPolyline> BoxOutline(const TgeoBoundingBox2D& box, bool pickable)
{
    auto line = std::make_unique<Tv2dPolyline>(pickable);
    line->AddPoint(box.MinX, box.MinY);
    line->AddPoint(box.MaxX, box.MinY);
    line->AddPoint(box.MaxX, box.MaxY);
    line->AddPoint(box.MinX, box.MaxY);
    line->SetClosed(true);
    return line;
}

} // namespace

// ---------------------------------------------------------------- frame

TpsFrame::TpsFrame() : fRectangle(std::make_unique<TgeoBoundingBox2D>()) {}

TpsFrame::~TpsFrame() = default;

// Copies the box by value, so the two frames never share a rectangle and moving one leaves the
// other in place. A source that is no frame, or is this frame, gets only the inherited assignment.
void TpsFrame::AssignFrom(TwObject* source)
{
    TwVisual::AssignFrom(source);
    auto* frame = dynamic_cast<TpsFrame*>(source);
    if (!frame || frame == this)
        return;
    *fRectangle = *frame->fRectangle;
    Margin = frame->Margin;
}

// A null target fails the cast too and is refused.
bool TpsFrame::CanMoveTo(TwObject* target)
{
    return dynamic_cast<TpsPlan*>(target) != nullptr;
}

TObject* TpsFrame::QueryFacet(int kind, TObject*)
{
    switch (kind)
    {
    case 1:
    case 5:
    case 10:
    case 16:
        return this;
    default:
        return nullptr;
    }
}

void TpsFrame::GetDescription(std::string& text)
{
    text = "Planrahmen";
}

void TpsFrame::MoveBy(double dx, double dy)
{
    // EndChange must run exactly once for each BeginChange. The catch block closes the bracket
    // before passing the exception on, and the normal path closes it below.
    BeginChange(wmChanged);
    try
    {
        fRectangle->Translate(dx, dy);
    }
    catch (...)
    {
        EndChange();
        throw;
    }
    EndChange();
}

TpsPlan* TpsFrame::GetPlan() const
{
    return dynamic_cast<TpsPlan*>(GetOwner());
}

// A frame without a plan counts as visible, so GetPlan returning null does not hide it.
bool TpsFrame::ShowsFrame()
{
    TpsPlan* plan = GetPlan();
    return !plan || plan->IsPaperPlan();
}

// Each side moves inwards by the margin: a box from (0, 0) to (0.4, 0.3) with margin 0.01 gives
// (0.01, 0.01) to (0.39, 0.29).
std::unique_ptr<TgeoBoundingBox2D> TpsFrame::GetInnerBox() const
{
    return std::make_unique<TgeoBoundingBox2D>(fRectangle->MinX + Margin, fRectangle->MinY + Margin,
                                               fRectangle->MaxX - Margin, fRectangle->MaxY - Margin);
}

// ---------------------------------------------------------------- marks and crayons

std::unique_ptr<Tv2dList> CreateCornerMarks(const TgeoBoundingBox2D& box, double arm, double offset)
{
    auto list = std::make_unique<Tv2dList>();
    const double x0 = box.MinX, y0 = box.MinY, x1 = box.MaxX, y1 = box.MaxY;
    // With the corner at (0, 0), arm 0.005 and offset 0.001 this mark runs (0.005, -0.001),
    // (-0.001, -0.001), (-0.001, 0.005). Each leg is thus arm plus offset long, here 0.006. The
    // other three marks mirror the signs.
    list->Add(Chain({{x0 + arm, y0 - offset}, {x0 - offset, y0 - offset}, {x0 - offset, y0 + arm}}));
    list->Add(Chain({{x1 - arm, y0 - offset}, {x1 + offset, y0 - offset}, {x1 + offset, y0 + arm}}));
    list->Add(Chain({{x1 - arm, y1 + offset}, {x1 + offset, y1 + offset}, {x1 + offset, y1 - arm}}));
    list->Add(Chain({{x0 + arm, y1 + offset}, {x0 - offset, y1 + offset}, {x0 - offset, y1 - arm}}));
    return list;
}

void DefineFrameCrayons()
{
    // The three variants share one fill colour and differ only in the line colour. The painter
    // refers to both crayons by name, so they have to be defined under the names its getters
    // return.
    Tv2dCrayons& crayons = Tv2dCrayons::Instance();
    for (int variant = 0; variant < 3; ++variant)
        crayons.DefineFillCrayon(kpsFrameFillCrayon, 1, 0xFAFAFA, 0xFAFAFA, variant, psSolid, bsSolid);
    crayons.DefineLineCrayon(kpsFrameLineCrayon, 0x000000, 1, 0, psSolid);
    crayons.DefineLineCrayon(kpsFrameLineCrayon, 0xFF0000, 1, 1, psSolid);
    crayons.DefineLineCrayon(kpsFrameLineCrayon, 0x808080, 1, 2, psSolid);
}

// ---------------------------------------------------------------- painter

TpsFramePainter::TpsFramePainter() : TvisPainter(TpsFrame::StaticClass(), true) {}

void TpsFramePainter::PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner,
                                  TvisPainterList&)
{
    // The canvas is tested for null before its device kind is asked. The device test is what keeps
    // frames off paper, as the printing views use the same painter key.
    auto* frame = dynamic_cast<TpsFrame*>(object);
    if (!frame || !frame->ShowsFrame() || !viewManager.Canvas ||
        viewManager.Canvas->GetDeviceKind() != dkScreen)
        return;
    const TgeoBoundingBox2D& r = frame->Rectangle();
    // a frame read without its rectangle has nothing to show
    if (!r.Valid || !std::isfinite(r.MinX) || !std::isfinite(r.MinY) || !std::isfinite(r.MaxX) ||
        !std::isfinite(r.MaxY))
        return;
    const int viewList = -1;
    viewManager.AddObject(BoxOutline(r, true), owner, GetLineCrayon(), 3, viewList);

    std::unique_ptr<Tv2dList> outer = CreateCornerMarks(r, kMarkArm, kMarkOffset);
    for (outer->First(); !outer->Eof(); outer->Next())
        viewManager.AddObject(outer->Extract(), owner, GetLineCrayon(), 3, viewList);

    // The fill has no outline of its own because the pickable box line above already draws the
    // edge.
    auto fill = std::make_unique<Tv2dPolygon>(false);
    fill->AddPoint(r.MinX, r.MinY);
    fill->AddPoint(r.MaxX, r.MinY);
    fill->AddPoint(r.MaxX, r.MaxY);
    fill->AddPoint(r.MinX, r.MaxY);
    fill->SetOutlined(false);
    fill->SetLevel(5);
    viewManager.AddObject(std::move(fill), owner, GetFillCrayon(), 3, viewList);

    // Offset 0 puts these marks exactly on the corners of the content box, while the outer marks
    // stand clear of theirs.
    std::unique_ptr<TgeoBoundingBox2D> inner = frame->GetInnerBox();
    std::unique_ptr<Tv2dList> innerMarks = CreateCornerMarks(*inner, kMarkArm, 0);
    for (innerMarks->First(); !innerMarks->Eof(); innerMarks->Next())
        viewManager.AddSelectionObject(innerMarks->Extract(), owner, std::string(), -1, viewList, 1000);

    // The grip index follows the corner order of CreateCornerMarks, so grip 2 sits at (MaxX,
    // MaxY). Code that handles grips by index depends on this order.
    const double corners[4][2] = {{r.MinX, r.MinY}, {r.MaxX, r.MinY}, {r.MaxX, r.MaxY}, {r.MinX, r.MaxY}};
    for (int i = 0; i < 4; ++i)
        viewManager.AddSelectionObject(std::make_unique<Tv2dGrip>(i, corners[i][0], corners[i][1]), owner,
                                       "GRIP_CRAYON", -1, viewList, 1000);
    if (frame->IsSelected())
        viewManager.SelectOwner(owner);
}

// ---------------------------------------------------------------- "PS_FRAME"

TpsFrameReader::TpsFrameReader() : TwVisualReader(TpsFrame::StaticClass(), "PS_FRAME", 1, 0) {}

bool TpsFrameReader::ReadData(TspDataBlock& block, TObject* object)
{
    // A foreign tag is refused before any value is taken from the block. The values go into locals
    // first, so a short or damaged record leaves the frame as it was.
    TpsFrame* frame = CheckedFrame(object);
    if (block.GetTag() != kTagRectangle)
        return false;
    double minX = 0, minY = 0, maxX = 0, maxY = 0, margin = 0;
    if (!block.ReadDouble(minX) || !block.ReadDouble(minY) || !block.ReadDouble(maxX) ||
        !block.ReadDouble(maxY) || !block.ReadDouble(margin))
        return false;
    // A rectangle that is not finite never reaches the painter or the
    // content box; a damaged margin reads as none.
    if (!std::isfinite(minX) || !std::isfinite(minY) || !std::isfinite(maxX) || !std::isfinite(maxY))
        return false;
    frame->Rectangle().MinX = minX;
    frame->Rectangle().MinY = minY;
    frame->Rectangle().MaxX = maxX;
    frame->Rectangle().MaxY = maxY;
    // The members are assigned directly, so the flag is set along with them; without it the
    // painter would skip the frame.
    frame->Rectangle().Valid = true;
    frame->Margin = TpsPage::IsMarginLength(margin) ? margin : 0;
    return true;
}

bool TpsFrameReader::ReadReferences(TspRefBlock&, TObject*)
{
    // A frame record holds no references, so every reference block is declined.
    return false;
}

TpsFrameWriter::TpsFrameWriter() : TwVisualWriter(TpsFrame::StaticClass(), "PS_FRAME", 1, 0) {}

void TpsFrameWriter::Write(TObject* object)
{
    TpsFrame* frame = CheckedFrame(object);
    TspBlockWriter& w = *BlockWriter;
    const int32_t x = IspFieldWriter::DefaultX;
    const TgeoBoundingBox2D& r = frame->Rectangle();
    // All five values go under the one tag and are told apart only by position. The order must
    // stay the one ReadData uses, or files already written would be misread.
    w.WriteDouble(kTagRectangle, r.MinX, x);
    w.WriteDouble(kTagRectangle, r.MinY, x);
    w.WriteDouble(kTagRectangle, r.MaxX, x);
    w.WriteDouble(kTagRectangle, r.MaxY, x);
    w.WriteDouble(kTagRectangle, frame->Margin, x);
}

} // namespace sy
