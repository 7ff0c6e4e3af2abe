/*
 * Keeps a wall body as an elevation outline (x and height) plus a plan band given by thickness and
 * offset, with up to two lines that cut its ends at a slant in plan. Most changes to a solid end
 * in Refit, which cleans the outline, stretches the cut lines across the band, trims the outline
 * to them and drops the cached faces. Two face objects per solid, one plain and one with gaps
 * applied, build outline, box, plan and slant areas when first asked. Slots are rectangles in the
 * elevation with a signed depth; they can be fitted to a solid, compared and stored in lists.
 */
#include "Geometry2D/geoSolids2D.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoPolygonCorners2D.h"
#include "Geometry2D/geoPolynoms.h"
#include "Geometry2D/geoTransform2D.h"
#include "Persistence/spInterfaced.h"
#include "Utils/utlStoredLengths.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace sy
{

namespace
{

// Keeps the part of polygon left of line when that is exactly one loop.
void KeepLeftPart(TgeoPolygon2D& polygon, const TgeoLine2D& line, double tol)
{
    // A line that leaves nothing, or splits the polygon into several pieces, changes nothing: the
    // callers go on with the whole polygon.
    auto loops = polygon.CutAtLine(line, tol);
    if (loops && loops->GetCount() == 1)
        polygon.AssignPolygon(*loops->GetLoop(0));
}

std::unique_ptr<TgeoPolygon2D> Rect(double x1, double y1, double x2, double y2)
{
    auto p = TgeoPolygon2D::Create();
    p->SetRect(x1, y1, x2, y2);
    return p;
}

// A solid (a brick, an opening's body) is at most as thick as its wall, and
// lies within it: a stored thickness or lateral position beyond 100 m, or no
// number, would make the floor outline and every extent that takes it that
// large or no number. The thickness is not taken (the solid keeps the one it
// has), the lateral position reads as none.
constexpr double kMaxStoredSize = 100.0;

constexpr double kMaxStoredSlotExtent = 1000.0;

} // namespace

// --- TgeoSolidFaces2D ---

TgeoSolidFaces2D::TgeoSolidFaces2D(TgeoSolid2D& solid, bool gapMode) : fSolid(solid), fGapMode(gapMode) {}

TgeoSolidFaces2D::~TgeoSolidFaces2D() = default;

// References handed out by the getters point into the objects released here, so they end with this
// call. Code that changes the solid while still using a face needs its own copy, as in TurnAround.
void TgeoSolidFaces2D::Invalidate()
{
    fLoopsBuilt = false;
    fPlan.reset();
    fCutLoops.reset();
    fBox.reset();
    fOutline.reset();
    fGapKeys.clear();
}

bool TgeoSolidFaces2D::SameGaps() const
{
    // Compares bit patterns, not values: a width that is no number equals itself here, where ==
    // would report a change at each call and rebuild the faces every time. 0.0 and -0.0 count as
    // different, which costs one more build.
    const auto same = [](double a, double b)
    { return std::bit_cast<uint64_t>(a) == std::bit_cast<uint64_t>(b); };
    const TgeoSolidGapList2D& gaps = fSolid.fGaps;
    // Keys and gaps are compared by position, so a changed order of the same gaps also counts as a
    // change.
    if (static_cast<size_t>(gaps.Count()) != fGapKeys.size())
        return false;
    for (size_t i = 0; i < fGapKeys.size(); ++i)
    {
        const TgeoSolidGap2D& gap = *gaps.GetItem(static_cast<int>(i));
        const TGapKey& key = fGapKeys[i];
        if (gap.Side != key.Side || gap.Generic != key.Generic || !same(gap.Width, key.Width) ||
            !same(gap.Line.P1.X, key.X1) || !same(gap.Line.P1.Y, key.Y1) || !same(gap.Line.P2.X, key.X2) ||
            !same(gap.Line.P2.Y, key.Y2))
            return false;
    }
    return true;
}

// The gap list can change without InvalidateFaces: SetOutlineAndFitGaps and MirrorAtLine refit the
// gaps after Refit has already dropped the faces. Comparing with the stored keys catches that.
// When only the box stands, the keys are empty, since that box was taken with no gaps in the list,
// and the first gap added makes the two differ.
void TgeoSolidFaces2D::Refresh()
{
    // the box may stand without the outline (see Box)
    if (fGapMode && (fOutline || fBox) && !SameGaps())
        Invalidate();
}

// Builds the outline once and then returns the cached one without looking at the gaps again. The
// getters therefore call Refresh before they come here or to Box.
const TgeoPolygon2D& TgeoSolidFaces2D::Outline()
{
    if (!fOutline)
    {
        auto outline = fSolid.fOutline->CreateCopy();
        if (fGapMode)
        {
            // applying drops void and narrow gaps: the keys are taken after
            fSolid.fGaps.ApplyTo(*outline, kCleaningTol);
            const TgeoSolidGapList2D& gaps = fSolid.fGaps;
            fGapKeys.clear();
            fGapKeys.reserve(static_cast<size_t>(gaps.Count()));
            for (int i = 0; i < gaps.Count(); ++i)
            {
                const TgeoSolidGap2D& gap = *gaps.GetItem(i);
                fGapKeys.push_back({gap.Side, gap.Generic, gap.Width, gap.Line.P1.X, gap.Line.P1.Y,
                                    gap.Line.P2.X, gap.Line.P2.Y});
            }
        }
        // Cleaning follows the gaps, so it also covers corners that the moved edges have brought
        // together or into line.
        outline->Normalize(kCleaningTol);
        fOutline = std::move(outline);
    }
    return *fOutline;
}

// The short way over the solid's own corners is tried only while no cleaned outline exists; once
// there is one, the box is taken from it without a further copy.
const TgeoBoundingBox2D& TgeoSolidFaces2D::Box()
{
    if (!fBox)
    {
        fBox = TgeoBoundingBox2D::Create();
        if (!fOutline && CleaningKeepsEveryCorner())
            fBox->IncludePolygon(*fSolid.fOutline);
        else
            fBox->IncludePolygon(Outline());
    }
    return *fBox;
}

bool TgeoSolidFaces2D::CleaningKeepsEveryCorner() const
{
    // Every brick's size is asked at its first painting, and most bricks are
    // quadrangles without gaps: cleaning keeps each of their corners where it
    // stands (at most turning the order), so their box is that of their own
    // corners, without building the cleaned copy. Gaps would be applied (and
    // the void ones dropped from the list) first: those take the copy.
    if (fGapMode && fSolid.fGaps.Count() != 0)
        return false;
    const TgeoPolygon2D& outline = *fSolid.fOutline;
    if (outline.GetCount() != 4)
        return false;
    TgeoCornerXY corners[4];
    for (int i = 0; i < 4; ++i)
        corners[i] = {outline.Vertex(i).X, outline.Vertex(i).Y};
    return KeepsEveryCorner(corners, kCleaningTol);
}

// In gap mode a later getter call can itself drop the outline, when the gap list has changed in
// between. The reference should not be kept across changes to the solid or its gaps.
const TgeoPolygon2D& TgeoSolidFaces2D::GetOutline()
{
    Refresh();
    return Outline();
}

const TgeoBoundingBox2D& TgeoSolidFaces2D::GetBoundingBox()
{
    Refresh();
    return Box();
}

// Takes the full band between x1 and x2 and keeps what lies left of each cut line. With a band
// from -0.3 to 0, x from 0 to 1 and a first cut from (0.2, 0) to (0, -0.3), the corners become (0,
// -0.3), (1, -0.3), (1, 0) and (0.2, 0). This relies on the directions that RefitCutLines gives
// the lines.
std::unique_ptr<TgeoPolygon2D> TgeoSolidFaces2D::PlanRectangle(double x1, double x2) const
{
    auto plan = Rect(x1, fSolid.GetPlanMinY(), x2, fSolid.GetPlanMaxY());
    for (const auto& cut : fSolid.fCut)
        if (cut)
            KeepLeftPart(*plan, *cut, 1e-6);
    return plan;
}

// In gap mode the x range is that of the outline with its gaps, while band and cut lines stay
// those of the solid.
const TgeoPolygon2D& TgeoSolidFaces2D::GetPlanPolygon()
{
    Refresh();
    if (!fPlan)
    {
        const TgeoBoundingBox2D& box = Box();
        fPlan = PlanRectangle(box.MinX, box.MaxX);
    }
    return *fPlan;
}

// Answers the parts of the elevation that lie over the slanted ends: for each cut line, the
// outline between the x values of the line's two ends.
const TgeoPolyLoops2D& TgeoSolidFaces2D::GetCutLineLoops()
{
    Refresh();
    if (!fLoopsBuilt || !fCutLoops)
    {
        fCutLoops = TgeoPolyLoops2D::Create();
        for (const auto& cut : fSolid.fCut)
        {
            if (!cut)
                continue;
            const double dx = cut->P2.X - cut->P1.X, dy = cut->P2.Y - cut->P1.Y;
            // A line that does not cross the band in y is passed over; written as a negated
            // comparison, the test also passes over a line whose coordinates are no numbers.
            if (!(std::fabs(dy) > 1e-6))
                continue;
            auto band = Rect(std::min(cut->P1.X, cut->P2.X), -10000, std::max(cut->P1.X, cut->P2.X), 10000);
            auto loops = Outline().Intersect(*band, 1e-6, 1e-5);
            // The first cut runs toward lower plan y, the second toward higher. In both cases dx
            // below zero means the body reaches further at its low plan y side: a first cut from
            // (0.3, 0) to (0, -0.3) gets mark 1, its mirrored slant -1.
            for (int i = 0; i < loops->GetCount(); ++i)
                loops->GetLoop(i)->Mark = dx < -1e-6 ? 1 : -1;
            fCutLoops->TakeLoops(*loops);
        }
        fLoopsBuilt = true;
    }
    return *fCutLoops;
}

// Cuts the outline with a horizontal line and turns each piece inside it into a plan polygon. An
// outline from x 0 to 1 with a notch from 0.4 to 0.6 at this height gives two loops, 0 to 0.4 and
// 0.6 to 1, and each is cut by the cut lines as well. The result belongs to the caller and is not
// cached.
std::unique_ptr<TgeoPolyLoops2D> TgeoSolidFaces2D::GetPlanSectionAt(double height)
{
    Refresh();
    auto result = TgeoPolyLoops2D::Create();
    const TgeoBoundingBox2D& box = Box();
    if (!box.IsValid() || box.GetWidth() <= 0.001 || box.GetHeight() <= 0.001)
        return result;
    TgeoLine2D across(-1, -1000, height, 1000, height);
    TgeoEdgeList2D pieces;
    const_cast<TgeoPolygon2D&>(Outline()).GetPartsInside(across, pieces, 1e-6);
    // Adjoining pieces are joined first; otherwise one stretch of the body could come out as
    // several loops.
    pieces.MergeCollinear(1e-6);
    for (int i = 0; i < pieces.GetCount(); ++i)
    {
        const TgeoLine2D& piece = *pieces.GetEdge(i);
        result->AddLoop(PlanRectangle(piece.P1.X, piece.P2.X), 1e-6);
    }
    return result;
}

// --- TgeoSolid2D ---

TgeoSolid2D::TgeoSolid2D()
    : fFaces(std::make_unique<TgeoSolidFaces2D>(*this, false)),
      fGapFaces(std::make_unique<TgeoSolidFaces2D>(*this, true)), fOutline(TgeoPolygon2D::Create())
{
}

TgeoSolid2D::~TgeoSolid2D() = default;

// Outline, cut lines and gaps become the solid's own copies. The face objects are not taken over,
// because each refers to its own solid; they are emptied and build again. No Refit runs, so the
// other solid's values arrive as they stand.
void TgeoSolid2D::Assign(const TgeoSolid2D& other)
{
    if (&other == this)
        return;
    fThickness = other.fThickness;
    fPlanOffset = other.fPlanOffset;
    fReference.SetXY(other.fReference.X, other.fReference.Y);
    fOutline = other.fOutline->CreateCopy();
    for (size_t i = 0; i < 2; ++i)
        fCut[i] = other.fCut[i] ? TgeoLine2D::CreateCopy(*other.fCut[i]) : nullptr;
    fGaps.Assign(other.fGaps);
    InvalidateFaces();
}

// Stretches or shortens each cut line along its own slope until it ends on both edges of the band.
// With a band from -0.3 to 0, a first cut from (0.2, -0.1) to (0.1, -0.2) becomes (0.3, 0) to (0,
// -0.3).
void TgeoSolid2D::RefitCutLines(double tol)
{
    const double top = GetPlanMaxY(), bottom = GetPlanMinY();
    for (size_t i = 0; i < 2; ++i)
    {
        if (!fCut[i])
            continue;
        const TgeoLine2D& cut = *fCut[i];
        const double dx = cut.P2.X - cut.P1.X, dy = cut.P2.Y - cut.P1.Y;
        // A line parallel to either axis is dropped: across the band it makes a square end, which
        // the outline already gives, and along the band it would not meet both edges.
        if (!(std::fabs(dx) > tol && std::fabs(dy) > tol))
        {
            fCut[i].reset();
            continue;
        }
        TgeoStraightLine2D carrier(-1, cut.P1.X, cut.P1.Y, cut.P2.X, cut.P2.Y);
        TgeoStraightLine2D upper(-1, 0, top, 1, top), lower(-1, 0, bottom, 1, bottom);
        auto a = carrier.CreateIntersectionPoint(upper, 1e-6);
        auto b = carrier.CreateIntersectionPoint(lower, 1e-6);
        if (!a || !b)
        {
            fCut[i].reset();
            continue;
        }
        // The first line runs down and the second up, so that the body lies left of both;
        // PlanRectangle and GetCutLineLoops depend on this.
        if (i == 0)
            fCut[i]->SetCoords(a->X, a->Y, b->X, b->Y);
        else
            fCut[i]->SetCoords(b->X, b->Y, a->X, a->Y);
    }
}

// Called after a change to outline, band or cut lines. The cut lines are refitted before the
// trimming, because their ends move with the band and the outline is trimmed to those ends.
// Trimming only takes away: an outline that ends short of a cut line is not extended to it.
void TgeoSolid2D::Refit(double tol)
{
    fOutline->Normalize(tol);
    RefitCutLines(tol);
    if (fCut[0])
    {
        // The outline shows the body at its longest, so it is trimmed to the outer end of the
        // slant. A cut from (0.3, 0) to (0, -0.3) limits it to x >= 0, and the slant itself is
        // taken off in the plan only.
        const double x = std::min(fCut[0]->P1.X, fCut[0]->P2.X);
        KeepLeftPart(*fOutline, TgeoLine2D(-1, x, 0, x, -1), tol); // downward: keeps x >= the cut
    }
    if (fCut[1])
    {
        const double x = std::max(fCut[1]->P1.X, fCut[1]->P2.X);
        KeepLeftPart(*fOutline, TgeoLine2D(-1, x, 0, x, 1), tol); // upward: keeps x <= the cut
    }
    InvalidateFaces();
}

// Cut lines stay in force and trim the new outline; gaps keep their old lines. Use
// SetOutlineAndFitGaps when the gaps are to follow.
void TgeoSolid2D::SetOutline(const TgeoPolygon2D& polygon)
{
    fOutline = polygon.CreateCopy();
    Refit(1e-5);
}

void TgeoSolid2D::SetOutlineAndFitGaps(const TgeoPolygon2D& polygon)
{
    SetOutline(polygon);
    // Fitted to the stored outline, not to the one passed in, because Refit may have cleaned or
    // trimmed its edges.
    fGaps.FitToOutline(*fOutline, 1e-6);
}

void TgeoSolid2D::SetOutlineRect(double x1, double y1, double x2, double y2)
{
    fOutline->SetRect(x1, y1, x2, y2);
    Refit(1e-5);
}

void TgeoSolid2D::SetRect(double x1, double y1, double x2, double y2)
{
    fReference.SetXY(std::min(x1, x2), std::min(y1, y2));
    SetOutlineRect(x1, y1, x2, y2);
}

// The box is taken straight from the stored outline, so no face is built just to be dropped again
// by Refit. Without a valid box the solid stays unchanged.
void TgeoSolid2D::MakeRectangular()
{
    TgeoBoundingBox2D box;
    box.IncludePolygon(*fOutline);
    if (box.IsValid())
        SetOutlineRect(box.MinX, box.MinY, box.MaxX, box.MaxY);
}

// Keeps the left edge and makes the outline a rectangle, so an outline of another shape loses it.
// The cut lines are not moved and still trim the result.
void TgeoSolid2D::SetWidth(double width)
{
    TgeoBoundingBox2D box;
    box.IncludePolygon(*fOutline);
    if (box.IsValid())
        SetOutlineRect(box.MinX, box.MinY, box.MinX + width, box.MaxY);
}

void TgeoSolid2D::SetHeight(double height)
{
    TgeoBoundingBox2D box;
    box.IncludePolygon(*fOutline);
    if (box.IsValid())
        SetOutlineRect(box.MinX, box.MinY, box.MaxX, box.MinY + height);
}

// Moves the outline alone. Reference point, gaps and cut lines stay where they are, unlike in
// Translate.
void TgeoSolid2D::SetMinX(double x)
{
    TgeoBoundingBox2D box;
    box.IncludePolygon(*fOutline);
    if (box.IsValid())
        fOutline->Translate(x - box.MinX, 0);
    Refit(1e-5);
}

void TgeoSolid2D::SetMinY(double y)
{
    TgeoBoundingBox2D box;
    box.IncludePolygon(*fOutline);
    if (box.IsValid())
        fOutline->Translate(0, y - box.MinY);
    Refit(1e-5);
}

void TgeoSolid2D::SetReferenceToOutline()
{
    TgeoBoundingBox2D box;
    box.IncludePolygon(*fOutline);
    fReference.SetXY(box.MinX, box.MinY);
}

void TgeoSolid2D::SetThickness(double thickness)
{
    fThickness = thickness;
    Refit(1e-5);
}

// The cut lines move with the band, by -0.1 when the offset grows from 0 to 0.1. Without this,
// Refit would stretch them along their slope to the new band and so shift their ends in x. The new
// offset has to be set before Refit, which reads the band.
void TgeoSolid2D::SetPlanOffset(double offset)
{
    const double shift = -(offset - fPlanOffset);
    for (const auto& cut : fCut)
        if (cut)
            cut->Translate(0, shift);
    fPlanOffset = offset;
    Refit(1e-5);
}

// Stores a copy without fitting it to the band or trimming the outline, so that several lines can
// be set before one Refit. Each index other than 0 means the second line. The copy is made before
// the old line is released, so a line of this same solid may be passed.
void TgeoSolid2D::SetCutLineRaw(int index, const TgeoLine2D* line)
{
    fCut[index == 0 ? 0 : 1] = line ? TgeoLine2D::CreateCopy(*line) : nullptr;
    InvalidateFaces();
}

void TgeoSolid2D::SetCutLine(int index, const TgeoLine2D* line)
{
    SetCutLineRaw(index, line);
    Refit(1e-5);
}

// The solid keeps the line; a later Refit may drop it, so the pointer should not be held across
// changes.
const TgeoLine2D* TgeoSolid2D::GetCutLine(int index) const
{
    return index == 0 || index == 1 ? fCut[static_cast<size_t>(index)].get() : nullptr;
}

// What earlier cut lines trimmed off the outline does not come back.
void TgeoSolid2D::ClearCutLines()
{
    fCut[0].reset();
    fCut[1].reset();
    Refit(1e-5);
}

// Each line now has the direction of the other end; RefitCutLines turns it round, and the outline
// is then trimmed to the lines in their new roles.
void TgeoSolid2D::SwapCutLines()
{
    std::swap(fCut[0], fCut[1]);
    Refit(1e-5);
}

// Turns each slant over within its own x range: a first cut from (0.3, 0) to (0, -0.3) ends up as
// (0, 0) to (0.3, -0.3) once Refit has set its direction.
void TgeoSolid2D::FlipCutLines()
{
    for (const auto& cut : fCut)
        if (cut)
        {
            std::swap(cut->P1.X, cut->P2.X);
            cut->Reverse();
        }
    Refit(1e-5);
}

// Unlike RefitCutLines, this keeps the x values of the ends and moves only their y to the band's
// edges, which changes the slope: in a band from -0.3 to 0, (0.2, -0.1) to (0.1, -0.2) becomes
// (0.2, 0) to (0.1, -0.3). Lines without a slant stay, and the outline is not trimmed.
void TgeoSolid2D::NormalizeCutLines(double tol)
{
    const double top = GetPlanMaxY(), bottom = GetPlanMinY();
    if (TgeoLine2D* cut = fCut[0].get())
    {
        // The direction is put right first, so that each x stays with the band edge its end was
        // nearer to.
        if (cut->P2.Y - cut->P1.Y > tol)
            cut->Reverse();
        if (std::fabs(cut->P1.Y - top) > tol || std::fabs(cut->P2.Y - bottom) > tol)
            cut->SetCoords(cut->P1.X, top, cut->P2.X, bottom);
    }
    if (TgeoLine2D* cut = fCut[1].get())
    {
        if (cut->P2.Y - cut->P1.Y < -tol)
            cut->Reverse();
        if (std::fabs(cut->P1.Y - bottom) > tol || std::fabs(cut->P2.Y - top) > tol)
            cut->SetCoords(cut->P1.X, bottom, cut->P2.X, top);
    }
    InvalidateFaces();
}

double TgeoSolid2D::GetWidth()
{
    const TgeoBoundingBox2D& box = GetFaces(false).GetBoundingBox();
    return box.IsValid() ? box.GetWidth() : 0;
}

double TgeoSolid2D::GetHeight()
{
    const TgeoBoundingBox2D& box = GetFaces(false).GetBoundingBox();
    return box.IsValid() ? box.GetHeight() : 0;
}

double TgeoSolid2D::GetMinX()
{
    return GetFaces(false).GetBoundingBox().MinX;
}

double TgeoSolid2D::GetMinY()
{
    return GetFaces(false).GetBoundingBox().MinY;
}

double TgeoSolid2D::GetArea() const
{
    return fOutline->GetArea();
}

// Outline and plan share the x axis: one gives the height, the other the depth of the body along
// it. The computation works on copies, which leaves the cached faces as they are.
double TgeoSolid2D::GetVolume()
{
    TgeoSolidFaces2D& faces = GetFaces(false);
    auto outline = faces.GetOutline().CreateCopy();
    auto plan = faces.GetPlanPolygon().CreateCopy();
    double volume = 0;
    TgeoLinearBoundary::ComputeVolume(*outline, *plan, 1e-6, volume);
    return volume;
}

bool TgeoSolid2D::GetCentroid(double& x, double& elevationY, double& planY, double tol)
{
    TgeoSolidFaces2D& faces = GetFaces(false);
    auto outline = faces.GetOutline().CreateCopy();
    auto plan = faces.GetPlanPolygon().CreateCopy();
    // The results come back in the order plan y, elevation y, x, the reverse of this method's own
    // parameters.
    return TgeoLinearBoundary::ComputeCentroid(*outline, *plan, tol, planY, elevationY, x);
}

// 0 stands for a side without a gap and also for one with several generic gaps, for which there is
// no single width.
double TgeoSolid2D::GetGapWidth(int side) const
{
    double width = 0;
    return fGaps.GetSideWidth(side, width) ? width : 0;
}

// Not a pure query: building the gap outline can drop void and narrow gaps from the solid's list.
bool TgeoSolid2D::HasFloorBox()
{
    return GetFaces(true).GetBoundingBox().IsValid();
}

// The heap memory of the gaps and of the cached faces is not in the sum.
size_t TgeoSolid2D::GetMemorySize() const
{
    size_t size = sizeof(*this) + fOutline->GetMemorySize();
    for (const auto& cut : fCut)
        if (cut)
            size += sizeof(TgeoLine2D) + 2 * sizeof(TgeoPoint2D);
    return size;
}

// Up and down follow the order of the corners. On a counter-clockwise outline a falling edge has
// the body on its right-hand side in x, so it is a slanted left end, and a rising edge is a
// slanted right end.
bool TgeoSolid2D::HasSlantedOutlineEdge(double tol, bool down) const
{
    for (int i = 0; i < fOutline->GetCount(); ++i)
    {
        const TgeoPoint2D& p = fOutline->Vertex(i);
        const TgeoPoint2D& q = fOutline->Vertex(fOutline->NextIndex(i));
        const double dx = q.X - p.X, dy = q.Y - p.Y;
        if (std::fabs(dx) > tol && std::fabs(dy) > tol && (down ? dy < 0 : dy > 0))
            return true;
    }
    return false;
}

bool TgeoSolid2D::HasSlantedDownEdge(double tol) const
{
    return HasSlantedOutlineEdge(tol, true);
}

bool TgeoSolid2D::HasSlantedUpEdge(double tol) const
{
    return HasSlantedOutlineEdge(tol, false);
}

// The slant has to be tested as well as the presence: a line set with SetCutLineRaw or read from a
// record has not passed through Refit and may be straight.
bool TgeoSolid2D::IsStartCutLineSlanted(double tol) const
{
    const TgeoLine2D* cut = fCut[0].get();
    return cut && std::fabs(cut->P2.X - cut->P1.X) > tol && std::fabs(cut->P2.Y - cut->P1.Y) > tol;
}

bool TgeoSolid2D::IsEndCutLineSlanted(double tol) const
{
    const TgeoLine2D* cut = fCut[1].get();
    return cut && std::fabs(cut->P2.X - cut->P1.X) > tol && std::fabs(cut->P2.Y - cut->P1.Y) > tol;
}

void TgeoSolid2D::Translate(double dx, double dy, double dPlan)
{
    fGaps.Translate(dx, dy);
    fReference.Translate(dx, dy);
    fOutline->Translate(dx, dy);
    // A larger plan offset moves the band toward negative plan y; the cut
    // lines go with it, as SetPlanOffset moves them.
    for (const auto& cut : fCut)
        if (cut)
            cut->Translate(dx, -dPlan);
    fPlanOffset += dPlan;
    Refit(1e-5);
}

void TgeoSolid2D::Rotate(double angle, double cx, double cy)
{
    fGaps.Rotate(angle, cx, cy);
    fReference.Rotate(angle, cx, cy);
    fOutline->Rotate(angle, cx, cy);
    // Cut lines describe ends that stand upright in the elevation, so a real rotation drops them;
    // below this limit they are kept unchanged.
    if (std::fabs(angle) > 0.0107)
    {
        fCut[0].reset();
        fCut[1].reset();
    }
    Refit(1e-5);
}

// A vertical mirror line carries the cut lines along, a horizontal one leaves them alone since
// their x does not change, and an oblique one drops them.
void TgeoSolid2D::MirrorAtLine(const TgeoLine2D& line)
{
    const double dx = line.P2.X - line.P1.X, dy = line.P2.Y - line.P1.Y;
    fReference.MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
    if (std::fabs(dx) < 1e-6)
    {
        fOutline->MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
        for (const auto& cut : fCut)
            if (cut)
            {
                // The cut lines lie in plan coordinates: only their x follows
                // the vertical mirror line of the elevation.
                cut->P1.X = 2 * line.P1.X - cut->P1.X;
                cut->P2.X = 2 * line.P1.X - cut->P2.X;
            }
        // The left end is now the right one. Mirrored at x = 1, a first cut from (0.3, 0) to (0,
        // -0.3) becomes (1.7, 0) to (2, -0.3), moves to the second place, and Refit turns it to
        // run upward.
        std::swap(fCut[0], fCut[1]);
    }
    else
    {
        if (std::fabs(dy) > 1e-6)
        {
            fCut[0].reset();
            fCut[1].reset();
        }
        fOutline->MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
    }
    fGaps.MirrorAtLine(line);
    Refit(1e-5);
    // Comes last because Refit can clean or trim the edges that the mirrored gaps lie on.
    fGaps.FitToOutline(*fOutline, 1e-6);
}

// Describes the body as seen from the other side of a wall of the given length and depth: x
// becomes length - x, and plan y becomes -depth - y.
void TgeoSolid2D::TurnAround(double length, double depth)
{
    // Taken before the outline changes, since the plan is built from its box, and copied because
    // SetCutLineRaw below drops the face that holds it.
    auto plan = GetFaces(false).GetPlanPolygon().CreateCopy();
    for (int i = 0; i < fOutline->GetCount(); ++i)
    {
        TgeoPoint2D& v = *fOutline->GetPoint(i);
        v.X = length - v.X;
    }
    fReference.X = length - fReference.X;
    for (int i = 0; i < plan->GetCount(); ++i)
    {
        TgeoPoint2D& v = *plan->GetPoint(i);
        v.SetXY(length - v.X, -depth - v.Y);
    }
    // Mirroring x alone reverses the order of the outline's corners. The plan, turned in both
    // axes, keeps its order, but the loop below needs it clean and counter-clockwise.
    fOutline->Normalize(1e-6);
    plan->Normalize(1e-6);
    fCut[0].reset();
    fCut[1].reset();
    for (int i = 0; i < plan->GetCount(); ++i)
    {
        const TgeoPoint2D& p = plan->Vertex(i);
        const TgeoPoint2D& q = plan->Vertex(plan->NextIndex(i));
        const double dx = q.X - p.X, dy = q.Y - p.Y;
        if (!(std::fabs(dx) > 1e-6))
            continue;
        const TgeoLine2D edge(-1, p.X, p.Y, q.X, q.Y);
        // On the counter-clockwise plan a rising slanted edge is the right end and a falling one
        // the left end. Edges along the band match neither test.
        if (dy > 1e-6)
            SetCutLineRaw(1, &edge);
        else if (dy < -1e-6)
            SetCutLineRaw(0, &edge);
    }
    // With depth 0.5, offset 0.1 and thickness 0.2 the band from -0.3 to -0.1 turns to -0.4 to
    // -0.2, which is offset 0.2. It must be set before Refit fits the new cut lines to the band.
    fPlanOffset = depth - fPlanOffset - fThickness;
    Refit(1e-5);
    InvalidateFaces();
}

void TgeoSolid2D::InvalidateFaces()
{
    fFaces->Invalidate();
    fGapFaces->Invalidate();
}

TgeoSolidFaces2D& TgeoSolid2D::GetFaces(bool gapMode)
{
    return gapMode ? *fGapFaces : *fFaces;
}

// Answers where the other solid lies: 0 below, 1 right, 2 above, 3 left, -1 not touching. If the
// boxes meet on more than one side, as at a corner, the first in the order of the tests counts.
int TgeoSolid2D::GetTouchingSide(TgeoSolid2D& other, bool gapMode, double tol)
{
    const TgeoBoundingBox2D mine = GetFaces(gapMode).GetBoundingBox();
    const TgeoBoundingBox2D theirs = other.GetFaces(gapMode).GetBoundingBox();
    int side = -1;
    if (std::fabs(mine.MinY - theirs.MaxY) < tol)
        side = 0;
    else if (std::fabs(mine.MaxX - theirs.MinX) < tol)
        side = 1;
    else if (std::fabs(mine.MaxY - theirs.MinY) < tol)
        side = 2;
    else if (std::fabs(mine.MinX - theirs.MaxX) < tol)
        side = 3;
    if (side < 0)
        return -1;
    auto a = GetFaces(gapMode).GetOutline().CreateCopy();
    auto b = other.GetFaces(gapMode).GetOutline().CreateCopy();
    // Boxes can share a level while the bodies stand apart, so the outlines themselves have to
    // touch.
    return TgeoPolyProperties2D(*a).TouchesPolygon(*b, tol) ? side : -1;
}

void TgeoSolid2D::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    const auto key = static_cast<int32_t>(tag);
    // The record version, by which ReadData decides which fields follow. The order of the fields
    // here must stay that of ReadData.
    writer.WriteInteger(tag, 3, kFieldX);
    writer.WriteDouble(tag, fThickness, kFieldX);
    writer.WriteDouble(tag, fPlanOffset, kFieldX);
    fOutline->WriteData(key, writer);
    for (const auto& cut : fCut)
    {
        writer.WriteBoolean(tag, cut != nullptr, kFieldX);
        if (cut)
            cut->WriteData(key, writer);
    }
    fReference.WriteData(key, writer);
}

// Faces are dropped first because a record that breaks off leaves the fields read so far in place.
// No Refit follows, so outline and cut lines stand as stored.
bool TgeoSolid2D::ReadData(IspDataBlockReader& reader)
{
    InvalidateFaces();
    int32_t version = 0;
    double thickness = 0, planOffset = 0;
    if (!reader.ReadInteger(version) || !reader.ReadDouble(thickness))
        return false;
    if (IsStoredLengthWithin(thickness, kMaxStoredSize))
        fThickness = thickness;
    if (!reader.ReadDouble(planOffset))
        return false;
    fPlanOffset = StoredLengthOrNone(planOffset, kMaxStoredSize);
    if (version < 3)
    {
        // Records before version 3 hold four side widths at this point. They have to be read even
        // when they are 0, or the outline would be read from the wrong place.
        double w[4] = {0, 0, 0, 0};
        for (double& width : w)
        {
            if (!reader.ReadDouble(width))
                return false;
            width = StoredGapWidth(width);
        }
        fGaps.SetSideWidths(w[3], w[0], w[1], w[2]);
    }
    if (!fOutline->ReadData(reader))
        return false;
    for (auto& cut : fCut)
    {
        bool present = false;
        if (!reader.ReadBoolean(present))
            return false;
        // Clears a line from before the reading, and a new one is put in place only after it was
        // read completely.
        cut.reset();
        if (present)
        {
            auto line = TgeoLine2D::Create();
            if (!line->ReadData(reader))
                return false;
            cut = std::move(line);
        }
    }
    // Version 1 records hold no reference point; the solid keeps the one it has.
    if (version > 1 && !fReference.ReadData(reader))
        return false;
    return true;
}

// --- TgeoSlot2D ---

TgeoSlot2D::TgeoSlot2D() : fPlan(TgeoPolygon2D::Create()) {}

TgeoSlot2D::~TgeoSlot2D() = default;

// Only the elevation rectangle is a real cache. The plan rectangle depends on the solid's
// thickness and offset and is set anew at each request.
void TgeoSlot2D::Invalidate()
{
    fPlan->Clear();
    fRect.reset();
}

std::unique_ptr<TgeoSlot2D> TgeoSlot2D::Clone() const
{
    auto copy = std::make_unique<TgeoSlot2D>();
    copy->Assign(*this);
    return copy;
}

void TgeoSlot2D::Assign(const TgeoSlot2D& other)
{
    fPosition.SetXY(other.fPosition.X, other.fPosition.Y);
    fWidth = other.fWidth;
    fHeight = other.fHeight;
    fDepth = other.fDepth;
    Invalidate();
}

void TgeoSlot2D::SetSize(double width, double height, double depth)
{
    fWidth = width;
    fHeight = height;
    fDepth = depth;
    Invalidate();
}

void TgeoSlot2D::SetWidth(double width)
{
    fWidth = width;
    Invalidate();
}

void TgeoSlot2D::SetHeight(double height)
{
    fHeight = height;
    Invalidate();
}

void TgeoSlot2D::SetDepth(double depth)
{
    fDepth = depth;
    Invalidate();
}

void TgeoSlot2D::SetPosition(double x, double y)
{
    fPosition.SetXY(x, y);
    Invalidate();
}

void TgeoSlot2D::Translate(double dx, double dy)
{
    fPosition.Translate(dx, dy);
    Invalidate();
}

// The sign of the depth tells the face it is measured from. At thickness 0.3, depth 0.1 spans plan
// y -0.1 to 0, depth -0.1 spans -0.3 to -0.2, and depth 0 gives the whole thickness, -0.3 to 0.
// The solid's plan offset is not included.
double TgeoSlot2D::GetPlanLow(double thickness) const
{
    return fDepth > 0 ? -fDepth : -thickness;
}

double TgeoSlot2D::GetPlanHigh(double thickness) const
{
    return fDepth < 0 ? std::fabs(fDepth) - thickness : 0;
}

const TgeoPolygon2D& TgeoSlot2D::GetRectangle()
{
    if (!fRect)
        fRect = Rect(fPosition.X, fPosition.Y, fPosition.X + fWidth, fPosition.Y + fHeight);
    return *fRect;
}

// The next call overwrites the polygon returned here, so a caller that keeps it makes a copy, as
// FitToSolid does.
const TgeoPolygon2D& TgeoSlot2D::GetPlanRectangle(double thickness, double offset)
{
    if (fDepth >= 0)
        fPlan->SetRect(fPosition.X, -fDepth, fPosition.X + fWidth, 0);
    else
        fPlan->SetRect(fPosition.X, -thickness, fPosition.X + fWidth, std::fabs(fDepth) - thickness);
    // The body's band lies at plan y -(offset + thickness) .. -offset.
    fPlan->Translate(0, -offset);
    return *fPlan;
}

// Takes over the slot and answers it with its depth limited to the solid, or null when the slot
// does not meet plan and outline in exactly one piece each; the slot is then destroyed. Position,
// width and height are not trimmed.
std::unique_ptr<TgeoSlot2D> TgeoSlot2D::FitToSolid(std::unique_ptr<TgeoSlot2D> slot, TgeoSolid2D& solid,
                                                   double tol)
{
    if (!slot)
        return nullptr;
    auto plan = slot->GetPlanRectangle(solid.GetThickness(), solid.GetPlanOffset()).CreateCopy();
    auto inPlan = solid.GetFaces(false).GetPlanPolygon().Intersect(*plan, 1e-6, 1e-6);
    if (!inPlan || inPlan->GetCount() != 1)
        return nullptr;
    // The depth becomes the part that lies within the plan, with its sign and thus its face kept:
    // 0.5 in a solid 0.3 thick without offset becomes 0.3.
    const double extent = inPlan->GetLoop(0)->GetHeightSpan();
    slot->SetDepth(slot->fDepth < 0 ? -extent : extent);
    auto inOutline = solid.GetFaces(false).GetOutline().Intersect(slot->GetRectangle(), 1e-6, tol);
    if (!inOutline || inOutline->GetCount() != 1)
        return nullptr;
    return slot;
}

// Not symmetric: x range and plan range must agree, but in height this slot has only to cover the
// other. One from 0 to 1 matches one from 0.2 to 0.8, not the reverse. Comparing plan ranges makes
// depths 0.3 and -0.3 equal at thickness 0.3.
bool TgeoSlot2D::IsSameSlot(const TgeoSlot2D& other, double thickness, double tol) const
{
    return std::fabs(GetX() - other.GetX()) < tol && std::fabs(GetRight() - other.GetRight()) < tol &&
           std::fabs(GetPlanLow(thickness) - other.GetPlanLow(thickness)) < tol &&
           std::fabs(GetPlanHigh(thickness) - other.GetPlanHigh(thickness)) < tol &&
           GetY() < other.GetY() + tol && GetTop() + tol > other.GetTop();
}

void TgeoSlot2D::SetCorners(double x1, double y1, double x2, double y2)
{
    fPosition.SetXY(std::min(x1, x2), std::min(y1, y2));
    fWidth = std::fabs(x2 - x1);
    fHeight = std::fabs(y2 - y1);
    Invalidate();
}

// Two opposite corners are converted and the rectangle is laid through them, so the size is kept
// only where the axes of the system are parallel to those of the slot.
void TgeoSlot2D::GlobalToLocal(const TgeoSystem2D& system)
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    system.GlobalToLocalXY(x1, y1, fPosition.X, fPosition.Y);
    system.GlobalToLocalXY(x2, y2, fPosition.X + fWidth, fPosition.Y + fHeight);
    SetCorners(x1, y1, x2, y2);
    // In a mirrored system the depth counts from the opposite face. No further Invalidate is
    // needed, as the cached rectangle does not depend on the depth.
    if (system.IsMirrored())
        fDepth = -fDepth;
}

// An oblique mirror line would leave no axis-parallel rectangle, so the slot then stays as it is.
// The depth keeps its sign, unlike in GlobalToLocal.
void TgeoSlot2D::MirrorAtLine(const TgeoLine2D& line)
{
    const double dx = line.P2.X - line.P1.X, dy = line.P2.Y - line.P1.Y;
    if (!(std::fabs(dx) < 1e-6 || std::fabs(dy) < 1e-6))
        return;
    TgeoPoint2D a(fPosition.X, fPosition.Y), b(fPosition.X + fWidth, fPosition.Y + fHeight);
    a.MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
    b.MirrorAtLine(line.P1.X, line.P1.Y, line.P2.X, line.P2.Y);
    SetCorners(a.X, a.Y, b.X, b.Y);
}

void TgeoSlot2D::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteInteger(tag, 1, kFieldX);
    writer.WriteDouble(tag, fWidth, kFieldX);
    writer.WriteDouble(tag, fHeight, kFieldX);
    writer.WriteDouble(tag, fDepth, kFieldX);
    fPosition.WriteData(static_cast<int32_t>(tag), writer);
}

bool TgeoSlot2D::ReadData(IspDataBlockReader& reader)
{
    Invalidate();
    int32_t version = 0;
    // A slot lies in its wall: no wider or higher than 1000 m, no deeper than
    // the thickest wall. Beyond that, or no number, a size would stretch the
    // slot's rectangles and the faces painted from them that far; it reads as
    // none, a slot that takes nothing out. A cut-off record keeps what it read.
    double value = 0;
    if (!reader.ReadInteger(version) || !reader.ReadDouble(value))
        return false;
    fWidth = StoredLengthOrNone(value, kMaxStoredSlotExtent);
    if (!reader.ReadDouble(value))
        return false;
    fHeight = StoredLengthOrNone(value, kMaxStoredSlotExtent);
    if (!reader.ReadDouble(value))
        return false;
    fDepth = StoredLengthOrNone(value, kMaxStoredSize);
    return fPosition.ReadData(reader);
}

// --- TgeoSlotList2D ---

void TgeoSlotList2D::Assign(const TgeoSlotList2D& other)
{
    // Without this, clearing the list would empty the source before it is copied.
    if (&other == this)
        return;
    fSlots.clear();
    for (const auto& slot : other.fSlots)
        fSlots.push_back(slot->Clone());
}

void TgeoSlotList2D::GlobalToLocal(const TgeoSystem2D& system)
{
    for (const auto& slot : fSlots)
        slot->GlobalToLocal(system);
}

void TgeoSlotList2D::WriteData(uint32_t tag, IspFieldWriter& writer) const
{
    writer.WriteInteger(tag, Count(), kFieldX);
    for (const auto& slot : fSlots)
        slot->WriteData(tag, writer);
}

// Appends to the slots already in the list. A count of zero or less reads nothing, and one larger
// than the data ends at the first slot that cannot be read; the complete slots before it stay in
// the list.
bool TgeoSlotList2D::ReadData(IspDataBlockReader& reader)
{
    int32_t count = 0;
    if (!reader.ReadInteger(count))
        return false;
    for (int32_t i = 0; i < count; ++i)
    {
        auto slot = std::make_unique<TgeoSlot2D>();
        if (!slot->ReadData(reader))
            return false;
        fSlots.push_back(std::move(slot));
    }
    return true;
}

} // namespace sy
