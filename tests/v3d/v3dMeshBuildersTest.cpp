// The mesh builders on their own: quads split as the painters' output
// expects, normals of degenerate faces, and prisms on plan and elevation
// polygons of every winding, convex and concave, checked as closed bodies
// (every edge met once in each direction) whose volume is the polygon's area
// times the height.

#include "v3d/v3dMeshBuilders.h"

#include "Geometry2D/geoPolygon2D.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace sy::test
{
namespace
{

using TKey = std::tuple<float, float, float>;

TKey Key(const Tv3dPoint& p)
{
    return {p.X, p.Y, p.Z};
}

Tv3dVector V(const Tv3dPoint& p)
{
    return {p.X, p.Y, p.Z};
}

// The triangles of a mesh as their three corners.
std::vector<std::array<Tv3dPoint, 3>> Triangles(const Tv3dIndexedMesh& mesh)
{
    std::vector<std::array<Tv3dPoint, 3>> r;
    for (const auto& g : mesh.FaceGroups)
        for (size_t k = 0; k + 2 < g.VertexIndices.size(); k += 3)
            r.push_back({mesh.Vertices[size_t(g.VertexIndices[k])], mesh.Vertices[size_t(g.VertexIndices[k + 1])],
                         mesh.Vertices[size_t(g.VertexIndices[k + 2])]});
    return r;
}

// Directed edges that are not matched by the same edge run the other way:
// none for a closed body wound one way throughout.
int UnmatchedEdges(const Tv3dIndexedMesh& mesh)
{
    std::map<std::pair<TKey, TKey>, int> count;
    for (const auto& t : Triangles(mesh))
        for (int k = 0; k < 3; ++k)
        {
            const TKey a = Key(t[size_t(k)]), b = Key(t[size_t((k + 1) % 3)]);
            if (a != b)
                ++count[{a, b}];
        }
    int unmatched = 0;
    for (const auto& [edge, n] : count)
    {
        auto back = count.find({edge.second, edge.first});
        unmatched += std::abs(n - (back == count.end() ? 0 : back->second));
    }
    return unmatched;
}

double SignedVolume(const Tv3dIndexedMesh& mesh)
{
    double v = 0;
    for (const auto& t : Triangles(mesh))
        v += Dot(V(t[0]), Cross(V(t[1]), V(t[2]))) / 6;
    return v;
}

double PolygonArea(const std::vector<std::pair<double, double>>& ring)
{
    double a = 0;
    for (size_t i = 0; i < ring.size(); ++i)
    {
        const auto& p = ring[i];
        const auto& q = ring[(i + 1) % ring.size()];
        a += p.first * q.second - q.first * p.second;
    }
    return a / 2;
}

std::unique_ptr<TgeoPolygon2D> Polygon(const std::vector<std::pair<double, double>>& ring)
{
    auto polygon = std::make_unique<TgeoPolygon2D>();
    for (const auto& [x, y] : ring)
        polygon->AppendXY(x, y);
    return polygon;
}

std::vector<std::pair<double, double>> Reversed(std::vector<std::pair<double, double>> ring)
{
    return {ring.rbegin(), ring.rend()};
}

TEST(MeshBuilder, PlaneNormalIsAUnitVectorOrZeroForDegenerateFaces)
{
    const struct
    {
        const char* Name;
        Tv3dPoint A, B, C;
        Tv3dPoint Normal;
    } cases[] = {
        {"counter-clockwise in x-y", {0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {0, 0, 1}},
        {"clockwise in x-y", {0, 0, 0}, {0, 3, 0}, {2, 0, 0}, {0, 0, -1}},
        {"in y-z", {5, 0, 0}, {5, 1, 0}, {5, 0, 1}, {1, 0, 0}},
        {"points on a line", {0, 0, 0}, {1, 1, 1}, {2, 2, 2}, {0, 0, 0}},
        {"two points alike", {1, 2, 3}, {1, 2, 3}, {4, 0, 0}, {0, 0, 0}},
        {"one point", {7, 7, 7}, {7, 7, 7}, {7, 7, 7}, {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        const Tv3dPoint n = Tv3dMeshBuilder::PlaneNormal(c.A, c.B, c.C);
        EXPECT_TRUE(std::isfinite(n.X) && std::isfinite(n.Y) && std::isfinite(n.Z)) << c.Name;
        EXPECT_NEAR(n.X, c.Normal.X, 1e-6) << c.Name;
        EXPECT_NEAR(n.Y, c.Normal.Y, 1e-6) << c.Name;
        EXPECT_NEAR(n.Z, c.Normal.Z, 1e-6) << c.Name;
    }
    // a degenerate quad keeps its place in the mesh with a zero normal
    Tv3dMeshTarget target;
    Tv3dMeshBuilder::AddQuad(target, {0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0});
    ASSERT_EQ(target.Mesh.Normals.size(), 1u);
    EXPECT_EQ(Key(target.Mesh.Normals[0]), (TKey{0.0f, 0.0f, 0.0f}));
}

TEST(MeshBuilder, AQuadIsTwoTrianglesABCAndCDAWithTheNormalOfBCD)
{
    Tv3dMeshTarget target;
    const Tv3dPoint a{0, 0, 0}, b{1, 0, 0}, c{1, 1, 0}, d{0, 1, 0};
    Tv3dMeshBuilder::AddQuad(target, a, b, c, d);
    const auto triangles = Triangles(target.Mesh);
    ASSERT_EQ(triangles.size(), 2u);
    const std::vector<TKey> got = {Key(triangles[0][0]), Key(triangles[0][1]), Key(triangles[0][2]),
                                   Key(triangles[1][0]), Key(triangles[1][1]), Key(triangles[1][2])};
    EXPECT_EQ(got, (std::vector<TKey>{Key(a), Key(b), Key(c), Key(c), Key(d), Key(a)}));
    ASSERT_EQ(target.Mesh.FaceGroups.size(), 1u);
    for (int32_t n : target.Mesh.FaceGroups[0].NormalIndices)
        EXPECT_EQ(Key(target.Mesh.Normals[size_t(n)]), (TKey{0.0f, 0.0f, 1.0f}));
    // only the last three points decide the normal
    Tv3dMeshTarget bent;
    Tv3dMeshBuilder::AddQuad(bent, {0, 0, 5}, b, c, d);
    EXPECT_EQ(Key(bent.Mesh.Normals[0]), (TKey{0.0f, 0.0f, 1.0f}));
}

// The zig-zag of the caps holds for convex polygons only; concave ones and
// either winding must still make a closed body of the right volume.
TEST(MeshBuilder, PrismsAreClosedBodiesOfTheirPolygonsAreaTimesHeight)
{
    const std::vector<std::pair<double, double>> triangle = {{0, 0}, {2, 0}, {0, 1}};
    const std::vector<std::pair<double, double>> square = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    const std::vector<std::pair<double, double>> hexagon = {{2, 0}, {1, 1.7}, {-1, 1.7}, {-2, 0}, {-1, -1.7},
                                                            {1, -1.7}};
    // a notched brick and an L: the zig-zag fans them across their notch
    const std::vector<std::pair<double, double>> notched = {{0, 0},   {0.5, 0},  {0.5, 0.2}, {0.3, 0.2},
                                                            {0.3, 0.4}, {0.5, 0.4}, {0.5, 0.6}, {0, 0.6}};
    const std::vector<std::pair<double, double>> ell = {{0, 0}, {3, 0}, {3, 1}, {1, 1}, {1, 3}, {0, 3}};
    const std::vector<std::pair<double, double>> comb = {{0, 0}, {5, 0}, {5, 2}, {4, 2}, {4, 1}, {3, 1},
                                                         {3, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    const struct
    {
        const char* Name;
        std::vector<std::pair<double, double>> Ring;
    } polygons[] = {
        {"triangle", triangle},         {"square", square},
        {"square clockwise", Reversed(square)},
        {"hexagon", hexagon},           {"notched brick", notched},
        {"notched brick clockwise", Reversed(notched)},
        {"L", ell},                     {"L clockwise", Reversed(ell)},
        {"comb", comb},                 {"comb clockwise", Reversed(comb)},
    };
    const double height = 0.25;
    for (bool depth : {false, true})
    {
        // the sign of a convex counter-clockwise prism's volume: every other
        // polygon of that winding must come out alike, the other winding
        // opposite
        double convexSign = 0;
        for (const auto& p : polygons)
        {
            const std::string name = std::string(p.Name) + (depth ? " (elevation)" : " (plan)");
            const std::unique_ptr<TgeoPolygon2D> polygon = Polygon(p.Ring);
            Tv3dMeshTarget target;
            target.Transformation.AddTranslation(10, 20, 30);
            if (depth)
                Tv3dMeshBuilder::AddDepthPrism(target, {0, 0, 1}, {0, 0, height}, *polygon);
            else
                Tv3dMeshBuilder::AddVerticalPrism(target, {0, 1, 0}, {0, height, 0}, *polygon);
            const int n = static_cast<int>(p.Ring.size());
            EXPECT_EQ(target.Mesh.TriangleCount(), 2 * (n - 2) + 2 * n) << name << ": two caps and a quad per side";
            EXPECT_EQ(UnmatchedEdges(target.Mesh), 0) << name;
            const double area = PolygonArea(p.Ring);
            const double volume = SignedVolume(target.Mesh);
            EXPECT_NEAR(std::abs(volume), std::abs(area) * height, 1e-4) << name;
            if (convexSign == 0)
                convexSign = (volume > 0 ? 1 : -1) * (area > 0 ? 1 : -1);
            EXPECT_GT(volume * convexSign * area, 0) << name << ": wound as the polygon";
            // every point lies on a cap, through the transformation (a
            // translation moves the frame: points come out moved back)
            for (const Tv3dPoint& v : target.Mesh.Vertices)
            {
                const float along = depth ? v.Z + 30 : v.Y + 20;
                EXPECT_TRUE(std::abs(along - (1 - height / 2)) < 1e-5 || std::abs(along - (1 + height / 2)) < 1e-5)
                    << name;
            }
        }
    }
}

} // namespace
} // namespace sy::test
