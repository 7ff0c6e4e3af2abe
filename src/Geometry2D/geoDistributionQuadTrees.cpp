/*
 * Finds where many boxes lie densest by spreading them over a quadtree and gathering the quadrants
 * that carry enough weight. Build runs the phases in a fixed order: Subdivide gives each node its
 * box, AddBox sends the input down to the leaves, and Collect brings the covered boxes up again.
 * Leaves hold the only stored weights; inner nodes sum them on request. During subdivision a leaf
 * never turns itself into a node but returns a replacement, which its owner must store.
 */
#include "Geometry2D/geoDistributionQuadTrees.h"

#include "Geometry2D/geoBoundingBox2D.h"

#include <algorithm>

namespace sy
{

namespace
{
// Two opposite corners are enough to make the result enclose the whole box.
void IncludeCorners(TgeoBoundingBox2D& result, const TgeoBoundingBox2D& box)
{
    result.IncludeXY(box.MinX, box.MinY);
    result.IncludeXY(box.MaxX, box.MaxY);
}
} // namespace

// --- node ---

TgeoDistributionQuadNode::TgeoDistributionQuadNode(TgeoDistributionQuadNode* parent, int quadrant,
                                                   bool initChildren)
    : fQuadrant(quadrant), fBox(TgeoBoundingBox2D::Create()), fParent(parent)
{
    // Virtual calls do not reach a derived class from a base constructor. Were this run for a
    // leaf, it would create four leaves, each creating four more without end, so leaves pass
    // false.
    if (initChildren)
        TgeoDistributionQuadNode::InitChildren();
}

TgeoDistributionQuadNode::TgeoDistributionQuadNode(TgeoDistributionQuadNode* parent, int quadrant)
    : TgeoDistributionQuadNode(parent, quadrant, true)
{
}

// Defined here, where the box type is complete; the header only declares it, and unique_ptr needs
// the full type to delete it.
TgeoDistributionQuadNode::~TgeoDistributionQuadNode() = default;

void TgeoDistributionQuadNode::InitChildren()
{
    for (int i = 0; i < 4; ++i)
        fChildren[static_cast<size_t>(i)] = std::make_unique<TgeoDistributionQuadLeaf>(this, i);
}

// Boxes without overlap come out with a minimum above the maximum, so callers pass only boxes that
// reach into this node.
void TgeoDistributionQuadNode::ClipToBox(TgeoBoundingBox2D& box) const
{
    box.SetCoords(std::max(box.MinX, fBox->MinX), std::max(box.MinY, fBox->MinY),
                  std::min(box.MaxX, fBox->MaxX), std::min(box.MaxY, fBox->MaxY));
}

// Walks the whole subtree at each call, since no sum is kept in the inner nodes.
double TgeoDistributionQuadNode::GetWeight() const
{
    double weight = 0;
    for (const auto& child : fChildren)
        weight += child->GetWeight();
    return weight;
}

std::unique_ptr<TgeoDistributionQuadNode> TgeoDistributionQuadNode::Subdivide(int depth, double x1, double y1,
                                                                              double x2, double y2)
{
    fBox->SetCoords(x1, y1, x2, y2);
    const double cx = fBox->GetCenterX(), cy = fBox->GetCenterY();
    // The order is upper left, lower left, lower right, upper right, with Y pointing up. AddBox
    // uses the quadrant flags with the same index, so both must keep this order.
    const double quarters[4][4] = {{x1, cy, cx, y2}, {x1, y1, cx, cy}, {cx, y1, x2, cy}, {cx, cy, x2, y2}};
    for (size_t i = 0; i < 4; ++i)
        if (auto replacement = fChildren[i]->Subdivide(depth + 1, quarters[i][0], quarters[i][1],
                                                       quarters[i][2], quarters[i][3]))
            fChildren[i] = std::move(replacement);
    return nullptr;
}

void TgeoDistributionQuadNode::AddBox(const TgeoBoundingBox2D& box)
{
    // A box across the centre lines goes to several children; each leaf later counts only the part
    // within its own cell.
    const TgeoQuadrantSet flags = box.GetQuadrantFlags(fBox->GetCenterX(), fBox->GetCenterY(), 1e-6);
    for (size_t i = 0; i < 4; ++i)
        if (flags[i])
            fChildren[i]->AddBox(box);
}

void TgeoDistributionQuadNode::Collect(TgeoBoundingBox2D& result, double fraction) const
{
    double w[4];
    double total = 0;
    for (size_t i = 0; i < 4; ++i)
    {
        w[i] = fChildren[i]->GetWeight();
        total += w[i];
    }
    if (!(total > 0))
        return;
    TgeoBoundingBox2D collected;
    // Shares are relative to this node, not to the whole tree. With weights 6, 3, 1 and 0 and a
    // fraction of 0.2, the first two children are followed and the third, at 0.1, is left out with
    // everything below it.
    for (size_t i = 0; i < 4; ++i)
        if (w[i] / total >= fraction)
            fChildren[i]->Collect(collected, fraction);
    // With a fraction above 0.25 no child may qualify; an empty box must not
    // be clipped into a box spanning everything.
    if (!collected.IsValid())
        return;
    ClipToBox(collected);
    IncludeCorners(result, collected);
}

// --- leaf ---

TgeoDistributionQuadLeaf::TgeoDistributionQuadLeaf(TgeoDistributionQuadNode* parent, int quadrant)
    : TgeoDistributionQuadNode(parent, quadrant, false)
{
    TgeoDistributionQuadLeaf::InitChildren();
}

TgeoDistributionQuadLeaf::~TgeoDistributionQuadLeaf() = default;

void TgeoDistributionQuadLeaf::InitChildren()
{
    fCovered = TgeoBoundingBox2D::Create();
    fWeight = 0;
}

std::unique_ptr<TgeoDistributionQuadNode> TgeoDistributionQuadLeaf::Subdivide(int depth, double x1, double y1,
                                                                              double x2, double y2)
{
    // Depth rises by two per level, once here and once in the node, so leaves are met at 0, 2, 4,
    // 6, 8 and 10. The five splits before 10 give 4^5 = 1024 cells.
    if (depth >= 10)
    {
        fBox->SetCoords(x1, y1, x2, y2);
        return nullptr;
    }
    // The new node inherits parent and quadrant, as it will stand in this leaf's slot. This leaf
    // is destroyed when the owner stores it.
    auto node = std::make_unique<TgeoDistributionQuadNode>(fParent, fQuadrant);
    if (auto replacement = node->Subdivide(depth + 1, x1, y1, x2, y2))
        return replacement;
    return node;
}

void TgeoDistributionQuadLeaf::AddBox(const TgeoBoundingBox2D& box)
{
    auto clip = fBox->Intersection(box, 1e-6);
    if (!clip)
        return;
    // The covered box grows even for a clip without area, such as that of a flat box, but such a
    // clip adds no weight.
    IncludeCorners(*fCovered, *clip);
    const double area = fBox->GetArea();
    // Weight is the covered share of the cell, summed over the boxes: a clip of area 1 in a cell
    // of area 4 adds 0.25. Overlapping boxes count repeatedly, so the sum can pass 1.
    if (area > 0)
        fWeight += clip->GetArea() / area;
}

void TgeoDistributionQuadLeaf::Collect(TgeoBoundingBox2D& result, double) const
{
    if (!(fWeight > 0))
        return;
    TgeoBoundingBox2D covered(*fCovered);
    ClipToBox(covered);
    IncludeCorners(result, covered);
}

// --- tree ---

TgeoDistributionQuadTree::TgeoDistributionQuadTree()
    : fRoot(std::make_unique<TgeoDistributionQuadLeaf>(nullptr, -1))
{
}

TgeoDistributionQuadTree::~TgeoDistributionQuadTree() = default;

std::unique_ptr<TgeoBoundingBox2D> TgeoDistributionQuadTree::Build(const TgeoBoundingBoxList2D& boxes,
                                                                   const TgeoBoundingBox2D& unionBox,
                                                                   double fraction)
{
    // Starts from a fresh leaf so that no weights of an earlier Build remain. Pointers taken from
    // GetRoot before are invalid afterwards.
    fRoot = std::make_unique<TgeoDistributionQuadLeaf>(nullptr, -1);
    if (auto replacement = fRoot->Subdivide(0, unionBox.MinX, unionBox.MinY, unionBox.MaxX, unionBox.MaxY))
        fRoot = std::move(replacement);
    for (int i = 0; i < boxes.GetCount(); ++i)
        fRoot->AddBox(*boxes.GetBox(i));
    auto result = TgeoBoundingBox2D::Create();
    fRoot->Collect(*result, fraction);
    // Nothing was collected, for example because there were no boxes or no quadrant reached the
    // fraction.
    if (!result->IsValid())
        return nullptr;
    return result;
}

} // namespace sy
