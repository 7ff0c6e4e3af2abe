/*
 * Keeps copies of time stamps while a transaction level is open. Begin starts a new set at the
 * outermost level and hands it the previous one, Record adds stamps to the current set, and Take
 * gives that set away after the last End.
 */
#include "CmdStacks/cmdTimeStamps.h"

#include "Utils/utlAssert.h"
#include "Utils/utlSingleton.h"

namespace sy
{

namespace
{
TSingletonSlot<TcmdTimeStampTransaction>& TransactionSlot()
{
    static TSingletonSlot<TcmdTimeStampTransaction> slot;
    return slot;
}
} // namespace

// The reference is to the stamp's owner, not to the stamp, and is released in the destructor.
TcmdTimeStamp::TcmdTimeStamp(const TwTimeStamp& stamp)
    : fStamp(TwTimeStamp::CloneStamp(stamp)), fSubject(TwObject::GetReferenceOrNil(stamp.Owner()))
{
}

TcmdTimeStamp::~TcmdTimeStamp()
{
    ReleaseObjectReference(fSubject);
}

void TcmdTimeStampMementoes::Record(const TwTimeStamp& stamp)
{
    TwObject* owner = stamp.Owner();
    // The first stamp recorded for an owner stays and later ones are skipped. Stamps without an
    // owner are not compared and are all added.
    if (owner)
        for (const auto& item : fItems)
            if (item->GetObject() == owner)
                return;
    fItems.push_back(std::make_unique<TcmdTimeStamp>(stamp));
}

TcmdTimeStampTransaction& TcmdTimeStampTransaction::Instance()
{
    if (!TransactionSlot())
        TransactionSlot().Set(std::make_unique<TcmdTimeStampTransaction>());
    return *TransactionSlot().Get();
}

TcmdTimeStampTransaction* TcmdTimeStampTransaction::InstanceIfAny() noexcept
{
    return TransactionSlot().Get();
}

void TcmdTimeStampTransaction::ReleaseInstance()
{
    TransactionSlot().Release();
}

TcmdTimeStampTransaction::~TcmdTimeStampTransaction()
{
    SY_ASSERT_NOTHROW(TransactionSlot().Releasing() || TransactionSlot().Get() != this,
                      ClassName() + " is singleton!");
}

void TcmdTimeStampTransaction::Begin()
{
    // Nested levels share the set of the outermost one.
    if (fLockCount == 0)
        fCurrent = std::make_unique<TcmdTimeStampMementoes>(std::move(fCurrent));
    ++fLockCount;
}

void TcmdTimeStampTransaction::End()
{
    SY_ASSERT(fLockCount > 0, ClassName() + ".invariant: fLockCount >= 0");
    // The set stays in fCurrent after the last level closes, until Take fetches it or the next
    // Begin puts a new one in front.
    --fLockCount;
}

void TcmdTimeStampTransaction::Record(TwTimeStamp& stamp)
{
    // copying a stamp assigns to the copy, which reports itself again: the
    // copy is not a change to keep
    if (fLockCount <= 0 || !fCurrent || fCopying)
        return;
    fCopying = true;
    try
    {
        fCurrent->Record(stamp);
    }
    catch (...)
    {
        // Reset on failure too, since a flag left true would make Record ignore every later stamp.
        fCopying = false;
        throw;
    }
    fCopying = false;
}

std::unique_ptr<TcmdTimeStampMementoes> TcmdTimeStampTransaction::Take()
{
    // Refused while a level is open, because Record may still add to the set.
    if (fLockCount > 0 || !fCurrent)
        return nullptr;
    std::unique_ptr<TcmdTimeStampMementoes> taken = std::move(fCurrent);
    fCurrent = taken->TakeOuter();
    return taken;
}

} // namespace sy
