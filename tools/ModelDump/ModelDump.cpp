// sy-modeldump FILE
// Opens a plan file (.SYM or .SYV, with or without the container) as the
// viewer opens it and prints its model tree. Exit 0 when the file opened;
// otherwise one "error: <message>" line and exit 1.

#include "App/syStartModules.h"
#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "ModelDump/mdModelDump.h"
#include "Persistence/spFilers.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

using namespace sy;

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: sy-modeldump FILE\n");
        return 1;
    }
    int code = 1;
    try
    {
        TspFilerHierarchy filers;
        TStartList start;
        BuildCoreStartList(start, filers);
        start.Register();
        std::string error;
        if (DumpPlanFile(argv[1], std::cout, error))
            code = 0;
        else
            std::cout << "error: " << error << '\n';
        start.Release();
    }
    catch (const std::exception& e)
    {
        std::cout << "error: " << e.what() << '\n';
    }
    TUpdateLocks::DestroySingleton();
    TUpdateManager::DestroySingleton();
    return code;
}
