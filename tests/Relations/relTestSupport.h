#pragma once
// The relations registered in a hierarchy of the test's own beside the
// building model, options in a fresh temporary folder, a fixed clock, a model
// with one site and one floor to put walls and rules into, and a rule class
// whose check the test decides.

#include "../Model/modTestSupport.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Relations/relRegistration.h"
#include "Relations/relRules.h"
#include "Root/wModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace sy::test
{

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
using TRead = TModelRead;

class RelationsTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        if (HasFatalFailure())
            return;
        RegisterRelations(Hierarchy);
        TwClassFactories::Register<TTestRule>();
        Hierarchy.RegisterReader(std::make_unique<TTestRuleReader>());
        Hierarchy.RegisterWriter(std::make_unique<TTestRuleWriter>());
    }
    void TearDown() override
    {
        Model.reset();
        SetMessageSink(PreviousSink);
        UnregisterRelations();
        ModelTest::TearDown();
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

    std::unique_ptr<TModel> Model;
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
