#pragma once
// The drawing figures of the sample house: one of each kind on the ground
// floor, made through the figures' own classes, with the counts the tests
// read back.

#include <string>

namespace sy
{

class TFloor;

struct TDrawingFigureFacts
{
    // two segments, one with an arrow at each end, one with its start arrow
    static constexpr int Lines = 2;
    static constexpr const char* ArrowName = "Standard";
    // one each of point, polyline, circle, arc, dimension line, angle
    // dimension and view splitter, and of the circle, rectangle and polygon
    // figure objects
    static constexpr int PolylineVertices = 4;
    static constexpr int DimensionPoints = 3;
    // a drawing overlay with every entity kind on two layers
    static constexpr const char* OverlayName = "Bestand";
    static constexpr int OverlayLayers = 2;
    static constexpr int OverlayEntities = 7;
};

void AddDrawingFigures(TFloor& floor);
// Part of AddDrawingFigures.
void AddDrawingOverlay(TFloor& floor);

} // namespace sy
