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

} // namespace sy
