#include "Geometry2D/geoShells2D.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoIntervalls2D.h"
#include "Geometry2D/geoOBB2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Geometry2D/geoTrapecid2D.h"
#include "Utils/utlAssert.h"
#include "syFieldBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

namespace sy
{
namespace
{

// A wall from (x1, y1) to (x2, y2) along its middle line.
std::unique_ptr<TgeoShell2D> Shells2DWall(double x1, double y1, double x2, double y2, double thickness,
                                          int alignment = 1)
{
    TgeoTrapecid2D t;
    EXPECT_TRUE(t.SetFromPoints(4, TgeoPoint2D(x1, y1), thickness, TgeoPoint2D(x2, y2), 5));
    auto shell = std::make_unique<TgeoShell2D>(nullptr, true);
    shell->SetFromTrapezoid(t, alignment);
    return shell;
}

// A wall taken round its outlines (joins at either end, offsets, flips),
// scaled and moved, with a start line of its own, and the walls it meets at
// its start and at its end.
struct TRoundCase
{
    const char* Name;
    double Scale, X, Y;
    double StartSlant; // the start line's run across the wall
    bool NegativeZero, NotANumber;
};

// plain and slanted walls, end lines at -0 (also off the origin), tiny and
// huge coordinates, an end line of NaN
const TRoundCase kRoundCases[] = {
    {"plain", 1, 0, 0, 0, false, false},
    {"slanted", 1, 0.25, 0.5, 0.4, false, false},
    {"start line at -0", 1, 0, 0, 0, true, false},
    {"off the origin at -0", 1, -0.0, -0.0, 0.2, true, false},
    {"tiny", 1e-3, 1e-4, -2e-4, 0.3, false, false},
    {"huge", 1, 3e7, -7e6, 0.3, false, false},
    {"start line of NaN", 1, 0, 0, 0, false, true},
};

struct TRoundWalls
{
    std::unique_ptr<TgeoShell2D> Shell, StartWall, EndWall;
};

TRoundWalls MakeRoundWalls(const TRoundCase& c)
{
    const double k = c.Scale;
    const auto at = [&](double x, double y) { return std::pair{c.X + k * x, c.Y + k * y}; };
    const auto wall = [&](double x1, double y1, double x2, double y2, double t)
    {
        auto [ax, ay] = at(x1, y1);
        auto [bx, by] = at(x2, y2);
        return Shells2DWall(ax, ay, bx, by, k * t);
    };
    TRoundWalls walls{wall(0, 0, 10, 0, 0.3), wall(0, -5, 0, 5, 0.4), wall(10, -5, 10.5, 5, 0.4)};
    auto [ax, ay] = at(-c.StartSlant, -1);
    auto [bx, by] = at(c.StartSlant, 1);
    if (c.NegativeZero)
        ax = bx = -0.0;
    if (c.NotANumber)
        ax = std::nan("");
    walls.Shell->SetStartLine(TgeoLine2D(-1, ax, ay, bx, by));
    return walls;
}

std::unique_ptr<TgeoPolygon2D> Shells2DPoly(std::initializer_list<std::pair<double, double>> points)
{
    auto p = TgeoPolygon2D::Create();
    for (auto [x, y] : points)
        p->AppendXY(x, y);
    return p;
}

bool HasVertex(const TgeoPolygon2D& p, double x, double y)
{
    for (int i = 0; i < p.GetCount(); ++i)
        if (p.Vertex(i).IsEqualXY(x, y, 1e-6))
            return true;
    return false;
}

TEST(geoShell2D, NewShellIsDegenerate)
{
    TgeoShell2D shell(nullptr, true);
    EXPECT_FALSE(shell.IsWellFormed());
    EXPECT_EQ(shell.GetLength(), 0);
    TgeoROShell2D ro(nullptr, true);
    EXPECT_TRUE(ro.IsWellFormed());
}

TEST(geoShell2D, FromTrapezoid)
{
    auto shell = Shells2DWall(0, 0, 10, 0, 0.3);
    EXPECT_TRUE(shell->IsWellFormed());
    EXPECT_NEAR(shell->GetThickness(), 0.3, 1e-12);
    EXPECT_NEAR(shell->GetLength(), 10, 1e-9);
    const TgeoPolygon2D& outline = shell->GetFaces().GetOutline();
    EXPECT_NEAR(outline.GetArea(), 3, 1e-9);
    EXPECT_TRUE(HasVertex(outline, 0, 0.15));
    EXPECT_TRUE(HasVertex(outline, 10, -0.15));
    // Side flag set: the reference face is the left face, first point at the start.
    auto first = shell->GetFirstPoint();
    EXPECT_NEAR(first->X, 0, 1e-9);
    EXPECT_NEAR(first->Y, 0.15, 1e-9);
    auto mid = shell->GetMidLine(false);
    EXPECT_NEAR(mid->P1.Y, 0, 1e-12);
    EXPECT_NEAR(mid->GetLength(), 10, 1e-9);
    // The elevation follows the new length as a rectangle of height 0.
    TgeoBoundingBox2D box;
    box.IncludePolygon(shell->ElevationOutline());
    EXPECT_NEAR(box.GetWidth(), 10, 1e-9);
}

TEST(geoShell2D, AlignmentPlacesTheFaces)
{
    for (int alignment : {0, 1, 2})
    {
        auto shell = Shells2DWall(0, 0, 10, 0, 0.4, 1);
        shell->SetAxisAlignment(alignment);
        shell->SetThickness(0.4);
        // The axis stays; the faces move around it.
        const double left = shell->GetLeftFaceLine(true)->P1.Y;
        const double right = shell->GetRightFaceLine(true)->P1.Y;
        const double expectedLeft[] = {0, 0.2, 0.4};
        EXPECT_NEAR(left, expectedLeft[alignment], 1e-12);
        EXPECT_NEAR(left - right, 0.4, 1e-12);
        // The mid line always runs in the middle of the wall.
        EXPECT_NEAR(shell->GetMidLine(true)->P1.Y, expectedLeft[alignment] - 0.2, 1e-12);
    }
}

TEST(geoShell2D, OffsetsMoveTheEnds)
{
    auto shell = Shells2DWall(0, 0, 10, 0, 0.3);
    shell->ClearModified();
    shell->SetStartOffset(5e-7);
    EXPECT_FALSE(shell->IsModified());
    EXPECT_EQ(shell->GetStartOffset(), 0);
    shell->SetStartOffset(0.3);
    EXPECT_TRUE(shell->IsModified());
    EXPECT_NEAR(shell->GetStartLine(true)->P1.X, 0.3, 1e-12);
    EXPECT_NEAR(shell->GetStartLine(false)->P1.X, 0, 1e-12);
    EXPECT_NEAR(shell->GetLength(), 9.7, 1e-9);
    EXPECT_NEAR(shell->GetFaces().GetBaseOutline().GetArea(), 3, 1e-9);
    shell->SetEndOffset(0.7);
    EXPECT_NEAR(shell->GetFaces().GetOutline().GetArea(), 0.3 * 9, 1e-9);

    TgeoIntervallList2D intervals;
    shell->AddOffsetIntervals(intervals, 1e-6);
    // In the local system, whose origin is the first point with offsets.
    ASSERT_EQ(intervals.Count(), 2);
    EXPECT_NEAR(intervals.GetItem(0)->Min, -0.3, 1e-9);
    EXPECT_NEAR(intervals.GetItem(0)->Max, 0, 1e-9);
    EXPECT_NEAR(intervals.GetItem(1)->Min, 9.0, 1e-9);
    EXPECT_NEAR(intervals.GetItem(1)->Max, 9.7, 1e-9);
}

TEST(geoShell2D, GableFollowsALengthChange)
{
    auto shell = Shells2DWall(0, 0, 10, 0, 0.3);
    shell->SetElevationOutline(*Shells2DPoly({{0, 0}, {10, 0}, {10, 3}, {5, 5}, {0, 3}}));
    EXPECT_NEAR(shell->GetHeight(), 5, 1e-12);
    shell->SetEndLine(TgeoStraightLine2D(-1, 12, -1, 12, 1));
    const TgeoPolygon2D& e = shell->ElevationOutline();
    EXPECT_TRUE(HasVertex(e, 6, 5));  // the ridge at half the new length
    EXPECT_TRUE(HasVertex(e, 12, 3)); // right-hand vertices follow the end
    EXPECT_TRUE(HasVertex(e, 0, 3));
    EXPECT_EQ(e.GetCount(), 5);

    shell->SetHeight(6); // vertices at the top go to the new top
    EXPECT_TRUE(HasVertex(shell->ElevationOutline(), 6, 6));

    auto rect = Shells2DWall(0, 0, 10, 0, 0.3);
    rect->SetElevationOutline(*Shells2DPoly({{0, 0}, {10, 0}, {10, 2}, {0, 2}}));
    rect->SetEndLine(TgeoStraightLine2D(-1, 8, -1, 8, 1));
    TgeoBoundingBox2D box;
    box.IncludePolygon(rect->ElevationOutline());
    EXPECT_NEAR(box.GetWidth(), 8, 1e-9);
    EXPECT_NEAR(box.GetHeight(), 2, 1e-9);
    EXPECT_EQ(rect->ElevationOutline().GetCount(), 4);
}

TEST(geoShell2D, SuspendedUpdatesKeepTheStoredOutline)
{
    auto shell = Shells2DWall(0, 0, 10, 0, 0.3);
    shell->SetElevationOutline(*Shells2DPoly({{0, 0}, {10, 0}, {10, 3}, {0, 3}}));
    SuspendShellUpdates();
    shell->SetHeight(4);
    EXPECT_EQ(shell->GetHeight(), 4);
    TgeoBoundingBox2D box;
    box.IncludePolygon(shell->ElevationOutline());
    EXPECT_NEAR(box.GetHeight(), 3, 1e-12);
    ResumeShellUpdates();
    EXPECT_FALSE(IsShellUpdateSuspended());
    EXPECT_THROW(ResumeShellUpdates(), EAssertionFailed);
    shell->SetHeight(4);
    box.Clear();
    box.IncludePolygon(shell->ElevationOutline());
    EXPECT_NEAR(box.GetHeight(), 4, 1e-12);
}

TEST(geoShell2D, ElevationOutlineMovesTheEnds)
{
    auto shell = Shells2DWall(0, 0, 10, 0, 0.3);
    shell->SetElevationOutline(*Shells2DPoly({{1, 0}, {8, 0}, {8, 2}, {1, 2}}));
    EXPECT_NEAR(shell->GetLength(), 7, 1e-9);
    EXPECT_NEAR(shell->GetStartLine(false)->P1.X, 1, 1e-9);
    TgeoBoundingBox2D box;
    box.IncludePolygon(shell->ElevationOutline());
    EXPECT_NEAR(box.MinX, 0, 1e-12); // the stored outline starts at (0, 0)

    // With the side flag clear x runs from the last point backwards: the
    // outline's far end moves the start line.
    auto back = std::make_unique<TgeoShell2D>(nullptr, false);
    TgeoTrapecid2D t;
    t.SetFromPoints(4, TgeoPoint2D(0, 0), 0.3, TgeoPoint2D(10, 0), 5);
    back->SetFromTrapezoid(t, 1);
    back->SetElevationOutline(*Shells2DPoly({{0, 0}, {8, 0}, {8, 2}, {0, 2}}));
    EXPECT_NEAR(back->GetStartLine(false)->P1.X, 2, 1e-9);
    EXPECT_NEAR(back->GetEndLine(false)->P1.X, 10, 1e-9);
}

TEST(geoShell2D, SideFlagToggleRestoresTheOutline)
{
    auto shell = Shells2DWall(0, 0, 10, 0, 0.3);
    shell->SetElevationOutline(*Shells2DPoly({{0, 0}, {10, 0}, {10, 3}, {2, 5}, {0, 3}}));
    shell->SetSideFlag(false);
    EXPECT_TRUE(HasVertex(shell->ElevationOutline(), 8, 5));
    shell->SetSideFlag(true);
    EXPECT_TRUE(HasVertex(shell->ElevationOutline(), 2, 5));
}

TEST(geoShell2D, EndUpdateWithoutBeginIsReported)
{
    TgeoShell2D shell(nullptr, true);
    try
    {
        shell.EndUpdate();
        FAIL();
    }
    catch (const EAssertionFailed& e)
    {
        EXPECT_NE(std::string(e.what()).find("TgeoShell2D.invariant: fLockCount >= 0"), std::string::npos);
    }
    EXPECT_FALSE(shell.IsLocked());
}

TEST(geoShell2D, StoredFormRoundTripAndLayout)
{
    TObject owner;
    auto shell = Shells2DWall(1, 2, 9, 2, 0.24);
    shell->SetElevationOutline(*Shells2DPoly({{0, 0}, {8, 0}, {8, 2.5}, {0, 2.5}}));
    TgeoLine2D oblique(-1, 9, 1, 10, 3);
    shell->SetEndConnection(&oblique, &owner, 7);
    shell->SetStartOffset(0.1);
    shell->SetEndOffset(0.2);
    ASSERT_NE(shell->GetConnectionLine(1), nullptr);

    test::TRecordingWriter writer;
    shell->WriteData(0x10000005, writer);
    for (int32_t x : writer.Xs)
        EXPECT_EQ(x, 15);

    // The head of the record by hand: version, thickness, height, axis.
    const TgeoShellAxis2D& axis = shell->GetAxis();
    const std::string head = test::TBytes()
                                 .Int(1)
                                 .Dbl(shell->GetThickness())
                                 .Dbl(2.5)
                                 .Int(1)
                                 .Dbl(axis.Origin.X)
                                 .Dbl(axis.Origin.Y)
                                 .Dbl(axis.Direction.X)
                                 .Dbl(axis.Direction.Y)
                                 .Int(1)
                                 .Data;
    ASSERT_GE(writer.Data.size(), head.size());
    EXPECT_EQ(writer.Data.substr(0, head.size()), head);
    // Base lines (2 x 32 bytes), no start connection, the end connection line.
    EXPECT_EQ(writer.Data[head.size() + 64], 0);
    EXPECT_EQ(writer.Data[head.size() + 65], 1);

    auto block = test::MakeBlock(writer.Data);
    TgeoShell2D read(nullptr, false);
    ASSERT_TRUE(read.ReadData(*block));
    EXPECT_EQ(read.GetThickness(), shell->GetThickness());
    EXPECT_NEAR(read.GetThickness(), 0.24, 1e-12);
    EXPECT_EQ(read.GetHeight(), 2.5);
    EXPECT_EQ(read.GetAxis().Alignment, 1);
    EXPECT_TRUE(read.GetAxis().Origin.IsEqualPoint(axis.Origin, 0));
    EXPECT_TRUE(read.GetBaseStartLine().P1.IsEqualPoint(shell->GetBaseStartLine().P1, 0));
    EXPECT_TRUE(read.GetBaseEndLine().P2.IsEqualPoint(shell->GetBaseEndLine().P2, 0));
    EXPECT_EQ(read.GetConnectionLine(0), nullptr);
    ASSERT_NE(read.GetConnectionLine(1), nullptr);
    EXPECT_TRUE(read.GetConnectionLine(1)->P1.IsEqualPoint(shell->GetConnectionLine(1)->P1, 0));
    EXPECT_EQ(read.GetStartOffset(), 0.1);
    EXPECT_EQ(read.GetEndOffset(), 0.2);
    EXPECT_TRUE(read.ElevationOutline().IsSameOutline(shell->ElevationOutline(), 0));
    EXPECT_TRUE(read.GetSideFlag());
    EXPECT_EQ(read.GetConnectionOwner(1), nullptr); // owners, flags and modes are not stored
    EXPECT_EQ(read.GetConnectionFlag(1), 0);

    // Every truncation fails.
    for (size_t cut : {size_t{3}, head.size() - 1, head.size() + 10, writer.Data.size() - 1})
    {
        auto shortBlock = test::MakeBlock(writer.Data.substr(0, cut));
        TgeoShell2D partial(nullptr, true);
        EXPECT_FALSE(partial.ReadData(*shortBlock)) << cut;
    }
}

// A stored shell's thickness, height and end offsets were taken as they
// stood: an end offset of 1e6 made a shell a thousand kilometres long, a
// thickness or height of no number made its body and extents no number.
TEST(geoShell2D, StoredSizesNoPlanComesNearAreNotTaken)
{
    auto shell = Shells2DWall(1, 2, 9, 2, 0.24);
    shell->SetElevationOutline(*Shells2DPoly({{0, 0}, {8, 0}, {8, 2.5}, {0, 2.5}}));
    shell->SetStartOffset(0.1);
    shell->SetEndOffset(0.2);
    test::TRecordingWriter writer;
    shell->WriteData(0x10000005, writer);
    const std::string offsets = test::TBytes().Dbl(0.1).Dbl(0.2).Data;
    const size_t offsetsAt = writer.Data.find(offsets);
    ASSERT_NE(offsetsAt, std::string::npos);
    ASSERT_EQ(writer.Data.find(offsets, offsetsAt + 1), std::string::npos);
    // where each field lies in the record: after the version, thickness and height
    enum Field
    {
        Thickness,
        Height,
        StartOffset,
        EndOffset
    };
    const size_t at[] = {4, 12, offsetsAt, offsetsAt + 8};
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case
    {
        Field Of;
        double Stored;
        bool Taken;
    } cases[] = {
        {Thickness, nan, false},   {Thickness, -inf, false},   {Thickness, 1e6, false},
        {Thickness, 100.0, true},  {Thickness, 100.01, false}, {Height, nan, false},
        {Height, inf, false},      {Height, -1e300, false},    {Height, 1000.0, true},
        {Height, 1000.01, false},  {StartOffset, nan, false},  {StartOffset, inf, false},
        {StartOffset, 1e6, false}, {StartOffset, -10.0, true}, {EndOffset, -1e300, false},
        {EndOffset, 10.0, true},   {EndOffset, 10.01, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.Of) + " " + std::to_string(c.Stored));
        std::string data = writer.Data;
        data.replace(at[c.Of], 8, test::TBytes().Dbl(c.Stored).Data);
        // a shell that has read a record before keeps that one's sizes
        TgeoShell2D read(nullptr, false);
        read.SetThickness(0.3);
        read.SetHeight(3.0);
        ASSERT_TRUE(read.ReadData(*test::MakeBlock(data)));
        const double taken = c.Taken ? c.Stored : -1;
        EXPECT_EQ(read.GetThickness(), c.Of == Thickness ? (c.Taken ? taken : 0.3) : shell->GetThickness());
        EXPECT_EQ(read.GetHeight(), c.Of == Height ? (c.Taken ? taken : 3.0) : 2.5);
        EXPECT_EQ(read.GetStartOffset(), c.Of == StartOffset ? (c.Taken ? taken : 0.0) : 0.1);
        EXPECT_EQ(read.GetEndOffset(), c.Of == EndOffset ? (c.Taken ? taken : 0.0) : 0.2);
        // the rest of the record reads on
        EXPECT_TRUE(read.ElevationOutline().IsSameOutline(shell->ElevationOutline(), 0));
        EXPECT_TRUE(read.GetBaseEndLine().P2.IsEqualPoint(shell->GetBaseEndLine().P2, 0));
    }
}

TEST(geoShell2D, ReadOnlyShellIgnoresChanges)
{
    auto source = Shells2DWall(0, 0, 10, 0, 0.3);
    auto ro = std::make_unique<TgeoROShell2D>(nullptr, true);
    ro->Assign(*source);
    auto clone = ro->Clone(nullptr);
    EXPECT_NE(dynamic_cast<TgeoROShell2D*>(clone.get()), nullptr);
    const double length = ro->GetLength();
    ro->SetThickness(2);
    ro->Translate(5, 5);
    ro->SetStartOffset(1);
    ro->SetEndLine(TgeoStraightLine2D(-1, 3, 0, 3, 1));
    EXPECT_EQ(ro->GetThickness(), 0.3);
    EXPECT_NEAR(ro->GetLength(), length, 1e-12);
    EXPECT_EQ(ro->GetStartOffset(), 0);
    EXPECT_FALSE(ro->JoinWith(*source, true, true, 0, nullptr, 1e-6));
}

TEST(geoShell2D, CloneAndTransformations)
{
    auto shell = Shells2DWall(0, 0, 10, 0, 0.3);
    TObject owner;
    auto clone = shell->Clone(&owner);
    EXPECT_EQ(clone->GetOwner(), &owner);
    EXPECT_NEAR(clone->GetLength(), 10, 1e-9);
    clone->RotateAbout(5, 0, geoHalfPi);
    auto first = clone->GetFirstPoint();
    EXPECT_NEAR(first->X, 5 - 0.15, 1e-9);
    EXPECT_NEAR(first->Y, -5, 1e-9);
    EXPECT_NEAR(clone->GetLength(), 10, 1e-9);
    EXPECT_NEAR(shell->GetFirstPoint()->Y, 0.15, 1e-9); // the source is untouched

    // Local transforms are inverse to each other.
    auto toLocal = shell->GetPlanToLocalTransform();
    auto toPlan = shell->GetLocalToPlanTransform();
    double x = 3, y = 0.1;
    toLocal->TransformPoint(x, y);
    toPlan->TransformPoint(x, y);
    EXPECT_NEAR(x, 3, 1e-12);
    EXPECT_NEAR(y, 0.1, 1e-12);
    auto e2p = shell->GetElevationToPlanTransform();
    auto p2e = shell->GetPlanToElevationTransform();
    x = 2, y = 1;
    e2p->TransformPoint(x, y);
    p2e->TransformPoint(x, y);
    EXPECT_NEAR(x, 2, 1e-12);
    EXPECT_NEAR(y, 1, 1e-12);
}

TEST(geoShell2D, ElevationSpan)
{
    auto shell = Shells2DWall(0, 0, 10, 0, 0.3);
    shell->SetElevationOutline(*Shells2DPoly({{0, 0}, {10, 0}, {10, 3}, {5, 5}, {0, 3}}));
    double lo = 0, hi = 0;
    ASSERT_TRUE(shell->GetElevationSpanAt(5, lo, hi));
    EXPECT_NEAR(lo, 0, 1e-9);
    EXPECT_NEAR(hi, 5, 1e-9);
    ASSERT_TRUE(shell->GetElevationSpanAt(0, lo, hi)); // at the very end
    EXPECT_NEAR(hi, 3, 1e-3);
    EXPECT_FALSE(shell->GetElevationSpanAt(20, lo, hi));
}

TEST(geoShellConnections, ObliqueLinesOnlyAndOwners)
{
    auto shell = Shells2DWall(0, 0, 10, 0, 0.3);
    TObject a, b;
    // Within 0.08 radians of the axis: not taken, owner and flag still stored.
    TgeoLine2D nearlyAlong(-1, 0, 0, std::cos(0.05), std::sin(0.05));
    shell->SetStartConnection(&nearlyAlong, &a, 3);
    EXPECT_EQ(shell->GetConnectionLine(0), nullptr);
    EXPECT_EQ(shell->GetConnectionOwner(0), &a);
    EXPECT_EQ(shell->GetConnectionFlag(0), 3);

    TgeoLine2D slanted(-1, 0.5, -1, -0.5, 1);
    shell->SetStartConnection(&slanted, &a, 1);
    ASSERT_NE(shell->GetConnectionLine(0), nullptr);
    EXPECT_TRUE(shell->IsConnectedTo(&a));
    shell->ClearModified();
    // The current line and the same owner: only owner and flag change.
    auto current = shell->GetStartLine(false);
    shell->SetStartConnection(current.get(), &a, 9);
    EXPECT_FALSE(shell->IsModified());
    EXPECT_EQ(shell->GetConnectionFlag(0), 9);
    EXPECT_NE(shell->GetConnectionLine(0), nullptr);

    shell->RemoveConnectionsOf(&b);
    EXPECT_NE(shell->GetConnectionLine(0), nullptr);
    shell->RemoveConnectionsOf(&a);
    EXPECT_EQ(shell->GetConnectionLine(0), nullptr);
    EXPECT_FALSE(shell->HasConnectionLines());
}

TEST(geoShellConnections, JoinWithFarAndNearFace)
{
    auto a = Shells2DWall(0, 0, 10, 0, 0.3);
    auto b = Shells2DWall(10, -5, 10, 5, 0.4); // across a's end, faces at x = 9.8 and 10.2
    ASSERT_TRUE(a->JoinWith(*b, true, true, 0, b.get(), 1e-6));
    EXPECT_NEAR(a->GetEndLine(false)->P1.X, 10.2, 1e-9);
    ASSERT_TRUE(a->JoinWith(*b, true, false, 0.01, b.get(), 1e-6));
    EXPECT_NEAR(a->GetEndLine(false)->P1.X, 9.8, 1e-9);
    EXPECT_NEAR(a->GetEndLine(true)->P1.X, 9.79, 1e-9);
    auto parallel = Shells2DWall(0, 5, 10, 5, 0.3);
    EXPECT_FALSE(a->JoinWith(*parallel, true, true, 0, nullptr, 1e-6));
}

TEST(geoShellConnections, SquareConnectionsReplacesTooWideCrossings)
{
    auto shell = Shells2DWall(0, 0, 10, 0, 0.3);
    TObject owner;
    // Crosses the left face (y = 0.15) at x = 10.3 and the right face at x = 9.7.
    TgeoLine2D slant(-1, 10.3, 0.15, 9.7, -0.15);
    shell->SetEndConnection(&slant, &owner, 0);
    EXPECT_NEAR(shell->GetCrossingWidth(*shell->GetConnectionLine(1)), 0.6, 1e-9);
    shell->SquareConnections(0, 0.5, 1e-6);
    ASSERT_NE(shell->GetConnectionLine(1), nullptr);
    const TgeoStraightLine2D& squared = *shell->GetConnectionLine(1);
    EXPECT_NEAR(squared.P1.X, squared.P2.X, 1e-9);
    EXPECT_NEAR(squared.P1.X, 9.7, 1e-9); // the crossing nearer the wall's middle
    EXPECT_EQ(shell->GetConnectionOwner(1), &owner);
}

// Every polygon that the refit of an elevation outline treats as a plain
// rectangle passes each of the shape tests the refit would otherwise ask:
// in both orientations, from every start vertex, down to the smallest sides
// taken as a rectangle.
TEST(geoShell2D, PlainRectanglesPassTheShapeTestsOfTheRefit)
{
    const double sizes[][2] = {{10, 2.5}, {0.0011, 3}, {7, 0.0011}, {1e4, 1e-2}};
    for (const auto& size : sizes)
        for (bool clockwise : {false, true})
            for (int start = 0; start < 4; ++start)
            {
                const double w = size[0], h = size[1];
                std::pair<double, double> corners[4] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
                if (clockwise)
                    std::swap(corners[1], corners[3]);
                auto p = TgeoPolygon2D::Create();
                for (int i = 0; i < 4; ++i)
                    p->AppendXY(corners[(start + i) % 4].first + 3, corners[(start + i) % 4].second - 1);
                p->Normalize(1e-6);
                SCOPED_TRACE(testing::Message()
                             << w << " x " << h << (clockwise ? " cw" : " ccw") << " from " << start);
                EXPECT_TRUE(p->HasNoDuplicateVertices(1e-6));
                EXPECT_FALSE(p->IsSelfIntersecting(1e-6));
                EXPECT_TRUE(p->HasRightAngles(1e-4));
                EXPECT_TRUE(p->IsConvex(1e-6));
            }
}

// The refit of a rectangular elevation after the wall changed: kept as it
// is while it fits the wall, else the rectangle of the wall's length and
// height; a gable keeps its shape.
TEST(geoShell2D, ARectangularElevationIsRefittedAsARectangle)
{
    struct TCase
    {
        double Length, Height;
        bool Kept;
    };
    const TCase cases[] = {
        {10, 2.5, true}, {12, 2.5, false}, {10, 3, false}, {10 + 5e-5, 2.5 + 5e-5, true}, {7.5, 0.5, false}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Length << " x " << c.Height);
        auto shell = Shells2DWall(0, 0, 10, 0, 0.3);
        shell->SetElevationOutline(*Shells2DPoly({{0, 0}, {10, 0}, {10, 2.5}, {0, 2.5}}));
        SuspendShellUpdates();
        shell->SetEndLine(TgeoLine2D(-1, c.Length, -1, c.Length, 1));
        shell->SetHeight(c.Height);
        ResumeShellUpdates();
        ASSERT_NEAR(shell->GetLength(), c.Length, 1e-9);
        auto refit = shell->CalcElevationOutline();
        ASSERT_EQ(refit->GetCount(), 4);
        TgeoBoundingBox2D box;
        box.IncludePolygon(*refit);
        EXPECT_EQ(box.MinX, 0);
        EXPECT_EQ(box.MinY, 0);
        EXPECT_EQ(box.MaxX, c.Kept ? 10 : shell->GetLength());
        EXPECT_EQ(box.MaxY, c.Kept ? 2.5 : c.Height);
    }
    auto gable = Shells2DWall(0, 0, 10, 0, 0.3);
    gable->SetElevationOutline(*Shells2DPoly({{0, 0}, {8, 0}, {8, 3}, {4, 5}, {0, 3}}));
    SuspendShellUpdates();
    gable->SetEndLine(TgeoLine2D(-1, 10, -1, 10, 1));
    ResumeShellUpdates();
    auto refit = gable->CalcElevationOutline();
    EXPECT_EQ(refit->GetCount(), 5);
    EXPECT_TRUE(HasVertex(*refit, 5, 5));
    EXPECT_TRUE(HasVertex(*refit, 10, 3));
}

bool SamePoints(const TgeoPolygon2D& a, const TgeoPolygon2D& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (int i = 0; i < a.GetCount(); ++i)
        if (a.Vertex(i).X != b.Vertex(i).X || a.Vertex(i).Y != b.Vertex(i).Y ||
            a.Vertex(i).Tag != b.Vertex(i).Tag)
            return false;
    return true;
}

void ExpectSameDerivedGeometry(TgeoShell2D& a, TgeoShell2D& b)
{
    EXPECT_TRUE(SamePoints(a.GetFaces().GetOutline(), b.GetFaces().GetOutline()));
    EXPECT_TRUE(SamePoints(a.GetFaces().GetBaseOutline(), b.GetFaces().GetBaseOutline()));
    for (int i = 0; i < 6; ++i)
    {
        const TgeoPoint2D* p = a.GetFaces().GetTrapezoid().GetPoint(i);
        const TgeoPoint2D* q = b.GetFaces().GetTrapezoid().GetPoint(i);
        ASSERT_TRUE(p && q);
        EXPECT_EQ(p->X, q->X) << i;
        EXPECT_EQ(p->Y, q->Y) << i;
    }
    EXPECT_EQ(a.GetLength(), b.GetLength());
    EXPECT_TRUE(SamePoints(a.ElevationOutline(), b.ElevationOutline()));
}

// The faces keep derived geometry between changes: a shell asked for it
// after every change ends as one asked only at the end, whichever change
// came (connections, offsets, modes, base lines, thickness, moves, copies,
// reading, the axis alignment: the trapezoid's faces follow it).
TEST(geoShell2D, KeptDerivedGeometryFollowsEveryChange)
{
    TObject owner;
    TgeoLine2D slant(-1, 10.3, 0.15, 9.7, -0.15);
    TgeoLine2D startSlant(-1, 0.2, -0.15, -0.2, 0.15);
    auto other = Shells2DWall(10, -5, 10, 5, 0.4);
    auto stored = Shells2DWall(2, 1, 12, 1.5, 0.24);
    stored->SetEndConnection(&slant, &owner, 0);
    stored->SetStartOffset(0.05);
    test::TRecordingWriter writer;
    stored->WriteData(0x10000005, writer);
    using TStep = std::function<void(TgeoShell2D&)>;
    const std::pair<const char*, TStep> steps[] = {
        {"end connection", [&](TgeoShell2D& s) { s.SetEndConnection(&slant, &owner, 1); }},
        {"start connection", [&](TgeoShell2D& s) { s.SetStartConnection(&startSlant, &owner, 0); }},
        {"end offset", [](TgeoShell2D& s) { s.SetEndOffset(0.03); }},
        {"mode", [](TgeoShell2D& s) { s.SetMode(1, 1); }},
        {"join", [&](TgeoShell2D& s) { s.JoinWith(*other, true, true, 0.01, &owner, 1e-6); }},
        {"remove connections", [&](TgeoShell2D& s) { s.RemoveConnectionsOf(&owner); }},
        {"start line", [](TgeoShell2D& s) { s.SetStartLine(TgeoLine2D(-1, 1, -1, 1.5, 1)); }},
        {"thickness", [](TgeoShell2D& s) { s.SetThickness(0.365); }},
        {"move", [](TgeoShell2D& s) { s.Translate(0.5, -2); }},
        {"reset", [](TgeoShell2D& s) { s.ResetConnections(); }},
        {"copy", [&](TgeoShell2D& s) { s.Assign(*stored); }},
        {"read", [&](TgeoShell2D& s) { ASSERT_TRUE(s.ReadData(*test::MakeBlock(writer.Data))); }},
        {"square", [&](TgeoShell2D& s) { s.SquareConnections(0, 0.25, 1e-6); }},
        {"alignment", [](TgeoShell2D& s) { s.SetAxisAlignment(0); }},
        {"alignment again", [](TgeoShell2D& s) { s.SetAxisAlignment(2); }},
    };
    auto asked = Shells2DWall(0, 0, 10, 0, 0.3);
    auto fresh = Shells2DWall(0, 0, 10, 0, 0.3);
    for (const auto& [name, step] : steps)
    {
        SCOPED_TRACE(name);
        step(*asked);
        step(*fresh);
        // the reference derives everything anew from its state
        fresh->GetFaces().InvalidateAll();
        ExpectSameDerivedGeometry(*asked, *fresh);
        // and a copy derives what its source does
        auto copy = asked->Clone(nullptr);
        EXPECT_EQ(copy->GetFaces().GetTrapezoid().Corner(2).X, asked->GetFaces().GetTrapezoid().Corner(2).X);
        EXPECT_EQ(copy->GetFaces().GetTrapezoid().Corner(2).Y, asked->GetFaces().GetTrapezoid().Corner(2).Y);
    }
}

// Bit for bit, with the orientation and the edge tags.
void ExpectIdenticalPolygons(const TgeoPolygon2D& a, const TgeoPolygon2D& b)
{
    ASSERT_EQ(a.GetCount(), b.GetCount());
    EXPECT_EQ(a.Orientation, b.Orientation);
    EXPECT_EQ(a.Mark, b.Mark);
    for (int i = 0; i < a.GetCount(); ++i)
    {
        EXPECT_EQ(std::memcmp(&a.Vertex(i).X, &b.Vertex(i).X, sizeof(double)), 0) << i;
        EXPECT_EQ(std::memcmp(&a.Vertex(i).Y, &b.Vertex(i).Y, sizeof(double)), 0) << i;
        EXPECT_EQ(a.GetPointTag(i), b.GetPointTag(i)) << i;
    }
}

// The outline with end offsets and the one without may be taken from each
// other where they must agree: whichever is asked first, each is the
// polygon built for it alone, with offsets, clip lines and end lines at -0.
TEST(geoShell2D, OutlinesTakenFromEachOtherAreTheBuiltOnes)
{
    TObject owner;
    TgeoLine2D slant(-1, 10.3, 0.15, 9.7, -0.15);
    using TSetUp = std::function<std::unique_ptr<TgeoShell2D>()>;
    const std::pair<const char*, TSetUp> cases[] = {
        {"plain", [] { return Shells2DWall(0, 0, 10, 0, 0.3); }},
        {"start offset",
         []
         {
             auto s = Shells2DWall(0, 0, 10, 0, 0.3);
             s->SetStartOffset(0.05);
             return s;
         }},
        {"end offset",
         []
         {
             auto s = Shells2DWall(0, 0, 10, 0, 0.3);
             s->SetEndOffset(0.02);
             return s;
         }},
        {"offsets back to none",
         []
         {
             auto s = Shells2DWall(0, 0, 10, 0, 0.3);
             s->SetEndOffset(0.02);
             s->SetEndOffset(0);
             return s;
         }},
        {"connection line",
         [&]
         {
             auto s = Shells2DWall(0, 0, 10, 0, 0.3);
             s->SetEndConnection(&slant, &owner, 0);
             return s;
         }},
        {"clip line",
         [&]
         {
             auto s = Shells2DWall(0, 0, 10, 0, 0.3);
             s->SetEndConnection(&slant, &owner, 0);
             s->SetMode(1, 1);
             return s;
         }},
        // end lines given with coordinates of -0, which a move by a zero
        // offset may turn into +0
        {"end lines at -0",
         []
         {
             auto s = Shells2DWall(-1, 0, -1, 10, 0.3);
             s->SetStartLine(TgeoLine2D(-1, 5, -0.0, 6, 0.0));
             s->SetEndLine(TgeoLine2D(-1, 5, 10, 6, 10));
             return s;
         }},
        {"end lines at -0, reversed",
         []
         {
             auto s = Shells2DWall(-1, 0, -1, 10, 0.3);
             s->SetStartLine(TgeoLine2D(-1, 6, 0.0, 5, -0.0));
             s->SetEndLine(TgeoLine2D(-1, 6, 10, 5, 10));
             return s;
         }},
    };
    for (const auto& [name, make] : cases)
    {
        SCOPED_TRACE(name);
        auto outlineOnly = make();
        auto baseOnly = make();
        auto outlineFirst = make();
        auto baseFirst = make();
        for (TgeoShell2D* s : {outlineOnly.get(), baseOnly.get(), outlineFirst.get(), baseFirst.get()})
            s->GetFaces().InvalidateAll();
        const TgeoPolygon2D& outline = outlineOnly->GetFaces().GetOutline();
        const TgeoPolygon2D& base = baseOnly->GetFaces().GetBaseOutline();
        outlineFirst->GetFaces().GetOutline();
        ExpectIdenticalPolygons(outlineFirst->GetFaces().GetBaseOutline(), base);
        baseFirst->GetFaces().GetBaseOutline();
        ExpectIdenticalPolygons(baseFirst->GetFaces().GetOutline(), outline);
    }
}

// An invalidated outline keeps its polygon for the next build: after every
// change, from every kind of outline to every other (clipped with edge tags,
// with offsets, slanted, shortened to nothing and back), both outlines are
// bit for bit those that new faces of the shell build in new polygons.
TEST(geoShell2D, ReusedOutlineStorageHoldsOnlyTheNewOutline)
{
    TObject owner;
    TgeoLine2D slant(-1, 10.3, 0.15, 9.7, -0.15);
    TgeoLine2D startSlant(-1, 0.4, -0.15, -0.4, 0.15);
    using TStep = std::function<void(TgeoShell2D&)>;
    const std::pair<const char*, TStep> steps[] = {
        {"slanted end", [&](TgeoShell2D& s) { s.SetEndConnection(&slant, &owner, 0); }},
        {"clipped end", [](TgeoShell2D& s) { s.SetMode(1, 1); }},
        {"clipped start too",
         [&](TgeoShell2D& s)
         {
             s.SetStartConnection(&startSlant, &owner, 0);
             s.SetMode(0, 1);
         }},
        {"unclipped", [](TgeoShell2D& s) { s.SetMode(0, 0), s.SetMode(1, 0); }},
        {"offsets", [](TgeoShell2D& s) { s.SetStartOffset(0.05), s.SetEndOffset(0.02); }},
        {"no offsets", [](TgeoShell2D& s) { s.SetStartOffset(0), s.SetEndOffset(0); }},
        {"connections removed", [&](TgeoShell2D& s) { s.RemoveConnectionsOf(&owner); }},
        {"ends on each other", [](TgeoShell2D& s) { s.SetEndLine(TgeoLine2D(-1, 0, -1, 0, 1)); }},
        {"long again", [](TgeoShell2D& s) { s.SetEndLine(TgeoLine2D(-1, 12, -1, 12, 1)); }},
        {"clipped again",
         [&](TgeoShell2D& s)
         {
             s.SetEndConnection(&slant, &owner, 0);
             s.SetMode(1, 1);
         }},
        {"reset", [](TgeoShell2D& s) { s.ResetConnections(); }},
        {"thinner", [](TgeoShell2D& s) { s.SetThickness(0.115); }},
    };
    for (bool baseFirst : {false, true})
    {
        SCOPED_TRACE(baseFirst ? "base outline asked first" : "outline asked first");
        auto asked = Shells2DWall(0, 0, 10, 0, 0.3);
        for (const auto& [name, step] : steps)
        {
            SCOPED_TRACE(name);
            if (baseFirst)
                asked->GetFaces().GetBaseOutline();
            asked->GetFaces().GetOutline();
            asked->GetFaces().GetBaseOutline();
            step(*asked);
            // each asked for one outline alone, so that neither is a copy
            TgeoShellFaces2D outlineOnly(*asked), baseOnly(*asked);
            ExpectIdenticalPolygons(asked->GetFaces().GetOutline(), outlineOnly.GetOutline());
            ExpectIdenticalPolygons(asked->GetFaces().GetBaseOutline(), baseOnly.GetBaseOutline());
        }
    }
}

// Everything a shell holds, bit for bit (the outlines also against new
// faces, so that an outline taken over must be the one the shell builds).
void ExpectIdenticalShells(TgeoShell2D& a, TgeoShell2D& b)
{
    EXPECT_EQ(a.GetOwner(), b.GetOwner());
    EXPECT_EQ(a.GetThickness(), b.GetThickness());
    EXPECT_EQ(a.GetHeight(), b.GetHeight());
    EXPECT_EQ(a.GetSideFlag(), b.GetSideFlag());
    EXPECT_EQ(a.IsModified(), b.IsModified());
    EXPECT_EQ(a.IsLocked(), b.IsLocked());
    EXPECT_EQ(a.GetAxis().Origin.X, b.GetAxis().Origin.X);
    EXPECT_EQ(a.GetAxis().Origin.Y, b.GetAxis().Origin.Y);
    EXPECT_EQ(a.GetAxis().Direction.X, b.GetAxis().Direction.X);
    EXPECT_EQ(a.GetAxis().Direction.Y, b.GetAxis().Direction.Y);
    EXPECT_EQ(a.GetAxis().Alignment, b.GetAxis().Alignment);
    EXPECT_EQ(a.GetStartOffset(), b.GetStartOffset());
    EXPECT_EQ(a.GetEndOffset(), b.GetEndOffset());
    for (int end : {0, 1})
    {
        SCOPED_TRACE(end);
        const TgeoStraightLine2D& la = end ? a.GetBaseEndLine() : a.GetBaseStartLine();
        const TgeoStraightLine2D& lb = end ? b.GetBaseEndLine() : b.GetBaseStartLine();
        for (auto [p, q] : {std::pair{&la.P1, &lb.P1}, std::pair{&la.P2, &lb.P2}})
        {
            EXPECT_EQ(std::memcmp(&p->X, &q->X, sizeof(double)), 0);
            EXPECT_EQ(std::memcmp(&p->Y, &q->Y, sizeof(double)), 0);
        }
        EXPECT_EQ(la.Tag, lb.Tag);
        EXPECT_EQ(la.Kind, lb.Kind);
        EXPECT_EQ(la.Marked, lb.Marked);
        EXPECT_EQ(a.GetConnectionLine(end) != nullptr, b.GetConnectionLine(end) != nullptr);
        EXPECT_EQ(a.GetConnectionOwner(end), b.GetConnectionOwner(end));
        EXPECT_EQ(a.GetConnectionFlag(end), b.GetConnectionFlag(end));
        EXPECT_EQ(a.GetMode(end), b.GetMode(end));
    }
    ExpectIdenticalPolygons(a.ElevationOutline(), b.ElevationOutline());
    for (int i = 0; i < std::min(a.ElevationOutline().GetCount(), b.ElevationOutline().GetCount()); ++i)
        EXPECT_EQ(a.ElevationOutline().Vertex(i).Marked, b.ElevationOutline().Vertex(i).Marked) << i;
    EXPECT_EQ(a.GetFaces().TrapezoidStartOffset, b.GetFaces().TrapezoidStartOffset);
    EXPECT_EQ(a.GetFaces().TrapezoidEndOffset, b.GetFaces().TrapezoidEndOffset);
    EXPECT_EQ(a.GetFaces().HasTrapezoid(), b.GetFaces().HasTrapezoid());
    const TgeoTrapecid2D& ta = a.GetFaces().GetTrapezoid();
    const TgeoTrapecid2D& tb = b.GetFaces().GetTrapezoid();
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(ta.Corner(i).X, tb.Corner(i).X) << i;
        EXPECT_EQ(ta.Corner(i).Y, tb.Corner(i).Y) << i;
        EXPECT_EQ(ta.Corner(i).Tag, tb.Corner(i).Tag) << i;
        EXPECT_EQ(ta.Corner(i).Marked, tb.Corner(i).Marked) << i;
    }
    EXPECT_EQ(ta.StartOffset, tb.StartOffset);
    EXPECT_EQ(ta.EndOffset, tb.EndOffset);
    for (int role : {4, 5})
    {
        EXPECT_EQ(std::memcmp(&ta.GetPoint(role)->X, &tb.GetPoint(role)->X, sizeof(double)), 0) << role;
        EXPECT_EQ(std::memcmp(&ta.GetPoint(role)->Y, &tb.GetPoint(role)->Y, sizeof(double)), 0) << role;
    }
    ExpectIdenticalPolygons(a.GetFaces().GetOutline(), b.GetFaces().GetOutline());
    ExpectIdenticalPolygons(a.GetFaces().GetBaseOutline(), b.GetFaces().GetBaseOutline());
    TgeoShellFaces2D outlineOnly(a), baseOnly(a);
    ExpectIdenticalPolygons(a.GetFaces().GetOutline(), outlineOnly.GetOutline());
    ExpectIdenticalPolygons(a.GetFaces().GetBaseOutline(), baseOnly.GetBaseOutline());
}

// A shell remembers the corners of its outline without connection lines and
// takes them again only for the same end lines, axis and thickness, bit for
// bit: after a change of any of them, also one the shell is not told of (its
// axis moved by one unit in the last place, an end line at -0 instead of
// +0, which only the outline without end offsets keeps), its outlines and
// those of its copies are the ones new faces build.
TEST(geoShell2D, RememberedPlainCornersServeOnlyTheSameInputs)
{
    TObject owner;
    auto other = Shells2DWall(10, -5, 10, 5, 0.4);
    const auto ulp = [](double& v) { v = std::nextafter(v, 1e300); };
    // a change far below any tolerance a geometric comparison would take
    const auto nudge = [](double& v) { v += std::fabs(v) * 1e-12; };
    struct TCase
    {
        const char* Name;
        std::function<void(TgeoShell2D&)> Change;
        bool Changes; // the outline built anew differs from the one before
    };
    const TCase cases[] = {
        {"nothing", [](TgeoShell2D&) {}, false},
        {"start line", [](TgeoShell2D& s) { s.SetStartLine(TgeoLine2D(-1, 0.5, 5, 0.25, 6)); }, true},
        {"end line", [](TgeoShell2D& s) { s.SetEndLine(TgeoLine2D(-1, 9, 0, 9.5, 1)); }, true},
        {"start line at -0", [](TgeoShell2D& s) { s.SetStartLine(TgeoLine2D(-1, -0.0, 5, -0.0, 6)); }, true},
        {"thickness", [](TgeoShell2D& s) { s.SetThickness(0.365); }, true},
        {"alignment", [](TgeoShell2D& s) { s.SetAxisAlignment(0); }, true},
        {"alignment, untold", [](TgeoShell2D& s) { s.GetAxis().Alignment = 2; }, true},
        {"origin x by an ulp, untold", [&](TgeoShell2D& s) { ulp(s.GetAxis().Origin.X); }, true},
        {"origin y by an ulp, untold", [&](TgeoShell2D& s) { ulp(s.GetAxis().Origin.Y); }, true},
        {"direction x by an ulp, untold", [&](TgeoShell2D& s) { ulp(s.GetAxis().Direction.X); }, true},
        {"direction y nudged, untold", [&](TgeoShell2D& s) { nudge(s.GetAxis().Direction.Y); }, true},
        {"move", [](TgeoShell2D& s) { s.Translate(0.5, -2); }, true},
        {"mirror", [](TgeoShell2D& s) { s.MirrorAtLine(TgeoLine2D(-1, 0, 0, 1, 3)); }, true},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto shell = Shells2DWall(0.25, 0.5, 10.25, 1.5, 0.3);
        shell->SetStartLine(TgeoLine2D(-1, 0.0, 5, 0.0, 6));
        // remembered while unjoined, then joined: the remembered corners
        // stay what they were
        shell->GetFaces().GetOutline();
        auto before = shell->GetFaces().GetBaseOutline().CreateCopy();
        ASSERT_TRUE(shell->JoinWith(*other, true, true, 0.01, &owner, 1e-6));
        shell->GetFaces().GetOutline();
        c.Change(*shell);
        shell->ResetConnections();
        TgeoShellFaces2D fresh(*shell);
        ExpectIdenticalPolygons(shell->GetFaces().GetOutline(), fresh.GetOutline());
        ExpectIdenticalPolygons(shell->GetFaces().GetBaseOutline(), fresh.GetBaseOutline());
        // the case moves the outline at all (else it could not show a stale one)
        const TgeoPolygon2D& after = fresh.GetBaseOutline();
        bool same = before->GetCount() == after.GetCount();
        for (int i = 0; same && i < before->GetCount(); ++i)
            same = std::memcmp(&before->Vertex(i).X, &after.Vertex(i).X, sizeof(double)) == 0 &&
                   std::memcmp(&before->Vertex(i).Y, &after.Vertex(i).Y, sizeof(double)) == 0;
        EXPECT_EQ(!same, c.Changes);
        // copies take the remembered corners along
        auto copy = shell->Clone(&owner);
        TgeoShellFaces2D copyFresh(*copy);
        ExpectIdenticalPolygons(copy->GetFaces().GetOutline(), copyFresh.GetOutline());
        TgeoShell2D unjoined(nullptr, true);
        unjoined.AssignUnjoined(*shell, &owner);
        TgeoShellFaces2D unjoinedFresh(unjoined);
        ExpectIdenticalPolygons(unjoined.GetFaces().GetBaseOutline(), unjoinedFresh.GetBaseOutline());
    }
}

// The length that GetLength hands out: the distance between the reference
// face's first and last points, found on the outline the shell holds.
double ReferenceLength(const TgeoShell2D& shell)
{
    return shell.GetFirstPoint()->DistanceTo(*shell.GetLastPoint());
}

bool Shells2DSameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof(double)) == 0;
}

// A shell remembers the corners of its last few outlines, joined or not,
// and the length on each; a floor's rebuild takes a wall through more
// outlines than it keeps (plain, with end offsets, joined at one end and at
// both, on either side). Going round them again and again, every outline is
// the one new faces build and every length, also one asked while the outline
// is stale, is the one the outline held gives: for plain and slanted walls,
// end lines at -0, tiny and huge coordinates and an end line of NaN.
TEST(geoShell2D, RememberedOutlinesAndLengthsAreTheOnesFoundAnew)
{
    TObject owner;
    for (const TRoundCase& c : kRoundCases)
    {
        SCOPED_TRACE(c.Name);
        const double k = c.Scale;
        TRoundWalls walls = MakeRoundWalls(c);
        auto& shell = walls.Shell;
        auto& startWall = walls.StartWall;
        auto& endWall = walls.EndWall;
        using TStep = std::function<void(TgeoShell2D&)>;
        const std::pair<const char*, TStep> steps[] = {
            {"offsets", [&](TgeoShell2D& s) { s.SetStartOffset(0.05 * k), s.SetEndOffset(0.02 * k); }},
            {"joined at the start",
             [&](TgeoShell2D& s) { s.JoinWith(*startWall, false, true, 0.01 * k, &owner, 1e-6 * k); }},
            {"joined at the end", [&](TgeoShell2D& s) { s.JoinWith(*endWall, true, false, 0, &owner, 1e-6 * k); }},
            {"other side", [](TgeoShell2D& s) { s.SetSideFlag(!s.GetSideFlag()); }},
            {"no offsets", [](TgeoShell2D& s) { s.SetStartOffset(0), s.SetEndOffset(0); }},
            {"reset", [](TgeoShell2D& s) { s.ResetConnections(); }},
            {"side back", [](TgeoShell2D& s) { s.SetSideFlag(!s.GetSideFlag()); }},
        };
        std::vector<std::unique_ptr<TgeoPolygon2D>> seen;
        for (int round = 0; round < 3; ++round)
            for (const auto& [name, step] : steps)
            {
                SCOPED_TRACE(std::string(name) + ", round " + std::to_string(round));
                step(*shell);
                EXPECT_TRUE(Shells2DSameBits(shell->GetLength(), ReferenceLength(*shell)));
                // asked again while the outline is stale, as a refit asks
                shell->GetFaces().InvalidateOutlines();
                const double stale = shell->GetLength();
                EXPECT_TRUE(Shells2DSameBits(stale, ReferenceLength(*shell)));
                TgeoShellFaces2D fresh(*shell);
                ExpectIdenticalPolygons(shell->GetFaces().GetOutline(), fresh.GetOutline());
                ExpectIdenticalPolygons(shell->GetFaces().GetBaseOutline(), fresh.GetBaseOutline());
                const TgeoPolygon2D& outline = shell->GetFaces().GetOutline();
                bool known = false;
                for (const auto& p : seen)
                {
                    bool same = p->GetCount() == outline.GetCount();
                    for (int i = 0; same && i < outline.GetCount(); ++i)
                        same = Shells2DSameBits(p->Vertex(i).X, outline.Vertex(i).X) &&
                               Shells2DSameBits(p->Vertex(i).Y, outline.Vertex(i).Y);
                    known = known || same;
                }
                if (!known)
                    seen.push_back(outline.CreateCopy());
            }
        // more outlines than a shell keeps (else none would give way)
        if (!c.NotANumber)
        {
            EXPECT_GE(seen.size(), 4u);
        }
    }
}

// A refit asks for the length where the outline is not at hand: at a reset,
// of the plain outline, which the next join drops unread. Where the corners
// alone make that outline, the length is the one the outline gives, bit for
// bit, found anew or remembered, and the polygon is left unwritten until a
// reader asks for it: for every wall of the round cases, on either side,
// through resets, end offsets and joins.
TEST(geoShell2D, LengthOfAnOutlineNotAtHandIsTheOutlinesLength)
{
    TObject owner;
    for (const TRoundCase& c : kRoundCases)
        for (const bool sideFlag : {true, false})
        {
            SCOPED_TRACE(std::string(c.Name) + (sideFlag ? "" : ", other side"));
            const double k = c.Scale;
            TRoundWalls walls = MakeRoundWalls(c);
            TgeoShell2D& shell = *walls.Shell;
            shell.SetSideFlag(sideFlag);
            using TStep = std::function<void(TgeoShell2D&)>;
            // whether the step leaves the outline unwritten (no clip line cuts it)
            const std::tuple<const char*, bool, TStep> steps[] = {
                {"reset", true, [](TgeoShell2D& s) { s.ResetConnections(); }},
                {"offsets", true, [&](TgeoShell2D& s) { s.SetStartOffset(0.05 * k), s.SetEndOffset(0.02 * k); }},
                {"joined at the start", false,
                 [&](TgeoShell2D& s) { s.JoinWith(*walls.StartWall, false, true, 0.01 * k, &owner, 1e-6 * k); }},
                {"joined at the end", false,
                 [&](TgeoShell2D& s) { s.JoinWith(*walls.EndWall, true, false, 0, &owner, 1e-6 * k); }},
                {"reset again", true, [](TgeoShell2D& s) { s.ResetConnections(); }},
                {"offsets again", true, [&](TgeoShell2D& s) { s.SetStartOffset(0.05 * k), s.SetEndOffset(0.02 * k); }},
            };
            for (const auto& [name, unwritten, step] : steps)
            {
                SCOPED_TRACE(name);
                step(shell);
                // the step's refit asked already; asked again, the same
                const double length = shell.GetLength();
                if (unwritten && !c.NotANumber)
                {
                    EXPECT_FALSE(shell.GetFaces().HasOutline());
                }
                // the corners of the outline without offsets asked in between
                TgeoQuadOutline quad;
                shell.GetFaces().FindOutlineCorners(quad, false);
                EXPECT_TRUE(Shells2DSameBits(length, ReferenceLength(shell)));
                EXPECT_TRUE(shell.GetFaces().HasOutline());
                EXPECT_TRUE(Shells2DSameBits(shell.GetLength(), length));
                // the outline a reader builds now is the one new faces build
                TgeoShellFaces2D fresh(shell);
                ExpectIdenticalPolygons(shell.GetFaces().GetOutline(), fresh.GetOutline());
            }
        }
}

// A refit keeps the rectangle it kept last without walking its corners
// again where nothing touched the elevation since. A twin given the same
// elevation (by Assign, whose refits walk it anew) and taken through the
// same step holds the same elevation after it, bit for bit, with the same
// tags and marks: through resets, offsets within and beyond the tolerance a
// rectangle is kept in, joins, new heights, flips of the side, elevations
// set from outside (a plain and a stepped one) and end lines moved.
TEST(geoShell2D, ElevationKeptWithoutAWalkIsTheOneCheckedAnew)
{
    TObject owner;
    TgeoPolygon2D stepped;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 2.0}, {4.0, 2.0}, {4.0, 2.5}, {0.0, 2.5}})
        stepped.AppendXY(x, y);
    TgeoPolygon2D plain;
    plain.SetRect(0, 0, 10, 2.5);
    for (const TRoundCase& c : kRoundCases)
    {
        SCOPED_TRACE(c.Name);
        const double k = c.Scale;
        TRoundWalls walls = MakeRoundWalls(c);
        TgeoShell2D& shell = *walls.Shell;
        using TStep = std::function<void(TgeoShell2D&)>;
        const std::pair<const char*, TStep> steps[] = {
            {"reset", [](TgeoShell2D& s) { s.ResetConnections(); }},
            {"offset within the tolerance", [&](TgeoShell2D& s) { s.SetStartOffset(3e-5 * k); }},
            {"offset beyond it", [&](TgeoShell2D& s) { s.SetEndOffset(0.02 * k); }},
            {"joined at the start",
             [&](TgeoShell2D& s) { s.JoinWith(*walls.StartWall, false, true, 0.01 * k, &owner, 1e-6 * k); }},
            {"height", [](TgeoShell2D& s) { s.SetHeight(3.25); }},
            {"same height", [](TgeoShell2D& s) { s.SetHeight(3.25); }},
            {"joined at the end, same height",
             [&](TgeoShell2D& s) { s.JoinWith(*walls.EndWall, true, false, 0, &owner, 1e-6 * k); }},
            {"height too low for a plain rectangle", [](TgeoShell2D& s) { s.SetHeight(5e-4); }},
            {"reset at the low height", [](TgeoShell2D& s) { s.ResetConnections(); }},
            {"height back", [](TgeoShell2D& s) { s.SetHeight(3.25); }},
            {"height by an ulp", [](TgeoShell2D& s) { s.SetHeight(std::nextafter(3.25, 4.0)); }},
            {"reset at that height", [](TgeoShell2D& s) { s.ResetConnections(); }},
            {"other side", [](TgeoShell2D& s) { s.SetSideFlag(!s.GetSideFlag()); }},
            {"no offsets", [](TgeoShell2D& s) { s.SetStartOffset(0), s.SetEndOffset(0); }},
            {"plain elevation", [&](TgeoShell2D& s) { s.SetElevationOutline(plain); }},
            {"reset with it", [](TgeoShell2D& s) { s.ResetConnections(); }},
            // as high as the rectangle kept before it
            {"stepped elevation", [&](TgeoShell2D& s) { s.SetElevationOutline(stepped); }},
            {"stepped, offset within the tolerance", [&](TgeoShell2D& s) { s.SetStartOffset(6e-5 * k); }},
            {"reset after it", [](TgeoShell2D& s) { s.ResetConnections(); }},
            {"plain elevation again", [&](TgeoShell2D& s) { s.SetElevationOutline(plain); }},
            {"start line moved", [&](TgeoShell2D& s)
             { s.SetStartLine(TgeoLine2D(-1, c.X - 0.5 * k, c.Y - k, c.X - 0.5 * k, c.Y + k)); }},
            {"side back", [](TgeoShell2D& s) { s.SetSideFlag(!s.GetSideFlag()); }},
        };
        for (int round = 0; round < 2; ++round)
            for (const auto& [name, step] : steps)
            {
                SCOPED_TRACE(std::string(name) + ", round " + std::to_string(round));
                TgeoShell2D twin(nullptr, true);
                twin.Assign(shell);
                ExpectIdenticalPolygons(shell.ElevationOutline(), twin.ElevationOutline());
                step(shell);
                step(twin);
                const TgeoPolygon2D& a = shell.ElevationOutline();
                const TgeoPolygon2D& b = twin.ElevationOutline();
                ExpectIdenticalPolygons(a, b);
                for (int i = 0; i < std::min(a.GetCount(), b.GetCount()); ++i)
                    EXPECT_EQ(a.Vertex(i).Marked, b.Vertex(i).Marked) << i;
            }
        // Assigned unjoined, in new storage or in a shell's that kept a
        // rectangle of the very size, an elevation its source's last refit
        // wrote anew (not yet turned as a kept one is), or kept: the copy's
        // is the one of the source's clone with its connections reset.
        auto storage = shell.Clone(&owner);
        storage->SetHeight(4.5);
        storage->SetHeight(4.5);
        shell.ResetConnections();
        for (const char* source : {"written anew", "kept"})
        {
            SCOPED_TRACE(source);
            shell.SetHeight(4.5);
            auto reference = shell.Clone(&owner);
            reference->ResetConnections();
            TgeoShell2D fresh(nullptr, true);
            fresh.AssignUnjoined(shell, &owner);
            storage->AssignUnjoined(shell, &owner);
            ExpectIdenticalPolygons(fresh.ElevationOutline(), reference->ElevationOutline());
            ExpectIdenticalPolygons(storage->ElevationOutline(), reference->ElevationOutline());
        }
    }
}

// The corners found for a wall's length are those its outline is written
// from when a reader asks, unless they gave way to others since: an axis
// changed untold three times over asks for three other outlines' corners.
TEST(geoShell2D, OutlineCornersGivenWaySinceTheLengthAreFoundAnew)
{
    for (const int turns : {0, 1, 2, 3, 4})
    {
        SCOPED_TRACE(turns);
        auto shell = Shells2DWall(0.25, 0.5, 10.25, 0.5, 0.3);
        shell->SetStartLine(TgeoLine2D(-1, -0.15, -0.5, 0.65, 1.5));
        shell->GetFaces().InvalidateAll();
        shell->GetLength();
        ASSERT_FALSE(shell->GetFaces().HasOutline());
        TgeoShellAxis2D& axis = shell->GetAxis();
        const double y = axis.Direction.Y;
        TgeoQuadOutline quad;
        for (int i = 1; i <= turns; ++i)
        {
            axis.Direction.Y = y + 0.01 * i;
            EXPECT_TRUE(shell->GetFaces().FindOutlineCorners(quad, false));
        }
        axis.Direction.Y = y;
        TgeoShellFaces2D fresh(*shell);
        ExpectIdenticalPolygons(shell->GetFaces().GetOutline(), fresh.GetOutline());
    }
}

// A reset asks for the length of the wall without its joins, which it had
// after its last reset: the shell knows which remembered corners those were
// and takes them without reading its end lines again, while its axis and
// thickness are those they were found for. Whatever came between the two
// resets (nothing, an axis or alignment changed untold, the thickness, an
// end line, the side, more outlines than the shell keeps, a copy of the
// wall, whole or unjoined, reset in its stead), the length is the one the
// outline gives, and that outline the one new faces build, bit for bit; so
// for an unjoined copy joined at either end or at both, which takes along
// only the corners it can come to: for every wall of the round cases.
TEST(geoShell2D, LengthAtAResetAndOfUnjoinedCopiesIsTheOutlinesLength)
{
    TObject owner;
    const auto ulp = [](double& v) { v = std::nextafter(v, 1e300); };
    for (const TRoundCase& c : kRoundCases)
    {
        const double k = c.Scale;
        TRoundWalls walls = MakeRoundWalls(c);
        const auto joinStart = [&](TgeoShell2D& s)
        { s.JoinWith(*walls.StartWall, false, true, 0.01 * k, &owner, 1e-6 * k); };
        const auto joinEnd = [&](TgeoShell2D& s) { s.JoinWith(*walls.EndWall, true, false, 0, &owner, 1e-6 * k); };
        // the shell the second reset is asked of: the wall itself or a copy
        std::unique_ptr<TgeoShell2D> copy;
        TgeoShell2D storage(nullptr, true);
        using TBetween = std::function<TgeoShell2D*(TgeoShell2D&)>;
        const std::pair<const char*, TBetween> betweens[] = {
            {"nothing", [](TgeoShell2D& s) { return &s; }},
            {"origin by an ulp, untold", [&](TgeoShell2D& s) { return ulp(s.GetAxis().Origin.X), &s; }},
            {"direction by an ulp, untold", [&](TgeoShell2D& s) { return ulp(s.GetAxis().Direction.X), &s; }},
            {"direction turned, untold", [](TgeoShell2D& s) { return s.GetAxis().Direction.Y = 1e-9, &s; }},
            {"alignment, untold", [](TgeoShell2D& s) { return s.GetAxis().Alignment = 2, &s; }},
            {"thickness", [&](TgeoShell2D& s) { return s.SetThickness(0.365 * k), &s; }},
            {"start line",
             [&](TgeoShell2D& s)
             {
                 s.SetStartLine(TgeoLine2D(-1, c.X + 0.5 * k, c.Y - k, c.X + 0.25 * k, c.Y + k));
                 return &s;
             }},
            {"other side", [](TgeoShell2D& s) { return s.SetSideFlag(!s.GetSideFlag()), &s; }},
            {"more outlines than kept",
             [&](TgeoShell2D& s)
             {
                 s.SetStartOffset(0.05 * k);
                 joinEnd(s);
                 s.SetEndOffset(0.02 * k);
                 s.GetLength();
                 return &s;
             }},
            {"whole copy", [&](TgeoShell2D& s) { return (copy = s.Clone(&owner)).get(); }},
            {"unjoined copy", [&](TgeoShell2D& s) { return storage.AssignUnjoined(s, &owner), &storage; }},
        };
        for (const auto& [name, between] : betweens)
            for (const bool sideFlag : {true, false})
            {
                SCOPED_TRACE(std::string(c.Name) + ", " + name + (sideFlag ? "" : ", other side"));
                TgeoShell2D shell(nullptr, true);
                shell.Assign(*walls.Shell);
                shell.SetSideFlag(sideFlag);
                shell.ResetConnections();
                joinStart(shell);
                TgeoShell2D& target = *between(shell);
                target.ResetConnections();
                const double length = target.GetLength();
                if (!c.NotANumber)
                {
                    EXPECT_FALSE(target.GetFaces().HasOutline());
                }
                TgeoShellFaces2D fresh(target);
                ExpectIdenticalPolygons(target.GetFaces().GetOutline(), fresh.GetOutline());
                EXPECT_TRUE(Shells2DSameBits(length, ReferenceLength(target)));
                // unjoined copies joined as a pair joins them, and further
                using TJoin = std::function<void(TgeoShell2D&)>;
                const std::pair<const char*, TJoin> joins[] = {
                    {"unjoined", [](TgeoShell2D&) {}},
                    {"joined at the start", joinStart},
                    {"joined at the end", joinEnd},
                    {"joined at both ends", [&](TgeoShell2D& s) { joinStart(s), joinEnd(s); }},
                };
                joinEnd(target);
                for (const auto& [joinName, join] : joins)
                {
                    SCOPED_TRACE(joinName);
                    TgeoShell2D unjoined(nullptr, true);
                    unjoined.AssignUnjoined(target, &owner);
                    join(unjoined);
                    const double joinedLength = unjoined.GetLength();
                    TgeoShellFaces2D joinedFresh(unjoined);
                    ExpectIdenticalPolygons(unjoined.GetFaces().GetOutline(), joinedFresh.GetOutline());
                    ExpectIdenticalPolygons(unjoined.GetFaces().GetBaseOutline(), joinedFresh.GetBaseOutline());
                    EXPECT_TRUE(Shells2DSameBits(joinedLength, ReferenceLength(unjoined)));
                }
            }
    }
}

// A length is remembered only with the corners the outline was just written
// from, for the axis it was written for: an outline with end offsets taken
// over from a base outline left from before a change of the axis the shell
// was not told of gives the length on that outline, neither the one
// remembered for the changed axis nor one remembered from it.
TEST(geoShell2D, LengthOnAnOutlineTakenFromAStaleBaseOutline)
{
    auto shell = Shells2DWall(0, 0, 10, 0, 0.3);
    shell->SetStartLine(TgeoLine2D(-1, -0.4, -1, 0.4, 1));
    const double plain = shell->GetLength();
    // the turned axis's outline and length remembered
    shell->GetAxis().Direction.Y = 0.1;
    shell->GetFaces().InvalidateAll();
    const double turned = shell->GetLength();
    // back, the base outline built, turned again untold
    shell->GetAxis().Direction.Y = 0;
    shell->GetFaces().InvalidateAll();
    shell->GetFaces().GetBaseOutline();
    shell->GetAxis().Direction.Y = 0.1;
    shell->GetFaces().InvalidateOffsets();
    const double length = shell->GetLength();
    EXPECT_TRUE(Shells2DSameBits(length, ReferenceLength(*shell)));
    // the case tells the three apart
    EXPECT_FALSE(Shells2DSameBits(length, turned));
    EXPECT_FALSE(Shells2DSameBits(length, plain));
    // nor is that length remembered with the base outline's corners
    shell->GetAxis().Direction.Y = 0;
    shell->GetFaces().InvalidateAll();
    EXPECT_TRUE(Shells2DSameBits(shell->GetLength(), plain));
}

// The oriented box over the base outline as the polygon gives it: fitted
// along the axis over the base outline of faces built anew, the trapezoid's
// middle points added, grown by the margin.
std::unique_ptr<TgeoOBB2D> ReferenceBox(TgeoShell2D& shell, double margin)
{
    TgeoShellFaces2D fresh(shell);
    auto box = std::make_unique<TgeoOBB2D>();
    box->Fit(fresh.GetBaseOutline(), &shell.GetAxis().Direction);
    for (int i : {4, 5})
        if (const TgeoPoint2D* p = shell.GetFaces().GetTrapezoid().GetPoint(i))
            box->Box.AddPoint(*p);
    box->Inflate(margin);
    return box;
}

void ExpectIdenticalBoxes(const TgeoOBB2D& a, const TgeoOBB2D& b)
{
    EXPECT_TRUE(Shells2DSameBits(a.Box.MinU, b.Box.MinU));
    EXPECT_TRUE(Shells2DSameBits(a.Box.MinV, b.Box.MinV));
    EXPECT_TRUE(Shells2DSameBits(a.Box.MaxU, b.Box.MaxU));
    EXPECT_TRUE(Shells2DSameBits(a.Box.MaxV, b.Box.MaxV));
    for (int k = 0; k < 4; ++k)
    {
        EXPECT_TRUE(Shells2DSameBits(a.Box.GetCornerX(k), b.Box.GetCornerX(k))) << "corner " << k;
        EXPECT_TRUE(Shells2DSameBits(a.Box.GetCornerY(k), b.Box.GetCornerY(k))) << "corner " << k;
    }
}

// Corners handed out without a polygon are those of the polygon new faces
// build, in its order and with its orientation, and an oriented box taken
// from them is the one fitted over that polygon, bit for bit. Walls go
// through joins, offsets, side flips, a clipped end and resets, and each
// state is asked with nothing built (as a fresh copy is), with only the
// base outline, only the outline with offsets and both at hand: plain and
// slanted walls, -0, tiny and huge coordinates, an end line of NaN.
TEST(geoShell2D, CornersAndBoxTakenWithoutAnOutlineAreTheOnesOfTheOutline)
{
    TObject owner;
    using TStep = std::function<void(TgeoShell2D&)>;
    enum TState
    {
        kNothingBuilt,
        kBaseOnly,
        kOutlineOnly,
        kBoth
    };
    int taken = 0, refused = 0;
    for (const TRoundCase& c : kRoundCases)
    {
        SCOPED_TRACE(c.Name);
        const double k = c.Scale;
        TRoundWalls walls = MakeRoundWalls(c);
        auto& shell = walls.Shell;
        auto& startWall = walls.StartWall;
        auto& endWall = walls.EndWall;
        const std::pair<const char*, TStep> steps[] = {
            {"as made", [](TgeoShell2D&) {}},
            {"offsets", [&](TgeoShell2D& s) { s.SetStartOffset(0.05 * k), s.SetEndOffset(0.02 * k); }},
            {"joined at the start",
             [&](TgeoShell2D& s) { s.JoinWith(*startWall, false, true, 0.01 * k, &owner, 1e-6 * k); }},
            {"joined at the end", [&](TgeoShell2D& s) { s.JoinWith(*endWall, true, false, 0, &owner, 1e-6 * k); }},
            {"start clipped", [](TgeoShell2D& s) { s.SetMode(0, 1); }},
            {"start not clipped", [](TgeoShell2D& s) { s.SetMode(0, 0); }},
            {"other side", [](TgeoShell2D& s) { s.SetSideFlag(!s.GetSideFlag()); }},
            {"no offsets", [](TgeoShell2D& s) { s.SetStartOffset(0), s.SetEndOffset(0); }},
            {"reset", [](TgeoShell2D& s) { s.ResetConnections(); }},
            {"side back", [](TgeoShell2D& s) { s.SetSideFlag(!s.GetSideFlag()); }},
        };
        for (int round = 0; round < 2; ++round)
            for (const auto& [name, step] : steps)
            {
                step(*shell);
                for (TState state : {kNothingBuilt, kBaseOnly, kOutlineOnly, kBoth})
                {
                    SCOPED_TRACE(std::string(name) + ", round " + std::to_string(round) + ", state " +
                                 std::to_string(state));
                    TgeoShellFaces2D& faces = shell->GetFaces();
                    faces.InvalidateOutlines();
                    if (state == kBaseOnly || state == kBoth)
                        faces.GetBaseOutline();
                    if (state == kOutlineOnly || state == kBoth)
                        faces.GetOutline();
                    TgeoShellFaces2D fresh(*shell);
                    for (bool withOffset : {false, true})
                    {
                        SCOPED_TRACE(withOffset ? "with offsets" : "base");
                        TgeoQuadOutline quad;
                        if (!faces.FindOutlineCorners(quad, withOffset))
                        {
                            ++refused;
                            continue;
                        }
                        ++taken;
                        // handed out only where the polygon asked for is not at hand
                        EXPECT_FALSE(withOffset ? faces.HasOutline() : faces.HasBaseOutline());
                        const TgeoPolygon2D& polygon = withOffset ? fresh.GetOutline() : fresh.GetBaseOutline();
                        ASSERT_EQ(polygon.GetCount(), 4);
                        EXPECT_EQ(quad.Orientation, polygon.Orientation);
                        for (int i = 0; i < 4; ++i)
                        {
                            EXPECT_TRUE(Shells2DSameBits(quad.Corners[i].X, polygon.Vertex(i).X))
                                << "corner " << i;
                            EXPECT_TRUE(Shells2DSameBits(quad.Corners[i].Y, polygon.Vertex(i).Y))
                                << "corner " << i;
                        }
                    }
                    for (double margin : {0.0, 0.1 * k})
                        ExpectIdenticalBoxes(*shell->GetOrientedBox(margin), *ReferenceBox(*shell, margin));
                    // and the outlines built after it are those built without it
                    ExpectIdenticalPolygons(faces.GetBaseOutline(), fresh.GetBaseOutline());
                    ExpectIdenticalPolygons(faces.GetOutline(), fresh.GetOutline());
                }
            }
    }
    // both ways are taken
    EXPECT_GT(taken, 0);
    EXPECT_GT(refused, 0);
}

// An oriented box is fitted over the outline at hand, even one left from
// before an axis change the shell was not told of (as a mirror makes it),
// either way it was taken: built, or copied from the outline with offsets.
TEST(geoShell2D, OrientedBoxOverAnOutlineLeftFromBeforeAnUntoldAxisChange)
{
    for (bool fromOutline : {false, true})
    {
        SCOPED_TRACE(fromOutline ? "copied from the outline" : "built");
        auto shell = Shells2DWall(0, 0, 10, 0, 0.3);
        shell->SetStartLine(TgeoLine2D(-1, -0.4, -1, 0.4, 1));
        TgeoShellFaces2D& faces = shell->GetFaces();
        faces.InvalidateAll();
        if (fromOutline)
            faces.GetOutline();
        else
            faces.GetBaseOutline();
        shell->GetAxis().Direction.Y = 0.1;
        auto held = std::make_unique<TgeoOBB2D>();
        held->Fit(fromOutline ? faces.GetOutline() : faces.GetBaseOutline(), &shell->GetAxis().Direction);
        for (int i : {4, 5})
            if (const TgeoPoint2D* p = faces.GetTrapezoid().GetPoint(i))
                held->Box.AddPoint(*p);
        held->Inflate(0.1);
        ExpectIdenticalBoxes(*shell->GetOrientedBox(0.1), *held);
        // the case tells the held outline from the one built anew
        EXPECT_FALSE(Shells2DSameBits(held->Box.MinV, ReferenceBox(*shell, 0.1)->Box.MinV));
    }
}

void ExpectIdenticalLines(const TgeoStraightLine2D& a, const TgeoStraightLine2D& b)
{
    EXPECT_EQ(typeid(a), typeid(b));
    EXPECT_EQ(a.Tag, b.Tag);
    EXPECT_EQ(a.Kind, b.Kind);
    EXPECT_EQ(a.Marked, b.Marked);
    for (auto [p, q] : {std::pair{&a.P1, &b.P1}, std::pair{&a.P2, &b.P2}})
    {
        EXPECT_TRUE(Shells2DSameBits(p->X, q->X));
        EXPECT_TRUE(Shells2DSameBits(p->Y, q->Y));
        EXPECT_EQ(p->Tag, q->Tag);
        EXPECT_EQ(p->Marked, q->Marked);
    }
}

// A connection line is made in the storage of lines that resets and
// replaced connections gave up: whatever such a line held (marks and tags
// set on it and its points), the new connection is the line the axis
// orients anew, at either end, for square and slanted lines either way
// round, -0, tiny and huge coordinates; also where the new connection is
// placed from the line it replaces (asked again for another owner).
TEST(geoShell2D, ConnectionLinesMadeInGivenUpStorageAreTheOnesOrientedAnew)
{
    TObject owner, other;
    struct TCase
    {
        const char* Name;
        int End;
        double X1, Y1, X2, Y2;
    };
    const TCase cases[] = {
        {"square near the start", 0, 2, -1, 2, 1},
        {"slanted at the start", 0, -0.3, -1, 0.3, 1},
        {"slanted at the start, turned", 0, 0.3, 1, -0.3, -1},
        {"slanted at the end", 1, 9.7, -1, 10.3, 1},
        {"slanted at the end, turned", 1, 10.3, 1, 9.7, -1},
        {"at -0", 0, -0.0, -1, 0.2, -0.0},
        {"tiny", 1, 1e-9, -1e-9, 3e-9, 1e-9},
        {"huge", 1, 4e7, -1e7, 4.1e7, 1e7},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto shell = Shells2DWall(0, 0, 10, 0, 0.3);
        // lines given up with every mark and tag set
        const TgeoLine2D across(-1, 5, -1, 5.2, 1);
        const auto connect = [&](int end, const TgeoLine2D* l, TObject* o)
        { end == 0 ? shell->SetStartConnection(l, o, 0) : shell->SetEndConnection(l, o, 0); };
        for (int end : {0, 1})
        {
            connect(end, &across, &owner);
            auto* given = const_cast<TgeoStraightLine2D*>(shell->GetConnectionLine(end));
            ASSERT_NE(given, nullptr);
            given->Marked = true;
            given->Tag = 9;
            given->Kind = 5;
            for (TgeoPoint2D* p : {&given->P1, &given->P2})
                p->Marked = true, p->Tag = 7;
        }
        shell->ResetConnections();
        const TgeoLine2D line(-1, c.X1, c.Y1, c.X2, c.Y2);
        const auto oriented = [&](const TgeoLine2D& l)
        { return c.End == 0 ? shell->GetAxis().OrientStartLine(l) : shell->GetAxis().OrientEndLine(l); };
        const auto expected = oriented(line);
        connect(c.End, &line, &owner);
        if (!shell->GetAxis().IsOblique(line, 0.08))
        {
            // a square end keeps no line, nor takes one
            EXPECT_EQ(shell->GetConnectionLine(c.End), nullptr);
            continue;
        }
        ASSERT_NE(shell->GetConnectionLine(c.End), nullptr);
        ExpectIdenticalLines(*shell->GetConnectionLine(c.End), *expected);
        // placed again from itself, for another owner
        const auto again = oriented(*shell->GetConnectionLine(c.End));
        connect(c.End, shell->GetConnectionLine(c.End), &other);
        ASSERT_NE(shell->GetConnectionLine(c.End), nullptr);
        ExpectIdenticalLines(*shell->GetConnectionLine(c.End), *again);
        EXPECT_EQ(shell->GetConnectionOwner(c.End), &other);
    }
}

// A length asked again while the outline is at hand (a squaring that
// changes nothing asks right after a join) is the one that outline gives:
// taken from the corners remembered with it only for the same axis, also
// after the axis turned without the shell being told (the outline held is
// then stale) and turned back; on either side (the sides' lengths of a
// rising wall differ in the last bit), for plain and slanted ends, -0 and
// huge coordinates.
TEST(geoShell2D, LengthAskedAgainOnTheOutlineAtHand)
{
    struct TCase
    {
        const char* Name;
        double X, Y, Rise, StartSlant;
        bool SideFlag;
    };
    const TCase cases[] = {
        {"plain", 0, 0, 0, 0, true},
        {"slanted", 0.25, 0.5, 0, 0.4, true},
        {"slanted, other side", 0.25, 0.5, 0, 0.4, false},
        {"at -0", -0.0, -0.0, 0, 0.3, true},
        {"huge", 3e7, -7e6, 0, 0.3, false},
        {"huge, rising", 3e7, -7e6, 6.1, 0.3, true},
        {"rising", 0.3, 0.7, 6.1, 0.3, true},
        {"rising, other side", 0.3, 0.7, 6.1, 0.3, false},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto shell = Shells2DWall(c.X, c.Y, c.X + 10, c.Y + c.Rise, 0.37);
        shell->SetStartLine(TgeoLine2D(-1, c.X - c.StartSlant, c.Y - 1, c.X + c.StartSlant, c.Y + 1));
        if (shell->GetSideFlag() != c.SideFlag)
            shell->SetSideFlag(c.SideFlag);
        shell->GetFaces().InvalidateOutlines();
        const double built = shell->GetLength();
        EXPECT_TRUE(Shells2DSameBits(built, ReferenceLength(*shell)));
        const double again = shell->GetLength();
        EXPECT_TRUE(Shells2DSameBits(again, ReferenceLength(*shell)));
        ASSERT_TRUE(shell->GetFaces().HasOutline());
        // the other side, whose length is not remembered yet, and back
        shell->SetSideFlag(!c.SideFlag);
        EXPECT_TRUE(Shells2DSameBits(shell->GetLength(), ReferenceLength(*shell)));
        shell->SetSideFlag(c.SideFlag);
        EXPECT_TRUE(Shells2DSameBits(shell->GetLength(), built));
        // the turned axis's corners and length remembered, then back
        TgeoShellAxis2D& axis = shell->GetAxis();
        const double y = axis.Direction.Y;
        axis.Direction.Y = y + 0.1;
        shell->GetFaces().InvalidateAll();
        const double turnedTold = shell->GetLength();
        axis.Direction.Y = y;
        shell->GetFaces().InvalidateAll();
        EXPECT_TRUE(Shells2DSameBits(shell->GetLength(), built));
        // (the length alone leaves the outline unwritten: a reader builds it)
        shell->GetFaces().GetOutline();
        // turned untold: the outline held no longer matches the axis, nor do
        // the corners remembered for that axis match the outline
        axis.Direction.Y = y + 0.1;
        const double turned = shell->GetLength();
        EXPECT_TRUE(Shells2DSameBits(turned, ReferenceLength(*shell)));
        EXPECT_FALSE(Shells2DSameBits(turned, built));
        EXPECT_FALSE(Shells2DSameBits(turned, turnedTold));
        axis.Direction.Y = y;
        EXPECT_TRUE(Shells2DSameBits(shell->GetLength(), built));
        EXPECT_TRUE(shell->GetFaces().HasOutline());
    }
}

// A shell assigned unjoined in the storage of another is the source's clone
// with its connections reset, whatever the storage held before (joins, clip
// lines, replaced base lines, built outlines, locks) and whatever the source
// is (unjoined with built outlines that are taken over, joined with offsets,
// clipped, with a mode but no connection line), with and without the refits
// of elevation outlines.
TEST(geoShell2D, UnjoinedAssignmentIsTheResetClone)
{
    TObject owner, joiner;
    TgeoLine2D slant(-1, 10.3, 0.15, 9.7, -0.15);
    TgeoLine2D startSlant(-1, 0.4, -0.15, -0.4, 0.15);
    auto other = Shells2DWall(10, -5, 10, 5, 0.4);
    using TSetUp = std::function<std::unique_ptr<TgeoShell2D>()>;
    const std::pair<const char*, TSetUp> sources[] = {
        {"unjoined, outlines built",
         []
         {
             auto s = Shells2DWall(0, 0, 10, 0, 0.3);
             s->GetFaces().GetOutline();
             s->GetFaces().GetBaseOutline();
             return s;
         }},
        {"unjoined, nothing built", [] { return Shells2DWall(1, 2, 9, 5, 0.24, 0); }},
        {"joined with a gap",
         [&]
         {
             auto s = Shells2DWall(0, 0, 10, 0, 0.3, 2);
             s->JoinWith(*other, true, false, 0.01, &joiner, 1e-6);
             s->GetFaces().GetOutline();
             return s;
         }},
        {"clipped",
         [&]
         {
             auto s = Shells2DWall(0, 0, 10, 0, 0.3);
             s->SetEndConnection(&slant, &joiner, 1);
             s->SetMode(1, 1);
             s->GetFaces().GetOutline();
             s->GetFaces().GetBaseOutline();
             return s;
         }},
        {"mode without a connection line",
         []
         {
             auto s = Shells2DWall(0, 0, 10, 0, 0.3);
             s->SetMode(0, 1);
             s->SetHeight(2.5);
             s->SetSideFlag(false);
             s->GetFaces().GetBaseOutline();
             return s;
         }},
        {"offsets only",
         []
         {
             auto s = Shells2DWall(0, 0, 10, 0, 0.3);
             s->SetStartOffset(0.05);
             s->GetFaces().GetOutline();
             s->GetFaces().GetBaseOutline();
             return s;
         }},
        {"trapezoid built, with trapezoid offsets",
         []
         {
             auto s = Shells2DWall(2, 1, 6, 4, 0.24, 2);
             s->GetFaces().TrapezoidStartOffset = 0.125;
             s->GetFaces().TrapezoidEndOffset = -0.5;
             s->GetFaces().GetTrapezoid().GetPoint(4);
             return s;
         }},
        // elevations: the rectangle a refit wrote (taken from its extent),
        // one it kept since, and rectangles it did not write
        {"elevation written by a refit",
         []
         {
             auto s = Shells2DWall(0.5, 0.25, 9.5, 3.25, 0.3);
             s->SetHeight(2.5);
             s->SetHeight(2.75);
             return s;
         }},
        {"elevation kept since",
         []
         {
             auto s = Shells2DWall(0.5, 0.25, 9.5, 3.25, 0.3);
             s->SetHeight(2.5);
             s->SetHeight(2.75);
             s->SetHeight(2.75);
             return s;
         }},
        {"joined, elevation written by a refit",
         [&]
         {
             auto s = Shells2DWall(0, 0, 10, 0, 0.3);
             s->SetHeight(2.5);
             s->SetHeight(2.75);
             s->JoinWith(*other, true, false, 0.01, &joiner, 1e-6);
             return s;
         }},
        {"elevation set, then kept",
         []
         {
             auto s = Shells2DWall(0, 0, 10, 0, 0.3);
             s->SetHeight(2.5);
             TgeoPolygon2D marked;
             marked.SetRect(0, 0, 10, 2.5);
             marked.Mark = 1;
             s->SetElevationOutline(marked);
             s->SetHeight(2.5);
             return s;
         }},
        {"elevation set off the origin",
         []
         {
             auto s = Shells2DWall(0, 0, 10, 0, 0.3);
             s->SetHeight(2.5);
             TgeoPolygon2D moved;
             moved.SetRect(1, 0.5, 11, 3);
             s->SetElevationOutline(moved);
             return s;
         }},
        {"negative height",
         []
         {
             auto s = Shells2DWall(0, 0, 10, 0, 0.3);
             s->SetHeight(-2.5);
             return s;
         }},
        {"tiny wall",
         []
         {
             auto s = Shells2DWall(1e-4, 2e-4, 1.1e-3, 2e-4, 3e-5);
             s->SetHeight(2e-3);
             return s;
         }},
    };
    using TStorage = std::function<std::unique_ptr<TgeoShell2D>()>;
    const std::pair<const char*, TStorage> storages[] = {
        {"new", [] { return std::make_unique<TgeoShell2D>(nullptr, true); }},
        {"joined and clipped",
         [&]
         {
             auto s = Shells2DWall(3, 3, 4, 8, 0.5);
             s->SetStartConnection(&startSlant, &joiner, 1);
             s->SetEndConnection(&slant, &joiner, 1);
             s->SetMode(1, 1);
             s->SetEndOffset(0.2);
             s->GetFaces().GetOutline();
             s->GetFaces().GetBaseOutline();
             return s;
         }},
        {"base lines set",
         []
         {
             auto s = Shells2DWall(0, 0, 10, 0, 0.3);
             s->SetStartLine(TgeoLine2D(-1, 1, -1, 1.5, 1));
             s->GetFaces().GetOutline();
             return s;
         }},
        {"locked",
         []
         {
             auto s = Shells2DWall(0, 0, 12, 0, 0.3);
             s->BeginUpdate();
             return s;
         }},
        {"trapezoid built, its points asked",
         []
         {
             auto s = Shells2DWall(-4, 7, 1, 7, 0.5, 0);
             s->GetFaces().TrapezoidStartOffset = 0.75;
             const TgeoTrapecid2D& t = s->GetFaces().GetTrapezoid();
             t.GetPoint(4);
             t.GetPoint(5);
             return s;
         }},
    };
    for (bool suspended : {false, true})
        for (const auto& [sourceName, makeSource] : sources)
            for (const auto& [storageName, makeStorage] : storages)
            {
                SCOPED_TRACE(std::string(sourceName) + " into " + storageName +
                             (suspended ? ", refits suspended" : ""));
                auto source = makeSource();
                auto reused = makeStorage();
                if (suspended)
                    SuspendShellUpdates();
                auto reference = source->Clone(&owner);
                reference->ResetConnections();
                reused->AssignUnjoined(*source, &owner);
                if (suspended)
                    ResumeShellUpdates();
                ExpectIdenticalShells(*reused, *reference);
                // and refitted alike afterwards: to a new height, then kept
                for (double height : {3.5, 3.5})
                {
                    reused->SetHeight(height);
                    reference->SetHeight(height);
                    ExpectIdenticalShells(*reused, *reference);
                }
            }
}

// The mid line placed in a line of the caller's is the one GetMidLine(true)
// hands out, whatever the line held, for every alignment, with offsets and
// clip lines, and for a shell of no length.
TEST(geoShell2D, PlacedMidLineIsTheHandedOutOne)
{
    TObject owner;
    TgeoLine2D slant(-1, 10.3, 0.15, 9.7, -0.15);
    using TSetUp = std::function<std::unique_ptr<TgeoShell2D>()>;
    const std::pair<const char*, TSetUp> cases[] = {
        {"left aligned", [] { return Shells2DWall(1, 2, 9, 5, 0.3, 0); }},
        {"centred", [] { return Shells2DWall(1, 2, 9, 5, 0.3, 1); }},
        {"right aligned", [] { return Shells2DWall(1, 2, 9, 5, 0.3, 2); }},
        {"offsets",
         []
         {
             auto s = Shells2DWall(0, 0, 10, 0, 0.3, 0);
             s->SetStartOffset(0.05);
             s->SetEndOffset(0.5);
             return s;
         }},
        {"clip line",
         [&]
         {
             auto s = Shells2DWall(0, 0, 10, 0, 0.3, 2);
             s->SetEndConnection(&slant, &owner, 0);
             s->SetMode(1, 1);
             return s;
         }},
        {"no length", [] { return std::make_unique<TgeoShell2D>(nullptr, true); }},
    };
    for (const auto& [name, make] : cases)
    {
        SCOPED_TRACE(name);
        auto shell = make();
        auto handed = shell->GetMidLine(true);
        TgeoStraightLine2D placed(7, 1, 2, 3, 4);
        placed.Kind = 3;
        placed.Marked = true;
        placed.P1.Tag = placed.P2.Tag = 5;
        shell->PlaceMidLine(placed);
        EXPECT_EQ(std::memcmp(&placed.P1.X, &handed->P1.X, sizeof(double)), 0);
        EXPECT_EQ(std::memcmp(&placed.P1.Y, &handed->P1.Y, sizeof(double)), 0);
        EXPECT_EQ(std::memcmp(&placed.P2.X, &handed->P2.X, sizeof(double)), 0);
        EXPECT_EQ(std::memcmp(&placed.P2.Y, &handed->P2.Y, sizeof(double)), 0);
        EXPECT_EQ(placed.Tag, handed->Tag);
        EXPECT_EQ(placed.Kind, handed->Kind);
        EXPECT_EQ(placed.Marked, handed->Marked);
        EXPECT_EQ(placed.P1.Tag, handed->P1.Tag);
        EXPECT_EQ(placed.P2.Tag, handed->P2.Tag);
    }
}

// A join places the wall's mid line over the outline just before setting
// its connection line, which drops that outline: where it is not at hand
// the mid line is taken over the corners it would be written from, and the
// polygon is left unwritten. That mid line is the one over the outline at
// hand, bit for bit, and a join made either way sets the same connection
// line: for every wall of the round cases, unjoined, with offsets, joined
// at one end and at both, clipped, on either side.
TEST(geoShell2D, MidLineOverCornersIsTheOneOverTheOutline)
{
    TObject owner;
    for (const TRoundCase& c : kRoundCases)
    {
        const double k = c.Scale;
        TRoundWalls walls = MakeRoundWalls(c);
        const auto joinStart = [&](TgeoShell2D& s)
        { return s.JoinWith(*walls.StartWall, false, true, 0.01 * k, &owner, 1e-6 * k); };
        const auto joinEnd = [&](TgeoShell2D& s)
        { return s.JoinWith(*walls.EndWall, true, false, 0, &owner, 1e-6 * k); };
        using TState = std::function<void(TgeoShell2D&)>;
        const std::pair<const char*, TState> states[] = {
            {"unjoined", [](TgeoShell2D& s) { s.ResetConnections(); }},
            {"offsets", [&](TgeoShell2D& s) { s.SetStartOffset(0.05 * k), s.SetEndOffset(0.02 * k); }},
            {"joined at the start", [&](TgeoShell2D& s) { joinStart(s); }},
            {"joined at both ends", [&](TgeoShell2D& s) { joinStart(s), joinEnd(s); }},
            {"clipped", [&](TgeoShell2D& s) { joinEnd(s), s.SetMode(1, 1); }},
        };
        for (const auto& [name, state] : states)
            for (const bool sideFlag : {true, false})
            {
                SCOPED_TRACE(std::string(c.Name) + ", " + name + (sideFlag ? "" : ", other side"));
                TgeoShell2D shell(nullptr, true);
                shell.Assign(*walls.Shell);
                shell.SetSideFlag(sideFlag);
                state(shell);
                shell.GetFaces().InvalidateOutlines();
                TgeoStraightLine2D overCorners(-1), overOutline(-1);
                shell.PlaceMidLine(overCorners);
                // (clip lines cut the outline: no corners alone make it)
                if (!c.NotANumber && !(shell.GetMode(1) == 1 && shell.GetConnectionLine(1)))
                {
                    EXPECT_FALSE(shell.GetFaces().HasOutline());
                }
                shell.GetFaces().GetOutline();
                shell.PlaceMidLine(overOutline);
                ExpectIdenticalLines(overCorners, overOutline);
                // joined with the outline not at hand and at hand
                for (const bool atEnd : {false, true})
                {
                    SCOPED_TRACE(atEnd ? "joining the end" : "joining the start");
                    TgeoShell2D notAtHand(nullptr, true), atHand(nullptr, true);
                    notAtHand.Assign(shell);
                    atHand.Assign(shell);
                    notAtHand.GetFaces().InvalidateOutlines();
                    atHand.GetFaces().GetOutline();
                    EXPECT_EQ(atEnd ? joinEnd(notAtHand) : joinStart(notAtHand),
                              atEnd ? joinEnd(atHand) : joinStart(atHand));
                    // (a trapezoid of NaN corners is never equal to itself)
                    if (!c.NotANumber)
                        ExpectIdenticalShells(notAtHand, atHand);
                    for (int end : {0, 1})
                    {
                        ASSERT_EQ(notAtHand.GetConnectionLine(end) != nullptr, atHand.GetConnectionLine(end) != nullptr);
                        if (atHand.GetConnectionLine(end))
                            ExpectIdenticalLines(*notAtHand.GetConnectionLine(end), *atHand.GetConnectionLine(end));
                    }
                    EXPECT_TRUE(Shells2DSameBits(notAtHand.GetStartOffset(), atHand.GetStartOffset()));
                    EXPECT_TRUE(Shells2DSameBits(notAtHand.GetEndOffset(), atHand.GetEndOffset()));
                    ExpectIdenticalPolygons(notAtHand.GetFaces().GetOutline(), atHand.GetFaces().GetOutline());
                    ExpectIdenticalPolygons(notAtHand.ElevationOutline(), atHand.ElevationOutline());
                }
            }
    }
}

TEST(geoShellRelations, ClassifyConnection)
{
    const double t = 1e-6;
    auto a = Shells2DWall(0, 0, 10, 0, 0.2);
    // An L: b starts where a ends, sharing the outer corner.
    auto lShape = Shells2DWall(9.9, -0.1, 9.9, 5, 0.2);
    EXPECT_LE(a->ClassifyConnection(*lShape, t), 3);
    // A T: c ends on a's left face.
    auto tee = Shells2DWall(5, 5, 5, 0.1, 0.2);
    const uint8_t teeCode = tee->ClassifyConnection(*a, t);
    EXPECT_TRUE(teeCode == 4 || teeCode == 5) << int(teeCode);
    const uint8_t seenFromA = a->ClassifyConnection(*tee, t);
    EXPECT_TRUE(seenFromA == 6 || seenFromA == 7) << int(seenFromA);
    // A full crossing.
    auto cross = Shells2DWall(5, -5, 5, 5, 0.2);
    EXPECT_EQ(a->ClassifyConnection(*cross, t), 8);
    // Apart.
    auto far = Shells2DWall(0, 50, 10, 50, 0.2);
    EXPECT_EQ(a->ClassifyConnection(*far, t), 9);
    EXPECT_EQ(a->GetConnectionCode(*far, t), 9);

    // A T whose far points lie only beyond a's right face: C = 6, D = 3 gives 4.
    auto below = Shells2DWall(5, -5, 5, -0.1, 0.2);
    EXPECT_EQ(a->ClassifyConnection(*below, t), 7);
    auto belowStart = Shells2DWall(5, -0.1, 5, -5, 0.2);
    EXPECT_EQ(a->ClassifyConnection(*belowStart, t), 6);
    EXPECT_EQ(a->ClassifySides(*belowStart, t), 3);
    EXPECT_EQ(a->GetConnectionCode(*belowStart, t), 4);
}

TEST(geoShellRelations, CrossingAreaAndSharedEnds)
{
    auto a = Shells2DWall(0, 0, 10, 0, 0.2);
    auto cross = Shells2DWall(5, -5, 5, 5, 0.4);
    auto area = a->GetCrossingArea(*cross, 1e-6);
    ASSERT_TRUE(area);
    EXPECT_NEAR(std::fabs(area->GetArea()), 0.2 * 0.4, 1e-9);
    auto parallel = Shells2DWall(0, 5, 10, 5, 0.2);
    EXPECT_EQ(a->GetCrossingArea(*parallel, 1e-6), nullptr);

    auto next = Shells2DWall(10, 0, 20, 0, 0.2);
    int end = -1, otherEnd = -1;
    ASSERT_TRUE(a->SharesEndWith(*next, end, otherEnd, 1e-6));
    EXPECT_EQ(end, 1);
    EXPECT_EQ(otherEnd, 0);
    EXPECT_FALSE(a->SharesEndWith(*cross, end, otherEnd, 1e-6));
    EXPECT_TRUE(a->MidLineCrossesFaces(*cross, 1e-6));
    EXPECT_FALSE(a->MidLineCrossesFaces(*parallel, 1e-6));
}

TEST(geoShellSupport, Routines)
{
    EXPECT_EQ(GetTrapezoidPointSide(4), 0);
    EXPECT_EQ(GetTrapezoidPointSide(5), 1);
    EXPECT_TRUE(IsTrapezoidPointAtEnd(true, 2));
    EXPECT_FALSE(IsTrapezoidPointAtEnd(false, 2));
    TgeoStraightLine2D r(-1, 0, 0, 1, 0), a(-1, 3, -1, 3, 1), b(-1, 5, -1, 5, 1);
    EXPECT_EQ(ChooseNearerLine(r, a, b, 1e-6), &a);
    EXPECT_EQ(ChooseFartherLine(r, a, b, 1e-6), &b);
    EXPECT_EQ(ChooseNearerLine(r, a, a, 1e-6), &a); // a tie gives B, the same line here
    TgeoStraightLine2D parallel(-1, 0, 1, 1, 1);
    EXPECT_EQ(ChooseNearerLine(r, a, parallel, 1e-6), nullptr);
    double x = 1, y = 2;
    SwapDoubles(x, y);
    EXPECT_EQ(x, 2);

    auto square = Shells2DPoly({{0, 0}, {4, 0}, {4, 4}, {0, 4}});
    auto cut = CutCornerArc(*square, 1);
    ASSERT_TRUE(cut);
    EXPECT_GT(cut->GetCount(), 0);
    EXPECT_LT(cut->GetArea(), 16);
    EXPECT_EQ(CutCornerArc(*TgeoPolygon2D::Create(), 1), nullptr);
}

} // namespace
} // namespace sy

namespace sy
{
namespace
{

TEST(geoShell2D, NamesUsedByOtherModules)
{
    TgeoTrapecid2D t;
    t.SetFromPoints(4, TgeoPoint2D(0, 0), 0.3, TgeoPoint2D(10, 0), 5);
    TgeoShell2D shell(nullptr, true);
    shell.SetFromTrapezoid(t, 1);
    TgeoLine2D slant(-1, 5.3, 0.15, 4.7, -0.15);
    EXPECT_NEAR(shell.GetSlantLength(slant), 0.6, 1e-9);
    bool direction = false;
    auto strip = shell.GetSlantStrip(slant, direction, 1e-6);
    ASSERT_TRUE(strip);
    EXPECT_EQ(strip->Mark, direction ? 1 : 0);
    auto square = shell.GetSquareEndLine(slant, 1);
    ASSERT_TRUE(square);
    EXPECT_NEAR(square->P1.X, square->P2.X, 1e-12);
    double lo = 0, hi = 0;
    auto elevation = TgeoPolygon2D::Create();
    elevation->SetRect(0, 0, 10, 2);
    shell.SetElevationOutline(*elevation);
    ASSERT_TRUE(shell.GetFaces().GetHeightsAt(lo, hi, 4));
    EXPECT_NEAR(hi, 2, 1e-9);
}


// The refit of an elevation outline as it came from a file (in any
// orientation, from any vertex, far from the origin, with a mark): kept as
// its normalised copy while it fits the wall, else the rectangle of the
// wall's length and height, bit for bit.
TEST(geoShell2D, RefitOfAStoredElevationIsItsNormalisedCopyOrTheWallsRectangle)
{
    auto wall = Shells2DWall(0, 0, 10, 0, 0.3);
    wall->SetElevationOutline(*Shells2DPoly({{0, 0}, {10, 0}, {10, 2.5}, {0, 2.5}}));
    test::TRecordingWriter writer;
    wall->WriteData(0x10000005, writer);
    // the record ends with the elevation: present, mark, count, points; then the side flag
    auto tail = [](int mark, const std::vector<std::pair<double, double>>& points)
    {
        test::TBytes bytes;
        bytes.Bool(true).Int(mark).Int(static_cast<int32_t>(points.size()));
        for (auto [x, y] : points)
            bytes.Dbl(x).Dbl(y);
        return bytes.Bool(true).Data;
    };
    const std::string stored = tail(0, {{0, 0}, {10, 0}, {10, 2.5}, {0, 2.5}});
    ASSERT_GE(writer.Data.size(), stored.size());
    ASSERT_EQ(writer.Data.substr(writer.Data.size() - stored.size()), stored);
    const std::string head = writer.Data.substr(0, writer.Data.size() - stored.size());

    struct TCase
    {
        std::string Name;
        int Mark;
        std::vector<std::pair<double, double>> Points;
        bool Fits;
    };
    const double far = 3e6;
    std::vector<TCase> cases = {
        {"counter-clockwise", 0, {{0, 0}, {10, 0}, {10, 2.5}, {0, 2.5}}, true},
        {"from the third vertex", 0, {{10, 2.5}, {0, 2.5}, {0, 0}, {10, 0}}, true},
        {"clockwise", 0, {{0, 0}, {0, 2.5}, {10, 2.5}, {10, 0}}, true},
        {"within the tolerance", 0, {{0, 0}, {10 + 5e-5, 0}, {10 + 5e-5, 2.5}, {0, 2.5}}, true},
        {"marked", 1, {{1, 1}, {11, 1}, {11, 3.5}, {1, 3.5}}, true},
        {"far away", 0, {{far, far}, {far + 10, far}, {far + 10, far + 2.5}, {far, far + 2.5}}, true},
        {"far away, clockwise", 0, {{far, far}, {far, far + 2.5}, {far + 10, far + 2.5}, {far + 10, far}}, true},
        {"too short", 0, {{0, 0}, {8, 0}, {8, 2.5}, {0, 2.5}}, false},
        {"too low", 0, {{0, 0}, {10, 0}, {10, 2}, {0, 2}}, false},
        {"clockwise, too long", 0, {{0, 0}, {0, 2.5}, {12, 2.5}, {12, 0}}, false},
        {"a sliver", 0, {{0, 0}, {5e-5, 0}, {5e-5, 2.5}, {0, 2.5}}, false},
    };
    // Every corner first, either way round, wherever the rectangle lies
    // (its turn is found at the first of its lowest corners).
    const std::pair<const char*, std::pair<double, double>> places[] = {
        {"at 0", {0, 0}}, {"at -0", {-0.0, -0.0}}, {"below and left", {-7.25, -3}}, {"near the reach", {-999989, 999997}}};
    for (const auto& [place, at] : places)
        for (bool clockwise : {false, true})
            for (int first = 0; first < 4; ++first)
            {
                std::vector<std::pair<double, double>> corners = {{0, 0}, {10, 0}, {10, 2.5}, {0, 2.5}};
                if (clockwise)
                    std::swap(corners[1], corners[3]);
                std::vector<std::pair<double, double>> points;
                for (int i = 0; i < 4; ++i)
                {
                    auto [x, y] = corners[static_cast<size_t>((first + i) % 4)];
                    // (x + -0 keeps a -0 only where x is one)
                    points.emplace_back(x == 0 ? at.first : at.first + x, y == 0 ? at.second : at.second + y);
                }
                cases.push_back({std::string(place) + (clockwise ? ", clockwise" : ", counter-clockwise") +
                                     ", from corner " + std::to_string(first),
                                 first % 2, points, true});
            }
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TgeoShell2D read(nullptr, false);
        ASSERT_TRUE(read.ReadData(*test::MakeBlock(head + tail(c.Mark, c.Points))));
        ASSERT_EQ(read.GetLength(), 10);
        auto expected = TgeoPolygon2D::Create();
        if (c.Fits)
        {
            for (auto [x, y] : c.Points)
                expected->AppendXY(x, y);
            expected->Mark = c.Mark;
            expected->Normalize(1e-6);
        }
        else
            expected->SetRect(0, 0, 10, 2.5);
        ExpectIdenticalPolygons(*read.CalcElevationOutline(), *expected);
    }
}

// How far a line runs along the wall between its crossings with the two
// faces, for every alignment of the axis: 0 across the wall and for a line
// that never crosses a face.
TEST(geoShell2D, CrossingWidthRunsAlongTheWallBetweenTheFaces)
{
    struct TCase
    {
        const char* Name;
        TgeoLine2D Line;
        double Width;
    };
    const TCase cases[] = {
        {"across", TgeoLine2D(-1, 5, -1, 5, 1), 0},
        {"at 45 degrees", TgeoLine2D(-1, 4, -1, 6, 1), 0.3},
        {"at 45 degrees, reversed", TgeoLine2D(-1, 6, 1, 4, -1), 0.3},
        {"slanted", TgeoLine2D(-1, 6.2, 0.6, 3.8, -0.6), 0.6},
        {"along the wall", TgeoLine2D(-1, 0, 0.5, 10, 0.5), 0},
    };
    for (int alignment : {0, 1, 2})
        for (const TCase& c : cases)
        {
            SCOPED_TRACE(testing::Message() << c.Name << ", alignment " << alignment);
            auto shell = Shells2DWall(0, 0, 10, 0, 0.3, alignment);
            EXPECT_NEAR(shell->GetCrossingWidth(c.Line), c.Width, 1e-12);
        }
}

// The refit a change of the wall makes in the elevation's own storage is the
// polygon CalcElevationOutline hands out for the same wall and elevation:
// rectangles kept, stretched, lowered or shrunk to nothing, read as stored
// (orientation 0, marked) or set and normalised (orientation 1), and the
// outlines refitted by their copy (a clockwise rectangle as read, a gable,
// rectangles far away, one just beyond the reach of a kept rectangle, turned
// a little or flat, four corners with two edges along); each refitted twice.
TEST(geoShell2D, RefitInTheElevationsOwnStorageIsTheRefittedCopy)
{
    using TPoints = std::vector<std::pair<double, double>>;
    const double far = 3e6;
    const TPoints rectangle = {{0, 0}, {10, 0}, {10, 2.5}, {0, 2.5}};
    struct TCase
    {
        const char* Name;
        TPoints Points;
        int Mark;
        double EndX, Height;
    };
    const TCase cases[] = {
        {"kept", rectangle, 0, 10, 2.5},
        {"kept, marked", rectangle, 1, 10, 2.5},
        {"within the tolerance", {{0, 0}, {10 + 5e-5, 0}, {10 + 5e-5, 2.5}, {0, 2.5}}, 0, 10, 2.5},
        {"longer wall", rectangle, 0, 12, 2.5},
        {"lower wall, marked", rectangle, 1, 10, 2},
        {"no height", rectangle, 0, 10, 0},
        {"shrunk to nothing", rectangle, 0, 5e-5, 2.5},
        {"a sliver", {{0, 0}, {5e-5, 0}, {5e-5, 2.5}, {0, 2.5}}, 0, 10, 2.5},
        {"clockwise", {{0, 0}, {0, 2.5}, {10, 2.5}, {10, 0}}, 0, 11, 2.5},
        {"gable", {{0, 0}, {10, 0}, {10, 3}, {5, 5}, {0, 3}}, 0, 12, 2.5},
        {"far away", {{far, far}, {far + 10, far}, {far + 10, far + 2.5}, {far, far + 2.5}}, 0, 10, 2.5},
        {"at the edge of the reach", {{-1e6, 0}, {-999990, 0}, {-999990, 2.5}, {-1e6, 2.5}}, 0, 10, 2.5},
        {"just beyond it", {{1e6, 0}, {1e6 + 10, 0}, {1e6 + 10, 2.5}, {1e6, 2.5}}, 0, 10, 2.5},
        {"turned a little", {{0, 0}, {10, 1e-3}, {10, 2.5}, {0, 2.5}}, 0, 10, 2.5},
        {"flat", {{0, 0}, {10, 0}, {10, 1e-3}, {0, 1e-3}}, 0, 10, 2.5},
        {"two edges along", {{0, 0}, {5, 0}, {10, 0}, {10, 2.5}}, 0, 10, 2.5},
        {"at -0", {{-0.0, -0.0}, {10, -0.0}, {10, 2.5}, {-0.0, 2.5}}, 1, 10, 2.5},
    };
    auto polygon = [](const TCase& c)
    {
        auto p = TgeoPolygon2D::Create();
        for (auto [x, y] : c.Points)
            p->AppendXY(x, y);
        p->Mark = c.Mark;
        return p;
    };
    // as the plan file stores it: the record up to the elevation, then the
    // elevation (present, mark, count, points) and the side flag
    auto stored = Shells2DWall(0, 0, 10, 0, 0.3);
    test::TRecordingWriter writer;
    stored->WriteData(0x10000005, writer);
    const size_t tailSize = test::TBytes().Bool(true).Int(0).Int(0).Data.size() +
                            stored->ElevationOutline().GetCount() * 2 * sizeof(double) +
                            test::TBytes().Bool(true).Data.size();
    ASSERT_GE(writer.Data.size(), tailSize);
    const std::string head = writer.Data.substr(0, writer.Data.size() - tailSize);
    using TSetUp = std::function<std::unique_ptr<TgeoShell2D>(const TCase&)>;
    const std::pair<const char*, TSetUp> setups[] = {
        {"read",
         [&](const TCase& c)
         {
             test::TBytes bytes;
             bytes.Bool(true).Int(c.Mark).Int(static_cast<int32_t>(c.Points.size()));
             for (auto [x, y] : c.Points)
                 bytes.Dbl(x).Dbl(y);
             auto shell = std::make_unique<TgeoShell2D>(nullptr, true);
             EXPECT_TRUE(shell->ReadData(*test::MakeBlock(head + bytes.Bool(true).Data)));
             return shell;
         }},
        {"set",
         [&](const TCase& c)
         {
             auto shell = Shells2DWall(0, 0, 10, 0, 0.3);
             shell->SetElevationOutline(*polygon(c));
             return shell;
         }},
    };
    int rectangles = 0;
    for (const auto& [setupName, setUp] : setups)
        for (const TCase& c : cases)
        {
            SCOPED_TRACE(testing::Message() << setupName << ", " << c.Name);
            auto shell = setUp(c);
            SuspendShellUpdates();
            shell->SetEndLine(TgeoLine2D(-1, c.EndX, -1, c.EndX, 1));
            shell->SetHeight(c.Height);
            ResumeShellUpdates();
            for (int round = 0; round < 2; ++round)
            {
                SCOPED_TRACE(round);
                auto expected = shell->CalcElevationOutline();
                shell->UpdateElevationOutline();
                ExpectIdenticalPolygons(shell->ElevationOutline(), *expected);
                rectangles += expected->Orientation == 0;
            }
        }
    // the wall's rectangle replaced the elevation in some of them
    EXPECT_GE(rectangles, 8);
}
} // namespace
} // namespace sy

namespace sy
{

// Dropping an end's connection line refitted the elevation to the length the wall had with it:
// the outline was dropped only after the refit had measured it.
TEST(geoShellConnections, DroppedConnectionsRefitTheElevationToTheNewLength)
{
    TObject owner;
    using TStep = std::function<void(TgeoShell2D&)>;
    const std::pair<const char*, TStep> steps[] = {
        {"connections of the owner removed", [&](TgeoShell2D& s) { s.RemoveConnectionsOf(&owner); }},
        // a line along the wall meets no mid line: only the connection goes
        {"end set at a line it does not cross", [](TgeoShell2D& s) { s.SetEndLineAt(TgeoLine2D(-1, 0, 5, 1, 5)); }},
        {"end set at a line it crosses", [](TgeoShell2D& s) { s.SetEndLineAt(TgeoLine2D(-1, 11, -1, 11, 1)); }},
        {"end squared at a line along the faces", [](TgeoShell2D& s) { s.SquareEndInside(TgeoLine2D(-1, 0, 5, 1, 5)); }},
    };
    for (const auto& [name, step] : steps)
    {
        SCOPED_TRACE(name);
        auto shell = Shells2DWall(0, 0, 10, 0, 0.3);
        shell->SetHeight(2.5);
        TgeoLine2D slant(-1, 12.3, 0.15, 11.7, -0.15);
        shell->SetEndConnection(&slant, &owner, 0);
        TgeoBoundingBox2D joined;
        joined.IncludePolygon(shell->ElevationOutline());
        ASSERT_NEAR(joined.GetWidth(), 12.3, 1e-9); // along the left face
        step(*shell);
        TgeoBoundingBox2D box;
        box.IncludePolygon(shell->ElevationOutline());
        EXPECT_LT(shell->GetLength(), 11.5);
        EXPECT_NEAR(box.GetWidth(), shell->GetLength(), 1e-9);
        EXPECT_NEAR(box.GetHeight(), 2.5, 1e-9);
    }
}

} // namespace sy
