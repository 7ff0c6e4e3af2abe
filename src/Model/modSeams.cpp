/*
 * Keeps one program-wide set of relation callbacks and forwards the model's questions to it. A
 * callback that is empty is replaced by a neutral answer or by doing nothing, so callers need no
 * test of their own.
 */
#include "Model/modSeams.h"

namespace sy::modSeams
{

namespace
{
// A function-local static is built on first use, so registration does not depend on the
// initialisation order of other units.
TmodRelationSeams& RelationSeamsSlot()
{
    static TmodRelationSeams seams;
    return seams;
}
} // namespace

// Replaces the whole set: a callback left empty in the argument is unregistered even if it was set
// before.
void SetRelationSeams(const TmodRelationSeams& seams)
{
    RelationSeamsSlot() = seams;
}

const TmodRelationSeams& RelationSeams()
{
    return RelationSeamsSlot();
}

void ResetSeams()
{
    RelationSeamsSlot() = TmodRelationSeams{};
}

double AbsolutePositionOffset(TObject& owner, double thickness)
{
    return RelationSeamsSlot().AbsolutePositionOffset
               ? RelationSeamsSlot().AbsolutePositionOffset(owner, thickness)
               : 0.0;
}

// Callers must expect null while nothing is registered.
std::unique_ptr<IrelAbsPositionMemento> CreateMemento(TObject& owner)
{
    return RelationSeamsSlot().CreateMemento ? RelationSeamsSlot().CreateMemento(owner) : nullptr;
}

void SetWallMitre(TwObject& floor, TObject& shellObject, const TgeoLine2D& line, bool left, int flag, double value)
{
    if (RelationSeamsSlot().SetWallMitre)
        RelationSeamsSlot().SetWallMitre(floor, shellObject, line, left, flag, value);
}

void MirrorWallMitres(TwObject& floor, TObject& wall)
{
    if (RelationSeamsSlot().MirrorWallMitres)
        RelationSeamsSlot().MirrorWallMitres(floor, wall);
}

int WallReferenceCount(TwObject& floor, TObject& wall)
{
    return RelationSeamsSlot().WallReferenceCount ? RelationSeamsSlot().WallReferenceCount(floor, wall) : 0;
}

bool AreConnected(TObject& a, TObject& b)
{
    return RelationSeamsSlot().AreConnected ? RelationSeamsSlot().AreConnected(a, b) : false;
}

} // namespace sy::modSeams
