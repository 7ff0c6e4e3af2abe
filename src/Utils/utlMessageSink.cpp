/*
 * Routes the core's messages and questions to one process-wide sink, swapped by a setter that
 * hands back the previous pointer for later restoring. With none installed, a static sink prints
 * to stderr, and its questions fall through to the answer that changes nothing.
 */
#include "Utils/utlMessageSink.h"

#include <cstdio>

namespace sy
{

namespace
{

class TStderrSink : public IMessageSink
{
public:
    void ShowMessage(const std::string& text) override
    {
        std::fprintf(stderr, "%s\n", text.c_str());
        std::fflush(stderr);
    }
};

// A function-local static is set up at first use, whatever the order of static initialisation; the
// reference lets the setter write to it.
IMessageSink*& InstalledSink()
{
    static IMessageSink* sink = nullptr;
    return sink;
}

} // namespace

TMsgAnswer SafeAnswer(TMsgButtons buttons) noexcept
{
    return buttons == TMsgButtons::YesNo ? maNo : maCancel;
}

TMsgAnswer IMessageSink::Ask(const std::string& text, TMsgButtons buttons)
{
    ShowMessage(text);
    return SafeAnswer(buttons);
}

IMessageSink* SetMessageSink(IMessageSink* sink)
{
    IMessageSink* previous = InstalledSink();
    InstalledSink() = sink;
    return previous;
}

IMessageSink& MessageSink()
{
    static TStderrSink fallback;
    IMessageSink* sink = InstalledSink();
    return sink ? *sink : fallback;
}

bool AskYesNo(const std::string& text)
{
    return MessageSink().Ask(text, TMsgButtons::YesNo) == maYes;
}

TMsgAnswer AskYesNoCancel(const std::string& text)
{
    return MessageSink().Ask(text, TMsgButtons::YesNoCancel);
}

} // namespace sy
