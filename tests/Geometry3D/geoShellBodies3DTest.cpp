// Wall bodies built from wall shells: the mesh builders and the boundary
// representation with openings.
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTrapecid2D.h"
#include "Geometry3D/geoBREP3D.h"
#include "Geometry3D/geoPolygon3D.h"
#include "meshChecks.h"

#include <gtest/gtest.h>

using namespace sy;
using namespace sy::meshtest;

namespace
{

constexpr double kShellBodies3DTol = 1e-6;

// A wall from (x1, y1) to (x2, y2) along its middle line, with a
// rectangular elevation of the given height over its length.
std::unique_ptr<TgeoShell2D> Wall(double x1, double y1, double x2, double y2, double thickness, double height)
{
    TgeoTrapecid2D t;
    EXPECT_TRUE(t.SetFromPoints(4, TgeoPoint2D(x1, y1), thickness, TgeoPoint2D(x2, y2), 5));
    auto shell = std::make_unique<TgeoShell2D>(nullptr, true);
    shell->SetFromTrapezoid(t, 1);
    const double length = std::hypot(x2 - x1, y2 - y1);
    shell->SetElevationOutline(*TgeoPolygon2D::CreateRect(0, 0, length, height));
    return shell;
}

void Extent(const TgeoPolyMesh3D& mesh, double lo[3], double hi[3])
{
    for (int a = 0; a < 3; ++a)
        lo[a] = 1e9, hi[a] = -1e9;
    for (int f = 0; f < mesh.Count(); ++f)
        for (int i = 0; i < mesh.GetFace(f)->Count(); ++i)
        {
            const TgeoPoint3D& p = *mesh.GetFace(f)->GetPoint(i);
            const double c[3] = {p.X, p.Y, p.Z};
            for (int a = 0; a < 3; ++a)
                lo[a] = std::min(lo[a], c[a]), hi[a] = std::max(hi[a], c[a]);
        }
}

} // namespace

TEST(ShellBodies3D, LocalBodySpansTheThicknessBehindZero)
{
    auto shell = Wall(0, 0, 10, 0, 0.3, 3);
    TgeoPolyMesh3D mesh;
    mesh.BuildFromShellLocal(*shell, nullptr, kShellBodies3DTol);
    EXPECT_EQ(WatertightFaults(mesh), "");
    EXPECT_EQ(FacesWoundAgainstNormal(mesh), 0);
    EXPECT_NEAR(Volume(mesh), 10 * 3 * 0.3, 1e-9);
    double lo[3], hi[3];
    Extent(mesh, lo, hi);
    EXPECT_NEAR(lo[2], -0.3, 1e-12);
    EXPECT_NEAR(hi[2], 0, 1e-12);
    EXPECT_NEAR(hi[1], 3, 1e-12);

    // A given outline replaces the shell's.
    auto low = TgeoPolygon2D::CreateRect(0, 0, 10, 1);
    mesh.BuildFromShellLocal(*shell, low.get(), kShellBodies3DTol);
    EXPECT_NEAR(Volume(mesh), 10 * 1 * 0.3, 1e-9);
}

TEST(ShellBodies3D, ConnectionsCutTheBodyAndItStaysClosed)
{
    for (double slant : {0.0, 0.5, -1.0})
    {
        auto shell = Wall(0, 0, 10, 0, 0.3, 3);
        TObject owner;
        // A line across the end of the wall, slanted by `slant` over the
        // wall's thickness.
        TgeoLine2D across(-1, 9 - slant, -1, 9 + slant, 1);
        shell->SetEndConnection(&across, &owner, 0);
        TgeoPolyMesh3D mesh;
        mesh.BuildFromShellLocal(*shell, nullptr, kShellBodies3DTol);
        EXPECT_EQ(WatertightFaults(mesh), "") << slant;
        EXPECT_EQ(FacesWoundAgainstNormal(mesh), 0) << slant;
        ASSERT_NE(shell->GetConnectionLine(1), nullptr) << slant;
        // The footprint is cut at the line: on average at x = 9.
        EXPECT_NEAR(Volume(mesh), 9 * 3 * 0.3, 1e-6) << slant;
    }
}

TEST(ShellBodies3D, PlacedBodyLiesOnTheWallsFootprint)
{
    auto shell = Wall(2, 1, 2, 6, 0.2, 2.5); // along the plan's y axis
    TgeoPolyMesh3D mesh;
    mesh.BuildFromShell(*shell, kShellBodies3DTol);
    EXPECT_EQ(WatertightFaults(mesh), "");
    EXPECT_EQ(FacesWoundAgainstNormal(mesh), 0);
    EXPECT_NEAR(std::fabs(Volume(mesh)), 5 * 2.5 * 0.2, 1e-9);
    double lo[3], hi[3];
    Extent(mesh, lo, hi);
    // x is plan X, z is plan Y, y is up.
    EXPECT_NEAR(lo[0], 1.9, 1e-9);
    EXPECT_NEAR(hi[0], 2.1, 1e-9);
    EXPECT_NEAR(lo[2], 1, 1e-9);
    EXPECT_NEAR(hi[2], 6, 1e-9);
    EXPECT_NEAR(lo[1], 0, 1e-9);
    EXPECT_NEAR(hi[1], 2.5, 1e-9);
}

TEST(ShellBodies3D, WallWithOneOpening)
{
    auto shell = Wall(0, 0, 10, 0, 0.3, 3);
    TgeoPolyLoops2D openings;
    openings.AddLoop(TgeoPolygon2D::CreateRect(2, 1, 4, 2.5), kShellBodies3DTol);
    TgeoBREP3D brep;
    brep.BuildFromShell(*shell, openings, kShellBodies3DTol);
    ASSERT_EQ(brep.FaceCount(), 6 + 2 + 4);
    auto mesh = brep.ToMesh();
    int holes = 0, outer = 0, reveals = 0;
    for (int f = 0; f < mesh->Count(); ++f)
    {
        const TgeoPolygon3D& face = *mesh->GetFace(f);
        (face.Classification == 1 ? holes : outer)++;
        if (f >= 8)
        {
            // Reveals face into the opening: towards its middle at local x 3,
            // height 1.75.
            double cx = 0, cy = 0;
            for (int i = 0; i < face.Count(); ++i)
                cx += face.GetPoint(i)->X / face.Count(), cy += face.GetPoint(i)->Y / face.Count();
            EXPECT_GT(face.Normal->X * (3 - cx) + face.Normal->Y * (1.75 - cy), 0) << f;
            ++reveals;
        }
    }
    EXPECT_EQ(holes, 2);
    EXPECT_EQ(outer, 10);
    EXPECT_EQ(reveals, 4);
    EXPECT_EQ(brep.GetFace(0)->InnerFaceCount(), 1);
    EXPECT_EQ(brep.GetFace(1)->InnerFaceCount(), 1);
    EXPECT_EQ(
        brep.GetFace(brep.GetFace(0)->InnerFaces->GetInteger(0))->Normal.DotProduct(brep.GetFace(0)->Normal),
        -1);
    // Holes and reveals share their corners.
    EXPECT_EQ(brep.VertexCount(), 8 + 8);
}

TEST(ShellBodies3D, ShellWithoutBodyGivesAnEmptyBREP)
{
    auto shell = Wall(0, 0, 10, 0, 0.3, 3);
    shell->SetElevationOutline(TgeoPolygon2D());
    TgeoBREP3D brep;
    TgeoPolyLoops2D openings;
    brep.BuildFromShell(*shell, openings, kShellBodies3DTol);
    EXPECT_EQ(brep.FaceCount(), 0);
}
