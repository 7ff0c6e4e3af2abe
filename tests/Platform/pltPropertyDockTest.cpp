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
