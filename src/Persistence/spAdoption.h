#pragma once
// Adoption of parts named by reference blocks.
//
// A reader that takes a part (a level, a layer list, a state, a role, an
// attribute, a contact ...) from a reference block hands it to its owner
// through these functions. A plan file is outside data: a hostile one can name
// one object from two owners, or from an owner and as a root. Every part
// taken here has exactly one owner, is freed exactly once, and a part that
// is replaced is freed by the replacement.
//
// The claim table records which owner holds which part. A managed object
// keeps its claim until it leaves the object registry (its destruction); any
// other part is taken out of the registry when the read that created it ends,
// because from then on it is plain memory of its owner and nothing may look
// it up by id. The reader's clean-up after a failed read leaves claimed parts
// to their owners.

#include "Framework/CachedCasts.h"
#include "Persistence/spRefManager.h"
#include "Utils/utlRtti.h"

#include <memory>
#include <vector>

namespace sy
{

// Records that owner holds part. False, and nothing recorded, when the part
// is null, is not registered (it did not come from a read or has been
// freed), is the owner itself, or is held by an owner already (the same
// owner included: one part never sits in two places of one owner).
bool ClaimPart(TObject* part, const TObject* owner);
// Ends the claim on part (a part handed to another owner by code, or freed by
// its owner outside a read). Nothing for a part that is not claimed.
void DisownPart(const TObject* part);
// The owner that holds part, or null.
const TObject* PartOwner(const TObject* part);
bool IsPartClaimed(const TObject* part);

// Frees a part its owner gives up: the claim ends and the part leaves the
// registry before it is destroyed.
void FreePart(std::unique_ptr<TObject> part);
template <class T> void FreePart(std::unique_ptr<T> part)
{
    FreePart(std::unique_ptr<TObject>(part.release()));
}

// Called by the reader at the end of every read (success or failure) with
// the objects it created: claimed parts that are not managed objects leave
// the registry and the claim table.
void SettleClaimedParts(const std::vector<TObject*>& created);

// The candidate from a reference block becomes the part in slot.
// - Not a T, or claimed already: false (the block fails), the slot unchanged.
// - The part the slot holds already: true, nothing happens.
// - Otherwise the slot takes it and the part it held is freed.
// Null: false; a reader for which "no part" is valid resets the slot itself.
template <class T> bool AdoptPart(TObject* candidate, const TObject* owner, std::unique_ptr<T>& slot)
{
    if (candidate == nullptr)
        return false;
    if (candidate == static_cast<TObject*>(slot.get()))
        return true;
    T* part = CachedCast<T>(candidate);
    if (part == nullptr || !ClaimPart(candidate, owner))
        return false;
    std::unique_ptr<T> old = std::move(slot);
    slot.reset(part);
    if (old)
        FreePart(std::move(old));
    return true;
}

// For owners with containers of their own: the candidate as a T claimed for
// owner, or null (not a T, or claimed already). The caller stores it at once.
template <class T> T* ClaimPartAs(TObject* candidate, const TObject* owner)
{
    T* part = CachedCast<T>(candidate);
    if (part == nullptr || !ClaimPart(candidate, owner))
        return nullptr;
    return part;
}

// The candidate becomes the last part of an owning list. Not a T, or
// claimed already (by this owner too): false, the list unchanged.
template <class T> bool AdoptListPart(TObject* candidate, const TObject* owner, std::vector<std::unique_ptr<T>>& list)
{
    T* part = ClaimPartAs<T>(candidate, owner);
    if (part == nullptr)
        return false;
    list.emplace_back(part);
    return true;
}

} // namespace sy
