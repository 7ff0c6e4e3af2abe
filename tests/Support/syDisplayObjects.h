#pragma once
// What painters left in a view manager, as the tests look at it: the display
// objects of one owner's group (the shown ones, the selection objects shown
// only while the owner is selected, or both) or the shown objects of all
// groups, all of them or those of one kind.

#include "v2d/v2dGroups.h"
#include "v2d/v2dObjects.h"
#include "v2d/v2dViewManager.h"

#include <vector>

namespace sy::test
{

enum class TDisplayPart
{
    Shown,   // the group's objects
    Handles, // its selection objects (grips, frames, markers)
    All,     // both, the shown ones first
};

// The display objects of the part of the group that are a T or derive from
// it, in the order the painter added them; none without a group.
template <class T = Tv2dObject> std::vector<T*> DisplayObjectsIn(const Tv2dGroup* group, TDisplayPart part)
{
    std::vector<T*> found;
    if (group == nullptr)
        return found;
    auto take = [&found](const auto& nodes)
    {
        for (const auto& node : nodes)
            if (auto* object = dynamic_cast<T*>(node->GetObject()))
                found.push_back(object);
    };
    if (part != TDisplayPart::Handles)
        take(group->Objects);
    if (part != TDisplayPart::Shown)
        take(group->Handles);
    return found;
}

// The same for the group the view manager keeps for the owner.
template <class T = Tv2dObject>
std::vector<T*> DisplayObjectsOf(const Tv2dViewManager& vm, const TObject* owner, TDisplayPart part)
{
    return DisplayObjectsIn<T>(vm.Groups.Find(owner), part);
}

// The shown objects of every group the view manager keeps that are a T or
// derive from it: a page or a plan holds the objects of many owners.
template <class T = Tv2dObject> std::vector<T*> ShownObjectsOfAllGroups(const Tv2dViewManager& vm)
{
    std::vector<T*> found;
    vm.Groups.ForEachGroup(
        [&found](const Tv2dGroup& group)
        {
            const std::vector<T*> shown = DisplayObjectsIn<T>(&group, TDisplayPart::Shown);
            found.insert(found.end(), shown.begin(), shown.end());
        });
    return found;
}

// Those of the objects that are a T or derive from it, in order.
template <class T> std::vector<T*> OfKind(const std::vector<Tv2dObject*>& objects)
{
    std::vector<T*> found;
    for (Tv2dObject* object : objects)
        if (auto* t = dynamic_cast<T*>(object))
            found.push_back(t);
    return found;
}

} // namespace sy::test
