// The viewer window on the sample building, opened through the program's
// start list and main window: its tabs, the navigation combos and the view
// contexts behind the floor plan and wall tabs.

#include "svPickPoints.h"
#include "svProgramFixture.h"

#include "App/syApp.h"
#include "Controllers/ctrlDocuments.h"
#include "Controllers/ctrlTools.h"
#include "Model/modFloor.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/modWall.h"
#include "Platform/Tools/pltToolSeams.h"
#include "Platform/Tools/pltValueEdits.h"
#include "Tools/tlConstraintBuilders.h"
#include "Tools/tlMeasureTools.h"
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QWindow>
#include <QMenu>
#include "Model/WallPainters.h"
#include "PaperSpace/psBlockViews.h"
#include "PaperSpace/psFrames.h"
#include "PaperSpace/psPlanViews.h"
#include "PaperSpace/psPlans.h"
#include "Persistence/spFilers.h"
#include "Platform/Gl/pltGlViewer.h"
#include "Platform/pltDialogs.h"
#include "Platform/pltMainWindow.h"
#include "Platform/pltPropViewerFrame.h"
#include "Platform/pltPropertyView.h"
#include "Platform/pltProgressForms.h"
#include "Platform/pltProgressWindow.h"
#include "Platform/pltViewerForm.h"
#include "Platform/pltWidgetCanvas.h"
#include "Platform/pltWorkPacer.h"
#include "Properties/propProviders.h"
#include "Properties/propSelection.h"
#include "Root/wModel.h"
#include "Root/wRootSeams.h"
#include "Options/optEntries.h"
#include "Samples/smpSamples.h"
#include "Shell/syZoom.h"
#include "Tools/tlSelectionTool.h"
#include "Tools/tlPickTools.h"
#include "Tools/tlToolSettings.h"
#include "Tools/tlZoomTools.h"
#include "v2d/v2dQueries.h"
#include "v2d/v2dViewManager.h"
#include "Blocks/blkPolygons.h"
#include "Blocks/blkGeometry.h"
#include "Model/modFloor.h"
#include "Model/modWall.h"
#include "v2d/Render/v2dCanvas.h"
#include "Users/usrRights.h"
#include "Utils/utlCommandLine.h"
#include "Views/visCrayons.h"
#include "Views/visObjectViews.h"
#include "Views/visPainters.h"
#include "v2d/Attribs/v2dColors.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dExtHatchAttribs.h"
#include "v2d/Attribs/v2dExtLineAttribs.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dPolyHatch.h"
#include "v2d/v2dViewManager.h"
#include "ViewContexts/syViewContexts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <unistd.h>

using namespace sy;

namespace
{

// Answers every dialog at once and notes the messages.
struct SilentDialogs : IpltDialogs
{
    std::vector<QString> Messages;
    int ExecModal(QDialog&) override { return 0; }
    void ShowMessage(QWidget*, const QString&, const QString& text, bool) override { Messages.push_back(text); }
    QString GetOpenFileName(QWidget*, const QString&, const QString&) override { return {}; }
};

// Object views of floors and walls for the test, where the program has no
// builders of its own for them yet.
class TTestView : public TvisObjectView
{
public:
    TTestView(TvisView2D& view, TObject* object, int32_t kind) : TvisObjectView(view, object, kind, "~.Floor", true) {}
    bool ContainsObject(TObject* object) override
    {
        auto* o = dynamic_cast<TwObject*>(object);
        return o && (o == Object() || o->GetOwner() == Object());
    }
};

class TTestBuilder : public TvisViewBuilder
{
public:
    explicit TTestBuilder(int32_t kind) : TvisViewBuilder(kind, 0, true) {}
    std::unique_ptr<TvisObjectView> CreateObjectView(TvisView2D& view, TObject* object) override
    {
        ++Made;
        return std::make_unique<TTestView>(view, object, Kind());
    }
    static inline int Made = 0;
};

// A class with views of its own below a floor, as the paper-space plans are.
class TTestPlan : public TwVisual, public IsyVisibleObject
{
    SY_CLASS(TTestPlan, TwVisual)
public:
    bool IsShownInParentView() override { return false; }
    void GetAxisFactors(double& x, double& y) override
    {
        x = 1.0;
        y = 1.0;
    }
    std::string GetViewDepictionName() override { return {}; }
    bool IsElevation() override { return false; }
    bool IsPaperView() override { return true; }
    bool IsFloorPlan() override { return false; }
    std::string GetViewCaption() override { return std::string("Nr. ").append(std::to_string(Number)); }
    int GetViewOrder() override { return Number; }
    int Number = 0;
};

class TTestPlanBuilder : public TTestBuilder
{
public:
    TTestPlanBuilder() : TTestBuilder(0x40000000) {}
    std::string GetCaption() const override { return "Plan"; }
    int GetImageIndex() const override { return 72; }
};

// A tool with a cursor of its own, and a prototype of what it builds when
// given one.
class TCursorTool : public TTool
{
    SY_CLASS(TCursorTool, TTool)
public:
    TCursorTool(TObject* owner, int cursor, TSelectionList* prototype)
        : TTool(owner), Cursor(cursor), Prototype(prototype)
    {
    }
    int GetCursor() override { return Cursor; }
    TSelectionList* GetSelectionList() override { return Prototype; }
    int Cursor;
    TSelectionList* Prototype;
};

QImage Pixels(const QIcon& icon)
{
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage Pixels(const QCursor& cursor)
{
    return cursor.bitmap().toImage().convertToFormat(QImage::Format_Mono);
}

// Printing as the printing subsystem will offer it: notes what it was asked.
struct TNotingPrinting : IsvPrinting
{
    std::vector<std::string> Calls;
    void PrintOrPreview(QWidget*, TObject* shown, bool preview) override
    {
        auto* e = dynamic_cast<TwElement*>(shown);
        Calls.push_back(std::string(preview ? "preview " : "print ") + (e ? e->Ident() : "?"));
    }
    void PrintBooklet(QWidget*, TObject* root) override
    {
        Calls.push_back(std::string("booklet ") + (root ? root->ClassName() : "?"));
        if (auto* model = dynamic_cast<TwObject*>(root))
            BookletStamp = model->GetTimeStamp().ModificationTime();
    }
    double BookletStamp = 0;
};

std::string SampleDir()
{
    static const std::string dir = std::string("/tmp/sy-viewer-form-").append(std::to_string(::getpid()));
    return dir;
}

class ViewerFormTest : public test::TsvProgramFixture
{
protected:
    static void SetUpTestSuite()
    {
        test::WriteSampleHouse(SampleDir() + "/house.SYM");
        test::WriteSampleHouse(SampleDir() + "/house.SYV", true);
        TspFilerHierarchy hierarchy;
        TSampleSession session(hierarchy);
        TSampleOptions rows;
        rows.Kind = TSampleKind::Scaled;
        rows.Walls = 40;
        rows.BricksPerWall = 2;
        WriteSampleFile(SampleDir() + "/rows.SYM", rows, hierarchy);
        // the rights the session's users registered go with it, as the start list registers them again
        UnregisterUserRights();
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(SampleDir()); }

    void SetUp() override
    {
        StartProgram(Dialogs,
                     []
                     {
                         auto& builders = TvisViewBuilders::Instance();
                         if (!builders.FindSet(TFloor::StaticClass()))
                             builders.Register(TFloor::StaticClass(), std::make_unique<TTestBuilder>(kvisFloorView));
                         if (!builders.FindSet(TWall::StaticClass()))
                             builders.Register(TWall::StaticClass(), std::make_unique<TTestBuilder>(kvisWallView));
                     });
    }

    TsvViewerForm* Open(const std::string& name)
    {
        if (!Main->OpenFile(std::string(SampleDir()).append("/").append(name)))
            return nullptr;
        QCoreApplication::processEvents();
        return dynamic_cast<TsvViewerForm*>(Main->ActiveViewerForm());
    }
    static QStringList Items(QComboBox* combo)
    {
        QStringList r;
        for (int i = 0; i < combo->count(); ++i)
            r << combo->itemText(i);
        return r;
    }
    static void Choose(QComboBox* combo, const QString& text)
    {
        const int i = combo->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        combo->setCurrentIndex(i);
        emit combo->activated(i);
    }
    static TwObject* ContextObject(TsvViewerForm& f)
    {
        TsyViewContext* c = f.ViewerContext().GetCurrent();
        return c ? c->GetObject() : nullptr;
    }
    static std::string Ident(TwObject* o)
    {
        auto* e = dynamic_cast<TwElement*>(o);
        return e ? e->Ident() : std::string("none");
    }

    SilentDialogs Dialogs;
};

// The keys of the "Ansicht" menu (F5 to F8, Page Up, Page Down) worked only
// while the keyboard focus was inside the viewer window: after a click into
// the property view or on a bar they did nothing.
TEST_F(ViewerFormTest, TheViewMenuKeysWorkWhereverTheFocusIsInTheMainWindow)
{
    TsvViewerForm* form = Open("house.SYM");
    ASSERT_NE(form, nullptr);
    Choose(Main->FloorComboBox, "EG");
    Choose(Main->WallComboBox, "W1");
    form->ViewTabControl->setCurrentWidget(form->WallSheet);
    ASSERT_EQ(Ident(ContextObject(*form)), "W1");
    QApplication::setActiveWindow(Main.get());
    QWidget* outside = Main->PropertyFrame->View();
    outside->setFocus();
    QCoreApplication::processEvents();
    ASSERT_FALSE(form->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(outside, Qt::Key_PageDown);
    EXPECT_EQ(Ident(ContextObject(*form)), "W2");
    QTest::keyClick(outside, Qt::Key_F6);
    EXPECT_EQ(form->ViewTabControl->currentWidget(), form->FloorPlanSheet);

    // with a second window the keys go to the active one alone
    TsvViewerForm* second = Open("house.SYV");
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, form);
    outside->setFocus();
    QTest::keyClick(outside, Qt::Key_F7);
    EXPECT_EQ(second->ViewTabControl->currentWidget(), second->WallSheet);
    EXPECT_EQ(form->ViewTabControl->currentWidget(), form->FloorPlanSheet);
}

TEST_F(ViewerFormTest, ANewWindowShowsTheFileInformationAndFillsTheNavigation)
{
    TsvViewerForm* form = Open("house.SYM");
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(Dialogs.Messages.empty());
    EXPECT_EQ(form->GetCaption(), SampleDir() + "/house.SYM");
    ASSERT_EQ(form->ViewTabControl->count(), 4);
    const char* const tabs[] = {"Dateiinformationen", "Grundriss", "Wandansicht", "3D-Ansicht"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(form->ViewTabControl->tabText(i), tabs[i]);
    EXPECT_EQ(form->ViewTabControl->currentWidget(), form->FileInfoSheet);

    // the site tree: the site with its two floors, the first floor applied
    ASSERT_EQ(form->SiteTreeView->topLevelItemCount(), 1);
    QTreeWidgetItem* site = form->SiteTreeView->topLevelItem(0);
    ASSERT_EQ(site->childCount(), 2);
    EXPECT_EQ(site->child(0)->text(0), "EG");
    EXPECT_EQ(form->SiteTreeView->currentItem(), site->child(0));
    EXPECT_EQ(form->ProjectInfoProjectNoLabel->text(), QString("Projektnr.: ") + TSampleFacts::ProjectNo);

    EXPECT_TRUE(Main->SiteComboBox->isEnabled());
    EXPECT_EQ(Main->SiteComboBox->count(), 1);
    EXPECT_EQ(Items(Main->FloorComboBox), (QStringList{"EG", "OG"}));
    EXPECT_EQ(Main->FloorComboBox->currentText(), "EG");
    EXPECT_EQ(Items(Main->WallComboBox), (QStringList{"W1", "W2", "W3", "W4", "W5", "W6", "W7", "W8", "W9", "W10",
                                                      "W11", "W12"}));
    // the ground floor's blocks after the empty entry, in group-name order
    EXPECT_EQ(Items(Main->BlockComboBox),
              (QStringList{"", "Außenwände EG", "Block 1", "Block 2", "Innen EG"}));
    // nothing shown and no printing: the print commands are disabled
    EXPECT_EQ(form->GetShownObject(), nullptr);
    EXPECT_FALSE(Main->PrintItem->isEnabled());
    EXPECT_FALSE(Main->PreviewItem->isEnabled());
    EXPECT_FALSE(Main->PrintBookletItem->isEnabled());
    // a new window starts with the selection tool
    EXPECT_EQ(form->GetToolStack()->Depth(), 1);
    EXPECT_NE(dynamic_cast<TSelectionTool*>(form->GetToolStack()->GetTop()), nullptr);
    // the window's menu sits in the main menu bar before "Fenster" and "&Hilfe"
    QStringList menus;
    for (QAction* a : Main->menuBar()->actions())
        menus << a->text();
    EXPECT_EQ(menus, (QStringList{"&Datei", "&Ansicht", "Fenster", "&Hilfe"}));
}

// The program's progress window noting what it showed at every change of
// the reader's progress.
class RecordingProgressWindow : public TpltProgressWindow
{
public:
    using TpltProgressWindow::TpltProgressWindow;
    struct TShown
    {
        bool Visible;
        bool OnScreen;
        std::string Title, Current, Overall;
        int CurrentBar, OverallBar;
    };
    std::vector<TShown> Shown;
    void ProgressChanged(const TspProgressForm& form) override
    {
        TpltProgressWindow::ProgressChanged(form);
        Shown.push_back({isVisible(), windowHandle() && windowHandle()->isExposed(), windowTitle().toStdString(),
                         CurrentLabel->text().toStdString(), OverallLabel->text().toStdString(),
                         CurrentBar->value(), OverallBar->value()});
    }
};

// Files were read without the reader's progress: a large one showed nothing
// at all until its window came.
TEST_F(ViewerFormTest, TheReadersProgressIsOnTheScreenWhileAFileIsRead)
{
    RecordingProgressWindow progress(Main.get());
    progress.Install();
    const std::string file = SampleDir() + "/house.SYM";
    ASSERT_NE(Open("house.SYM"), nullptr);
    progress.Uninstall();

    ASSERT_GE(progress.Shown.size(), 4u);
    // shown and painted from the first change until the read ends
    for (size_t i = 0; i + 1 < progress.Shown.size(); ++i)
    {
        const auto& at = progress.Shown[i];
        EXPECT_TRUE(at.Visible && at.OnScreen) << "change " << i;
        EXPECT_EQ(at.Title, "SYM-Datei wird geöffnet:");
        EXPECT_EQ(at.Overall, file);
    }
    EXPECT_FALSE(progress.Shown.back().Visible);
    EXPECT_FALSE(progress.isVisible());
    // the three passes in order, the bars moving within each
    std::vector<std::string> phases;
    int overall = 0;
    bool currentMoved = false;
    for (const auto& at : progress.Shown)
    {
        if (phases.empty() || phases.back() != at.Current)
            phases.push_back(at.Current);
        else
            currentMoved = currentMoved || at.CurrentBar > 0;
        EXPECT_GE(at.OverallBar, overall);
        overall = at.OverallBar;
    }
    EXPECT_EQ(phases, (std::vector<std::string>{"Objekte werden gelesen:", "Daten werden gelesen:",
                                                "Relationen werden gelesen:"}));
    EXPECT_TRUE(currentMoved);
    EXPECT_GT(overall, 0);
}

TEST_F(ViewerFormTest, TheFloorPlanTabShowsTheCurrentFloorThroughItsViewContext)
{
    TsvViewerForm* form = Open("house.SYM");
    ASSERT_NE(form, nullptr);
    form->ViewTabControl->setCurrentWidget(form->FloorPlanSheet);
    EXPECT_EQ(Ident(ContextObject(*form)), "EG");
    TsyViewContext* context = form->ViewerContext().GetCurrent();
    ASSERT_NE(context, nullptr);
    ASSERT_NE(context->GetObjectView(), nullptr);
    EXPECT_EQ(context->GetViewKind(), kvisFloorView);
    EXPECT_EQ(Ident(form->GetShownObject()), "EG");
    // the node shows the context's object view on the paint box of the tab
    ASSERT_NE(form->GetDocumentNode()->GetObjectView(), nullptr);
    EXPECT_TRUE(form->GetDocumentNode()->ContainsObject(form->GetShownObject()));
    EXPECT_EQ(form->PaintBox->parentWidget(), form->FloorPlanSheet);
    EXPECT_NE(form->GetView(), nullptr);
    EXPECT_FALSE(form->ViewerContext().IsBusy());
    // whatever the registered painters draw reaches the paint box
    const QImage& backing = form->PaintBox->Backing();
    ASSERT_FALSE(backing.isNull());
    bool drawn = false;
    const QRgb first = backing.pixel(0, 0);
    for (int y = 0; y < backing.height() && !drawn; y += 2)
        for (int x = 0; x < backing.width() && !drawn; x += 2)
            drawn = backing.pixel(x, y) != first;
    EXPECT_TRUE(drawn);
    // a floor prints the wall plans of its walls
    EXPECT_TRUE(Main->PrintItem->isEnabled());

    // back to the file information: the context stays, nothing is shown
    form->ViewTabControl->setCurrentWidget(form->FileInfoSheet);
    EXPECT_EQ(form->GetShownObject(), nullptr);
    EXPECT_EQ(Ident(ContextObject(*form)), "EG");
}

namespace
{

// Counts the key and mouse presses that reach the widgets it watches.
struct TInputCounter : QObject
{
    int Count = 0;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress)
            ++Count;
        return false;
    }
    // a key press and a mouse press for the widget, as the user's would come
    static void Post(QWidget* to)
    {
        QCoreApplication::postEvent(to, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
        QCoreApplication::postEvent(to,
                                    new QMouseEvent(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5),
                                                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    }
};

} // namespace

// Choosing the floor plan built the floor's view in one go on the UI thread:
// on a large floor the window stood still for seconds. The build lets the
// loop run at its steps, shows the progress window, takes no user input
// meanwhile and shows no half-built view.
TEST_F(ViewerFormTest, AFloorsViewIsBuiltInStepsThatPaintTheWindowButTakeNoInput)
{
    TsvViewerForm* form = Open("rows.SYM");
    ASSERT_NE(form, nullptr);
    TwProgressForm progress(Main.get());
    TpltWorkPacer pacer(&progress);
    // every other look at the clock finds the period over (no real time)
    double now = 0;
    pacer.Clock = [&now] { return now += 0.06; };
    pacer.Install();

    TInputCounter input;
    form->PaintBox->installEventFilter(&input);
    int pumps = 0;
    int inputDuringBuild = 0;
    bool progressShown = false;
    QImage first;
    int changedPictures = 0;
    pacer.OnPump = [&]
    {
        ++pumps;
        // what was posted at the pump before has been through the loop now
        inputDuringBuild = std::max(inputDuringBuild, input.Count);
        progressShown = progressShown || progress.isVisible();
        if (pumps % 8 == 1)
        {
            const QImage picture = form->PaintBox->grab().toImage();
            if (first.isNull())
                first = picture;
            else if (picture != first)
                ++changedPictures;
        }
        TInputCounter::Post(form->PaintBox);
    };
    form->ViewTabControl->setCurrentWidget(form->FloorPlanSheet);
    pacer.OnPump = {};
    pacer.Uninstall();

    EXPECT_EQ(form->ViewerContext().GetCurrent()->GetViewKind(), kvisFloorView);
    EXPECT_GE(pumps, 20);
    EXPECT_EQ(inputDuringBuild, 0);
    EXPECT_TRUE(progressShown);
    EXPECT_FALSE(progress.isVisible());
    // no half-built picture: the paint box showed one picture throughout,
    // and the built view once the work was over
    EXPECT_EQ(changedPictures, 0);
    EXPECT_NE(form->PaintBox->grab().toImage(), first);
    form->PaintBox->removeEventFilter(&input);
}

// A file's read let the loop run only when a bar moved, by tenths of a pass,
// and its model was taken into the document after the bars had gone in one
// go: on a large file the window stood still for a second and more. The read
// and the insertion let the windows paint at their steps too, deliver no
// input meanwhile (neither at the work's pumps nor at the bars'), and put up
// no busy window over the reader's bars.
TEST_F(ViewerFormTest, AFileIsReadAndTakenInStepsThatPaintTheWindowButTakeNoInput)
{
    // a document open already, whose window paints during the pumps
    TsvViewerForm* before = Open("house.SYM");
    ASSERT_NE(before, nullptr);
    struct TNotingBars : TpltProgressWindow
    {
        using TpltProgressWindow::TpltProgressWindow;
        std::function<void()> Changed;
        void ProgressChanged(const TspProgressForm& form) override
        {
            TpltProgressWindow::ProgressChanged(form);
            if (Changed)
                Changed();
        }
    } bars(Main.get());
    bars.Install();
    TwProgressForm busy(Main.get());
    TpltWorkPacer pacer(&busy);
    // every other look at the clock finds the period over (no real time)
    double now = 0;
    pacer.Clock = [&now] { return now += 0.06; };
    pacer.Install();

    TInputCounter input;
    Main->installEventFilter(&input);
    before->PaintBox->installEventFilter(&input);
    int readPumps = 0;
    int pumpsAfterTheBars = 0;
    int inputDuringTheOpen = 0;
    bool busyOverTheBars = false;
    bool busyAfterTheBars = false;
    // pumps with neither the bars nor the busy window on the screen once the
    // bars have been there: the window stood bare while the read settled
    int barePumps = 0;
    bool barsShown = false;
    auto post = [&]
    {
        // what was posted before has been through the loop now
        inputDuringTheOpen = std::max(inputDuringTheOpen, input.Count);
        TInputCounter::Post(Main.get());
        TInputCounter::Post(before->PaintBox);
    };
    bars.Changed = post;
    pacer.OnPump = [&]
    {
        if (bars.isVisible())
        {
            ++readPumps;
            barsShown = true;
            busyOverTheBars = busyOverTheBars || busy.isVisible();
        }
        else
        {
            ++pumpsAfterTheBars;
            busyAfterTheBars = busyAfterTheBars || busy.isVisible();
            if (barsShown && !busy.isVisible())
                ++barePumps;
        }
        post();
    };
    const bool opened = Main->OpenFile(SampleDir() + "/rows.SYM");
    inputDuringTheOpen = std::max(inputDuringTheOpen, input.Count);
    pacer.OnPump = {};
    bars.Changed = {};
    pacer.Uninstall();
    bars.Uninstall();
    Main->removeEventFilter(&input);
    before->PaintBox->removeEventFilter(&input);
    QCoreApplication::processEvents();

    ASSERT_TRUE(opened);
    EXPECT_GE(readPumps, 20);
    EXPECT_GE(pumpsAfterTheBars, 30);
    EXPECT_EQ(inputDuringTheOpen, 0);
    EXPECT_FALSE(busyOverTheBars);
    EXPECT_TRUE(busyAfterTheBars);
    EXPECT_EQ(barePumps, 0);
    EXPECT_FALSE(busy.isVisible());
    EXPECT_FALSE(bars.isVisible());
    auto* form = dynamic_cast<TsvViewerForm*>(Main->ActiveViewerForm());
    ASSERT_NE(form, nullptr);
    EXPECT_NE(form, before);
}

TEST_F(ViewerFormTest, ChoosingABlockShowsOnlyItZoomedAndTheEmptyEntryShowsAll)
{
    TsvViewerForm* form = Open("house.SYM");
    ASSERT_NE(form, nullptr);
    form->ViewTabControl->setCurrentWidget(form->FloorPlanSheet);
    auto* floor = dynamic_cast<TFloor*>(form->GetShownObject());
    ASSERT_NE(floor, nullptr);
    TblockPolygon* room = nullptr;
    TWall* outside = nullptr;
    for (TwObject* child : floor->GetChildren().Items())
        if (auto* b = dynamic_cast<TblockPolygon*>(child); b && b->GetLabel() == "Block 2")
            room = b;
        else if (auto* w = dynamic_cast<TWall*>(child); w && w->Ident() == "W1")
            outside = w;
    ASSERT_NE(room, nullptr);
    ASSERT_NE(outside, nullptr);
    ASSERT_GT(room->GetEntries().Count(), 0);
    TwObject* member = room->GetEntries().GetItem(0)->GetObject();
    Tv2dViewManager* vm = form->GetViewManager();
    ASSERT_NE(vm, nullptr);
    const double wholeFloor = form->GetView()->Canvas().GetScale();

    Choose(Main->BlockComboBox, "Block 2");
    EXPECT_FALSE(test::Drawn(*vm, outside));
    EXPECT_TRUE(test::Drawn(*vm, member));
    EXPECT_TRUE(test::Drawn(*vm, room));
    // the room is smaller than the floor: the view came closer
    EXPECT_GT(form->GetView()->Canvas().GetScale(), wholeFloor * 1.5);

    Choose(Main->BlockComboBox, "");
    EXPECT_TRUE(test::Drawn(*vm, outside));
}

// Choosing a block hid the walls off the block but left their openings drawn,
// floating where the walls had been: the parts of a wall, painted under
// owners of their own, go and come with their wall.
TEST_F(ViewerFormTest, ABlocksViewShowsTheOpeningsOfItsWallsOnly)
{
    TsvViewerForm* form = Open("house.SYM");
    ASSERT_NE(form, nullptr);
    form->ViewTabControl->setCurrentWidget(form->FloorPlanSheet);
    Tv2dViewManager* vm = form->GetViewManager();
    ASSERT_NE(vm, nullptr);
    // (part, wall) of every part of a wall the whole floor draws under an
    // owner of its own
    std::vector<std::pair<TObject*, TObject*>> parts;
    vm->Groups.ForEachGroup(
        [&](Tv2dGroup& g)
        {
            auto* part = dynamic_cast<TwObject*>(g.Owner);
            if (part && !dynamic_cast<TWall*>(part) && dynamic_cast<TWall*>(part->GetOwner()))
                parts.emplace_back(part, part->GetOwner());
        });
    ASSERT_FALSE(parts.empty());
    for (const char* label : {"Block 1", "Außenwände EG"})
    {
        SCOPED_TRACE(label);
        Choose(Main->BlockComboBox, QString::fromUtf8(label));
        int hidden = 0, shown = 0;
        for (auto [part, wall] : parts)
        {
            EXPECT_EQ(test::Drawn(*vm, part), test::Drawn(*vm, wall));
            ++(test::Drawn(*vm, wall) ? shown : hidden);
        }
        EXPECT_GT(hidden, 0);
        EXPECT_GT(shown, 0);
    }
    Choose(Main->BlockComboBox, "");
    for (auto [part, wall] : parts)
        EXPECT_TRUE(test::Drawn(*vm, part));
}

TEST_F(ViewerFormTest, TheNavigationMovesTheFloorAndTheWall)
{
    TsvViewerForm* form = Open("house.SYM");
    ASSERT_NE(form, nullptr);
    form->ViewTabControl->setCurrentWidget(form->FloorPlanSheet);

    Choose(Main->FloorComboBox, "OG");
    EXPECT_EQ(Ident(ContextObject(*form)), "OG");
    EXPECT_EQ(Items(Main->WallComboBox), (QStringList{"W21", "W22", "W23", "W24", "W25", "W26", "W27", "W28", "W29", "W30", "W31"}));
    EXPECT_EQ(form->ViewerContext().BackStack().Count(), 1);

    // in the floor plan a chosen wall is selected there
    Choose(Main->WallComboBox, "W22");
    EXPECT_EQ(Ident(ContextObject(*form)), "OG");
    auto* w22 = dynamic_cast<TWall*>(form->NavSelection().GetWall());
    ASSERT_NE(w22, nullptr);
    EXPECT_EQ(w22->Ident(), "W22");
    EXPECT_TRUE(w22->IsSelected());

    // the wall tab shows that wall; Page Down and Page Up walk the list
    form->ViewTabControl->setCurrentWidget(form->WallSheet);
    EXPECT_EQ(Ident(ContextObject(*form)), "W22");
    EXPECT_EQ(form->ViewerContext().GetCurrent()->GetViewKind(), kvisWallView);
    EXPECT_EQ(form->PaintBox->parentWidget(), form->WallSheet);
    form->NextWallItem->trigger();
    EXPECT_EQ(Ident(ContextObject(*form)), "W23");
    EXPECT_EQ(Main->WallComboBox->currentText(), "W23");
    Choose(Main->WallComboBox, "W30");
    form->NextWallItem->trigger();
    form->NextWallItem->trigger(); // past the last wall: nothing
    EXPECT_EQ(Ident(ContextObject(*form)), "W31");
    for (int i = 0; i < 12; ++i)
        form->PrevWallItem->trigger();
    EXPECT_EQ(Ident(ContextObject(*form)), "W21");
    EXPECT_EQ(Main->WallComboBox->currentIndex(), 0);
}

// Every road to a wall shows it in the wall tab, also as the first thing
// shown after opening: the tab clicked and then the wall chosen (the view
// stayed empty until the floor plan had been shown once), the wall chosen
// and then the tab, the tab and then Page Down.
TEST_F(ViewerFormTest, EveryRoadToAWallShowsIt)
{
    struct Case
    {
        const char* Name;
        std::function<void(TsvMainForm&, TsvViewerForm&)> Road;
        const char* Wall;
    } cases[] = {
        {"tab, then the wall",
         [](TsvMainForm& main, TsvViewerForm& f)
         {
             f.ViewTabControl->setCurrentWidget(f.WallSheet);
             Choose(main.WallComboBox, "W1");
         },
         "W1"},
        {"the wall, then the tab",
         [](TsvMainForm& main, TsvViewerForm& f)
         {
             Choose(main.WallComboBox, "W3");
             f.ViewTabControl->setCurrentWidget(f.WallSheet);
         },
         "W3"},
        {"tab, then another wall",
         [](TsvMainForm& main, TsvViewerForm& f)
         {
             f.ViewTabControl->setCurrentWidget(f.WallSheet);
             Choose(main.WallComboBox, "W1");
             Choose(main.WallComboBox, "W5");
         },
         "W5"},
        {"tab, then Page Down",
         [](TsvMainForm& main, TsvViewerForm& f)
         {
             f.ViewTabControl->setCurrentWidget(f.WallSheet);
             main.WallComboBox->setCurrentIndex(0);
             f.NextWallItem->trigger();
         },
         "W2"},
    };
    int n = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        // a file of its own each time: an open window keeps its file locked
        const std::string name = "road" + std::to_string(++n) + ".SYM";
        std::filesystem::copy_file(SampleDir() + "/house.SYM", SampleDir() + "/" + name,
                                   std::filesystem::copy_options::overwrite_existing);
        TsvViewerForm* form = Open(name);
        ASSERT_NE(form, nullptr);
        c.Road(*Main, *form);
        QCoreApplication::processEvents();
        EXPECT_EQ(Ident(ContextObject(*form)), c.Wall);
        ASSERT_NE(form->ViewerContext().GetCurrent(), nullptr);
        EXPECT_EQ(form->ViewerContext().GetCurrent()->GetViewKind(), kvisWallView);
        EXPECT_EQ(Ident(form->GetShownObject()), c.Wall);
        EXPECT_EQ(form->PaintBox->parentWidget(), form->WallSheet);
        ASSERT_NE(form->GetDocumentNode()->GetObjectView(), nullptr);
        EXPECT_TRUE(form->GetDocumentNode()->ContainsObject(form->GetShownObject()));
        EXPECT_EQ(Main->WallComboBox->currentText().toStdString(), c.Wall);
    }
}

// After the program's own start with its options loaded, every brick of
// the house's walls is filled with the crayon of its cut kind, on screen and
// on paper; at start the fill list once rebuilt them all as plain fills that
// hatches cannot draw, so every brick showed white.
TEST_F(ViewerFormTest, BricksAreFilledByTheirCutKindAfterARealStart)
{
    // loading the options reads the command line; the program releases it at its end
    struct TReleaseCommandLine
    {
        ~TReleaseCommandLine() { TCommandLineParams::ReleaseInstance(); }
    } release;
    ToptAppBase::Instance().Load("Viewer/Velto");
    ToptAppBase::Instance().WriteBack = false;
    TsvViewerForm* form = Open("house.SYM");
    ASSERT_NE(form, nullptr);
    struct TExpected
    {
        TColorRef Screen, Print;
    };
    // by cut kind: plain, length cut, other cuts, concave, slotted
    const std::map<std::string, TExpected> expected = {
        {"plain", {ColorRef(255, 255, 255), ColorRef(255, 255, 255)}},
        {"length", {ColorRef(255, 192, 96), ColorRef(255, 192, 96)}},
        {"other", {ColorRef(255, 255, 128), ColorRef(255, 255, 128)}},
        {"concave", {ColorRef(176, 198, 194), ColorRef(176, 198, 194)}},
        {"slotted", {ColorRef(168, 165, 201), ColorRef(176, 198, 194)}},
    };
    Tv2dRecordingCanvas device{dkScreen, 1000, 1000};
    Tv2dCanvas canvas{device, dkScreen};
    canvas.SetViewport({0, 0, 1000, 1000});
    auto vm = Tv2dViewManager::CreateForScreen(canvas);
    auto painters = TvisPainterManager::Instance().CreatePainterList("~.Elevation");
    std::map<std::string, int> seen;
    std::vector<TwObject*> pending{form->GetDocument()->Model()};
    while (!pending.empty())
    {
        TwObject* o = pending.back();
        pending.pop_back();
        if (TwObjectList* children = o->ChildrenIfAny())
            for (int i = 0; i < children->GetCount(); ++i)
                pending.push_back(children->GetItem(i));
        TsgmSegment* segment = TsgmSegment::AsSegment(o);
        auto* brick = segment ? dynamic_cast<TsgmBrick*>(segment->GetRole()) : nullptr;
        if (!brick)
            continue;
        const uint8_t flags = brick->GetCutFlags();
        const std::string kind = !brick->GetFaces(false).GetOutline().IsConvex(1e-6) ? "concave"
                                 : (flags & 0x10)                                    ? "slotted"
                                 : flags == 0x01                                     ? "length"
                                 : flags != 0                                        ? "other"
                                                                                     : "plain";
        ++seen[kind];
        vm->Clear();
        painters->PaintObject(segment->GetRole(), *vm, segment);
        Tv2dGroup* group = vm->Groups.Find(segment);
        ASSERT_NE(group, nullptr);
        int fills = 0;
        for (auto& node : group->Objects)
            if (auto* hatch = dynamic_cast<Tv2dPolyHatch*>(node->GetObject()); hatch && hatch->Level == 58)
            {
                ++fills;
                auto* attrib = dynamic_cast<Tv2dPrintHatchAttrib*>(hatch->GetHatchAttrib());
                ASSERT_NE(attrib, nullptr) << kind << ": a brick fill must be a hatch crayon";
                EXPECT_EQ(attrib->Color->GetColor(0), expected.at(kind).Screen) << kind;
                EXPECT_EQ(attrib->PrintColor->GetColor(0), expected.at(kind).Print) << kind;
                EXPECT_TRUE(attrib->HatchStyle->HasSolidFill(0)) << kind;
            }
        EXPECT_EQ(fills, 1) << kind;
    }
    EXPECT_GT(seen["plain"], 0);
    // the crayon of every cut kind, whether the house has such bricks or not
    TvisFillCrayonList& fills = TvisFillCrayonList::Instance();
    const std::pair<const char*, const char*> crayons[] = {
        {"plain", "Elementf\xC3\xBCllung"},
        {"length", "Elementf\xC3\xBCllung Kappschnitt"},
        {"other", "Elementf\xC3\xBCllung Schnittsteine"},
        {"concave", "Elementf\xC3\xBCllung konkave Steine"},
        {"slotted", "Elementf\xC3\xBCllung geschlitzte Steine"},
    };
    for (const auto& [kind, name] : crayons)
    {
        auto* attrib =
            dynamic_cast<Tv2dPrintHatchAttrib*>(Tv2dCrayons::Instance().Find(fills.ResolveCrayonName(name))->Attrib.get());
        ASSERT_NE(attrib, nullptr) << name;
        EXPECT_EQ(attrib->Color->GetColor(0), expected.at(kind).Screen) << name;
        EXPECT_EQ(attrib->PrintColor->GetColor(0), expected.at(kind).Print) << name;
        EXPECT_TRUE(attrib->HatchStyle->HasSolidFill(0)) << name;
    }
    // the cut faces: hatched at pi/4, 0.05 apart, with the line "Standard"
    auto* cutFaces = dynamic_cast<Tv2dPrintHatchAttrib*>(
        Tv2dCrayons::Instance().Find(fills.ResolveCrayonName("Elementschnittfacetten"))->Attrib.get());
    ASSERT_NE(cutFaces, nullptr);
    EXPECT_TRUE(cutFaces->HatchStyle->HasHatchLines(0));
    EXPECT_NEAR(cutFaces->HatchStyle->GetOblique(0), 3.14159265358979323846 / 4, 1e-12);
    EXPECT_NEAR(cutFaces->HatchStyle->GetDistance(0), 0.05, 1e-12);
    EXPECT_EQ(fills.GetHatchLineHandles("Elementschnittfacetten").size(), 1u);
    // the gap dimension text keeps its height, the manual elements print black
    EXPECT_NEAR(TvisTextCrayonList::Instance().GetFontHeight("Elementfugenma\xC3\x9F", true), 0.06, 1e-12);
    auto* manual = dynamic_cast<Tv2dPrintLineAttrib*>(
        Tv2dCrayons::Instance()
            .Find(TvisLineCrayonList::Instance().ResolveCrayonName("Manuelle Elemente"))
            ->Attrib.get());
    ASSERT_NE(manual, nullptr);
    EXPECT_EQ(manual->PrintColor->GetColor(0), ColorRef(0, 0, 0));
    EXPECT_EQ(manual->Color->GetColor(0), ColorRef(204, 90, 6));
}

TEST_F(ViewerFormTest, AViewerFileShowsItsContactPersonAndClosingFreesTheDocument)
{
    TsvViewerForm* form = Open("house.SYV");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->FullName->text(), TSampleFacts::UserName);
    EXPECT_EQ(form->EmailLabel->text(), "planer@example.org");
    EXPECT_FALSE(form->Image1->pixmap().isNull());
    EXPECT_EQ(TSYApp::Instance().GetDocumentCount(), 1);

    // closing frees the document and its file lock: the file opens again
    Main->MdiArea()->activeSubWindow()->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(TSYApp::Instance().GetDocumentCount(), 0);
    EXPECT_EQ(Main->ActiveViewerForm(), nullptr);
    EXPECT_FALSE(Main->FloorComboBox->isEnabled());
    EXPECT_EQ(Main->FloorComboBox->count(), 0);
    ASSERT_NE(Open("house.SYV"), nullptr);
    EXPECT_TRUE(Dialogs.Messages.empty());
}

TEST_F(ViewerFormTest, ModelsWithoutFileNameAreNumberedAndWithoutFloorsShowNothing)
{
    auto make = [] { return TSYApp::Instance().AddDocument(wCreate<TModel>()); };
    auto first = std::make_unique<TsvViewerForm>(make());
    auto second = std::make_unique<TsvViewerForm>(make());
    const std::string a = first->GetCaption(), b = second->GetCaption();
    ASSERT_EQ(a.rfind("Datei ", 0), 0u);
    EXPECT_EQ(std::stoi(b.substr(6)), std::stoi(a.substr(6)) + 1);

    // no floors: "Grundriss" leaves the context as it is
    first->ViewTabControl->setCurrentWidget(first->FloorPlanSheet);
    EXPECT_FALSE(first->ViewerContext().HasContext());
    EXPECT_EQ(first->GetShownObject(), nullptr);
    EXPECT_TRUE(first->GetNavigation()->GetFloors().empty());
    second.reset();
    first.reset();
    EXPECT_EQ(TSYApp::Instance().GetDocumentCount(), 0);
}

TEST_F(ViewerFormTest, ObjectsWithViewsOfTheirOwnGetTabsOfTheirFloor)
{
    TsyViewContextProviders::Instance().Add(
        std::make_unique<TsyViewContextProvider>(TTestPlan::StaticClass()));
    TvisViewBuilders::Instance().Register(TTestPlan::StaticClass(), std::make_unique<TTestPlanBuilder>());
    TsvViewerForm* form = Open("house.SYM");
    ASSERT_NE(form, nullptr);
    auto* ground = dynamic_cast<TFloor*>(form->NavSelection().GetFloor());
    ASSERT_NE(ground, nullptr);
    for (int n : {2, 1})
    {
        auto plan = wCreate<TTestPlan>();
        plan->Number = n;
        ground->GetChildren().Add(plan.release());
    }
    form->ViewTabControl->setCurrentWidget(form->FloorPlanSheet);
    // the house's own paper plan of the ground floor sorts after these two
    ASSERT_EQ(form->ViewTabControl->count(), 7);
    EXPECT_EQ(form->ViewTabControl->tabText(4), "Plan Nr. 1");
    EXPECT_EQ(form->ViewTabControl->tabText(5), "Plan Nr. 2");
    EXPECT_EQ(form->ViewTabControl->tabText(6), "Plan Grundriss EG");
    EXPECT_TRUE(form->ViewTabControl->isTabVisible(4));

    // a plan's tab shows the plan; the paint box goes along
    form->ViewTabControl->setCurrentIndex(5);
    auto* shown = dynamic_cast<TTestPlan*>(form->GetShownObject());
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->Number, 2);
    EXPECT_EQ(form->PaintBox->parentWidget(), form->ViewTabControl->widget(5));
    EXPECT_EQ(form->ViewerContext().GetCurrent()->GetViewKind(), 0x40000000);

    // the other floor has no plans: the tabs are hidden and kept
    Choose(Main->FloorComboBox, "OG");
    EXPECT_EQ(Ident(ContextObject(*form)), "OG");
    EXPECT_EQ(form->ViewTabControl->currentWidget(), form->FloorPlanSheet);
    ASSERT_EQ(form->ViewTabControl->count(), 7);
    EXPECT_FALSE(form->ViewTabControl->isTabVisible(4));
    EXPECT_FALSE(form->ViewTabControl->isTabVisible(5));
    EXPECT_FALSE(form->ViewTabControl->isTabVisible(6));
}

TEST_F(ViewerFormTest, APaperPlanHasATabOfItsOwnShowingTheSheetAndTheFloorOnIt)
{
    TsvViewerForm* form = Open("house.SYM");
    ASSERT_NE(form, nullptr);
    form->ViewTabControl->setCurrentWidget(form->FloorPlanSheet);
    int planTab = -1;
    for (int i = 0; i < form->ViewTabControl->count(); ++i)
        if (form->ViewTabControl->tabText(i) == "Plan Grundriss EG")
            planTab = i;
    ASSERT_GE(planTab, 4);
    EXPECT_TRUE(form->ViewTabControl->isTabVisible(planTab));
    form->ViewTabControl->setCurrentIndex(planTab);
    auto* plan = dynamic_cast<TpsPlan*>(form->GetShownObject());
    ASSERT_NE(plan, nullptr);
    EXPECT_EQ(form->ViewerContext().GetCurrent()->GetViewKind(), kpsPlanView);
    Tv2dViewManager* vm = form->GetViewManager();
    ASSERT_NE(vm, nullptr);
    // the white sheet of the plan, the frame, and the walls drawn by the view
    // under its own owner
    ASSERT_NE(vm->Groups.Find(plan), nullptr);
    TpsView* view = nullptr;
    TpsFrame* frame = nullptr;
    for (TwObject* child : plan->GetChildren().Items())
    {
        if (!view && !dynamic_cast<TpsBlockView*>(child))
            view = dynamic_cast<TpsView*>(child);
        if (!frame)
            frame = dynamic_cast<TpsFrame*>(child);
    }
    ASSERT_NE(view, nullptr);
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(vm->Groups.Find(view), nullptr);
    EXPECT_GT(vm->Groups.Find(view)->Objects.size(), 12u);
    EXPECT_NE(vm->Groups.Find(frame), nullptr);
    // the floor's own plan got its wall numbers back after the view painted
    EXPECT_TRUE(TWallPainterSettings::Instance().ShowWallNumbers());
}

TEST_F(ViewerFormTest, PrintCommandsFollowTheShownObjectOncePrintingExists)
{
    TNotingPrinting printing;
    TsvViewerForm::SetPrinting(&printing);
    struct TForget
    {
        ~TForget() { TsvViewerForm::SetPrinting(nullptr); }
    } forget;
    TsvViewerForm* form = Open("house.SYM");
    ASSERT_NE(form, nullptr);
    EXPECT_FALSE(Main->PrintItem->isEnabled()); // the file information shows no object
    form->ViewTabControl->setCurrentWidget(form->FloorPlanSheet);
    ASSERT_TRUE(Main->PrintItem->isEnabled());
    EXPECT_TRUE(Main->PreviewItem->isEnabled());
    EXPECT_TRUE(Main->PrintBookletItem->isEnabled());
    Main->PrintItem->trigger();
    Main->PreviewItem->trigger();
    Main->PrintBookletItem->trigger();
    EXPECT_EQ(printing.Calls, (std::vector<std::string>{"print EG", "preview EG", "booklet TModel"}));
    form->ViewTabControl->setCurrentWidget(form->View3DSheet);
    EXPECT_FALSE(Main->PrintItem->isEnabled());
    EXPECT_FALSE(Main->PrintBookletItem->isEnabled());
}

TEST_F(ViewerFormTest, ADrawingFolderStampsTheChangesMadeSinceTheOpenWithThePrintTime)
{
    // the folder printed with the stamps of the model as they stood: what
    // changed since the open kept no time, and the root no newer change
    TNotingPrinting printing;
    TsvViewerForm::SetPrinting(&printing);
    const double printTime = 50000.25; // 20 Nov 2036, after any stamp the sample stores
    const wRoot::TClock previousClock = wRoot::SetClock([printTime] { return printTime; });
    struct TForget
    {
        wRoot::TClock clock;
        ~TForget()
        {
            TsvViewerForm::SetPrinting(nullptr);
            wRoot::SetClock(clock);
        }
    } forget{previousClock};
    TsvViewerForm* form = Open("house.SYM");
    ASSERT_NE(form, nullptr);
    form->ViewTabControl->setCurrentWidget(form->FloorPlanSheet);
    auto* model = dynamic_cast<TwObject*>(form->GetRootObject());
    auto* floor = dynamic_cast<TFloor*>(form->GetShownObject());
    ASSERT_NE(model, nullptr);
    ASSERT_NE(floor, nullptr);
    TWall* changed = nullptr;
    TWall* untouched = nullptr;
    for (TwObject* child : floor->GetChildren().Items())
        if (auto* w = dynamic_cast<TWall*>(child); w && w->Ident() == "W1")
            changed = w;
        else if (w && w->Ident() == "W2")
            untouched = w;
    ASSERT_NE(changed, nullptr);
    ASSERT_NE(untouched, nullptr);
    const double stored = untouched->GetTimeStamp().ModificationTime();
    ASSERT_LT(model->GetTimeStamp().ModificationTime(), printTime);
    changed->Touch(); // as a change in this session does
    ASSERT_TRUE(changed->GetTimeStamp().IsTouched());

    Main->PrintBookletItem->trigger();
    ASSERT_EQ(printing.Calls, (std::vector<std::string>{"booklet TModel"}));
    EXPECT_FALSE(changed->GetTimeStamp().IsTouched());
    EXPECT_EQ(changed->GetTimeStamp().ModificationTime(), printTime);
    // its owners take the newer time over, before the folder reads them
    EXPECT_EQ(floor->GetTimeStamp().ModificationTime(), printTime);
    EXPECT_EQ(printing.BookletStamp, printTime);
    // what did not change keeps the time it was stored with
    EXPECT_EQ(untouched->GetTimeStamp().ModificationTime(), stored);

    // the other print commands stamp nothing
    untouched->Touch();
    Main->PrintItem->trigger();
    EXPECT_TRUE(untouched->GetTimeStamp().IsTouched());
}

TEST_F(ViewerFormTest, TheWheelZoomsAboutThePointUnderTheCursor)
{
    static_cast<ToptDoubleEntry*>(TZoomToolSettings::Instance().FindEntry("MouseWheelZoomFactor"))->Value = 2.0;
    TsvViewerForm* form = Open("house.SYM");
    ASSERT_NE(form, nullptr);
    form->ViewTabControl->setCurrentWidget(form->FloorPlanSheet);
    QCoreApplication::processEvents();
    ASSERT_GT(form->PaintBox->width(), 100);
    Tv2dCanvas& canvas = form->GetView()->Canvas();
    const QPoint at(40, 30);
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    canvas.DeviceToWorld(at.x(), at.y(), x0, y0);
    const double scale = canvas.GetScale();
    ASSERT_TRUE(form->HandleWheel(120, form->PaintBox->mapToGlobal(at)));
    EXPECT_DOUBLE_EQ(canvas.GetScale(), 2 * scale);
    canvas.DeviceToWorld(at.x(), at.y(), x1, y1);
    EXPECT_NEAR(x1, x0, 1e-9);
    EXPECT_NEAR(y1, y0, 1e-9);
    // outside the paint box the wheel is not taken
    EXPECT_FALSE(form->HandleWheel(120, form->PaintBox->mapToGlobal(QPoint(-5, 10))));
    EXPECT_DOUBLE_EQ(canvas.GetScale(), 2 * scale);
}

TEST_F(ViewerFormTest, TheSiteTreeMovesTheNavigationButNotTheView)
{
    TsvViewerForm* form = Open("house.SYM");
    ASSERT_NE(form, nullptr);
    form->ViewTabControl->setCurrentWidget(form->FloorPlanSheet);
    form->ViewTabControl->setCurrentWidget(form->FileInfoSheet);
    QTreeWidgetItem* upper = form->SiteTreeView->topLevelItem(0)->child(1);
    form->SiteTreeView->setCurrentItem(upper);
    EXPECT_EQ(form->GetNavigation()->GetCurrentFloor(), "OG");
    EXPECT_EQ(Main->FloorComboBox->currentText(), "OG");
    EXPECT_EQ(Items(Main->WallComboBox), (QStringList{"W21", "W22", "W23", "W24", "W25", "W26", "W27", "W28", "W29", "W30", "W31"}));
    EXPECT_EQ(Ident(ContextObject(*form)), "EG"); // the view stays
    // a double click shows the floor plan of the floor now current
    emit form->SiteTreeView->itemDoubleClicked(upper, 0);
    EXPECT_EQ(Ident(ContextObject(*form)), "OG");
    EXPECT_EQ(form->ViewTabControl->currentWidget(), form->FloorPlanSheet);
}

TEST_F(ViewerFormTest, TabsAndTheSiteTreeCarryTheProgramImages)
{
    TsyViewContextProviders::Instance().Add(
        std::make_unique<TsyViewContextProvider>(TTestPlan::StaticClass()));
    TvisViewBuilders::Instance().Register(TTestPlan::StaticClass(), std::make_unique<TTestPlanBuilder>());
    TsvViewerForm* form = Open("house.SYM");
    ASSERT_NE(form, nullptr);
    // the four fixed tabs, each with a picture of its own
    QTabWidget* tabs = form->ViewTabControl;
    std::vector<QImage> seen;
    for (int i = 0; i < 4; ++i)
    {
        SCOPED_TRACE(tabs->tabText(i).toStdString());
        const QImage image = Pixels(tabs->tabIcon(i));
        ASSERT_FALSE(tabs->tabIcon(i).isNull());
        for (const QImage& other : seen)
            EXPECT_NE(image, other);
        seen.push_back(image);
    }
    EXPECT_EQ(Pixels(tabs->tabIcon(1)), Pixels(ProgramImage(66)));
    EXPECT_EQ(Pixels(tabs->tabIcon(0)), Pixels(ProgramImage(69)));
    // sites and floors in the tree
    QTreeWidgetItem* site = form->SiteTreeView->topLevelItem(0);
    EXPECT_EQ(Pixels(site->icon(0)), Pixels(ProgramImage(71)));
    EXPECT_EQ(Pixels(site->child(1)->icon(0)), Pixels(ProgramImage(70)));
    EXPECT_NE(Pixels(site->icon(0)), Pixels(site->child(1)->icon(0)));

    // a view-context tab shows its builder's image, and a freed tab none
    auto* ground = dynamic_cast<TFloor*>(form->NavSelection().GetFloor());
    ASSERT_NE(ground, nullptr);
    auto plan = wCreate<TTestPlan>();
    ground->GetChildren().Add(plan.release());
    tabs->setCurrentWidget(form->FloorPlanSheet);
    // the test plan's tab, then the house's own paper plan
    ASSERT_EQ(tabs->count(), 6);
    auto* sheet = dynamic_cast<TsyViewTabSheet*>(tabs->widget(4));
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->ImageIndex(), 72);
    EXPECT_EQ(Pixels(tabs->tabIcon(4)), Pixels(ProgramImage(72)));
    Choose(Main->FloorComboBox, "OG");
    EXPECT_FALSE(tabs->isTabVisible(4));
    EXPECT_TRUE(tabs->tabIcon(4).isNull());
    EXPECT_TRUE(ProgramImage(-1).isNull());
}

TEST_F(ViewerFormTest, ThePaintBoxTakesTheCursorOfTheCurrentTool)
{
    // the start list binds the program's cursors 131 to 145 as 1 to 15
    TpltCursorTable& table = TpltCursorTable::Instance();
    const struct
    {
        int Number;
        int Resource;
    } bound[] = {{1, 131}, {7, 137}, {15, 145}, {16, 0}, {0, 0}, {-2, 0}};
    for (const auto& b : bound)
    {
        SCOPED_TRACE(b.Number);
        EXPECT_EQ(table.ResourceOf(b.Number), b.Resource);
        EXPECT_EQ(table.CursorOf(b.Number).shape(), b.Resource ? Qt::BitmapCursor : Qt::ArrowCursor);
    }
    // the window zoom, the pan and the other tools look different
    EXPECT_NE(Pixels(table.CursorOf(1)), Pixels(table.CursorOf(7)));
    EXPECT_NE(Pixels(table.CursorOf(1)), Pixels(table.CursorOf(2)));
    EXPECT_EQ(table.CursorOf(7).hotSpot(), QPoint(16, 16));

    TsvViewerForm* form = Open("house.SYM");
    ASSERT_NE(form, nullptr);
    form->ViewTabControl->setCurrentWidget(form->FloorPlanSheet);
    TToolStack* stack = form->GetToolStack();
    // only the window's selection tool, with the arrow
    ASSERT_EQ(stack->Depth(), 1);
    EXPECT_EQ(form->PaintBox->cursor().shape(), Qt::ArrowCursor);

    stack->Push(TTool::Create<TCursorTool>(stack, 1, nullptr));
    auto* tool = dynamic_cast<TCursorTool*>(stack->GetTop());
    ASSERT_NE(tool, nullptr);
    EXPECT_EQ(form->PaintBox->cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(Pixels(form->PaintBox->cursor()), Pixels(table.CursorOf(1)));
    EXPECT_EQ(form->cursor().shape(), Qt::BitmapCursor);

    // the tool changes its cursor: the paint box follows
    tool->Cursor = 7;
    tool->CursorChanged();
    EXPECT_EQ(Pixels(form->PaintBox->cursor()), Pixels(table.CursorOf(7)));
    // a tool with the arrow
    tool->Cursor = -2;
    tool->CursorChanged();
    EXPECT_EQ(form->PaintBox->cursor().shape(), Qt::ArrowCursor);

    tool->Cursor = 7;
    tool->CursorChanged();
    stack->PopAndRelease();
    EXPECT_NE(dynamic_cast<TSelectionTool*>(stack->GetTop()), nullptr);
    EXPECT_EQ(form->PaintBox->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ViewerFormTest, AToolsPrototypeIsShownInThePropertyViewWhileTheToolRuns)
{
    TsvViewerForm* form = Open("house.SYM");
    ASSERT_NE(form, nullptr);
    ASSERT_NE(Main->PropertyFrame, nullptr);
    TPropertyView* view = Main->PropertyFrame->View();
    TCustomPropertyProvider* provider = view->GetProvider();
    ASSERT_NE(provider, nullptr);
    TSelectionList* own = &form->GetDocumentNode()->SelectionList();
    EXPECT_EQ(form->GetSelection(), own);
    EXPECT_EQ(view->CategoryKey(), "Std");

    TSelectionList prototype;
    TToolStack* stack = form->GetToolStack();
    stack->Push(TTool::Create<TCursorTool>(stack, 1, &prototype));
    EXPECT_EQ(form->GetSelection(), &prototype);
    EXPECT_EQ(provider->GetSelectionList(), &prototype);
    EXPECT_EQ(view->CategoryKey(), "Prototype");

    // a tool without a prototype on top of it: the window's selection again
    stack->Push(TTool::Create<TCursorTool>(stack, 1, nullptr));
    EXPECT_EQ(provider->GetSelectionList(), own);
    EXPECT_EQ(view->CategoryKey(), "Std");
    stack->PopAndRelease();
    EXPECT_EQ(provider->GetSelectionList(), &prototype);
    stack->PopAndRelease();
    EXPECT_NE(dynamic_cast<TSelectionTool*>(stack->GetTop()), nullptr);
    EXPECT_EQ(provider->GetSelectionList(), own);
    EXPECT_EQ(view->CategoryKey(), "Std");
}

// The tool actions' buttons on "Bearbeiten", named after their actions.
QStringList ToolButtons(QToolBar* bar)
{
    QStringList names;
    for (QAction* a : bar->actions())
        if (a->data().isValid() && !a->objectName().isEmpty())
            names << a->objectName();
    return names;
}

// A device point over a visual of the view (and its owner), or none.
bool FindVisualAt(TsvViewerForm& form, QPoint& at, TwVisual*& owner,
                  const std::function<bool(TwVisual*)>& wanted = nullptr)
{
    Tv2dViewManager* vm = form.GetViewManager();
    if (!vm)
        return false;
    for (int y = 10; y < form.PaintBox->height() - 10; y += 7)
        for (int x = 10; x < form.PaintBox->width() - 10; x += 7)
        {
            // the query the selection tool runs
            TtlPickQuery q(8191, vm->Canvas);
            q.OwnerClass = &TwVisual::StaticClass();
            q.SetPoint(x, y, TtlToolSettings::Get().GetPickRadius());
            vm->RunQuery(q);
            if (q.Candidates.Count() == 0)
                continue;
            if (auto* v = dynamic_cast<TwVisual*>(q.Candidates.Get(0)->GetOwner());
                v && v != form.GetShownObject() && (!wanted || wanted(v)))
            {
                at = QPoint(x, y);
                owner = v;
                return true;
            }
        }
    return false;
}

TEST_F(ViewerFormTest, TheEditBarHoldsTheToolButtonsInTheirOrder)
{
    EXPECT_EQ(ToolButtons(Main->ToolsBar),
              (QStringList{"SelectionTool", "ObjectMeasure", "AngleMeasure", "LevelMeasureTool", "PanTool",
                           "WindowZoomTool", "FullZoomTool", "PanZoomTool", "ZoomInTool", "ZoomOutTool",
                           "UnZoomTool"}));
    EXPECT_EQ(Main->ToolsBar->windowTitle(), "Bearbeiten");
}

TEST_F(ViewerFormTest, TheMeasuringToolsStartFromTheEditBarAndHeightsOnlyInAWallView)
{
    TsvViewerForm* form = Open("house.SYM");
    ASSERT_NE(form, nullptr);
    form->ViewTabControl->setCurrentWidget(form->FloorPlanSheet);
    QCoreApplication::processEvents();
    QAction* objects = test::ToolButton(Main->ToolsBar, "ObjectMeasure");
    QAction* heights = test::ToolButton(Main->ToolsBar, "LevelMeasureTool");
    ASSERT_NE(objects, nullptr);
    ASSERT_NE(heights, nullptr);
    // the buttons follow their actions while the program is idle
    test::WaitForButtonUpdate(*Main);
    EXPECT_TRUE(objects->isEnabled());
    EXPECT_FALSE(heights->isEnabled()) << "a floor plan has no wall to measure heights in";

    objects->trigger();
    auto* tool = dynamic_cast<TObjectMeasureTool*>(form->GetToolStack()->GetTop());
    ASSERT_NE(tool, nullptr);
    // the property view shows the measurement, not the plan's selection
    EXPECT_EQ(form->GetSelection(), tool->GetSelectionList());
    EXPECT_EQ(Main->PropertyFrame->View()->GetProvider()->GetSelectionList(), tool->GetSelectionList());
    std::string text;
    form->GetToolStack()->GetStateText(text);
    EXPECT_EQ(text, "1. Punkt oder Linie wählen");
    // the same button stops the persistent tool again
    objects->trigger();
    EXPECT_NE(dynamic_cast<TSelectionTool*>(form->GetToolStack()->GetTop()), nullptr);
    EXPECT_EQ(form->GetSelection(), &form->GetDocumentNode()->SelectionList());

    form->ViewTabControl->setCurrentWidget(form->WallSheet);
    Choose(Main->WallComboBox, "W1");
    QCoreApplication::processEvents();
    test::WaitForButtonUpdate(*Main);
    EXPECT_TRUE(heights->isEnabled());
    heights->trigger();
    EXPECT_NE(dynamic_cast<TLevelMeasureTool*>(form->GetToolStack()->GetTop()), nullptr);
    heights->trigger();
}

TEST_F(ViewerFormTest, AConstructionsValueEditsTakeLengthsWithUnitsAndLeaveLettersToTheTools)
{
    TsvViewerForm* form = Open("house.SYM");
    ASSERT_NE(form, nullptr);
    form->ViewTabControl->setCurrentWidget(form->FloorPlanSheet);
    QCoreApplication::processEvents();
    test::WaitForButtonUpdate(*Main);
    test::ToolButton(Main->ToolsBar, "AngleMeasure")->trigger();
    ASSERT_NE(dynamic_cast<TAngleMeasureTool*>(form->GetToolStack()->GetTop()), nullptr);
    // Z builds a line for the pivot; its steps have an X and a Y edit
    QTest::keyClick(form->PaintBox, Qt::Key_Z);
    auto* builder = dynamic_cast<TLineConstraintBuilder*>(form->GetToolStack()->GetTop());
    ASSERT_NE(builder, nullptr);
    auto* x = Main->ToolOptionsBar->findChild<QLineEdit*>("&X");
    ASSERT_NE(x, nullptr);
    ASSERT_NE(Main->ToolOptionsBar->findChild<QLineEdit*>("&Y"), nullptr);
    // the edit shows the unit its value is in beside it
    auto* field = dynamic_cast<TpltValueField*>(x->parentWidget());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->UnitLabel()->text(), "mm");
    EXPECT_FALSE(field->UnitLabel()->isHidden());
    x->setFocus();
    QTest::keyClicks(x, "2,5m");
    QTest::keyClick(x, Qt::Key_Return);
    EXPECT_EQ(x->text(), "2500");
    auto* snap = dynamic_cast<TConstrainedTool*>(builder->CurrentSubTool());
    ASSERT_NE(snap, nullptr);
    TXConstraint* fixed = nullptr;
    for (int i = 0; i < snap->Constraints().Count(); ++i)
        if (auto* c = dynamic_cast<TXConstraint*>(snap->Constraints().Items(i)))
            fixed = c;
    ASSERT_NE(fixed, nullptr);
    EXPECT_TRUE(fixed->IsActive());
    EXPECT_DOUBLE_EQ(fixed->GetValue(), 2.5);
    // an upper-case letter does not reach the edit
    QTest::keyClicks(x, "Q");
    EXPECT_EQ(x->text(), "2500");
}

TEST_F(ViewerFormTest, ClicksOnThePaintBoxSelectAndToggle)
{
    TsvViewerForm* form = Open("house.SYM");
    ASSERT_NE(form, nullptr);
    form->ViewTabControl->setCurrentWidget(form->FloorPlanSheet);
    QCoreApplication::processEvents();
    QPoint at;
    TwVisual* object = nullptr;
    ASSERT_TRUE(FindVisualAt(*form, at, object));
    QTest::mouseMove(form->PaintBox, at);
    QTest::mouseClick(form->PaintBox, Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_TRUE(object->IsSelected());
    EXPECT_TRUE(form->GetDocumentNode()->SelectionList().Contains(object));
    // one gesture, one tool: a fresh selection tool waits for the next
    EXPECT_EQ(form->GetToolStack()->Depth(), 1);
    EXPECT_NE(dynamic_cast<TSelectionTool*>(form->GetToolStack()->GetTop()), nullptr);
}

TEST_F(ViewerFormTest, ADoubleClickOnAWallInTheFloorPlanOpensItsWallView)
{
    TsvViewerForm* form = Open("house.SYM");
    ASSERT_NE(form, nullptr);
    form->ViewTabControl->setCurrentWidget(form->FloorPlanSheet);
    QCoreApplication::processEvents();
    QPoint at;
    TwVisual* wall = nullptr;
    ASSERT_TRUE(
        FindVisualAt(*form, at, wall, [](TwVisual* v) { return dynamic_cast<TWall*>(v) != nullptr; }));
    // as the window system delivers it: a click, then the double click and
    // its release
    QTest::mouseMove(form->PaintBox, at);
    QTest::mouseClick(form->PaintBox, Qt::LeftButton, Qt::NoModifier, at);
    ASSERT_TRUE(wall->IsSelected());
    QTest::mouseDClick(form->PaintBox, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(form->PaintBox, Qt::LeftButton, Qt::NoModifier, at);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->GetShownObject(), wall);
    ASSERT_NE(form->ViewerContext().GetCurrent(), nullptr);
    EXPECT_EQ(form->ViewerContext().GetCurrent()->GetViewKind(), kvisWallView);
    EXPECT_EQ(form->PaintBox->parentWidget(), form->WallSheet);
    // the window answers the next gesture with a fresh selection tool
    EXPECT_NE(dynamic_cast<TSelectionTool*>(form->GetToolStack()->GetTop()), nullptr);
}

TEST_F(ViewerFormTest, ARightClickShowsTheContextMenuAndItsItemsRun)
{
    TsvViewerForm* form = Open("house.SYM");
    ASSERT_NE(form, nullptr);
    form->ViewTabControl->setCurrentWidget(form->FloorPlanSheet);
    QCoreApplication::processEvents();
    QStringList captions;
    QString chosenCaption = "Werkzeug &abbrechen";
    TpltMenuChooser previous = SetToolMenuChooser(
        [&](QMenu& menu) -> QAction*
        {
            captions.clear();
            QAction* chosen = nullptr;
            for (QAction* a : menu.actions())
            {
                captions << (a->isSeparator() ? QString("-") : a->text());
                if (a->text() == chosenCaption)
                    chosen = a;
            }
            return chosen;
        });
    auto* before = dynamic_cast<TSelectionTool*>(form->GetToolStack()->GetTop());
    ASSERT_NE(before, nullptr);
    // marks the waiting tool, so that a fresh one can be told from it
    before->CurrentSubTool()->SetPrompt("alt");
    QTest::mouseClick(form->PaintBox, Qt::RightButton, Qt::NoModifier, QPoint(5, 5));
    SetToolMenuChooser(previous);
    EXPECT_EQ(captions, QStringList{"Werkzeug &abbrechen"});
    // the item cancelled the tool; the window pushed a fresh one
    EXPECT_EQ(form->GetToolStack()->Depth(), 1);
    EXPECT_NE(dynamic_cast<TSelectionTool*>(form->GetToolStack()->GetTop()), nullptr);
    std::string text;
    form->GetToolStack()->GetStateText(text);
    EXPECT_EQ(text, "Objekt oder Griff wählen");
    EXPECT_EQ(form->GetToolStack()->ParkedCount(), 0);
}

// The 3D tab shows the selection when it holds an object, else the current
// floor. Where the window system has no OpenGL (here: the offscreen
// platform) it says so instead of making a GL widget, which would bring the
// window down at its next repaint.
TEST_F(ViewerFormTest, The3DTabShowsTheSelectionElseTheCurrentFloorAndNeedsOpenGL)
{
    TsvViewerForm* form = Open("house.SYM");
    ASSERT_NE(form, nullptr);
    TModel* model = form->GetRootObject() ? form->GetRootObject()->AsModel() : nullptr;
    ASSERT_NE(model, nullptr);
    TwObject* ground = model->GetCurrentFloor();
    ASSERT_NE(dynamic_cast<TFloor*>(ground), nullptr);
    EXPECT_EQ(form->Root3D(), ground) << "nothing selected: the current floor";

    form->ViewTabControl->setCurrentWidget(form->FloorPlanSheet);
    QCoreApplication::processEvents();
    QPoint at;
    TwVisual* picked = nullptr;
    ASSERT_TRUE(FindVisualAt(*form, at, picked));
    QTest::mouseMove(form->PaintBox, at);
    QTest::mouseClick(form->PaintBox, Qt::LeftButton, Qt::NoModifier, at);
    TSelectionList& selection = form->GetDocumentNode()->SelectionList();
    ASSERT_TRUE(selection.Contains(picked));
    EXPECT_EQ(form->Root3D(), &selection);

    form->ViewTabControl->setCurrentWidget(form->View3DSheet);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Viewer3D(), nullptr);
    EXPECT_EQ(form->ViewTabControl->findChildren<TpltGlViewer*>().size(), 0);
    ASSERT_NE(form->No3DLabel(), nullptr);
    EXPECT_TRUE(form->No3DLabel()->isVisible());
    EXPECT_TRUE(form->No3DLabel()->text().contains("OpenGL"));
    // the window repaints and shows the 3D tab again without GL
    form->ViewTabControl->setCurrentWidget(form->FloorPlanSheet);
    QCoreApplication::processEvents();
    form->ViewTabControl->setCurrentWidget(form->View3DSheet);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->View3DSheet->findChildren<QLabel*>().size(), 1);
}

TEST_F(ViewerFormTest, WindowZoomRunsUntilItsButtonStopsItAndTheViewGoesBack)
{
    TsvViewerForm* form = Open("house.SYM");
    ASSERT_NE(form, nullptr);
    form->ViewTabControl->setCurrentWidget(form->FloorPlanSheet);
    QCoreApplication::processEvents();
    Tv2dCanvas& canvas = form->GetView()->Canvas();
    const double scale = canvas.GetScale();
    QAction* zoom = test::ToolButton(Main->ToolsBar, "WindowZoomTool");
    ASSERT_NE(zoom, nullptr);
    // the buttons follow their actions while the program is idle
    test::WaitForButtonUpdate(*Main);
    ASSERT_TRUE(zoom->isEnabled());
    zoom->trigger();
    EXPECT_NE(dynamic_cast<TWindowZoomTool*>(form->GetToolStack()->GetTop()), nullptr);
    QTest::mousePress(form->PaintBox, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    QTest::mouseMove(form->PaintBox, QPoint(120, 80));
    QTest::mouseRelease(form->PaintBox, Qt::LeftButton, Qt::NoModifier, QPoint(120, 80));
    EXPECT_GT(canvas.GetScale(), scale);
    // the persistent action started the next one
    EXPECT_NE(dynamic_cast<TWindowZoomTool*>(form->GetToolStack()->GetTop()), nullptr);
    zoom->trigger();
    EXPECT_NE(dynamic_cast<TSelectionTool*>(form->GetToolStack()->GetTop()), nullptr);
    test::ToolButton(Main->ToolsBar, "UnZoomTool")->trigger();
    EXPECT_DOUBLE_EQ(canvas.GetScale(), scale);
    // an empty history changes nothing
    test::ToolButton(Main->ToolsBar, "UnZoomTool")->trigger();
    EXPECT_DOUBLE_EQ(canvas.GetScale(), scale);
    test::ToolButton(Main->ToolsBar, "ZoomInTool")->trigger();
    EXPECT_GT(canvas.GetScale(), scale);
    test::ToolButton(Main->ToolsBar, "ZoomOutTool")->trigger();
    EXPECT_NEAR(canvas.GetScale(), scale, scale * 0.01);
}

} // namespace
