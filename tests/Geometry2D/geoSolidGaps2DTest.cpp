/*
 * Checks how gaps around an outline are classified, stored and applied. A gap gets its side from
 * the direction of its line and holds either for that direction in general or, when not generic,
 * for edges its line overlaps. The tests let a gap list push a polygon's edges outward or fit
 * itself to an outline, then look at the sides, widths and flags left. Applying and fitting change
 * the list itself, so the order of calls within a test matters.
 */
#include "Geometry2D/geoSolidGaps2D.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "syFieldBytes.h"

#include <gtest/gtest.h>

#include <limits>

namespace sy
{
namespace
{

// Corners keep the order given. The outlines here run counter-clockwise, which makes side 0 the
// bottom, 1 the right, 2 the top and 3 the left.
std::unique_ptr<TgeoPolygon2D> SolidGaps2DPoly(std::initializer_list<std::pair<double, double>> points)
{
    auto p = TgeoPolygon2D::Create();
    for (auto [x, y] : points)
        p->AppendXY(x, y);
    return p;
}

TEST(geoSolidGap2D, ClassifyAndDefaults)
{
    struct Case
    {
        double x1, y1, x2, y2;
        int side;
    } cases[] = {{0, 0, 1, 0, 0}, {0, 0, 0, 1, 1}, {1, 0, 0, 0, 2},
                 {0, 1, 0, 0, 3}, {0, 0, 1, 1, 5}, {0, 0, 0, 0, -1}};
    for (const Case& c : cases)
    {
        TgeoLine2D line(-1, c.x1, c.y1, c.x2, c.y2);
        TgeoSolidGap2D gap(9, 0.01, &line, false);
        EXPECT_EQ(gap.Side, c.side);
        EXPECT_EQ(gap.IsVoid(), c.side == -1);
    }
    // Without a line the side number decides, and the gap becomes generic although the last
    // argument is false. A number that names no side, such as 7, ends as -1.
    TgeoSolidGap2D generic(2, 0.01, nullptr, false);
    EXPECT_TRUE(generic.Generic);
    EXPECT_EQ(generic.Line.P1.X, 1);
    TgeoSolidGap2D bad(7, 0.01, nullptr, false);
    EXPECT_EQ(bad.Side, -1);
}

TEST(geoSolidGapList2D, SideWidthsMoveTheEdgesOutward)
{
    TgeoSolidGapList2D gaps;
    // The widths go in as left, bottom, right, top, hence the list order 3, 0, 1, 2. The unit
    // square grows by 0.01 beyond x = 0 and by 0.04 beyond y = 1.
    gaps.SetSideWidths(0.01, 0.02, 0.03, 0.04);
    ASSERT_EQ(gaps.Count(), 4);
    const int sides[] = {3, 0, 1, 2};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(gaps.GetItem(i)->Side, sides[i]);
    auto rect = SolidGaps2DPoly({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    gaps.ApplyTo(*rect, 1e-6);
    TgeoBoundingBox2D box;
    box.IncludePolygon(*rect);
    EXPECT_NEAR(box.MinX, -0.01, 1e-12);
    EXPECT_NEAR(box.MinY, -0.02, 1e-12);
    EXPECT_NEAR(box.MaxX, 1.03, 1e-12);
    EXPECT_NEAR(box.MaxY, 1.04, 1e-12);
    double w = 0;
    EXPECT_TRUE(gaps.GetSideWidth(1, w));
    EXPECT_EQ(w, 0.03);
}

TEST(geoSolidGapList2D, PurgeAndUniqueness)
{
    TgeoSolidGapList2D gaps;
    EXPECT_TRUE(gaps.AddGap(0, nullptr, 0.0005, true));
    auto rect = SolidGaps2DPoly({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    gaps.ApplyTo(*rect, 1e-6);
    EXPECT_EQ(gaps.Count(), 0); // purged before being applied
    EXPECT_NEAR(rect->GetArea(), 1, 1e-12);

    EXPECT_TRUE(gaps.AddGap(1, nullptr, 0.01, true));
    // A width only 1e-7 off counts as the same gap: no second entry appears, but the existing one
    // takes over the new width. 0.02 is far enough away to become a gap of its own.
    EXPECT_FALSE(gaps.AddGap(1, nullptr, 0.0100001, true));
    ASSERT_EQ(gaps.Count(), 1);
    EXPECT_EQ(gaps.GetItem(0)->Width, 0.0100001);
    EXPECT_TRUE(gaps.AddGap(1, nullptr, 0.02, true));
    double w = 0;
    EXPECT_FALSE(gaps.GetSideWidth(1, w)); // two gaps on the side
    gaps.RemoveSide(1);
    EXPECT_EQ(gaps.Count(), 0);
}

TEST(geoSolidGapList2D, SpecificGapsOnlyTouchOverlappedEdges)
{
    // An L-shaped outline with two bottom edges.
    auto l = SolidGaps2DPoly({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
    TgeoLine2D obliqueLine(-1, 0, 0, 1, 1);
    TgeoSolidGap2D oblique(5, 0.1, &obliqueLine, false);
    EXPECT_FALSE(
        oblique.MatchesEdge(TgeoPoint2D(5, 5), TgeoPoint2D(6, 6), 1e-6)); // same direction, elsewhere
    // The line ends at 1 and the edge starts at 0.5, so they share the stretch between on the
    // diagonal.
    EXPECT_TRUE(oblique.MatchesEdge(TgeoPoint2D(0.5, 0.5), TgeoPoint2D(2, 2), 1e-6));
    oblique.Generic = true;
    EXPECT_TRUE(oblique.MatchesEdge(TgeoPoint2D(5, 5), TgeoPoint2D(6, 6), 1e-6));

    TgeoSolidGapList2D gaps;
    gaps.SetSideWidths(0.01, 0.02, 0.03, 0.04);
    // Fitting leaves a gap generic only where its direction occurs once in the outline. The L has
    // right edges at x = 2 and x = 1, so that gap becomes specific.
    gaps.FitToOutline(*l, 1e-6);
    // Bottom (side 0): one edge; left (3): one edge; right (1) and top (2): two each.
    ASSERT_EQ(gaps.Count(), 4);
    for (int i = 0; i < gaps.Count(); ++i)
    {
        const TgeoSolidGap2D& gap = *gaps.GetItem(i);
        EXPECT_EQ(gap.Generic, gap.Side == 0 || gap.Side == 3) << gap.Side;
    }

    // A side whose direction no longer occurs loses its gaps.
    auto triangle = SolidGaps2DPoly({{0, 0}, {1, 0}, {0, 1}});
    gaps.SetSideWidths(0.01, 0.02, 0.03, 0.04);
    gaps.FitToOutline(*triangle, 1e-6);
    ASSERT_EQ(gaps.Count(), 2);
    for (int i = 0; i < gaps.Count(); ++i)
        EXPECT_TRUE(gaps.GetItem(i)->Side == 0 || gaps.GetItem(i)->Side == 3);
}

TEST(geoSolidGapList2D, MirrorReversesTheLine)
{
    TgeoSolidGapList2D gaps;
    gaps.SetSideWidths(0.01, 0.02, 0.03, 0.04);
    // Mirrored at x = 0, a line running down still runs down, and swapping its ends makes it run
    // up: side 3 becomes 1. The bottom line turns to -x and is swapped back to +x, so 0 stays 0.
    gaps.MirrorAtLine(TgeoLine2D(-1, 0, 0, 0, 1));
    // x mirrored: a left edge (side 3, running down) stays a running-down edge
    // after the reversal, so the sides keep their meaning on the mirrored outline.
    EXPECT_EQ(gaps.GetItem(0)->Side, 1);
    EXPECT_EQ(gaps.GetItem(1)->Side, 0);
    EXPECT_EQ(gaps.GetItem(2)->Side, 3);
    EXPECT_EQ(gaps.GetItem(3)->Side, 2);
}

// A stored gap width was taken as it stood: 1e6 moved the solid's edge, and
// its floor outline with it, a thousand kilometres; no number made them no
// number.
TEST(geoSolidGapList2D, StoredWidthsBeyondTenMetresReadAsNoGap)
{
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double Stored, Read;
    } cases[] = {{std::numeric_limits<double>::quiet_NaN(), 0},
                 {inf, 0},
                 {-inf, 0},
                 {-1e300, 0},
                 {1e6, 0},
                 {10.001, 0},
                 {-10.001, 0},
                 {10.0, 10.0},
                 {-10.0, -10.0},
                 {0.015, 0.015}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Stored);
        // After the width come the side, the generic flag and the line's two points. This line
        // runs along +x, yet side 2 is expected back: reading keeps the stored side and does not
        // classify the line again.
        auto block = test::MakeBlock(test::TBytes()
                                         .Int(1)
                                         .Int(1)
                                         .Int(1)
                                         .Dbl(c.Stored)
                                         .Int(2)
                                         .Bool(false)
                                         .Dbl(0)
                                         .Dbl(0)
                                         .Dbl(2)
                                         .Dbl(0)
                                         .Data);
        TgeoSolidGapList2D read;
        ASSERT_TRUE(read.ReadData(*block));
        ASSERT_EQ(read.Count(), 1);
        EXPECT_EQ(read.GetItem(0)->Width, c.Read);
        EXPECT_EQ(read.GetItem(0)->Side, 2); // the rest of the gap reads on
    }
}

TEST(geoSolidGapList2D, StoredForm)
{
    TgeoSolidGapList2D gaps;
    TgeoLine2D line(-1, 0, 0, 2, 0);
    gaps.AddGap(0, &line, 0.25, false);
    const std::string expected =
        test::TBytes().Int(1).Int(1).Int(1).Dbl(0.25).Int(0).Bool(false).Dbl(0).Dbl(0).Dbl(2).Dbl(0).Data;
    test::TRecordingWriter writer;
    gaps.WriteData(4, writer);
    EXPECT_EQ(writer.Data, expected);

    TgeoSolidGapList2D read;
    auto block = test::MakeBlock(expected);
    ASSERT_TRUE(read.ReadData(*block));
    ASSERT_EQ(read.Count(), 1);
    EXPECT_TRUE(read.GetItem(0)->IsEqual(*gaps.GetItem(0), 1e-12));
    EXPECT_FALSE(read.GetItem(0)->Generic);

    TgeoSolidGapList2D partial;
    // Eight bytes less cut into the line's last coordinate.
    auto truncated = test::MakeBlock(expected.substr(0, expected.size() - 8));
    EXPECT_FALSE(partial.ReadData(*truncated));
    EXPECT_EQ(partial.Count(), 0); // the failed gap is not kept
}

} // namespace
} // namespace sy
