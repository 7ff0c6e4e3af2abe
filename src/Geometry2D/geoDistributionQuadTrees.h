#pragma once
// The box of the densely covered region of many boxes: the union is cut into
// 1024 cells over five levels, each cell weighs how much the boxes cover it,
// and quadrants holding less than a fraction of their parent's weight are
// left out level by level. Used to zoom to the extents of a drawing without
// being spoiled by a few objects far from the rest.

#include "Utils/utlRtti.h"

#include <array>
#include <memory>

namespace sy
{

class TgeoBoundingBox2D;
class TgeoBoundingBoxList2D;

class TgeoDistributionQuadNode : public TObject
{
    SY_CLASS(TgeoDistributionQuadNode, TObject)
public:
    TgeoDistributionQuadNode(TgeoDistributionQuadNode* parent, int quadrant);
    ~TgeoDistributionQuadNode() override;
    TgeoDistributionQuadNode(const TgeoDistributionQuadNode&) = delete;
    TgeoDistributionQuadNode& operator=(const TgeoDistributionQuadNode&) = delete;

    virtual void InitChildren();
    virtual void Collect(TgeoBoundingBox2D& result, double fraction) const;
    virtual double GetWeight() const;
    // Answers the node that takes this one's place, or null when it stays.
    virtual std::unique_ptr<TgeoDistributionQuadNode> Subdivide(int depth, double x1, double y1, double x2,
                                                                double y2);
    virtual void AddBox(const TgeoBoundingBox2D& box);

    // B := the overlap of B and the node's box.
    void ClipToBox(TgeoBoundingBox2D& box) const;

    int GetQuadrant() const { return fQuadrant; }
    const TgeoBoundingBox2D& GetBox() const { return *fBox; }
    TgeoDistributionQuadNode* GetParent() const { return fParent; }
    TgeoDistributionQuadNode* GetChild(int index) const
    {
        return fChildren.at(static_cast<size_t>(index)).get();
    }
    virtual bool IsLeaf() const { return false; }

protected:
    // The derived constructor runs InitChildren itself.
    TgeoDistributionQuadNode(TgeoDistributionQuadNode* parent, int quadrant, bool initChildren);

    int fQuadrant;
    std::unique_ptr<TgeoBoundingBox2D> fBox;
    TgeoDistributionQuadNode* fParent;
    std::array<std::unique_ptr<TgeoDistributionQuadNode>, 4> fChildren;
};

class TgeoDistributionQuadLeaf : public TgeoDistributionQuadNode
{
    SY_CLASS(TgeoDistributionQuadLeaf, TgeoDistributionQuadNode)
public:
    TgeoDistributionQuadLeaf(TgeoDistributionQuadNode* parent, int quadrant);
    ~TgeoDistributionQuadLeaf() override;

    void InitChildren() override;
    void Collect(TgeoBoundingBox2D& result, double fraction) const override;
    double GetWeight() const override { return fWeight; }
    std::unique_ptr<TgeoDistributionQuadNode> Subdivide(int depth, double x1, double y1, double x2,
                                                        double y2) override;
    void AddBox(const TgeoBoundingBox2D& box) override;
    bool IsLeaf() const override { return true; }

    const TgeoBoundingBox2D& GetCovered() const { return *fCovered; }

private:
    double fWeight = 0;
    std::unique_ptr<TgeoBoundingBox2D> fCovered;
};

class TgeoDistributionQuadTree : public TObject
{
    SY_CLASS(TgeoDistributionQuadTree, TObject)
public:
    TgeoDistributionQuadTree();
    ~TgeoDistributionQuadTree() override;

    // The box of the densely covered part of the union, or null.
    std::unique_ptr<TgeoBoundingBox2D> Build(const TgeoBoundingBoxList2D& boxes,
                                             const TgeoBoundingBox2D& unionBox, double fraction);
    TgeoDistributionQuadNode* GetRoot() const { return fRoot.get(); }

private:
    std::unique_ptr<TgeoDistributionQuadNode> fRoot;
};

} // namespace sy
