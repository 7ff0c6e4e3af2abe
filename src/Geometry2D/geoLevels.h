#pragma once
// Height levels: a height offset relative to the level of a reference object.
// The absolute height of a level is the sum of the offsets along the chain of
// references. Levels are persistent objects of their own ("GEO_LEVEL").

#include "Persistence/spRefManager.h"
#include "Utils/utlRtti.h"

#include <cstdint>
#include <functional>
#include <unordered_map>

namespace sy
{

class TgeoLevel;
class TspFilerHierarchy;

// Identifier {EA7982E3-F4DD-4D06-A678-9D21E467D0AA}: offered by every object
// that carries a level.
class IgeoLevelBearing
{
public:
    static constexpr const char* IID = "{EA7982E3-F4DD-4D06-A678-9D21E467D0AA}";
    virtual TgeoLevel* GetLevel() = 0;

protected:
    ~IgeoLevelBearing() = default;
};

class TgeoLevel : public TObject
{
    SY_CLASS(TgeoLevel, TObject)
public:
    // Registers the level with the object registry.
    explicit TgeoLevel(TObject* reference = nullptr);
    ~TgeoLevel() override;
    TgeoLevel(const TgeoLevel&) = delete;
    TgeoLevel& operator=(const TgeoLevel&) = delete;

    // Set by the owner: SetReference then keeps the absolute height.
    bool KeepHeight = false;
    // Called when the offset changes.
    std::function<void()> OnChange;

    void Assign(const TgeoLevel& other);

    // The reference's level; null without a reference, when the reference is
    // no longer registered or when it carries no level.
    TgeoLevel* GetReferenceLevel() const;
    double GetAbsoluteHeight() const;
    double ToAbsolute(double h) const { return h + GetAbsoluteHeight(); }
    double ToRelative(double h) const { return h - GetAbsoluteHeight(); }

    double GetOffset() const { return fOffset; }
    void SetOffset(double value);
    // The offset as read from a file: taken as it is, no handler is called.
    void LoadOffset(double value) { fOffset = value; }
    void SetAbsoluteHeight(double h);
    TObject* GetReference() const { return fReference; }
    void SetReference(TObject* reference);

    bool IsEqual(const TgeoLevel& other, double tol) const;
    void Relocate(const TspRelocationTable& table);

private:
    friend class TgeoLevelHeights;
    // The level a reference carries, found by a cast.
    static TgeoLevel* LevelOf(TObject* reference);
    static IgeoLevelBearing* BearingOf(TObject* reference);
    // The sum of the offsets up the chain of references; next(level) is the
    // level's reference level.
    template <class Next> static double SumOffsets(const TgeoLevel* level, Next&& next);

    // The reference is kept with the id it was registered under: an object
    // freed later leaves the registry, and a new object at the same address
    // gets another id, so a dead reference is never mistaken for a live one.
    TObject* LiveReference() const;
    void SetReferenceLink(TObject* reference);

    TObject* fReference = nullptr;
    TspId fReferenceId = 0;
    double fOffset = 0;
};

// The absolute heights of many levels in one pass (a floor's rebuild asks
// for every wall's): the cast of each reference object to its level bearing
// is made once and kept while no level is made, freed or given another
// reference; liveness is checked at every step as GetAbsoluteHeight does,
// the bearing is asked for its level and the offsets are read as they stand.
// The heights are GetAbsoluteHeight's.
class TgeoLevelHeights
{
public:
    double GetAbsoluteHeight(const TgeoLevel* level);

private:
    TgeoLevel* LevelOf(TObject* reference);

    std::unordered_map<const TObject*, IgeoLevelBearing*> fBearings;
    uint64_t fGeneration = 0;
};

// The reader and the writer of "GEO_LEVEL" 1.0.
void RegisterGeoLevelFilers(TspFilerHierarchy& hierarchy);

} // namespace sy
