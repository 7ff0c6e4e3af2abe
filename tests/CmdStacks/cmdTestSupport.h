/*
 * Gives each test a fresh set of global registries and removes them again, so that no test sees
 * the classes, options or triggers of another. SetUp registers rights, root and classes before the
 * command stacks, and TearDown starts with the command stacks and works back. Tests build trees
 * with AttachedModel and AddChild and end with ReleaseModel, which takes the model off the
 * document before either is freed. The update singletons outlast the single tests and go only in
 * the environment's TearDown.
 */
#pragma once
// A model on a document whose command stack is the real one, the option
// root in a temporary folder, and a plain model class.

#include "CmdStacks/cmdStacks.h"
#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Options/optAccessControls.h"
#include "Options/optHive.h"
#include "Options/optTranslation.h"
#include "Persistence/spFilers.h"
#include "Root/wModel.h"
#include "Root/wRoot.h"
#include "Users/usrRights.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace sy::test
{

class TPlainObject : public TwObject
{
    SY_CLASS(TPlainObject, TwObject)
public:
    void AssignFrom(TwObject* source) override
    {
        // A source of a foreign class, or null, fails the cast and leaves Value as it is. A
        // TDerivedObject passes.
        if (auto* s = dynamic_cast<TPlainObject*>(source))
            Value = s->Value;
    }
    int Value = 0;
};

// Adds nothing but a class of its own, which is enough to tell a lookup by exact class from one
// that accepts subclasses.
class TDerivedObject : public TPlainObject
{
    SY_CLASS(TDerivedObject, TPlainObject)
};

// A document as the model sees it, with the real command stack.
class TStackDocument : public TObject, public IwDocument, public IObserver
{
    SY_CLASS(TStackDocument, TObject)
public:
    ~TStackDocument() override
    {
        // The manager may already have been destroyed when a document goes, so its instance is
        // checked first.
        if (TUpdateManager* um = TUpdateManager::Instance())
            um->RemoveObject(this);
    }
    TObject* GetObserverObject() override { return this; }
    IwCommandStack* GetCommandStack() override { return &Stack; }
    IwFoilFolder* GetFoilFolder() override { return nullptr; }
    TObject* GetMaterialDatabase() override { return nullptr; }
    void Update(TMessage*) override {}
    TcmdStack Stack;
};

class CmdFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Must be a writable array, because mkdtemp replaces the six X characters in place.
        char pattern[] = "/tmp/sy-cmd-XXXXXX";
        const char* made = mkdtemp(pattern);
        ASSERT_NE(made, nullptr);
        Dir = made;
        // Both hives point into the temporary folder, so the tests neither read nor change the
        // settings of the machine they run on.
        THiveLocations::SetUserHive(Dir + "/user.reg");
        THiveLocations::SetMachineHive(Dir + "/machine.reg");
        RegisterUserRights();
        RegisterProgramUserRights();
        RegisterAnonymousAccessControl();
        RegisterProgramAccessControls();
        RegisterRoot(Hierarchy);
        TwClassFactories::Register<TPlainObject>();
        TwClassFactories::Register<TDerivedObject>();
        // The lambda reads the member on each call, so a test moves the time simply by assigning
        // to Clock.
        wRoot::SetClock([this] { return Clock; });
        wRoot::SetUserNameSource([] { return std::string("tester"); });
        RegisterCmdStacks();
    }
    void TearDown() override
    {
        UnregisterCmdStacks();
        UnregisterRoot();
        TModelTransitionTriggers::ReleaseInstance();
        if (ToptAppBase::Exists())
        {
            // Switched off before the release so that the options are not written back. Asking
            // Exists first avoids creating the instance only to destroy it.
            ToptAppBase::Instance().WriteBack = false;
            ToptAppBase::ReleaseInstance();
        }
        TAccessControls::ReleaseInstance();
        UnregisterUserRights();
        if (ToptTranslation::Exists())
            ToptTranslation::ReleaseInstance();
        THiveLocations::Reset();
        std::filesystem::remove_all(Dir);
    }

    // A model attached to a document with the real command stack.
    TModel& AttachedModel()
    {
        Document = std::make_unique<TStackDocument>();
        Model = wCreate<TModel>();
        Model->SetDocument(Document.get());
        return *Model;
    }
    TPlainObject* AddChild(TwObject& owner, int value = 0)
    {
        auto child = wCreate<TPlainObject>();
        child->Value = value;
        TPlainObject* raw = child.get();
        // The owner takes the child over. The returned pointer is valid only until the child is
        // deleted or its owner is freed.
        owner.GetChildren().Add(child.release());
        return raw;
    }
    void ReleaseModel()
    {
        // Detaching comes first, since the model holds a plain pointer to the document. Calling
        // this without a model does no harm.
        if (Model)
            Model->SetDocument(nullptr);
        Model.reset();
        Document.reset();
    }

    std::string Dir;
    TspFilerHierarchy Hierarchy;
    double Clock = 46000.25;
    std::unique_ptr<TStackDocument> Document;
    std::unique_ptr<TModel> Model;
};

class TCmdEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        TUpdateLocks::DestroySingleton();
        TUpdateManager::DestroySingleton();
    }
};

} // namespace sy::test
