#include "Framework/UpdateLocks.h"

#include "Framework/CachedCasts.h"
#include "Utils/utlAssert.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace sy
{

namespace
{

std::unique_ptr<TUpdateLocks>& LocksSingleton()
{
    static std::unique_ptr<TUpdateLocks> instance;
    return instance;
}

std::unique_ptr<TLockedFocus>& FocusSingleton()
{
    static std::unique_ptr<TLockedFocus> instance;
    return instance;
}

} // namespace

// ---------------------------------------------------------------------------
// TUpdateLockable

TUpdateLockable::~TUpdateLockable()
{
    UnregisterLockable(this);
}

void TUpdateLockable::Unlock()
{
    --fLockCount;
    SY_ASSERT(fLockCount >= 0, ClassName() + " invariant: fLockCount >= 0");
}

// ---------------------------------------------------------------------------
// TUpdateLocks

// Marks a walk over the registrations. Registrations are only deleted when no
// walk runs, so the pointers of a walk's snapshot stay valid; the dead ones
// recorded meanwhile are purged when the outermost walk ends.
class TUpdateLocks::TWalk
{
public:
    explicit TWalk(TUpdateLocks& owner) : fOwner(owner) { ++fOwner.fWalkDepth; }
    TWalk(const TWalk&) = delete;
    TWalk& operator=(const TWalk&) = delete;
    ~TWalk()
    {
        if (--fOwner.fWalkDepth == 0 && fOwner.fHasDeadLocks)
            fOwner.PurgeDead();
    }

private:
    TUpdateLocks& fOwner;
};

TUpdateLocks* TUpdateLocks::Instance()
{
    auto& instance = LocksSingleton();
    if (!instance)
        instance = std::make_unique<TUpdateLocks>();
    return instance.get();
}

void TUpdateLocks::DestroySingleton()
{
    // take it out of the singleton first, so that its destructor sees it gone
    auto doomed = std::move(LocksSingleton());
    doomed.reset();
}

TUpdateLocks::~TUpdateLocks()
{
    SY_ASSERT_NOTHROW(LocksSingleton().get() != this, "");
}

void UnregisterLockable(IUpdateLockable* lockable)
{
    if (auto& instance = LocksSingleton())
        instance->Unregister(lockable);
}

TUpdateLock* TUpdateLocks::GetLock(int index) const noexcept
{
    if (index < 0 || index >= Count())
        return nullptr;
    auto rest = static_cast<std::size_t>(index);
    for (const TBand& band : fBands)
    {
        const std::size_t filed = band.Locks.size() - band.Holes;
        if (rest >= filed)
        {
            rest -= filed;
            continue;
        }
        for (const auto& lock : band.Locks)
            if (lock && rest-- == 0)
                return lock.get();
    }
    return nullptr;
}

std::vector<TUpdateLock*> TUpdateLocks::Snapshot() const
{
    std::vector<TUpdateLock*> result;
    result.reserve(fCount);
    for (const TBand& band : fBands)
        for (const auto& lock : band.Locks)
            if (lock)
                result.push_back(lock.get());
    return result;
}

TUpdateLocks::TBand& TUpdateLocks::BandOf(std::int32_t priority)
{
    auto it = std::lower_bound(fBands.begin(), fBands.end(), priority,
                               [](const TBand& band, std::int32_t p) { return band.Priority < p; });
    if (it == fBands.end() || it->Priority != priority)
    {
        it = fBands.insert(it, TBand{});
        it->Priority = priority;
    }
    return *it;
}

void TUpdateLocks::File(std::unique_ptr<TUpdateLock> lock)
{
    TUpdateLock* filed = lock.get();
    IUpdateLockable* lockable = filed->Lockable();
    // Registrations are filed in the order they were made (those made during
    // a release together when it ends, before any later one): appending
    // keeps each band in registration order, and a registration filed now
    // comes after every other of its priority.
    TBand& band = BandOf(filed->Priority());
    filed->fPlace = static_cast<std::uint32_t>(band.Locks.size());
    band.Locks.push_back(std::move(lock));
    ++fCount;

    // the lockable's registrations, last in order first
    filed->fEarlier = nullptr;
    TUpdateLock* last = fFiled.Find(lockable);
    if (!last)
    {
        fFiled.Add(lockable, filed);
        return;
    }
    if (last->Priority() <= filed->Priority())
    {
        filed->fEarlier = last;
        fFiled.Remove(lockable);
        fFiled.Add(lockable, filed);
        return;
    }
    TUpdateLock* after = last;
    while (after->fEarlier && after->fEarlier->Priority() > filed->Priority())
        after = after->fEarlier;
    filed->fEarlier = after->fEarlier;
    after->fEarlier = filed;
}

void TUpdateLocks::CloseUp(TBand& band)
{
    std::size_t to = 0;
    for (auto& lock : band.Locks)
        if (lock)
        {
            lock->fPlace = static_cast<std::uint32_t>(to);
            band.Locks[to++] = std::move(lock);
        }
    band.Locks.resize(to);
    band.Holes = 0;
    // the room of a closed file goes back, not only its entries
    if (band.Locks.capacity() > 64 && band.Locks.capacity() > 4 * to)
        band.Locks.shrink_to_fit();
}

void TUpdateLocks::Remove(TUpdateLock* lock)
{
    auto it = std::lower_bound(fBands.begin(), fBands.end(), lock->Priority(),
                               [](const TBand& band, std::int32_t p) { return band.Priority < p; });
    SY_ASSERT(it != fBands.end() && it->Priority == lock->Priority() && lock->fPlace < it->Locks.size() &&
                  it->Locks[lock->fPlace].get() == lock,
              "TUpdateLocks: registration out of place");
    it->Locks[lock->fPlace].reset();
    ++it->Holes;
    --fCount;
    // closed up once the holes outnumber the registrations, so that each
    // registration is moved a bounded number of times
    if (it->Holes * 2 > it->Locks.size())
    {
        CloseUp(*it);
        if (it->Locks.empty())
            fBands.erase(it);
    }
}

void TUpdateLocks::Register(IUpdateLockable* lockable, std::int32_t priority)
{
    if (!lockable)
        return;
    // after every registration of a priority that is not greater: equal
    // priorities keep their registration order
    auto lock = std::make_unique<TUpdateLock>(lockable, priority);
    if (fReleaseDepth > 0)
    {
        lock->fPlace = static_cast<std::uint32_t>(fReleaseList.Locks.size());
        lock->fEarlier = fReleaseList.ByLockable.Remove(lockable);
        fReleaseList.ByLockable.Add(lockable, lock.get());
        fReleaseList.Locks.push_back(std::move(lock));
        return;
    }
    if (IsSuspended())
        if (auto* suspendable = CachedCast<IUpdateSuspendable>(lockable))
            suspendable->Suspend();
    // locked like the lockables registered before the lock was taken, so that
    // it sees exactly one EndUpdate at the release
    if (fLockCount > 0 || fTakingLock)
        lockable->BeginUpdate();
    File(std::move(lock));
}

void TUpdateLocks::Unregister(IUpdateLockable* lockable)
{
    if (!lockable)
        return;
    // the lockable's last registration in priority order
    if (TUpdateLock* last = fFiled.Remove(lockable))
    {
        if (last->fEarlier)
            fFiled.Add(lockable, last->fEarlier);
        last->fEarlier = nullptr;
        if (fLockCount > 0 || fReleaseDepth > 0 || fWalkDepth > 0)
        {
            last->MarkDead();
            fDead.push_back(last);
            fHasDeadLocks = true;
        }
        else
            Remove(last);
    }
    // and every registration it made during the release in progress
    if (fReleaseDepth > 0)
        for (TUpdateLock* made = fReleaseList.ByLockable.Remove(lockable); made;)
        {
            TUpdateLock* earlier = made->fEarlier;
            fReleaseList.Locks[made->fPlace].reset();
            made = earlier;
        }
}

void TUpdateLocks::CallBeginUpdates()
{
    TWalk walk(*this);
    bool wasTaking = std::exchange(fTakingLock, true);
    try
    {
        auto locks = Snapshot();
        for (auto it = locks.rbegin(); it != locks.rend(); ++it)
            if (auto* lockable = (*it)->Lockable())
                lockable->BeginUpdate();
    }
    catch (...)
    {
        fTakingLock = wasTaking;
        throw;
    }
    fTakingLock = wasTaking;
}

void TUpdateLocks::BeginUpdate()
{
    if (fLockCount == 0)
        CallBeginUpdates();
    ++fLockCount;
}

void TUpdateLocks::EndUpdate()
{
    --fLockCount;
    SY_ASSERT(fLockCount >= 0, ClassName() + " invariant: fLockCount >= 0");
    if (fLockCount > 0)
        return;
    Release();
}

void TUpdateLocks::Release()
{
    // A lockable may take and release the lock again from its EndUpdate; such
    // a nested release shares the outer release list, and only the outermost
    // one files the registrations made meanwhile.
    bool outermost = fReleaseDepth == 0;
    ++fReleaseDepth;
    TWalk walk(*this);
    auto finish = [this, outermost]
    {
        --fReleaseDepth;
        if (!outermost)
            return;
        // also after an exception: a lockable that registered during the
        // release must not be lost
        auto made = std::move(fReleaseList.Locks);
        fReleaseList.Locks.clear();
        fReleaseList.ByLockable.Clear();
        for (auto& lock : made)
            if (lock)
                File(std::move(lock));
    };
    try
    {
        for (auto* lock : Snapshot())
            if (auto* lockable = lock->Lockable())
                lockable->EndUpdate();
    }
    catch (...)
    {
        finish();
        throw;
    }
    finish();
}

void TUpdateLocks::PurgeDead()
{
    auto dead = std::move(fDead);
    fDead.clear();
    fHasDeadLocks = false;
    for (TUpdateLock* lock : dead)
        Remove(lock);
}

void TUpdateLocks::BeginSuspend()
{
    if (fSuspendCount == 0)
    {
        {
            TWalk walk(*this);
            auto locks = Snapshot();
            for (auto it = locks.rbegin(); it != locks.rend(); ++it)
                if (auto* suspendable = CachedCast<IUpdateSuspendable>((*it)->Lockable()))
                    suspendable->Suspend();
        }
        BeginUpdate();
    }
    ++fSuspendCount;
}

void TUpdateLocks::EndSuspend()
{
    --fSuspendCount;
    SY_ASSERT(fSuspendCount >= 0, "");
    if (fSuspendCount > 0)
        return;
    EndUpdate();
    TWalk walk(*this);
    for (auto* lock : Snapshot())
        if (auto* suspendable = CachedCast<IUpdateSuspendable>(lock->Lockable()))
            suspendable->Resume();
}

// ---------------------------------------------------------------------------
// TLockedFocus

TLockedFocus* TLockedFocus::Instance()
{
    auto& instance = FocusSingleton();
    if (!instance)
        instance = std::make_unique<TLockedFocus>();
    return instance.get();
}

void TLockedFocus::DestroySingleton()
{
    auto doomed = std::move(FocusSingleton());
    doomed.reset();
}

TLockedFocus::~TLockedFocus()
{
    SY_ASSERT_NOTHROW(FocusSingleton().get() != this, "");
}

void TLockedFocus::Unlock()
{
    --fCount;
    SY_ASSERT(fCount >= 0, "");
}

} // namespace sy
