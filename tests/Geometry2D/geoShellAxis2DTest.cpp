/*
 * Tests TgeoShellAxis2D, an origin, a direction and an alignment from which a shell's faces are
 * derived. Alignment 0 puts the left face on the axis, 2 the right face, and 1 the middle of the
 * thickness; the tests follow this through face lines, outlines, trapezoids, mirroring and stored
 * bytes. Most of them start from a default axis, which runs from the origin along +x, so left is
 * +y and the expected numbers can be read off directly.
 */
#include "Geometry2D/geoShellAxis2D.h"

#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Geometry2D/geoTrapecid2D.h"
#include "syFieldBytes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sy
{
namespace
{

// Signed distance of a line's points from the x axis (the test axes run along +x).
double OffsetY(const TgeoLine2D& line)
{
    // Equal Y at both ends shows the line parallel to the axis, so either end gives the offset.
    EXPECT_NEAR(line.P1.Y, line.P2.Y, 1e-12);
    return line.P1.Y;
}

TEST(geoShellAxis2D, FaceLinesFollowTheAlignment)
{
    struct Case
    {
        int alignment;
        double right, left;
    } cases[] = {{0, -0.3, 0}, {1, -0.15, 0.15}, {2, 0, 0.3}};
    for (const Case& c : cases)
    {
        TgeoShellAxis2D axis;
        axis.SetAlignment(c.alignment);
        EXPECT_NEAR(OffsetY(*axis.GetRightFaceLine(0, 0.3)), c.right, 1e-12) << c.alignment;
        EXPECT_NEAR(OffsetY(*axis.GetLeftFaceLine(0, 0.3)), c.left, 1e-12) << c.alignment;
        // Extra moves both to the right.
        EXPECT_NEAR(OffsetY(*axis.GetFaceLine(true, 0.1, 0.3)), c.right - 0.1, 1e-12);
        // For alignment 1 the left face goes from 0.15 to 0.05; an extra of 0.1 does not widen the
        // shell but shifts it.
        EXPECT_NEAR(OffsetY(*axis.GetFaceLine(false, 0.1, 0.3)), c.left - 0.1, 1e-12);
        EXPECT_TRUE(axis.GetRightFaceLine(0, 0.3)->IsStraightLine());
    }
}

TEST(geoShellAxis2D, OrientingEndLines)
{
    TgeoShellAxis2D axis;
    TgeoLine2D leftToRight(-1, 0, 1, 0, -1); // runs from the left face to the right face
    // A start line is turned to run from right to left and an end line from left to right. Kind
    // records which of the two it became, 0 or 1.
    auto start = axis.OrientStartLine(leftToRight);
    EXPECT_EQ(start->Kind, 0);
    EXPECT_EQ(start->P1.Y, -1); // reversed
    auto end = axis.OrientEndLine(leftToRight);
    EXPECT_EQ(end->Kind, 1);
    EXPECT_EQ(end->P1.Y, 1); // as it was
    // The line is 2 long and points to the axis's right; the result is -1, so its length does not
    // enter.
    EXPECT_NEAR(axis.GetTurn(leftToRight), -1, 1e-12);
    EXPECT_NEAR(axis.GetFacing(TgeoLine2D(-1, 0, 0, 1, 0)), -1, 1e-12);
}

TEST(geoShellAxis2D, OutlineAndTrapezoidFromEndLines)
{
    TgeoShellAxis2D axis;
    axis.SetAlignment(0); // left face on the axis, right face at -0.24
    TgeoLine2D start(-1, 0, -1, 0, 1), end(-1, 5, 1, 5, -1);
    auto outline = axis.CreateOutline(start, end, 0, 0.24);
    ASSERT_EQ(outline->GetCount(), 4);
    EXPECT_NEAR(outline->GetArea(), 5 * 0.24, 1e-12);
    // The outline runs counterclockwise while the trapezoid's corners below are listed clockwise,
    // so the indices of the two do not correspond.
    EXPECT_FALSE(outline->IsClockwise());

    auto t = axis.CreateTrapezoid(start, end, 0, 0.24);
    // Corner 0 start x left face, 1 left face x end, 2 end x right face, 3 right face x start.
    const double expected[4][2] = {{0, 0}, {5, 0}, {5, -0.24}, {0, -0.24}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(t->Corner(i).X, expected[i][0], 1e-12) << i;
        EXPECT_NEAR(t->Corner(i).Y, expected[i][1], 1e-12) << i;
    }

    // A slanted end line cuts the outline obliquely.
    TgeoLine2D slanted(-1, 5, 0, 6, -0.24);
    // The left face is 5 long and the right face 6, which gives a mean length of 5.5.
    auto oblique = axis.CreateOutline(start, slanted, 0, 0.24);
    EXPECT_NEAR(oblique->GetArea(), 0.24 * 5.5, 1e-9);
}

TEST(geoShellAxis2D, TransformationsAndAlignmentSwaps)
{
    TgeoShellAxis2D axis;
    axis.SetAlignment(0);
    axis.Origin.SetXY(1, 2);
    axis.Translate(1, 1);
    EXPECT_EQ(axis.Origin.X, 2);
    // The turn is about the coordinate origin, not the axis's own: (2, 3) goes to (-3, 2) and the
    // direction (1, 0) to (0, 1).
    axis.Rotate(geoHalfPi);
    EXPECT_NEAR(axis.Origin.X, -3, 1e-12);
    EXPECT_NEAR(axis.Direction.Y, 1, 1e-12);
    EXPECT_NEAR(axis.GetAngle(), geoHalfPi, 1e-12);

    TgeoTransform2D mirror;
    mirror.MirrorAtLine(0, 0, 0, 1); // x -> -x
    // A mirror exchanges left and right. The direction along y maps to itself, so the alignment
    // has to change from 0 to 2 to keep the faces on their mirrored places.
    axis.Transform(mirror);
    EXPECT_EQ(axis.Alignment, 2);
    EXPECT_NEAR(axis.Origin.X, 3, 1e-12);
    EXPECT_NEAR(axis.Direction.Y, 1, 1e-12);

    axis.MirrorAtLine(TgeoLine2D(-1, 10, 0, 10, 1)); // the line x = 10
    EXPECT_EQ(axis.Alignment, 0);
    // Mirrored at x = 10, the origin's 3 becomes 20 - 3 = 17.
    EXPECT_NEAR(axis.Origin.X, 17, 1e-12);
    EXPECT_NEAR(axis.Direction.Y, 1, 1e-12); // the direction stays

    axis.SetAlignment(1);
    axis.SwapAlignment();
    // The centred alignment is its own counterpart, so the swap leaves it.
    EXPECT_EQ(axis.Alignment, 1);
}

TEST(geoShellAxis2D, AngleQuestions)
{
    TgeoShellAxis2D a, b;
    b.Direction.SetXY(std::cos(0.3), std::sin(0.3));
    double small = 0, large = 0;
    a.GetAngleRange(b, small, large);
    EXPECT_NEAR(small, 0.3, 1e-12);
    EXPECT_NEAR(large, geoPi - 0.3, 1e-12);
    b.Direction.SetXY(-1, 0);
    a.GetAngleRange(b, small, large);
    // For opposite directions the first value is geoPi itself, so it is not folded back to an
    // angle below a right angle.
    EXPECT_EQ(small, geoPi);
    b.Direction.SetXY(0, -1);
    a.GetAngleRange(b, small, large);
    EXPECT_EQ(large, geoHalfPi);

    b.Direction.SetXY(-std::cos(0.2), std::sin(0.2));
    // The directions are pi - 0.2 apart; the result is 0.2 because the axes are compared as lines
    // without a sense.
    EXPECT_NEAR(a.GetAngleToAxis(b), 0.2, 1e-12);
    EXPECT_NEAR(a.GetAngleToLine(TgeoLine2D(-1, 0, 0, 0, -3)), geoHalfPi, 1e-12);
    // This line is 0.785 rad off the axis, above the limit of 0.5; the next is about 0.1 rad off,
    // below it.
    EXPECT_TRUE(a.IsOblique(TgeoLine2D(-1, 0, 0, 1, 1), 0.5));
    EXPECT_FALSE(a.IsOblique(TgeoLine2D(-1, 0, 0, 1, 0.1), 0.5));
    b.Direction.SetXY(0, -1);
    EXPECT_NEAR(a.GetSideComponent(b), 1, 1e-12); // b points to a's right
    EXPECT_TRUE(a.HasSameDirection(a, 1e-9));
}

TEST(geoShellAxis2D, FaceNormalsPointAway)
{
    TgeoShellAxis2D axis;
    auto right = axis.CreateFaceHNFLine(true, 0, 0.2);
    auto left = axis.CreateFaceHNFLine(false, 0, 0.2);
    EXPECT_LT(right->SignedDistanceXY(0, 0), 0); // the axis is inside, on the negative side
    EXPECT_LT(left->SignedDistanceXY(0, 0), 0);
    EXPECT_GT(right->SignedDistanceXY(0, -1), 0);
}

TEST(geoShellAxis2D, StoredForm)
{
    TgeoShellAxis2D axis;
    // The line is 3 long, yet the direction stored is the unit vector (0, 1).
    axis.SetFromLine(TgeoLine2D(-1, 1, 2, 1, 5), 2);
    EXPECT_NEAR(axis.Direction.Y, 1, 1e-12);
    const std::string expected = test::TBytes().Int(1).Dbl(1).Dbl(2).Dbl(0).Dbl(1).Int(2).Data;
    test::TRecordingWriter writer;
    axis.WriteData(3, writer);
    EXPECT_EQ(writer.Data, expected);

    TgeoShellAxis2D read;
    // The leading 9 where WriteData puts 1 does not make the read fail.
    auto block = test::MakeBlock(test::TBytes().Int(9).Dbl(4).Dbl(5).Dbl(2).Dbl(0).Int(0).Data);
    ASSERT_TRUE(read.ReadData(*block));
    EXPECT_EQ(read.Origin.X, 4);
    EXPECT_EQ(read.Direction.X, 2); // not renormalised
    EXPECT_EQ(read.Alignment, 0);
    // Only the closing alignment is left out here, and that is enough for the read to fail.
    auto truncated = test::MakeBlock(test::TBytes().Int(1).Dbl(4).Dbl(5).Dbl(2).Dbl(0).Data);
    EXPECT_FALSE(read.ReadData(*truncated));
}

} // namespace
} // namespace sy
