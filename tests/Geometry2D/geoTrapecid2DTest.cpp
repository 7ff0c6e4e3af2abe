/*
 * Checks a four-cornered strip along an axis: how it is built from two points and a thickness,
 * from one corner and a direction, from a rectangle or from edges, and how it is changed, stored
 * and read. Points are addressed by role: 0 to 3 are the corners, 4 and 5 the start and end points
 * on the axis. Roles 4 and 5 are derived from the corners and the two offsets and kept between
 * calls, so some tests ask for them before a change and again after it. The last test covers a
 * separate sorted list of parameters that drops near duplicates.
 */
#include "Geometry2D/geoTrapecid2D.h"

#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "syFieldBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

namespace sy
{
namespace
{

// Entry i of the list is compared with Corner(i), so the order counts as well as the positions. A
// list shorter than four leaves the remaining corners unchecked.
void ExpectCorners(const TgeoTrapecid2D& t, std::initializer_list<std::pair<double, double>> corners)
{
    int i = 0;
    for (auto [x, y] : corners)
    {
        EXPECT_NEAR(t.Corner(i).X, x, 1e-9) << "corner " << i;
        EXPECT_NEAR(t.Corner(i).Y, y, 1e-9) << "corner " << i;
        ++i;
    }
}

TEST(geoTrapecid2D, FromStartAndEndPoints)
{
    TgeoTrapecid2D t;
    // The axis runs from (0, 0) to (10, 0) and half the thickness, 1, goes to each side. Corners 0
    // and 1 lie on the right at start and end, 2 and 3 on the left at end and start.
    ASSERT_TRUE(t.SetFromPoints(4, TgeoPoint2D(0, 0), 2, TgeoPoint2D(10, 0), 5));
    ExpectCorners(t, {{0, -1}, {10, -1}, {10, 1}, {0, 1}});
    EXPECT_NEAR(t.GetThickness(), 2, 1e-12);
    EXPECT_NEAR(t.GetLength(), 10, 1e-12);

    TgeoTrapecid2D withOffset;
    // Offsets set before the construction move the corners, not the given points: a start offset
    // of 1 puts corners 0 and 3 at x = -1, and role 4 is found at 0 again.
    withOffset.SetOffsets(1, 0);
    ASSERT_TRUE(withOffset.SetFromPoints(4, TgeoPoint2D(0, 0), 2, TgeoPoint2D(10, 0), 5));
    EXPECT_NEAR(withOffset.Corner(0).X, -1, 1e-12);
    EXPECT_NEAR(withOffset.Corner(3).X, -1, 1e-12);
    EXPECT_NEAR(withOffset.GetPointX(4), 0, 1e-12);
    EXPECT_NEAR(withOffset.GetPointY(4), 0, 1e-12);
    EXPECT_NEAR(withOffset.GetPointX(5), 10, 1e-12);
}

TEST(geoTrapecid2D, EveryRolePairRebuildsBothPoints)
{
    // For each accepted pair the two given points come back from GetPoint.
    struct Case
    {
        int r1, r2;
    } cases[] = {{0, 1}, {1, 0}, {3, 2}, {2, 3}, {0, 2}, {2, 0}, {3, 1}, {1, 3},
                 {4, 2}, {2, 4}, {4, 1}, {1, 4}, {0, 5}, {3, 5}, {4, 5}};
    const TgeoPoint2D p1(1, 2), p2(7, 5);
    for (const Case& c : cases)
    {
        TgeoTrapecid2D t;
        // Two different offsets other than zero, so that leaving one out or exchanging them would
        // move a rebuilt point.
        t.SetOffsets(0.3, 0.4);
        ASSERT_TRUE(t.SetFromPoints(c.r1, p1, 0.5, p2, c.r2)) << c.r1 << "," << c.r2;
        EXPECT_NEAR(t.GetThickness(), 0.5, 1e-9) << c.r1 << "," << c.r2;
        EXPECT_NEAR(t.GetPointX(c.r1), p1.X, 1e-9) << c.r1 << "," << c.r2;
        EXPECT_NEAR(t.GetPointY(c.r1), p1.Y, 1e-9) << c.r1 << "," << c.r2;
        EXPECT_NEAR(t.GetPointX(c.r2), p2.X, 1e-9) << c.r1 << "," << c.r2;
        EXPECT_NEAR(t.GetPointY(c.r2), p2.Y, 1e-9) << c.r1 << "," << c.r2;
        // Corner 3 lies on the left of the axis.
        double ux, uy;
        ASSERT_TRUE(t.GetAxisDirection(ux, uy));
        // Cross product of the axis direction and the step from corner 0 to corner 3. With
        // direction (1, 0) and a step of (0, 2) it is 1 * 2 - 0 * 0 = 2; a positive value means
        // left.
        EXPECT_GT(ux * (t.Corner(3).Y - t.Corner(0).Y) - uy * (t.Corner(3).X - t.Corner(0).X), 0);
    }
    TgeoTrapecid2D t;
    // Order matters with role 5: (0, 5) is accepted above, (5, 0) is not. Roles 1 and 2 both lie
    // at the end and give no extent along the axis, and 6 is no role.
    for (auto [r1, r2] : {std::pair{0, 0}, {5, 0}, {5, 3}, {5, 4}, {1, 2}, {6, 1}})
        EXPECT_FALSE(t.SetFromPoints(r1, p1, 0.5, p2, r2)) << r1 << "," << r2;
}

TEST(geoTrapecid2D, DiagonalConstruction)
{
    TgeoTrapecid2D t;
    // Corners 0 and 2 are opposite, so their distance of 4 is the diagonal. With thickness 3 the
    // length is the root of 16 - 9 = 7, and the axis is tilted against the x axis.
    ASSERT_TRUE(t.SetFromPoints(0, TgeoPoint2D(0, 0), 3, TgeoPoint2D(4, 0), 2));
    EXPECT_NEAR(t.Corner(0).X, 0, 1e-12);
    EXPECT_NEAR(t.Corner(2).X, 4, 1e-12);
    EXPECT_NEAR(t.Corner(2).Y, 0, 1e-12);
    EXPECT_NEAR(t.GetThickness(), 3, 1e-12);
    EXPECT_NEAR(t.GetLength(), std::sqrt(7.0), 1e-12);

    // A thickness beyond the diagonal fails and changes nothing.
    TgeoTrapecid2D before;
    before.AssignTrapezoid(t);
    // Here 16 - 25 is negative, so no length exists. The copy taken before shows with tolerance 0
    // that the corners were left alone.
    EXPECT_FALSE(t.SetFromPoints(0, TgeoPoint2D(0, 0), 5, TgeoPoint2D(4, 0), 2));
    EXPECT_TRUE(t.IsEqualTrapezoid(before, 0));
    EXPECT_FALSE(t.SetFromPoints(0, TgeoPoint2D(1, 1), 0, TgeoPoint2D(1, 1), 2)); // D2 = 0
    EXPECT_FALSE(t.SetFromPoints(4, TgeoPoint2D(1, 1), 1, TgeoPoint2D(1, 1), 5));
}

TEST(geoTrapecid2D, CornerTagsAndRect)
{
    TgeoPoint2D base(2, 3);
    base.Tag = 17;
    TgeoTrapecid2D t;
    // The direction (0, 2) counts only as a direction: the length stays 4, not 8. Corner 2 is on
    // the left at the end, so the strip reaches down from y = 3 to -1 and right from x = 2 to 3.
    t.SetFromCorner(2, base, 0, 2, 4, 1); // axis up, left is -x
    ExpectCorners(t, {{3, -1}, {3, 3}, {2, 3}, {2, -1}});
    EXPECT_EQ(t.Corner(2).Tag, 17);
    t.SetFromCorner(1, base, 0, 0, 4, 1); // a zero direction: all corners at the base
    ExpectCorners(t, {{2, 3}, {2, 3}, {2, 3}, {2, 3}});

    // The arguments are one corner, width and height: x runs from 1 to 1 + 3 = 4 and y from 2 to 2
    // + 4 = 6.
    t.SetRect(1, 2, 3, 4);
    ExpectCorners(t, {{1, 2}, {4, 2}, {4, 6}, {1, 6}});
    double cx, cy;
    t.GetCenter(cx, cy);
    EXPECT_DOUBLE_EQ(cx, 2.5);
    EXPECT_DOUBLE_EQ(cy, 4);
    auto mid = t.GetMidLine();
    ASSERT_TRUE(mid);
    EXPECT_NEAR(mid->P1.X, 1, 1e-12);
    EXPECT_NEAR(mid->P2.X, 4, 1e-12);
    EXPECT_NEAR(mid->P2.Y, 4, 1e-12);
    // Corners 0 and 3 change places, and so do 1 and 2. Start and end stay where they are, but the
    // corners now run clockwise.
    t.SwapSides();
    ExpectCorners(t, {{1, 6}, {4, 6}, {4, 2}, {1, 2}});

    EXPECT_EQ(t.GetPoint(6), nullptr);
    // For a role outside 0 to 5 the coordinate getters return 1e10, where GetPoint returns null.
    EXPECT_EQ(t.GetPointX(6), 1e10);
    EXPECT_EQ(t.GetPointY(-1), 1e10);
    EXPECT_EQ(t.GetSideLine(4, false), nullptr);
    auto side = t.GetSideLine(1, true);
    EXPECT_TRUE(side->IsStraightLine());
    EXPECT_EQ(side->Tag, -1);
}

TEST(geoTrapecid2D, CachedPointsFollowChanges)
{
    TgeoTrapecid2D t;
    t.SetRect(0, 0, 10, 2);
    // This first call makes the strip keep its start point, so the next check fails if Translate
    // does not drop it.
    EXPECT_NEAR(t.GetPointX(4), 0, 1e-12);
    t.Translate(5, 0);
    EXPECT_NEAR(t.GetPointX(4), 5, 1e-12);
    // On a finished strip the offsets move the derived points inwards and leave the corners: 5 + 1
    // = 6 and 15 - 2 = 13.
    t.SetOffsets(1, 2);
    EXPECT_NEAR(t.GetPointX(4), 6, 1e-12);
    EXPECT_NEAR(t.GetPointX(5), 13, 1e-12);
    // Moves the corners outwards by the offsets, to 5 - 1 = 4 and 15 + 2 = 17. The offsets stay in
    // force, so the derived points land at 4 + 1 = 5 and 17 - 2 = 15.
    t.ApplyOffsets(true, true);
    EXPECT_NEAR(t.Corner(0).X, 4, 1e-12);
    EXPECT_NEAR(t.Corner(1).X, 17, 1e-12);
    EXPECT_NEAR(t.GetPointX(4), 5, 1e-12);
    EXPECT_NEAR(t.GetPointX(5), 15, 1e-12);
}

// The start and end points are found once and kept until a change: after
// every change they are, bit for bit, the points a fresh copy finds (the
// copy finds its own), and they come as new points would (no tag, unmarked).
TEST(geoTrapecid2D, KeptPointsAreTheFreshOnesAfterEveryChange)
{
    // The two assignment cases capture this strip by reference, so it has to outlive the loop. Its
    // offsets differ from those of t, which makes a copy without offsets visible.
    TgeoTrapecid2D other;
    other.SetFromCorner(0, TgeoPoint2D(-3, 4), 0.6, 0.8, 7, 0.3);
    other.SetOffsets(0.25, 0.5);
    using TChange = std::function<void(TgeoTrapecid2D&)>;
    // Each change runs on a newly built strip, so the cases do not depend on their order. A new
    // method that moves corners or offsets needs an entry here.
    const std::pair<const char*, TChange> changes[] = {
        {"translate", [](TgeoTrapecid2D& t) { t.Translate(1.5, -2.25); }},
        {"rotate", [](TgeoTrapecid2D& t) { t.Rotate(0.7, 1, 2); }},
        {"scale", [](TgeoTrapecid2D& t) { t.ScaleXY(1.5, 0.5); }},
        {"transform",
         [](TgeoTrapecid2D& t)
         {
             TgeoTransform2D m;
             m.Rotate(-0.3);
             m.Translate(4, 5);
             t.Transform(m);
         }},
        {"mirror at a point", [](TgeoTrapecid2D& t) { t.MirrorAtPoint(2, 3); }},
        {"mirror at a line", [](TgeoTrapecid2D& t) { t.MirrorAtLine(0, 0, 1, 2); }},
        {"rectangle", [](TgeoTrapecid2D& t) { t.SetRect(1, 1, 3, 0.5); }},
        {"from a corner", [](TgeoTrapecid2D& t) { t.SetFromCorner(2, TgeoPoint2D(5, 5), 0, 1, 4, 0.2); }},
        {"offsets", [](TgeoTrapecid2D& t) { t.SetOffsets(0.75, -0.125); }},
        {"offsets applied", [](TgeoTrapecid2D& t) { t.ApplyOffsets(true, false); }},
        {"sides swapped", [](TgeoTrapecid2D& t) { t.SwapSides(); }},
        {"assigned", [&](TgeoTrapecid2D& t) { t.AssignTrapezoid(other); }},
        {"assigned as an object", [&](TgeoTrapecid2D& t) { t.Assign(other); }},
        {"from points", [](TgeoTrapecid2D& t) { t.SetFromPoints(0, TgeoPoint2D(1, 1), 0.4, TgeoPoint2D(1, 9), 5); }},
    };
    for (const auto& [name, change] : changes)
    {
        SCOPED_TRACE(name);
        TgeoTrapecid2D t;
        ASSERT_TRUE(t.SetFromPoints(4, TgeoPoint2D(0.1, 0.2), 0.365, TgeoPoint2D(4.3, 1.7), 5));
        t.SetOffsets(0.1, 0.3);
        // found before the change
        ASSERT_NE(t.GetPoint(4), nullptr);
        ASSERT_NE(t.GetPoint(5), nullptr);
        // Without the two calls above nothing would be kept yet, and a change that forgot to drop
        // the kept points would still pass.
        change(t);
        const TgeoTrapecid2D fresh(t);
        for (int role : {4, 5})
        {
            const TgeoPoint2D* kept = t.GetPoint(role);
            const TgeoPoint2D* found = fresh.GetPoint(role);
            ASSERT_NE(kept, nullptr) << role;
            ASSERT_NE(found, nullptr) << role;
            // Comparing bytes is stricter than ==, which would take 0.0 and -0.0 as equal.
            EXPECT_EQ(std::memcmp(&kept->X, &found->X, sizeof(double)), 0) << role << ": " << kept->X;
            EXPECT_EQ(std::memcmp(&kept->Y, &found->Y, sizeof(double)), 0) << role << ": " << kept->Y;
            EXPECT_EQ(kept->Tag, -1) << role;
            EXPECT_FALSE(kept->Marked) << role;
            // asked again: the same point
            EXPECT_EQ(t.GetPoint(role), kept) << role;
        }
    }
}

TEST(geoTrapecid2D, EdgesPolygonAndStoredForm)
{
    // Each edge runs 1 past the strip at both ends, so the corners have to come from where
    // neighbouring edges cross, not from the edge ends.
    TgeoEdgeList2D edges;
    edges.AddEdgeXY(0, -1, 0, 11, 0);  // bottom
    edges.AddEdgeXY(0, 10, -1, 10, 3); // right
    edges.AddEdgeXY(0, 11, 2, -1, 2);  // top
    edges.AddEdgeXY(0, 0, 3, 0, -1);   // left
    TgeoTrapecid2D t;
    ASSERT_TRUE(t.SetFromEdges(edges, 1e-6));
    ExpectCorners(t, {{0, 0}, {10, 0}, {10, 2}, {0, 2}});
    EXPECT_EQ(t.Corner(1).Tag, 1);
    TgeoEdgeList2D three;
    // A single edge cannot enclose a strip. The failed call leaves the corners of t in place, and
    // the stored form checked below relies on that.
    three.AddEdgeXY(0, 0, 0, 1, 0);
    EXPECT_FALSE(t.SetFromEdges(three, 1e-6));

    auto polygon = CreatePolygon(t, -1);
    ASSERT_EQ(polygon->GetCount(), 4);
    EXPECT_EQ(polygon->GetPointTag(3), 3);
    // The second argument is the tag of the first vertex, and the tags count up from it: 10 + 2 =
    // 12 for vertex 2. With -1 above, vertex 3 had tag 3.
    t.FillPolygon(*polygon, 10);
    EXPECT_EQ(polygon->GetPointTag(2), 12);

    t.SetOffsets(1, 1); // offsets are not stored
    test::TRecordingWriter writer;
    t.WriteData(0x10000003, writer);
    // Eight doubles, X and Y of corners 0 to 3, with no count in front.
    EXPECT_EQ(writer.Data, test::TBytes().Dbl(0).Dbl(0).Dbl(10).Dbl(0).Dbl(10).Dbl(2).Dbl(0).Dbl(2).Data);

    TgeoTrapecid2D read;
    auto block = test::MakeBlock(test::TBytes().Dbl(1).Dbl(2).Dbl(3).Dbl(4).Dbl(5).Dbl(6).Dbl(7).Dbl(8).Data);
    ASSERT_TRUE(read.ReadData(*block));
    // These corners all lie on the line y = x + 1 and form no strip; the reader takes them as
    // stored, without checking the shape.
    ExpectCorners(read, {{1, 2}, {3, 4}, {5, 6}, {7, 8}});
    // Three doubles fill corner 0 and the X of corner 1, so that corner ends up half new and half
    // old.
    auto shortBlock = test::MakeBlock(test::TBytes().Dbl(9).Dbl(9).Dbl(9).Data);
    EXPECT_FALSE(read.ReadData(*shortBlock));
    EXPECT_EQ(read.Corner(1).X, 9);
    EXPECT_EQ(read.Corner(1).Y, 4); // stopped at the first failure
}

TEST(geoTrapecid2D, PointEnds)
{
    const int expected[] = {0, 1, 1, 0, 0, 1, -1, -1};
    // Index 7 is turned into role -1, so the table covers one role beyond each limit. Roles 0, 3
    // and 4 belong to the start (0), 1, 2 and 5 to the end (1).
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(GetTrapezoidPointEnd(i - (i == 7 ? 8 : 0)), expected[i]) << i;
}

TEST(geoParameters, SortedAndTolerant)
{
    TgeoParameters p;
    // An empty list answers with limits instead of failing: -1e10 for the last value and 1e10 for
    // the first.
    EXPECT_EQ(p.GetLast(), -1e10);
    EXPECT_EQ(p.GetFirst(), 1e10);
    p.AddUnique(1.005, 0.01);
    p.AddUnique(0.5, 0.01);
    // 1.0 is only 0.005 away from 1.005, within the tolerance, so it is dropped and the value that
    // came first stays unchanged.
    p.AddUnique(1.0, 0.01);
    EXPECT_EQ(p.GetCount(), 2);
    p.AddUnique(0.7, 0.01);
    ASSERT_EQ(p.GetCount(), 3);
    EXPECT_EQ(p.Get(0), 0.5);
    EXPECT_EQ(p.Get(1), 0.7);
    EXPECT_EQ(p.Get(2), 1.005);
    EXPECT_EQ(p.Get(3), 1e10);
    EXPECT_EQ(p.GetMax(), 1.005);
    // The index may be at most the count. With three values 5 is ignored, while 3 appends.
    p.Insert(5, 9); // outside: nothing
    p.Insert(3, 9);
    EXPECT_EQ(p.GetLast(), 9);
    EXPECT_TRUE(p.Contains(0.505, 0.01));
    EXPECT_FALSE(p.Contains(0.52, 0.01));
}

} // namespace
} // namespace sy
