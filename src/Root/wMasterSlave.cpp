/*
 * Keeps master objects and the slaves that follow them in step. A slave starts with a private
 * master and can later join a shared one; its TwSlaveLink holds a reference to the master and a
 * flag telling whether the slave owns it. Insertions and deletions go to the single
 * TwMasterSlaveTransaction, which picks a registered handler or falls back to the object's own
 * step. A change bracket opened on a slave goes to its master, which brackets itself and then its
 * live slaves. The records store both directions: the master's slaves and the slave's master.
 */
#include "Root/wMasterSlave.h"

#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Utils/utlAssert.h"
#include "Utils/utlSingleton.h"

namespace sy
{

namespace
{
TSingletonSlot<TwMasterSlaveTransaction>& TransactionSlot()
{
    static TSingletonSlot<TwMasterSlaveTransaction> slot;
    return slot;
}

bool IsSlave(const TObject* object)
{
    return dynamic_cast<const TwSlaveObject*>(object) || dynamic_cast<const TwVisualSlaveObject*>(object);
}

// A private master the slave owns stays its own until it is placed in the
// tree; once placed, the tree frees it and the slave only follows it.
void GiveUpPlacedMaster(TwSlaveLink& link)
{
    TwMasterObject* master = link.Master();
    if (!master || master->Holder())
        link.SetOwnsMaster(false);
}
} // namespace

// --- master ------------------------------------------------------------------------

std::vector<TwObject*> TwMasterObject::LiveSlaves() const
{
    std::vector<TwObject*> slaves;
    for (int i = 0; i < fSlaves.GetCount(); ++i)
        if (TwObject* s = fSlaves.GetObject(i))
            slaves.push_back(s);
    return slaves;
}

void TwMasterObject::InsertInto(TwObject* owner)
{
    TwMasterSlaveTransaction::Instance().InsertMaster(this, owner);
}

void TwMasterObject::Delete()
{
    TwMasterSlaveTransaction::Instance().DeleteMaster(this);
}

// The slaves get BeginChangeOwn, not BeginChange, which would lead straight back here without end.
// With slaves A and B, a bracket opened on A runs the master's base step, then A's and B's own.
void TwMasterObject::BeginChange(uint32_t kind)
{
    BeginChangeBase(kind);
    for (TwObject* s : LiveSlaves())
    {
        if (auto* slave = dynamic_cast<TwSlaveObject*>(s))
            slave->BeginChangeOwn(kind);
        else if (auto* visual = dynamic_cast<TwVisualSlaveObject*>(s))
            visual->BeginChangeOwn(kind);
    }
}

// Must find the same slaves as BeginChange did, since the list is taken afresh: none may join or
// leave while the bracket is open.
void TwMasterObject::EndChange()
{
    EndChangeBase();
    for (TwObject* s : LiveSlaves())
    {
        if (auto* slave = dynamic_cast<TwSlaveObject*>(s))
            slave->EndChangeOwn();
        else if (auto* visual = dynamic_cast<TwVisualSlaveObject*>(s))
            visual->EndChangeOwn();
    }
}

// --- slave link --------------------------------------------------------------------

TwSlaveLink::~TwSlaveLink()
{
    // Release needs the handle to find the master, so the handle is dropped second.
    Release();
    ReleaseObjectReference(fMaster);
}

TwMasterObject* TwSlaveLink::Master() const
{
    return dynamic_cast<TwMasterObject*>(ReferencedObject(fMaster));
}

// For a link that owns no master yet: only the old handle is dropped here, the object behind it is
// not freed.
void TwSlaveLink::TakePrivate(TwObject* slave, std::unique_ptr<TwMasterObject> master)
{
    ReleaseObjectReference(fMaster);
    if (!master)
        return;
    // Registration and handle come before release(), so the unique_ptr still frees the master if
    // one of them throws.
    master->AddSlave(slave);
    fMaster = master->GetReference();
    master.release(); // owned through fOwnsMaster
    fOwnsMaster = true;
}

// A slave with private master P that joins shared S frees P; joining T later only takes it off S's
// list, and S lives on. If the master is already the current one, neither happens. Afterwards the
// slave owns no master in any case.
void TwSlaveLink::Join(TwObject* slave, TwMasterObject* master)
{
    if (TwMasterObject* current = Master(); current && current != master)
    {
        if (fOwnsMaster)
            TManagedObject::SafeFree(current);
        else
            current->RemoveSlave(slave);
    }
    ReleaseObjectReference(fMaster);
    fMaster = TwObject::GetReferenceOrNil(master);
    if (master)
        master->AddSlave(slave);
    fOwnsMaster = false;
}

void TwSlaveLink::Release()
{
    if (!fOwnsMaster)
        return;
    // Cleared before the free, so a call that comes back here meanwhile does not free the master
    // twice.
    fOwnsMaster = false;
    if (TwMasterObject* master = Master())
    {
        // a private master placed in the tree meanwhile belongs to the tree
        if (master->Holder())
            return;
        TManagedObject::SafeFree(master);
    }
}

// --- slaves ------------------------------------------------------------------------

TwSlaveObject::~TwSlaveObject()
{
    // Only a master the slave does not own is told. An owned one is left to the link's destructor,
    // which runs after this body and frees it unless it sits in the tree.
    if (TwMasterObject* master = fLink.Master(); master && !fLink.OwnsMaster())
        master->RemoveSlave(this);
}

void TwSlaveObject::AfterConstruction(bool initialize)
{
    TwObject::AfterConstruction(initialize);
    // Runs whatever initialize says, so a slave built without initialization gets its private
    // master too, until SetMaster replaces it.
    fLink.TakePrivate(this, CreateMaster());
}

void TwSlaveObject::InsertOwn(TwObject* owner)
{
    // Ownership is given up here only if the master already has a holder. If it is placed later,
    // Release still sees the holder and leaves it alone.
    GiveUpPlacedMaster(fLink);
    InsertIntoBase(owner);
}

void TwSlaveObject::DeleteOwn()
{
    // a slave freed at once takes its private master with it
    if (IsInModel())
        GiveUpPlacedMaster(fLink);
    DeleteBase();
}

bool TwSlaveObject::HasMaster()
{
    TwMasterObject* master = fLink.Master();
    return master && master->IsAlive();
}

void TwSlaveObject::InsertInto(TwObject* owner)
{
    TwMasterSlaveTransaction::Instance().InsertSlave(this, owner);
}

void TwSlaveObject::Delete()
{
    TwMasterSlaveTransaction::Instance().DeleteSlave(this);
}

void TwSlaveObject::BeginChange(uint32_t kind)
{
    // The master brackets its live slaves, this one included, so the own step is called directly
    // only when there is no master.
    if (TwMasterObject* master = fLink.Master())
        master->BeginChange(kind);
    else
        BeginChangeOwn(kind);
}

void TwSlaveObject::EndChange()
{
    if (TwMasterObject* master = fLink.Master())
        master->EndChange();
    else
        EndChangeOwn();
}

// Copies the content of the other slave's master into this slave's master; the link itself stays.
// If this master is shared, the change reaches its other slaves as well.
void TwSlaveObject::AssignFrom(TwObject* source)
{
    TwObject::AssignFrom(source);
    if (auto* other = dynamic_cast<TwSlaveObject*>(source))
        if (TwMasterObject* mine = fLink.Master(); mine && other->GetMaster())
            mine->AssignFrom(other->GetMaster());
}

// The visual slave repeats the rules of TwSlaveObject on the TwVisual base, so a change to one
// belongs in the other too.
TwVisualSlaveObject::~TwVisualSlaveObject()
{
    if (TwMasterObject* master = fLink.Master(); master && !fLink.OwnsMaster())
        master->RemoveSlave(this);
}

void TwVisualSlaveObject::AfterConstruction(bool initialize)
{
    TwVisual::AfterConstruction(initialize);
    fLink.TakePrivate(this, CreateMaster());
}

bool TwVisualSlaveObject::HasMaster()
{
    TwMasterObject* master = fLink.Master();
    return master && master->IsAlive();
}

void TwVisualSlaveObject::InsertOwn(TwObject* owner)
{
    GiveUpPlacedMaster(fLink);
    TwVisual::InsertInto(owner);
}

void TwVisualSlaveObject::DeleteOwn()
{
    if (IsInModel())
        GiveUpPlacedMaster(fLink);
    DeleteBase();
}

void TwVisualSlaveObject::InsertInto(TwObject* owner)
{
    TwMasterSlaveTransaction::Instance().InsertSlave(this, owner);
}

void TwVisualSlaveObject::Delete()
{
    TwMasterSlaveTransaction::Instance().DeleteSlave(this);
}

void TwVisualSlaveObject::BeginChange(uint32_t kind)
{
    if (TwMasterObject* master = fLink.Master())
        master->BeginChange(kind);
    else
        BeginChangeOwn(kind);
}

void TwVisualSlaveObject::EndChange()
{
    if (TwMasterObject* master = fLink.Master())
        master->EndChange();
    else
        EndChangeOwn();
}

void TwVisualSlaveObject::AssignFrom(TwObject* source)
{
    TwVisual::AssignFrom(source);
    if (auto* other = dynamic_cast<TwVisualSlaveObject*>(source))
        if (TwMasterObject* mine = fLink.Master(); mine && other->GetMaster())
            mine->AssignFrom(other->GetMaster());
}

// --- transaction -------------------------------------------------------------------

TwMasterSlaveTransaction& TwMasterSlaveTransaction::Instance()
{
    if (!TransactionSlot())
        TransactionSlot().Set(std::make_unique<TwMasterSlaveTransaction>());
    return *TransactionSlot().Get();
}

void TwMasterSlaveTransaction::ReleaseInstance()
{
    TransactionSlot().Release();
}

TwMasterSlaveTransaction::~TwMasterSlaveTransaction()
{
    SY_ASSERT_NOTHROW(TransactionSlot().Releasing() || TransactionSlot().Get() != this,
                      "TwMasterSlaveTransaction is singleton!");
}

void TwMasterSlaveTransaction::AddMasterHandler(std::unique_ptr<TwObjectTransaction> handler)
{
    if (handler)
        fMasters.push_back(std::move(handler));
}

void TwMasterSlaveTransaction::AddObjectHandler(std::unique_ptr<TwObjectTransaction> handler)
{
    if (handler)
        fObjects.push_back(std::move(handler));
}

// First match wins, so handlers added earlier take precedence.
TwObjectTransaction*
TwMasterSlaveTransaction::Find(const std::vector<std::unique_ptr<TwObjectTransaction>>& list,
                               const TwObject* object)
{
    for (const auto& h : list)
        if (h->Handles(object))
            return h.get();
    return nullptr;
}

// A matching handler decides; otherwise the object's own step runs. That step must be InsertOwn:
// TwMasterObject::InsertInto only calls back here, and the two would recurse without end. For the
// same reason a handler must not call InsertInto on the master it was given. The last branch
// serves objects that are no masters. The three methods below follow the same pattern.
void TwMasterSlaveTransaction::InsertMaster(TwObject* master, TwObject* owner)
{
    if (!master)
        return;
    if (TwObjectTransaction* h = Find(fMasters, master))
        h->Insert(master, owner);
    else if (auto* m = dynamic_cast<TwMasterObject*>(master))
        m->InsertOwn(owner);
    else
        master->InsertInto(owner);
}

void TwMasterSlaveTransaction::DeleteMaster(TwObject* master)
{
    if (!master)
        return;
    if (TwObjectTransaction* h = Find(fMasters, master))
        h->Delete(master);
    else if (auto* m = dynamic_cast<TwMasterObject*>(master))
        m->DeleteOwn();
    else
        master->Delete();
}

void TwMasterSlaveTransaction::InsertSlave(TwObject* object, TwObject* owner)
{
    if (!object)
        return;
    if (TwObjectTransaction* h = Find(fObjects, object))
        h->Insert(object, owner);
    else if (auto* s = dynamic_cast<TwSlaveObject*>(object))
        s->InsertOwn(owner);
    else if (auto* v = dynamic_cast<TwVisualSlaveObject*>(object))
        v->InsertOwn(owner);
    else
        object->InsertInto(owner);
}

void TwMasterSlaveTransaction::DeleteSlave(TwObject* object)
{
    if (!object)
        return;
    if (TwObjectTransaction* h = Find(fObjects, object))
        h->Delete(object);
    else if (auto* s = dynamic_cast<TwSlaveObject*>(object))
        s->DeleteOwn();
    else if (auto* v = dynamic_cast<TwVisualSlaveObject*>(object))
        v->DeleteOwn();
    else
        object->Delete();
}

// --- records -----------------------------------------------------------------------

namespace
{
// Null for another tag or kind, for an empty block and for an object that is no master; only the
// first entry is read.
TwMasterObject* MasterOf(TspRefBlock& block)
{
    if (block.Tag != kwObjTag || block.Kind != kMasterKind)
        return nullptr;
    block.First();
    return block.Eof() ? nullptr : dynamic_cast<TwMasterObject*>(block.ReadObject());
}
} // namespace

TwMasterObjectReader::TwMasterObjectReader()
    : TwObjectReader(TwMasterObject::StaticClass(), "RTO_MASTER_OBJECT", 1, 0)
{
}

bool TwMasterObjectReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    if (block.Tag != kwObjTag || block.Kind != kSlavesKind)
        return false;
    auto* master = static_cast<TwMasterObject*>(object);
    // Reading replaces the list instead of adding to it. Entries that are no slaves are skipped,
    // and the block still counts as read.
    master->ClearSlaves();
    for (block.First(); !block.Eof(); block.Next())
        if (TObject* o = block.ReadObject(); IsSlave(o))
            master->AddSlave(static_cast<TwObject*>(o));
    return true;
}

TwMasterObjectWriter::TwMasterObjectWriter()
    : TwObjectWriter(TwMasterObject::StaticClass(), "RTO_MASTER_OBJECT", 1, 0)
{
}

void TwMasterObjectWriter::Write(TObject* object)
{
    auto* master = static_cast<TwMasterObject*>(object);
    for (int i = 0; i < master->GetSlaveCount(); ++i)
        if (TwObject* slave = master->GetSlave(i))
            WriteObjectReference(*BlockWriter, kwObjTag, kSlavesKind, slave);
}

TwSlaveObjectReader::TwSlaveObjectReader()
    : TwObjectReader(TwSlaveObject::StaticClass(), "RTO_SLAVE_OBJECT", 1, 0)
{
}

bool TwSlaveObjectReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    TwMasterObject* master = MasterOf(block);
    if (!master)
        return false;
    // the private master made at construction is freed, not leaked
    static_cast<TwSlaveObject*>(object)->SetMaster(master);
    return true;
}

TwSlaveObjectWriter::TwSlaveObjectWriter()
    : TwObjectWriter(TwSlaveObject::StaticClass(), "RTO_SLAVE_OBJECT", 1, 0)
{
}

void TwSlaveObjectWriter::Write(TObject* object)
{
    // Without a master no reference is written, so a slave read back keeps the private master it
    // was built with.
    if (TwMasterObject* master = static_cast<TwSlaveObject*>(object)->GetMaster())
        WriteObjectReference(*BlockWriter, kwObjTag, kMasterKind, master);
}

TwVisualSlaveReader::TwVisualSlaveReader()
    : TwVisualReader(TwVisualSlaveObject::StaticClass(), "RTO_VISUAL_SLAVE", 1, 0)
{
}

bool TwVisualSlaveReader::ReadReferences(TspRefBlock& block, TObject* object)
{
    TwMasterObject* master = MasterOf(block);
    auto* slave = static_cast<TwVisualSlaveObject*>(object);
    // A block naming the master already held changes nothing, so the ownership flag stays as it
    // is; the result is false, as for a block that names no master.
    if (!master || master == slave->GetMaster())
        return false;
    // only a master the slave owns is freed; a shared one keeps its other
    // slaves, and the slave owns none afterwards
    slave->SetMaster(master);
    return true;
}

TwVisualSlaveWriter::TwVisualSlaveWriter()
    : TwVisualWriter(TwVisualSlaveObject::StaticClass(), "RTO_VISUAL_SLAVE", 1, 0)
{
}

void TwVisualSlaveWriter::Write(TObject* object)
{
    if (TwMasterObject* master = static_cast<TwVisualSlaveObject*>(object)->GetMaster())
        WriteObjectReference(*BlockWriter, kwObjTag, kMasterKind, master);
}

} // namespace sy
