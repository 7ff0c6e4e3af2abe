/*
 * Fills clipboard groups with copies of model objects, places them into a target and stores the
 * groups as records. StoreObjects filters the selection, lets the selectors extend it and wraps
 * the clones in Objects. InsertInto runs BeforeInsert, the placing and AfterInsert under one
 * update lock. Floor and wall groups use these hooks to adjust numbers and to defer the target's
 * child list, which fDeferred remembers from one hook to the other. The selectors form a shared
 * list ordered by Priority, filled at registration.
 */
#include "Clipboard/Store/clpGroups.h"

#include "Clipboard/clpCloners.h"
#include "Clipboard/clpRenumbering.h"
#include "Framework/UpdateLocks.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/Segments/sgmSolids.h"
#include "Model/modFloor.h"
#include "Model/modWall.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spWriter.h"
#include "Relations/relRules.h"
#include "Root/wObjects.h"
#include "Root/wVisuals.h"
#include "v2d/Attribs/v2dCrayons.h"

#include <algorithm>
#include <limits>

namespace sy
{

namespace
{
constexpr int kRelocationBuckets = 0x4000;
constexpr const char* kBaseCrayon = "CLP_BASE_CRYN";

std::unique_ptr<TclpGroupSelectors> gSelectors;

// The brick role of a segment, when it is one (descendants included).
TsgmBrick* BrickOf(TObject* object)
{
    auto* segment = dynamic_cast<TsgmSegment*>(object);
    return segment ? dynamic_cast<TsgmBrick*>(segment->GetRole()) : nullptr;
}

void DeselectChildrenOf(TwObject* target)
{
    if (auto* visual = dynamic_cast<TwVisual*>(target))
        visual->DeselectChildren();
}
} // namespace

// --- TclpGroup ----------------------------------------------------------------------------

TclpGroup::TclpGroup()
{
    TspRefManager::Instance().Register(this);
}

TclpGroup::~TclpGroup()
{
    // The clipboard objects are freed while the group is still registered.
    Objects.Clear();
    TspRefManager::Instance().Unregister(this);
}

void TclpGroup::Initialize()
{
    FlipY = false;
    ViewKey = "~";
}

// StoreObjects accepts only an owner of this class as the source owner it passes to the selectors.
const TClassInfo& TclpGroup::GetOwnerClass() const
{
    return TwObject::StaticClass();
}

void TclpGroup::BeforeInsert(TwObject*) {}

void TclpGroup::AfterInsert(TwObject*, TwReferenceList&) {}

// Filers are copied here because Assign leaves them alone. The copy has no source object, since
// Assign resets it.
std::unique_ptr<TclpGroup> TclpGroup::Clone()
{
    std::unique_ptr<TclpGroup> copy = CreateSameKind();
    copy->Filers = Filers;
    copy->Assign(*this);
    return copy;
}

// Only the y axis can be mirrored: FlipY gives the scale (1, -1), otherwise (1, 1). The target
// plays no part in the plain group.
void TclpGroup::GetPlacementScale(TwObject*, double& sx, double& sy)
{
    sx = 1;
    sy = FlipY ? -1 : 1;
}

TObject* TclpGroup::GetSourceObject() const
{
    return fSourceObject.Get();
}

void TclpGroup::SetSourceObject(TObject* object)
{
    fSourceObject.Set(object);
}

// Leaves out the objects, the filers and the source object; callers handle those as they need.
void TclpGroup::CopyFields(const TclpGroup& source)
{
    Name = source.Name;
    BasePoint.AssignPoint(source.BasePoint);
    FlipY = source.FlipY;
    ViewKey = source.ViewKey;
}

// Works in two passes over one relocation table. If the first object refers to the second, the
// second has no copy yet while the first is cloned, so references are relocated only when all
// copies exist. A null onlyFitting takes every object.
void TclpGroup::CloneObjectsFrom(const TclpGroup& source, TwObject* onlyFitting)
{
    TspRelocationTable table(kRelocationBuckets);
    // Holds just the copies made in this call, so objects already in the group are not relocated a
    // second time.
    std::vector<TclpObject*> made;
    for (int i = 0; i < source.Objects.Count(); ++i)
    {
        TclpObject* object = source.Objects.Items(i);
        if (onlyFitting && !object->CanPlaceInto(onlyFitting))
            continue;
        std::unique_ptr<TclpObject> copy = object->CloneWithTable(table);
        made.push_back(copy.get());
        Objects.Add(std::move(copy));
    }
    // references between the copies lead to the copies
    for (TclpObject* copy : made)
        copy->Relocate(table);
}

void TclpGroup::Assign(const TclpGroup& source)
{
    // assigning a group to itself would free the objects it is to copy
    if (&source == this)
        return;
    Objects.Clear();
    // The link is reset, not taken over from the source group.
    fSourceObject.Set(nullptr);
    CopyFields(source);
    CloneObjectsFrom(source, nullptr);
}

// Copies are added to whatever Objects already holds; the list is not cleared first.
void TclpGroup::StoreObjects(const TwReferenceList& objects, bool selfContained)
{
    // The first object with an owner of the required class decides for the whole call. If none has
    // one, the selectors are skipped and only the picked visuals are cloned.
    TwObject* sourceOwner = nullptr;
    for (int i = 0; i < objects.GetCount() && !sourceOwner; ++i)
        if (TwObject* o = objects.GetObject(i))
            if (TwObject* owner = o->GetOwner(); owner && owner->InheritsFrom(GetOwnerClass()))
                sourceOwner = owner;
    // Objects that are no visuals or are not selected drop out here, yet the selectors may add
    // others: from three objects with two selected, two are picked, and a connecting rule can make
    // it three again.
    TwReferenceList picked;
    for (int i = 0; i < objects.GetCount(); ++i)
        if (auto* visual = dynamic_cast<TwVisual*>(objects.GetObject(i)); visual && visual->IsSelected())
            picked.Add(visual);
    if (sourceOwner)
        TclpGroupSelectors::Instance().Apply(sourceOwner, picked);
    TclpCloner cloner(Filers);
    std::unique_ptr<TwReferenceList> copies = cloner.Clone(picked, selfContained);
    for (int i = 0; i < copies->GetCount(); ++i)
    {
        TwObject* copy = copies->GetObject(i);
        if (!copy)
            continue;
        auto clip = std::make_unique<TclpObject>(copy);
        // Both tests are needed: a copy that its wrapper took over, or that already has a holder,
        // must not be freed here.
        if (clip->GetModelObject() != copy && !copy->Holder())
            TManagedObject::SafeFree(copy); // a copy nobody can own
        Objects.Add(std::move(clip));
    }
}

// One fitting object is enough, and an empty group fits nowhere.
bool TclpGroup::CanInsertInto(TwObject* target)
{
    for (int i = 0; i < Objects.Count(); ++i)
        if (Objects.Items(i)->CanPlaceInto(target))
            return true;
    return false;
}

// Every way out calls EndUpdate on the lock exactly once. Without keepList the list of inserted
// objects is discarded and the result is null.
std::unique_ptr<TwReferenceList> TclpGroup::InsertInto(TwObject* target, bool keepList)
{
    auto inserted = std::make_unique<TwReferenceList>();
    TUpdateLocks* locks = TUpdateLocks::Instance();
    locks->BeginUpdate();
    // the hooks and the lock are closed also when renumbering or placing
    // fails: a list left deferring would never insert its children
    try
    {
        BeforeInsert(target);
        for (int i = 0; i < Objects.Count(); ++i)
            Objects.Items(i)->PlaceInto(target, inserted.get());
    }
    catch (...)
    {
        // A second failure while closing is swallowed, so the lock is still released and the
        // caller receives the first exception.
        try
        {
            AfterInsert(target, *inserted);
        }
        catch (...)
        {
        }
        locks->EndUpdate();
        throw;
    }
    // Has a try block of its own so that a failing AfterInsert is not called again by the handler
    // above.
    try
    {
        AfterInsert(target, *inserted);
    }
    catch (...)
    {
        locks->EndUpdate();
        throw;
    }
    locks->EndUpdate();
    if (!keepList)
        return nullptr;
    return inserted;
}

// The result is a plain TclpGroup whatever the kind of this one, holding copies of just the
// objects that fit the target. A null target filters nothing.
std::unique_ptr<TclpGroup> TclpGroup::ExtractFor(TwObject* target)
{
    auto group = Create<TclpGroup>();
    group->Filers = Filers;
    group->CopyFields(*this);
    group->CloneObjectsFrom(*this, target);
    return group;
}

// --- floor groups --------------------------------------------------------------------------

void TclpFloorGroup::Initialize()
{
    FlipY = true;
    ViewKey = "~.Floor";
}

void TclpFloorGroup::BeforeInsert(TwObject* target)
{
    if (!target)
        return;
    // The list is remembered before renumbering starts: if Renumber throws, InsertInto still calls
    // AfterInsert, which finds the list and ends its deferral.
    fDeferred = &target->GetChildren();
    fDeferred->BeginUpdate();
    TclpRenumberer::Instance().Renumber(target, Objects);
    DeselectChildrenOf(target);
}

void TclpFloorGroup::AfterInsert(TwObject*, TwReferenceList&)
{
    // The pointer is cleared before EndUpdate, so a further call cannot end the same deferral
    // twice. After a null target there is nothing to end.
    if (TwObjectList* list = fDeferred)
    {
        fDeferred = nullptr;
        list->EndUpdate();
    }
}

// FlipY is not consulted here; the target's class alone decides. A floor gives (1, -1), anything
// else (1, 1).
void TclpFloorGroup::GetPlacementScale(TwObject* target, double& sx, double& sy)
{
    sx = 1;
    sy = dynamic_cast<TFloor*>(target) ? -1 : 1;
}

// For a floor the whole group is cloned in its own kind, without testing each object; other
// targets get a plain group of the fitting objects.
std::unique_ptr<TclpGroup> TclpFloorGroup::ExtractFor(TwObject* target)
{
    if (dynamic_cast<TFloor*>(target))
        return Clone();
    return TclpGroup::ExtractFor(target);
}

// --- wall groups ---------------------------------------------------------------------------

void TclpWallGroup::Initialize()
{
    FlipY = false;
    ViewKey = "~.Elevation";
}

void TclpWallGroup::BeforeInsert(TwObject* target)
{
    if (!target)
        return;
    // Must precede the placing, while the wall holds only its own pair numbers. The shift changes
    // the group's own objects, so it is still there at the next paste.
    if (dynamic_cast<TWall*>(target))
        OffsetPairNumbers(target);
    fDeferred = &target->GetChildren();
    fDeferred->BeginUpdate();
    DeselectChildrenOf(target);
}

void TclpWallGroup::AfterInsert(TwObject*, TwReferenceList&)
{
    if (TwObjectList* list = fDeferred)
    {
        fDeferred = nullptr;
        list->EndUpdate();
    }
}

// The reverse of the floor group: a wall gives (1, 1), anything else (1, -1).
void TclpWallGroup::GetPlacementScale(TwObject* target, double& sx, double& sy)
{
    sx = 1;
    sy = dynamic_cast<TWall*>(target) ? 1 : -1;
}

void TclpWallGroup::StoreObjects(const TwReferenceList& objects, bool selfContained)
{
    TclpGroup::StoreObjects(objects, selfContained);
    // Can only run once the copies are stored, since only then is it known which pairs came along
    // complete.
    UnpairSingles();
}

std::unique_ptr<TclpGroup> TclpWallGroup::ExtractFor(TwObject* target)
{
    if (dynamic_cast<TWall*>(target))
        return Clone();
    return TclpGroup::ExtractFor(target);
}

// Moves the group's pair numbers above the largest one in the wall. With pairs 3 and 5 in the
// wall, pasted pairs 1 and 2 become 6 and 7. Both bricks of a pair get the same shift and so stay
// together.
void TclpWallGroup::OffsetPairNumbers(TwObject* wall)
{
    if (!wall)
        return;
    TsgmRoleList roles;
    roles.CollectRoles(*wall, TsgmBrick::StaticClass());
    uint32_t largest = 0;
    // The static cast relies on CollectRoles having been asked for TsgmBrick roles.
    for (int i = 0; i < roles.Count(); ++i)
        if (TSegmentPair* pair = static_cast<TsgmBrick*>(roles.GetItem(i))->GetPair())
            largest = std::max(largest, pair->PairId);
    // The wall has no numbered pairs, so nothing can collide and the group keeps its numbers.
    if (largest == 0)
        return;
    for (int i = 0; i < Objects.Count(); ++i)
    {
        TsgmBrick* brick = BrickOf(Objects.Items(i)->GetModelObject());
        TSegmentPair* pair = brick ? brick->GetPair() : nullptr;
        // Number 0 stands for unpaired and must stay 0: shifted by 5, such a brick would join the
        // wall's pair 5.
        if (!pair || pair->PairId == 0)
            continue;
        // Added in 64 bits so the overflow shows: 0xFFFFFFFE + 5 gives 0x100000003, which 32 bits
        // would cut to 3.
        const uint64_t shifted = uint64_t{pair->PairId} + largest;
        // a number past the range would wrap onto a small pair of the wall:
        // such a brick is pasted unpaired instead
        if (shifted > std::numeric_limits<uint32_t>::max())
            pair->Clear();
        else
            pair->PairId = static_cast<uint32_t>(shifted);
    }
}

void TclpWallGroup::UnpairSingles()
{
    // Groups the objects by pair number. With numbers 4, 4 and 9, the chain of 9 has a single
    // entry, so that brick's partner was not copied and its pairing is cleared.
    TPairTable table;
    for (int i = 0; i < Objects.Count(); ++i)
    {
        TObject* model = Objects.Items(i)->GetModelObject();
        TsgmBrick* brick = BrickOf(model);
        if (TSegmentPair* pair = brick ? brick->GetPair() : nullptr; pair && pair->PairId != 0)
            table.Add(pair->PairId, model);
    }
    // GetPair needs no null test in this loop: only objects whose brick has a pair were added to
    // the table.
    for (int k = 0; k < table.KeyCount(); ++k)
        if (table.Chain(k).size() == 1)
            if (TsgmBrick* brick = BrickOf(table.Chain(k).front()))
                brick->GetPair()->Clear();
}

// --- the pair table ----------------------------------------------------------------------

void TPairTable::Add(uint32_t key, TObject* value)
{
    // The index stores the position the new chain will take in fKeys, so the chains keep the order
    // in which their keys first appeared.
    const auto [at, added] = fIndex.try_emplace(key, fKeys.size());
    if (!added)
    {
        std::vector<TObject*>& chain = fKeys[at->second].Values;
        // Later values go to the front: adding a and then b under one key gives b, a.
        chain.insert(chain.begin(), value);
        return;
    }
    try
    {
        fKeys.push_back(TPairChain{key, {value}});
    }
    catch (...)
    {
        // Without this the index would keep a position at which no chain was stored, and the next
        // Add for the key would access it.
        fIndex.erase(at);
        throw;
    }
}

// --- selectors -----------------------------------------------------------------------------

bool TclpGroupSelector::Accepts(TwObject* owner) const
{
    // A selector without an owner class accepts any owner except null.
    return owner && (!OwnerClass || owner->InheritsFrom(*OwnerClass));
}

void TclpSelectionSelector::Select(TwObject* owner, TwReferenceList& objects)
{
    // Acts only when nothing has been picked yet; a list that already has entries is left as it
    // is.
    if (!objects.IsEmpty() || !owner->ChildrenIfAny())
        return;
    for (TwObject* child : std::vector<TwObject*>(owner->GetChildren().Items()))
        if (auto* visual = dynamic_cast<TwVisual*>(child); visual && visual->IsSelected())
            objects.Add(visual);
}

void TclpConnectorSelector::Select(TwObject* owner, TwReferenceList& objects)
{
    // Extends an existing pick and does not start one, so it has to run after the selector that
    // fills an empty list.
    if (objects.IsEmpty() || !owner->ChildrenIfAny())
        return;
    // the rules are tested against the objects picked before any rule
    TwReferenceList picked;
    // Because of this snapshot, a rule that depends on another rule added in this same loop is not
    // taken, whatever the order of the children.
    picked.Assign(objects);
    for (TwObject* child : std::vector<TwObject*>(owner->GetChildren().Items()))
        if (auto* rule = dynamic_cast<TrelRule*>(child))
            if (!objects.Contains(rule) && rule->IsCopiedWithObjects() && rule->AreAllObjectsIn(picked))
                objects.Add(rule);
}

TclpGroupSelectors& TclpGroupSelectors::Instance()
{
    if (!gSelectors)
        gSelectors.reset(new TclpGroupSelectors());
    return *gSelectors;
}

void TclpGroupSelectors::Release()
{
    gSelectors.reset();
}

void TclpGroupSelectors::Add(std::unique_ptr<TclpGroupSelector> selector)
{
    if (!selector)
        return;
    fItems.push_back(std::move(selector));
    // Moves the new selector forward past those with a greater Priority. Equal ones keep their
    // order of arrival: 10 added to 10, 20, 20 lands second.
    for (size_t i = fItems.size() - 1; i > 0 && fItems[i]->Priority < fItems[i - 1]->Priority; --i)
        std::swap(fItems[i], fItems[i - 1]);
}

// The selectors share one list, so each sees what the earlier ones added and the order affects the
// result.
void TclpGroupSelectors::Apply(TwObject* owner, TwReferenceList& objects)
{
    for (const auto& s : fItems)
        if (s->Accepts(owner))
            s->Select(owner, objects);
}

TclpGroupSelector* TclpGroupSelectors::Items(int index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return fItems[static_cast<size_t>(index)].get();
}

// --- records -------------------------------------------------------------------------------

TclpGroupReader::TclpGroupReader() : TspObjectReader(TclpGroup::StaticClass(), "CLP_GROUP", 1, 0)
{
    SetFactory([] { return TclpGroup::Create<TclpGroup>(); });
}

bool TclpGroupReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* group = static_cast<TclpGroup*>(object);
    if (block.Tag == kclpGroupTag)
    {
        // The three fields must be read in the order in which TclpGroupWriter writes them. Locals
        // keep the group unchanged when one of them fails.
        std::string name, viewKey;
        bool flipY = false;
        if (!block.ReadString(name) || !block.ReadBoolean(flipY) || !block.ReadString(viewKey))
            return false;
        group->Name = name;
        group->FlipY = flipY;
        group->ViewKey = viewKey;
        return true;
    }
    if (block.Tag == kclpGroupPointTag)
    {
        TgeoPoint2D point;
        if (!point.ReadData(block))
            return false;
        group->BasePoint.AssignPoint(point);
        return true;
    }
    return false;
}

bool TclpGroupReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* group = static_cast<TclpGroup*>(object);
    if (block.Tag != kclpGroupTag)
        return false;
    if (block.Kind == kclpSourceKind)
    {
        block.First();
        // An empty block clears the source object and still counts as read.
        group->SetSourceObject(block.Eof() ? nullptr : block.ReadObject());
        return true;
    }
    if (block.Kind != kclpObjectsKind)
        return false;
    bool all = true;
    for (block.First(); !block.Eof(); block.Next())
    {
        // each clipboard object has one owner
        auto* clip = ClaimPartAs<TclpObject>(block.ReadObject(), group);
        // An object that is of the wrong type or cannot be claimed is skipped; the rest are still
        // taken and the result turns false.
        if (clip)
            group->Objects.Add(std::unique_ptr<TclpObject>(clip));
        else
            all = false;
    }
    return all;
}

TclpGroupWriter::TclpGroupWriter() : TspObjectWriter(TclpGroup::StaticClass(), "CLP_GROUP", 1, 0) {}

void TclpGroupWriter::Write(TObject* object)
{
    auto* group = static_cast<TclpGroup*>(object);
    constexpr int32_t x = IspFieldWriter::DefaultX;
    // Name, FlipY and ViewKey share one tag, so only their order tells the reader which is which.
    BlockWriter->WriteString(kclpGroupTag, group->Name, x);
    BlockWriter->WriteBoolean(kclpGroupTag, group->FlipY, x);
    BlockWriter->WriteString(kclpGroupTag, group->ViewKey, x);
    group->BasePoint.WriteData(kclpGroupPointTag, *BlockWriter);
    WriteObjectReference(*BlockWriter, kclpGroupTag, kclpSourceKind, group->GetSourceObject());
    for (int i = 0; i < group->Objects.Count(); ++i)
        WriteObjectReference(*BlockWriter, kclpGroupTag, kclpObjectsKind, group->Objects.Items(i));
}

TclpKindGroupReader::TclpKindGroupReader(const TClassInfo& cls, const std::string& signature)
    : TclpGroupReader(cls, signature, 1, 0)
{
}

TclpKindGroupWriter::TclpKindGroupWriter(const TClassInfo& cls, const std::string& signature)
    : TclpGroupWriter(cls, signature, 1, 0)
{
}

void RegisterClipboardGroups(TspFilerHierarchy& hierarchy)
{
    // Defines the crayon for variants 0 to 2, unless the crayon table has already been shut down.
    if (!Tv2dCrayons::IsShutDown())
        for (int variant = 0; variant < 3; ++variant)
            Tv2dCrayons::Instance().DefineFillCrayon(kBaseCrayon, 1, 0, 0x0000FF, variant, 0, 0);
    hierarchy.RegisterReader(std::make_unique<TclpGroupReader>());
    hierarchy.RegisterWriter(std::make_unique<TclpGroupWriter>());
    auto floorReader =
        std::make_unique<TclpKindGroupReader>(TclpFloorGroup::StaticClass(), "CLP_FLOOR_GROUP");
    // The factory must create the derived kind: read back as a plain TclpGroup, the record would
    // lose the floor group's insert hooks and placement scale.
    floorReader->SetFactory([] { return TclpGroup::Create<TclpFloorGroup>(); });
    hierarchy.RegisterReader(std::move(floorReader));
    hierarchy.RegisterWriter(
        std::make_unique<TclpKindGroupWriter>(TclpFloorGroup::StaticClass(), "CLP_FLOOR_GROUP"));
    auto wallReader = std::make_unique<TclpKindGroupReader>(TclpWallGroup::StaticClass(), "CLP_WALL_GROUP");
    wallReader->SetFactory([] { return TclpGroup::Create<TclpWallGroup>(); });
    hierarchy.RegisterReader(std::move(wallReader));
    hierarchy.RegisterWriter(
        std::make_unique<TclpKindGroupWriter>(TclpWallGroup::StaticClass(), "CLP_WALL_GROUP"));
    TclpGroupSelectors& selectors = TclpGroupSelectors::Instance();
    // Keeps a repeated registration from adding the selectors twice, which would run each of them
    // twice per Apply.
    if (selectors.Count() == 0)
    {
        selectors.Add(std::make_unique<TclpSelectionSelector>());
        selectors.Add(std::make_unique<TclpConnectorSelector>(&TFloor::StaticClass()));
    }
}

void UnregisterClipboardGroups()
{
    // Only the selectors are released here. A later Instance() call would start again with an
    // empty list.
    TclpGroupSelectors::Release();
}

} // namespace sy
