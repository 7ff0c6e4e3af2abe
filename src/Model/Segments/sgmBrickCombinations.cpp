/*
 * Groups bricks into combinations, lists bricks from left to right and offers pairing in the popup
 * menu. A combination keeps two records: Members, the segments it lists and stores, and fPointers,
 * the bricks whose link leads to it. The two can differ for a while, and Remove and
 * DropUnlistedPointers bring them back together. Its lifetime hangs on these records and on
 * JoinCount, so several methods may end in FreeSelf. The controller works through the property
 * setters of the selected segments and brackets pairing in a transaction.
 */
#include "Model/Segments/sgmBrickCombinations.h"

#include "Geometry2D/geoSolids2D.h"
#include "Model/Segments/sgmBricks.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spWriter.h"
#include "Properties/propSelection.h"

#include <algorithm>
#include <limits>

namespace sy
{

namespace
{
constexpr uint32_t kMemberRegenerated = 0x60000009;

void RedrawSegment(TsgmSegment* segment)
{
    // Segments outside the model get no redraw message.
    if (segment && segment->TwObject::GetState() == osInModel)
        segment->Notify(wmRedraw);
}
} // namespace

TsgmBrickCombination::TsgmBrickCombination() = default;

TsgmBrickCombination::~TsgmBrickCombination()
{
    // Leaves the update manager first, so that no message reaches a half destroyed observer.
    if (TUpdateManager* um = TUpdateManager::Instance())
        um->RemoveObject(this);
    // No brick keeps pointing here, listed or not.
    std::vector<TsgmBrick*> pointers;
    // The bricks' links maintain fPointers through DetachPointer. Walking a swapped-out list keeps
    // the loop valid while the links are cleared.
    pointers.swap(fPointers);
    for (TsgmBrick* brick : pointers)
    {
        brick->SetCombinationLink(nullptr);
        RedrawSegment(brick->GetSegment());
    }
}

TsgmBrickCombination* TsgmBrickCombination::CreateShared()
{
    return std::make_unique<TsgmBrickCombination>().release();
}

void TsgmBrickCombination::FreeSelf()
{
    // The local pointer deletes the object at the closing brace. The combination must therefore
    // live on the heap without another owner, and nothing may touch it after this call.
    std::unique_ptr<TsgmBrickCombination> self(this);
}

void TsgmBrickCombination::AttachPointer(TsgmBrick* brick)
{
    // Each brick is recorded once, so the single erase in DetachPointer is enough to forget it.
    if (std::find(fPointers.begin(), fPointers.end(), brick) == fPointers.end())
        fPointers.push_back(brick);
}

void TsgmBrickCombination::DetachPointer(TsgmBrick* brick)
{
    auto it = std::find(fPointers.begin(), fPointers.end(), brick);
    if (it != fPointers.end())
        fPointers.erase(it);
}

void TsgmBrickCombination::Add(TsgmBrick& brick)
{
    TsgmSegment* segment = brick.GetSegment();
    if (segment)
        Members.Add(segment);
    // Read before the link changes, since afterwards the brick no longer knows its former
    // combination.
    TsgmBrickCombination* previous = brick.GetCombination();
    brick.SetCombinationLink(this);
    // a combination the brick was the last to point to would be lost
    if (previous && previous != this)
        previous->ReleaseIfUnused();
    // The subscription is to the segment, whose regeneration message makes Update redraw all
    // members.
    if (TUpdateManager* um = TUpdateManager::Instance(); um && segment)
        um->Subscribe(segment, this, false);
    RedrawMembers();
    // the count comes from the file: it must not wrap
    if (JoinCount < std::numeric_limits<int32_t>::max())
        ++JoinCount;
}

void TsgmBrickCombination::Remove(TsgmBrick* brick)
{
    if (brick)
    {
        if (TsgmSegment* segment = brick->GetSegment())
            Members.Remove(segment);
        if (brick->GetCombination() == this)
            brick->SetCombinationLink(nullptr);
    }
    // a stored count at its lower bound must not wrap to the top
    if (JoinCount <= 0)
        JoinCount = -1;
    else
        --JoinCount;
    if (JoinCount < 0)
    {
        FreeSelf();
        return;
    }
    // Rebuilds the subscriptions from the remaining members, which also ends the one to the
    // segment just removed.
    Resubscribe();
    // A single remaining member makes no combination, so that case goes straight to FreeSelf. With
    // any other number, entries whose brick is gone or points elsewhere are pruned first, and the
    // combination is freed only if none are left.
    if (Members.GetCount() != 1)
    {
        TUpdateManager* um = TUpdateManager::Instance();
        // Runs backwards because Delete shifts the later entries down; the indexes still to be
        // visited stay valid.
        for (int i = Members.GetCount() - 1; i >= 0; --i)
        {
            TsgmBrick* member = GetMember(i);
            if (!member || member->GetCombination() != this)
            {
                if (um && Members.GetObject(i))
                    um->Unsubscribe(Members.GetObject(i), this);
                Members.Delete(i);
            }
        }
        if (!Members.IsEmpty())
        {
            RedrawMembers();
            return;
        }
    }
    FreeSelf();
}

TsgmBrick* TsgmBrickCombination::GetMember(int index) const
{
    if (index < 0 || index >= Members.GetCount())
        return nullptr;
    return BrickOfSegment(Members.GetObject(index));
}

TsgmBrick* TsgmBrickCombination::GetPartner(const TsgmBrick& brick) const
{
    // A partner is defined for exactly two members; with three or more there is no single other
    // one and the answer is null.
    if (Count() != 2)
        return nullptr;
    if (GetMember(0) == &brick)
        return GetMember(1);
    if (GetMember(1) == &brick)
        return GetMember(0);
    return nullptr;
}

bool TsgmBrickCombination::HasStrayMember() const
{
    // Entries without a brick are passed over here; only a brick that points to another
    // combination, or to none, is a stray.
    for (int i = 0; i < Count(); ++i)
        if (TsgmBrick* member = GetMember(i); member && member->GetCombination() != this)
            return true;
    return false;
}

int TsgmBrickCombination::CompareMembers(int i, int j) const
{
    TsgmBrick* a = GetMember(i);
    TsgmBrick* b = GetMember(j);
    // Members without a brick come before all others and equal each other, which keeps the
    // comparison consistent. Sort uses the same rule.
    if (!a || !b)
        return !a && !b ? 0 : (!a ? -1 : 1);
    const double ma = a->GetMeasure(), mb = b->GetMeasure();
    return ma < mb ? -1 : (ma > mb ? 1 : 0);
}

void TsgmBrickCombination::Sort()
{
    Members.Sort(
        [](TwObject* a, TwObject* b)
        {
            TsgmBrick* x = BrickOfSegment(a);
            TsgmBrick* y = BrickOfSegment(b);
            if (!x || !y)
                return !x && !y ? 0 : (!x ? -1 : 1);
            const double mx = x->GetMeasure(), my = y->GetMeasure();
            return mx < my ? -1 : (mx > my ? 1 : 0);
        },
        true);
}

bool TsgmBrickCombination::IsPartnerLarger(const TsgmBrick& brick) const
{
    TsgmBrick* partner = GetPartner(brick);
    // GetMeasure is not const, hence the cast. Two bricks of equal measure both get false, as does
    // a brick without a partner.
    return partner && partner->GetMeasure() > const_cast<TsgmBrick&>(brick).GetMeasure();
}

void TsgmBrickCombination::RedrawMembers() const
{
    for (int i = 0; i < Count(); ++i)
        if (TsgmBrick* member = GetMember(i))
            RedrawSegment(member->GetSegment());
}

void TsgmBrickCombination::Update(TMessage* message)
{
    if (message && message->Code == kMemberRegenerated)
        RedrawMembers();
}

void TsgmBrickCombination::Resubscribe()
{
    TUpdateManager* um = TUpdateManager::Instance();
    if (!um)
        return;
    // Dropping all subscriptions first lets this be called repeatedly without subscribing twice to
    // the same segment.
    um->RemoveObject(this);
    for (int i = 0; i < Count(); ++i)
        if (TsgmBrick* member = GetMember(i); member && member->GetSegment())
            um->Subscribe(member->GetSegment(), this, false);
}

// The new combination lists the same segments with the source's own replaced by the copy's:
// members A and B, with A copied to C, give C and B. Only the copy is linked to it; the other
// bricks keep pointing to the old one, so they are stray members of the new one. JoinCount is not
// taken over. Returns null when the source has no combination.
TsgmBrickCombination* TsgmBrickCombination::CopyFor(TsgmBrick& source, TsgmBrick& copy)
{
    TsgmBrickCombination* old = source.GetCombination();
    if (!old)
        return nullptr;
    TsgmBrickCombination* combination = CreateShared();
    combination->Flag = old->Flag;
    for (int i = 0; i < old->Count(); ++i)
    {
        TwObject* entry = old->Members.GetObject(i);
        if (!entry)
            continue;
        if (entry == source.GetSegment())
            entry = copy.GetSegment();
        if (entry)
            combination->Members.Add(entry);
    }
    copy.SetCombinationLink(combination);
    return combination;
}

void TsgmBrickCombination::ReleaseIfUnused()
{
    // While RelocateCopy runs, fBusy holds back this release, and the method frees the combination
    // itself at its end.
    if (!fBusy && fPointers.empty())
        FreeSelf();
}

TsgmBrickCombination* TsgmBrickCombination::RelocateCopy(TsgmBrick& brick, const TspRelocationTable& table)
{
    // Add below relinks other bricks and may take the last pointer from this combination. Without
    // the flag, ReleaseIfUnused would then free it in the middle of the loop.
    fBusy = true;
    Resubscribe();
    TsgmBrickCombination* result = nullptr;
    if (!IsEmpty())
    {
        result = CreateShared();
        result->Flag = Flag;
        for (int i = 0; i < Count() && result; ++i)
        {
            TwObject* entry = Members.GetObject(i);
            TsgmSegment* own = brick.GetSegment();
            // The brick's own segment is only listed here; its link is set after the loop, when it
            // is certain whether the copy survives.
            if (entry && entry == own)
            {
                result->Members.Add(own);
                continue;
            }
            auto* mapped = entry ? TsgmSegment::AsSegment(table.Relocate(entry)) : nullptr;
            // Every other member must map to a different segment that has a brick. A single
            // failure gives up the whole copy: with members own, B and C, where only B maps, the
            // new combination is freed again, B's link is cleared and the brick ends without a
            // combination.
            TsgmBrick* other = mapped && mapped != entry ? BrickOfSegment(mapped) : nullptr;
            if (other)
                result->Add(*other);
            else
            {
                result->FreeSelf();
                result = nullptr;
            }
        }
    }
    // The brick moves to the copy (or to none) before this one goes, so that
    // it is not cleared with the others.
    brick.SetCombinationLink(result);
    FreeSelf();
    return result;
}

void TsgmBrickCombination::DropUnlistedPointers()
{
    // Clearing a link changes fPointers, so the loop walks a copy. A brick without a segment
    // counts as not listed.
    std::vector<TsgmBrick*> pointers = fPointers;
    for (TsgmBrick* brick : pointers)
        if (!brick->GetSegment() || !Members.Contains(brick->GetSegment()))
            brick->SetCombinationLink(nullptr);
    if (fPointers.empty())
        FreeSelf();
}

// --- brick list ----------------------------------------------------------------------

TsgmBrickList::TsgmBrickList(TwObject* wall)
{
    if (wall)
        FillFromWall(*wall);
}

void TsgmBrickList::FillFromWall(TwObject& wall)
{
    Clear();
    TwObjectList& children = wall.GetChildren();
    // Children that are no segments arrive in AddSegment as null and are skipped there.
    for (int i = 0; i < children.GetCount(); ++i)
        AddSegment(TsgmSegment::AsSegment(children.GetItem(i)));
}

void TsgmBrickList::AddSegment(TsgmSegment* segment)
{
    if (TsgmBrick* brick = segment ? BrickOfSegment(segment) : nullptr)
        Add(brick);
}

void TsgmBrickList::Add(TsgmBrick* brick)
{
    if (!brick || !brick->GetSegment() || Contains(brick))
        return;
    fSegments.Add(brick->GetSegment());
    const double left = brick->Solid().GetMinX();
    // Moves the new segment left past those with a greater left edge. With edges 0, 50, 100 a new
    // brick at 50 passes the 100 and stops behind the first 50, so ties keep the order added.
    for (int i = fSegments.GetCount() - 1; i > 0; --i)
    {
        TsgmBrick* before = GetItem(i - 1);
        if (!before || !(before->Solid().GetMinX() > left))
            break;
        fSegments.Exchange(i, i - 1);
    }
}

TsgmBrick* TsgmBrickList::GetItem(int index) const
{
    return BrickOfSegment(fSegments.GetObject(index));
}

bool TsgmBrickList::Contains(const TsgmBrick* brick) const
{
    return brick && brick->GetSegment() && fSegments.Contains(brick->GetSegment());
}

// --- record --------------------------------------------------------------------------

TsgmBrickCombinationReader::TsgmBrickCombinationReader()
    : TspObjectReader(TsgmBrickCombination::StaticClass(), "SGM_BRICKCOMBI", 1, 0)
{
}

std::unique_ptr<TObject> TsgmBrickCombinationReader::CreateInstance(const TspClassBlock& block)
{
    // Creates an instance only for this reader's own signature.
    if (block.Signature != Signature())
        return nullptr;
    return std::make_unique<TsgmBrickCombination>();
}

bool TsgmBrickCombinationReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* combination = static_cast<TsgmBrickCombination*>(object);
    switch (block.GetTag())
    {
    case kSgmCombiFlagTag:
        return block.ReadBoolean(combination->Flag);
    case kSgmCombiJoinCountTag:
        // The count is taken from the file unchecked; Add and Remove therefore guard against
        // overflow at both ends.
        return block.ReadInteger(combination->JoinCount);
    default:
        return false;
    }
}

bool TsgmBrickCombinationReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    if (block.Tag != kSgmCombiMembersTag || block.Kind != kSgmCombiMembersKind)
        return false;
    auto* combination = static_cast<TsgmBrickCombination*>(object);
    // Fills Members only. The pointer list is not stored but comes from the bricks' links, and
    // DropUnlistedPointers settles the differences after a read.
    return combination->Members.ReadFromBlock(block, nullptr);
}

TsgmBrickCombinationWriter::TsgmBrickCombinationWriter()
    : TspObjectWriter(TsgmBrickCombination::StaticClass(), "SGM_BRICKCOMBI", 1, 0)
{
}

void TsgmBrickCombinationWriter::Write(TObject* object)
{
    auto* combination = static_cast<TsgmBrickCombination*>(object);
    TspBlockWriter& w = *BlockWriter;
    constexpr int32_t x = IspFieldWriter::DefaultX;
    w.WriteBoolean(kSgmCombiFlagTag, combination->Flag, x);
    w.WriteInteger(kSgmCombiJoinCountTag, combination->JoinCount, x);
    combination->Members.WriteToBlock(kSgmCombiMembersTag, kSgmCombiMembersKind, w);
}

// --- controller ----------------------------------------------------------------------

namespace
{
std::vector<TsgmSegment*> SelectedBrickSegments(TObject* selection)
{
    std::vector<TsgmSegment*> result;
    auto* list = dynamic_cast<TSelectionList*>(selection);
    // A selection that is no selection list makes list null, and the loop ends at once with an
    // empty result.
    for (int i = 0; list && i < list->GetCount(); ++i)
        if (IsBrickSegment(list->GetItem(i)))
            result.push_back(TsgmSegment::AsSegment(list->GetItem(i)));
    return result;
}

TsgmBrickPropSetter* BrickSetter(TsgmSegment* segment)
{
    // Null when the segment's setter is of another kind, so callers must test the result.
    return dynamic_cast<TsgmBrickPropSetter*>(segment->GetPropertySetter());
}

const char* const kPairCaption = "Elemente paaren";
} // namespace

void TsgmBrickModelController::FillPopupMenu(IsgmMenuOwner& menu, TObject* selection)
{
    TsgmRigidSolidController::FillPopupMenu(menu, selection);
    // The menu actions capture the selection as a bare pointer, so it has to outlive the menu.
    if (CanPair(selection))
    {
        menu.AddMenuItem("-", -1, nullptr, true);
        menu.AddMenuItem(
            kPairCaption, SolidToolImage(6), [selection] { PairBricks(selection); }, true);
    }
    if (HasCombinedBrick(selection))
    {
        menu.AddMenuItem(
            "Elementpaarung aufheben", SolidToolImage(7), [selection] { UnpairBricks(selection); }, true);
        menu.AddMenuItem("-", -1, nullptr, true);
    }
}

bool TsgmBrickModelController::CanPair(TObject* selection)
{
    return SelectedBrickSegments(selection).size() > 1;
}

bool TsgmBrickModelController::HasCombinedBrick(TObject* selection)
{
    const std::vector<TsgmSegment*> bricks = SelectedBrickSegments(selection);
    // The empty test must come first, as front on an empty vector is undefined.
    return !bricks.empty() && BrickOfSegment(bricks.front())->HasCombination();
}

void TsgmBrickModelController::PairBricks(TObject* selection)
{
    auto* list = dynamic_cast<TSelectionList*>(selection);
    const std::vector<TsgmSegment*> segments = SelectedBrickSegments(selection);
    // Exactly two selected objects, both bricks with a brick setter, become a true pair: each gets
    // a pair object created for the first brick, then the first takes in the second. Anything
    // else, such as two bricks and a window, takes the general way below.
    if (list && list->GetCount() == 2 && segments.size() == 2 && BrickSetter(segments[0]) &&
        BrickSetter(segments[1]))
    {
        TsgmSegment* first = segments[0];
        TsgmBrick* firstBrick = BrickOfSegment(first);
        first->BeginTransaction(kPairCaption);
        try
        {
            for (TsgmSegment* s : segments)
                BrickSetter(s)->SetPair(TSegmentPair::CreateFor(firstBrick, true));
            BrickSetter(first)->Combine(BrickOfSegment(segments[1]));
        }
        catch (...)
        {
            // The transaction is closed on failure too, before the exception travels on.
            first->EndTransaction();
            throw;
        }
        first->EndTransaction();
        return;
    }
    TsgmBrickList bricks;
    for (TsgmSegment* s : segments)
        bricks.AddSegment(s);
    // Counted again because the list leaves out duplicates and bricks without a segment, so fewer
    // may remain than were selected.
    if (bricks.Count() < 2)
        return;
    TsgmSegment* first = bricks.GetItem(0)->GetSegment();
    first->BeginTransaction(kPairCaption);
    // Records the segments whose change has really begun, so that a failure halfway ends just
    // those.
    std::vector<TsgmSegment*> opened;
    try
    {
        for (int i = 0; i < bricks.Count(); ++i)
        {
            bricks.GetItem(i)->GetSegment()->BeginChange(0);
            opened.push_back(bricks.GetItem(i)->GetSegment());
        }
        // All bricks leave their old combinations before the first Combine; leaving later would
        // take them out of the new one. The leftmost brick then takes in the others from left to
        // right.
        for (int i = 0; i < bricks.Count(); ++i)
            if (TsgmBrickPropSetter* setter = BrickSetter(bricks.GetItem(i)->GetSegment()))
                setter->LeaveCombination();
        if (TsgmBrickPropSetter* setter = BrickSetter(first))
            for (int i = 1; i < bricks.Count(); ++i)
                setter->Combine(bricks.GetItem(i));
    }
    catch (...)
    {
        for (TsgmSegment* s : opened)
            s->EndChange();
        first->EndTransaction();
        throw;
    }
    // The changes end inside the transaction, in the reverse of the nesting in which they were
    // opened.
    for (TsgmSegment* s : opened)
        s->EndChange();
    first->EndTransaction();
}

void TsgmBrickModelController::UnpairBricks(TObject* selection)
{
    for (TsgmSegment* segment : SelectedBrickSegments(selection))
        if (TsgmBrickPropSetter* setter = BrickSetter(segment))
        {
            // The bricks were collected before the loop, so what happens here to one of them does
            // not disturb the walk over the rest.
            setter->SetPair(nullptr);
            BrickOfSegment(segment)->LeaveCombination();
        }
}

} // namespace sy
