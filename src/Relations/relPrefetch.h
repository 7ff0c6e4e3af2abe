#pragma once
// A wall and its shell reached without a virtual call: the relations ask
// for them at every joint of a floor's rebuild (and ahead of their use,
// see Utils/utlPrefetch.h). A call through the shell bearer's interface
// first reads the interface's table pointer, a line of the wall that
// nothing else needs and a cold one in a large floor; the function that
// answers is the same.

#include "Model/modWall.h"
#include "Utils/utlPrefetch.h"

#include <typeinfo>

namespace sy
{

// The object as a wall, or none for another class.
inline TWall* AsExactWall(TObject* object) noexcept
{
    return object && &typeid(*object) == &typeid(TWall) ? static_cast<TWall*>(object) : nullptr;
}

// The wall's shell, without a virtual call.
inline TgeoShell2D* ShellOfWall(TWall* wall) noexcept
{
    return wall ? wall->TWall::GetShell() : nullptr;
}

} // namespace sy
