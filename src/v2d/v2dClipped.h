#pragma once
// Display objects that can be cut to a clip box before they are drawn:
// lines, polylines and polygons draw, pick and bound only their part inside.

#include "v2d/v2dObjects.h"

#include <memory>

namespace sy
{

class TgeoPolygon2D;
class TgeoPolyLoops2D;
class TgeoEdgeList2D;
class TgeoLine2D;
class TgeoLineList2D;

class Tv2dClipped : public Tv2dObject
{
    SY_CLASS(Tv2dClipped, Tv2dObject)

public:
    explicit Tv2dClipped(bool pickable);
    ~Tv2dClipped() override;

    std::unique_ptr<TgeoPolygon2D> ClipPolygon;

    virtual void InvalidateCache() {}
    // nullptr removes the clipping.
    virtual void SetClipBox(const TgeoBoundingBox2D* box);
    virtual bool IsClipped() const { return ClipPolygon != nullptr; }
    void Assign(const Tv2dObject& source) override;
    void Transform(const TgeoTransform2D& transformation) override;

    // The polygon's loops inside the clip polygon (one copy when unclipped).
    std::unique_ptr<TgeoPolyLoops2D> ClipToLoops(const TgeoPolygon2D& polygon) const;
    // The parts of the edges inside or on the clip polygon (copies when
    // unclipped).
    std::unique_ptr<TgeoEdgeList2D> ClipEdges(const TgeoEdgeList2D& edges) const;
    // The parts of the line inside or on the clip polygon, or one copy;
    // every piece carries the tag -1.
    std::unique_ptr<TgeoLineList2D> ClipLine(const TgeoLine2D& line) const;
};

} // namespace sy
