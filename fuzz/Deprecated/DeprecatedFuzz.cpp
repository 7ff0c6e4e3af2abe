// Feeds any bytes through the reader with the filers of the model core and
// of the older polygon record: what is read is written again and freed.
// Nothing may crash, leak or allocate beyond what the payload holds.

#include "Deprecated/wPolygons.h"
#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Persistence/spReader.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spStreams.h"
#include "Persistence/spWriter.h"
#include "Root/wRoot.h"
#include "Root/wTimeStamps.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace sy;

namespace
{
TspFilerHierarchy& Hierarchy()
{
    static TspFilerHierarchy* hierarchy = []
    {
        TUpdateManager::Instance();
        TUpdateLocks::Instance();
        std::atexit(
            []
            {
                TUpdateLocks::DestroySingleton();
                TUpdateManager::DestroySingleton();
            });
        auto* h = new TspFilerHierarchy; // kept to program end with the registrations
        RegisterRoot(*h);
        RegisterDeprecated(*h);
        return h;
    }();
    return *hierarchy;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    TspFilerHierarchy& hierarchy = Hierarchy();
    TspReader reader(std::make_unique<TspMemoryStream>(std::vector<uint8_t>(data, data + size)), "fuzz",
                     &hierarchy);
    try
    {
        reader.Read();
    }
    catch (const std::exception&)
    {
        TwLockedTimeStamps::Instance().UnlockAll();
        return 0;
    }
    TwLockedTimeStamps::Instance().UnlockAll();
    std::vector<TObject*> created = reader.CreatedObjects();
    for (TObject* o : created)
        if (auto* p = dynamic_cast<TwPolygon*>(o); p && TspRefManager::Instance().IsRegistered(p))
        {
            TspMemoryStream out;
            TspStreamWriter writer(out, &hierarchy);
            writer.WriteObject(p);
            writer.Flush();
            TwIntRect r{};
            p->GetBounds(r);
        }
    // objects no list holds go, taking their children along; freed ones are
    // recognised by their registration, before any cast
    for (TObject* o : created)
        if (TspRefManager::Instance().IsRegistered(o))
            if (auto* w = dynamic_cast<TwObject*>(o); w && !w->Holder())
                TManagedObject::SafeFree(w);
    return 0;
}
