#include "Geometry2D/geoQuadTrees2D.h"

#include "Utils/utlAssert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace sy
{
namespace
{

class TOwner : public TObject
{
    SY_CLASS(TOwner, TObject)
};

class TBoxEntry : public TgeoQuadEntry
{
    SY_CLASS(TBoxEntry, TgeoQuadEntry)
public:
    TBoxEntry(TObject* owner, double x1, double y1, double x2, double y2) : TgeoQuadEntry(owner)
    {
        Box.SetCoords(x1, y1, x2, y2);
    }
    explicit TBoxEntry(TObject* owner) : TgeoQuadEntry(owner) {}
};

// Counts every visit, accepted or not.
class TCountingQuery : public TgeoQuadQuery
{
public:
    // how many entries the search visited (counted, not kept: the large
    // tests visit millions)
    size_t Visited = 0;
    void VisitEntry(TgeoQuadEntry2D& entry) override
    {
        ++Visited;
        TgeoQuadQuery::VisitEntry(entry);
    }
};

std::set<TObject*> Found(TgeoQuadTree& tree, double x1, double y1, double x2, double y2)
{
    TgeoQuadQuery q;
    q.GetBox().SetCoords(x1, y1, x2, y2);
    tree.Search(q);
    std::set<TObject*> result;
    for (int i = 0; i < q.Results.Count(); ++i)
        EXPECT_TRUE(result.insert(q.Results.GetItem(i)->Object).second) << "reported twice";
    return result;
}

TEST(geoQuadTree, EmptyTree)
{
    TgeoQuadTree tree;
    TCountingQuery q;
    q.GetBox().SetCoords(-10, -10, 10, 10);
    tree.Search(q);
    EXPECT_EQ(q.Visited, 0u);
    auto bounds = tree.GetBounds();
    EXPECT_FALSE(bounds->IsValid());
    EXPECT_EQ(bounds->MinX, 1e10);
    EXPECT_EQ(bounds->MaxY, -1e10);
}

TEST(geoQuadTree, LeafSplitsAtTheEntryAfterTheThreshold)
{
    TgeoQuadTree tree;
    std::vector<TOwner> owners(2001);
    for (int i = 0; i < 2000; ++i)
        tree.Add(new TBoxEntry(&owners[i], i % 50, i / 50, i % 50 + 0.5, i / 50 + 0.5));
    TgeoQuadNode2D* root = tree.Core().GetRoot();
    ASSERT_TRUE(root->IsLeaf());
    EXPECT_EQ(root->Count(), 2000);

    tree.Add(new TBoxEntry(&owners[2000], 10.2, 10.2, 10.3, 10.3));
    root = tree.Core().GetRoot();
    ASSERT_FALSE(root->IsLeaf());
    EXPECT_EQ(root->GetIndex(), -1);
    auto* inner = static_cast<TgeoQuadInnerNode2D*>(root);
    // The split point is the area-weighted centre of the entries.
    EXPECT_NEAR(inner->GetSplitPoint().X, 24.7, 0.1);
    EXPECT_NEAR(inner->GetSplitPoint().Y, 19.75, 0.1);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(inner->GetChild(i)->GetDepth(), 2);
        EXPECT_EQ(inner->GetChild(i)->GetIndex(), i);
    }
    EXPECT_EQ(Found(tree, -1, -1, 100, 100).size(), 2001u);
    EXPECT_EQ(Found(tree, 10.25, 10.25, 10.25, 10.25).size(), 2u); // (10, 10)-(10.5, 10.5) and the new one
}

TEST(geoQuadTree, StraddlingEntryIsStoredInBothQuadrantsAndReportedOnce)
{
    TgeoQuadTree2D tree(1, 1, 4);
    TOwner a, b, c;
    tree.Add(new TBoxEntry(&a, -2, -2, -1, -1));
    tree.Add(new TBoxEntry(&b, 1, 1, 2, 2));
    // Touches the split line (0, 0) within the tolerance on every side.
    tree.Add(new TBoxEntry(&c, -1e-7, -1e-7, 1e-7, 1e-7));
    auto* root = dynamic_cast<TgeoQuadInnerNode2D*>(tree.GetRoot());
    ASSERT_NE(root, nullptr);
    EXPECT_NEAR(root->GetSplitPoint().X, 0, 1e-9);
    EXPECT_GT(root->Count(), 3); // c counted in several leaves

    TCountingQuery q;
    q.GetBox().SetCoords(-5, -5, 5, 5);
    tree.Search(q);
    EXPECT_EQ(q.Visited, 3u);
    EXPECT_EQ(q.Results.Count(), 3);
    // A second search finds the same: marks of the first do not hide entries.
    TCountingQuery again;
    again.GetBox().SetCoords(-5, -5, 5, 5);
    tree.Search(again);
    EXPECT_EQ(again.Results.Count(), 3);
}

TEST(geoQuadTree, DroppedTreeSearchesTheFlatListAndIsRebuiltAtTheEnd)
{
    TgeoQuadTree tree;
    std::vector<TOwner> owners(3000);
    tree.BeginUpdate();
    tree.BeginUpdate();
    EXPECT_EQ(tree.Core().GetRoot(), nullptr);
    for (int i = 0; i < 3000; ++i)
        tree.Add(new TBoxEntry(&owners[i], i, 0, i + 0.5, 1));
    TCountingQuery q;
    q.GetBox().SetCoords(10, 0, 11, 1);
    tree.Search(q);
    EXPECT_EQ(q.Visited, 3000u); // every entry visited, the query decides
    EXPECT_EQ(q.Results.Count(), 2);
    tree.EndUpdate();
    EXPECT_EQ(tree.Core().GetRoot(), nullptr); // still locked
    tree.EndUpdate();
    ASSERT_NE(tree.Core().GetRoot(), nullptr);
    EXPECT_FALSE(tree.Core().GetRoot()->IsLeaf());
    // The rebuilt root's box is the common box of the entries.
    EXPECT_TRUE(tree.Core().GetRoot()->GetBox().IsEqualBox(TgeoBoundingBox2D(0, 0, 2999.5, 1), 1e-9));
    TCountingQuery after;
    after.GetBox().SetCoords(10, 0, 11, 1);
    tree.Search(after);
    EXPECT_LT(after.Visited, 3000u);
    EXPECT_EQ(after.Results.Count(), 2);

    EXPECT_THROW(tree.EndUpdate(), EAssertionFailed);
}

TEST(geoQuadTree, ZeroAreaEntriesSplitAtTheBoxCentre)
{
    TgeoQuadTree2D tree(2, 2, 4);
    TOwner o[3];
    tree.Add(new TBoxEntry(&o[0], 100, 100, 100, 100));
    tree.Add(new TBoxEntry(&o[1], 200, 100, 200, 300)); // vertical segment
    tree.Add(new TBoxEntry(&o[2], 300, 300, 300, 300));
    auto* root = dynamic_cast<TgeoQuadInnerNode2D*>(tree.GetRoot());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->GetSplitPoint().X, 0); // centre of the +-1e6 box
    EXPECT_EQ(root->GetSplitPoint().Y, 0);
}

TEST(geoQuadTree, DepthLimitStopsSplitting)
{
    TgeoQuadTree2D tree(1, 1, 2);
    std::vector<TOwner> owners(50);
    for (auto& o : owners)
        tree.Add(new TBoxEntry(&o, 1, 1, 2, 2));
    auto* root = dynamic_cast<TgeoQuadInnerNode2D*>(tree.GetRoot());
    ASSERT_NE(root, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(root->GetChild(i)->IsLeaf());
    EXPECT_EQ(root->GetChild(3)->Count(), 50); // all in the upper-right leaf at depth 2
}

TEST(geoQuadTree, RemoveMergesBelowTheThresholdKeepingEachEntryOnce)
{
    TgeoQuadTree2D tree(10, 10, 4);
    std::vector<TOwner> owners(30);
    for (int i = 0; i < 30; ++i)
        tree.Add(new TBoxEntry(&owners[i], i - 15, i - 15, i - 14, i - 14));
    TOwner shared;
    TgeoQuadEntry2D* sharedA = new TBoxEntry(&shared, -0.5, -0.5, 0.5, 0.5); // straddles the middle
    TgeoQuadEntry2D* sharedB = new TBoxEntry(&shared, 3, 3, 4, 4);
    tree.Add(sharedA);
    tree.Add(sharedB);
    ASSERT_FALSE(tree.GetRoot()->IsLeaf());

    for (int i = 0; i < 25; ++i)
        tree.Remove(&owners[i]);
    // 5 owners, the straddling entry in 4 leaves and one more: 10 with
    // duplicates, not below the threshold.
    ASSERT_FALSE(tree.GetRoot()->IsLeaf());
    EXPECT_EQ(tree.GetRoot()->Count(), 10);
    tree.Remove(&owners[25]);
    ASSERT_TRUE(tree.GetRoot()->IsLeaf());
    EXPECT_EQ(tree.GetRoot()->Count(), 6); // each entry once
    EXPECT_EQ(tree.GetRoot()->GetIndex(), -1);

    tree.Remove(&shared); // removes both entries of the object
    EXPECT_EQ(tree.GetEntries().Count(), 4);
    EXPECT_EQ(tree.GetRoot()->Count(), 4);
}

TEST(geoQuadTree, EntryWithoutBoxIsNeverFound)
{
    TgeoQuadTree2D tree(1, 1, 3);
    TOwner a, b, nobox;
    tree.Add(new TBoxEntry(&a, 10, 10, 11, 11));
    tree.Add(new TBoxEntry(&b, -11, -11, -10, -10));
    auto* e = new TBoxEntry(&nobox);
    tree.Add(e);
    EXPECT_EQ(e->ClassifyBox(0, 0), (TgeoQuadrantSet{false, true, false, false}));
    EXPECT_EQ(e->ClassifyPoint(0, 0), ClearQuadrants());
    TgeoQuadQuery q;
    q.GetBox().SetCoords(-1e7, -1e7, 1e7, 1e7);
    tree.Search(q);
    EXPECT_EQ(q.Results.Count(), 2);
}

TEST(geoQuadTree, SearchToleranceAndAccumulatingResults)
{
    TgeoQuadTree tree;
    TOwner a;
    tree.Add(new TBoxEntry(&a, 0, 0, 1, 1));
    struct Case
    {
        double minX;
        bool found;
    } cases[] = {{1 + 0.5e-6, true}, {1 + 1.5e-6, false}, {1 + 2e-6, false}, {0.5, true}};
    for (const Case& c : cases)
        EXPECT_EQ(Found(tree, c.minX, 0, 2, 1).size(), c.found ? 1u : 0u) << c.minX;

    TgeoQuadQuery q;
    q.GetBox().SetCoords(0, 0, 1, 1);
    tree.Search(q);
    tree.Search(q);
    EXPECT_EQ(q.Results.Count(), 2); // results are not cleared by a search
}

TEST(geoQuadTree, ClearRestoresTheInitialRoot)
{
    TgeoQuadTree2D tree(1, 1, 4);
    std::vector<TOwner> owners(10);
    for (int i = 0; i < 10; ++i)
        tree.Add(new TBoxEntry(&owners[i], i, i, i + 1, i + 1));
    tree.Clear();
    EXPECT_EQ(tree.GetEntries().Count(), 0);
    ASSERT_TRUE(tree.GetRoot()->IsLeaf());
    EXPECT_TRUE(tree.GetRoot()->GetBox().IsEqualBox(TgeoBoundingBox2D(-1e6, -1e6, 1e6, 1e6), 0.5));
}

TEST(geoQuadTree, MovedObjectIsFoundOnlyUnderItsNewBox)
{
    // The stale-box fault: an index must forget the old box of a moved object.
    TgeoQuadTree2D tree(2, 2, 4);
    std::vector<TOwner> owners(20);
    for (int i = 0; i < 20; ++i)
        tree.Add(new TBoxEntry(&owners[i], i * 10, 0, i * 10 + 1, 1));
    tree.Remove(&owners[3]);
    tree.Add(new TBoxEntry(&owners[3], 500, 500, 501, 501));
    TgeoQuadQuery old;
    old.GetBox().SetCoords(30, 0, 31, 1);
    tree.Search(old);
    EXPECT_EQ(old.Results.Count(), 0);
    TgeoQuadQuery moved;
    moved.GetBox().SetCoords(500.5, 500.5, 600, 600);
    tree.Search(moved);
    ASSERT_EQ(moved.Results.Count(), 1);
    EXPECT_EQ(moved.Results.GetItem(0)->Object, &owners[3]);
}

TEST(geoQuadTree, AgreesWithBruteForceOnRandomBoxes)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pos(0, 1000), size(0, 30);
    const int n = 12000;
    std::vector<TOwner> owners(n);
    std::vector<TgeoBoundingBox2D> boxes;
    TgeoQuadTree tree;
    for (int i = 0; i < n; ++i)
    {
        const double x = pos(rng), y = pos(rng);
        boxes.emplace_back(x, y, x + size(rng), y + size(rng));
        tree.Add(new TBoxEntry(&owners[i], boxes[i].MinX, boxes[i].MinY, boxes[i].MaxX, boxes[i].MaxY));
    }
    for (int i = 0; i < n; i += 3)
        tree.Remove(&owners[i]);
    ASSERT_FALSE(tree.Core().GetRoot()->IsLeaf());
    for (int k = 0; k < 200; ++k)
    {
        const double x = pos(rng), y = pos(rng), w = size(rng) * 3;
        TgeoBoundingBox2D query(x, y, x + w, y + w);
        std::set<TObject*> expected;
        for (int i = 0; i < n; ++i)
            if (i % 3 != 0 && boxes[i].Overlaps(query, 1e-6))
                expected.insert(&owners[i]);
        EXPECT_EQ(Found(tree, x, y, x + w, y + w), expected);
    }
}

// A descendant of the thin query: it gives no filter box, so every leaf
// answers it with the plain walk over all its entries.
class TPlainQuery : public TgeoQuadQuery
{
};

// Counts its visits and promises the filter box (it accepts what the base
// accepts), so large leaves answer it through their index.
class TFilteringCountingQuery : public TCountingQuery
{
public:
    const TgeoBoundingBox2D* GetFilterBox() const override { return &GetBox(); }
};

int LargestLeaf(const TgeoQuadNode2D* node, int& depth)
{
    if (node->IsLeaf())
    {
        depth = node->GetDepth();
        return node->Count();
    }
    int best = 0;
    for (int i = 0; i < 4; ++i)
    {
        int d = 0;
        const int count = LargestLeaf(static_cast<const TgeoQuadInnerNode2D*>(node)->GetChild(i), d);
        if (count > best)
            best = count, depth = d;
    }
    return best;
}

TEST(geoQuadTree, FilterBoxOnlyForThePlainThinQuery)
{
    TgeoQuadQuery q;
    EXPECT_EQ(q.GetFilterBox(), &q.GetBox());
    TPlainQuery plain;
    EXPECT_EQ(plain.GetFilterBox(), nullptr);
    TCountingQuery counting;
    EXPECT_EQ(counting.GetFilterBox(), nullptr);
}

// Leaves at the depth limit that hold far more than the split threshold
// answer through their index; results must equal the plain walk's, in the
// same order, while entries are removed, re-added and added between searches.
TEST(geoQuadTree, IndexedLeavesAgreeWithThePlainWalkInOrder)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> unit(0, 1);
    const int n = 20000, extra = 3000;
    std::vector<TOwner> owners(n + extra);
    std::vector<TgeoBoundingBox2D> boxes(n + extra); // invalid: filed without a box
    std::vector<bool> alive(n + extra, false);

    // Half spread out, half in a 40 x 40 cluster that ends in leaves at the
    // depth limit: lattice boxes (edges on shared coordinates and on the
    // index's cell borders), boxes just off them, points, segments, boxes
    // across many cells and a few entries without a box.
    auto makeBox = [&](int i)
    {
        const double kind = unit(rng);
        if (i % 2 == 0)
        {
            const double x = unit(rng) * 1000, y = unit(rng) * 1000;
            const double w = kind < 0.02 ? unit(rng) * 400 : unit(rng) * 20;
            return TgeoBoundingBox2D(x, y, x + w, y + unit(rng) * 20);
        }
        const double x = 400 + std::floor(unit(rng) * 40), y = 400 + std::floor(unit(rng) * 40);
        if (kind < 0.15)
            return TgeoBoundingBox2D(x, y, x, y); // a point on the lattice
        if (kind < 0.25)
            return TgeoBoundingBox2D(x + unit(rng), y, x + unit(rng), y); // horizontal segment
        if (kind < 0.30)
            return TgeoBoundingBox2D(x, y, x + 1 + std::floor(unit(rng) * 30),
                                     y + 1 + std::floor(unit(rng) * 30));
        if (kind < 0.31)
            return TgeoBoundingBox2D(); // no box
        if (kind < 0.45)
        {
            // Edges just off the lattice (so just off the index's cell
            // borders, which lie on round coordinates), by up to 1.5e-6.
            const double e = (unit(rng) < 0.5 ? -5e-7 : 5e-7) * (1 + std::floor(unit(rng) * 3));
            return TgeoBoundingBox2D(x + e, y + e, x + 1 + e, y + 1 + e);
        }
        return TgeoBoundingBox2D(x, y, x + 1 + std::floor(unit(rng) * 2), y + 1 + std::floor(unit(rng) * 2));
    };
    TgeoQuadTree tree;
    auto add = [&](int i)
    {
        auto* entry = new TBoxEntry(&owners[static_cast<size_t>(i)]);
        if (boxes[static_cast<size_t>(i)].Valid)
            entry->Box.AssignBox(boxes[static_cast<size_t>(i)]);
        tree.Add(entry);
        alive[static_cast<size_t>(i)] = true;
    };
    for (int i = 0; i < n + extra; ++i)
        boxes[static_cast<size_t>(i)] = makeBox(i);
    for (int i = 0; i < n; ++i)
        add(i);
    int depth = 0;
    ASSERT_GT(LargestLeaf(tree.Core().GetRoot(), depth), 5000);
    ASSERT_EQ(depth, 4);

    // Query windows: random ones of three sizes, and ones whose edges lie on
    // an entry's edge, at the tolerance, or just inside or outside it.
    const double offsets[] = {0, 1e-6, -1e-6, 0.999999e-6, 1.000001e-6, 2e-6, -2e-6};
    auto window = [&](int k)
    {
        if (k % 2 == 0)
        {
            const double size = k % 6 == 0 ? 3 : (k % 6 == 2 ? 25 : 400);
            const bool inCluster = k % 4 == 0;
            const double x = inCluster ? 395 + unit(rng) * 45 : unit(rng) * 1000;
            const double y = inCluster ? 395 + unit(rng) * 45 : unit(rng) * 1000;
            return TgeoBoundingBox2D(x, y, x + unit(rng) * size, y + unit(rng) * size);
        }
        int i = 0;
        do
            i = static_cast<int>(unit(rng) * (n + extra));
        while (!alive[static_cast<size_t>(i)] || !boxes[static_cast<size_t>(i)].Valid);
        const TgeoBoundingBox2D& b = boxes[static_cast<size_t>(i)];
        const double d = offsets[static_cast<size_t>(k / 2) % std::size(offsets)];
        switch ((k / 2) % 4)
        {
        case 0:
            return TgeoBoundingBox2D(b.MaxX + d, b.MinY, b.MaxX + d + 2, b.MaxY); // right of it
        case 1:
            return TgeoBoundingBox2D(b.MinX - d - 2, b.MinY, b.MinX - d, b.MinY); // left, flat
        case 2:
            return TgeoBoundingBox2D(b.MinX, b.MaxY + d, b.MinX, b.MaxY + d); // a point above
        default:
            return TgeoBoundingBox2D(b.MinX, b.MinY - d - 1, b.MaxX, b.MinY - d); // below
        }
    };

    long indexedVisits = 0, plainVisits = 0;
    auto check = [&](const char* phase)
    {
        for (int k = 0; k < 60; ++k)
        {
            const TgeoBoundingBox2D w = window(k);
            TgeoQuadQuery indexed;
            indexed.GetBox().AssignBox(w);
            tree.Search(indexed);
            TPlainQuery plain;
            plain.GetBox().AssignBox(w);
            tree.Search(plain);
            ASSERT_EQ(indexed.Results.Count(), plain.Results.Count()) << phase << " window " << k;
            for (int r = 0; r < plain.Results.Count(); ++r)
                ASSERT_EQ(indexed.Results.GetItem(r), plain.Results.GetItem(r)) << phase << " window " << k;

            // sorted lists, not sets: the windows hold thousands of entries
            // (the owners lie in one array, so they come in address order)
            std::vector<TObject*> expected, found;
            for (size_t i = 0; i < boxes.size(); ++i)
                if (alive[i] && boxes[i].Valid && boxes[i].Overlaps(w, 1e-6))
                    expected.push_back(&owners[i]);
            for (int r = 0; r < indexed.Results.Count(); ++r)
                found.push_back(indexed.Results.GetItem(r)->Object);
            std::sort(found.begin(), found.end());
            for (auto twice = std::adjacent_find(found.begin(), found.end()); twice != found.end();
                 twice = std::adjacent_find(twice + 1, found.end()))
                ADD_FAILURE() << "reported twice";
            found.erase(std::unique(found.begin(), found.end()), found.end());
            EXPECT_EQ(found, expected) << phase << " window " << k;

            TFilteringCountingQuery counted;
            counted.GetBox().AssignBox(w);
            tree.Search(counted);
            TCountingQuery all;
            all.GetBox().AssignBox(w);
            tree.Search(all);
            ASSERT_EQ(counted.Results.Count(), plain.Results.Count());
            for (int r = 0; r < plain.Results.Count(); ++r)
                ASSERT_EQ(counted.Results.GetItem(r), plain.Results.GetItem(r));
            if (w.GetWidth() < 5 && w.GetHeight() < 5)
            {
                indexedVisits += static_cast<long>(counted.Visited);
                plainVisits += static_cast<long>(all.Visited);
            }
        }
    };

    check("built");
    int next = n;
    for (int round = 0; round < 4; ++round)
    {
        // Removals drop the indexes of the leaves they touch.
        std::vector<int> removed;
        for (int j = 0; j < 300; ++j)
        {
            const int i = static_cast<int>(unit(rng) * next);
            if (alive[static_cast<size_t>(i)])
            {
                tree.Remove(&owners[static_cast<size_t>(i)]);
                alive[static_cast<size_t>(i)] = false;
                removed.push_back(i);
            }
        }
        check("after removals");
        // Re-added entries go to the end of the leaves' arrays: the newest.
        for (size_t j = 0; j < removed.size(); j += 2)
            add(removed[j]);
        check("after re-adds");
        // Additions few enough to be tested beside a still valid index.
        for (int j = 0; j < 500 && next < n + extra; ++j)
            add(next++);
        check("after additions");
    }
    // For small windows the index must have spared most visits.
    EXPECT_LT(indexedVisits * 5, plainVisits);
}

TEST(geoQuadTree, EntriesLiveAsLongAsAListHoldsThem)
{
    TOwner o;
    auto* entry = new TBoxEntry(&o, 0, 0, 1, 1);
    entry->AddRef(); // held by the test as well
    {
        TgeoQuadTree2D tree(1, 1, 4);
        tree.Add(entry);
        EXPECT_GE(entry->RefCount(), 3); // test, flat list, a leaf
    }
    EXPECT_EQ(entry->RefCount(), 1);
    entry->Release();
}

} // namespace
} // namespace sy

namespace sy
{
namespace
{

class TKey : public TObject
{
    SY_CLASS(TKey, TObject)
};

class TKeyEntry : public TgeoQuadEntry
{
    SY_CLASS(TKeyEntry, TgeoQuadEntry)
public:
    TKeyEntry(TObject* owner, double x1, double y1, double x2, double y2) : TgeoQuadEntry(owner)
    {
        Box.SetCoords(x1, y1, x2, y2);
    }
};

TEST(geoQuadTree, RemoveOwnerWalksOnlyTheBoxQuadrants)
{
    TgeoQuadTree2D tree(2, 2, 4);
    std::vector<TKey> keys(8);
    for (int i = 0; i < 8; ++i)
        tree.Add(new TKeyEntry(&keys[i], i * 10, i * 10, i * 10 + 1, i * 10 + 1));
    tree.RemoveOwner(&keys[7], TgeoBoundingBox2D(70, 70, 71, 71));
    EXPECT_EQ(tree.GetEntries().Count(), 7);
    TgeoQuadQuery q;
    q.GetBox().SetCoords(-1000, -1000, 1000, 1000);
    tree.Query(q);
    EXPECT_EQ(q.Results.Count(), 7);
    for (int i = 0; i < q.Results.Count(); ++i)
        EXPECT_NE(q.Results.GetItem(i)->Object, &keys[7]);
}

} // namespace
} // namespace sy

namespace sy
{
namespace
{

// Counts the entries alive, to see every reference given back.
class TCountedEntry : public TgeoQuadEntry
{
    SY_CLASS(TCountedEntry, TgeoQuadEntry)
public:
    TCountedEntry(TObject* owner, int id, double x, double y) : TgeoQuadEntry(owner), Id(id)
    {
        Box.SetCoords(x, y, x + 1, y + 1);
        ++Alive;
    }
    ~TCountedEntry() override { --Alive; }
    int Id;
    static inline int Alive = 0;
};

// Removal finds an object's entries through a map once the list is long and
// leaves holes that later changes close: whatever the path, the list must
// keep the order of the remaining entries (newest first), drop every entry
// of the object, give back its references, and search like the plain walk.
TEST(geoQuadList2D, RemovalKeepsOrderAndReferencesAcrossHolesAndTheObjectMap)
{
    std::mt19937 rng(5);
    std::uniform_int_distribution<int> pick(0, 1 << 20);
    const int objects = 400;
    std::vector<TOwner> owners(objects);
    struct TRef
    {
        int Owner;
        int Id;
    };
    {
        TgeoQuadList2D list;
        std::vector<TRef> model; // oldest first
        int nextId = 0;
        auto check = [&](const char* phase, int step)
        {
            SCOPED_TRACE(std::string(phase) + " at " + std::to_string(step));
            ASSERT_EQ(list.Count(), static_cast<int>(model.size()));
            ASSERT_EQ(TCountedEntry::Alive, static_cast<int>(model.size()));
            std::vector<TgeoQuadEntry2D*> entries = list.Entries();
            ASSERT_EQ(entries.size(), model.size());
            auto walk = list.CreateIterator();
            for (size_t i = 0; i < model.size(); ++i, walk->Next())
            {
                const TRef& r = model[model.size() - 1 - i];
                auto* e = static_cast<TCountedEntry*>(entries[i]);
                ASSERT_EQ(e->Id, r.Id);
                ASSERT_EQ(e->GetObject(), &owners[static_cast<size_t>(r.Owner)]);
                ASSERT_FALSE(walk->Eof());
                ASSERT_EQ(walk->Current(), entries[i]);
            }
            EXPECT_TRUE(walk->Eof());
            walk.reset();
            // the bounds the list keeps against the entries' own
            TgeoBoundingBox2D expected, kept;
            for (TgeoQuadEntry2D* e : entries)
                e->GetBounds(expected);
            list.AddBoundsTo(kept);
            ASSERT_EQ(kept.IsValid(), expected.IsValid());
            if (expected.IsValid())
            {
                EXPECT_EQ(kept.MinX, expected.MinX);
                EXPECT_EQ(kept.MinY, expected.MinY);
                EXPECT_EQ(kept.MaxX, expected.MaxX);
                EXPECT_EQ(kept.MaxY, expected.MaxY);
            }
            // the indexed search against the plain walk, over a part of the grid
            TgeoQuadQuery indexed;
            indexed.GetBox().SetCoords(3, 3, 9.5, 7);
            list.ClearMarks();
            list.VisitUnmarked(indexed, 0);
            TPlainQuery plain;
            plain.GetBox().SetCoords(3, 3, 9.5, 7);
            list.ClearMarks();
            list.VisitUnmarked(plain);
            ASSERT_EQ(indexed.Results.Count(), plain.Results.Count());
            for (int i = 0; i < plain.Results.Count(); ++i)
                ASSERT_EQ(indexed.Results.GetItem(i), plain.Results.GetItem(i));
        };
        auto add = [&](int owner)
        {
            const int id = nextId++;
            list.Add(new TCountedEntry(&owners[static_cast<size_t>(owner)], id, id % 17, (id / 17) % 13));
            model.push_back({owner, id});
        };
        auto remove = [&](int owner)
        {
            list.Remove(&owners[static_cast<size_t>(owner)]);
            std::erase_if(model, [owner](const TRef& r) { return r.Owner == owner; });
        };
        // A short list removes by walking; a search builds the grid index.
        for (int i = 0; i < 20; ++i)
            add(i % 7);
        check("short", 0);
        remove(3);
        remove(50); // not in the list
        check("short removal", 0);
        // Long: the first removal builds the map; objects with several
        // entries, additions after it, and enough removals to close holes.
        for (int step = 0; step < 3000; ++step)
        {
            const int r = pick(rng);
            if (r % 3 != 0)
                add(r % objects);
            else
                remove(r % objects);
            if (step % 250 == 0)
                check("mixed", step);
        }
        check("mixed", 3000);
        for (int o = 0; o < objects; o += 2)
            remove(o);
        check("half removed", 0);
        for (int o = 1; o < objects; o += 2)
            remove(o);
        check("emptied", 0);
        add(1);
        add(1);
        check("refilled", 0);
    }
    EXPECT_EQ(TCountedEntry::Alive, 0);
}

} // namespace
} // namespace sy

namespace sy
{
namespace
{

// The tree keeps its bounds as entries come and go instead of walking them
// at every update; a stale box would misplace the root after a removal.
// A list filled from empty takes its bounds when first asked; whatever
// came and went before and after, the answer is the union of the entries it
// holds. Each case is a sequence of steps: "+k x1 y1 x2 y2" adds an entry of
// key k, "-k" removes key k, "?" asks the bounds (checked against the union
// of the entries walked), "c" clears.
TEST(geoQuadList2D, BoundsAskedLateOrEarlyAreTheUnionOfTheEntriesHeld)
{
    struct TCase
    {
        const char* Name;
        std::vector<std::string> Steps;
    } cases[] = {
        {"filled, asked once", {"+0 0 0 1 1", "+1 5 5 6 6", "+2 -3 2 -2 3", "?"}},
        {"edges removed before the first ask", {"+0 0 0 1 1", "+1 5 5 6 6", "+2 -3 2 -2 3", "-1", "-2", "?"}},
        {"asked, then kept up", {"+0 0 0 1 1", "?", "+1 5 5 6 6", "?", "-1", "?", "+2 -3 -3 0 0", "?"}},
        {"emptied and filled again", {"+0 0 0 1 1", "+1 5 5 6 6", "?", "-0", "-1", "?", "+2 7 7 8 8", "?"}},
        {"cleared and filled again", {"+0 0 0 1 1", "?", "c", "?", "+1 -9 -9 -8 -8", "+2 2 2 3 3", "?"}},
        {"shared edge left by one of two", {"+0 0 0 1 1", "+1 0 0 2 1", "?", "-1", "?", "-0", "?"}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        std::vector<TKey> keys(4);
        TgeoQuadList2D list;
        for (const std::string& step : c.Steps)
        {
            SCOPED_TRACE(step);
            if (step == "c")
                list.Clear();
            else if (step == "?")
            {
                TgeoBoundingBox2D union_;
                for (TgeoQuadEntry2D* e : list.Entries())
                    e->GetBounds(union_);
                auto box = list.GetBounds();
                ASSERT_EQ(box->IsValid(), union_.IsValid());
                if (union_.IsValid())
                {
                    EXPECT_EQ(box->MinX, union_.MinX);
                    EXPECT_EQ(box->MinY, union_.MinY);
                    EXPECT_EQ(box->MaxX, union_.MaxX);
                    EXPECT_EQ(box->MaxY, union_.MaxY);
                }
            }
            else if (step[0] == '-')
                list.Remove(&keys[std::stoul(step.substr(1))]);
            else
            {
                size_t k = 0;
                double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
                ASSERT_EQ(std::sscanf(step.c_str(), "+%zu %lf %lf %lf %lf", &k, &x1, &y1, &x2, &y2), 5);
                list.Add(new TKeyEntry(&keys[k], x1, y1, x2, y2));
            }
        }
    }
}

TEST(geoQuadTree, BoundsFollowAdditionsAndRemovals)
{
    TgeoQuadTree2D tree(2, 2, 4);
    std::vector<TKey> keys(9);
    for (int i = 0; i < 9; ++i)
        tree.Add(new TKeyEntry(&keys[static_cast<size_t>(i)], (i % 3) * 10, (i / 3) * 10, (i % 3) * 10 + 1,
                               (i / 3) * 10 + 1));
    struct Step
    {
        const char* Name;
        std::function<void()> Change;
        double MinX, MinY, MaxX, MaxY;
    } steps[] = {
        {"built", [] {}, 0, 0, 21, 21},
        {"inner removed by box", [&] { tree.RemoveOwner(&keys[4], TgeoBoundingBox2D(10, 10, 11, 11)); }, 0, 0, 21,
         21},
        {"corner removed by box", [&] { tree.RemoveOwner(&keys[8], TgeoBoundingBox2D(20, 20, 21, 21)); }, 0, 0, 21,
         21},
        {"last of the top row", [&] { tree.RemoveOwner(&keys[7], TgeoBoundingBox2D(10, 20, 11, 21)); }, 0, 0, 21,
         21},
        {"top row gone", [&] { tree.Remove(&keys[6]); }, 0, 0, 21, 11},
        {"growing", [&] { tree.Add(new TKeyEntry(&keys[4], -5, 3, -4, 4)); }, -5, 0, 21, 11},
        {"right column gone",
         [&]
         {
             tree.RemoveOwner(&keys[2], TgeoBoundingBox2D(20, 0, 21, 1));
             tree.RemoveOwner(&keys[5], TgeoBoundingBox2D(20, 10, 21, 11));
         },
         -5, 0, 11, 11},
    };
    for (const Step& s : steps)
    {
        SCOPED_TRACE(s.Name);
        s.Change();
        auto box = tree.GetBounds();
        EXPECT_EQ(box->MinX, s.MinX);
        EXPECT_EQ(box->MinY, s.MinY);
        EXPECT_EQ(box->MaxX, s.MaxX);
        EXPECT_EQ(box->MaxY, s.MaxY);
        TgeoBoundingBox2D walked_;
        for (TgeoQuadEntry2D* e : tree.GetEntries().Entries())
            e->GetBounds(walked_);
        const TgeoBoundingBox2D* walked = &walked_;
        EXPECT_EQ(walked->MinX, box->MinX);
        EXPECT_EQ(walked->MaxX, box->MaxX);
        EXPECT_EQ(walked->MinY, box->MinY);
        EXPECT_EQ(walked->MaxY, box->MaxY);
        // an update closes with the root on these bounds
        tree.BeginUpdate(false);
        tree.EndUpdate();
        EXPECT_EQ(tree.GetRoot()->GetBox().MaxX, s.MaxX);
        EXPECT_EQ(tree.GetRoot()->GetBox().MinX, s.MinX);
    }
    tree.Clear();
    EXPECT_FALSE(tree.GetBounds()->IsValid());
    tree.Add(new TKeyEntry(&keys[0], 1, 2, 3, 4));
    EXPECT_EQ(tree.GetBounds()->MaxY, 4);
}

} // namespace
} // namespace sy

namespace sy
{
namespace
{

// The nodes written out: kind, box, split point and each leaf's entries in
// their order, so that two trees compare node for node.
void DescribeNode(const TgeoQuadNode2D& node, const std::map<const TgeoQuadEntry2D*, int>& ids,
                  std::string& out)
{
    const TgeoBoundingBox2D& b = node.GetBox();
    out += (node.IsLeaf() ? "L" : "N") + std::to_string(node.GetDepth()) + "[" + std::to_string(b.MinX) +
           "," + std::to_string(b.MinY) + "," + std::to_string(b.MaxX) + "," + std::to_string(b.MaxY) + "]";
    if (node.IsLeaf())
    {
        out += "(";
        for (TgeoQuadEntry2D* e : static_cast<const TgeoQuadLeaf2D&>(node).Entries().Entries())
            out += std::to_string(ids.at(e)) + " ";
        out += ")";
        return;
    }
    const auto& inner = static_cast<const TgeoQuadInnerNode2D&>(node);
    out += "@" + std::to_string(inner.GetSplitPoint().X) + "," + std::to_string(inner.GetSplitPoint().Y) + "{";
    for (int i = 0; i < 4; ++i)
        DescribeNode(*inner.GetChild(i), ids, out);
    out += "}";
}

// Steps applied alike to a tree that files at once and one that defers.
enum class TStep
{
    AddBatch,  // 60 entries of new keys, spread over the plane
    AddFar,    // 10 entries far right, which moves the fitted root box
    Begin,     // an update that keeps the nodes
    BeginDrop, // an update that drops the nodes (at the outermost level)
    End,
    RemoveOld, // the oldest key still present, by its box
    Search,
    Clear
};

struct TDeferredPair
{
    TgeoQuadTree2D Eager{3, 6, 4};
    TgeoQuadTree2D Deferred{3, 6, 4};
    std::vector<std::unique_ptr<TKey>> Keys;
    std::map<const TgeoQuadEntry2D*, int> Ids;
    size_t OldestLive = 0;
    int Next = 0;

    TDeferredPair() { Deferred.SetDeferredFiling(true); }

    void AddKey(double x, double y)
    {
        Keys.push_back(std::make_unique<TKey>());
        for (TgeoQuadTree2D* tree : {&Eager, &Deferred})
        {
            auto* e = new TKeyEntry(Keys.back().get(), x, y, x + 0.5, y + 0.5);
            Ids[e] = Next;
            tree->Add(e);
        }
        ++Next;
    }

    std::vector<int> SearchIds(TgeoQuadTree2D& tree, double x1, double y1, double x2, double y2)
    {
        TgeoQuadQuery q;
        q.GetBox().SetCoords(x1, y1, x2, y2);
        tree.Query(q);
        std::vector<int> found;
        for (int i = 0; i < q.Results.Count(); ++i)
            found.push_back(Ids.at(q.Results.GetItem(i)));
        return found;
    }

    void Apply(TStep step)
    {
        switch (step)
        {
        case TStep::AddBatch:
            for (int i = 0; i < 60; ++i)
                AddKey((Next * 37) % 101, (Next * 53) % 67);
            break;
        case TStep::AddFar:
            for (int i = 0; i < 10; ++i)
                AddKey(500 + i, 3 * i);
            break;
        case TStep::Begin:
            Eager.BeginUpdate(false);
            Deferred.BeginUpdate(false);
            break;
        case TStep::BeginDrop:
            Eager.BeginUpdate(true);
            Deferred.BeginUpdate(true);
            break;
        case TStep::End:
            Eager.EndUpdate();
            Deferred.EndUpdate();
            break;
        case TStep::RemoveOld:
            if (OldestLive < Keys.size())
            {
                const TKey* key = Keys[OldestLive++].get();
                const TgeoBoundingBox2D everywhere(-1e7, -1e7, 1e7, 1e7);
                Eager.RemoveOwner(key, everywhere);
                Deferred.RemoveOwner(key, everywhere);
            }
            break;
        case TStep::Search:
            EXPECT_EQ(SearchIds(Deferred, 0, 0, 60, 40), SearchIds(Eager, 0, 0, 60, 40));
            break;
        case TStep::Clear:
            Eager.Clear();
            Deferred.Clear();
            OldestLive = Keys.size();
            break;
        }
    }
};

// Deferred filing must leave the nodes exactly as filing at once does (the
// same splits, boxes, fitted root boxes and entry order, hence the same
// search answers in the same order), whatever comes between the additions.
TEST(geoQuadTree, DeferredFilingEndsInTheSameNodesAsFilingAtOnce)
{
    using S = TStep;
    const struct
    {
        const char* Name;
        std::vector<TStep> Steps;
    } cases[] = {
        {"additions only", {S::AddBatch, S::AddBatch}},
        {"inside an update that keeps the nodes", {S::Begin, S::AddBatch, S::End}},
        {"root fitted between additions", {S::Begin, S::AddBatch, S::End, S::AddFar, S::Begin, S::AddBatch, S::End}},
        {"root fitted twice with nothing between", {S::Begin, S::AddBatch, S::End, S::Begin, S::End, S::AddFar}},
        {"nested updates", {S::Begin, S::Begin, S::AddBatch, S::End, S::AddFar, S::End}},
        {"removals between additions", {S::AddBatch, S::RemoveOld, S::AddFar, S::RemoveOld, S::AddBatch}},
        {"searches between additions", {S::AddBatch, S::Search, S::AddFar, S::Search, S::AddBatch}},
        {"dropped nodes rebuilt", {S::AddBatch, S::BeginDrop, S::AddBatch, S::End, S::AddFar}},
        {"dropped while entries wait", {S::Begin, S::AddBatch, S::End, S::BeginDrop, S::AddFar, S::End}},
        {"cleared while entries wait", {S::AddBatch, S::Clear, S::AddFar, S::AddBatch}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TDeferredPair pair;
        for (TStep s : c.Steps)
            pair.Apply(s);
        EXPECT_EQ(pair.Deferred.GetEntries().Count(), pair.Eager.GetEntries().Count());
        if (c.Steps.back() != S::End && c.Steps.back() != S::Search)
        {
            EXPECT_GT(pair.Deferred.UnfiledCount(), 0) << "the last additions were filed at once";
        }
        std::string eager, deferred;
        DescribeNode(*pair.Eager.GetRoot(), pair.Ids, eager);
        DescribeNode(*pair.Deferred.GetRoot(), pair.Ids, deferred);
        EXPECT_EQ(pair.Deferred.UnfiledCount(), 0);
        EXPECT_EQ(deferred, eager);
        EXPECT_EQ(pair.SearchIds(pair.Deferred, 20, 10, 80, 50), pair.SearchIds(pair.Eager, 20, 10, 80, 50));
        EXPECT_TRUE(pair.Deferred.GetBounds()->IsEqualBox(*pair.Eager.GetBounds(), 1e-12));
    }
}

// Turning deferral off files what waits; entries removed before they were
// filed never reach the nodes.
TEST(geoQuadTree, DeferredEntriesRemovedOrFiledWhenDeferralEnds)
{
    TgeoQuadTree2D tree(3, 6, 4);
    tree.SetDeferredFiling(true);
    std::vector<TKey> keys(20);
    for (int i = 0; i < 20; ++i)
        tree.Add(new TKeyEntry(&keys[i], i, i, i + 1, i + 1));
    EXPECT_EQ(tree.UnfiledCount(), 20);
    tree.RemoveOwner(&keys[3], TgeoBoundingBox2D(3, 3, 4, 4));
    EXPECT_EQ(tree.UnfiledCount(), 0);
    EXPECT_EQ(tree.GetEntries().Count(), 19);
    tree.Add(new TKeyEntry(&keys[3], 50, 50, 51, 51));
    EXPECT_EQ(tree.UnfiledCount(), 1);
    tree.SetDeferredFiling(false);
    EXPECT_EQ(tree.UnfiledCount(), 0);
    TgeoQuadQuery q;
    q.GetBox().SetCoords(2.5, 2.5, 4.5, 4.5);
    tree.Query(q);
    std::set<TObject*> found;
    for (int i = 0; i < q.Results.Count(); ++i)
        found.insert(q.Results.GetItem(i)->Object);
    EXPECT_EQ(found, (std::set<TObject*>{&keys[2], &keys[4]}));
    tree.Add(new TKeyEntry(&keys[5], 60, 60, 61, 61));
    EXPECT_EQ(tree.UnfiledCount(), 0) << "filed at once again";
}

} // namespace
} // namespace sy
