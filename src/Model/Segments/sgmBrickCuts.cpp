/*
 * Works out in what ways a brick departs from its stock size and returns that as a set of flags.
 * Determine fills a histogram with edge, corner and slot counts from the solid's faces, and
 * ApplyCutRule combines these counts with the material's length and height. The histogram is built
 * anew for each call, so the flags follow the present geometry. The rule query kept here is a
 * separate, plain pointer that this code does not consult itself.
 */
#include "Model/Segments/sgmBrickCuts.h"

#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Material/matMaterials.h"
#include "Model/Segments/sgmBricks.h"

#include <cmath>
#include <memory>

namespace sy
{

namespace
{
// Not owned: whoever installs the query must keep it alive until another pointer, or null, is set.
IsgmRuleQuery* gRuleQuery = nullptr;

std::unique_ptr<TsgmBrickCutDetermination>& DeterminationSlot()
{
    static std::unique_ptr<TsgmBrickCutDetermination> slot;
    return slot;
}

// -1, 0 or 1 with a dead band of t around zero.
int SignOf(double value, double t)
{
    return value > t ? 1 : (value < -t ? -1 : 0);
}
} // namespace

void SetRuleQuery(IsgmRuleQuery* query)
{
    gRuleQuery = query;
}

IsgmRuleQuery* GetRuleQuery()
{
    return gRuleQuery;
}

void TsgmBrickHistogram::Reset()
{
    Box.Clear();
    Material = nullptr;
    HorzEdges = VertEdges = SlantedEdges = SlantedPlanEdges = NotchCorners = Slots = 0;
}

// Counts edges by direction, inner right-angled corners and slots. It resets first, so one
// histogram can be used for several solids without adding up.
void TsgmBrickHistogram::Build(TsgmRigidSolid& solid)
{
    Reset();
    TgeoSolidFaces2D& faces = solid.GetFaces(false);
    Box = faces.GetBoundingBox();
    Material = solid.GetMaterial();
    // Normalize and Reverse alter a polygon, so they work on copies and leave the solid's faces as
    // they are.
    std::unique_ptr<TgeoPolygon2D> plan = faces.GetPlanPolygon().CreateCopy();
    std::unique_ptr<TgeoPolygon2D> outline = faces.GetOutline().CreateCopy();
    plan->Normalize(1e-6);
    outline->Normalize(1e-6);
    // The corner test below needs a counterclockwise outline, since it tells inner from outer
    // corners by the sign of the turn.
    if (outline->IsClockwise())
        outline->Reverse();
    const int n = outline->GetCount();
    for (int i = 0; i < n; ++i)
    {
        const TgeoPoint2D& p = outline->Vertex(i);
        const TgeoPoint2D& q = outline->Vertex(outline->NextIndex(i));
        const double dx = std::fabs(q.X - p.X), dy = std::fabs(q.Y - p.Y);
        // An edge with dx of 0.00005 and dy of 0.07 still counts as vertical. One that is tiny
        // both ways counts as nothing, so it cannot pass for a slant.
        if (dx < 1e-4)
        {
            if (dy > 1e-4)
                ++VertEdges;
        }
        else if (dy < 1e-4)
            ++HorzEdges;
        else
            ++SlantedEdges;
    }
    constexpr double t = 1e-6;
    for (int i = 0; n >= 3 && i < n; ++i)
    {
        const TgeoPoint2D& prev = outline->Vertex((i + n - 1) % n);
        const TgeoPoint2D& p = outline->Vertex(i);
        const TgeoPoint2D& next = outline->Vertex((i + 1) % n);
        // Positive when p lies to the left of the line from prev to next, which on a
        // counterclockwise outline means an inner corner. Going (0,0), (0.1,0), (0.1,-0.05) gives
        // 0.005. A step of 1 mm by 1 mm gives about 1e-6, the limit below which corners are
        // ignored.
        const double turn = (next.X - prev.X) * (p.Y - prev.Y) - (next.Y - prev.Y) * (p.X - prev.X);
        if (turn <= 1e-6)
            continue;
        const int inX = SignOf(p.X - prev.X, t), inY = SignOf(p.Y - prev.Y, t);
        const int outX = SignOf(next.X - p.X, t), outY = SignOf(next.Y - p.Y, t);
        // Only right turns between axis-parallel edges make a notch; inner corners on slanted
        // edges show up in SlantedEdges instead.
        const bool rightTurn = (inX == 1 && inY == 0 && outX == 0 && outY == -1) ||
                               (inX == 0 && inY == 1 && outX == 1 && outY == 0) ||
                               (inX == -1 && inY == 0 && outX == 0 && outY == 1) ||
                               (inX == 0 && inY == -1 && outX == -1 && outY == 0);
        if (rightTurn)
            ++NotchCorners;
    }
    for (int i = 0; i < plan->GetCount(); ++i)
    {
        const TgeoPoint2D& p = plan->Vertex(i);
        const TgeoPoint2D& q = plan->Vertex(plan->NextIndex(i));
        if (std::fabs(q.X - p.X) > 1e-4 && std::fabs(q.Y - p.Y) > 1e-4)
            ++SlantedPlanEdges;
    }
    Slots = solid.Slots().Count();
}

uint8_t TsgmBrickHistogram::GetShapeFlags() const
{
    uint8_t flags = 0;
    if (SlantedPlanEdges > 0)
        flags |= sgmSlantedPlanCut;
    if (SlantedEdges > 0)
        flags |= sgmSlantedCut;
    if (Slots > 0)
        flags |= sgmSlotted;
    if (NotchCorners > 0)
        flags |= sgmNotched;
    return flags;
}

// The difference is stock length minus brick width, so it is negative for a brick longer than its
// stock. It is written whenever it exceeds 0.1 mm, even if the result is then 0 for want of two
// vertical edges.
int TsgmBrickHistogram::GetLengthCut(double& difference) const
{
    if (!Material)
        return 0;
    const double d = Material->GetLength() - Box.GetWidth();
    if (std::fabs(d) <= 1e-4)
        return 0;
    difference = d;
    if (SlantedPlanEdges > 0)
        return 2;
    return VertEdges > 1 ? 1 : 0;
}

// Unlike GetLengthCut, this writes the difference only when it returns true.
bool TsgmBrickHistogram::GetHeightCut(double& difference) const
{
    if (!Material)
        return false;
    const double d = Material->GetHeight() - Box.GetHeight();
    if (HorzEdges > 1 && std::fabs(d) > 1e-4)
    {
        difference = d;
        return true;
    }
    return false;
}

TsgmBrickCutDetermination& TsgmBrickCutDetermination::Instance()
{
    auto& slot = DeterminationSlot();
    if (!slot)
        slot = std::make_unique<TsgmBrickCutDetermination>();
    return *slot;
}

// Asks without creating, which Instance would do.
bool TsgmBrickCutDetermination::Exists()
{
    return DeterminationSlot() != nullptr;
}

void TsgmBrickCutDetermination::ReleaseInstance()
{
    DeterminationSlot().reset();
}

uint8_t TsgmBrickCutDetermination::Determine(TsgmBrick& brick) const
{
    TsgmBrickHistogram histogram;
    histogram.Build(brick);
    return ApplyCutRule(brick, histogram);
}

uint8_t TsgmBrickCutDetermination::ApplyCutRule(TsgmBrick& brick, const TsgmBrickHistogram& histogram) const
{
    const TMaterial* material = histogram.GetMaterial();
    if (!material)
        return 0;
    uint8_t flags = histogram.GetShapeFlags();
    if (brick.HasSpecialEndJoint())
        flags |= sgmMilledEnd;
    const double length = material->GetLength(), height = material->GetHeight();
    const double width = histogram.Box.GetWidth(), boxHeight = histogram.Box.GetHeight();
    if (flags == 0)
    {
        // Catches a whole brick standing on end: with stock 0.24 by 0.113 and a box 0.113 wide and
        // 0.24 high, all three conditions fail. Returning here keeps the shorter width from being
        // reported as a length cut.
        const bool passes = length - width <= 0.001 || std::fabs(height - width) >= 1e-4 ||
                            std::fabs(height - boxHeight) <= 1e-4;
        if (!passes)
            return sgmOtherCut;
    }
    double d = 0;
    // Shortfalls up to 1 mm are tolerated, and a longer brick has a negative d and passes. A
    // result of 2 sets no length flag, because the slanted plan flag already covers it.
    if (histogram.GetLengthCut(d) == 1 && d > 0.001)
        flags |= sgmLengthCut;
    d = 0;
    if (histogram.GetHeightCut(d) && d > 0.001)
        flags |= sgmOtherCut;
    return flags;
}

} // namespace sy
