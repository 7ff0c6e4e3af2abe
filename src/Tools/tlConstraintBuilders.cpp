/*
 * Lets the user construct a constraint for a running tool by picking points. A menu entry pushes a
 * builder on the node's tool stack with the constrained tool as its owner; the builder queues one
 * snap tool per point, stores each point under the id of the current state and paints the
 * construction as feedback. When the last state is done, StateDone makes the constraint from the
 * stored points, and Send delivers it to the parent tool. Constraints that cannot be built, such
 * as a line through two equal points, are dropped without being delivered. Feedback objects carry
 * the builder as owner and are erased through it.
 */
#include "Tools/tlConstraintBuilders.h"

#include "Tools/tlSnapTools.h"
#include "Tools/tlValueEditItems.h"
#include "v2d/v2dArrows.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dViewManager.h"

#include <cmath>

namespace sy
{

namespace
{
// Display-object kinds the builders' points snap to.
constexpr uint16_t kBuilderKinds = 547;
const char* const kConstraintCrayon = "TL_CONSTRAINT_CRYN";
// The builders' images: no picture strip of their own is registered.
constexpr int kNoImage = -1;

std::unique_ptr<Tv2dLine> ConstraintBuildersStraightLine(const TtlMeasureLine& line)
{
    return std::make_unique<Tv2dLine>(uint8_t(lkStraight), line.P1.X, line.P1.Y, line.P2.X, line.P2.Y, false);
}

TConstraintResultPtr Straight(const TtlMeasureLine& line)
{
    return std::make_unique<TSectionConstraintResult>(TSectionConstraintResult::kStraight, line.P1.X,
                                                      line.P1.Y, line.P2.X, line.P2.Y);
}

// The line from a point to its perpendicular foot; for a point on the
// line the perpendicular through it, which meets the line in the same
// point (a segment of no length would meet nothing).
TConstraintResultPtr Perpendicular(const TtlMeasureLine& line, const TgeoPoint2D& point,
                                   const TgeoPoint2D& foot)
{
    if (std::hypot(point.X - foot.X, point.Y - foot.Y) >= TConstraintResult::Tolerance)
        return std::make_unique<TSectionConstraintResult>(TSectionConstraintResult::kSegment, point.X,
                                                          point.Y, foot.X, foot.Y);
    // Turns the line's direction by 90 degrees. For the line (0, 0) to (4, 0) and the point (2,
    // 0), dx is 4 and dy is 0, so the second point is (2, 4) and the result is vertical.
    const double dx = line.P2.X - line.P1.X, dy = line.P2.Y - line.P1.Y;
    return std::make_unique<TSectionConstraintResult>(TSectionConstraintResult::kStraight, point.X, point.Y,
                                                      point.X - dy, point.Y + dx);
}
} // namespace

// --- the builder base

TConstraintBuilder::TConstraintBuilder(TObject* owner, TDocumentNode* node, std::string caption)
    : TStateTool(owner, node)
{
    SetPrompt(std::move(caption));
}

TConstraintBuilder::~TConstraintBuilder()
{
    // The feedback lies in the view and not in the builder, so it has to be taken out before its
    // owner goes.
    EraseFeedback();
}

// Null when the parent is not a constrained tool; Send then delivers nothing.
TConstrainedTool* TConstraintBuilder::Target() const
{
    return dynamic_cast<TConstrainedTool*>(GetParentTool());
}

void TConstraintBuilder::EraseFeedback()
{
    if (Tv2dViewManager* vm = ViewManager())
    {
        vm->BeginUpdate();
        vm->DeleteOwner(this);
        vm->EndUpdate();
    }
}

void TConstraintBuilder::RedrawFeedback()
{
    Tv2dViewManager* vm = ViewManager();
    if (!vm)
        return;
    // Holds erasing and painting together in one update. EraseFeedback opens a bracket of its own
    // inside this one, so each BeginUpdate needs its EndUpdate, also when painting raises.
    vm->BeginUpdate();
    try
    {
        EraseFeedback();
        PaintFeedback();
    }
    catch (...)
    {
        vm->EndUpdate();
        throw;
    }
    vm->EndUpdate();
}

void TConstraintBuilder::AddFeedback(std::unique_ptr<Tv2dObject> object)
{
    // Without a view manager the object is simply destroyed at the end of the call.
    if (Tv2dViewManager* vm = ViewManager())
        vm->AddObjectOnTop(std::move(object), this, kConstraintCrayon, 3, -1);
}

// Queues one point to pick. Ids are handed out in the order of the calls, and SetPoint,
// PaintFeedback and StateDone of the builders compare against 0, 1, 2 and 3, so the calls in
// CreateSubTools must keep their order. The Y constraint is added before the X constraint, and
// only Y can ask for the focus.
void TConstraintBuilder::AddState(const std::string& prompt, bool focusY, bool rememberY, bool rememberX)
{
    auto snap = TTool::Create<TGeoSnapTool>(this, fNextId++, prompt, kBuilderKinds);
    snap->Constraints().Add(std::make_unique<TYConstraint>(snap.get(), focusY, rememberY));
    snap->Constraints().Add(std::make_unique<TXConstraint>(snap.get(), false, rememberX));
    AddSubTool(std::move(snap));
}

void TConstraintBuilder::AcceptResult(TObject*, std::unique_ptr<TObject> result)
{
    // the construction follows the cursor
    if (auto* point = dynamic_cast<Tv2DPoint*>(result.get()))
        if (std::isfinite(point->GetX()) && std::isfinite(point->GetY()))
        {
            SetPoint(TgeoPoint2D(point->GetX(), point->GetY()));
            RedrawFeedback();
        }
}

// Stores the point under the same checks as AcceptResult but does not repaint; a builder that
// needs the finished line shown redraws it in StateDone.
void TConstraintBuilder::TakeSubToolResult(TObject*, std::unique_ptr<TObject> result)
{
    if (auto* point = dynamic_cast<Tv2DPoint*>(result.get()))
        if (std::isfinite(point->GetX()) && std::isfinite(point->GetY()))
            SetPoint(TgeoPoint2D(point->GetX(), point->GetY()));
}

void TConstraintBuilder::Complete()
{
    // While states remain unfinished, the current one is reported to the builder; once the tool is
    // finished, it terminates with the outcome of its sub-tools.
    if (IsFinished())
        Terminate(AllSubToolsDone(), MaxResultCode());
    else
        StateDone(CurrentSubToolId());
}

void TConstraintBuilder::Send(std::unique_ptr<TToolConstraint> constraint)
{
    // Without a target the constraint is destroyed here, as this function owns it.
    if (constraint && Target())
        DeliverResult(std::move(constraint));
}

// --- constraints made by the builders

TEditableDistanceConstraint::TEditableDistanceConstraint(TConstrainedTool* tool, double centreX,
                                                         double centreY, bool focusEdit)
    : TDistanceConstraint(tool, centreX, centreY), fFocusEdit(focusEdit)
{
}

TEditableDistanceConstraint::~TEditableDistanceConstraint() = default;

void TEditableDistanceConstraint::Show()
{
    // The handler may run only once fEdit is set, which EditChanged checks; a change reported
    // while the edit is still being made is therefore ignored.
    fEdit = std::make_unique<TtlAutoFillMetricEdit>("LENGTH", "Absta&nd", true, 50, fFocusEdit,
                                                    [this] { EditChanged(); });
    // an inactive constraint shows an empty edit, also over a remembered text
    if (IsActive())
        fEdit->SetMetres(GetRadius());
    else
        fEdit->Clear();
    Refresh();
}

void TEditableDistanceConstraint::Hide()
{
    Erase();
    fEdit.reset();
}

void TEditableDistanceConstraint::EditChanged()
{
    if (!fEdit)
        return;
    // Emptying the edit switches the constraint off but keeps its radius. Any other text sets the
    // radius first and then activates, so the constraint never becomes active here with the old
    // distance.
    if (fEdit->IsEmpty())
    {
        SetActive(false);
        return;
    }
    SetRadius(fEdit->Metres());
    SetActive(true);
}

TButtonConstraint::TButtonConstraint(TConstrainedTool* tool, const char* caption, int image)
    : TStaticToolConstraint(tool), fCaption(caption), fImage(image)
{
}

TButtonConstraint::~TButtonConstraint() = default;

void TButtonConstraint::Show()
{
    // Without an option bar there is no button, and the constraint works on without one; this is
    // why fButton is tested wherever it is used.
    if (ItlToolOptionBar* bar = tl::ToolOptionBar())
        fButton = bar->AddCheckButton(fCaption, fImage, IsActive(), 0, false,
                                      [this]
                                      {
                                          if (fButton)
                                              SetActive(fButton->IsDown());
                                      });
    Refresh();
}

void TButtonConstraint::Hide()
{
    Erase();
    fButton.reset();
}

// Stores the result before activating, so the constraint is not switched on with the previous
// geometry, and then brings a visible button in line. It returns true so that the setters can pass
// its value on as their own success.
bool TButtonConstraint::Take(TConstraintResultPtr result)
{
    SetStaticResult(std::move(result));
    SetActive(true);
    if (fButton)
        fButton->SetDown(true);
    return true;
}

TLineConstraint::TLineConstraint(TConstrainedTool* tool)
    : TButtonConstraint(tool, "Zwangsgerade konstruieren", 41)
{
}

bool TLineConstraint::SetLine(double x1, double y1, double x2, double y2)
{
    const TtlMeasureLine line{TgeoPoint2D(x1, y1), TgeoPoint2D(x2, y2)};
    // For a degenerate line Take is not reached, and an earlier result stays in place.
    return !line.IsDegenerate() && Take(Straight(line));
}

TIntersectionConstraint::TIntersectionConstraint(TConstrainedTool* tool)
    : TIntersectionConstraint(tool, "Schnittpunktkonstruktion", 42)
{
}

TIntersectionConstraint::TIntersectionConstraint(TConstrainedTool* tool, const char* caption, int image)
    : TButtonConstraint(tool, caption, image)
{
}

// Both lines go into one combined result, and both are checked before anything is stored, so a
// failure changes nothing.
bool TIntersectionConstraint::SetLines(const TtlMeasureLine& first, const TtlMeasureLine& second)
{
    if (first.IsDegenerate() || second.IsDegenerate())
        return false;
    auto both = std::make_unique<TMultiConstraintResult>();
    both->Add(Straight(first));
    both->Add(Straight(second));
    return Take(std::move(both));
}

TProjectionConstraint::TProjectionConstraint(TConstrainedTool* tool)
    : TIntersectionConstraint(tool, "Lotpunktkonstruktion", 44)
{
}

// Combines the line with the perpendicular through the point, which meet in the foot. For the line
// (0, 0) to (10, 0) and the point (3, 4) the foot is (3, 0), and the second part is the segment
// from (3, 4) to (3, 0). Where Foot fails, nothing is stored.
bool TProjectionConstraint::SetLineAndPoint(const TtlMeasureLine& line, const TgeoPoint2D& point)
{
    TgeoPoint2D foot;
    if (!line.Foot(point, foot))
        return false;
    auto both = std::make_unique<TMultiConstraintResult>();
    both->Add(Straight(line));
    both->Add(Perpendicular(line, point, foot));
    return Take(std::move(both));
}

// --- the four builders

TDistanceConstraintBuilder::TDistanceConstraintBuilder(TObject* owner, TDocumentNode* node)
    : TConstraintBuilder(owner, node, "Abstand konstruieren")
{
}

void TDistanceConstraintBuilder::CreateSubTools()
{
    AddState("Basispunkt bestimmen", false, false, false);
}

// The single picked point becomes the centre of the distance; the last argument asks for the focus
// in the length edit.
void TDistanceConstraintBuilder::StateDone(int32_t id)
{
    if (id == 0)
        Send(std::make_unique<TEditableDistanceConstraint>(Target(), fBase.X, fBase.Y, true));
}

TLineConstraintBuilder::TLineConstraintBuilder(TObject* owner, TDocumentNode* node)
    : TConstraintBuilder(owner, node, "Zwangsgerade konstruieren")
{
}

void TLineConstraintBuilder::CreateSubTools()
{
    AddState("1. Punkt bestimmen", true, true, true);
    AddState("2. Punkt bestimmen", false, false, false);
}

// State 0 writes the first point, any other state the second.
void TLineConstraintBuilder::SetPoint(const TgeoPoint2D& point)
{
    (CurrentSubToolId() == 0 ? fLine.P1 : fLine.P2) = point;
}

void TLineConstraintBuilder::PaintFeedback()
{
    // In state 0 the second point has not been picked yet, so there is no line to show.
    if (CurrentSubToolId() == 1 && !fLine.IsDegenerate())
        AddFeedback(ConstraintBuildersStraightLine(fLine));
}

void TLineConstraintBuilder::StateDone(int32_t id)
{
    if (id != 1)
        return;
    // two equal points make no line: nothing is handed over
    auto constraint = std::make_unique<TLineConstraint>(Target());
    if (constraint->SetLine(fLine.P1.X, fLine.P1.Y, fLine.P2.X, fLine.P2.Y))
        Send(std::move(constraint));
}

TIntersectionConstraintBuilder::TIntersectionConstraintBuilder(TObject* owner, TDocumentNode* node)
    : TConstraintBuilder(owner, node, "Schnittpunkt konstruieren")
{
}

void TIntersectionConstraintBuilder::CreateSubTools()
{
    // The four prompts get the ids 0 to 3, which SetPoint maps to the two ends of the first and
    // then of the second line.
    for (const char* prompt : {"1. Gerade 1. Punkt bestimmen", "1. Gerade 2. Punkt bestimmen",
                               "2. Gerade 1. Punkt bestimmen", "2. Gerade 2. Punkt bestimmen"})
        AddState(prompt, false, false, false);
}

void TIntersectionConstraintBuilder::SetPoint(const TgeoPoint2D& point)
{
    switch (CurrentSubToolId())
    {
    case 0:
        fFirst.P1 = point;
        break;
    case 1:
        fFirst.P2 = point;
        break;
    case 2:
        fSecond.P1 = point;
        break;
    case 3:
        fSecond.P2 = point;
        break;
    default:
        break;
    }
}

void TIntersectionConstraintBuilder::PaintFeedback()
{
    // The first line appears while its second point is being picked and stays visible during both
    // states of the second line. That one is shown from state 3, when its first point is fixed.
    const int32_t state = CurrentSubToolId();
    if (state >= 1 && !fFirst.IsDegenerate())
        AddFeedback(ConstraintBuildersStraightLine(fFirst));
    if (state == 3 && !fSecond.IsDegenerate())
        AddFeedback(ConstraintBuildersStraightLine(fSecond));
}

void TIntersectionConstraintBuilder::StateDone(int32_t id)
{
    // The final second point was stored without a repaint, so the finished first line is drawn
    // again from it.
    if (id == 1)
        RedrawFeedback();
    else if (id == 3)
    {
        auto constraint = std::make_unique<TIntersectionConstraint>(Target());
        if (constraint->SetLines(fFirst, fSecond))
            Send(std::move(constraint));
    }
}

TProjectionConstraintBuilder::TProjectionConstraintBuilder(TObject* owner, TDocumentNode* node)
    : TConstraintBuilder(owner, node, "Lotpunkt konstruieren")
{
}

void TProjectionConstraintBuilder::CreateSubTools()
{
    AddState("1. Punkt der Geraden bestimmen", false, true, true);
    AddState("2. Punkt der Geraden bestimmen", false, false, false);
    AddState("Lotpunkt bestimmen", false, false, false);
}

void TProjectionConstraintBuilder::SetPoint(const TgeoPoint2D& point)
{
    switch (CurrentSubToolId())
    {
    case 0:
        fLine.P1 = point;
        break;
    case 1:
        fLine.P2 = point;
        break;
    // State 2, the point to project, lands here.
    default:
        fPoint = point;
        break;
    }
}

void TProjectionConstraintBuilder::PaintFeedback()
{
    const int32_t state = CurrentSubToolId();
    if (state < 1 || fLine.IsDegenerate())
        return;
    AddFeedback(ConstraintBuildersStraightLine(fLine));
    TgeoPoint2D foot;
    // During states 1 and 2 the line is shown; the point, its foot and the arrow between them need
    // state 2 and an existing foot.
    if (state != 2 || !fLine.Foot(fPoint, foot))
        return;
    AddFeedback(std::make_unique<Tv2DPoint>(false, fPoint.X, fPoint.Y));
    AddFeedback(std::make_unique<Tv2DPoint>(false, foot.X, foot.Y));
    // A point on the line coincides with its foot, and an arrow of no length would have no
    // direction.
    if (std::hypot(fPoint.X - foot.X, fPoint.Y - foot.Y) < TConstraintResult::Tolerance)
        return;
    auto arrow = std::make_unique<Tv2dArrowedSection>(false);
    arrow->SetCoords(fPoint.X, fPoint.Y, foot.X, foot.Y);
    arrow->SetArrowEnds(false, true);
    AddFeedback(std::move(arrow));
}

void TProjectionConstraintBuilder::StateDone(int32_t id)
{
    if (id == 1)
        RedrawFeedback();
    else if (id == 2)
    {
        // SetLineAndPoint decides whether the three points give a projection; otherwise the
        // constraint is discarded and the target tool gets nothing.
        auto constraint = std::make_unique<TProjectionConstraint>(Target());
        if (constraint->SetLineAndPoint(fLine, fPoint))
            Send(std::move(constraint));
    }
}

// --- the context-menu entries

namespace
{
// An entry that pushes a builder for the tool; it answers its letter also
// while the menu is closed.
template <class TBuilder>
void AddBuilder(TToolPopupMenu& menu, char key, const char* caption, TConstrainedTool* tool,
                TDocumentNode* node)
{
    TToolPopupMenu::TItem item(caption, kNoImage,
                               [tool, node]
                               {
                                   // The builder is created when the entry is chosen, not with the
                                   // menu. The entry holds plain pointers, so tool and node must
                                   // live as long as it can be used; the test covers only null.
                                   if (tool && node)
                                       node->ToolStack().Push(TTool::Create<TBuilder>(tool, node));
                               });
    item.KeyText = std::string(1, key);
    // Going through unsigned char keeps the key code from turning negative where char is signed;
    // 'A' gives 65.
    item.ShortCut = static_cast<unsigned char>(key);
    menu.AddItem(std::move(item));
}
} // namespace

// The letters have to differ from one another, since each also serves as a shortcut while the menu
// is closed.
void AddConstraintBuilderItems(TToolPopupMenu& menu, TConstrainedTool* tool, TDocumentNode* node)
{
    menu.AddSeparator();
    AddBuilder<TDistanceConstraintBuilder>(menu, 'A', "Abstand konstruieren", tool, node);
    AddBuilder<TLineConstraintBuilder>(menu, 'Z', "Zwangsgerade konstruieren", tool, node);
    AddBuilder<TIntersectionConstraintBuilder>(menu, 'S', "Schnittpunkt konstruieren", tool, node);
    AddBuilder<TProjectionConstraintBuilder>(menu, 'L', "Lotpunkt konstruieren", tool, node);
}

} // namespace sy
