#include "Platform/pltApplication.h"

#include "Utils/utlAbort.h"
#include "Utils/utlMessageSink.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <chrono>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <thread>

namespace sy
{

TpltApplication::TpltApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool InstallQtTranslations(QCoreApplication& app)
{
    // the program's own texts are German whatever the user's locale: Qt's
    // are too, or a German window would offer "Cancel"
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    auto* translator = new QTranslator(&app);
    // "qtbase" holds the texts of the widgets, the dialogs and the print
    // support
    if (!translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                          QStringLiteral("_"), folder))
    {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

void ShowEscapedException(const std::exception_ptr& error)
{
    std::string text;
    try
    {
        std::rethrow_exception(error);
    }
    catch (const EAbort&)
    {
        // a silent abort has nothing to tell the user
        return;
    }
    catch (const std::exception& e)
    {
        text = e.what();
    }
    catch (...)
    {
        text = "Unbekannter Fehler";
    }
    try
    {
        MessageSink().ShowMessage(text);
    }
    catch (...)
    {
        // a message that cannot be shown is dropped; the program goes on
    }
}

namespace
{

// The name the toolkit gives the threads of a thread pool, as the system
// keeps it (15 characters at most).
constexpr const char* kPooledThreadName = "Thread (pooled)";

int PooledThreads()
{
    namespace fs = std::filesystem;
    int count = 0;
    std::error_code error;
    for (fs::directory_iterator task("/proc/self/task", error), end; !error && task != end;
         task.increment(error))
    {
        std::ifstream comm(task->path() / "comm");
        std::string name;
        if (std::getline(comm, name) && name == kPooledThreadName)
            ++count;
    }
    return count;
}

} // namespace

bool AwaitToolkitPoolThreads()
{
    using namespace std::chrono;
    const auto until = steady_clock::now() + seconds(2);
    while (PooledThreads() > 0)
    {
        if (steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for(milliseconds(2));
    }
    return true;
}

bool TpltApplication::notify(QObject* receiver, QEvent* event)
{
    try
    {
        return QApplication::notify(receiver, event);
    }
    catch (...)
    {
        ShowEscapedException(std::current_exception());
        return false;
    }
}

} // namespace sy
