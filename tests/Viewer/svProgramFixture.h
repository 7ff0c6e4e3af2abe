#pragma once
// The program as the tests of its windows drive it: the start list
// registered, the main window shown on the offscreen platform, every
// dialog answered by the test's seam.

#include "Persistence/spFilers.h"
#include "Platform/pltDialogs.h"
#include "Platform/pltMainWindow.h"
#include "Platform/pltViewerForm.h"
#include "Platform/pltWidgetCanvas.h"
#include "Samples/smpSamples.h"
#include "Users/usrRights.h"
#include "Viewer/svStartList.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dViewManager.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sy::test
{

// The sample house written for a suite's journeys into a folder of its own
// (the file's), and the folder taken away after them.
inline void WriteJourneyHouse(const std::string& file)
{
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    TspFilerHierarchy hierarchy;
    TSampleSession session(hierarchy);
    WriteSampleFile(file, TSampleOptions{}, hierarchy);
    // the start list registers the session's rights again
    UnregisterUserRights();
}

inline void RemoveJourneyHouse(const std::string& file)
{
    std::filesystem::remove_all(std::filesystem::path(file).parent_path());
}

// How many pixels of the window's drawing differ from what a whole redraw
// of the same scene shows: 0 when the drawing shows its scene and nothing
// else (no mark the scene lost, no background of another colour).
inline int PixelsUnlikeAWholeRedraw(TsvViewerForm& form)
{
    QCoreApplication::processEvents();
    const QImage shown = form.PaintBox->Backing().copy();
    Tv2dViewManager* vm = form.GetViewManager();
    vm->Invalidate(true);
    vm->Redraw(nullptr, 3, false);
    const QImage& whole = form.PaintBox->Backing();
    int differ = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            differ += shown.pixel(x, y) != whole.pixel(x, y);
    return differ;
}

// The scale of the window's 2D view and the world point at its top left
// corner: what a zoom or a pan changes.
inline std::vector<double> ViewPlace(TsvViewerForm& form)
{
    const Tv2dCanvas& canvas = form.GetView()->Canvas();
    double x = 0, y = 0;
    canvas.DeviceToWorld(0, 0, x, y);
    return {canvas.GetScale(), x, y};
}

class TsvProgramFixture : public ::testing::Test
{
public:
    // Starts the program; `beforeMainWindow` runs once the modules are
    // registered, before the main window is made at the size given.
    void StartProgram(IpltDialogs& dialogs, const std::function<void()>& beforeMainWindow = {},
                      int width = 1000, int height = 700)
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("XDG_CONFIG_HOME", "/tmp/sy-viewer-test-config", 1);
        setenv("XDG_DATA_HOME", "/tmp/sy-viewer-test-data", 1);
        setenv("SYVIEWER_MACHINE_HIVE", "/tmp/sy-viewer-test-config/machine.reg", 1);
        App = std::make_unique<QApplication>(Argc, Argv);
        PreviousDialogs = SetPlatformDialogs(&dialogs);
        BuildStartList(List, &Filers);
        List.Register();
        if (beforeMainWindow)
            beforeMainWindow();
        TMainFormSettings settings;
        settings.LoadOptions = false;
        settings.StartUpdateCheck = false;
        settings.Arguments = Arguments;
        Main = std::make_unique<TsvMainForm>(settings);
        Main->resize(width, height);
        Main->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        Main.reset();
        List.Release();
        SetPlatformDialogs(PreviousDialogs);
        App.reset();
    }

    // the program's command line (argument 0 left out), set before the start
    std::vector<std::string> Arguments{"-optload:none.ini"};
    int Argc = 1;
    char Name[9] = "syviewer";
    char* Argv[2] = {Name, nullptr};
    std::unique_ptr<QApplication> App;
    IpltDialogs* PreviousDialogs = nullptr;
    TspFilerHierarchy Filers;
    TStartList List;
    std::unique_ptr<TsvMainForm> Main;
};

} // namespace sy::test
