#pragma once
// The block members of the building model: walls, collected by their floor
// outline (the shell's faces between its effective end lines). Wall
// references join here once the model has them.

#include "Blocks/blkGeometry.h"

#include <memory>

namespace sy
{

class TWall;

class TWallEntry : public TblockEntry
{
public:
    explicit TWallEntry(TWall* wall);
    ~TWallEntry() override;

    std::unique_ptr<TblockEntry> Clone() const override;
    void AddBounds(TgeoBoundingBox2D& box, const TgeoTransform2D& transform) override;
    bool IntersectsOBB(const TgeoOBB2D& box) const override;
    bool IsInside(const TblockGeometry& geometry) const override;

    const TgeoPolygon2D& GetOutline() const noexcept { return *fOutline; }

private:
    std::unique_ptr<TgeoPolygon2D> fOutline;
    std::unique_ptr<TgeoOBB2D> fOBB;
};

// Exactly TWall, no descendants.
class TWallSelector : public TblockSelector
{
public:
    TWallSelector();
    std::unique_ptr<TblockEntry> CreateEntry(TwObject* object) const override;
};

void RegisterBlockSelectors();

} // namespace sy
