#include "Root/wObjects.h"

#include "Framework/UpdateManager.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spWriter.h"
#include "Root/wModel.h"
#include "Root/wProjectsDispatcher.h"
#include "Root/wRelations.h"
#include "Root/wRootSeams.h"
#include "Utils/utlAssert.h"
#include "Utils/utlLongWork.h"
#include "Utils/utlSingleton.h"

#include <algorithm>
#include <map>

namespace sy
{

namespace
{
TUpdateManager* Manager()
{
    return TUpdateManager::Instance();
}

std::map<const TClassInfo*, TwClassFactories::TConstruct>& Factories()
{
    static std::map<const TClassInfo*, TwClassFactories::TConstruct> factories;
    return factories;
}

TSingletonSlot<TwObjectTable>& TableSlot()
{
    static TSingletonSlot<TwObjectTable> slot;
    return slot;
}
} // namespace

// --- references --------------------------------------------------------------------

TwReference::TwReference(TwObject* object) : TManagedRef(object) {}

void ReleaseObjectReference(TwReference*& reference)
{
    if (reference)
        reference->Release();
    reference = nullptr;
}

TwObject* ReferencedObject(const TwReference* reference)
{
    return reference ? reference->GetObject() : nullptr;
}

// --- factories ---------------------------------------------------------------------

void TwClassFactories::Register(const TClassInfo& cls, TConstruct construct)
{
    Factories()[&cls] = std::move(construct);
}

bool TwClassFactories::IsRegistered(const TClassInfo& cls)
{
    return Factories().count(&cls) != 0;
}

std::unique_ptr<TwObject> TwClassFactories::Create(const TClassInfo& cls)
{
    auto it = Factories().find(&cls);
    if (it == Factories().end())
        return nullptr;
    std::unique_ptr<TwObject> object = it->second();
    object->AfterConstruction(true);
    return object;
}

std::unique_ptr<TwObject> TwClassFactories::CreateBare(const TClassInfo& cls)
{
    auto it = Factories().find(&cls);
    if (it == Factories().end())
        return nullptr;
    std::unique_ptr<TwObject> object = it->second();
    object->AfterConstruction(false);
    return object;
}

void TwClassFactories::Clear()
{
    Factories().clear();
}

// --- TwObject ----------------------------------------------------------------------

TwObject::TwObject() : fTimeStamp(std::make_unique<TwTimeStamp>(this)) {}

void TwObject::AfterConstruction(bool)
{
    TwObjectTable::Instance().Register(this);
    if (TwRelationBuilders* builders = TwRelationBuilders::InstanceIfAny())
        builders->ApplyTo(this);
}

TwObject::~TwObject()
{
    fInverse.reset();
    if (TwObjectTable* table = TableSlot().Get())
        table->Unregister(this);
    if (TUpdateManager* um = Manager())
        um->RemoveObject(this);
    // an object freed while a list still holds it leaves that list
    if (fHolder)
        fHolder->Extract(this);
    fChildren.reset();
    fTimeStamp.reset();
    fRelations.reset();
}

TManagedRef* TwObject::CreateManagedRef()
{
    // owned by its holders through the count
    return new TwReference(this);
}

void TwObject::Relocate(const TspRelocationTable& table)
{
    TManagedObject::Relocate(table);
    if (fChildren)
        for (TwObject* child : std::vector<TwObject*>(fChildren->Items()))
            child->Relocate(table);
}

std::unique_ptr<TManagedIterator> TwObject::CreateIterator()
{
    return CreateTreeIterator(1);
}

namespace
{

// Counts the changes of owner pointers; cached roots of an older count are
// recomputed.
uint64_t gOwnerGeneration = 1;

// The levels above the object along its holders (0 for an object no list
// holds), counting no further than the limit + 1.
int HeldDepth(const TwObject* object, int limit)
{
    int depth = 0;
    for (const TwObjectList* holder = object->Holder(); holder && holder->GetOwner() && depth <= limit;
         holder = holder->GetOwner()->Holder())
        ++depth;
    return depth;
}

// The levels below the object (0 without children), counting no further than
// the limit + 1. Iterative, so that a hostile tree cannot exhaust the stack.
int HeightBelow(const TwObject* object, int limit)
{
    int height = 0;
    std::vector<std::pair<const TwObject*, int>> open{{object, 0}};
    while (!open.empty())
    {
        auto [o, level] = open.back();
        open.pop_back();
        height = std::max(height, level);
        if (height > limit)
            return height;
        if (const TwObjectList* children = o->ChildrenIfAny())
            for (const TwObject* child : children->Items())
                open.emplace_back(child, level + 1);
    }
    return height;
}

} // namespace

void TwObject::SetOwner(TwObject* owner)
{
    if (fOwner != owner)
        ++gOwnerGeneration;
    fOwner = owner;
}

void TwObject::AttachToModel()
{
    // the whole tree below an object comes into the model with it
    TutlLongWork::Step();
    if (IwDocument* document = GetDocument())
        if (TObject* observer = document->GetObserverObject())
            if (TUpdateManager* um = Manager())
                um->Subscribe(this, observer, false);
    if (fOwner && fOwner->fRelations)
        fOwner->fRelations->ObjectAdded(this);
    if (fRelations)
        fRelations->OwnerAttached();
    if (fChildren)
        for (TwObject* child : std::vector<TwObject*>(fChildren->Items()))
            child->AttachToModel();
}

std::unique_ptr<TwObjectList> TwObject::CreateChildList()
{
    return std::make_unique<TwObjectList>(this);
}

TwObject* TwObject::GetRoot()
{
    // Every object below a root caches it until an owner pointer changes, so
    // that asking every object of a tree costs one walk in all.
    if (fRootGeneration == gOwnerGeneration)
        return fRootCache;
    TwObject* root = this;
    while (root->fOwner && !root->AsModel())
    {
        if (root->fRootGeneration == gOwnerGeneration)
        {
            root = root->fRootCache;
            break;
        }
        root = root->fOwner;
    }
    for (TwObject* o = this; o != root && o->fRootGeneration != gOwnerGeneration; o = o->fOwner)
    {
        o->fRootCache = root;
        o->fRootGeneration = gOwnerGeneration;
        if (!o->fOwner || o->AsModel())
            break;
    }
    return root;
}

TObject* TwObject::GetMaterialDatabase()
{
    TwObject* root = GetRoot();
    if (root != this)
        return root->GetMaterialDatabase();
    return wRoot::CurrentMaterialDatabase();
}

void TwObject::SetProjectKey(const std::string& key)
{
    fProjectKey = key;
}

void TwObject::Touch()
{
    if (!IsInModel())
        return;
    // the stamp is read only where a touch could change or record it
    if (fStampTouch != kStampQuiet && (fStampTouch != kStampTouched || wRoot::TimeStampRecorder()))
    {
        fTimeStamp->Touch();
        // noted only where the stamp tells this object of its writes
        const TwTimeStamp& stamp = *fTimeStamp;
        if (stamp.Owner() != this)
            fStampTouch = kStampUnknown;
        else if (stamp.IsLocked() || stamp.State() == TwTimeStamp::tsNew)
            fStampTouch = kStampQuiet;
        else
            fStampTouch = stamp.IsTouched() ? kStampTouched : kStampUnknown;
    }
    for (TwObject* o = fOwner; o; o = o->fOwner)
    {
        if (o->fTimeStamp->IsTouched())
            break;
        o->fTimeStamp->Touch();
        if (o->AsModel() || !o->fOwner)
            break;
    }
}

void TwObject::DeleteObject()
{
    Delete();
}

size_t TwObject::GetMemorySize()
{
    size_t size = sizeof(*this);
    if (fChildren)
        for (TwObject* child : fChildren->Items())
            size += child->GetMemorySize();
    return size;
}

void TwObject::MarkPending()
{
    if (fState == osDetached || fState == osDeleted)
        fState = osPending;
}

void TwObject::ClearPending()
{
    if (fState == osPending)
        fState = osInModel;
}

void TwObject::InsertInto(TwObject* owner)
{
    InsertIntoBase(owner);
}

void TwObject::InsertIntoBase(TwObject* owner)
{
    // a large model's insertion takes seconds
    TutlLongWork::Step();
    if (fRelations)
        fRelations->BeforeInsert();
    SetState(osInModel);
    SetOwner(owner);
    if (owner && !owner->GetChildren().Contains(this))
    {
        std::string reason;
        if (!CanBeChildOf(owner, &reason))
        {
            wRoot::ReportError(reason);
            AssertionFailed(ClassName() + ".InsertInto: " + reason, __FILE__, __LINE__);
        }
        owner->GetChildren().PlaceAt(static_cast<size_t>(owner->GetChildren().GetCount()), this);
    }
    if (fSerial == 0)
        if (TModel* model = GetRoot()->AsModel())
            fSerial = model->NextObjectID();
    AttachToModel();
    SetState(osInModel);
    if (fRelations)
        fRelations->Rebuild();
    if (fChildren && fChildren->GetCount() > 0)
    {
        std::vector<TwObject*> children = fChildren->Items();
        std::stable_sort(children.begin(), children.end(),
                         [](TwObject* a, TwObject* b)
                         { return a->GetInsertPriority() < b->GetInsertPriority(); });
        TwReferenceList refs;
        for (TwObject* child : children)
            refs.Add(child);
        for (int i = 0; i < refs.GetCount(); ++i)
            if (TwObject* child = refs.GetObject(i))
                child->InsertInto(this);
    }
    fTimeStamp->ResetAsCreated();
    Touch();
    if (IwCommandStack* stack = GetCommandStack())
        stack->RecordInsertion(this);
    if (fRelations)
        fRelations->AfterInsert();
}

bool TwObject::IsInModel()
{
    TwObject* o = this;
    while (!o->AsModel())
    {
        TwObject* owner = o->fOwner;
        if (!owner || !owner->fChildren || !owner->fChildren->Contains(o))
            return false;
        o = owner;
    }
    return true;
}

void TwObject::RemoveFromModel(bool takeOutOfOwnerList)
{
    Notify(wmBeforeRemoval);
    Touch();
    RemoveObserverNodes();
    if (IsInModel())
        Notify(wmRemoved);
    if (TUpdateManager* um = Manager())
        um->RemoveObject(this);
    fSerial = 0;
    if (fOwner && takeOutOfOwnerList)
    {
        if (fOwner->fChildren)
            fOwner->fChildren->Remove(this);
    }
    else if (fOwner)
    {
        fOwner = nullptr;
        ++gOwnerGeneration;
    }
    if (fRelations)
        fRelations->OwnerRemoved();
    if (fChildren)
        for (TwObject* child : std::vector<TwObject*>(fChildren->Items()))
            child->RemoveFromModel(false);
    SetState(osDetached);
    fInverse.reset();
}

void TwObject::Activate()
{
    fState = osInModel;
    if (fChildren)
        for (TwObject* child : fChildren->Items())
            child->Activate();
}

std::unique_ptr<TwObject> TwObject::CreateSameClass()
{
    return TwClassFactories::Create(ClassType());
}

std::unique_ptr<TwObject> TwObject::Clone(TspRelocationTable* map)
{
    std::unique_ptr<TwObject> copy = CreateSameClass();
    if (!copy)
        return nullptr;
    if (map)
        map->AddObjectMapping(this, copy.get());
    if (fChildren && fChildren->GetCount() > 0)
    {
        copy->fChildren.reset();
        copy->fChildren = fChildren->CloneFor(copy.get(), map);
    }
    copy->AssignFrom(this);
    return copy;
}

TwObject* TwObject::AcceptOwner(TwObject* newOwner)
{
    return CanMoveTo(newOwner) ? newOwner : nullptr;
}

void TwObject::MoveTo(TwObject* newOwner)
{
    if (!fOwner || !CanMoveTo(newOwner))
        return;
    IwCommandStack* stack = GetCommandStack();
    if (!stack)
        return;
    if (ContainsObject(newOwner))
    {
        wRoot::ReportError(ClassName() + ".MoveTo: the new owner lies below the object");
        return;
    }
    stack->BeginMigration(this);
    try
    {
        if (fOwner->fChildren)
            fOwner->fChildren->Extract(this);
        Notify(wmRemoved);
        RemoveFromModel(false);
        newOwner->GetChildren().Add(this);
    }
    catch (...)
    {
        stack->EndMigration(this);
        throw;
    }
    stack->EndMigration(this);
}

TObject* TwObject::QueryFacet(int kind, TObject*)
{
    return kind == 10 ? this : nullptr;
}

void TwObject::SetTimeStamp(double time)
{
    fTimeStamp->SetModified(time);
    if (!fChildren)
        return;
    for (TwObject* child : fChildren->Items())
        child->SetTimeStamp(time);
    for (TwObject* child : fChildren->Items())
        fTimeStamp->MergeNewer(child->GetTimeStamp());
}

void TwObject::BeginChange(uint32_t kind)
{
    BeginChangeBase(kind);
}

void TwObject::BeginChangeBase(uint32_t kind)
{
    if (fChangeLockCount == 0)
        SaveUndoState(kind);
    ++fChangeLockCount;
}

void TwObject::Changed()
{
    Touch();
    Notify(wmChanged);
}

void TwObject::EndChange()
{
    EndChangeBase();
}

void TwObject::FailLockInvariant()
{
    fChangeLockCount = 0;
    AssertionFailed(ClassName() + ".invariant: fLockCount >= 0", __FILE__, __LINE__);
}

void TwObject::EndChangeBase()
{
    --fChangeLockCount;
    if (fChangeLockCount < 0)
        FailLockInvariant();
    if (fChangeLockCount == 0)
        Changed();
}

void TwObject::DeleteRecorded(TObject*& undoRecord)
{
    undoRecord = nullptr;
    Delete();
}

TwConfirmAnswer TwObject::ConfirmDelete()
{
    std::string description;
    GetDescription(description);
    const std::string pattern = "Wollen Sie %s wirklich löschen?";
    const size_t at = pattern.find("%s");
    const std::string text = pattern.substr(0, at) + description + pattern.substr(at + 2);
    // a sink that answers out of range deletes nothing
    switch (MessageSink().Ask(text, TMsgButtons::YesNoCancelAll))
    {
    case maYes:
        return caYes;
    case maNo:
        return caNo;
    case maAll:
        return caAll;
    default:
        return caCancel;
    }
}

void TwObject::Delete()
{
    DeleteBase();
}

void TwObject::DeleteBase()
{
    if (!IsInModel())
    {
        // a detached child must not stay listed by its owner once freed
        if (fHolder)
            fHolder->Extract(this);
        SafeFree(this);
        return;
    }
    IwCommandStack* stack = GetCommandStack();
    if (TUpdateManager* um = Manager())
        um->RemoveObserverNode(this);
    if (fChildren && fChildren->GetCount() > 0)
    {
        std::unique_ptr<TwReferenceList> children = fChildren->CollectReferences();
        for (int i = 0; i < children->GetCount(); ++i)
            if (TwObject* child = children->GetObject(i))
                child->Delete();
    }
    SY_ASSERT(GetChildCount() == 0, ClassName() + ".Delete: children remain");
    RemoveFromModel(true);
    fState = osDeleted;
    if (stack)
        stack->RecordDeletion(this);
    else
        SafeFree(this);
}

void TwObject::GetDescription(std::string& text)
{
    text.clear();
}

void TwObject::WriteTree(TspWriter& writer)
{
    writer.WriteObject(this);
    if (fChildren)
        for (TwObject* child : fChildren->Items())
            child->WriteTree(writer);
    if (fRelations)
        fRelations->WriteRelations(writer);
}

void TwObject::SetState(uint8_t state)
{
    if (fState != osPending)
        fState = state;
}

TObject* TwObject::GetGroupTable()
{
    return fOwner ? fOwner->GetGroupTable() : nullptr;
}

void TwObject::BeginTransaction(const std::string& name)
{
    if (IwCommandStack* stack = GetCommandStack())
        stack->BeginTransaction(name);
}

bool TwObject::EndTransaction()
{
    IwCommandStack* stack = GetCommandStack();
    return stack ? stack->EndTransaction() : false;
}

IwDocument* TwObject::GetTransactionDocument()
{
    return GetCommandStack() ? GetDocument() : nullptr;
}

TwObjectList& TwObject::GetChildren()
{
    if (!fChildren)
        fChildren = CreateChildList();
    return *fChildren;
}

int TwObject::GetChildCount() const noexcept
{
    return fChildren ? fChildren->GetCount() : 0;
}

TwRelationList& TwObject::GetRelations()
{
    if (!fRelations)
        fRelations = std::make_unique<TwRelationList>();
    return *fRelations;
}

int TwObject::GetRelationCount() const noexcept
{
    return fRelations ? fRelations->GetCount() : 0;
}

TwReference* TwObject::GetReference()
{
    return static_cast<TwReference*>(GetRef());
}

TwReference* TwObject::GetReferenceOrNil(TwObject* object)
{
    return object ? object->GetReference() : nullptr;
}

IwDocument* TwObject::GetDocument()
{
    TModel* model = GetRoot()->AsModel();
    return model ? model->GetModelDocument() : nullptr;
}

IwCommandStack* TwObject::GetCommandStack()
{
    IwDocument* document = GetDocument();
    return document ? document->GetCommandStack() : nullptr;
}

void TwObject::Notify(uint32_t code)
{
    if (TUpdateManager* um = Manager())
        um->Notify(this, code, mfSubjectObservers, false);
}

void TwObject::GetProjectKey(std::string& key)
{
    if (fProjectKey.empty())
        TProjectsDispatcherProxy::Instance().GetProjectValue(kProjectKeyRequest, fProjectKey);
    key = fProjectKey;
}

bool TwObject::ContainsObject(const TwObject* object) const
{
    if (!object)
        return false;
    // walk up from the object: held objects form a tree
    for (const TwObject* o = object; o; o = o->fHolder ? o->fHolder->GetOwner() : nullptr)
        if (o == this)
            return true;
    return false;
}

std::unique_ptr<TwReferenceList> TwObject::CollectChildReferences()
{
    return fChildren ? fChildren->CollectReferences() : std::make_unique<TwReferenceList>();
}

std::unique_ptr<TManagedIterator> TwObject::CreateTreeIterator(int mode)
{
    return std::make_unique<TwObjectIterator>(this, mode);
}

std::unique_ptr<TwReferenceList> TwObject::CollectObjects(int mode)
{
    auto list = std::make_unique<TwReferenceList>();
    for (std::unique_ptr<TManagedIterator> it = CreateTreeIterator(mode); !it->Eof(); it->Next())
        list->Add(dynamic_cast<TwObject*>(it->Current()));
    return list;
}

void TwObject::SaveUndoState(uint32_t kind)
{
    if (fState != osInModel || !IsInModel())
        return;
    if (IwCommandStack* stack = GetCommandStack())
        stack->RecordChange(this, kind);
}

void TwObject::RemoveObserverNodes()
{
    TUpdateManager* um = Manager();
    if (!um)
        return;
    um->RemoveObserverNode(this);
    if (fChildren)
        for (TwObject* child : fChildren->Items())
            child->RemoveObserverNodes();
}

void TwObject::AddInverseRelation(TwObject* referrer, const std::string& linkName)
{
    if (!referrer || (fState != osInModel && fState != osPending))
        return;
    if (!fInverse)
        fInverse = std::make_unique<TwInverseRelation>(this);
    for (auto& entry : fInverse->Entries())
        if (entry->GetObject() == referrer)
        {
            entry->LinkName = linkName;
            return;
        }
    fInverse->Entries().push_back(std::make_unique<TwInverse>(referrer, linkName));
}

void TwObject::RemoveInverseRelation(TwObject* referrer)
{
    if (!fInverse)
        return;
    auto& entries = fInverse->Entries();
    for (size_t i = entries.size(); i-- > 0;)
    {
        TwObject* o = entries[i]->GetObject();
        if (!o || o == referrer)
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (entries.empty())
        fInverse.reset();
}

bool TwObject::HasInverseRelation(const std::string& linkName) const
{
    if (!fInverse)
        return false;
    for (const auto& entry : fInverse->Entries())
        if (entry->LinkName == linkName)
            return true;
    return false;
}

std::unique_ptr<TwReferenceList> TwObject::GetInverseObjects(const std::string& linkName)
{
    auto result = std::make_unique<TwReferenceList>();
    if (!fInverse)
        return result;
    auto& entries = fInverse->Entries();
    for (size_t i = entries.size(); i-- > 0;)
        if (!entries[i]->GetObject())
            entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
    for (const auto& entry : entries)
        if (entry->LinkName == linkName)
            if (TwObject* o = entry->GetObject(); o && o->IsInModel())
                result->Add(o);
    return result;
}

bool TwObject::CanBeChildOf(const TwObject* owner, std::string* reason) const
{
    if (fHolder && (!owner || fHolder != owner->fChildren.get()))
    {
        if (reason)
            *reason = ClassName() + " is already held by another owner";
        return false;
    }
    if (!owner)
        return true;
    bool loops = ContainsObject(owner);
    int ownerChain = 0;
    for (const TwObject* o = owner; o && !loops && ownerChain <= kwMaxTreeDepth; o = o->fOwner, ++ownerChain)
        loops = o == this;
    if (loops)
    {
        if (reason)
            *reason = ClassName() + " would become a child of itself or of its own descendant";
        return false;
    }
    {
        const int above = std::max(HeldDepth(owner, kwMaxTreeDepth), ownerChain - 1) + 1;
        if (above > kwMaxTreeDepth || above + HeightBelow(this, kwMaxTreeDepth - above) > kwMaxTreeDepth)
        {
            if (reason)
                *reason = ClassName() + " would nest the tree deeper than " + std::to_string(kwMaxTreeDepth) +
                          " levels";
            return false;
        }
    }
    return true;
}

bool TwObject::CanTakeOwner(const TwObject* owner) const
{
    int depth = 0;
    for (const TwObject* o = owner; o; o = o->fOwner)
        if (o == this || ++depth > kwMaxTreeDepth)
            return false;
    return true;
}

// --- TwObjectList ------------------------------------------------------------------

TwObjectList::TwObjectList(TwObject* owner) : fOwner(owner) {}

TwObjectList::~TwObjectList()
{
    Clear();
}

void TwObjectList::PlaceAt(size_t index, TwObject* object)
{
    fItems.insert(fItems.begin() + static_cast<std::ptrdiff_t>(std::min(index, fItems.size())), object);
    object->fHolder = this;
}

TwObject* TwObjectList::TakeAt(size_t index)
{
    TwObject* object = fItems[index];
    fItems.erase(fItems.begin() + static_cast<std::ptrdiff_t>(index));
    object->fHolder = nullptr;
    return object;
}

void TwObjectList::Clear()
{
    std::vector<TwObject*> items;
    items.swap(fItems);
    for (TwObject* o : items)
        o->fHolder = nullptr;
    for (TwObject* o : items)
        TManagedObject::SafeFree(o);
}

void TwObjectList::CheckAdoptable(TwObject* object) const
{
    std::string reason;
    if (!object->CanBeChildOf(fOwner, &reason))
    {
        wRoot::ReportError(reason);
        AssertionFailed("TwObjectList: " + reason, __FILE__, __LINE__);
    }
}

void TwObjectList::Add(TwObject* object)
{
    if (!object || Contains(object))
        return;
    CheckAdoptable(object);
    if (!IsLocked() && fOwner && fOwner->IsInModel())
    {
        const uint8_t state = object->GetState();
        PlaceAt(fItems.size(), object);
        if (state == osLoaded || state == osDeleted)
            return;
        object->InsertInto(fOwner);
        if (Contains(object))
            object->Notify(wmInserted);
        return;
    }
    PlaceAt(fItems.size(), object);
    // Outside a model the child still belongs to its owner (as Insert does):
    // without it a wall added to a detached floor knew no floor. A locked
    // list sets the owner when its update ends.
    if (!IsLocked())
        object->SetOwner(fOwner);
    object->SetState(osDetached);
}

void TwObjectList::Insert(int index, TwObject* object)
{
    if (!object || Contains(object))
        return;
    CheckAdoptable(object);
    const size_t at = index < 0 ? 0 : static_cast<size_t>(index);
    if (IsLocked())
    {
        object->SetState(osDetached);
        PlaceAt(at, object);
        return;
    }
    if (object->GetState() == osLoaded)
    {
        PlaceAt(at, object);
        return;
    }
    // An insertion into a live owner makes the object live like Add does;
    // announcing it without inserting it left it unobserved and without
    // serial.
    PlaceAt(at, object);
    if (fOwner && fOwner->IsInModel() && object->GetState() != osDeleted)
    {
        object->InsertInto(fOwner);
        if (Contains(object))
            object->Notify(wmInserted);
        return;
    }
    object->SetOwner(fOwner);
    object->SetState(osDetached);
}

int TwObjectList::IndexOf(const TwObject* object) const noexcept
{
    if (!Contains(object))
        return -1;
    for (size_t i = 0; i < fItems.size(); ++i)
        if (fItems[i] == object)
            return static_cast<int>(i);
    return -1;
}

int TwObjectList::Remove(TwObject* object)
{
    const int index = IndexOf(object);
    if (index >= 0)
        TakeAt(static_cast<size_t>(index));
    return index;
}

void TwObjectList::Delete(int index)
{
    if (index < 0 || index >= GetCount())
        throw EListError("TwObjectList.Delete: index out of range");
    TakeAt(static_cast<size_t>(index));
}

TwObject* TwObjectList::Extract(TwObject* object)
{
    return Remove(object) >= 0 ? object : nullptr;
}

TwObject* TwObjectList::GetItem(int index) const
{
    if (index < 0 || index >= GetCount())
        throw EListError("TwObjectList.GetItem: index out of range");
    return fItems[static_cast<size_t>(index)];
}

void TwObjectList::EndUpdate()
{
    --fUpdateLockCount;
    if (fUpdateLockCount < 0)
    {
        fUpdateLockCount = 0;
        AssertionFailed("TwObjectList.invariant: fLockCount >= 0", __FILE__, __LINE__);
    }
    if (fUpdateLockCount > 0)
        return;
    SortByInsertPriority();
    std::unique_ptr<TwReferenceList> refs = CollectReferences();
    for (int i = 0; i < refs->GetCount(); ++i)
        if (TwObject* o = refs->GetObject(i))
            o->MarkPending();
    for (int i = 0; i < refs->GetCount(); ++i)
        if (TwObject* o = refs->GetObject(i); o && o->GetState() == osPending)
        {
            o->InsertInto(fOwner);
            if (Contains(o))
                o->Notify(wmInserted);
        }
    for (int i = 0; i < refs->GetCount(); ++i)
        if (TwObject* o = refs->GetObject(i))
            o->ClearPending();
}

void TwObjectList::SortByInsertPriority()
{
    std::stable_sort(fItems.begin(), fItems.end(),
                     [](TwObject* a, TwObject* b)
                     { return a->GetInsertPriority() < b->GetInsertPriority(); });
}

std::vector<TwObject*> TwObjectList::GetItemsOfClass(const TClassInfo& cls) const
{
    std::vector<TwObject*> result;
    for (TwObject* o : fItems)
        if (&o->ClassType() == &cls)
            result.push_back(o);
    return result;
}

std::unique_ptr<TwReferenceList> TwObjectList::CollectReferences() const
{
    auto list = std::make_unique<TwReferenceList>();
    for (TwObject* o : fItems)
        list->Add(o);
    return list;
}

std::unique_ptr<TwObjectList> TwObjectList::CloneFor(TwObject* newOwner, TspRelocationTable* map) const
{
    auto list = newOwner ? newOwner->CreateChildList() : std::make_unique<TwObjectList>(nullptr);
    list->AssignClones(*this, map);
    return list;
}

void TwObjectList::AssignClones(const TwObjectList& source, TspRelocationTable* map)
{
    for (TwObject* o : fItems)
        o->fHolder = nullptr;
    fItems.clear();
    for (TwObject* o : source.fItems)
        if (std::unique_ptr<TwObject> copy = o->Clone(map))
            PlaceAt(fItems.size(), copy.release());
}

bool TwObjectList::ReadReferences(TspRefBlock& block)
{
    bool ok = true;
    for (block.First(); !block.Eof(); block.Next())
    {
        auto* object = dynamic_cast<TwObject*>(block.ReadObject());
        if (!object)
        {
            ok = false;
            continue;
        }
        if (Contains(object))
            continue;
        std::string reason;
        // what the file says is held to the rules a move is: no floor under
        // a floor, no wall under a site
        if (fOwner && !object->CanMoveTo(fOwner))
            reason = object->ClassName() + " cannot be a child of " + fOwner->ClassName();
        if (!reason.empty() || !object->CanBeChildOf(fOwner, &reason))
        {
            wRoot::ReportError("child list of " + (fOwner ? fOwner->ClassName() : std::string("?")) +
                               " cut: " + reason);
            ok = false;
            continue;
        }
        Add(object);
    }
    return ok;
}

void TwObjectList::WriteReferences(uint32_t tag, uint32_t kind, TspBlockWriter& writer) const
{
    for (TwObject* o : fItems)
        WriteObjectReference(writer, tag, kind, o);
}

// --- TwReferenceList ---------------------------------------------------------------

TwReferenceList::~TwReferenceList()
{
    Clear();
}

void TwReferenceList::Append(TwReference* reference)
{
    fRefs.push_back(reference);
    if (fIndexed)
        ++fIndex[reference];
}

void TwReferenceList::EnsureIndexed()
{
    if (fIndexed)
        return;
    fIndex.clear();
    for (const TwReference* ref : fRefs)
        ++fIndex[ref];
    fIndexed = true;
}

void TwReferenceList::Drop(size_t index)
{
    TwReference* ref = fRefs[index];
    fRefs.erase(fRefs.begin() + static_cast<std::ptrdiff_t>(index));
    if (fIndexed)
    {
        auto it = fIndex.find(ref);
        if (it != fIndex.end() && --it->second <= 0)
            fIndex.erase(it);
    }
    ref->Release();
}

void TwReferenceList::Add(TwObject* object)
{
    if (!object)
        return;
    EnsureIndexed();
    if (Contains(object))
        return;
    Append(object->GetReference());
}

void TwReferenceList::AddUnlisted(TwObject* object)
{
    if (!object)
        return;
    if (fIndexed)
    {
        fIndex.clear();
        fIndexed = false;
    }
    fRefs.push_back(object->GetReference());
}

void TwReferenceList::AddAll(const TwReferenceList& other)
{
    for (TwReference* ref : other.fRefs)
        Add(ref->GetObject());
}

void TwReferenceList::AddAllAndFree(std::unique_ptr<TwReferenceList> other)
{
    if (other)
        AddAll(*other);
}

void TwReferenceList::Remove(TwObject* object)
{
    for (size_t i = fRefs.size(); i-- > 0;)
    {
        TwObject* o = fRefs[i]->GetObject();
        if (!o || o == object)
            Drop(i);
    }
}

void TwReferenceList::Delete(int index)
{
    if (index < 0 || index >= GetCount())
        throw EListError("TwReferenceList.Delete: index out of range");
    Drop(static_cast<size_t>(index));
}

void TwReferenceList::Clear()
{
    std::vector<TwReference*> refs;
    refs.swap(fRefs);
    fIndex.clear();
    fIndexed = true;
    for (TwReference* ref : refs)
        ref->Release();
}

void TwReferenceList::Pack()
{
    for (size_t i = fRefs.size(); i-- > 0;)
        if (!fRefs[i]->GetObject())
            Drop(i);
}

int TwReferenceList::IndexOf(const TwObject* object) const noexcept
{
    if (!object)
        return -1;
    // the object's handle, when it has one, is the key
    auto* proxy = static_cast<const TwReference*>(object->Proxy());
    if (!proxy || (fIndexed && fIndex.find(proxy) == fIndex.end()))
        return -1;
    for (size_t i = 0; i < fRefs.size(); ++i)
        if (fRefs[i] == proxy)
            return static_cast<int>(i);
    return -1;
}

bool TwReferenceList::AllAlive() const noexcept
{
    for (TwReference* ref : fRefs)
        if (!ref->GetObject())
            return false;
    return true;
}

void TwReferenceList::Assign(const TwReferenceList& other)
{
    if (&other == this)
        return;
    Clear();
    AddAll(other);
}

void TwReferenceList::Exchange(int i, int j)
{
    if (i < 0 || j < 0 || i >= GetCount() || j >= GetCount())
        throw EListError("TwReferenceList.Exchange: index out of range");
    std::swap(fRefs[static_cast<size_t>(i)], fRefs[static_cast<size_t>(j)]);
}

void TwReferenceList::Sort(const TCompare& compare, bool ascending)
{
    std::stable_sort(fRefs.begin(), fRefs.end(),
                     [&](TwReference* a, TwReference* b)
                     {
                         TwObject* oa = a->GetObject();
                         TwObject* ob = b->GetObject();
                         if (!oa || !ob)
                             return false;
                         return compare(oa, ob) < 0;
                     });
    if (!ascending)
        std::reverse(fRefs.begin(), fRefs.end());
}

bool TwReferenceList::ReadFromBlock(TspRefBlock& block, TObject* observer)
{
    bool ok = true;
    for (block.First(); !block.Eof(); block.Next())
    {
        auto* object = dynamic_cast<TwObject*>(block.ReadObject());
        if (!object)
        {
            ok = false;
            continue;
        }
        Add(object);
        if (observer && observer != object)
            if (TUpdateManager* um = Manager())
                um->Subscribe(object, observer, false);
    }
    return ok;
}

void TwReferenceList::WriteToBlock(uint32_t tag, uint32_t kind, TspBlockWriter& writer)
{
    Pack();
    for (TwReference* ref : fRefs)
        WriteObjectReference(writer, tag, kind, ref->GetObject());
}

void TwReferenceList::Relocate(const TspRelocationTable& table, bool keepUnresolved)
{
    std::vector<TwReference*> old;
    old.swap(fRefs);
    fIndex.clear();
    fIndexed = true;
    for (TwReference* ref : old)
    {
        TwObject* o = ref->GetObject();
        auto* mapped = o ? dynamic_cast<TwObject*>(table.Relocate(o)) : nullptr;
        if (mapped && table.IsMapped(o))
        {
            Append(mapped->GetReference());
            ref->Release();
        }
        else if (keepUnresolved)
            Append(ref);
        else
        {
            // an empty handle in the same position
            auto* empty = new TwReference(nullptr);
            empty->AddRef();
            Append(empty);
            ref->Release();
        }
    }
}

void TwReferenceList::RelocateObjects(const TspRelocationTable& table)
{
    for (TwReference* ref : std::vector<TwReference*>(fRefs))
        if (TwObject* o = ref->GetObject())
            o->Relocate(table);
}

std::unique_ptr<TwReferenceList> TwReferenceList::CloneAll(TspRelocationTable* map) const
{
    auto list = std::make_unique<TwReferenceList>();
    std::vector<std::unique_ptr<TwObject>> keep;
    for (TwReference* ref : fRefs)
        if (TwObject* o = ref->GetObject())
            if (std::unique_ptr<TwObject> copy = o->Clone(map))
            {
                list->Add(copy.get());
                copy.release(); // the caller owns the copies through the list's objects
            }
    list->Pack();
    if (map)
        list->RelocateObjects(*map);
    return list;
}

// --- TwObjectTable -----------------------------------------------------------------

TwObjectTable& TwObjectTable::Instance()
{
    if (!TableSlot())
        TableSlot().Set(std::make_unique<TwObjectTable>());
    return *TableSlot().Get();
}

void TwObjectTable::ReleaseInstance()
{
    TableSlot().Release();
}

TwObjectTable::~TwObjectTable()
{
    SY_ASSERT_NOTHROW(TableSlot().Releasing() || TableSlot().Get() != this, "TwObjectTable is singleton");
}

void TwObjectTable::EndLoad()
{
    SY_ASSERT(fLoadCount > 0, "TwObjectTable.EndLoad: no load open");
    --fLoadCount;
}

// --- TwObjectIterator --------------------------------------------------------------

TwObjectIterator::TwObjectIterator(TwObject* root, int mode)
    // the depth-first walker stacks the children it is handed, so they are
    // handed from the last to the first to come out in list order
    : TManagedTreeIterator(root, (mode & 1) != 0), fReverse(((mode & 1) != 0) != ((mode & 2) != 0))
{
    // the walker asked for children before fReverse was set
    First();
}

TwObject* TwObjectIterator::CurrentObject() const
{
    return dynamic_cast<TwObject*>(Current());
}

void TwObjectIterator::EnumerateChildren(TObject* node, const std::function<void(TObject*)>& addChild)
{
    auto* object = dynamic_cast<TwObject*>(node);
    if (!object || !object->ChildrenIfAny())
        return;
    const std::vector<TwObject*> items = object->ChildrenIfAny()->Items();
    if (fReverse)
        for (auto it = items.rbegin(); it != items.rend(); ++it)
            addChild(*it);
    else
        for (TwObject* child : items)
            addChild(child);
}

// --- "wObj" ------------------------------------------------------------------------

TwObjectReader::TwObjectReader() : TspObjectReader(TwObject::StaticClass(), "wObj", 1, 0) {}

std::unique_ptr<TObject> TwObjectReader::CreateInstance(const TspClassBlock& block)
{
    if (block.Signature != Signature())
        return nullptr;
    std::unique_ptr<TwObject> object = TwClassFactories::Create(PersistedClass());
    if (object)
        object->SetFileId(block.ObjectId);
    return object;
}

void TwObjectReader::ObjectCreated(TObject* object)
{
    auto* o = dynamic_cast<TwObject*>(object);
    SY_ASSERT(o, "TwObjectReader: object is no TwObject");
    o->SetState(osLoaded);
    o->GetTimeStamp().Lock();
}

bool TwObjectReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* o = static_cast<TwObject*>(object);
    switch (block.GetTag())
    {
    case kwObjTag:
    {
        int64_t serial = 0;
        if (!block.ReadInt64(serial))
            return false;
        o->SetSerial(serial);
        return true;
    }
    case kwObjProjectKeyTag:
    {
        std::string key;
        if (!block.ReadString(key))
            return false;
        o->SetProjectKey(key);
        return true;
    }
    case kwObjStampTag:
        return o->GetTimeStamp().Read(block);
    default:
        return false;
    }
}

bool TwObjectReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    auto* o = static_cast<TwObject*>(object);
    if (block.Tag != kwObjTag)
        return false;
    if (block.Kind == kwOwnerKind)
    {
        block.First();
        auto* owner = block.Eof() ? nullptr : dynamic_cast<TwObject*>(block.ReadObject());
        if (!owner)
            return false;
        if (!o->CanTakeOwner(owner))
        {
            wRoot::ReportError(o->ClassName() + ": owner reference loops back to the object or nests too deep");
            return false;
        }
        // a child's owner is the owner of the list that holds it
        if (o->Holder() && o->Holder()->GetOwner() != owner)
        {
            wRoot::ReportError(o->ClassName() + ": owner reference differs from the list that holds the object");
            return false;
        }
        o->SetOwner(owner);
        return true;
    }
    if (block.Kind == kwChildrenKind)
        return o->GetChildren().ReadReferences(block);
    return false;
}

void TwObjectReader::Loaded(TObject* object)
{
    auto* o = static_cast<TwObject*>(object);
    // An owner the record names that neither lists the object nor took it
    // as a part is none: it may be freed before the object, which would then
    // reach it from its destructor.
    if (TwObject* owner = o->GetOwner();
        owner && !(o->Holder() && o->Holder()->GetOwner() == owner) && !IsPartClaimed(o))
        o->SetOwner(nullptr);
    TwObjectList* children = o->ChildrenIfAny();
    if (!children || children->GetCount() == 0)
        return;
    // The child list decides whose child an object is, whatever owner its
    // own record names: a foreign owner (freed after the read, or holding
    // other children) would be walked by every attach and notification.
    for (int i = 0; i < children->GetCount(); ++i)
        children->GetItem(i)->SetOwner(o);
    std::vector<TwObject*> invalid;
    for (int i = children->GetCount(); i-- > 0;)
    {
        TwObject* child = children->GetItem(i);
        if (!child->IsValid())
        {
            children->Remove(child);
            invalid.push_back(child);
        }
    }
    for (TwObject* child : invalid)
        child->Delete();
}

TwObjectWriter::TwObjectWriter() : TspObjectWriter(TwObject::StaticClass(), "wObj", 1, 0) {}

void TwObjectWriter::Write(TObject* object)
{
    auto* o = static_cast<TwObject*>(object);
    constexpr int32_t x = IspFieldWriter::DefaultX;
    BlockWriter->WriteInt64(kwObjTag, o->GetSerial(), x);
    if (o->GetOwner())
        WriteObjectReference(*BlockWriter, kwObjTag, kwOwnerKind, o->GetOwner());
    if (o->GetChildCount() > 0)
        o->ChildrenIfAny()->WriteReferences(kwObjTag, kwChildrenKind, *BlockWriter);
    BlockWriter->WriteString(kwObjProjectKeyTag, o->StoredProjectKey(), x);
    o->GetTimeStamp().Write(kwObjStampTag, *BlockWriter);
}

} // namespace sy
