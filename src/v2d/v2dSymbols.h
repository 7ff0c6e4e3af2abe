/*
 * Declares two symbols that answer the same display object calls in opposite ways. Tv2dOCSSymbol
 * reports no extent and takes no part in picking, but can be snapped to and reports the area to
 * repaint. Tv2dUCSSymbol has a real shape in world units, and its bounds, hits and drawing come
 * from one cached polygon.
 */
#pragma once
// Coordinate system symbols: the canvas's axis symbol at the world origin,
// and an outlined double arrow of world size at a user coordinate system.

#include "v2d/v2dObjects.h"

#include "Geometry2D/geoPoint2D.h"

#include <memory>

namespace sy
{

class TgeoPolygon2D;

class Tv2dOCSSymbol : public Tv2dObject
{
    SY_CLASS(Tv2dOCSSymbol, Tv2dObject)

public:
    explicit Tv2dOCSSymbol(bool pickable) : Tv2dObject(pickable) {}

    double X = 0;
    double Y = 0;
    double Angle = 0;

    bool HasExtent() const override { return false; }
    double GetDistance(Tv2dCanvas*, double, double) override { return 1e10; }
    bool SnapEndpoint(double& x, double& y) override;
    // Only bit 0x01 matters: flags 0x03 pass, 0x02 do not.
    bool CanSnap(uint8_t snapFlags) const override { return (snapFlags & 0x01) != 0; }
    bool IsInsideBox(const TgeoBoundingBox2D&, Tv2dCanvas*) override { return false; }
    bool CrossesBox(const TgeoBoundingBox2D&, Tv2dCanvas*) override { return false; }
    std::unique_ptr<Tv2dObject> Clone() const override;
    void Assign(const Tv2dObject& source) override;
    // Empty on purpose of HasExtent being false: the symbol must not widen the bounds of a
    // drawing, while AddDirtyBounds still gets its area repainted.
    void AddBounds(TgeoBoundingBox2D&, Tv2dCanvas*) override {}
    void AddDirtyBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    void AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas) override;
    void Draw(Tv2dCanvas& canvas) override;
    void DrawOutline(Tv2dCanvas& canvas) override;
    // Transformations leave the symbol where it is; it moves only when X, Y or Angle is set.
    void Transform(const TgeoTransform2D&) override {}
    int GetDimension() const override { return 2; }
};

class Tv2dUCSSymbol : public Tv2dObject
{
    SY_CLASS(Tv2dUCSSymbol, Tv2dObject)

public:
    explicit Tv2dUCSSymbol(bool pickable);
    // Defined in the source file, where TgeoPolygon2D is complete, as freeing fOutline requires.
    ~Tv2dUCSSymbol() override;

    // Length of each arrow in world units, measured from Origin to the tip.
    double Size = 0.2;
    TgeoPoint2D Origin;
    // In radians, turning the x arrow from the world's x axis.
    double Angle = 0;

    void SetPosition(double x, double y, double angle);
    void SetSize(double size);
    // Not const, since it may build the polygon. The result stays valid until the next change of
    // position, size or angle through a method.
    const TgeoPolygon2D& GetOutline();

    bool HasExtent() const override { return true; }
    double GetDistance(Tv2dCanvas* canvas, double x, double y) override;
    bool SnapEndpoint(double& x, double& y) override;
    bool CanSnap(uint8_t snapFlags) const override { return (snapFlags & 0x01) != 0; }
    bool IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    bool CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    std::unique_ptr<Tv2dObject> Clone() const override;
    void Assign(const Tv2dObject& source) override;
    void AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    void AddDirtyBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override { AddBounds(box, canvas); }
    void AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas) override;
    void Draw(Tv2dCanvas& canvas) override;
    void DrawOutline(Tv2dCanvas& canvas) override;
    void Transform(const TgeoTransform2D& transformation) override;
    int GetDimension() const override { return 2; }

private:
    // Null while no outline is built for the current fields. Code that writes Size, Origin or
    // Angle must reset it, as the setters do.
    std::unique_ptr<TgeoPolygon2D> fOutline;
};

// Keeps at most one OCS symbol in the holder's slot: creates an unpickable
// one when shown and none is there, frees it when hidden.
void SetOCSSymbolShown(std::unique_ptr<Tv2dOCSSymbol>& slot, bool show);

} // namespace sy
