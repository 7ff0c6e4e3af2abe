// Feeds any bytes as a block stream to the readers of "PARAM" and "PARAMS".
// Nothing may crash or leak; a parameter is owned by one list at most, and
// what no list took is freed here, as the opener frees it.

#include "Persistence/spAdoption.h"
#include "Persistence/spReader.h"
#include "Persistence/spRefManager.h"
#include "Persistence/utlParams.h"

#include <cstdint>
#include <memory>
#include <vector>

using namespace sy;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static TspFilerHierarchy* hierarchy = []
    {
        static TspFilerHierarchy h;
        RegisterParamFilers(h);
        return &h;
    }();
    try
    {
        TspReader reader(std::make_unique<TspMemoryStream>(std::vector<uint8_t>(data, data + size)), "fuzz",
                         hierarchy);
        reader.Read(false);
        reader.GetRootObjects();
        TspRefManager& rm = TspRefManager::Instance();
        std::vector<TObject*> unowned;
        for (TObject* o : reader.CreatedObjects())
            if (rm.IsRegistered(o) && !IsPartClaimed(o))
                unowned.push_back(o);
        for (TObject* o : unowned)
            if (rm.IsRegistered(o))
                std::unique_ptr<TObject> owned(o);
    }
    catch (const Exception&)
    {
        // the reader has freed what it created
    }
    return 0;
}
