/*
 * Fills a boundary with parallel lines, sorted into Count families that take turns across the
 * area. Each family is laid out from the centre of the boundary's box, cut to the boundary and
 * then cut again by each hole. The lines are computed once and stored, so BuildHatch has to run
 * again after Boundary or Holes change.
 */
#include "Geometry2D/geoHatch2D.h"

#include "Geometry2D/geoBoundingBox2D.h"

#include <cmath>

namespace sy
{

TgeoHatch2D::TgeoHatch2D() = default;
TgeoHatch2D::~TgeoHatch2D() = default;

void TgeoHatch2D::Reset()
{
    HasHatch = false;
    fFamilies.clear();
    Boundary.Clear();
    Holes.Clear();
}

void TgeoHatch2D::ClearHatch()
{
    fFamilies.clear();
    HasHatch = false;
}

void TgeoHatch2D::BuildHatch(bool Cross, int Count, bool Absolute, double Spacing, double Angle)
{
    if (!(Spacing > 0) || !(Count > 0))
    {
        ClearHatch();
        return;
    }
    double angle = Angle;
    // A relative angle is measured from the box of the boundary's longest edge, so the hatch turns
    // with the shape. Without such a box the given angle is used as it is.
    if (!Absolute)
        if (auto box = Boundary.GetLongestEdgeBox(false, 1e-6))
            angle += box->GetAngle();
    HasHatch = true;
    fFamilies.clear();
    for (int i = 1; i <= Count; ++i)
    {
        auto family = std::make_unique<TgeoEdgeList2D>();
        HatchFamily(i, Count, angle, Spacing, *family);
        // The crossing lines join the same list, so the number of families stays Count.
        if (Cross)
            HatchFamily(i, Count, angle + geoHalfPi, Spacing, *family);
        fFamilies.push_back(std::move(family));
    }
}

void TgeoHatch2D::HatchFamily(int Index, int Count, double Angle, double Spacing, TgeoEdgeList2D& Result)
{
    TgeoBoundingBox2D B;
    B.IncludePolygon(Boundary);
    if (!B.IsValid() || Count <= 0 || !(Spacing > 0))
        return;
    // The diagonal is at least as long as the reach from the centre to any corner, so the sweeps
    // cover the box at every angle.
    double D = VectorLength(B.GetWidth(), B.GetHeight());
    // A boundary of no extent has no lines across it.
    if (!(D > 0))
        return;
    double cx = B.GetCenterX(), cy = B.GetCenterY();
    double ux = std::cos(Angle), uy = std::sin(Angle);
    TgeoEdgeList2D scratch;
    for (int sweep = 0; sweep < 2; ++sweep)
    {
        double sx = sweep == 0 ? -uy : uy, sy = sweep == 0 ? ux : -ux;
        // Both are fractions of the diagonal. With D = 20, Spacing = 2 and Count = 3, family 1 has
        // t = 0, 0.3, 0.6, 0.9, which is 0, 6, 12 and 18 from the centre; family 2 starts at 2.
        double start = (Index - 1) * Spacing / D, step = Count * Spacing / D;
        for (int k = 0;; ++k)
        {
            // Counted steps instead of repeated addition: the same values
            // without drift over long sweeps.
            double t = start + k * step;
            if (!(t <= 1))
                break;
            double px = cx + t * D * sx, py = cy + t * D * sy;
            scratch.AddEdge(std::make_unique<TgeoStraightLine2D>(-1, px, py, px + ux, py + uy), 0, 1e-6);
        }
    }
    Boundary.GetEdgePartsInside(scratch, Result, 1e-6);
    for (int h = 0; h < Holes.GetCount(); ++h)
    {
        TgeoEdgeList2D outside;
        Holes.GetLoop(h)->GetEdgePartsOutside(Result, outside, 1e-6);
        // The remainder replaces Result, so the next hole cuts only what the earlier ones left.
        Result.TakeEdges(outside);
    }
}

} // namespace sy
