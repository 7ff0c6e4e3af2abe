/*
 * Declares an arrow tip and a segment that owns two of them. The tip takes part in drawing, bounds
 * and box tests but answers no to picking and kind queries. The section inherits its segment from
 * the line class, overrides the setters so that the tips follow it, and reaches the visible tips
 * through one private helper.
 */
#pragma once
// Arrow tips (filled triangles of a pixel or world size at a point, pointing
// in a direction) and the arrowed section: a segment with a tip at either
// end.

#include "v2d/v2dLines.h"

#include "Geometry2D/geoPoint2D.h"

#include <memory>

namespace sy
{

class Tv2dPolygon;

// Sizes are in device pixels until SetWorldSize is called. Operations that need the triangle
// therefore depend on the canvas they are given.
class Tv2dArrow : public Tv2dObject
{
    SY_CLASS(Tv2dArrow, Tv2dObject)

public:
    explicit Tv2dArrow(bool pickable) : Tv2dObject(pickable) {}

    // Radians, the direction from the back of the triangle to its tip.
    double Angle = 0;
    TgeoPoint2D Tip;
    // Half of the triangle's base, so the default tip is 6 pixels wide and 10 long.
    int32_t HalfWidth = 3;
    int32_t Length = 10;
    double WorldLength = 0;
    double WorldHalfWidth = 0;
    bool UseWorldSize = false;

    void SetArrow(double x, double y, double dx, double dy);
    void SetSize(int32_t length, int32_t halfWidth);
    void SetWorldSize(double length, double halfWidth);
    // The triangle of the tip; nullptr for pixel sizes without a canvas.
    std::unique_ptr<Tv2dPolygon> CreatePolygon(const Tv2dCanvas* canvas) const;

    bool IsPickable() const override { return false; }
    bool HasExtent() const override { return false; }
    // A constant large distance keeps a tip from winning a search for the nearest object.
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

// The section measures as infinitely remote for picking and offers no snap or intersection points,
// yet it can still be found by box tests.
class Tv2dArrowedSection : public Tv2dLine
{
    SY_CLASS(Tv2dArrowedSection, Tv2dLine)

public:
    explicit Tv2dArrowedSection(bool pickable);
    ~Tv2dArrowedSection() override;

    // Hiding a tip leaves its arrow object in place, and UpdateArrows keeps moving it, so showing
    // it again needs no further call.
    bool ArrowAtStart = true;
    bool ArrowAtEnd = true;
    // Created in the constructor and dereferenced without a check, so neither pointer may be
    // reset.
    std::unique_ptr<Tv2dArrow> StartArrow;
    std::unique_ptr<Tv2dArrow> EndArrow;

    void SetArrowEnds(bool atStart, bool atEnd)
    {
        ArrowAtStart = atStart;
        ArrowAtEnd = atEnd;
    }
    void SetArrowSize(int32_t length, int32_t halfWidth);
    // Must be called after the end points of Line are changed directly; SetCoords, SetLine and
    // Transform do it themselves.
    void UpdateArrows();

    // An arrowed section stays a segment.
    void SetKind(uint8_t) override {}
    void SetCoords(double x1, double y1, double x2, double y2) override;
    void SetLine(const TgeoLine2D& line) override;

    bool HasExtent() const override { return false; }
    TgeoQuadrantSet LocatePoint(double, double) const override { return ClearQuadrants(); }
    double GetDistance(Tv2dCanvas*, double, double) override { return 1e10; }
    bool Intersect(Tv2dObject&, double&, double&) override { return false; }
    bool SnapCenter(double&, double&) override { return false; }
    bool SnapNearest(double&, double&) override { return false; }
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
    int GetDimension() const override { return 1; }

private:
    // Calls f for the start tip and then the end tip, skipping hidden ones. The flags are read at
    // each call, so a change made by SetArrowEnds shows at the next drawing.
    template <class F> void ForShownArrows(F&& f)
    {
        if (ArrowAtStart)
            f(*StartArrow);
        if (ArrowAtEnd)
            f(*EndArrow);
    }
};

} // namespace sy
