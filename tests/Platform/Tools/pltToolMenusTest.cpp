/*
 * Follows a tool's popup menu into Qt and back. Fill describes the menu as a TToolPopupMenu,
 * pltFillToolMenu turns it into QActions, and a chooser function answers in place of the user when
 * the main window shows it. Each item's callback adds a word to Ran, which tells the tests what
 * ran, how often and in which order. The fixture needs the application before it registers the
 * platform tools, and it removes the chooser before it unregisters them.
 */
#include "Platform/Tools/pltToolSeams.h"
#include "Platform/pltApplication.h"

#include "Controllers/ctrlObjectControllers.h"
#include "Controllers/ctrlSeams.h"
#include "Tools/tlStateTools.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <string>
#include <vector>

namespace sy
{
namespace
{

// One offscreen application for the whole program; it goes before the
// program's statics do.
QApplication*& AppSlot()
{
    static QApplication* app = nullptr;
    return app;
}

class TAppEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        delete AppSlot();
        AppSlot() = nullptr;
        AwaitToolkitPoolThreads();
    }
};

// Qt allows one application object per process, so an existing one is used as it is. It then stays
// out of the slot and no environment is registered here, which leaves its deletion to whoever made
// it.
void App()
{
    // another test of this program may have made it
    if (AppSlot() || QCoreApplication::instance())
        return;
    ::testing::AddGlobalTestEnvironment(new TAppEnvironment);
    // Read by the QApplication constructor below, so it cannot be set later.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "test_Platform_Tools";
    static char* argv[] = {name, nullptr};
    AppSlot() = new QApplication(argc, argv);
}

struct ToolMenus : ::testing::Test
{
    ToolMenus()
    {
        App();
        RegisterPlatformTools();
    }
    ~ToolMenus() override
    {
        // The chooser's lambda refers to locals of the test that has just ended, so it must not
        // stay installed.
        SetToolMenuChooser(nullptr);
        UnregisterPlatformTools();
    }
    // A menu as a tool fills it: a plain item, a checked one with its key
    // letter, a separator and two with short cuts.
    void Fill(TToolPopupMenu& menu)
    {
        menu.AddItem({"&Eins", -1, [this] { Ran.push_back("Eins"); }});
        TToolPopupMenu::TItem modes{"Endpunkt", -1, [this] { Ran.push_back("Endpunkt"); }};
        modes.Checkable = true;
        modes.Checked = true;
        // The lower-case letter reaches Qt as the shortcut Key_E.
        modes.KeyText = "e";
        menu.AddItem(std::move(modes));
        menu.AddSeparator();
        TToolPopupMenu::TItem finish{"Werkzeug &beenden", -1, [this] { Ran.push_back("beenden"); }};
        // tkEnter is expected as Qt's Key_Return, not as Key_Enter, which is the keypad's key.
        finish.ShortCut = tkEnter;
        menu.AddItem(std::move(finish));
        TToolPopupMenu::TItem cancel{"Werkzeug &abbrechen", -1, [this] { Ran.push_back("abbrechen"); }};
        cancel.ShortCut = tkEscape;
        // Adds Ctrl to the Escape key, giving Ctrl+Escape in the Qt menu.
        cancel.ShortCutCtrl = true;
        menu.AddItem(std::move(cancel));
    }
    std::vector<std::string> Ran;
};

TEST_F(ToolMenus, TheQtMenuShowsCaptionsCheckMarksSeparatorsAndShortCuts)
{
    TToolPopupMenu menu(nullptr);
    Fill(menu);
    QMenu shown;
    pltFillToolMenu(menu, shown);
    const QList<QAction*> actions = shown.actions();
    // The separator is an action too, which makes five. The count is asserted because the loop
    // indexes the expected rows with it.
    ASSERT_EQ(actions.size(), 5);
    struct TExpected
    {
        QString Text;
        bool Separator, Checkable, Checked;
        QKeySequence Keys;
    };
    // The rows stand in the order in which Fill adds the items, and the two must be changed
    // together.
    const std::vector<TExpected> expected = {
        {"&Eins", false, false, false, {}},
        {"Endpunkt", false, true, true, QKeySequence(Qt::Key_E)},
        {"", true, false, false, {}},
        {"Werkzeug &beenden", false, false, false, QKeySequence(Qt::Key_Return)},
        {"Werkzeug &abbrechen", false, false, false, QKeySequence(Qt::CTRL | Qt::Key_Escape)},
    };
    for (qsizetype i = 0; i < actions.size(); ++i)
    {
        SCOPED_TRACE(i);
        const TExpected& e = expected[static_cast<size_t>(i)];
        EXPECT_EQ(actions[i]->isSeparator(), e.Separator);
        // For a separator only its kind matters, so its other columns are not compared.
        if (e.Separator)
            continue;
        EXPECT_EQ(actions[i]->text(), e.Text);
        EXPECT_EQ(actions[i]->isCheckable(), e.Checkable);
        EXPECT_EQ(actions[i]->isChecked(), e.Checked);
        EXPECT_EQ(actions[i]->shortcut(), e.Keys);
        // Qt can leave shortcuts out of context menus depending on platform and style, so each
        // action has to ask for them.
        EXPECT_TRUE(actions[i]->isShortcutVisibleInContextMenu());
    }
    // filling runs nothing
    EXPECT_TRUE(Ran.empty());
}

TEST_F(ToolMenus, TheChosenItemRunsOnceAndClosingTheMenuRunsNothing)
{
    IctrlMainWindow* window = ctrl::MainWindow();
    ASSERT_NE(window, nullptr);
    struct TCase
    {
        const char* Chosen; // none: the menu is closed without a choice
        std::vector<std::string> Ran;
    };
    const std::vector<TCase> cases = {
        {"Werkzeug &abbrechen", {"abbrechen"}},
        {"Endpunkt", {"Endpunkt"}},
        {nullptr, {}},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Chosen ? c.Chosen : "none");
        // Ran belongs to the fixture and would otherwise carry the previous case's word into this
        // one.
        Ran.clear();
        int shown = 0;
        // Installed anew for each case, because the lambda captures that round's counter and case
        // by reference.
        SetToolMenuChooser(
            [&](QMenu& menu) -> QAction*
            {
                ++shown;
                for (QAction* a : menu.actions())
                    if (c.Chosen && a->text() == c.Chosen)
                        return a;
                // A null action stands for a menu closed without a choice.
                return nullptr;
            });
        TToolPopupMenu menu(nullptr);
        Fill(menu);
        window->ShowPopupMenu(menu);
        EXPECT_EQ(shown, 1);
        // Comparing the whole list also catches a callback that ran twice or a second item that
        // ran along.
        EXPECT_EQ(Ran, c.Ran);
    }
}

} // namespace
} // namespace sy
