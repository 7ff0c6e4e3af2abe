#include "Geometry3D/geoPolygon3D.h"
#include "meshChecks.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>

using namespace sy;
using namespace sy::meshtest;

namespace
{

constexpr double kPolygon3DTol = 1e-6;

// An L-shaped outline (area 3), counter-clockwise: reflex corner at (1, 1).
std::unique_ptr<TgeoPolygon2D> LShape()
{
    auto p = std::make_unique<TgeoPolygon2D>();
    for (auto [x, y] : {std::pair{0.0, 0.0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}})
        p->AppendXY(x, y);
    return p;
}

std::unique_ptr<TgeoPolygon3D> Square(double z)
{
    auto f = std::make_unique<TgeoPolygon3D>();
    f->AddXYZ(0, 0, z);
    f->AddXYZ(1, 0, z);
    f->AddXYZ(1, 1, z);
    f->AddXYZ(0, 1, z);
    f->Normal->SetXYZ(0, 0, 1);
    return f;
}

TgeoPlane3D PlaneThrough(double px, double py, double pz, double nx, double ny, double nz)
{
    TgeoPlane3D plane;
    plane.N.SetXYZ(nx, ny, nz);
    plane.N.Normalize();
    plane.SetDistance(plane.N.X * px + plane.N.Y * py + plane.N.Z * pz);
    return plane;
}

void ExpectClosedBody(const TgeoPolyMesh3D& mesh, double volume, const char* what)
{
    EXPECT_EQ(WatertightFaults(mesh), "") << what;
    EXPECT_EQ(FacesWoundAgainstNormal(mesh), 0) << what;
    EXPECT_NEAR(Volume(mesh), volume, 1e-9) << what;
}

} // namespace

TEST(Polygon3D, BuildingCopyingAndQueries)
{
    auto f = Square(2);
    f->SetClassification(-1);
    auto c = f->Clone();
    EXPECT_EQ(c->Count(), 4);
    EXPECT_EQ(c->Classification, -1);
    EXPECT_EQ(c->Normal->Z, 1);
    c->GetPoint(0)->X = 9; // deep copy
    EXPECT_EQ(f->GetPoint(0)->X, 0);
    EXPECT_EQ(f->PrevIndex(0), 3);
    EXPECT_EQ(f->NextIndex(3), 0);
    EXPECT_EQ(f->GetPoint(4), nullptr);
    double dx, dy, dz;
    f->GetEdge(3, dx, dy, dz);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, -1);
    EXPECT_TRUE(f->ContainsXYZ(1, 1, 2 + 5e-7, kPolygon3DTol));
    EXPECT_FALSE(f->ContainsXYZ(1, 1, 2 + 2e-6, kPolygon3DTol));
    f->Clear();
    EXPECT_EQ(f->Count(), 0);
    EXPECT_EQ(f->Classification, 0);
    EXPECT_EQ(f->Normal->Z, 1); // the normal stays
}

TEST(Polygon3D, PlanesAndClassification)
{
    auto f = Square(2);
    auto stored = f->GetPlane(false);
    EXPECT_EQ(stored->N.Z, 1);
    EXPECT_EQ(stored->D, 2);
    // From the vertices: spanned by (last - v0) x (v1 - v0), against the
    // winding of a counter-clockwise face.
    auto spanned = f->GetPlane(true);
    EXPECT_NEAR(spanned->N.Z, -1, 1e-12);
    EXPECT_NEAR(spanned->D, -2, 1e-12);

    struct TCase
    {
        double PlaneZ;
        int Expected;
    };
    for (const TCase& c : {TCase{1, 1}, TCase{3, -1}, TCase{2, 0}, TCase{2 - 5e-7, 0}})
        EXPECT_EQ(f->Classify(PlaneThrough(0, 0, c.PlaneZ, 0, 0, 1), kPolygon3DTol), c.Expected) << c.PlaneZ;
    EXPECT_EQ(f->Classify(PlaneThrough(0.5, 0, 0, 1, 0, 0), kPolygon3DTol), 2);
    EXPECT_EQ(f->ClassifyBySides(PlaneThrough(0.5, 0, 0, 1, 0, 0), kPolygon3DTol), 2);

    // A face with two vertices has a plane only from its stored normal.
    TgeoPolygon3D two;
    two.AddXYZ(0, 0, 0);
    two.AddXYZ(1, 0, 0);
    two.Normal->SetXYZ(0, 1, 0);
    EXPECT_EQ(two.ComputeNormal(kPolygon3DTol), nullptr);
    EXPECT_FALSE(two.IsValid());
    EXPECT_EQ(two.GetPlane(false)->N.Y, 1);
    TgeoPolygon3D one;
    one.AddXYZ(0, 0, 0);
    EXPECT_EQ(one.GetPlane(false), nullptr);
}

TEST(Polygon3D, OwnSystemAndProjection)
{
    auto f = Square(2);
    auto system = f->GetSystem();
    EXPECT_NEAR(system->ZAxis.Z, -1, 1e-12); // the negated normal
    EXPECT_EQ(system->Origin.Z, 2);
    auto flat = f->Project2D(*f->GetGlobalToLocal());
    ASSERT_EQ(flat->GetCount(), 4);
    EXPECT_TRUE(flat->IsClockwise()); // counter-clockwise about the normal projects clockwise
    EXPECT_NEAR(flat->Vertex(0).X, 0, 1e-12);
    EXPECT_NEAR(flat->Vertex(0).Y, 0, 1e-12);
    EXPECT_FALSE(f->To2D()->IsClockwise()); // normalised

    // Back to 3D through the local-to-global matrix.
    TgeoPolygon3D back;
    back.SetFrom2D(*flat, *f->GetLocalToGlobal());
    ASSERT_EQ(back.Count(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(back.GetPoint(i)->IsEqual(*f->GetPoint(i), 1e-9)) << i;

    // A tilted face takes its longest edge as first axis.
    TgeoPolygon3D tilted;
    tilted.AddXYZ(0, 0, 0);
    tilted.AddXYZ(2, 0, 2);
    tilted.AddXYZ(2, 1, 2);
    tilted.AddXYZ(0, 1, 0);
    tilted.Normal->SetXYZ(-1, 1e-3, 1);
    tilted.Normal->Normalize();
    auto ts = tilted.GetSystem();
    EXPECT_NEAR(ts->XAxis.X, std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(ts->XAxis.Z, std::sqrt(0.5), 1e-12);
}

TEST(Polygon3D, Cleaning)
{
    TgeoPolygon3D f;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {0.0, 1e-7}, {1, 0}, {2, 0}, {2, 2}, {2, 2}, {0, 2}})
        f.AddXYZ(x, y, 0);
    f.RemoveDuplicates(kPolygon3DTol);
    EXPECT_EQ(f.Count(), 5); // (0, 1e-7) and the second (2, 2) dropped
    f.RemoveCollinear(kPolygon3DTol);
    ASSERT_EQ(f.Count(), 4); // (1, 0) lies on the bottom edge
    EXPECT_EQ(f.GetPoint(1)->X, 2);

    TgeoPolygon3D g;
    for (auto [x, y] : {std::pair{0.0, 0.0}, {1, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}})
        g.AddXYZ(x, y, 0);
    g.Clean(kPolygon3DTol);
    EXPECT_EQ(g.Count(), 4);
}

TEST(Polygon3D, FixOrientationFollowsTheStoredNormal)
{
    auto f = Square(0);
    f->FixOrientation();
    EXPECT_EQ(f->GetPoint(1)->X, 1); // already counter-clockwise: unchanged
    f->Reverse();
    f->FixOrientation();
    EXPECT_EQ(f->GetPoint(1)->X, 1); // reversed back to (0,0) (1,0) (1,1) (0,1)
    EXPECT_EQ(f->GetPoint(1)->Y, 0);
    EXPECT_EQ(f->GetPoint(2)->Y, 1);
    EXPECT_EQ(f->Normal->Z, 1); // the normal is never changed

    // A concave face: the normal comes from a convex corner.
    TgeoPolygon3D l;
    auto shape = LShape();
    for (int i = 0; i < shape->GetCount(); ++i)
        l.AddXYZ(shape->Vertex(i).X, shape->Vertex(i).Y, 0);
    l.Normal->SetXYZ(0, 0, 1);
    EXPECT_EQ(l.GetReflexVertices(kPolygon3DTol), std::vector<int>{3});
    auto n = l.ComputeNormal(kPolygon3DTol);
    ASSERT_NE(n, nullptr);
    EXPECT_NEAR(n->Z, 1, 1e-12);
    l.Normal->SetXYZ(0, 0, -1);
    l.FixOrientation();
    EXPECT_NEAR(l.ComputeNormal(kPolygon3DTol)->Z, -1, 1e-12);
}

TEST(Polygon3D, AStraightCornerGivesNoNormal)
{
    // A face whose first corner lies on the straight line of its neighbours took the null cross
    // product there as its turning, and FixOrientation reversed a face that wound the right way.
    struct Case
    {
        const char* What;
        std::vector<std::pair<double, double>> Vertices;
    } cases[] = {
        {"straight first corner", {{1, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}},
        {"straight first two corners", {{1, 0}, {1.5, 0}, {2, 0}, {2, 2}, {0, 2}, {0, 0}}},
    };
    for (const auto& c : cases)
    {
        TgeoPolygon3D f;
        for (auto [x, y] : c.Vertices)
            f.AddXYZ(x, y, 0);
        f.Normal->SetXYZ(0, 0, 1);
        auto n = f.ComputeNormal(kPolygon3DTol);
        ASSERT_NE(n, nullptr) << c.What;
        EXPECT_NEAR(n->Z, 1, 1e-12) << c.What;
        f.FixOrientation();
        EXPECT_EQ(f.GetPoint(1)->X, c.Vertices[1].first) << c.What; // counter-clockwise already: kept
        EXPECT_EQ(f.GetPoint(1)->Y, c.Vertices[1].second) << c.What;
    }
    // only straight corners: no normal at all
    TgeoPolygon3D flat;
    for (double x : {0.0, 1.0, 2.0})
        flat.AddXYZ(x, 0, 0);
    EXPECT_EQ(flat.ComputeNormal(kPolygon3DTol), nullptr);
}

TEST(Polygon3D, ReflexVerticesOfALargeFaceAreFoundInOnePass)
{
    // Regression: every vertex asked the whole outline for its winding, so a
    // brick outline of some ten thousand vertices, as a damaged plan file may
    // carry, froze the 3D view for minutes while its body was built.
    constexpr int kCount = 60000;
    for (const bool reversed : {false, true})
    {
        TgeoPolygon3D star;
        for (int i = 0; i < kCount; ++i)
        {
            const double a = (reversed ? -i : i) * 2 * 3.14159265358979 / kCount;
            const double r = i % 2 ? 1.0 : 1.3; // every inner point is a reflex corner
            star.AddXYZ(r * std::cos(a), r * std::sin(a), 0);
        }
        star.Normal->SetXYZ(0, 0, 1);
        const auto start = std::chrono::steady_clock::now();
        const std::vector<int> reflex = star.GetReflexVertices(kPolygon3DTol);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ASSERT_EQ(static_cast<int>(reflex.size()), kCount / 2) << reversed;
        EXPECT_EQ(reflex.front() % 2, 1) << reversed;
        EXPECT_LT(seconds, 2.0) << reversed;
    }
}

TEST(Polygon3D, SetFromPolygon2DAndQuadPlaceByAxis)
{
    auto rect = TgeoPolygon2D::CreateRect(0, 0, 2, 1);
    struct TCase
    {
        int Axis;
        double Direction;
        double NX, NY, NZ;
    };
    const TCase cases[] = {{0, 1, 0, 0, 1}, {0, -1, 0, 0, -1}, {1, 1, 0, 1, 0}, {2, -2, -1, 0, 0}};
    for (const TCase& c : cases)
    {
        TgeoPolygon3D f;
        f.SetFromPolygon2D(*rect, c.Axis, 5, c.Direction);
        ASSERT_EQ(f.Count(), 4);
        EXPECT_EQ(f.Normal->X, c.NX);
        EXPECT_EQ(f.Normal->Y, c.NY);
        EXPECT_EQ(f.Normal->Z, c.NZ);
        const double level = c.Axis == 0   ? f.GetPoint(2)->Z
                             : c.Axis == 1 ? f.GetPoint(2)->Y
                                           : f.GetPoint(2)->X;
        EXPECT_EQ(level, 5) << c.Axis;
    }
    TgeoPolygon3D q;
    q.SetQuad(TgeoPoint2D(0, 0), TgeoPoint2D(2, 0), 1, 3, 1);
    ASSERT_EQ(q.Count(), 4);
    EXPECT_EQ(q.GetPoint(2)->X, 2);
    EXPECT_EQ(q.GetPoint(2)->Y, 3);
    EXPECT_EQ(q.GetPoint(2)->Z, 0);
    EXPECT_NEAR(q.Normal->Z, -1, 1e-12); // (dy, 0, -dx): an edge along +x faces -y in 2D, -z here
}

TEST(PolyMesh3D, BuildersMakeClosedConsistentBodies)
{
    struct TCase
    {
        const char* Name;
        std::function<void(TgeoPolyMesh3D&, TgeoPolygon2D&)> Build;
        double Volume;
    };
    const TCase cases[] = {
        {"prism", [](TgeoPolyMesh3D& m, TgeoPolygon2D& o) { m.BuildPrism(o, 2); }, 6},
        {"extrude z", [](TgeoPolyMesh3D& m, TgeoPolygon2D& o) { m.ExtrudeZ(o, 0, 1); }, 3},
        {"extrude z downwards", [](TgeoPolyMesh3D& m, TgeoPolygon2D& o) { m.ExtrudeZ(o, 1, -1); }, 6},
        {"extrude axis 0", [](TgeoPolyMesh3D& m, TgeoPolygon2D& o) { m.Extrude(o, 0, 0, 2, kPolygon3DTol); },
         6},
        {"extrude axis 1", [](TgeoPolyMesh3D& m, TgeoPolygon2D& o) { m.Extrude(o, 1, 3, 1, kPolygon3DTol); },
         6},
        {"extrude axis 2", [](TgeoPolyMesh3D& m, TgeoPolygon2D& o) { m.Extrude(o, 2, -1, 0, kPolygon3DTol); },
         3},
    };
    for (const TCase& c : cases)
    {
        auto outline = LShape();
        TgeoPolyMesh3D mesh;
        c.Build(mesh, *outline);
        EXPECT_EQ(mesh.Count(), 8) << c.Name;
        ExpectClosedBody(mesh, c.Volume, c.Name);
    }
}

TEST(PolyMesh3D, ExtrudeRangeKinds)
{
    for (int kind = 0; kind < 6; ++kind)
    {
        auto outline = TgeoPolygon2D::CreateRect(0, 0, 1, 1);
        TgeoPolyMesh3D mesh;
        mesh.ExtrudeRange(*outline, kind, 10, 4, kPolygon3DTol);
        ExpectClosedBody(mesh, 4, "extrude range");
        // The extent along the axis: [6, 10] for even kinds, [10, 14] for odd.
        double lo = 1e9, hi = -1e9;
        for (int f = 0; f < mesh.Count(); ++f)
            for (int i = 0; i < mesh.GetFace(f)->Count(); ++i)
            {
                const TgeoPoint3D& p = *mesh.GetFace(f)->GetPoint(i);
                const double a = kind / 2 == 0 ? p.Z : kind / 2 == 1 ? p.Y : p.X;
                lo = std::min(lo, a);
                hi = std::max(hi, a);
            }
        EXPECT_EQ(lo, kind % 2 == 0 ? 6 : 10) << kind;
        EXPECT_EQ(hi, kind % 2 == 0 ? 10 : 14) << kind;
    }
}

TEST(PolyMesh3D, BoxClippedByItsMidPlane)
{
    auto outline = TgeoPolygon2D::CreateRect(0, 0, 2, 2);
    TgeoPolyMesh3D mesh;
    mesh.BuildPrism(*outline, 2);
    const TgeoPlane3D plane = PlaneThrough(1, 0, 0, 1, 0, 0);
    mesh.ClipByPlane(plane, kPolygon3DTol);
    // Bottom, top, three trimmed sides, the side at x = 2, and the cap; the
    // side at x = 0 is gone.
    EXPECT_EQ(mesh.Count(), 6);
    ExpectClosedBody(mesh, 4, "half box");
    int caps = 0;
    for (int f = 0; f < mesh.Count(); ++f)
    {
        const TgeoPolygon3D& face = *mesh.GetFace(f);
        for (int i = 0; i < face.Count(); ++i)
            EXPECT_GE(face.GetPoint(i)->X, 1 - 1e-9);
        if (face.Normal->X < -0.5)
        {
            ++caps;
            EXPECT_EQ(face.Count(), 4);
            EXPECT_EQ(face.Classification, 0);
        }
    }
    EXPECT_EQ(caps, 1);
}

TEST(PolyMesh3D, ClipByAPlaneOutsideOrThroughACorner)
{
    auto outline = LShape();
    TgeoPolyMesh3D mesh;
    mesh.BuildPrism(*outline, 1);
    mesh.ClipByPlane(PlaneThrough(-1, 0, 0, 1, 0, 0), kPolygon3DTol); // all in front
    EXPECT_EQ(mesh.Count(), 8);
    // The concave body cut across both arms leaves two pieces, each capped.
    mesh.ClipByPlane(PlaneThrough(0, 0, 0.5, 0, 0, 1), kPolygon3DTol);
    ExpectClosedBody(mesh, 1.5, "upper half of the L");
    mesh.ClipByPlane(PlaneThrough(0, 5, 0, 0, 1, 0), kPolygon3DTol); // all behind
    EXPECT_EQ(mesh.Count(), 0);
}

TEST(PolyMesh3D, SetFromSectionsNeedsThreeSections)
{
    TgeoSectionList3D sections(true);
    const TgeoPoint3D a(0, 0, 0), b(1, 0, 0), c(1, 1, 0);
    sections.AddUnique(std::make_unique<TgeoSection3D>(a, 0, b), kPolygon3DTol);
    sections.AddUnique(std::make_unique<TgeoSection3D>(c, 0, b), kPolygon3DTol);
    TgeoPolygon3D f;
    f.SetFromSections(sections, kPolygon3DTol);
    EXPECT_EQ(f.Count(), 0);
    sections.AddUnique(std::make_unique<TgeoSection3D>(c, 0, a), kPolygon3DTol);
    f.SetFromSections(sections, kPolygon3DTol);
    EXPECT_EQ(f.Count(), 3); // a, b, then c through the reversed second section
    EXPECT_TRUE(f.GetPoint(2)->IsEqual(c, kPolygon3DTol));
    sections.RemoveUsed();
    EXPECT_TRUE(sections.IsEmpty());
}

TEST(PolyMesh3D, TransformKeepsTheWindingAboutTheNormals)
{
    auto outline = LShape();
    TgeoPolyMesh3D mesh;
    mesh.BuildPrism(*outline, 1);
    EXPECT_NEAR(mesh.System->Origin.Z, 0.5, 1e-12);
    TgeoMatrix3D m;
    m.RotateY(0.7);
    m.Translate(3, 4, 5);
    mesh.Transform(m);
    ExpectClosedBody(mesh, 3, "moved prism");
    mesh.Translate(1, 0, 0);
    ExpectClosedBody(mesh, 3, "moved prism");
}

TEST(PolyMesh3D, RandomVerticalClipsKeepTheClippedFootprintTimesTheHeight)
{
    // Oracle: the part of a prism in front of a vertical plane is the prism
    // of its outline clipped by the plane's trace, a half-plane clip of a
    // polygon (its area is right for concave outlines too).
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> u(-1, 1);
    for (int round = 0; round < 200; ++round)
    {
        auto outline = LShape();
        const double dx = u(rng), dy = u(rng), s = 1 + u(rng) * 0.5;
        TgeoPolygon2D moved;
        for (int i = 0; i < outline->GetCount(); ++i)
            moved.AppendXY(outline->Vertex(i).X * s + dx, outline->Vertex(i).Y * s + dy);
        const double angle = u(rng) * M_PI;
        const double nx = std::cos(angle), ny = std::sin(angle);
        const double px = u(rng) + 1, py = u(rng) + 1;
        // Half-plane clip in 2D: keep n·(p - point) > 0.
        std::vector<std::pair<double, double>> kept;
        int crossings = 0;
        const int n = moved.GetCount();
        for (int i = 0; i < n; ++i)
        {
            const TgeoPoint2D& a = moved.Vertex(i);
            const TgeoPoint2D& b = moved.Vertex((i + 1) % n);
            const double da = nx * (a.X - px) + ny * (a.Y - py), db = nx * (b.X - px) + ny * (b.Y - py);
            if (da > 0)
                kept.emplace_back(a.X, a.Y);
            if ((da > 0) != (db > 0))
            {
                ++crossings;
                const double t = da / (da - db);
                kept.emplace_back(a.X + t * (b.X - a.X), a.Y + t * (b.Y - a.Y));
            }
        }
        double area = 0;
        for (size_t i = 0; i < kept.size(); ++i)
        {
            const auto& a = kept[i];
            const auto& b = kept[(i + 1) % kept.size()];
            area += a.first * b.second - b.first * a.second;
        }
        area = std::fabs(area) / 2;

        TgeoPolyMesh3D mesh;
        mesh.BuildPrism(moved, 0.5);
        mesh.ClipByPlane(PlaneThrough(px, py, 0, nx, ny, 0), kPolygon3DTol);
        EXPECT_NEAR(Volume(mesh), area * 0.5, 1e-9) << round;
        // A face cut into two parts stays one face whose outline runs along
        // the cut between them, so the edges match only for single cuts.
        if (mesh.Count() > 0 && crossings <= 2)
        {
            EXPECT_EQ(WatertightFaults(mesh), "") << round;
            EXPECT_EQ(FacesWoundAgainstNormal(mesh), 0) << round;
        }
    }
}
