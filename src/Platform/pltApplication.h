#pragma once
// The program's application object: an exception escaping an event handler
// is shown as a message and the program goes on.

#include <QApplication>

namespace sy
{

class TpltApplication : public QApplication
{
    Q_OBJECT

public:
    TpltApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// Qt's own dialogs (file dialog, print preview, message boxes) speak German
// like the rest of the program: installs Qt's German translations from Qt's
// translations folder. Answers whether they were found.
bool InstallQtTranslations(QCoreApplication& app);

// The text shown for an exception that escaped an event handler.
void ShowEscapedException(const std::exception_ptr& error);

// The toolkit's pooled threads (they fill large areas while painting) are
// told to end when the application object goes, and the toolkit waits only
// for their work to end, not for the threads: a thread that is slow to go
// (a busy machine) still holds its thread data when the process ends, and the
// toolkit's end has taken away what would have freed it. Waits until no
// pooled thread is left, two seconds at most (a pool the toolkit keeps
// beyond the application object must not hold the end up for long);
// answers whether none is.
bool AwaitToolkitPoolThreads();

// Declared before the application object, it waits for the pooled threads
// once the application object is gone.
struct TpltPoolThreadsEnd
{
    TpltPoolThreadsEnd() = default;
    TpltPoolThreadsEnd(const TpltPoolThreadsEnd&) = delete;
    TpltPoolThreadsEnd& operator=(const TpltPoolThreadsEnd&) = delete;
    ~TpltPoolThreadsEnd() { (void)AwaitToolkitPoolThreads(); }
};

} // namespace sy
