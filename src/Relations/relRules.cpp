#include "Relations/relRules.h"
#include "Relations/WallJoints/relWallJointKinds.h"
#include "Relations/relCasts.h"
#include "Relations/relPrefetch.h"
#include "Utils/utlLongWork.h"

#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/modWallAttribs.h"
#include "Root/wRepresentations.h"
#include "Persistence/spReader.h"

#include "Persistence/spBlocks.h"
#include "Persistence/spIdMap.h"
#include "Persistence/spWriter.h"
#include "Utils/utlAssert.h"
#include "Utils/utlTraceLog.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace sy
{

namespace
{
TrelRuleLocks* gRuleLocks = nullptr;

// Counts the rule busy while a message or an evaluation runs on it and
// frees it at the end when it left the model meanwhile.
class TBusy
{
public:
    explicit TBusy(int& depth) : fDepth(depth) { ++fDepth; }
    ~TBusy() { --fDepth; }
    TBusy(const TBusy&) = delete;
    TBusy& operator=(const TBusy&) = delete;

private:
    int& fDepth;
};
} // namespace

// --- TrelRule ---------------------------------------------------------------------------

TrelRule::TrelRule() : AdjacentObjects(std::make_unique<TwReferenceList>()) {}

TrelRule::~TrelRule()
{
    // The lock's listing of the rule would stay until the lock's next round,
    // and a round may never come: the listings of every rule of every file
    // opened piled up there.
    if (TUpdateManager* um = TUpdateManager::Instance())
        um->RemoveObserverNode(this);
    if (TrelRuleLocks* locks = TrelRuleLocks::InstanceIfAny())
        locks->RuleLeft();
    DisconnectObjects();
}

void TrelRule::Initialize()
{
    TwElement::Initialize();
    LockCount = 0;
    PendingAction = raNone;
    DeliveryPriority = 0;
    FailureCount = 0;
    AdjacentObjects = std::make_unique<TwReferenceList>();
}

bool TrelRule::IsSatisfied()
{
    return IsComplete() && FailureCount == 0;
}

bool TrelRule::IsComplete()
{
    return AdjacentObjects->AllAlive();
}

void TrelRule::Recheck()
{
    if (IsComplete() && Check())
        FailureCount = 0;
    else if (FailureCount < INT32_MAX)
        // a stored maximum must not wrap to a negative count
        ++FailureCount;
}

void TrelRule::AddObject(TwObject* object)
{
    if (object && !AdjacentObjects->Contains(object))
        AdjacentObjects->Add(object);
}

void TrelRule::LoadAdjacentObject(TwObject* object)
{
    if (!object || AdjacentObjects->Contains(object))
        return;
    AdjacentObjects->Add(object);
    if (object != this)
        if (TUpdateManager* um = TUpdateManager::Instance())
            um->Subscribe(object, this, false);
}

bool TrelRule::HasObject(const TObject* object) const
{
    const auto* o = dynamic_cast<const TwObject*>(object);
    return o && AdjacentObjects->Contains(o);
}

void TrelRule::ExchangeObjects(int i, int j)
{
    const int n = AdjacentObjects->GetCount();
    if (i >= 0 && j >= 0 && i < n && j < n && i != j)
        AdjacentObjects->Exchange(i, j);
}

bool TrelRule::SharesObjectWith(const TrelRule* rule) const
{
    if (!rule)
        return false;
    for (int i = 0; i < AdjacentObjects->GetCount(); ++i)
        if (TwObject* o = AdjacentObjects->GetObject(i))
            if (rule->AdjacentObjects->Contains(o))
                return true;
    return false;
}

bool TrelRule::AreAllObjectsIn(const TwReferenceList& list) const
{
    if (AdjacentObjects->IsEmpty() || list.IsEmpty())
        return false;
    for (int i = 0; i < AdjacentObjects->GetCount(); ++i)
    {
        TwObject* o = AdjacentObjects->GetObject(i);
        if (!o || !list.Contains(o))
            return false;
    }
    return true;
}

void TrelRule::InverseEntries(bool add)
{
    const std::string connector = GetConnectorLinkName();
    const std::string connected = GetConnectedLinkName();
    const int n = AdjacentObjects->GetCount();
    for (int i = 0; i < n; ++i)
        if (TwObject* o = AdjacentObjects->GetObject(i))
        {
            if (add)
                o->AddInverseRelation(this, connector);
            else
                o->RemoveInverseRelation(this);
        }
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
        {
            TwObject* a = AdjacentObjects->GetObject(i);
            TwObject* b = AdjacentObjects->GetObject(j);
            if (!a || !b || a == b)
                continue;
            if (add)
            {
                a->AddInverseRelation(b, connected);
                b->AddInverseRelation(a, connected);
            }
            else
            {
                a->RemoveInverseRelation(b);
                b->RemoveInverseRelation(a);
            }
        }
}

void TrelRule::ConnectObjects()
{
    // connecting twice (insertion after reading) records the entries once
    if (fConnected)
        InverseEntries(false);
    InverseEntries(true);
    fConnected = true;
}

void TrelRule::DisconnectObjects()
{
    if (!fConnected || !AdjacentObjects)
        return;
    InverseEntries(false);
    fConnected = false;
}

void TrelRule::SubscribeToObjects()
{
    TUpdateManager* um = TUpdateManager::Instance();
    if (!um)
        return;
    for (int i = 0; i < AdjacentObjects->GetCount(); ++i)
        if (TwObject* o = AdjacentObjects->GetObject(i))
            if (o != this)
                um->Subscribe(o, this, false);
    um->Subscribe(&TrelRuleLocks::Instance(), this, false);
}

void TrelRule::Relocate(const TspRelocationTable& table)
{
    TwElement::Relocate(table);
    AdjacentObjects->Relocate(table, false);
}

void TrelRule::DeleteObject()
{
    FreeFromModel();
}

bool TrelRule::IsValid()
{
    TwObject* owner = GetOwner();
    for (int i = 0; i < AdjacentObjects->GetCount(); ++i)
    {
        TwObject* o = AdjacentObjects->GetObject(i);
        if (!o)
            return false;
        if (owner && o->GetOwner() != owner)
            return false;
    }
    return true;
}

void TrelRule::InsertInto(TwObject* owner)
{
    TwElement::InsertInto(owner);
    SubscribeToObjects();
    ConnectObjects();
    Evaluate(this, this);
}

void TrelRule::RemoveFromModel(bool takeOutOfOwnerList)
{
    PendingAction = raNone;
    LockCount = 0;
    DisconnectObjects();
    TwElement::RemoveFromModel(takeOutOfOwnerList);
}

void TrelRule::AssignFrom(TwObject* source)
{
    TwElement::AssignFrom(source);
    if (auto* rule = dynamic_cast<TrelRule*>(source))
    {
        FailureCount = 0;
        DeliveryPriority = rule->DeliveryPriority;
        AdjacentObjects->Assign(*rule->AdjacentObjects);
    }
}

bool TrelRule::CanMoveTo(TwObject* newOwner)
{
    if (!TwElement::CanMoveTo(newOwner))
        return false;
    // While a file is read the owner's child list may come before the
    // rule's own objects: the check then runs when the floor is rebuilt
    // after the read, not here, where it would drop every stored rule.
    return TspReader::ActiveRelocation() != nullptr || Check();
}

void TrelRule::Delete()
{
    if (fFreeAfterDelivery)
        return;
    if (IsInModel())
        Release(this, IsSatisfied());
    FreeFromModel();
}

void TrelRule::FreeFromModel()
{
    if (fFreeAfterDelivery)
        return;
    if (fDeliveryDepth > 0)
    {
        // Out of the model now, freed when the running delivery returns.
        fFreeAfterDelivery = true;
        if (TUpdateManager* um = TUpdateManager::Instance())
            um->RemoveObserverNode(this);
        if (IsInModel())
            RemoveFromModel(true);
        else if (TwObjectList* holder = Holder())
            holder->Extract(this);
        return;
    }
    DeleteBase();
}

void TrelRule::Select()
{
    const bool was = IsSelected();
    TwElement::Select();
    if (IsSelected() != was)
        Notify(wmRedraw);
}

void TrelRule::Deselect()
{
    const bool was = IsSelected();
    TwElement::Deselect();
    if (IsSelected() != was)
        Notify(wmRedraw);
}

void TrelRule::Update(TMessage* message)
{
    if (!message || fFreeAfterDelivery)
        return;
    bool freeNow = false;
    {
        // the whole delivery, the subclasses' handling included
        TBusy busy(fDeliveryDepth);
        ReceiveMessage(message);
        freeNow = fFreeAfterDelivery && fDeliveryDepth == 1;
    }
    if (freeNow)
        SafeFree(this);
}

void TrelRule::ReceiveMessage(TMessage* message)
{
    if (!message || fFreeAfterDelivery)
        return;
    if (message->Subject == gRuleLocks && gRuleLocks)
    {
        if (message->Code == rmRulesLocked)
            LockRule();
        else if (message->Code == rmRulesUnlocked)
            UnlockRule();
    }
    else
        TwElement::ReceiveMessage(message);
}

void TrelRule::LockRule()
{
    ++LockCount;
}

void TrelRule::UnlockRule()
{
    if (LockCount == 0)
        return;
    if (--LockCount > 0)
        return;
    const uint8_t action = PendingAction;
    TObject* cause = PendingCause.Get();
    // cleared first: the action may free the rule
    PendingAction = raNone;
    PendingCause.Set(nullptr);
    if (action == raEvaluate)
        Evaluate(this, cause);
    else if (action == raRemove)
        Remove(this, cause);
}

void TrelRule::Evaluate(TrelRule* rule, TObject* cause)
{
    if (!rule || rule->fFreeAfterDelivery)
        return;
    if (rule->IsLocked())
    {
        if (rule->PendingAction != raRemove)
        {
            rule->PendingCause.Set(cause);
            rule->PendingAction = raEvaluate;
        }
        return;
    }
    // Applying changes the adjacent objects, whose messages come back here:
    // the rule is already making them conform, so those evaluations are
    // dropped instead of recursing.
    if (rule->fEvaluating)
        return;
    bool freeNow = false;
    {
        TBusy busy(rule->fDeliveryDepth);
        rule->fEvaluating = true;
        try
        {
            if (rule->IsSatisfied())
            {
                rule->Recheck();
                if (rule->IsSatisfied())
                {
                    if (rule->IsInModel())
                    {
                        rule->Apply(cause);
                        rule->Redraw();
                    }
                }
                else
                {
                    rule->FailureCount = 0;
                    rule->Delete();
                }
            }
            else
            {
                rule->Recheck();
                if (rule->IsSatisfied())
                {
                    if (rule->IsInModel())
                        rule->Apply(cause);
                    rule->Redraw();
                }
            }
        }
        catch (...)
        {
            rule->fEvaluating = false;
            throw;
        }
        rule->fEvaluating = false;
        freeNow = rule->fFreeAfterDelivery && rule->fDeliveryDepth == 1;
    }
    if (freeNow)
        SafeFree(rule);
}

void TrelRule::Remove(TrelRule* rule, TObject* cause)
{
    if (!rule || rule->fFreeAfterDelivery)
        return;
    if (rule->IsLocked())
    {
        rule->PendingAction = raRemove;
        return;
    }
    // A rule that still holds leaves its settings behind, so that a rule
    // made later between the same objects can take them over.
    if (rule->IsSatisfied())
        rule->StoreMemento();
    rule->Release(cause, true);
    rule->FreeFromModel();
}

// --- TrelRuleList ---------------------------------------------------------------------

void TrelRuleList::Add(TrelRule* rule)
{
    if (rule && !fRules.Contains(rule))
        fRules.Add(rule);
}

TrelRule* TrelRuleList::GetItem(int index) const
{
    return index >= 0 && index < fRules.GetCount()
               ? CastExpecting<TrelRule, TrelWallEndJoint, TrelWallCrossJoint>(fRules.GetObject(index))
               : nullptr;
}

namespace
{
// The object of a handle while it is not destroyed (its destruction
// detaches the handle), registered or not: read only to find addresses to
// prefetch.
TutlObject* UndestroyedReferent(const TwReference* handle) noexcept
{
    return handle ? handle->Referent() : nullptr;
}

// The joint at the handle, or none for another object.
TrelRule* JointAt(const TwReference* handle) noexcept
{
    TutlObject* o = UndestroyedReferent(handle);
    if (!o)
        return nullptr;
    const std::type_info* type = &typeid(*o);
    if (type == &typeid(TrelWallEndJoint))
        return static_cast<TrelWallEndJoint*>(o);
    if (type == &typeid(TrelWallCrossJoint))
        return static_cast<TrelWallCrossJoint*>(o);
    return nullptr;
}

// The adjacency list of the joint at the handle, none for another object or
// a joint without one.
const TwReferenceList* AdjacentOfJointAt(const TwReference* handle) noexcept
{
    TrelRule* rule = JointAt(handle);
    return rule && rule->Count() > 0 ? &rule->GetAdjacentObjects() : nullptr;
}

// The adjacent objects' handles of the joint at the rule list's index.
template <class F> void ForAdjacentHandles(const TwReferenceList& rules, int index, F&& f)
{
    if (const TwReferenceList* adjacent = AdjacentOfJointAt(rules.GetReference(index)))
        for (int k = 0; k < adjacent->GetCount(); ++k)
            f(adjacent->GetReference(k));
}

// A joint's evaluation first reads a chain of objects: its handle in the
// list, the joint, its list of adjacent objects, their handles, the walls,
// their shells. Once a floor is larger than the cache each link is a miss
// that waits for the one before. The chains of the next joints are asked
// for ahead, one link per joint: the link of the joint `stage` places ahead
// is read from the lines asked for at the joint before, so that each stage's
// loads find their lines at hand and only its prefetches go to memory.
// Everything is reached through the handles afresh at each stage: a joint or
// wall freed meanwhile has detached its handle.
void PrefetchJointsAhead(const TwReferenceList& rules, int current)
{
    const int n = rules.GetCount();
    auto at = [&](int stage) { return current + stage < n ? current + stage : -1; };
    if (int i = at(8); i >= 0)
        PrefetchObject(rules.GetReference(i));
    if (int i = at(7); i >= 0)
        // a list of joints: the lines of one, before its class is known
        PrefetchBytes<sizeof(TrelWallEndJoint)>(UndestroyedReferent(rules.GetReference(i)));
    if (int i = at(6); i >= 0)
        PrefetchObject(AdjacentOfJointAt(rules.GetReference(i)));
    // the list's storage of handles is found only by reading it
    if (int i = at(4); i >= 0)
        ForAdjacentHandles(rules, i, [](const TwReference* handle) { PrefetchObject(handle); });
    if (int i = at(3); i >= 0)
        // a joint's objects are walls
        ForAdjacentHandles(rules, i,
                           [](const TwReference* handle)
                           { PrefetchBytes<sizeof(TWall)>(UndestroyedReferent(handle)); });
    if (int i = at(2); i >= 0)
        ForAdjacentHandles(rules, i,
                           [](const TwReference* handle)
                           { PrefetchObject(ShellOfWall(AsExactWall(UndestroyedReferent(handle)))); });
    if (int i = at(2); i >= 0)
        // what an applied joint reads of each wall beside the wall: its
        // position, interlocks, representations, attributes and children
        // (where its view is looked up), each a block of its own
        ForAdjacentHandles(rules, i,
                           [](const TwReference* handle)
                           {
                               if (TWall* wall = AsExactWall(UndestroyedReferent(handle)))
                               {
                                   PrefetchObject(wall->PositionIfAny());
                                   PrefetchObject(wall->TWall::GetInterlocks());
                                   PrefetchObject(&wall->Representations());
                                   PrefetchObject(wall->AttributesIfAny());
                                   PrefetchObject(wall->ChildrenIfAny());
                               }
                           });
    if (int i = at(1); i >= 0)
        ForAdjacentHandles(rules, i,
                           [](const TwReference* handle)
                           {
                               TWall* wall = AsExactWall(UndestroyedReferent(handle));
                               if (const TgeoShell2D* shell = ShellOfWall(wall))
                                   PrefetchObject(&shell->GetFaces());
                               if (const TwObjectList* children = wall ? wall->ChildrenIfAny() : nullptr)
                                   PrefetchBytes<sizeof(TwObject*)>(children->Items().data());
                           });
}
} // namespace

void TrelRuleList::EvaluateAll()
{
    for (int i = 0; i < fRules.GetCount(); ++i)
    {
        PrefetchJointsAhead(fRules, i);
        if (TrelRule* rule = GetItem(i))
            TrelRule::Evaluate(rule, nullptr);
        TutlLongWork::Step();
    }
}

void TrelRuleList::AssignRules(const TwReferenceList& list)
{
    fRules.Clear();
    for (int i = 0; i < list.GetCount(); ++i)
        if (auto* rule = dynamic_cast<TrelRule*>(list.GetObject(i)))
            Add(rule);
}

bool TrelRuleList::AnySatisfiedRuleHas(const TObject* object)
{
    fRules.Pack();
    for (int i = 0; i < fRules.GetCount(); ++i)
    {
        TrelRule* rule = GetItem(i);
        if (rule && rule->IsSatisfied() && rule->HasObject(object))
            return true;
    }
    return false;
}

void TrelRuleList::MoveToEnd(const TObject* object)
{
    std::vector<TwObject*> kept, moved;
    for (int i = fRules.GetCount(); i-- > 0;)
    {
        TwObject* o = fRules.GetObject(i);
        if (!o)
            continue;
        auto* rule = dynamic_cast<TrelRule*>(o);
        if (rule && rule->HasObject(object))
            moved.push_back(o);
        else
            kept.push_back(o);
    }
    std::reverse(kept.begin(), kept.end());
    fRules.Clear();
    for (TwObject* o : kept)
        fRules.Add(o);
    for (TwObject* o : moved)
        fRules.Add(o);
}

void TrelRuleList::SortByPriority()
{
    fRules.Pack();
    const int n = fRules.GetCount();
    if (n < 2)
        return;
    std::vector<int> prio(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
    {
        auto* rule = CastExpecting<TrelRule, TrelWallEndJoint, TrelWallCrossJoint>(fRules.GetObject(i));
        prio[static_cast<size_t>(i)] = rule ? rule->GetRulePriority() : 0;
    }
    // in order already (a floor's joints mostly share one priority): the
    // sort would pick each rule where it stands
    if (std::is_sorted(prio.begin(), prio.end()))
        return;
    // The selection sort's order, reproduced with a segment tree that answers
    // the position of the smallest priority (earliest on ties) of a suffix;
    // each exchange updates the two positions it touches.
    size_t size = 1;
    while (size < static_cast<size_t>(n))
        size <<= 1;
    std::vector<int> tree(2 * size, -1);
    auto better = [&prio](int a, int b)
    {
        if (a < 0)
            return b;
        if (b < 0)
            return a;
        const int pa = prio[static_cast<size_t>(a)], pb = prio[static_cast<size_t>(b)];
        if (pa != pb)
            return pa < pb ? a : b;
        return a < b ? a : b;
    };
    auto update = [&](int pos, int value)
    {
        size_t k = size + static_cast<size_t>(pos);
        tree[k] = value;
        for (k >>= 1; k >= 1; k >>= 1)
            tree[k] = better(tree[2 * k], tree[2 * k + 1]);
    };
    for (int i = 0; i < n; ++i)
        tree[size + static_cast<size_t>(i)] = i;
    for (size_t k = size; k-- > 1;)
        tree[k] = better(tree[2 * k], tree[2 * k + 1]);
    auto query = [&](int from)
    {
        int best = -1;
        size_t lo = size + static_cast<size_t>(from), hi = size + static_cast<size_t>(n) - 1;
        while (lo <= hi)
        {
            if (lo & 1)
                best = better(best, tree[lo++]);
            if (!(hi & 1))
                best = better(best, tree[hi--]);
            lo >>= 1;
            hi >>= 1;
            if (lo == 0 || hi == 0)
                break;
        }
        return best;
    };
    for (int i = 0; i < n - 1; ++i)
    {
        const int m = query(i);
        if (m != i && m >= 0)
        {
            // the handles change places: none is given up and taken again
            fRules.Exchange(i, m);
            std::swap(prio[static_cast<size_t>(i)], prio[static_cast<size_t>(m)]);
            update(i, i);
            update(m, m);
        }
    }
}

// --- TrelRuleLocks ----------------------------------------------------------------------

TrelRuleLocks::TrelRuleLocks()
{
    if (TUpdateLocks* locks = TUpdateLocks::Instance())
        locks->Register(this, 10);
}

TrelRuleLocks::~TrelRuleLocks()
{
    SY_ASSERT_NOTHROW(fReleasing, "TrelRuleLocks is singleton (relRules)");
    if (TUpdateLocks* locks = TUpdateLocks::Instance())
        locks->Unregister(this);
    if (TUpdateManager* um = TUpdateManager::Instance())
        um->RemoveObject(this);
    if (gRuleLocks == this)
        gRuleLocks = nullptr;
}

void TrelRuleLocks::RuleLeft() noexcept
{
    TUpdateManager* um = TUpdateManager::Instance();
    if (!um)
        return;
    // purged once the rules that left could be half the listings: a document
    // closed rule by rule costs a constant per rule, and the last rule to go
    // leaves none behind
    ++fLeft;
    if (2 * fLeft < um->ListingCount(this))
        return;
    um->PurgeListings(this);
    fLeft = 0;
}

TrelRuleLocks& TrelRuleLocks::Instance()
{
    if (!gRuleLocks)
        gRuleLocks = new TrelRuleLocks();
    return *gRuleLocks;
}

TrelRuleLocks* TrelRuleLocks::InstanceIfAny() noexcept
{
    return gRuleLocks;
}

void TrelRuleLocks::ReleaseInstance()
{
    TrelRuleLocks* locks = gRuleLocks;
    gRuleLocks = nullptr;
    if (locks)
    {
        locks->fReleasing = true;
        delete locks;
    }
}

void TrelRuleLocks::BeginUpdate()
{
    if (!IsLocked())
        if (TUpdateManager* um = TUpdateManager::Instance())
            um->Notify(this, rmRulesLocked, mfSubjectObservers, false);
    Lock();
}

void TrelRuleLocks::EndUpdate()
{
    Unlock();
    if (!IsLocked())
        if (TUpdateManager* um = TUpdateManager::Instance())
            um->Notify(this, rmRulesUnlocked, mfSubjectObservers, false);
}

// --- TrelRuleCheckRule ------------------------------------------------------------------

TrelRuleCheckRule::TrelRuleCheckRule() : TwObjectRule(TrelRule::StaticClass()) {}

bool TrelRuleCheckRule::AppliesTo(const TwObject* object) const
{
    return dynamic_cast<const TrelRule*>(object) != nullptr;
}

void TrelRuleCheckRule::Apply(TwObject* object)
{
    TutlTraceLogProperty property("", "", 0);
    Check(object, property);
}

bool TrelRuleCheckRule::Check(TwObject* object, TutlTraceLogProperty& property)
{
    auto* rule = dynamic_cast<TrelRule*>(object);
    if (!rule)
        return true;
    TwObject* owner = rule->GetOwner();
    if (!owner)
    {
        property.SetValues(".Parent", "= nil", 5);
        return false;
    }
    bool ok = true;
    for (int i = 0; i < rule->Count(); ++i)
    {
        const std::string name = ".AdjacentObject[" + std::to_string(i) + "]";
        TwObject* o = rule->AdjacentObject(i);
        if (!o)
        {
            property.SetValues(name, "= nil", 5);
            ok = false;
        }
        else if (!o->GetOwner())
        {
            property.SetValues(name + ".Parent", "= nil", 5);
            ok = false;
        }
        else if (o->GetOwner() != owner)
        {
            property.SetValues(name + ".Parent", "<> .Parent", 5);
            ok = false;
        }
    }
    const int required = rule->GetRequiredObjectCount();
    if (required > 0 && required != rule->Count())
    {
        property.SetValues(".Count" + std::to_string(rule->Count()), "<>" + std::to_string(required), 5);
        ok = false;
    }
    return ok;
}

// --- "REL_RULE" ----------------------------------------------------------------------

TrelRuleReader::TrelRuleReader() : TwElementReader(TrelRule::StaticClass(), "REL_RULE", 1, 1) {}

bool TrelRuleReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* rule = static_cast<TrelRule*>(object);
    if (block.GetTag() != kRelRuleDataTag)
        return false;
    if (block.Minor == 0)
    {
        bool satisfied = false, ignored = false;
        int32_t priority = 0;
        if (!block.ReadBoolean(satisfied) || !block.ReadBoolean(ignored) || !block.ReadInteger(priority))
            return false;
        rule->FailureCount = satisfied ? 0 : 1;
        rule->DeliveryPriority = priority;
        return true;
    }
    int32_t failures = 0, priority = 0;
    if (!block.ReadInteger(failures) || !block.ReadInteger(priority))
        return false;
    // a hostile count must not make the next recheck overflow
    rule->FailureCount = std::max(failures, 0);
    rule->DeliveryPriority = priority;
    return true;
}

bool TrelRuleReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* rule = static_cast<TrelRule*>(object);
    if (block.Tag != kRelRuleRefTag || block.Kind != kRelRuleRefKind)
        return false;
    for (block.First(); !block.Eof(); block.Next())
    {
        auto* o = dynamic_cast<TwObject*>(block.ReadObject());
        if (!o || o == rule)
            return false;
        rule->LoadAdjacentObject(o);
    }
    return true;
}

void TrelRuleReader::Loaded(TObject* object)
{
    TwElementReader::Loaded(object);
    static_cast<TrelRule*>(object)->ConnectObjects();
}

TrelRuleWriter::TrelRuleWriter() : TwElementWriter(TrelRule::StaticClass(), "REL_RULE", 1, 1) {}

void TrelRuleWriter::Write(TObject* object)
{
    auto* rule = static_cast<TrelRule*>(object);
    TspBlockWriter& w = *BlockWriter;
    constexpr int32_t x = IspFieldWriter::DefaultX;
    w.WriteInteger(kRelRuleDataTag, rule->FailureCount, x);
    w.WriteInteger(kRelRuleDataTag, rule->DeliveryPriority, x);
    TwReferenceList live;
    for (int i = 0; i < rule->Count(); ++i)
        if (TwObject* o = rule->AdjacentObject(i))
            live.Add(o);
    live.WriteToBlock(kRelRuleRefTag, kRelRuleRefKind, w);
}

} // namespace sy
