#pragma once
// The laid-out box of one text: 3 x 4 anchor points in world coordinates
// (columns left, centre, right; rows top, middle, baseline, bottom), used to
// draw, pick and measure texts.

#include "Geometry2D/geoPoint2D.h"

#include <array>
#include <memory>

namespace sy
{

class Tv2dTransform;
class Tv2dDeviceCanvas;
class TgeoPolygon2D;
class TgeoBoundingBox2D;

// Alignment codes of texts, cells and alignment options.
// Horizontal: 0 left, 1 centre, anything else right. Vertical: 1 baseline,
// 2 middle, 3 top, anything else bottom.
int v2dColumnOfHorizontal(int code) noexcept;
int v2dRowOfVertical(int code) noexcept;
int v2dHorizontalOfColumn(int column) noexcept;
int v2dRowToVertical(int row) noexcept;

class Tv2dTextMetric
{
public:
    static constexpr int ColumnCount = 3;
    static constexpr int RowCount = 4;

    // Of the last layout; not owned.
    Tv2dDeviceCanvas* Canvas = nullptr;
    const Tv2dTransform* Transform = nullptr;
    TgeoPoint2D Origin;

    Tv2dTextMetric() = default;
    Tv2dTextMetric(const Tv2dTextMetric&) = default;
    Tv2dTextMetric& operator=(const Tv2dTextMetric&) = default;

    // nullptr outside columns 0..2 and rows 0..3.
    TgeoPoint2D* GetPoint(int column, int row);
    const TgeoPoint2D* GetPoint(int column, int row) const;
    TgeoPoint2D& At(int column, int row) { return fPoints[size_t(column * RowCount + row)]; }
    const TgeoPoint2D& At(int column, int row) const { return fPoints[size_t(column * RowCount + row)]; }
    // Corners top-left, bottom-left, bottom-right, top-right.
    std::unique_ptr<TgeoPolygon2D> GetOutline() const;
    std::unique_ptr<TgeoBoundingBox2D> GetBounds() const;
    void AddBoundsTo(TgeoBoundingBox2D& box) const;
    double GetWidth() const;
    double GetHeight() const;
    bool IsInsideBox(const TgeoBoundingBox2D& box) const;
    bool CrossesBox(const TgeoBoundingBox2D& box) const;
    bool ContainsPoint(double x, double y) const;
    std::unique_ptr<Tv2dTextMetric> Clone() const { return std::make_unique<Tv2dTextMetric>(*this); }
    void Assign(const Tv2dTextMetric& source) { *this = source; }
    // All points to (0, 0).
    void Reset();

private:
    std::array<TgeoPoint2D, ColumnCount * RowCount> fPoints;
};

} // namespace sy
