#pragma once
// The files sy-makesample writes as a user runs it, made once per test
// program for each set of arguments: the sample generator is among the
// dearest steps of a test under the sanitizers, and the tests only read what
// it wrote. The files lie in a folder of the program's own, taken away when
// the program ends.

#include "syRunCommand.h"
#include "syTestPaths.h"

#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>

namespace sy::test
{

struct TMadeSample
{
    int Code = -1;
    std::string File, Output;
};

// `sy-makesample ARGUMENTS FILE`, FILE ending in the extension (".SYM",
// ".SYV"): run at the first call with these arguments, answered from then on.
inline const TMadeSample& MadeSample(const std::string& arguments, const std::string& extension)
{
    struct TMade
    {
        std::string Folder;
        pid_t Owner = 0;
        std::map<std::string, TMadeSample> Runs;
        ~TMade()
        {
            // a forked child that ends leaves the folder to its parent
            if (!Folder.empty() && ::getpid() == Owner)
            {
                std::error_code ignored;
                std::filesystem::remove_all(Folder, ignored);
            }
        }
    };
    static TMade made;
    if (made.Folder.empty())
    {
        made.Owner = ::getpid();
        made.Folder = "/tmp/sy-made-samples-" + std::to_string(made.Owner);
        std::filesystem::create_directories(made.Folder);
    }
    const std::string key = arguments + " " + extension;
    auto found = made.Runs.find(key);
    if (found != made.Runs.end())
        return found->second;
    TMadeSample& run = made.Runs[key];
    // named as a user names it ("house.SYV"), in a folder of its own
    const std::string folder = made.Folder + "/" + std::to_string(made.Runs.size());
    std::filesystem::create_directories(folder);
    run.File = folder + "/" + arguments.substr(0, arguments.find(' ')) + extension;
    const TRun ran = RunCommand(SyBinDir() + "/sy-makesample " + arguments + " '" + run.File + "' 2>&1");
    run.Code = ran.Code;
    run.Output = ran.Output;
    return run;
}

} // namespace sy::test
