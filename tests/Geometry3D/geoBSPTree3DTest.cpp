#include "Geometry3D/geoBSPTree3D.h"
#include "meshChecks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace sy;
using namespace sy::meshtest;

namespace
{

constexpr double kBSPTree3DTol = 1e-6;

std::unique_ptr<TgeoPolyMesh3D> Box(double x1, double y1, double z1, double x2, double y2, double z2)
{
    auto mesh = std::make_unique<TgeoPolyMesh3D>();
    auto rect = TgeoPolygon2D::CreateRect(x1, y1, x2, y2);
    mesh->ExtrudeZ(*rect, z1, z2);
    return mesh;
}

std::unique_ptr<TgeoPolygon3D> Quad(std::initializer_list<std::array<double, 3>> points, double nx, double ny,
                                    double nz)
{
    auto f = std::make_unique<TgeoPolygon3D>();
    for (const auto& p : points)
        f->AddXYZ(p[0], p[1], p[2]);
    f->Normal->SetXYZ(nx, ny, nz);
    return f;
}

// Faces of the mesh lying in the plane coordinate[axis] = value whose normal
// points along +direction of that axis.
int FacesAt(const TgeoPolyMesh3D& mesh, int axis, double value, double direction)
{
    int n = 0;
    for (int f = 0; f < mesh.Count(); ++f)
    {
        const TgeoPolygon3D& face = *mesh.GetFace(f);
        const double c[3] = {face.Normal->X, face.Normal->Y, face.Normal->Z};
        if (c[axis] * direction < 0.99)
            continue;
        bool inPlane = true;
        for (int i = 0; i < face.Count(); ++i)
        {
            const TgeoPoint3D& p = *face.GetPoint(i);
            const double v[3] = {p.X, p.Y, p.Z};
            inPlane = inPlane && std::fabs(v[axis] - value) < 1e-9;
        }
        n += inPlane ? 1 : 0;
    }
    return n;
}

} // namespace

TEST(BSPTree3D, EmptyTreeClassifiesEverythingOutside)
{
    TgeoBSPTree3D tree;
    auto face = Quad({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, 0, 0, 1);
    TgeoBSPFaceList3D out(true);
    tree.ClipPolygon(*face, out, kBSPTree3DTol);
    ASSERT_EQ(out.Count(), 1);
    EXPECT_EQ(out.GetFace(0)->Classification, 1);
    EXPECT_EQ(out.GetFace(0)->Count(), 3);
    tree.Clear();
    EXPECT_EQ(dynamic_cast<TgeoBSPRegion3D*>(tree.Root.get())->Value, 0);
}

TEST(BSPTree3D, ClassifiesAgainstABox)
{
    auto box = Box(0, 0, 0, 2, 2, 2);
    TgeoBSPTree3D tree;
    tree.Build(*box, kBSPTree3DTol);
    struct TCase
    {
        const char* Name;
        std::unique_ptr<TgeoPolygon3D> Face;
        double InsideArea, OnArea, OutsideArea;
    };
    auto area = [](const TgeoPolygon3D& f) { return std::fabs(f.To2D()->GetArea()); };
    TCase cases[] = {
        {"inside", Quad({{0.5, 0.5, 1}, {1.5, 0.5, 1}, {1.5, 1.5, 1}, {0.5, 1.5, 1}}, 0, 0, 1), 1, 0, 0},
        {"outside", Quad({{3, 0, 1}, {4, 0, 1}, {4, 1, 1}, {3, 1, 1}}, 0, 0, 1), 0, 0, 1},
        {"spanning", Quad({{1, 0.5, 1}, {3, 0.5, 1}, {3, 1.5, 1}, {1, 1.5, 1}}, 0, 0, 1), 1, 0, 1},
        {"half on the top face", Quad({{1, 1, 2}, {3, 1, 2}, {3, 3, 2}, {1, 3, 2}}, 0, 0, 1), 0, 1, 3},
    };
    for (TCase& c : cases)
    {
        TgeoBSPFaceList3D out(true);
        tree.ClipPolygon(*c.Face, out, kBSPTree3DTol);
        double inside = 0, on = 0, outside = 0;
        for (int i = 0; i < out.Count(); ++i)
        {
            const TgeoPolygon3D& p = *out.GetFace(i);
            (p.Classification == -1 ? inside : p.Classification == 0 ? on : outside) += area(p);
        }
        EXPECT_NEAR(inside, c.InsideArea, 1e-9) << c.Name;
        EXPECT_NEAR(on, c.OnArea, 1e-9) << c.Name;
        EXPECT_NEAR(outside, c.OutsideArea, 1e-9) << c.Name;
    }
}

TEST(BSPTree3D, SpanningFaceWhosePlaneMissesTheNodeGivesNoPieces)
{
    auto floor = Quad({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 0, 0, 1);
    TgeoBSPNode3D node(*floor);
    // Vertices standing across z = 0, but a stored normal parallel to the
    // node's: the two planes do not meet.
    auto wall = Quad({{0, 0, -1}, {1, 0, -1}, {1, 0, 1}, {0, 0, 1}}, 0, 0, 1);
    EXPECT_EQ(wall->Classify(*node.Plane, kBSPTree3DTol), 2);
    TgeoBSPFaceList3D pieces(true);
    node.SplitPolygon(*wall, pieces, kBSPTree3DTol);
    EXPECT_EQ(pieces.Count(), 0);

    wall->Normal->SetXYZ(0, -1, 0);
    node.SplitPolygon(*wall, pieces, kBSPTree3DTol);
    ASSERT_EQ(pieces.Count(), 2);
    EXPECT_EQ(pieces.GetFace(0)->Classification + pieces.GetFace(1)->Classification,
              0); // one above, one below
}

TEST(BSPTree3D, ClipLineAgainstANode)
{
    auto floor = Quad({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 0, 0, 1);
    TgeoBSPNode3D node(*floor);
    TgeoLineList3D lines;
    node.ClipLine(TgeoLine3D(TgeoPoint3D(0.5, 0.5, -1), TgeoPoint3D(0.5, 0.5, 1)), lines, kBSPTree3DTol);
    ASSERT_EQ(lines.Count(), 2);
    EXPECT_EQ(lines.GetLine(0)->Tag, -1); // below: behind the face
    EXPECT_NEAR(lines.GetLine(0)->End.Z, 0, 1e-12);
    EXPECT_EQ(lines.GetLine(1)->Tag, 1);

    // In the plane: the part over the face is kept as on-face (tag 1), the
    // rest goes to both sides.
    TgeoLineList3D inPlane;
    node.ClipLine(TgeoLine3D(TgeoPoint3D(0.5, 0.5, 0), TgeoPoint3D(2, 0.5, 0)), inPlane, kBSPTree3DTol);
    double tagged1 = 0;
    int back = 0;
    for (int i = 0; i < inPlane.Count(); ++i)
    {
        const TgeoLine3D& l = *inPlane.GetLine(i);
        const double len = std::fabs(l.End.X - l.Start.X);
        if (l.Tag == 1)
            tagged1 += len;
        else
            ++back;
    }
    EXPECT_NEAR(tagged1, 0.5 + 1.0, 1e-9); // on the face, plus the outside part copied by the front region
    EXPECT_EQ(back, 1);                    // the outside part as seen by the back region
}

TEST(BooleanMeshing3D, SubtractingAFarCutterLeavesTheBody)
{
    auto a = Box(0, 0, 0, 2, 1, 1);
    auto b = Box(5, 5, 5, 6, 6, 6);
    auto r = a->Subtract(*b, kBSPTree3DTol);
    EXPECT_EQ(r->Count(), 6);
    EXPECT_NEAR(Volume(*r), 2, 1e-9);
    EXPECT_EQ(WatertightFaults(*r), "");
    EXPECT_EQ(a->Count(), 6); // operands unchanged
    EXPECT_EQ(b->Count(), 6);
}

TEST(BooleanMeshing3D, GrooveAcrossABrick)
{
    auto brick = Box(0, 0, 0, 4, 2, 1);
    auto cutter = Box(1.5, -1, 0.5, 2.5, 3, 2);
    auto r = brick->Subtract(*cutter, kBSPTree3DTol);
    EXPECT_NEAR(Volume(*r), 8 - 1 * 2 * 0.5, 1e-9);
    EXPECT_EQ(FacesWoundAgainstNormal(*r), 0);
    // The cutter's faces inside the brick, turned to face into the groove.
    EXPECT_EQ(FacesAt(*r, 0, 1.5, 1), 1);
    EXPECT_EQ(FacesAt(*r, 0, 2.5, -1), 1);
    EXPECT_EQ(FacesAt(*r, 2, 0.5, 1), 1);
    EXPECT_EQ(FacesAt(*r, 2, 1, 1), 2); // the top on both sides of the groove
}

TEST(BooleanMeshing3D, TunnelThroughABrick)
{
    auto brick = Box(0, 0, 0, 4, 2, 1);
    auto cutter = Box(1.5, 0.5, -1, 2.5, 1.5, 2);
    auto r = brick->Subtract(*cutter, kBSPTree3DTol);
    EXPECT_NEAR(Volume(*r), 8 - 1, 1e-9);
    EXPECT_EQ(FacesWoundAgainstNormal(*r), 0);
    // Four tunnel walls facing into the tunnel.
    EXPECT_EQ(FacesAt(*r, 0, 1.5, 1), 1);
    EXPECT_EQ(FacesAt(*r, 0, 2.5, -1), 1);
    EXPECT_EQ(FacesAt(*r, 1, 0.5, 1), 1);
    EXPECT_EQ(FacesAt(*r, 1, 1.5, -1), 1);
    EXPECT_EQ(FacesAt(*r, 2, 0, 1), 0); // no face closes the tunnel
}

TEST(BooleanMeshing3D, UnionFacesMergesTouchingCoplanarFaces)
{
    TgeoBSPFaceList3D faces(true);
    faces.Add(Quad({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 0, 0, 1));
    faces.Add(Quad({{1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}}, 0, 0, 1));
    faces.Add(Quad({{0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}}, 0, 0, 1)); // another plane
    auto mesh = TgeoBooleanMeshing3D::UnionFaces(faces, kBSPTree3DTol);
    ASSERT_EQ(mesh->Count(), 2);
    EXPECT_EQ(mesh->GetFace(0)->Count(), 4); // the 2 x 1 rectangle
    EXPECT_NEAR(std::fabs(mesh->GetFace(0)->To2D()->GetArea()), 2, 1e-9);
    EXPECT_EQ(FacesWoundAgainstNormal(*mesh), 0);

    TgeoFaceUnioning3D strict(false);
    strict.Add(*faces.GetFace(0), kBSPTree3DTol);
    auto flipped = faces.GetFace(1)->Clone();
    flipped->Normal->Negate();
    strict.Add(*flipped, kBSPTree3DTol);
    EXPECT_EQ(strict.Count(), 2); // opposite planes are kept apart without allow opposite
    TgeoFaceUnioning3D loose(true);
    loose.Add(*faces.GetFace(0), kBSPTree3DTol);
    loose.Add(*flipped, kBSPTree3DTol);
    EXPECT_EQ(loose.Count(), 1);
}

TEST(BooleanMeshing3D, RandomBoxCuttersRemoveTheirOverlap)
{
    // Oracle: the removed volume of two axis-parallel boxes is the volume of
    // their intersection box. Coordinates on a 1/8 grid make touching and
    // flush faces common.
    std::mt19937 rng(20261212);
    std::uniform_int_distribution<int> grid(-2, 18);
    auto coord = [&] { return grid(rng) / 8.0; };
    for (int round = 0; round < 150; ++round)
    {
        double lo[3], hi[3];
        for (int a = 0; a < 3; ++a)
        {
            double p = coord(), q = coord();
            while (p == q)
                q = coord();
            lo[a] = std::min(p, q), hi[a] = std::max(p, q);
        }
        auto brick = Box(0, 0, 0, 2, 1, 1);
        auto cutter = Box(lo[0], lo[1], lo[2], hi[0], hi[1], hi[2]);
        const double overlap = std::max(0.0, std::min(2.0, hi[0]) - std::max(0.0, lo[0])) *
                               std::max(0.0, std::min(1.0, hi[1]) - std::max(0.0, lo[1])) *
                               std::max(0.0, std::min(1.0, hi[2]) - std::max(0.0, lo[2]));
        auto r = brick->Subtract(*cutter, kBSPTree3DTol);
        EXPECT_NEAR(Volume(*r), 2 - overlap, 1e-9) << "cutter " << lo[0] << " " << lo[1] << " " << lo[2]
                                                   << " / " << hi[0] << " " << hi[1] << " " << hi[2];
        EXPECT_EQ(FacesWoundAgainstNormal(*r), 0) << round;
    }
}

TEST(BooleanMeshing3D, CutterFlushWithAFaceLeavesAnOpenPocket)
{
    // Regression: the cutter's face lying on the brick's face the same way
    // round used to be turned and kept, closing the pocket again.
    auto brick = Box(0, 0, 0, 2, 1, 1);
    auto cutter = Box(0.5, 0.25, 0.375, 1.5, 1, 0.625); // flush with y = 1
    auto r = brick->Subtract(*cutter, kBSPTree3DTol);
    EXPECT_NEAR(Volume(*r), 2 - 1 * 0.75 * 0.25, 1e-9);
    EXPECT_EQ(FacesAt(*r, 1, 1, -1), 0);   // nothing closes the pocket
    EXPECT_EQ(FacesAt(*r, 1, 0.25, 1), 1); // its floor faces into it
}

TEST(BooleanMeshing3D, FacesWithoutAPlaneDivideNothing)
{
    // Regression: a face whose points lie on a line or are not finite (a
    // slot of no width or of damaged sizes, as a plan file may carry) made
    // a tree node without a plane, and the next face inserted below it read
    // through the missing plane.
    const double nan = std::nan("");
    struct TCase
    {
        const char* Name;
        std::unique_ptr<TgeoPolyMesh3D> Body, Cutter;
        double Volume;
    } cases[] = {
        {"cutter of no width", Box(0, 0, 0, 2, 1, 1), Box(1, -1, -1, 1, 2, 2), 2},
        {"cutter of no height", Box(0, 0, 0, 2, 1, 1), Box(0.5, 0.5, -1, 1.5, 0.5, 2), 2},
        {"cutter not finite", Box(0, 0, 0, 2, 1, 1), Box(nan, -1, -1, 1, 2, 2), 2},
    };
    for (TCase& c : cases)
    {
        auto r = c.Body->Subtract(*c.Cutter, kBSPTree3DTol);
        ASSERT_TRUE(r) << c.Name;
        EXPECT_NEAR(Volume(*r), c.Volume, 1e-9) << c.Name;
    }
}

TEST(BooleanMeshing3D, CuttersWithoutVolumeCutNothing)
{
    // Regression: a cutter without volume (top and bottom back to back in one
    // plane) made a tree of that single plane, and everything of the body
    // behind it counted as cut away.
    struct TCase
    {
        const char* Name;
        std::unique_ptr<TgeoPolyMesh3D> Cutter;
    } cases[] = {
        {"inside the body", Box(0.5, 0.25, 0.5, 1.5, 0.75, 0.5)},
        {"through the body", Box(-1, 0.25, 0.5, 3, 0.75, 0.5)},
        {"on the body's top", Box(0.5, 0.25, 1, 1.5, 0.75, 1)},
    };
    for (TCase& c : cases)
    {
        auto body = Box(0, 0, 0, 2, 1, 1);
        auto r = body->Subtract(*c.Cutter, kBSPTree3DTol);
        EXPECT_NEAR(Volume(*r), 2, 1e-9) << c.Name;
        EXPECT_EQ(r->Count(), 6) << c.Name;
        EXPECT_EQ(WatertightFaults(*r), "") << c.Name;
    }
}
