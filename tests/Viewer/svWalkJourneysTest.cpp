// Walks a user takes through the program that the other journeys leave
// aside: a print preview from the menu over a running tool, the house as a
// viewer file and the toothed floor wall by wall, every block of a floor
// with the wall combinations on it. Every step goes through the real
// widgets.

#include "svPickPoints.h"
#include "svProgramFixture.h"

#include "App/syNavigation.h"
#include "Calculation/cmbWallCombinations.h"
#include "Controllers/ctrlDocuments.h"
#include "Controllers/ctrlTools.h"
#include "Model/modFloor.h"
#include "Model/modWall.h"
#include "Platform/Print/pltPreviewForm.h"
#include "Platform/Print/pltPrintDialog.h"
#include "Platform/pltDialogs.h"
#include "Platform/pltMainWindow.h"
#include "Platform/pltPropViewerFrame.h"
#include "Platform/pltPropertyView.h"
#include "Platform/pltViewerForm.h"
#include "Platform/pltWidgetCanvas.h"
#include "Properties/propProviders.h"
#include "Properties/propSelection.h"
#include "Root/wElements.h"
#include "Root/wModel.h"
#include "Samples/smpSamples.h"
#include "Users/usrRights.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dViewManager.h"

#include <QApplication>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace sy;

namespace svwalks
{

// Answers the print dialog with "Vorschau" and every other dialog at once;
// notes the messages.
struct TWalkDialogs : IpltDialogs
{
    std::vector<std::string> Messages;
    int ExecModal(QDialog& dialog) override
    {
        auto* print = dynamic_cast<TpltPrintDialog*>(&dialog);
        if (!print)
            return 0;
        print->show();
        QCoreApplication::processEvents();
        print->PreviewButton->click();
        QCoreApplication::processEvents();
        return print->result();
    }
    void ShowMessage(QWidget*, const QString&, const QString& text, bool) override
    {
        Messages.push_back(text.toStdString());
    }
    QString GetOpenFileName(QWidget*, const QString&, const QString&) override { return {}; }
};

std::string WalkDir()
{
    static const std::string dir = std::string("/tmp/sy-walk-journeys-").append(std::to_string(::getpid()));
    return dir;
}

class WalkJourneys : public test::TsvProgramFixture
{
public:
    static std::string House() { return WalkDir() + "/house.SYM"; }
    static std::string HouseViewer() { return WalkDir() + "/house.SYV"; }
    static std::string Toothed() { return WalkDir() + "/toothed.SYM"; }
    static void SetUpTestSuite()
    {
        test::WriteSampleHouse(House());
        test::WriteSampleHouse(HouseViewer(), true);
        TSampleOptions toothed;
        toothed.Kind = TSampleKind::Toothed;
        test::WriteSample(Toothed(), toothed);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(WalkDir()); }

    void SetUp() override { StartProgram(Dialogs, {}, 1200, 800); }
    void TearDown() override
    {
        Form = nullptr;
        TsvProgramFixture::TearDown();
    }

    void Open(const std::string& file)
    {
        ASSERT_TRUE(Main->OpenFile(file)) << file;
        QCoreApplication::processEvents();
        Form = dynamic_cast<TsvViewerForm*>(Main->ActiveViewerForm());
        ASSERT_NE(Form, nullptr);
    }
    // A click on the tab's caption in the tab bar.
    void ClickTab(QWidget* sheet) { test::ClickTab(*Form, sheet); }
    static void Choose(QComboBox* combo, const QString& text) { test::ChooseInPopup(combo, text); }
    void ClickAt(QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::mouseMove(Form->PaintBox, at);
        QTest::mouseClick(Form->PaintBox, Qt::LeftButton, modifiers, at);
        QCoreApplication::processEvents();
    }
    TFloor* Floor() { return Form->NavSelection().GetFloor(); }
    // The button of the tool on the bar "Bearbeiten".
    QAction* ToolButton(const char* name) { return test::ToolButton(Main->ToolsBar, name); }
    std::string Status() const { return Main->StatusPanels[2]->text().toStdString(); }
    TSelectionList* PropertySelection()
    {
        return Main->PropertyFrame->View()->GetProvider()->GetSelectionList();
    }
    // The walls of the shown floor, in the floor's order.
    std::vector<TWall*> Walls()
    {
        std::vector<TWall*> walls;
        for (TwObject* c : Floor()->GetChildren().Items())
            if (auto* wall = dynamic_cast<TWall*>(c))
                walls.push_back(wall);
        return walls;
    }

    TWalkDialogs Dialogs;
    TsvViewerForm* Form = nullptr;
};

// A print preview asked for from the menu while a measurement runs in the
// floor plan: the preview comes as a window of its own, over which the
// viewer's tools are out of reach; closed, it gives the viewer back with its
// measurement still running, its button down and nothing else on the
// drawing.
TEST_F(WalkJourneys, APreviewOverARunningMeasurementGivesTheViewerBackAsItWas)
{
    Open(House());
    ClickTab(Form->FloorPlanSheet);
    QAction* measure = ToolButton("ObjectMeasure");
    ASSERT_NE(measure, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([measure] { return measure->isEnabled(); }, test::kJourneyWaitMs));
    QTest::mouseClick(Main->ToolsBar->widgetForAction(measure), Qt::LeftButton);
    QCoreApplication::processEvents();
    TTool* tool = Form->GetToolStack()->GetTop();
    ASSERT_EQ(tool->ClassName(), std::string("TObjectMeasureTool"));
    const std::string prompt = Status();
    ASSERT_FALSE(prompt.empty());
    QTest::mouseMove(Form->PaintBox, Form->PaintBox->rect().center());

    ASSERT_TRUE(QTest::qWaitFor([this] { return Main->PreviewItem->isEnabled(); }, test::kJourneyWaitMs));
    Main->PreviewItem->trigger();
    QCoreApplication::processEvents();
    QMdiSubWindow* sub = Main->MdiArea()->activeSubWindow();
    ASSERT_NE(sub, nullptr);
    auto* preview = dynamic_cast<TprtPreviewForm*>(sub->widget());
    ASSERT_NE(preview, nullptr);
    EXPECT_GE(preview->PageCount(), 1);
    EXPECT_EQ(Main->ActiveViewerForm(), nullptr);
    ASSERT_TRUE(test::WaitForButtonUpdate(*Main));
    EXPECT_FALSE(measure->isEnabled());
    EXPECT_EQ(Status(), "");
    EXPECT_EQ(Dialogs.Messages, std::vector<std::string>{});

    sub->close();
    ASSERT_TRUE(QTest::qWaitFor([this] { return Main->ActiveViewerForm() == Form; }, test::kJourneyWaitMs));
    ASSERT_TRUE(test::WaitForButtonUpdate(*Main));
    EXPECT_EQ(Form->GetToolStack()->GetTop(), tool);
    EXPECT_TRUE(measure->isEnabled());
    EXPECT_TRUE(measure->isChecked());
    EXPECT_EQ(Status(), prompt);
    EXPECT_EQ(PropertySelection(), tool->GetSelectionList());
    EXPECT_EQ(test::PixelsUnlikeAWholeRedraw(*Form), 0);
}

// The viewer file of the house and the toothed floor as a user reads them:
// a wall of the floor plan is chosen by a click on it (the first and the
// last of the floor, one after the other), the walls' drop-down and
// "Eigenschaften" follow, and the wall view shows the wall chosen last.
TEST_F(WalkJourneys, AWallOfTheViewerFileAndOfTheToothedFloorIsChosenByAClick)
{
    for (const std::string& file : {HouseViewer(), Toothed()})
    {
        SCOPED_TRACE(file);
        Open(file);
        ClickTab(Form->FloorPlanSheet);
        const std::vector<TWall*> walls = Walls();
        ASSERT_GE(walls.size(), 2u);
        for (TWall* wall : {walls.front(), walls.back()})
        {
            SCOPED_TRACE(wall->Ident());
            QPoint at;
            ASSERT_TRUE(test::PointOver(*Form, wall, at));
            ClickAt(at);
            EXPECT_TRUE(wall->IsSelected());
            TSelectionList& selection = Form->GetDocumentNode()->SelectionList();
            EXPECT_EQ(selection.GetCount(), 1);
            EXPECT_TRUE(selection.Contains(wall));
            EXPECT_EQ(PropertySelection(), &selection);
            EXPECT_EQ(Main->WallComboBox->currentText().toStdString(), wall->Ident());
        }
        ClickTab(Form->WallSheet);
        EXPECT_EQ(test::IdentOf(Form->GetShownObject()), walls.back()->Ident());
        EXPECT_TRUE(test::WaitForPaintingSettled(*Form));
        EXPECT_EQ(Dialogs.Messages, std::vector<std::string>{});
        Main->CloseItem->trigger();
        ASSERT_TRUE(
            QTest::qWaitFor([this] { return Main->ActiveViewerForm() == nullptr; }, test::kJourneyWaitMs));
        Form = nullptr;
    }
}

// A wall combination marks its walls: a block's view draws the
// combinations of the walls it shows, though a combination's area reaches
// beyond the block, and none whose walls it leaves out, though the area
// lies on the block. Each block of the floor chosen in the drop-down.
TEST_F(WalkJourneys, EachBlockDrawsTheCombinationsOfTheWallsItShowsAndNoOther)
{
    Open(House());
    ClickTab(Form->FloorPlanSheet);
    std::vector<TcmbWallCombination*> combinations;
    for (TwObject* c : Floor()->GetChildren().Items())
        if (auto* combination = dynamic_cast<TcmbWallCombination*>(c))
            combinations.push_back(combination);
    ASSERT_EQ(combinations.size(), 2u);
    QStringList labels;
    for (int i = 0; i < Main->BlockComboBox->count(); ++i)
        labels << Main->BlockComboBox->itemText(i);
    ASSERT_GE(labels.size(), 3);
    // the whole floor, each block, and the whole floor again
    labels << QString();
    int shownWithoutAllWalls = 0, leftOut = 0;
    for (const QString& label : labels)
    {
        SCOPED_TRACE(label.toStdString());
        Choose(Main->BlockComboBox, label);
        ASSERT_TRUE(test::WaitForPaintingSettled(*Form));
        Tv2dViewManager& vm = *Form->GetViewManager();
        for (TcmbWallCombination* combination : combinations)
        {
            int drawnWalls = 0;
            for (int i = 0; i < combination->GetCount(); ++i)
                drawnWalls += test::Drawn(vm, combination->GetObject(i));
            SCOPED_TRACE(combination->GetWallNames());
            EXPECT_EQ(test::Drawn(vm, combination), drawnWalls > 0);
            shownWithoutAllWalls += drawnWalls > 0 && drawnWalls < combination->GetCount();
            leftOut += drawnWalls == 0;
        }
    }
    // the house has both cases: a block with one of a corner's two walls,
    // blocks without either
    EXPECT_GT(shownWithoutAllWalls, 0);
    EXPECT_GT(leftOut, 0);
}

} // namespace svwalks
