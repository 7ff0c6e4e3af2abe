/*
 * These tests pin down the numeric and stored behaviour of the 3D point, coordinate system, line
 * and plane types. Most build a small case by hand, call one operation and compare the result with
 * values that can be worked out on paper, to 1e-12. The storage test instead compares recorded
 * bytes and then reads the same bytes back. The plane tests share a helper that makes horizontal
 * planes, so signed distances there reduce to differences in Z.
 */
#include "Geometry3D/geoPrimitives3D.h"

#include "Geometry2D/geoLine2D.h"
#include "syFieldBytes.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sy
{
namespace
{

void ExpectXYZ(const TgeoPoint3D& p, double x, double y, double z)
{
    EXPECT_NEAR(p.X, x, 1e-12);
    EXPECT_NEAR(p.Y, y, 1e-12);
    EXPECT_NEAR(p.Z, z, 1e-12);
}

void ExpectXYZ(const TgeoVector3D& p, double x, double y, double z)
{
    EXPECT_NEAR(p.X, x, 1e-12);
    EXPECT_NEAR(p.Y, y, 1e-12);
    EXPECT_NEAR(p.Z, z, 1e-12);
}

TEST(Point3D, AddUniqueInOwningAndPlainLists)
{
    TgeoPointList3D owning(true);
    EXPECT_TRUE(owning.AddUnique(new TgeoPoint3D(1, 2, 3), 1e-6));
    // Within the tolerance: refused and freed (the sanitizer sees a leak otherwise).
    EXPECT_FALSE(owning.AddUnique(new TgeoPoint3D(1 + 1e-7, 2, 3), 1e-6));
    EXPECT_EQ(owning.Count(), 1);
    // The new X differs from the stored one by 2e-6, twice the tolerance, so this point counts as
    // distinct.
    EXPECT_TRUE(owning.AddUnique(new TgeoPoint3D(1 + 2e-6, 2, 3), 1e-6));
    EXPECT_EQ(owning.Count(), 2);

    // Both points live on the stack, so the list must be a non-owning one; an owning list would
    // try to delete them.
    TgeoPoint3D a(0, 0, 0), b(0, 0, 0);
    TgeoPointList3D plain(false);
    EXPECT_TRUE(plain.AddUnique(&a, 1e-6));
    EXPECT_FALSE(plain.AddUnique(&b, 1e-6)); // not freed: not owned
    EXPECT_EQ(plain.GetPoint(0), &a);
}

TEST(System3D, AxesAndMatrices)
{
    TgeoSystem3D s;
    // Lengths 2 and 3 are normalised away, and Z is X cross Y: (1,0,0) x (0,0,-1) = (0,1,0).
    s.SetAxes(TgeoVector3D(2, 0, 0), TgeoVector3D(0, 0, -3));
    ExpectXYZ(s.XAxis, 1, 0, 0);
    ExpectXYZ(s.YAxis, 0, 0, -1);
    ExpectXYZ(s.ZAxis, 0, 1, 0);
    s.Translate(5, 6, 7);

    double x = 1, y = 2, z = 3;
    // Origin + 1*X + 2*Y + 3*Z gives (5+1, 6+3, 7-2). The arguments are overwritten in place, so
    // the inverse call below starts from this result and must return to (1, 2, 3).
    s.GetLocalToGlobal()->TransformPoint(x, y, z);
    EXPECT_NEAR(x, 6, 1e-12);
    EXPECT_NEAR(y, 9, 1e-12);
    EXPECT_NEAR(z, 5, 1e-12);
    s.GetGlobalToLocal()->TransformPoint(x, y, z);
    EXPECT_NEAR(x, 1, 1e-12);
    EXPECT_NEAR(y, 2, 1e-12);
    EXPECT_NEAR(z, 3, 1e-12);

    TgeoSystem3D parallel;
    // Parallel axes span no plane; their cross product is null and must stay null rather than
    // become NaN through a division by its length.
    parallel.SetAxes(TgeoVector3D(1, 0, 0), TgeoVector3D(2, 0, 0));
    ExpectXYZ(parallel.ZAxis, 0, 0, 0);
}

TEST(System3D, TransformKeepsScaledAxes)
{
    TgeoSystem3D s;
    s.Reset();
    s.Translate(1, 0, 0);
    TgeoMatrix3D scale;
    scale.SetElement(0, 0, 2);
    scale.SetElement(1, 1, 3);
    // The axes are transformed but not normalised again, so the scale factors 2 and 3 remain as
    // their lengths.
    s.Transform(scale);
    ExpectXYZ(s.Origin, 2, 0, 0);
    ExpectXYZ(s.XAxis, 2, 0, 0);
    ExpectXYZ(s.YAxis, 0, 3, 0);
    ExpectXYZ(s.ZAxis, 0, 0, 1);
}

TEST(System3D, StoredForm)
{
    TgeoSystem3D s;
    s.Reset();
    s.Translate(1, 2, 3);
    test::TBytes expected;
    // Layout: a leading int, then origin, X, Y and Z axes, each with its own leading int before
    // three doubles.
    expected.Int(1).Int(1).Dbl(1).Dbl(2).Dbl(3);
    expected.Int(1).Dbl(1).Dbl(0).Dbl(0).Int(1).Dbl(0).Dbl(1).Dbl(0).Int(1).Dbl(0).Dbl(0).Dbl(1);
    test::TRecordingWriter writer;
    s.WriteData(7, writer);
    EXPECT_EQ(writer.Data, expected.Data);

    TgeoSystem3D read;
    auto block = test::MakeBlock(expected.Data);
    ASSERT_TRUE(read.ReadData(*block));
    ExpectXYZ(read.Origin, 1, 2, 3);
    ExpectXYZ(read.ZAxis, 0, 0, 1);
    // Four bytes short, the last axis is incomplete, and the read has to report failure.
    auto truncated = test::MakeBlock(expected.Data.substr(0, expected.Data.size() - 4));
    EXPECT_FALSE(read.ReadData(*truncated));

    TgeoPoint3D p;
    // The leading int is 0 here instead of 1, and the coordinates must still be read.
    auto pointBlock = test::MakeBlock(test::TBytes().Int(0).Dbl(-1).Dbl(-2).Dbl(-3).Data);
    ASSERT_TRUE(p.ReadData(*pointBlock));
    ExpectXYZ(p, -1, -2, -3);
}

TEST(Line3D, DirectionPointsAndProjection)
{
    TgeoLine3D line;
    line.SetPointDirection(1, 1, 1, 0, 3, 4);
    double dx, dy, dz;
    line.GetDirection(dx, dy, dz, true);
    EXPECT_NEAR(dy, 0.6, 1e-12);
    EXPECT_NEAR(dz, 0.8, 1e-12);
    // With true the parameter is a fraction of the segment: half of (0,3,4) added to (1,1,1).
    ExpectXYZ(*line.PointAt(true, 0.5), 1, 2.5, 3);
    ExpectXYZ(*line.PointAt(false, 5), 1, 4, 5); // a distance along the unit direction

    TgeoMatrix3D m;
    m.Translate(10, 0, 0);
    // The matrix is applied first and Z is then dropped: the ends become (11,1) and (11,4).
    auto flat = line.Project(m);
    EXPECT_EQ(flat->Tag, -1);
    EXPECT_DOUBLE_EQ(flat->P1.X, 11);
    EXPECT_DOUBLE_EQ(flat->P2.Y, 4);
}

// The first vector cross the second gives the normal (0,0,1), so D equals the height; swapping
// them would turn every sign below.
TgeoPlane3D GroundPlane(double height)
{
    TgeoPlane3D plane;
    plane.SetFromPointAndVectors(TgeoPoint3D(0, 0, height), TgeoVector3D(1, 0, 0), TgeoVector3D(0, 1, 0));
    return plane;
}

TEST(Plane3D, DistancesSidesAndEquality)
{
    TgeoPlane3D plane = GroundPlane(2);
    ExpectXYZ(plane.N, 0, 0, 1);
    EXPECT_DOUBLE_EQ(plane.D, 2);
    EXPECT_DOUBLE_EQ(plane.SignedDistanceXYZ(5, 5, 5), 3);
    EXPECT_EQ(plane.Side(TgeoPoint3D(0, 0, 2.5), 1e-6), 1);
    EXPECT_EQ(plane.Side(TgeoPoint3D(0, 0, 1), 1e-6), -1);
    EXPECT_EQ(plane.Side(TgeoPoint3D(0, 0, 2.5), 0.5), 0); // exactly at the tolerance

    TgeoPlane3D flipped = GroundPlane(2);
    flipped.Flip();
    EXPECT_FALSE(plane.IsEqual(flipped, 1e-6));
    // Flipping negates N and D together, which describes the same points. Equality respects the
    // orientation, coplanarity ignores it.
    EXPECT_TRUE(plane.IsCoplanar(flipped, 1e-6));
    EXPECT_FALSE(plane.IsCoplanar(GroundPlane(3), 1e-6));
    ExpectXYZ(*plane.GetPointOnPlane(), 0, 0, 2);
}

TEST(Plane3D, IntersectLine)
{
    TgeoPlane3D plane = GroundPlane(0);
    TgeoLine3D parallel(TgeoPoint3D(0, 0, 1), TgeoPoint3D(5, 0, 1));
    EXPECT_EQ(plane.IntersectLine(parallel), nullptr);
    // Both ends above: the point on the extended line.
    TgeoLine3D above(TgeoPoint3D(0, 0, 2), TgeoPoint3D(1, 0, 1));
    // Z falls from 2 to 1 over the segment, so zero is reached at parameter 2, hence x = 2.
    auto p = plane.IntersectLine(above);
    ASSERT_TRUE(p);
    ExpectXYZ(*p, 2, 0, 0);
}

TEST(Plane3D, IntersectPlane)
{
    TgeoPlane3D ground = GroundPlane(1);
    TgeoPlane3D wall;
    wall.SetFromPointAndVectors(TgeoPoint3D(3, 0, 0), TgeoVector3D(0, 1, 0), TgeoVector3D(0, 0, 1));
    auto line = ground.IntersectPlane(wall, 1e-6);
    ASSERT_TRUE(line);
    // Where the end points lie along the line is left open; they only have to satisfy both planes.
    for (const TgeoPoint3D* p : {&line->Start, &line->End})
    {
        EXPECT_NEAR(ground.SignedDistance(*p), 0, 1e-12);
        EXPECT_NEAR(wall.SignedDistance(*p), 0, 1e-12);
    }
    // The direction may run either way along Y, so only its size is checked.
    EXPECT_NEAR(std::fabs(line->GetDY()), 1, 1e-12);

    EXPECT_EQ(ground.IntersectPlane(GroundPlane(5), 1e-6), nullptr);
    // Coincident planes share no single line and give null, just as separate parallel ones do.
    EXPECT_EQ(ground.IntersectPlane(GroundPlane(1), 1e-6), nullptr);
}

TEST(Plane3D, ClipSegmentCases)
{
    TgeoPlane3D plane = GroundPlane(0);
    struct Case
    {
        // The Z values of the two ends, followed by the expected outcome; startZ and endZ are
        // ignored when result is false.
        double z1, z2;
        bool result;
        int code;
        double startZ, endZ;
    } cases[] = {
        {1, 2, true, -1, 1, 2},    // wholly positive
        {1, 0, true, -1, 1, 0},    // end on the plane
        {2, -2, true, 1, 2, 0},    // end cut
        {0, 1, true, -1, 0, 1},    // start on the plane
        {-2, 2, true, 0, 0, 2},    // start cut
        {0, 0, true, 2, 0, 0},     // in the plane
        {-1, -2, false, -1, 0, 0}, // wholly negative
        {0, -1, false, -1, 0, 0},  // on the plane, then negative
    };
    for (const Case& c : cases)
    {
        // 99 matches no expected code, so a case in which ClipSegment leaves the output unset
        // fails, including those that return null.
        int code = 99;
        auto r = plane.ClipSegment(TgeoPoint3D(0, 0, c.z1), TgeoPoint3D(4, 0, c.z2), code, 1e-6);
        EXPECT_EQ(code, c.code) << c.z1 << " " << c.z2;
        ASSERT_EQ(r != nullptr, c.result) << c.z1 << " " << c.z2;
        if (r)
        {
            EXPECT_NEAR(r->Start.Z, c.startZ, 1e-12);
            EXPECT_NEAR(r->End.Z, c.endZ, 1e-12);
        }
    }
}

} // namespace
} // namespace sy
