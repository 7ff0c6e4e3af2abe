#include "Platform/pltMemory.h"

#include "Utils/utlSanitizers.h"

#include <fstream>
#include <string>

#ifdef SY_ADDRESS_SANITIZER
#include <sanitizer/allocator_interface.h>
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace sy
{

void pltGiveBackFreedMemory()
{
#ifdef SY_ADDRESS_SANITIZER
    // the sanitizer's heap holds freed blocks apart for a while, then keeps them as glibc's does
    __sanitizer_purge_allocator();
#elif defined(__GLIBC__)
    malloc_trim(0);
#endif
}

int64_t pltResidentBytes()
{
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stoll(line.substr(6)) * 1024;
    return -1;
}

} // namespace sy
