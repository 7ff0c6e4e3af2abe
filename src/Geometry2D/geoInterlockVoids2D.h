#pragma once
// The voids an interlock leaves in the elevation of its shell: where the
// partner's courses run through, the shell has pockets between the
// partner's two faces. Seen from the side that is the part of the elevation
// outline across the zone without its widening (the toothing widths belong
// to the face band, not to the pockets).

#include <memory>

namespace sy
{

class TgeoInterlock2D;
class TgeoPolyLoops2D;
class TgeoShell2D;

// The band of the interlock's zone in the shell's elevation (local
// coordinates: x along the shell, y the height): the part of the elevation
// outline between the smallest and largest x at which the zone's boundaries
// cross the shell's faces, the boundaries widened by the toothing widths
// when asked; each loop with mark 0. Start and end interlocks take the
// shell's own end line for their missing boundary. Empty for an interlock
// that was voided, that has no boundary, or whose boundaries do not cross
// the shell's faces (parallel lines).
std::unique_ptr<TgeoPolyLoops2D> GetInterlockElevationBand(const TgeoInterlock2D& interlock,
                                                           const TgeoShell2D& shell, bool widened, double tol);

// The void loops: the band without widening.
std::unique_ptr<TgeoPolyLoops2D> GetInterlockVoidLoops(const TgeoInterlock2D& interlock, const TgeoShell2D& shell,
                                                       double tol);

} // namespace sy
