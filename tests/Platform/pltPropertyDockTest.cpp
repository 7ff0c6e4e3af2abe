// The dock "Eigenschaften" of the main window follows the selection of the
// active viewer window: switching windows switches what it shows, closing the
// last window empties it.

#include "pltTestApp.h"

#include "../Model/modTestSupport.h"

#include "Controllers/ctrlDocuments.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "ModelProperties/wModelProperties.h"
#include "Options/optAccessControls.h"
#include "Options/optTranslation.h"
#include "Platform/pltMainWindow.h"
#include "Platform/pltPropViewerFrame.h"
#include "Platform/pltPropertyView.h"
#include "Platform/pltViewerForm.h"
#include "Properties/propHolders.h"
#include "Properties/propProviders.h"
#include "Properties/propSelection.h"
#include "Shell/syWebUpdate.h"
#include "Users/usrRights.h"

#include <QDockWidget>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <gtest/gtest.h>

#include <algorithm>

using namespace sy;
using namespace sy::test;

namespace
{

class PropertyDockTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        TestApp();
        SetPreset("WallThickness", 100.0);
        SetPreset("WallHeight", 2640.0);
        SetPreset("MaterialSystem", std::string("KS"));
        SetPreset("DefaultMaterial", std::string("KS 2DF"));
        RegisterAnonymousAccessControl();
        RegisterProgramAccessControls();
        RegisterUpdateOptions();
        RegisterModelProperties();
        TMainFormSettings quiet;
        quiet.LoadOptions = false;
        quiet.StartUpdateCheck = false;
        Main = std::make_unique<TsvMainForm>(quiet);
        Main->show();
    }
    void TearDown() override
    {
        Main.reset();
        Documents.clear();
        TDocuments::ReleaseInstance();
        UnregisterModelProperties();
        TApplicationUpdater::ReleaseInstance();
        TAccessControls::ReleaseInstance();
        ToptTranslation::ReleaseInstance();
        UnregisterUserRights();
        ModelTest::TearDown();
    }

    // A document on a model with one floor holding one straight wall; the
    // wall is returned through the argument.
    TDocument* MakeDocument(TWall*& wall)
    {
        auto model = wCreate<TModel>();
        auto site = wCreate<TSite>();
        auto floor = wCreate<TFloor>();
        floor->SetIdent("EG");
        auto w = wCreate<TWall>();
        w->SetIdent("W1");
        w->GetPosition().SetBasePoint(0, 0, 0);
        w->GetPosition().SetBasePoint(1, 3000, 0);
        w->RebuildShell();
        w->GetShell()->UpdateElevationOutline();
        wall = w.get();
        floor->GetChildren().Add(w.release());
        site->GetSiteChildren()->Add(floor.release());
        model->GetChildren().Add(site.release());
        Documents.push_back(std::make_unique<TDocument>(std::unique_ptr<TwObject>(model.release())));
        return Documents.back().get();
    }

    // A viewer window on the document, shown and active in the main window.
    TsvViewerForm* OpenForm(TDocument* document)
    {
        auto* form = new TsvViewerForm(document);
        QMdiSubWindow* window = Main->MdiArea()->addSubWindow(form);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        Main->MdiArea()->setActiveSubWindow(window);
        QCoreApplication::processEvents();
        return form;
    }

    TPropertyView& View() { return *Main->PropertyFrame->View(); }
    TCustomPropertyProvider* Provider() { return Main->PropertyFrame->GetProvider(); }
    // The groups the view shows (empty when it shows none).
    std::vector<std::string> ShownGroups()
    {
        std::vector<std::string> keys;
        if (TPropertyGroupCategory* category = View().CurrentCategory())
            for (int g = 0; g < category->Groups().Count(); ++g)
                keys.push_back(category->Groups().GetGroup(g)->Key());
        return keys;
    }
    static bool Has(const std::vector<std::string>& keys, const std::string& key)
    {
        return std::find(keys.begin(), keys.end(), key) != keys.end();
    }

    TAnsweringDialogs Dialogs;
    std::vector<std::unique_ptr<TDocument>> Documents;
    std::unique_ptr<TsvMainForm> Main;
};

} // namespace

TEST_F(PropertyDockTest, TheDockHoldsThePropertyFrameOfTheProvider)
{
    ASSERT_NE(Main->PropertyFrame, nullptr);
    EXPECT_EQ(Main->PropertiesDock->widget(), Main->PropertyFrame);
    EXPECT_EQ(Main->GetPropertyFrame(), Main->PropertyFrame);
    EXPECT_EQ(Provider(), TPropertyProvider::Instance());
    // no viewer window: nothing to show
    EXPECT_EQ(Provider()->GetSelectionList(), nullptr);
    EXPECT_EQ(View().Rows().rowCount(), 0);
}

TEST_F(PropertyDockTest, TheActiveWindowsSelectionIsShown)
{
    TWall* wall = nullptr;
    TsvViewerForm* form = OpenForm(MakeDocument(wall));
    ASSERT_EQ(Main->ActiveViewerForm(), form);
    TSelectionList& selection = form->GetDocumentNode()->SelectionList();
    EXPECT_EQ(Provider()->GetSelectionList(), &selection);
    EXPECT_EQ(View().CategoryKey(), "Std");

    // an empty selection shows no properties
    EXPECT_TRUE(ShownGroups().empty());
    EXPECT_EQ(View().Rows().rowCount(), 0);

    // the selected wall shows the wall's groups
    selection.Add(wall);
    ASSERT_TRUE(ProcessUntil([&] { return Has(ShownGroups(), "WALL"); }, 3000));
    EXPECT_GT(View().Rows().rowCount(), 0);

    // and nothing again once the wall leaves the selection
    selection.Clear();
    EXPECT_TRUE(ProcessUntil([&] { return ShownGroups().empty(); }, 3000));
    EXPECT_EQ(View().Rows().rowCount(), 0);
}

TEST_F(PropertyDockTest, SwitchingWindowsSwitchesTheSelectionAndClosingTheLastEmptiesTheView)
{
    TWall* wall1 = nullptr;
    TWall* wall2 = nullptr;
    TsvViewerForm* first = OpenForm(MakeDocument(wall1));
    first->GetDocumentNode()->SelectionList().Add(wall1);
    TsvViewerForm* second = OpenForm(MakeDocument(wall2));
    ASSERT_EQ(Main->ActiveViewerForm(), second);
    // the new window's selection is empty
    EXPECT_EQ(Provider()->GetSelectionList(), &second->GetDocumentNode()->SelectionList());
    EXPECT_TRUE(ProcessUntil([&] { return ShownGroups().empty(); }, 3000));

    // back to the first window: its wall is shown
    QMdiSubWindow* firstWindow = Main->MdiArea()->subWindowList().front();
    Main->MdiArea()->setActiveSubWindow(firstWindow);
    QCoreApplication::processEvents();
    ASSERT_EQ(Main->ActiveViewerForm(), first);
    EXPECT_EQ(Provider()->GetSelectionList(), &first->GetDocumentNode()->SelectionList());
    EXPECT_TRUE(ProcessUntil([&] { return Has(ShownGroups(), "WALL"); }, 3000));

    // a selection change in the window in the background does not reach the view
    second->GetDocumentNode()->SelectionList().Add(wall2);
    EXPECT_EQ(Provider()->GetSelectionList(), &first->GetDocumentNode()->SelectionList());

    // closing the active window hands the view to the one left
    firstWindow->close();
    ASSERT_TRUE(ProcessUntil([&] { return Main->MdiArea()->subWindowList().size() == 1; }, 3000));
    ASSERT_TRUE(ProcessUntil([&] { return Main->ActiveViewerForm() == second; }, 3000));
    EXPECT_EQ(Provider()->GetSelectionList(), &second->GetDocumentNode()->SelectionList());
    EXPECT_TRUE(ProcessUntil([&] { return Has(ShownGroups(), "WALL"); }, 3000));

    // closing the last window empties the view
    Main->MdiArea()->subWindowList().front()->close();
    ASSERT_TRUE(ProcessUntil([&] { return Main->MdiArea()->subWindowList().empty(); }, 3000));
    QCoreApplication::processEvents();
    EXPECT_EQ(Provider()->GetSelectionList(), nullptr);
    EXPECT_TRUE(ShownGroups().empty());
    EXPECT_EQ(View().Rows().rowCount(), 0);
}

TEST_F(PropertyDockTest, AWindowGoingInTheBackgroundLeavesTheViewAlone)
{
    TWall* wall1 = nullptr;
    TWall* wall2 = nullptr;
    OpenForm(MakeDocument(wall1));
    TsvViewerForm* second = OpenForm(MakeDocument(wall2));
    second->GetDocumentNode()->SelectionList().Add(wall2);
    // the first window goes without being activated first
    QMdiSubWindow* firstWindow = Main->MdiArea()->subWindowList().front();
    delete firstWindow;
    QCoreApplication::processEvents();
    EXPECT_EQ(Provider()->GetSelectionList(), &second->GetDocumentNode()->SelectionList());
    EXPECT_TRUE(ProcessUntil([&] { return Has(ShownGroups(), "WALL"); }, 3000));
}

TEST_F(PropertyDockTest, TheMainWindowGoingWithWindowsOpenLeavesNoSelectionBehind)
{
    TWall* wall = nullptr;
    TsvViewerForm* form = OpenForm(MakeDocument(wall));
    form->GetDocumentNode()->SelectionList().Add(wall);
    ASSERT_EQ(Provider()->GetSelectionList(), &form->GetDocumentNode()->SelectionList());
    TCustomPropertyProvider* provider = Provider();
    Main.reset();
    // the selection list went with the window; the provider must not keep it
    EXPECT_EQ(provider->GetSelectionList(), nullptr);
}

TEST_F(PropertyDockTest, EscapeInThePropertyViewGivesTheKeyboardBackToTheActiveWindow)
{
    TWall* wall = nullptr;
    TsvViewerForm* form = OpenForm(MakeDocument(wall));
    View().setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(Main->focusWidget(), &View());
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&View(), &escape);
    QWidget* focused = Main->focusWidget();
    EXPECT_TRUE(focused == form || form->isAncestorOf(focused));
}
