/*
 * Tests visuals and elements against a fake document that logs messages, foil states and recorded
 * changes, then sends the same classes through the block reader and writer. Two element classes
 * stand for the two storage layouts: one keeps its element data in a level of its own, the other
 * inside the visual level. Behaviour tests hang live objects under the fixture's model, clear the
 * log and compare the exact codes that the next step produces. Record tests build their bytes by
 * hand or with the writer, and must take over the objects the reader created.
 */
#include "wTestSupport.h"

#include "Persistence/spAdoption.h"
#include "Persistence/spWriter.h"
#include "Root/wCapabilities.h"
#include "Root/wElements.h"
#include "Root/wProducts.h"
#include "Utils/utlAssert.h"

namespace sy::test
{

namespace
{
// A wall-like element: its class carries the "ELEMENT" level.
class TWall : public TwElement
{
    SY_CLASS(TWall, TwElement)
public:
    void GetTypeName(std::string& name) override { name = "Wand"; }
};

// A product whose class has no "ELEMENT" level: its element data and category
// travel in "wVis".
class TShell : public TwBuildingElement
{
    SY_CLASS(TShell, TwBuildingElement)
};

// The level is a plain field, so one class can play both the owner and the owned side of the
// ownership rule.
class TLevelled : public TwStructuralElement
{
    SY_CLASS(TLevelled, TwStructuralElement)
public:
    int GetStructureLevel() override { return Level; }
    int Level = 0;
};

// A visual that answers false to being shown in its parent's view. That answer keeps it, and the
// child below it, out of the foil assignment tested further down.
class TFloorLike : public TwVisual, public IsyVisibleObject
{
    SY_CLASS(TFloorLike, TwVisual)
public:
    bool IsShownInParentView() override { return false; }
    std::string GetViewCaption() override { return {}; }
    void GetAxisFactors(double& x, double& y) override
    {
        x = 1.0;
        y = -1.0;
    }
    int GetViewOrder() override { return 0; }
    std::string GetViewDepictionName() override { return {}; }
    bool IsElevation() override { return false; }
    bool IsPaperView() override { return false; }
    bool IsFloorPlan() override { return true; }
};

// Binds the stored name "TestWall" to the class. The class adds no data of its own, so its level
// answers false to every block; the foil and element blocks belong to the base levels.
class TWallReader : public TwElementReader
{
    SY_CLASS(TWallReader, TwElementReader)
public:
    TWallReader() : TwElementReader(TWall::StaticClass(), "TestWall", 1, 0) {}
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};
class TWallWriter : public TwElementWriter
{
    SY_CLASS(TWallWriter, TwElementWriter)
public:
    TWallWriter() : TwElementWriter(TWall::StaticClass(), "TestWall", 1, 0) {}
    void Write(TObject*) override {}
};
// Derives from the visual reader, not the element reader, so no "ELEMENT" level lies between. That
// is why a "TestShell" class block below has depth 3 where "TestWall" has 4.
class TShellReader : public TwVisualReader
{
    SY_CLASS(TShellReader, TwVisualReader)
public:
    TShellReader() : TwVisualReader(TShell::StaticClass(), "TestShell", 1, 0) {}
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};
class TShellWriter : public TwVisualWriter
{
    SY_CLASS(TShellWriter, TwVisualWriter)
public:
    TShellWriter() : TwVisualWriter(TShell::StaticClass(), "TestShell", 1, 0) {}
    void Write(TObject*) override {}
};

class TRecordingRegistry : public IwViewRegistry
{
public:
    virtual ~TRecordingRegistry() = default;
    void BeginUpdate() override { ++Begins; }
    void EndUpdate() override { ++Ends; }
    int Begins = 0;
    int Ends = 0;
};

// Keeps the visuals in call order together with the foil each was given. Parts are dropped, so the
// expected list holds visuals alone.
class TRecordingVisibility : public IwVisibility
{
public:
    virtual ~TRecordingVisibility() = default;
    void AddObject(TwVisual* object, const std::string& foil) override { Added.emplace_back(object, foil); }
    void AddPart(TObject*, const std::string&) override {}
    std::vector<std::pair<TwVisual*, std::string>> Added;
};

// Written in upper case with braces because ToString is compared with it character by character.
const char* const kGuidText = "{20A53F5C-33B8-4A0D-9BFA-9F192D32F165}";
} // namespace

// Gives each test a fresh model root joined to a fake document. Both are members, so tests can
// read the log after acting on live objects.
class ElementTest : public TRootFixture
{
protected:
    void SetUp() override
    {
        TRootFixture::SetUp();
        Hierarchy.RegisterReader(std::make_unique<TWallReader>());
        Hierarchy.RegisterWriter(std::make_unique<TWallWriter>());
        Hierarchy.RegisterReader(std::make_unique<TShellReader>());
        Hierarchy.RegisterWriter(std::make_unique<TShellWriter>());
        TwClassFactories::Register<TWall>();
        TwClassFactories::Register<TShell>();
        TwClassFactories::Register<TLevelled>();
        TwClassFactories::Register<TFloorLike>();
        Model = wCreate<TModel>();
        Model->SetDocument(&Document);
    }
    void TearDown() override
    {
        // The model lets go of the document first and is then freed, both before the base fixture
        // takes down what the tests ran on.
        Model->SetDocument(nullptr);
        Model.reset();
        TRootFixture::TearDown();
    }
    // Creates an object and hands it to the child list of the owner, or of the model when the
    // owner is null. The returned pointer is only borrowed: it ends with the model in TearDown
    // unless the test removes the object first.
    template <class T> T* Live(TwObject* owner = nullptr)
    {
        auto o = wCreate<T>();
        T* raw = o.get();
        (owner ? owner : Model.get())->GetChildren().Add(o.release());
        return raw;
    }
    // Reads the bytes and takes over the object of type T, or returns null if there is none. The
    // bytes must hold just one T, because a second match would free the first through reset.
    template <class T> std::unique_ptr<T> ReadOne(const Bytes& bytes)
    {
        auto reader = Read(bytes);
        std::unique_ptr<T> result;
        for (TObject* o : reader->CreatedObjects())
            if (auto* t = dynamic_cast<T*>(o))
                result.reset(t);
        return result;
    }

    TFakeDocument Document;
    std::unique_ptr<TModel> Model;
};

// --- visuals ------------------------------------------------------------------------

TEST_F(ElementTest, SelectionSendsOneMessageInsideTheViewBracketAndSkipsInactiveFoils)
{
    TRecordingRegistry views;
    wRoot::SetViewRegistry(&views);
    auto* v = Live<TwVisual>();
    Document.Log.Entries.clear();
    v->Select();
    // The repeated call finds the mark already set, so it adds neither a message nor a view
    // bracket: both counters below stay at 1.
    v->Select();
    EXPECT_TRUE(v->IsSelected());
    EXPECT_EQ(Document.Log.CodesOf(v), std::vector<uint32_t>{wmSelected});
    EXPECT_EQ(views.Begins, 1);
    EXPECT_EQ(views.Ends, 1);
    v->Deselect();
    v->Deselect();
    EXPECT_EQ(Document.Log.CodesOf(v), (std::vector<uint32_t>{wmSelected, wmDeselected}));

    // Either state makes the foil refuse selection. A new visual each round keeps the first result
    // from hiding the second.
    for (int state : {1, 2})
    {
        auto* w = Live<TwVisual>();
        w->SetFoilName("Gesperrt");
        Document.Foils.States["Gesperrt"] = state;
        Document.Log.Entries.clear();
        w->Select();
        EXPECT_FALSE(w->IsSelected());
        EXPECT_TRUE(Document.Log.Entries.empty());
    }
    // The registry is a local of this test, so the global pointer must be cleared before it goes
    // out of scope.
    wRoot::SetViewRegistry(nullptr);
}

TEST_F(ElementTest, RemovingASelectedVisualClearsTheMarkSilently)
{
    auto* v = Live<TwVisual>();
    v->Select();
    Document.Log.Entries.clear();
    v->RemoveFromModel(true);
    // Once removed, the visual is no longer freed by the model, so the test has to own it.
    std::unique_ptr<TwObject> owned(v);
    EXPECT_FALSE(v->IsSelected());
    // Removal may send other messages; just the deselection is ruled out.
    for (uint32_t code : Document.Log.CodesOf(v))
        EXPECT_NE(code, wmDeselected);
}

TEST_F(ElementTest, NewVisualsTakeTheCurrentFoilLoadedOnesKeepTheirs)
{
    Document.Foils.Current = "Ebene 2";
    auto* v = Live<TwVisual>();
    EXPECT_EQ(v->FoilName(), "Ebene 2");
    auto loaded = wCreate<TwVisual>();
    // The state must be set before the object joins the model, since joining is where a new visual
    // takes the current foil.
    loaded->SetState(osLoaded);
    TwVisual* l = loaded.get();
    Model->GetChildren().Add(loaded.release());
    l->SetOwner(Model.get());
    EXPECT_EQ(l->FoilName(), "");
    Document.Log.Entries.clear();
    v->SetFoilName("Ebene 2");
    EXPECT_TRUE(Document.Log.Entries.empty());
    v->SetFoilName("Ebene 3");
    EXPECT_EQ(Document.Log.CodesOf(v), std::vector<uint32_t>{wmFoilChanged});
}

TEST_F(ElementTest, OutermostBracketsOfVisualsAndElementsSendTheirMessages)
{
    auto* v = Live<TwVisual>();
    auto* e = Live<TWall>();
    Document.Log.Entries.clear();
    for (TwObject* o : std::vector<TwObject*>{v, e})
    {
        // Nested brackets: the lock goes from 0 to 2 and back to 0, and just the last EndChange
        // sends messages. If the inner one sent too, the lists below would be longer.
        o->BeginChange(0);
        o->BeginChange(0);
        o->EndChange();
        o->EndChange();
    }
    // The order counts as well: a plain visual sends wmChanged twice before the redraw, an element
    // once.
    EXPECT_EQ(Document.Log.CodesOf(v), (std::vector<uint32_t>{wmChanged, wmChanged, wmRedraw}));
    EXPECT_EQ(Document.Log.CodesOf(e), (std::vector<uint32_t>{wmChanged, wmRedraw}));
    // The brackets are balanced by now, so one more EndChange would take the lock below zero and
    // raises instead.
    EXPECT_THROW(e->EndChange(), EAssertionFailed);
}

TEST_F(ElementTest, VisibilityLeavesOutChildrenThatStayOutOfTheirOwnersViews)
{
    auto* site = Live<TwVisual>();
    auto* axis = Live<TwVisual>(site);
    auto* floor = Live<TFloorLike>(site);
    // A child below the hidden floor, to show that the whole branch is skipped and not just its
    // top. Of four visuals, two are reported.
    Live<TwVisual>(floor);
    axis->SetFoilName("Achsen");
    // An empty foil name makes the visual fall back on the name passed to AssignFoils, here
    // "Standard", while the axis keeps its own "Achsen".
    site->SetFoilName("");
    TRecordingVisibility visibility;
    site->AssignFoils(visibility, "Standard");
    const std::vector<std::pair<TwVisual*, std::string>> expected{{site, "Standard"}, {axis, "Achsen"}};
    EXPECT_EQ(visibility.Added, expected);
}

// --- elements -----------------------------------------------------------------------

TEST_F(ElementTest, ANewElementHasTheStandardDepictionAndNothingElse)
{
    auto e = wCreate<TWall>();
    EXPECT_EQ(e->DepictionName(), "Standard");
    EXPECT_EQ(e->Ident(), "");
    EXPECT_EQ(e->Description(), "");
    EXPECT_TRUE(e->Identity().IsZero());
    EXPECT_EQ(e->Representations().GetCount(), 0);
    auto bare = e->CreateBare();
    EXPECT_EQ(bare->DepictionName(), "") << "a bare element skips Initialize";
}

TEST_F(ElementTest, AttributeSettersRecordAndAnnounceOnlyRealChanges)
{
    auto* e = Live<TWall>();
    e->SetIdent("W1");
    Document.Log.Entries.clear();
    Document.Stack.Changes.clear();
    // Each setter gets the value already held: "W1" from above, the empty description and
    // "Standard" from creation. Neither the message log nor the change stack may grow.
    e->SetIdent("W1");
    e->SetDescription("");
    e->SetDepiction("Standard");
    EXPECT_TRUE(Document.Log.Entries.empty());
    EXPECT_TRUE(Document.Stack.Changes.empty());
    e->SetDescription("Außenwand");
    ASSERT_EQ(Document.Stack.Changes.size(), 1u);
    EXPECT_EQ(Document.Stack.Changes[0].second, mkAttributes);
    std::string text;
    // GetDescription builds its text from the type name and the ident, "Wand" and "W1"; the
    // description attribute "Außenwand" plays no part in it.
    e->GetDescription(text);
    EXPECT_EQ(text, "Wand W1");
    auto copy = e->CreateAttributeCopy();
    EXPECT_EQ(copy->Description(), "Außenwand");
    EXPECT_EQ(copy->Ident(), "W1");
}

TEST_F(ElementTest, StructureLevelsDecideWhoMayOwnWhom)
{
    auto floor = wCreate<TLevelled>();
    floor->Level = 30;
    struct Case
    {
        int OwnerLevel;
        bool Allowed;
    };
    // The owner's level must be smaller than the floor's 30: 0 is accepted, an equal 30 and a
    // larger 40 are refused.
    for (Case c : {Case{0, true}, Case{30, false}, Case{40, false}})
    {
        auto owner = wCreate<TLevelled>();
        owner->Level = c.OwnerLevel;
        EXPECT_EQ(floor->CanMoveTo(owner.get()), c.Allowed) << c.OwnerLevel;
    }
    EXPECT_TRUE(floor->CanMoveTo(Model.get()));
    EXPECT_FALSE(floor->CanMoveTo(nullptr));
    auto wall = wCreate<TWall>();
    // A wall is an element but no structural one, so it cannot own a floor.
    EXPECT_FALSE(floor->CanMoveTo(wall.get()));
}

TEST_F(ElementTest, BuildingElementsAndPartsStandWhereTheyBelong)
{
    auto site = wCreate<TLevelled>();
    auto shell = wCreate<TShell>();
    auto part = wCreate<TwBuildingPart>();
    auto other = wCreate<TShell>();
    EXPECT_TRUE(shell->CanMoveTo(site.get()));
    EXPECT_FALSE(shell->CanMoveTo(other.get()));
    EXPECT_TRUE(part->CanMoveTo(shell.get()));
    EXPECT_FALSE(part->CanMoveTo(site.get()));
    EXPECT_EQ(shell->GetProductCategory(), kDefaultProductCategory);
    EXPECT_EQ(shell->GetProductCategories(), std::vector<uint32_t>{kDefaultProductCategory});
    EXPECT_EQ(TwProductDictionary::Instance().Find(kDefaultProductCategory), "Architektur");
    // kinds and the part lists
    auto* s = Live<TLevelled>();
    auto* b = Live<TShell>(s);
    Live<TwBuildingPart>(b);
    EXPECT_EQ(b->GetPartChildren()->GetCount(), 1);
    EXPECT_EQ(b->GetKind3Children()->GetCount(), 0);
    TwElementList structural;
    // The building element below the site is counted, but the part inside it is not, which leaves
    // one.
    structural.Fill(s, ekBuildingElement);
    EXPECT_EQ(structural.GetCount(), 1);
}

TEST_F(ElementTest, GuidTextRoundTripsAndRefusesMalformedText)
{
    TwGuid g;
    ASSERT_TRUE(TwGuid::Parse(kGuidText, g));
    EXPECT_EQ(g.ToString(), kGuidText);
    TwGuid lower;
    ASSERT_TRUE(TwGuid::Parse("{20a53f5c-33b8-4a0d-9bfa-9f192d32f165}", lower));
    EXPECT_EQ(lower, g);
    // In order: empty, braces alone, no braces, one digit short, a wrong separator, a digit that
    // is not hexadecimal, one digit too many.
    for (const char* bad :
         {"", "{}", "20A53F5C-33B8-4A0D-9BFA-9F192D32F165", "{20A53F5C-33B8-4A0D-9BFA-9F192D32F16}",
          "{20A53F5C+33B8-4A0D-9BFA-9F192D32F165}", "{20A53F5C-33B8-4A0D-9BFA-9F192D32F16G}",
          "{20A53F5C-33B8-4A0D-9BFA-9F192D32F1650}"})
    {
        // Starts from a valid value, so a refused text that had already overwritten some of it
        // would show in the comparison below.
        TwGuid out = g;
        EXPECT_FALSE(TwGuid::Parse(bad, out)) << bad;
        EXPECT_EQ(out, g);
    }
}

class ElementRecordTest : public ElementTest
{
};

TEST_F(ElementRecordTest, ElementDataInItsOwnLevel)
{
    Bytes b;
    // Depth 4 counts the levels "wObj" 1, "wVis" 2, "ELEMENT" 3 and the wall itself. The foil
    // block therefore names level 2 and the element blocks level 3.
    b.ClassBlock(5, 4, 1, 0, "TestWall");
    b.DataBlock(5, kwVisFoilTag, 2, 1, 0, Bytes().Str("W\xE4nde") /* Windows-1252 on the wire */);
    b.DataBlock(5, kElementTag, 3, 1, 0, Bytes().Str("W7").Str("tragend"));
    b.DataBlock(5, kElementDepictionTag, 3, 1, 0, Bytes().Str("Rohbau"));
    b.DataBlock(5, kElementIdentityTag, 3, 1, 0, Bytes().Str(kGuidText));
    auto wall = ReadOne<TWall>(b);
    ASSERT_TRUE(wall);
    EXPECT_FALSE(wall->NeedsElementData());
    EXPECT_EQ(wall->FoilName(), "Wände");
    EXPECT_EQ(wall->Ident(), "W7");
    EXPECT_EQ(wall->Description(), "tragend");
    EXPECT_EQ(wall->DepictionName(), "Rohbau");
    EXPECT_EQ(wall->Identity().ToString(), kGuidText);
}

TEST_F(ElementRecordTest, ElementDataAndCategoryInsideTheVisualLevel)
{
    Bytes b;
    b.ClassBlock(5, 3, 1, 0, "TestShell");
    b.DataBlock(5, kwVisFoilTag, 2, 1, 0, Bytes().Str("F"));
    b.DataBlock(5, kElementTag, 2, 1, 0, Bytes().Str("S1").Str("Schale"));
    b.DataBlock(5, kElementDepictionTag, 2, 1, 0, Bytes().Str("Ausbau"));
    // Inside "wVis" the identity has a tag of its own, unlike the ident and depiction, which keep
    // the tags they have in the element level.
    b.DataBlock(5, kElementIdentityInVisTag, 2, 1, 0, Bytes().Str(kGuidText));
    b.DataBlock(5, kwVisCategoryTag, 2, 1, 0, Bytes().U32(0x10000005));
    auto shell = ReadOne<TShell>(b);
    ASSERT_TRUE(shell);
    EXPECT_TRUE(shell->NeedsElementData());
    EXPECT_EQ(shell->FoilName(), "F");
    EXPECT_EQ(shell->Ident(), "S1");
    EXPECT_EQ(shell->DepictionName(), "Ausbau");
    EXPECT_EQ(shell->Identity().ToString(), kGuidText);
    EXPECT_EQ(shell->GetProductCategory(), 0x10000005u);
}

TEST_F(ElementRecordTest, DamagedElementBlocksAnswerFalseWithoutRaising)
{
    auto wall = wCreate<TWall>();
    TwElementReader reader;
    struct Case
    {
        uint32_t Tag;
        Bytes Data;
    };
    // A malformed guid, a number where text is due, a missing second text, an empty block, the
    // identity tag of the other layout, and an unknown tag.
    const std::vector<Case> cases{
        {kElementIdentityTag, Bytes().Str("{not a guid}")}, {kElementIdentityTag, Bytes().I32(3)},
        {kElementTag, Bytes().Str("only the ident")},       {kElementDepictionTag, Bytes()},
        {kElementIdentityInVisTag, Bytes().Str(kGuidText)}, {0x10000099, Bytes().Str("x")}};
    for (const Case& c : cases)
    {
        auto block = std::make_unique<TspDataBlock>(1, c.Tag, 3);
        block->WritableData().WriteBuffer(c.Data.v.data(), static_cast<int64_t>(c.Data.v.size()));
        // Writing leaves the position at the end of the block, so it must go back to the start
        // before the reader can see the data.
        block->Rewind();
        EXPECT_FALSE(reader.ReadData(*block, wall.get())) << std::hex << c.Tag;
    }
    EXPECT_TRUE(wall->Identity().IsZero());
}

TEST_F(ElementRecordTest, WritersEmitWhatTheReadersAccept)
{
    auto* wall = Live<TWall>();
    wall->SetIdent("W9");
    wall->SetDepiction("Bestand");
    TwGuid g;
    TwGuid::Parse(kGuidText, g);
    wall->LoadIdentity(g);
    auto* shell = Live<TShell>();
    shell->SetIdent("S9");
    shell->SetProductCategory(0x10000007);
    shell->LoadIdentity(g);
    TspMemoryStream out;
    {
        // The writer lives in its own scope and is flushed there, so the stream holds all the
        // bytes before its size is taken.
        TspStreamWriter writer(out, &Hierarchy);
        writer.WriteObject(wall);
        writer.WriteObject(shell);
        writer.Flush();
    }
    Bytes copy;
    copy.v.resize(static_cast<size_t>(out.GetSize()));
    out.SetPosition(0);
    out.ReadBuffer(copy.v.data(), static_cast<int64_t>(copy.v.size()));
    auto reader = Read(copy);
    std::unique_ptr<TWall> w;
    std::unique_ptr<TShell> s;
    // Picks the objects by type and does not rely on the order in which they were created.
    for (TObject* o : reader->CreatedObjects())
    {
        if (auto* x = dynamic_cast<TWall*>(o))
            w.reset(x);
        if (auto* x = dynamic_cast<TShell*>(o))
            s.reset(x);
    }
    ASSERT_TRUE(w && s);
    EXPECT_EQ(w->Ident(), "W9");
    EXPECT_EQ(w->DepictionName(), "Bestand");
    EXPECT_EQ(w->Identity(), g);
    EXPECT_EQ(s->Ident(), "S9");
    EXPECT_EQ(s->GetProductCategory(), 0x10000007u);
    EXPECT_EQ(s->Identity(), g);
}

} // namespace sy::test
