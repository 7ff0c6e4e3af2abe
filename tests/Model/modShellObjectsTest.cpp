/*
 * Checks the position of a shell: two base points, each with a kind, plus a thickness. Kinds 0, 3
 * and 4 belong to the start point and 1, 2 and 5 to the end point, and from such a pair the length
 * and the trapezoid are derived. The tests set points and kinds directly and cover the derived
 * length, the trapezoids on either side of the base line, mirroring and the reading of stored
 * data.
 */
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoTrapecid2D.h"
#include "Model/modShellObjects.h"
#include "modTestSupport.h"

#include <cmath>

namespace sy::test
{
namespace
{

TEST(ShellPosition, LengthByKindPair)
{
    struct Case
    {
        int S, E;
        double Thickness, Distance, Expected;
    };
    // Where the kinds lie on different faces, the distance is the hypotenuse and the thickness one
    // leg: sqrt(1 - 0.04) = sqrt(0.96), and for 4 and 5 sqrt(0.25 - 0.09) = 0.4. With thickness 2
    // and distance 1 the root would be of -3, and the length must be 0 instead.
    const Case cases[] = {
        {0, 1, 0.2, 1.0, 1.0},          {3, 2, 0.2, 1.0, 1.0},
        {0, 2, 0.2, 1.0, std::sqrt(0.96)}, {4, 5, 0.3, 0.5, 0.4},
        {0, 2, 1.0, 1.0, 0.0},          {3, 1, 2.0, 1.0, 0.0},
    };
    for (const Case& c : cases)
    {
        TmodShellPosition p(nullptr);
        p.SetThickness(c.Thickness);
        // The kind alone decides which end is set, so the two calls fill start and end without
        // naming an index.
        p.SetBasePoint(c.S, 0, 0);
        p.SetBasePoint(c.E, c.Distance, 0);
        EXPECT_NEAR(p.GetLength(), c.Expected, 1e-12) << c.S << "," << c.E;
    }
}

TEST(ShellPosition, SetBasePointIgnoresKindsOutsideTheTrapezoid)
{
    TmodShellPosition p(nullptr);
    p.SetBasePoint(6, 5, 5);
    p.SetBasePoint(-1, 5, 5);
    // The refused calls leave the initial state: kinds 0 and 1 with both points at the origin.
    EXPECT_EQ(p.GetKind(0), 0);
    EXPECT_EQ(p.GetKind(1), 1);
    EXPECT_EQ(p.GetBasePoint(0).X, 0.0);
    EXPECT_EQ(p.GetBasePoint(1).X, 0.0);
    p.SetBasePoint(5, 2, 3);
    // Kind 5 belongs to the end, so it replaces the 1 there along with the point.
    EXPECT_EQ(p.GetKind(1), 5);
    EXPECT_EQ(p.GetBasePoint(1).Y, 3.0);
}

TEST(ShellPosition, TrapezoidOnlyForTheNineKindPairs)
{
    TmodShellPosition p(nullptr);
    p.SetBasePoint(0, 0, 0);
    p.SetBasePoint(1, 2, 0);
    for (int s = 0; s < 6; ++s)
        for (int e = 0; e < 6; ++e)
        {
            // SetKind takes the end and the kind separately, so pairs such as 1 and 0, which
            // SetBasePoint cannot produce, can be tried. The base points stay 2 apart, so a
            // missing trapezoid is due to the kinds.
            p.SetKind(0, s);
            p.SetKind(1, e);
            const bool valid = (s == 0 || s == 3 || s == 4) && (e == 1 || e == 2 || e == 5);
            EXPECT_EQ(p.CreateTrapezoid() != nullptr, valid) << s << "," << e;
        }
}

TEST(ShellPosition, WallTrapezoidLiesOnTheOtherSideOfTheBaseLine)
{
    TmodShellPosition p(nullptr);
    p.SetThickness(0.2);
    p.SetBasePoint(0, 0, 0);
    p.SetBasePoint(1, 3, 0);
    auto shell = p.CreateTrapezoid();
    auto wall = p.CreateWallTrapezoid();
    ASSERT_TRUE(shell && wall);
    // The base line is one long side of both; the bodies lie on opposite sides.
    double shellY = 0, wallY = 0, x = 0;
    shell->GetCenter(x, shellY);
    wall->GetCenter(x, wallY);
    // Half the thickness of 0.2 away from the base line; fabs leaves open on which side the shell
    // lies.
    EXPECT_NEAR(std::fabs(shellY), 0.1, 1e-9);
    EXPECT_NEAR(shellY, -wallY, 1e-9);
    // Built from the mirrored kinds and with its long sides exchanged, the
    // wall trapezoid keeps corners 0 and 1 on the base line.
    EXPECT_NEAR(wall->Corner(0).Y, 0.0, 1e-9);
    EXPECT_NEAR(wall->Corner(1).Y, 0.0, 1e-9);
    // Corner 3 is on the far long side, twice as far from the base line as the centre.
    EXPECT_NEAR(wall->Corner(3).Y, 2 * wallY, 1e-9);
}

TEST(ShellPosition, MirrorExchangesTheFaces)
{
    struct Case
    {
        int S, E, MS, ME;
    };
    // The last two columns are the kinds after mirroring. Pairs with 4 or 5 do not keep them: 4, 5
    // becomes 0, 1, while 0, 5 becomes 3, 1.
    const Case cases[] = {{0, 1, 3, 2}, {3, 2, 0, 1}, {4, 5, 0, 1}, {0, 5, 3, 1}};
    TgeoLine2D axis(0, 0, 0, 1, 0);
    for (const Case& c : cases)
    {
        TmodShellPosition p(nullptr);
        p.SetBasePoint(c.S, 0, 1);
        p.SetBasePoint(c.E, 2, 1);
        p.Mirror(axis);
        EXPECT_EQ(p.GetKind(0), c.MS);
        EXPECT_EQ(p.GetKind(1), c.ME);
        EXPECT_NEAR(p.GetBasePoint(0).Y, -1.0, 1e-12);
    }
    // Taken alone, the kind 4 maps to itself; the change to 0 seen above is made by Mirror. A
    // number outside the kinds is passed through as it is.
    EXPECT_EQ(TmodShellPosition::MirrorKind(4), 4);
    EXPECT_EQ(TmodShellPosition::MirrorKind(7), 7);
}

TEST(ShellPosition, ThicknessKeepsOffsetZeroWithoutAbsolutePositioning)
{
    TmodShellPosition p(nullptr);
    p.SetBasePoint(4, 0, 0);
    p.SetBasePoint(5, 2, 0);
    // Set after the points on purpose, to show that a new thickness does not shift them.
    p.SetThickness(0.3);
    EXPECT_EQ(p.GetThickness(), 0.3);
    EXPECT_EQ(p.GetOffset(), 0.0);
    EXPECT_EQ(p.GetBasePoint(0).X, 0.0);
    EXPECT_EQ(p.GetBasePoint(1).X, 2.0);
}

TEST(ShellPosition, DataRoundTripAndStopsAtTheFirstFailure)
{
    TmodShellPosition p(nullptr);
    p.SetBasePoint(3, 1.5, -2);
    p.SetBasePoint(2, 7, 8.25);
    auto block = std::make_unique<TspDataBlock>(1, 0x10000003, 3);
    Bytes b;
    // The layout is kind, x and y for the start, then the same for the end.
    b.I32(3).F64(1.5).F64(-2).I32(2).F64(7).F64(8.25);
    block->WritableData().WriteBuffer(b.v.data(), static_cast<int64_t>(b.v.size()));
    // Writing leaves the block positioned at its end, so it must be rewound before it is read.
    block->Rewind();
    TmodShellPosition q(nullptr);
    ASSERT_TRUE(q.ReadData(*block));
    EXPECT_EQ(q.GetKind(0), 3);
    EXPECT_EQ(q.GetBasePoint(1).Y, 8.25);

    auto cut = std::make_unique<TspDataBlock>(1, 0x10000003, 3);
    // Cuts the data to 24 bytes, right after the second kind. Reading fails at the end's x, but
    // what was read before stays: both kinds are set, and the end point keeps its 0.0.
    cut->WritableData().WriteBuffer(b.v.data(), 4 + 8 + 8 + 4);
    cut->Rewind();
    TmodShellPosition r(nullptr);
    EXPECT_FALSE(r.ReadData(*cut));
    EXPECT_EQ(r.GetKind(0), 3);
    EXPECT_EQ(r.GetKind(1), 2);
    EXPECT_EQ(r.GetBasePoint(1).X, 0.0);
}

} // namespace
} // namespace sy::test
