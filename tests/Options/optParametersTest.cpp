/*
 * Exercises parameter sets in memory: defining, redefining, removing, merging and copying
 * parameters, and showing them as options through a cluster. A set is arranged as sheets, groups
 * and parameters, while lookups go by parameter name across the whole set. Values are boxed, and
 * the kind of the box decides which getter answers, which entry stores the value and which editor
 * shows it. The tests build their sets with Define, whose arguments are name, caption, value,
 * unit, group and sheet.
 */
#include "Options/optParameters.h"
#include "Options/optTranslation.h"

#include "optTestSupport.h"

using namespace sy;
using namespace sy::test;

namespace
{

using optParameters = OptionsTest;

std::unique_ptr<TBoxed> Bool(bool v)
{
    return std::make_unique<TBoxedBoolean>(v);
}

std::unique_ptr<TBoxed> Dbl(double v)
{
    return std::make_unique<TBoxedDouble>(v);
}

std::unique_ptr<TBoxed> Str(const std::string& v)
{
    return std::make_unique<TBoxedString>(v);
}

// The inner check fails the test when the parameter is missing or not boolean. An EXPECT_FALSE
// around this call therefore cannot pass merely because false is the fallback.
bool BoolOf(ToptParameterSet& set, const std::string& name)
{
    bool v = false;
    EXPECT_TRUE(set.GetBoolean(name, v)) << name;
    return v;
}

} // namespace

TEST_F(optParameters, ANewDefinitionKeepsTheOldValueOfTheSameKind)
{
    ToptParameterSet set("Rule", 1, 0, "Regel");
    set.Define("markup", "Kalkulatorische Werte darstellen", Bool(false), "", "Darstellung", "");
    set.Define("markup", "Kalkulatorische Werte darstellen", Bool(true), "", "Darstellung", "");
    // The second definition offered true, but the value already held wins because both are
    // boolean.
    EXPECT_FALSE(BoolOf(set, "markup"));
    // A string cannot take over a boolean, so here the new value replaces the old one along with
    // kind and caption.
    set.Define("markup", "Text", Str("x"), "", "Darstellung", "");
    ASSERT_NE(set.FindParameter("markup"), nullptr);
    EXPECT_EQ(set.FindParameter("markup")->GetKind(), pkString);
    EXPECT_EQ(set.GetValue("markup")->ToString(), "x");
    EXPECT_EQ(set.FindParameter("markup")->Caption, "Text");
}

// Sheet S1 starts with groups G1 and G2, each holding one parameter. Removing a empties G1, which
// disappears, so G2 moves up to index 0. Removing c takes its group and then the whole sheet S2
// with it.
TEST_F(optParameters, RemovingTheLastParameterDeletesItsGroupAndSheet)
{
    ToptParameterSet set;
    set.Define("a", "A", Dbl(1), "mm", "G1", "S1");
    set.Define("b", "B", Dbl(2), "mm", "G2", "S1");
    set.Define("c", "C", Dbl(3), "mm", "", "S2");
    ASSERT_EQ(set.SheetCount(), 2);
    EXPECT_EQ(set.Sheets(1)->Items(0)->Name, "Allgemein"); // empty group name
    set.RemoveParameter("a");
    ASSERT_EQ(set.Sheets(0)->Count(), 1);
    EXPECT_EQ(set.Sheets(0)->Items(0)->Name, "G2");
    set.RemoveParameter("c");
    EXPECT_EQ(set.SheetCount(), 1);
    EXPECT_EQ(set.FindParameter("c"), nullptr);
}

TEST_F(optParameters, TypedGettersAndEmptiness)
{
    ToptParameterSet set;
    set.Define("len", "Länge", Dbl(0.25), "m", "", "");
    double d = -1;
    EXPECT_TRUE(set.GetDouble("len", d, 1000));
    EXPECT_EQ(d, 250);
    // A getter of the wrong kind returns false and leaves the variable alone, so callers can
    // preset their default. The variable starts as true to make an unwanted write visible.
    bool b = true;
    EXPECT_FALSE(set.GetBoolean("len", b));
    EXPECT_TRUE(b);
    EXPECT_FALSE(set.GetDouble("missing", d, 1));
    EXPECT_FALSE(set.IsEmpty());

    // Emptiness is about values, not about parameters: this set holds x, yet it counts as empty
    // because x has no value.
    ToptParameterSet valueless;
    valueless.AddParameter(std::make_unique<ToptParameter>("x", "X", "", nullptr), "G", "S");
    EXPECT_TRUE(valueless.IsEmpty());
    EXPECT_EQ(valueless.FindParameter("x")->GetKind(), pkNone);
    EXPECT_EQ(valueless.GetValue("x"), nullptr);
}

TEST_F(optParameters, KindsEntriesAndEditors)
{
    // Each row pairs a value with what the parameter must derive from it. Several kinds share an
    // entry class: integer, cardinal and logical are stored as integers, string and enumeration as
    // strings. The editor still tells logical and enumeration apart from the rest.
    struct
    {
        std::unique_ptr<TBoxed> Value;
        int32_t Kind;
        const char* EntryClass;
        ToptEditorKind Editor;
    } cases[] = {
        {std::make_unique<TBoxedInteger>(5), pkInteger, "ToptIntegerEntry", ToptEditorKind::Integer},
        {Dbl(1.5), pkDouble, "ToptDoubleEntry", ToptEditorKind::Double},
        {Str("s"), pkString, "ToptStringEntry", ToptEditorKind::Text},
        {Bool(true), pkBoolean, "ToptBooleanEntry", ToptEditorKind::CheckBox},
        {std::make_unique<TBoxedCardinal>(7u), pkCardinal, "ToptIntegerEntry", ToptEditorKind::Integer},
        {std::make_unique<TBoxedLogical>(TLogical::False), pkLogical, "ToptIntegerEntry",
         ToptEditorKind::Logical},
        {std::make_unique<TBoxedEnumeration>(std::vector<std::string>{"a", "A", "b", "B"}, 1), pkEnumeration,
         "ToptStringEntry", ToptEditorKind::Enumeration},
    };
    for (auto& c : cases)
    {
        // The box is moved out of the row, which is why the loop takes the rows by non-const
        // reference; a row's Value is null afterwards.
        ToptParameter p("p", "Caption", "unit", std::move(c.Value));
        EXPECT_EQ(p.GetKind(), c.Kind);
        auto entry = p.CreateEntry();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->ClassName(), c.EntryClass);
        ToptOptionDescription option;
        EXPECT_TRUE(p.CreateOption(option));
        EXPECT_EQ(option.Editor, c.Editor);
        EXPECT_EQ(option.Caption, "Caption");
        EXPECT_EQ(option.Unit, "unit");
    }
    ToptParameter logical("l", "", "", std::make_unique<TBoxedLogical>(TLogical::False));
    // The logical value False is stored as -1. The temporary entry lives until the end of the
    // statement, so its value has to be read within it.
    EXPECT_EQ(static_cast<ToptIntegerEntry*>(logical.CreateEntry().get())->Value, -1);
    ToptParameter integer("i", "", "", std::make_unique<TBoxedInteger>(1));
    ToptOptionDescription option;
    integer.CreateOption(option);
    EXPECT_EQ(option.Min, option.Max); // equal limits: no limit
    // Without a value there is no kind to choose by, so no entry is created and no option is
    // described.
    ToptParameter none("n", "", "", nullptr);
    EXPECT_EQ(none.CreateEntry(), nullptr);
    EXPECT_FALSE(none.CreateOption(option));
}

TEST_F(optParameters, ClusterPresentsAndReadsBackTheSet)
{
    ToptParameterSet set("Calc", 1, 0, "Berechnung");
    set.Define("markup", "Kalkulatorische Werte darstellen", Bool(false), "", "Darstellung", "");
    set.Define("logic", "Logik", std::make_unique<TBoxedLogical>(TLogical::Undefined), "", "", "");
    set.Define("kind", "Art",
               std::make_unique<TBoxedEnumeration>(std::vector<std::string>{"a", "A", "b", "B"}, 0), "", "",
               "");
    // The cluster keeps working on the set behind this pointer. The set is declared first and
    // therefore destroyed after the cluster.
    auto cluster = CreatePrivateCluster<ToptParameterCluster>("Calculation.Walls", &set);
    EXPECT_FALSE(cluster->GetBoolean("markup"));
    EXPECT_EQ(cluster->FindEntry("markup")->GetAccessControl()->Name, "ACDelegated.ToptParameterCluster");

    // Writes the stored entries directly, behind the cluster's back; the set sees the changes only
    // through the Reload below.
    ToptGroup& stored = cluster->Node()->DefaultGroup();
    static_cast<ToptBooleanEntry*>(stored.FindEntry("markup"))->Value = true;
    // Any number may be found in storage, not just those the program writes itself: 5 has to be
    // read as True.
    static_cast<ToptIntegerEntry*>(stored.FindEntry("logic"))->Value = 5;
    // An enumeration is stored by item name instead of index, so b must be looked up in the item
    // list and gives index 1.
    static_cast<ToptStringEntry*>(stored.FindEntry("kind"))->Value = "b";
    cluster->Reload(false);
    EXPECT_TRUE(BoolOf(set, "markup"));
    EXPECT_EQ(set.GetValue("logic")->AsLogical()->Value(), TLogical::True);
    EXPECT_EQ(set.GetValue("kind")->AsEnumeration()->Index(), 1);

    ToptPageDescriptions pages;
    cluster->BuildPages(pages);
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(pages[0].Options.size(), 3u);
    EXPECT_EQ(pages[0].Options[0].Group, "Darstellung");
    // The editor is offered the first half of each pair, which turns a, A, b, B into a and b.
    EXPECT_EQ(pages[0].Options[2].Items, (std::vector<std::string>{"a", "b"}));
    EXPECT_FALSE(pages[0].Deletable);
}

TEST_F(optParameters, MergedSetsTakeTheOtherDefinitionsAndKeepOwnValues)
{
    ToptParameterSet mine("S", 1, 0, "Mine");
    mine.Define("markup", "alt", Bool(false), "", "Alt", "");
    mine.Define("own", "own", Dbl(1), "", "", "");
    auto other = std::make_unique<ToptParameterSet>("S", 1, 0, "Other");
    other->Define("markup", "neu", Bool(true), "", "Neu", "");
    other->Define("dimension", "Bemaßen", Bool(true), "", "Neu", "");
    // The other set is handed over and must not be used afterwards. For markup the result combines
    // both sides: the value false from mine, the caption neu from the other. Parameters known to
    // one side only are kept, and the caption of the result is that of mine.
    auto merged = mine.MergedWith(std::move(other));
    EXPECT_FALSE(BoolOf(*merged, "markup"));
    EXPECT_EQ(merged->FindParameter("markup")->Caption, "neu");
    EXPECT_TRUE(BoolOf(*merged, "dimension"));
    EXPECT_NE(merged->FindParameter("own"), nullptr);
    EXPECT_EQ(merged->Caption(), "Mine");
}

TEST_F(optParameters, ValuesPassBetweenSetsByNameAndKind)
{
    ToptParameterSet target;
    target.Define("a", "", Dbl(0), "", "", "");
    target.Define("b", "", Dbl(0), "", "", "");
    ToptParameterSet source;
    source.Define("a", "", Dbl(7), "", "", "");
    source.Define("b", "", Str("text"), "", "", "");
    // A value passes only where name and kind both match: a takes the 7, while b is a double here
    // and a string in the source.
    target.TakeValuesFrom(source);
    double d = 0;
    target.GetDouble("a", d, 1);
    EXPECT_EQ(d, 7);
    // The variable still holds 7 from the call before, so reading 0 proves that the getter wrote
    // the target's unchanged value.
    target.GetDouble("b", d, 1);
    EXPECT_EQ(d, 0);
}

// The list does not own its parameters, it observes them. A destroyed parameter leaves a null slot
// and the later ones keep their index, so callers have to check for null.
TEST_F(optParameters, ParameterListsForgetDestroyedParameters)
{
    auto set = std::make_unique<ToptParameterSet>();
    set->Define("a", "", Dbl(1), "", "", "");
    set->Define("b", "", nullptr, "", "", "");
    auto list = set->BuildParameterList();
    ASSERT_EQ(list->Count(), 2);
    EXPECT_NE(list->FindByName("a"), nullptr);
    EXPECT_EQ(list->FindByName("b"), nullptr); // no value
    set->RemoveParameter("a");
    EXPECT_EQ(list->GetParameter(0), nullptr);
    EXPECT_EQ(list->FindByName("a"), nullptr);
    // Destroying the set destroys b as well, which clears slot 1.
    set.reset();
    EXPECT_EQ(list->GetParameter(1), nullptr);
}

TEST_F(optParameters, CaptionsAreRegisteredUnderTheIdentifier)
{
    // Kept outside the scope because the identifier is still needed after the set is gone, to see
    // that its caption was removed too.
    std::string id;
    {
        ToptParameterSet set("S", 1, 0, "Berechnung Wände");
        id = set.Identifier();
        EXPECT_EQ(id.substr(0, 4), "PCL$");
        EXPECT_EQ(id.size(), 12u);
        EXPECT_EQ(ToptTranslation::Instance().GetCaption(id), "Berechnung Wände");
        // A clone must have an identifier of its own. With a shared one, renaming or destroying
        // one set would change the caption of the other.
        auto copy = set.Clone();
        EXPECT_NE(copy->Identifier(), id);
        EXPECT_EQ(ToptTranslation::Instance().GetCaption(copy->Identifier()), "Berechnung Wände");
        set.SetCaption("Neu");
        EXPECT_EQ(ToptTranslation::Instance().GetCaption(id), "Neu");
    }
    EXPECT_EQ(ToptTranslation::Instance().GetCaption(id), "");
}

TEST_F(optParameters, SetListsCopyDeeply)
{
    ToptParameterSetList a;
    a.Add(std::make_unique<ToptParameterSet>("S", 1, 0, "x"))->Define("p", "", Dbl(2), "", "", "");
    ToptParameterSetList b;
    b.Assign(a);
    ASSERT_EQ(b.Count(), 1);
    // Changing the source after Assign shows that the copy has its own sets and parameters.
    a.Items(0)->RemoveParameter("p");
    double d = 0;
    EXPECT_TRUE(b.Items(0)->GetDouble("p", d, 1));
    EXPECT_EQ(d, 2);
}
