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

// The text shown for an exception that escaped an event handler.
void ShowEscapedException(const std::exception_ptr& error);

} // namespace sy
