/*
 * Tests how questions, escaped exceptions and timers of the core reach Qt. Questions go through
 * the real message box, with a hook that inspects it and supplies the pressed button. Escaped
 * exceptions go to a recording sink put in place of the current one, and the timer runs on the
 * real event loop.
 */
#include "Platform/pltMessageSink.h"

#include "Platform/pltApplication.h"
#include "pltTestApp.h"
#include "Platform/pltUiTimer.h"
#include "Utils/utlAbort.h"

#include <QAbstractButton>
#include <QMessageBox>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace sy;

// Each question shows the buttons it offers and maps the pressed one back;
// a box closed by its frame (0) must never count as Yes.
TEST(pltMessageSink, QuestionsOfferTheirButtonsAndMapTheAnswer)
{
    test::TestApp();
    test::TAnsweringDialogs dialogs;
    QStringList shown;
    QString text;
    int pressed = 0;
    // Called in place of a user for each box. It reads the pressed value by reference, so the loop
    // must set that value before it asks.
    dialogs.Modal = [&](QDialog& d)
    {
        auto& box = dynamic_cast<QMessageBox&>(d);
        text = box.text();
        shown.clear();
        for (QAbstractButton* b : box.buttons())
            shown << b->text().remove(QLatin1Char('&'));
        return pressed;
    };
    // A result of 0 becomes Cancel where that button is offered and No where it is not.
    const struct
    {
        TMsgButtons Buttons;
        int Pressed;
        TMsgAnswer Answer;
        int ButtonCount;
    } cases[] = {
        {TMsgButtons::YesNoCancelAll, QMessageBox::Yes, maYes, 4},
        {TMsgButtons::YesNoCancelAll, QMessageBox::No, maNo, 4},
        {TMsgButtons::YesNoCancelAll, QMessageBox::YesToAll, maAll, 4},
        {TMsgButtons::YesNoCancelAll, QMessageBox::Cancel, maCancel, 4},
        {TMsgButtons::YesNoCancelAll, 0, maCancel, 4},
        {TMsgButtons::YesNoCancel, QMessageBox::Yes, maYes, 3},
        {TMsgButtons::YesNoCancel, 0, maCancel, 3},
        {TMsgButtons::YesNo, QMessageBox::No, maNo, 2},
        {TMsgButtons::YesNo, 0, maNo, 2},
    };
    TpltMessageSink sink;
    for (const auto& c : cases)
    {
        pressed = c.Pressed;
        EXPECT_EQ(sink.Ask("Wollen Sie W1 wirklich löschen?", c.Buttons), c.Answer) << c.Pressed;
        EXPECT_EQ(shown.size(), c.ButtonCount) << shown.join(',').toStdString();
        EXPECT_EQ(shown.contains(QStringLiteral("Alle")), c.Buttons == TMsgButtons::YesNoCancelAll);
    }
    EXPECT_EQ(text, QStringLiteral("Wollen Sie W1 wirklich löschen?"));
}

// The user cancelled, or was told already: a silent abort reaching the event
// loop shows nothing, every other exception becomes a message.
TEST(pltMessageSink, SilentAbortsReachingTheEventLoopShowNothing)
{
    struct TSink : IMessageSink
    {
        std::vector<std::string> Texts;
        void ShowMessage(const std::string& t) override { Texts.push_back(t); }
    } sink;
    IMessageSink* old = SetMessageSink(&sink);
    ShowEscapedException(std::make_exception_ptr(EAbort()));
    ShowEscapedException(std::make_exception_ptr(Exception("Fehler")));
    // The recording sink is a local, so the previous one is put back before it goes out of scope.
    SetMessageSink(old);
    EXPECT_EQ(sink.Texts, (std::vector<std::string>{"Fehler"}));
}

TEST(pltUiTimer, CoreTimersRunOnTheEventLoopOnceRegistered)
{
    test::TestApp();
    RegisterUiTimers();
    // Created while the registration is in force. The timer must keep working after it is
    // withdrawn, whereas one created later is a manual timer again, as the last check shows.
    std::unique_ptr<IUiTimer> timer = CreateUiTimer();
    UnregisterUiTimers();
    ASSERT_EQ(dynamic_cast<TManualTimer*>(timer.get()), nullptr);
    int runs = 0;
    timer->SetHandler([&] {
        // The timer stops itself from within its own handler, so the count must end at exactly 2.
        if (++runs == 2)
            timer->Stop();
    });
    timer->Start(5);
    EXPECT_TRUE(timer->IsActive());
    EXPECT_EQ(timer->Interval(), 5);
    EXPECT_TRUE(test::ProcessUntil([&] { return runs >= 2; }));
    EXPECT_FALSE(timer->IsActive());
    EXPECT_EQ(runs, 2);
    EXPECT_NE(dynamic_cast<TManualTimer*>(CreateUiTimer().get()), nullptr);
}
