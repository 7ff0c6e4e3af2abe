/*
 * Adds the direct children of a node to the caller's list, through one enumerator per node class
 * registered with a shared provider.
 */
#include "v3d/v3dCommonModelEnumerators.h"

#include "Properties/propSelection.h"
#include "Root/wObjects.h"
#include "v3d/v3dModelTrees.h"

#include <memory>

namespace sy
{

void Tv3dwObjectEnumerator::EnumerateChildren(TObject* node, TutlNodeList& list)
{
    auto* object = dynamic_cast<TwObject*>(node);
    // Null for a node of another class as well as for an object without children; the list is then
    // left as it was.
    TwObjectList* children = object ? object->ChildrenIfAny() : nullptr;
    if (!children)
        return;
    for (TwObject* child : children->Items())
        list.push_back(child);
}

void Tv3dSelectionListEnumerator::EnumerateChildren(TObject* node, TutlNodeList& list)
{
    auto* selection = dynamic_cast<TSelectionList*>(node);
    if (!selection)
        return;
    for (int i = 0; i < selection->GetCount(); ++i)
        list.push_back(selection->GetItem(i));
}

void RegisterCommonModelEnumerators()
{
    Tv3dChildrenEnumeratorProvider& provider = Tv3dChildrenEnumeratorProvider::Instance();
    // Ownership of the enumerator passes to the provider.
    provider.Register(TwObject::StaticClass(), std::make_unique<Tv3dwObjectEnumerator>());
    provider.Register(TSelectionList::StaticClass(), std::make_unique<Tv3dSelectionListEnumerator>());
}

} // namespace sy
