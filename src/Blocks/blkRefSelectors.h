#pragma once
// Wall references as block members: collected by the outline of the
// reference's own shell (the referenced wall's shell moved to where the
// reference shows it), with the reference settings of the block selection.

#include "Blocks/blkGeometry.h"

#include <memory>

namespace sy
{

class TrelWallReference;
class TWall;
class TgeoShell2D;

// A member's drawn extent: the shell copied and transformed, the wall's
// number label measured on the screen canvas of plans, and the shell's faces.
void AddMemberBounds(TWall* wall, const TgeoShell2D& shell, double numberPosition, TgeoBoundingBox2D& box,
                     const TgeoTransform2D& transform);

class TRefEntry : public TblockEntry
{
public:
    explicit TRefEntry(TrelWallReference* reference);
    ~TRefEntry() override;

    std::unique_ptr<TblockEntry> Clone() const override;
    void AddBounds(TgeoBoundingBox2D& box, const TgeoTransform2D& transform) override;
    bool IntersectsOBB(const TgeoOBB2D& box) const override;
    bool IsInside(const TblockGeometry& geometry) const override;

    const TgeoPolygon2D& GetOutline() const noexcept { return *fOutline; }

private:
    std::unique_ptr<TgeoPolygon2D> fOutline;
    std::unique_ptr<TgeoOBB2D> fOBB;
};

// Exactly TrelWallReference, no descendants.
class TRefSelector : public TblockSelector
{
public:
    TRefSelector();
    std::unique_ptr<TblockEntry> CreateEntry(TwObject* object) const override;
};

void RegisterRefSelector();

} // namespace sy
