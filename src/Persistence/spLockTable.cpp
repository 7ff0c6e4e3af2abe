/*
 * Keeps at most one exclusive lock per registry id and, for each owner, a record of the ids it has
 * locked. LockObject fills both tables, and an owner that already holds the lock is refused like
 * anyone else. ReleaseOwner destroys the owner's record, whose destructor hands its ids back to
 * UnlockId.
 */
#include "Persistence/spLockTable.h"

#include "Persistence/spNoDestroy.h"

namespace sy
{

namespace
{
uint64_t KeyOf(const TObject* o) noexcept
{
    // objects are at least one pointer apart
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(o)) >> 3;
}
} // namespace

TspLockUser::~TspLockUser()
{
    TspRefList ids;
    fIds.ToList(ids);
    for (TspId id : ids.Ids())
        fTable.UnlockId(id, fOwner);
}

TspLockTable& TspLockTable::Instance()
{
    static TspNoDestroy<TspLockTable> instance;
    return instance.Value;
}

TObject* TspLockTable::LockObject(const TObject* owner, TObject* object)
{
    // A lock needs an id: null and unregistered objects are never locked.
    const TspId id = TspRefManager::Instance().GetId(object);
    if (id == 0 || fLocks.Contains(id))
        return nullptr;
    fLocks.Put(id, std::make_unique<TspObjectLock>(TspObjectLock{id, TspExclusiveLock(owner)}));
    auto* user = fOwners.Find(KeyOf(owner));
    if (!user)
    {
        fOwners.Put(KeyOf(owner), std::make_unique<TspLockUser>(*this, owner));
        user = fOwners.Find(KeyOf(owner));
    }
    (*user)->Add(id);
    return object;
}

void TspLockTable::ReleaseOwner(const TObject* owner)
{
    std::unique_ptr<TspLockUser> user;
    if (fOwners.Remove(KeyOf(owner), &user))
        user.reset();
}

void TspLockTable::UnlockId(TspId id, const TObject* owner)
{
    auto* lock = fLocks.Find(id);
    // The owner's record keeps an id even after Unlock, and another owner may have locked the
    // object since; comparing the owner leaves that newer lock in place.
    if (lock && (*lock)->Lock.Owner() == owner)
        fLocks.Remove(id);
}

void TspLockTable::Unlock(const TObject* object, const TObject* owner)
{
    UnlockId(TspRefManager::Instance().GetId(object), owner);
}

bool TspLockTable::IsLocked(const TObject* object) const
{
    const TspId id = TspRefManager::Instance().GetId(object);
    return id != 0 && fLocks.Contains(id);
}

} // namespace sy
