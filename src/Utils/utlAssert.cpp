#include "Utils/utlAssert.h"

#include "Utils/utlAssertAbort.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace sy
{

namespace
{

std::string BaseName(const std::string& path)
{
    // keep the module folder and the file: "Framework/UpdateLocks.cpp"
    auto last = path.find_last_of("/\\");
    if (last == std::string::npos)
        return path;
    auto prev = path.find_last_of("/\\", last - 1);
    return prev == std::string::npos || last == 0 ? path.substr(last + 1) : path.substr(prev + 1);
}

TAssertionReportHandler& ReportHandler()
{
    // never destroyed: destructors of statics report through it to the very
    // end of the process, also after this function's own statics are gone
    static auto* handler = new TAssertionReportHandler;
    return *handler;
}

} // namespace

EAssertionFailed::EAssertionFailed(std::string text, std::string file, int line)
    : Exception(""), fText(text.empty() ? "Assertion failed" : std::move(text)), fFile(BaseName(file)),
      fLine(line)
{
    fMessage = fText + " (" + fFile + ", line " + std::to_string(fLine) + ")";
}

void AssertionFailed(const std::string& text, const char* file, int line)
{
    if (AbortsOnAssertion())
    {
        std::fprintf(stderr, "assertion failed: %s\n", EAssertionFailed(text, file, line).Message().c_str());
        std::abort();
    }
    throw EAssertionFailed(text, file, line);
}

TAssertionReportHandler SetAssertionReportHandler(TAssertionReportHandler handler)
{
    return std::exchange(ReportHandler(), std::move(handler));
}

void ReportAssertion(const std::string& text, const char* file, int line) noexcept
{
    try
    {
        EAssertionFailed failure(text, file, line);
        if (ReportHandler())
            ReportHandler()(failure);
        else
            std::fprintf(stderr, "assertion failed: %s\n", failure.Message().c_str());
    }
    catch (...)
    {
        std::fprintf(stderr, "assertion failed: %s\n", text.c_str());
    }
}

} // namespace sy
