/*
 * Paints references to walls with the means of the wall painter. A callback leads from the
 * reference to its wall: the painter uses it to draw that wall's body on the reference's shell,
 * the enumerator to list the wall's children under the reference. Registration gives both the same
 * class and callback.
 */
#include "v3d/v3dWallRefPainters.h"

#include "Model/modWall.h"
#include "v3d/v3dModelTrees.h"

#include <memory>
#include <string>

namespace sy
{

Tv3dWallRefPainter::Tv3dWallRefPainter(const TClassInfo& referenceClass, Tv3dReferencedWall referencedWall)
    : Tv3dWallPainter(referenceClass), fReferencedWall(std::move(referencedWall))
{
}

void Tv3dWallRefPainter::ApplyMaterial(Tv3dView& view, TObject* object, int32_t polygon)
{
    // Calling an empty std::function throws, so a missing callback is treated like a missing wall.
    TWall* wall = fReferencedWall ? fReferencedWall(object) : nullptr;
    view.Scene().SetPolygonMaterial(polygon, VariantMaterial("Wall", wall));
}

void Tv3dWallRefPainter::PaintShell(Tv3dView& view, TgeoShell2D& shell, TObject* object)
{
    // a class derived from the reference class is a reference as well
    if (!object || !object->InheritsFrom(ModelClass()))
        return;
    TWall* wall = fReferencedWall ? fReferencedWall(object) : nullptr;
    if (!wall)
        return;
    // The reference itself is passed on as the object, so height and face materials are resolved
    // from it.
    PaintWallBody(view, shell, *wall, object, LevelHeight(object));
}

void Tv3dWallRefEnumerator::EnumerateChildren(TObject* node, TutlNodeList& list)
{
    TWall* wall = fReferencedWall ? fReferencedWall(node) : nullptr;
    TwObjectList* children = wall ? wall->ChildrenIfAny() : nullptr;
    if (!children)
        return;
    for (TwObject* child : children->Items())
        list.push_back(child);
}

void RegisterWallRefPainters3D(const TClassInfo& referenceClass, const Tv3dReferencedWall& referencedWall)
{
    Tv3dPainterProvider::Instance().Register(std::make_unique<Tv3dWallRefPainter>(referenceClass, referencedWall));
    Tv3dChildrenEnumeratorProvider::Instance().Register(referenceClass,
                                                        std::make_unique<Tv3dWallRefEnumerator>(referencedWall));
}

} // namespace sy
