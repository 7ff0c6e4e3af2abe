#include "Options/optObjects.h"

#include "Persistence/spRefManager.h"

namespace sy
{

void RegisterOptionObject(TObject* object)
{
    TspRefManager::Instance().Register(object);
}

void UnregisterOptionObject(TObject* object) noexcept
{
    // Called from destructors: an observer's failure must not escape them.
    try
    {
        TspRefManager::Instance().Unregister(object);
    }
    catch (...)
    {
    }
}

bool IsRegisteredObject(const TObject* object) noexcept
{
    return TspRefManager::Instance().IsRegistered(object);
}

} // namespace sy
