#include "Framework/UpdateLocks.h"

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
    return std::next(fLocks.begin(), index)->second.get();
}

std::vector<TUpdateLock*> TUpdateLocks::Snapshot() const
{
    std::vector<TUpdateLock*> result;
    result.reserve(fLocks.size());
    for (const auto& [key, lock] : fLocks)
        result.push_back(lock.get());
    return result;
}

void TUpdateLocks::File(TLockKey key, std::unique_ptr<TUpdateLock> lock)
{
    IUpdateLockable* lockable = lock->Lockable();
    fLocks.emplace(key, std::move(lock));
    fFiled.emplace(lockable, key);
}

void TUpdateLocks::Register(IUpdateLockable* lockable, std::int32_t priority)
{
    if (!lockable)
        return;
    // after every registration of a priority that is not greater: equal
    // priorities keep their registration order
    const TLockKey key{priority, fNextSequence++};
    auto lock = std::make_unique<TUpdateLock>(lockable, priority);
    if (fReleaseDepth > 0)
    {
        fReleaseList->emplace(key, std::move(lock));
        fMadeInRelease.emplace(lockable, key);
        return;
    }
    if (IsSuspended())
        if (auto* suspendable = Supports<IUpdateSuspendable>(lockable))
            suspendable->Suspend();
    // locked like the lockables registered before the lock was taken, so that
    // it sees exactly one EndUpdate at the release
    if (fLockCount > 0 || fTakingLock)
        lockable->BeginUpdate();
    File(key, std::move(lock));
}

void TUpdateLocks::Unregister(IUpdateLockable* lockable)
{
    if (!lockable)
        return;
    // the lockable's last registration in priority order
    auto [first, last] = fFiled.equal_range(lockable);
    auto found = last;
    for (auto it = first; it != last; ++it)
        if (found == last || found->second < it->second)
            found = it;
    if (found != last)
    {
        const TLockKey key = found->second;
        fFiled.erase(found);
        if (fLockCount > 0 || fReleaseDepth > 0 || fWalkDepth > 0)
        {
            if (auto it = fLocks.find(key); it != fLocks.end())
                it->second->MarkDead();
            fDead.push_back(key);
            fHasDeadLocks = true;
        }
        else
            fLocks.erase(key);
    }
    if (fReleaseList)
    {
        auto [from, to] = fMadeInRelease.equal_range(lockable);
        for (auto it = from; it != to; ++it)
            fReleaseList->erase(it->second);
        fMadeInRelease.erase(from, to);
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
    if (outermost)
        fReleaseList = std::make_unique<TLockMap>();
    ++fReleaseDepth;
    TWalk walk(*this);
    auto finish = [this, outermost]
    {
        --fReleaseDepth;
        if (!outermost)
            return;
        // also after an exception: a lockable that registered during the
        // release must not be lost
        auto made = std::move(fReleaseList);
        fMadeInRelease.clear();
        for (auto& [key, lock] : *made)
            File(key, std::move(lock));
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
    for (const TLockKey& key : fDead)
        if (auto it = fLocks.find(key); it != fLocks.end() && it->second->IsDead())
            fLocks.erase(it);
    fDead.clear();
    fHasDeadLocks = false;
}

void TUpdateLocks::BeginSuspend()
{
    if (fSuspendCount == 0)
    {
        {
            TWalk walk(*this);
            auto locks = Snapshot();
            for (auto it = locks.rbegin(); it != locks.rend(); ++it)
                if (auto* suspendable = Supports<IUpdateSuspendable>((*it)->Lockable()))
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
        if (auto* suspendable = Supports<IUpdateSuspendable>(lock->Lockable()))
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
