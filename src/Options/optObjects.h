#pragma once
// The option classes' use of the object registry: clusters, cluster nodes,
// bases and parameter objects are registered while they exist, and clients
// of notification clusters are asked for by their registration.

namespace sy
{

class TObject;

void RegisterOptionObject(TObject* object);
void UnregisterOptionObject(TObject* object) noexcept;
bool IsRegisteredObject(const TObject* object) noexcept;

} // namespace sy
