#include "Options/optObjects.h"

#include <set>

namespace sy
{

// Temporary until the object registry lands.
static std::set<const TObject*>& Objects()
{
    static std::set<const TObject*> objects;
    return objects;
}

void RegisterOptionObject(TObject* object)
{
    Objects().insert(object);
}

void UnregisterOptionObject(TObject* object) noexcept
{
    Objects().erase(object);
}

bool IsRegisteredObject(const TObject* object) noexcept
{
    return Objects().count(object) != 0;
}

} // namespace sy
