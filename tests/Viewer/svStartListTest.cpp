#include "Viewer/svStartList.h"

#include "Model/WallPainters.h"
#include "Model/modWall.h"
#include "Model/modWallAttribPainters.h"
#include "Options/optAccessControls.h"
#include "Options/optClusters.h"
#include "Options/optPathSettings.h"
#include "Persistence/spFilers.h"
#include "Shell/syWebUpdate.h"
#include "Shell/syZoom.h"
#include "Users/usrRights.h"
#include "Utils/utlServices.h"
#include "Velto/Printing/prtVeltoFloorPlans.h"
#include "Views/visColorOptions.h"
#include "Views/visPainters.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPalette>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <stdexcept>

using namespace sy;

namespace
{

struct StartListFixture : ::testing::Test
{
    void SetUp() override
    {
        // keep the option stores of the test away from the user's
        setenv("XDG_CONFIG_HOME", "/tmp/sy-viewer-test-config", 1);
        setenv("XDG_DATA_HOME", "/tmp/sy-viewer-test-data", 1);
        setenv("SYVIEWER_MACHINE_HIVE", "/tmp/sy-viewer-test-config/machine.reg", 1);
    }
};

int IndexOf(const std::vector<std::string>& names, const std::string& name)
{
    auto it = std::find(names.begin(), names.end(), name);
    EXPECT_NE(it, names.end()) << name;
    return static_cast<int>(it - names.begin());
}

} // namespace

TEST_F(StartListFixture, EveryModuleInDependencyOrder)
{
    TStartList list;
    BuildStartList(list);
    const auto& n = list.Names();
    // every registration on main, before what builds on it
    const char* const order[] = {
        "PlatformInfo",     "SmallServices",   "Persistence",        "UserRights",     "ProgramUsers",
        "AccessControls",   "UserContainer",   "OptionTranslations", "OptionRoot",     "PathSettings",
        "PresetOptions",    "ClusterFilers",   "ParameterFilers",    "GeoLevelFilers", "GeoInterlockFilers",
        "WingedEdgeFilers", "PlacementFilers", "SatEntities",        "UpdateOptions",  "ZoomToolSettings"};
    for (size_t i = 1; i < std::size(order); ++i)
        EXPECT_LT(IndexOf(n, order[i - 1]), IndexOf(n, order[i])) << order[i - 1] << " before " << order[i];
    EXPECT_LT(IndexOf(n, "MessageSink"), IndexOf(n, "SmallServices"));
    // the view contexts after the views and the documents, the model's providers after the model
    const char* const views[] = {"Views", "Controllers", "ViewContexts", "BuildingModel", "ModelViewContexts",
                                 "Application"};
    for (size_t i = 1; i < std::size(views); ++i)
        EXPECT_LT(IndexOf(n, views[i - 1]), IndexOf(n, views[i])) << views[i - 1] << " before " << views[i];
    EXPECT_LT(IndexOf(n, "ApplicationUpdater"), static_cast<int>(n.size()));
}

TEST_F(StartListFixture, RegistersAndReleasesCompletelyTwice)
{
    for (int round = 0; round < 2; ++round)
    {
        TspFilerHierarchy filers;
        TStartList list;
        BuildStartList(list, &filers);
        ASSERT_NO_THROW(list.Register()) << round;
        EXPECT_GT(filers.Readers().size(), 10u);
        EXPECT_EQ(GetSoftwareVersion(), "1.0.0.0");
        EXPECT_TRUE(TAccessControls::Exists());
        EXPECT_NE(TPathSettings::Instance(), nullptr);
        EXPECT_TRUE(TUpdateOptions::Instance().GetAutoWebUpdate());
        EXPECT_DOUBLE_EQ(TZoomToolSettings::Instance().GetMouseWheelZoomFactor(), 1.2);
        list.Release();
        EXPECT_FALSE(TAccessControls::Exists());
        EXPECT_FALSE(ToptAppBase::Exists());
        EXPECT_EQ(GetSoftwareVersion(), "");
    }
}

TEST_F(StartListFixture, AFailingRegistrationMidwayReleasesWhatCameBefore)
{
    {
        TspFilerHierarchy filers, filersAgain;
        TStartList list;
        BuildStartList(list, &filersAgain);
        // a module after all others fails
        TStartList failing;
        BuildStartList(failing, &filers);
        failing.Add("Failing", [] { throw std::runtime_error("start failed"); });
        EXPECT_THROW(failing.Register(), std::runtime_error);
        EXPECT_EQ(failing.RegisteredCount(), 0);
        EXPECT_FALSE(TAccessControls::Exists());
        EXPECT_FALSE(ToptAppBase::Exists());
        // a clean state: the whole list registers again (registering a
        // right or control twice would raise)
        EXPECT_NO_THROW(list.Register());
        list.Release();
    }
}

// The wall attributes' painter was never registered: walls painted without
// their attributes, and the calculation list was not the one the start gives.
TEST_F(StartListFixture, TheStartGivesWallsTheirPaintersInQueueOrder)
{
    TspFilerHierarchy filers;
    TStartList list;
    BuildStartList(list, &filers);
    ASSERT_NO_THROW(list.Register());
    struct Case
    {
        const char* Key;
        std::vector<const TClassInfo*> Painters;
    } cases[] = {
        {"~.Floor", {&TFloorWallPainter::StaticClass(), &TmodWallAttribsPainter::StaticClass()}},
        {"~.Elevation", {&TElevationWallPainter::StaticClass(), &TmodWallAttribsPainter::StaticClass()}},
        // the exclusive preview painter hides both painters of "~.Floor"
        {"~.Floor.Preview", {&TFloorWallPreviewPainter::StaticClass()}},
        // the calculation painter is not exclusive: the elevation painter is
        // inherited, and then hides the (not exclusive) attribute painter
        {"~.Elevation.Calculation",
         {&TprtVeltoCalculatoryWallPainter::StaticClass(), &TElevationWallPainter::StaticClass()}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Key);
        auto painters = TvisPainterManager::Instance().CreatePainterList(c.Key);
        TvisPainterClass* entry = painters->FindClass(TWall::StaticClass());
        ASSERT_NE(entry, nullptr);
        std::vector<const TClassInfo*> found;
        for (TvisPainter* p : entry->Painters())
            found.push_back(&p->ClassType());
        EXPECT_EQ(found, c.Painters);
    }
    list.Release();
}

// The views' default background was a fixed grey, not the platform's button
// face: the seam that hands it over was never set.
TEST_F(StartListFixture, TheDefaultBackgroundIsThePlatformsButtonFace)
{
    int argc = 1;
    char name[] = "test";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    if (QApplication::instance() == nullptr)
        app = std::make_unique<QApplication>(argc, argv);
    const QColor face = QApplication::palette().color(QPalette::Button);
    const TColorRef expected =
        TColorRef(face.red()) | TColorRef(face.green()) << 8 | TColorRef(face.blue()) << 16;
    TspFilerHierarchy filers;
    TStartList list;
    BuildStartList(list, &filers);
    ASSERT_NO_THROW(list.Register());
    ASSERT_NE(TvisColorOptions::Instance(), nullptr);
    EXPECT_EQ(TvisColorOptions::Instance()->GetBackgroundColor(), expected);
    list.Release();
}
