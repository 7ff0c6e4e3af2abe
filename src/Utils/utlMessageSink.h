#pragma once
// Where the core shows a plain message to the user and waits for it to be
// acknowledged, and where it asks the user a question. The core has no UI:
// the platform layer installs a sink that opens its message box; until then
// messages go to stderr and questions get the answer that changes nothing.

#include <string>

namespace sy
{

// The buttons of a question; the box closed by its frame answers Cancel
// where Cancel is offered and No otherwise.
enum class TMsgButtons
{
    YesNo,
    YesNoCancel,
    // Yes, No, Cancel and "Alle" (the delete confirmation of several objects).
    YesNoCancelAll
};

// The values are those of the model's confirmation answers.
enum TMsgAnswer : int
{
    maYes = 0,
    maNo = 1,
    maCancel = 2,
    maAll = 3
};

// The answer that leaves everything as it is: Cancel where offered, else No.
TMsgAnswer SafeAnswer(TMsgButtons buttons) noexcept;

class IMessageSink
{
public:
    virtual ~IMessageSink() = default;
    // Shows the text and returns when the user has acknowledged it.
    virtual void ShowMessage(const std::string& text) = 0;
    // The same for an error the user made (shown with the error icon).
    virtual void ShowError(const std::string& text) { ShowMessage(text); }
    // Asks the question and answers the user's choice. A sink without a user
    // (batch programs, tests that expect no question) shows the text as a
    // message and answers SafeAnswer.
    virtual TMsgAnswer Ask(const std::string& text, TMsgButtons buttons);
};

// Installs a sink (not owned; nullptr restores the stderr default) and
// answers the previous one (nullptr for the default).
IMessageSink* SetMessageSink(IMessageSink* sink);
// The sink in use.
IMessageSink& MessageSink();

// Keeps the first message shown while it lives instead of showing it (a
// question gets the answer that changes nothing), for programs without
// windows that print what the user would have been told.
class TMessageCollector : public IMessageSink
{
public:
    TMessageCollector() : fPrevious(SetMessageSink(this)) {}
    ~TMessageCollector() override { SetMessageSink(fPrevious); }
    TMessageCollector(const TMessageCollector&) = delete;
    TMessageCollector& operator=(const TMessageCollector&) = delete;
    void ShowMessage(const std::string& text) override
    {
        if (First.empty())
            First = text;
    }
    std::string First;

private:
    IMessageSink* fPrevious;
};

// Shorthands for the sink in use.
bool AskYesNo(const std::string& text);
TMsgAnswer AskYesNoCancel(const std::string& text);

} // namespace sy
