/*
 * Tests option pages from their descriptions through layout and editing to commit, import and the
 * dialog's commands. The helpers supply a small cluster with five entries, two access controls
 * with fixed rights, and a sink that records layout calls instead of making controls. The fixture
 * registers the controls before it creates the cluster, because the cluster looks them up by name.
 * Most page tests then follow one path: descriptions become pages, pages edit a workgroup of their
 * own, and a commit carries the values into the cluster. The checks therefore often look twice,
 * once before the commit, when the cluster must be unchanged, and once after it.
 */
#include "Options/optPages.h"
#include "Options/optOptionDialog.h"
#include "Utils/utlFormatSettings.h"

#include "optTestSupport.h"

#include <cmath>
#include <numbers>

using namespace sy;
using namespace sy::test;

namespace
{

// A control with fixed answers.
class TFixedControl : public TAccessControl
{
public:
    TFixedControl(std::string name, bool read, bool write)
        : TAccessControl(std::move(name), ""), fRead(read), fWrite(write)
    {
    }
    bool CanRead() override { return fRead; }
    bool CanWrite() override { return fWrite; }
    // Publishing and personal setting are granted throughout, so the controls made from this class
    // differ in read and write rights alone.
    bool CanPublish() override { return true; }
    bool CanSetPersonally() override { return true; }

private:
    bool fRead, fWrite;
};

// A cluster whose entries, page description and notification count are known, so tests can compare
// against literal values such as Count = 7. The path is a parameter so that a second cluster can
// stand beside the first in one base.
class TNumbers : public ToptSYNotificationCluster
{
    SY_CLASS(TNumbers, ToptSYNotificationCluster)

public:
    explicit TNumbers(const std::string& path = "Common.Numbers")
        : ToptSYNotificationCluster(path, false, nullptr)
    {
    }
    void DefineEntries() override
    {
        // Flag, Count and Name share one control. Secret and Fixed hang on the two controls that
        // SetUp registers, which gives the page tests one entry that can't be read and one that
        // can't be written.
        auto* any = TAccessControls::Instance().FindControl("ACAnonymous");
        AddBoolean("Flag", true, any);
        AddInteger("Count", 7, any);
        AddString("Name", "Haus", any);
        AddInteger("Secret", 1, TAccessControls::Instance().FindControl("TestHidden"));
        AddInteger("Fixed", 2, TAccessControls::Instance().FindControl("TestReadOnly"));
    }
    void BuildPages(ToptPageDescriptions& pages) override
    {
        // The caption stays empty, so the page goes to the node that BuildClusterPages is given
        // and not to a child of it.
        ToptPageDescription page;
        page.ClusterPath = fPath;
        // The lambda holds page by reference and appends to it, so all calls must come before page
        // is moved into the list. The entry name serves as the caption too.
        auto add = [&page](ToptEditorKind kind, const char* entry, const char* group, const char* sheet)
        {
            ToptOptionDescription o;
            o.Editor = kind;
            o.Entry = entry;
            o.Caption = entry;
            o.Group = group;
            o.Sheet = sheet;
            page.Options.push_back(o);
        };
        // The order of these calls is the order of sheets, groups and options on the page, and
        // tests reach options by index: sheet 1, group 0, option 0 is Count, and sheet 1, group 1,
        // option 0 is Name. Flag names no sheet and so ends up on sheet 0.
        add(ToptEditorKind::CheckBox, "Flag", "Allgemein", "");
        add(ToptEditorKind::Integer, "Count", "Allgemein", "Zahlen");
        add(ToptEditorKind::Text, "Name", "Texte", "Zahlen");
        add(ToptEditorKind::Integer, "Secret", "Allgemein", "Zahlen");
        add(ToptEditorKind::Integer, "Fixed", "Allgemein", "Zahlen");
        pages.push_back(std::move(page));
    }
    // Describes the page of a single variant: its name is both caption and variant, it can be
    // deleted, and it offers Name alone. The workgroup argument is not used.
    void AddVariantPage(const std::string& name, ToptPageDescriptions& pages, ToptWorkgroup*) override
    {
        ToptPageDescription page;
        page.Caption = name;
        page.Variant = name;
        page.Deletable = true;
        ToptOptionDescription o;
        o.Editor = ToptEditorKind::Text;
        o.Entry = "Name";
        page.Options.push_back(o);
        pages.push_back(std::move(page));
    }
    // Counts the call and notes the path before handing on to the base class. Two clusters may
    // share one Order list, which then shows the sequence across both.
    void NotifyClients() override
    {
        ++Notified;
        if (Order)
            Order->push_back(fPath);
        ToptSYNotificationCluster::NotifyClients();
    }
    void NotifyClient(TObject*) override {}
    int Notified = 0;
    // Null means that the sequence is not recorded. The list belongs to the test that sets it.
    std::vector<std::string>* Order = nullptr;
};

// Gives each test a fresh base with one TNumbers cluster and the access rights it depends on. The
// global format settings are changed for the duration of a test and put back afterwards.
class optPages : public OptionsTest
{
protected:
    void SetUp() override
    {
        OptionsTest::SetUp();
        // Both controls must be registered before CreateCluster below, since DefineEntries finds
        // them by these names.
        TAccessControls::Instance().Add(std::make_unique<TFixedControl>("TestHidden", false, false));
        TAccessControls::Instance().Add(std::make_unique<TFixedControl>("TestReadOnly", true, false));
        // options without an entry ask the fallback, which lets standard users
        GrantImplicitly(RightStandardUser);
        Numbers = Base.CreateCluster<TNumbers>();
        // The copy has to be taken before the separator is changed, or TearDown would restore the
        // changed value. The dot makes expected texts such as "0.25" and "1.235" independent of
        // the machine's locale.
        Settings = FormatSettings();
        FormatSettings().DecimalSeparator = '.';
    }
    void TearDown() override
    {
        // Restored before the base class tears down, so that the changed separator doesn't reach
        // later tests.
        FormatSettings() = Settings;
        OptionsTest::TearDown();
    }
    // A root whose own page is the cluster's.
    std::unique_ptr<ToptPage> RootWithNumbers()
    {
        auto root = ToptPage::CreateRoot();
        BuildClusterPages(*Numbers, *root);
        return root;
    }

    ToptBase Base;
    // Points to the cluster that Base created in SetUp; the fixture doesn't delete it.
    TNumbers* Numbers = nullptr;
    TFormatSettings Settings;
};

ToptOptionDescription TextOption(const char* entry)
{
    ToptOptionDescription d;
    d.Editor = ToptEditorKind::Text;
    d.Entry = entry;
    return d;
}

// One call of the layout to the sink. Equality covers kind, rectangle and text, so a row that is
// off by one pixel already fails.
struct TRecord
{
    std::string What;
    ToptRect Rect;
    std::string Text;
    bool operator==(const TRecord&) const = default;
};

// Lets the test framework print a differing record in readable form, as in: editor 'a'
// (200,20,500,41).
std::ostream& operator<<(std::ostream& out, const TRecord& r)
{
    return out << r.What << " '" << r.Text << "' (" << r.Rect.Left << "," << r.Rect.Top << "," << r.Rect.Right
               << "," << r.Rect.Bottom << ")";
}

// Records what the layout makes; editors are as high as the option's unit
// text says (a number) or 21.
class TRecordingSink : public IoptControlSink
{
public:
    void CreateHeader(const ToptRect& rect, const std::string& caption) override
    {
        Records.push_back({"header", rect, caption});
    }
    // The rectangle is passed by reference because the editor decides the height of its row: the
    // layout gives left, top and right, and reads the bottom back for the labels and the next row.
    void CreateEditor(ToptOption& option, ToptRect& rect) override
    {
        // The unit text doubles as a height, so a test using this sink must give a number or
        // nothing; std::stoi throws on other text such as "mm".
        const int height = option.UnitText().empty() ? 21 : std::stoi(option.UnitText());
        // Must happen before the record is made, so that the record holds the final height. With
        // top 46 and unit text "30" the bottom becomes 76.
        rect.Bottom = rect.Top + height;
        Records.push_back({"editor", rect, option.EntryName()});
    }
    void CreateCaptionLabel(ToptOption& option, const ToptRect& rect) override
    {
        Records.push_back({"caption", rect, option.CaptionText()});
    }
    void CreateUnitLabel(ToptOption& option, const ToptRect& rect) override
    {
        Records.push_back({"unit", rect, option.UnitText()});
    }
    void CreateSeparator(const ToptRect& rect) override { Records.push_back({"separator", rect, ""}); }
    std::vector<TRecord> Records;
};

} // namespace

TEST_F(optPages, RowsOfASheetAreLaidOutAsCaptionEditorAndUnitUnderGroupHeaders)
{
    // W = 600: editors from 200 to 500, units from 500 to 600
    ToptOptionPage page(nullptr, nullptr, "", false, false);
    // The entry name is also the caption, and the height travels in the unit text, where the sink
    // picks it up.
    auto option = [](const char* entry, const char* height)
    { return std::make_unique<ToptStringOption>(entry, entry, height); };
    page.AddOption(option("a", "21"), "Eins", "S");
    page.AddOption(option("b", "30"), "Eins", "S");
    page.AddOption(option("c", "21"), "Eins", "S");
    page.AddOption(option("d", "25"), "Zwei", "S");
    ASSERT_EQ(page.SheetCount(), 1);
    TRecordingSink sink;
    page.GetSheet(0)->BuildControls(600, sink);
    // Traced from the top: the header ends at 18 and the first row starts 2 lower, at 20. Its
    // editor is 21 high and ends at 41, the line lies at 43 to 44, and the next row starts at 46.
    // The editor comes before its labels in each row because they take their height from it. After
    // "c" ends at 102 the second header starts 5 lower, at 107, and is 21 high like that row.
    const std::vector<TRecord> expected = {
        {"header", {0, 0, 600, 18}, "Eins"},
        {"editor", {200, 20, 500, 41}, "a"},
        {"caption", {0, 20, 200, 41}, " a"},
        {"unit", {500, 20, 600, 41}, "21"},
        {"separator", {0, 43, 600, 44}, ""},
        {"editor", {200, 46, 500, 76}, "b"},
        {"caption", {0, 46, 200, 76}, " b"},
        {"unit", {500, 46, 600, 76}, "30"},
        {"separator", {0, 78, 600, 79}, ""},
        {"editor", {200, 81, 500, 102}, "c"},
        {"caption", {0, 81, 200, 102}, " c"},
        {"unit", {500, 81, 600, 102}, "21"},
        // no line after the last option of a group that is not the last group;
        // the next header takes the height of the row before it
        {"header", {0, 107, 600, 128}, "Zwei"},
        {"editor", {200, 130, 500, 155}, "d"},
        {"caption", {0, 130, 200, 155}, " d"},
        {"unit", {500, 130, 600, 155}, "25"},
        {"separator", {0, 157, 600, 158}, ""},
    };
    // The sizes must agree before the loop indexes both lists; the assertion ends the test
    // otherwise.
    ASSERT_EQ(sink.Records.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(sink.Records[i], expected[i]) << "record " << i;
}

// A caption column fixed at a third of the page cut long captions in the
// print dialog ("Hinweis auf verschieder"): the column takes what the
// sheet's longest caption needs, as long as the editors keep 100 pixels
// (or half the page).
TEST_F(optPages, CaptionColumnTakesTheWidthItsLongestCaptionNeeds)
{
    // every character is 10 pixels wide
    struct TMeasuringSink : TRecordingSink
    {
        // Replaces real font metrics with a fixed rule, so the column widths below can be worked
        // out by hand.
        int CaptionTextWidth(const std::string& caption) override { return 10 * int(caption.size()); }
    };
    // The layout puts a blank before the caption and adds 6 pixels. "kurz" needs 5 * 10 + 6 = 56
    // and stays at the minimum of a third, 200. With "Wanddicken" there are 36 characters, so 366.
    // The longest has 46 and would need 466, but is held at 500 - 100 = 400.
    struct Case
    {
        const char* Caption;
        int CaptionRight; // on a page 600 wide
    } cases[] = {
        {"kurz", 200},
        {"Hinweis auf verschiedene", 256}, // " " + 24 characters + 6
        {"Hinweis auf verschiedene Wanddicken", 366},
        // the editors keep 100 pixels before the unit column at 500
        {"Hinweis auf verschiedene Wanddicken und Dinge", 400},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Caption);
        ToptOptionPage page(nullptr, nullptr, "", false, false);
        // The short caption is in one group and the measured one in the other, so a width worked
        // out per group would fail on the first row.
        page.AddOption(std::make_unique<ToptStringOption>("a", "a", "21"), "Eins", "S");
        page.AddOption(std::make_unique<ToptStringOption>("b", c.Caption, "21"), "Zwei", "S");
        TMeasuringSink sink;
        page.GetSheet(0)->BuildControls(600, sink);
        // both groups' rows share the column
        int rows = 0;
        for (const TRecord& r : sink.Records)
            if (r.What == "caption")
            {
                ++rows;
                // Top and bottom are copied from the record itself, which leaves only the left and
                // right edges to be compared.
                EXPECT_EQ(r.Rect, (ToptRect{0, r.Rect.Top, c.CaptionRight, r.Rect.Bottom}));
            }
            else if (r.What == "editor")
            {
                EXPECT_EQ(r.Rect.Left, c.CaptionRight);
            }
        // Guards against a pass without any checks: if no captions were recorded, the comparisons
        // in the loop would not have run.
        EXPECT_EQ(rows, 2);
    }
}

TEST_F(optPages, SeparatorsFollowEveryRowButTheLastOfANonLastGroup)
{
    struct Case
    {
        int options;
        bool lastGroup;
        int separators;
    };
    // Three options give two lines between rows, and a third one below only when the group is the
    // last. A single option shows the same rule at its edge: no line, or one.
    const Case cases[] = {{3, false, 2}, {3, true, 3}, {1, false, 0}, {1, true, 1}};
    for (const Case& c : cases)
    {
        ToptOptionGroup group("G");
        // Without a unit text the sink makes each editor 21 high and the layout is left with no
        // unit to label; only the number of lines matters here.
        for (int i = 0; i < c.options; ++i)
            group.Options.push_back(std::make_unique<ToptStringOption>("e" + std::to_string(i), "", ""));
        TRecordingSink sink;
        ToptRect rect{0, 0, 300, 18};
        group.BuildControls(rect, sink, c.lastGroup, 100);
        const auto n = std::count_if(sink.Records.begin(), sink.Records.end(),
                                     [](const TRecord& r) { return r.What == "separator"; });
        EXPECT_EQ(n, c.separators) << c.options << " options, last " << c.lastGroup;
    }
}

TEST_F(optPages, DescriptionsBuildSheetsGroupsAndLeaveOutWhatTheUserMayNotRead)
{
    // The page comes from TNumbers::BuildPages, which describes five options: one for sheet 0 and
    // four for sheet 1, of which Secret is dropped.
    auto root = RootWithNumbers();
    ToptOptionPage* page = root->OptionPage();
    ASSERT_NE(page, nullptr);
    // an option without sheet caption lands on "Alle Optionen"; sheets in order of first use
    ASSERT_EQ(page->SheetCount(), 2);
    EXPECT_EQ(page->GetSheet(0)->Caption, "Alle Optionen");
    EXPECT_EQ(page->GetSheet(1)->Caption, "Zahlen");
    ToptOptionSheet* numbers = page->GetSheet(1);
    ASSERT_EQ(numbers->GroupCount(), 2);
    EXPECT_EQ(numbers->Groups[0]->Caption, "Allgemein");
    EXPECT_EQ(numbers->Groups[1]->Caption, "Texte");
    // "Secret" is hidden from the user; "Fixed" is shown, but read-only
    ASSERT_EQ(numbers->Groups[0]->Count(), 2);
    EXPECT_EQ(numbers->Groups[0]->Options[0]->EntryName(), "Count");
    EXPECT_EQ(numbers->Groups[0]->Options[1]->EntryName(), "Fixed");
    EXPECT_TRUE(numbers->Groups[0]->Options[0]->CanWrite());
    EXPECT_FALSE(numbers->Groups[0]->Options[1]->CanWrite());
    // the page edits a workgroup of its own, not the cluster's working group
    EXPECT_NE(page->GetGroup(), &Numbers->WorkingGroup());
    // Once its own workgroup is dropped, the page falls back to the group the cluster works with.
    page->DropWorkgroup();
    EXPECT_EQ(page->GetGroup(), &Numbers->WorkingGroup());
}

// Binds one option of each class to the same empty group and checks reading first, then writing.
// The order matters, because the first half relies on no entry having been created yet.
TEST_F(optPages, OptionsReadTheirEntriesAndWriteNewOnes)
{
    ToptGroup group("G");
    // without entries every option shows the empty value of its type
    ToptBooleanOption flag("Flag", "", "");
    ToptLogicalOption state("State", "", "");
    ToptIntegerOption count("Count", "", "", 0, 10);
    ToptDoubleOption ratio("Ratio", "", "", 2, 0, 1, 0.1);
    ToptStringOption name("Name", "", "");
    ToptDateTimeOption day("Day", "", 0, true);
    ToptDirectoryOption folder("Folder", "", "");
    ToptComboOption choice("Choice", "", "");
    for (ToptOption* o :
         std::initializer_list<ToptOption*>{&flag, &state, &count, &ratio, &name, &day, &folder, &choice})
        o->BindGroup(&group);
    EXPECT_FALSE(flag.GetValue());
    EXPECT_EQ(state.GetValue(), 0);
    EXPECT_EQ(count.GetValue(), 0);
    EXPECT_EQ(ratio.GetValue(), 0.0);
    EXPECT_EQ(name.GetValue(), "");
    EXPECT_FALSE(day.IsChecked());
    EXPECT_EQ(folder.GetValue(), "");
    EXPECT_EQ(choice.GetItemIndex(), -1);
    EXPECT_FALSE(choice.CanChoose());
    // Reading an empty value must neither create an entry nor mark the group, or merely showing a
    // page would count as a change.
    EXPECT_EQ(group.Count(), 0);
    EXPECT_FALSE(group.Modified());

    // writing creates the entry of the option's class
    flag.SetValue(true);
    state.SetValue(-1);
    count.SetValue(12);
    ratio.SetValue(0.25);
    name.SetValue("Wand");
    day.SetValue(45000.5);
    folder.SetValue("/data/plans");
    EXPECT_TRUE(group.Modified());
    // The casts check the class of the new entry as well as its value. State has no entry class of
    // its own: it is kept as an integer, here -1.
    EXPECT_TRUE(dynamic_cast<ToptBooleanEntry*>(group.FindEntry("Flag"))->Value);
    EXPECT_EQ(dynamic_cast<ToptIntegerEntry*>(group.FindEntry("State"))->Value, -1);
    EXPECT_EQ(dynamic_cast<ToptIntegerEntry*>(group.FindEntry("Count"))->Value, 12);
    EXPECT_EQ(dynamic_cast<ToptDoubleEntry*>(group.FindEntry("Ratio"))->Value, 0.25);
    EXPECT_EQ(dynamic_cast<ToptStringEntry*>(group.FindEntry("Name"))->Value, "Wand");
    EXPECT_EQ(dynamic_cast<ToptDateTimeEntry*>(group.FindEntry("Day"))->Value, 45000.5);
    // a folder keeps its trailing delimiter
    EXPECT_EQ(folder.GetValue(), "/data/plans/");
    EXPECT_EQ(state.GetValue(), -1);
    EXPECT_EQ(count.GetValue(), 12); // stored as written, beyond the editor's range
    std::string text;
    ratio.FormatValue(text);
    EXPECT_EQ(text, "0.25");

    // clearing a folder edit leaves the stored folder alone
    folder.SetValue("");
    EXPECT_EQ(folder.GetValue(), "/data/plans/");
    // a date unchecked with its check box writes no date
    EXPECT_TRUE(day.IsChecked());
    // The second argument is the state of the check box. With false the value 45001 is discarded
    // and 0.0 stored, which this option then reads as unchecked.
    day.SetValue(45001.0, false);
    EXPECT_EQ(day.GetValue(), 0.0);
    EXPECT_FALSE(day.IsChecked());
    // without the check box a zero date is a date
    ToptDateTimeOption plain("Day", "", 0, false);
    plain.BindGroup(&group);
    EXPECT_TRUE(plain.IsChecked());
}

TEST_F(optPages, MetricOptionsShowTheirUnitAndHoldAnglesInRadians)
{
    ToptGroup group("G");
    struct Case
    {
        int kind;
        double stored;
        const char* unit;
        double shown;
        const char* text;
    };
    // Each kind has its own number of decimals: three for metres, one for centimetres and degrees,
    // none for millimetres. Kind 7 is not one of the named units and gets no unit text and three
    // decimals. For degrees the entry holds pi / 2 while the option shows 90.
    const Case cases[] = {
        {ToptMetricOption::ukMeter, 1.23456, "m", 1.23456, "1.235"},
        {ToptMetricOption::ukCentimeter, 12.34, "cm", 12.34, "12.3"},
        {ToptMetricOption::ukMillimeter, 115.4, "mm", 115.4, "115"},
        {ToptMetricOption::ukDegree, std::numbers::pi / 2, "\xC2\xB0", 90.0, "90.0"},
        {7, 0.5, "", 0.5, "0.500"},
    };
    for (const Case& c : cases)
    {
        // The name is the same in each round, so the new entry has to take the place of the
        // previous one for the option to read this round's value.
        group.AddEntry(std::make_unique<ToptDoubleEntry>("Value", c.stored));
        ToptMetricOption option("Value", "", c.kind, 0, 1000, 1);
        option.BindGroup(&group);
        EXPECT_EQ(option.UnitText(), c.unit) << c.kind;
        EXPECT_NEAR(option.GetValue(), c.shown, 1e-9) << c.kind;
        std::string text;
        option.FormatValue(text);
        EXPECT_EQ(text, c.text) << c.kind;
    }
    ToptMetricOption angle("Value", "", ToptMetricOption::ukDegree, 0, 90, 1);
    angle.BindGroup(&group);
    // The opposite direction: 60 degrees written through the option must arrive in the entry as pi
    // / 3.
    angle.SetValue(60);
    EXPECT_NEAR(dynamic_cast<ToptDoubleEntry*>(group.FindEntry("Value"))->Value, std::numbers::pi / 3, 1e-12);
    EXPECT_EQ(ToptMetricOption::UnitKindOf("mm"), ToptMetricOption::ukMillimeter);
    // The whole text must match: "min" starts like the metre sign but is no unit, and the answer
    // is -1.
    EXPECT_EQ(ToptMetricOption::UnitKindOf("min"), -1);

    // the opening angles of the direction marks are described as angles
    ToptOptionDescription d;
    d.Editor = ToptEditorKind::Metric;
    // The degree sign in UTF-8. CreateOption has to turn this unit text into the unit kind, or the
    // value would be shown in radians.
    d.Unit = "\xC2\xB0";
    auto made = CreateOption(d);
    ASSERT_NE(dynamic_cast<ToptMetricOption*>(made.get()), nullptr);
    EXPECT_EQ(dynamic_cast<ToptMetricOption*>(made.get())->UnitKind, ToptMetricOption::ukDegree);
}

namespace
{

// A combo entry with a fixed list of two items, standing in for the entries that bring their own
// list.
class TTwoItems : public ToptComboEntry
{
    SY_CLASS(TTwoItems, ToptComboEntry)

public:
    // FillItems is called here because a virtual call from the base constructor would not reach
    // this override.
    explicit TTwoItems(std::string name) : ToptComboEntry(std::move(name)) { FillItems(); }
    void FillItems() override { fItems = {"links", "rechts"}; }
    // Makes an object of the same class, so that the copy still has its items, and then takes over
    // the state through Assign.
    std::unique_ptr<ToptEntry> Clone() const override
    {
        auto c = std::make_unique<TTwoItems>(fName);
        c->Assign(*this);
        return c;
    }
};

} // namespace

TEST_F(optPages, ChoosingAComboItemMarksTheGroupModified)
{
    ToptGroup group("G");
    group.AddEntry(std::make_unique<TTwoItems>("Side"));
    // Adding the entry may have marked the group, so the mark is cleared to make the checks below
    // depend on SetValue alone.
    group.SetModified(false);
    ToptComboOption option("Side", "", "");
    option.BindGroup(&group);
    EXPECT_EQ(option.GetItems(), (std::vector<std::string>{"links", "rechts"}));
    EXPECT_EQ(option.GetItemIndex(), -1);
    option.SetValue(-1); // no choice changes nothing
    EXPECT_FALSE(group.Modified());
    option.SetValue(1);
    EXPECT_EQ(option.GetItemIndex(), 1);
    EXPECT_TRUE(group.Modified());
    group.SetModified(false);
    // the same item again: the clone still counts as a change
    option.SetValue(1);
    EXPECT_TRUE(group.Modified());
    // The changed clone took the place of the old entry; it was not added beside it.
    EXPECT_EQ(group.Count(), 1);
}

TEST_F(optPages, AnEnumerationOverATextEntryShowsAndWritesItsItemText)
{
    // The editor of an enumeration parameter holds its choice as text: it showed no selection and
    // took no choice, since only entries with item lists of their own were looked at.
    ToptOptionDescription d;
    d.Editor = ToptEditorKind::Enumeration;
    d.Entry = "kind";
    d.Items = {"a", "b", "c"};
    // The stored text is looked up among the items with regard to case: "b" is item 1, while "B"
    // and "x" match nothing and show no selection.
    struct Case
    {
        const char* Stored;
        int32_t Shown;
    } cases[] = {{"b", 1}, {"a", 0}, {"B", -1}, {"x", -1}};
    for (const auto& c : cases)
    {
        ToptGroup group("G");
        group.AddEntry(std::make_unique<ToptStringEntry>("kind", c.Stored));
        group.SetModified(false);
        auto option = CreateOption(d);
        option->BindGroup(&group);
        auto& combo = dynamic_cast<ToptComboOption&>(*option);
        EXPECT_EQ(combo.GetItems(), d.Items) << c.Stored;
        EXPECT_EQ(combo.GetItemIndex(), c.Shown) << c.Stored;
        EXPECT_TRUE(combo.CanChoose()) << c.Stored;
        // Valid indexes are 0 to 2. Both -1 and 3 lie just outside and must leave text and mark
        // alone.
        combo.SetValue(-1);
        combo.SetValue(3); // beyond the items
        EXPECT_FALSE(group.Modified()) << c.Stored;
        // Item 2 is "c", which none of the cases starts with, so this is a real change each time,
        // even where no item was shown before.
        combo.SetValue(2);
        EXPECT_TRUE(group.Modified()) << c.Stored;
        EXPECT_EQ(static_cast<ToptStringEntry*>(group.FindEntry("kind"))->Value, "c") << c.Stored;
        EXPECT_EQ(combo.GetItemIndex(), 2) << c.Stored;
    }
    // an entry of another kind stays without a choice
    ToptGroup group("G");
    // The value 1 would be a valid index into the items, yet an integer entry is not taken for a
    // choice.
    group.AddEntry(std::make_unique<ToptIntegerEntry>("kind", 1));
    auto option = CreateOption(d);
    option->BindGroup(&group);
    auto& combo = dynamic_cast<ToptComboOption&>(*option);
    EXPECT_EQ(combo.GetItemIndex(), -1);
    EXPECT_FALSE(combo.CanChoose());
}

TEST_F(optPages, PathsNodesAndImagesFollowTheTreeOfPages)
{
    auto root = ToptPage::CreateRoot();
    EXPECT_EQ(root->GetPath(), "");
    EXPECT_EQ(root->Kind, ToptPage::pkRoot);
    // a root takes every page itself
    EXPECT_EQ(root->AddPage("Darstellung", nullptr, nullptr), root.get());
    EXPECT_EQ(root->ChildCount(), 0);

    auto top = std::make_unique<ToptPage>("Darstellung", nullptr, nullptr);
    // The plain pointer stays valid when top is moved into the tree later, since only the
    // ownership moves and not the page.
    ToptPage* view = top.get();
    EXPECT_EQ(view->GetPath(), "/Darstellung");
    ToptPage* walls = view->AddPage("W\xC3\xA4nde", nullptr, nullptr);
    EXPECT_EQ(walls->GetPath(), "/Darstellung/W\xC3\xA4nde");
    // an empty caption gives the page to the node itself
    EXPECT_EQ(walls->AddPage("", nullptr, nullptr), walls);

    // only pages with a sheet in them or below become nodes
    struct TNodes : IoptTreeNode
    {
        std::vector<std::string>* Names;
        std::vector<std::unique_ptr<TNodes>> Kids;
        std::vector<std::pair<int, int>>* Images;
        IoptTreeNode* AddChild(const std::string& caption, ToptPage*) override
        {
            Names->push_back(caption);
            // The child is held by pointer, so the address returned below stays valid when Kids
            // grows.
            Kids.push_back(std::make_unique<TNodes>());
            Kids.back()->Names = Names;
            Kids.back()->Images = Images;
            return Kids.back().get();
        }
        void SetImages(int image, int selected) override { Images->push_back({image, selected}); }
    };
    std::vector<std::string> names;
    std::vector<std::pair<int, int>> images;
    TNodes nodes;
    nodes.Names = &names;
    nodes.Images = &images;
    ToptPageTree tree;
    tree.Add(std::move(top));
    // This page belongs to a cluster but has no options and therefore no sheet, so neither it nor
    // its parents appear.
    view->AddPage("Leer", std::make_unique<ToptOptionPage>(nullptr, Numbers, "", false, false), nullptr);
    tree.FillTree(nodes);
    EXPECT_TRUE(names.empty());

    auto page = BuildOptionPage(
        *Numbers, ToptPageDescription{"", "Common.Numbers", "Default", true, {TextOption("Name")}});
    // With the empty caption the page goes to walls itself. Now walls has a sheet, and its parent
    // becomes a node as well, just to lead to it.
    walls->AddPage("", std::move(page), nullptr);
    tree.FillTree(nodes);
    // sorted by path: "Leer" (no sheet) is left out
    EXPECT_EQ(names, (std::vector<std::string>{"Darstellung", "W\xC3\xA4nde"}));
    // a page without option page: 0; the unmodified page 4; selected 2
    EXPECT_EQ(images, (std::vector<std::pair<int, int>>{{0, 2}, {4, 2}}));

    // images by state
    EXPECT_EQ(walls->Image(), 4);
    // Changes only the mark and no value; the image depends on the mark.
    walls->OptionPage()->Workgroup()->SetModified(true);
    EXPECT_EQ(walls->Image(), 5);
    ASSERT_TRUE(walls->CanDelete());
    // Deletion shows the same image whether selected or not, unlike the new page further down with
    // 1 and 2.
    ASSERT_TRUE(walls->MarkDeleted());
    EXPECT_FALSE(walls->CanDelete()); // once marked, not again
    EXPECT_EQ(walls->Image(), 3);
    EXPECT_EQ(walls->SelectedImage(), 3);
    walls->Revert();
    EXPECT_EQ(walls->Kind, ToptPage::pkNormal);
    EXPECT_TRUE(walls->CanDelete());
    walls->Kind = ToptPage::pkNew;
    EXPECT_EQ(walls->Image(), 1);
    EXPECT_EQ(walls->SelectedImage(), 2);
}

TEST_F(optPages, ChildrenSortByPath)
{
    ToptPage top("top", nullptr, nullptr);
    ToptPage* b = top.AddPage("b", nullptr, nullptr);
    top.AddPage("a", nullptr, nullptr);
    b->AddPage("z", nullptr, nullptr);
    b->AddPage("Y", nullptr, nullptr);
    // One call sorts the nested levels too: the children of "b" are checked below without being
    // sorted separately. "b" was added first and moves to index 1.
    top.SortChildren();
    EXPECT_EQ(top.GetChild(0)->Caption(), "a");
    EXPECT_EQ(top.GetChild(1)->GetChild(0)->Caption(), "Y"); // ordinal: upper case first
}

TEST_F(optPages, CommitWritesModifiedPagesAndNotifiesEachClusterOnce)
{
    auto* other = Base.CreateCluster<TNumbers>("Common.Other");
    std::vector<std::string> order;
    Numbers->Order = &order;
    other->Order = &order;
    ToptPageTree tree;
    ToptPage* root = tree.Add(std::make_unique<ToptPage>("Zahlen", nullptr, nullptr));
    // The child's page is built before the root's, so the recorded order below can only come from
    // the walk through the tree and not from the order of building.
    BuildClusterPages(*other, *root->AddPage("Andere", nullptr, nullptr));
    BuildClusterPages(*Numbers, *root);
    // A second page for the same cluster; it must not lead to a second notification.
    BuildClusterPages(*Numbers, *root->AddPage("Zweite", nullptr, nullptr));

    // Sheet 1, first group, first option is Count, as BuildPages lays it out.
    auto* count =
        dynamic_cast<ToptIntegerOption*>(root->OptionPage()->GetSheet(1)->Groups[0]->Options[0].get());
    ASSERT_NE(count, nullptr);
    count->SetValue(42);
    EXPECT_EQ(Numbers->GetInteger("Count"), 7); // not before the commit
    EXPECT_TRUE(root->IsModified());
    // With true, clusters are notified even if none of their pages changed: the other cluster gets
    // its call as well.
    tree.Commit(true);
    EXPECT_EQ(Numbers->GetInteger("Count"), 42);
    EXPECT_FALSE(root->IsModified());
    EXPECT_EQ(Numbers->Notified, 1);
    EXPECT_EQ(other->Notified, 1);
    // in the order the pages meet them: the root's page before its children's
    EXPECT_EQ(order, (std::vector<std::string>{"Common.Numbers", "Common.Other"}));
    // With false the same walk notifies nobody, so the count stays at 1.
    tree.Commit(false);
    EXPECT_EQ(Numbers->Notified, 1);
}

TEST_F(optPages, ADeletedVariantPageIsCommittedAndLosesItsPage)
{
    // The variant's group has to exist first, so that its removal can be seen.
    Numbers->Node()->FindOrAddGroup("Alt");
    auto root = ToptPage::CreateRoot();
    ToptPageDescription d{"Alt", "Common.Numbers", "Alt", true, {}};
    d.Options.push_back(TextOption("Name"));
    ToptPage* page = root->AddPage("Alt", BuildOptionPage(*Numbers, d), nullptr);
    // Deleting takes two steps: the mark alone can still be reverted, and the group goes with the
    // commit.
    ASSERT_TRUE(page->MarkDeleted());
    EXPECT_TRUE(Numbers->Node()->HasGroup("Alt")); // marked only
    root->CommitPage();
    EXPECT_FALSE(Numbers->Node()->HasGroup("Alt"));
    // The node stays in the tree, so the pointer is still good; it has only lost its option page.
    EXPECT_EQ(page->OptionPage(), nullptr);
    EXPECT_FALSE(page->HasContent());
}

TEST_F(optPages, NewVariantsNeedAFreeSoundName)
{
    ToptPage top("Zahlen", nullptr, nullptr);
    BuildClusterPages(*Numbers, top);
    top.SetOwner(Numbers);
    // The second group of sheet 1 is "Texte", whose only option is Name.
    auto* name = top.OptionPage()->GetSheet(1)->Groups[1]->Options[0].get();
    dynamic_cast<ToptStringOption*>(name)->SetValue("Vorlage");
    // no page of this program takes variants
    EXPECT_EQ(top.NewVariant("Neu", &top), nullptr);
    top.AcceptsVariants = true;
    Numbers->Node()->FindOrAddGroup("Da");
    // Covers the reasons for a refusal: an empty name, a blank at either end, characters that have
    // a meaning in section names or keys, a group that exists already, and the name "Default".
    for (const char* refused : {"", " Neu", "Neu ", "a]b", "a=b", "a.b", "a\nb", "a;b", "Da", "Default"})
        EXPECT_EQ(top.NewVariant(refused, &top), nullptr) << '"' << refused << '"';
    EXPECT_EQ(ToptOptionDialogController::NewVariantFailure("Da"),
              "\"Da\" konnte nicht erstellt werden\r(Existiert das Element bereits?)");

    ToptPage* made = top.NewVariant("Neu", &top);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Kind, ToptPage::pkNew);
    EXPECT_EQ(made->GetPath(), "/Zahlen/Neu");
    // a copy of the selected page's values
    std::string text;
    // The swap takes the text out of the entry and leaves it empty, so the new page no longer
    // holds "Vorlage" from here on.
    dynamic_cast<ToptStringEntry*>(made->OptionPage()->GetGroup()->FindEntry("Name"))->Value.swap(text);
    EXPECT_EQ(text, "Vorlage");
    // The cluster doesn't know the group yet, so the refusal has to come from the page that is
    // already waiting under this name.
    EXPECT_EQ(top.NewVariant("Neu", &top), nullptr); // made, not yet committed
    EXPECT_FALSE(Numbers->Node()->HasGroup("Neu"));
    // Committing the parent also commits its new child, creates the group and turns the page into
    // a normal one.
    top.CommitPage();
    EXPECT_TRUE(Numbers->Node()->HasGroup("Neu"));
    EXPECT_EQ(made->Kind, ToptPage::pkNormal);
}

TEST_F(optPages, ImportLoadsTheSelectedFeaturesIntoThePages)
{
    // Translates one part of the path. "Numbers" has no translation, so its page keeps the name,
    // which gives "/Allgemein/Numbers".
    RegisterOptionTranslation("Common", "Allgemein");
    ToptPageTree tree;
    tree.FillFrom(Base);
    ASSERT_EQ(tree.Count(), 1);
    ToptPage* common = tree.Get(0);
    EXPECT_EQ(common->Caption(), "Allgemein");
    ASSERT_EQ(common->ChildCount(), 1);
    ToptPage* numbers = common->GetChild(0);
    EXPECT_EQ(numbers->GetPath(), "/Allgemein/Numbers");
    ASSERT_NE(numbers->OptionPage(), nullptr);

    ToptIniFile ini("");
    // The section is the cluster's path followed by the group name, here "Default" for the
    // cluster's own values.
    ini.SetText("[Common.Numbers.Default]\nCount=99\n");
    // An empty feature list selects nothing, so the page must stay unmodified although the file
    // has a matching section.
    ToptFeatureList none;
    tree.Import(ini, none);
    EXPECT_FALSE(numbers->IsModified());
    ToptFeatureList features;
    // Naming "Common" is enough to take in the cluster "Common.Numbers" below it.
    features.Add("Common");
    tree.Import(ini, features);
    EXPECT_TRUE(numbers->IsModified());
    auto* count = dynamic_cast<ToptIntegerEntry*>(numbers->OptionPage()->GetGroup()->FindEntry("Count"));
    EXPECT_EQ(count->Value, 99);
    EXPECT_EQ(Numbers->GetInteger("Count"), 7); // until committed
}

TEST_F(optPages, ImportAddsTheNewVariantsOfAFileAsNewPages)
{
    ToptPage top("Zahlen", nullptr, nullptr);
    top.SetOwner(Numbers);
    top.AcceptsVariants = true;
    ToptIniFile ini("");
    // The numbered Group keys list the variants, and each variant has its values in a section of
    // its own. "Neu" is listed twice but gives one page; "a]b" would end the section header early.
    ini.SetText("[Common.Numbers]\nCount=3\nGroup1=Neu\nGroup2=a]b\nGroup3=Neu\n"
                "[Common.Numbers.Neu]\nName=Importiert\n");
    top.Import(ini);
    // one page per new group; a name that would break a section is left out
    ASSERT_EQ(top.ChildCount(), 1);
    ToptPage* made = top.GetChild(0);
    EXPECT_EQ(made->Caption(), "Neu");
    EXPECT_EQ(made->Kind, ToptPage::pkNew);
    auto* name = dynamic_cast<ToptStringEntry*>(made->OptionPage()->GetGroup()->FindEntry("Name"));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->Value, "Importiert");
    EXPECT_FALSE(Numbers->Node()->HasGroup("Neu"));
    // As with variants made by hand, the group comes into being with the commit and not with the
    // import.
    top.CommitPage();
    EXPECT_TRUE(Numbers->Node()->HasGroup("Neu"));
    EXPECT_FALSE(Numbers->Node()->HasGroup("a]b"));
}

TEST_F(optPages, DialogCaptionAndCommandsFollowTheSelection)
{
    ToptOptionDialogController dialog;
    dialog.TitleSuffix = " (Viewer)";
    struct Case
    {
        int kind;
        bool modified;
        const char* caption;
    };
    EXPECT_EQ(dialog.Caption(), "Einstellungen (Viewer)");
    EXPECT_FALSE(dialog.CanNew());
    EXPECT_FALSE(dialog.CanDelete());
    EXPECT_FALSE(dialog.CanRevert());

    auto top = std::make_unique<ToptPage>("Einstellungen", nullptr, nullptr);
    // The empty description gives a page that can't be deleted, but it has a workgroup whose mark
    // the cases can set.
    ToptPage* page = top->AddPage("Zahlen", BuildOptionPage(*Numbers, ToptPageDescription{}), nullptr);
    dialog.Selected = page;
    // New and deleted take precedence over modified: the last two cases are marked as changed and
    // still show only their own state.
    const Case cases[] = {
        {ToptPage::pkNormal, false, "Einstellungen (Viewer) - [/Einstellungen/Zahlen]"},
        {ToptPage::pkNormal, true, "Einstellungen (Viewer) - [/Einstellungen/Zahlen] (Ge\xC3\xA4ndert)"},
        {ToptPage::pkNew, true, "Einstellungen (Viewer) - [/Einstellungen/Zahlen] (Neu)"},
        {ToptPage::pkDeleted, true, "Einstellungen (Viewer) - [/Einstellungen/Zahlen] (Gel\xC3\xB6scht)"},
    };
    for (const Case& c : cases)
    {
        page->Kind = c.kind;
        page->OptionPage()->Workgroup()->SetModified(c.modified);
        EXPECT_EQ(dialog.Caption(), c.caption);
    }
    // The workgroup is still marked as modified from the last case, which is why reverting is
    // possible here.
    page->Kind = ToptPage::pkNormal;
    EXPECT_TRUE(dialog.CanRevert());
    EXPECT_FALSE(dialog.CanDelete()); // not deletable
    EXPECT_FALSE(dialog.CanNew());
    top->AcceptsVariants = true; // an ancestor that takes variants enables "Neu..."
    EXPECT_TRUE(dialog.CanNew());
    EXPECT_EQ(dialog.VariantPage(), top.get());
}

TEST_F(optPages, PublishingAndExportingReportWhetherTheyWrote)
{
    ToptOptionDialogController dialog;
    // a base that is not the application root publishes nothing
    dialog.OptionBase = &Base;
    EXPECT_FALSE(dialog.Publish());
    EXPECT_FALSE(dialog.ExportAccessControls());

    // The one application base shared by the whole program, in contrast to the fixture's own Base
    // above.
    ToptAppBase& root = ToptAppBase::Instance();
    root.AppKey = "Viewer/Velto";
    dialog.OptionBase = &root;
    // no publishing target is installed in this program
    EXPECT_FALSE(dialog.Publish());
    EXPECT_TRUE(dialog.ExportAccessControls());
    // a machine hive the user may not write
    THiveLocations::SetMachineHiveWritable(0);
    EXPECT_FALSE(dialog.ExportAccessControls());
}

TEST(optVariantNames, RefuseWhatBreaksAnIniSectionOrKey)
{
    struct Case
    {
        const char* name;
        bool valid;
    };
    // Blanks are allowed inside a name but not at its ends, and letters outside ASCII are fine.
    // Brackets, equals sign, semicolon, dot, both slashes and control characters are refused
    // wherever they stand in these samples.
    const Case cases[] = {{"Grau", true},         {"Mit Leerzeichen", true},
                          {"Ä-Variante 2", true}, {"", false},
                          {" x", false},          {"x ", false},
                          {"[x", false},          {"x]", false},
                          {"a=b", false},         {"a;b", false},
                          {"a.b", false},         {"a/b", false},
                          {"a\\b", false},        {"a\rb", false},
                          {"a\tb", false}};
    for (const Case& c : cases)
        EXPECT_EQ(IsValidVariantName(c.name), c.valid) << '"' << c.name << '"';
}
