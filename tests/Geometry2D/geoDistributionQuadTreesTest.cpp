/*
 * Builds a quadtree over a union box, spreads the weight of the given boxes over its leaves, and
 * returns the box around the parts that hold at least the given fraction of the weight. The result
 * is null when no part qualifies, so the tests assert it before reading it. The tree itself is
 * filled in even then, and its root stays usable.
 */
#include "Geometry2D/geoDistributionQuadTrees.h"

#include "Geometry2D/geoBoundingBox2D.h"

#include <gtest/gtest.h>

namespace sy
{
namespace
{

// Adds up the leaves recursively. maxDepth is a running maximum, so the caller has to start it at
// 0; an inner node must have all four children.
int CountLeaves(const TgeoDistributionQuadNode& node, int depth, int& maxDepth)
{
    maxDepth = std::max(maxDepth, depth);
    if (node.IsLeaf())
        return 1;
    int n = 0;
    for (int i = 0; i < 4; ++i)
        n += CountLeaves(*node.GetChild(i), depth + 1, maxDepth);
    return n;
}

TEST(geoDistributionQuadTree, StructureAndEmptyInput)
{
    TgeoDistributionQuadTree tree;
    TgeoBoundingBoxList2D boxes;
    EXPECT_EQ(tree.Build(boxes, TgeoBoundingBox2D(0, 0, 32, 32), 0.005), nullptr);
    int depth = 0;
    // Five levels of four children give 4^5 = 1024 leaves.
    EXPECT_EQ(CountLeaves(*tree.GetRoot(), 0, depth), 1024);
    EXPECT_EQ(depth, 5);
    // Leaves are 1/32 of the union's width.
    const TgeoDistributionQuadNode* n = tree.GetRoot();
    // Child 1 touches the left edge at each level, so MinX stays 0 while 32 is halved five times
    // to 1.
    while (!n->IsLeaf())
        n = n->GetChild(1);
    EXPECT_NEAR(n->GetBox().GetWidth(), 1, 1e-12);
    EXPECT_EQ(n->GetBox().MinX, 0);
}

TEST(geoDistributionQuadTree, WholeUnionAndPoints)
{
    TgeoDistributionQuadTree tree;
    TgeoBoundingBoxList2D boxes;
    boxes.Add(TgeoBoundingBox2D::CreateRect(0, 0, 10, 5));
    auto result = tree.Build(boxes, TgeoBoundingBox2D(0, 0, 10, 5), 0.005);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->IsEqualBox(TgeoBoundingBox2D(0, 0, 10, 5), 1e-9));
    // Full cover weighs 1 per leaf, whatever the size of the union.
    EXPECT_NEAR(tree.GetRoot()->GetWeight(), 1024, 1e-6);

    TgeoBoundingBoxList2D points;
    points.Add(TgeoBoundingBox2D::CreateRect(3, 3, 3, 4)); // zero width
    EXPECT_EQ(tree.Build(points, TgeoBoundingBox2D(0, 0, 10, 5), 0.005), nullptr);
}

TEST(geoDistributionQuadTree, FarOutlierIsDropped)
{
    TgeoDistributionQuadTree tree;
    TgeoBoundingBoxList2D boxes;
    // The cluster spans x from 0 to 19 * 2 + 10 = 48, within the first two leaf columns of 31.25
    // each.
    for (int i = 0; i < 20; ++i)
        boxes.Add(TgeoBoundingBox2D::CreateRect(i * 2.0, 0, i * 2.0 + 10, 20));
    boxes.Add(TgeoBoundingBox2D::CreateRect(999, 999, 1000, 1000));
    auto result = tree.Build(boxes, TgeoBoundingBox2D(0, 0, 1000, 1000), 0.005);
    ASSERT_TRUE(result);
    EXPECT_LT(result->MaxX, 100);
    EXPECT_LT(result->MaxY, 100);
    EXPECT_NEAR(result->MinX, 0, 1e-9);
}

TEST(geoDistributionQuadTree, HighFractionAddsNothingInsteadOfEverything)
{
    TgeoDistributionQuadTree tree;
    TgeoBoundingBoxList2D boxes;
    boxes.Add(TgeoBoundingBox2D::CreateRect(0, 0, 100, 100));
    // Every quadrant holds a quarter: none reaches 0.3.
    EXPECT_EQ(tree.Build(boxes, TgeoBoundingBox2D(0, 0, 100, 100), 0.3), nullptr);
}

TEST(geoDistributionQuadTree, ClipToBox)
{
    TgeoDistributionQuadTree tree;
    TgeoBoundingBoxList2D none;
    tree.Build(none, TgeoBoundingBox2D(0, 0, 8, 8), 0.005);
    TgeoBoundingBox2D b(-5, 2, 5, 20);
    tree.GetRoot()->ClipToBox(b);
    EXPECT_TRUE(b.IsEqualBox(TgeoBoundingBox2D(0, 2, 5, 8), 1e-12));
}

} // namespace
} // namespace sy
