#pragma once
// The core's start list as the program runs it, registered once for a fuzz
// run: every reader the program has reads the input, with the program's own
// registrations. Option hives point nowhere, so no option file of the
// machine is read or written. At exit the list is released before the
// singletons it made are destroyed as statics: their slots are made first,
// the handler registered after them runs before their destruction.

#include "App/syStartModules.h"
#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Model/Segments/sgmBrickCuts.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmJointSystems.h"
#include "Options/optClusters.h"
#include "Options/optHive.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spFilers.h"
#include "Persistence/spReader.h"
#include "Persistence/spStreams.h"
#include "Root/wObjects.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace sy
{

inline TspFilerHierarchy& FuzzCoreStart()
{
    static TspFilerHierarchy* filers = []
    {
        THiveLocations::SetUserHive("/nonexistent/sy-fuzz/user.reg");
        THiveLocations::SetMachineHive("/nonexistent/sy-fuzz/machine.reg");
        THiveLocations::SetMachineHiveWritable(0);
        TUpdateManager::Instance();
        TUpdateLocks::Instance();
        TsgmBrickUpdaterList::Exists();
        TsgmBrickCutDetermination::Exists();
        TsgmJointSystems::Exists();
        static auto* hierarchy = new TspFilerHierarchy;
        static auto* start = new TStartList;
        BuildCoreStartList(*start, *hierarchy);
        start->Register();
        std::atexit(
            []
            {
                if (ToptAppBase::Exists())
                    ToptAppBase::Instance().WriteBack = false;
                start->Release();
                TUpdateLocks::DestroySingleton();
                TUpdateManager::DestroySingleton();
            });
        return hierarchy;
    }();
    return *filers;
}

// Reads the bytes with every reader of the program; the objects no owner
// took (neither a claimed part nor a child its parent holds) belong to the
// caller. A failed read frees what it made and throws.
inline std::vector<std::unique_ptr<TObject>> FuzzReadOwned(std::vector<uint8_t> bytes)
{
    TspReader reader(std::make_unique<TspMemoryStream>(std::move(bytes)), "fuzz", &FuzzCoreStart());
    reader.Read(false);
    std::vector<std::unique_ptr<TObject>> owned;
    for (TObject* o : reader.CreatedObjects())
    {
        auto* child = dynamic_cast<TwObject*>(o);
        if (!IsPartClaimed(o) && !(child && child->Holder()))
            owned.emplace_back(o);
    }
    return owned;
}

} // namespace sy
