#pragma once
// Brick combinations: two or more bricks of a wall framed and counted
// together. A combination belongs to no one: its members point to it, and it
// frees itself when it dissolves. Besides the member list it keeps the
// bricks that point to it, so that no brick is left pointing to a freed
// combination, whether it is listed or not.

#include "Framework/UpdateManager.h"
#include "Model/Segments/sgmSolidCuts.h"
#include "Persistence/spFilers.h"
#include "Persistence/spManagedObjects.h"
#include "Root/wObjects.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace sy
{

class TsgmBrick;
class TsgmSegment;

class TsgmBrickCombination : public TManagedObject, public IObserver
{
    SY_CLASS(TsgmBrickCombination, TManagedObject)
public:
    TsgmBrickCombination();
    ~TsgmBrickCombination() override;

    // A new combination that frees itself when it dissolves.
    static TsgmBrickCombination* CreateShared();

    void Add(TsgmBrick& brick);
    // Takes the brick out (none: only the count and the pruning); the
    // combination may free itself: do not touch it afterwards.
    void Remove(TsgmBrick* brick);
    TsgmBrick* GetMember(int index) const;
    int Count() const noexcept { return Members.GetCount(); }
    bool IsEmpty() const noexcept { return Members.IsEmpty(); }
    TsgmBrick* First() const { return IsEmpty() ? nullptr : GetMember(0); }
    TsgmBrick* Last() const { return IsEmpty() ? nullptr : GetMember(Count() - 1); }
    TsgmBrick* GetPartner(const TsgmBrick& brick) const;
    bool HasStrayMember() const;
    int CompareMembers(int i, int j) const;
    void Sort();
    bool IsPartnerLarger(const TsgmBrick& brick) const;
    void RedrawMembers() const;
    void Update(TMessage* message) override;
    void Resubscribe();
    // A combination like this one for a copy of source.
    static TsgmBrickCombination* CopyFor(TsgmBrick& source, TsgmBrick& copy);
    // For a pasted brick whose combination has members that were not pasted
    // with it; frees this combination.
    TsgmBrickCombination* RelocateCopy(TsgmBrick& brick, const TspRelocationTable& table);
    // After a read: the pointing bricks the member list does not name leave;
    // a combination no brick points to any more frees itself.
    void DropUnlistedPointers();

    // Kept by the bricks' combination links.
    void AttachPointer(TsgmBrick* brick);
    void DetachPointer(TsgmBrick* brick);
    int PointerCount() const noexcept { return static_cast<int>(fPointers.size()); }
    void FreeSelf();
    // Frees the combination when no brick points to it (and it is not in
    // the middle of its own work).
    void ReleaseIfUnused();

    int32_t JoinCount = 0;
    bool Flag = false;
    TwReferenceList Members;

private:
    std::vector<TsgmBrick*> fPointers;
    bool fBusy = false;
};

// The bricks of a wall (or any bricks added) by the left edge of their
// outline, ties in the order added. Lists the segments, owns nothing.
class TsgmBrickList
{
public:
    explicit TsgmBrickList(TwObject* wall = nullptr);
    void FillFromWall(TwObject& wall);
    void AddSegment(TsgmSegment* segment);
    void Add(TsgmBrick* brick);
    int Count() const noexcept { return fSegments.GetCount(); }
    TsgmBrick* GetItem(int index) const;
    TsgmBrick* First() const { return IsEmpty() ? nullptr : GetItem(0); }
    bool IsEmpty() const noexcept { return fSegments.IsEmpty(); }
    void Clear() { fSegments.Clear(); }
    bool Contains(const TsgmBrick* brick) const;

private:
    TwReferenceList fSegments;
};

// The wall view's menu of a brick segment: the solid items, pairing and
// unpairing the selected bricks.
class TsgmBrickModelController : public TsgmRigidSolidController
{
    SY_CLASS(TsgmBrickModelController, TsgmRigidSolidController)
public:
    using TsgmRigidSolidController::TsgmRigidSolidController;
    void FillPopupMenu(IsgmMenuOwner& menu, TObject* selection) override;
    // More than one selected segment is a brick.
    static bool CanPair(TObject* selection);
    // The first selected brick decides whether it is combined.
    static bool HasCombinedBrick(TObject* selection);
    static void PairBricks(TObject* selection);
    static void UnpairBricks(TObject* selection);
};

constexpr uint32_t kSgmCombiFlagTag = 0x10000000;
constexpr uint32_t kSgmCombiJoinCountTag = 0x10000001;
constexpr uint32_t kSgmCombiMembersTag = 0x10000000;
constexpr uint32_t kSgmCombiMembersKind = 0x20000000;

class TsgmBrickCombinationReader : public TspObjectReader
{
    SY_CLASS(TsgmBrickCombinationReader, TspObjectReader)
public:
    TsgmBrickCombinationReader();
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock& block, TObject* object) override;
};

class TsgmBrickCombinationWriter : public TspObjectWriter
{
    SY_CLASS(TsgmBrickCombinationWriter, TspObjectWriter)
public:
    TsgmBrickCombinationWriter();
    void Write(TObject* object) override;
};

} // namespace sy
