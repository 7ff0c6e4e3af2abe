#pragma once
// The block members of the building model: walls and wall references,
// collected by their floor outline (the shell's faces between its effective
// end lines; a reference's is its wall's shell moved to the reference's
// place). Only these two exact classes are ever collected into blocks.

#include "Blocks/blkGeometry.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace sy
{

class IsyWallProvider;
class TgeoShell2D;
class TrelWallReference;
class TWall;

// An entry over a shell: the outline, its oriented box along the shell's
// axis and the box around that; walls and references differ in the settings
// of their area rule.
class TblockShellEntry : public TblockEntry
{
public:
    ~TblockShellEntry() override;

    void AddBounds(TgeoBoundingBox2D& box, const TgeoTransform2D& transform) override;
    bool IntersectsOBB(const TgeoOBB2D& box) const override;
    bool IsInside(const TblockGeometry& geometry) const override;
    const TgeoBoundingBox2D* GetOBBBounds() const override { return fOBBBounds.get(); }

    const TgeoPolygon2D& GetOutline() const noexcept { return *fOutline; }

protected:
    TblockShellEntry(TwObject* object, IsyWallProvider* provider);
    // A copy of the other entry's outline and boxes.
    explicit TblockShellEntry(const TblockShellEntry& other);
    // False when the rule of the entry's kind is off; else the percentage.
    virtual bool GetAreaRule(const TblockSelectorSettings& settings, int32_t& percent) const = 0;

private:
    IsyWallProvider* Provider() const;

    std::unique_ptr<TgeoPolygon2D> fOutline;
    std::unique_ptr<TgeoOBB2D> fOBB;
    std::unique_ptr<TgeoBoundingBox2D> fOBBBounds;
};

class TWallEntry : public TblockShellEntry
{
public:
    explicit TWallEntry(TWall* wall);
    explicit TWallEntry(const TWallEntry& other) : TblockShellEntry(other) {}
    std::unique_ptr<TblockEntry> Clone() const override;

protected:
    bool GetAreaRule(const TblockSelectorSettings& settings, int32_t& percent) const override;
};

class TRefEntry : public TblockShellEntry
{
public:
    explicit TRefEntry(TrelWallReference* reference);
    explicit TRefEntry(const TRefEntry& other) : TblockShellEntry(other) {}
    std::unique_ptr<TblockEntry> Clone() const override;

protected:
    bool GetAreaRule(const TblockSelectorSettings& settings, int32_t& percent) const override;
};

// Exactly TWall, no descendants.
class TWallSelector : public TblockSelector
{
public:
    TWallSelector();
    std::unique_ptr<TblockEntry> CreateEntry(TwObject* object) const override;
    bool AppendEntryKey(TwObject* object, std::vector<uint64_t>& key) const override;
};

// Exactly TrelWallReference, no descendants.
class TRefSelector : public TblockSelector
{
public:
    TRefSelector();
    std::unique_ptr<TblockEntry> CreateEntry(TwObject* object) const override;
    bool AppendEntryKey(TwObject* object, std::vector<uint64_t>& key) const override;
};

void RegisterBlockSelectors();

} // namespace sy
