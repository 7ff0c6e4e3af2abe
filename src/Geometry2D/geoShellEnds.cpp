/*
 * Measures how far the connection line at a shell's end departs from a right angle to the axis;
 * without a line or a usable direction the answer is false.
 */
#include "Geometry2D/geoShellEnds.h"

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoShellAxis2D.h"
#include "Geometry2D/geoShells2D.h"

#include <cmath>
#include <numbers>

namespace sy
{

bool IsEndOblique(const TgeoShell2D& shell, int end, double tol)
{
    const TgeoStraightLine2D* line = shell.GetConnectionLine(end);
    double ax = 0, ay = 0;
    if (!line || !shell.GetAxis().GetUnitDirection(ax, ay))
        return false;
    const double dx = line->P2.X - line->P1.X;
    const double dy = line->P2.Y - line->P1.Y;
    // A line without length has no angle to measure.
    if (std::hypot(dx, dy) < 1e-12)
        return false;
    // the angle between line and axis, folded into 0 .. pi/2
    double angle = std::fabs(std::atan2(ax * dy - ay * dx, ax * dx + ay * dy));
    if (angle > std::numbers::pi / 2)
        angle = std::numbers::pi - angle;
    // A line at 80 degrees to the axis departs by 10 degrees, about 0.175, whichever way it runs.
    return std::numbers::pi / 2 - angle > tol;
}

} // namespace sy
