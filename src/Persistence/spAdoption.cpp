#include "Persistence/spAdoption.h"

#include "Persistence/spManagedObjects.h"
#include "Persistence/spNoDestroy.h"
#include "Utils/utlLongWork.h"

#include <unordered_map>

namespace sy
{

namespace
{

// part -> owner. Entries of managed parts end when the part leaves the
// registry; those of other parts when the read that created them ends.
class TspClaimTable : public TspDeletionObserver
{
public:
    void ObjectDeleted(TObject* object) override { fOwners.erase(object); }
    std::unordered_map<const TObject*, const TObject*> fOwners;
};

TspClaimTable& Claims()
{
    static TspNoDestroy<TspClaimTable> table;
    return table.Value;
}

} // namespace

bool ClaimPart(TObject* part, const TObject* owner)
{
    if (part == nullptr || part == owner || !TspRefManager::Instance().IsRegistered(part))
        return false;
    return Claims().fOwners.emplace(part, owner).second;
}

void DisownPart(const TObject* part)
{
    Claims().fOwners.erase(part);
}

const TObject* PartOwner(const TObject* part)
{
    const auto& owners = Claims().fOwners;
    auto it = owners.find(part);
    return it == owners.end() ? nullptr : it->second;
}

bool IsPartClaimed(const TObject* part)
{
    return PartOwner(part) != nullptr;
}

void FreePart(std::unique_ptr<TObject> part)
{
    if (!part)
        return;
    DisownPart(part.get());
    // a managed object leaves the registry in its own destructor
    if (CachedCast<TManagedObject>(part.get()) == nullptr)
        TspRefManager::Instance().Unregister(part.get());
    part.reset();
}

void SettleClaimedParts(const std::vector<TObject*>& created)
{
    TspRefManager& rm = TspRefManager::Instance();
    auto& owners = Claims().fOwners;
    if (owners.empty())
        return;
    for (TObject* o : created)
    {
        TutlLongWork::Step();
        if (!rm.IsRegistered(o) || owners.find(o) == owners.end())
            continue;
        if (CachedCast<TManagedObject>(o) != nullptr)
            continue;
        owners.erase(o);
        rm.Unregister(o);
    }
}

} // namespace sy
