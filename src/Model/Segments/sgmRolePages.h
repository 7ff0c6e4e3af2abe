#pragma once
// The role pages of the property view: what a selected segment shows of its
// role, read-only (a value entered changes nothing). The brick page is here;
// the start code of this group of modules registers it and the three joint
// systems, after the element joints have registered their profile system
// under ID 1, so that ID 1 ends as groove and tongue.

#include "Model/Segments/sgmPropertyHolder.h"

#include <cstdint>
#include <string>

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

// "OPENING" ("Aussparung"): text, kind, hinge; the top edge and the parapet,
// absolute and relative; the gaps but the top one.
class TsgmOpeningProperties : public TsgmProperties
{
    SY_CLASS(TsgmOpeningProperties, TsgmProperties)
public:
    using TsgmProperties::TsgmProperties;
    void AddProperties(TsgmPropertyHolder& holder, TPropertyGroupCategory& category) override;
    // 0 "Fenster/Tür", 1 "Durchbruch", 2 "Autom. Durchbruch", else empty.
    static std::string KindCaption(int32_t kind);
    // 0 "Links vorne", 1 "Links hinten", 3 "Rechts vorne", 4 "Rechts
    // hinten", any other "Kein".
    static std::string HingeCaption(int32_t hinge);
};

// "SLOT" ("Schlitz"): the depth and the face it is cut from.
class TsgmSlotProperties : public TsgmProperties
{
    SY_CLASS(TsgmSlotProperties, TsgmProperties)
public:
    using TsgmProperties::TsgmProperties;
    void AddProperties(TsgmPropertyHolder& holder, TPropertyGroupCategory& category) override;
};

// "PART" (headed by the role class's type caption): label and text;
// "MATERIAL" and "GAPS" as on the brick page, the second stone as plain text.
// Shown for roller shutters, bricked areas, special parts and bricked layers.
class TsgmPrefabPartProperties : public TsgmProperties
{
    SY_CLASS(TsgmPrefabPartProperties, TsgmProperties)
public:
    using TsgmProperties::TsgmProperties;
    void AddProperties(TsgmPropertyHolder& holder, TPropertyGroupCategory& category) override;

protected:
    // The key and caption of the first group.
    virtual void GetPartGroup(std::string& key, std::string& caption);
};

// The prefabricated part page headed "LINTEL" ("Sturz").
class TsgmLintelProperties : public TsgmPrefabPartProperties
{
    SY_CLASS(TsgmLintelProperties, TsgmPrefabPartProperties)
public:
    using TsgmPrefabPartProperties::TsgmPrefabPartProperties;

protected:
    void GetPartGroup(std::string& key, std::string& caption) override;
};

// Registers groove and tongue (1, allows milled ends), the labyrinth
// profile (2, milled and inverted ends) and flat sides (3).
void RegisterRoleJointSystems();
// The brick page, the joint systems, the opening page, the slot page, the
// lintel page and the prefabricated part page.
void RegisterRolePages();

} // namespace sy
