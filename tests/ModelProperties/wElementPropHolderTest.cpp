/*
 * Checks the property tree that an element holder builds for a model element: its categories,
 * groups and rows, and how several selected elements merge into one tree. The fixture registers
 * the model core and small holder classes for two representation classes; tests then add
 * representations to an element and compare the tree as one line of text or look up single rows by
 * key. A holder builds its tree on demand, so after an invalidation the next GetCategories call,
 * or the provider, makes it anew. Foils and groups are reached through replaceable functions,
 * which TearDown resets.
 */
#include "ModelProperties/wElementPropHolder.h"
#include "Framework/UpdateManager.h"
#include "Persistence/spFilers.h"
#include "Properties/propProviders.h"
#include "Properties/propSelection.h"
#include "Properties/propStdProperties.h"
#include "Root/wElements.h"
#include "Root/wModel.h"
#include "Root/wRoot.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace sy::test
{
namespace
{

class TElem : public TwElement
{
    SY_CLASS(TElem, TwElement)
public:
    // This name comes back as the caption of the ELEMENTTYPE group in the expected dumps.
    void GetTypeName(std::string& name) override { name = "Testelement"; }
};

// A representation that offers a depiction when it has one.
class TRepA : public TwRepresentation
{
    SY_CLASS(TRepA, TwRepresentation)
public:
    // The requested name is ignored: a representation offers at most the one text in Depiction,
    // and an empty text means it offers none.
    bool GetDepiction(const std::string&, std::string& depiction) override
    {
        depiction = Depiction;
        return !Depiction.empty();
    }
    std::string Depiction;
};

// It has no factory of its own. Factories match the exact class, so inheriting from TRepA does not
// get it a TRepA holder.
class TRepDerived : public TRepA
{
    SY_CLASS(TRepDerived, TRepA)
};

class TRepB : public TwRepresentation
{
    SY_CLASS(TRepB, TwRepresentation)
};

// Adds one text row named after its kind, read from the representation name.
template <char Kind> class TRepHolder : public TwRepresentationPropHolder
{
public:
    explicit TRepHolder(TwRepresentation* representation) : TwRepresentationPropHolder(representation)
    {
        // Each Kind is a class of its own and so has its own counter. The counters are not reset
        // between tests, so a test must compare with a value it took earlier, not with a fixed
        // number.
        ++Created;
    }
    void AddProperties(TwElementPropHolder* elementHolder,
                       const std::vector<TPropertyGroup*>& groups) override
    {
        // The key is the single letter of Kind, so a dump shows which holder class made the row:
        // REPA(REPA)=A comes from THolderA.
        auto* property = new TStringProperty(std::string(1, Kind), TPropertyHint("h"), TPropertyCaption("c"));
        property->AddToGroups(groups, "",
                              TStdPropertyNode::CreateString(
                                  property, elementHolder,
                                  [this]
                                  {
                                      // The representation is asked for at each read instead of
                                      // being captured, because the element may free it while this
                                      // row still exists; the row then reads as empty.
                                      TwRepresentation* representation = Representation();
                                      return representation ? representation->Name() : std::string();
                                  },
                                  nullptr));
    }
    std::string GetCaption() override
    {
        // Kind B replaces the caption, which makes REPB appear as REPB(Kalkulation); the other
        // kind keeps the base caption, which is the representation name in the dumps, as in
        // REPA(REPA).
        return Kind == 'B' ? "Kalkulation" : TwRepresentationPropHolder::GetCaption();
    }
    static inline int Created = 0;
};
using THolderA = TRepHolder<'A'>;
using THolderB = TRepHolder<'B'>;

// "Std:ELEMENTTYPE(Testelement)=IDENT,DESCRIPTION;...|Prototype:..."
std::string ElementPropHolderDump(TCategoryList& categories)
{
    // Separators go in front of each item but the first, so none trails: "|" parts categories, ";"
    // groups and "," rows. The order is that of the lists, so comparing two dumps also checks the
    // order.
    std::string text;
    for (int c = 0; c < categories.Count(); ++c)
    {
        TPropertyGroupCategory* category = categories.GetCategory(c);
        text += (c ? "|" : "") + category->Key() + ":";
        for (int g = 0; g < category->Groups().Count(); ++g)
        {
            TPropertyGroup* group = category->Groups().GetGroup(g);
            text += (g ? ";" : "") + group->Key() + "(" + group->Caption() + ")=";
            for (int n = 0; n < group->Nodes().Count(); ++n)
                text += (n ? "," : "") + group->Nodes().GetNode(n)->Property()->Key();
        }
    }
    return text;
}

// Gives null as soon as category, group or row is not found, so tests can also use it to check
// that a row is absent. Callers that dereference the result at once rely on the row being there.
TPropertyNode* ElementPropHolderFindNode(TCategoryList& categories, const std::string& category,
                                         const std::string& group, const std::string& key)
{
    TPropertyGroupCategory* c = categories.FindByKey(category);
    TPropertyGroup* g = c ? c->Groups().FindByKey(group) : nullptr;
    return g ? g->Nodes().FindByKey(key) : nullptr;
}

// SetUp and TearDown run around every single test, so each one starts with the same registrations.
// Classes derived from this fixture get the same core.
class ElementHolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        RegisterRoot(fHierarchy);
        TwClassFactories::Register<TElem>();
        // These entries decide the expected groups: TRepA gets rows of kind A, TRepB rows of kind
        // B. The second entry for TRepA below must stay behind the first, or its rows would turn
        // into kind B.
        auto& factories = TwRepresentationPropHolderFactories::Instance();
        factories.Register(TRepA::StaticClass(), RepresentationPropHolderClass<THolderA>());
        factories.Register(TRepB::StaticClass(), RepresentationPropHolderClass<THolderB>());
        // never reached: the first factory that makes a holder wins
        factories.Register(TRepA::StaticClass(), RepresentationPropHolderClass<THolderB>());
    }
    void TearDown() override
    {
        // Taken down in the reverse order of SetUp: the holder factories go before the model core
        // whose classes they refer to.
        TwRepresentationPropHolderFactories::ReleaseInstance();
        // Some tests install functions that cast to their own local types. Left in place, they
        // would be called with other objects in a later test.
        SetVisualPropSeams({});
        UnregisterRoot();
    }

    // The element takes ownership; the returned pointer is only borrowed and ends with the
    // representation. An order of 0 or more attaches it, -1 leaves it in the element but not
    // attached.
    template <class R> R* AddRep(TwElement& element, const std::string& name, int32_t order)
    {
        auto representation = std::make_unique<R>();
        // The raw pointer is taken before release() empties the unique_ptr.
        R* raw = representation.get();
        element.AddRepresentation(representation.release(), name, order);
        return raw;
    }

    // RegisterRoot gets this by reference. As a fixture member it is still alive when TearDown
    // calls UnregisterRoot.
    TspFilerHierarchy fHierarchy;
};

TEST_F(ElementHolderTest, TreeHasTypeRepresentationDepictionAndVisualGroupsInOrder)
{
    // Four representations lead to two holders: DERIVED has no factory for its exact class and
    // DETACHED has order -1, so only REPA and REPB add groups. Both still carry their own text in
    // the element, but no trace of them may show up in the dump.
    auto element = wCreate<TElem>();
    AddRep<TRepA>(*element, "REPA", 0);
    AddRep<TRepDerived>(*element, "DERIVED", 1); // only derived from a registered class
    AddRep<TRepB>(*element, "REPB", 2);
    AddRep<TRepA>(*element, "DETACHED", -1); // not attached
    TwElementPropHolder holder(element.get(), nullptr);

    // Both categories list the same groups except VISUAL, which belongs to Std alone. The
    // representation groups stand between the type group and the depiction group, in the order of
    // the representations.
    EXPECT_EQ(ElementPropHolderDump(holder.GetCategories()),
              "Std:ELEMENTTYPE(Testelement)=IDENT,DESCRIPTION;REPA(REPA)=A;REPB(Kalkulation)=B;"
              "DEPICTION(Darstellung)=DEPICTION;VISUAL(Gruppierung)=Foil|"
              "Prototype:ELEMENTTYPE(Testelement)=IDENT,DESCRIPTION;REPA(REPA)=A;REPB(Kalkulation)=B;"
              "DEPICTION(Darstellung)=DEPICTION");
    TCategoryList& categories = holder.GetCategories();
    EXPECT_EQ(categories.GetCategory(0)->Caption(), "StdCategory");
    EXPECT_EQ(categories.GetCategory(0)->Description(), "Standard");
    EXPECT_EQ(categories.GetCategory(1)->Caption(), "Prototype");
    EXPECT_EQ(categories.GetCategory(1)->Description(), "Prototyp");
    EXPECT_EQ(categories.GetCategory(0)->Groups().FindByKey("VISUAL")->Hint(), "Gruppierung der Objekte");
    ASSERT_EQ(holder.RepresentationHolders().Count(), 2);
    // The back pointer is what lets a representation holder pass its invalidation on to the
    // element holder.
    EXPECT_EQ(holder.RepresentationHolders().Get(0)->ElementHolder(), &holder);

    auto* depiction = dynamic_cast<TComboProperty*>(
        ElementPropHolderFindNode(categories, "Std", "DEPICTION", "DEPICTION")->Property());
    ASSERT_NE(depiction, nullptr);
    EXPECT_EQ(depiction->Caption(), "Typ");
    EXPECT_EQ(depiction->Style(), 0);
    auto* ident = dynamic_cast<TStdProperty*>(
        ElementPropHolderFindNode(categories, "Prototype", "ELEMENTTYPE", "IDENT")->Property());
    EXPECT_EQ(ident->Caption(), "Bezeichnung");
    EXPECT_FALSE(ident->GetReadOnly());
    EXPECT_EQ(ident->GetVisibility(), 2);
    // one node serves both categories
    EXPECT_EQ(ElementPropHolderFindNode(categories, "Std", "ELEMENTTYPE", "IDENT"),
              ElementPropHolderFindNode(categories, "Prototype", "ELEMENTTYPE", "IDENT"));
}

// One row of the factory table. Class is a function, not a class pointer, so StaticClass() is
// called only when the test runs and not while the table is set up. With Attached false, Class is
// not read and a TRepA is made.
struct TFactoryCase
{
    const char* Name;
    const TClassInfo* (*Class)();
    bool Attached;
    int32_t Order;
    bool MakesHolder;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in
// messages; without it the struct would be shown as raw bytes.
void PrintTo(const TFactoryCase& c, std::ostream* out)
{
    *out << c.Name;
}

// Joins the registrations of the element fixture with a parameter; WithParamInterface is needed
// because the fixture already derives from Test.
class FactoryTest : public ElementHolderTest, public ::testing::WithParamInterface<TFactoryCase>
{
};

TEST_P(FactoryTest, HolderOnlyForExactClassOfAnAttachedRepresentation)
{
    const TFactoryCase& c = GetParam();
    auto element = wCreate<TElem>();
    // Owns the representation only in the case without an element. Otherwise the element owns it
    // and this stays null.
    std::unique_ptr<TwRepresentation> loose;
    TwRepresentation* representation = nullptr;
    if (c.Attached)
    {
        std::unique_ptr<TwRepresentation> made;
        // Classes are told apart by the address of their class info. The last branch takes
        // whatever is left as TRepB, so a further class in the table needs a branch of its own
        // here.
        if (c.Class() == &TRepA::StaticClass())
            made = std::make_unique<TRepA>();
        else if (c.Class() == &TRepDerived::StaticClass())
            made = std::make_unique<TRepDerived>();
        else
            made = std::make_unique<TRepB>();
        representation = made.get();
        element->AddRepresentation(made.release(), "R", c.Order);
    }
    else
    {
        loose = std::make_unique<TRepA>();
        // The order is 0 in this case, which would be enough for an attached one, so only the lack
        // of an element can explain that no holder is made.
        loose->SetOrder(c.Order);
        representation = loose.get();
    }
    // Declared after element and loose, so the holder is destroyed before the representation it
    // refers to.
    std::unique_ptr<TwRepresentationPropHolder> holder =
        TwRepresentationPropHolderFactories::Instance().CreateHolder(representation);
    EXPECT_EQ(holder != nullptr, c.MakesHolder);
    if (holder)
    {
        EXPECT_EQ(holder->Representation(), representation);
    }
}

// The first case is the one that works, and each refused case changes one thing about it: the
// class, the order or the owning element. The case names become part of the test names, so they
// must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Representations, FactoryTest,
    ::testing::Values(TFactoryCase{"Registered", [] { return &TRepA::StaticClass(); }, true, 0, true},
                      TFactoryCase{"Derived", [] { return &TRepDerived::StaticClass(); }, true, 0, false},
                      TFactoryCase{"NegativeOrder", [] { return &TRepA::StaticClass(); }, true, -1, false},
                      TFactoryCase{"WithoutElement", [] { return &TRepA::StaticClass(); }, false, 0, false},
                      TFactoryCase{"OrderZeroOfSecondClass", [] { return &TRepB::StaticClass(); }, true, 5,
                                   true}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ElementHolderTest, MergedRowsReadAndWriteEverySelectedElement)
{
    // The elements differ in ident, agree in description and share just one depiction, so each
    // merge rule has a row to show it: differing values, equal values and a common choice.
    auto e1 = wCreate<TElem>();
    auto e2 = wCreate<TElem>();
    e1->SetIdent("W1");
    e2->SetIdent("W2");
    e1->SetDescription("gleich");
    e2->SetDescription("gleich");
    AddRep<TRepA>(*e1, "REPA", 0)->Depiction = "Schnitt";
    AddRep<TRepB>(*e1, "REPB", 1);
    auto* d2 = AddRep<TRepA>(*e2, "REPA", 0);
    d2->Depiction = "Schnitt";
    AddRep<TRepA>(*e2, "REPA2", 1)->Depiction = "Ansicht";
    TSelectionList selection;
    TPropertyProvider provider;
    // The provider makes holders by class, so the holder class is registered before any element is
    // selected.
    provider.RegisterHolderClass(TElem::StaticClass(), PropertyHolderClass<TwElementPropHolder>());
    provider.SetSelectionList(&selection);
    selection.Add(e1.get());
    selection.Add(e2.get());

    TCategoryList& merged = *provider.GetCategories();
    // REPB exists on one element only and leaves the merge
    EXPECT_EQ(ElementPropHolderDump(merged),
              "Std:ELEMENTTYPE(Testelement)=IDENT,DESCRIPTION;REPA(REPA)=A;"
              "DEPICTION(Darstellung)=DEPICTION;VISUAL(Gruppierung)=Foil|"
              "Prototype:ELEMENTTYPE(Testelement)=IDENT,DESCRIPTION;REPA(REPA)=A;"
              "DEPICTION(Darstellung)=DEPICTION");
    // Merged rows are proxies over the nodes of all selected elements, hence the proxy types here
    // instead of the property types used for a single holder.
    auto* ident = dynamic_cast<TStdPropertyProxy*>(
        ElementPropHolderFindNode(merged, "Std", "ELEMENTTYPE", "IDENT")->Property());
    auto* description = dynamic_cast<TStdPropertyProxy*>(
        ElementPropHolderFindNode(merged, "Std", "ELEMENTTYPE", "DESCRIPTION")->Property());
    auto* depiction = dynamic_cast<TComboPropertyProxy*>(
        ElementPropHolderFindNode(merged, "Std", "DEPICTION", "DEPICTION")->Property());
    ASSERT_TRUE(ident && description && depiction);
    // W1 and W2 differ, so the merged row shows nothing; the descriptions are both "gleich", so
    // that text is shown.
    EXPECT_EQ(ident->GetText(), "");
    EXPECT_EQ(description->GetText(), "gleich");
    EXPECT_EQ(depiction->GetText(), "Standard");
    // the depictions both elements offer, in the first element's order
    EXPECT_EQ(depiction->GetItems(), std::vector<std::string>{"Schnitt"});

    // One write to the merged row must reach both elements, also where their values differed
    // before.
    ident->SetText("W9");
    depiction->SetText("Schnitt");
    EXPECT_EQ(e1->Ident(), "W9");
    EXPECT_EQ(e2->Ident(), "W9");
    EXPECT_EQ(e1->DepictionName(), "Schnitt");
    EXPECT_EQ(e2->DepictionName(), "Schnitt");
    provider.SetSelectionList(nullptr);
}

TEST_F(ElementHolderTest, InvalidateBuildsTheTreeAnewWithoutDuplicates)
{
    auto element = wCreate<TElem>();
    AddRep<TRepA>(*element, "REPA", 0);
    TwElementPropHolder holder(element.get(), nullptr);
    const std::string before = ElementPropHolderDump(holder.GetCategories());
    TPropertyNode* oldIdent =
        ElementPropHolderFindNode(holder.GetCategories(), "Std", "ELEMENTTYPE", "IDENT");
    // Keeping the old node alive does two things: HolderGone can still be asked after the rebuild,
    // and its memory cannot be reused, so the address comparison at the end really tells old node
    // from new.
    TRefPtr<TPropertyNode> kept(oldIdent);
    const int created = THolderA::Created;

    // The call goes to the representation's holder, yet the whole element holder must lose its
    // tree. Nothing is rebuilt at that moment; the next GetCategories does it.
    holder.RepresentationHolders().Get(0)->Invalidate();
    EXPECT_FALSE(holder.Built());
    EXPECT_EQ(ElementPropHolderDump(holder.GetCategories()), before);
    // Exactly one more: the rebuild makes a new representation holder once, and the old one does
    // not stay in the list beside it.
    EXPECT_EQ(THolderA::Created, created + 1);
    EXPECT_EQ(holder.RepresentationHolders().Count(), 1);
    // a node of the earlier tree that someone still holds no longer reaches the holder
    EXPECT_TRUE(kept->HolderGone());
    EXPECT_NE(ElementPropHolderFindNode(holder.GetCategories(), "Std", "ELEMENTTYPE", "IDENT"), oldIdent);
}

TEST_F(ElementHolderTest, InvalidateAsksTheProviderForARebuild)
{
    auto element = wCreate<TElem>();
    AddRep<TRepA>(*element, "REPA", 0);
    TSelectionList selection;
    TPropertyProvider provider;
    provider.RegisterHolderClass(TElem::StaticClass(), PropertyHolderClass<TwElementPropHolder>());
    provider.SetSelectionList(&selection);
    selection.Add(element.get());
    ASSERT_EQ(provider.Holders().size(), 1u);
    auto* holder = dynamic_cast<TwElementPropHolder*>(provider.Holders()[0].get());
    ASSERT_NE(holder, nullptr);
    // Taken after the selection has made its first holders, so any later growth comes from the
    // rebuild alone.
    const int created = THolderA::Created;
    // The open update holds the rebuild back, which makes the pending request visible; EndUpdate
    // then carries it out and new holders are made.
    provider.BeginUpdate();
    holder->RepresentationHolders().Get(0)->Invalidate();
    EXPECT_TRUE(provider.UpdatePending());
    provider.EndUpdate();
    EXPECT_GT(THolderA::Created, created);
    provider.SetSelectionList(nullptr);
}

// ---------------------------------------------------------------------------
// The visual group

class TObserverSink : public TObject, public IObserver
{
    SY_CLASS(TObserverSink, TObject)
public:
    ~TObserverSink() override
    {
        // The sink takes itself out of the update manager so that no pointer to it stays behind.
        // The manager may already be gone, hence the check.
        if (TUpdateManager* um = TUpdateManager::Instance())
            um->RemoveObject(this);
    }
    void Update(TMessage*) override {}
};

class TFoils : public IwFoilFolder
{
public:
    virtual ~TFoils() = default;
    std::string GetCurrentFoilName() override { return "Standard"; }
    int GetFoilState(const std::string&) override { return 0; }
    std::vector<std::string> Names{"Standard", "W\xC3\xA4nde"};
};

// Sink and Foils are members and handed out by address, so the document must outlive whatever the
// model does with them.
class TDocument : public IwDocument
{
public:
    virtual ~TDocument() = default;
    TObject* GetObserverObject() override { return &Sink; }
    IwCommandStack* GetCommandStack() override { return nullptr; }
    IwFoilFolder* GetFoilFolder() override { return &Foils; }
    TObject* GetMaterialDatabase() override { return nullptr; }
    TObserverSink Sink;
    TFoils Foils;
};

// Gives the same names for whichever object is asked about; the test changes them while the tree
// stands.
class TGroupTable : public TObject
{
    SY_CLASS(TGroupTable, TObject)
public:
    std::vector<std::string> Names;
};

TEST_F(ElementHolderTest, FoilChoiceOffersTheDocumentsFoilsOnlyInsideAModel)
{
    // The three functions stand by position: foil names, group membership, group names. The cast
    // holds because the only folder in this test is the TFoils of TDocument. With no membership
    // function there is no GROUPS row either.
    SetVisualPropSeams({[](IwFoilFolder& folder, std::vector<std::string>& names)
                        { names = static_cast<TFoils&>(folder).Names; },
                        nullptr, nullptr});
    auto loose = wCreate<TElem>();
    {
        TwElementPropHolder holder(loose.get(), nullptr);
        auto* foil = dynamic_cast<TComboPropertyNode*>(
            ElementPropHolderFindNode(holder.GetCategories(), "Std", "VISUAL", "Foil"));
        ASSERT_NE(foil, nullptr);
        // The list starts with an entry so that the check proves FillItems empties it, not merely
        // that it adds nothing.
        std::vector<std::string> items{"stale"};
        foil->FillItems(items);
        EXPECT_TRUE(items.empty()) << "no model, no foils";
        EXPECT_EQ(ElementPropHolderFindNode(holder.GetCategories(), "Std", "VISUAL", "GROUPS"), nullptr);
    }

    TDocument document;
    auto model = wCreate<TModel>();
    model->SetDocument(&document);
    auto element = wCreate<TElem>();
    // The model takes ownership in the next step, so the plain pointer is kept for the holder and
    // the checks.
    TElem* inModel = element.get();
    model->GetChildren().Add(element.release());
    {
        TwElementPropHolder holder(inModel, nullptr);
        auto* foil = dynamic_cast<TComboPropertyNode*>(
            ElementPropHolderFindNode(holder.GetCategories(), "Std", "VISUAL", "Foil"));
        ASSERT_NE(foil, nullptr);
        std::vector<std::string> items;
        foil->FillItems(items);
        EXPECT_EQ(items, document.Foils.Names);
        EXPECT_EQ(foil->StdProperty().Caption(), "Folie");
        EXPECT_EQ(foil->Property()->Hint(), "Folie, in der das Objekt liegt");
        // Writing through the node must change the element itself, and reading back must give the
        // same foil.
        foil->SetValueText("W\xC3\xA4nde");
        EXPECT_EQ(inModel->FoilName(), "W\xC3\xA4nde");
        EXPECT_EQ(foil->GetValueText(), "W\xC3\xA4nde");
    }
    model->SetDocument(nullptr);
}

TEST_F(ElementHolderTest, GroupsRowOnlyForGroupMembersListsTheirGroups)
{
    // Here an object counts as a group member once it has an owner, so adding it to the model is
    // enough to get the row, even while the table lists no groups.
    SetVisualPropSeams({nullptr, [](TwObject& object) { return object.GetOwner() != nullptr; },
                        [](TObject& table, TwObject&) { return static_cast<TGroupTable&>(table).Names; }});
    auto model = wCreate<TModel>();
    auto table = std::make_unique<TGroupTable>();
    // The table moves into the model; this pointer is kept to change its names later.
    TGroupTable* groups = table.get();
    model->SetGroupTable(std::move(table));
    auto element = wCreate<TElem>();
    TElem* member = element.get();
    model->GetChildren().Add(element.release());

    TwElementPropHolder holder(member, nullptr);
    auto* node = dynamic_cast<TStdPropertyNode*>(
        ElementPropHolderFindNode(holder.GetCategories(), "Std", "VISUAL", "GROUPS"));
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->Property()->GetReadOnly());
    EXPECT_EQ(node->Property()->GetVisibility(), 4);
    EXPECT_EQ(node->GetValueText(), "") << "a member of no group";
    // The tree is not rebuilt after this change, so the new text shows that the row asks the table
    // at each read. Two names are joined as "G1, G2".
    groups->Names = {"G1", "G2"};
    EXPECT_EQ(node->GetValueText(), "G1, G2");
    // The row is read-only: the write is dropped and the text stays as it was.
    node->SetValueText("X");
    EXPECT_EQ(node->GetValueText(), "G1, G2");
    EXPECT_EQ(ElementPropHolderFindNode(holder.GetCategories(), "Prototype", "VISUAL", "GROUPS"), nullptr);

    // This element was never added to a model and has no owner, so the membership function says no
    // and the row is left out.
    auto loose = wCreate<TElem>();
    TwElementPropHolder looseHolder(loose.get(), nullptr);
    EXPECT_EQ(ElementPropHolderFindNode(looseHolder.GetCategories(), "Std", "VISUAL", "GROUPS"), nullptr)
        << "no member";
}

} // namespace
} // namespace sy::test

namespace sy::test
{
namespace
{

// The element may free a representation while its holder lives on.
TEST_F(ElementHolderTest, RepresentationHolderForgetsAFreedRepresentation)
{
    auto element = wCreate<TElem>();
    AddRep<TRepA>(*element, "REPA", 0);
    TwElementPropHolder holder(element.get(), nullptr);
    // Called for its effect only: building the tree is what fills the list of representation
    // holders.
    holder.GetCategories();
    TwRepresentationPropHolder* repHolder = holder.RepresentationHolders().Get(0);
    ASSERT_NE(repHolder->Representation(), nullptr);
    // This frees the representation but not its holder, whose pointer must turn null instead of
    // dangling.
    element->Representations().DeleteAt(0);
    EXPECT_EQ(repHolder->Representation(), nullptr);
    EXPECT_EQ(repHolder->GetCaption(), "");
    // a tree built from the stale holder adds no group for it
    auto extra = std::make_unique<TPropertyGroupCategory>("X", "X", "X");
    // The category is empty and owned by the test, so a count of 0 shows that the call itself
    // added nothing.
    repHolder->AddPropertyGroups(&holder, {extra.get()});
    EXPECT_EQ(extra->Groups().Count(), 0);
}

} // namespace
} // namespace sy::test
