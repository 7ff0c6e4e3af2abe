#pragma once
// How the walls of a sample meet: the codes of the floor's joints and the
// house's mitred corner.

#include <cstddef>
#include <vector>

namespace sy
{

class TFloor;
class TWall;

namespace smp
{

// Every joint kind once: the corners take the butt joints of either side,
// the mid axis and both interlocks; the T's the butt joint and the
// interlock that keep the wall running through whole in its first course,
// the levelling course, which a mason lays unbroken along the floor (the
// stem running through it, or toothed in with that first course, would cut
// it at the T); the first joint of the floor is kept fixed.
// The counts go on from floor to floor, so that a floor with fewer corners
// than codes leaves the rest to the next.
void VaryJoints(TFloor& floor, size_t& corners, size_t& tees);

// The north-west corner mitred on its bisector instead of jointed. A mitre
// cuts its wall on the line through the point where the line it names (by
// default the wall's axis) crosses the wall's base end; the two walls' base
// lines meet in the corner's inner point on their reference faces, and
// their axes cross nowhere near a base end, so both mitres take their point
// on the reference face: the two walls are then cut on one line and close
// the corner.
void AddMitre(TFloor& floor, const std::vector<TWall*>& walls);

} // namespace smp
} // namespace sy
