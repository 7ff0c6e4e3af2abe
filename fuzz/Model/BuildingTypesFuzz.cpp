// Feeds any bytes as "BuildingTypes.xml". Nothing may crash; every type
// found has a sort order in range and the list is sorted.

#include "Model/modSiteTypes.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

using namespace sy;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const char* element : {"BuildingType", "MaterialType"})
    {
        auto types = ParseSiteTypes(bytes, element);
        for (size_t i = 0; i < types.size(); ++i)
        {
            if (types[i].SortOrder < -2147483647)
                std::abort();
            if (i > 0 && types[i - 1].SortOrder > types[i].SortOrder)
                std::abort();
        }
    }
    return 0;
}
