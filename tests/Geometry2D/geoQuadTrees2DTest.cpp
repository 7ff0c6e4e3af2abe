#include "Geometry2D/geoQuadTrees2D.h"

#include "Utils/utlAssert.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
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
    std::vector<TgeoQuadEntry2D*> Visited;
    void VisitEntry(TgeoQuadEntry2D& entry) override
    {
        Visited.push_back(&entry);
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
    EXPECT_TRUE(q.Visited.empty());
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
    EXPECT_EQ(q.Visited.size(), 3u);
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
    EXPECT_EQ(q.Visited.size(), 3000u); // every entry visited, the query decides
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
    EXPECT_LT(after.Visited.size(), 3000u);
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
