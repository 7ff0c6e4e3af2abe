#include "Geometry2D/geoShellEnds.h"

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTrapecid2D.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace sy
{
namespace
{

// An end is oblique when its connection line leaves a right angle with the
// axis by more than the tolerance; an end without line never is.
TEST(geoShellEnds, ObliqueEnds)
{
    struct Case
    {
        double Degrees; // of the start connection line against the axis
        bool Oblique;
    } cases[] = {{90, false}, {89.5, false}, {90.5, false}, {88.9, true}, {45, true}, {135, true}, {-45, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Degrees);
        TgeoTrapecid2D t;
        ASSERT_TRUE(t.SetFromPoints(4, TgeoPoint2D(0, 0), 0.3, TgeoPoint2D(10, 0), 5));
        TgeoShell2D shell(nullptr, true);
        shell.SetFromTrapezoid(t, 1);
        EXPECT_FALSE(IsEndOblique(shell, 0, 0.0172));
        const double a = c.Degrees * std::numbers::pi / 180;
        TgeoLine2D line(-1, -std::cos(a), -std::sin(a), std::cos(a), std::sin(a));
        TObject owner;
        shell.SetStartConnection(&line, &owner, 1);
        // a square line is the shell's own end: no connection line is kept
        if (c.Oblique)
        {
            ASSERT_NE(shell.GetConnectionLine(0), nullptr);
        }
        EXPECT_EQ(IsEndOblique(shell, 0, 0.0172), c.Oblique);
        EXPECT_FALSE(IsEndOblique(shell, 1, 0.0172));
    }
}

} // namespace
} // namespace sy
