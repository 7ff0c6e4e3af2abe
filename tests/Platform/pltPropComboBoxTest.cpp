// The combo box of drop-down rows: incremental search in the list-only
// style, items asked for at every drop-down, and the ways the list closes.

#include "pltPropTestFixture.h"

#include <QAbstractItemView>
#include <QScrollBar>
#include <QTimer>
#include <QStyle>
#include <QStyleOptionComboBox>

namespace sy::test
{

namespace
{

// A box on its own, its items counted at every drop-down.
class TComboBoxTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PropTestApp();
        Window = std::make_unique<QWidget>();
        Window->resize(200, 50);
    }

    // Adds a new box to the same window on each call. A test that needs a second box deletes the
    // first one itself.
    TPropertyComboBox* Create(TPropertyComboBoxStyle style)
    {
        Box = new TPropertyComboBox(Window.get(), style, nullptr);
        // The handler copies the fixture's Items at the moment of the call, so a test can change
        // Items between two drop-downs and see the new list in the box.
        Box->OnDropDown = [this](TPropertyComboBox* box)
        {
            ++DropDowns;
            box->Items = Items;
        };
        Box->setGeometry(0, 0, 150, 20);
        Window->show();
        return Box;
    }

    std::unique_ptr<QWidget> Window;
    // Owned by Window as its Qt parent. After a test deletes it, the pointer is stale until the
    // next Create.
    TPropertyComboBox* Box = nullptr;
    // Two items share the first letter, so a second typed letter has to decide between them. The
    // umlaut's bytes stand in a literal of their own because the "be" that follows would be read
    // as further hex digits of the escape.
    QStringList Items{"Beton", "Backstein",
                      QString::fromUtf8("\xC3\x9C"
                                        "bergang"),
                      "Ziegel"};
    int DropDowns = 0;
};

} // namespace

TEST_F(TComboBoxTest, ListStyleSearchesTheItemsIncrementally)
{
    // Selected is the matched part as the item spells it, Prefix is what was typed: "ZIE" selects
    // "Zie" but stays "ZIE".
    struct TCase
    {
        const char* Typed;
        Qt::Key Then; // Qt::Key_unknown: no further key
        const char* Text;
        const char* Selected;
        const char* Prefix;
    };
    // "b" stops at Beton, the first match, and "ba" moves on to Backstein. Backspace and Left
    // shorten the prefix to "b" and search again from there, which leads back to Beton; Home and
    // Delete empty it.
    const TCase cases[] = {
        {"b", Qt::Key_unknown, "Beton", "B", "b"},
        {"ba", Qt::Key_unknown, "Backstein", "Ba", "ba"},
        // a character no item continues is dropped
        {"bx", Qt::Key_unknown, "Beton", "B", "b"},
        {"baq", Qt::Key_unknown, "Backstein", "Ba", "ba"},
        {"ZIE", Qt::Key_unknown, "Ziegel", "Zie", "ZIE"},
        {"\xC3\xBC", Qt::Key_unknown,
         "\xC3\x9C"
         "bergang",
         "\xC3\x9C", "\xC3\xBC"},
        // no item starts with it and none is empty: the first item, nothing selected
        {"q", Qt::Key_unknown, "Beton", "", ""},
        {"ba", Qt::Key_Backspace, "Beton", "B", "b"},
        {"ba", Qt::Key_Left, "Beton", "B", "b"},
        {"ba", Qt::Key_Home, "Beton", "", ""},
        {"ba", Qt::Key_Delete, "Beton", "", ""},
        // other keys are swallowed
        {"ba", Qt::Key_End, "Backstein", "Ba", "ba"},
    };
    for (const TCase& c : cases)
    {
        Create(pcsDropDownList);
        auto* edit = dynamic_cast<TPropertyComboBoxEditList*>(Box->Edit());
        ASSERT_NE(edit, nullptr);
        const QString typed = QString::fromUtf8(c.Typed);
        // Key code and text are given separately, so the umlaut arrives as the character that was
        // typed and lower case is kept. The events go to the box itself, not to its edit.
        for (QChar ch : typed)
            QTest::sendKeyEvent(QTest::Click, Box, Qt::Key(ch.toUpper().unicode()), QString(ch),
                                Qt::NoModifier);
        // A key that changes the prefix searches once more and so asks for the items once more:
        // "ba" with Backspace counts 3 drop-downs, "ba" with End only 2. A dropped character
        // counts too, since it was searched for before it was rejected.
        if (c.Then != Qt::Key_unknown)
            QTest::keyClick(Box, c.Then);
        EXPECT_EQ(Box->Text().toStdString(), c.Text) << c.Typed;
        EXPECT_EQ(edit->selectedText().toStdString(), c.Selected) << c.Typed;
        EXPECT_EQ(edit->Prefix().toStdString(), c.Prefix) << c.Typed;
        // the items are asked for before every search
        EXPECT_EQ(DropDowns, static_cast<int>(typed.size()) +
                                 (c.Then == Qt::Key_unknown || c.Then == Qt::Key_End ? 0 : 1))
            << c.Typed;
        // The next case needs an empty prefix and a window with no other box in it, and the
        // counter starts again with it.
        delete Box;
        DropDowns = 0;
    }
}

// Home empties the prefix. Without an empty item that shows the first item, as in the cases above;
// here the empty item wins although it is second in the list.
TEST_F(TComboBoxTest, AnEmptyItemIsFoundByTheEmptyPrefix)
{
    Items = {"Beton", ""};
    Create(pcsDropDownList);
    Box->SetText("Beton");
    QTest::keyClick(Box, Qt::Key_Home);
    EXPECT_EQ(Box->Text(), "");
}

TEST_F(TComboBoxTest, FreeStyleTakesTypedText)
{
    Create(pcsDropDown);
    QTest::keyClicks(Box, "Lehm");
    EXPECT_EQ(Box->Text(), "Lehm");
    // Typing in the free style does not search, so the items are not asked for until the list
    // opens.
    EXPECT_EQ(DropDowns, 0);
}

TEST_F(TComboBoxTest, ItemsAreFilledAnewAtEveryDropDownAndKeepTheText)
{
    Create(pcsDropDown);
    // "frei" is not among the items, so it survives only if filling the list leaves the edit text
    // alone.
    Box->SetText("frei");
    Box->DropDown();
    EXPECT_TRUE(Box->DroppedDown());
    EXPECT_EQ(Box->count(), 4);
    EXPECT_EQ(Box->Text(), "frei");
    Box->SetDroppedDown(false);
    EXPECT_FALSE(Box->DroppedDown());
    Items = {"Holz"};
    Box->DropDown();
    EXPECT_EQ(DropDowns, 2);
    EXPECT_EQ(Box->count(), 1);
    EXPECT_EQ(Box->itemText(0), "Holz");
    // the list is right-aligned under the box and ComboWidth wide
    Box->SetComboWidth(180);
    QWidget* popup = Box->view()->window();
    EXPECT_EQ(popup->width(), 180);
    // QRect::right() is the last column inside the rectangle, hence the 1 taken off the box's
    // outer edge.
    EXPECT_EQ(popup->geometry().right(), Box->mapToGlobal(QPoint(Box->width(), 0)).x() - 1);
    EXPECT_EQ(popup->geometry().top(), Box->mapToGlobal(QPoint(0, Box->height())).y());
    Box->SetDroppedDown(false);
}

// ---------------------------------------------------------------------------
// The drop-down list

class TDropDownListTest : public TComboBoxTest
{
protected:
    // Opens a fresh box with the rows "Stein 00", "Stein 01" and so on, so that a row's text tells
    // its index. The returned list lives no longer than the box. The check inside is not fatal,
    // because a fatal assertion needs a function returning void.
    TDropDownStringsListBox* Open(int items)
    {
        Items.clear();
        for (int i = 0; i < items; ++i)
            Items << QStringLiteral("Stein %1").arg(i, 2, 10, QLatin1Char('0'));
        Create(pcsDropDown);
        Box->DropDown();
        EXPECT_TRUE(Box->DroppedDown());
        return Box->List();
    }
    QWidget* Popup() { return Box->view()->window(); }
    // The pointer y pixels below the top of the list (negative: above it),
    // as the open popup gets it while the button is held.
    void Drag(int y, QEvent::Type type = QEvent::MouseMove)
    {
        // The event goes to the popup window in the popup's coordinates, although y is measured
        // from the top of the list's viewport; the global position links the two.
        TDropDownStringsListBox* list = Box->List();
        const QPoint global = list->viewport()->mapToGlobal(QPoint(5, y));
        // Qt reports the buttons still down after the event, so a release carries none. A move is
        // caused by no button but still has the left one held.
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, Popup()->mapFromGlobal(global), global, button, held, Qt::NoModifier);
        QApplication::sendEvent(Popup(), &event);
    }
    // Gives -1 when there is no timer, which is the state whenever the list is not scrolling by
    // itself.
    int Interval()
    {
        QTimer* timer = Box->List()->AutoScrollTimer();
        return timer ? timer->interval() : -1;
    }
};

TEST_F(TDropDownListTest, TheAutoScrollIsFasterTheFartherThePointerIsPastTheEdge)
{
    const struct
    {
        // The values drop by 3 for each pixel from 200 and stop at 20: a distance of 59 gives 200
        // - 177 = 23, and from 60 on it stays 20.
        int Distance, Interval;
    } table[] = {{0, 200}, {10, 170}, {59, 23}, {60, 20}, {500, 20}};
    for (const auto& row : table)
        EXPECT_EQ(TDropDownStringsListBox::AutoScrollInterval(row.Distance), row.Interval) << row.Distance;

    TDropDownStringsListBox* list = Open(40);
    // Puts the list into the state of a button held since the press that opened it; no press is
    // sent to the list here.
    list->BeginTracking();
    const int height = list->viewport()->height();
    Drag(height + 10);
    EXPECT_EQ(list->ScrollDirection(), 1);
    EXPECT_EQ(Interval(), 170);
    Drag(height + 60);
    EXPECT_EQ(Interval(), 20);
    // back towards the list: the scrolling does not slow down
    Drag(height + 10);
    EXPECT_EQ(Interval(), 20);
    // above the list: the other way, at the pace of that distance
    Drag(-30);
    // Changing direction starts a new pace: 30 pixels above gives 200 - 90 = 110, although 20 was
    // reached below. Coming back to 10 pixels keeps 110, because within one direction the pace
    // only rises.
    EXPECT_EQ(list->ScrollDirection(), -1);
    EXPECT_EQ(Interval(), 110);
    Drag(-10);
    EXPECT_EQ(Interval(), 110);
    // Entering the list drops both timer and direction, so the next drag past the edge starts from
    // its own distance again.
    Drag(height / 2);
    EXPECT_EQ(list->ScrollDirection(), 0);
    EXPECT_EQ(list->AutoScrollTimer(), nullptr);
    // below it, the list scrolls on by itself; the highlight stays where
    // the pointer left it
    Drag(height + 60);
    const int highlighted = list->ItemIndex();
    // At an interval of 20 the wait leaves room for several scroll steps; one is enough for the
    // check, which keeps it from depending on exact timing.
    QTest::qWait(150);
    EXPECT_GT(list->TopItem(), 0);
    EXPECT_EQ(list->ItemIndex(), highlighted);
    // Closing in the middle of a drag has to end the tracking and the timer as well, or the hidden
    // list would go on scrolling.
    Box->SetDroppedDown(false);
    EXPECT_FALSE(list->Tracking());
    EXPECT_EQ(list->AutoScrollTimer(), nullptr);
}

TEST_F(TDropDownListTest, LettingGoInTheListTakesTheItemUnderThePointerElsewhereOnlyEndsTheDrag)
{
    TDropDownStringsListBox* list = Open(40);
    const int row = list->GetItemHeight();
    // the button still held from the press that opened the list
    list->BeginTracking();
    Drag(-5 * row);
    EXPECT_EQ(list->ItemIndex(), -1) << "far above the list nothing is highlighted";
    // A release outside the list takes no item and leaves the list open, so a press on the button
    // can open it and be let go without choosing.
    Drag(list->viewport()->height() + 30, QEvent::MouseButtonRelease);
    EXPECT_TRUE(Box->DroppedDown());
    EXPECT_FALSE(list->Tracking());
    EXPECT_EQ(list->AutoScrollTimer(), nullptr);
    // a press in the list starts tracking by itself
    const QPoint third(5, 2 * row + row / 2);
    QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, third);
    EXPECT_TRUE(list->Tracking());
    EXPECT_EQ(list->ItemIndex(), 2);
    Drag(3 * row + row / 2);
    EXPECT_EQ(list->ItemIndex(), 3);
    // Only the release takes an item, the one under the pointer at that time: pressed on row 2,
    // let go on row 3, the text becomes "Stein 03", wholly selected.
    Drag(3 * row + row / 2, QEvent::MouseButtonRelease);
    EXPECT_FALSE(Box->DroppedDown());
    EXPECT_EQ(Box->Text(), "Stein 03");
    EXPECT_EQ(Box->Edit()->selectedText(), "Stein 03");
}

TEST_F(TDropDownListTest, PageKeysMoveByTheVisibleRowsAndStopAtTheEnds)
{
    TDropDownStringsListBox* list = Open(40);
    const int visible = list->VisibleCount();
    // The sums below need a list that shows more than two rows but not all 40; otherwise the top
    // row would not move as expected.
    ASSERT_GT(visible, 2);
    ASSERT_LT(visible, 40);
    list->SetItemIndex(0);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(list->ItemIndex(), 0);
    QTest::keyClick(list, Qt::Key_PageDown);
    // From row 0 the highlight lands one past the last visible row, which is visible - 1, so the
    // list scrolls by a single row.
    EXPECT_EQ(list->ItemIndex(), visible);
    EXPECT_EQ(list->TopItem(), 1) << "the highlight scrolled into view";
    // Enough presses to reach the end whatever the visible count is. The surplus ones must stop at
    // row 39 and not wrap round.
    for (int i = 0; i < 40 / visible + 1; ++i)
        QTest::keyClick(list, Qt::Key_PageDown);
    EXPECT_EQ(list->ItemIndex(), 39) << "Page Down on the last page highlights the last item";
    EXPECT_EQ(list->TopItem(), 40 - visible);
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(list->ItemIndex(), 39);
    QTest::keyClick(list, Qt::Key_PageUp);
    // With the top row at 40 - visible, this lands one row above it, so the list scrolls up by
    // one; the Up that follows takes highlight and top row one further together.
    EXPECT_EQ(list->ItemIndex(), 39 - visible);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(list->ItemIndex(), 38 - visible);
    EXPECT_EQ(list->TopItem(), 38 - visible);
    EXPECT_TRUE(Box->DroppedDown());
    Box->SetDroppedDown(false);
}

TEST_F(TDropDownListTest, GreyRowsAGripBelowTheScrollBarAndNoHigherThanItsItems)
{
    TDropDownStringsListBox* list = Open(40);
    EXPECT_EQ(list->palette().color(QPalette::Base), QColor(222, 222, 222));
    EXPECT_EQ(list->GetItemHeight(), list->fontMetrics().height() + 2);
    EXPECT_EQ(list->visualRect(list->model()->index(0, 0)).height(), list->GetItemHeight());
    EXPECT_EQ(Popup()->height(), Box->ComboHeight());
    // the scroll bar ends above the grip in the bottom right corner
    QWidget* grip = list->SizeGrip();
    ASSERT_NE(grip, nullptr);
    EXPECT_TRUE(grip->isVisible());
    EXPECT_EQ(grip->geometry().bottomRight(),
              QPoint(list->width() - list->frameWidth() - 1, list->height() - list->frameWidth() - 1));
    QScrollBar* bar = list->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible());
    const QRect barRect(bar->mapTo(list, QPoint(0, 0)), bar->size());
    EXPECT_LE(barRect.bottom(), grip->geometry().top());
    // The scroll bar counts in rows, not pixels: its last position shows the final full page.
    EXPECT_EQ(bar->maximum(), 40 - list->VisibleCount());

    // dragging the grip makes the list larger
    const QSize before = Popup()->size();
    const QPoint start = grip->mapToGlobal(grip->rect().center());
    // Captures grip by reference, because the pointer is set to the second list's grip further
    // down and the lambda is used again. Positions are global, as the grip itself moves while the
    // list grows.
    auto send = [&grip](QEvent::Type type, QPoint global, Qt::MouseButtons held)
    {
        QMouseEvent event(type, grip->mapFromGlobal(global), global,
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(grip, &event);
    };
    send(QEvent::MouseButtonPress, start, Qt::LeftButton);
    EXPECT_TRUE(list->Resizing());
    send(QEvent::MouseMove, start + QPoint(30, 40), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, start + QPoint(30, 40), Qt::NoButton);
    EXPECT_FALSE(list->Resizing());
    EXPECT_EQ(Popup()->size(), before + QSize(30, 40));
    Box->SetDroppedDown(false);
    // List and grip go with the box, so both pointers must be set anew before they are used again.
    delete Box;

    // four items: the list is as high as they are, and stays so
    list = Open(4);
    // What the popup needs besides its rows. The next check then says that the viewport is exactly
    // four rows high, which leaves nothing to scroll.
    const int frame = Popup()->height() - list->viewport()->height();
    EXPECT_EQ(Popup()->height(), 4 * list->GetItemHeight() + frame);
    EXPECT_FALSE(list->verticalScrollBar()->isVisible());
    grip = list->SizeGrip();
    const QPoint corner = grip->mapToGlobal(grip->rect().center());
    const int height = Popup()->height();
    send(QEvent::MouseButtonPress, corner, Qt::LeftButton);
    // 100 pixels further down would leave blank space below the fourth item, so the height must
    // not change.
    send(QEvent::MouseMove, corner + QPoint(0, 100), Qt::LeftButton);
    send(QEvent::MouseButtonRelease, corner + QPoint(0, 100), Qt::NoButton);
    EXPECT_EQ(Popup()->height(), height);
    Box->SetDroppedDown(false);
}

// ---------------------------------------------------------------------------
// In the view

class TComboRowTest : public TPropViewTest
{
protected:
    static constexpr int MaterialRow = 4; // list only
    static constexpr int KindRow = 5;     // free text

    // The rectangle comes from the property editor and not from a box, so the point can be clicked
    // before any edit is open.
    QPoint ButtonPoint(int row)
    {
        auto* editor = ComboPropertyEditor();
        return editor->GetButtonRect(*View, RowRect(row)).center();
    }
    // A press on the box's own drop-down button, as the open list gets it.
    void PressOwnButton()
    {
        TPropertyComboBox* box = ComboBox();
        QStyleOptionComboBox option;
        // The style works out the arrow's place from this option, so it needs the box's state, the
        // editable flag and the subcontrols filled in first.
        option.initFrom(box);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        const QRect arrow =
            box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box);
        QWidget* popup = box->view()->window();
        const QPoint global = box->mapToGlobal(arrow.center());
        // While the list is open its popup receives the mouse, so the press is sent there with a
        // global position that lies on the box's arrow.
        QMouseEvent press(QEvent::MouseButtonPress, popup->mapFromGlobal(global), global, Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(popup, &press);
        Flush();
    }
};

TEST_F(TComboRowTest, APressOnTheRowButtonEditsAndDropsDownInOneStep)
{
    AddObject("a");
    Click(ButtonPoint(MaterialRow));
    ASSERT_NE(ComboBox(), nullptr);
    EXPECT_EQ(View->SelectedRow(), MaterialRow);
    EXPECT_TRUE(ComboBox()->DroppedDown());
    EXPECT_EQ(ComboBox()->Style(), pcsDropDownList);
    EXPECT_EQ(ComboBox()->count(), 4);
    // One press asks for the items once, although it both starts the edit and opens the list.
    EXPECT_EQ(Log, (std::vector<std::string>{"items a.MATERIAL"}));
    EXPECT_EQ(ComboBox()->ComboWidth(), View->CaptionWidth() + View->ValueWidth() - 20);
    EXPECT_EQ(ComboBox()->ComboHeight(), 250);
    // Closes the list again, so that no popup is left open when the test ends.
    PressOwnButton();
}

TEST_F(TComboRowTest, TakingAnItemFromTheListCommitsIt)
{
    TFakeObject* a = AddObject("a");
    TFakeObject* b = AddObject("b");
    // Three of the four default items in another order, so the common list has to leave one out.
    b->Items["MATERIAL"] = {"Ziegel", "Backstein", "Beton"};
    Click(ButtonPoint(MaterialRow));
    ASSERT_NE(ComboBox(), nullptr);
    // the items common to both, in the first object's order
    ASSERT_EQ(ComboBox()->count(), 3);
    EXPECT_EQ(ComboBox()->itemText(1), "Backstein");
    QAbstractItemView* list = ComboBox()->view();
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    Flush();
    EXPECT_EQ(a->Values["MATERIAL"], "Backstein");
    EXPECT_EQ(b->Values["MATERIAL"], "Backstein");
    // Both objects get the value inside a single transaction, which is opened after the two have
    // been collected.
    EXPECT_EQ(TransactionLog, (std::vector<std::string>{"collect 2", "begin MATERIAL", "end"}));
    EXPECT_EQ(EditControl(), nullptr);
    EXPECT_EQ(View->SelectedRow(), MaterialRow);
}

TEST_F(TComboRowTest, EscapeInTheOpenListClosesAndCommitsTheShownText)
{
    AddObject("a");
    Click(ValuePoint(KindRow));
    ASSERT_NE(ComboBox(), nullptr);
    EXPECT_EQ(ComboBox()->Style(), pcsDropDown);
    Type("x");
    EXPECT_EQ(ComboBox()->Text(), "massivx");
    FocusKey(Qt::Key_Down, Qt::AltModifier);
    ASSERT_TRUE(ComboBox()->DroppedDown());
    // Escape does not cancel here: the text typed before the list was opened, "massivx", is
    // written and the edit closes.
    QTest::keyClick(ComboBox()->view(), Qt::Key_Escape);
    Flush();
    EXPECT_EQ(Log, (std::vector<std::string>{"items a.KIND", "a.KIND=massivx"}));
    EXPECT_EQ(EditControl(), nullptr);
}

TEST_F(TComboRowTest, ClosingByTheOwnButtonKeepsTheEditOpen)
{
    AddObject("a");
    Click(ButtonPoint(MaterialRow));
    ASSERT_TRUE(ComboBox() && ComboBox()->DroppedDown());
    PressOwnButton();
    ASSERT_NE(ComboBox(), nullptr);
    EXPECT_FALSE(ComboBox()->DroppedDown());
    // Closing by the button writes nothing, whereas Return or Escape in the list commits and ends
    // the edit.
    EXPECT_TRUE(TransactionLog.empty());
    // the edit's Enter still commits
    Type("h");
    EXPECT_EQ(ComboBox()->Text(), "Holz");
    FocusKey(Qt::Key_Return);
    // The items are asked for twice, once by the press that opened the list and once by the search
    // for "h"; the value is written only on Return.
    EXPECT_EQ(Log, (std::vector<std::string>{"items a.MATERIAL", "items a.MATERIAL", "a.MATERIAL=Holz"}));
    EXPECT_EQ(EditControl(), nullptr);
}

TEST_F(TComboRowTest, KeysOfTheComboEditMoveBetweenRows)
{
    AddObject("a");
    Click(ValuePoint(KindRow));
    ASSERT_NE(ComboBox(), nullptr);
    Type("1");
    // Up commits the changed text first and then edits the row above. Tab and Escape afterwards
    // find nothing changed, so the log keeps its single entry.
    FocusKey(Qt::Key_Up);
    EXPECT_EQ(Log, (std::vector<std::string>{"a.KIND=massiv1"}));
    EXPECT_EQ(View->SelectedRow(), MaterialRow);
    ASSERT_NE(ComboBox(), nullptr);
    FocusKey(Qt::Key_Tab);
    EXPECT_EQ(View->SelectedRow(), KindRow);
    FocusKey(Qt::Key_Escape);
    EXPECT_EQ(EditControl(), nullptr);
    EXPECT_EQ(Log.size(), 1u);
}

// ---------------------------------------------------------------------------
// Ellipsis rows

TEST_F(TPropViewTest, TheEllipsisButtonRunsTheFirstObjectsActionInATransaction)
{
    AddObject("a");
    AddObject("b");
    constexpr int detailsRow = 6;
    auto* editor = EllipsePropertyEditor();
    const QRect button = editor->ButtonRect(*View, RowRect(detailsRow), 0);
    Click(button.center());
    // Both objects are collected for the transaction, but the action is run on the first one only.
    EXPECT_EQ(Log, (std::vector<std::string>{"click a.DETAILS"}));
    EXPECT_EQ(TransactionLog, (std::vector<std::string>{"collect 2", "begin DETAILS", "end"}));
    EXPECT_EQ(EditControl(), nullptr);
    EXPECT_EQ(View->SelectedRow(), detailsRow);
    // the value area left of the button edits the text
    Click(ValuePoint(detailsRow));
    ASSERT_NE(LineEdit(), nullptr);
    // The line edit must end before the button, or it would cover it and take its clicks.
    EXPECT_LE(LineEdit()->geometry().right(), button.left());
}

TEST_F(TPropViewTest, RowHeightFollowsTheFontUnlessOverridden)
{
    AddObject("a");
    QFont font = View->font();
    font.setPixelSize(13);
    View->setFont(font);
    EXPECT_EQ(View->GetRowHeight(), 19);
    View->SetRowHeightOverride(25);
    EXPECT_EQ(View->GetRowHeight(), 25);
    // Zero lifts the override, so the height follows the font again, as the 19 below confirms.
    View->SetRowHeightOverride(0);
    View->SetCategoryKey("Prototype");
    View->SetCategoryKey("Std");
    // Read from the rows as laid out, not from GetRowHeight. The row at index 0 is 18 high, one
    // less, so it does not take its height from GetRowHeight.
    EXPECT_EQ(View->visualRect(View->Rows().index(1, 1)).height(), 19);
    EXPECT_EQ(View->visualRect(View->Rows().index(0, 0)).height(), 18);
}

} // namespace sy::test
