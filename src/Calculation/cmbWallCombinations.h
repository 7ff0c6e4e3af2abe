#pragma once
// Wall combinations: walls of a floor (or wall references) that are
// delivered and set together, with a name that also selects their depiction
// variant, an outline in the floor plan, the pallets the walls come on, the
// crane that sets them, a validity flag and three stored counts.

#include "Calculation/cmbCombiPallets.h"
#include "Calculation/cmbCranes.h"
#include "Framework/UpdateManager.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Root/wCapabilities.h"
#include "Root/wRelations.h"
#include "Root/wVisuals.h"

#include <functional>
#include <memory>
#include <string>

namespace sy
{

class TFloorWallNumber;
class TgeoLine2D;
class TutlTraceLogProperty;
class TWall;
class Tv2dViewManager;

class TcmbWallCombination : public TwVisual,
                            public IMovable,
                            public IRotatable,
                            public IMirrorable,
                            public ITransformable,
                            public IDeletable,
                            public IObserver
{
    SY_CLASS(TcmbWallCombination, TwVisual)

public:
    // Named "Standard", valid, no crane, no pallet, counts 0; a client of
    // the combinations' depiction settings for its whole life.
    TcmbWallCombination();
    ~TcmbWallCombination() override;

    // TwObject
    void Relocate(const TspRelocationTable& table) override;
    void AttachToModel() override;
    void RemoveFromModel(bool takeOutOfOwnerList) override;
    // A combination is not copied.
    std::unique_ptr<TwObject> Clone(TspRelocationTable*) override { return nullptr; }
    void AssignFrom(TwObject* source) override;
    bool CanMoveTo(TwObject* newOwner) override;
    TObject* QueryFacet(int kind, TObject* argument) override;
    int GetInsertPriority() override { return 100; }
    void GetDescription(std::string& text) override;
    void AddSpatialEntries(TwSpatialObjectLocation& location, TwVisual* container) override;

    // capabilities
    void MoveBy(double dx, double dy) override { Translate(dx, dy); }
    void Rotate(const TgeoPoint2D* centre, double angle) override;
    void MirrorAtLine(const TgeoLine2D& line) override;
    void ApplyTransform(const TgeoTransform2D& transformation) override;
    void DeleteObject() override { TwVisual::DeleteObject(); }
    TwConfirmAnswer ConfirmDelete() override { return TwVisual::ConfirmDelete(); }
    // The combination observes its walls but reacts to nothing.
    void Update(TMessage*) override {}

    void Translate(double dx, double dy);

    // References, dead ones included.
    int GetCount() const noexcept { return fWalls.GetCount(); }
    // The object behind a reference; none when it is gone.
    TwObject* GetObject(int index) const;
    // That object's wall through the wall-provider interface.
    TWall* GetWall(int index) const;
    // The designations of the walls joined with "+" (short) or " - ";
    // a reference that names no wall adds an empty designation.
    std::string GetWallNamesShort() const;
    std::string GetWallNames() const;
    // The number label of that reference's wall; none when the object is no
    // wall provider. The caller owns it.
    std::unique_ptr<TFloorWallNumber> CreateWallNumber(int index) const;
    void SetCounts(const TcmbCombiPalletList* pallets, int32_t elements, int32_t savedPallets,
                   int32_t savedElements);
    bool IsInvalid() const noexcept { return !Valid; }
    // The crane's boom line; none without crane.
    const TgeoLine2D* GetBoomLine() const;
    // Every wall that resolves forgets its inverse relation to the combination.
    void DetachWalls();

    TwReferenceList& Walls() noexcept { return fWalls; }
    const TwReferenceList& Walls() const noexcept { return fWalls; }
    TcmbCrane* Crane() const noexcept { return fCrane.get(); }
    void SetCrane(std::unique_ptr<TcmbCrane> crane) { fCrane = std::move(crane); }
    // For the reader's adoption.
    std::unique_ptr<TcmbCrane>& CraneSlot() noexcept { return fCrane; }
    TgeoPolyLoops2D& Outline() noexcept { return fOutline; }
    const TgeoPolyLoops2D& Outline() const noexcept { return fOutline; }
    TcmbCombiPalletList& Pallets() noexcept { return fPallets; }
    const TcmbCombiPalletList& Pallets() const noexcept { return fPallets; }

    std::string Name = "Standard";
    bool Valid = true;
    int32_t Elements = 0;
    int32_t SavedPallets = 0;
    int32_t SavedElements = 0;

private:
    // Inside a change bracket, also when the operation fails.
    template <class F> void Changing(F&& operation);

    TwReferenceList fWalls;
    std::unique_ptr<TcmbCrane> fCrane;
    TgeoPolyLoops2D fOutline;
    TcmbCombiPalletList fPallets{true};
};

// Drops the dead references first; true when some remain and each is a wall
// provider.
bool IsCombinationValid(TcmbWallCombination& combination);

// Reports a combination without live references, or with one that is no
// wall, as "invalid (nil references)".
class TcmbWallCombinationRule : public TwObjectRule
{
public:
    TcmbWallCombinationRule();
    void Apply(TwObject* object) override;
    bool AppliesTo(const TwObject* object) const override;
    bool Check(TwObject* object, TutlTraceLogProperty& property);
};

// The leader of a wall's number label in a view: from the label's anchor in
// its direction to the border of the label's text as this view manager draws
// it. The floor plan's numbering may install its own; the default measures
// the label of the floor-plan wall painter.
using TcmbWallNumberLeaderSource =
    std::function<std::unique_ptr<TgeoLine2D>(TObject* wallObject, Tv2dViewManager& viewManager)>;
TcmbWallNumberLeaderSource SetWallNumberLeaderSource(TcmbWallNumberLeaderSource source);
std::unique_ptr<TgeoLine2D> GetWallNumberLeader(TObject* wallObject, Tv2dViewManager& viewManager);

constexpr uint32_t cmbTagCounts = 0x10000000;
constexpr uint32_t cmbTagValid = 0x10000001;
constexpr uint32_t cmbTagEmbeddedCrane = 0x10000002;
constexpr uint32_t cmbTagOutline = 0x10000003;
constexpr uint32_t cmbTagCraneBoom = 0x1000000e;
constexpr uint32_t cmbTagName = 0x10000013;
constexpr uint32_t cmbRefWalls = 0x10000000;
constexpr uint32_t cmbRefCrane = 0x10000002;
constexpr uint32_t cmbRefPallets = 0x10000009;
constexpr uint32_t cmbKindWalls = 0x20000014;

class TcmbWallCombinationReader : public TwVisualReader
{
    SY_CLASS(TcmbWallCombinationReader, TwVisualReader)

public:
    TcmbWallCombinationReader();
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TcmbWallCombinationWriter : public TwVisualWriter
{
    SY_CLASS(TcmbWallCombinationWriter, TwVisualWriter)

public:
    TcmbWallCombinationWriter();
    void Write(TObject* object) override;
};

// The invalid fill crayon, the caption, the settings, the painter, reader,
// writer, factory and the object rule.
void RegisterWallCombinations(TspFilerHierarchy& filers);
void UnregisterWallCombinations();

} // namespace sy
