#pragma once

// The running program for the benchmarks that time it whole: the scaled
// samples made once by sy-makesample, the main window with no dialog waiting
// for a user, and the program's start and end as its start list has them.
// The including program defines SY_BIN_DIR (where sy-makesample is).

#include "Viewer/svStartList.h"

#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Persistence/spFilers.h"
#include "Platform/pltDialogs.h"
#include "Platform/pltMainWindow.h"
#include "Platform/pltViewerForm.h"
#include "Shell/syMainBaseForm.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

namespace sy::benchViewer
{

struct TSample
{
    int Walls;
    int Bricks;
    std::string File;
    std::string Name() const { return std::to_string(Walls) + "x" + std::to_string(Bricks); }
};

// Makes the scaled sample into the folder once; later runs take the file
// that is there.
inline bool MakeSample(TSample& sample, const std::string& dir)
{
    sample.File = dir + "/scaled-" + sample.Name() + ".SYM";
    if (std::filesystem::exists(sample.File))
        return true;
    const std::string cmd = std::string(SY_BIN_DIR "/sy-makesample scaled --walls ") +
                            std::to_string(sample.Walls) + " --bricks-per-wall " +
                            std::to_string(sample.Bricks) + " " + sample.File + ".part";
    if (std::system(cmd.c_str()) != 0)
        return false;
    std::filesystem::rename(sample.File + ".part", sample.File);
    return true;
}

// The program's settings go to the folder, away from the user's.
inline void UseDataFolder(const std::string& dir)
{
    std::filesystem::create_directories(dir);
    setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    setenv("XDG_DATA_HOME", (dir + "/data").c_str(), 1);
    setenv("SYVIEWER_MACHINE_HIVE", (dir + "/config/machine.reg").c_str(), 1);
}

// No dialog waits for a user: the Open dialog the main window offers at
// start is cancelled, messages are counted.
struct TSilentDialogs : IpltDialogs
{
    int Messages = 0;
    int ExecModal(QDialog&) override { return 0; }
    void ShowMessage(QWidget*, const QString&, const QString&, bool) override { ++Messages; }
    QString GetOpenFileName(QWidget*, const QString&, const QString&) override { return {}; }
};

// The main window while the benchmarks run.
inline TsvMainForm*& MainForm()
{
    static TsvMainForm* main = nullptr;
    return main;
}

inline TsvViewerForm* ActiveViewer()
{
    return MainForm() ? dynamic_cast<TsvViewerForm*>(MainForm()->ActiveViewerForm()) : nullptr;
}

inline void CloseViewer()
{
    if (QMdiSubWindow* sub = MainForm()->MdiArea()->activeSubWindow())
        sub->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// The program around the benchmarks: started when made (benchmark::Initialize
// has taken its arguments before), its main window shown while Run registers
// and runs the benchmarks, ended as the start list has it when freed.
class TViewerProgram
{
public:
    TViewerProgram(int& argc, char** argv) : fApp(argc, argv)
    {
        SetPlatformDialogs(&fDialogs);
        BuildStartList(fStart, &fFilers);
        fStart.Register();
    }
    TViewerProgram(const TViewerProgram&) = delete;
    TViewerProgram& operator=(const TViewerProgram&) = delete;

    ~TViewerProgram()
    {
        benchmark::Shutdown();
        fStart.Release();
        // the update manager goes last
        TUpdateLocks::DestroySingleton();
        TUpdateManager::DestroySingleton();
        SetPlatformDialogs(nullptr);
        if (fDialogs.Messages)
            std::fprintf(stderr, "%d messages were shown while measuring\n", fDialogs.Messages);
    }

    TspFilerHierarchy& Filers() { return fFilers; }

    void Run(const std::function<void()>& registerBenchmarks)
    {
        TMainFormSettings settings;
        settings.LoadOptions = false;
        settings.StartUpdateCheck = false;
        settings.Arguments = {"-optload:none.ini"};
        TsvMainForm main(settings);
        main.resize(1200, 800);
        main.show();
        QCoreApplication::processEvents();
        MainForm() = &main;
        registerBenchmarks();
        benchmark::RunSpecifiedBenchmarks();
        MainForm() = nullptr;
    }

private:
    QApplication fApp;
    TSilentDialogs fDialogs;
    TspFilerHierarchy fFilers;
    TStartList fStart;
};

} // namespace sy::benchViewer
