// The value edits of the tool bars as the user types into them: Enter takes
// the text, the field shows the value's own text beside its unit, letters
// the tools need never reach the field, and remembering edits start with
// the last value of their key.

#include "Platform/Tools/pltValueEdits.h"
#include "Platform/Tools/pltToolSeams.h"
#include "Platform/pltApplication.h"

#include "Options/optClusters.h"
#include "Options/optEntries.h"
#include "Tools/tlToolSettings.h"
#include "Utils/utlFormatSettings.h"
#include "Utils/utlMessageSink.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace sy
{
namespace
{

// Collects messages and errors in place of the user's message box. It installs itself when built
// and puts the previous sink back when destroyed, so nested sinks must end in reverse order.
// Copying is ruled out because the end of a copy would restore the previous sink while the first
// is still in use.
class TValueEditSink : public IMessageSink
{
public:
    TValueEditSink() : fPrevious(SetMessageSink(this)) {}
    ~TValueEditSink() override { SetMessageSink(fPrevious); }
    TValueEditSink(const TValueEditSink&) = delete;
    TValueEditSink& operator=(const TValueEditSink&) = delete;
    void ShowMessage(const std::string& text) override { Messages.push_back(text); }
    void ShowError(const std::string& text) override { Errors.push_back(text); }
    std::vector<std::string> Messages;
    std::vector<std::string> Errors;

private:
    // Declared after the two lists, so they already exist when its initialiser installs the sink.
    IMessageSink* fPrevious;
};

// The offscreen application of this program when no other test made it
// first; it goes before the program's statics do.
class TValueEditsApp : public ::testing::Environment
{
public:
    // Makes the application only if the process has none, since Qt allows just one; an application
    // made elsewhere is left to its maker.
    static void Ensure()
    {
        if (QCoreApplication::instance())
            return;
        // The platform is chosen in the QApplication constructor, so the variable has to be set
        // before it.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // These outlive the function because QApplication refers to them as long as it exists.
        static int argc = 1;
        static char name[] = "test_Platform_Tools";
        static char* argv[] = {name, nullptr};
        auto* environment = new TValueEditsApp;
        environment->fApp = std::make_unique<QApplication>(argc, argv);
        ::testing::AddGlobalTestEnvironment(environment);
    }
    void TearDown() override
    {
        // gtest keeps its environments until the process exits, so waiting for the member's
        // destructor would be too late.
        fApp.reset();
        AwaitToolkitPoolThreads();
    }

private:
    std::unique_ptr<QApplication> fApp;
};

// Gives each test the registered tools, a recording message sink and the comma as decimal
// separator, then undoes the program-wide settings. The separator, the remembered values and the
// tool settings are shared state; left behind, they would change the result of the next test.
struct ValueEdits : ::testing::Test
{
    ValueEdits()
    {
        TValueEditsApp::Ensure();
        RegisterPlatformTools();
        // German separators, as the program starts by default
        fSeparator = FormatSettings().DecimalSeparator;
        // The typed and expected texts below are written with a comma, such as "2,5m".
        FormatSettings().DecimalSeparator = ',';
    }
    ~ValueEdits() override
    {
        FormatSettings().DecimalSeparator = fSeparator;
        // Drops the values remembered per key, so that a later test's edit does not start with
        // them.
        TAutoFillRepository::ReleaseInstance();
        // Also discards the AutoFillControls switch that SetAutoFill may have changed.
        TtlToolSettings::SetInstance(nullptr);
        if (ToptAppBase::Exists())
            ToptAppBase::ReleaseInstance();
        UnregisterPlatformTools();
    }
    static void SetAutoFill(bool on)
    {
        // The cast is unchecked: the entry has to exist under this name and be a boolean one.
        static_cast<ToptBooleanEntry*>(TtlToolSettings::Get().FindEntry("AutoFillControls"))->Value = on;
    }
    // Types the text into the field, as the user does, and presses Enter.
    static void Type(TdxValueEdit& edit, const QString& text)
    {
        edit.Edit()->setFocus();
        // With everything selected, the first key typed replaces the old text instead of adding to
        // it.
        edit.Edit()->selectAll();
        // Sends real key events, so the edit's key filter takes part; setting the text directly
        // would go past it.
        QTest::keyClicks(edit.Edit(), text);
        QTest::keyClick(edit.Edit(), Qt::Key_Return);
    }
    TValueEditSink Sink;
    char fSeparator = ',';
};

TEST_F(ValueEdits, EnterTakesTheTextAndTheFieldShowsTheValueBesideItsUnit)
{
    // One row per input, with a factory so that each starts on a fresh edit. A bare number in a
    // metric edit counts as millimetres: "1200+300" shows 1500 and is 1.5 metres, while "2,5m"
    // shows 2500. The angle 12,34 shows only one decimal but keeps 12.34, and "90+45/2" divides
    // first: 90 + 22.5 = 112.5.
    struct Case
    {
        const char* Name;
        std::function<std::unique_ptr<TdxValueEdit>()> Make;
        const char* Typed;
        const char* Shown;
        const char* Unit;
        double Value; // metres for lengths, degrees for angles
        bool Empty;
    } const cases[] = {
        {"metres in mm", [] { return std::make_unique<TdxMetricEdit>(); }, "2,5m", "2500", "mm", 2.5, false},
        {"a sum in mm", [] { return std::make_unique<TdxMetricEdit>(); }, "1200+300", "1500", "mm", 1.5,
         false},
        {"centimetres", [] { return std::make_unique<TdxMetricEdit>(); }, "12,5cm", "125", "mm", 0.125,
         false},
        {"an angle", [] { return std::make_unique<TdxAngleEdit>(); }, "12,34", "12,3", "\u00b0", 12.34,
         false},
        {"an angle's sum", [] { return std::make_unique<TdxAngleEdit>(); }, "90+45/2", "112,5", "\u00b0",
         112.5, false},
        {"a calculation", [] { return std::make_unique<TdxCalculatingEdit>(); }, "2*(3+1,5)", "9,0000", "", 9,
         false},
        {"blank", [] { return std::make_unique<TdxCalculatingEdit>(); }, "   ", "", "", 0, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TdxValueEdit> edit = c.Make();
        edit->show();
        int changes = 0;
        edit->OnChange = [&changes] { ++changes; };
        Type(*edit, QString::fromUtf8(c.Typed));
        EXPECT_EQ(edit->Text(), c.Shown);
        EXPECT_EQ(edit->UnitLabel()->text().toStdString(), c.Unit);
        // A label counts as visible only when its window is shown, hence the show() above.
        EXPECT_EQ(edit->UnitLabel()->isVisible(), *c.Unit != 0);
        EXPECT_EQ(edit->IsEmpty(), c.Empty);
        // The blank text leaves an empty edit empty, which is no change.
        EXPECT_EQ(changes, c.Empty ? 0 : 1);
        // Metric edits hand out a length and are compared in metres; the other kinds give a plain
        // number through GetValue.
        if (auto* metric = dynamic_cast<TdxMetricEdit*>(edit.get()))
        {
            EXPECT_NEAR(metric->Metric().Metres(), c.Value, 1e-9);
        }
        else if (!c.Empty)
        {
            EXPECT_NEAR(static_cast<TdxCalculatingEdit*>(edit.get())->GetValue(), c.Value, 1e-9);
        }
        EXPECT_TRUE(Sink.Messages.empty());
        // Enter again on the value's own text changes nothing
        QTest::keyClick(edit->Edit(), Qt::Key_Return);
        // The field may show less than the value holds: for 12.34 it reads "12,3". Taking that
        // text again would turn the value into 12.3 and report a second change, so the edit has to
        // recognise its own text.
        EXPECT_EQ(changes, c.Empty ? 0 : 1);
    }
}

TEST_F(ValueEdits, AnInvalidTextIsRefusedAndTheProgramsValueShowsWithoutAChange)
{
    TdxMetricEdit edit(QStringLiteral("&X"), true);
    edit.show();
    ASSERT_NE(edit.CaptionLabel(), nullptr);
    // The buddy is what lets the caption's mnemonic, Alt+X here, move the focus into the field.
    EXPECT_EQ(edit.CaptionLabel()->buddy(), edit.Edit());
    int changes = 0;
    edit.OnChange = [&changes] { ++changes; };
    // The sum lacks its second operand, so the text cannot be evaluated.
    Type(edit, QStringLiteral("1+"));
    EXPECT_TRUE(Sink.Messages.empty());
    // The refusal arrives as one error and not as a plain message.
    ASSERT_EQ(Sink.Errors.size(), 1u);
    EXPECT_EQ(Sink.Errors[0], "Eingebener Ausdruck ungültig!");
    EXPECT_TRUE(edit.IsEmpty());
    EXPECT_EQ(edit.Text(), "");
    // a length the tool sets shows at once and is no change of the user's
    edit.SetValue(4, 0.25);
    // 0.25 is in metres and shows as 250 millimetres.
    EXPECT_EQ(edit.Text(), "250");
    edit.Clear();
    EXPECT_EQ(edit.Text(), "");
    // Covers all three steps: the refused text, the value set by the program and the clearing.
    EXPECT_EQ(changes, 0);
}

// Return on a refused text opened two message boxes: the first took the
// keyboard from the field, which then reported that it was left and took
// the same text again.
TEST_F(ValueEdits, ARefusedTextGivesOneMessageHoweverTheFieldIsLeft)
{
    // Behaves like an open message box: it takes the focus away from the field while the error is
    // still being reported.
    struct TBoxTakesTheKeyboard final : IMessageSink
    {
        QWidget* Box = nullptr;
        std::vector<std::string> Errors;
        void ShowMessage(const std::string&) override {}
        void ShowError(const std::string& text) override
        {
            // Noted before the focus moves, so a second report caused by the move would show as
            // another entry.
            Errors.push_back(text);
            // as the message box does while it is open
            Box->setFocus(Qt::ActiveWindowFocusReason);
            // Delivers pending events now, while ShowError is still running, so the field is left
            // in the middle of its own refusal.
            QCoreApplication::processEvents();
        }
    };
    // Return and the keypad's Enter take the text by key, whereas Tab only moves the focus on; all
    // of them have to end in a single message.
    const std::pair<const char*, Qt::Key> leaves[] = {
        {"Return", Qt::Key_Return}, {"Enter", Qt::Key_Enter}, {"Tab", Qt::Key_Tab}};
    for (const auto& [name, key] : leaves)
        for (const bool remembering : {false, true})
        {
            SCOPED_TRACE(std::string(name) + (remembering ? ", remembering edit" : ", metric edit"));
            QWidget window;
            auto* layout = new QHBoxLayout(&window);
            std::unique_ptr<TdxValueEdit> edit;
            if (remembering)
                edit = std::make_unique<TdxAutoFillCalculatingEdit>("ABC", QStringLiteral("Wert"), true, 50,
                                                                    false);
            else
                edit = std::make_unique<TdxMetricEdit>(QStringLiteral("Absta&nd"), true);
            layout->addWidget(edit.get());
            // A second widget that accepts the focus gives both Tab and the sink somewhere to move
            // it.
            auto* box = new QLineEdit(&window);
            layout->addWidget(box);
            window.show();
            // Qt reports a focus widget only for the active window, which the check below relies
            // on.
            QApplication::setActiveWindow(&window);
            TBoxTakesTheKeyboard sink;
            sink.Box = box;
            // Replaces the fixture's sink for this round; the old one is put back before the local
            // sink goes out of scope.
            IMessageSink* previous = SetMessageSink(&sink);
            edit->Edit()->setFocus();
            QCoreApplication::processEvents();
            // Without the focus in the field there would be no leaving it, and the test would
            // prove nothing.
            ASSERT_EQ(QApplication::focusWidget(), edit->Edit());
            // The kinds of edit filter letters differently, but what remains is no valid
            // expression in either of them.
            QTest::keyClicks(edit->Edit(), QStringLiteral("abc"));
            QTest::keyClick(edit->Edit(), key);
            QCoreApplication::processEvents();
            SetMessageSink(previous);
            // Compares the whole list, so a repeated message fails as well as a wrong or absent
            // one.
            EXPECT_EQ(sink.Errors, std::vector<std::string>{"Eingebener Ausdruck ungültig!"});
            EXPECT_TRUE(edit->IsEmpty());
            EXPECT_EQ(edit->Text(), "");
            layout->removeWidget(edit.get());
            // The layout made the window the edit's parent while the unique_ptr still owns it. The
            // edit has to be deleted before the window, or the window would delete it too.
            edit.reset();
        }
}

TEST_F(ValueEdits, TheLettersTheToolsNeedNeverReachTheField)
{
    // the key filter of each kind: which typed capitals stay in the field
    TdxMetricEdit metric;
    TdxAngleEdit angle;
    TdxCalculatingEdit calculating;
    TdxAutoFillCalculatingEdit remembering("CALC", QStringLiteral("Wert"), false, 50, false);
    struct Case
    {
        const char* Name;
        TdxValueEdit* Edit;
        // What is left of the typed "XCMcm". The metric and angle edits drop the X, the
        // calculating edit drops all three capitals, and the remembering one drops nothing.
        const char* Kept;
    } const cases[] = {
        {"metric", &metric, "CMcm"},
        {"angle", &angle, "CMcm"},
        {"calculating", &calculating, "cm"},
        {"remembering calculating", &remembering, "XCMcm"},
    };
    for (const Case& c : cases)
    {
        c.Edit->show();
        c.Edit->Edit()->setFocus();
        c.Edit->Edit()->clear();
        QTest::keyClicks(c.Edit->Edit(), QStringLiteral("XCMcm"));
        // Read from the line edit without pressing Enter, so this shows the key filter alone;
        // nothing has been evaluated or refused yet.
        EXPECT_EQ(c.Edit->Edit()->text().toStdString(), c.Kept) << c.Name;
    }
}

TEST_F(ValueEdits, ARememberingEditStartsWithTheLastValueOfItsKeyWhenAutoFillIsOn)
{
    // Has to come before the edits are built, because the remembered value is filled in at
    // construction.
    SetAutoFill(true);
    {
        // The scope ends the first edit, so the second can have its value only from the
        // repository.
        TdxAutoFillCalculatingEdit first("FACTOR", QStringLiteral("Faktor"), true, 50, true);
        first.show();
        // 2 + 0.5 gives 2.5, shown with four decimals as "2,5000".
        Type(first, QStringLiteral("2+0,5"));
        EXPECT_EQ(first.Text(), "2,5000");
    }
    const TBoxed* stored = TAutoFillRepository::Instance().Get("FACTOR");
    ASSERT_NE(stored, nullptr);
    // Confirms the stored type before the unchecked cast in the next check.
    ASSERT_NE(dynamic_cast<const TBoxedDouble*>(stored), nullptr);
    EXPECT_DOUBLE_EQ(static_cast<const TBoxedDouble*>(stored)->Value(), 2.5);

    TdxAutoFillCalculatingEdit second("FACTOR", QStringLiteral("Faktor"), true, 50, true);
    // Nothing was typed here: the text comes from the value stored under the same key.
    EXPECT_EQ(second.Text(), "2,5000");
    EXPECT_FALSE(second.IsEmpty());
    // Values are kept per key, so one stored under "FACTOR" does not show under "OTHER".
    TdxAutoFillCalculatingEdit other("OTHER", QStringLiteral("Anderes"), true, 50, false);
    EXPECT_TRUE(other.IsEmpty());

    // emptied by the user: the key remembers 0
    second.show();
    // The blank replaces the selected "2,5000" and is taken as an empty field.
    Type(second, QStringLiteral(" "));
    EXPECT_TRUE(second.IsEmpty());
    // Fetched again, since the earlier pointer was obtained before the new value was stored.
    stored = TAutoFillRepository::Instance().Get("FACTOR");
    ASSERT_NE(dynamic_cast<const TBoxedDouble*>(stored), nullptr);
    EXPECT_DOUBLE_EQ(static_cast<const TBoxedDouble*>(stored)->Value(), 0);

    // off: a new edit starts empty, but what is typed is still remembered
    SetAutoFill(false);
    TdxAutoFillCalculatingEdit third("FACTOR", QStringLiteral("Faktor"), true, 50, true);
    EXPECT_TRUE(third.IsEmpty());
    third.show();
    Type(third, QStringLiteral("7"));
    stored = TAutoFillRepository::Instance().Get("FACTOR");
    ASSERT_NE(dynamic_cast<const TBoxedDouble*>(stored), nullptr);
    // The 7 has replaced the 0 stored before, although the switch is off.
    EXPECT_DOUBLE_EQ(static_cast<const TBoxedDouble*>(stored)->Value(), 7);
}

} // namespace
} // namespace sy
