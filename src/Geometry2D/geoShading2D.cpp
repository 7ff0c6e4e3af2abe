/*
 * Gets the shadow on a recess floor by subtracting a diagonally shifted copy of the outline from
 * the outline itself. Input that cannot cast a shadow is turned away before any polygon work, and
 * a null result always stands for no shade.
 */
#include "Geometry2D/geoShading2D.h"

#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"

#include <algorithm>
#include <cmath>

namespace sy
{

std::unique_ptr<TgeoPolyLoops2D> TgeoShading2D::GetShadeArea(const TgeoPolygon2D& outline, double depth)
{
    if (!std::isfinite(depth) || depth <= Tolerance || outline.GetCount() < 3)
        return nullptr;
    for (int i = 0; i < outline.GetCount(); ++i)
        if (const TgeoPoint2D* p = outline.GetPoint(i); !std::isfinite(p->X) || !std::isfinite(p->Y))
            return nullptr;
    auto lit = outline.CreateNormalizedCopy(Tolerance);
    // Normalising may drop corners, so the count is tested again; the area limit is the length
    // tolerance squared, 1e-12.
    if (!lit || lit->GetCount() < 3 || std::fabs(lit->GetArea()) <= Tolerance * Tolerance)
        return nullptr;
    const double span = std::max(lit->GetMaxX() - lit->GetMinX(), lit->GetMaxY() - lit->GetMinY());
    std::unique_ptr<TgeoPolyLoops2D> shade;
    // A 2 by 3 outline has span 3. At depth 2.5 the subtraction still runs, though the copy has
    // already left the width of 2.
    if (depth >= span)
    {
        // No light reaches the floor: the shifted copy would miss the outline.
        shade = TgeoPolyLoops2D::Create();
        shade->AddLoop(lit->CreateCopy(), Tolerance);
    }
    else
    {
        auto shifted = lit->CreateCopy();
        shifted->Translate(depth, -depth);
        shade = lit->Subtract(*shifted, Tolerance, Tolerance);
    }
    if (!shade || shade->GetCount() == 0)
        return nullptr;
    return shade;
}

std::unique_ptr<TgeoPolyLoops2D> TgeoShading2D::GetSlotShading(const TgeoPolygon2D& slotLoop, double depth)
{
    return GetShadeArea(slotLoop, depth);
}

} // namespace sy
