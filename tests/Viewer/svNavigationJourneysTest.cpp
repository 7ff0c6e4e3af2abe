// The ways a user looks around the floor plan of the sample house: the
// buttons a snap or pick step puts on the tool-option bar, what
// "Eigenschaften" shows after a click and after a rectangle, Escape with
// the selection tool. Every step goes through the real widgets (tool
// buttons, paint box, keyboard) with the mouse.

#include "svPickPoints.h"
#include "svProgramFixture.h"

#include "Blocks/blkPolygons.h"
#include "Controllers/ctrlTools.h"
#include "Model/modWall.h"
#include "Persistence/spFilers.h"
#include "Platform/pltDialogs.h"
#include "Platform/pltMainWindow.h"
#include "Platform/pltPropViewerFrame.h"
#include "Platform/pltPropertyView.h"
#include "Platform/pltViewerForm.h"
#include "Properties/propModel.h"
#include "Properties/propProviders.h"
#include "Properties/propSelection.h"
#include "Root/wElements.h"
#include "Root/wModel.h"
#include "Samples/smpSamples.h"
#include "Tools/tlPickTools.h"
#include "Tools/tlSelectionTool.h"
#include "Tools/tlToolSettings.h"
#include "Users/usrRights.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dViewManager.h"

#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace sy;

namespace svnavigation
{

// Answers every question with Yes.
struct TYesDialogs : IpltDialogs
{
    int ExecModal(QDialog& dialog) override
    {
        return qobject_cast<QMessageBox*>(&dialog) ? QMessageBox::Yes : 0;
    }
    void ShowMessage(QWidget*, const QString&, const QString&, bool) override {}
    QString GetOpenFileName(QWidget*, const QString&, const QString&) override { return {}; }
};

std::string HouseFile()
{
    static const std::string file =
        std::string("/tmp/sy-navigation-journeys-").append(std::to_string(::getpid())).append("/house.SYM");
    return file;
}

std::string IdentOf(TObject* o)
{
    auto* e = dynamic_cast<TwElement*>(o);
    return e ? e->Ident() : std::string(o ? o->ClassName() : "none");
}

class NavigationJourneys : public test::TsvProgramFixture
{
protected:
    static void SetUpTestSuite() { test::WriteSampleHouse(HouseFile()); }
    static void TearDownTestSuite() { test::RemoveJourneyHouse(HouseFile()); }

    void SetUp() override
    {
        StartProgram(Dialogs, {}, 1200, 800);
        QApplication::setActiveWindow(Main.get());
        ASSERT_TRUE(Main->OpenFile(HouseFile()));
        QCoreApplication::processEvents();
        Form = dynamic_cast<TsvViewerForm*>(Main->ActiveViewerForm());
        ASSERT_NE(Form, nullptr);
        QTabBar* bar = Form->ViewTabControl->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                          bar->tabRect(Form->ViewTabControl->indexOf(Form->FloorPlanSheet)).center());
        QCoreApplication::processEvents();
        ASSERT_EQ(Form->ViewTabControl->currentWidget(), Form->FloorPlanSheet);
    }

    // A click on the tool's button once the buttons, which follow the
    // window's state on a timer, have enabled it.
    void ClickTool(const char* name)
    {
        QAction* action = nullptr;
        for (QAction* a : Main->ToolsBar->actions())
            if (a->objectName() == QLatin1String(name))
                action = a;
        ASSERT_NE(action, nullptr) << name;
        ASSERT_TRUE(QTest::qWaitFor([action] { return action->isEnabled(); }, test::kJourneyWaitMs)) << name;
        QTest::mouseClick(Main->ToolsBar->widgetForAction(action), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    void ClickAt(QPoint at)
    {
        QTest::mouseMove(Form->PaintBox, at);
        QTest::mouseClick(Form->PaintBox, Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
    }
    // A rectangle dragged from one corner to the other.
    void Drag(QPoint from, QPoint to)
    {
        QTest::mouseMove(Form->PaintBox, from);
        QTest::mousePress(Form->PaintBox, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(Form->PaintBox, (from + to) / 2);
        QTest::mouseMove(Form->PaintBox, to);
        QTest::mouseRelease(Form->PaintBox, Qt::LeftButton, Qt::NoModifier, to);
        QCoreApplication::processEvents();
    }
    void PressOnDrawing(Qt::Key key)
    {
        Form->PaintBox->setFocus();
        QTest::keyClick(Form->PaintBox, key);
        QCoreApplication::processEvents();
    }
    // The device box of what the view draws for the object.
    QRect DrawnBox(TObject* object) { return test::DrawnBox(*Form, object); }
    TSelectionList& NodeSelection() { return Form->GetDocumentNode()->SelectionList(); }
    std::vector<std::string> Selected()
    {
        std::vector<std::string> s;
        for (int i = 0; i < NodeSelection().GetCount(); ++i)
            s.push_back(IdentOf(NodeSelection().GetItem(i)));
        return s;
    }
    // The items of the bar "ToolOptions", a separator as "|".
    std::vector<std::string> BarItems()
    {
        std::vector<std::string> items;
        for (QAction* a : Main->ToolOptionsBar->actions())
            items.push_back(a->isSeparator() ? std::string("|") : a->text().toStdString());
        return items;
    }
    // The block chosen in the drop-down, as a choice there does it; ""
    // shows the whole floor.
    void ChooseBlock(const char* label)
    {
        const int index = Main->BlockComboBox->findText(QString::fromUtf8(label));
        ASSERT_GE(index, 0) << label;
        Main->BlockComboBox->setCurrentIndex(index);
        emit Main->BlockComboBox->activated(index);
        QCoreApplication::processEvents();
    }
    bool Drawn(TObject* object) { return test::Drawn(*Form->GetViewManager(), object); }
    // The device point of a point of the drawing.
    QPoint DeviceAt(double x, double y)
    {
        int32_t dx = 0, dy = 0;
        Form->GetViewManager()->Canvas->WorldToDevice(x, y, dx, dy);
        return QPoint(dx, dy);
    }
    // The floor's child of that number (a wall) or label (a block).
    TwObject* Child(const std::string& name)
    {
        for (TwObject* c : Form->GetShownObject()->GetChildren().Items())
            if (auto* block = dynamic_cast<TblockPolygon*>(c);
                block ? block->GetLabel() == name : IdentOf(c) == name)
                return c;
        return nullptr;
    }
    bool PointOver(TObject* owner, QPoint& at) { return test::PointOver(*Form, owner, at); }
    // Whether "Eigenschaften" shows a wall's number: one wall's alone
    // (several walls have no single number).
    bool ShowsAWallNumber()
    {
        TPropertyGroupCategory* category = Main->PropertyFrame->View()->CurrentCategory();
        for (int i = 0; category && i < category->Groups().Count(); ++i)
            if (category->Groups().GetGroup(i)->Nodes().FindByKey("ID"))
                return true;
        return false;
    }

    TYesDialogs Dialogs;
    TsvViewerForm* Form = nullptr;
};

// The mode buttons of a snap or pick step stood on the bar "ToolOptions"
// out of order, the first mode ("Endpunkte fangen") last: the separator
// that begins their group counted as a button where the next one was put.
// Each step that showed them also left its separator on the bar.
TEST_F(NavigationJourneys, TheModeButtonsStandInModeOrderAndGoWithTheirStep)
{
    // mode 5 ("Fußpunkte fangen") needs a point to drop a perpendicular
    // from: the first step has none
    const std::vector<std::string> snapModes = {"|",
                                                "Endpunkte fangen",
                                                "Schnittpunkte fangen",
                                                "Mittelpunkte fangen",
                                                "Rasterpunkte fangen",
                                                "Freie Punkte fangen",
                                                "Linien fangen"};
    const std::vector<std::string> pickModes = {"|",
                                                "Endpunkte fangen",
                                                "Schnittpunkte fangen",
                                                "Mittelpunkte fangen",
                                                "Punkte auf Kanten fangen",
                                                "Linien fangen"};
    struct TCase
    {
        const char* Tool;
        const std::vector<std::string>& Front;
    } cases[] = {
        {"AngleMeasure", snapModes},
        {"ObjectMeasure", pickModes},
    };
    const std::vector<std::string> idle = BarItems();
    // each tool twice: what one showing leaves must not show the next time
    for (int round = 0; round < 2; ++round)
        for (const TCase& c : cases)
        {
            SCOPED_TRACE(std::string(c.Tool) + (round ? ", again" : ""));
            ClickTool(c.Tool);
            const std::vector<std::string> items = BarItems();
            ASSERT_GE(items.size(), c.Front.size());
            EXPECT_EQ(std::vector<std::string>(items.begin(), items.begin() + c.Front.size()), c.Front);
            // Escape, answered Yes, ends the tool and takes its buttons off
            PressOnDrawing(Qt::Key_Escape);
            ASSERT_NE(dynamic_cast<TSelectionTool*>(Form->GetToolStack()->GetTop()), nullptr);
            EXPECT_EQ(BarItems(), idle);
        }
}

// A rectangle dragged over the floor plan with a block chosen selected the
// walls the block hides (W8 with Block 1), and "Eigenschaften" showed them:
// the edges and corners of a hidden wall were still there to be found.
// What a rectangle selects is what the view shows; "Eigenschaften" follows
// every selection.
TEST_F(NavigationJourneys, ARectangleSelectsWhatTheViewShowsAndEigenschaftenFollows)
{
    TwObject* w8 = Child("W8");
    ASSERT_NE(w8, nullptr);
    struct TCase
    {
        const char* Name;
        const char* Block;
        // clicked before the rectangle: the selection "Eigenschaften" showed
        const char* Before;
    } cases[] = {
        {"Block 1, the whole window", "Block 1", "W12"},
        {"the whole floor, the whole window", "", "W8"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        ChooseBlock(c.Block);
        const bool blockHidesW8 = *c.Block != 0;
        ASSERT_EQ(Drawn(w8), !blockHidesW8);
        // a click on the wall shows it alone
        TwObject* before = Child(c.Before);
        ASSERT_NE(before, nullptr);
        QPoint at;
        ASSERT_TRUE(PointOver(before, at));
        ClickAt(at);
        ASSERT_EQ(Selected(), std::vector<std::string>{c.Before});
        ASSERT_TRUE(ShowsAWallNumber());

        // the walls the block hides before the rectangle
        std::vector<TObject*> hidden;
        for (TwObject* child : Form->GetShownObject()->GetChildren().Items())
            if (dynamic_cast<TWall*>(child) && !Drawn(child))
                hidden.push_back(child);
        EXPECT_EQ(hidden.empty(), !blockHidesW8);
        Drag(QPoint(3, 3), QPoint(Form->PaintBox->width() - 3, Form->PaintBox->height() - 3));
        std::vector<std::string> hiddenSelected;
        for (TObject* o : hidden)
            if (NodeSelection().Contains(o))
                hiddenSelected.push_back(IdentOf(o));
        EXPECT_EQ(hiddenSelected, std::vector<std::string>{});
        EXPECT_EQ(NodeSelection().Contains(w8), !blockHidesW8);
        EXPECT_GT(NodeSelection().GetCount(), 1);
        // several walls are shown merged: no single number
        EXPECT_EQ(Main->PropertyFrame->View()->GetProvider()->GetSelectionList(), &NodeSelection());
        EXPECT_FALSE(ShowsAWallNumber());
    }
}

// Objects a block's view hid came back: with W8 and "Innen EG" selected by
// a rectangle before "Block 1" was chosen, a click on W12 deselected them
// and drew W1, the outlines of "Innen EG" and "Außenwände EG" and W8's end
// in the block's view again, and a rectangle then selected the W8 stub. What
// the block leaves out stays out through selections, zooms and repaints.
TEST_F(NavigationJourneys, WhatABlockLeavesOutStaysOutThroughSelectionsAndRepaints)
{
    TwObject* w8 = Child("W8");
    TwObject* inner = Child("Innen EG");
    TwObject* w12 = Child("W12");
    ASSERT_TRUE(w8 && inner && w12);
    std::vector<std::pair<std::string, TwObject*>> offBlock;
    for (const char* name : {"W8", "Innen EG", "W1", "Außenwände EG", "W7"})
    {
        offBlock.emplace_back(name, Child(name));
        ASSERT_NE(offBlock.back().second, nullptr) << name;
    }
    // the whole floor: a rectangle over W8 and the east edge of "Innen EG"
    ASSERT_TRUE(Drawn(w8));
    Drag(DeviceAt(7.97, 2.9), DeviceAt(8.13, 5.9));
    ASSERT_TRUE(NodeSelection().Contains(w8));
    ASSERT_TRUE(NodeSelection().Contains(inner));

    ChooseBlock("Block 1");
    const auto drawnOffBlock = [&]
    {
        std::vector<std::string> drawn;
        for (const auto& [name, o] : offBlock)
            if (Drawn(o))
                drawn.push_back(name);
        return drawn;
    };
    EXPECT_EQ(drawnOffBlock(), std::vector<std::string>{});
    QPoint at;
    ASSERT_TRUE(PointOver(w12, at));
    ClickAt(at);
    ASSERT_EQ(Selected(), std::vector<std::string>{"W12"});
    EXPECT_EQ(drawnOffBlock(), std::vector<std::string>{}) << "after the click on W12";
    // nothing left out is there to be selected
    Drag(QPoint(3, 3), QPoint(Form->PaintBox->width() - 3, Form->PaintBox->height() - 3));
    ASSERT_GT(NodeSelection().GetCount(), 1);
    for (const auto& [name, o] : offBlock)
        EXPECT_FALSE(NodeSelection().Contains(o)) << name;
    EXPECT_EQ(drawnOffBlock(), std::vector<std::string>{}) << "after the rectangle";

    // a zoom with the wheel and a redraw of the whole view
    const QPoint middle(Form->PaintBox->width() / 2, Form->PaintBox->height() / 2);
    QWheelEvent wheel(middle, Form->PaintBox->mapToGlobal(middle), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Form->PaintBox, &wheel);
    QCoreApplication::processEvents();
    Form->RedrawView();
    EXPECT_EQ(drawnOffBlock(), std::vector<std::string>{}) << "after a zoom and a redraw";

    // the whole floor shows everything again
    ChooseBlock("");
    for (const auto& [name, o] : offBlock)
        EXPECT_TRUE(Drawn(o)) << name;
}

// The pan-zoom drag zoomed without a sign of how far it went; once the
// line from the press to the mouse was drawn, the scale check that follows
// a pause in the painting drew the view over it while the button was still
// held.
TEST_F(NavigationJourneys, APanZoomDragKeepsItsLineWhileTheButtonIsHeld)
{
    // a window wide enough for every button of the bar
    Main->resize(1700, 800);
    QCoreApplication::processEvents();
    ClickTool("PanZoomTool");
    ASSERT_EQ(Form->GetToolStack()->GetTop()->ClassName(), std::string("TPanZoomTool"));
    const QPoint press(Form->PaintBox->width() / 2, Form->PaintBox->height() / 2);
    const QPoint to = press + QPoint(0, 60);
    const std::vector<double> before = test::ViewPlace(*Form);
    QTest::mouseMove(Form->PaintBox, press);
    QTest::mousePress(Form->PaintBox, Qt::LeftButton, Qt::NoModifier, press);
    QTest::mouseMove(Form->PaintBox, press + QPoint(0, 30));
    QTest::mouseMove(Form->PaintBox, to);
    // the pause: the scale check runs
    ASSERT_TRUE(test::WaitForTimer(*Form, "ScaleCheck"));
    EXPECT_NE(test::ViewPlace(*Form), before);
    // the line's pixels between its ends, in the line's grey
    const QImage& shown = Form->PaintBox->Backing();
    int grey = 0;
    for (int y = press.y() + 8; y <= to.y() - 8; ++y)
        grey += shown.pixel(press.x(), y) == qRgb(128, 128, 128);
    EXPECT_EQ(grey, to.y() - press.y() - 15);
    QTest::mouseRelease(Form->PaintBox, Qt::LeftButton, Qt::NoModifier, to);
    ASSERT_TRUE(test::WaitForPaintingSettled(*Form));
    // the drag ends with the view drawn whole, the line gone
    EXPECT_EQ(test::PixelsUnlikeAWholeRedraw(*Form), 0);
}

} // namespace svnavigation
