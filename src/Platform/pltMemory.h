#pragma once
// Memory a closed document freed, given back to the system. The heap keeps
// what is freed for the next allocations: after a large floor is closed the
// program would go on holding the hundreds of megabytes its model and views
// took, although nothing uses them.

#include <cstdint>

namespace sy
{

// Returns the free memory the heap holds to the system.
void pltGiveBackFreedMemory();

// The program's resident memory in bytes (VmRSS); -1 when unknown.
int64_t pltResidentBytes();

} // namespace sy
