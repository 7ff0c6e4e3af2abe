#pragma once

// Runs a shell command as a user would and keeps what it printed on its
// standard output and its exit code (-1 when it could not start or did not
// exit normally). Tests of the command-line programs share it.

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>

namespace sy::test
{

struct TRun
{
    int Code = -1;
    std::string Output;
};

inline TRun RunCommand(const std::string& command)
{
    TRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return run;
    std::array<char, 65536> buffer;
    size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        run.Output.append(buffer.data(), n);
    const int status = pclose(pipe);
    run.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

} // namespace sy::test
