#include "Model/modSeams.h"

namespace sy::modSeams
{

namespace
{
TmodRelationSeams& Seams()
{
    static TmodRelationSeams seams;
    return seams;
}
} // namespace

void SetRelationSeams(const TmodRelationSeams& seams)
{
    Seams() = seams;
}

const TmodRelationSeams& RelationSeams()
{
    return Seams();
}

void ResetSeams()
{
    Seams() = TmodRelationSeams{};
}

double AbsolutePositionOffset(TObject& owner, double thickness)
{
    return Seams().AbsolutePositionOffset ? Seams().AbsolutePositionOffset(owner, thickness) : 0.0;
}

std::unique_ptr<IrelAbsPositionMemento> CreateMemento(TObject& owner)
{
    return Seams().CreateMemento ? Seams().CreateMemento(owner) : nullptr;
}

void SetWallMitre(TwObject& floor, TObject& shellObject, const TgeoLine2D& line, bool left, int flag, double value)
{
    if (Seams().SetWallMitre)
        Seams().SetWallMitre(floor, shellObject, line, left, flag, value);
}

void MirrorWallMitres(TwObject& floor, TObject& wall)
{
    if (Seams().MirrorWallMitres)
        Seams().MirrorWallMitres(floor, wall);
}

int WallReferenceCount(TwObject& floor, TObject& wall)
{
    return Seams().WallReferenceCount ? Seams().WallReferenceCount(floor, wall) : 0;
}

bool AreConnected(TObject& a, TObject& b)
{
    return Seams().AreConnected ? Seams().AreConnected(a, b) : false;
}

} // namespace sy::modSeams
