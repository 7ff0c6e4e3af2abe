/*
 * Tracks the creation and change history of a model object as a small state machine. Touch marks a
 * stamp, and SetModified turns a touched or new one into a stamped one and runs the commit
 * callback. Methods that change the stored history call Record first, so the recorder sees the
 * values before they are overwritten. Locked stamps ignore Touch and ResetAsCreated and are listed
 * in a singleton, which UnlockAll empties; each stamp keeps its own position there for quick
 * removal.
 */
#include "Root/wTimeStamps.h"

#include "Persistence/spInterfaced.h"
#include "Root/wObjects.h"
#include "Root/wRootSeams.h"
#include "Utils/utlAssert.h"
#include "Utils/utlSingleton.h"

#include <utility>

namespace sy
{

namespace
{
TSingletonSlot<TwLockedTimeStamps>& LockedSlot()
{
    static TSingletonSlot<TwLockedTimeStamps> slot;
    return slot;
}
} // namespace

TwTimeStamp::TwTimeStamp(TwObject* owner)
    : fOwner(owner), fModificationTime(wRoot::Now()), fCreator("Unbekannt"),
      fModifier(wRoot::CurrentUserName())
{
}

TwTimeStamp::~TwTimeStamp()
{
    // InstanceIfAny keeps a dying stamp from creating the singleton anew. A listed stamp must
    // leave the list, or a dangling pointer would stay there.
    if (fLockedIndex >= 0)
        if (TwLockedTimeStamps* list = TwLockedTimeStamps::InstanceIfAny())
            list->Remove(this);
}

void TwTimeStamp::SetOwner(TwObject* owner, TCommitted committed)
{
    // Both owners drop their note, since what a touch would do depends on the stamp they hold.
    if (fOwner)
        fOwner->ForgetStampTouch();
    if (owner)
        owner->ForgetStampTouch();
    fOwner = owner;
    fCommitted = std::move(committed);
}

void TwTimeStamp::Record()
{
    // every write of the stamp records first: the owner's note of what a
    // touch would do no longer holds
    if (fOwner)
        fOwner->ForgetStampTouch();
    if (IwTimeStampRecorder* recorder = wRoot::TimeStampRecorder())
        recorder->Record(*this);
}

void TwTimeStamp::Touch()
{
    // A new stamp stays new, so that its first stamping still counts as the creation.
    if (IsLocked() || fState == tsNew)
        return;
    Record();
    fState = tsTouched;
}

void TwTimeStamp::SetModified(double time)
{
    if (fState != tsTouched && fState != tsNew)
        return;
    Record();
    ++fRevision;
    // A new stamp ignores the given time and takes its creation time, so IsModified stays false
    // after the first commit. This must be read before fState changes below.
    fModificationTime = fState == tsTouched ? time : fCreationTime;
    fModifier = wRoot::CurrentUserName();
    fState = tsStamped;
    // The callback runs last and sees the finished stamp.
    if (fCommitted)
        fCommitted();
}

void TwTimeStamp::ResetAsCreated()
{
    if (IsLocked())
        return;
    Record();
    fState = tsNew;
    fCreationTime = wRoot::Now();
    fModificationTime = fCreationTime;
    fCreator = wRoot::CurrentUserName();
    // Revision 0 here becomes 1 with the first SetModified.
    fModifier = fCreator;
    fRevision = 0;
}

bool TwTimeStamp::IsModified() const noexcept
{
    return fState != tsNew && fModificationTime != fCreationTime;
}

void TwTimeStamp::MergeNewer(const TwTimeStamp& source)
{
    // Only the time is taken over; modifier, revision and state stay as they are.
    if (!source.IsNewerThan(*this) || !source.IsModified())
        return;
    Record();
    fModificationTime = source.fModificationTime;
}

void TwTimeStamp::SetPrintTime(double time)
{
    Record();
    fPrintTime = time;
    fHasPrintTime = true;
}

void TwTimeStamp::Lock()
{
    Record();
    if (fLockCount == 0)
    {
        // Only the outermost lock sets the state, which drops a pending touch, and enters the
        // stamp in the list.
        fState = tsStamped;
        TwLockedTimeStamps::Instance().Add(this);
    }
    ++fLockCount;
}

void TwTimeStamp::Unlock()
{
    Record();
    --fLockCount;
    // An unlock without a lock puts the count back to 0 before reporting it. The stamp stays
    // listed after its last unlock; UnlockAll or the destructor takes it off.
    if (fLockCount < 0)
    {
        fLockCount = 0;
        AssertionFailed(ClassName() + " invariant: fLockCount >= 0", __FILE__, __LINE__);
    }
    if (fLockCount == 0)
        fState = tsStamped;
}

void TwTimeStamp::Assign(const TwTimeStamp& source)
{
    // Owner, callback, lock count and list position belong to this stamp and are not copied.
    Record();
    fRead = source.fRead;
    fState = source.fState;
    fModificationTime = source.fModificationTime;
    fCreationTime = source.fCreationTime;
    fCreator = source.fCreator;
    fModifier = source.fModifier;
    fRevision = source.fRevision;
    fPrintTime = source.fPrintTime;
    fHasPrintTime = source.fHasPrintTime;
    fFlag = source.fFlag;
}

std::unique_ptr<TwTimeStamp> TwTimeStamp::CloneStamp(const TwTimeStamp& source)
{
    auto copy = std::make_unique<TwTimeStamp>(nullptr);
    copy->Assign(source);
    return copy;
}

bool TwTimeStamp::Read(IspDataBlockReader& block)
{
    int32_t version = 0;
    // Without a version number nothing is changed; any later failure resets the stamp to defaults.
    if (!block.ReadInteger(version))
        return false;
    Record();
    fHasPrintTime = false;
    uint32_t revision = 0;
    std::string creator, modifier;
    double created = 0, modified = 0, printed = 0;
    bool flag = false, hasPrint = false;
    // Values go into locals first, so a record that breaks off cannot leave the stamp half filled.
    // The order must match Write.
    bool ok = block.ReadCardinal(revision) && block.ReadString(creator) && block.ReadDouble(created) &&
              block.ReadString(modifier) && block.ReadDouble(modified);
    // Version 1 ends before the flag, and version 2 before the print time.
    if (ok && version >= 2)
        ok = block.ReadBoolean(flag);
    if (ok && version >= 3)
        ok = block.ReadBoolean(hasPrint) && block.ReadDouble(printed);
    if (ok)
    {
        fRead = true;
        fRevision = static_cast<int32_t>(revision);
        fCreator = creator;
        fCreationTime = created;
        fModifier = modifier;
        fModificationTime = modified;
        if (version >= 2)
            fFlag = flag;
        if (version >= 3)
        {
            fHasPrintTime = hasPrint;
            fPrintTime = printed;
        }
    }
    else
    {
        fCreationTime = 0;
        fRevision = 1;
        fCreator = "Unbekannt";
        fModifier = wRoot::CurrentUserName();
        fModificationTime = wRoot::Now();
    }
    fState = tsStamped;
    return ok;
}

void TwTimeStamp::Write(uint32_t tag, IspFieldWriter& writer) const
{
    constexpr int32_t x = IspFieldWriter::DefaultX;
    // The version leads because Read decides by it which fields follow; a new field needs a higher
    // version and a place at the end.
    writer.WriteInteger(tag, kWrittenVersion, x);
    writer.WriteCardinal(tag, static_cast<uint32_t>(fRevision), x);
    writer.WriteString(tag, fCreator, x);
    writer.WriteDouble(tag, fCreationTime, x);
    writer.WriteString(tag, fModifier, x);
    writer.WriteDouble(tag, fModificationTime, x);
    writer.WriteBoolean(tag, fFlag, x);
    writer.WriteBoolean(tag, fHasPrintTime, x);
    writer.WriteDouble(tag, fPrintTime, x);
}

// ---------------------------------------------------------------------------

TwLockedTimeStamps& TwLockedTimeStamps::Instance()
{
    if (!LockedSlot())
        LockedSlot().Set(std::make_unique<TwLockedTimeStamps>());
    return *LockedSlot().Get();
}

TwLockedTimeStamps* TwLockedTimeStamps::InstanceIfAny()
{
    return LockedSlot().Get();
}

void TwLockedTimeStamps::ReleaseInstance()
{
    LockedSlot().Release();
}

TwLockedTimeStamps::~TwLockedTimeStamps()
{
    // Stamps may outlive the list, so their positions are cleared and their destructors will not
    // look for it.
    for (TwTimeStamp* s : fStamps)
        s->fLockedIndex = -1;
    SY_ASSERT_NOTHROW(LockedSlot().Releasing() || LockedSlot().Get() != this, ClassName() + " is singleton");
}

void TwLockedTimeStamps::Add(TwTimeStamp* stamp)
{
    // A stamp is listed once, however often it is locked.
    if (!stamp || stamp->fLockedIndex >= 0)
        return;
    stamp->fLockedIndex = static_cast<int>(fStamps.size());
    fStamps.push_back(stamp);
}

void TwLockedTimeStamps::Remove(TwTimeStamp* stamp)
{
    if (!stamp || stamp->fLockedIndex < 0 || static_cast<size_t>(stamp->fLockedIndex) >= fStamps.size() ||
        fStamps[static_cast<size_t>(stamp->fLockedIndex)] != stamp)
        return;
    const size_t i = static_cast<size_t>(stamp->fLockedIndex);
    // The last stamp fills the gap, so nothing else moves: removing A from A, B, C leaves C, B.
    // When the stamp is itself the last, it gets its own index again, which is why -1 is set at
    // the end.
    fStamps[i] = fStamps.back();
    fStamps[i]->fLockedIndex = static_cast<int>(i);
    fStamps.pop_back();
    stamp->fLockedIndex = -1;
}

void TwLockedTimeStamps::UnlockAll()
{
    std::vector<TwTimeStamp*> stamps;
    // The list is emptied and the positions cleared before any unlocking, so no stamp counts as
    // listed while Unlock calls the recorder.
    stamps.swap(fStamps);
    for (TwTimeStamp* s : stamps)
        s->fLockedIndex = -1;
    // Locks nest, so a stamp locked three times takes three Unlock calls.
    for (TwTimeStamp* s : stamps)
        while (s->IsLocked())
            s->Unlock();
}

} // namespace sy
