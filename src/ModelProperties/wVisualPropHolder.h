#pragma once
// The holder base of every visual model object (elements, segments, overlays,
// walls): besides what the extensible holder does, it contributes the foil the
// object lies on and, for objects that can belong to groups, the names of
// their groups.
//
// The foil folder of the model core names only the current foil, and groups
// live in a module above this one; the foil names and the group answers
// therefore come through seams the upper modules register. While nothing is
// registered the foil choice offers no items and no object counts as a group
// member (no "GROUPS" row).

#include "Properties/propHolders.h"

#include <functional>
#include <string>
#include <vector>

namespace sy
{

class IwFoilFolder;
class TPropertyGroup;
class TwObject;

struct TVisualPropSeams
{
    // Fills the names of the folder's foils, in the folder's order.
    std::function<void(IwFoilFolder& folder, std::vector<std::string>& names)> FoilNames;
    // Whether the object offers the group-member interface.
    std::function<bool(TwObject& object)> IsGroupMember;
    // The names of the groups of the table that contain the object, in the
    // table's order.
    std::function<std::vector<std::string>(TObject& groupTable, TwObject& object)> GroupNames;
};

// Replaces the registration; an empty struct restores the unregistered state.
void SetVisualPropSeams(TVisualPropSeams seams);
const TVisualPropSeams& VisualPropSeams();

class TVisualPropHolder : public TExtensiblePropertyHolder
{
    SY_CLASS(TVisualPropHolder, TExtensiblePropertyHolder)

    using TExtensiblePropertyHolder::TExtensiblePropertyHolder;

    // Adds the "Foil" choice and, for group members, the read-only "GROUPS"
    // text to each of the groups (nullptr entries skipped).
    void AddFoilProperties(const std::vector<TPropertyGroup*>& groups);
    // Called by derived holders at the end of building their tree.
    virtual void AfterBuildCategories() {}

    // The foil names of the document of the object's model; empty when the
    // object's root is no model.
    void GetFoilNames(std::vector<std::string>& names);
    // The object's group names joined with ", ".
    std::string GetGroupsText();
};

} // namespace sy
