#pragma once
// The program's main window as the window tests start it: a toolkit
// application on the offscreen platform with its settings in folders of the
// tests, the modules of the program's start list, and the main window shown
// without options and update check. Dialogs answer through the test's own.

#include "Viewer/svStartList.h"

#include "Persistence/spFilers.h"
#include "Platform/pltDialogs.h"
#include "Platform/pltMainWindow.h"

#include <QApplication>

#include <cstdlib>
#include <functional>
#include <memory>

namespace sy
{

class TsvWindowFixture
{
public:
    // Starts everything; beforeMain runs once the modules are registered,
    // before the main window comes.
    void StartWindow(IpltDialogs& dialogs, int width, int height,
                     const std::function<void()>& beforeMain = {})
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_CONFIG_HOME", "/tmp/sy-viewer-test-config", 1);
        setenv("XDG_DATA_HOME", "/tmp/sy-viewer-test-data", 1);
        setenv("SYVIEWER_MACHINE_HIVE", "/tmp/sy-viewer-test-config/machine.reg", 1);
        App = std::make_unique<QApplication>(fArgc, fArgv);
        fPrevious = SetPlatformDialogs(&dialogs);
        BuildStartList(List, &Filers);
        List.Register();
        if (beforeMain)
            beforeMain();
        TMainFormSettings settings;
        settings.LoadOptions = false;
        settings.StartUpdateCheck = false;
        settings.Arguments = {"-optload:none.ini"};
        Main = std::make_unique<TsvMainForm>(settings);
        Main->resize(width, height);
        Main->show();
        QCoreApplication::processEvents();
    }
    // Takes it all down again, in the reverse order.
    void StopWindow()
    {
        Main.reset();
        List.Release();
        SetPlatformDialogs(fPrevious);
        App.reset();
    }

    std::unique_ptr<QApplication> App;
    TspFilerHierarchy Filers;
    TStartList List;
    std::unique_ptr<TsvMainForm> Main;

private:
    int fArgc = 1;
    char fName[9] = "syviewer";
    char* fArgv[2] = {fName, nullptr};
    IpltDialogs* fPrevious = nullptr;
};

} // namespace sy
