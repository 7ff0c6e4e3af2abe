#include "Platform/pltApplication.h"

#include "Utils/utlAbort.h"
#include "Utils/utlMessageSink.h"

#include <exception>

namespace sy
{

TpltApplication::TpltApplication(int& argc, char** argv) : QApplication(argc, argv) {}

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
