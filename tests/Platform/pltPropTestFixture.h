#pragma once
// Fake objects and holders for the property view tests: an object carries
// named values; its holder describes them by a small table of rows. The
// fixture shows a provider over a selection of such objects in a view.

#include "Framework/UpdateLocks.h"
#include "Platform/pltPropertyComboBox.h"
#include "Platform/pltPropertyEditors.h"
#include "Platform/pltPropertyView.h"
#include "Properties/propHolders.h"
#include "Properties/propProviders.h"
#include "Properties/propSelection.h"
#include "Properties/propStdProperties.h"
#include "Utils/utlMessageSink.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sy::test
{

// The application object of the test program: the one that exists, or ours.
QApplication& PropTestApp();

enum class TKind
{
    Text,
    Integer,
    Metric,
    ComboList, // a choice from the list only
    ComboFree, // free text as well
    Ellipsis,
};

struct TFakeRow
{
    std::string Category; // "Std" or "Prototype"
    std::string Group;
    std::string Key;
    TKind Kind = TKind::Text;
    bool ReadOnly = false;
    std::uint8_t Visibility = 2;
};

class TFakeObject : public TObject
{
    SY_CLASS(TFakeObject, TObject)

    TFakeObject(std::string name, std::vector<TFakeRow> rows, std::vector<std::string>* log)
        : Name(std::move(name)), Rows(std::move(rows)), Log(log)
    {
    }

    std::string Name;
    std::vector<TFakeRow> Rows;
    std::map<std::string, std::string> Values;
    std::map<std::string, std::vector<std::string>> Items;
    // what the setters, item fills and actions received, in order
    std::vector<std::string>* Log;
    // runs inside every setter, after the value is stored
    std::function<void(const std::string& key)> OnSet;
};

class TFakeHolder : public TPropertyHolder
{
    SY_CLASS(TFakeHolder, TPropertyHolder)

    TFakeHolder(TObject* object, TCustomPropertyProvider* provider) : TPropertyHolder(object, provider) {}

    void BuildCategories() override;
};

// Opens and closes named changes into a log.
class TFakeTransaction : public IPropertyTransaction
{
public:
    explicit TFakeTransaction(std::vector<std::string>* log) : fLog(log) {}
    void Collect(TSelectionList& selection) override
    {
        fLog->push_back("collect " + std::to_string(selection.GetCount()));
    }
    void BeginTransaction(const std::string& caption) override { fLog->push_back("begin " + caption); }
    void EndTransaction() override { fLog->push_back("end"); }

private:
    std::vector<std::string>* fLog;
};

// Collects the messages shown to the user (named apart from the model tests'
// recording sink, which the dock tests of this program use: two classes of one
// name in one program are one class to the linker).
class TPropMessageRecorder : public IMessageSink
{
public:
    TPropMessageRecorder() : fPrevious(SetMessageSink(this)) {}
    ~TPropMessageRecorder() override { SetMessageSink(fPrevious); }
    TPropMessageRecorder(const TPropMessageRecorder&) = delete;
    TPropMessageRecorder& operator=(const TPropMessageRecorder&) = delete;
    void ShowMessage(const std::string& text) override { Messages.push_back(text); }
    std::vector<std::string> Messages;

private:
    IMessageSink* fPrevious;
};

// A view in a top-level window over a provider of its own.
class TPropViewTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A new object with the standard rows (two groups and a prototype
    // category) unless rows are given; it is selected.
    TFakeObject* AddObject(const std::string& name, std::vector<TFakeRow> rows = {});
    static std::vector<TFakeRow> StandardRows();

    // The view's rows as text: "[group]" and "caption=value".
    std::vector<std::string> RowTexts();
    // The proxy of a property row.
    TPropertyProxy* Proxy(int row) { return View->Rows().PropertyProxy(row); }
    QRect RowRect(int row) { return View->GetRowRect(Proxy(row)); }
    QPoint ValuePoint(int row);
    QPoint CaptionPoint(int row);
    void Click(QPoint point);
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // The widget with the keyboard focus gets the key.
    void FocusKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void Type(const QString& text);
    // The open edit control, or nullptr.
    QWidget* EditControl();
    QLineEdit* LineEdit();
    TPropertyComboBox* ComboBox();
    // Deferred deletions and posted calls run.
    static void Flush();

    std::vector<std::string> Log;
    std::vector<std::string> TransactionLog;
    std::unique_ptr<TPropertyProvider> Provider;
    std::unique_ptr<TSelectionList> Selection;
    std::vector<std::unique_ptr<TFakeObject>> Objects;
    std::unique_ptr<QWidget> Window;
    TPropertyView* View = nullptr;
    QLineEdit* Other = nullptr;
    int EscapeHooks = 0;
};

} // namespace sy::test
