#include "Viewer/svStartList.h"

#include "svProgramFixture.h"

#include "Controllers/ctrlDocumentNodes.h"
#include "Controllers/ctrlDocuments.h"
#include "Model/WallPainters.h"
#include "Model/modFloor.h"
#include "Model/modWall.h"
#include "Model/modWallAttribPainters.h"
#include "ModelProperties/wVisualPropHolder.h"
#include "Options/optAccessControls.h"
#include "Options/optClusters.h"
#include "Options/optPathSettings.h"
#include "Persistence/spFilers.h"
#include "Platform/pltUrlOpener.h"
#include "Properties/propStdProperties.h"
#include "Root/wModel.h"
#include "Samples/smpSamples.h"
#include "Shell/syWebUpdate.h"
#include "Shell/syZoom.h"
#include "Users/usrRights.h"
#include "Utils/utlServices.h"
#include "Velto/Printing/prtVeltoFloorPlans.h"
#include "ViewContexts/syNodeViews.h"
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
        test::UseTestPlatform();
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

// The update dialog's "Website" and "Download" opened nothing: the program
// never gave the updater the platform's way of opening an address.
TEST_F(StartListFixture, TheUpdaterOpensAddressesThroughThePlatform)
{
    std::vector<std::string> opened;
    const TUrlSink previous = SetUrlSink(
        [&opened](const QUrl& url)
        {
            opened.push_back(url.toString().toStdString());
            return true;
        });
    {
        TspFilerHierarchy filers;
        TStartList list;
        BuildStartList(list, &filers);
        list.Register();
        const TUrlOpenerFunc& open = WebUrlOpener();
        EXPECT_TRUE(open && open("https://update.example.org/viewer/setup.exe"));
        // what the platform refuses stays unopened
        EXPECT_FALSE(open && open("file:///etc/passwd"));
        list.Release();
        EXPECT_FALSE(WebUrlOpener());
    }
    SetUrlSink(previous);
    EXPECT_EQ(opened, std::vector<std::string>{"https://update.example.org/viewer/setup.exe"});
}

namespace
{
// The visual group of a visual object's holder, as the element and overlay
// holders build it.
class TVisualGroupHolder final : public TVisualPropHolder
{
public:
    using TVisualPropHolder::TVisualPropHolder;
    void BuildCategories() override
    {
        if (fBuilt)
            return;
        auto standard = std::make_unique<TPropertyGroupCategory>("Std", "StdCategory", "Standard");
        TPropertyGroup* visual = standard->Groups().Add(std::make_unique<TPropertyGroup>(
            "VISUAL", TPropertyCaption("Gruppierung"), TPropertyHint("Gruppierung der Objekte")));
        AddFoilProperties({visual});
        fCategories.Add(std::move(standard));
        fBuilt = true;
    }
};
} // namespace

// The "Folie" choice of every visual object offered no foil, and an object
// in groups showed no "Gruppen" row: the program never answered the holder's
// questions to the document's foils and the model's groups.
TEST_F(StartListFixture, AVisualObjectOffersTheDocumentsFoilsAndNamesItsGroups)
{
    // the sample's texts are measured with the program's fonts
    test::TTestApplication app;
    TspFilerHierarchy filers;
    TStartList list;
    BuildStartList(list, &filers);
    list.Register();
    {
        std::unique_ptr<TModel> model = BuildSampleModel(TSampleOptions{});
        ASSERT_TRUE(model);
        std::unique_ptr<TDocument> document = TDocument::Open(std::move(model));
        auto* foils = dynamic_cast<TsyDocumentFoils*>(document->GetFoilFolder());
        ASSERT_NE(foils, nullptr);
        foils->Folder().Insert("Mauerwerk");
        // the sample puts the ground floor's first wall into the group "Außen EG"
        TwObject* site = document->Model()->GetChildren().GetItem(0);
        TwObject* ground = nullptr;
        for (int i = 0; site && i < site->GetChildCount() && !ground; ++i)
            ground = dynamic_cast<TFloor*>(site->GetChildren().GetItem(i));
        ASSERT_NE(ground, nullptr);
        TWall* wall = nullptr;
        for (int i = 0; i < ground->GetChildCount() && !wall; ++i)
            wall = dynamic_cast<TWall*>(ground->GetChildren().GetItem(i));
        ASSERT_NE(wall, nullptr);

        TVisualGroupHolder holder(wall, nullptr);
        TPropertyGroupCategory* standard = holder.GetCategories().FindByKey("Std");
        TPropertyGroup* visual = standard ? standard->Groups().FindByKey("VISUAL") : nullptr;
        ASSERT_NE(visual, nullptr);
        auto* foil = dynamic_cast<TComboPropertyNode*>(visual->Nodes().FindByKey("Foil"));
        ASSERT_NE(foil, nullptr);
        std::vector<std::string> items;
        foil->FillItems(items);
        EXPECT_EQ(items, std::vector<std::string>{"Mauerwerk"});
        auto* groups = dynamic_cast<TStdPropertyNode*>(visual->Nodes().FindByKey("GROUPS"));
        ASSERT_NE(groups, nullptr) << "no \"Gruppen\" row";
        EXPECT_EQ(groups->GetValueText(), "Außen EG");
    }
    list.Release();
}

namespace
{
// What a rubber band draws.
struct TRecordingRubberCanvas final : IctrlRubberCanvas
{
    uint32_t Pen = 0;
    int Mode = pmCopy;
    std::vector<uint32_t> Frames;
    int FocusRects = 0;
    uint32_t GetPenColor() override { return Pen; }
    void SetPenColor(uint32_t color) override { Pen = color; }
    int GetPenMode() override { return Mode; }
    void SetPenMode(int mode) override { Mode = mode; }
    void FrameRect(int, int, int, int) override { Frames.push_back(Pen); }
    void DrawFocusRect(int, int, int, int) override { ++FocusRects; }
};
} // namespace

// Under the "CAD" colour schema the range and zoom tools still dragged the
// dotted focus rectangle: the document nodes never learnt the schema in use.
TEST_F(StartListFixture, RubberBandsFollowTheColourSchema)
{
    TspFilerHierarchy filers;
    TStartList list;
    BuildStartList(list, &filers);
    list.Register();
    TvisColorOptions* colors = TvisColorOptions::Instance();
    ASSERT_NE(colors, nullptr);
    auto* schema = dynamic_cast<ToptCustomComboEntry*>(colors->FindEntry("ColorSchema"));
    ASSERT_NE(schema, nullptr);
    for (int index : {0, 1})
    {
        SCOPED_TRACE(index);
        schema->SetItemIndex(index);
        TRecordingRubberCanvas canvas;
        {
            TRubberBand band(canvas, 10, 10, 0);
            band.MoveTo(40, 30);
        }
        if (index == 0)
        {
            // "Stavoryn": the focus rectangle, drawn and erased
            EXPECT_GT(canvas.FocusRects, 0);
            EXPECT_TRUE(canvas.Frames.empty());
        }
        else
        {
            // "CAD": a frame in the schema's screen colour 6
            EXPECT_EQ(canvas.FocusRects, 0);
            ASSERT_FALSE(canvas.Frames.empty());
            EXPECT_EQ(canvas.Frames.front(), colors->GetColor(ciSelection));
        }
    }
    schema->SetItemIndex(0);
    list.Release();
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
    std::unique_ptr<test::TTestApplication> app;
    if (QApplication::instance() == nullptr)
        app = std::make_unique<test::TTestApplication>();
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
