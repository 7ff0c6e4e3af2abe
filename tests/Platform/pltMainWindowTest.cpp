/*
 * Tests the main window from outside, through its public actions, combo boxes and bars, with a
 * fake viewer window in place of a real document. A static document opener hands that viewer to
 * the main window, which then fills its combos from the viewer's navigation, binds its print
 * actions to the viewer's commands and offers it keys first. Opening a file and showing the Open
 * dialog happen in the event loop, so tests wait for a condition after showing the window. The
 * opener and several registries are global, which is why the fixture sets them up and clears them
 * around each test.
 */
#include "pltTestApp.h"

#include "Options/optAccessControls.h"
#include "Options/optClusters.h"
#include "Options/optTranslation.h"
#include "Platform/pltMainWindow.h"
#include "Shell/syWebUpdate.h"
#include "Users/usrRights.h"

#include <QComboBox>
#include <QDockWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QStatusBar>
#include <QToolBar>
#include <QWindow>

#include <gtest/gtest.h>

#include <stdexcept>
#include "syTestPaths.h"

using namespace sy;
using namespace sy::test;

namespace
{

// Serves fixed lists and current names and writes down each selection it receives. Of the change
// callbacks only the one for the walls is kept; the other setters drop theirs and the getters
// return empty ones.
struct FakeNavigation : INavigation
{
    // The blocks hold one empty name rather than nothing, so a filled block combo has a count of 1
    // and differs from a cleared one with 0.
    std::vector<std::string> Sites{"Haus A", "Haus B"}, Floors{"EG", "OG"}, Walls{"w1", "W2", "W10"},
        Blocks{""};
    std::string Site = "Haus B", Floor = "EG", Wall = "W2", Block;
    std::vector<std::string> Selected;
    // Kept so that a test can call it and so play a navigation whose list of walls has changed.
    TListChanged WallsChanged;
    void RefreshSites() override {}
    void RefreshFloors() override {}
    void RefreshWalls() override {}
    void RefreshBlocks() override {}
    void SiteSelected() override {}
    void FloorSelected() override {}
    void WallSelected() override {}
    void BlockSelected() override {}
    const TStrings& GetSites() override { return Sites; }
    const TStrings& GetFloors() override { return Floors; }
    const TStrings& GetWalls() override { return Walls; }
    const TStrings& GetBlocks() override { return Blocks; }
    std::string GetCurrentSite() override { return Site; }
    std::string GetCurrentFloor() override { return Floor; }
    std::string GetCurrentWall() override { return Wall; }
    std::string GetCurrentBlock() override { return Block; }
    TListChanged GetOnSitesChanged() override { return {}; }
    TListChanged GetOnFloorsChanged() override { return {}; }
    TListChanged GetOnWallsChanged() override { return WallsChanged; }
    TListChanged GetOnBlocksChanged() override { return {}; }
    std::pair<int32_t, int32_t> GetUserData() override { return {0, 0}; }
    TNotify GetOnNotify() override { return {}; }
    void SelectSite(const std::string& n) override { Selected.push_back("site " + n); }
    void SelectFloor(const std::string& n) override { Selected.push_back("floor " + n); }
    // Moves the current wall along with the choice, unlike the other selections, which are only
    // recorded.
    void SelectWall(const std::string& n) override
    {
        Selected.push_back("wall " + n);
        Wall = n;
    }
    void SelectBlock(const std::string& n) override { Selected.push_back("block " + n); }
    void SetOnSitesChanged(TListChanged) override {}
    void SetOnFloorsChanged(TListChanged) override {}
    void SetOnWallsChanged(TListChanged walls) override { WallsChanged = walls; }
    void SetOnBlocksChanged(TListChanged) override {}
    void SetUserData(int32_t, int32_t) override {}
    void SetOnNotify(TNotify) override {}
    void FireNotify(int32_t, int32_t) override {}
};

// A viewer window offering navigation and the command "Print".
class FakeViewer : public TViewerBaseForm
{
public:
    // The command increments the caller's counter through a pointer, so the counter must outlive
    // the viewer. The tests therefore declare it before the main window.
    explicit FakeViewer(int* printed)
    {
        fCommands.push_back(
            std::make_unique<TCommandExecutor>("Print", csEnabled, [printed](TCommand*) { ++*printed; }));
    }
    INavigation* GetNavigation() override { return &Navigation; }
    // Records the key before deciding, so declined keys show up too. Escape alone is reported as
    // handled, which lets one test cover both outcomes.
    bool HandleShortCut(QKeyEvent* key) override
    {
        Keys.push_back(key->key());
        return key->key() == Qt::Key_Escape;
    }
    std::vector<int> Keys;
    std::string GetCaption() override { return "fake"; }
    void RedrawView() override {}
    void UpdateCommands() override {}
    FakeNavigation Navigation;
};

// Keeps the dialog answers and the global registrations for one test. The main windows are locals
// of the test bodies, so they are gone before TearDown releases the singletons.
struct MainWindowFixture : ::testing::Test
{
    TAnsweringDialogs Dialogs;
    void SetUp() override
    {
        // These registrations must be in place before a test constructs its main window.
        RegisterAnonymousAccessControl();
        RegisterProgramAccessControls();
        RegisterUpdateOptions();
    }
    void TearDown() override
    {
        // The openers capture locals of their test by reference. One left installed would refer to
        // dead variables in the next test.
        TsvMainForm::SetDocumentOpener(nullptr);
        TApplicationUpdater::ReleaseInstance();
        ToptAppBase::ReleaseInstance();
        TAccessControls::ReleaseInstance();
        ToptTranslation::ReleaseInstance();
        UnregisterUserRights();
    }
    // Settings without stored options and without the update check, so that neither takes part in
    // the outcome of a test.
    static TMainFormSettings Quiet()
    {
        TMainFormSettings s;
        s.LoadOptions = false;
        s.StartUpdateCheck = false;
        return s;
    }
};

} // namespace

TEST_F(MainWindowFixture, WithoutAChildEverythingThatNeedsOneIsOff)
{
    TsvMainForm main(Quiet());
    main.show();
    ProcessUntil([&] { return !Dialogs.OpenFolders.empty(); }); // the Open dialog comes once shown
    EXPECT_EQ(main.windowTitle(), "Stavoryn Viewer");
    for (const char* name : {"File", "Navigation", "PageBar", "ToolsBar", "ToolOptions", "Foils"})
        EXPECT_NE(main.findChild<QToolBar*>(name), nullptr) << name;
    auto* dock = main.findChild<QDockWidget*>("Eigenschaften");
    ASSERT_NE(dock, nullptr);
    EXPECT_EQ(dock->windowTitle(), "Eigenschaften");
    // The double negation asks that the central widget is a QMdiArea.
    EXPECT_NE(main.centralWidget()->inherits("QMdiArea"), false);

    const std::pair<QComboBox*, int> combos[] = {{main.SiteComboBox, 150},
                                                 {main.FloorComboBox, 100},
                                                 {main.WallComboBox, 70},
                                                 {main.BlockComboBox, 70}};
    for (const auto& [combo, width] : combos)
    {
        EXPECT_FALSE(combo->isEnabled());
        EXPECT_EQ(combo->count(), 0);
        EXPECT_EQ(combo->width(), width);
    }
    EXPECT_FALSE(main.FoilCombo->isEnabled());
    EXPECT_FALSE(main.PageBar->isVisible());
    for (QAction* a : main.PageBarItems)
        EXPECT_FALSE(a->isEnabled());
    EXPECT_FALSE(main.CloseItem->isEnabled());
    // the print triggers are not bound (state 0)
    ASSERT_EQ(main.GetCommands().size(), 3u);
    for (const auto& c : main.GetCommands())
        EXPECT_EQ(c->State(), csNotBound) << c->Name();
    EXPECT_FALSE(main.PrintItem->isEnabled());
    EXPECT_FALSE(main.PreviewItem->isEnabled());
    EXPECT_FALSE(main.PrintBookletItem->isEnabled());
    EXPECT_FALSE(main.SettingsItem->isVisible());
    ASSERT_EQ(main.StatusPanels.size(), 4u);
    // the last panel holds snapped coordinates, "Schnittpunkt: [x=-12345mm y=-12345mm]"
    const int widths[] = {100, 100, 250, 300};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(main.StatusPanels[i]->width(), widths[i]);
    EXPECT_EQ(GetMainBaseForm(), &main);
    EXPECT_TRUE(TImplicitUserRights::Instance().Contains("Viewer Benutzer"));
    // One recorded filter means that the Open dialog came exactly once.
    ASSERT_EQ(Dialogs.OpenFilters.size(), 1u);
    // cancelled: nothing opened, no message
    EXPECT_TRUE(Dialogs.Messages.empty());
    EXPECT_TRUE(main.MdiArea()->subWindowList().isEmpty());
}

TEST_F(MainWindowFixture, OpenFilterMatchesPlanFilesInAnyCase)
{
    const QString filter = TsvMainForm::OpenFilter();
    // Takes the first filter up to ";;", then what follows its opening bracket without the closing
    // one: "Text (*.a *.b);;Rest" gives "*.a *.b".
    const QString first = filter.section(QStringLiteral(";;"), 0, 0);
    const QString patterns = first.section('(', 1).chopped(1);
    auto matches = [&](const QString& name)
    {
        // A wildcard expression must match the whole name, so a pattern for one extension accepts
        // neither a shorter nor a longer one.
        for (const QString& p : patterns.split(' '))
            // the dialog matches without regard to case (see pltFileDialogsTest)
            if (QRegularExpression::fromWildcard(p, Qt::CaseInsensitive).match(name).hasMatch())
                return true;
        return false;
    };
    for (const char* name : {"plan.SYV", "plan.syv", "plan.Sym", "PLAN.SYM"})
        EXPECT_TRUE(matches(name)) << name;
    for (const char* name : {"plan.txt", "plan.syx", "plan.sy"})
        EXPECT_FALSE(matches(name)) << name;
}

TEST_F(MainWindowFixture, AViewerWindowDrivesNavigationAndCommands)
{
    int printed = 0;
    FakeViewer* viewer = nullptr;
    std::vector<std::string> asked;
    // Keeps each name it is asked for and the viewer it returns. The viewer pointer stays null
    // until the main window really opens the file.
    TsvMainForm::SetDocumentOpener(
        [&](const std::string& name) -> TViewerBaseForm*
        {
            asked.push_back(name);
            return viewer = new FakeViewer(&printed);
        });
    TMainFormSettings settings = Quiet();
    // An option and a path together: only the path may reach the opener, which the list of asked
    // names confirms below.
    settings.Arguments = {"-optload:none.ini", SyTestDataDir() + "/plan.syv"};
    TsvMainForm main(settings);
    main.show();
    // The opener sets the pointer before the main window has taken over the new form, so waiting
    // for the pointer alone would be too early for the checks that follow.
    ASSERT_TRUE(ProcessUntil([&] { return viewer != nullptr && main.ActiveViewerForm() == viewer; }));
    EXPECT_EQ(asked, (std::vector<std::string>{SyTestDataDir() + "/plan.syv"}));
    EXPECT_TRUE(Dialogs.OpenFolders.empty()); // a file on the command line: no Open dialog

    EXPECT_TRUE(main.CloseItem->isEnabled());
    EXPECT_TRUE(main.PrintItem->isEnabled());
    // The fake viewer offers "Print" only, so the preview has no command to bind to and stays off.
    EXPECT_FALSE(main.PreviewItem->isEnabled());
    main.PrintItem->trigger();
    EXPECT_EQ(printed, 1);
    EXPECT_TRUE(main.WallComboBox->isEnabled());
    ASSERT_EQ(main.WallComboBox->count(), 3);
    EXPECT_EQ(main.WallComboBox->currentText(), "W2");
    EXPECT_EQ(main.SiteComboBox->currentText(), "Haus B");
    EXPECT_EQ(main.BlockComboBox->count(), 1); // the empty entry
    // Emitted by hand, as a user's choice would do it. Index 2 is "W10" in the list w1, W2, W10.
    emit main.WallComboBox->activated(2);
    // Exactly one entry also shows that filling the combos and setting their current texts did not
    // send a selection back to the navigation.
    EXPECT_EQ(viewer->Navigation.Selected, (std::vector<std::string>{"wall W10"}));
    // the navigation asks for a refill
    viewer->Navigation.Walls = {"w1"};
    viewer->Navigation.Wall = "w1";
    // New lists are not noticed by themselves; the callback that the main window installed has to
    // be called.
    viewer->Navigation.WallsChanged(&viewer->Navigation);
    EXPECT_EQ(main.WallComboBox->count(), 1);
    EXPECT_EQ(main.WallComboBox->currentText(), "w1");

    // keys go to the viewer window before the menu shortcuts
    QKeyEvent escape(QEvent::ShortcutOverride, Qt::Key_Escape, Qt::NoModifier);
    QKeyEvent other(QEvent::ShortcutOverride, Qt::Key_O, Qt::ControlModifier);
    // Key events start out accepted. Both are reset, so that an accepted state afterwards can only
    // come from the handling under test.
    escape.ignore();
    other.ignore();
    // where a key goes: the focus widget (the window is on the screen and
    // active by the time its file opens)
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : main.MdiArea();
    QCoreApplication::sendEvent(focus, &escape);
    QCoreApplication::sendEvent(focus, &other);
    // Both keys reach the viewer, but only the handled Escape is accepted. Ctrl+O stays ignored
    // and thus free for the menu shortcut.
    EXPECT_EQ(viewer->Keys, (std::vector<int>{Qt::Key_Escape, Qt::Key_O}));
    EXPECT_TRUE(escape.isAccepted());
    EXPECT_FALSE(other.isAccepted());

    // the window goes: everything returns to the state without a child
    main.CloseItem->trigger();
    // The window goes in the event loop, not necessarily within the trigger. The viewer pointer is
    // not used from here on.
    ASSERT_TRUE(ProcessUntil([&] { return main.MdiArea()->subWindowList().isEmpty(); }));
    EXPECT_FALSE(main.WallComboBox->isEnabled());
    EXPECT_EQ(main.WallComboBox->count(), 0);
    EXPECT_FALSE(main.PrintItem->isEnabled());
    EXPECT_FALSE(main.CloseItem->isEnabled());
    // Triggering a disabled action does nothing, so the counter stays at 1 and no command of the
    // closed viewer runs.
    main.PrintItem->trigger();
    EXPECT_EQ(printed, 1);
}

// A file named at start was read inside the main window's show: on a large
// file the program showed no window at all until the document was there.
TEST_F(MainWindowFixture, AFileNamedAtStartIsReadOnceTheWindowIsOnTheScreen)
{
    int printed = 0;
    int asked = 0;
    bool onScreen = false;
    TMainFormSettings settings = Quiet();
    settings.Arguments = {SyTestDataDir() + "/plan.syv"};
    TsvMainForm main(settings);
    TsvMainForm::SetDocumentOpener(
        [&](const std::string&) -> TViewerBaseForm*
        {
            ++asked;
            // Evaluated inside the opener, at the moment of reading. The window handle can be null
            // before the native window exists, hence the check ahead of the call on it.
            onScreen = main.isVisible() && main.windowHandle() && main.windowHandle()->isExposed();
            return new FakeViewer(&printed);
        });
    main.show();
    // Showing the window only schedules the reading; the opener runs later from the event loop.
    EXPECT_EQ(asked, 0);
    ASSERT_TRUE(ProcessUntil([&] { return asked > 0; }));
    EXPECT_TRUE(onScreen);
    // read once, also when the window is shown again
    main.hide();
    main.show();
    // Gives a wrongly scheduled second reading the chance to run before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(main.MdiArea()->subWindowList().size(), 1);
}

TEST_F(MainWindowFixture, FilesThatCannotBeOpenedShowOnlyTheMessage)
{
    int asked = 0;
    TsvMainForm main(Quiet());
    const QString expected =
        QStringLiteral("Die Datei \"%1\" konnte nicht geöffnet werden, sie ist vielleicht "
                       "beschädigt oder von einem anderen Benutzer geöffnet!");
    // without a document layer nothing opens
    EXPECT_FALSE(main.OpenFile("/tmp/plan.syv"));
    TsvMainForm::SetDocumentOpener(
        [&](const std::string&) -> TViewerBaseForm*
        {
            ++asked;
            return nullptr;
        });
    // another extension is refused before anything is read
    EXPECT_FALSE(main.OpenFile("/tmp/plan.txt"));
    // The count tells a refusal by extension, where the opener is not asked, from an opener that
    // returns null, where it rises to 1.
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(main.OpenFile("/tmp/broken.sym"));
    EXPECT_EQ(asked, 1);
    // A reader that raises on a damaged file is no crash report; the box
    // names the file and then says what the reader found (it said only "may
    // be damaged"); a reader that ran out of its block without a word adds
    // nothing.
    TsvMainForm::SetDocumentOpener([](const std::string&) -> TViewerBaseForm*
                                   { throw std::runtime_error("ZLIB: Datenstrom endet vorzeitig"); });
    // The exception must end inside OpenFile, which reports the failure by its message and by
    // returning false.
    EXPECT_FALSE(main.OpenFile("/tmp/damaged.syv"));
    TsvMainForm::SetDocumentOpener([](const std::string&) -> TViewerBaseForm*
                                   { throw std::runtime_error(""); });
    EXPECT_FALSE(main.OpenFile("/tmp/short.syv"));
    // One message for each refused call, in this order: no opener, wrong extension, null from the
    // opener, an exception with text and one without.
    ASSERT_EQ(Dialogs.Messages.size(), 5u);
    EXPECT_EQ(Dialogs.Messages[3].Text,
              expected.arg("/tmp/damaged.syv") + QStringLiteral("\n\nZLIB: Datenstrom endet vorzeitig"));
    EXPECT_TRUE(Dialogs.Messages[3].Error);
    EXPECT_EQ(Dialogs.Messages[4].Text, expected.arg("/tmp/short.syv"));
    EXPECT_TRUE(Dialogs.Messages[4].Error);
    EXPECT_EQ(Dialogs.Messages[0].Text, expected.arg("/tmp/plan.syv"));
    EXPECT_EQ(Dialogs.Messages[1].Text, expected.arg("/tmp/plan.txt"));
    EXPECT_EQ(Dialogs.Messages[2].Text, expected.arg("/tmp/broken.sym"));
    EXPECT_TRUE(main.MdiArea()->subWindowList().isEmpty());
}

// The calls that begin and end the filling nest: after two begins the bar stays hidden at the
// first end and appears at the second.
TEST_F(MainWindowFixture, ToolOptionsBarIsHiddenWhileBeingFilled)
{
    TsvMainForm main(Quiet());
    main.show();
    main.BeginToolOptions();
    main.BeginToolOptions();
    QAction a(QStringLiteral("a")), b(QStringLiteral("b"));
    // Position -1 appends and 0 inserts at the front. After a is added, b goes before it with its
    // separator, which gives separator, b, a.
    main.AddToolOptionItem(&a, -1, false);
    main.AddToolOptionItem(&b, 0, true);
    main.EndToolOptions();
    EXPECT_FALSE(main.ToolOptionsBar->isVisible());
    main.EndToolOptions();
    EXPECT_TRUE(main.ToolOptionsBar->isVisible());
    const QList<QAction*> actions = main.ToolOptionsBar->actions();
    ASSERT_EQ(actions.size(), 3);
    EXPECT_TRUE(actions[0]->isSeparator()); // b begins a group
    EXPECT_EQ(actions[1], &b);
    EXPECT_EQ(actions[2], &a);
}

TEST_F(MainWindowFixture, ScreenshotOfTheMainWindow)
{
    TsvMainForm main(Quiet());
    main.show();
    // Lets the Open dialog come and be answered first, so the picture shows the window at rest.
    ProcessUntil([&] { return !Dialogs.OpenFolders.empty(); });
    main.SetStatusText(2, "Bereit");
    const QPixmap shot = main.grab();
    EXPECT_FALSE(shot.isNull());
    // Writes the picture to the binary directory, where it remains after the run.
    EXPECT_TRUE(shot.save(QString::fromStdString(SyBinDir() + "/syviewer-main.png")));
}
