#pragma once
// A text laid out and drawn in one go, for display objects that draw a text
// at every paint and keep no layout: the canvas switches to the text's font
// once, and only the layout's origin is worked out.

#include "v2d/Render/v2dDevice.h"

#include <cstdint>
#include <string_view>

namespace sy
{

class Tv2dTextRender;
class Tv2dTransform;

// Draws what render.Layout with these arguments followed by render.Draw
// draws (nothing when the render is disabled), leaving the render's layout
// as it was (the shapes it keeps may change) and the canvas's font and text
// alignment as they were.
void v2dDrawTextAt(Tv2dTextRender& render, Tv2dDeviceCanvas& canvas, const Tv2dTransform& transform,
                   double x, double y, std::string_view text, int horizontal, int vertical, double height,
                   double angle, int32_t charSet);

} // namespace sy
