// The ways a user walks through the main window and a viewer window on the
// sample house: tabs, blocks and walls chosen, tools started from their
// buttons and left running across a change of tab, clicks on walls, openings
// and references. Every step goes through the real widgets (tab bar, tool
// buttons, combo popups, paint box) with the mouse.

#include "svPickPoints.h"
#include "svProgramFixture.h"

#include "App/syApp.h"
#include "Blocks/blkPolygons.h"
#include "Calculation/cmbWallCombinations.h"
#include "Controllers/ctrlDocuments.h"
#include "Controllers/ctrlTools.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmLayers.h"
#include "Model/Segments/sgmOpenings.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/modFloor.h"
#include "Model/modWall.h"
#include "Persistence/spFilers.h"
#include "Platform/pltDialogs.h"
#include "Platform/pltMainWindow.h"
#include "Platform/pltPropViewerFrame.h"
#include "Platform/pltPropertyView.h"
#include "Platform/pltViewerForm.h"
#include "Platform/pltWidgetCanvas.h"
#include "Properties/propProviders.h"
#include "Properties/propSelection.h"
#include "Root/wModel.h"
#include "Samples/smpSamples.h"
#include "Tools/tlMeasureTools.h"
#include "Tools/tlPickTools.h"
#include "Tools/tlSelectionTool.h"
#include "Tools/tlToolSettings.h"
#include "Users/usrRights.h"
#include "ViewContexts/syViewContexts.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <unistd.h>

using namespace sy;

namespace svjourneys
{

std::string JourneyDir()
{
    static const std::string dir = std::string("/tmp/sy-view-journeys-").append(std::to_string(::getpid()));
    return dir;
}

class ViewJourneysTest : public test::TsvProgramFixture
{
public:
    static void SetUpTestSuite() { test::WriteSampleHouse(JourneyDir() + "/house.SYM"); }
    static void TearDownTestSuite() { test::RemoveJourneyHouse(JourneyDir() + "/house.SYM"); }

    void SetUp() override
    {
        StartProgram(Dialogs, {}, 1200, 800);
        ASSERT_TRUE(Main->OpenFile(JourneyDir() + "/house.SYM"));
        QCoreApplication::processEvents();
        Form = dynamic_cast<TsvViewerForm*>(Main->ActiveViewerForm());
        ASSERT_NE(Form, nullptr);
    }
    void TearDown() override
    {
        Form = nullptr;
        TsvProgramFixture::TearDown();
    }

    // A click on the tab's caption in the tab bar.
    void ClickTab(QWidget* sheet) { test::ClickTab(*Form, sheet); }
    // The combo's popup opened by a click and the entry clicked in it.
    static void Choose(QComboBox* combo, const QString& text) { test::ChooseInPopup(combo, text); }
    // The button of the tool on the bar "Bearbeiten".
    QAction* ToolButton(const char* name) { return test::ToolButton(Main->ToolsBar, name); }
    // A click on the tool's button once the buttons, which follow the
    // window's state on a timer, have enabled it.
    void ClickTool(const char* name)
    {
        QAction* action = ToolButton(name);
        ASSERT_NE(action, nullptr) << name;
        ASSERT_TRUE(QTest::qWaitFor([action] { return action->isEnabled(); }, test::kJourneyWaitMs)) << name;
        QWidget* button = Main->ToolsBar->widgetForAction(action);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // A move to the point and a click there.
    void ClickAt(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseMove(Form->PaintBox, at);
        QTest::mouseClick(Form->PaintBox, Qt::LeftButton, modifiers, at);
        QCoreApplication::processEvents();
    }
    bool PointOver(TObject* owner, QPoint& at) { return test::PointOver(*Form, owner, at); }
    TToolStack& Stack() { return *Form->GetToolStack(); }
    TSelectionList* PropertySelection()
    {
        return Main->PropertyFrame->View()->GetProvider()->GetSelectionList();
    }
    TSelectionList& NodeSelection() { return Form->GetDocumentNode()->SelectionList(); }
    std::string StatusText() { return Main->StatusPanels[2]->text().toStdString(); }
    std::string Shown() { return test::IdentOf(Form->GetShownObject()); }
    TFloor* Floor() { return Form->NavSelection().GetFloor(); }
    // The first child of that designation, or of that class.
    TwObject* Child(TwObject* parent, const std::string& ident)
    {
        for (TwObject* c : parent->GetChildren().Items())
            if (test::IdentOf(c) == ident || c->ClassName() == ident)
                return c;
        return nullptr;
    }
    // The owners of what the floor plan draws, each neither on the block nor
    // part of an object on it.
    std::vector<std::string> DrawnOffBlock(const std::vector<TObject*>& onBlock)
    {
        std::vector<std::string> offBlock;
        Form->GetViewManager()->Groups.ForEachGroup(
            [&](Tv2dGroup& g)
            {
                if (!test::DrawsAnything(g))
                    return;
                const auto isOnBlock = [&](TObject* o)
                { return std::find(onBlock.begin(), onBlock.end(), o) != onBlock.end(); };
                // a wall combination goes with its walls
                if (auto* combination = dynamic_cast<TcmbWallCombination*>(g.Owner))
                {
                    bool withWallOnBlock = false;
                    for (int i = 0; i < combination->GetCount(); ++i)
                        withWallOnBlock = withWallOnBlock || isOnBlock(combination->GetObject(i));
                    if (!withWallOnBlock)
                        offBlock.push_back(combination->GetWallNames());
                    return;
                }
                auto* o = dynamic_cast<TwObject*>(g.Owner);
                while (o && o != Floor() && std::find(onBlock.begin(), onBlock.end(), o) == onBlock.end())
                    o = o->GetOwner();
                if (o == Floor() && g.Owner != Floor())
                    offBlock.push_back(test::IdentOf(g.Owner));
            });
        return offBlock;
    }
    // Whether the view draws nothing of the object. A view may hide what it
    // does not show or leave it out.
    bool Hidden(TObject* object) { return !test::Drawn(*Form->GetViewManager(), object); }

    test::TNotingDialogs Dialogs;
    TsvViewerForm* Form = nullptr;
};

// A journey failed on a busy machine: the popup's timer that lets a release
// choose had not come when the time it takes was over, and the click on the
// entry was taken for the end of the click that had opened the popup.
TEST(JourneyHelpers, AChoiceInAPopupWaitsUntilThePopupTakesIt)
{
    test::TTestApplication app;
    QComboBox combo;
    combo.addItems({"W1", "W2", "W3"});
    combo.resize(200, 30);
    combo.show();
    // the busy machine: no timer comes for a second and a half
    struct TLateTimers : QObject
    {
        QElapsedTimer Since;
        bool eventFilter(QObject*, QEvent* event) override
        {
            return event->type() == QEvent::Timer && Since.elapsed() < 1500;
        }
    } late;
    app.installEventFilter(&late);
    late.Since.start();
    test::ChooseInPopup(&combo, "W2");
    EXPECT_EQ(combo.currentIndex(), 1);
}

// A tool outlived the view it was started in: "Höhen messen" kept running
// in the floor plan and drew a level from the plan's y coordinate; the
// angle and distance measurements kept their results in "Eigenschaften"
// after the window showed another view.
TEST_F(ViewJourneysTest, AToolEndsWithTheViewItWasStartedIn)
{
    struct Case
    {
        const char* Name;
        QWidget* TsvViewerForm::*StartTab;
        const char* Tool;
        const char* ToolClass;
        // what the tool is given before the view changes
        bool Click;
        std::function<void(ViewJourneysTest&)> Change;
        const char* ShownAfter;
    } cases[] = {
        {"heights in the wall view, then the floor plan", &TsvViewerForm::WallSheet, "LevelMeasureTool",
         "TLevelMeasureTool", false, [](ViewJourneysTest& t) { t.ClickTab(t.Form->FloorPlanSheet); }, "EG"},
        {"an angle in the floor plan, then the wall view", &TsvViewerForm::FloorPlanSheet, "AngleMeasure",
         "TAngleMeasureTool", true, [](ViewJourneysTest& t) { t.ClickTab(t.Form->WallSheet); }, "W1"},
        {"distances in the floor plan, then the 3D view", &TsvViewerForm::FloorPlanSheet, "ObjectMeasure",
         "TObjectMeasureTool", true, [](ViewJourneysTest& t) { t.ClickTab(t.Form->View3DSheet); }, "none"},
        {"an angle in the wall view, then the file information", &TsvViewerForm::WallSheet, "AngleMeasure",
         "TAngleMeasureTool", true, [](ViewJourneysTest& t) { t.ClickTab(t.Form->FileInfoSheet); }, "none"},
        {"an angle on one wall, then another wall", &TsvViewerForm::WallSheet, "AngleMeasure",
         "TAngleMeasureTool", true, [](ViewJourneysTest& t) { Choose(t.Main->WallComboBox, "W2"); }, "W2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // every journey starts from W1 with the window's own selection tool
        Stack().PopAll();
        Choose(Main->WallComboBox, "W1");
        ClickTab(Form->*c.StartTab);
        ASSERT_EQ(Stack().Depth(), 1);
        ClickTool(c.Tool);
        TTool* tool = Stack().GetTop();
        ASSERT_EQ(tool->ClassName(), std::string(c.ToolClass));
        const QPoint middle = Form->PaintBox->rect().center();
        QTest::mouseMove(Form->PaintBox, middle);
        if (c.Click)
            ClickAt(middle);
        // the measurement is what "Eigenschaften" shows while the tool runs
        ASSERT_EQ(PropertySelection(), tool->GetSelectionList());

        c.Change(*this);
        QCoreApplication::processEvents();
        EXPECT_EQ(Shown(), c.ShownAfter);
        EXPECT_EQ(Stack().Depth(), 1);
        EXPECT_NE(dynamic_cast<TSelectionTool*>(Stack().GetTop()), nullptr) << Stack().GetTop()->ClassName();
        EXPECT_EQ(PropertySelection(), &NodeSelection());
        EXPECT_EQ(StatusText(), "Objekt oder Griff wählen");
        // the button lets go once the buttons follow the window again
        QAction* button = ToolButton(c.Tool);
        EXPECT_TRUE(QTest::qWaitFor([button] { return !button->isChecked(); }, test::kJourneyWaitMs));
    }
}

// A chosen block was lost on a change of tab: back in the floor plan every
// wall showed again while the drop-down still read the block.
TEST_F(ViewJourneysTest, TheFloorPlanShowsTheBlockTheDropDownReads)
{
    struct Case
    {
        const char* Name;
        std::function<void(ViewJourneysTest&)> Road;
        // what the drop-down reads afterwards; the plan shows that block alone
        const char* Block;
    } cases[] = {
        {"the 3D view and back",
         [](ViewJourneysTest& t)
         {
             t.ClickTab(t.Form->View3DSheet);
             t.ClickTab(t.Form->FloorPlanSheet);
         },
         "Block 1"},
        {"a wall's view and back",
         [](ViewJourneysTest& t)
         {
             Choose(t.Main->WallComboBox, "W2");
             t.ClickTab(t.Form->WallSheet);
             t.ClickTab(t.Form->FloorPlanSheet);
         },
         "Block 1"},
        {"the file information and back",
         [](ViewJourneysTest& t)
         {
             t.ClickTab(t.Form->FileInfoSheet);
             t.ClickTab(t.Form->FloorPlanSheet);
         },
         "Block 1"},
        // the upper floor has no such block: the choice goes
        {"the upper floor and back",
         [](ViewJourneysTest& t)
         {
             Choose(t.Main->FloorComboBox, "OG");
             EXPECT_EQ(t.Main->BlockComboBox->currentText(), "");
             Choose(t.Main->FloorComboBox, "EG");
         },
         ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        ClickTab(Form->FloorPlanSheet);
        Choose(Main->BlockComboBox, "Block 1");
        c.Road(*this);
        EXPECT_EQ(Form->ViewTabControl->currentWidget(), Form->FloorPlanSheet);
        EXPECT_EQ(Shown(), "EG");
        EXPECT_EQ(Main->BlockComboBox->currentText().toStdString(), c.Block);
        TwObject* block = Form->NavSelection().FindBlock("Block 1");
        ASSERT_NE(block, nullptr);
        const std::vector<TObject*> onBlock = NavigationBlocks().ObjectsOnBlock(*block);
        std::vector<std::string> hidden, offBlock;
        for (TwObject* child : Floor()->GetChildren().Items())
            if (dynamic_cast<TWall*>(child))
            {
                if (Hidden(child))
                    hidden.push_back(test::IdentOf(child));
                if (std::find(onBlock.begin(), onBlock.end(), child) == onBlock.end())
                    offBlock.push_back(test::IdentOf(child));
            }
        ASSERT_FALSE(offBlock.empty());
        EXPECT_EQ(hidden, *c.Block ? offBlock : std::vector<std::string>{});
        if (*c.Block)
            Choose(Main->BlockComboBox, "");
    }
}

// A plain click on a wall's opening in the floor plan selected the opening,
// which the floor plan does not show as an object of its own: nothing was
// marked, "Eigenschaften" stayed empty and the walls drop-down cleared.
TEST_F(ViewJourneysTest, AClickSelectsWhatTheViewShowsAndMarksIt)
{
    struct Case
    {
        const char* Name;
        QWidget* TsvViewerForm::*Tab;
        // the object clicked, below the shown floor
        std::vector<std::string> Path;
        // the object then selected: the clicked one or the owner the view shows
        size_t Selected;
        const char* Wall;
        // a rectangle dragged around the point instead of a click
        bool Drag = false;
    } cases[] = {
        {"a wall in the floor plan", &TsvViewerForm::FloorPlanSheet, {"W1"}, 0, "W1"},
        {"a window in the floor plan", &TsvViewerForm::FloorPlanSheet, {"W1", "F3"}, 0, "W1"},
        {"a rectangle around a window in the floor plan",
         &TsvViewerForm::FloorPlanSheet,
         {"W1", "F3"},
         0,
         "W1",
         true},
        {"a wall reference in the floor plan", &TsvViewerForm::FloorPlanSheet, {"TrelWallReference"}, 0, ""},
        {"a window in its wall's view", &TsvViewerForm::WallSheet, {"W1", "F3"}, 1, "W1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Choose(Main->WallComboBox, "W1");
        ClickTab(Form->*c.Tab);
        std::vector<TwObject*> path;
        for (TwObject* o = Floor(); const std::string& ident : c.Path)
        {
            o = Child(o, ident);
            ASSERT_NE(o, nullptr) << ident;
            path.push_back(o);
        }
        QPoint at;
        ASSERT_TRUE(PointOver(path.back(), at));
        if (c.Drag)
        {
            QTest::mouseMove(Form->PaintBox, at - QPoint(12, 12));
            QTest::mousePress(Form->PaintBox, Qt::LeftButton, Qt::NoModifier, at - QPoint(12, 12));
            QTest::mouseMove(Form->PaintBox, at + QPoint(12, 12));
            QTest::mouseRelease(Form->PaintBox, Qt::LeftButton, Qt::NoModifier, at + QPoint(12, 12));
            QCoreApplication::processEvents();
        }
        else
            ClickAt(at);
        auto* selected = dynamic_cast<TwVisual*>(path[c.Selected]);
        ASSERT_NE(selected, nullptr);
        EXPECT_TRUE(selected->IsSelected());
        if (path.back() != selected)
        {
            EXPECT_FALSE(dynamic_cast<TwVisual*>(path.back())->IsSelected());
        }
        // selected, marked in the view and shown in "Eigenschaften"; a click
        // selects one object, and nothing but the shown wall, the current one,
        // is selected without the view listing it
        if (!c.Drag)
        {
            EXPECT_EQ(NodeSelection().GetCount(), 1);
        }
        EXPECT_TRUE(NodeSelection().Contains(selected));
        std::vector<std::string> unlisted;
        std::function<void(TwObject*)> walk = [&](TwObject* o)
        {
            for (TwObject* child : o->GetChildren().Items())
            {
                if (auto* v = dynamic_cast<TwVisual*>(child);
                    v && v != Form->GetShownObject() && v->IsSelected() && !NodeSelection().Contains(v))
                    unlisted.push_back(test::IdentOf(v));
                walk(child);
            }
        };
        walk(Floor());
        EXPECT_EQ(unlisted, std::vector<std::string>{});
        EXPECT_EQ(PropertySelection(), &NodeSelection());
        Tv2dGroup* group = Form->GetViewManager()->Groups.Find(selected);
        ASSERT_NE(group, nullptr);
        EXPECT_EQ(group->State, 1);
        EXPECT_EQ(Main->WallComboBox->currentText().toStdString(), c.Wall);
    }
}

// "Vollbild" filled the drawing's background with the window's button face
// and drew the plan on it: grey until the next change of tab.
TEST_F(ViewJourneysTest, TheFullViewKeepsTheDrawingsBackground)
{
    // a window wide enough for every button of the bar
    Main->resize(1700, 800);
    const QRgb buttonFace = Form->palette().color(QPalette::Button).rgb();
    // the pixels of the drawing in the window's button face
    auto grey = [this, buttonFace]
    {
        test::WaitForPaintingSettled(*Form);
        const QImage& shown = Form->PaintBox->Backing();
        int n = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                n += shown.pixel(x, y) == buttonFace;
        return n;
    };
    Choose(Main->WallComboBox, "W1");
    for (QWidget* TsvViewerForm::*tab : {&TsvViewerForm::FloorPlanSheet, &TsvViewerForm::WallSheet})
    {
        ClickTab(Form->*tab);
        SCOPED_TRACE(Shown());
        // a few pixels of lines and texts may have that grey; the ground has not
        const int few = Form->PaintBox->width() * Form->PaintBox->height() / 100;
        ASSERT_LT(grey(), few);
        // zoomed in first, so that the full view has something to do
        ClickTool("ZoomInTool");
        const std::vector<double> zoomed = test::ViewPlace(*Form);
        ClickTool("FullZoomTool");
        EXPECT_NE(test::ViewPlace(*Form), zoomed);
        EXPECT_LT(grey(), few);
    }
}

// The empty entry of the blocks drop-down kept the zoom of the block chosen
// before once the floor plan had been left and shown again with the block:
// the floor's title and upper chain were cut off where the floor's full
// view belongs.
TEST_F(ViewJourneysTest, TheEmptyBlockEntryShowsTheWholeFloor)
{
    ClickTab(Form->FloorPlanSheet);
    const std::vector<double> whole = test::ViewPlace(*Form);
    struct Case
    {
        const char* Name;
        // between the choice of the block and that of the empty entry
        std::function<void(ViewJourneysTest&)> Between;
    } cases[] = {
        {"chosen at once", [](ViewJourneysTest&) {}},
        {"after the wall view and back",
         [](ViewJourneysTest& t)
         {
             t.ClickTab(t.Form->WallSheet);
             t.ClickTab(t.Form->FloorPlanSheet);
         }},
        {"after the 3D view and back",
         [](ViewJourneysTest& t)
         {
             t.ClickTab(t.Form->View3DSheet);
             t.ClickTab(t.Form->FloorPlanSheet);
         }},
        // the drop-down brings the floor plan back
        {"chosen in the wall view", [](ViewJourneysTest& t) { t.ClickTab(t.Form->WallSheet); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Choose(Main->BlockComboBox, "Block 1");
        const std::vector<double> block = test::ViewPlace(*Form);
        ASSERT_NE(block, whole);
        c.Between(*this);
        Choose(Main->BlockComboBox, "");
        EXPECT_EQ(Form->ViewTabControl->currentWidget(), Form->FloorPlanSheet);
        ASSERT_EQ(Shown(), "EG");
        const std::vector<double> place = test::ViewPlace(*Form);
        ASSERT_EQ(place.size(), whole.size());
        for (size_t i = 0; i < place.size(); ++i)
        {
            EXPECT_NEAR(place[i], whole[i], 1e-9 * std::max(1.0, std::fabs(whole[i]))) << i;
        }
        EXPECT_EQ(test::PixelsUnlikeAWholeRedraw(*Form), 0);
    }
}

// A block chosen in the drop-down hid the walls off it, but a large red
// area stayed beside its wall, whether W1 was selected or not: the zoom to
// the block painted the wall combinations anew after they had been hidden,
// and a combination overlapping the block stayed with its walls hidden.
// A zoom out afterwards brought the red area back (the invalid combination
// of W6). Nothing drawn may belong to an object off the block, after the
// choice nor after any zoom.
TEST_F(ViewJourneysTest, ABlockShowsNothingOfTheWallsItHides)
{
    ClickTab(Form->FloorPlanSheet);
    TwObject* wall = Child(Floor(), "W1");
    ASSERT_NE(wall, nullptr);
    TwObject* block = Form->NavSelection().FindBlock("Block 2");
    ASSERT_NE(block, nullptr);
    const std::vector<TObject*> onBlock = NavigationBlocks().ObjectsOnBlock(*block);
    ASSERT_EQ(std::find(onBlock.begin(), onBlock.end(), wall), onBlock.end());
    // the zoom buttons clicked in turn; each zoom paints what the scale
    // places anew
    const std::vector<std::vector<const char*>> zooms = {
        {"ZoomInTool"},
        {"ZoomOutTool"},
        {"ZoomInTool", "ZoomOutTool", "ZoomOutTool"},
    };
    for (const bool selected : {false, true})
        for (const std::vector<const char*>& steps : zooms)
        {
            SCOPED_TRACE(selected ? "W1 selected" : "nothing selected");
            if (selected)
            {
                QPoint at;
                ASSERT_TRUE(PointOver(wall, at));
                ClickAt(at);
                ASSERT_TRUE(dynamic_cast<TwVisual*>(wall)->IsSelected());
            }
            Choose(Main->BlockComboBox, "Block 2");
            EXPECT_TRUE(Hidden(wall));
            EXPECT_EQ(DrawnOffBlock(onBlock), std::vector<std::string>{});
            for (const char* step : steps)
            {
                SCOPED_TRACE(step);
                const std::vector<double> place = test::ViewPlace(*Form);
                ClickTool(step);
                ASSERT_NE(test::ViewPlace(*Form), place);
                // the scale check runs once the window painted
                ASSERT_TRUE(test::WaitForPaintingSettled(*Form));
                EXPECT_TRUE(Hidden(wall));
                EXPECT_EQ(DrawnOffBlock(onBlock), std::vector<std::string>{});
            }
            Choose(Main->BlockComboBox, "");
        }
}

// Walls joined by a toothing met in the floor plan as two squares laid over
// each other: the outline of the piece a wall lays through the joint closed
// across the wall, so a line of the wall's own stood where it runs on.
TEST_F(ViewJourneysTest, WallsToothedIntoEachOtherReadAsOneMasonryInTheFloorPlan)
{
    ClickTab(Form->FloorPlanSheet);
    ASSERT_EQ(Shown(), "EG");
    Tv2dViewManager* vm = Form->GetViewManager();
    // the distance of the point from the polygon's edges
    const auto offEdges = [](const TgeoPolygon2D& p, double x, double y)
    {
        double best = 1e9;
        for (int i = 0; i < p.GetCount(); ++i)
        {
            const TgeoPoint2D& a = *p.GetPoint(i);
            const TgeoPoint2D& b = *p.GetPoint((i + 1) % p.GetCount());
            const double dx = b.X - a.X, dy = b.Y - a.Y, l2 = dx * dx + dy * dy;
            const double t = l2 > 0 ? std::clamp(((x - a.X) * dx + (y - a.Y) * dy) / l2, 0.0, 1.0) : 0.0;
            best = std::min(best, std::hypot(a.X + t * dx - x, a.Y + t * dy - y));
        }
        return best;
    };
    int laidThrough = 0, leftToPartner = 0;
    for (TwObject* child : Floor()->GetChildren().Items())
    {
        auto* wall = dynamic_cast<TWall*>(child);
        if (!wall || !wall->GetShell() || !wall->GetInterlocks())
            continue;
        SCOPED_TRACE(wall->Ident());
        TgeoShell2D& shell = *wall->GetShell();
        // what the wall lays and leaves at its joints, as the floor plan shows
        // it with the joints' gaps
        auto pieces = wall->GetInterlocks()->GetInterlockPieces(shell, true, 1e-6);
        const TgeoPolygon2D& outline = shell.GetFaces().GetOutline();
        Tv2dGroup* group = vm->Groups.Find(wall);
        ASSERT_NE(group, nullptr);
        std::vector<const TgeoPolygon2D*> solid;
        int hidden = 0;
        for (const auto& n : group->Objects)
            if (auto* line = dynamic_cast<const Tv2dPolyline*>(n->GetObject()); line && line->Points)
            {
                if (line->Level == 62)
                    solid.push_back(line->Points.get());
                hidden += line->Level == 61;
            }
        int keptPieces = 0;
        for (int i = 0; i < pieces->GetCount(); ++i)
        {
            const TgeoPolygon2D& piece = *pieces->GetLoop(i);
            keptPieces += piece.Mark == 1;
            if (piece.Mark != 2)
                continue;
            ++laidThrough;
            // no edge of the wall's outline stands inside the wall along the
            // piece it lays through the joint
            for (const TgeoPolygon2D* p : solid)
                for (int k = 0; k < p->GetCount(); ++k)
                {
                    const TgeoPoint2D& a = *p->GetPoint(k);
                    const TgeoPoint2D& b = *p->GetPoint((k + 1) % p->GetCount());
                    const double x = (a.X + b.X) / 2, y = (a.Y + b.Y) / 2;
                    if (offEdges(piece, x, y) < 1e-5)
                    {
                        EXPECT_LT(offEdges(outline, x, y), 1e-5)
                            << "a line across the wall at " << x << ", " << y;
                    }
                }
        }
        // the courses it leaves to the partner show as hidden edges
        EXPECT_EQ(hidden, keptPieces);
        leftToPartner += keptPieces;
    }
    EXPECT_GT(laidThrough, 0);
    EXPECT_GT(leftToPartner, 0);
}

// The top band of a wall stood white and labelled in the wall's view, but
// dark and without its name on paper and not at all in 3D: the wall's view
// showed the layer segment, which the wall plans leave to the wall's face.
TEST_F(ViewJourneysTest, TheWallsViewShowsItsTopBandAsThePrintDoes)
{
    Choose(Main->WallComboBox, "W8");
    ClickTab(Form->WallSheet);
    ASSERT_EQ(Shown(), "W8");
    Tv2dViewManager* vm = Form->GetViewManager();
    TwObject* wall = Child(Floor(), "W8");
    ASSERT_NE(wall, nullptr);
    int layers = 0, bricks = 0;
    for (TwObject* child : wall->GetChildren().Items())
    {
        auto* segment = dynamic_cast<TsgmSegment*>(child);
        if (!segment)
            continue;
        Tv2dGroup* group = vm->Groups.Find(segment);
        const bool drawn = group && !group->Objects.empty();
        if (dynamic_cast<TsgmLayer*>(segment->GetRole()))
        {
            ++layers;
            EXPECT_FALSE(drawn) << dynamic_cast<TsgmLayer*>(segment->GetRole())->Label;
        }
        else if (dynamic_cast<TsgmBrick*>(segment->GetRole()))
        {
            ++bricks;
            EXPECT_TRUE(drawn);
        }
    }
    EXPECT_GT(layers, 0);
    EXPECT_GT(bricks, 0);
    // the wall's face is drawn where the band stands
    EXPECT_NE(vm->Groups.Find(wall), nullptr);
}

} // namespace svjourneys
