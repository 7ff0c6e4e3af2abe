/*
 * Declares the shapes that are stored as a list of vertices. Polygon and polyline each pair that
 * list with a clipped form, which is null until first asked for and is dropped by InvalidateCache.
 * The setters that touch vertices drop it themselves, while those for outline and shadow have no
 * need to. The sheet extends the polygon with a shadow and its own drawing, and inherits the
 * queries.
 */
#pragma once
// Filled polygons, polylines (open or closed chains of edges) and the paper
// sheet of a paper-space plan; all clipped to their clip box when one is set.

#include "v2d/v2dClipped.h"

#include "v2d/Render/v2dDevice.h"

#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoPolyLoops2D.h"

#include <memory>

namespace sy
{

// These names are enough for the pointers and references below; code that uses or deletes the
// objects needs their full headers.
class TgeoPolygon2D;
class TgeoPolyLoops2D;
class TgeoEdgeList2D;
class TgeoTrapecid2D;

class Tv2dPolygon : public Tv2dClipped
{
    SY_CLASS(Tv2dPolygon, Tv2dClipped)

public:
    explicit Tv2dPolygon(bool pickable);
    Tv2dPolygon(const TgeoPolygon2D& polygon, bool pickable);
    ~Tv2dPolygon() override;

    // The unclipped source, owned here and created by InitGeometry. The methods use it without a
    // null test, so it must always be set.
    std::unique_ptr<TgeoPolygon2D> Polygon;
    bool Outlined = true;
    // Derived from Polygon by Loops; null when it has to be computed.
    std::unique_ptr<TgeoPolyLoops2D> ClipLoops;

    // A derived class that overrides this should call the base version too, as Tv2dPaperPoly does,
    // or Polygon is not created. Any shape held before is lost.
    virtual void InitGeometry();
    virtual void SetPoints(const TgeoPolygon2D& polygon);
    virtual void SetFromTrapezoid(const TgeoTrapecid2D& trapezoid);
    void AddPoint(double x, double y);
    void SetOutlined(bool flag) { Outlined = flag; }
    TgeoPolyLoops2D& Loops();

    TgeoQuadrantSet LocatePoint(double x, double y) const override;
    double GetDistance(Tv2dCanvas* canvas, double x, double y) override;
    bool IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    bool CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    bool IntersectsBox(const TgeoBoundingBox2D& box) override;
    std::unique_ptr<Tv2dObject> Clone() const override;
    void Assign(const Tv2dObject& source) override;
    void AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    uint8_t KeepsDirtyBounds(const Tv2dCanvas& canvas) const override;
    void AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas) override;
    void Draw(Tv2dCanvas& canvas) override;
    void DrawOutline(Tv2dCanvas& canvas) override;
    void Explode(Tv2dList& list, uint8_t explodeFlags) override;
    void Transform(const TgeoTransform2D& transformation) override;
    bool MatchesKind(uint16_t kindMask) const override;
    int GetDimension() const override { return 2; }
    void InvalidateCache() override;
};

class Tv2dPolyline : public Tv2dClipped
{
    SY_CLASS(Tv2dPolyline, Tv2dClipped)

public:
    explicit Tv2dPolyline(bool pickable);
    Tv2dPolyline(const TgeoPolygon2D& polygon, bool closed, bool pickable);
    Tv2dPolyline(const TgeoTrapecid2D& trapezoid, bool pickable);
    ~Tv2dPolyline() override;

    // Makes the distance query treat the inside as a hit and not just the edges. SetArea also
    // closes the chain, which a direct write to this field does not.
    bool Area = false;
    // Decides whether an edge joins the last vertex to the first. After a direct write the edge
    // cache has to be dropped, as the setters do.
    bool Closed = true;
    std::unique_ptr<TgeoPolygon2D> Points;
    // Holds the clipped edges or, when no clipping applies, all of them; null until Edges is
    // called.
    std::unique_ptr<TgeoEdgeList2D> ClipEdgesCache;

    void AddPoint(double x, double y);
    void SetPoints(const TgeoPolygon2D& polygon, bool closed);
    void Close();
    void Open();
    void SetClosed(bool flag);
    void SetArea(bool flag);
    TgeoEdgeList2D& Edges();

    TgeoQuadrantSet LocatePoint(double x, double y) const override;
    double GetDistance(Tv2dCanvas* canvas, double x, double y) override;
    bool IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    bool CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    bool IntersectsBox(const TgeoBoundingBox2D& box) override;
    std::unique_ptr<Tv2dObject> Clone() const override;
    void Assign(const Tv2dObject& source) override;
    void AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas) override;
    uint8_t KeepsDirtyBounds(const Tv2dCanvas& canvas) const override;
    void AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas) override;
    void Draw(Tv2dCanvas& canvas) override;
    void DrawOutline(Tv2dCanvas& canvas) override;
    void Explode(Tv2dList& list, uint8_t explodeFlags) override;
    void Transform(const TgeoTransform2D& transformation) override;
    bool MatchesKind(uint16_t kindMask) const override;
    int GetDimension() const override { return 2; }
    void InvalidateCache() override { ClipEdgesCache.reset(); }

private:
    // Builds a new list on each call and hands it to the caller; Edges is the cached way.
    std::unique_ptr<TgeoEdgeList2D> AllEdges() const;
};

class Tv2dPaperPoly : public Tv2dPolygon
{
    SY_CLASS(Tv2dPaperPoly, Tv2dPolygon)

public:
    explicit Tv2dPaperPoly(bool pickable);
    Tv2dPaperPoly(const TgeoPolygon2D& polygon, bool pickable);

    TColorRef ShadowColor = 0;
    // In pixels, so the shadow keeps its width on the device at any zoom; Draw converts it at each
    // call.
    int32_t ShadowOffset = 3;

    void InitGeometry() override;
    void SetSheet(double x, double y, double width, double height);
    void SetShadowOffset(int32_t pixels) { ShadowOffset = pixels; }
    void SetShadowColor(TColorRef color) { ShadowColor = color; }
    std::unique_ptr<Tv2dObject> Clone() const override;
    void Assign(const Tv2dObject& source) override;
    void Draw(Tv2dCanvas& canvas) override;
};

} // namespace sy
