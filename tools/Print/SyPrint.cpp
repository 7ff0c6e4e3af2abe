// sy-print FILE --object IDENT --template T --layout L (--pdf OUT | --printer Q) [--scale S] [--block LABEL]
//          [--walls all|W1,W2] [--orientation portrait|landscape]
// sy-print FILE --folder F (--pdf OUT | --printer Q)
// sy-print FILE --object IDENT --list
// Prints an object of a plan file as the viewer's "Drucken" does, without
// the dialog: the template's document, laid out by the layout at the
// scale ("1:50", "Angepasst"; fitted when not given), on the print queue Q
// or into the PDF file OUT; or the drawing folder F of the whole file as
// "Mappe drucken" does. A template of several walls of a floor prints the
// walls --walls names ("all", or identifiers joined by commas), as its
// selection sheet in the dialog chooses them. --orientation chooses the
// paper as the dialog's "Hochformat" and "Querformat" do; without it the
// template's page settings decide. A fixed scale that does not fit the page
// is told on standard error, as the program tells it. Exit 0 with
// "pages: N"; otherwise one "error: <message>" line (also for a print that
// gives no page, and for a scale, wall choice or orientation the print does
// not take) and exit 1. With --list: what the viewer offers to print of
// the object ("template: T", its "layout: L" lines, "block: B",
// "folder: F"), one a line; a layout that prints the object at the chosen
// scale ends in a tab and "scaled" (a paper plan prints its sheet one to
// one and takes none).

#include "Print/ptPrintTool.h"
#include "Viewer/svStartList.h"

#include "App/syStartModules.h"
#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Persistence/spFilers.h"
#include "Utils/utlMessageSink.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace sy;

namespace
{

int Usage()
{
    std::fprintf(stderr,
                 "usage: sy-print FILE --object IDENT --template T --layout L (--pdf OUT | --printer Q) "
                 "[--scale S] [--block LABEL] [--walls all|W1,W2] [--orientation portrait|landscape]\n"
                 "       sy-print FILE --folder F (--pdf OUT | --printer Q)\n"
                 "       sy-print FILE --object IDENT --list\n");
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    TptPrintRequest request;
    std::map<std::string, std::string*> options = {
        {"--object", &request.Object},   {"--template", &request.Template},
        {"--layout", &request.Layout},   {"--pdf", &request.Pdf},
        {"--printer", &request.Printer}, {"--scale", &request.Scale},
        {"--block", &request.Block},     {"--folder", &request.Folder},
        {"--walls", &request.Walls},     {"--orientation", &request.Orientation}};
    std::set<std::string> given;
    bool list = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        if (a == "--list")
        {
            list = true;
            continue;
        }
        auto it = options.find(a);
        if (it != options.end())
        {
            if (i + 1 >= argc)
                return Usage();
            *it->second = argv[++i];
            given.insert(a);
            request.BlockGiven = request.BlockGiven || a == "--block";
        }
        else if (a.rfind("--", 0) == 0 || !request.File.empty())
            return Usage();
        else
            request.File = a;
    }
    if (request.File.empty())
        return Usage();
    if (list ? request.Object.empty()
             : (request.Object.empty() == request.Folder.empty() ||
                request.Pdf.empty() == request.Printer.empty()))
        return Usage();
    // an object's print names its template and layout, a block plan its
    // block (the tool's own test template is never chosen for the user); a
    // folder has its own
    const bool templateGiven = given.count("--template") && (given.count("--layout") || request.BlockGiven);
    if (!list &&
        (request.Folder.empty() ? !templateGiven
                                : given.count("--template") || given.count("--layout") || request.BlockGiven))
        return Usage();
    // no window is shown: without a display the offscreen platform serves
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    int code = 1;
    TStartList start;
    try
    {
        BuildStartList(start);
        start.Register();
        // a batch program: messages go to stderr, nobody is there to click
        SetMessageSink(nullptr);
        RegisterTestPrintTemplate();
        int pages = 0;
        std::string error;
        std::vector<std::string> lines;
        if (list)
        {
            if (ptList(request, lines, error))
            {
                for (const std::string& line : lines)
                    std::cout << line << '\n';
                code = 0;
            }
            else
                std::cout << "error: " << error << '\n';
        }
        else if (ptPrint(request, pages, error))
        {
            std::cout << "pages: " << pages << '\n';
            code = 0;
        }
        else
            std::cout << "error: " << error << '\n';
    }
    catch (const std::exception& e)
    {
        std::cout << "error: " << e.what() << '\n';
    }
    start.Release();
    TUpdateLocks::DestroySingleton();
    TUpdateManager::DestroySingleton();
    return code;
}
