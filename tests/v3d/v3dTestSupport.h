#pragma once
// The program's start list for the 3D tests (the sample session runs it),
// and the house sample read back into a model through the real readers.

#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Model/modFloor.h"
#include "Model/modViewerFile.h"
#include "Model/modWall.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spFilers.h"
#include "Persistence/spReader.h"
#include "Persistence/spStreams.h"
#include "Root/wObjects.h"
#include "Samples/smpSamples.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <tuple>
#include <vector>

namespace sy::test
{

inline TspFilerHierarchy*& Hierarchy()
{
    static TspFilerHierarchy* h = nullptr;
    return h;
}

class TV3dEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        Hierarchy() = &fHierarchy;
        fSession = std::make_unique<TSampleSession>(fHierarchy);
    }
    void TearDown() override
    {
        fSession.reset();
        Hierarchy() = nullptr;
        TUpdateLocks::DestroySingleton();
        TUpdateManager::DestroySingleton();
    }

private:
    TspFilerHierarchy fHierarchy;
    std::unique_ptr<TSampleSession> fSession;
};

struct TOpenedSample
{
    std::vector<std::unique_ptr<TObject>> Owned;
    TObject* Root = nullptr;
    ~TOpenedSample()
    {
        // children before their owners are gone: release in reverse
        while (!Owned.empty())
            Owned.pop_back();
    }
};

// The block stream of a sample, built once per program for each set of
// options: building is the dearest step, and every test reads its own copy.
inline const std::vector<uint8_t>& SampleStream(const TSampleOptions& options)
{
    using TKey = std::tuple<TSampleKind, bool, int, int, int>;
    static std::map<TKey, std::vector<uint8_t>> streams;
    const TKey key{options.Kind, options.Viewer, options.Walls, options.BricksPerWall, options.Blocks};
    auto it = streams.find(key);
    if (it == streams.end())
        it = streams.emplace(key, BuildSampleStream(options, *Hierarchy())).first;
    return it->second;
}

inline std::unique_ptr<TOpenedSample> OpenSample(const TSampleOptions& options)
{
    auto opened = std::make_unique<TOpenedSample>();
    std::vector<uint8_t> bytes = SampleStream(options);
    TspReader reader(std::make_unique<TspMemoryStream>(std::move(bytes)), "sample", Hierarchy());
    reader.Read();
    opened->Root = FindFileRoot(reader.GetRootObjects());
    for (TObject* o : reader.CreatedObjects())
    {
        auto* child = dynamic_cast<TwObject*>(o);
        if (!IsPartClaimed(o) && !(child && child->Holder()))
            opened->Owned.emplace_back(o);
    }
    return opened;
}

// Every object of class T below root (root included), depth first.
template <class T> void Collect(TObject* root, std::vector<T*>& out)
{
    if (auto* t = dynamic_cast<T*>(root))
        out.push_back(t);
    auto* object = dynamic_cast<TwObject*>(root);
    if (TwObjectList* children = object ? object->ChildrenIfAny() : nullptr)
        for (TwObject* child : children->Items())
            Collect<T>(child, out);
}

template <class T> std::vector<T*> CollectAll(TObject* root)
{
    std::vector<T*> out;
    Collect<T>(root, out);
    return out;
}

} // namespace sy::test
