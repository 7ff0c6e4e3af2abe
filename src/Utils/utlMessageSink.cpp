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

IMessageSink*& InstalledSink()
{
    static IMessageSink* sink = nullptr;
    return sink;
}

} // namespace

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

} // namespace sy
