/*
 * Measures distances, angles and heights from points and lines picked in a 2D view. A picked
 * display object reaches a tool's context, which copies its coordinates, destroys the object,
 * redraws and tells observers that the values changed. For object distances the context holds one
 * exchangeable measurement: a pick either updates it or replaces it by the kind that follows, as
 * when line with point turns into line with line. The angle context instead fills three points
 * according to its state, and the level tool does without a context, keeps a single point and
 * draws it itself. Lengths are held in metres and drawn in millimetres.
 */
#include "Tools/tlMeasureTools.h"

#include "Framework/UpdateManager.h"
#include "Geometry2D/geoLevels.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Root/wVisuals.h"
#include "Tools/tlConstraintSettings.h"
#include "Tools/tlMeasureProperties.h"
#include "Tools/tlSnapTools.h"
#include "Tools/tlToolActions.h"
#include "Tools/tlToolSeams.h"
#include "Utils/utlFormat.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dTextAttribs.h"
#include "v2d/v2dArrows.h"
#include "v2d/v2dDimObjects.h"
#include "v2d/v2dHelpLines.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dViewManager.h"

#include <cmath>
#include <numbers>

namespace sy
{

namespace
{
// In metres, so a thousandth of a millimetre. It serves twice: as the shortest length that still
// has a direction, and as the deviation up to which two points count as level or upright to each
// other.
constexpr double kTolerance = 1e-6;
// Lines closer to parallel than this (radians) are measured as parallel.
constexpr double kParallelAngle = 0.0172;
// The model message "changed": the property view reads the values again.
constexpr uint32_t kChanged = 0x10000003;
// Display-object kinds of the measuring picks: grips, end points, lines and
// circles; the end points a line gives the query are point symbols, so
// points count as end points.
constexpr uint16_t kObjectKinds = 549 | 0x0002;
constexpr uint16_t kPointKinds = 547;
const char* const kLineCrayon = "TL_DIMLINE_CRYN";
const char* const kTextCrayon = "TL_DIMTEXT_CRYN";

// Holds the registered test as a local static, built on the first call, so start code may register
// it at any time. The reference lets SetWallTest exchange it in place; until then the function is
// empty.
tl::TWallTest& WallTest()
{
    static tl::TWallTest test;
    return test;
}

bool MeasureToolsFinite(const TgeoPoint2D& p)
{
    return std::isfinite(p.X) && std::isfinite(p.Y);
}

double Distance(const TgeoPoint2D& a, const TgeoPoint2D& b)
{
    return std::hypot(a.X - b.X, a.Y - b.Y);
}

// A picked point symbol's point; false for anything else or a point off
// the plane.
bool PointOf(const Tv2dObject& object, TgeoPoint2D& point)
{
    auto* symbol = dynamic_cast<const Tv2DPoint*>(&object);
    if (!symbol)
        return false;
    // The point is written before it is checked, so the caller may use it only when the result is
    // true.
    point = TgeoPoint2D(symbol->GetX(), symbol->GetY());
    return MeasureToolsFinite(point);
}

// A picked line's straight line; false for anything else and for a line
// whose two points coincide (it has no direction to measure from).
bool LineOf(const Tv2dObject& object, TtlMeasureLine& line)
{
    auto* shown = dynamic_cast<const Tv2dLine*>(&object);
    if (!shown || !shown->Line)
        return false;
    // The coordinates are copied because the context destroys the picked object as soon as the
    // measurement has seen it.
    line.P1 = TgeoPoint2D(shown->Line->P1.X, shown->Line->P1.Y);
    line.P2 = TgeoPoint2D(shown->Line->P2.X, shown->Line->P2.Y);
    return !line.IsDegenerate();
}

// Without an update manager nobody is told, and the measurement goes on all the same.
void Notify(TObject* subject)
{
    if (TUpdateManager* um = TUpdateManager::Instance())
        um->Notify(subject, kChanged, mfSubjectObservers, false);
}

void AddOnTop(Tv2dViewManager& vm, std::unique_ptr<Tv2dObject> object, TObject* owner,
              const char* crayon = kLineCrayon, int viewList = -1)
{
    vm.AddObjectOnTop(std::move(object), owner, crayon, 3, viewList);
}

void AddStraightLine(Tv2dViewManager& vm, TObject* owner, const TtlMeasureLine& line)
{
    AddOnTop(
        vm,
        std::make_unique<Tv2dLine>(uint8_t(lkStraight), line.P1.X, line.P1.Y, line.P2.X, line.P2.Y, false),
        owner);
}

void AddPoint(Tv2dViewManager& vm, TObject* owner, const TgeoPoint2D& p)
{
    AddOnTop(vm, std::make_unique<Tv2DPoint>(false, p.X, p.Y), owner);
}

// Each call hands out a fresh clone that the text takes over. Null once the crayons are shut down;
// the callers then leave the text with the attributes it has.
std::unique_ptr<Tv2dAttrib> TextCrayon()
{
    if (Tv2dCrayons::IsShutDown())
        return nullptr;
    return Tv2dCrayons::Instance().CloneCrayon(kTextCrayon);
}

// A dimension between two points: arrows at both ends, the length in
// whole millimetres, written with the dimension text crayon.
void AddDistanceLine(Tv2dViewManager& vm, TObject* owner, const TgeoPoint2D& a, const TgeoPoint2D& b)
{
    // Coincident points give the dimension no direction, so nothing is drawn. Callers rely on this
    // and pass their points unchecked.
    if (Distance(a, b) < kTolerance)
        return;
    auto line = std::make_unique<Tv2dDistanceLine>(false);
    line->SetCoords(a.X, a.Y, b.X, b.Y);
    // The factor 1000 turns metres into millimetres: a length of 2.5 is written as 2500.
    line->SetNumberFormat(0, 10, 1000);
    line->SetTextSide(0);
    line->SetArrowEnds(true, true);
    if (std::unique_ptr<Tv2dAttrib> text = TextCrayon())
        line->Text->SetAttrib(std::move(text));
    AddOnTop(vm, std::move(line), owner);
}

void AddAngleArc(Tv2dViewManager& vm, TObject* owner, const TLineLineSubContext::TArc& arc)
{
    auto shown = std::make_unique<Tv2dAngleArc>();
    shown->SetFromPoints(arc.Centre.X, arc.Centre.Y, arc.Start.X, arc.Start.Y, arc.End.X, arc.End.Y,
                         arc.Radius);
    shown->SetArrowEnds(true, true);
    shown->TextSide = 1;
    // The text is a string taken from the arc at this moment, so the points have to be set before
    // it.
    shown->Text->SetTextString(shown->AngleText());
    if (std::unique_ptr<Tv2dAttrib> text = TextCrayon())
        shown->Text->SetAttrib(std::move(text));
    AddOnTop(vm, std::move(shown), owner);
}

// The horizontal and the vertical offset of two points, as texts in
// millimetres, drawn in the pens of "Tools.Depiction".
void AddOffsets(Tv2dViewManager& vm, TObject* owner, const TgeoPoint2D& a, const TgeoPoint2D& b)
{
    TtlToolDepiction& depiction = TtlToolDepiction::Get();
    auto help = std::make_unique<Tv2dHelpLine>(false);
    help->SetPoints(a.X, a.Y, b.X, b.Y);
    help->SetScale(1000);
    help->SetPrecision(10);
    help->SetDigits(0);
    help->SetHorizontalTextSide(0);
    help->SetVerticalTextSide(0);
    help->SetArrows(10, 3);
    const TColorRef line = depiction.GetColor(TtlToolDepiction::ciDimLine);
    help->GetTextAttrib().SetPixelVariant(depiction.GetColor(TtlToolDepiction::ciDimText),
                                          depiction.GetDimTextHeight(), 0, "Arial", 0);
    help->GetArrowFillAttrib().SetVariant(1, line, 12632256, 0, 0, 0);
    help->GetLineAttrib().SetVariant(line, 1, 0, uint8_t(depiction.GetStyle("DimLineStyle")));
    vm.AddObjectOnTop(std::move(help), owner, std::string(), 3, -1);
}
} // namespace

namespace tl
{
// Hands back the test that was in force, so a caller can restore it later. Setting an empty
// function disables the level action again.
TWallTest SetWallTest(TWallTest test)
{
    TWallTest old = std::move(WallTest());
    WallTest() = std::move(test);
    return old;
}
} // namespace tl

// --- lines and angles

bool TtlMeasureLine::IsDegenerate() const
{
    // Finiteness is asked first because a comparison with NaN is false: the length test alone
    // would accept a line with a NaN coordinate.
    return !MeasureToolsFinite(P1) || !MeasureToolsFinite(P2) || Distance(P1, P2) < kTolerance;
}

bool TtlMeasureLine::Foot(const TgeoPoint2D& point, TgeoPoint2D& foot) const
{
    if (IsDegenerate() || !MeasureToolsFinite(point))
        return false;
    const double dx = P2.X - P1.X, dy = P2.Y - P1.Y;
    // Projects the point onto the direction P1 to P2, with t counted in lengths of that stretch.
    // It is not limited to 0..1, since the line is taken as endless: for (0,0)-(2,0) and the point
    // (5,3), t is 10 / 4 = 2.5 and the foot (5,0). The divisor cannot be zero, as degenerate lines
    // were turned away above.
    const double t = ((point.X - P1.X) * dx + (point.Y - P1.Y) * dy) / (dx * dx + dy * dy);
    foot = TgeoPoint2D(P1.X + t * dx, P1.Y + t * dy);
    return MeasureToolsFinite(foot);
}

double FoldedOpening(const TgeoPoint2D& centre, const TgeoPoint2D& from, const TgeoPoint2D& to)
{
    const double start = std::atan2(from.Y - centre.Y, from.X - centre.X);
    const double end = std::atan2(to.Y - centre.Y, to.X - centre.X);
    // The difference of two atan2 results can be negative, so it is first brought into one full
    // turn and then folded at the half turn. From 170 to -170 degrees the difference is -340,
    // which becomes 20; from 0 to -90 it becomes 270 and folds to 90.
    double opening = std::fmod(end - start, 2 * std::numbers::pi);
    if (opening < 0)
        opening += 2 * std::numbers::pi;
    if (opening > std::numbers::pi)
        opening = std::fabs(2 * std::numbers::pi - opening);
    // NaN passes both comparisons above unchanged and ends here as 0.
    return std::isfinite(opening) ? opening : 0;
}

// --- sub contexts

std::unique_ptr<TMeasureSubContext> TMeasureSubContext::AcceptObject(const Tv2dObject& object)
{
    // The base class stands for the state before the first pick. The first object decides the kind
    // of measurement and the order of its name; anything that is neither a usable line nor a
    // finite point leaves the state as it is.
    TtlMeasureLine line;
    TgeoPoint2D point;
    if (LineOf(object, line))
        return std::make_unique<TLinePointSubContext>(line);
    if (PointOf(object, point))
        return std::make_unique<TPointLineSubContext>(point);
    return nullptr;
}

// Line with point

void TLinePointSubContext::SetPoint(const TgeoPoint2D& point)
{
    fPoint = point;
    fHasPoint = true;
}

double TLinePointSubContext::GetDistance() const
{
    TgeoPoint2D foot;
    // Foot has to succeed before Distance reads foot; the order of the && chain ensures it.
    // Without a point or a usable line the distance is 0.
    return fHasPoint && fLine.Foot(fPoint, foot) ? Distance(foot, fPoint) : 0;
}

double TLinePointSubContext::GetHorzDistance() const
{
    TgeoPoint2D foot;
    if (!fHasPoint || !fLine.Foot(fPoint, foot))
        return 0;
    // Only an upright line has its foot at the point's own height, so only then is the distance a
    // horizontal one. For the line x = 2 and the point (5,1) the foot is (2,1): horizontal 3,
    // vertical 0. A slanted line gives 0 for both unless the point is on it.
    return std::fabs(foot.Y - fPoint.Y) <= kTolerance ? std::fabs(foot.X - fPoint.X) : 0;
}

double TLinePointSubContext::GetVertDistance() const
{
    TgeoPoint2D foot;
    if (!fHasPoint || !fLine.Foot(fPoint, foot))
        return 0;
    return std::fabs(foot.X - fPoint.X) <= kTolerance ? std::fabs(foot.Y - fPoint.Y) : 0;
}

void TLinePointSubContext::Paint(Tv2dViewManager& vm, TObject* owner)
{
    AddStraightLine(vm, owner, fLine);
    if (!fHasPoint)
        return;
    AddPoint(vm, owner, fPoint);
    TgeoPoint2D foot;
    // The dimension runs to the foot, which may lie beyond the two points that define the line.
    if (fLine.Foot(fPoint, foot))
        AddDistanceLine(vm, owner, fPoint, foot);
}

std::unique_ptr<TMeasureSubContext> TLinePointSubContext::AcceptObject(const Tv2dObject& object)
{
    TtlMeasureLine line;
    TgeoPoint2D point;
    // A second line replaces this measurement and keeps fLine as the first line, while the point
    // is dropped. Another point only moves the old one, so the object stays and null is returned.
    if (LineOf(object, line))
        return std::make_unique<TLineLineSubContext>(fLine, line);
    if (PointOf(object, point))
        SetPoint(point);
    return nullptr;
}

// Point with line: the same measurement, picked the other way round

TPointLineSubContext::TPointLineSubContext(const TgeoPoint2D& point) : TLinePointSubContext(TtlMeasureLine{})
{
    // The base gets an empty line as a placeholder. It is not read before SetLine raises fHasLine,
    // which is why the getters, Paint and AcceptObject are all overridden here.
    SetPoint(point);
}

void TPointLineSubContext::SetLine(const TtlMeasureLine& line)
{
    fLine = line;
    fHasLine = true;
}

double TPointLineSubContext::GetDistance() const
{
    // Once the line is there the base does the whole calculation, as its point was set in the
    // constructor.
    return fHasLine ? TLinePointSubContext::GetDistance() : 0;
}

double TPointLineSubContext::GetHorzDistance() const
{
    return fHasLine ? TLinePointSubContext::GetHorzDistance() : 0;
}

double TPointLineSubContext::GetVertDistance() const
{
    return fHasLine ? TLinePointSubContext::GetVertDistance() : 0;
}

void TPointLineSubContext::Paint(Tv2dViewManager& vm, TObject* owner)
{
    if (fHasLine)
        TLinePointSubContext::Paint(vm, owner);
    else
        AddPoint(vm, owner, fPoint);
}

std::unique_ptr<TMeasureSubContext> TPointLineSubContext::AcceptObject(const Tv2dObject& object)
{
    TtlMeasureLine line;
    TgeoPoint2D point;
    // The first point stays fixed. A line is stored here and can be exchanged by the next one; a
    // second point leads on to the point pair, and a line stored before is dropped.
    if (LineOf(object, line))
        SetLine(line);
    else if (PointOf(object, point))
        return std::make_unique<TPointPointSubContext>(fPoint, point);
    return nullptr;
}

// Line with line

TLineLineSubContext::TLineLineSubContext(const TtlMeasureLine& first, const TtlMeasureLine& second)
    : fFirst(first), fSecond(second)
{
    Recompute();
}

void TLineLineSubContext::SetSecondLine(const TtlMeasureLine& line)
{
    // The getters and Paint read only what Recompute stored, so every change of a line must be
    // followed by it.
    fSecond = line;
    Recompute();
}

// Decides whether the two lines cross or count as parallel, and stores either the arcs or the two
// points to measure between. Only the set that matches fIntersecting is valid; the other may still
// stem from an earlier second line.
void TLineLineSubContext::Recompute()
{
    fIntersecting = false;
    const double l1 = Distance(fFirst.P1, fFirst.P2), l2 = Distance(fSecond.P1, fSecond.P2);
    const double d1x = (fFirst.P2.X - fFirst.P1.X) / l1, d1y = (fFirst.P2.Y - fFirst.P1.Y) / l1;
    const double d2x = (fSecond.P2.X - fSecond.P1.X) / l2, d2y = (fSecond.P2.Y - fSecond.P1.Y) / l2;
    // For unit directions this is the sine of the angle from the first to the second line. The
    // clamp below is needed because rounding can push it slightly past 1, where asin gives NaN. As
    // asin stays within a quarter turn, directions running opposite ways also count as parallel.
    const double cross = d1x * d2y - d1y * d2x;
    // the angle between the directions, either way round
    const double between = std::fabs(std::asin(std::clamp(cross, -1.0, 1.0)));
    if (std::isfinite(between) && between > kParallelAngle)
    {
        // the crossing of the two straight lines
        const double ex = fSecond.P1.X - fFirst.P1.X, ey = fSecond.P1.Y - fFirst.P1.Y;
        // The way along the first direction to the crossing, in metres. For a first line
        // (0,0)-(4,0) and a second (3,1)-(3,2), ex is 3, ey is 1 and cross is 1, so t = 3 and the
        // crossing is (3,0). The limit on the angle keeps cross away from zero.
        const double t = (ex * d2y - ey * d2x) / cross;
        const TgeoPoint2D x(fFirst.P1.X + t * d1x, fFirst.P1.Y + t * d1y);
        // If the crossing overflows, the lines are measured as parallel below.
        if (MeasureToolsFinite(x))
        {
            fIntersecting = true;
            // The arc points lie one unit from the crossing along each direction, so the radius is
            // 1 up to rounding, however long the lines are.
            const TgeoPoint2D a(x.X + d1x, x.Y + d1y), b(x.X + d2x, x.Y + d2y),
                mirrored(x.X - d1x, x.Y - d1y);
            const double r = Distance(b, x);
            // Arcs run counter-clockwise from start to end, so the sign of cross decides which
            // point comes first. With the first direction at 0 degrees and the second at 30, the
            // arcs are 0 to 30 and 30 to 180. With the second at -30 they are -30 to 0 and 180 to
            // 330, again 30 and 150.
            if (cross > 0)
            {
                fArc1 = TArc{x, a, b, r};
                fArc2 = TArc{x, b, mirrored, r};
            }
            else
            {
                fArc1 = TArc{x, b, a, r};
                fArc2 = TArc{x, mirrored, b, r};
            }
            return;
        }
    }
    // Nearly parallel lines have no single distance, so the first line's middle is taken as the
    // place to measure. Picking the same two lines in the other order can therefore give a
    // slightly different value.
    fPoint1 = TgeoPoint2D((fFirst.P1.X + fFirst.P2.X) / 2, (fFirst.P1.Y + fFirst.P2.Y) / 2);
    // Without a foot both points coincide: the distance is 0 and no dimension is drawn.
    if (!fSecond.Foot(fPoint1, fPoint2))
        fPoint2 = fPoint1;
}

double TLineLineSubContext::GetAngle() const
{
    // The result depends on the order of each line's two points: turning one line round swaps the
    // angle with its supplement.
    return fIntersecting ? FoldedOpening(fArc1.Centre, fArc1.Start, fArc1.End) : 0;
}

double TLineLineSubContext::GetCounterAngle() const
{
    // The two arcs together make a half turn, so the second need not be read. Parallel lines
    // return 0 here too, not pi.
    return fIntersecting ? std::numbers::pi - GetAngle() : 0;
}

double TLineLineSubContext::GetDistance() const
{
    // fPoint1 and fPoint2 may be left over from an earlier parallel pair, so they are not read
    // while the lines cross.
    return fIntersecting ? 0 : Distance(fPoint1, fPoint2);
}

// Parallel lines are measured from the first line's middle to its foot on the
// second, so the straight offsets follow the rule of a point and a line: an
// upright pair shows its horizontal distance, a level pair its vertical one.
double TLineLineSubContext::GetHorzDistance() const
{
    if (fIntersecting)
        return 0;
    return std::fabs(fPoint2.Y - fPoint1.Y) <= kTolerance ? std::fabs(fPoint2.X - fPoint1.X) : 0;
}

double TLineLineSubContext::GetVertDistance() const
{
    if (fIntersecting)
        return 0;
    return std::fabs(fPoint2.X - fPoint1.X) <= kTolerance ? std::fabs(fPoint2.Y - fPoint1.Y) : 0;
}

void TLineLineSubContext::Paint(Tv2dViewManager& vm, TObject* owner)
{
    AddStraightLine(vm, owner, fFirst);
    AddStraightLine(vm, owner, fSecond);
    if (fIntersecting)
    {
        AddAngleArc(vm, owner, fArc1);
        AddAngleArc(vm, owner, fArc2);
    }
    else
        AddDistanceLine(vm, owner, fPoint1, fPoint2);
}

std::unique_ptr<TMeasureSubContext> TLineLineSubContext::AcceptObject(const Tv2dObject& object)
{
    TtlMeasureLine line;
    TgeoPoint2D point;
    if (LineOf(object, line))
        SetSecondLine(line);
    else if (PointOf(object, point))
    {
        // The second line is given up and the first measured against the point. The point is set
        // before the new measurement is handed out, so it has a value at once.
        auto next = std::make_unique<TLinePointSubContext>(fFirst);
        next->SetPoint(point);
        return next;
    }
    return nullptr;
}

// Point with point

double TPointPointSubContext::GetDistance() const
{
    return Distance(fFirst, fSecond);
}

double TPointPointSubContext::GetHorzDistance() const
{
    // Two points always have both offsets, unlike the pairs with a line: (1,1) and (4,5) give 3
    // and 4 at a distance of 5.
    return std::fabs(fFirst.X - fSecond.X);
}

double TPointPointSubContext::GetVertDistance() const
{
    return std::fabs(fFirst.Y - fSecond.Y);
}

void TPointPointSubContext::Paint(Tv2dViewManager& vm, TObject* owner)
{
    AddPoint(vm, owner, fFirst);
    AddPoint(vm, owner, fSecond);
    AddDistanceLine(vm, owner, fFirst, fSecond);
    // AddDistanceLine checks for coincident points itself, AddOffsets does not.
    if (Distance(fFirst, fSecond) >= kTolerance)
        AddOffsets(vm, owner, fFirst, fSecond);
}

std::unique_ptr<TMeasureSubContext> TPointPointSubContext::AcceptObject(const Tv2dObject& object)
{
    TtlMeasureLine line;
    TgeoPoint2D point;
    // The first point is kept in either case. A line starts a new measurement of point with line,
    // a point only replaces the second one.
    if (LineOf(object, line))
    {
        auto next = std::make_unique<TPointLineSubContext>(fFirst);
        next->SetLine(line);
        return next;
    }
    if (PointOf(object, point))
        fSecond = point;
    return nullptr;
}

// --- object distances

TObjectMeasureContext::TObjectMeasureContext(TObjectMeasureTool* tool)
    : TToolContext(tool, 1, 0), fSub(std::make_unique<TMeasureSubContext>())
{
    // Enters the context in the selection so that the property view finds it. The measurement
    // begins as the plain base object, never as null, so SubContext and DrawFeedback can use fSub
    // unchecked.
    SelectionList().Add(this);
}

TObjectMeasureContext::~TObjectMeasureContext()
{
    // The list holds a plain pointer, which must not outlive the context.
    SelectionList().Remove(this);
}

bool TObjectMeasureContext::AcceptResult(std::unique_ptr<TObject>& result)
{
    bool taken = false;
    if (auto* object = dynamic_cast<Tv2dObject*>(result.get()))
    {
        // The object is read before the reset below destroys it. A null answer means the present
        // measurement stays, perhaps with new values.
        if (std::unique_ptr<TMeasureSubContext> next = fSub->AcceptObject(*object))
            fSub = std::move(next);
        result.reset();
        MarkDone();
        // Any display object counts as taken, even one that the measurement ignored. Other results
        // stay with the caller, and false is returned.
        taken = true;
    }
    Refresh();
    Notify(this);
    return taken;
}

void TObjectMeasureContext::DrawFeedback()
{
    Tv2dViewManager* vm = ViewManager();
    if (!vm)
        return;
    // EndUpdate has to match BeginUpdate even when drawing throws, hence the catch that closes the
    // update and passes the exception on.
    vm->BeginUpdate();
    try
    {
        fSub->Paint(*vm, this);
    }
    catch (...)
    {
        vm->EndUpdate();
        throw;
    }
    vm->EndUpdate();
}

TObjectMeasureTool::TObjectMeasureTool(TObject* owner, TDocumentNode* node) : TStateContextTool(owner, node)
{
    SetPrompt("Objektabstände messen");
    SetContext(std::make_unique<TObjectMeasureContext>(this));
}

void TObjectMeasureTool::CreateSubTools()
{
    // AcceptResult relies on the first tool having the id 0.
    AddSubTool(
        TTool::Create<TPickSnapTool>(this, 0, std::string("1. Punkt oder Linie wählen"), kObjectKinds));
    auto second =
        TTool::Create<TPickSnapTool>(this, 1, std::string("2. Punkt oder Linie wählen"), kObjectKinds);
    second->SetFreePoints(true);
    AddSubTool(std::move(second));
}

void TObjectMeasureTool::AcceptResult(TObject* sender, std::unique_ptr<TObject> result)
{
    // While the first object is being chosen, previews are destroyed with the parameter. Were they
    // passed on, the line or point under the cursor would become the first object, and the next
    // one would already be measured against it.
    if (CurrentSubToolId() == 0)
        return;
    TStateContextTool::AcceptResult(sender, std::move(result));
}

TObjectMeasureContext* TObjectMeasureTool::Context() const
{
    // The cast holds because the constructor sets a context of exactly this type.
    return static_cast<TObjectMeasureContext*>(GetContext());
}

// --- angles

TAngleMeasureContext::TAngleMeasureContext(TAngleMeasureTool* tool) : TToolContext(tool, 2, 0)
{
    SelectionList().Add(this);
}

TAngleMeasureContext::~TAngleMeasureContext()
{
    SelectionList().Remove(this);
}

bool TAngleMeasureContext::AcceptResult(std::unique_ptr<TObject>& result)
{
    bool taken = false;
    if (auto* symbol = dynamic_cast<Tv2DPoint*>(result.get()))
    {
        const TgeoPoint2D p(symbol->GetX(), symbol->GetY());
        if (MeasureToolsFinite(p))
        {
            // The state names the point being chosen. Further results in the same state overwrite
            // that point, which lets it follow the cursor.
            switch (GetCurrentState())
            {
            case 0:
                fPivot = p;
                break;
            case 1:
                fLeg1 = p;
                break;
            default:
                fLeg2 = p;
                break;
            }
            // Only a finite point is consumed. Otherwise the result stays with the caller and the
            // stored points keep their values.
            result.reset();
            MarkDone();
            taken = true;
        }
    }
    Refresh();
    Notify(this);
    return taken;
}

double TAngleMeasureContext::GetAngle() const
{
    if (GetCurrentState() < 2)
        return 0;
    // Positive when the second leg lies counter-clockwise of the first. With the pivot (0,0) and
    // the legs (1,0) and (-1,1) it is 1; the angle is 135 degrees and the counter angle 45.
    const double cross =
        (fLeg1.X - fPivot.X) * (fLeg2.Y - fPivot.Y) - (fLeg1.Y - fPivot.Y) * (fLeg2.X - fPivot.X);
    // the first arc runs counter-clockwise from the first leg to the second
    // or the other way round; its opening folds the same either way
    return cross > 0 ? FoldedOpening(fPivot, fLeg1, fLeg2) : FoldedOpening(fPivot, fLeg2, fLeg1);
}

double TAngleMeasureContext::GetCounterAngle() const
{
    // The state is asked here as well, because the 0 that GetAngle returns before the second leg
    // would otherwise turn into pi.
    return GetCurrentState() < 2 ? 0 : std::numbers::pi - GetAngle();
}

double TAngleMeasureContext::GetDistance() const
{
    // Gives the length of the leg being chosen: the first leg in state 1, the second in state 2.
    switch (GetCurrentState())
    {
    case 1:
        return Distance(fLeg1, fPivot);
    case 2:
        return Distance(fLeg2, fPivot);
    default:
        return 0;
    }
}

void TAngleMeasureContext::DrawFeedback()
{
    Tv2dViewManager* vm = ViewManager();
    const int state = GetCurrentState();
    // In state 0 the legs have no chosen values yet, so there is nothing to draw.
    if (!vm || state < 1)
        return;
    vm->BeginUpdate();
    try
    {
        const TtlMeasureLine first{fPivot, fLeg1};
        if (!first.IsDegenerate())
            AddStraightLine(*vm, this, first);
        AddPoint(*vm, this, fPivot);
        if (state == 1)
            AddDistanceLine(*vm, this, fPivot, fLeg1);
        else
        {
            const TtlMeasureLine second{fPivot, fLeg2};
            if (!second.IsDegenerate())
            {
                AddStraightLine(*vm, this, second);
                // the arcs around the pivot at the second leg's distance
                const double r = Distance(fLeg2, fPivot);
                // The first leg's point turned half round the pivot; the second arc ends there and
                // so shows the supplement. With the pivot (1,1) and the leg (3,1) it is (-1,1).
                const TgeoPoint2D mirrored(2 * fPivot.X - fLeg1.X, 2 * fPivot.Y - fLeg1.Y);
                const double cross =
                    (fLeg1.X - fPivot.X) * (fLeg2.Y - fPivot.Y) - (fLeg1.Y - fPivot.Y) * (fLeg2.X - fPivot.X);
                // Without a direction for the first leg there is no angle; the second leg and its
                // dimension are still drawn.
                if (!first.IsDegenerate())
                {
                    if (cross > 0)
                    {
                        AddAngleArc(*vm, this, {fPivot, fLeg1, fLeg2, r});
                        AddAngleArc(*vm, this, {fPivot, fLeg2, mirrored, r});
                    }
                    else
                    {
                        AddAngleArc(*vm, this, {fPivot, fLeg2, fLeg1, r});
                        AddAngleArc(*vm, this, {fPivot, mirrored, fLeg2, r});
                    }
                }
            }
            AddDistanceLine(*vm, this, fPivot, fLeg2);
        }
    }
    catch (...)
    {
        vm->EndUpdate();
        throw;
    }
    vm->EndUpdate();
}

TAngleMeasureTool::TAngleMeasureTool(TObject* owner, TDocumentNode* node) : TStateContextTool(owner, node)
{
    SetPrompt("Winkel messen");
    SetContext(std::make_unique<TAngleMeasureContext>(this));
}

void TAngleMeasureTool::CreateSubTools()
{
    // The prompts stand in the order in which the context fills its points: pivot, first leg,
    // second leg. Changing one order requires changing the other.
    int id = 0;
    for (const char* prompt :
         {"Angelpunkt bestimmen", "Punkt auf 1. Schenkel bestimmen", "Punkt auf 2. Schenkel bestimmen"})
        AddSubTool(TTool::Create<TGeoSnapTool>(this, id++, std::string(prompt), kPointKinds));
}

TAngleMeasureContext* TAngleMeasureTool::Context() const
{
    return static_cast<TAngleMeasureContext*>(GetContext());
}

// --- levels

TLevelMeasureTool::TLevelMeasureTool(TObject* owner, TDocumentNode* node) : TStateTool(owner, node)
{
    SetPrompt("Höhen messen");
    // Here the tool itself is what the property view shows, so it enters itself in its own
    // selection list.
    fSelection.Add(this);
}

TLevelMeasureTool::~TLevelMeasureTool()
{
    // The drawn objects carry this tool as their owner, so they are deleted while it still exists.
    RemoveFeedback();
    fSelection.Remove(this);
}

void TLevelMeasureTool::CreateSubTools()
{
    AddSubTool(TTool::Create<TGeoSnapTool>(this, 0, std::string("Punkt bestimmen"), TGeoPickTool::AllKinds));
}

void TLevelMeasureTool::AcceptResult(TObject*, std::unique_ptr<TObject> result)
{
    if (auto* symbol = dynamic_cast<Tv2DPoint*>(result.get()))
    {
        const TgeoPoint2D p(symbol->GetX(), symbol->GetY());
        // A point that is not finite is ignored and the last good one stays. The result is shown
        // again in either case.
        if (MeasureToolsFinite(p))
            fPoint = p;
    }
    result.reset();
    ShowResult();
}

void TLevelMeasureTool::TakeSubToolResult(TObject*, std::unique_ptr<TObject> result)
{
    // Only stores the point; drawing is left to Complete.
    if (auto* symbol = dynamic_cast<Tv2DPoint*>(result.get()))
    {
        const TgeoPoint2D p(symbol->GetX(), symbol->GetY());
        if (MeasureToolsFinite(p))
            fPoint = p;
    }
}

void TLevelMeasureTool::Complete()
{
    if (IsFinished())
        Terminate(true, 0);
    else
        ShowResult();
}

double TLevelMeasureTool::GetAbsoluteHeight()
{
    TDocumentNode* node = GetDocumentNode();
    // The level is looked up through the document root on every call, so the height follows the
    // level in force. Any missing link in the chain gives 0.
    auto* bearing = node ? dynamic_cast<IgeoLevelBearing*>(node->GetRoot()) : nullptr;
    TgeoLevel* level = bearing ? bearing->GetLevel() : nullptr;
    if (!level)
        return 0;
    const double height = level->ToAbsolute(fPoint.Y);
    return std::isfinite(height) ? height : 0;
}

void TLevelMeasureTool::RemoveFeedback()
{
    if (Tv2dViewManager* vm = ViewManager())
    {
        vm->BeginUpdate();
        // Deletes by owner, which works because every object in ShowResult is added with this tool
        // as its owner.
        vm->DeleteOwner(this);
        vm->EndUpdate();
    }
}

void TLevelMeasureTool::ShowResult()
{
    // Told before the view is asked for, so the property view gets the new height even when there
    // is no view to draw in.
    Notify(this);
    Tv2dViewManager* vm = ViewManager();
    if (!vm)
        return;
    // Metres become millimetres, so a height of 2.75 is written as 2750. The text is made before
    // the update begins, so a failure here leaves no update open.
    const std::string text = FloatToStrFixed(GetAbsoluteHeight() * 1000, 0, 10);
    vm->BeginUpdate();
    try
    {
        // The previous arrow, line and label go first; otherwise each move of the cursor would add
        // another set.
        vm->DeleteOwner(this);
        auto arrow = std::make_unique<Tv2dArrow>(false);
        arrow->SetArrow(fPoint.X + 0.2, fPoint.Y, 0, -1);
        arrow->SetSize(10, 10);
        vm->AddObjectOnTop(std::move(arrow), this, kLineCrayon, 0, 4);
        vm->AddObjectOnTop(std::make_unique<Tv2dLine>(uint8_t(lkStraight), 0, fPoint.Y, 1, fPoint.Y, false),
                           this, kLineCrayon, 0, 4);
        auto label = std::make_unique<Tv2dNewText>(false);
        // The label starts at the arrow's position, 0.2 to the right of the measured point.
        label->SetText(text, fPoint.X + 0.2, fPoint.Y, 0, 1);
        label->SetVertAlign(3);
        label->SetHorzAlign(0);
        label->SetPixelHeight(TtlToolDepiction::Get().GetDimTextHeight());
        vm->AddObjectOnTop(std::move(label), this, kTextCrayon, 0, 4);
    }
    catch (...)
    {
        vm->EndUpdate();
        throw;
    }
    vm->EndUpdate();
}

// --- actions

namespace
{
// One action for all measuring tools. The tool type must be constructible from an owner and a
// document node and must offer StaticClass.
template <class TTool_> class TMeasureAction : public TPersistentToolAction
{
public:
    using TPersistentToolAction::TPersistentToolAction;
    const TClassInfo& GetToolClass() override { return TTool_::StaticClass(); }
    void Execute() override
    {
        const TtlActiveView view = tl::ActiveView();
        if (!view.Node)
            return;
        TToolStack& stack = view.Node->ToolStack();
        // The new tool gets the stack of the active view's node as its owner, so it works in the
        // view that was active when the action ran.
        PushStartedTool(stack, TTool::Create<TTool_>(&stack, view.Node));
    }
};

class TLevelMeasureToolAction final : public TMeasureAction<TLevelMeasureTool>
{
public:
    TLevelMeasureToolAction()
        : TMeasureAction("LevelMeasureTool", "Höhen messen", "Misst absolute Höhen von Punkten", "Bearbeiten",
                         128, 11)
    {
    }
    bool IsEnabled() override
    {
        if (!TMeasureAction::IsEnabled())
            return false;
        const TtlActiveView view = tl::ActiveView();
        // The test is checked for being empty before the call, since calling an empty
        // std::function throws. It receives the root of the active view's node.
        return WallTest() && WallTest()(view.Node->GetRoot());
    }
};
} // namespace

void RegisterMeasureTools()
{
    TToolActions& registry = TToolActions::Instance();
    registry.Add(std::make_unique<TMeasureAction<TObjectMeasureTool>>(
        "ObjectMeasure", "Objektabstände messen", "Misst Objektabstände", "Bearbeiten", 46, 5));
    registry.Add(std::make_unique<TMeasureAction<TAngleMeasureTool>>("AngleMeasure", "Winkel messen",
                                                                     "Misst Winkel", "Bearbeiten", 102, 8));
    registry.Add(std::make_unique<TLevelMeasureToolAction>());
    // The holders are registered together with the actions, so one call at start provides both the
    // tools and the display of their values.
    RegisterMeasureProperties();
}

} // namespace sy
