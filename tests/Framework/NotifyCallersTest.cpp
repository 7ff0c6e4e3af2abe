// A group's destructor notified its removal with routing flags 0: the
// message reached nobody, and the blocks of the group stayed selected with a
// freed group. Every model message goes to the observers of its subject, so
// every call of the update manager's Notify in the program's sources passes
// mfSubjectObservers. The sources are read as text: a call with another
// route compiles and only shows when some observer misses its message.

#include "syTestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

struct TNotifyCall
{
    std::string File;
    int Line;
    std::vector<std::string> Arguments;
};

std::string Trimmed(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b])))
        ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1])))
        --e;
    return s.substr(b, e - b);
}

// The calls "->Notify(" and ".Notify(" of a source text with their
// top-level arguments (comments and texts are not told apart: the sources
// hold no such call in either).
std::vector<TNotifyCall> NotifyCalls(const std::string& file, const std::string& text)
{
    std::vector<TNotifyCall> calls;
    for (size_t at = text.find("Notify("); at != std::string::npos; at = text.find("Notify(", at + 1))
    {
        const bool member =
            (at >= 2 && text.compare(at - 2, 2, "->") == 0) || (at >= 1 && text[at - 1] == '.');
        if (!member)
            continue;
        TNotifyCall call{file, 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n')), {}};
        int depth = 0;
        std::string argument;
        for (size_t i = at + 7; i < text.size(); ++i)
        {
            const char c = text[i];
            if (depth == 0 && (c == ',' || c == ')'))
            {
                call.Arguments.push_back(Trimmed(argument));
                argument.clear();
                if (c == ')')
                    break;
                continue;
            }
            if (c == '(' || c == '[' || c == '{')
                ++depth;
            else if (c == ')' || c == ']' || c == '}')
                --depth;
            argument += c;
        }
        calls.push_back(std::move(call));
    }
    return calls;
}

TEST(NotifyCallers, EveryModelMessageGoesToTheObserversOfItsSubject)
{
    const fs::path sources = (fs::path(SyTestDataDir()) / ".." / ".." / ".." / "src").lexically_normal();
    ASSERT_TRUE(fs::is_directory(sources)) << sources;
    int managerCalls = 0;
    for (const auto& entry : fs::recursive_directory_iterator(sources))
    {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
            continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        for (const TNotifyCall& call : NotifyCalls(entry.path().string(), text.str()))
        {
            // the update manager's Notify: subject, code, flags, guard
            if (call.Arguments.size() != 4)
                continue;
            ++managerCalls;
            EXPECT_EQ(call.Arguments[2], "mfSubjectObservers") << call.File << ":" << call.Line;
        }
    }
    // the scan found the calls it guards (some twenty in the model)
    EXPECT_GE(managerCalls, 15);
}

} // namespace
