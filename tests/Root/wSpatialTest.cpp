/*
 * Exercises spatial entries and the two containers that index them, a tree and a list. Entries for
 * polygons, lines, points and circles are first tested alone against a query polygon, either for
 * overlap above a given share or for containment. The containers are then checked for listing an
 * object once, filtering and removal, and compared with each other on generated shapes. The last
 * test builds an index from a visual and its child, where each contributes its own entries.
 */
#include "wTestSupport.h"

#include "Root/wSpatial.h"
#include "Root/wVisuals.h"

#include <random>

namespace sy::test
{

namespace
{
// The corners run around the rectangle, so neighbours in the list share a side; the first point is
// not repeated to close it.
std::unique_ptr<TgeoPolygon2D> RectOf(double x1, double y1, double x2, double y2)
{
    auto p = std::make_unique<TgeoPolygon2D>();
    p->AddPoint(x1, y1, 0);
    p->AddPoint(x2, y1, 0);
    p->AddPoint(x2, y2, 0);
    p->AddPoint(x1, y2, 0);
    return p;
}

// A visual whose footprint is a box, plus a circle when it has a radius.
class TFootprint : public TwVisual
{
    SY_CLASS(TFootprint, TwVisual)
public:
    // The circle's centre lies 5 to the right of X, clear of the unit box for small radii, so a
    // query can pick out one shape without the other.
    void AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual*) override
    {
        AddSpatialBox(location, this, TgeoBoundingBox2D(X, Y, X + 1, Y + 1));
        if (Radius > 0)
            AddSpatialCircle(location, this, TgeoCircle2D(X + 5, Y, Radius));
    }
    double X = 0, Y = 0, Radius = 0;
};
} // namespace

class SpatialTest : public TRootFixture
{
protected:
    void SetUp() override
    {
        TRootFixture::SetUp();
        TwClassFactories::Register<TFootprint>();
        A = wCreate<TwVisual>();
        B = wCreate<TwVisual>();
    }
    // Whether the entry intersects (or lies inside) the query polygon.
    static bool Hits(TwSpatialObjectEntry* entry, const TgeoPolygon2D& polygon, bool inside, double f)
    {
        // Callers pass a freshly made entry; this reference keeps it alive during the check, and
        // the matching Release gives it up. The entry must not be used after the call.
        entry->AddRef();
        TwSpatialQuery query(inside, f, nullptr);
        query.SetPolygon(polygon);
        const bool hit = inside ? entry->IsInside(query) : entry->Intersects(query, f);
        entry->Release();
        return hit;
    }
    std::unique_ptr<TwVisual> A, B;
};

TEST_F(SpatialTest, PolygonEntriesByOverlapAndContainment)
{
    const auto queryPolygon = RectOf(0, 0, 10, 10);
    const TgeoPolygon2D& query = *queryPolygon;
    struct Case
    {
        // F is the share of the entry's own area that the overlap must exceed, not a share of the
        // query.
        double X1, Y1, X2, Y2;
        bool Inside;
        double F;
        bool Expected;
        const char* What;
    };
    // Worked shares: the entry from (5, 2) to (15, 4) has area 20, of which 10 lies in the query.
    // That is 0.5, which passes 0.4 but not 0.5 itself, as the comparison is strict. The entry
    // from -5 to 15 has area 400 and covers the query's 100, so 0.25 passes 0.2 and fails 0.3.
    const std::vector<Case> cases{
        {2, 2, 4, 4, false, 0.99, true, "wholly inside intersects"},
        {2, 2, 4, 4, true, 0, true, "wholly inside is inside"},
        {5, 2, 15, 4, false, 0.5, false, "half covered does not exceed half"},
        {5, 2, 15, 4, false, 0.4, true, "half covered exceeds 0.4"},
        {5, 2, 15, 4, false, 0.001, true, "any overlap"},
        {5, 2, 15, 4, true, 0, false, "half covered is not inside"},
        {10, 2, 12, 4, false, 0.001, false, "touching the boundary only"},
        {20, 20, 22, 22, false, 0.001, false, "apart"},
        // regression: an entry holding the whole query polygon overlaps it
        {-5, -5, 15, 15, false, 0.001, true, "containing the query"},
        {-5, -5, 15, 15, false, 0.2, true, "containing: 100 of 400"},
        {-5, -5, 15, 15, false, 0.3, false, "containing: 100 of 400 is not 0.3"},
    };
    for (const Case& c : cases)
    {
        auto* entry = new TwSpatialPolygonEntry(A.get(), *RectOf(c.X1, c.Y1, c.X2, c.Y2));
        EXPECT_EQ(Hits(entry, query, c.Inside, c.F), c.Expected) << c.What;
    }
}

TEST_F(SpatialTest, LinePointAndCircleEntries)
{
    const auto queryPolygon = RectOf(0, 0, 10, 10);
    const TgeoPolygon2D& query = *queryPolygon;
    auto line = [&](double x1, double y1, double x2, double y2)
    { return new TwSpatialLinearEntry(A.get(), TgeoLine2D(0, x1, y1, x2, y2)); };
    // For a line the share is taken by length: 5 of its 10 units lie inside, so 0.5 passes 0.4 and
    // fails 0.6.
    EXPECT_TRUE(Hits(line(5, 5, 15, 5), query, false, 0.4));
    EXPECT_FALSE(Hits(line(5, 5, 15, 5), query, false, 0.6));
    EXPECT_FALSE(Hits(line(10, 0, 10, 10), query, false, 0.001)) << "along the boundary only";
    EXPECT_TRUE(Hits(line(1, 1, 9, 9), query, true, 0));
    EXPECT_FALSE(Hits(line(5, 5, 15, 5), query, true, 0));

    // A point has no length or area to take a share of, so one on the edge intersects even at 0.9,
    // yet it does not count as inside.
    EXPECT_TRUE(Hits(new TwSpatialPointEntry(A.get(), 10, 5), query, false, 0.9)) << "boundary included";
    EXPECT_FALSE(Hits(new TwSpatialPointEntry(A.get(), 10, 5), query, true, 0)) << "not inside";
    EXPECT_TRUE(Hits(new TwSpatialPointEntry(A.get(), 5, 5), query, true, 0));

    auto circle = [&](double x, double y, double r)
    { return new TwSpatialCircleEntry(A.get(), TgeoCircle2D(x, y, r)); };
    EXPECT_TRUE(Hits(circle(10, 5, 2), query, false, 0.001)) << "cut by an edge";
    // The centre lies on the edge x = 10, which cuts the circle in half; a share of 0.5 passes
    // 0.45 and fails 0.55.
    EXPECT_TRUE(Hits(circle(10, 5, 2), query, false, 0.45));
    EXPECT_FALSE(Hits(circle(10, 5, 2), query, false, 0.55));
    // regression: a circle wholly inside overlaps the query polygon
    EXPECT_TRUE(Hits(circle(5, 5, 2), query, false, 0.001));
    EXPECT_TRUE(Hits(circle(5, 5, 2), query, false, 0.9));
    // The query's area of 100 is about 0.013 of the circle's 7854, still above 0.001.
    EXPECT_TRUE(Hits(circle(5, 5, 50), query, false, 0.001)) << "the query inside the circle";
    EXPECT_FALSE(Hits(circle(30, 5, 2), query, false, 0.001));
    EXPECT_TRUE(Hits(circle(5, 5, 2), query, true, 0));
    // The centre is inside, but the circle reaches x = 11 and so crosses the edge at 10.
    EXPECT_FALSE(Hits(circle(9, 5, 2), query, true, 0));
}

TEST_F(SpatialTest, QueriesListEachObjectOnceAndRemovalTakesEveryEntry)
{
    // Runs the same checks on both containers, first the tree and then the list.
    for (int kind = 0; kind < 2; ++kind)
    {
        std::unique_ptr<TwSpatialObjectLocation> location;
        if (kind == 0)
            location = std::make_unique<TwSpatialObjectTree>();
        else
            location = std::make_unique<TwSpatialObjectList>();
        // A gets two entries, both within the query, so a count of 1 shows that results are
        // gathered by object and not by entry.
        AddSpatialPolygon(*location, A.get(), *RectOf(1, 1, 2, 2));
        AddSpatialPoint(*location, A.get(), TgeoPoint2D(3, 3));
        AddSpatialLine(*location, B.get(), TgeoLine2D(0, 20, 20, 30, 30));
        const auto queryPolygon = RectOf(0, 0, 10, 10);
        const TgeoPolygon2D& query = *queryPolygon;
        auto found = location->Query(query, false, 0, nullptr);
        ASSERT_EQ(found->GetCount(), 1);
        EXPECT_EQ(found->GetObject(0), A.get());
        auto filtered = location->Query(query, false, 0, [&](TwObject* o) { return o != A.get(); });
        EXPECT_EQ(filtered->GetCount(), 0);
        auto bounds = location->GetBounds();
        EXPECT_EQ(bounds->MaxX, 30);
        location->RemoveObject(A.get());
        EXPECT_EQ(location->Query(query, false, 0, nullptr)->GetCount(), 0);
        // The wider query covers the places of all three entries, so finding one object shows that
        // both entries of A are gone and B's line is untouched.
        EXPECT_EQ(location->Query(*RectOf(0, 0, 40, 40), false, 0, nullptr)->GetCount(), 1);
    }
}

TEST_F(SpatialTest, TreeAndListAgreeOnRandomFootprints)
{
    // The fixed seed repeats the same sequence on each run, so a mismatch can be reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> coordinate(0, 100);
    std::vector<std::unique_ptr<TwVisual>> objects;
    TwSpatialObjectTree tree;
    TwSpatialObjectList list;
    // The inserts into the tree are bracketed as one update, which is closed before the first
    // query.
    tree.BeginUpdate();
    for (int i = 0; i < 400; ++i)
    {
        objects.push_back(wCreate<TwVisual>());
        const double x = coordinate(random), y = coordinate(random);
        // The coordinates are drawn once, outside this loop, so both containers receive the same
        // shape. Drawing them inside would give each its own and make the comparison meaningless.
        for (TwSpatialObjectLocation* l : std::vector<TwSpatialObjectLocation*>{&tree, &list})
        {
            if (i % 3 == 0)
                AddSpatialCircle(*l, objects.back().get(), TgeoCircle2D(x, y, 2));
            else if (i % 3 == 1)
                AddSpatialLine(*l, objects.back().get(), TgeoLine2D(0, x, y, x + 5, y + 3));
            else
                AddSpatialPolygon(*l, objects.back().get(), *RectOf(x, y, x + 4, y + 4));
        }
    }
    tree.EndUpdate();
    for (int q = 0; q < 20; ++q)
    {
        const double x = coordinate(random), y = coordinate(random);
        const auto queryPolygon = RectOf(x, y, x + 25, y + 15);
        const TgeoPolygon2D& query = *queryPolygon;
        for (double f : {0.0, 0.5})
            for (bool inside : {false, true})
            {
                auto a = tree.Query(query, inside, f, nullptr);
                auto b = list.Query(query, inside, f, nullptr);
                // Equal counts, together with each object of the tree's result being found in the
                // list's, make the two results the same set, given that an object is listed once.
                ASSERT_EQ(a->GetCount(), b->GetCount());
                for (int i = 0; i < a->GetCount(); ++i)
                    EXPECT_TRUE(b->Contains(a->GetObject(i)));
            }
    }
}

TEST_F(SpatialTest, AVisualsIndexHoldsItsOwnAndItsChildrensEntries)
{
    auto parent = wCreate<TFootprint>();
    auto child = wCreate<TFootprint>();
    child->X = 50;
    child->Radius = 1;
    TFootprint* c = child.get();
    parent->GetChildren().Add(child.release());
    auto index = parent->CreateSpatialIndex();
    auto near = index->Query(*RectOf(-1, -1, 3, 3), false, 0, nullptr);
    ASSERT_EQ(near->GetCount(), 1);
    EXPECT_EQ(near->GetObject(0), parent.get());
    // The child's circle is centred at (55, 0) with radius 1 and just touches all four sides of
    // this query, which still counts as inside. Its box, from 50 to 51, lies outside.
    auto circle = index->Query(*RectOf(54, -1, 56, 1), true, 0, nullptr);
    ASSERT_EQ(circle->GetCount(), 1);
    EXPECT_EQ(circle->GetObject(0), c);
}

} // namespace sy::test
