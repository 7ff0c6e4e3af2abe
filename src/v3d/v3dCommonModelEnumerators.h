#pragma once
// What the 3D walk takes as the children of an object: a model object's
// child objects, a selection's selected objects.

#include "Utils/utlTreeWalker.h"

namespace sy
{

class Tv3dwObjectEnumerator : public TutlChildrenEnumerator
{
    SY_CLASS(Tv3dwObjectEnumerator, TutlChildrenEnumerator)
public:
    void EnumerateChildren(TObject* node, TutlNodeList& list) override;
};

class Tv3dSelectionListEnumerator : public TutlChildrenEnumerator
{
    SY_CLASS(Tv3dSelectionListEnumerator, TutlChildrenEnumerator)
public:
    void EnumerateChildren(TObject* node, TutlNodeList& list) override;
};

// Start code: both enumerators with the 3D children provider.
void RegisterCommonModelEnumerators();

} // namespace sy
