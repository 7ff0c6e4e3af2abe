#pragma once
// Wall references in the 3D view: the referenced wall's body (its openings,
// its depiction) on the reference's own shell and level, and the referenced
// wall's segments again in the reference's frame. The reference class comes
// with the relations; until then it is handed in at registration with the
// way to reach its wall.

#include "Utils/utlTreeWalker.h"
#include "v3d/v3dWallPainters.h"

#include <functional>

namespace sy
{

class TWall;

// The wall a reference refers to; none when it is gone.
using Tv3dReferencedWall = std::function<TWall*(TObject* reference)>;

class Tv3dWallRefPainter : public Tv3dWallPainter
{
    SY_CLASS(Tv3dWallRefPainter, Tv3dWallPainter)
public:
    Tv3dWallRefPainter(const TClassInfo& referenceClass, Tv3dReferencedWall referencedWall);
    void ApplyMaterial(Tv3dView& view, TObject* object, int32_t polygon) override;
    // The reference's own shell and level, the referenced wall's openings,
    // bricks and depiction; no representations.
    void PaintShell(Tv3dView& view, TgeoShell2D& shell, TObject* object) override;

private:
    Tv3dReferencedWall fReferencedWall;
};

// The referenced wall's child objects.
class Tv3dWallRefEnumerator : public TutlChildrenEnumerator
{
    SY_CLASS(Tv3dWallRefEnumerator, TutlChildrenEnumerator)
public:
    explicit Tv3dWallRefEnumerator(Tv3dReferencedWall referencedWall) : fReferencedWall(std::move(referencedWall)) {}
    void EnumerateChildren(TObject* node, TutlNodeList& list) override;

private:
    Tv3dReferencedWall fReferencedWall;
};

// Start code of the relations' 3D part: the painter and the enumerator for
// the reference class.
void RegisterWallRefPainters3D(const TClassInfo& referenceClass, const Tv3dReferencedWall& referencedWall);

} // namespace sy
