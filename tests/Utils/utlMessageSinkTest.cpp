/*
 * Checks that questions asked with no user present get a harmless answer, and that the yes/no
 * shorthands hand a sink's own answer through. The sink tests install a local sink with
 * SetMessageSink, ask through the free functions and then put the previous pointer back, because
 * the local sink dies with the test. Abort is checked separately, by catching what it throws.
 */
#include "Utils/utlAbort.h"
#include "Utils/utlMessageSink.h"

#include <gtest/gtest.h>

#include <vector>

using namespace sy;

namespace
{

// A sink without questions of its own: the interface's answer applies.
struct TPlainSink : IMessageSink
{
    std::vector<std::string> Texts;
    void ShowMessage(const std::string& text) override { Texts.push_back(text); }
};

} // namespace

// Without a user, a question must never be taken as consent.
TEST(utlMessageSink, QuestionsWithoutAUserChangeNothing)
{
    TPlainSink sink;
    IMessageSink* previous = SetMessageSink(&sink);
    const struct
    {
        TMsgButtons Buttons;
        TMsgAnswer Answer;
    } cases[] = {
        {TMsgButtons::YesNo, maNo},
        {TMsgButtons::YesNoCancel, maCancel},
        {TMsgButtons::YesNoCancelAll, maCancel},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(SafeAnswer(c.Buttons), c.Answer);
        EXPECT_EQ(MessageSink().Ask("Frage?", c.Buttons), c.Answer);
    }
    EXPECT_FALSE(AskYesNo("Frage?"));
    EXPECT_EQ(AskYesNoCancel("Frage?"), maCancel);
    // Three Ask calls in the loop and the two shorthands make five texts; SafeAnswer works out its
    // answer without showing anything.
    EXPECT_EQ(sink.Texts.size(), 5u) << "the question is still shown";
    SetMessageSink(previous);
}

TEST(utlMessageSink, ShorthandsPassTheSinksAnswer)
{
    struct TYes : TPlainSink
    {
        // Starts with a value neither shorthand passes, so a match below proves that Ask was
        // reached.
        TMsgButtons Seen = TMsgButtons::YesNoCancelAll;
        TMsgAnswer Ask(const std::string&, TMsgButtons buttons) override
        {
            Seen = buttons;
            return maYes;
        }
    } sink;
    IMessageSink* previous = SetMessageSink(&sink);
    EXPECT_TRUE(AskYesNo("Weiter?"));
    EXPECT_EQ(sink.Seen, TMsgButtons::YesNo);
    EXPECT_EQ(AskYesNoCancel("Speichern?"), maYes);
    EXPECT_EQ(sink.Seen, TMsgButtons::YesNoCancel);
    SetMessageSink(previous);
}

TEST(utlAbort, AbortIsASilentExceptionOfItsOwnKind)
{
    try
    {
        Abort();
    }
    catch (const EAbort& e)
    {
        EXPECT_FALSE(e.Message().empty());
        return;
    }
    FAIL() << "Abort must throw EAbort";
}
