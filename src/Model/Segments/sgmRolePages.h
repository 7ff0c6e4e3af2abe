#pragma once
// The role pages of the property view: what a selected segment shows of its
// role, read-only (a value entered changes nothing). The brick page is here;
// the start code of this group of modules registers it and the three joint
// systems, after the element joints have registered their profile system
// under ID 1, so that ID 1 ends as groove and tongue.

#include "Model/Segments/sgmPropertyHolder.h"

namespace sy
{

// "BRICK" ("Element"): the part's label; "MATERIAL": thickness, stone and
// second stone; "GAPS" ("Fugen"): left, right, bottom and top gap.
class TsgmBrickProperties : public TsgmProperties
{
    SY_CLASS(TsgmBrickProperties, TsgmProperties)
public:
    using TsgmProperties::TsgmProperties;
    void AddProperties(TsgmPropertyHolder& holder, TPropertyGroupCategory& category) override;
};

// Registers groove and tongue (1, allows milled ends), the labyrinth
// profile (2, milled and inverted ends) and flat sides (3).
void RegisterRoleJointSystems();
// The brick page, then the joint systems.
void RegisterRolePages();

} // namespace sy
