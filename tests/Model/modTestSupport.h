#pragma once
// The building model registered in a hierarchy of the test's own, the option
// hives in a fresh temporary folder (the presets of new walls come from
// "Common.Preset"), a fixed clock, and reads of hand-built byte vectors.

#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoLevels.h"
#include "Model/modModel.h"
#include "Model/modWall.h"
#include "Options/optClusters.h"
#include "Options/optEntries.h"
#include "Options/optHive.h"
#include "Options/optPresetOptions.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spManagedObjects.h"
#include "Persistence/spReader.h"
#include "Persistence/spRefManager.h"
#include "Persistence/spStreams.h"
#include "Persistence/spWriter.h"
#include "ProjectData/modProjectData.h"
#include "Root/wObjects.h"
#include "Root/wRoot.h"
#include "Root/wRootSeams.h"
#include "Utils/utlMessageSink.h"
#include "syBlockBytes.h"
#include "syModelBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace sy::test
{

// Records what the user would have been shown.
class TRecordingSink : public IMessageSink
{
public:
    void ShowMessage(const std::string& text) override { Texts.push_back(text); }
    std::vector<std::string> Texts;
};

// Every message about a subject, in order.
class TCodeLog : public TObject, public IObserver
{
    SY_CLASS(TCodeLog, TObject)
public:
    ~TCodeLog() override
    {
        if (TUpdateManager* um = TUpdateManager::Instance())
            um->RemoveObject(this);
    }
    void Update(TMessage* message) override { Codes.push_back(message->Code); }
    void Watch(TObject* subject) { TUpdateManager::Instance()->Subscribe(subject, this, false); }
    std::vector<uint32_t> Codes;
};

// What a read built: the objects nobody took, owned here (parts their owners
// took are not listed, so nothing is freed twice).
struct TModelRead
{
    std::vector<std::unique_ptr<TObject>> Objects;
    template <class T> std::vector<T*> All() const
    {
        std::vector<T*> r;
        for (const auto& o : Objects)
            if (auto* t = dynamic_cast<T*>(o.get()))
                r.push_back(t);
        return r;
    }
    template <class T> T* First() const
    {
        auto all = All<T>();
        return all.empty() ? nullptr : all.front();
    }
};

class ModelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/sy-model-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        Dir = made;
        THiveLocations::SetUserHive(Dir + "/user.reg");
        THiveLocations::SetMachineHive(Dir + "/machine.reg");
        THiveLocations::SetMachineHiveWritable(1);
        RegisterPersistence(Hierarchy);
        RegisterProjectData(Hierarchy);
        RegisterRoot(Hierarchy);
        RegisterGeoLevelFilers(Hierarchy);
        RegisterGeoInterlockFilers(Hierarchy);
        RegisterModel(Hierarchy);
        wRoot::SetClock([this] { return Clock; });
        wRoot::SetUserNameSource([] { return std::string("tester"); });
        PreviousSink = SetMessageSink(&Sink);
    }
    void TearDown() override
    {
        SetMessageSink(PreviousSink);
        UnregisterModel();
        UnregisterRoot();
        ReleaseProjectData();
        if (ToptAppBase::Exists())
        {
            ToptAppBase::Instance().WriteBack = false;
            ToptAppBase::ReleaseInstance();
        }
        THiveLocations::Reset();
        std::filesystem::remove_all(Dir);
    }

    static void SetPreset(const std::string& name, double value)
    {
        static_cast<ToptDoubleEntry*>(TPresetOptions::Instance().FindEntry(name))->Value = value;
    }
    static void SetPreset(const std::string& name, const std::string& value)
    {
        static_cast<ToptStringEntry*>(TPresetOptions::Instance().FindEntry(name))->Value = value;
    }

    TModelRead Read(const Bytes& bytes)
    {
        TspReader reader(std::make_unique<TspMemoryStream>(bytes.v), "test", &Hierarchy);
        reader.Read();
        TModelRead result;
        for (TObject* o : reader.CreatedObjects())
        {
            // parts and children belong to their owners
            auto* child = dynamic_cast<TwObject*>(o);
            if (!IsPartClaimed(o) && !(child && child->Holder()))
                result.Objects.emplace_back(o);
        }
        return result;
    }

    std::vector<uint8_t> Written(const std::vector<TObject*>& objects)
    {
        TspMemoryStream out(0);
        {
            TspStreamWriter writer(out, &Hierarchy);
            for (TObject* o : objects)
                writer.WriteObject(o);
            writer.Flush();
        }
        return out.Memory()->Bytes();
    }

    static uint32_t IdOf(const TObject* object) { return TspRefManager::Instance().GetId(object); }

    TspFilerHierarchy Hierarchy;
    std::string Dir;
    double Clock = 46000.5;
    TRecordingSink Sink;
    IMessageSink* PreviousSink = nullptr;
};

// Program end as the start-up list does it: the update manager goes last.
class TModelEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        TUpdateLocks::DestroySingleton();
        TUpdateManager::DestroySingleton();
    }
};

} // namespace sy::test
