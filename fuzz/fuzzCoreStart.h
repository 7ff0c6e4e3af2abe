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
#include "Persistence/spFilers.h"

#include <cstdlib>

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

} // namespace sy
