#include "Platform/Options/pltOptionPages.h"
#include "Material/matDatabase.h"
#include "Material/matPresentation.h"
#include "Material/matSystems.h"
#include "Options/optEntries.h"
#include "Platform/Options/pltOptionDialogs.h"
#include "Platform/pltApplication.h"
#include "Platform/pltColorPanel.h"
#include "Platform/pltDialogs.h"
#include "Platform/pltProgressForms.h"
#include "v2d/Attribs/v2dColors.h"

#include "../../Options/optTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>
#include <numbers>

using namespace sy;
using namespace sy::test;

namespace
{

// Created on first use by App() and deleted by the environment, not by a static destructor.
QApplication* gApp = nullptr;

QApplication& App()
{
    // QApplication keeps a reference to argc and uses argv for its whole life, so these must be
    // static and not locals on the stack.
    static int argc = 1;
    static char name[] = "test_Platform_Options";
    static char* argv[] = {name, nullptr};
    if (!gApp)
    {
        // Qt reads this variable while the application is constructed, so it has to be set before;
        // offscreen needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        gApp = new QApplication(argc, argv);
    }
    return *gApp;
}

// The application object lives from before the first test to after the last.
class TAppEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { App(); }
    void TearDown() override
    {
        delete gApp;
        // Without the reset, a later App() would hand out the deleted object.
        gApp = nullptr;
        AwaitToolkitPoolThreads();
    }
};

// Registered during static initialization, so SetUp runs before the first fixture; googletest owns
// the environment.
[[maybe_unused]] const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new TAppEnvironment);

// Answers the dialogs instead of the user and notes what was asked.
struct TAnswering : IpltDialogs
{
    // Collects the texts of the message boxes, so a test can check both their number and their
    // wording.
    std::vector<QString> Messages;
    std::vector<QString> FileTitles, FileFilters, FileSuffixes;
    QString FileAnswer, FolderAnswer;
    // Unless a test sets its own handler, a modal dialog counts as cancelled and cannot block the
    // run.
    std::function<int(QDialog&)> Modal = [](QDialog&) { return int(QDialog::Rejected); };
    IpltDialogs* Previous;

    // The object installs itself and keeps what was there before; the destructor puts that back,
    // so nested instances must end in reverse order.
    TAnswering() { Previous = SetPlatformDialogs(this); }
    ~TAnswering() override { SetPlatformDialogs(Previous); }
    int ExecModal(QDialog& d) override { return Modal(d); }
    void ShowMessage(QWidget*, const QString&, const QString& text, bool) override
    {
        Messages.push_back(text);
    }
    QString GetOpenFileName(QWidget*, const QString&, const QString&) override { return {}; }
    // The three vectors grow together, so the same index in each belongs to the same question.
    QString ChooseFile(QWidget*, const QString& title, const QString& filter, const QString& suffix,
                       bool) override
    {
        FileTitles.push_back(title);
        FileFilters.push_back(filter);
        FileSuffixes.push_back(suffix);
        return FileAnswer;
    }
    QString ChooseFolder(QWidget*, const QString&, const QString&) override { return FolderAnswer; }
};

// An access control with constant answers in which just the write right can be chosen, so a test
// does not depend on the rights of the account it runs under.
class TFixedControl : public TAccessControl
{
public:
    TFixedControl(std::string name, bool write) : TAccessControl(std::move(name), ""), fWrite(write) {}
    bool CanRead() override { return true; }
    bool CanWrite() override { return fWrite; }
    bool CanPublish() override { return true; }
    bool CanSetPersonally() override { return true; }

private:
    bool fWrite;
};

class TSides : public ToptComboEntry
{
    SY_CLASS(TSides, ToptComboEntry)

public:
    // The items are filled before the index is set. The virtual call is resolved to this class's
    // FillItems, because the constructor of TSides is already running. With the default index of
    // -1 no item is selected.
    explicit TSides(std::string name, int index = -1) : ToptComboEntry(std::move(name))
    {
        FillItems();
        fIndex = index;
    }
    void FillItems() override { fItems = {"links", "mitte", "rechts"}; }
    // The copy starts with the name and no selection; Assign takes over the rest.
    std::unique_ptr<ToptEntry> Clone() const override
    {
        auto c = std::make_unique<TSides>(fName);
        c->Assign(*this);
        return c;
    }
};

// Sample cluster with four entries spread over two sheets. Several tests count on its defaults,
// above all on Count being 3.
class TPageCluster : public ToptSYCluster
{
    SY_CLASS(TPageCluster, ToptSYCluster)

public:
    explicit TPageCluster(const std::string& path = "Common.Pages") : ToptSYCluster(path, false, nullptr) {}
    void DefineEntries() override
    {
        AddBoolean("Flag", false);
        AddInteger("Count", 3);
        AddString("Name", "Haus");
        AddEntry(std::make_unique<TSides>("Side", 0));
    }
    // Describes one page; the sheet names become the tabs and the group names the headers within
    // them.
    void BuildPages(ToptPageDescriptions& pages) override
    {
        ToptPageDescription page;
        page.ClusterPath = fPath;
        // Copied when the pages are built, so a test has to set the flag on the cluster before
        // that.
        page.Deletable = Deletable;
        // The lambda writes into page by reference, so page may be moved away only after the last
        // add.
        auto add = [&page](ToptEditorKind kind, const char* entry, const char* group, const char* sheet)
        {
            ToptOptionDescription o;
            o.Editor = kind;
            o.Entry = entry;
            o.Caption = std::string("Feld ") + entry;
            o.Group = group;
            o.Sheet = sheet;
            o.Max = 100;
            page.Options.push_back(o);
        };
        // The order of these calls is the order on screen: tests expect "Eins" as the first tab,
        // with Flag in its first row and Count in its second.
        add(ToptEditorKind::CheckBox, "Flag", "Allgemein", "Eins");
        add(ToptEditorKind::Integer, "Count", "Allgemein", "Eins");
        add(ToptEditorKind::Text, "Name", "Texte", "Zwei");
        add(ToptEditorKind::Enumeration, "Side", "Texte", "Zwei");
        pages.push_back(std::move(page));
    }
    bool Deletable = false;
};

class pltOptionPages : public OptionsTest
{
protected:
    void SetUp() override
    {
        // Widgets need a living application, so this comes before the rest of the set-up.
        App();
        OptionsTest::SetUp();
        TAccessControls::Instance().Add(std::make_unique<TFixedControl>("TestReadOnly", false));
        // entries without a control of their own follow the fallback, which lets standard users
        GrantImplicitly(RightStandardUser);
        RegisterMaterialOption();
    }
    void TearDown() override
    {
        UnregisterMaterialOption();
        // The material database is a singleton, and one set by a test would otherwise still be
        // current in the next.
        TMaterialDB::Instance().SetCurrentDatabase(nullptr);
        OptionsTest::TearDown();
    }
    // Finds the option editors of type W at any depth below parent. With W = QWidget it returns
    // the editors of whatever kind.
    template <class W> static std::vector<W*> Editors(QWidget& parent)
    {
        std::vector<W*> found;
        // A property that was never set reads as invalid, so labels and the inner parts of a spin
        // box are passed over.
        for (QWidget* w : parent.findChildren<QWidget*>())
            if (w->property("entry").isValid())
                if (auto* e = dynamic_cast<W*>(w))
                    found.push_back(e);
        return found;
    }
    ToptBase Base;
    // As a member it is installed before SetUp runs and removed when the fixture is destroyed,
    // after TearDown.
    TAnswering Dialogs;
};

// One row of the editor test, run in the order of its steps: store, check the display, change,
// check the group, and last the display without an entry. The rows are initialized by position, so
// a new member in the middle would shift them.
struct TEditorCase
{
    const char* name;
    ToptOptionDescription description;
    std::function<std::unique_ptr<ToptEntry>()> stored; // none: no entry
    // what the editor shows, and a change as the user makes it
    std::function<void(QWidget&)> checkShown;
    // Acts on the widget as a user would, with a click, a key or a new value, so the editor's own
    // signals do the writing.
    std::function<void(QWidget&)> change;
    std::function<void(ToptGroup&)> checkWritten;
    std::function<void(QWidget&)> checkEmpty;
};

// A range of 0 to 0 is the default for kinds to which no limits are given here; the entry name
// doubles as the caption.
ToptOptionDescription Describe(ToptEditorKind kind, const char* entry, double min = 0, double max = 0,
                               const char* unit = "")
{
    ToptOptionDescription d;
    d.Editor = kind;
    d.Entry = entry;
    d.Caption = entry;
    d.Min = min;
    d.Max = max;
    d.Unit = unit;
    return d;
}

// Reads the stored value of an entry of type E.
template <class E> auto Value(ToptGroup& group, const char* name)
{
    auto* e = dynamic_cast<E*>(group.FindEntry(name));
    // ASSERT cannot be used in a function that returns a value, so a missing entry is recorded as
    // a failure and an empty value returned instead of following a null pointer.
    EXPECT_NE(e, nullptr) << name;
    return e ? e->Value : decltype(e->Value){};
}

// The order of the names matters: the test expects "Planstein" at index 0, so the combo keeps the
// order of the list and does not sort by name.
std::unique_ptr<TMaterialDatabase> TwoSystems()
{
    auto db = std::make_unique<TMaterialDatabase>();
    for (const char* name : {"Planstein", "Kalksand"})
    {
        auto s = std::make_unique<TMaterialSystem>();
        s->Name = name;
        db->Systems().List().Add(std::move(s));
    }
    return db;
}

} // namespace

// Runs each row of the table through the same steps: an enabled editor that shows and writes, a
// disabled one for a read-only entry, and a blank one for a group without the entry.
TEST_F(pltOptionPages, EveryEditorKindShowsWritesAndHonoursTheWriteRight)
{
    // The material system row takes its choices from the current database, so this must be set
    // before the editor is created.
    TMaterialDB::Instance().SetCurrentDatabase(TwoSystems());
    auto date = Describe(ToptEditorKind::DateTime, "Day");
    date.ShowCheckBox = true;
    auto colour = Describe(ToptEditorKind::Color, "PrintColor");
    auto steps = Describe(ToptEditorKind::Double, "Ratio", 0, 10);
    steps.Decimals = 2;
    // In the "logical" row -1 is clear and 0 is grey. Qt moves a three-state box from unchecked to
    // partially checked to checked, so one click on the stored -1 writes 0. A missing entry is
    // shown grey as well. The "colour" row makes no change, so its written value is not checked.
    const TEditorCase cases[] = {
        {"check box", Describe(ToptEditorKind::CheckBox, "Flag"),
         [] { return std::make_unique<ToptBooleanEntry>("Flag", true); },
         [](QWidget& w) { EXPECT_TRUE(dynamic_cast<QCheckBox&>(w).isChecked()); },
         [](QWidget& w) { dynamic_cast<QAbstractButton&>(w).click(); },
         [](ToptGroup& g) { EXPECT_FALSE(Value<ToptBooleanEntry>(g, "Flag")); },
         [](QWidget& w) { EXPECT_FALSE(dynamic_cast<QCheckBox&>(w).isChecked()); }},
        {"logical", Describe(ToptEditorKind::Logical, "State"),
         [] { return std::make_unique<ToptIntegerEntry>("State", -1); },
         [](QWidget& w) { EXPECT_EQ(dynamic_cast<QCheckBox&>(w).checkState(), Qt::Unchecked); },
         [](QWidget& w) { dynamic_cast<QAbstractButton&>(w).click(); },
         [](ToptGroup& g) { EXPECT_EQ(Value<ToptIntegerEntry>(g, "State"), 0); }, // grey comes after clear
         [](QWidget& w) { EXPECT_EQ(dynamic_cast<QCheckBox&>(w).checkState(), Qt::PartiallyChecked); }},
        {"integer", Describe(ToptEditorKind::Integer, "Count", 0, 100),
         [] { return std::make_unique<ToptIntegerEntry>("Count", 40); },
         [](QWidget& w) { EXPECT_EQ(dynamic_cast<QSpinBox&>(w).value(), 40); },
         [](QWidget& w) { dynamic_cast<QSpinBox&>(w).stepUp(); },
         [](ToptGroup& g) { EXPECT_EQ(Value<ToptIntegerEntry>(g, "Count"), 41); },
         [](QWidget& w) { EXPECT_EQ(dynamic_cast<QSpinBox&>(w).value(), 0); }},
        {"double", steps, [] { return std::make_unique<ToptDoubleEntry>("Ratio", 2.5); },
         [](QWidget& w)
         {
             EXPECT_EQ(dynamic_cast<QDoubleSpinBox&>(w).value(), 2.5);
             // Two decimals are needed for the change that follows, as 3.25 would be rounded with
             // one. Both 2.5 and 3.25 are exact in binary, so they can be compared with plain
             // equality.
             EXPECT_EQ(dynamic_cast<QDoubleSpinBox&>(w).decimals(), 2);
         },
         [](QWidget& w) { dynamic_cast<QDoubleSpinBox&>(w).setValue(3.25); },
         [](ToptGroup& g) { EXPECT_EQ(Value<ToptDoubleEntry>(g, "Ratio"), 3.25); },
         [](QWidget& w) { EXPECT_EQ(dynamic_cast<QDoubleSpinBox&>(w).value(), 0.0); }},
        {"angle", Describe(ToptEditorKind::Metric, "Angle", 0, 90, "\xC2\xB0"),
         [] { return std::make_unique<ToptDoubleEntry>("Angle", std::numbers::pi / 3); },
         [](QWidget& w)
         {
             // The entry holds radians and the editor shows degrees: pi / 3 appears as 60, and
             // entering 45 stores pi / 4. The conversion rounds, hence the tolerances.
             EXPECT_NEAR(dynamic_cast<QDoubleSpinBox&>(w).value(), 60.0, 1e-9);
             EXPECT_EQ(dynamic_cast<QDoubleSpinBox&>(w).decimals(), 1);
         },
         [](QWidget& w) { dynamic_cast<QDoubleSpinBox&>(w).setValue(45); },
         [](ToptGroup& g) { EXPECT_NEAR(Value<ToptDoubleEntry>(g, "Angle"), std::numbers::pi / 4, 1e-12); },
         [](QWidget& w) { EXPECT_EQ(dynamic_cast<QDoubleSpinBox&>(w).value(), 0.0); }},
        {"text", Describe(ToptEditorKind::Text, "Name"),
         [] { return std::make_unique<ToptStringEntry>("Name", "Haus"); },
         [](QWidget& w)
         {
             // Setting the text leaves the cursor at its end, so the typed "!" yields "Haus!".
             EXPECT_EQ(dynamic_cast<QLineEdit&>(w).text(), "Haus");
             // The rectangle asked for is 18 high, from 5 to 23, but the text editor comes out 21
             // high.
             EXPECT_EQ(w.height(), 21);
         },
         [](QWidget& w) { QTest::keyClicks(&w, "!"); },
         [](ToptGroup& g) { EXPECT_EQ(Value<ToptStringEntry>(g, "Name"), "Haus!"); },
         [](QWidget& w) { EXPECT_EQ(dynamic_cast<QLineEdit&>(w).text(), ""); }},
        {"enumeration", Describe(ToptEditorKind::Enumeration, "Side"),
         [] { return std::make_unique<TSides>("Side", 2); },
         [](QWidget& w)
         {
             // The three items come from FillItems, and index 2 is "rechts". Without an entry the
             // combo selects nothing, which Qt reports as -1.
             EXPECT_EQ(dynamic_cast<QComboBox&>(w).count(), 3);
             EXPECT_EQ(dynamic_cast<QComboBox&>(w).currentIndex(), 2);
         },
         [](QWidget& w) { dynamic_cast<QComboBox&>(w).setCurrentIndex(0); },
         [](ToptGroup& g) { EXPECT_EQ(dynamic_cast<TSides*>(g.FindEntry("Side"))->GetItemIndex(), 0); },
         [](QWidget& w) { EXPECT_EQ(dynamic_cast<QComboBox&>(w).currentIndex(), -1); }},
        {"directory", Describe(ToptEditorKind::Directory, "Folder"),
         [] { return std::make_unique<ToptStringEntry>("Folder", "/plans/"); },
         [](QWidget& w) { EXPECT_EQ(dynamic_cast<ToptDirectoryEdit&>(w).Edit()->text(), "/plans/"); },
         [](QWidget& w)
         {
             auto& edit = dynamic_cast<ToptDirectoryEdit&>(w);
             // Cleared first, otherwise the keys would be added to "/plans/". The typed "/data" is
             // stored with a closing slash.
             edit.Edit()->clear();
             QTest::keyClicks(edit.Edit(), "/data");
         },
         [](ToptGroup& g) { EXPECT_EQ(Value<ToptStringEntry>(g, "Folder"), "/data/"); },
         [](QWidget& w) { EXPECT_EQ(dynamic_cast<ToptDirectoryEdit&>(w).Edit()->text(), ""); }},
        {"material system", Describe(ToptEditorKind::MaterialSystem, "MaterialSystem"),
         [] { return std::make_unique<ToptStringEntry>("MaterialSystem", "Kalksand"); },
         [](QWidget& w)
         {
             // One item per system of the database. Unlike the enumeration, this combo falls back
             // to its first item when there is no entry.
             EXPECT_EQ(dynamic_cast<QComboBox&>(w).count(), 2);
             EXPECT_EQ(dynamic_cast<QComboBox&>(w).currentText(), "Kalksand");
         },
         [](QWidget& w) { dynamic_cast<QComboBox&>(w).setCurrentIndex(0); },
         [](ToptGroup& g) { EXPECT_EQ(Value<ToptStringEntry>(g, "MaterialSystem"), "Planstein"); },
         [](QWidget& w) { EXPECT_EQ(dynamic_cast<QComboBox&>(w).currentText(), "Planstein"); }},
        {"colour", colour, [] { return std::make_unique<Tv2dColorEntry>("PrintColor", 0x0000FF); },
         [](QWidget& w) { EXPECT_EQ(dynamic_cast<TpltColorPanel&>(w).Color(), 0x0000FFu); },
         [](QWidget&) {}, // the colour dialog is the platform's own
         [](ToptGroup&) {}, [](QWidget& w) { EXPECT_EQ(dynamic_cast<TpltColorPanel&>(w).Color(), 0u); }},
        {"date", date, [] { return std::make_unique<ToptDateTimeEntry>("Day", 45000.0); },
         [](QWidget& w)
         {
             auto& edit = dynamic_cast<ToptDateTimeEdit&>(w);
             EXPECT_TRUE(edit.CheckBox()->isChecked());
             // The entry counts days from 30 December 1899, which makes 45000 the 15th of March
             // 2023. Unticking the box stores 0.0 as the value for no date.
             EXPECT_EQ(edit.Picker()->date(), QDate(2023, 3, 15));
         },
         [](QWidget& w) { dynamic_cast<ToptDateTimeEdit&>(w).CheckBox()->click(); },
         [](ToptGroup& g) { EXPECT_EQ(Value<ToptDateTimeEntry>(g, "Day"), 0.0); },
         [](QWidget& w) { EXPECT_FALSE(dynamic_cast<ToptDateTimeEdit&>(w).CheckBox()->isChecked()); }},
    };
    for (const TEditorCase& c : cases)
    {
        // Names the row in each failure message, since the checks below are shared by the whole
        // table.
        SCOPED_TRACE(c.name);
        QWidget parent;
        parent.resize(400, 100);
        ToptGroup group("Default");
        group.AddEntry(c.stored());
        // Adding the entry may itself count as a change, so the flag is cleared to make the later
        // check speak for the editor alone.
        group.SetModified(false);
        auto option = CreateOption(c.description);
        option->BindGroup(&group);
        // The numbers are left, top, right and bottom, so the width is 310 - 10 = 300.
        ToptRect rect{10, 5, 310, 23};
        QWidget* editor = pltCreateOptionEditor(*option, rect, &parent);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->geometry().left(), 10);
        EXPECT_EQ(editor->geometry().top(), 5);
        EXPECT_EQ(editor->geometry().width(), 300);
        // The call moves Bottom to the real lower edge. ToptRect excludes that edge while
        // QRect::bottom() includes it, hence the + 1: a text editor 21 high at top 5 ends at 25
        // for Qt and gives a Bottom of 26.
        EXPECT_EQ(rect.Bottom, editor->geometry().bottom() + 1);
        c.checkShown(*editor);
        // showing writes nothing
        EXPECT_FALSE(group.Modified());
        EXPECT_TRUE(editor->isEnabled());
        // Shown before the change, so that simulated clicks and keys reach a visible widget.
        parent.show();
        c.change(*editor);
        c.checkWritten(group);

        // read-only for this user: shown, but disabled
        group.AddEntry(c.stored())->SetAccessControl(TAccessControls::Instance().FindControl("TestReadOnly"));
        ToptRect again{0, 0, 300, 18};
        QWidget* disabled = pltCreateOptionEditor(*option, again, &parent);
        ASSERT_NE(disabled, nullptr);
        // The same option gave an enabled editor above, so the right is taken from the entry's
        // access control and not from the option.
        EXPECT_FALSE(disabled->isEnabled());

        // without entry: the empty value of the type
        ToptGroup empty("Default");
        // The option is bound anew for the third editor; the two earlier ones are not used again
        // in this pass.
        option->BindGroup(&empty);
        ToptRect third{0, 0, 300, 18};
        QWidget* blank = pltCreateOptionEditor(*option, third, &parent);
        ASSERT_NE(blank, nullptr);
        c.checkEmpty(*blank);
    }
}

// An editor limits what it displays, but opening a page must not alter a stored value: 500 in a
// range of 0 to 100 shows as 100, and -3 in a range from 0 shows as 0.
TEST_F(pltOptionPages, AValueBeyondTheRangeIsShownClampedButStaysStored)
{
    ToptGroup group("Default");
    group.AddEntry(std::make_unique<ToptIntegerEntry>("Count", 500));
    group.AddEntry(std::make_unique<ToptDoubleEntry>("Length", -3.0));
    group.SetModified(false);
    QWidget parent;
    ToptIntegerOption count("Count", "", "", 0, 100);
    ToptMetricOption length("Length", "", ToptMetricOption::ukMeter, 0, 10, 0.1);
    count.BindGroup(&group);
    length.BindGroup(&group);
    ToptRect r1{0, 0, 200, 18}, r2{0, 0, 200, 18};
    auto* spin = dynamic_cast<QSpinBox*>(pltCreateOptionEditor(count, r1, &parent));
    auto* metric = dynamic_cast<QDoubleSpinBox*>(pltCreateOptionEditor(length, r2, &parent));
    ASSERT_TRUE(spin && metric);
    EXPECT_EQ(spin->value(), 100);
    EXPECT_EQ(metric->value(), 0.0);
    EXPECT_FALSE(group.Modified());
    // Read through the option and not the widget, so this is the stored number. Had the limited
    // value been written back, it would be 100 here.
    EXPECT_EQ(count.GetValue(), 500);
    EXPECT_EQ(length.GetValue(), -3.0);
}

TEST_F(pltOptionPages, TabsShowTheSheetsAsRowsUnderNavyHeaders)
{
    // The base keeps the cluster; the test merely borrows the pointer.
    auto* cluster = Base.CreateCluster<TPageCluster>();
    auto root = ToptPage::CreateRoot();
    BuildClusterPages(*cluster, *root);
    QTabWidget tabs;
    tabs.resize(600, 400);
    BuildTabs(*root, tabs, false);
    ASSERT_EQ(tabs.count(), 2);
    EXPECT_EQ(tabs.tabText(0), "Eins");
    EXPECT_EQ(tabs.tabText(1), "Zwei");
    auto* sheet = dynamic_cast<ToptTabSheet*>(tabs.widget(0));
    ASSERT_NE(sheet, nullptr);
    // The rows are fitted to the width of the sheet, so there is no scrolling sideways.
    EXPECT_EQ(sheet->ScrollBox()->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QWidget* content = sheet->Content();
    auto headers = content->findChildren<QLabel*>(QStringLiteral("GroupHeader"));
    // Two options but one header, because both lie in the group "Allgemein".
    ASSERT_EQ(headers.size(), 1);
    EXPECT_EQ(headers[0]->text(), "Allgemein");
    EXPECT_EQ(headers[0]->palette().color(QPalette::Window), QColor(0, 0, 128));
    EXPECT_EQ(headers[0]->palette().color(QPalette::WindowText), QColor(Qt::white));
    EXPECT_TRUE(headers[0]->font().bold());
    auto captions = content->findChildren<QLabel*>(QStringLiteral("CaptionLabel"));
    ASSERT_EQ(captions.size(), 2);
    EXPECT_EQ(captions[0]->text(), " Feld Flag");
    // the editor sits between the caption and the unit
    auto editors = Editors<QWidget>(*content);
    ASSERT_EQ(editors.size(), 2);
    // The caption takes the left third and the unit the right sixth. With a content width of 600
    // the editor would run from 200 to 500; QRect::right() is inclusive, hence the + 1 below.
    const int w = content->width();
    EXPECT_EQ(editors[0]->geometry().left(), w / 3);
    EXPECT_EQ(editors[0]->geometry().right() + 1, w - w / 6);
    // showing the page wrote nothing
    EXPECT_FALSE(root->IsModified());
    // Count is the second option of the sheet, so its spin box is the second editor found.
    dynamic_cast<QSpinBox*>(editors[1])->setValue(9);
    EXPECT_TRUE(root->IsModified());
    EXPECT_EQ(cluster->GetInteger("Count"), 3); // the page edits its own workgroup
}

TEST_F(pltOptionPages, DetachedTabsKeepTheirPageUntilTheLastOneCloses)
{
    // Regression: the last tab alone owned the page, so the editors of the
    // other tabs wrote into freed options once it closed.
    auto* cluster = Base.CreateCluster<TPageCluster>();
    // Held by pointer so that the test can decide when the last tab closes.
    auto tabs = std::make_unique<QTabWidget>();
    // as the print dialogs build them: the root of the pages is gone at once
    ASSERT_EQ(BuildClusterTabs(*cluster, *tabs), 2);
    EXPECT_EQ(tabs->currentIndex(), 0);
    // Deleting a sheet also takes its tab out of the widget. The page has to survive this for the
    // sake of the first tab.
    delete tabs->widget(1);
    // at() throws if no editor was found, where an index would read past the end.
    auto* flag = Editors<QCheckBox>(*tabs->widget(0)).at(0);
    flag->click();
    // detached: the editors work on the cluster's working group
    EXPECT_TRUE(cluster->GetBoolean("Flag"));
    // The last sheet goes here, and the page with it, while the cluster is still alive.
    tabs.reset();
}

TEST_F(pltOptionPages, OnlyTheCurrentTabShowsInAShownDialog)
{
    // Regression: every sheet was shown when built, so in a dialog already
    // on screen (the print dialog adds its layout sheets late) a later
    // sheet lay over the current one at its top left.
    auto* cluster = Base.CreateCluster<TPageCluster>();
    QTabWidget tabs;
    tabs.resize(600, 400);
    // Stands for a tab the dialog already had, so the sheets of the cluster get the indexes 1 and
    // 2.
    tabs.addTab(new QWidget, QStringLiteral("Allgemein"));
    // The widget must be visible before the sheets are added, or the fault described above could
    // not show up.
    tabs.show();
    ASSERT_EQ(BuildClusterTabs(*cluster, tabs), 2);
    tabs.setCurrentIndex(0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(tabs.widget(0)->isVisible());
    EXPECT_FALSE(tabs.widget(1)->isVisible());
    EXPECT_FALSE(tabs.widget(2)->isVisible());
    // Switching must bring up the late sheet and still leave the other one hidden.
    tabs.setCurrentIndex(2);
    EXPECT_TRUE(tabs.widget(2)->isVisible());
    EXPECT_FALSE(tabs.widget(1)->isVisible());
}

TEST_F(pltOptionPages, ReplacingAShownPageLeavesItsTabsWorking)
{
    // Regression: giving a node a new page destroyed the one its tabs showed.
    auto* cluster = Base.CreateCluster<TPageCluster>();
    auto root = ToptPage::CreateRoot();
    BuildClusterPages(*cluster, *root);
    QTabWidget tabs;
    BuildTabs(*root, tabs, false);
    // Taken before the page is replaced. The pointer stays valid just because the tabs keep their
    // old page alive.
    ToptGroup* shownGroup = root->OptionPage()->GetGroup();
    BuildClusterPages(*cluster, *root); // the same node gets its page again
    auto* flag = Editors<QCheckBox>(*tabs.widget(0)).at(0);
    // The click reaches the editor of the old page, so the change belongs in the old group.
    flag->click();
    EXPECT_TRUE(dynamic_cast<ToptBooleanEntry*>(shownGroup->FindEntry("Flag"))->Value);
    // The root now asks its new page, which no editor is showing.
    EXPECT_FALSE(root->IsModified()); // the new page is untouched
}

namespace
{

// Adds a settings dialog over one deletable cluster. The dialog works on pages and not on the
// cluster itself, so a test can compare the two before and after a commit.
class pltOptionDialog : public pltOptionPages
{
protected:
    void SetUp() override
    {
        pltOptionPages::SetUp();
        RegisterOptionTranslation("Common", "Allgemein");
        Cluster = Base.CreateCluster<TPageCluster>();
        // Must come before FillFrom, because the pages copy this flag when they are built.
        Cluster->Deletable = true;
        Dialog = std::make_unique<ToptOptionDialog>();
        Dialog->Controller().OptionBase = &Base;
        Dialog->Controller().TitleSuffix = " Viewer";
        Dialog->PageTree().FillFrom(Base);
        // Follows FillFrom, so that the tree view is made from the filled page tree.
        Dialog->Rebuild();
    }
    void TearDown() override
    {
        // The dialog's pages refer to the clusters, so it goes before the base fixture is taken
        // down.
        Dialog.reset();
        pltOptionPages::TearDown();
    }
    // "Pages" is the first child of the node "Common", as given by the cluster path
    // "Common.Pages".
    ToptPage* PagesPage() { return Dialog->PageTree().Get(0)->GetChild(0); }
    TPageCluster* Cluster = nullptr;
    std::unique_ptr<ToptOptionDialog> Dialog;
};

} // namespace

TEST_F(pltOptionDialog, CaptionAndCommandsFollowTheSelectedNode)
{
    ToptOptionDialog& d = *Dialog;
    // Nothing is selected yet, so the title has no path, and the commands that need a page are off
    // while import and commit are on.
    EXPECT_EQ(d.windowTitle(), "Einstellungen Viewer");
    EXPECT_FALSE(d.NewButton->isEnabled());
    EXPECT_FALSE(d.DeleteButton->isEnabled());
    EXPECT_FALSE(d.RevertOption->isEnabled());
    EXPECT_TRUE(d.ImportButton->isEnabled());
    EXPECT_TRUE(d.CommitButton->isEnabled());
    ASSERT_EQ(d.OptionTreeView->topLevelItemCount(), 1);
    EXPECT_EQ(d.OptionTreeView->topLevelItem(0)->text(0), "Allgemein");

    d.SelectPage(PagesPage());
    // The path uses the translated name where one is registered: "Common" becomes "Allgemein", and
    // "Pages" stays as it is.
    EXPECT_EQ(d.windowTitle(), "Einstellungen Viewer - [/Allgemein/Pages]");
    EXPECT_EQ(d.OptionPageControl->count(), 2);
    EXPECT_TRUE(d.DeleteButton->isEnabled());
    EXPECT_TRUE(d.RevertOption->isEnabled());
    EXPECT_FALSE(d.NewButton->isEnabled()); // no page takes variants

    auto* count = Editors<QSpinBox>(*d.OptionPageControl->widget(0)).at(0);
    count->setValue(50);
    // The test refreshes the controls itself before it reads the title again.
    d.UpdateControls();
    // The umlaut is written as its two UTF-8 bytes. A hex escape runs on while hex digits follow,
    // so it can be joined directly to "n" but not to a letter from a to f.
    EXPECT_EQ(d.windowTitle(), "Einstellungen Viewer - [/Allgemein/Pages] (Ge\xC3\xA4ndert)");

    d.DeletePage();
    // The page is changed and deleted at once, and the title names the deletion.
    EXPECT_EQ(d.windowTitle(), "Einstellungen Viewer - [/Allgemein/Pages] (Gel\xC3\xB6scht)");
    EXPECT_EQ(d.OptionPageControl->count(), 0); // a deleted page shows no tabs
    EXPECT_EQ(d.ItemOf(PagesPage())->data(0, ToptOptionDialog::ImageRole).toInt(), 3);
    EXPECT_FALSE(d.DeleteButton->isEnabled());
    // Takes back the deletion and the edit to 50 together, as the title then carries neither mark.
    d.RevertPage();
    EXPECT_EQ(d.windowTitle(), "Einstellungen Viewer - [/Allgemein/Pages]");
    EXPECT_EQ(d.OptionPageControl->count(), 2);
}

TEST_F(pltOptionDialog, OkAndCancelCommitNothingApplyCommits)
{
    ToptOptionDialog& d = *Dialog;
    d.SelectPage(PagesPage());
    Editors<QSpinBox>(*d.OptionPageControl->widget(0)).at(0)->setValue(50);
    // Both buttons are clicked in turn, and the edit must get to the cluster through neither.
    d.OkButton->click();
    d.CancelButton->click();
    EXPECT_EQ(Cluster->GetInteger("Count"), 3);
    int before = 0, after = 0;
    // Set after the two clicks above, so the counters see the Apply click alone.
    d.Controller().BeforeCommit = [&] { ++before; };
    d.Controller().AfterCommit = [&] { ++after; };
    d.ApplyButton->click();
    EXPECT_EQ(Cluster->GetInteger("Count"), 50);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    // After the commit, page and cluster agree again and the mark for changes is gone.
    EXPECT_EQ(d.windowTitle(), "Einstellungen Viewer - [/Allgemein/Pages]");
}

TEST_F(pltOptionDialog, CommitRemovesTheNodesOfDeletedPages)
{
    ToptOptionDialog& d = *Dialog;
    d.SelectPage(PagesPage());
    d.DeletePage();
    // Until the commit a deletion is just a mark on the page, so the tree still has its item.
    ASSERT_NE(d.ItemOf(PagesPage()), nullptr);
    d.CommitButton->trigger();
    EXPECT_EQ(d.ItemOf(PagesPage()), nullptr);
    EXPECT_EQ(d.OptionPageControl->count(), 0);
}

TEST_F(pltOptionDialog, ANewVariantThatExistsIsRefusedWithAMessage)
{
    ToptOptionDialog& d = *Dialog;
    ToptPage* page = PagesPage();
    // The pages of this cluster take no variants by themselves, so the test turns that on for this
    // one.
    page->AcceptsVariants = true;
    page->SetOwner(Cluster);
    // Creates the group that the new variant will clash with.
    Cluster->Node()->FindOrAddGroup("Alt");
    d.SelectPage(page);
    ASSERT_TRUE(d.NewButton->isEnabled());
    const int children = d.ItemOf(page)->childCount();
    QString typed = QStringLiteral("Alt");
    // The handler captures typed by reference, so giving it another text below changes the answer
    // without a new handler.
    Dialogs.Modal = [&typed](QDialog& dialog)
    {
        dynamic_cast<ToptNewDialog&>(dialog).EditName->setText(typed);
        return int(QDialog::Accepted);
    };
    d.NewButton->trigger();
    ASSERT_EQ(Dialogs.Messages.size(), 1u);
    EXPECT_EQ(Dialogs.Messages[0], "\"Alt\" konnte nicht erstellt werden\r(Existiert das Element bereits?)");
    EXPECT_EQ(d.ItemOf(page)->childCount(), children);
    // a name that breaks an ini section is refused the same way
    typed = QStringLiteral("a]b");
    // The bracket would end a section header too early: "[Common.Pages.a]b]" could not be read
    // back as one name.
    d.NewButton->trigger();
    EXPECT_EQ(Dialogs.Messages.size(), 2u);
    EXPECT_EQ(d.ItemOf(page)->childCount(), children);
}

TEST_F(pltOptionDialog, ImportingAFileWithoutFeatureListOffersEveryFeatureTicked)
{
    const std::string file = Dir + "/import.ini";
    // The section is the cluster path followed by the workgroup "Default". The "[Import-Export]"
    // section, which an export writes, is left out on purpose.
    WriteFileText(file, "[Common.Pages.Default]\nCount=77\n");
    Dialogs.FileAnswer = QString::fromStdString(file);
    Dialogs.Modal = [](QDialog& dialog)
    {
        auto& list = dynamic_cast<ToptImportExportList&>(dialog);
        EXPECT_EQ(list.windowTitle(), "Einstellungen importieren...");
        EXPECT_TRUE(list.FileEdit->isReadOnly());
        // Choosing the file is what fills the check list, so the click has to come before the list
        // is examined.
        list.FileButton->click();
        EXPECT_EQ(list.ImportExportCheckList->count(), 1);
        EXPECT_EQ(list.ImportExportCheckList->item(0)->text(), "Allgemein");
        EXPECT_EQ(list.ImportExportCheckList->item(0)->checkState(), Qt::Checked);
        return int(QDialog::Accepted);
    };
    Dialog->ImportButton->trigger();
    ASSERT_EQ(Dialogs.FileTitles.size(), 1u);
    EXPECT_EQ(Dialogs.FileTitles[0], "Einstellungen laden...");
    EXPECT_EQ(Dialogs.FileSuffixes[0], "ini");
    EXPECT_EQ(Dialogs.FileFilters[0], "Konfigurationsdateien (*.ini)");
    // read into the page, not yet into the cluster
    ToptPage* page = PagesPage();
    EXPECT_TRUE(page->IsModified());
    // An import is like an edit by hand: 77 stands in the page's group, and the cluster keeps 3
    // until a commit.
    EXPECT_EQ(dynamic_cast<ToptIntegerEntry*>(page->OptionPage()->GetGroup()->FindEntry("Count"))->Value, 77);
    EXPECT_EQ(Cluster->GetInteger("Count"), 3);
}

TEST_F(pltOptionDialog, ExportWritesTheTickedFeaturesAndReportsAFileItCannotWrite)
{
    const std::string file = Dir + "/export.ini";
    Dialogs.FileAnswer = QString::fromStdString(file);
    Dialogs.Modal = [](QDialog& dialog)
    {
        auto& list = dynamic_cast<ToptImportExportList&>(dialog);
        EXPECT_EQ(list.windowTitle(), "Einstellungen exportieren...");
        // The features are left ticked as the dialog offers them; the handler just picks the
        // target file.
        list.FileButton->click();
        return int(QDialog::Accepted);
    };
    Dialog->ExportButton->trigger();
    EXPECT_EQ(Dialogs.FileTitles.at(0), "Einstellungen speichern unter...");
    const std::string text = ReadFileText(file);
    EXPECT_NE(text.find("[Import-Export]"), std::string::npos);
    // The value is the cluster's default, as nothing was edited before the export.
    EXPECT_NE(text.find("Count=3"), std::string::npos);
    EXPECT_TRUE(Dialogs.Messages.empty());

    // The folder does not exist, so the file cannot be created. The handler from above answers
    // this second dialog too.
    Dialogs.FileAnswer = QString::fromStdString(Dir + "/missing/folder/export.ini");
    Dialog->ExportButton->trigger();
    // The first export left no message, so this single one belongs to the failed attempt.
    EXPECT_EQ(Dialogs.Messages.size(), 1u);
}

TEST_F(pltOptionDialog, ExportingAccessControlsSaysWhetherItWrote)
{
    // Regression: the progress window said the controls were exported even
    // when the machine hive could not be written.
    ToptAppBase& root = ToptAppBase::Instance();
    root.AppKey = "Viewer/Velto";
    // The dialog is turned from the fixture's own base to the application-wide one for this
    // export.
    Dialog->Controller().OptionBase = &root;
    Dialog->ExportAccessControlsButton->trigger();
    EXPECT_EQ(Dialog->Progress().WaitMessage->text(), "Zugriffsberechtigungen wurden exportiert.");
    // From here on the machine hive refuses writes, so the same button must now report a failure.
    THiveLocations::SetMachineHiveWritable(0);
    Dialog->ExportAccessControlsButton->trigger();
    EXPECT_EQ(Dialog->Progress().WaitMessage->text(),
              "Zugriffsberechtigungen konnten nicht exportiert werden.");
    // publishing has no server target in this program: it says so instead of "Fertig."
    Dialog->PublishGlobalButton->trigger();
    EXPECT_NE(Dialog->Progress().WaitMessage->text(), "Fertig.");
    EXPECT_EQ(Dialogs.Messages.size(), 1u);
    // The progress window stays open to show its result, so the test closes it.
    Dialog->Progress().close();
}

TEST_F(pltOptionPages, TheFolderButtonStoresTheChosenFolderWithItsDelimiter)
{
    ToptGroup group("Default");
    ToptDirectoryOption option("TemplatePath", "Vorlagenpfad", "");
    option.BindGroup(&group);
    QWidget parent;
    // Declared after its parent, so it is destroyed first and takes itself off the parent's child
    // list; in the other order the parent would try to delete an object on the stack.
    ToptDirectoryEdit edit(option, &parent);
    edit.ChooseFolder(); // cancelled: nothing changes
    // A cancelled choice must not even create an entry.
    EXPECT_EQ(group.FindEntry("TemplatePath"), nullptr);
    Dialogs.FolderAnswer = QStringLiteral("/srv/vorlagen");
    edit.Button()->click();
    // The field shows the folder as chosen, while the option holds it with the closing slash, so
    // code that appends a file name needs no separator.
    EXPECT_EQ(edit.Edit()->text(), "/srv/vorlagen");
    EXPECT_EQ(option.GetValue(), "/srv/vorlagen/");
    EXPECT_TRUE(group.Modified());
}
