#include "Geometry2D/geoBSPTree2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace sy;

namespace
{
std::unique_ptr<TgeoPolygon2D> Polygon2DPoly(std::initializer_list<std::pair<double, double>> pts)
{
    auto p = TgeoPolygon2D::Create();
    for (auto& v : pts)
        p->AppendXY(v.first, v.second);
    return p;
}

void ExpectVertices(const TgeoPolygon2D& p, std::vector<std::pair<double, double>> pts)
{
    ASSERT_EQ(p.GetCount(), static_cast<int>(pts.size()));
    for (size_t i = 0; i < pts.size(); ++i)
    {
        EXPECT_NEAR(p.Vertex(static_cast<int>(i)).X, pts[i].first, 1e-9) << "vertex " << i;
        EXPECT_NEAR(p.Vertex(static_cast<int>(i)).Y, pts[i].second, 1e-9) << "vertex " << i;
    }
}
} // namespace

TEST(geoPolygon2D, NormalizeTurnsClockwiseAndMarksIt)
{
    auto cw = Polygon2DPoly({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    cw->Normalize(1e-6);
    EXPECT_EQ(cw->Orientation, -1);
    ExpectVertices(*cw, {{1, 0}, {1, 1}, {0, 1}, {0, 0}});
    auto ccw = Polygon2DPoly({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    ccw->Normalize(1e-6);
    EXPECT_EQ(ccw->Orientation, 1);
    ExpectVertices(*ccw, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
}

TEST(geoPolygon2D, CleaningDropsRepeatsCollinearRunsAndDegenerates)
{
    auto rep = Polygon2DPoly({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
    rep->Normalize(1e-6);
    EXPECT_EQ(rep->GetCount(), 4);
    auto col = Polygon2DPoly({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {0, 1}});
    col->Normalize(1e-6);
    ExpectVertices(*col, {{0, 0}, {3, 0}, {3, 1}, {0, 1}});
    auto two = Polygon2DPoly({{0, 0}, {1, 0}});
    two->Normalize(1e-6);
    EXPECT_TRUE(two->IsEmpty());
    auto one = Polygon2DPoly({{2, 2}});
    one->Normalize(1e-6);
    EXPECT_TRUE(one->IsEmpty());
}

// A quadrangle is cleaned as the same four vertices with the last one
// doubled are: the repeat goes at once, and the rest is the walk over any
// count of vertices. Bit for bit with the orientation and the tags (which
// cleaning drops), for quadrangles that keep every vertex and for those that
// lose one at each test of the walk: repeats within the tolerance (of the
// first vertex, of the one before, of one further back) or within 1e-6 only,
// a vertex on, just within or just beyond its neighbours' line, neighbours
// too close to give a line, a vertex that is no number; and for random ones
// on a coarse grid, where such cases are frequent.
TEST(geoPolygon2D, QuadranglesAreCleanedAsByTheWalk)
{
    using TQuad = std::array<std::pair<double, double>, 4>;
    auto expectAsWalked = [](const TQuad& q, double tol)
    {
        auto quad = TgeoPolygon2D::Create(), walked = TgeoPolygon2D::Create();
        for (int k = 0; k < 5; ++k)
        {
            const auto& [x, y] = q[size_t(std::min(k, 3))];
            if (k < 4)
            {
                quad->AppendXY(x, y);
                quad->SetPointTag(k, 10 + k);
            }
            walked->AppendXY(x, y), walked->SetPointTag(k, 10 + k);
        }
        quad->Normalize(tol);
        walked->Normalize(tol);
        if (quad->GetCount() != walked->GetCount())
        {
            ADD_FAILURE() << "kept " << quad->GetCount() << " of 4, the walk " << walked->GetCount();
            return -1;
        }
        EXPECT_EQ(quad->Orientation, walked->Orientation);
        for (int i = 0; i < quad->GetCount(); ++i)
        {
            EXPECT_EQ(std::bit_cast<uint64_t>(quad->Vertex(i).X), std::bit_cast<uint64_t>(walked->Vertex(i).X)) << i;
            EXPECT_EQ(std::bit_cast<uint64_t>(quad->Vertex(i).Y), std::bit_cast<uint64_t>(walked->Vertex(i).Y)) << i;
            EXPECT_EQ(quad->GetPointTag(i), walked->GetPointTag(i)) << i;
        }
        return quad->GetCount();
    };
    const double nan = std::nan("");
    struct TCase
    {
        const char* Name;
        TQuad Quad;
        double Tol;
        int Kept;
    };
    const TCase cases[] = {
        {"rectangle", {{{0, 0}, {4, 0}, {4, 0.3}, {0, 0.3}}}, 1e-6, 4},
        {"clockwise slanted", {{{1, 2}, {0.8, 2.3}, {9.5, 5.1}, {9.7, 4.8}}}, 1e-6, 4},
        {"second on the first", {{{0, 0}, {5e-4, 0}, {1, 1}, {0, 1}}}, 1e-3, 3},
        {"third on the first", {{{0, 0}, {1, 0}, {4e-4, 4e-4}, {0, 1}}}, 1e-3, 3},
        {"last on the first", {{{0, 0}, {1, 0}, {1, 1}, {5e-4, 0}}}, 1e-3, 3},
        {"third on the second", {{{0, 0}, {1, 0}, {1, 5e-4}, {0, 1}}}, 1e-3, 3},
        {"repeat within 1e-6 only", {{{0, 0}, {5e-7, 0}, {1, 1}, {0, 1}}}, 0, 3},
        {"on its neighbours' line", {{{0, 0}, {1, 0}, {2, 0}, {1, 1}}}, 1e-6, 3},
        {"just within the line", {{{0, 0}, {1, 9e-7}, {2, 0}, {1, 1}}}, 1e-6, 3},
        {"just beyond the line", {{{0, 0}, {1, 2e-6}, {2, 0}, {1, 1}}}, 1e-6, 4},
        {"neighbours giving no line", {{{0, 0}, {1, 0.5}, {1e-14, 0}, {-1, 0.5}}}, 0, -1},
        {"no number", {{{0, 0}, {nan, 0}, {1, 1}, {0, 1}}}, 1e-6, -1},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const int kept = expectAsWalked(c.Quad, c.Tol);
        if (c.Kept >= 0)
        {
            EXPECT_EQ(kept, c.Kept);
        }
    }
    std::mt19937 random(30);
    std::uniform_int_distribution<int> grid(0, 2), jitter(0, 5);
    const double jitters[] = {0, 1e-14, 5e-7, 9e-7, 2e-6, 5e-4};
    const double tols[] = {0, 1e-6, 1e-3};
    for (int n = 0; n < 4000; ++n)
    {
        TQuad q;
        for (auto& [x, y] : q)
            x = grid(random) + jitters[jitter(random)], y = grid(random) - jitters[jitter(random)];
        SCOPED_TRACE(n);
        expectAsWalked(q, tols[n % 3]);
    }
}

TEST(geoPolygon2D, AreaCentroidBounds)
{
    auto sq = TgeoPolygon2D::CreateRect(0, 0, 1, 1);
    EXPECT_DOUBLE_EQ(sq->GetArea(), 1);
    EXPECT_DOUBLE_EQ(sq->CreateReversedCopy()->GetArea(), -1);
    EXPECT_EQ(Polygon2DPoly({{0, 0}, {1, 0}})->GetArea(), 0);
    double x = 9, y = 9;
    EXPECT_TRUE(TgeoPolygon2D::CreateRect(0, 0, 2, 4)->GetCentroid(x, y));
    EXPECT_DOUBLE_EQ(x, 1);
    EXPECT_DOUBLE_EQ(y, 2);
    EXPECT_FALSE(sq->CreateReversedCopy()->GetCentroid(x, y));
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    TgeoPolygon2D empty;
    EXPECT_EQ(empty.GetMinX(), geoInfinite);
    EXPECT_EQ(empty.GetMaxY(), -geoInfinite);
    ExpectVertices(*TgeoPolygon2D::CreateRect(5, 5, 0, 0), {{0, 0}, {5, 0}, {5, 5}, {0, 5}});
    EXPECT_EQ(TgeoPolygon2D::CreateRect(0, 0, 5, 0)->GetCount(), 3); // zero height: one corner fewer
}

TEST(geoPolygon2D, PointPosition)
{
    auto sq = TgeoPolygon2D::CreateRect(0, 0, 1, 1);
    EXPECT_EQ(sq->GetPointPosition(0.5, 0.5, 1e-6), 1);
    EXPECT_EQ(sq->GetPointPosition(0, 0, 1e-6), 0);
    EXPECT_EQ(sq->GetPointPosition(0.5, 0, 1e-6), 2);
    EXPECT_EQ(sq->GetPointPosition(2, 0.5, 1e-6), -1);
    auto longEdge = TgeoPolygon2D::CreateRect(0, 0, 100, 100);
    // The edge band is an angle: 1e-4 off the middle of a 100 long edge is on it.
    EXPECT_EQ(longEdge->GetPointPosition(50, 1e-4, 1e-6), 2);
    EXPECT_TRUE(sq->ContainsXY(0.5, 0, 1e-6));
    EXPECT_FALSE(sq->ContainsXY(-0.5, 0.5, 1e-6));
}

TEST(geoPolygon2D, EdgesVerticesAndTags)
{
    auto p = TgeoPolygon2D::CreateRect(0, 0, 2, 1);
    p->SetPointTag(1, 7);
    EXPECT_EQ(p->GetPointTag(1), 7);
    EXPECT_EQ(p->GetPointTag(9), -1);
    auto e = p->CreateEdge(1);
    EXPECT_EQ(e->Tag, 7);
    EXPECT_EQ(p->CreateEdge(4), nullptr);
    EXPECT_EQ(p->GetEdgeDirectionCode(0, 1e-6), 0);
    EXPECT_EQ(p->GetEdgeDirectionCode(1, 1e-6), 1);
    EXPECT_EQ(p->GetEdgeDirectionCode(2, 1e-6), 2);
    EXPECT_EQ(p->GetEdgeDirectionCode(3, 1e-6), 3);
    EXPECT_EQ(p->GetEdgeDirectionCode(4, 1e-6), -1);
    auto rev = p->CreateEdgeListReversed();
    ASSERT_EQ(rev->GetCount(), 4);
    EXPECT_DOUBLE_EQ(rev->GetEdge(0)->P1.X, 0); // from the last vertex back
    EXPECT_DOUBLE_EQ(rev->GetEdge(0)->P2.X, 2);
    EXPECT_DOUBLE_EQ(rev->GetEdge(0)->P2.Y, 1);
    // Copies carry Tag -1, keep Orientation and Mark.
    p->Orientation = -1;
    p->Mark = 1;
    auto c = p->CreateCopy();
    EXPECT_EQ(c->GetPointTag(1), -1);
    EXPECT_EQ(c->Orientation, -1);
    EXPECT_EQ(c->Mark, 1);
    EXPECT_TRUE(c->IsEqualPolygon(*p, 1e-9));
    EXPECT_FALSE(c->CreateReversedCopy()->IsEqualPolygon(*p, 1e-9));
}

TEST(geoPolygon2D, AttachedModelObjectIsNotCopied)
{
    TObject lintel;
    auto p = TgeoPolygon2D::CreateRect(0, 0, 1, 1);
    p->AttachObject(&lintel);
    EXPECT_EQ(p->GetAttachedObject(), &lintel);
    EXPECT_EQ(p->CreateCopy()->GetAttachedObject(), nullptr);
}

// A rectangle is its corners added one by one (counter-clockwise from the
// smallest, each dropped where it repeats the one before within 1e-6), bit
// for bit, whatever the polygon held (more corners, four, none): collapsed
// sides, sides just above and at the tolerance, corners given the other way
// round, -0, NaN.
TEST(geoPolygon2D, RectangleIsItsCornersAddedOneByOne)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::array<double, 4> cases[] = {
        {0, 0, 4, 3},         {4, 3, 0, 0},          {-1, 2, -5, -2},    {0, 0, 0, 3},
        {0, 0, 4, 0},         {1, 1, 1, 1},          {0, 0, 5e-7, 3},    {0, 0, 4, 1e-6},
        {0, 0, 4, 1.5e-6},    {-0.0, -0.0, 0.0, 2},  {nan, 0, 4, 3},     {0, nan, 4, 3},
        {1e300, -1e300, 0, 0}, {2.5, 0.125, 2.5 + 1e-12, 0.125 + 1e-12},
    };
    for (const auto& [x1, y1, x2, y2] : cases)
    {
        SCOPED_TRACE(std::to_string(x1) + "," + std::to_string(y1) + "," + std::to_string(x2) + "," +
                     std::to_string(y2));
        TgeoPolygon2D expected;
        const double x0 = std::min(x1, x2), xe = std::max(x1, x2), y0 = std::min(y1, y2), ye = std::max(y1, y2);
        expected.AddPoint(x0, y0, 1e-6);
        expected.AddPoint(xe, y0, 1e-6);
        expected.AddPoint(xe, ye, 1e-6);
        expected.AddPoint(x0, ye, 1e-6);
        // into a polygon that held vertices, tags, marks and an object
        auto held = Polygon2DPoly({{9, 9}, {8, 7}, {6, 5}, {4, 3}, {2, 1}});
        held->SetPointTag(1, 4);
        held->GetPoint(2)->Mark();
        TObject object;
        held->AttachObject(&object);
        // and into four vertices, which the new corners may take over
        auto four = Polygon2DPoly({{9, 9}, {8, 7}, {6, 5}, {4, 3}});
        four->SetPointTag(3, 2);
        four->GetPoint(0)->Mark();
        TObject other;
        four->AttachObject(&other);
        TgeoPolygon2D empty;
        for (TgeoPolygon2D* rectangle : {held.get(), four.get(), &empty})
        {
            rectangle->SetRect(x1, y1, x2, y2);
            ASSERT_EQ(rectangle->GetCount(), expected.GetCount());
            EXPECT_EQ(rectangle->GetAttachedObject(), nullptr);
            for (int i = 0; i < expected.GetCount(); ++i)
            {
                const TgeoPoint2D& v = rectangle->Vertex(i);
                const TgeoPoint2D& w = expected.Vertex(i);
                EXPECT_EQ(std::bit_cast<uint64_t>(v.X), std::bit_cast<uint64_t>(w.X)) << i;
                EXPECT_EQ(std::bit_cast<uint64_t>(v.Y), std::bit_cast<uint64_t>(w.Y)) << i;
                EXPECT_EQ(v.Tag, -1) << i;
                EXPECT_FALSE(v.Marked) << i;
            }
        }
    }
}

// An assigned polygon is the source's vertices (without their tags and
// marks), orientation and mark, bit for bit, whatever it held: as many
// vertices as the source (written over in place) with tags, marks and an
// attached object, more, fewer or none; -0, NaN, tiny and huge coordinates.
TEST(geoPolygon2D, AssignedPolygonIsTheSourceWhateverItHeld)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const std::vector<std::vector<std::pair<double, double>>> sources = {
        {},
        {{1, 2}, {3, 4}, {5, -6}},
        {{0, 0}, {4, 0}, {4, 0.25}, {0, 0.25}},
        {{-0.0, 0.0}, {nan, -0.0}, {5e-324, 1e300}, {-1e300, 1e-300}},
        {{0.1, 0.2}, {0.3, 0.4}, {0.5, 0.6}, {0.7, 0.8}, {0.9, 1.0}},
    };
    for (const auto& corners : sources)
    {
        SCOPED_TRACE(std::to_string(corners.size()) + " vertices");
        auto source = TgeoPolygon2D::Create();
        for (const auto& [x, y] : corners)
            source->AppendXY(x, y);
        if (!corners.empty())
        {
            source->SetPointTag(0, 3);
            source->GetPoint(static_cast<int>(corners.size()) - 1)->Mark();
        }
        source->Orientation = -1;
        source->Mark = 1;
        TObject own;
        source->AttachObject(&own);
        std::vector<std::unique_ptr<TgeoPolygon2D>> targets;
        for (size_t n : {corners.size(), corners.size() + 1, size_t{3}, size_t{0}})
        {
            auto target = TgeoPolygon2D::Create();
            for (size_t i = 0; i < n; ++i)
                target->AppendXY(7.0 + static_cast<double>(i), -7.0);
            if (n > 0)
            {
                target->SetPointTag(0, 9);
                target->GetPoint(static_cast<int>(n) - 1)->Mark();
            }
            target->Orientation = 1;
            target->Mark = -1;
            targets.push_back(std::move(target));
        }
        TObject held;
        targets[0]->AttachObject(&held);
        for (auto& target : targets)
        {
            target->AssignPolygon(*source);
            ASSERT_EQ(target->GetCount(), static_cast<int>(corners.size()));
            EXPECT_EQ(target->Orientation, -1);
            EXPECT_EQ(target->Mark, 1);
            EXPECT_EQ(target->GetAttachedObject(), nullptr);
            for (int i = 0; i < target->GetCount(); ++i)
            {
                const TgeoPoint2D& v = target->Vertex(i);
                EXPECT_EQ(std::bit_cast<uint64_t>(v.X), std::bit_cast<uint64_t>(corners[size_t(i)].first)) << i;
                EXPECT_EQ(std::bit_cast<uint64_t>(v.Y), std::bit_cast<uint64_t>(corners[size_t(i)].second)) << i;
                EXPECT_EQ(v.Tag, -1) << i;
                EXPECT_FALSE(v.Marked) << i;
            }
        }
    }
}

TEST(geoPolygon2D, SetAroundLineWidensAndExtends)
{
    TgeoPolygon2D p;
    p.SetAroundLine(TgeoLine2D(-1, 0, 0, 4, 0), 1);
    ExpectVertices(p, {{-1, -1}, {5, -1}, {5, 1}, {-1, 1}});
    p.SetAroundLine(TgeoLine2D(-1, 1, 1, 1, 1), 1);
    EXPECT_TRUE(p.IsEmpty());
}

TEST(geoBSPTree2D, UnitSquareClassifiesPointsAndEdges)
{
    auto sq = TgeoPolygon2D::CreateRect(0, 0, 1, 1);
    auto tree = TgeoBSPTree2D::CreateFromPolygon(*sq, 1e-6);
    EXPECT_EQ(tree->ClassifyPoint(TgeoPoint2D(0.5, 0.5), 1e-6), 1);
    EXPECT_EQ(tree->ClassifyPoint(TgeoPoint2D(2, 0.5), 1e-6), -1);
    EXPECT_EQ(tree->ClassifyPoint(TgeoPoint2D(0.5, 0), 1e-6), 0);

    auto own = tree->ClassifyPolygonEdges(*sq, 1e-6);
    ASSERT_EQ(own->GetCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(own->GetEdge(i)->Kind, 0);
    auto against = tree->ClassifyPolygonEdges(*sq->CreateReversedCopy(), 1e-6);
    ASSERT_EQ(against->GetCount(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(against->GetEdge(i)->Kind, 3);

    TgeoEdgeList2D in;
    in.AddEdgeXY(0, 0.5, 0.5, 2, 0.5);
    auto pieces = tree->ClassifyEdges(in, 1e-6);
    ASSERT_EQ(pieces->GetCount(), 2);
    EXPECT_EQ(pieces->GetEdge(0)->Kind, 1);
    EXPECT_DOUBLE_EQ(pieces->GetEdge(0)->P2.X, 1);
    EXPECT_EQ(pieces->GetEdge(1)->Kind, -1);

    // On the bottom edge's line but beyond it: classified in both sides.
    TgeoEdgeList2D beyond;
    beyond.AddEdgeXY(0, 2, 0, 3, 0);
    auto twice = tree->ClassifyEdges(beyond, 1e-6);
    ASSERT_EQ(twice->GetCount(), 2);
    EXPECT_EQ(twice->GetEdge(0)->Kind, -1);
    EXPECT_EQ(twice->GetEdge(1)->Kind, -1);

    std::array<int, 4> counts{};
    tree->CountEdgeKinds(*TgeoPolygon2D::CreateRect(0.5, 0.25, 2, 0.75), 1e-6, counts);
    EXPECT_EQ(counts[0] + counts[1], 6); // the two horizontals cut in two, two verticals whole
    EXPECT_EQ(counts[0], 3);
}

TEST(geoBSPTree2D, RaysAreClippedAsLongSegmentsAndEmptyTreesGiveKindZero)
{
    auto sq = TgeoPolygon2D::CreateRect(0, 0, 1, 1);
    auto tree = TgeoBSPTree2D::CreateFromPolygon(*sq, 1e-6);
    TgeoRay2D ray(-1, 0.5, 0.5, 0.6, 0.5);
    auto pieces = tree->ClipLineToList(ray, 1e-6);
    ASSERT_EQ(pieces->GetCount(), 3);
    EXPECT_NEAR(pieces->GetEdge(0)->P1.X, 0.5 - 100000, 1e-6);
    EXPECT_EQ(pieces->GetEdge(0)->Kind, -1);
    EXPECT_EQ(pieces->GetEdge(1)->Kind, 1);
    EXPECT_EQ(pieces->GetEdge(2)->Kind, -1);

    TgeoBSPTree2D empty;
    TgeoEdgeList2D one;
    one.AddEdgeXY(0, 0, 0, 5, 5);
    auto r = empty.ClassifyEdges(one, 1e-6);
    ASSERT_EQ(r->GetCount(), 1);
    EXPECT_EQ(r->GetEdge(0)->Kind, 0);
    EXPECT_EQ(empty.ClassifyPoint(TgeoPoint2D(1, 1), 1e-6), 0);
}

TEST(geoBSPTree2D, DistanceIsAnUpperBound)
{
    auto sq = TgeoPolygon2D::CreateRect(0, 0, 4, 4);
    auto tree = TgeoBSPTree2D::CreateFromPolygon(*sq, 1e-6);
    double d = tree->GetDistance(TgeoPoint2D(1, 2), 1e-6);
    EXPECT_GE(d, 1 - 1e-12);
    EXPECT_EQ(tree->GetDistance(TgeoPoint2D(2, 0), 1e-6), 0);
    TgeoEdgeList2D collected;
    tree->GetRoot().CollectEdgesPre(collected);
    EXPECT_EQ(collected.GetCount(), 4);
}

namespace
{
// A circle with k waves of amplitude a, counter-clockwise or clockwise.
std::unique_ptr<TgeoPolygon2D> WavyCircle(int n, double cx, double cy, double r, double a, bool ccw,
                                          int k = 5)
{
    auto p = TgeoPolygon2D::Create();
    for (int i = 0; i < n; ++i)
    {
        double t = (ccw ? i : n - i) * geoTwoPi / n, q = r + a * std::sin(k * t);
        p->AppendXY(cx + q * std::cos(t), cy + q * std::sin(t));
    }
    return p;
}

std::unique_ptr<TgeoPolygon2D> FromPoints(const std::vector<std::pair<double, double>>& pts)
{
    auto p = TgeoPolygon2D::Create();
    for (auto& v : pts)
        p->AppendXY(v.first, v.second);
    return p;
}

// Bit for bit: same count, kinds and end points.
void ExpectSamePieces(const std::vector<TgeoBSPPiece2D>& a, const std::vector<TgeoBSPPiece2D>& b,
                      const std::string& what)
{
    ASSERT_EQ(a.size(), b.size()) << what;
    for (size_t i = 0; i < a.size(); ++i)
    {
        ASSERT_EQ(a[i].Kind, b[i].Kind) << what << " piece " << i;
        const double fa[4] = {a[i].X1, a[i].Y1, a[i].X2, a[i].Y2},
                     fb[4] = {b[i].X1, b[i].Y1, b[i].X2, b[i].Y2};
        for (int k = 0; k < 4; ++k)
            ASSERT_EQ(std::bit_cast<std::uint64_t>(fa[k]), std::bit_cast<std::uint64_t>(fb[k]))
                << what << " piece " << i << " coordinate " << k << ": " << fa[k] << " / " << fb[k];
    }
}
} // namespace

TEST(geoBSPTree2D, PairClassificationMatchesTheRegionTree)
{
    // The Boolean operations classify through a compact copy of the tree; it
    // must hand out exactly the pieces of the region classes.
    std::mt19937 rng(31);
    std::uniform_real_distribution<double> ang(0, geoTwoPi), rad(1, 6);
    std::uniform_int_distribution<int> gridOrNot(0, 2);
    for (int round = 0; round < 64; ++round)
    {
        auto make = [&](double cx, double cy, int n, bool grid)
        {
            std::vector<double> a(static_cast<size_t>(n));
            for (auto& t : a)
                t = ang(rng);
            std::sort(a.begin(), a.end());
            auto p = TgeoPolygon2D::Create();
            for (double t : a)
            {
                double r = rad(rng), x = cx + r * std::cos(t), y = cy + r * std::sin(t);
                if (grid)
                {
                    x = std::round(x);
                    y = std::round(y);
                }
                p->AddPoint(x, y, 1e-9);
            }
            return p;
        };
        bool grid = gridOrNot(rng) == 0;
        auto A = make(0, 0, 3 + round % 17, grid), B = make(1, 0.5, 3 + round % 13, grid);
        if (round >= 60)
        {
            // Large jagged outlines: their two halves are classified side by
            // side on two threads and must come out in the sequential order.
            A = make(0, 0, 600 + 100 * (round - 60), false);
            B = make(1, 0.5, 650 + 100 * (round - 60), round == 63);
        }
        else if (round >= 40)
        {
            // Long smooth outlines, whose trees are deep chains that the
            // compact walk jumps along.
            int n = 100 + 20 * (round - 40);
            A = WavyCircle(n, 0, 0, 20, 1.5, round % 2 == 0);
            B = WavyCircle(n + round % 3, 3, 2, 20, 1.5, round % 4 < 2);
        }
        auto fast = ClassifyPolygonPair(*A, *B, 1e-6);
        TgeoEdgeList2D slow;
        TgeoBSPTree2D tree;
        tree.AddPolygon(*A, 1e-6);
        tree.ClassifyPolygonEdgesInto(*B, slow, 1e-6);
        tree.AddPolygon(*B, 1e-6);
        tree.ClassifyPolygonEdgesInto(*A, slow, 1e-6);
        ASSERT_EQ(fast->GetCount(), slow.GetCount()) << "round " << round;
        for (int i = 0; i < slow.GetCount(); ++i)
        {
            const TgeoLine2D *f = fast->GetEdge(i), *s = slow.GetEdge(i);
            ASSERT_EQ(f->Kind, s->Kind) << "round " << round << " piece " << i;
            ASSERT_EQ(f->P1.X, s->P1.X);
            ASSERT_EQ(f->P1.Y, s->P1.Y);
            ASSERT_EQ(f->P2.X, s->P2.X);
            ASSERT_EQ(f->P2.Y, s->P2.Y);
        }
    }
}

TEST(geoBSPTree2D, ShortcutsKeepThePiecesOfThePlainWalk)
{
    // Jumping along chains of the tree must not change a single piece, also
    // where pieces touch, run along or end within the tolerance of the
    // dividing lines they jump over.
    std::mt19937 rng(77);
    std::uniform_real_distribution<double> unit(0, 1);
    struct Case
    {
        std::string Name;
        std::unique_ptr<TgeoPolygon2D> A, B;
    };
    std::vector<Case> cases;
    const int n = 1500;
    cases.push_back({"smooth", WavyCircle(n, 0, 0, 90, 5, true), WavyCircle(n, 30, 20, 90, 5, true)});
    cases.push_back(
        {"smooth, both clockwise", WavyCircle(n, 0, 0, 90, 5, false), WavyCircle(n, 30, 20, 90, 5, false)});
    cases.push_back(
        {"smooth, mixed", WavyCircle(n, 0, 0, 90, 5, true), WavyCircle(2 * n, 1, 0, 90, 5, false, 7)});
    cases.push_back({"convex", WavyCircle(n, 0, 0, 90, 0, true), WavyCircle(n, 0.5, 0.25, 90, 0, true)});
    cases.push_back({"identical", WavyCircle(n, 0, 0, 90, 5, true), WavyCircle(n, 0, 0, 90, 5, true)});
    {
        // The same outline moved by less than the tolerance, and reversed.
        auto A = WavyCircle(n, 0, 0, 90, 5, true);
        std::vector<std::pair<double, double>> moved, reversed;
        for (int i = 0; i < n; ++i)
        {
            const TgeoPoint2D& v = A->Vertex(i);
            moved.emplace_back(v.X + 4e-7, v.Y - 3e-7);
            const TgeoPoint2D& w = A->Vertex(n - 1 - i);
            reversed.emplace_back(w.X, w.Y);
        }
        cases.push_back({"moved within the tolerance", WavyCircle(n, 0, 0, 90, 5, true), FromPoints(moved)});
        cases.push_back({"reversed", WavyCircle(n, 0, 0, 90, 5, true), FromPoints(reversed)});
    }
    {
        // Vertices on the other outline's edges: edge midpoints, some pushed
        // off the edge by just under, at and just over the tolerance.
        auto A = WavyCircle(n, 0, 0, 90, 5, true);
        std::vector<std::pair<double, double>> onEdges;
        const double offsets[] = {0, 0, 0.9e-6, -0.9e-6, 1e-6, -1e-6, 1.1e-6, -1.1e-6};
        for (int i = 0; i < n; ++i)
        {
            const TgeoPoint2D &v = A->Vertex(i), &w = A->Vertex((i + 1) % n);
            double dx = w.X - v.X, dy = w.Y - v.Y, len = std::hypot(dx, dy);
            double off = offsets[i % 8];
            onEdges.emplace_back(0.5 * (v.X + w.X) - off * dy / len, 0.5 * (v.Y + w.Y) + off * dx / len);
        }
        cases.push_back({"vertices on edges", WavyCircle(n, 0, 0, 90, 5, true), FromPoints(onEdges)});
    }
    {
        // Long collinear runs: a square and a rotated square, each side cut
        // into many pieces, and a touching copy sharing a side.
        auto square = [&](double angle, double cx, double cy, int m)
        {
            std::vector<std::pair<double, double>> pts;
            double c = std::cos(angle), sn = std::sin(angle);
            const double corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
            for (int side = 0; side < 4; ++side)
                for (int j = 0; j < m; ++j)
                {
                    double t = static_cast<double>(j) / m;
                    double x = 50 * (corners[side][0] + t * (corners[(side + 1) % 4][0] - corners[side][0]));
                    double y = 50 * (corners[side][1] + t * (corners[(side + 1) % 4][1] - corners[side][1]));
                    pts.emplace_back(cx + c * x - sn * y, cy + sn * x + c * y);
                }
            return FromPoints(pts);
        };
        cases.push_back({"collinear, axis parallel", square(0, 0, 0, 200), square(0, 100, 30, 170)});
        cases.push_back({"collinear, oblique", square(0.5, 0, 0, 200), square(0.5, 3, 1, 170)});
        cases.push_back(
            {"collinear, against smooth", square(0.3, 0, 0, 300), WavyCircle(n, 10, 0, 60, 4, true)});
    }
    {
        // Random outlines snapped to a coarse grid: many shared vertices,
        // repeated lines and pieces exactly on dividing lines.
        std::vector<std::pair<double, double>> a, b;
        for (int i = 0; i < n; ++i)
        {
            double t = i * geoTwoPi / n;
            double ra = 80 + 2 * std::sin(3 * t) + unit(rng), rb = 80 + 2 * std::sin(3 * t + 1) + unit(rng);
            a.emplace_back(std::round(ra * std::cos(t) * 4) / 4, std::round(ra * std::sin(t) * 4) / 4);
            b.emplace_back(std::round(rb * std::cos(t) * 4) / 4 + 0.5, std::round(rb * std::sin(t) * 4) / 4);
        }
        cases.push_back({"grid", FromPoints(a), FromPoints(b)});
    }
    {
        // Jagged outlines whose boundaries cross about n times.
        std::vector<std::pair<double, double>> a, b;
        for (int i = 0; i < n; ++i)
        {
            double t = (i + 0.5) * geoTwoPi / n, ra = 70 + 30 * unit(rng), rb = 70 + 30 * unit(rng);
            a.emplace_back(ra * std::cos(t), ra * std::sin(t));
            b.emplace_back(30 + rb * std::cos(t), 20 + rb * std::sin(t));
        }
        cases.push_back({"jagged", FromPoints(a), FromPoints(b)});
    }
    for (auto& c : cases)
        for (double tol : {1e-6, 0.0, 0.05, 2.0})
        {
            std::string what = c.Name + ", tolerance " + std::to_string(tol);
            std::vector<TgeoBSPPiece2D> plain, fast;
            ClassifyPolygonPairPieces(*c.A, *c.B, tol, plain, false);
            ClassifyPolygonPairPieces(*c.A, *c.B, tol, fast, true);
            ExpectSamePieces(plain, fast, what);
            if (HasFatalFailure())
                return;
            TgeoEdgeList2D ea, eb;
            for (int i = 0; i < c.A->GetCount(); ++i)
                ea.AddEdgeXY(0, c.A->Vertex(i).X, c.A->Vertex(i).Y, c.A->Vertex((i + 1) % c.A->GetCount()).X,
                             c.A->Vertex((i + 1) % c.A->GetCount()).Y);
            for (int i = 0; i < c.B->GetCount(); ++i)
                eb.AddEdgeXY(0, c.B->Vertex(i).X, c.B->Vertex(i).Y, c.B->Vertex((i + 1) % c.B->GetCount()).X,
                             c.B->Vertex((i + 1) % c.B->GetCount()).Y);
            plain.clear();
            fast.clear();
            ClassifyEdgeListPairPieces(ea, eb, tol, plain, false);
            ClassifyEdgeListPairPieces(ea, eb, tol, fast, true);
            ExpectSamePieces(plain, fast, what + ", edge lists");
            if (HasFatalFailure())
                return;
        }
}
