// Reads any bytes as a SAT text and dumps what was read: damaged text
// answers false, never a crash.
#include "Geometry3D/ACIS/satFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool registered = []
    {
        sy::RegisterSatEntities();
        std::atexit(sy::UnregisterSatEntities);
        return true;
    }();
    (void)registered;

    sy::TsatFile file;
    file.ReadFromText(std::string(reinterpret_cast<const char*>(data), size));
    std::vector<std::string> lines;
    file.Dump(lines);
    return 0;
}
