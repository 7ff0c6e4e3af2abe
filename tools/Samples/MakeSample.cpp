// sy-makesample house [--viewer] OUT | toothed [--viewer] OUT | scaled --walls N [--bricks-per-wall M] [--blocks K] OUT
// Writes a sample plan file built through the model's classes. Exit 0 when
// written; otherwise one "error: ..." line and exit 1. Each wall of the
// scaled sample holds M bricks, or, where no wall of whole bricks holds just
// M, the fewest above M that one holds.

#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Persistence/spFilers.h"
#include "Samples/smpSamples.h"
#include "Utils/utlAssert.h"

#include <cstdio>
#include <exception>

using namespace sy;

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    TSampleOptions options;
    std::string out, error;
    if (!ParseSampleArguments(args, options, out, error))
    {
        std::fprintf(stderr,
                     "error: %s\nusage: sy-makesample house [--viewer] OUT\n"
                     "       sy-makesample toothed [--viewer] OUT\n"
                     "       sy-makesample scaled --walls N [--bricks-per-wall M] [--blocks K] OUT\n"
                     "         (each wall holds M bricks, or where no wall of whole bricks holds\n"
                     "         just M, the fewest above M that one holds)\n",
                     error.c_str());
        return 1;
    }
    try
    {
        TspFilerHierarchy hierarchy;
        TSampleSession session(hierarchy);
        WriteSampleFile(out, options, hierarchy);
    }
    catch (const std::exception& e)
    {
        std::fprintf(stderr, "error: %s\n", e.what());
        return 1;
    }
    // program end as the start list has it: the update manager goes last
    TUpdateLocks::DestroySingleton();
    TUpdateManager::DestroySingleton();
    return 0;
}
