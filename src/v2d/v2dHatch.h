#pragma once
// Hatch lines computed once for a polygon and handed out as line display
// objects (the cut views of the print plans). The renderer that draws hatch
// lines directly at every draw is Tv2dHatchRenderer of the crayon layer.

#include "v2d/Attribs/v2dHatchRenderer.h"

#include <memory>
#include <string>

namespace sy
{

class Tv2dList;
class TgeoHatch2D;
class TgeoPolygon2D;

class Tv2dHatch
{
public:
    explicit Tv2dHatch(const TgeoPolygon2D& polygon);
    ~Tv2dHatch();
    Tv2dHatch(const Tv2dHatch&) = delete;
    Tv2dHatch& operator=(const Tv2dHatch&) = delete;

    std::unique_ptr<TgeoHatch2D> Hatch;

    // One group, not crossed, the angle counted from the longest edge.
    void SetHatch(double angle, double spacing);
    // A new unpickable line per hatch line piece, with the crayon and level;
    // nothing before SetHatch.
    void AddLines(Tv2dList& list, const std::string& crayonName, int32_t level) const;
};

} // namespace sy
