// The property view: rows of the shown category, selection by mouse and
// keys, in-place editing and committing, and the provider's notifications.

#include "pltPropTestFixture.h"
#include "pltTestApp.h"

#include "Framework/UpdateManager.h"
#include "Properties/propRegistration.h"
#include "Properties/propUnits.h"
#include "Utils/utlAssert.h"

#include <QVBoxLayout>

#include <memory>

namespace sy::test
{

namespace
{

// The property module and the shared editors live from the first test to
// the last, as in the program.
class TPropertyViewModule : public ::testing::Environment
{
public:
    void SetUp() override
    {
        RegisterProperties();
        RegisterPropertyEditors();
    }
    void TearDown() override
    {
        UnregisterPropertyEditors();
        UnregisterProperties();
        TLockedFocus::DestroySingleton();
        TUpdateManager::DestroySingleton();
        TUpdateLocks::DestroySingleton();
    }
};

[[maybe_unused]] auto* const gModule = ::testing::AddGlobalTestEnvironment(new TPropertyViewModule);

std::int32_t ToInt(const std::string& text)
{
    try
    {
        return std::stoi(text);
    }
    catch (...)
    {
        return 0;
    }
}

} // namespace

QApplication& PropTestApp()
{
    return TestApp();
}

void TFakeHolder::BuildCategories()
{
    if (fBuilt)
        return;
    auto* object = static_cast<TFakeObject*>(Object());
    for (const TFakeRow& row : object->Rows)
    {
        TPropertyGroupCategory* category = fCategories.FindByKey(row.Category);
        if (!category)
            category = fCategories.Add(
                std::make_unique<TPropertyGroupCategory>(row.Category, row.Category + " caption", ""));
        TPropertyGroup* group = category->Groups().FindByKey(row.Group);
        if (!group)
            group = category->Groups().Add(
                std::make_unique<TPropertyGroup>(row.Group, TPropertyCaption(row.Group), TPropertyHint("")));
        const std::string key = row.Key;
        auto get = [object, key] { return object->Values[key]; };
        auto set = [object, key](const std::string& value)
        {
            object->Values[key] = value;
            object->Log->push_back(object->Name + "." + key + "=" + value);
            if (object->OnSet)
                object->OnSet(key);
        };
        const TPropertyHint hint(key + " hint");
        const TPropertyCaption caption(key);
        TPropertyNode* node = nullptr;
        switch (row.Kind)
        {
        case TKind::Text:
            node = TStdPropertyNode::CreateString(new TStringProperty(key, hint, caption), this, get, set);
            break;
        case TKind::Integer:
            node = TStdPropertyNode::CreateInteger(
                new TStringProperty(key, hint, caption), this,
                [object, key] { return ToInt(object->Values[key]); },
                [set](std::int32_t value) { set(std::to_string(value)); });
            break;
        case TKind::Metric:
            node = TStdPropertyNode::CreateString(
                new TStringProperty(key, hint, caption, MetricPropertyUnit()), this, get, set);
            break;
        case TKind::ComboList:
        case TKind::ComboFree:
            node = new TComboPropertyNode(
                new TComboProperty(key, hint, caption, nullptr, row.Kind == TKind::ComboList ? 0 : 1), this,
                get, set,
                [object, key](std::vector<std::string>& items, TPropertyUnit*)
                {
                    object->Log->push_back("items " + object->Name + "." + key);
                    items = object->Items[key];
                });
            break;
        case TKind::Ellipsis:
        {
            auto* ellipsis =
                new TEllipsePropertyNode(new TEllipseProperty(key, hint, caption), this, get, set);
            ellipsis->SetClickCallback([object, key](TStdPropertyProxy*)
                                       { object->Log->push_back("click " + object->Name + "." + key); });
            node = ellipsis;
            break;
        }
        }
        node->Property()->SetReadOnly(row.ReadOnly);
        node->Property()->SetVisibility(row.Visibility);
        static_cast<TProperty*>(node->Property())->AddToGroups({group}, "", node);
    }
    fBuilt = true;
}

// ---------------------------------------------------------------------------
// Fixture

void TPropViewTest::SetUp()
{
    PropTestApp();
    Provider = std::make_unique<TPropertyProvider>();
    Provider->RegisterHolderClass(TFakeObject::StaticClass(), PropertyHolderClass<TFakeHolder>());
    Selection = std::make_unique<TSelectionList>();
    Provider->SetSelectionList(Selection.get());
    SetPropertyTransactionFactory([this] { return std::make_unique<TFakeTransaction>(&TransactionLog); });
    Window = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(Window.get());
    layout->setContentsMargins(0, 0, 0, 0);
    View = new TPropertyView(Window.get());
    layout->addWidget(View);
    // a second control, to take the focus from an edit
    Other = new QLineEdit(Window.get());
    layout->addWidget(Other);
    View->SetProvider(Provider.get());
    View->SetEscapeFocusHook([this] { ++EscapeHooks; });
    Window->resize(300, 400);
    Window->show();
    QApplication::setActiveWindow(Window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    View->setFocus();
}

void TPropViewTest::TearDown()
{
    Window.reset();
    Flush();
    SetPropertyTransactionFactory(nullptr);
    Provider.reset();
    Selection.reset();
    Objects.clear();
    EXPECT_FALSE(TLockedFocus::Instance()->IsLocked());
}

std::vector<TFakeRow> TPropViewTest::StandardRows()
{
    return {
        {"Std", "GENERAL", "NAME"},
        {"Std", "GENERAL", "ID", TKind::Text, true},
        {"Std", "GENERAL", "COUNT", TKind::Integer},
        {"Std", "SIZE", "LENGTH", TKind::Metric},
        {"Std", "SIZE", "MATERIAL", TKind::ComboList},
        {"Std", "SIZE", "KIND", TKind::ComboFree},
        {"Std", "SIZE", "DETAILS", TKind::Ellipsis},
        {"Prototype", "PROTO", "PNAME"},
    };
}

TFakeObject* TPropViewTest::AddObject(const std::string& name, std::vector<TFakeRow> rows)
{
    Objects.push_back(std::make_unique<TFakeObject>(name, rows.empty() ? StandardRows() : rows, &Log));
    TFakeObject* object = Objects.back().get();
    object->Values = {{"NAME", name},        {"ID", "7"},        {"COUNT", "3"},   {"LENGTH", "24000"},
                      {"MATERIAL", "Beton"}, {"KIND", "massiv"}, {"DETAILS", "d"}, {"PNAME", "p"}};
    object->Items["MATERIAL"] = {"Beton", "Backstein", "Ziegel", "Holz"};
    object->Items["KIND"] = {"massiv", "hohl"};
    Selection->Add(object);
    return object;
}

std::vector<std::string> TPropViewTest::RowTexts()
{
    std::vector<std::string> rows;
    TPropertyItemModel& model = View->Rows();
    for (int row = 0; row < model.rowCount(); ++row)
    {
        const std::string caption = model.index(row, 0).data().toString().toStdString();
        if (model.IsGroupRow(row))
            rows.push_back("[" + caption + "]");
        else
            rows.push_back(caption + "=" + model.index(row, 1).data().toString().toStdString());
    }
    return rows;
}

QPoint TPropViewTest::ValuePoint(int row)
{
    const QRect rect = RowRect(row);
    return QPoint(View->CaptionWidth() + 20, rect.center().y());
}

QPoint TPropViewTest::CaptionPoint(int row)
{
    return QPoint(10, RowRect(row).center().y());
}

void TPropViewTest::Click(QPoint point)
{
    QTest::mouseClick(View->viewport(), Qt::LeftButton, Qt::NoModifier, point);
    Flush();
}

void TPropViewTest::Key(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(View, key, modifiers);
    Flush();
}

void TPropViewTest::FocusKey(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClick(focus, key, modifiers);
    Flush();
}

void TPropViewTest::Type(const QString& text)
{
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    QTest::keyClicks(focus, text);
    Flush();
}

QWidget* TPropViewTest::EditControl()
{
    auto* editor = dynamic_cast<TStdPropertyEditor*>(View->ActiveEditor());
    return editor ? editor->EditControl() : nullptr;
}

QLineEdit* TPropViewTest::LineEdit()
{
    return dynamic_cast<QLineEdit*>(EditControl());
}

TPropertyComboBox* TPropViewTest::ComboBox()
{
    return dynamic_cast<TPropertyComboBox*>(EditControl());
}

void TPropViewTest::Flush()
{
    for (int i = 0; i < 3; ++i)
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

// ---------------------------------------------------------------------------
// Rows

TEST_F(TPropViewTest, ShowsGroupsAndRowsOfTheStandardCategoryWithUnits)
{
    AddObject("a");
    EXPECT_EQ(RowTexts(),
              (std::vector<std::string>{"[GENERAL]", "NAME=a", "ID=7", "COUNT=3", "[SIZE]", "LENGTH=2400mm",
                                        "MATERIAL=Beton", "KIND=massiv", "DETAILS=d"}));
    // rows are numbered across the groups; headers take no number
    EXPECT_EQ(View->Rows().PropertyCount(), 7);
    EXPECT_EQ(TPropertyItemModel::CaptionOf(Proxy(3)), "LENGTH");
    EXPECT_EQ(View->SelectedRow(), -1);
}

// A fixed caption column of 70 pixels cut "Anzahl Objekte" to "Anzahl Obj"
// and "Türanschlag" to "Türanschla": the column takes the width of the
// longest caption shown, within half the view.
TEST_F(TPropViewTest, CaptionColumnFitsTheLongestCaption)
{
    AddObject("a", {{"Std", "GENERAL", "ID"}});
    EXPECT_EQ(View->CaptionWidth(), 70);
    Selection->Clear();
    std::vector<TFakeRow> rows;
    for (const char* caption : {"Bezeichnung", "Anzahl Objekte", "Nebenwinkel", "Türanschlag"})
        rows.push_back({"Std", "GENERAL", caption});
    AddObject("b", rows);
    QFont bold = View->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    for (const TFakeRow& row : rows)
        EXPECT_GE(View->CaptionWidth(), metrics.horizontalAdvance(QString::fromStdString(row.Key)) + 5)
            << row.Key;
    EXPECT_LE(View->CaptionWidth(), View->viewport()->width() / 2);
    // the value keeps the rest of the row
    EXPECT_EQ(View->CaptionWidth() + View->ValueWidth() + View->UnitWidth(), View->viewport()->width());
    // a view too narrow for the caption gives it half its width
    Window->resize(120, 400);
    QApplication::processEvents();
    EXPECT_EQ(View->CaptionWidth(), std::max(70, View->viewport()->width() / 2));
}

TEST_F(TPropViewTest, CategoryByKeyWithTheFirstAsFallback)
{
    AddObject("a");
    struct TCase
    {
        std::string Key;
        std::string FirstRow;
    };
    const TCase cases[] = {
        {"Prototype", "[PROTO]"}, {"Std", "[GENERAL]"}, {"prototype", "[GENERAL]"}, {"Unknown", "[GENERAL]"}};
    for (const TCase& c : cases)
    {
        View->SetCategoryKey(c.Key);
        ASSERT_FALSE(RowTexts().empty()) << c.Key;
        EXPECT_EQ(RowTexts().front(), c.FirstRow) << c.Key;
    }
}

TEST_F(TPropViewTest, MergedRowsOfTwoObjectsAndAnEmptySelection)
{
    AddObject("a");
    TFakeObject* b = AddObject("b");
    b->Values["COUNT"] = "3";
    const auto rows = RowTexts();
    // differing names show empty, the common count shows
    EXPECT_EQ(rows[1], "NAME=");
    EXPECT_EQ(rows[3], "COUNT=3");
    Selection->Clear();
    EXPECT_TRUE(RowTexts().empty());
    Provider->SetSelectionList(nullptr);
    EXPECT_TRUE(RowTexts().empty());
}

// A value the selected objects do not share showed its unit alone ("mm"),
// as if a number were missing; the field stays empty, also for one object
// whose value is empty.
TEST_F(TPropViewTest, AnEmptyValueShowsNoUnitOfItsOwn)
{
    TFakeObject* a = AddObject("a");
    EXPECT_EQ(RowTexts()[5], "LENGTH=2400mm");
    a->Values["LENGTH"] = "";
    Provider->UpdateValues();
    EXPECT_EQ(RowTexts()[5], "LENGTH=");
    a->Values["LENGTH"] = "24000";
    TFakeObject* b = AddObject("b");
    b->Values["LENGTH"] = "30000";
    Provider->UpdateValues();
    EXPECT_EQ(RowTexts()[5], "LENGTH=");
    b->Values["LENGTH"] = "24000";
    Provider->UpdateValues();
    EXPECT_EQ(RowTexts()[5], "LENGTH=2400mm");
}

TEST_F(TPropViewTest, TheModelHoldsTheShownProxiesAndDropsThemOnReset)
{
    AddObject("a");
    TRefPtr<TPropertyProxy> proxy(Proxy(0));
    const int counted = proxy->RefCount();
    // the tree's node and the model hold it besides us
    EXPECT_GE(counted, 3);
    View->Rows().Reset(nullptr);
    EXPECT_EQ(proxy->RefCount(), counted - 1);
    // a rebuild frees the tree; our reference still reads safely (and empty)
    View->SetCategoryKey("Prototype");
    Selection->Clear();
    EXPECT_EQ(proxy->RefCount(), 1);
    proxy->InvalidateValue();
    EXPECT_EQ(dynamic_cast<TStdPropertyProxy*>(proxy.get())->GetText(), "");
}

// ---------------------------------------------------------------------------
// Selection by mouse and keys

TEST_F(TPropViewTest, MouseSelectsRowsAndStartsEditsInTheValueArea)
{
    AddObject("a");
    // a click on the caption selects without editing
    Click(CaptionPoint(2));
    EXPECT_EQ(View->SelectedRow(), 2);
    EXPECT_EQ(EditControl(), nullptr);
    // a click into the value area edits
    Click(ValuePoint(0));
    EXPECT_EQ(View->SelectedRow(), 0);
    ASSERT_NE(LineEdit(), nullptr);
    EXPECT_EQ(LineEdit()->text(), "a");
    EXPECT_TRUE(TLockedFocus::Instance()->IsLocked());
    // a click on a group header changes nothing
    const QRect header = View->visualRect(View->Rows().index(0, 0));
    Click(header.center());
    EXPECT_EQ(View->SelectedRow(), 0);
    EXPECT_NE(LineEdit(), nullptr);
}

TEST_F(TPropViewTest, ClickOnAnotherCaptionCommitsAndSelectsWithoutEditing)
{
    AddObject("a");
    Click(ValuePoint(0));
    ASSERT_NE(LineEdit(), nullptr);
    LineEdit()->setText("b");
    Click(CaptionPoint(2));
    EXPECT_EQ(Log, (std::vector<std::string>{"a.NAME=b"}));
    EXPECT_EQ(View->SelectedRow(), 2);
    EXPECT_EQ(EditControl(), nullptr);
    EXPECT_EQ(View->ActiveEditor(), nullptr);
    EXPECT_FALSE(TLockedFocus::Instance()->IsLocked());
}

TEST_F(TPropViewTest, ReadOnlyRowsAreSelectedButNeverEdited)
{
    AddObject("a");
    Click(ValuePoint(1));
    EXPECT_EQ(View->SelectedRow(), 1);
    EXPECT_EQ(EditControl(), nullptr);
    Key(Qt::Key_Return);
    EXPECT_EQ(EditControl(), nullptr);
    EXPECT_TRUE(Log.empty());
}

TEST_F(TPropViewTest, KeysOfTheViewMoveBetweenRowsAndStopAtTheEnds)
{
    AddObject("a");
    // Up with nothing selected, and on the first row, changes nothing
    Key(Qt::Key_Up);
    EXPECT_EQ(View->SelectedRow(), -1);
    // Down from no selection edits the first row
    Key(Qt::Key_Down);
    EXPECT_EQ(View->SelectedRow(), 0);
    ASSERT_NE(LineEdit(), nullptr);
    FocusKey(Qt::Key_Escape);
    EXPECT_EQ(EditControl(), nullptr);
    EXPECT_EQ(View->SelectedRow(), 0);
    View->setFocus();
    Key(Qt::Key_Up);
    EXPECT_EQ(View->SelectedRow(), 0);
    // Tab moves on across the group boundary; Backtab moves back
    Click(CaptionPoint(2));
    Key(Qt::Key_Tab);
    EXPECT_EQ(View->SelectedRow(), 3);
    FocusKey(Qt::Key_Escape);
    View->setFocus();
    Key(Qt::Key_Backtab);
    EXPECT_EQ(View->SelectedRow(), 2);
    FocusKey(Qt::Key_Escape);
    // Down on the last row changes nothing
    Click(CaptionPoint(6));
    Key(Qt::Key_Down);
    EXPECT_EQ(View->SelectedRow(), 6);
    EXPECT_EQ(EditControl(), nullptr);
    EXPECT_TRUE(Log.empty());
}

TEST_F(TPropViewTest, EscapeClearsTheSelectionAndMovesTheFocusThroughTheHook)
{
    AddObject("a");
    Key(Qt::Key_Escape);
    EXPECT_EQ(EscapeHooks, 1);
    Click(CaptionPoint(3));
    Key(Qt::Key_Escape);
    EXPECT_EQ(View->SelectedRow(), -1);
    EXPECT_EQ(EscapeHooks, 2);
    EXPECT_TRUE(View->selectionModel()->selectedIndexes().isEmpty());
}

// ---------------------------------------------------------------------------
// Editing and committing

TEST_F(TPropViewTest, EnterCommitsInsideOneTransactionWithTheProviderLocked)
{
    TFakeObject* a = AddObject("a");
    TFakeObject* b = AddObject("b");
    std::vector<bool> locked;
    a->OnSet = b->OnSet = [&](const std::string&) { locked.push_back(Provider->IsLocked()); };
    int changes = 0;
    View->OnChange = [&](TCustomPropertyView*) { ++changes; };
    Click(ValuePoint(2));
    ASSERT_NE(LineEdit(), nullptr);
    LineEdit()->setText("12");
    FocusKey(Qt::Key_Return);
    EXPECT_EQ(Log, (std::vector<std::string>{"a.COUNT=12", "b.COUNT=12"}));
    EXPECT_EQ(locked, (std::vector<bool>{true, true}));
    EXPECT_EQ(TransactionLog, (std::vector<std::string>{"collect 2", "begin COUNT", "end"}));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(EditControl(), nullptr);
    EXPECT_EQ(View->SelectedRow(), 2);
    EXPECT_FALSE(Provider->IsLocked());
}

TEST_F(TPropViewTest, UnchangedTextWritesNothingButStillBracketsTheCommit)
{
    AddObject("a");
    Click(ValuePoint(0));
    FocusKey(Qt::Key_Return);
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(TransactionLog, (std::vector<std::string>{"collect 1", "begin NAME", "end"}));
}

TEST_F(TPropViewTest, WithoutATransactionFactoryTheCommitJustWrites)
{
    AddObject("a");
    SetPropertyTransactionFactory(nullptr);
    Click(ValuePoint(0));
    LineEdit()->setText("x");
    FocusKey(Qt::Key_Return);
    EXPECT_EQ(Log, (std::vector<std::string>{"a.NAME=x"}));
    EXPECT_TRUE(TransactionLog.empty());
}

TEST_F(TPropViewTest, EscapeInTheEditCancelsWithoutWriting)
{
    AddObject("a");
    Click(ValuePoint(0));
    LineEdit()->setText("x");
    FocusKey(Qt::Key_Escape);
    EXPECT_TRUE(Log.empty());
    EXPECT_TRUE(TransactionLog.empty());
    EXPECT_EQ(EditControl(), nullptr);
    EXPECT_EQ(View->SelectedRow(), 0);
}

TEST_F(TPropViewTest, TabAndDownInTheEditCommitAndGoOnEditing)
{
    AddObject("a");
    Click(ValuePoint(3));
    LineEdit()->setText("300");
    FocusKey(Qt::Key_Tab);
    // 300 mm are 3000 tenths of millimetres
    EXPECT_EQ(Log, (std::vector<std::string>{"a.LENGTH=3000"}));
    EXPECT_EQ(View->SelectedRow(), 4);
    ASSERT_NE(ComboBox(), nullptr);
    FocusKey(Qt::Key_Up);
    EXPECT_EQ(View->SelectedRow(), 3);
    ASSERT_NE(LineEdit(), nullptr);
    EXPECT_EQ(LineEdit()->text(), "300");
    FocusKey(Qt::Key_Escape);
}

TEST_F(TPropViewTest, DownFromAnEditIntoAReadOnlyRowCommitsAndOnlySelects)
{
    AddObject("a");
    Click(ValuePoint(0));
    LineEdit()->setText("n");
    FocusKey(Qt::Key_Down);
    EXPECT_EQ(Log, (std::vector<std::string>{"a.NAME=n"}));
    EXPECT_EQ(View->SelectedRow(), 1);
    EXPECT_EQ(EditControl(), nullptr);
}

TEST_F(TPropViewTest, TabInTheLastRowKeepsTheEditOpenAndWritesNothing)
{
    AddObject("a", {{"Std", "G", "FIRST"}, {"Std", "G", "LAST"}});
    Click(ValuePoint(1));
    LineEdit()->setText("z");
    FocusKey(Qt::Key_Tab);
    FocusKey(Qt::Key_Down);
    EXPECT_TRUE(Log.empty());
    ASSERT_NE(LineEdit(), nullptr);
    EXPECT_EQ(LineEdit()->text(), "z");
    EXPECT_EQ(View->SelectedRow(), 1);
}

TEST_F(TPropViewTest, LeavingTheEditForAnotherControlCommits)
{
    AddObject("a");
    Click(ValuePoint(0));
    LineEdit()->setText("left");
    Other->setFocus(Qt::TabFocusReason);
    Flush();
    EXPECT_EQ(Log, (std::vector<std::string>{"a.NAME=left"}));
    EXPECT_EQ(EditControl(), nullptr);
}

TEST_F(TPropViewTest, AnInvalidValueIsReportedAndTheEditStillEnds)
{
    TPropMessageRecorder sink;
    AddObject("a");
    Click(ValuePoint(2));
    LineEdit()->setText("abc");
    FocusKey(Qt::Key_Return);
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(sink.Messages, (std::vector<std::string>{"Der eingegebene Wert 'abc' ist ungültig!"}));
    EXPECT_EQ(EditControl(), nullptr);
    EXPECT_EQ(TransactionLog.back(), "end");
}

TEST_F(TPropViewTest, AFailingWriteClosesTransactionLockAndEditAndReachesTheUser)
{
    TPropMessageRecorder sink;
    TFakeObject* a = AddObject("a");
    a->OnSet = [](const std::string&) { throw Exception("write failed"); };
    Click(ValuePoint(0));
    LineEdit()->setText("x");
    FocusKey(Qt::Key_Return);
    EXPECT_EQ(sink.Messages, (std::vector<std::string>{"write failed"}));
    EXPECT_EQ(TransactionLog, (std::vector<std::string>{"collect 1", "begin NAME", "end"}));
    EXPECT_FALSE(Provider->IsLocked());
    EXPECT_EQ(EditControl(), nullptr);
    EXPECT_EQ(View->ActiveEditor(), nullptr);
}

// ---------------------------------------------------------------------------
// Notifications of the provider

TEST_F(TPropViewTest, UpdateValuesRefreshesValuesAndKeepsSelectionAndEdit)
{
    TFakeObject* a = AddObject("a");
    Click(ValuePoint(0));
    LineEdit()->setText("typed");
    a->Values["COUNT"] = "99";
    Provider->UpdateValues();
    EXPECT_EQ(RowTexts()[3], "COUNT=99");
    EXPECT_EQ(View->SelectedRow(), 0);
    ASSERT_NE(LineEdit(), nullptr);
    EXPECT_EQ(LineEdit()->text(), "typed");
}

TEST_F(TPropViewTest, ASelectionChangeCancelsTheEditAndClearsTheSelection)
{
    AddObject("a");
    Click(ValuePoint(0));
    LineEdit()->setText("typed");
    AddObject("b");
    EXPECT_EQ(EditControl(), nullptr);
    EXPECT_EQ(View->ActiveEditor(), nullptr);
    EXPECT_EQ(View->SelectedRow(), -1);
    EXPECT_TRUE(Log.empty());
    EXPECT_EQ(RowTexts()[1], "NAME=");
}

TEST_F(TPropViewTest, ARebuildDuringTheCommitEndsTheEditInsteadOfEditingAStaleRow)
{
    // The object leaves the selection while its value is written; the
    // provider rebuilds when its lock goes. Tab must not go on editing a row
    // of the old tree.
    TFakeObject* a = AddObject("a");
    TFakeObject* b = AddObject("b");
    a->OnSet = [&](const std::string&) { Selection->Remove(b); };
    Click(ValuePoint(0));
    LineEdit()->setText("n");
    FocusKey(Qt::Key_Tab);
    EXPECT_EQ(Log, (std::vector<std::string>{"a.NAME=n", "b.NAME=n"}));
    EXPECT_EQ(View->SelectedRow(), -1);
    EXPECT_EQ(EditControl(), nullptr);
    EXPECT_EQ(View->ActiveEditor(), nullptr);
    EXPECT_EQ(RowTexts()[1], "NAME=n");
}

TEST_F(TPropViewTest, AProviderThatGoesIsForgotten)
{
    AddObject("a");
    Click(ValuePoint(0));
    ASSERT_NE(LineEdit(), nullptr);
    Provider.reset();
    EXPECT_EQ(View->GetProvider(), nullptr);
    EXPECT_EQ(EditControl(), nullptr);
    EXPECT_TRUE(RowTexts().empty());
    Key(Qt::Key_Down);
    EXPECT_EQ(View->SelectedRow(), -1);
}

TEST_F(TPropViewTest, ASecondProviderReplacesTheFirst)
{
    AddObject("a");
    TPropertyProvider other;
    View->SetProvider(&other);
    EXPECT_TRUE(RowTexts().empty());
    // the first provider's changes no longer reach the view
    AddObject("b");
    EXPECT_TRUE(RowTexts().empty());
    View->SetProvider(Provider.get());
    EXPECT_FALSE(RowTexts().empty());
}

} // namespace sy::test

namespace sy::test
{

TEST_F(TPropViewTest, TheSharedEditorEndsItsEditInOneViewBeforeEditingInAnother)
{
    AddObject("a");
    auto* second = new TPropertyView(Window.get());
    Window->layout()->addWidget(second);
    second->SetProvider(Provider.get());
    Flush();
    Click(ValuePoint(0));
    ASSERT_NE(LineEdit(), nullptr);
    LineEdit()->setText("first");
    QPointer<QWidget> firstEdit = EditControl();
    const QRect row = second->GetRowRect(second->Rows().PropertyProxy(0));
    QTest::mouseClick(second->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(second->CaptionWidth() + 20, row.center().y()));
    Flush();
    EXPECT_EQ(Log, (std::vector<std::string>{"a.NAME=first"}));
    EXPECT_EQ(View->ActiveEditor(), nullptr);
    EXPECT_TRUE(firstEdit.isNull());
    EXPECT_EQ(second->ActiveEditor(), StdPropertyEditor());
    EXPECT_EQ(StdPropertyEditor()->View(), second);
    StdPropertyEditor()->Cancel();
}

} // namespace sy::test

namespace sy::test
{

TEST_F(TPropViewTest, TheOpenEditFollowsItsRowWhenTheViewResizes)
{
    AddObject("a");
    Click(ValuePoint(3));
    ASSERT_NE(LineEdit(), nullptr);
    for (int width : {400, 250})
    {
        Window->resize(width, 400);
        Flush();
        const QRect row = RowRect(3);
        EXPECT_EQ(LineEdit()->geometry(),
                  QRect(View->CaptionWidth() + 1, row.top() + 2, View->ValueWidth() - 2, row.height() - 3))
            << width;
    }
}

} // namespace sy::test
