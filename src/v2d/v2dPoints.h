/*
 * Declares a drawing object made of one 2D position, a shape code and a size in pixels, and two
 * kinds derived from it. The derived kinds reuse the position and the inline setters of the base,
 * which write the fields directly, with no cached geometry to drop afterwards. One adds a kind
 * code and a second object for snapping, the other an id and a paled flag. Both override Clone and
 * Assign, since each has fields of its own to carry over.
 */
#pragma once
// Points drawn as small squares or circles of a fixed pixel size, the snap
// points that snap queries answer, and the grip handles of selected objects.

#include "v2d/v2dObjects.h"

#include "Geometry2D/geoPoint2D.h"

namespace sy
{

class Tv2DPoint : public Tv2dObject
{
    SY_CLASS(Tv2DPoint, Tv2dObject)

public:
    explicit Tv2DPoint(bool pickable);
    Tv2DPoint(bool pickable, double x, double y);

    uint8_t Shape = 0; // 0 square, 1 circle
    TgeoPoint2D Point;
    // No initializer stands here, so giving it a value is up to the constructors.
    int32_t PixelSize;

    void SetPoint(const TgeoPoint2D& p) { Point.SetXY(p.X, p.Y); }
    void SetXY(double x, double y) { Point.SetXY(x, y); }
    void SetX(double x) { Point.X = x; }
    void SetY(double y) { Point.Y = y; }
    double GetX() const { return Point.X; }
    double GetY() const { return Point.Y; }
    void GetXY(double& x, double& y) const
    {
        x = Point.X;
        y = Point.Y;
    }
    void SetSize(int32_t pixels) { PixelSize = pixels; }
    void SetShape(uint8_t shape) { Shape = shape; }

    TgeoQuadrantSet LocatePoint(double x, double y) const override;
    double GetDistance(Tv2dCanvas* canvas, double x, double y) override;
    bool SnapEndpoint(double& x, double& y) override;
    // Either bit of 0x21 is enough: flags 0x20 or 0x01 accept the point, 0x1E does not.
    bool CanSnap(uint8_t snapFlags) const override { return (snapFlags & 0x21) != 0; }
    bool IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    bool CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    bool IntersectsBox(const TgeoBoundingBox2D& box) override;
    std::unique_ptr<Tv2dObject> Clone() const override;
    void Assign(const Tv2dObject& source) override;
    void AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    void AddDirtyBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    void AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas) override;
    void Draw(Tv2dCanvas& canvas) override;
    void DrawOutline(Tv2dCanvas& canvas) override;
    void Transform(const TgeoTransform2D& transformation) override;
    bool MatchesKind(uint16_t kindMask) const override;
    int GetDimension() const override { return 0; }

protected:
    void DrawFigure(Tv2dCanvas& canvas);
};

class Tv2dSnapPoint : public Tv2DPoint
{
    SY_CLASS(Tv2dSnapPoint, Tv2DPoint)

public:
    explicit Tv2dSnapPoint(bool pickable) : Tv2DPoint(pickable) {}
    Tv2dSnapPoint(uint8_t kind, bool pickable, double x, double y) : Tv2DPoint(pickable, x, y), SnapKind(kind)
    {
    }

    uint8_t SnapKind = 0;
    // A plain pointer that this class does not delete, so the object has to outlive its use
    // through the snap point. Null in a new snap point; SetIntersection is the setter that takes a
    // second object.
    TObject* SecondObject = nullptr;

    void SetSnap(TObject* owner, uint8_t kind, double x, double y);
    void SetIntersection(TObject* owner, TObject* second, double x, double y);
    void SetFree(uint8_t kind, double x, double y);

    bool SnapCenter(double& x, double& y) override;
    bool SnapEndpoint(double& x, double& y) override;
    std::unique_ptr<Tv2dObject> Clone() const override;
    void Assign(const Tv2dObject& source) override;
    bool MatchesKind(uint16_t kindMask) const override;
};

class Tv2dGrip : public Tv2DPoint
{
    SY_CLASS(Tv2dGrip, Tv2DPoint)

public:
    explicit Tv2dGrip(bool pickable) : Tv2DPoint(pickable) {}
    // Passes pickable as true, so a grip built from an id can be picked at once; the other
    // constructor leaves that to the caller.
    Tv2dGrip(int32_t gripId, double x, double y) : Tv2DPoint(true, x, y), GripId(gripId) {}

    int32_t GripId = 0;
    bool Paled = false;

    void SetGrip(int32_t gripId, double x, double y);
    void ClearPaled() { Paled = false; }

    // The qualified call goes straight to the rule of Tv2dObject without virtual dispatch, so an
    // override added to Tv2DPoint would be passed over.
    bool IsPickable() const override { return Tv2dObject::IsPickable(); }
    std::unique_ptr<Tv2dObject> Clone() const override;
    void Assign(const Tv2dObject& source) override;
    bool MatchesKind(uint16_t kindMask) const override;
    void SetPale() override;
    int GetDimension() const override { return 0; }
};

} // namespace sy
