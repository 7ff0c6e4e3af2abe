/*
 * Works out which stretch of a shell's elevation an interlock occupies. The two boundary lines are
 * crossed with the two face lines in plan, the crossings become an x-range in the shell's local
 * system, and a rectangle over that range is intersected with the elevation outline. Each early
 * exit hands back an empty list rather than null, so callers can loop over the result without a
 * null test.
 */
#include "Geometry2D/geoInterlockVoids2D.h"

#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPoint2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTransform2D.h"

#include <algorithm>
#include <cmath>

namespace sy
{

std::unique_ptr<TgeoPolyLoops2D> GetInterlockVoidLoops(const TgeoInterlock2D& interlock, const TgeoShell2D& shell,
                                                       double tol)
{
    return GetInterlockElevationBand(interlock, shell, false, tol);
}

std::unique_ptr<TgeoPolyLoops2D> GetInterlockElevationBand(const TgeoInterlock2D& interlock,
                                                           const TgeoShell2D& shell, bool widened, double tol)
{
    auto loops = TgeoPolyLoops2D::Create();
    if (!interlock.Active || (!interlock.GetStartBoundaryLine() && !interlock.GetEndBoundaryLine()))
        return loops;
    // A missing boundary is the shell's own end line there.
    auto start = interlock.GetStartBoundary(shell, widened);
    auto end = interlock.GetEndBoundary(shell, widened);
    auto left = shell.GetLeftFaceLine(true);
    auto right = shell.GetRightFaceLine(true);
    if (!start || !end || !left || !right)
        return loops;
    auto system = shell.GetLocalSystem();
    double lo = 0, hi = 0;
    bool first = true;
    // An oblique boundary meets the two faces at different x, so all four crossings count. With u
    // = 2.0, 2.3, 3.0 and 3.3 the range runs from lo = 2.0 to hi = 3.3. A single missing crossing
    // gives up the whole band.
    for (const TgeoLine2D* boundary : {static_cast<const TgeoLine2D*>(start.get()), static_cast<const TgeoLine2D*>(end.get())})
        for (const TgeoLine2D* face : {left.get(), right.get()})
        {
            auto p = face->CreateIntersectionPoint(*boundary, tol);
            if (!p)
                return loops;
            double u = 0, v = 0;
            system->GlobalToLocalXY(u, v, p->X, p->Y);
            lo = first ? u : std::min(lo, u);
            hi = first ? u : std::max(hi, u);
            first = false;
        }
    const TgeoPolygon2D& outline = shell.ElevationOutline();
    if (!(hi - lo > tol) || outline.GetCount() < 3)
        return loops;
    double bottom = outline.GetPoint(0)->Y, top = bottom;
    for (int i = 1; i < outline.GetCount(); ++i)
    {
        bottom = std::min(bottom, outline.GetPoint(i)->Y);
        top = std::max(top, outline.GetPoint(i)->Y);
    }
    // Taller than the outline, so that the outline alone bounds the heights.
    auto band = TgeoPolygon2D::CreateRect(lo, bottom - 1, hi, top + 1);
    auto parts = band->Intersect(outline, 1e-6, tol);
    if (!parts)
        return loops;
    // Callers are promised mark 0, so it is set here whatever the intersection left on the parts.
    for (int i = 0; i < parts->GetCount(); ++i)
        parts->GetLoop(i)->Mark = 0;
    loops->TakeLoops(*parts);
    return loops;
}

} // namespace sy
