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
#include "Persistence/spWriter.h"
#include "Root/wObjects.h"

#include <cstdint>
#include <cstdio>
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

// Writes a model object with what it owns, anything else as itself.
inline void FuzzWriteTree(TspWriter& writer, TObject* o)
{
    if (auto* w = dynamic_cast<TwObject*>(o))
        w->WriteTree(writer);
    else
        writer.WriteObject(o);
}

// The round trip of a target that reads whole streams: the bytes read with
// every reader, each object no owner took handed to exercise, all of them
// written with write (each with what it owns) and that stream read again. A
// stream the readers refuse is no finding (they freed what they made); a
// written stream that does not read back is one: it aborts.
template <class Exercise, class Write>
void FuzzReadExerciseWriteBack(const uint8_t* data, size_t size, Exercise&& exercise, Write&& write)
{
    std::vector<std::unique_ptr<TObject>> objects;
    try
    {
        objects = FuzzReadOwned(std::vector<uint8_t>(data, data + size));
    }
    catch (const Exception&)
    {
        return;
    }
    for (auto& o : objects)
        exercise(o.get());
    TspMemoryStream out(0);
    {
        TspStreamWriter writer(out, &FuzzCoreStart());
        for (auto& o : objects)
            write(writer, o.get());
        writer.WriteReferenced(true);
        writer.Flush();
    }
    try
    {
        FuzzReadOwned(out.Memory()->Bytes());
    }
    catch (const Exception& e)
    {
        std::fprintf(stderr, "written stream does not read back: %s\n", e.what());
        std::abort();
    }
}

} // namespace sy
