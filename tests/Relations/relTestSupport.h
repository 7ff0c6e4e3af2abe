#pragma once
// The relations registered in a hierarchy of the test's own beside the
// building model, options in a fresh temporary folder, a fixed clock, a model
// with one site and one floor to put walls and rules into, and a rule class
// whose check the test decides.

#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoLevels.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/modFloor.h"
#include "Model/modModel.h"
#include "Model/modSite.h"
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
#include "Relations/relRegistration.h"
#include "Relations/relRules.h"
#include "Root/wModel.h"
#include "Root/wObjects.h"
#include "Root/wRoot.h"
#include "Root/wRootSeams.h"
#include "Utils/utlMessageSink.h"
#include "syBlockBytes.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace sy::test
{

class TRecordingSink : public IMessageSink
{
public:
    void ShowMessage(const std::string& text) override { Texts.push_back(text); }
    std::vector<std::string> Texts;
};

struct TReleaseLog
{
    int Count = 0;
    bool Still = false;
    TObject* Cause = nullptr;
};

// A rule whose check answers what the test sets; it counts what was done to
// it and can be told to leave on a message.
class TTestRule : public TrelRule
{
    SY_CLASS(TTestRule, TrelRule)
public:
    bool CheckAnswer = true;
    int Applied = 0;
    int Released = 0;
    bool LastStillComplete = false;
    TObject* LastCause = nullptr;
    int Priority = 0;
    // message code that makes the rule remove itself (0: none)
    uint32_t RemoveOn = 0;
    // message code that makes the rule evaluate itself (0: none)
    uint32_t EvaluateOn = 0;
    // the object whose change the rule announces while applying
    TwObject* TouchOnApply = nullptr;

    bool Check() override { return CheckAnswer; }
    void Apply(TObject* cause) override
    {
        ++Applied;
        LastCause = cause;
        if (TouchOnApply)
            TouchOnApply->Notify(0x30000000);
    }
    // what the last release was told, kept beyond the rule's life
    static inline TReleaseLog ReleaseLog;

    void Release(TObject* cause, bool stillComplete) override
    {
        ++ReleaseLog.Count;
        ReleaseLog.Still = stillComplete;
        ReleaseLog.Cause = cause;
        ++Released;
        LastCause = cause;
        LastStillComplete = stillComplete;
    }
    int GetRulePriority() override { return Priority; }
    void ReceiveMessage(TMessage* message) override
    {
        TrelRule::ReceiveMessage(message);
        if (!message || message->Subject == TrelRuleLocks::InstanceIfAny() || IsLeaving())
            return;
        if (RemoveOn && message->Code == RemoveOn)
            Remove(this, message->Subject);
        else if (EvaluateOn && message->Code == EvaluateOn)
        {
            Evaluate(this, message->Subject);
            // the rule must still be readable after its own evaluation
            LastCause = message->Subject;
        }
    }
};

class TTestRuleReader : public TrelRuleReader
{
    SY_CLASS(TTestRuleReader, TrelRuleReader)
public:
    TTestRuleReader() : TrelRuleReader(TTestRule::StaticClass(), "TEST_RULE", 1, 0) {}
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TTestRuleWriter : public TrelRuleWriter
{
    SY_CLASS(TTestRuleWriter, TrelRuleWriter)
public:
    TTestRuleWriter() : TrelRuleWriter(TTestRule::StaticClass(), "TEST_RULE", 1, 0) {}
    void Write(TObject*) override {}
};

// What a read built: the objects nobody took, owned here.
struct TRead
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

class RelationsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/sy-rel-XXXXXX";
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
        RegisterRelations(Hierarchy);
        TwClassFactories::Register<TTestRule>();
        Hierarchy.RegisterReader(std::make_unique<TTestRuleReader>());
        Hierarchy.RegisterWriter(std::make_unique<TTestRuleWriter>());
        wRoot::SetClock([this] { return Clock; });
        wRoot::SetUserNameSource([] { return std::string("tester"); });
        PreviousSink = SetMessageSink(&Sink);
    }
    void TearDown() override
    {
        Model.reset();
        SetMessageSink(PreviousSink);
        UnregisterRelations();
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

    // A model with one site and one floor, all in the model.
    TFloor* MakeFloor()
    {
        Model = wCreate<TModel>();
        auto site = wCreate<TSite>();
        TSite* s = site.get();
        Model->GetChildren().Add(site.release());
        auto floor = wCreate<TFloor>();
        floor->SetIdent("EG");
        TFloor* f = floor.get();
        s->GetChildren().Add(floor.release());
        return f;
    }

    // Another floor of the same site.
    TFloor* AddFloor(const std::string& ident)
    {
        auto* site = static_cast<TSite*>(Model->GetChildren().GetItem(0));
        auto floor = wCreate<TFloor>();
        floor->SetIdent(ident);
        TFloor* f = floor.get();
        site->GetChildren().Add(floor.release());
        return f;
    }

    static TWall* AddWall(TFloor& floor, const std::string& ident, double x0, double y0, double x1, double y1,
                          double thickness, double height = 2.5)
    {
        auto wall = wCreate<TWall>();
        wall->SetIdent(ident);
        wall->GetPosition().SetThickness(thickness);
        wall->GetPosition().SetBasePoint(0, x0, y0);
        wall->GetPosition().SetBasePoint(1, x1, y1);
        wall->RebuildShell();
        wall->GetShell()->SetHeight(height);
        wall->GetShell()->UpdateElevationOutline();
        TWall* raw = wall.get();
        floor.GetChildren().Add(wall.release());
        return raw;
    }

    // A new rule on the objects, inserted into the owner (which evaluates
    // it); none when it left the model at once.
    static TTestRule* InsertRule(TwObject& owner, std::vector<TwObject*> objects, bool check = true)
    {
        auto rule = wCreate<TTestRule>();
        rule->CheckAnswer = check;
        for (TwObject* o : objects)
            rule->AddObject(o);
        TwReference* ref = rule->GetReference();
        rule.release()->InsertInto(&owner);
        auto* alive = static_cast<TTestRule*>(ReferencedObject(ref));
        ReleaseObjectReference(ref);
        return alive;
    }

    TRead Read(const Bytes& bytes)
    {
        TspReader reader(std::make_unique<TspMemoryStream>(bytes.v), "test", &Hierarchy);
        reader.Read();
        TRead result;
        for (TObject* o : reader.CreatedObjects())
        {
            auto* child = dynamic_cast<TwObject*>(o);
            if (!(child && child->Holder()))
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

    TspFilerHierarchy Hierarchy;
    std::unique_ptr<TModel> Model;
    std::string Dir;
    double Clock = 46000.5;
    TRecordingSink Sink;
    IMessageSink* PreviousSink = nullptr;
};

// Program end as the start-up list does it: the update manager goes last.
class TRelationsEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        TUpdateLocks::DestroySingleton();
        TUpdateManager::DestroySingleton();
    }
};

} // namespace sy::test
