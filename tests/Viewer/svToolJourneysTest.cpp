// The ways a user walks through the window with the tools: the sample house
// opened through the program's main window, a tab clicked, a tool started
// from its button on the bar "Bearbeiten", and the keyboard and the mouse
// sent to the real widgets, wherever the focus happens to be.

#include "svProgramFixture.h"

#include "Controllers/ctrlTools.h"
#include "Framework/UpdateManager.h"
#include "Platform/Tools/pltToolSeams.h"
#include "Platform/pltViewerForm.h"
#include "Platform/pltWidgetCanvas.h"
#include "Samples/smpSamples.h"
#include "Tools/tlConstraintBuilders.h"
#include "Tools/tlMeasureTools.h"
#include "Tools/tlPickTools.h"
#include "Tools/tlSelectionTool.h"
#include "Tools/tlStateTools.h"
#include "Tools/tlToolSettings.h"
#include "Tools/tlZoomTools.h"
#include "Users/usrRights.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dViewManager.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <deque>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

using namespace sy;

namespace journeys
{

constexpr const char* kQuestion = "Wollen Sie das aktive Werkzeug wirklich beenden?";

// The user at the message boxes: notes every question and answers it with
// the next reply given (No when none is left).
struct TUser : IpltDialogs
{
    std::vector<std::string> Questions;
    std::deque<int> Replies;
    int ExecModal(QDialog& dialog) override
    {
        auto* box = qobject_cast<QMessageBox*>(&dialog);
        if (!box)
            return 0;
        Questions.push_back(box->text().toStdString());
        if (Replies.empty())
            return QMessageBox::No;
        const int reply = Replies.front();
        Replies.pop_front();
        return reply;
    }
    void ShowMessage(QWidget*, const QString&, const QString& text, bool) override
    {
        Questions.push_back("message: " + text.toStdString());
        // as the message box does while it is open
        if (BoxTakesTheKeyboard)
        {
            BoxTakesTheKeyboard->setFocus(Qt::ActiveWindowFocusReason);
            QCoreApplication::processEvents();
        }
    }
    QWidget* BoxTakesTheKeyboard = nullptr;
    QString GetOpenFileName(QWidget*, const QString&, const QString&) override { return {}; }
};

struct TBeeps final : ItlBeep
{
    virtual ~TBeeps() = default;
    int Count = 0;
    void Beep() override { ++Count; }
};

// A tool that notes every key it is given, by the road it came: as an
// option key while pressed ("option"), as a possible shortcut ("shortcut"),
// as a key down or a key up.
class TKeyNotingTool : public TTool
{
    SY_CLASS(TKeyNotingTool, TTool)
public:
    using TTool::TTool;
    void HandleOption(TObject*, int& key, bool isDown, bool&, TShiftState) override
    {
        Notes.push_back((isDown ? "option " : "shortcut ") + std::to_string(key));
    }
    void KeyDown(TObject*, int& key, TShiftState) override { Notes.push_back("down " + std::to_string(key)); }
    void KeyUp(TObject*, int& key, TShiftState) override { Notes.push_back("up " + std::to_string(key)); }
    std::vector<std::string> Notes;
};

std::string HouseFile()
{
    static const std::string file =
        std::string("/tmp/sy-tool-journeys-").append(std::to_string(::getpid())).append("/house.SYM");
    return file;
}

// The constructions of the snap steps' context menus: the key that starts
// one, the caption of its control on the tool options and the picks that
// make it whole.
struct TConstruction
{
    char Key;
    const char* Control;
    int Picks;
};
constexpr TConstruction kConstructions[] = {{'A', "Absta&nd", 1},
                                            {'Z', "Zwangsgerade konstruieren", 2},
                                            {'S', "Schnittpunktkonstruktion", 4},
                                            {'L', "Lotpunktkonstruktion", 3}};

const TConstruction& ConstructionOf(char key)
{
    for (const TConstruction& c : kConstructions)
        if (c.Key == key)
            return c;
    ADD_FAILURE() << "no construction " << key;
    return kConstructions[0];
}

class ToolJourneys : public test::TsvProgramFixture
{
protected:
    static void SetUpTestSuite() { test::WriteSampleHouse(HouseFile()); }
    static void TearDownTestSuite() { test::RemoveJourneyHouse(HouseFile()); }

    void SetUp() override
    {
        StartProgram(User, [this] { PreviousBeep = SetToolBeep(&Beeps); });
        QApplication::setActiveWindow(Main.get());
        ASSERT_TRUE(Main->OpenFile(HouseFile()));
        QCoreApplication::processEvents();
        Form = dynamic_cast<TsvViewerForm*>(Main->ActiveViewerForm());
        ASSERT_NE(Form, nullptr);
    }
    void TearDown() override
    {
        SetToolBeep(PreviousBeep);
        TsvProgramFixture::TearDown();
    }

    // A click on the tab that shows the sheet; the wall view shows W1.
    void ClickTab(QWidget* sheet)
    {
        Picked.clear();
        QTabBar* bar = Form->ViewTabControl->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier,
                          bar->tabRect(Form->ViewTabControl->indexOf(sheet)).center());
        if (sheet == Form->WallSheet)
        {
            const int w1 = Main->WallComboBox->findText("W1");
            Main->WallComboBox->setCurrentIndex(w1);
            emit Main->WallComboBox->activated(w1);
        }
        // the buttons follow their actions while the program is idle: the
        // measuring tools' in a view of the drawing, "Höhen messen" in the
        // wall view only
        const bool drawing = sheet == Form->FloorPlanSheet || sheet == Form->WallSheet;
        QAction* measure = Button("ObjectMeasure");
        QAction* level = Button("LevelMeasureTool");
        ASSERT_TRUE(WaitFor(
            [&]
            { return measure->isEnabled() == drawing && level->isEnabled() == (sheet == Form->WallSheet); }))
            << "the tool buttons did not follow the tab";
    }
    // Waits, with a deadline, until what the journey checks holds.
    template <class F> static bool WaitFor(F condition)
    {
        return QTest::qWaitFor(condition, test::kJourneyWaitMs);
    }
    QAction* Button(const char* name) const
    {
        for (QAction* a : Main->ToolsBar->actions())
            if (a->objectName() == name)
                return a;
        return nullptr;
    }
    void ClickButton(QAction* action)
    {
        QTest::mouseClick(Main->ToolsBar->widgetForAction(action), Qt::LeftButton);
    }
    // The key as the keyboard gives it: to the main window's focus widget
    // (also while the program knows no active window).
    void Press(Qt::Key key)
    {
        QWidget* focus = Main->focusWidget();
        ASSERT_NE(focus, nullptr);
        QTest::keyClick(focus, key);
    }
    static void Focus(QWidget* widget)
    {
        widget->setFocus();
        QCoreApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), widget);
    }
    TTool* Top() const { return Form->GetToolStack()->GetTop(); }
    // Moves the mouse over the drawing until the tool's step has something
    // under the cursor to pick; false when nothing in the drawing snaps.
    // With `fresh`, only a point that no pick of this journey took (two
    // picks of one point make no line).
    bool MoveUntilSnapped(QPoint& at, bool fresh = false)
    {
        auto* tool = dynamic_cast<TStateTool*>(Top());
        auto* step = tool ? dynamic_cast<TGeoPickTool*>(tool->CurrentSubTool()) : nullptr;
        if (!step)
            return false;
        for (int y = 10; y < Form->PaintBox->height() - 10; y += 13)
            for (int x = 10; x < Form->PaintBox->width() - 10; x += 13)
            {
                QTest::mouseMove(Form->PaintBox, QPoint(x, y));
                double px = 0, py = 0;
                if (!step->GetCandidate())
                    continue;
                if (fresh && step->GetCurrentPoint(px, py) &&
                    std::any_of(Picked.begin(), Picked.end(),
                                [&](const std::pair<double, double>& p)
                                { return std::hypot(p.first - px, p.second - py) < 0.05; }))
                    continue;
                at = QPoint(x, y);
                return true;
            }
        return false;
    }
    std::string Status() const { return Main->StatusPanels[2]->text().toStdString(); }
    // The snapped coordinates the tools show.
    std::string Coordinates() const { return Main->StatusPanels[3]->text().toStdString(); }
    // Whether the status panel shows its text whole.
    bool ShowsWhole(int panel) const
    {
        QLabel* label = Main->StatusPanels[static_cast<size_t>(panel)];
        return QFontMetrics(label->font()).horizontalAdvance(label->text()) <= label->contentsRect().width();
    }
    // A point of the drawing where nothing lies that a click could pick.
    bool EmptyPoint(QPoint& at)
    {
        Tv2dViewManager* vm = Form->GetViewManager();
        for (int y = Form->PaintBox->height() - 20; y > 20; y -= 17)
            for (int x = Form->PaintBox->width() - 20; x > 20; x -= 17)
            {
                TtlPickQuery q(8191, vm->Canvas);
                q.SetPoint(x, y, 3 * TtlToolSettings::Get().GetPickRadius());
                vm->RunQuery(q);
                if (q.Candidates.Count() == 0)
                {
                    at = QPoint(x, y);
                    return true;
                }
            }
        return false;
    }
    // What the tools show on the drawing: their objects on top of it.
    int ToolFeedback() const { return Form->GetViewManager()->DisplayList.GetViewList(4).Count(); }
    // Where the drawing begins in the main window.
    int DrawingTop() const { return Form->PaintBox->mapTo(Main.get(), QPoint(0, 0)).y(); }
    // A widget of the bar "ToolOptions" that the bar shows, not one of
    // those it keeps behind its overflow button.
    bool InSight(QWidget* widget) const
    {
        QToolBar* bar = Main->ToolOptionsBar;
        return widget->isVisibleTo(Main.get()) && bar->isVisible() &&
               bar->rect().contains(QRect(widget->mapTo(bar, QPoint(0, 0)), widget->size()));
    }
    QList<QLineEdit*> DistanceEdits() const
    {
        return Main->ToolOptionsBar->findChildren<QLineEdit*>("Absta&nd");
    }
    // The controls of the tool options that carry the caption.
    int Controls(const std::string& caption) const
    {
        int count = 0;
        for (QAction* a : Main->ToolOptionsBar->actions())
            count += a->text().toStdString() == caption;
        return count;
    }
    // Picks points with the running tool: moves until something snaps and
    // clicks there.
    void Pick(int count)
    {
        for (int i = 0; i < count; ++i)
        {
            QPoint at;
            ASSERT_TRUE(MoveUntilSnapped(at, true));
            auto* tool = dynamic_cast<TStateTool*>(Top());
            double x = 0, y = 0;
            if (tool && tool->CurrentSubTool() && tool->CurrentSubTool()->GetCurrentPoint(x, y))
                Picked.emplace_back(x, y);
            ClickAt(at);
        }
    }
    // The points the journey picked, each once.
    std::vector<std::pair<double, double>> Picked;
    // A drag across the middle of the drawing with the left button.
    void Drag()
    {
        const QPoint from(Form->PaintBox->width() / 2, Form->PaintBox->height() / 2);
        const QPoint to = from + QPoint(60, 40);
        QTest::mouseMove(Form->PaintBox, from);
        QTest::mousePress(Form->PaintBox, Qt::LeftButton, Qt::NoModifier, from);
        QTest::mouseMove(Form->PaintBox, from + QPoint(30, 20));
        QTest::mouseMove(Form->PaintBox, to);
        QTest::mouseRelease(Form->PaintBox, Qt::LeftButton, Qt::NoModifier, to);
        QCoreApplication::processEvents();
    }
    void ClickAt(QPoint at)
    {
        QTest::mouseMove(Form->PaintBox, at);
        QTest::mouseClick(Form->PaintBox, Qt::LeftButton, Qt::NoModifier, at);
        QCoreApplication::processEvents();
    }

    TUser User;
    TBeeps Beeps;
    ItlBeep* PreviousBeep = nullptr;
    TsvViewerForm* Form = nullptr;
};

// Escape and Enter never reached a running tool: Qt's codes of the keys
// went to the tools unchanged, and only while the drawing had the focus.
TEST_F(ToolJourneys, EscapeAsksBeforeEndingAToolAndEnterConfirmsItsStep)
{
    enum TFocus
    {
        // where the click on the tab left it: the site tree had it and
        // went with its tab
        AsLeft,
        Drawing,
        TabBar,
        // the window's frame in the main window, where the window system
        // leaves the focus when the focused widget goes with its tab
        Frame
    };
    struct TJourney
    {
        const char* Button;
        const char* Tool;
        bool WallView;
        TFocus Focus;
        // a click on something in the drawing before the keys: a step done
        bool ClickFirst;
        const char* Prompt;
    };
    const TJourney journeys[] = {
        {"ObjectMeasure", "TObjectMeasureTool", false, AsLeft, false, "1. Punkt oder Linie wählen"},
        {"ObjectMeasure", "TObjectMeasureTool", false, Frame, false, "1. Punkt oder Linie wählen"},
        {"ObjectMeasure", "TObjectMeasureTool", false, TabBar, true, "2. Punkt oder Linie wählen"},
        {"ObjectMeasure", "TObjectMeasureTool", true, TabBar, true, "2. Punkt oder Linie wählen"},
        {"AngleMeasure", "TAngleMeasureTool", false, Drawing, true, "Punkt auf 1. Schenkel bestimmen"},
        {"AngleMeasure", "TAngleMeasureTool", false, TabBar, false, "Angelpunkt bestimmen"},
        {"AngleMeasure", "TAngleMeasureTool", true, Drawing, true, "Punkt auf 1. Schenkel bestimmen"},
        {"LevelMeasureTool", "TLevelMeasureTool", true, Drawing, false, "Punkt bestimmen"},
        {"LevelMeasureTool", "TLevelMeasureTool", true, TabBar, false, "Punkt bestimmen"},
    };
    for (const TJourney& j : journeys)
    {
        const char* const focused[] = {", focus as left", ", drawing focused", ", tab bar focused",
                                       ", frame focused"};
        SCOPED_TRACE(std::string(j.Button) + (j.WallView ? " in the wall view" : " in the floor plan") +
                     focused[j.Focus]);
        ClickTab(j.WallView ? Form->WallSheet : Form->FloorPlanSheet);
        QAction* button = Button(j.Button);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        ClickButton(button);
        TTool* tool = Top();
        ASSERT_EQ(std::string(tool->ClassName()), j.Tool);
        QPoint at;
        ASSERT_TRUE(MoveUntilSnapped(at));
        if (j.ClickFirst)
            QTest::mouseClick(Form->PaintBox, Qt::LeftButton, Qt::NoModifier, at);
        if (j.Focus == Drawing)
            Focus(Form->PaintBox);
        else if (j.Focus == TabBar)
            Focus(Form->ViewTabControl->tabBar());
        else if (j.Focus == Frame)
            Focus(Form->parentWidget());
        EXPECT_EQ(Status(), j.Prompt);

        // Escape answered No: the tool goes on at its step
        User.Questions.clear();
        User.Replies = {QMessageBox::No};
        Press(Qt::Key_Escape);
        EXPECT_EQ(User.Questions, std::vector<std::string>{kQuestion});
        EXPECT_EQ(Top(), tool);
        EXPECT_EQ(Status(), j.Prompt);
        // the box closed, the window system may not tell the main window
        // that it is active again: the keys still come to its focus widget
        QApplication::setActiveWindow(nullptr);

        // Enter confirms the step, which cannot finish before its pick: a beep
        const int beeps = Beeps.Count;
        Press(Qt::Key_Return);
        EXPECT_EQ(Beeps.Count, beeps + 1);
        Press(Qt::Key_Enter);
        EXPECT_EQ(Beeps.Count, beeps + 2) << "the keypad's Enter";
        EXPECT_EQ(Top(), tool);
        EXPECT_EQ(User.Questions.size(), 1u);

        // Escape answered Yes ends the tool; its button does not start another
        User.Replies = {QMessageBox::Yes};
        Press(Qt::Key_Escape);
        EXPECT_EQ(User.Questions.size(), 2u);
        EXPECT_NE(dynamic_cast<TSelectionTool*>(Top()), nullptr);
        EXPECT_EQ(Status(), "Objekt oder Griff wählen");
        EXPECT_TRUE(WaitFor([button] { return !button->isChecked(); }));
        EXPECT_NE(dynamic_cast<TSelectionTool*>(Top()), nullptr);
        QApplication::setActiveWindow(Main.get());
    }
}

// With the site tree focused the window's tool got no key, and keys the
// tools took still have to reach the tree.
TEST_F(ToolJourneys, TheSiteTreesKeysGoToTheToolFirstAndThenToTheTree)
{
    ASSERT_EQ(Form->ViewTabControl->currentWidget(), Form->FileInfoSheet);
    Focus(Form->SiteTreeView);
    auto* waiting = dynamic_cast<TSelectionTool*>(Top());
    ASSERT_NE(waiting, nullptr);
    // marks the waiting tool, so that a fresh one can be told from it
    waiting->CurrentSubTool()->SetPrompt("alt");
    // Escape ends the selection tool without a question; the window starts a fresh one
    Press(Qt::Key_Escape);
    EXPECT_TRUE(User.Questions.empty());
    ASSERT_NE(dynamic_cast<TSelectionTool*>(Top()), nullptr);
    std::string text;
    Form->GetToolStack()->GetStateText(text);
    EXPECT_EQ(text, "Objekt oder Griff wählen");
    // the tree goes on reading the keys the tools did not use up
    QTreeWidgetItem* site = Form->SiteTreeView->topLevelItem(0);
    ASSERT_EQ(Form->SiteTreeView->currentItem(), site->child(0));
    Press(Qt::Key_Down);
    EXPECT_EQ(Form->SiteTreeView->currentItem(), site->child(1));
    EXPECT_EQ(Main->FloorComboBox->currentText(), "OG");
}

// Every key the tools know by a code reached them with Qt's code instead
// (Escape as 0x01000000), on every road from the keyboard to the tools.
// (The keys of menu items, F1 and F5 to F8, Page Up and Page Down, reach
// the tools as possible shortcuts only, as the menus take them then.)
TEST_F(ToolJourneys, EveryKeyTheToolsKnowReachesThemWithItsCode)
{
    ClickTab(Form->FloorPlanSheet);
    TToolStack* stack = Form->GetToolStack();
    stack->Push(TTool::Create<TKeyNotingTool>(stack));
    auto* tool = dynamic_cast<TKeyNotingTool*>(stack->GetTop());
    ASSERT_NE(tool, nullptr);
    struct TKey
    {
        const char* Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        int Code; // 0: the tools do not know the key
    };
    const TKey keys[] = {
        {"Return", Qt::Key_Return, Qt::NoModifier, 13},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, 13},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, 27},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, 46},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, 8},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, 9},
        {"Left", Qt::Key_Left, Qt::NoModifier, 37},
        {"Up", Qt::Key_Up, Qt::NoModifier, 38},
        {"Right", Qt::Key_Right, Qt::NoModifier, 39},
        {"Down", Qt::Key_Down, Qt::NoModifier, 40},
        {"Home", Qt::Key_Home, Qt::NoModifier, 36},
        {"End", Qt::Key_End, Qt::NoModifier, 35},
        {"Insert", Qt::Key_Insert, Qt::NoModifier, 45},
        {"F2", Qt::Key_F2, Qt::NoModifier, 113},
        {"F4", Qt::Key_F4, Qt::NoModifier, 115},
        {"F12", Qt::Key_F12, Qt::NoModifier, 123},
        {"Shift", Qt::Key_Shift, Qt::NoModifier, 16},
        {"Control", Qt::Key_Control, Qt::NoModifier, 17},
        {"Alt", Qt::Key_Alt, Qt::NoModifier, 18},
        {"A", Qt::Key_A, Qt::NoModifier, 'A'},
        {"Z", Qt::Key_Z, Qt::NoModifier, 'Z'},
        {"0", Qt::Key_0, Qt::NoModifier, '0'},
        {"keypad 7", Qt::Key_7, Qt::KeypadModifier, '7'},
        {"plus", Qt::Key_Plus, Qt::NoModifier, 0},
    };
    for (QWidget* focus : {static_cast<QWidget*>(Form->PaintBox), static_cast<QWidget*>(Form->ViewTabControl->tabBar())})
        for (const TKey& k : keys)
        {
            SCOPED_TRACE(std::string(k.Name) + (focus == Form->PaintBox ? " in the drawing" : " on the tab bar"));
            // keys that move the focus or the tab, and Alt, which the menu
            // bar takes once a widget let it pass, are left to the drawing
            if (focus != Form->PaintBox && (k.Key == Qt::Key_Tab || k.Key == Qt::Key_Left || k.Key == Qt::Key_Right ||
                                            k.Key == Qt::Key_Home || k.Key == Qt::Key_End || k.Key == Qt::Key_Alt))
                continue;
            Focus(focus);
            tool->Notes.clear();
            QTest::keyClick(focus, k.Key, k.Modifiers);
            const std::string code = std::to_string(k.Code);
            const std::vector<std::string> expected =
                k.Code ? std::vector<std::string>{"shortcut " + code, "option " + code, "down " + code, "up " + code}
                       : std::vector<std::string>{};
            EXPECT_EQ(tool->Notes, expected);
            ASSERT_EQ(Top(), tool);
        }
}

// An ended tool left things behind: the thick red mark of the last
// candidate and the snap square stayed on the drawing after "Objektabstände
// messen" was ended, until something else drew over them; the coordinates of
// "Höhen messen" stayed in the status bar after a change of tab ended it, in
// the 3D view and the file information for good.
TEST_F(ToolJourneys, AnEndedToolLeavesNothingOnTheDrawingNorInTheStatusBar)
{
    enum TEnd
    {
        EscapeAnsweredYes,
        ItsOwnButton,
        TabTo3D,
        TabToFileInformation,
        // the window closed: the last journey
        CloseTheWindow
    };
    struct TJourney
    {
        const char* Button;
        bool WallView;
        // the tool shows the snapped point's coordinates
        bool Coordinates;
        TEnd End;
    };
    const TJourney journeys[] = {
        {"ObjectMeasure", false, false, EscapeAnsweredYes},
        {"ObjectMeasure", false, false, ItsOwnButton},
        {"ObjectMeasure", true, false, EscapeAnsweredYes},
        {"AngleMeasure", false, true, EscapeAnsweredYes},
        {"AngleMeasure", true, true, ItsOwnButton},
        {"LevelMeasureTool", true, true, TabTo3D},
        {"LevelMeasureTool", true, true, TabToFileInformation},
        {"LevelMeasureTool", true, true, ItsOwnButton},
        {"LevelMeasureTool", true, true, CloseTheWindow},
    };
    const char* const ends[] = {", Escape answered Yes", ", its own button", ", the 3D tab",
                                ", the file information", ", the window closed"};
    for (const TJourney& j : journeys)
    {
        SCOPED_TRACE(std::string(j.Button) + (j.WallView ? " in the wall view" : " in the floor plan") +
                     ends[j.End]);
        ASSERT_NE(Form, nullptr) << "a journey after the window closed";
        ClickTab(j.WallView ? Form->WallSheet : Form->FloorPlanSheet);
        ASSERT_EQ(Coordinates(), "");
        QAction* button = Button(j.Button);
        ASSERT_NE(button, nullptr);
        ClickButton(button);
        QPoint at;
        ASSERT_TRUE(MoveUntilSnapped(at));
        if (j.Coordinates)
        {
            EXPECT_NE(Coordinates().find("[x="), std::string::npos) << Coordinates();
        }
        switch (j.End)
        {
        case EscapeAnsweredYes:
            Focus(Form->PaintBox);
            User.Replies = {QMessageBox::Yes};
            Press(Qt::Key_Escape);
            break;
        case ItsOwnButton:
            ClickButton(button);
            break;
        case TabTo3D:
            ClickTab(Form->View3DSheet);
            break;
        case TabToFileInformation:
            ClickTab(Form->FileInfoSheet);
            break;
        case CloseTheWindow:
        {
            const QPointer<TsvViewerForm> window(Form);
            QTest::mouseClick(Main->FileBar->widgetForAction(Main->CloseItem), Qt::LeftButton);
            ASSERT_TRUE(QTest::qWaitFor([&window] { return window.isNull(); }, test::kJourneyWaitMs));
            Form = nullptr;
            EXPECT_EQ(Status(), "");
            EXPECT_EQ(Coordinates(), "");
            continue;
        }
        }
        // what the user sees once the window is idle again
        QCoreApplication::processEvents();
        EXPECT_NE(dynamic_cast<TSelectionTool*>(Top()), nullptr) << Top()->ClassName();
        EXPECT_EQ(Coordinates(), "");
        if (j.End == EscapeAnsweredYes || j.End == ItsOwnButton)
        {
            EXPECT_EQ(test::PixelsUnlikeAWholeRedraw(*Form), 0);
        }
        else
        {
            // and back in a view, where the window shows what it shows
            ClickTab(Form->FloorPlanSheet);
            EXPECT_EQ(Coordinates(), "");
        }
    }
}

// Window zoom, which runs until it is stopped, could be left only by its
// own button: Escape did nothing, and a click on "Objektauswahl" put the
// selection tool above it for one click, after which the next click on
// empty paper zoomed again. Its prompt was cut short in the status bar
// ("Rahmen aufziel").
TEST_F(ToolJourneys, WindowZoomIsLeftByEscapeAndByAnotherToolsButton)
{
    // a window wide enough for every button of the bar
    Main->resize(1700, 800);
    ClickTab(Form->FloorPlanSheet);
    enum TLeave
    {
        Escape,
        SelectionButton,
        PanButtonThenEscape,
        // zoomed while a measurement runs: the measurement goes on
        EscapeOverAMeasurement
    };
    const char* const names[] = {"Escape", "the selection button", "the pan button, then Escape",
                                 "Escape over a running measurement"};
    for (TLeave leave : {Escape, SelectionButton, PanButtonThenEscape, EscapeOverAMeasurement})
    {
        SCOPED_TRACE(names[leave]);
        User.Questions.clear();
        QPoint empty;
        ASSERT_TRUE(EmptyPoint(empty));
        TTool* measuring = nullptr;
        if (leave == EscapeOverAMeasurement)
        {
            ClickButton(Button("ObjectMeasure"));
            measuring = Top();
            ASSERT_EQ(std::string(measuring->ClassName()), "TObjectMeasureTool");
        }
        const std::vector<double> place = test::ViewPlace(*Form);
        QAction* zoom = Button("WindowZoomTool");
        ASSERT_NE(zoom, nullptr);
        ASSERT_TRUE(Main->ToolsBar->widgetForAction(zoom)->isVisible());
        ClickButton(zoom);
        ASSERT_NE(dynamic_cast<TWindowZoomTool*>(Top()), nullptr);
        EXPECT_EQ(Status(), "Fensterzoom: Klicken und Rahmen aufziehen");
        EXPECT_TRUE(ShowsWhole(2)) << Main->StatusPanels[2]->width();
        switch (leave)
        {
        case Escape:
        case EscapeOverAMeasurement:
            Focus(Form->PaintBox);
            Press(Qt::Key_Escape);
            break;
        case SelectionButton:
            ClickButton(Button("SelectionTool"));
            ASSERT_NE(dynamic_cast<TSelectionTool*>(Top()), nullptr);
            // the selection tool's gesture: a click on empty paper
            ClickAt(empty);
            break;
        case PanButtonThenEscape:
            ClickButton(Button("PanTool"));
            ASSERT_NE(dynamic_cast<TPanTool*>(Top()), nullptr);
            Focus(Form->PaintBox);
            Press(Qt::Key_Escape);
            break;
        }
        // no question: a zoom holds nothing that could be lost
        EXPECT_TRUE(User.Questions.empty());
        for (TTool* t = Top(); t && !t->IsSentinel(); t = t->GetBelow())
        {
            EXPECT_EQ(dynamic_cast<TtlViewTool*>(t), nullptr) << t->ClassName();
        }
        if (measuring)
        {
            EXPECT_EQ(Top(), measuring);
            EXPECT_EQ(Status(), "1. Punkt oder Linie wählen");
            User.Replies = {QMessageBox::Yes};
            Press(Qt::Key_Escape);
        }
        ASSERT_NE(dynamic_cast<TSelectionTool*>(Top()), nullptr) << Top()->ClassName();
        EXPECT_EQ(Status(), "Objekt oder Griff wählen");
        // a click on empty paper selects nothing and zooms nothing
        ClickAt(empty);
        EXPECT_EQ(test::ViewPlace(*Form), place);
        EXPECT_NE(dynamic_cast<TSelectionTool*>(Top()), nullptr) << Top()->ClassName();
        EXPECT_TRUE(WaitFor([zoom] { return !zoom->isChecked(); }));
    }
}

// "Abstand konstruieren" put its edit where no one saw it: the bar of the
// tool options stood beside the other bars and kept only its overflow
// button, even 1600 pixels wide, and it grew when a tool started, so the
// drawing jumped down. The keyboard stayed in the edit after a value was
// typed, so Escape and Return no longer reached the tool. Ended by
// "Objektauswahl" the tool left its snap mark and "Zwang: [x=... y=...]"
// behind. A second construction replaced the first; each keeps its own edit
// now, and a refused value gives one message, not one per way the field was
// left.
TEST_F(ToolJourneys, EachDistanceConstructionsEditIsInSightAndGivesTheKeyboardBack)
{
    Main->resize(1600, 900);
    ClickTab(Form->FloorPlanSheet);
    const int drawingTop = DrawingTop();
    ClickButton(Button("AngleMeasure"));
    auto* angle = dynamic_cast<TAngleMeasureTool*>(Top());
    ASSERT_NE(angle, nullptr);
    EXPECT_EQ(DrawingTop(), drawingTop) << "the drawing moved when the tool started";
    const char* const typed[] = {"1000", "700"};
    for (size_t n = 0; n < 2; ++n)
    {
        SCOPED_TRACE(std::string("construction ") + std::to_string(n + 1));
        QPoint at;
        ASSERT_TRUE(MoveUntilSnapped(at));
        Focus(Form->PaintBox);
        Press(Qt::Key_A);
        ASSERT_NE(dynamic_cast<TDistanceConstraintBuilder*>(Top()), nullptr);
        EXPECT_EQ(Status(), "Basispunkt bestimmen");
        Pick(1);
        ASSERT_EQ(Top(), angle);
        const QList<QLineEdit*> edits = DistanceEdits();
        ASSERT_EQ(edits.size(), static_cast<qsizetype>(n + 1)) << "one edit per construction";
        for (QLineEdit* edit : edits)
        {
            EXPECT_TRUE(InSight(edit));
        }
        EXPECT_EQ(DrawingTop(), drawingTop);
        // the new construction's edit is the empty one
        QLineEdit* edit = nullptr;
        for (QLineEdit* e : edits)
            if (e->text().isEmpty())
                edit = e;
        ASSERT_NE(edit, nullptr);
        Focus(edit);
        // a refused text: one message, whatever the box does with the focus
        User.Questions.clear();
        User.BoxTakesTheKeyboard = Form->ViewTabControl->tabBar();
        QTest::keyClicks(edit, "abc");
        QTest::keyClick(edit, Qt::Key_Return);
        User.BoxTakesTheKeyboard = nullptr;
        EXPECT_EQ(User.Questions, std::vector<std::string>{"message: Eingebener Ausdruck ungültig!"});
        Focus(edit);
        QTest::keyClicks(edit, typed[n]);
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), Form->PaintBox);
        // the step holds every distance, each set by its own edit
        auto* step = dynamic_cast<TConstrainedTool*>(angle->CurrentSubTool());
        ASSERT_NE(step, nullptr);
        std::vector<TEditableDistanceConstraint*> distances;
        for (int i = 0; i < step->Constraints().Count(); ++i)
            if (auto* d = dynamic_cast<TEditableDistanceConstraint*>(step->Constraints().Items(i)))
                distances.push_back(d);
        ASSERT_EQ(distances.size(), n + 1);
        std::vector<double> radii;
        for (TEditableDistanceConstraint* d : distances)
        {
            EXPECT_TRUE(d->IsActive());
            radii.push_back(d->GetRadius());
        }
        std::sort(radii.begin(), radii.end());
        const std::vector<double> expected =
            n == 0 ? std::vector<double>{1.0} : std::vector<double>{0.7, 1.0};
        EXPECT_EQ(radii, expected);
    }
    // Escape in the edit drops what was typed and gives the keyboard back
    QLineEdit* edit = nullptr;
    for (QLineEdit* e : DistanceEdits())
        if (e->text() == "700")
            edit = e;
    ASSERT_NE(edit, nullptr);
    Focus(edit);
    QTest::keyClicks(edit, "7");
    QTest::keyClick(edit, Qt::Key_Escape);
    EXPECT_EQ(edit->text(), "700");
    EXPECT_EQ(QApplication::focusWidget(), Form->PaintBox);
    // so the next keys reach the tool
    User.Questions.clear();
    User.Replies = {QMessageBox::No};
    Press(Qt::Key_Escape);
    EXPECT_EQ(User.Questions, std::vector<std::string>{kQuestion});
    const int beeps = Beeps.Count;
    Press(Qt::Key_Return);
    EXPECT_EQ(Beeps.Count, beeps + 1) << "the step cannot finish before its pick";
    EXPECT_EQ(Top(), angle);
    // the first circle emptied is off (the two circles need not meet): the
    // pick goes on the second
    for (QLineEdit* e : DistanceEdits())
        if (e != edit)
        {
            Focus(e);
            e->clear();
            QTest::keyClick(e, Qt::Key_Return);
        }
    EXPECT_EQ(DistanceEdits().size(), 2);

    // "Objektauswahl": the angle waits below the selection tool and shows
    // nothing meanwhile
    QPoint at;
    ASSERT_TRUE(MoveUntilSnapped(at));
    EXPECT_NE(Coordinates().find("Zwang:"), std::string::npos) << Coordinates();
    ClickButton(Button("SelectionTool"));
    EXPECT_NE(dynamic_cast<TSelectionTool*>(Top()), nullptr);
    EXPECT_EQ(ToolFeedback(), 0);
    EXPECT_EQ(Coordinates(), "");
    EXPECT_EQ(test::PixelsUnlikeAWholeRedraw(*Form), 0);
    EXPECT_TRUE(Main->ToolOptionsBar->actions().isEmpty()) << Main->ToolOptionsBar->actions().size();
    EXPECT_EQ(DrawingTop(), drawingTop);
}

// A tool started over a measuring tool left the measuring tool's drawing
// and coordinates on screen as if it still ran: the legs, arcs and values
// of "Winkel messen" under "Pan" or "Objektabstände messen", the level line,
// its height and the cross hair of "Höhen messen" under "Winkel messen". The
// paused tool goes on once the other one ends, with its picks drawn again.
TEST_F(ToolJourneys, APausedToolShowsNothingUntilItGoesOn)
{
    struct TJourney
    {
        const char* Paused;
        bool WallView;
        int Picks;
        const char* Over;
        const char* Prompt;
    };
    const TJourney journeys[] = {
        {"AngleMeasure", false, 2, "PanTool", "Punkt auf 2. Schenkel bestimmen"},
        {"AngleMeasure", false, 2, "ObjectMeasure", "Punkt auf 2. Schenkel bestimmen"},
        {"AngleMeasure", false, 1, "WindowZoomTool", "Punkt auf 1. Schenkel bestimmen"},
        {"AngleMeasure", true, 2, "LevelMeasureTool", "Punkt auf 2. Schenkel bestimmen"},
        {"AngleMeasure", false, 0, "SelectionTool", "Angelpunkt bestimmen"},
        {"LevelMeasureTool", true, 0, "AngleMeasure", "Punkt bestimmen"},
        {"LevelMeasureTool", true, 0, "PanTool", "Punkt bestimmen"},
        {"ObjectMeasure", false, 1, "AngleMeasure", "2. Punkt oder Linie wählen"},
        {"ObjectMeasure", true, 1, "PanTool", "2. Punkt oder Linie wählen"},
    };
    for (const TJourney& j : journeys)
    {
        SCOPED_TRACE(std::string(j.Paused) + " with " + std::to_string(j.Picks) + " picks under " + j.Over +
                     (j.WallView ? " in the wall view" : " in the floor plan"));
        ClickTab(j.WallView ? Form->WallSheet : Form->FloorPlanSheet);
        ClickButton(Button(j.Paused));
        TTool* paused = Top();
        Pick(j.Picks);
        ASSERT_EQ(Top(), paused);
        QPoint at;
        ASSERT_TRUE(MoveUntilSnapped(at));
        ASSERT_GT(ToolFeedback(), 0);
        const bool coordinates = std::string(j.Paused) != "ObjectMeasure";
        if (coordinates)
        {
            ASSERT_NE(Coordinates(), "");
        }

        ClickButton(Button(j.Over));
        ASSERT_NE(Top(), paused);
        EXPECT_EQ(ToolFeedback(), 0);
        EXPECT_EQ(Coordinates(), "");
        EXPECT_EQ(test::PixelsUnlikeAWholeRedraw(*Form), 0);

        // the tool above ends: a view tool by Escape, the selection tool by
        // its click on empty paper, a measuring tool by its button
        const std::string over = j.Over;
        if (over == "PanTool" || over == "WindowZoomTool")
        {
            Focus(Form->PaintBox);
            Press(Qt::Key_Escape);
        }
        else if (over == "SelectionTool")
        {
            QPoint empty;
            ASSERT_TRUE(EmptyPoint(empty));
            ClickAt(empty);
        }
        else
            ClickButton(Button(j.Over));
        ASSERT_EQ(Top(), paused);
        EXPECT_EQ(Status(), j.Prompt);
        if (j.Picks > 0)
        {
            EXPECT_GT(ToolFeedback(), 0) << "the picks are drawn again";
        }
        ASSERT_TRUE(MoveUntilSnapped(at));
        EXPECT_GT(ToolFeedback(), 0);
        if (coordinates)
        {
            EXPECT_NE(Coordinates(), "");
        }
        // the window's next view starts afresh
        User.Replies = {QMessageBox::Yes};
        Focus(Form->PaintBox);
        Press(Qt::Key_Escape);
        ASSERT_NE(dynamic_cast<TSelectionTool*>(Top()), nullptr) << Top()->ClassName();
        EXPECT_EQ(ToolFeedback(), 0);
    }
}

// What Return and "Werkzeug beenden" do: they confirm the step that runs.
// Every step of the measuring tools and of the constructions is a pick,
// which is done with its click and cannot finish before it: the key and
// the item beep and the tool goes on at its step, however many picks it
// has already. The pan and zoom tools have neither.
TEST_F(ToolJourneys, ReturnAndTheEndItemConfirmTheStepThatRuns)
{
    struct TJourney
    {
        const char* Button;
        // a construction started over the tool by its letter
        char Key;
        bool WallView;
        int Picks;
        const char* Prompt;
    };
    const TJourney journeys[] = {
        {"ObjectMeasure", 0, false, 0, "1. Punkt oder Linie wählen"},
        {"ObjectMeasure", 0, false, 1, "2. Punkt oder Linie wählen"},
        {"AngleMeasure", 0, false, 2, "Punkt auf 2. Schenkel bestimmen"},
        {"AngleMeasure", 0, true, 2, "Punkt auf 2. Schenkel bestimmen"},
        {"LevelMeasureTool", 0, true, 0, "Punkt bestimmen"},
        {"AngleMeasure", 'A', false, 0, "Basispunkt bestimmen"},
        {"AngleMeasure", 'Z', false, 1, "2. Punkt bestimmen"},
        {"AngleMeasure", 'S', false, 2, "2. Gerade 1. Punkt bestimmen"},
        {"AngleMeasure", 'L', true, 2, "Lotpunkt bestimmen"},
    };
    QStringList captions;
    const TpltMenuChooser previous = SetToolMenuChooser(
        [&captions](QMenu& menu) -> QAction*
        {
            captions.clear();
            QAction* chosen = nullptr;
            for (QAction* a : menu.actions())
            {
                captions << a->text();
                if (a->text() == "Werkzeug &beenden")
                    chosen = a;
            }
            return chosen;
        });
    for (const TJourney& j : journeys)
    {
        SCOPED_TRACE(std::string(j.Button) + (j.Key ? std::string(" with ") + j.Key : std::string()) + ", " +
                     std::to_string(j.Picks) + " picks" +
                     (j.WallView ? " in the wall view" : " in the floor plan"));
        ClickTab(j.WallView ? Form->WallSheet : Form->FloorPlanSheet);
        ClickButton(Button(j.Button));
        if (j.Key)
        {
            QPoint at;
            ASSERT_TRUE(MoveUntilSnapped(at));
            Focus(Form->PaintBox);
            QTest::keyClick(Form->PaintBox, j.Key);
        }
        TTool* tool = Top();
        Pick(j.Picks);
        ASSERT_EQ(Top(), tool);
        QPoint at;
        ASSERT_TRUE(MoveUntilSnapped(at));
        EXPECT_EQ(Status(), j.Prompt);
        const int beeps = Beeps.Count;
        Focus(Form->PaintBox);
        Press(Qt::Key_Return);
        EXPECT_EQ(Beeps.Count, beeps + 1);
        EXPECT_EQ(Top(), tool);
        EXPECT_EQ(Status(), j.Prompt);
        QTest::mouseClick(Form->PaintBox, Qt::RightButton, Qt::NoModifier, at);
        EXPECT_TRUE(captions.contains("Werkzeug &beenden")) << captions.join("|").toStdString();
        EXPECT_EQ(Beeps.Count, beeps + 2);
        EXPECT_EQ(Top(), tool);
        EXPECT_EQ(Status(), j.Prompt);
        EXPECT_TRUE(User.Questions.empty());
        // the tab change ends what runs
        ClickTab(Form->FileInfoSheet);
        ASSERT_NE(dynamic_cast<TSelectionTool*>(Top()), nullptr);
    }
    // a view tool offers no context menu (window zoom fits the drawing on
    // a right click), and Return leaves it running
    ClickTab(Form->FloorPlanSheet);
    for (const char* button : {"PanTool", "WindowZoomTool"})
    {
        SCOPED_TRACE(button);
        ClickButton(Button(button));
        TTool* tool = Top();
        ASSERT_NE(dynamic_cast<TtlViewTool*>(tool), nullptr);
        if (dynamic_cast<TPanTool*>(tool))
        {
            captions = {"none"};
            QTest::mouseClick(Form->PaintBox, Qt::RightButton, Qt::NoModifier, QPoint(30, 30));
            EXPECT_EQ(captions, QStringList{"none"});
            EXPECT_EQ(Top(), tool);
        }
        Focus(Form->PaintBox);
        Press(Qt::Key_Return);
        EXPECT_EQ(Top(), tool);
        Press(Qt::Key_Escape);
        EXPECT_NE(dynamic_cast<TSelectionTool*>(Top()), nullptr);
    }
    SetToolMenuChooser(previous);
}

// Every tool of the bar "Bearbeiten" and every construction of the snap
// steps' context menus, started, used and ended in each way a user ends a
// tool: afterwards the drawing shows what a redraw of its scene shows, no
// tool drawing stays on it, no coordinates stay in the status bar and no
// controls on the tool options, the ended tool's button is up, except where
// the tool still runs (Return) or waits below the selection tool
// ("Objektauswahl" started over it), and shows nothing meanwhile. Each
// construction is also made a second time in a row: the first one stays
// with the step, with its control in sight once the second has ended.
TEST_F(ToolJourneys, EveryToolEndsInEveryWayWithoutLeavingAnythingBehind)
{
    Main->resize(1600, 900);
    enum TKind
    {
        Measuring,
        Construction,
        ViewTool,
        // acts at once, nothing stays on the stack
        Step,
        Selection
    };
    struct TTool_
    {
        const char* Button;
        char Key;
        TKind Kind;
        bool WallView;
        int Picks;
        // a whole construction of the kind made once before the one that
        // is ended
        bool Second = false;
    };
    const TTool_ tools[] = {
        {"ObjectMeasure", 0, Measuring, false, 1},
        {"AngleMeasure", 0, Measuring, false, 2},
        {"LevelMeasureTool", 0, Measuring, true, 0},
        {"AngleMeasure", 'A', Construction, false, 0},
        {"AngleMeasure", 'Z', Construction, false, 1},
        {"AngleMeasure", 'S', Construction, true, 3},
        {"AngleMeasure", 'L', Construction, false, 2},
        {"AngleMeasure", 'A', Construction, true, 0, true},
        {"AngleMeasure", 'Z', Construction, false, 1, true},
        {"AngleMeasure", 'S', Construction, false, 2, true},
        {"AngleMeasure", 'L', Construction, true, 1, true},
        {"PanTool", 0, ViewTool, false, 0},
        {"WindowZoomTool", 0, ViewTool, true, 0},
        {"PanZoomTool", 0, Step, false, 0},
        {"FullZoomTool", 0, Step, false, 0},
        {"ZoomInTool", 0, Step, true, 0},
        {"ZoomOutTool", 0, Step, false, 0},
        {"UnZoomTool", 0, Step, false, 0},
        {"SelectionTool", 0, Selection, false, 0},
    };
    enum TEnd
    {
        Escape,
        Return,
        OwnButton,
        AnotherButton,
        TabChange,
        // a construction's own end: its last point picked
        LastPick
    };
    const char* const endNames[] = {", Escape",         ", Return",
                                    ", its own button", ", another tool's button",
                                    ", a tab change",   ", its last pick"};
    for (const TTool_& t : tools)
        for (TEnd end : {Escape, Return, OwnButton, AnotherButton, TabChange, LastPick})
        {
            // a construction has no button of its own; a zoom step acts at
            // once and leaves nothing to end
            if ((t.Kind == Construction && end == OwnButton) || (t.Kind != Construction && end == LastPick) ||
                (t.Kind == Step && end != Escape && t.Button != std::string("PanZoomTool") &&
                 t.Button != std::string("FullZoomTool")))
                continue;
            SCOPED_TRACE(std::string(t.Button) + (t.Key ? std::string(" ") + t.Key : std::string()) +
                         (t.Second ? " a second time" : "") +
                         (t.WallView ? " in the wall view" : " in the floor plan") + endNames[end]);
            ClickTab(t.WallView ? Form->WallSheet : Form->FloorPlanSheet);
            ASSERT_NE(dynamic_cast<TSelectionTool*>(Top()), nullptr);
            ASSERT_EQ(Form->GetToolStack()->Depth(), 1);
            User.Questions.clear();
            // started
            ClickButton(Button(t.Button));
            TTool* measuring = Top();
            const TConstruction* construction = t.Key ? &ConstructionOf(t.Key) : nullptr;
            if (construction)
            {
                Pick(1);
                for (int made = 0; made < (t.Second ? 2 : 1); ++made)
                {
                    QPoint at;
                    ASSERT_TRUE(MoveUntilSnapped(at));
                    Focus(Form->PaintBox);
                    QTest::keyClick(Form->PaintBox, t.Key);
                    if (t.Second && made == 0)
                    {
                        Pick(construction->Picks);
                        ASSERT_EQ(Top(), measuring);
                        EXPECT_EQ(Controls(construction->Control), 1);
                    }
                }
            }
            TTool* tool = Top();
            // used
            if (t.Kind == Measuring || t.Kind == Construction)
            {
                Pick(t.Picks);
                ASSERT_EQ(Top(), tool);
                QPoint at;
                ASSERT_TRUE(MoveUntilSnapped(at));
                EXPECT_GT(ToolFeedback(), 0);
            }
            else if (t.Kind == ViewTool || t.Button == std::string("PanZoomTool"))
                Drag();
            else if (t.Kind == Selection)
            {
                QPoint at;
                ASSERT_TRUE(EmptyPoint(at));
                ClickAt(at);
            }
            const std::string prompt = Status();
            // ended
            const int beeps = Beeps.Count;
            switch (end)
            {
            case Escape:
                User.Replies = {QMessageBox::Yes};
                Focus(Form->PaintBox);
                Press(Qt::Key_Escape);
                break;
            case Return:
                Focus(Form->PaintBox);
                Press(Qt::Key_Return);
                break;
            case OwnButton:
                ClickButton(Button(t.Button));
                break;
            case AnotherButton:
                ClickButton(Button(t.Kind == Selection ? "PanTool" : "SelectionTool"));
                break;
            case TabChange:
                ClickTab(Form->FileInfoSheet);
                EXPECT_EQ(Coordinates(), "");
                ClickTab(t.WallView ? Form->WallSheet : Form->FloorPlanSheet);
                break;
            case LastPick:
                Pick(construction->Picks - t.Picks);
                break;
            }
            QCoreApplication::processEvents();
            // (the full view draws its scale-placed texts otherwise than a
            // whole redraw does: a matter of the zoom, not of the tools)
            if (t.Button != std::string("FullZoomTool"))
            {
                EXPECT_EQ(test::PixelsUnlikeAWholeRedraw(*Form), 0);
            }
            const bool asks = end == Escape && (t.Kind == Measuring || t.Kind == Construction);
            EXPECT_EQ(User.Questions.size(), asks ? 1u : 0u);
            const bool runs = end == Return && (t.Kind == Measuring || t.Kind == Construction);
            if (runs)
            {
                // the step cannot finish before its pick
                EXPECT_EQ(Beeps.Count, beeps + 1);
                EXPECT_EQ(Top(), tool);
                EXPECT_EQ(Status(), prompt);
            }
            else if (t.Kind == Construction && end == LastPick)
            {
                // the construction is done: the measurement goes on with it,
                // and with the one made before, each with its control
                EXPECT_EQ(Top(), measuring);
                EXPECT_EQ(Controls(construction->Control), t.Second ? 2 : 1);
                for (QAction* a : Main->ToolOptionsBar->actions())
                {
                    EXPECT_TRUE(a->isSeparator() || InSight(Main->ToolOptionsBar->widgetForAction(a)))
                        << a->text().toStdString();
                }
            }
            else if (t.Kind == Construction && end == Escape)
            {
                // the construction is cancelled, the measurement goes on,
                // with the construction made before
                EXPECT_EQ(Top(), measuring);
                EXPECT_NE(Status(), prompt);
                EXPECT_EQ(Controls(construction->Control), t.Second ? 1 : 0);
                for (QLineEdit* edit : DistanceEdits())
                {
                    EXPECT_TRUE(InSight(edit));
                }
                for (QAction* a : Main->ToolOptionsBar->actions())
                {
                    EXPECT_TRUE(a->isSeparator() || InSight(Main->ToolOptionsBar->widgetForAction(a)))
                        << a->text().toStdString();
                }
            }
            else if (t.Kind == ViewTool && end == Return)
            {
                EXPECT_NE(dynamic_cast<TtlViewTool*>(Top()), nullptr);
                EXPECT_EQ(ToolFeedback(), 0);
            }
            else if (t.Button == std::string("PanZoomTool") && end == OwnButton)
            {
                // it ended with its drag; the button starts the next one
                EXPECT_NE(dynamic_cast<TPanZoomTool*>(Top()), nullptr);
                EXPECT_EQ(ToolFeedback(), 0);
                EXPECT_EQ(Coordinates(), "");
            }
            else if (t.Kind == Selection && end == AnotherButton)
            {
                EXPECT_NE(dynamic_cast<TPanTool*>(Top()), nullptr);
                EXPECT_EQ(ToolFeedback(), 0);
                EXPECT_EQ(Coordinates(), "");
            }
            else
            {
                ASSERT_NE(dynamic_cast<TSelectionTool*>(Top()), nullptr) << Top()->ClassName();
                EXPECT_EQ(ToolFeedback(), 0);
                EXPECT_EQ(Coordinates(), "");
                EXPECT_EQ(Status(), "Objekt oder Griff wählen");
                EXPECT_TRUE(Main->ToolOptionsBar->actions().isEmpty())
                    << Main->ToolOptionsBar->actions().size();
                if (t.Kind != Selection)
                {
                    QAction* button = Button(t.Button);
                    EXPECT_TRUE(WaitFor([button] { return !button->isChecked(); }))
                        << "its button stayed down";
                }
                // "Objektauswahl" pushes a selection tool above the one that
                // waited; a measurement (with its construction) waits between
                // them, a view tool ends
                int started = end != AnotherButton     ? 0
                              : t.Kind == Measuring    ? 2
                              : t.Kind == Construction ? 3
                                                       : 1;
                if (t.Kind == Selection && end == OwnButton)
                    started = 1;
                EXPECT_EQ(Form->GetToolStack()->Depth(), 1 + started);
            }
            // whatever still runs ends with the next view
            ClickTab(Form->FileInfoSheet);
            ASSERT_NE(dynamic_cast<TSelectionTool*>(Top()), nullptr);
            EXPECT_EQ(Coordinates(), "");
        }
}

// The bar "Bearbeiten" unfolded by its button "››" in a narrow window
// stayed unfolded over the drawing after "Vollbild" or "Panzoom" had been
// chosen from it, as long as the mouse stayed there, and Escape did not
// fold it. It folds as a menu closes: once a button ran, and on Escape,
// which then reaches no tool.
TEST_F(ToolJourneys, TheUnfoldedBarFoldsOnceAButtonRanAndOnEscape)
{
    Main->resize(900, 700);
    // the bar unfolds at once: the animation's timer of a program started
    // a second time in one process never runs
    Main->setAnimated(false);
    ClickTab(Form->FloorPlanSheet);
    auto* unfold = Main->ToolsBar->findChild<QToolButton*>("qt_toolbar_ext_button");
    ASSERT_NE(unfold, nullptr);
    ASSERT_TRUE(WaitFor([unfold] { return unfold->isVisible(); })) << "the window is wide enough for the bar";
    const char* const buttons[] = {"FullZoomTool", "PanZoomTool", "PanTool", "AngleMeasure", nullptr};
    for (const char* name : buttons)
    {
        SCOPED_TRACE(name ? name : "Escape over a running measurement");
        ClickButton(Button("ObjectMeasure"));
        TTool* measuring = Top();
        ASSERT_EQ(std::string(measuring->ClassName()), "TObjectMeasureTool");
        Focus(Form->PaintBox);
        QTest::mouseClick(unfold, Qt::LeftButton);
        ASSERT_TRUE(WaitFor([unfold] { return unfold->isChecked(); }));
        User.Questions.clear();
        if (name)
        {
            QWidget* button = Main->ToolsBar->widgetForAction(Button(name));
            ASSERT_NE(button, nullptr);
            ASSERT_TRUE(WaitFor([button] { return button->isVisible(); }));
            // the mouse stays where it clicked
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_TRUE(WaitFor([unfold] { return !unfold->isChecked(); }));
            // "Vollbild" zooms at once, the others run over the measurement
            EXPECT_EQ(Top() == measuring, std::string(name) == "FullZoomTool");
        }
        else
        {
            Press(Qt::Key_Escape);
            EXPECT_TRUE(WaitFor([unfold] { return !unfold->isChecked(); }));
            EXPECT_TRUE(User.Questions.empty());
            EXPECT_EQ(Top(), measuring);
        }
        // once folded, Escape reaches the tools again
        ClickTab(Form->FileInfoSheet);
        ClickTab(Form->FloorPlanSheet);
        ASSERT_NE(dynamic_cast<TSelectionTool*>(Top()), nullptr) << Top()->ClassName();
        ClickButton(Button("ObjectMeasure"));
        User.Replies = {QMessageBox::Yes};
        Focus(Form->PaintBox);
        Press(Qt::Key_Escape);
        EXPECT_EQ(User.Questions.size(), 1u);
        EXPECT_NE(dynamic_cast<TSelectionTool*>(Top()), nullptr) << Top()->ClassName();
    }
}

// The pick that ended a construction left its red mark on the drawing:
// the mark went from the view's objects but nothing drew over its place,
// under the measurement that went on, under "Abstand konstruieren" pressed
// again and after that was ended by Escape and "Ja", until a change of tab
// drew the view anew.
TEST_F(ToolJourneys, TheLastPickOfAConstructionLeavesNoMark)
{
    Main->resize(1600, 900);
    for (const TConstruction& c : kConstructions)
    {
        SCOPED_TRACE(std::string(1, c.Key));
        ClickTab(Form->FloorPlanSheet);
        ClickButton(Button("AngleMeasure"));
        TTool* angle = Top();
        QPoint at;
        ASSERT_TRUE(MoveUntilSnapped(at));
        Focus(Form->PaintBox);
        // the letter's key: Qt's code of a letter key is its capital
        Press(Qt::Key(c.Key));
        Pick(c.Picks);
        ASSERT_EQ(Top(), angle);
        // the drawing, not healed by a probe in between
        const QImage built = Form->PaintBox->Backing().copy();
        // "Abstand konstruieren" again, ended by Escape and "Ja"
        Press(Qt::Key_A);
        ASSERT_NE(dynamic_cast<TDistanceConstraintBuilder*>(Top()), nullptr);
        User.Replies = {QMessageBox::Yes};
        Press(Qt::Key_Escape);
        ASSERT_EQ(Top(), angle);
        EXPECT_EQ(test::PixelsUnlikeAWholeRedraw(*Form), 0);
        EXPECT_TRUE(built == Form->PaintBox->Backing()) << "the construction's last pick left a mark";
        ClickTab(Form->FileInfoSheet);
    }
}

// After a construction the coordinates of the step it was made for stayed
// in the status bar under the next tool ("Pan: Klicken und ziehen
// [x=-3696mm y=5459mm]"), while the mouse moved, as long as it had not
// crossed the drawing on its way to the tool's button.
TEST_F(ToolJourneys, AfterAConstructionTheNextToolShowsNoCoordinatesOfThePausedStep)
{
    Main->resize(1600, 900);
    for (const char* over : {"PanTool", "SelectionTool", "ObjectMeasure"})
    {
        SCOPED_TRACE(over);
        ClickTab(Form->FloorPlanSheet);
        ClickButton(Button("AngleMeasure"));
        TTool* angle = Top();
        QPoint at;
        ASSERT_TRUE(MoveUntilSnapped(at));
        ASSERT_NE(Coordinates(), "");
        Focus(Form->PaintBox);
        Press(Qt::Key_A);
        Pick(1);
        ASSERT_EQ(Top(), angle);
        // straight to the button, not over the drawing
        ClickButton(Button(over));
        ASSERT_NE(Top(), angle);
        // once the status bar shows what the tools leave on the status texts
        EXPECT_TRUE(WaitFor([this] { return Coordinates() == TUpdateManager::Instance()->StatusText(); }));
        EXPECT_EQ(Coordinates(), "");
        ClickTab(Form->FileInfoSheet);
        EXPECT_EQ(Coordinates(), "");
    }
}

} // namespace journeys
