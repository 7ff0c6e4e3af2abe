#pragma once
// The walls and shells a floor's rebuild asks for ahead of their use (see
// Root/wPrefetch.h): reached without a virtual call, from objects known to
// be alive.

#include "Model/modWall.h"
#include "Root/wPrefetch.h"

#include <typeinfo>

namespace sy
{

// The object as a wall, or none for another class.
inline TWall* AsExactWall(TObject* object) noexcept
{
    return object && &typeid(*object) == &typeid(TWall) ? static_cast<TWall*>(object) : nullptr;
}

// The wall's shell, without a virtual call.
inline const TgeoShell2D* ShellOfWall(TWall* wall) noexcept
{
    return wall ? wall->TWall::GetShell() : nullptr;
}

} // namespace sy
