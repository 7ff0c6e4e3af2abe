#pragma once
// The application object the platform tests share (offscreen, created
// before the first test and destroyed after the last), and a dialog seam that
// answers instead of the user.

#include "Platform/pltDialogs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>

#include <functional>
#include <vector>

namespace sy::test
{

// The shared application object.
QApplication& TestApp();

struct TAnsweringDialogs : IpltDialogs
{
    struct Message
    {
        QString Title, Text;
        bool Error;
    };
    std::vector<Message> Messages;
    std::vector<QString> OpenFilters;
    std::vector<QString> OpenFolders;
    QString OpenAnswer;
    std::function<int(QDialog&)> Modal = [](QDialog&) { return 0; };
    IpltDialogs* Previous = nullptr;

    TAnsweringDialogs() { Previous = SetPlatformDialogs(this); }
    ~TAnsweringDialogs() override { SetPlatformDialogs(Previous); }
    int ExecModal(QDialog& d) override { return Modal(d); }
    void ShowMessage(QWidget*, const QString& title, const QString& text, bool error) override
    {
        Messages.push_back({title, text, error});
    }
    QString GetOpenFileName(QWidget*, const QString& folder, const QString& filter) override
    {
        OpenFolders.push_back(folder);
        OpenFilters.push_back(filter);
        return OpenAnswer;
    }
};

// Processes events until the condition holds or the time is up.
inline bool ProcessUntil(const std::function<bool()>& done, int milliseconds = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done())
    {
        if (t.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace sy::test
