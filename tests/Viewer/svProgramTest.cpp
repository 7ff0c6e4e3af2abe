#include "Viewer/svStartList.h"

#include "svProgramFixture.h"

#include "App/syApp.h"
#include "Persistence/spFilers.h"
#include "Samples/smpSamples.h"
#include "Users/usrRights.h"
#include "Utils/utlAssert.h"

#include "Options/optAccessControls.h"
#include "Options/optClusters.h"
#include "Platform/pltCrashHandler.h"
#include "Platform/pltDialogs.h"
#include "Shell/syMainBaseForm.h"
#include "Shell/syWebUpdate.h"
#include "Utils/utlMessageSink.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include "syTestPaths.h"

using namespace sy;

namespace
{

// Cancels the Open dialog and ends the message loop from there, noting what
// the running program looked like.
struct QuittingDialogs : IpltDialogs
{
    int OpenDialogs = 0;
    int Messages = 0;
    bool MainWindowKnown = false;
    bool UpdaterRunning = false;
    int ExecModal(QDialog&) override { return 0; }
    void ShowMessage(QWidget*, const QString&, const QString&, bool) override
    {
        ++Messages;
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
    QString GetOpenFileName(QWidget*, const QString&, const QString&) override
    {
        ++OpenDialogs;
        MainWindowKnown = GetMainBaseForm() != nullptr;
        QTimer::singleShot(0, qApp,
                           [this]
                           {
                               UpdaterRunning = TApplicationUpdater::Instance().Running();
                               QCoreApplication::quit();
                           });
        return {};
    }
};

struct ProgramFixture : ::testing::Test
{
    void SetUp() override
    {
        test::UseTestPlatform();
        setenv("SYVIEWER_CRASH_DIR", "/tmp/sy-viewer-test-crash", 1);
        Previous = SetPlatformDialogs(&Dialogs);
    }
    void TearDown() override { SetPlatformDialogs(Previous); }
    QuittingDialogs Dialogs;
    IpltDialogs* Previous = nullptr;
};

// A process that ends inside the toolkit's message loop leaves the toolkit's
// font cache behind, which no code of ours can free; the leak check is off in
// the child that tests it, the sanitizers' other faults still end it with 1.
bool gNoLeakCheck = false;

} // namespace

extern "C" int __lsan_is_turned_off()
{
    return gNoLeakCheck ? 1 : 0;
}

// The program's filers stay registered to the process's end, so this run of
// the program goes to a child process, forked before the other test runs it.
TEST_F(ProgramFixture, AFileOnTheCommandLineIsOpenedInsteadOfTheDialog)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        static char name[] = "syviewer";
        static char optload[] = "-optload:none.ini";
        static std::string file = SyTestDataDir() + "/plan.syv";
        char* argv[] = {name, optload, file.data(), nullptr};
        int code = 2;
        try
        {
            code = RunViewer(3, argv);
        }
        catch (const std::exception& e)
        {
            std::fprintf(stderr, "the run raised: %s\n", e.what());
            ::_exit(3);
        }
        catch (...)
        {
            ::_exit(3);
        }
        // the file holds no block stream: it cannot be opened, which the user
        // is told; no Open dialog (the end-to-end tests open real samples)
        ::_exit(code == 0 && Dialogs.OpenDialogs == 0 && Dialogs.Messages == 1 ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

static std::string ExitTestDir(pid_t process)
{
    return "/tmp/sy-viewer-exit-" + std::to_string(process);
}

static bool gWarnBeforeExit = false;

// The platform ends the process from inside the message loop, after its
// warning when the display connection broke. With a document open, the
// windows, documents and modules must still go before the statics they use:
// no assertion reported and no fault of the sanitizers (which end with 1).
TEST_F(ProgramFixture, AnExitFromInsideTheMessageLoopFreesInOrder)
{
    for (const bool warn : {false, true})
    {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0)
        {
            const std::string dir = ExitTestDir(::getpid());
            std::filesystem::create_directories(dir);
            const std::string file = dir + "/house.SYM";
            test::WriteSampleHouse(file);
            SetAssertionReportHandler([](const EAssertionFailed&) { ::_exit(7); });
            gNoLeakCheck = true;
            gWarnBeforeExit = warn;
            qAddPreRoutine(
                []
                {
                    auto* poll = new QTimer(qApp);
                    QObject::connect(poll, &QTimer::timeout, qApp,
                                     []
                                     {
                                         static int rounds = 0;
                                         if (++rounds > 600)
                                             ::_exit(5); // the document never opened
                                         const TSYApp* app = TSYApp::InstanceIfAny();
                                         if (!app || app->GetDocumentCount() != 1)
                                             return;
                                         if (gWarnBeforeExit)
                                         {
                                             qWarning("The X11 connection broke (error 1). Did the X11 "
                                                      "server die?");
                                             // the run ended at the warning, documents first
                                             if (TSYApp::InstanceIfAny())
                                                 ::_exit(6);
                                         }
                                         std::exit(0);
                                     });
                    poll->start(50);
                });
            static char name[] = "syviewer";
            static char optload[] = "-optload:none.ini";
            std::string path = file;
            char* argv[] = {name, optload, path.data(), nullptr};
            try
            {
                RunViewer(3, argv);
            }
            catch (const std::exception& e)
            {
                std::fprintf(stderr, "the run raised: %s\n", e.what());
                ::_exit(3);
            }
            catch (...)
            {
                ::_exit(3);
            }
            ::_exit(4); // the loop returned instead of the process ending in it
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        std::filesystem::remove_all(ExitTestDir(child));
        ASSERT_TRUE(WIFEXITED(status)) << "warning " << warn << ", signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "warning " << warn;
    }
}

// The run goes to a child process as the others here: the program's filers
// stay registered to the end of the process that ran it, and every later run
// in that process would refuse them.
TEST_F(ProgramFixture, StartsOffersTheOpenDialogAndEndsCleanly)
{
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        static char name[] = "syviewer";
        char* argv[] = {name, nullptr};
        const auto t0 = std::chrono::steady_clock::now();
        int failed = 0;
        try
        {
            failed |= RunViewer(1, argv) != 0 ? 1 : 0;
        }
        catch (const std::exception& e)
        {
            std::fprintf(stderr, "the run raised: %s\n", e.what());
            ::_exit(3);
        }
        // the update worker (waiting a minute) ended at once with the program
        failed |= std::chrono::steady_clock::now() - t0 >= std::chrono::seconds(30) ? 4 : 0;
        failed |= Dialogs.OpenDialogs != 1 ? 8 : 0;
        failed |= !Dialogs.MainWindowKnown ? 16 : 0;
        // resumed after the Open dialog with "AutoWebUpdate"
        failed |= !Dialogs.UpdaterRunning ? 32 : 0;
        failed |= Dialogs.Messages != 0 ? 64 : 0;
        // everything the start list registered is released again
        failed |= GetMainBaseForm() || TAccessControls::Exists() || ToptAppBase::Exists() ||
                          CrashReportHandlerInstalled()
                      ? 128
                      : 0;
        ::_exit(failed);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1 exit code, 3 raised, 4 slow end, 8 Open dialogs, 16 no main window, "
                                         "32 no updater, 64 messages, 128 left registered";
}
