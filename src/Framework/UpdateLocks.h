#pragma once
// The global, nesting update lock. Bulk changes are bracketed by
// TUpdateLocks::BeginUpdate/EndUpdate; objects that defer expensive work
// during a bulk change (rule evaluation, redraws, renumbering, selection
// refreshes) register as lockables with a priority and are called when the
// first level is taken (highest priority value first) and when the last level
// is released (lowest priority value first). Suspension is a second level that
// additionally stops the few lockables that can be suspended, for the time a
// plan file is read. Everything runs on the UI thread.

#include "Utils/utlRtti.h"

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_map>
#include <vector>

namespace sy
{

// What the global lock calls on its lockables.
class IUpdateLockable
{
public:
    virtual ~IUpdateLockable() = default;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    virtual std::int32_t GetId() = 0;
};

// Offered by the lockables that stop working altogether while suspended.
class IUpdateSuspendable
{
public:
    virtual ~IUpdateSuspendable() = default;
    virtual void Suspend() = 0;
    virtual void Resume() = 0;
};

// Base of lockable objects: an id and a lock count of their own. Descendants
// override BeginUpdate/EndUpdate, usually calling Lock/Unlock there and doing
// their deferred work on the transitions from and to 0.
class TUpdateLockable : public TObject, public IUpdateLockable
{
    SY_CLASS(TUpdateLockable, TObject)

    explicit TUpdateLockable(std::int32_t id = 0) : fId(id) {}
    TUpdateLockable(const TUpdateLockable&) = delete;
    TUpdateLockable& operator=(const TUpdateLockable&) = delete;
    // Unregisters from the global lock when it exists (never creates it).
    ~TUpdateLockable() override;

    void BeginUpdate() override {}
    void EndUpdate() override {}
    std::int32_t GetId() override { return fId; }

    void Lock() { ++fLockCount; }
    // Decrements in any case; a count that was not above 0 fails the
    // invariant "<ClassName> invariant: fLockCount >= 0".
    void Unlock();
    bool IsLocked() const noexcept { return fLockCount > 0; }
    std::int32_t LockCount() const noexcept { return fLockCount; }

private:
    std::int32_t fId;
    std::int32_t fLockCount = 0;
};

// One registration with the global lock. The lockable is not owned; it is
// cleared when the registration is marked dead.
class TUpdateLock : public TObject
{
    SY_CLASS(TUpdateLock, TObject)

    TUpdateLock(IUpdateLockable* lockable, std::int32_t priority) : fLockable(lockable), fPriority(priority)
    {
    }

    IUpdateLockable* Lockable() const noexcept { return fLockable; }
    std::int32_t Priority() const noexcept { return fPriority; }
    bool IsDead() const noexcept { return fLockable == nullptr; }
    void MarkDead() noexcept { fLockable = nullptr; }

private:
    IUpdateLockable* fLockable;
    std::int32_t fPriority;
};

class TUpdateLocks : public TObject
{
    SY_CLASS(TUpdateLocks, TObject)

    // The singleton, created on first use.
    static TUpdateLocks* Instance();
    // Clears the singleton and destroys it (program end).
    static void DestroySingleton();

    TUpdateLocks() = default;
    TUpdateLocks(const TUpdateLocks&) = delete;
    TUpdateLocks& operator=(const TUpdateLocks&) = delete;
    // Destroying the lock while it is still the singleton is a contract
    // violation: only DestroySingleton may do it.
    ~TUpdateLocks() override;

    void Register(IUpdateLockable* lockable, std::int32_t priority);
    void Unregister(IUpdateLockable* lockable);

    void BeginUpdate();
    void EndUpdate();
    bool IsLocked() const noexcept { return fLockCount > 0; }

    void BeginSuspend();
    void EndSuspend();
    bool IsSuspended() const noexcept { return fSuspendCount > 0; }

    // Nothing raises the deferral count; kept for the callers that ask.
    bool IsDeferred() const noexcept { return fDeferCount > 0; }

    // Registrations in ascending priority, dead ones included until purged.
    // GetLock walks to its index: for looking at, not for loops over many.
    int Count() const noexcept { return static_cast<int>(fLocks.size()); }
    TUpdateLock* GetLock(int index) const noexcept;

private:
    // Priority first; equal priorities in registration order.
    struct TLockKey
    {
        std::int32_t Priority;
        std::uint64_t Sequence;
        bool operator<(const TLockKey& other) const noexcept
        {
            return Priority != other.Priority ? Priority < other.Priority : Sequence < other.Sequence;
        }
    };
    using TLockMap = std::map<TLockKey, std::unique_ptr<TUpdateLock>>;
    // Where each lockable's live registrations are: registering and
    // unregistering take logarithmic time, also with tens of thousands of
    // floors each registering its relations.
    using TLockIndex = std::unordered_multimap<IUpdateLockable*, TLockKey>;

    class TWalk;
    std::vector<TUpdateLock*> Snapshot() const;
    void File(TLockKey key, std::unique_ptr<TUpdateLock> lock);
    void CallBeginUpdates();
    void Release();
    void PurgeDead();

    TLockMap fLocks;
    TLockIndex fFiled;
    std::uint64_t fNextSequence = 0;
    // Registrations marked dead while a walk ran; removed when it ends.
    std::vector<TLockKey> fDead;
    // Registrations made while the lock is being released; they join fLocks
    // when the outermost release ends, without being called.
    std::unique_ptr<TLockMap> fReleaseList;
    TLockIndex fMadeInRelease;
    int fReleaseDepth = 0;
    // Walks over the registrations in progress; while any runs, Unregister
    // only marks registrations dead so that the walk's snapshot stays valid.
    int fWalkDepth = 0;
    // True while the first level's BeginUpdate calls run: a lockable
    // registered from one of them is locked at once like the others.
    bool fTakingLock = false;
    std::int32_t fLockCount = 0;
    std::int32_t fSuspendCount = 0;
    std::int32_t fDeferCount = 0;
    bool fHasDeadLocks = false;
};

// Removes a lockable from the global lock when the lock exists.
void UnregisterLockable(IUpdateLockable* lockable);

// A global counter that edit fields raise and lower in pairs while they hold
// the keyboard focus.
class TLockedFocus : public TObject
{
    SY_CLASS(TLockedFocus, TObject)

    static TLockedFocus* Instance();
    static void DestroySingleton();

    TLockedFocus() = default;
    TLockedFocus(const TLockedFocus&) = delete;
    TLockedFocus& operator=(const TLockedFocus&) = delete;
    ~TLockedFocus() override;

    void Lock() { ++fCount; }
    // Decrements in any case; fails an assertion when the count was not above 0.
    void Unlock();
    bool IsLocked() const noexcept { return fCount > 0; }

private:
    std::int32_t fCount = 0;
};

} // namespace sy
