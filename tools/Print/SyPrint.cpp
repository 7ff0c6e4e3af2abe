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
// "pages: N" on standard output. A call the tool does not take (an option
// it does not know, given twice or without a value, one that does not go
// with the others, an object or folder, template, layout, block, scale,
// wall choice or orientation the print does not take, a print that gives
// no page, a file that cannot be written) is refused with one German
// sentence on standard error and exit 2 for the command line, 1 for what
// the file or the print refuses; nothing is printed and no PDF file is
// left. Without arguments the call is told in German. With --list: what
// the viewer offers to print of the object ("template: T", its "layout: L"
// lines, "block: B" below the block plans' template, "folder: F"), one a
// line; a layout that prints the object at the chosen scale ends in a tab
// and "scaled" (a paper plan prints its sheet one to one and takes none).

#include "Print/ptPrintTool.h"
#include "Viewer/svStartList.h"

#include "App/syStartModules.h"
#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Persistence/spFilers.h"
#include "Platform/pltApplication.h"
#include "Utils/utlMessageSink.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

using namespace sy;

namespace
{

int Usage()
{
    std::cerr << "Aufruf: sy-print DATEI --object OBJEKT --template VORLAGE --layout LAYOUT (--pdf AUSGABE | "
                 "--printer DRUCKER) [--scale 1:50] [--walls all|W1,W2] "
                 "[--orientation portrait|landscape]\n"
                 "       sy-print DATEI --object GESCHOSS --template VORLAGE --block BLOCK (--pdf AUSGABE | "
                 "--printer DRUCKER) [--scale 1:50]\n"
                 "       sy-print DATEI --folder MAPPE (--pdf AUSGABE | --printer DRUCKER)\n"
                 "       sy-print DATEI --object OBJEKT --list\n";
    return 2;
}

// The reason a call is refused, as one sentence on standard error.
int Refuse(std::string reason, int code)
{
    if (!reason.empty() && std::string_view(".!?").find(reason.back()) == std::string_view::npos)
        reason += '.';
    std::cerr << reason << std::endl;
    return code;
}

// Why the options given do not make a call, empty when they do.
std::string WrongCall(const TptPrintRequest& request, const std::set<std::string>& given, bool list)
{
    if (request.File.empty())
        return "Keine Plandatei angegeben";
    auto named = [&given](std::initializer_list<const char*> options)
    {
        for (const char* option : options)
            if (given.count(option))
                return std::string(option);
        return std::string();
    };
    if (list)
    {
        if (const std::string other = named({"--folder", "--template", "--layout", "--pdf", "--printer", "--scale",
                                             "--block", "--walls", "--orientation"});
            !other.empty())
            return "\"" + other + "\" gilt nicht mit --list: die Liste nennt, was sich von einem Objekt drucken lässt";
        return request.Object.empty() ? "Zu --list gehört ein Objekt (--object)" : "";
    }
    if (!request.Folder.empty())
    {
        if (const std::string other = named({"--object", "--template", "--layout", "--block"}); !other.empty())
            return "Eine Mappe druckt die ganze Datei mit ihren eigenen Vorlagen: \"" + other +
                   "\" gilt nicht mit --folder";
    }
    else if (request.Object.empty())
        return "Weder ein Objekt (--object) noch eine Mappe (--folder) angegeben";
    if (request.Pdf.empty() && request.Printer.empty())
        return "Weder eine PDF-Datei (--pdf) noch ein Drucker (--printer) angegeben";
    if (!request.Pdf.empty() && !request.Printer.empty())
        return "\"--pdf\" und \"--printer\" schließen einander aus";
    // an object's print names its template and layout, a block plan its
    // block (the tool's own test template is never chosen for the user)
    if (request.Folder.empty() && !given.count("--template"))
        return "Keine Vorlage angegeben (--template)";
    if (request.Folder.empty() && !given.count("--layout") && !request.BlockGiven)
        return "Kein Layout angegeben (--layout)";
    return {};
}

// Qt's own notes (a platform plugin that takes no size hints, a runtime
// folder it sets up itself) are not for the user of a batch program, whose
// standard error holds the one reason a call is refused; its critical
// messages still go out.
void QuietQtNotes(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::cerr << qFormatLogMessage(type, context, message).toStdString() << std::endl;
}

} // namespace

int main(int argc, char** argv)
{
    qInstallMessageHandler(QuietQtNotes);
    TptPrintRequest request;
    std::map<std::string, std::string*> options = {
        {"--object", &request.Object},   {"--template", &request.Template},
        {"--layout", &request.Layout},   {"--pdf", &request.Pdf},
        {"--printer", &request.Printer}, {"--scale", &request.Scale},
        {"--block", &request.Block},     {"--folder", &request.Folder},
        {"--walls", &request.Walls},     {"--orientation", &request.Orientation}};
    if (argc < 2)
        return Usage();
    std::set<std::string> given;
    bool list = false;
    for (int i = 1; i < argc; ++i)
    {
        const std::string a = argv[i];
        if (a == "--list" && !list)
        {
            list = true;
            continue;
        }
        auto it = options.find(a);
        if (a == "--list" || given.count(a))
            return Refuse("Die Option \"" + a + "\" ist zweimal angegeben", 2);
        if (it != options.end())
        {
            // a block may have no label; every other value names something.
            // No value is one of the options: one left out before another
            // option would take that option's name (a PDF file "--list").
            const std::string value = i + 1 < argc ? argv[i + 1] : "";
            if (i + 1 >= argc || value == "--list" || options.count(value) ||
                (value.empty() && a != "--block"))
                return Refuse("Die Option \"" + a + "\" braucht einen Wert", 2);
            *it->second = argv[++i];
            given.insert(a);
            request.BlockGiven = request.BlockGiven || a == "--block";
            request.LayoutGiven = request.LayoutGiven || a == "--layout";
        }
        // "-o" is no plan file either: said as an option, not as a second file
        else if (a.size() > 1 && a[0] == '-')
            return Refuse("Unbekannte Option \"" + a + "\"", 2);
        else if (!request.File.empty())
            return Refuse("Eine zweite Plandatei \"" + a + "\" ist nicht vorgesehen", 2);
        else
            request.File = a;
    }
    if (const std::string wrong = WrongCall(request, given, list); !wrong.empty())
        return Refuse(wrong, 2);
    // no window is shown: without a display the offscreen platform serves
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // its end comes after the application object's
    const TpltPoolThreadsEnd poolThreadsEnd;
    QApplication app(argc, argv);
    int code = 1;
    TStartList start;
    std::string error;
    try
    {
        BuildStartList(start);
        start.Register();
        // a batch program: messages go to stderr, nobody is there to click
        SetMessageSink(nullptr);
        RegisterTestPrintTemplate();
        int pages = 0;
        std::vector<std::string> lines;
        if (list ? ptList(request, lines, error) : ptPrint(request, pages, error))
        {
            for (const std::string& line : lines)
                std::cout << line << '\n';
            if (!list)
                std::cout << "pages: " << pages << '\n';
            code = 0;
        }
    }
    catch (const std::exception& e)
    {
        error = e.what();
    }
    if (code != 0)
        Refuse(error.empty() ? "Der Druck ist fehlgeschlagen" : error, code);
    start.Release();
    TUpdateLocks::DestroySingleton();
    TUpdateManager::DestroySingleton();
    return code;
}
