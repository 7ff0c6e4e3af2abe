#pragma once
// A filled triangular arrow tip at a point, pointing in a direction, sized
// in device pixels (same size at every zoom) or in world units.

#include "v2d/v2dObjects.h"

#include "Geometry2D/geoPoint2D.h"

#include <memory>

namespace sy
{

class Tv2dPolygon;

class Tv2dArrow : public Tv2dObject
{
    SY_CLASS(Tv2dArrow, Tv2dObject)

public:
    explicit Tv2dArrow(bool pickable);
    ~Tv2dArrow() override;

    double Angle = 0;
    TgeoPoint2D Tip;
    int32_t HalfWidth = 3;
    int32_t Length = 10;
    double WorldLength = 0;
    double WorldHalfWidth = 0;
    bool UseWorldSize = false;

    void SetArrow(double x, double y, double dx, double dy);
    void SetSize(int32_t length, int32_t halfWidth);
    void SetWorldSize(double length, double halfWidth);
    // The tip polygon; nullptr when pixel sizes have no canvas to measure.
    std::unique_ptr<Tv2dPolygon> CreatePolygon(const Tv2dCanvas* canvas) const;

    bool IsPickable() const override { return false; }
    bool HasExtent() const override { return false; }
    double GetDistance(Tv2dCanvas*, double, double) override { return 1e10; }
    bool IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    bool CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    std::unique_ptr<Tv2dObject> Clone() const override;
    void Assign(const Tv2dObject& source) override;
    void AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    void AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas) override;
    void Draw(Tv2dCanvas& canvas) override;
    void DrawOutline(Tv2dCanvas& canvas) override;
    void Transform(const TgeoTransform2D& transformation) override;
    bool MatchesKind(uint16_t) const override { return false; }
    int GetDimension() const override { return 2; }
};

} // namespace sy
