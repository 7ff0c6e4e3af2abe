/*
 * Stands in for the document side of the model core so that tests can run it by itself. The fakes
 * note messages, insertions, deletions and changes in public vectors and counters, which tests
 * read afterwards. The fake document hands out the addresses of its own log, stack and foil
 * folder, so it has to outlive a model attached to it. The fixture registers the root module and a
 * small test class in its own hierarchy and turns hand-built bytes into objects through it.
 */
#pragma once
// Fakes of the layers above the model core (document, command stack, foil
// folder), small model classes, and a reader over hand-built byte vectors.

#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Persistence/spReader.h"
#include "Persistence/spStreams.h"
#include "Root/wModel.h"
#include "Root/wRelations.h"
#include "Root/wRoot.h"
#include "syBlockBytes.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sy::test
{

// Records every message the document hears, as (subject, code).
class TMessageLog : public TObject, public IObserver
{
    SY_CLASS(TMessageLog, TObject)
public:
    ~TMessageLog() override
    {
        // Leaves the update manager, so that it no longer holds this observer once the log is
        // destroyed; without a manager there is nothing to leave.
        if (TUpdateManager* um = TUpdateManager::Instance())
            um->RemoveObject(this);
    }
    void Update(TMessage* message) override { Entries.emplace_back(message->Subject, message->Code); }
    std::vector<uint32_t> CodesOf(const TObject* subject) const
    {
        std::vector<uint32_t> codes;
        // Subjects are compared by address and codes keep their arrival order: entries (a, 1), (b,
        // 2), (a, 3) give {1, 3} for a.
        for (const auto& e : Entries)
            if (e.first == subject)
                codes.push_back(e.second);
        return codes;
    }
    std::vector<std::pair<TObject*, uint32_t>> Entries;
};

class TFakeCommandStack : public IwCommandStack
{
public:
    virtual ~TFakeCommandStack()
    {
        // Objects recorded as deleted belong to this stack and are freed with it, so each may be
        // recorded once; Inserted and Changes merely point at theirs.
        for (TwObject* o : Deleted)
            TManagedObject::SafeFree(o);
    }
    void RecordInsertion(TwObject* object) override { Inserted.push_back(object); }
    void RecordDeletion(TwObject* object) override { Deleted.push_back(object); }
    void RecordChange(TwObject* object, uint32_t kind) override { Changes.emplace_back(object, kind); }
    void BeginMigration(TwObject*) override { ++Migrations; }
    void EndMigration(TwObject*) override { ++MigrationsEnded; }
    void BeginTransaction(const std::string&) override { ++Open; }
    // True while an outer transaction is still open: with Open at 2 it gives true and leaves 1,
    // the next call gives false and leaves 0.
    bool EndTransaction() override { return --Open > 0; }

    std::vector<TwObject*> Inserted;
    std::vector<TwObject*> Deleted;
    std::vector<std::pair<TwObject*, uint32_t>> Changes;
    int Migrations = 0;
    int MigrationsEnded = 0;
    int Open = 0;
};

class TFakeFoils : public IwFoilFolder
{
public:
    virtual ~TFakeFoils() = default;
    std::string GetCurrentFoilName() override { return Current; }
    int GetFoilState(const std::string& name) override
    {
        // Unknown names give 0; find() is used so that asking does not add an entry to States.
        auto it = States.find(name);
        return it == States.end() ? 0 : it->second;
    }
    std::string Current = "Standard";
    std::map<std::string, int> States;
};

class TFakeDocument : public IwDocument
{
public:
    virtual ~TFakeDocument() = default;
    TObject* GetObserverObject() override { return &Log; }
    IwCommandStack* GetCommandStack() override { return WithStack ? &Stack : nullptr; }
    IwFoilFolder* GetFoilFolder() override { return &Foils; }
    TObject* GetMaterialDatabase() override { return nullptr; }

    TMessageLog Log;
    // Declared after Log and so destroyed before it: the objects freed by the stack go while the
    // log still exists.
    TFakeCommandStack Stack;
    TFakeFoils Foils;
    bool WithStack = true;
};

// Plain model objects with an insert priority of their choice.
class TTestObject : public TwObject
{
    SY_CLASS(TTestObject, TwObject)
public:
    int GetInsertPriority() override { return Priority; }
    bool IsValid() override { return Valid; }
    void AssignFrom(TwObject* source) override
    {
        // A source of another class, or null, changes nothing; Valid is not copied.
        if (auto* s = dynamic_cast<TTestObject*>(source))
            Priority = s->Priority;
    }
    int Priority = 50;
    bool Valid = true;
};

class TTestObjectReader : public TwObjectReader
{
    SY_CLASS(TTestObjectReader, TwObjectReader)
public:
    TTestObjectReader() : TwObjectReader(TTestObject::StaticClass(), "TestObj", 1, 0) {}
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TTestObjectWriter : public TwObjectWriter
{
    SY_CLASS(TTestObjectWriter, TwObjectWriter)
public:
    TTestObjectWriter() : TwObjectWriter(TTestObject::StaticClass(), "TestObj", 1, 0) {}
    void Write(TObject*) override {}
};

// A fixed clock and user for stamps; the module registered in a hierarchy of
// the test's own.
class TRootFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterRoot(Hierarchy);
        RegisterGeoLevelFilers(Hierarchy);
        Hierarchy.RegisterReader(std::make_unique<TTestObjectReader>());
        Hierarchy.RegisterWriter(std::make_unique<TTestObjectWriter>());
        TwClassFactories::Register<TTestObject>();
        // The lambdas read the fields at each call, so a test that sets Clock changes the time
        // given from then on.
        wRoot::SetClock([this] { return Clock; });
        wRoot::SetUserNameSource([this] { return User; });
        wRoot::ResetErrors();
    }
    void TearDown() override { UnregisterRoot(); }

    std::unique_ptr<TspReader> Read(const Bytes& bytes)
    {
        auto reader = std::make_unique<TspReader>(StreamOf(bytes), "test", &Hierarchy);
        reader->Read();
        return reader;
    }

    TspFilerHierarchy Hierarchy;
    double Clock = 46000.5;
    std::string User = "tester";
};

} // namespace sy::test

namespace sy::test
{
// Program end as the start-up list does it: the update manager goes last.
class TRootEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        TUpdateLocks::DestroySingleton();
        TUpdateManager::DestroySingleton();
    }
};
} // namespace sy::test
