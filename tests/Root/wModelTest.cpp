/*
 * Checks how a model hands out serials, attaches to a document, finds its current site and floor,
 * describes itself, tracks modification, holds a file lock and takes over parts read from a
 * stream. The fixture installs part factories and site callbacks in wRoot, and models created
 * afterwards are built with them. The record tests put a stream together block by block, read it
 * and pick the models out of the objects the reader made. The registry, the wRoot settings and the
 * counter of freed parts are shared between tests, so the fixture sets up its own before each one.
 */
#include "wTestSupport.h"

#include "Persistence/spAdoption.h"
#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"

namespace sy::test
{

namespace
{
// Raised by ~TPart, which also runs for TOtherPart. SetUp puts it back to 0, so a test sees only
// the parts freed since its own start.
int gPartsFreed = 0;

// A model-wide part of another module (project information and the like).
class TPart : public TObject
{
    SY_CLASS(TPart, TObject)
public:
    TPart() { TspRefManager::Instance().Register(this); }
    ~TPart() override
    {
        ++gPartsFreed;
        TspRefManager::Instance().Unregister(this);
    }
    // A copied part would skip the registration in the constructor above, yet its destructor would
    // still unregister it.
    TPart(const TPart&) = delete;
    TPart& operator=(const TPart&) = delete;
    std::string ProjectNo;
    int Resets = 0;
};

// Differs from TPart only in its class, which lets a test offer a part of the wrong class and tell
// a part that was read from one made by the factories in SetUp.
class TOtherPart : public TPart
{
    SY_CLASS(TOtherPart, TPart)
};

// Reads either part class. The class passed in decides what the factory makes, and the one data
// field is the project number.
class TPartReader : public TspObjectReader
{
    SY_CLASS(TPartReader, TspObjectReader)
public:
    TPartReader(const TClassInfo& cls, const char* tag) : TspObjectReader(cls, tag, 1, 0)
    {
        // Compares the address of the class record, so anything other than TPart itself gets a
        // TOtherPart.
        if (&cls == &TPart::StaticClass())
            SetFactory([] { return std::make_unique<TPart>(); });
        else
            SetFactory([] { return std::make_unique<TOtherPart>(); });
    }
    bool ReadData(TspDataBlock& block, TObject* object) override
    {
        // The cast holds because both factories above make a TPart or a class derived from it. A
        // failed string read is passed on as the result.
        return block.ReadString(static_cast<TPart*>(object)->ProjectNo);
    }
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TSite : public TwObject
{
    SY_CLASS(TSite, TwObject)
public:
    void GetCaption(std::string& text) override { text = Caption; }
    std::string Caption;
    // Borrowed, not owned: the test that sets it keeps the floor in its own unique_ptr.
    TwObject* Floor = nullptr;
};

// Counts open locks in an int of the test, through a reference, so that int must still exist when
// the lock is destroyed.
class TFakeLock : public IwFileLock
{
public:
    explicit TFakeLock(int& count) : fCount(count) { ++fCount; }
    ~TFakeLock() override { --fCount; }

private:
    int& fCount;
};
} // namespace

class ModelTest : public TRootFixture
{
protected:
    void SetUp() override
    {
        TRootFixture::SetUp();
        Hierarchy.RegisterReader(std::make_unique<TPartReader>(TPart::StaticClass(), "TestPart"));
        Hierarchy.RegisterReader(std::make_unique<TPartReader>(TOtherPart::StaticClass(), "OtherPart"));
        TwModelParts parts;
        // The factory makes a plain TPart whatever class the kind names. A fresh group table is
        // therefore a TPart although its kind asks for TOtherPart, and a TOtherPart found there
        // later can only have come from a stream.
        auto kind = [](const TClassInfo& cls) {
            return TwModelPartKind{&cls, [](TwObject&) { return std::unique_ptr<TObject>(new TPart); }};
        };
        parts.ProjectInformation = kind(TPart::StaticClass());
        parts.ObjectLink = kind(TPart::StaticClass());
        parts.GroupTable = kind(TOtherPart::StaticClass());
        parts.GetProjectNo = [](TObject& info) { return static_cast<TPart&>(info).ProjectNo; };
        parts.ResetObjectLink = [](TObject& link) { ++static_cast<TPart&>(link).Resets; };
        wRoot::SetModelParts(parts);
        TwSiteSeams sites;
        // The dynamic_cast turns away objects that are not sites. GetCurrentFloor below casts
        // without a check and so relies on being given only objects accepted here.
        sites.IsSite = [](TwObject& o) { return dynamic_cast<TSite*>(&o) != nullptr; };
        sites.GetCurrentFloor = [](TwObject& site) { return static_cast<TSite&>(site).Floor; };
        wRoot::SetSiteSeams(sites);
        TwClassFactories::Register<TSite>();
        gPartsFreed = 0;
    }
    TFakeDocument Document;
};

TEST_F(ModelTest, SerialsAreHandedOutInOrder)
{
    auto model = wCreate<TModel>();
    // A fresh model starts at 1000. The record tests use this number as the sign that no stored
    // counter was taken over.
    EXPECT_EQ(model->NextObjectID(), 1000);
    EXPECT_EQ(model->NextObjectID(), 1001);
    EXPECT_EQ(model->NextObjectID(), 1002);
}

TEST_F(ModelTest, AttachingTwiceDoesNothingDetachingClearsTheSerials)
{
    auto model = wCreate<TModel>();
    auto child = wCreate<TTestObject>();
    TTestObject* c = child.get();
    model->GetChildren().Add(child.release());
    model->SetDocument(&Document);
    const int64_t serial = c->GetSerial();
    // Taken after the first attach, so a second pass over the tree would show as a longer list or
    // a new serial.
    const size_t inserted = Document.Stack.Inserted.size();
    model->SetDocument(&Document);
    EXPECT_EQ(Document.Stack.Inserted.size(), inserted);
    EXPECT_EQ(c->GetSerial(), serial);
    model->SetDocument(nullptr);
    EXPECT_EQ(c->GetSerial(), 0);
    // Detaching clears the serial but leaves the child in the list.
    EXPECT_EQ(model->GetChildCount(), 1);
}

TEST_F(ModelTest, CurrentSiteAndFloorComeFromTheSiteSeams)
{
    auto model = wCreate<TModel>();
    EXPECT_EQ(model->GetCurrentSiteIndex(), -1);
    EXPECT_EQ(model->GetCurrentFloor(), nullptr);
    model->GetChildren().Add(wCreate<TTestObject>().release());
    auto a = wCreate<TSite>();
    a->Caption = "Nord";
    auto b = wCreate<TSite>();
    b->Caption = "Süd";
    TSite* south = b.get();
    auto floor = wCreate<TTestObject>();
    south->Floor = floor.get();
    model->GetChildren().Add(a.release());
    model->GetChildren().Add(b.release());
    model->SetDocument(&Document);
    // The index counts all children: the plain object is 0, "Nord" is 1 and "Süd" is 2. Before any
    // site exists it is -1.
    EXPECT_EQ(model->GetCurrentSiteIndex(), 1) << "the first site, not the first child";
    model->SelectSite("Süd");
    EXPECT_EQ(model->GetCurrentSite(), south);
    EXPECT_EQ(model->GetCurrentFloor(), floor.get());
    // No site has this caption. The selection, at 2 after "Süd", goes back to the first site at 1
    // instead of staying where it was.
    model->SelectSite("West");
    EXPECT_EQ(model->GetCurrentSiteIndex(), 1);
    model->SetDocument(nullptr);
}

TEST_F(ModelTest, DescriptionIsTheProjectNumberOrModell)
{
    auto model = wCreate<TModel>();
    std::string text;
    model->GetDescription(text);
    EXPECT_EQ(text, "Modell");
    // The fresh part has an empty project number, which is why the description above was "Modell".
    static_cast<TPart*>(model->GetProjectInformation())->ProjectNo = "P-17";
    model->GetDescription(text);
    EXPECT_EQ(text, "P-17");
    // Clears the factories for models made from here on. The text still holds "P-17", so the last
    // check also shows that it gets overwritten.
    wRoot::SetModelParts({});
    auto bare = wCreate<TModel>();
    EXPECT_EQ(bare->GetProjectInformation(), nullptr) << "without project data the model has no such part";
    bare->GetDescription(text);
    EXPECT_EQ(text, "Modell");
}

TEST_F(ModelTest, ForwardedMessagesAndTheLevelMarkTheModelModified)
{
    auto model = wCreate<TModel>();
    struct Case
    {
        uint32_t Code;
        bool Marks;
    };
    for (Case c :
         {Case{wmSelected, false}, Case{wmRemoved, true}, Case{wmChanged, true}, Case{wmInserted, true},
          Case{wmRemovedFromDocument, true}, Case{wmFoilChanged, false}, Case{wmRedraw, false}})
    {
        // Cleared in each round, or a case that marks the model would hide a later one that must
        // not.
        model->SetModified(false);
        TMessage message(model.get(), c.Code, mfSubjectObservers);
        model->Update(&message);
        EXPECT_EQ(model->IsModified(), c.Marks) << std::hex << c.Code;
    }
    model->SetModified(false);
    model->SetSuppressModified(true);
    // The same code marked the model in the loop above, so the flag can stay false only because of
    // the suppression.
    TMessage changed(model.get(), wmChanged, mfSubjectObservers);
    model->Update(&changed);
    EXPECT_FALSE(model->IsModified());
    model->SetSuppressModified(false);
    model->GetLevel()->SetOffset(2.5);
    EXPECT_TRUE(model->IsModified());
    // Compared with the count before the call, since the SetModified(false) calls above may have
    // reset the object link already.
    const int resets = static_cast<TPart*>(model->GetObjectLink())->Resets;
    model->SetModified(false);
    EXPECT_EQ(static_cast<TPart*>(model->GetObjectLink())->Resets, resets + 1);
}

TEST_F(ModelTest, FileLockFailuresAreSilent)
{
    auto model = wCreate<TModel>();
    model->OpenFileLock("/tmp/x.sym");
    EXPECT_FALSE(model->HasFileLock()) << "no platform lock registered";
    int held = 0;
    // The name picks one of three outcomes: an exception, no lock, or a lock that raises the
    // counter. For the first two the model must simply end up without a lock.
    wRoot::SetFileLockFactory(
        [&](const std::string& name) -> std::unique_ptr<IwFileLock>
        {
            if (name == "busy.sym")
                throw std::runtime_error("held by another program");
            if (name == "missing.sym")
                return nullptr;
            return std::make_unique<TFakeLock>(held);
        });
    model->OpenFileLock("plan.sym");
    EXPECT_TRUE(model->HasFileLock());
    EXPECT_EQ(held, 1);
    model->OpenFileLock("busy.sym");
    EXPECT_FALSE(model->HasFileLock());
    EXPECT_EQ(held, 0) << "the held lock is closed first";
    model->OpenFileLock("missing.sym");
    EXPECT_FALSE(model->HasFileLock());
    // Takes a lock again, as the failures before left none, so that freeing the model has
    // something to close.
    model->OpenFileLock("plan.sym");
    model.reset();
    EXPECT_EQ(held, 0) << "freeing the model closes the lock";
}

// Reads models from streams built in the tests and frees what the models did not take.
class ModelRecordTest : public ModelTest
{
protected:
    std::unique_ptr<TModel> ReadModel(const Bytes& b,
                                      std::vector<std::unique_ptr<TObject>>* leftovers = nullptr)
    {
        auto reader = Read(b);
        std::unique_ptr<TModel> model;
        // Meant for streams with one model record: a second model would make reset free the first.
        for (TObject* o : reader->CreatedObjects())
            if (auto* m = dynamic_cast<TModel*>(o))
                model.reset(m);
        // Parts claimed by a model belong to it and are passed over, as is anything no longer
        // registered. The rest goes to the caller if a list is given and is deleted otherwise.
        for (TObject* o : reader->CreatedObjects())
            if (o != model.get() && !IsPartClaimed(o) && TspRefManager::Instance().IsRegistered(o))
            {
                TspRefManager::Instance().Unregister(o);
                if (leftovers)
                    leftovers->emplace_back(o);
                else
                    delete o;
            }
        return model;
    }
};

TEST_F(ModelRecordTest, DataBlockNeedsAllFiveFields)
{
    Bytes d;
    int64_t next = 5000;
    d.I32(3).Raw(&next, 8).Str("t1").F64(0.25).Str("t2");
    // Bytes missing at the end. Even with 10 gone the counter itself is complete in the data, yet
    // the model must stay at 1000: a short record is refused as a whole.
    for (size_t cut : {size_t{0}, size_t{1}, size_t{10}})
    {
        Bytes data = d;
        data.v.resize(data.v.size() - cut);
        Bytes b;
        b.ClassBlock(1, 2, 1, 0, "SYModel");
        b.DataBlock(1, kModelDataTag, 2, 1, 0, data);
        auto model = ReadModel(b);
        ASSERT_TRUE(model);
        EXPECT_EQ(model->PeekNextSerial(), cut == 0 ? 5000 : 1000) << cut;
        if (cut == 0)
        {
            EXPECT_EQ(model->StoredInteger, 3);
            EXPECT_EQ(model->StoredText1, "t1");
            EXPECT_EQ(model->StoredValue, 0.25);
            EXPECT_EQ(model->StoredText2, "t2");
            EXPECT_EQ(model->NextObjectID(), 5000);
        }
    }
}

TEST_F(ModelRecordTest, PartsAreAdoptedByClassOnceAndReplacedPartsFreed)
{
    Bytes b;
    b.ClassBlock(1, 2, 1, 0, "SYModel");
    b.ClassBlock(2, 2, 1, 0, "SYModel");
    b.ClassBlock(3, 1, 1, 0, "TestPart");
    b.ClassBlock(4, 1, 1, 0, "OtherPart");
    b.ClassBlock(5, 1, 1, 0, "GEO_LEVEL");
    b.DataBlock(3, 0, 1, 1, 0, Bytes().Str("P-9"));
    // 3 becomes the project information of model 1; model 2 names it too
    b.RefBlock(1, kwObjTag, 2, 1, 0, kModelProjectInformationKind, {3});
    b.RefBlock(2, kwObjTag, 2, 1, 0, kModelProjectInformationKind, {3});
    // 4 has the group table's class; as object link it is refused
    b.RefBlock(1, kModelGroupTableTag, 2, 1, 0, kModelGroupTableKind, {4});
    b.RefBlock(2, kwObjTag, 2, 1, 0, kModelObjectLinkKind, {4});
    b.RefBlock(1, kModelLevelTag, 2, 1, 0, kModelLevelKind, {5});
    auto reader = Read(b);
    std::vector<std::unique_ptr<TModel>> models;
    // Each model gets its own owner here, because ReadModel keeps only one.
    for (TObject* o : reader->CreatedObjects())
        if (auto* m = dynamic_cast<TModel*>(o))
            models.emplace_back(m);
    ASSERT_EQ(models.size(), 2u);
    TModel& first = *models[0];
    TModel& second = *models[1];
    ASSERT_TRUE(first.GetProjectInformation());
    EXPECT_EQ(static_cast<TPart*>(first.GetProjectInformation())->ProjectNo, "P-9");
    std::string text;
    first.GetDescription(text);
    EXPECT_EQ(text, "P-9");
    // A part has one owner. Model 1 took id 3, so model 2 keeps the part its factory made.
    EXPECT_NE(second.GetProjectInformation(), first.GetProjectInformation());
    EXPECT_EQ(first.GetGroupTable()->ClassType().Name, std::string("TOtherPart"));
    EXPECT_NE(second.GetObjectLink(), first.GetGroupTable());
    // Model 1 gave up two factory parts when it took ids 3 and 4. The refused references of model
    // 2 replaced nothing and so freed nothing.
    EXPECT_EQ(gPartsFreed, 2) << "the replaced project information and group table";
    ASSERT_TRUE(first.GetLevel());
    first.SetModified(false);
    first.GetLevel()->SetOffset(1);
    EXPECT_TRUE(first.IsModified()) << "the adopted level is wired to the model";

    // the adopted level is written again although the read took it out of the
    // registry
    first.GetLevel()->SetOffset(3.5);
    TspMemoryStream out;
    {
        // The writer's scope ends before the size of the stream is taken, so its output is
        // finished by then.
        TspStreamWriter writer(out, &Hierarchy);
        first.WriteTree(writer);
        writer.WriteReferenced(true);
        writer.Flush();
    }
    Bytes copy;
    copy.v.resize(static_cast<size_t>(out.GetSize()));
    out.SetPosition(0);
    out.ReadBuffer(copy.v.data(), static_cast<int64_t>(copy.v.size()));
    std::unique_ptr<TModel> back = ReadModel(copy);
    ASSERT_TRUE(back);
    // 3.5 was set after the first read, so it can only have come through the second stream.
    EXPECT_EQ(back->GetLevel()->GetOffset(), 3.5);
}

} // namespace sy::test
