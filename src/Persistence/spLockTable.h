#pragma once
// Exclusive locks of interactive owners (selections, object controllers,
// tools) on model objects. An owner's locks end together when it releases.

#include "Persistence/spIdMap.h"
#include "Persistence/spRefLists.h"
#include "Persistence/spRefManager.h"

#include <memory>

namespace sy
{

class TspExclusiveLock
{
public:
    explicit TspExclusiveLock(const TObject* owner) : fOwner(owner) {}
    const TObject* Owner() const noexcept { return fOwner; }

private:
    const TObject* fOwner;
};

struct TspObjectLock
{
    TspId ObjectId;
    TspExclusiveLock Lock;
};

class TspLockTable;

// An owner and the ids it has locked; its destruction unlocks them all in
// ascending id order.
class TspLockUser
{
public:
    TspLockUser(TspLockTable& table, const TObject* owner) : fTable(table), fOwner(owner) {}
    ~TspLockUser();
    TspLockUser(const TspLockUser&) = delete;
    TspLockUser& operator=(const TspLockUser&) = delete;

    void Add(TspId id) { fIds.Add(id); }

private:
    TspLockTable& fTable;
    const TObject* fOwner;
    TspRefTree fIds;
};

class TspLockTable
{
public:
    static TspLockTable& Instance();
    TspLockTable() = default;
    TspLockTable(const TspLockTable&) = delete;
    TspLockTable& operator=(const TspLockTable&) = delete;

    // The object, or null when it is locked already (by anyone) or null.
    TObject* LockObject(const TObject* owner, TObject* object);
    void ReleaseOwner(const TObject* owner);
    void Unlock(const TObject* object, const TObject* owner);
    bool IsLocked(const TObject* object) const;
    void UnlockId(TspId id, const TObject* owner);

private:
    TspIdMap<std::unique_ptr<TspObjectLock>> fLocks;
    TspIdMap<std::unique_ptr<TspLockUser>> fOwners;
};

} // namespace sy
