#pragma once
// The straight line display object: a segment, an infinite straight line or
// a ray, drawn plainly or as a zigzag, clipped to a box when one is set.

#include "v2d/v2dClipped.h"

#include "Geometry2D/geoLine2D.h"

#include <cstdint>
#include <memory>

namespace sy
{

class TgeoLineList2D;
class TgeoPoint2D;

// Line kinds.
enum : uint8_t
{
    lkSegment = 0,
    lkStraight = 1,
    lkRay = 2
};

// The geometry of a line display object. A view holds lines by the
// hundred thousand: the plain kinds (segment, straight line, ray) live inside
// the display object, which saves an allocation and a pointer chase for
// each; a line of any other class given to it stays on the heap.
class Tv2dLineGeometry
{
public:
    Tv2dLineGeometry() = default;
    ~Tv2dLineGeometry() { Reset(); }
    Tv2dLineGeometry(const Tv2dLineGeometry&) = delete;
    Tv2dLineGeometry& operator=(const Tv2dLineGeometry&) = delete;

    // A line of the kind (lkSegment, lkStraight, lkRay; others make a
    // segment) with tag -1, as CreateFromCoords makes it.
    void Make(uint8_t kind, double x1, double y1, double x2, double y2);
    Tv2dLineGeometry& operator=(std::unique_ptr<TgeoLine2D> line);

    TgeoLine2D* operator->() const { return fLine; }
    TgeoLine2D& operator*() const { return *fLine; }
    TgeoLine2D* get() const { return fLine; }
    explicit operator bool() const { return fLine != nullptr; }
    // Whether the line lives inside the holder.
    bool IsInside() const { return fLine != nullptr && !fHeld; }

private:
    void Reset();
    TgeoLine2D* fLine = nullptr;
    std::unique_ptr<TgeoLine2D> fHeld;
    alignas(TgeoLine2D) unsigned char fStore[sizeof(TgeoLine2D)];
};

class Tv2dLine : public Tv2dClipped
{
    SY_CLASS(Tv2dLine, Tv2dClipped)

public:
    // Zigzags of more corners than this are drawn as plain lines.
    static constexpr double MaxZigzagCorners = 1e6;

    explicit Tv2dLine(bool pickable);
    Tv2dLine(uint8_t kind, double x1, double y1, double x2, double y2, bool pickable);
    Tv2dLine(const TgeoPoint2D& p1, const TgeoPoint2D& p2, uint8_t kind, bool pickable);
    // A copy of the line (tag -1); the kind follows its class.
    Tv2dLine(const TgeoLine2D& line, bool pickable);
    ~Tv2dLine() override;

    Tv2dLineGeometry Line;
    uint8_t Kind = lkSegment;
    double ZigzagStep = 0;
    double ZigzagAmplitude = 0;
    bool Zigzag = false;
    std::unique_ptr<TgeoLineList2D> ClipParts;

    // Kinds other than 0, 1 and 2 are ignored.
    virtual void SetKind(uint8_t kind);
    virtual void SetCoords(double x1, double y1, double x2, double y2);
    virtual void SetLine(const TgeoLine2D& line);
    // A step that is not positive (or not finite) leaves the zigzag off:
    // drawing needs each step to advance along the line.
    void SetZigzag(double step, double amplitude);

    void UpdateClipParts();
    // The visible part on the canvas (a copy for a segment); nullptr when an
    // infinite line misses the visible rectangle.
    std::unique_ptr<TgeoLine2D> GetVisibleSegment(const Tv2dCanvas& canvas) const;
    double GetClipFactor() const;
    void DrawPart(const TgeoLine2D& part, Tv2dCanvas& canvas);

    bool HasExtent() const override;
    bool IsInfinite() const override { return Kind != lkSegment; }
    TgeoQuadrantSet LocatePoint(double x, double y) const override;
    double GetDistance(Tv2dCanvas* canvas, double x, double y) override;
    bool Intersect(Tv2dObject& other, double& x, double& y) override;
    bool SnapCenter(double& x, double& y) override;
    bool SnapEndpoint(double&, double&) override { return false; }
    bool SnapNearest(double& x, double& y) override;
    bool CanSnap(uint8_t) const override { return true; }
    bool SnapPerpendicular(double baseX, double baseY, double& x, double& y) override;
    bool IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    bool CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    bool IntersectsBox(const TgeoBoundingBox2D& box) override;
    std::unique_ptr<Tv2dObject> Clone() const override;
    void Assign(const Tv2dObject& source) override;
    void AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    void AddDirtyBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    // A segment's own (not clipped, a plain line).
    bool AddFixedBounds(TgeoBoundingBox2D& box) const override;
    uint8_t KeepsDirtyBounds(const Tv2dCanvas& canvas) const override;
    void AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas) override;
    void Draw(Tv2dCanvas& canvas) override;
    void DrawOutline(Tv2dCanvas& canvas) override;
    void Explode(Tv2dList& list, uint8_t explodeFlags) override;
    void Transform(const TgeoTransform2D& transformation) override;
    bool MatchesKind(uint16_t kindMask) const override;
    int GetDimension() const override { return 1; }
    void InvalidateCache() override;

    // The line's geometry for intersections: the pieces when clipped.
    Tv2dGeometryRef GeometryForIntersection();

private:
    void DrawParts(Tv2dCanvas& canvas);
};

} // namespace sy
