/*
 * Attaches relations to model objects and passes the objects' events on to them. A relation joins
 * its owner's priority-ordered list through SetOwner() or a builder, and the list frees it from
 * then on; each event is broadcast over a snapshot of the list. The registries of builders and
 * rules are singletons made on first use and must be freed through ReleaseInstance(). On reading,
 * a relation gets its name and priority from a data block and its owner from a reference block,
 * mirroring what the writer emits.
 */
#include "Root/wRelations.h"

#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spWriter.h"
#include "Root/wObjects.h"
#include "Root/wRootSeams.h"
#include "Utils/utlAssert.h"
#include "Utils/utlSingleton.h"

namespace sy
{

namespace
{
// A function-local static is built on first call, so registration from another file's static
// initializers does not depend on initialization order.
TSingletonSlot<TwRelationBuilders>& BuildersSlot()
{
    static TSingletonSlot<TwRelationBuilders> slot;
    return slot;
}
TSingletonSlot<TwObjectRules>& RulesSlot()
{
    static TSingletonSlot<TwObjectRules> slot;
    return slot;
}
} // namespace

// --- TwRelation --------------------------------------------------------------------

TwRelation::TwRelation(TwObject* owner, int32_t priority, std::string name)
    : fOwner(owner), fName(std::move(name)), fPriority(priority)
{
    TspRefManager::Instance().Register(this);
}

// The constructor records an owner without joining its list, so Extract() may find nothing here
// and then changes nothing.
TwRelation::~TwRelation()
{
    // a relation freed while listed (a failed read frees what it made) leaves
    // its owner's list first
    if (fOwner && fOwner->RelationsIfAny())
        fOwner->RelationsIfAny()->Extract(this);
    UnregisterLockable(this);
    if (TUpdateManager* um = TUpdateManager::Instance())
        um->RemoveObject(this);
    TspRefManager::Instance().Unregister(this);
}

// Leaves the old list before joining the new one, so the relation is never in two lists. A null
// owner only detaches it, and the caller must then free it. Passing the current owner inserts it
// again, which also puts a changed priority into effect.
void TwRelation::SetOwner(TwObject* owner)
{
    if (fOwner && fOwner->RelationsIfAny())
        fOwner->RelationsIfAny()->Extract(this);
    fOwner = owner;
    if (owner)
        owner->GetRelations().Add(this);
}

// A relation whose class has no writer is not an error; WriteRelations() just skips it.
bool TwRelation::IsPersistent()
{
    return TspRefManager::Instance().IsRegistered(this) &&
           wRoot::FilerHierarchy().FindWriterFor(this) != nullptr;
}

void TwRelation::Write(TspWriter& writer)
{
    writer.WriteObject(this);
}

// --- TwRelationList ----------------------------------------------------------------

TwRelationList::~TwRelationList()
{
    // The list is emptied and each owner link cleared before the delete; otherwise the relation's
    // destructor would call Extract() on the list that is being destroyed.
    std::vector<TwRelation*> items;
    items.swap(fItems);
    for (TwRelation* r : items)
    {
        r->fOwner = nullptr;
        delete r;
    }
}

bool TwRelationList::Contains(const TwRelation* relation) const
{
    for (TwRelation* r : fItems)
        if (r == relation)
            return true;
    return false;
}

void TwRelationList::Add(TwRelation* relation)
{
    if (!relation || Contains(relation))
        return;
    // Runs backwards so that erasing does not shift entries still to be visited. Clearing fOwner
    // keeps the destructor of the old relation from searching this list again.
    for (size_t i = fItems.size(); i-- > 0;)
        if (&fItems[i]->ClassType() == &relation->ClassType())
        {
            TwRelation* old = fItems[i];
            fItems.erase(fItems.begin() + static_cast<std::ptrdiff_t>(i));
            old->fOwner = nullptr;
            delete old;
        }
    fItems.push_back(relation);
    // Moves the new entry forward past higher priorities: 15 added to 10, 20, 20 gives 10, 15, 20,
    // 20. An equal priority stops the move, so the newcomer goes behind its equals. SetPriority()
    // on a listed relation does not re-sort.
    for (size_t i = fItems.size() - 1; i > 0 && fItems[i]->GetPriority() < fItems[i - 1]->GetPriority(); --i)
        std::swap(fItems[i], fItems[i - 1]);
}

void TwRelationList::Extract(TwRelation* relation)
{
    for (size_t i = 0; i < fItems.size(); ++i)
        if (fItems[i] == relation)
        {
            fItems.erase(fItems.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}

TwRelation* TwRelationList::GetItem(int index) const
{
    if (index < 0 || index >= GetCount())
        throw EListError("TwRelationList.GetItem: index out of range");
    return fItems[static_cast<size_t>(index)];
}

TwRelation* TwRelationList::FindByName(const std::string& name) const
{
    for (TwRelation* r : fItems)
        if (r->GetName() == name)
            return r;
    return nullptr;
}

void TwRelationList::BeforeInsert()
{
    // A handler may add or free relations. Contains() compares pointers only, so an entry that has
    // left the list is skipped without being dereferenced, and one added meanwhile waits for the
    // next broadcast. The broadcasts below work the same way.
    for (TwRelation* r : Snapshot())
        if (Contains(r))
            r->BeforeInsert();
}

void TwRelationList::AfterInsert()
{
    for (TwRelation* r : Snapshot())
        if (Contains(r))
            r->AfterInsert();
}

void TwRelationList::ObjectAdded(TwObject* object)
{
    for (TwRelation* r : Snapshot())
        if (Contains(r))
            r->ObjectAdded(object);
}

void TwRelationList::OwnerAttached()
{
    for (TwRelation* r : Snapshot())
        if (Contains(r))
            r->OwnerAttached();
}

void TwRelationList::OwnerRemoved()
{
    for (TwRelation* r : Snapshot())
        if (Contains(r))
            r->OwnerRemoved();
}

void TwRelationList::Rebuild()
{
    for (TwRelation* r : Snapshot())
        if (Contains(r))
            r->Rebuild();
}

void TwRelationList::WriteRelations(TspWriter& writer)
{
    for (TwRelation* r : Snapshot())
        if (Contains(r) && r->IsPersistent())
            r->Write(writer);
}

// --- builders and rules ------------------------------------------------------------

TwRelationBuilders& TwRelationBuilders::Instance()
{
    if (!BuildersSlot())
        BuildersSlot().Set(std::make_unique<TwRelationBuilders>());
    return *BuildersSlot().Get();
}

TwRelationBuilders* TwRelationBuilders::InstanceIfAny()
{
    return BuildersSlot().Get();
}

void TwRelationBuilders::ReleaseInstance()
{
    BuildersSlot().Release();
}

// Holds while ReleaseInstance() is freeing the singleton, or for an instance that was never put in
// the slot; deleting the singleton directly trips it.
TwRelationBuilders::~TwRelationBuilders()
{
    SY_ASSERT_NOTHROW(BuildersSlot().Releasing() || BuildersSlot().Get() != this,
                      "TwRelationBuilders is singleton!");
}

void TwRelationBuilders::Add(std::unique_ptr<TwRelationBuilder> builder)
{
    if (builder)
        fBuilders.push_back(std::move(builder));
}

// Compares exact classes, so a builder for a base class does not serve derived ones. Builders run
// in registration order; if two of them make the same relation class, Add() keeps the later one.
void TwRelationBuilders::ApplyTo(TwObject* object)
{
    if (!object)
        return;
    for (const auto& builder : fBuilders)
        if (&builder->ModelClass() == &object->ClassType())
            if (std::unique_ptr<TwRelation> relation = builder->CreateRelation(object))
                object->GetRelations().Add(relation.release());
}

// Exact class again: an object of a derived class does not match unless a rule overrides this.
bool TwObjectRule::AppliesTo(const TwObject* object) const
{
    return object && &object->ClassType() == fClass;
}

TwObjectRules& TwObjectRules::Instance()
{
    if (!RulesSlot())
        RulesSlot().Set(std::make_unique<TwObjectRules>());
    return *RulesSlot().Get();
}

void TwObjectRules::ReleaseInstance()
{
    RulesSlot().Release();
}

TwObjectRules::~TwObjectRules()
{
    SY_ASSERT_NOTHROW(RulesSlot().Releasing() || RulesSlot().Get() != this, "TwObjectRules is singleton");
}

void TwObjectRules::Add(std::unique_ptr<TwObjectRule> rule)
{
    if (rule)
        fRules.push_back(std::move(rule));
}

// --- inverse relations -------------------------------------------------------------

TwInverse::TwInverse(TwObject* referrer, std::string linkName)
    : LinkName(std::move(linkName)), fReference(TwObject::GetReferenceOrNil(referrer))
{
}

TwInverse::~TwInverse()
{
    ReleaseObjectReference(fReference);
}

TwObject* TwInverse::GetObject() const
{
    return ReferencedObject(fReference);
}

// --- "W_RELATION" ------------------------------------------------------------------

TwRelationReader::TwRelationReader() : TspObjectReader(TwRelation::StaticClass(), "W_RELATION", 1, 0) {}

// Both values are read before either is set, so a block that fails halfway leaves the relation
// unchanged. The order, name then priority, must match the writer.
bool TwRelationReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* relation = static_cast<TwRelation*>(object);
    if (block.GetTag() != kwRelationTag)
        return false;
    std::string name;
    int32_t priority = 0;
    if (!(block.ReadString(name) && block.ReadInteger(priority)))
        return false;
    relation->SetName(name);
    relation->SetPriority(priority);
    return true;
}

bool TwRelationReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* relation = static_cast<TwRelation*>(object);
    if (block.Tag != kwRelationTag || block.Kind != kwRelationOwnerKind)
        return false;
    block.First();
    auto* owner = block.Eof() ? nullptr : dynamic_cast<TwObject*>(block.ReadObject());
    if (!owner)
        return false;
    // a relation belongs to one owner: a second owner reference is refused
    if (relation->GetOwner() && relation->GetOwner() != owner)
        return false;
    // The position in the owner's list follows the priority held at this moment; one read later
    // would not move the relation.
    relation->SetOwner(owner);
    // from now on the owner's list frees it: the read must not free it too
    ClaimPart(relation, owner);
    return true;
}

TwRelationWriter::TwRelationWriter() : TspObjectWriter(TwRelation::StaticClass(), "W_RELATION", 1, 0) {}

void TwRelationWriter::Write(TObject* object)
{
    auto* relation = static_cast<TwRelation*>(object);
    constexpr int32_t x = IspFieldWriter::DefaultX;
    BlockWriter->WriteString(kwRelationTag, relation->GetName(), x);
    BlockWriter->WriteInteger(kwRelationTag, relation->GetPriority(), x);
    // A relation without an owner is written without a reference.
    if (relation->GetOwner())
        WriteObjectReference(*BlockWriter, kwRelationTag, kwRelationOwnerKind, relation->GetOwner());
}

} // namespace sy
