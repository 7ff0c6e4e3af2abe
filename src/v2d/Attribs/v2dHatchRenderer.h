#pragma once
// The short-lived hatch renderer: a filled circle or a hatched area makes one
// per draw, its hatch crayon sets it up, and it draws the hatch lines
// straight onto the canvas, clipped to the area, cycling through the area's
// line crayons. Lines that would lie too close on the device give way to one
// brush fill.

#include "v2d/Render/v2dDevice.h"

#include <memory>
#include <vector>

namespace sy
{

class Tv2dCanvas;
class Tv2dColorBlend;
class Tv2dUserAttribList;
class TgeoBoundingBox2D;
class TgeoBSPTree2D;
class TgeoCircle2D;
class TgeoLine2D;
class TgeoPolygon2D;
class TgeoPolyHoles2D;
class TgeoPolyHolesMesh2D;

class Tv2dHatchRenderer
{
public:
    Tv2dHatchRenderer(Tv2dCanvas& canvas, int variant);
    ~Tv2dHatchRenderer();
    Tv2dHatchRenderer(const Tv2dHatchRenderer&) = delete;
    Tv2dHatchRenderer& operator=(const Tv2dHatchRenderer&) = delete;

    int Variant;
    Tv2dCanvas& Canvas;
    double Angle = 0;
    double Spacing = 0;
    bool Relative = false;
    bool Crossed = false;
    bool Active = false;
    TColorRef BackgroundColor = clWhite;
    std::unique_ptr<Tv2dColorBlend> Blend;

    void Setup(bool relative, bool crossed, double angle, double spacing, const Tv2dColorBlend* blend,
               TColorRef backgroundColor);
    void Disable() { Active = false; }
    void HatchCircle(const TgeoCircle2D& circle, const Tv2dUserAttribList& crayons);
    void HatchMesh(const TgeoPolyHolesMesh2D& mesh, const Tv2dUserAttribList& crayons);

    // The steps the two entry points share.
    double AdjustAngle(const TgeoPolygon2D& polygon, double angle) const;
    // Infinite lines 2 x Spacing apart over the box; nullptr when they would
    // be denser than the device shows (the caller fills instead); an empty
    // list for a spacing of 0 or less or an empty box.
    std::unique_ptr<std::vector<std::unique_ptr<TgeoLine2D>>> CreateHatchLines(const TgeoBoundingBox2D& box,
                                                                               double angle) const;
    bool HatchPolygonLines(const TgeoPolygon2D& polygon, const TgeoBSPTree2D& tree,
                           const Tv2dUserAttribList& crayons, double angle);
    bool HatchCircleLines(const TgeoCircle2D& circle, const Tv2dUserAttribList& crayons, double angle);
    void FillPieceFallback(const TgeoPolyHoles2D& piece, const Tv2dUserAttribList& crayons);
    void FillCircleFallback(const TgeoCircle2D& circle, const Tv2dUserAttribList& crayons);

    // The brush colour of the fallback fill's mix: per channel
    // f x crayon + (1 - f) x background, f = 1 - HatchFillPercent / 100.
    static TColorRef MixFallbackColor(TColorRef crayon, TColorRef background);

private:
    // Applies the crayons in turn around each line.
    template <class DrawOne>
    void DrawCycled(const std::vector<std::unique_ptr<TgeoLine2D>>& lines, const Tv2dUserAttribList& crayons,
                    DrawOne&& draw);
    // Hatch lines of one piece: cut by the tree, or, for a convex piece
    // without holes (tree nullptr), clipped to the polygon directly.
    bool HatchLines(const TgeoPolygon2D& polygon, const TgeoBSPTree2D* tree,
                    const Tv2dUserAttribList& crayons, double angle);
    // Sets the fallback brush; false without crayons.
    bool SetFallbackBrush(const Tv2dUserAttribList& crayons);
};

} // namespace sy
