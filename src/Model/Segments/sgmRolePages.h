#pragma once
// Start code of the role pages' group of modules. The page classes of the
// property view need the segment properties they extend; until those exist
// here, this group registers what it owns besides them: the three joint
// systems, after the element joints have registered their profile system
// under ID 1, so that ID 1 ends as groove and tongue.

namespace sy
{

// Registers groove and tongue (1, allows milled ends), the labyrinth
// profile (2, milled and inverted ends) and flat sides (3).
void RegisterRoleJointSystems();
void RegisterRolePages();

} // namespace sy
