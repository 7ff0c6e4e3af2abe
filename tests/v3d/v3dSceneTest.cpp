// The scene layer on its own: the triangulator against Boost.Geometry's
// areas, the material library's names, group frames, the camera's moves and
// the flattening into buffers.

#include "v3d/v3dScene.h"
#include "v3d/v3dSceneBuffers.h"
#include "v3d/v3dTriangulator.h"

#include <boost/geometry.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <random>

namespace sy::test
{
namespace
{

namespace bg = boost::geometry;
using BPoint = bg::model::d2::point_xy<double>;
using BPolygon = bg::model::polygon<BPoint, false>; // counter-clockwise

double TriangleArea(const std::vector<Tv3dPoint2>& all, const std::vector<uint32_t>& t)
{
    double sum = 0;
    for (size_t k = 0; k + 2 < t.size(); k += 3)
    {
        const Tv3dPoint2 &a = all[t[k]], &b = all[t[k + 1]], &c = all[t[k + 2]];
        const double area2 = (b.X - a.X) * (c.Y - a.Y) - (b.Y - a.Y) * (c.X - a.X);
        EXPECT_GE(area2, 0) << "every triangle counter-clockwise";
        sum += area2 / 2;
    }
    return sum;
}

// A star-shaped outline (concave) around the origin with square holes on
// a ring well inside it: a valid polygon with holes for any seed.
std::vector<std::vector<Tv3dPoint2>> RandomPolygon(std::mt19937& rng, int holes, bool clockwise)
{
    std::uniform_real_distribution<double> radius(6, 10);
    const int n = 8 + static_cast<int>(rng() % 12);
    std::vector<std::vector<Tv3dPoint2>> contours(1);
    for (int i = 0; i < n; ++i)
    {
        const double a = 2 * M_PI * i / n;
        const double r = radius(rng);
        contours[0].push_back({r * std::cos(a), r * std::sin(a)});
    }
    if (clockwise)
        std::reverse(contours[0].begin(), contours[0].end());
    for (int h = 0; h < holes; ++h)
    {
        const double a = 2 * M_PI * h / std::max(holes, 1);
        const double cx = 3.5 * std::cos(a), cy = 3.5 * std::sin(a), s = 0.6;
        contours.push_back({{cx - s, cy - s}, {cx + s, cy - s}, {cx + s, cy + s}, {cx - s, cy + s}});
    }
    return contours;
}

double BoostArea(const std::vector<std::vector<Tv3dPoint2>>& contours)
{
    BPolygon p;
    for (const auto& v : contours[0])
        bg::append(p.outer(), BPoint(v.X, v.Y));
    p.inners().resize(contours.size() - 1);
    for (size_t k = 1; k < contours.size(); ++k)
        for (const auto& v : contours[k])
            bg::append(p.inners()[k - 1], BPoint(v.X, v.Y));
    bg::correct(p);
    return bg::area(p);
}

TEST(Triangulator, AreasOfRandomPolygonsWithHolesMatchBoostGeometry)
{
    std::mt19937 rng(4711);
    for (int round = 0; round < 200; ++round)
    {
        const int holes = round % 5;
        const auto contours = RandomPolygon(rng, holes, round % 2 == 1);
        std::vector<Tv3dPoint2> all;
        for (const auto& c : contours)
            all.insert(all.end(), c.begin(), c.end());
        const auto triangles = TriangulatePolygon(contours);
        ASSERT_EQ(triangles.size() % 3, 0u);
        EXPECT_NEAR(TriangleArea(all, triangles), BoostArea(contours), 1e-9) << "round " << round;
    }
}

TEST(Triangulator, DamagedInputEndsWithoutTriangles)
{
    const double nan = std::nan("");
    struct TCase
    {
        const char* Name;
        std::vector<std::vector<Tv3dPoint2>> Contours;
    } cases[] = {
        {"empty", {}},
        {"two points", {{{0, 0}, {1, 0}}}},
        {"collinear", {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}},
        {"not finite", {{{0, 0}, {1, 0}, {nan, 1}}}},
        {"all one point", {{{1, 1}, {1, 1}, {1, 1}}}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(TriangulatePolygon(c.Contours).empty()) << c.Name;
}

TEST(Triangulator, SelfCrossingOutlineEnds)
{
    // a bow tie: no valid triangulation exists; the call must return
    const auto t = TriangulatePolygon({{{0, 0}, {2, 2}, {2, 0}, {0, 2}}});
    EXPECT_EQ(t.size() % 3, 0u);
}

// Outlines of tens of thousands of corners and faces of thousands of holes,
// as a damaged plan file may carry: each ear was tested against every corner
// and each hole's bridge against every edge, so that showing the 3D tab took
// minutes or hours. What a face holds beyond a fixed amount of work stays
// unfilled; every face of a real plan is far below it.
TEST(Triangulator, HugeOutlinesAndManyHolesEndInBoundedTime)
{
    struct TCase
    {
        const char* Name;
        std::vector<std::vector<Tv3dPoint2>> Contours;
    } cases[] = {{"star of 40000 corners", {{}}},
                 {"square of 4000 holes", {{{0, 0}, {400, 0}, {400, 100}, {0, 100}}}}};
    for (int i = 0; i < 40000; ++i)
    {
        const double a = 2 * M_PI * i / 40000, r = i % 2 ? 1.0 : 1.3;
        cases[0].Contours[0].push_back({r * std::cos(a), r * std::sin(a)});
    }
    for (int h = 0; h < 4000; ++h)
    {
        const double x = 1 + (h % 100) * 4, y = 1 + (h / 100) * 2.4;
        cases[1].Contours.push_back({{x, y}, {x + 1, y}, {x + 1, y + 1}, {x, y + 1}});
    }
    for (const auto& c : cases)
    {
        const auto start = std::chrono::steady_clock::now();
        const auto triangles = TriangulatePolygon(c.Contours);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(triangles.size() % 3, 0u) << c.Name;
        EXPECT_FALSE(triangles.empty()) << c.Name << ": what fits the work is filled";
        // a hang guard, not a speed test: the fault took minutes or hours,
        // a busy sanitizer build takes some ten seconds
        EXPECT_LT(seconds, 60.0) << c.Name;
    }
}

// A face with an opening next to one of its corners lost half its area: the
// bridge from the opening to the corner ran along the opening's diagonal,
// through the opening, and the ears clipped from that outline overlapped.
TEST(Triangulator, OpeningsBesideACornerAreCutAndTheRestFilled)
{
    auto square = [](double x, double y, double s) {
        return std::vector<Tv3dPoint2>{{x, y}, {x + s, y}, {x + s, y + s}, {x, y + s}};
    };
    struct TCase
    {
        const char* Name;
        std::vector<std::vector<Tv3dPoint2>> Contours;
    } cases[] = {
        {"one opening on the corner's diagonal", {square(0, 0, 0), square(1, 1, 1)}},
        {"a row of openings along the foot", {square(0, 0, 0)}},
        {"openings touching at a corner", {square(0, 0, 0), square(1, 1, 1), square(2, 2, 1)}},
    };
    for (auto& c : cases)
        c.Contours[0] = {{0, 0}, {400, 0}, {400, 100}, {0, 100}};
    for (int h = 0; h < 30; ++h)
        cases[1].Contours.push_back(square(1 + h * 4, 1, 1));
    for (const auto& c : cases)
    {
        std::vector<Tv3dPoint2> all;
        for (const auto& ring : c.Contours)
            all.insert(all.end(), ring.begin(), ring.end());
        EXPECT_NEAR(TriangleArea(all, TriangulatePolygon(c.Contours)), BoostArea(c.Contours), 1e-6) << c.Name;
    }
}

TEST(MaterialLibrary, AddMakesNamesUniqueFindTakesTheFirstDefineRefreshes)
{
    Tv3dMaterialLibrary lib;
    EXPECT_EQ(lib.Add("Brick"), 0);
    EXPECT_EQ(lib.Add("Brick"), 1);
    EXPECT_EQ(lib.Item(1).Name, "Brick1");
    EXPECT_EQ(lib.Add("Brick"), 2);
    EXPECT_EQ(lib.Item(2).Name, "Brick2");
    EXPECT_EQ(lib.Find("Brick"), 0);
    EXPECT_EQ(lib.Find("brick"), -1) << "names are exact";

    const int red = lib.Define("Wall:Standard", 0x0000FF, Tv3dShader::Outline);
    const int again = lib.Define("Wall:Standard", 0x00FF00, Tv3dShader::Outline);
    EXPECT_EQ(red, again) << "a second set-up does not add the material again";
    EXPECT_EQ(lib.Count(), 4);
    EXPECT_FLOAT_EQ(lib.Item(again).FrontDiffuse.G, 1.0f) << "the newer colour is in force";
    EXPECT_FLOAT_EQ(lib.Item(again).FrontDiffuse.R, 0.0f);
}

TEST(SceneGroups, LocalToAbsoluteComposesParentFrames)
{
    Tv3dScene scene;
    const auto wall = scene.AddGroup(scene.Root());
    // a wall frame along plan x from (2, 3) at height 1: direction (dy, 0, -dx)
    scene.Group(wall).Position = {2, 1, 3};
    scene.Group(wall).Direction = {0, 0, -1};
    const auto inner = scene.AddGroup(wall);
    scene.Group(inner).Position = {1, 0, 0};
    struct TCase
    {
        Tv3dScene::TObjectId Group;
        Tv3dVector In, Out;
    } cases[] = {
        {scene.Root(), {1, 2, 3}, {1, 2, 3}},
        // X = up x direction = (-1, 0, 0): along the wall backwards in plan x
        {wall, {1, 0, 0}, {1, 1, 3}},
        {wall, {0, 0, 1}, {2, 1, 2}},
        {wall, {0, 2, 0}, {2, 3, 3}},
        {inner, {1, 0, 0}, {0, 1, 3}},
    };
    for (const auto& c : cases)
    {
        const Tv3dVector p = scene.LocalToAbsolute(c.Group).Apply(c.In);
        EXPECT_NEAR(p.X, c.Out.X, 1e-12);
        EXPECT_NEAR(p.Y, c.Out.Y, 1e-12);
        EXPECT_NEAR(p.Z, c.Out.Z, 1e-12);
    }
}

TEST(SceneGroups, DegenerateFrameStaysFinite)
{
    Tv3dScene scene;
    const auto g = scene.AddGroup(scene.Root());
    scene.Group(g).Direction = {0, 0, 0};
    scene.Group(g).Up = {0, 0, 0};
    const Tv3dVector p = scene.LocalToAbsolute(g).Apply({1, 1, 1});
    EXPECT_TRUE(IsFinite(p));
}

TEST(Camera, ScreenDeltaToHorizontalPlaneTable)
{
    struct TCase
    {
        Tv3dVector C;
        double Dx, Dy;
        Tv3dVector Out;
    } cases[] = {
        // looking along -z from 10 away: right moves -x... by the formula
        {{0, 0, -10}, 10, 0, {1, 0, 0}},
        {{0, 0, -10}, 0, 10, {0, 0, -1}},
        {{10, 0, 0}, 0, 10, {1, 0, 0}},
        {{3, 5, 4}, 5, 0, {-0.4, 0, 0.3}},
        // straight down: no horizontal extent, the ratio unscaled
        {{0, -5, 0}, 3, 4, {0, 0, 0}},
    };
    for (const auto& c : cases)
    {
        const Tv3dVector d = ScreenDeltaToVectorXZ(c.C, c.Dx, c.Dy, 0.1);
        EXPECT_NEAR(d.X, c.Out.X, 1e-12);
        EXPECT_EQ(d.Y, 0);
        EXPECT_NEAR(d.Z, c.Out.Z, 1e-12);
    }
}

TEST(Camera, MoveAroundTargetKeepsTheDistanceAndStopsShortOfThePole)
{
    Tv3dCamera camera;
    camera.Position = {0, 0, 10};
    camera.MoveAroundTarget(30, 0);
    EXPECT_NEAR(camera.DistanceToTarget(), 10, 1e-9);
    EXPECT_NEAR(camera.Position.Y, 10 * std::sin(30 * M_PI / 180), 1e-9);
    camera.MoveAroundTarget(200, 0);
    EXPECT_NEAR(camera.DistanceToTarget(), 10, 1e-9);
    EXPECT_GT(camera.Position.Z, 0) << "not flipped over the pole";
    camera.Position = {0, 0, 10};
    camera.MoveAroundTarget(0, 90);
    EXPECT_NEAR(camera.Position.X, 10, 1e-9);
    EXPECT_NEAR(camera.Position.Z, 0, 1e-9);
}

TEST(SceneBuffers, MergesPerMaterialAndOutlinesFollowContours)
{
    Tv3dScene scene;
    Tv3dMaterialLibrary lib;
    lib.Define("A", 0xFF, Tv3dShader::Outline);
    lib.Define("B", 0xFF00, Tv3dShader::None);
    // a square with a square hole (material A), a triangle (B), a square (A)
    const auto p1 = scene.AddPolygon(scene.Root());
    scene.SetPolygonMaterial(p1, "A");
    for (auto [x, y] : {std::pair{0, 0}, {4, 0}, {4, 4}, {0, 4}})
        scene.AddPolygonNode(p1, 0, x, y, 0);
    for (auto [x, y] : {std::pair{1, 1}, {1, 3}, {3, 3}, {3, 1}})
        scene.AddPolygonNode(p1, 1, x, y, 0);
    const auto p2 = scene.AddPolygon(scene.Root());
    scene.SetPolygonMaterial(p2, "B");
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}})
        scene.AddPolygonNode(p2, 0, x, y, 1);
    const auto p3 = scene.AddPolygon(scene.Root());
    scene.SetPolygonMaterial(p3, "A");
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {1, 1}, {0, 1}})
        scene.AddPolygonNode(p3, 0, x, y, 2);

    const Tv3dSceneBuffers b = FlattenScene(scene, lib);
    ASSERT_EQ(b.Batches.size(), 2u) << "one batch per material";
    EXPECT_EQ(b.Batches[0].Material, lib.Find("A"));
    EXPECT_EQ(b.Batches[1].Material, lib.Find("B"));
    // the holed square: area 12 in 8 triangles; the small square 2 triangles
    EXPECT_EQ(b.Batches[0].VertexCount(), 3 * (8 + 2));
    EXPECT_EQ(b.Batches[1].VertexCount(), 3);
    EXPECT_EQ(b.TriangleCount, 11);
    // outlines along the contours of A's polygons only: 4 + 4 + 4 edges
    EXPECT_EQ(b.SegmentCount, 12);
    EXPECT_EQ(b.Segments.size(), 12u * Tv3dSceneBuffers::kSegmentFloats);
}

TEST(SceneBuffers, SegmentsComeNarrowestFirstWithTheirColours)
{
    Tv3dScene scene;
    Tv3dMaterialLibrary lib;
    const auto wide = scene.AddLines(scene.Root(), 0x0000FF, 3);
    scene.AddLinesNode(wide, 0, 0, 0);
    scene.AddLinesNode(wide, 1, 0, 0);
    scene.AddLinesNode(wide, 1, 1, 0);
    const auto thin = scene.AddLines(scene.Root(), 0x00FF00, 1);
    scene.AddLinesNode(thin, 0, 0, 5);
    scene.AddLinesNode(thin, 0, 0, 6);
    const Tv3dSceneBuffers b = FlattenScene(scene, lib);
    ASSERT_EQ(b.SegmentCount, 3);
    EXPECT_EQ(b.SegmentWidth(0), 1);
    EXPECT_EQ(b.SegmentWidth(1), 3);
    EXPECT_EQ(b.SegmentWidth(2), 3);
    EXPECT_EQ(b.Segments[2], 5) << "the thin segment's start point came along";
    EXPECT_EQ(b.Segments[7], 1) << "and its green";
    EXPECT_EQ(b.Segments[Tv3dSceneBuffers::kSegmentFloats + 6], 1) << "the wide ones stay red, in order";
}

TEST(SceneBuffers, PointsAFloatCannotHoldNeitherPaintNorBreakTheRest)
{
    // NaN and infinity, and a finite double beyond the float range (a
    // hostile file's coordinate), which a cast would turn into infinity
    for (const double far : {std::nan(""), double(INFINITY), 1e300, -1e40, 2e12})
    {
        Tv3dScene scene;
        Tv3dMaterialLibrary lib;
        const auto bad = scene.AddPolygon(scene.Root());
        scene.AddPolygonNode(bad, 0, 0, 0, 0);
        scene.AddPolygonNode(bad, 0, far, 0, 0);
        scene.AddPolygonNode(bad, 0, 0, 1, 0);
        const auto good = scene.AddPolygon(scene.Root());
        for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}})
            scene.AddPolygonNode(good, 0, x, y, 0);
        const auto lines = scene.AddLines(scene.Root(), 0, 1);
        scene.AddLinesNode(lines, 0, 0, 0);
        scene.AddLinesNode(lines, 0, 0, far);
        scene.AddLinesNode(lines, 0, 1, 0);
        const Tv3dSceneBuffers b = FlattenScene(scene, lib);
        EXPECT_EQ(b.SkippedPolygons, 1) << far;
        EXPECT_EQ(b.TriangleCount, 1) << far;
        EXPECT_EQ(b.SegmentCount, 0) << far;
        for (const auto& batch : b.Batches)
            for (float v : batch.Vertices)
                EXPECT_TRUE(std::isfinite(v)) << far;
    }
    // a large but reachable coordinate still paints
    Tv3dScene scene;
    Tv3dMaterialLibrary lib;
    const auto big = scene.AddPolygon(scene.Root());
    for (auto [x, y] : {std::pair{0.0, 0.0}, {1e6, 0.0}, {0.0, 1e6}})
        scene.AddPolygonNode(big, 0, x, y, 0);
    EXPECT_EQ(FlattenScene(scene, lib).TriangleCount, 1);
}

} // namespace
} // namespace sy::test
