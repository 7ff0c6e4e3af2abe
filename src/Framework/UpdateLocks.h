#pragma once
// The global, nesting update lock. Bulk changes are bracketed by
// TUpdateLocks::BeginUpdate/EndUpdate; objects that defer expensive work
// during a bulk change (rule evaluation, redraws, renumbering, selection
// refreshes) register as lockables with a priority and are called when the
// first level is taken (highest priority value first) and when the last level
// is released (lowest priority value first). Suspension is a second level that
// additionally stops the few lockables that can be suspended, for the time a
// plan file is read. Everything runs on the UI thread.

#include "Framework/AddressMap.h"
#include "Utils/utlRtti.h"

#include <cstddef>
#include <cstdint>
#include <memory>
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
    friend class TUpdateLocks;

    IUpdateLockable* fLockable;
    std::int32_t fPriority;
    // The lock table's bookkeeping: the place in its list, and the same
    // lockable's registration filed before this one in order (a lockable
    // registered twice).
    std::uint32_t fPlace = 0;
    TUpdateLock* fEarlier = nullptr;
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
    int Count() const noexcept { return static_cast<int>(fCount); }
    TUpdateLock* GetLock(int index) const noexcept;

private:
    // The registrations of one priority in registration order, with holes
    // where registrations left, closed up once the holes outnumber the rest.
    // The registrations are allocated one by one, so that the pointers of a
    // walk's snapshot stay valid while the lists grow.
    struct TBand
    {
        std::int32_t Priority = 0;
        std::vector<std::unique_ptr<TUpdateLock>> Locks;
        std::size_t Holes = 0;
    };
    // The registrations of the lockables made while the lock is released,
    // in registration order, with holes where they left again; each
    // lockable's registrations chained through fEarlier.
    struct TReleaseList
    {
        std::vector<std::unique_ptr<TUpdateLock>> Locks;
        TAddressMap<TUpdateLock> ByLockable;
    };

    class TWalk;
    std::vector<TUpdateLock*> Snapshot() const;
    void File(std::unique_ptr<TUpdateLock> lock);
    TBand& BandOf(std::int32_t priority);
    void Remove(TUpdateLock* lock);
    static void CloseUp(TBand& band);
    void CallBeginUpdates();
    void Release();
    void PurgeDead();

    // Ascending by priority: a handful of bands, one per priority in use.
    std::vector<TBand> fBands;
    // Each lockable's registration filed last in order (the one Unregister
    // takes), the earlier ones chained behind it: registering and
    // unregistering take constant time, also with tens of thousands of
    // floors each registering its relations.
    TAddressMap<TUpdateLock> fFiled;
    std::size_t fCount = 0;
    // Registrations marked dead while the lock was held or a walk ran;
    // removed when the outermost walk ends.
    std::vector<TUpdateLock*> fDead;
    // Registrations made while the lock is being released; they join the
    // bands when the outermost release ends, without being called.
    TReleaseList fReleaseList;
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
