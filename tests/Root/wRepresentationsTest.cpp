/*
 * Exercises the representations an element holds: their order, ids and names, copying between
 * elements, change brackets, queries passed on to them, and loading from stored blocks. TRep turns
 * the answers the library asks for through virtual calls into fields, so a test sets a field, acts
 * on the element and checks the outcome. Updaters, registered per element class, write their calls
 * to a text log. The fixture registers classes, readers and a writer before a test body runs,
 * because creation and loading rely on them. Tests create representations as raw pointers and hand
 * them to an element.
 */
#include "wTestSupport.h"

#include "Persistence/spBlocks.h"
#include "Root/wElements.h"
#include "Utils/utlAssert.h"

namespace sy::test
{

namespace
{
// Counts destroyed TRep objects, those of derived classes included; SetUp puts it back to 0
// because a global carries its value from one test to the next.
int gRepsFreed = 0;

class TRep : public TwRepresentation
{
    SY_CLASS(TRep, TwRepresentation)
public:
    ~TRep() override { ++gRepsFreed; }
    uint32_t GetFlags() override { return Flags; }
    bool IsStillValid() override { return Valid; }
    void AssignFrom(const TwRepresentation& source) override
    {
        TwRepresentation::AssignFrom(source);
        // Value is copied just when the source is a TRep too, since the parameter promises no more
        // than a TwRepresentation; the base part is copied either way.
        if (auto* r = dynamic_cast<const TRep*>(&source))
            Value = r->Value;
    }
    // The defaults make a representation copyable and let it bracket its element. Tests take
    // rfCopied away or add rfFixed to change how the set treats it.
    uint32_t Flags = rfOwnMemento | rfCopied | rfBracketsElement;
    bool Valid = true;
    int Value = 0;
};

// A representation that supplies a depiction, a text and a facet.
class TTalkingRep : public TRep
{
    SY_CLASS(TTalkingRep, TRep)
public:
    bool GetDepiction(const std::string& defaultDepiction, std::string& depiction) override
    {
        depiction = defaultDepiction + "/cut";
        return true;
    }
    bool GetText(std::string& text) override
    {
        text = "text of " + Name();
        return true;
    }
    // Answers for the single kind 77, so a test can tell a facet supplied by a representation from
    // one the element supplies itself.
    TObject* QueryFacet(int kind, TObject*) override { return kind == 77 ? this : nullptr; }
    void ApplyValue(double value) override { Applied += value; }
    void AfterUndoStep() override { ++Undone; }
    double Applied = 0;
    int Undone = 0;
};

class TElem : public TwElement
{
    SY_CLASS(TElem, TwElement)
};

class TDerivedElem : public TElem
{
    SY_CLASS(TDerivedElem, TElem)
};

class TUpdater : public TwElementUpdater
{
public:
    // The log is held by reference, so the caller's vector has to outlive each call made to this
    // updater. An empty stage list makes AcceptsStage refuse every stage.
    TUpdater(std::vector<int> stages, std::vector<std::string>& log, int priority = 0)
        : TwElementUpdater(priority), fStages(std::move(stages)), fLog(log)
    {
    }
    void Prepare() override { fLog.push_back("prepare"); }
    void Finish() override { fLog.push_back("finish"); }
    bool AcceptsStage(int stage) override
    {
        return std::find(fStages.begin(), fStages.end(), stage) != fStages.end();
    }
    void Update(int stage) override
    {
        fLog.push_back("stage " + std::to_string(stage));
        // a change made by the update runs stage 3 again, which the busy
        // mark keeps from recursing
        if (stage == usChanged && GetElement())
            GetElement()->SetIdent(GetElement()->Ident() + "+");
    }

private:
    std::vector<int> fStages;
    std::vector<std::string>& fLog;
};

class TRepReader : public TwRepresentationReader
{
    SY_CLASS(TRepReader, TwRepresentationReader)
public:
    TRepReader() : TwRepresentationReader(TRep::StaticClass(), "TestRep", 1, 0) {}
    // Refuses every block, as do the other reader overrides here, so the names, ids and element
    // lists in the test of stored representations do not come through them.
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};
class TRepWriter : public TwRepresentationWriter
{
    SY_CLASS(TRepWriter, TwRepresentationWriter)
public:
    TRepWriter() : TwRepresentationWriter(TRep::StaticClass(), "TestRep", 1, 0) {}
    void Write(TObject*) override {}
};
class TElemReader : public TwElementReader
{
    SY_CLASS(TElemReader, TwElementReader)
public:
    TElemReader() : TwElementReader(TElem::StaticClass(), "TestElem", 1, 0) {}
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};
} // namespace

class RepresentationTest : public TRootFixture
{
protected:
    void SetUp() override
    {
        TRootFixture::SetUp();
        TwClassFactories::Register<TElem>();
        TwClassFactories::Register<TDerivedElem>();
        TwRepresentation::RegisterClass<TRep>();
        TwRepresentation::RegisterClass<TTalkingRep>();
        Hierarchy.RegisterReader(std::make_unique<TRepReader>());
        Hierarchy.RegisterWriter(std::make_unique<TRepWriter>());
        Hierarchy.RegisterReader(std::make_unique<TElemReader>());
        gRepsFreed = 0;
    }
    // Returns a raw pointer that nobody owns yet; the caller must add it to an element. The cast
    // relies on Create having been asked for exactly the class TRep. Extra flags are added to the
    // defaults and replace none of them.
    static TRep* NewRep(const std::string& name, uint32_t extraFlags = 0)
    {
        auto r = TwRepresentation::Create(TRep::StaticClass(), nullptr);
        auto* rep = static_cast<TRep*>(r.release());
        rep->SetName(name);
        rep->Flags |= extraFlags;
        return rep;
    }
};

TEST_F(RepresentationTest, OrdersSortTheSetAndIdsFollowThePositions)
{
    auto e = wCreate<TElem>();
    TRep* a = NewRep("a");
    TRep* b = NewRep("b");
    TRep* c = NewRep("c");
    e->Representations().Add(a, 20);
    e->Representations().Add(b, 10);
    e->Representations().Add(c, 20);
    // An id is 0x50000000 plus the position in the sorted set. b has order 10 and takes position
    // 0; a and c share order 20 and keep their order of arrival, which gives them 1 and 2.
    EXPECT_EQ(b->GetId(), 0x50000000u);
    EXPECT_EQ(a->GetId(), 0x50000001u);
    EXPECT_EQ(c->GetId(), 0x50000002u);
    EXPECT_EQ(e->Representations().FindById(0x50000002u), c);
    EXPECT_EQ(c->GetElement(), e.get());
    // the same name replaces the older one
    e->Representations().Add(NewRep("a"), 5);
    // The older a is freed and its pointer must not be used again. The new one has order 5 and so
    // goes ahead of b at 10, while the count stays at 3.
    EXPECT_EQ(gRepsFreed, 1);
    EXPECT_EQ(e->Representations().GetCount(), 3);
    EXPECT_EQ(e->Representations().GetItem(0)->Name(), "a");
}

TEST_F(RepresentationTest, AFixedNameKeepsItsRepresentation)
{
    auto e = wCreate<TElem>();
    TRep* fixed = NewRep("cut", rfFixed);
    e->AddRepresentation(fixed, "cut", 0);
    e->Representations().Add(NewRep("cut"), 1);
    // Here the newcomer is the one freed, the reverse of the usual replacement by name: the set
    // still holds the pointer fixed.
    EXPECT_EQ(gRepsFreed, 1);
    ASSERT_EQ(e->Representations().GetCount(), 1);
    EXPECT_EQ(e->Representations().GetItem(0), fixed);
    // Neither the bulk removal nor the removal by name takes a fixed representation, so the count
    // remains 1.
    e->Representations().RemoveNonFixed();
    e->Representations().RemoveByName("cut");
    EXPECT_EQ(e->Representations().GetCount(), 1);
}

TEST_F(RepresentationTest, AssigningCopiesOnlyCopiedRepresentationsAndUpdatesFixedOnes)
{
    auto source = wCreate<TElem>();
    TRep* copied = NewRep("copied");
    copied->Value = 1;
    TRep* kept = NewRep("kept");
    // Clears the one bit and leaves the other default flags, so a missing "kept" in the target can
    // be put down to rfCopied alone.
    kept->Flags &= ~rfCopied;
    TRep* fixedSource = NewRep("fixed");
    fixedSource->Value = 42;
    source->AddRepresentation(copied, "copied", 1);
    source->AddRepresentation(kept, "kept", 2);
    source->AddRepresentation(fixedSource, "fixed", 3);
    source->SetIdent("S");

    auto target = wCreate<TElem>();
    TRep* fixedTarget = NewRep("fixed", rfFixed);
    target->AddRepresentation(fixedTarget, "fixed", 3);
    // Present in the target alone, to show that assigning also drops what the source does not
    // have.
    target->AddRepresentation(NewRep("old"), "old", 0);
    target->AssignFrom(source.get());
    EXPECT_EQ(target->Ident(), "S");
    EXPECT_FALSE(target->Representations().HasName("old"));
    EXPECT_FALSE(target->Representations().HasName("kept"));
    ASSERT_TRUE(target->Representations().HasName("copied"));
    EXPECT_EQ(static_cast<TRep*>(target->FindRepresentation("copied"))->Value, 1);
    // The pointer is unchanged while Value went from 0 to 42: a fixed representation is updated in
    // place through its AssignFrom, and not exchanged for a copy.
    EXPECT_EQ(target->FindRepresentation("fixed"), fixedTarget);
    EXPECT_EQ(fixedTarget->Value, 42);
}

TEST_F(RepresentationTest, UpdatersRunAtTheirStagesForTheExactClassOnly)
{
    std::vector<std::string> log;
    std::vector<std::string> idle;
    TwElementUpdaters::Instance().Register(
        TElem::StaticClass(), std::make_unique<TUpdater>(std::vector<int>{usCreated, usChanged}, log));
    TwElementUpdaters::Instance().Register(TDerivedElem::StaticClass(),
                                           std::make_unique<TUpdater>(std::vector<int>{}, idle));
    auto e = wCreate<TElem>();
    // usCreated shows up in the log as stage 0 and usChanged as stage 3, each run enclosed by one
    // prepare and one finish.
    EXPECT_EQ(log, (std::vector<std::string>{"prepare", "stage 0", "finish"}));
    log.clear();
    e->SetIdent("A");
    // The updater itself calls SetIdent during stage 3, yet the log holds a single run. The ident
    // is therefore "A+", with one plus sign; without the busy mark each added sign would start
    // another run.
    EXPECT_EQ(log, (std::vector<std::string>{"prepare", "stage 3", "finish"}));
    EXPECT_EQ(e->Ident(), "A+");
    log.clear();
    auto other = wCreate<TElem>();
    // Creating the second element ran the updater as well, so its entries are cleared before the
    // assignment is observed.
    log.clear();
    e->AssignFrom(other.get());
    EXPECT_TRUE(log.empty()) << "the representation lock keeps the updaters still";
    auto derived = wCreate<TDerivedElem>();
    derived->SetIdent("D");
    EXPECT_TRUE(log.empty()) << "updaters of a base class do not run for derived classes";
    EXPECT_TRUE(idle.empty()) << "an updater that accepts no stage is never attached";
    // The assignment gave back its own lock, so this unlock has no matching lock and must fail the
    // assertion.
    EXPECT_THROW(e->UnlockRepresentations(), EAssertionFailed);
}

TEST_F(RepresentationTest, ARepresentationBracketBracketsItsElement)
{
    TFakeDocument document;
    auto model = wCreate<TModel>();
    model->SetDocument(&document);
    auto owned = wCreate<TElem>();
    TElem* e = owned.get();
    model->GetChildren().Add(owned.release());
    TRep* r = NewRep("r");
    e->AddRepresentation(r, "r", 0);
    // Attaching the representation may leave traces of its own; clearing both records keeps the
    // expectations below to the bracket alone.
    document.Log.Entries.clear();
    document.Stack.Changes.clear();
    // Brackets nest: the inner EndChange reports nothing, and the messages come when the outer one
    // closes.
    r->BeginChange(7);
    r->BeginChange(8);
    r->EndChange();
    EXPECT_TRUE(document.Log.CodesOf(e).empty());
    r->EndChange();
    EXPECT_EQ(document.Log.CodesOf(e), (std::vector<uint32_t>{wmChanged, wmRedraw}));
    // Changes are recorded against the element and not the representation. The first code equals
    // the id of r, which sits alone at position 0.
    const std::vector<std::pair<TwObject*, uint32_t>> expected{{e, 0x50000000u}, {e, mkTransform}};
    EXPECT_EQ(document.Stack.Changes, expected);
    // Closing the outer bracket resets the pending value to 0, and a further EndChange has nothing
    // left to close.
    EXPECT_EQ(r->PendingValue(), 0);
    EXPECT_THROW(r->EndChange(), EAssertionFailed);
    model->SetDocument(nullptr);
}

TEST_F(RepresentationTest, RepresentationsAnswerForTheirElement)
{
    TFakeDocument document;
    auto model = wCreate<TModel>();
    model->SetDocument(&document);
    auto owned = wCreate<TElem>();
    TElem* e = owned.get();
    model->GetChildren().Add(owned.release());
    auto made = TwRepresentation::Create(TTalkingRep::StaticClass(), nullptr);
    auto* talking = static_cast<TTalkingRep*>(made.release());
    e->AddRepresentation(NewRep("plain"), "plain", 0);
    e->AddRepresentation(talking, "talk", 1);
    std::string depiction;
    e->GetDepiction(depiction);
    // The element passes "Standard" as the default depiction and the talking representation
    // appends "/cut". The plain one comes first in order but does not override GetDepiction.
    EXPECT_EQ(depiction, "Standard/cut");
    std::vector<std::string> texts;
    e->GetRepresentationTexts(texts);
    EXPECT_EQ(texts, std::vector<std::string>{"text of talk"});
    // Three outcomes: kind 9 is answered by the element, 77 by the representation, and 5 by
    // neither, which yields null.
    EXPECT_EQ(e->QueryFacet(9, nullptr), e);
    EXPECT_EQ(e->QueryFacet(77, nullptr), talking);
    EXPECT_EQ(e->QueryFacet(5, nullptr), nullptr);
    document.Log.Entries.clear();
    e->ApplyToRepresentations(2.5);
    EXPECT_EQ(talking->Applied, 2.5);
    // Applying a value reports a change and a redraw, whereas the undo step further down asks for
    // a redraw alone.
    EXPECT_EQ(document.Log.CodesOf(e), (std::vector<uint32_t>{wmChanged, wmRedraw}));
    document.Log.Entries.clear();
    e->AfterUndoStep();
    EXPECT_EQ(talking->Undone, 1);
    EXPECT_EQ(document.Log.CodesOf(e), std::vector<uint32_t>{wmRedraw});
    model->SetDocument(nullptr);
}

TEST_F(RepresentationTest, InvalidRepresentationsAreDroppedAfterAMessage)
{
    auto e = wCreate<TElem>();
    TRep* stays = NewRep("stays");
    TRep* goes = NewRep("goes");
    TRep* fixed = NewRep("fixed", rfFixed);
    e->AddRepresentation(stays, "stays", 0);
    e->AddRepresentation(goes, "goes", 1);
    e->AddRepresentation(fixed, "fixed", 2);
    goes->Valid = false;
    fixed->Valid = false;
    // Both goes and fixed now call themselves invalid, but rfFixed keeps the latter in place, so
    // two of the three remain. The pointer goes must not be used after this call.
    e->NotifyRepresentations(0x30000000);
    EXPECT_EQ(e->Representations().GetCount(), 2);
    EXPECT_FALSE(e->Representations().HasName("goes"));
}

TEST_F(RepresentationTest, StoredRepresentationsAreReadAndHeldByOneElementOnly)
{
    // elements 1 and 2 both list representation 3; 4 is no representation
    Bytes b;
    b.ClassBlock(1, 4, 1, 0, "TestElem");
    b.ClassBlock(2, 4, 1, 0, "TestElem");
    b.ClassBlock(3, 2, 1, 0, "TestRep");
    b.ClassBlock(4, 2, 1, 0, "TestObj");
    b.ClassBlock(5, 2, 1, 0, "TestRep");
    b.DataBlock(3, kRepresentationNameTag, 1, 1, 0, Bytes().Str("cut"));
    // The id ends in 4 although the element will hold just two representations, so a renumbering
    // by position would be noticed.
    b.DataBlock(3, kRepresentationIdTag, 1, 1, 0, Bytes().U32(0x50000004).I32(30));
    b.DataBlock(5, kRepresentationNameTag, 1, 1, 0, Bytes().Str("help"));
    b.RefBlock(3, kRepresentationNameTag, 1, 1, 0, kRepresentationElementKind, {1});
    // Lists 3, 4 and 5, where 4 is a plain TestObj. That entry has to be skipped without losing 5,
    // which comes after it.
    b.RefBlock(1, kElementTag, 3, 1, 0, kElementRepresentationsKind, {3, 4, 5});
    b.RefBlock(2, kElementTag, 3, 1, 0, kElementRepresentationsKind, {3});
    auto reader = Read(b);
    std::vector<std::unique_ptr<TObject>> keep;
    TElem* first = nullptr;
    TElem* second = nullptr;
    for (TObject* o : reader->CreatedObjects())
    {
        // Relies on the objects being listed in the order of their class blocks, so that first is
        // object 1 and second is object 2.
        if (auto* e = dynamic_cast<TElem*>(o))
            (first ? second : first) = e;
        // Takes over just the objects that are a TwObject, so they are freed even if an assertion
        // below leaves the test early.
        if (dynamic_cast<TwObject*>(o))
            keep.emplace_back(o);
    }
    ASSERT_TRUE(first && second);
    ASSERT_EQ(first->Representations().GetCount(), 2) << "the foreign id is skipped, the rest kept";
    TwRepresentation* cut = first->FindRepresentation("cut");
    ASSERT_TRUE(cut);
    // Loading keeps the stored id; positions 0 and 1 would have given 0x50000000 or 0x50000001.
    EXPECT_EQ(cut->GetId(), 0x50000004u);
    EXPECT_EQ(cut->GetOrder(), 30);
    EXPECT_EQ(cut->GetElement(), first);
    EXPECT_EQ(second->Representations().GetCount(), 0) << "a representation has one element";
}

} // namespace sy::test
