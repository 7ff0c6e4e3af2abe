#pragma once
// The three views of a cut brick in the cut lists: the front view (as in the
// wall elevation), the top view (its plan footprint across the wall) and the
// side view (thickness by height), each placed inside the raw brick it is cut
// from, with the faces that slanted cuts and slots produce.

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"

#include <memory>
#include <vector>

namespace sy
{

class TsgmBrick;

class TsgmBrickFaces
{
public:
    TgeoPolygon2D Outline;
    TgeoBoundingBox2D Box;
    // Edges neither horizontal nor vertical; the kind of each line is its
    // quadrant kind: 0 right and down, 1 right and up, 2 left and up, 3
    // left and down.
    TgeoEdgeList2D SlantedEdges;
    TgeoPolyLoops2D FaceLoopsA;
    TgeoPolyLoops2D FaceLoopsB;
    // Slot shapes, -1 (front face) or +1 (back face) in their orientation.
    TgeoPolyLoops2D SlotLoops;
    TgeoBoundingBox2D RawBox;

    void Clear();
    void SetOutline(const TgeoPolygon2D& polygon);
    // Keeps the difference only when it is exactly one loop.
    void Subtract(const TgeoPolygon2D& polygon);
    void Translate(double dx, double dy);
    void DeriveEdges();
};

class TsgmBrickProjection
{
public:
    double LeftCut = 0;
    TgeoBoundingBox2D RawBox;
    TsgmBrickFaces Front;
    TsgmBrickFaces Top;
    TsgmBrickFaces Side;
    std::vector<double> Conduits;

    // gapMode 0 the outline without gaps, 1 with them.
    void Build(TsgmBrick& brick, int gapMode);
    // 1 top, 2 side, anything else front.
    TsgmBrickFaces& GetFaces(int kind);
};

} // namespace sy
