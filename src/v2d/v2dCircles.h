/*
 * Declares two display objects that wrap a geometry member and answer the common object interface
 * for picking, snapping, selecting and drawing. Both also expose that member through
 * Iv2dRoundGeometry, so other code can reach the round shape without knowing which class holds it.
 * The circle has a fill state besides, which changes how it is picked, drawn and classed by
 * dimension.
 */
#pragma once
// Circles (outlines, or discs filled with a hatch crayon) and circular arcs.

#include "v2d/v2dObjects.h"
#include "v2d/v2dReferences.h"

#include "v2d/Attribs/v2dCrayons.h"

#include "Geometry2D/geoCircle2D.h"

#include <memory>

namespace sy
{

// Filled decides between two behaviours: a disc has dimension 2 and is hit anywhere inside, an
// outline has dimension 1 and is hit by distance to its line. Code that changes Filled therefore
// changes picking as well as drawing.
class Tv2dCircle : public Tv2dObject, public Iv2dRoundGeometry
{
    SY_CLASS(Tv2dCircle, Tv2dObject)

public:
    explicit Tv2dCircle(bool pickable);
    Tv2dCircle(const TgeoCircle2D& circle, bool pickable);
    ~Tv2dCircle() override;

    TgeoCircle2D Circle;
    // True alone paints nothing inside: the fill crayon must also carry a Tv2dScreenHatchAttrib.
    bool Filled = true;
    // Handed to the hatch renderer together with the circle; not used for the solid part of the
    // fill.
    Tv2dUserAttribList HatchCrayons;
    // Its attribute describes the fill, and the node is applied to the canvas while the solid disc
    // is painted.
    Tv2dAttribNodeRef FillCrayon;

    void SetCircle(double x, double y, double radius) { Circle = TgeoCircle2D(x, y, radius); }
    void SetFilled(bool flag) { Filled = flag; }
    void SetFillCrayon(const std::string& name);
    void AddHatchCrayon(const std::string& name);
    Tv2dAttrib* GetFillAttrib() const { return FillCrayon.Attrib(); }
    // Points into this object, so the caller must not delete it or keep it beyond the object's
    // life.
    const TgeoObject2D* RoundGeometry() const override { return &Circle; }

    bool HasExtent() const override { return true; }
    TgeoQuadrantSet LocatePoint(double x, double y) const override;
    double GetDistance(Tv2dCanvas* canvas, double x, double y) override;
    bool Intersect(Tv2dObject& other, double& x, double& y) override;
    bool SnapCenter(double& x, double& y) override;
    bool SnapNearest(double& x, double& y) override;
    bool CanSnap(uint8_t) const override { return true; }
    bool SnapPerpendicular(double baseX, double baseY, double& x, double& y) override;
    bool IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    bool CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    bool IntersectsBox(const TgeoBoundingBox2D& box) override;
    std::unique_ptr<Tv2dObject> Clone() const override;
    // Also the fill and hatch crayons, so that clones (query results) draw
    // the same fill.
    void Assign(const Tv2dObject& source) override;
    void AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    void AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas) override;
    void Draw(Tv2dCanvas& canvas) override;
    void DrawOutline(Tv2dCanvas& canvas) override;
    void Explode(Tv2dList& list, uint8_t explodeFlags) override;
    void Transform(const TgeoTransform2D& transformation) override;
    bool MatchesKind(uint16_t kindMask) const override;
    int GetDimension() const override { return Filled ? 2 : 1; }

private:
    void DrawHatchFill(Tv2dCanvas& canvas);
};

// An arc is a curve without any fill, so its dimension stays 1 and picking goes by distance to the
// curve. It shares the okCircles selection bit with the circle.
class Tv2dArc : public Tv2dObject, public Iv2dRoundGeometry
{
    SY_CLASS(Tv2dArc, Tv2dObject)

public:
    explicit Tv2dArc(bool pickable);
    ~Tv2dArc() override;

    TgeoArc2D Arc;

    void SetArc(double x, double y, double radius, double startAngle, double endAngle)
    {
        Arc.SetArc(x, y, radius, startAngle, endAngle);
    }
    // Refers to the member itself, so later changes by SetArc or Transform show through the
    // pointer.
    const TgeoObject2D* RoundGeometry() const override { return &Arc; }

    bool HasExtent() const override { return true; }
    TgeoQuadrantSet LocatePoint(double x, double y) const override;
    double GetDistance(Tv2dCanvas* canvas, double x, double y) override;
    bool Intersect(Tv2dObject& other, double& x, double& y) override;
    bool SnapCenter(double& x, double& y) override;
    bool SnapNearest(double& x, double& y) override;
    bool CanSnap(uint8_t) const override { return true; }
    bool IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    bool CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    bool IntersectsBox(const TgeoBoundingBox2D& box) override;
    std::unique_ptr<Tv2dObject> Clone() const override;
    void Assign(const Tv2dObject& source) override;
    void AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    void AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas) override;
    void Draw(Tv2dCanvas& canvas) override;
    void DrawOutline(Tv2dCanvas& canvas) override;
    void Explode(Tv2dList& list, uint8_t explodeFlags) override;
    void Transform(const TgeoTransform2D& transformation) override;
    bool MatchesKind(uint16_t kindMask) const override;
    int GetDimension() const override { return 1; }
};

} // namespace sy
