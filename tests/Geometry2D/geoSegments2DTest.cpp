/*
 * Exercises TgeoSegments2D, which keeps one entry for each owner and asks whether the stretches
 * cut from a shell's two faces clash, and TgeoMiterLine2D, a line with a range. The index tests
 * cut one shared wall with lines, add the pairs under the address of a TObject, then query
 * HasConflicts or look the entry up by that address. The last test works on the miter line alone:
 * order of its bounds, overlap and stored bytes.
 */
#include "Geometry2D/geoSegments2D.h"

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoMiterLines2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTrapecid2D.h"
#include "syFieldBytes.h"

#include <gtest/gtest.h>

namespace sy
{
namespace
{

// A 10 m wall along x, faces at y = 0.15 and y = -0.15.
std::unique_ptr<TgeoShell2D> Segments2DWall()
{
    TgeoTrapecid2D t;
    t.SetFromPoints(4, TgeoPoint2D(0, 0), 0.3, TgeoPoint2D(10, 0), 5);
    auto shell = std::make_unique<TgeoShell2D>(nullptr, true);
    shell->SetFromTrapezoid(t, 1);
    return shell;
}

// The line runs from y = -1 to y = 1 and so cuts both faces, at 0.15 and -0.15, at the same x.
TgeoStraightLine2D Across(double x)
{
    return TgeoStraightLine2D(-1, x, -1, x, 1);
}

// The end points lie on the faces themselves, so the two arguments are the crossings with the
// right and the left face.
TgeoStraightLine2D Slanted(double xBottom, double xTop)
{
    return TgeoStraightLine2D(-1, xBottom, -0.15, xTop, 0.15);
}

TEST(geoSegments2D, OrderedCrossingsHaveNoConflict)
{
    auto shell = Segments2DWall();
    TgeoSegments2D index(shell.get());
    EXPECT_FALSE(index.HasConflicts()); // empty
    TObject a, b;
    index.AddSegment(Across(2), Across(3), 1e-6, true, &a);
    index.AddSegment(Across(5), Across(6), 1e-6, true, &b);
    // The stretch from 7 to 8 would be free, so only the entry count shows that this call was
    // dropped.
    index.AddSegment(Across(7), Across(8), 1e-6, true, &b); // the same owner again: ignored
    EXPECT_EQ(index.Entries().Count(), 2);
    EXPECT_FALSE(index.HasConflicts());
    // Positions count from 0 along each face: a at 2 to 3 comes first, b at 5 to 6 second.
    EXPECT_EQ(index.Entries().Find(&b)->LeftPosition, 1);
    EXPECT_EQ(index.Entries().Find(&b)->RightPosition, 1);
}

TEST(geoSegments2D, ReversedOrderOnTheFacesConflicts)
{
    auto shell = Segments2DWall();
    TgeoSegments2D index(shell.get());
    TObject a, b;
    // A lies before B on the left face (y = 0.15) and after it on the right face.
    index.AddSegment(Slanted(6, 2), Slanted(6.5, 2.5), 1e-6, true, &a);
    // On y = 0.15 a covers 2 to 2.5 and b 5 to 5.5; on y = -0.15 a covers 6 to 6.5 and b 3 to 3.5.
    // Nothing overlaps on either face, so the order alone makes the conflict.
    index.AddSegment(Slanted(3, 5), Slanted(3.5, 5.5), 1e-6, true, &b);
    EXPECT_TRUE(index.HasConflicts());
}

TEST(geoSegments2D, OverlapsOneFaceAndOutsideIntervals)
{
    auto shell = Segments2DWall();
    {
        TgeoSegments2D index(shell.get());
        TObject a, b;
        index.AddSegment(Across(2), Across(4), 1e-6, true, &a);
        index.AddSegment(Across(3), Across(5), 1e-6, true, &b);
        // Both faces share the stretch from 3 to 4.
        EXPECT_TRUE(index.HasConflicts());
        EXPECT_FALSE(index.Entries().Find(&a)->IsConsistent());
    }
    {
        // Reaching beyond the end line: not inserted when inside-only.
        TgeoSegments2D index(shell.get());
        TObject a;
        index.AddSegment(Across(9), Across(11), 1e-6, true, &a);
        EXPECT_TRUE(index.HasConflicts());
        TgeoSegments2D loose(shell.get());
        // The same lines as before, with x = 11 past the wall's end at 10; only the inside flag
        // differs.
        loose.AddSegment(Across(9), Across(11), 1e-6, false, &a);
        EXPECT_FALSE(loose.HasConflicts());
    }
    {
        // Lines parallel to the faces cross neither: the entry is inactive.
        TgeoSegments2D index(shell.get());
        TObject a;
        TgeoStraightLine2D along(-1, 0, 5, 1, 5);
        index.AddSegment(along, along, 1e-6, true, &a);
        EXPECT_FALSE(index.Entries().Find(&a)->Active);
        EXPECT_FALSE(index.HasConflicts());
    }
}

TEST(geoSegments2D, StartEndAndShells)
{
    auto shell = Segments2DWall();
    TgeoSegments2D index(shell.get());
    TObject a, b;
    index.AddAtStart(Across(1), &a, 1e-6, true);
    index.AddAtEnd(Across(9), &b, 1e-6, true);
    EXPECT_TRUE(index.Contains(&a));
    EXPECT_FALSE(index.HasConflicts());

    TObject owner;
    TgeoTrapecid2D t;
    // This wall stands along x = 5 and is 0.2 thick, so it cuts 4.9 to 5.1, clear of the entries
    // at 1 and 9.
    t.SetFromPoints(4, TgeoPoint2D(5, -5), 0.2, TgeoPoint2D(5, 5), 5);
    TgeoShell2D cross(&owner, true);
    cross.SetFromTrapezoid(t, 1);
    index.AddShell(cross, true, 1e-6);
    index.AddShell(cross, true, 1e-6);
    EXPECT_EQ(index.Entries().Count(), 3);
    EXPECT_FALSE(index.HasConflicts());
}

TEST(geoMiterLine2D, RangeOverlapAndStoredForm)
{
    TgeoLine2D source(-1, 0, 0, 1, 2);
    auto line = TgeoMiterLine2D::CreateCopy(source);
    EXPECT_EQ(line->Lower, 0);
    EXPECT_EQ(line->Upper, 0);
    EXPECT_TRUE(line->IsStraightLine());
    // Bounds given in falling order are swapped, so Lower stays at or below Upper.
    line->SetRange(5, 2);
    EXPECT_EQ(line->Lower, 2);
    EXPECT_EQ(line->Upper, 5);
    line->SetRange(0, 1);
    // Bounds may come in either order here too. Against the range 0 to 1 a gap of 0.001 still
    // counts as overlap and one of 0.003 does not, even with 10 as the last argument.
    EXPECT_TRUE(line->Overlaps(-0.001, -3, 0));
    EXPECT_FALSE(line->Overlaps(-0.003, -3, 10));
    EXPECT_TRUE(line->Overlaps(5, 1.001, 0));

    test::TRecordingWriter writer;
    line->WriteData(3, writer);
    // Six doubles are stored: P1, P2, Lower, Upper.
    const std::string expected = test::TBytes().Dbl(0).Dbl(0).Dbl(1).Dbl(2).Dbl(0).Dbl(1).Data;
    EXPECT_EQ(writer.Data, expected);
    TgeoMiterLine2D read(-1, 0, 0, 0, 0);
    auto block = test::MakeBlock(expected);
    ASSERT_TRUE(read.ReadData(*block));
    EXPECT_EQ(read.P2.Y, 2);
    EXPECT_EQ(read.Upper, 1);
    // 40 bytes hold five of the six doubles, so the read fails at Upper.
    auto truncated = test::MakeBlock(expected.substr(0, 40));
    EXPECT_FALSE(read.ReadData(*truncated));
}

} // namespace
} // namespace sy
