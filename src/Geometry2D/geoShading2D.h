#pragma once
// Shading of recesses seen in an elevation. Light falls at 45 degrees from
// the upper left: the light that enters a recess through its outline reaches
// the recess floor, `depth` behind the face, shifted by (depth, -depth). What
// of the outline that shifted copy does not cover lies in the shadow of the
// recess's upper and left edges.

#include <memory>

namespace sy
{

class TgeoPolygon2D;
class TgeoPolyLoops2D;

class TgeoShading2D
{
public:
    // The shaded loops of an outline for a recess of that depth; none when
    // nothing is shaded: a depth that is not positive (or not finite), an
    // outline without area. A depth that reaches across the whole outline
    // shades all of it.
    static std::unique_ptr<TgeoPolyLoops2D> GetShadeArea(const TgeoPolygon2D& outline, double depth);
    // The shadow a slot loop casts onto its own floor under the same light;
    // callers pass the slot's depth by its amount (a slot cut from the back
    // face has a negative depth and casts none).
    static std::unique_ptr<TgeoPolyLoops2D> GetSlotShading(const TgeoPolygon2D& slotLoop, double depth);

    static constexpr double Tolerance = 1e-6;
};

} // namespace sy
