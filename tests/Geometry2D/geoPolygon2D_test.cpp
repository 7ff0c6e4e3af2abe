#include "Geometry2D/geoBSPTree2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

using namespace sy;

namespace
{
std::unique_ptr<TgeoPolygon2D> Poly(std::initializer_list<std::pair<double, double>> pts)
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
    auto cw = Poly({{0, 0}, {0, 1}, {1, 1}, {1, 0}});
    cw->Normalize(1e-6);
    EXPECT_EQ(cw->Orientation, -1);
    ExpectVertices(*cw, {{1, 0}, {1, 1}, {0, 1}, {0, 0}});
    auto ccw = Poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    ccw->Normalize(1e-6);
    EXPECT_EQ(ccw->Orientation, 1);
    ExpectVertices(*ccw, {{0, 0}, {1, 0}, {1, 1}, {0, 1}});
}

TEST(geoPolygon2D, CleaningDropsRepeatsCollinearRunsAndDegenerates)
{
    auto rep = Poly({{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0}});
    rep->Normalize(1e-6);
    EXPECT_EQ(rep->GetCount(), 4);
    auto col = Poly({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {3, 1}, {0, 1}});
    col->Normalize(1e-6);
    ExpectVertices(*col, {{0, 0}, {3, 0}, {3, 1}, {0, 1}});
    auto two = Poly({{0, 0}, {1, 0}});
    two->Normalize(1e-6);
    EXPECT_TRUE(two->IsEmpty());
    auto one = Poly({{2, 2}});
    one->Normalize(1e-6);
    EXPECT_TRUE(one->IsEmpty());
}

TEST(geoPolygon2D, AreaCentroidBounds)
{
    auto sq = TgeoPolygon2D::CreateRect(0, 0, 1, 1);
    EXPECT_DOUBLE_EQ(sq->GetArea(), 1);
    EXPECT_DOUBLE_EQ(sq->CreateReversedCopy()->GetArea(), -1);
    EXPECT_EQ(Poly({{0, 0}, {1, 0}})->GetArea(), 0);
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

TEST(geoBSPTree2D, PairClassificationMatchesTheRegionTree)
{
    // The Boolean operations classify through a compact copy of the tree; it
    // must hand out exactly the pieces of the region classes.
    std::mt19937 rng(31);
    std::uniform_real_distribution<double> ang(0, geoTwoPi), rad(1, 6);
    std::uniform_int_distribution<int> gridOrNot(0, 2);
    for (int round = 0; round < 60; ++round)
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
