#include "pltTestApp.h"

#include "Platform/pltApplication.h"
#include "Platform/pltCrashHandler.h"
#include "Shell/syFileLock.h"
#include "Platform/pltForms.h"
#include "Platform/pltUrlOpener.h"
#include "Utils/utlMessageSink.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

using namespace sy;
using namespace sy::test;

namespace
{

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives bare file names, not paths, so a caller joins each one to the folder before reading it.
QStringList Reports(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("crash-*.txt")}, QDir::Files);
}

} // namespace

TEST(pltFileLock, ExclusiveWhileHeld)
{
    QTemporaryDir dir;
    const std::string name = dir.filePath(QStringLiteral("plan.syv")).toStdString();
    {
        // The unnamed stream is destroyed at the end of the statement, so the two bytes read back
        // below are flushed and the file is closed before it is locked.
        std::ofstream(name) << "ZL..";
    }
    {
        // The inner block bounds the life of the lock; the reopening after it succeeds only
        // because the holder is gone by then.
        auto lock = OpenFileLock(name);
        ASSERT_TRUE(lock);
        char head[2];
        EXPECT_EQ(::pread(lock->Handle(), head, 2, 0), 2);
        EXPECT_EQ(std::string(head, 2), "ZL");
        // a second holder, also of this process, is refused
        EXPECT_THROW(OpenFileLock(name), EFileLockError);
    }
    EXPECT_NO_THROW(OpenFileLock(name)); // released with its holder
    // A file that does not exist raises the same exception type as one that is held, so the type
    // alone does not tell the two apart.
    EXPECT_THROW(OpenFileLock(name + ".missing"), EFileLockError);

    // through the core's interface
    EXPECT_EQ(LockFile(name), nullptr); // nothing installed: nothing locked
    // From here LockFile really locks. A null result means that no lock service is installed,
    // while a refusal comes as an exception.
    InstallFileLock();
    auto held = LockFile(name);
    EXPECT_NE(held, nullptr);
    EXPECT_THROW(LockFile(name), EFileLockError);
    held.reset();
    UninstallFileLock();
}

// Plan files on network shares: a file system that refuses the exclusive
// lock on a read-only descriptor (NFS), or every lock, still opens the file
// with the strongest lock it grants; only a holder that has the file locked
// keeps it from opening.
TEST(pltFileLock, FallsBackToTheStrongestLockTheFileSystemGrants)
{
    QTemporaryDir dir;
    const std::string name = dir.filePath(QStringLiteral("plan.sym")).toStdString();
    {
        std::ofstream(name) << "SY";
    }
    // The access mode is a field of several bits and O_RDONLY is zero on Linux, so it has to be
    // masked out and compared rather than tested as a flag.
    auto writable = [](int fd) { return (::fcntl(fd, F_GETFL) & O_ACCMODE) != O_RDONLY; };
    // One row per file system behaviour. In "shared only" the exclusive request gets EBADF, the
    // shared one gets 0, and the strength ends as Shared. In the second row EBADF lasts only while
    // the descriptor is read-only, so Exclusive needs one open for writing. In the last row the
    // shared request answers EWOULDBLOCK, which means a real holder, so the file must not open.
    struct Case
    {
        const char* Name;
        // the answer of the file system: 0 or an errno value
        std::function<int(int fd, int operation)> Answer;
        bool Opens;
        // Compared only for rows that open; the None in the refused rows has no effect.
        TFileLockStrength Strength;
    } cases[] = {
        {"local file system", [](int, int) { return 0; }, true, TFileLockStrength::Exclusive},
        {"exclusive only when open for writing",
         [&](int fd, int op) { return (op & LOCK_EX) && !writable(fd) ? EBADF : 0; }, true,
         TFileLockStrength::Exclusive},
        {"shared only", [](int, int op) { return (op & LOCK_EX) ? EBADF : 0; }, true, TFileLockStrength::Shared},
        {"no locks at all", [](int, int) { return ENOLCK; }, true, TFileLockStrength::None},
        {"not supported", [](int, int) { return EOPNOTSUPP; }, true, TFileLockStrength::None},
        {"held by another", [](int, int) { return EWOULDBLOCK; }, false, TFileLockStrength::None},
        {"shared holder after a refused exclusive lock",
         [](int, int op) { return (op & LOCK_EX) ? EBADF : EWOULDBLOCK; }, false, TFileLockStrength::None},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        std::vector<int> operations;
        // Keeps the contract of flock, 0 for success or -1 with the reason in errno, and records
        // each request so that order and flags can be checked afterwards.
        TFlockCall call = [&](int fd, int op)
        {
            operations.push_back(op);
            const int error = c.Answer(fd, op);
            // Set after the recording and the answer, because a library call in between could
            // change errno.
            errno = error;
            return error == 0 ? 0 : -1;
        };
        if (!c.Opens)
        {
            EXPECT_THROW(OpenFileLock(name, call), EFileLockError);
            continue;
        }
        auto lock = OpenFileLock(name, call);
        ASSERT_TRUE(lock);
        EXPECT_EQ(lock->Strength(), c.Strength);
        EXPECT_TRUE(operations.front() & LOCK_EX) << "the exclusive lock is asked first";
        for (int op : operations)
            EXPECT_TRUE(op & LOCK_NB) << "a lock never waits";
        // the file is read through the descriptor that holds the lock
        char head[2] = {0, 0};
        EXPECT_EQ(::pread(lock->Handle(), head, 2, 0), 2);
        EXPECT_EQ(std::string(head, 2), "SY");
    }
}

TEST(pltUrlOpener, LinksFromFileTexts)
{
    // An empty second column means refused, since an empty QUrl prints as an empty string. Blanks
    // around the address are trimmed, but a question mark, comma, line break or blank inside it
    // refuses the whole text, as these could add recipients or header fields.
    const std::pair<const char*, const char*> mails[] = {
        {"planer@example.com", "mailto:planer@example.com"},
        {" planer@example.com ", "mailto:planer@example.com"},
        {"a@b.de?subject=x", ""},
        {"a@b.de\nBcc: c@d.de", ""},
        {"a@b.de,c@d.de", ""},
        {"a@b.de c@d.de", ""},
        {"no address", ""},
        {"@b.de", ""},
        {"", ""},
    };
    for (const auto& [text, url] : mails)
        EXPECT_EQ(MailLinkUrl(text).toString(), QString::fromUtf8(url)) << text;
    // A text without a scheme gets http, and the scheme is matched in any case. In
    // "example.com:8080/a" the part before the colon is a host with a port, whereas "javascript:"
    // is taken as a scheme and refused.
    const std::pair<const char*, const char*> webs[] = {
        {"www.example.com", "http://www.example.com"},
        {"HTTPS://example.com/a?b=1", "https://example.com/a?b=1"},
        {"example.com:8080/a", "http://example.com:8080/a"},
        {"http://example.com", "http://example.com"},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"ftp://example.com", ""},
        {"www.example.com/a b", ""},
        {"", ""},
    };
    for (const auto& [text, url] : webs)
        EXPECT_EQ(WebLinkUrl(text).toString(), QString::fromUtf8(url)) << text;
}

TEST(pltUrlOpener, OnlyWebAddressesAndHelpPagesAreOpened)
{
    std::vector<QUrl> opened;
    // Returning true plays a desktop that opened the address, so a false result below comes from
    // the opener itself.
    TUrlSink old = SetUrlSink(
        [&](const QUrl& u)
        {
            opened.push_back(u);
            return true;
        });
    EXPECT_TRUE(OpenWebUrl("https://example.com/news"));
    EXPECT_FALSE(OpenWebUrl("file:///bin/sh"));
    EXPECT_FALSE(OpenWebUrl("/bin/sh"));
    EXPECT_FALSE(OpenWebUrl("smb://host/share/setup.exe"));
    EXPECT_TRUE(OpenMailLink("a@b.de"));
    EXPECT_FALSE(OpenMailLink("a@b.de?attach=/etc/passwd"));
    EXPECT_TRUE(OpenWebLink("www.example.com"));

    QTemporaryDir dir;
    SetProgramFolder(dir.path().toStdString());
    EXPECT_FALSE(OpenHelpPage()); // no help file
    QFile page(dir.filePath(QStringLiteral("SYViewer.html")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.close();
    EXPECT_TRUE(OpenHelpPage());
    // Command 257 leads to the fragment "index" and command 1 to "topic-" plus its data, here 42;
    // the recorded addresses are checked below.
    EXPECT_TRUE(HandleHelpRequest(257, 0));
    EXPECT_TRUE(HandleHelpRequest(1, 42));
    const size_t before = opened.size();
    EXPECT_TRUE(HandleHelpRequest(2, 0)); // close all opens nothing
    EXPECT_EQ(opened.size(), before);
    // Three links, the plain help page and two help requests make six, recorded in call order, so
    // the help addresses start at index 3. Refused links never reach the sink.
    ASSERT_EQ(opened.size(), 6u);
    EXPECT_EQ(opened[3], QUrl::fromLocalFile(dir.filePath(QStringLiteral("SYViewer.html"))));
    EXPECT_EQ(opened[4].fragment(), "index");
    EXPECT_EQ(opened[5].fragment(), "topic-42");
    SetProgramFolder("");
    // The sink refers to the local vector and must be replaced before that vector goes.
    SetUrlSink(old);
}

TEST(pltCrashHandler, SignalWritesOneReportWithTheFields)
{
    QTemporaryDir dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child must not return into the test runner. Leaving by signal or _exit runs no
    // destructors; otherwise its copy of the temporary folder object would delete the folder the
    // parent still has to read.
    if (child == 0)
    {
        SetCrashReportFolder(dir.path().toStdString());
        InstallCrashReportHandler("TESTKEY");
        // The report below must still carry TESTKEY, so a second installation may not replace the
        // key.
        InstallCrashReportHandler("OTHER"); // once only
        ::raise(SIGSEGV);
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)); // the program still dies of its signal
    EXPECT_EQ(WTERMSIG(status), SIGSEGV);
    const QStringList reports = Reports(dir.path());
    ASSERT_EQ(reports.size(), 1);
    const std::string text = ReadAll(dir.filePath(reports[0]).toStdString());
    for (const char* field : {"progcode=/", "programkey=TESTKEY\n", "version=", "eclass=SIGSEGV\n",
                              "emsg=", "crc1=", "crc2=", "crc3=", "report=", "backtrace:"})
        EXPECT_NE(text.find(field), std::string::npos) << field << "\n" << text;
    EXPECT_TRUE(QRegularExpression(QStringLiteral("OccurredAt=\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d\n"))
                    .match(QString::fromStdString(text))
                    .hasMatch());
}

TEST(pltCrashHandler, UncaughtExceptionWritesOneReport)
{
    QTemporaryDir dir;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        SetCrashReportFolder(dir.path().toStdString());
        InstallCrashReportHandler("");
        // An exception leaving a thread function ends in std::terminate, whose abort gives the
        // SIGABRT checked below. Thrown directly in the test body, it could be caught by the test
        // framework instead.
        std::thread([] { throw std::runtime_error("boom"); }).join();
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    const QStringList reports = Reports(dir.path());
    ASSERT_EQ(reports.size(), 1); // the abort that follows writes no second one
    const std::string text = ReadAll(dir.filePath(reports[0]).toStdString());
    for (const char* field :
         {"eclass=std::runtime_error\n", "emsg=boom\n", "programkey=\n", "programkey=SYViewer\n",
          "report=Nicht behandelte Ausnahme std::runtime_error: boom"})
        EXPECT_NE(text.find(field), std::string::npos) << field << "\n" << text;
}

// Needs the shared application object from the global test environment, because sendEvent passes
// through it.
TEST(pltApplication, ExceptionsEscapingEventHandlersBecomeMessages)
{
    struct Throwing : QObject
    {
        bool event(QEvent*) override { throw std::runtime_error("Fehler im Ereignis"); }
    } object;
    struct Sink : IMessageSink
    {
        std::vector<std::string> Texts;
        void ShowMessage(const std::string& t) override { Texts.push_back(t); }
    } sink;
    IMessageSink* old = SetMessageSink(&sink);
    QEvent event(QEvent::User);
    EXPECT_FALSE(QCoreApplication::sendEvent(&object, &event));
    EXPECT_EQ(sink.Texts, (std::vector<std::string>{"Fehler im Ereignis"}));
    SetMessageSink(old);
}

TEST(pltForms, ActionItemFollowsItsTrigger)
{
    QAction action(QStringLiteral("&Drucken..."));
    // Declared before the command lists, so it outlives the trigger that holds its address.
    TpltActionItem item(&action);
    int runs = 0;
    TCommandList window;
    window.push_back(std::make_unique<TCommandExecutor>("Print", csEnabled, [&](TCommand*) { ++runs; }));
    TCommandList menu;
    menu.push_back(std::make_unique<TCommandTrigger>("Print", nullptr, &item));
    // The trigger has no executor to go with yet, so its action stays disabled until the mapper
    // pairs the two by the name "Print".
    EXPECT_FALSE(action.isEnabled());
    TCommandMapper mapper;
    mapper.SetFirstList(&menu);
    mapper.SetSecondList(&window);
    EXPECT_TRUE(action.isEnabled());
    action.trigger();
    EXPECT_EQ(runs, 1);
    // The change is made on the executor alone and reaches the action through the mapping; hidden
    // also means disabled.
    window[0]->SetState(csHidden);
    EXPECT_FALSE(action.isVisible());
    EXPECT_FALSE(action.isEnabled());
    mapper.SetSecondList(nullptr);
    mapper.SetFirstList(nullptr);
}
