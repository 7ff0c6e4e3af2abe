// A plan file that cannot be opened, opened by the program's main window and
// by the tools beside it: each failure has one reason, in German, and the
// program's box says what the tools' error line says.

#include "svProgramFixture.h"

#include "Persistence/spFilers.h"
#include "Platform/pltDialogs.h"
#include "Platform/pltMainWindow.h"
#include "Samples/smpSamples.h"
#include "Users/usrRights.h"

#include <QApplication>
#include <QMdiArea>

#include <gtest/gtest.h>

#include "syRunCommand.h"
#include "syTestPaths.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

using namespace sy;

// a namespace of its own: the module's tests are compiled as one unit
namespace svOpenFailures
{
namespace
{

std::string Dir()
{
    static const std::string dir = std::string("/tmp/sy-open-failures-").append(std::to_string(::getpid()));
    return dir;
}

std::string PathOf(const std::string& name)
{
    return Dir() + "/" + name;
}

// The error line a tool printed, without its "error: "; empty when none.
std::string ErrorLine(const std::string& output)
{
    const std::string key = "error: ";
    const size_t at = output.rfind(key);
    if (at == std::string::npos)
        return {};
    const size_t end = output.find('\n', at);
    return output.substr(at + key.size(), end == std::string::npos ? std::string::npos : end - at - key.size());
}

class OpenFailuresTest : public test::TsvProgramFixture
{
protected:
    static void SetUpTestSuite()
    {
        test::WriteSampleHouse(PathOf("house.SYM"));
        std::filesystem::copy_file(PathOf("house.SYM"), PathOf("held.SYM"));
        std::filesystem::create_directories(PathOf("Ordner.SYM"));
        ASSERT_EQ(::mkfifo(PathOf("Rohr.SYM").c_str(), 0644), 0);
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(Dir()); }

    void SetUp() override { StartProgram(Dialogs); }

    test::TNotingDialogs Dialogs;
};

// A folder named like a plan file was "too large" to the model dump and "Is
// a directory" to the print tool; a missing file ended in the system's
// English; a file the program itself held open was "used by another
// process: Resource temporarily unavailable", under a box that guessed it
// "may be damaged or opened by another user". A pipe named like a plan file
// hung the model dump. Each now has its one German reason, alike
// everywhere.
TEST_F(OpenFailuresTest, EachFailureHasOneGermanReasonInTheProgramAndTheTools)
{
    // another process holds this one (a lock on a description of its own)
    const int holder = ::open(PathOf("held.SYM").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
    // and the program has this one open in a window
    ASSERT_TRUE(Main->OpenFile(PathOf("house.SYM")));
    ASSERT_TRUE(Dialogs.Messages.empty());

    const auto quoted = [](const std::string& name) { return "\"" + name + "\""; };
    const std::string missing = PathOf("fehlt.SYM");
    const std::string open = PathOf("house.SYM");
    const std::string openAgain = Dir() + "/./house.SYM";
    const struct
    {
        std::string File;
        std::string Program; // the program's one box
        std::string Tools;   // each tool's error line
    } cases[] = {
        {missing, "Die Datei " + quoted(missing) + " wurde nicht gefunden.",
         "Die Datei " + quoted(missing) + " wurde nicht gefunden."},
        {PathOf("Ordner.SYM"), quoted(PathOf("Ordner.SYM")) + " ist ein Ordner und keine Datei.",
         quoted(PathOf("Ordner.SYM")) + " ist ein Ordner und keine Datei."},
        {PathOf("Rohr.SYM"), quoted(PathOf("Rohr.SYM")) + " ist keine gewöhnliche Datei.",
         quoted(PathOf("Rohr.SYM")) + " ist keine gewöhnliche Datei."},
        {PathOf("held.SYM"), "Die Datei " + quoted(PathOf("held.SYM")) + " wird von einem anderen Prozess verwendet.",
         "Die Datei " + quoted(PathOf("held.SYM")) + " wird von einem anderen Prozess verwendet."},
        // to the tools the program is another process
        {open, "Die Datei " + quoted(open) + " ist in diesem Programm bereits geöffnet.",
         "Die Datei " + quoted(open) + " wird von einem anderen Prozess verwendet."},
        {openAgain, "Die Datei " + quoted(openAgain) + " ist in diesem Programm bereits geöffnet.",
         "Die Datei " + quoted(openAgain) + " wird von einem anderen Prozess verwendet."},
    };
    const std::string bin = SyBinDir();
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.File);
        Dialogs.Messages.clear();
        EXPECT_FALSE(Main->OpenFile(c.File));
        ASSERT_EQ(Dialogs.Messages.size(), 1u);
        EXPECT_EQ(Dialogs.Messages.front().first.toStdString(), c.Program);
        EXPECT_TRUE(Dialogs.Messages.front().second) << "not an error box";
        EXPECT_EQ(Main->MdiArea()->subWindowList().size(), 1);

        // the dumps end in an "error: " line; sy-print gives its one sentence
        // on standard error and nothing else
        for (const auto& [tool, errorLine] :
             {std::pair{bin + "/sy-modeldump '" + c.File + "'", true},
              std::pair{bin + "/sy-print '" + c.File + "' --object EG --list", false},
              std::pair{bin + "/sy-reportdump '" + bin + "/Templates/Overview.xml' '" + c.File + "'", true}})
        {
            SCOPED_TRACE(tool);
            const test::TRun run = test::RunCommand("timeout 120 " + tool + " 2>&1");
            EXPECT_EQ(run.Code, 1) << run.Output;
            if (errorLine)
                EXPECT_EQ(ErrorLine(run.Output), c.Tools) << run.Output;
            else
                EXPECT_EQ(run.Output, c.Tools + "\n");
        }
    }
    ::close(holder);
}

} // namespace
} // namespace svOpenFailures
