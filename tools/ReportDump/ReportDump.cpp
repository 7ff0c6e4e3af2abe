// sy-reportdump SCRIPT FILE [--wall IDENT | --floor IDENT]
// Opens the plan file as the viewer does, runs the report script with the
// roots and variables of the wall's or floor's plan (the first floor when
// neither is given), and prints every table of the report database and
// every report table rendered. Exit 0 when the script ran; otherwise one
// "error: <message>" line and exit 1.

#include "App/syStartModules.h"
#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Persistence/spFilers.h"
#include "ReportDump/rdReportDump.h"

#include <cstdio>
#include <exception>
#include <iostream>
#include <string>

using namespace sy;

int main(int argc, char** argv)
{
    TReportDumpRequest request;
    bool ok = argc == 3 || argc == 5;
    if (ok)
    {
        request.Script = argv[1];
        request.File = argv[2];
    }
    if (ok && argc == 5)
    {
        const std::string option = argv[3];
        if (option == "--wall")
            request.Wall = argv[4];
        else if (option == "--floor")
            request.Floor = argv[4];
        else
            ok = false;
    }
    if (!ok)
    {
        std::fprintf(stderr, "usage: sy-reportdump SCRIPT FILE [--wall IDENT | --floor IDENT]\n");
        return 2;
    }
    int code = 1;
    try
    {
        TspFilerHierarchy filers;
        TStartList start;
        BuildCoreStartList(start, filers);
        start.Register();
        std::string error;
        if (DumpReport(request, std::cout, error))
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
