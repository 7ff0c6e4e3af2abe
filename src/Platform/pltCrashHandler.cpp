/*
 * Writes a crash report for a fatal signal or an unhandled exception and then lets the process
 * die. Installing prepares the file path, the known head lines and the UTC offset, so the signal
 * handler can write through plain file descriptor calls without building strings. The terminate
 * handler still uses C++ objects and goes through WriteCrashReport. Both ways share the flag
 * gWritten, which lets the first one write and is not reset, even by uninstalling.
 */
#include "Platform/pltCrashHandler.h"

#include "Utils/utlServices.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cxxabi.h>
#include <exception>
#include <execinfo.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <typeinfo>
#include <unistd.h>

namespace sy
{

namespace
{

// The positions here match those in gPrevious, and the install and uninstall loops run to a
// literal 4, so a further signal needs all of these changed.
constexpr int Signals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGABRT};
constexpr int MaxFrames = 64;

std::atomic<bool> gWritten{false};
bool gInstalled = false;
std::string gProgramKey;
std::string gFolderOverride;
std::terminate_handler gPreviousTerminate = nullptr;
struct sigaction gPrevious[4];

// Prepared at install for the signal path.
char gSignalPath[4096];
char gSignalHead[8192]; // the fields known in advance
size_t gSignalHeadLength = 0;
long gUtcOffsetSeconds = 0;

std::string ExecutablePath()
{
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof(buffer) - 1);
    // readlink adds no terminating zero, so the length has to come from its result. A failure
    // gives an empty string.
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

// FNV-1a in 32 bits: xor first, then multiply, wrapping on overflow. Empty data returns the start
// value 2166136261.
uint32_t Fnv(const void* data, size_t size, uint32_t hash = 2166136261u) noexcept
{
    const auto* p = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i)
        hash = (hash ^ p[i]) * 16777619u;
    return hash;
}

// --- async-signal-safe helpers ---

void Put(int fd, const char* text, size_t length) noexcept
{
    // write may take just part of the text, so the loop goes on with the rest. On an error it
    // stops and the text is cut short.
    while (length > 0)
    {
        const ssize_t n = ::write(fd, text, length);
        if (n <= 0)
            return;
        text += n;
        length -= static_cast<size_t>(n);
    }
}

void PutText(int fd, const char* text) noexcept
{
    Put(fd, text, std::strlen(text));
}

void PutNumber(int fd, uint64_t value, int width) noexcept
{
    char digits[24];
    int n = 0;
    // Digits come out lowest first, are padded with zeros and then reversed: 7 at width 2 is
    // collected as 7, 0 and written as 07. The do loop gives zero its one digit.
    do
    {
        digits[n++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value > 0 && n < 24);
    while (n < width && n < 24)
        digits[n++] = '0';
    char out[24];
    for (int i = 0; i < n; ++i)
        out[i] = digits[n - 1 - i];
    Put(fd, out, static_cast<size_t>(n));
}

// Civil date of a day count since 1970-01-01.
void CivilFromDays(int64_t z, int64_t& y, unsigned& m, unsigned& d) noexcept
{
    // Counts from 1 March of year 0, which puts the leap day at the end of a year. Day 0 becomes
    // 719468: era 4, day 135080 of the era, year 369 in it, so 1969. Day 306 of that year has
    // month index 10 and day 1, which the last lines turn into 1970-01-01.
    z += 719468;
    // An era is 400 years, or 146097 days. The shift for negative values makes the division round
    // down.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Five months from March on span 153 days, which turns the day of the year into a month index
    // with 0 for March.
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2)
        ++y;
}

void PutOccurredAt(int fd) noexcept
{
    struct timespec now
    {
    };
    ::clock_gettime(CLOCK_REALTIME, &now);
    // localtime is not async-signal-safe, so local time is made from UTC and the offset saved at
    // install.
    const int64_t local = static_cast<int64_t>(now.tv_sec) + gUtcOffsetSeconds;
    int64_t days = local / 86400;
    int64_t secs = local % 86400;
    // Division rounds toward zero, so times before 1970 can leave a negative rest: -3600 becomes
    // 82800 seconds on day -1, which is 23:00 the day before.
    if (secs < 0)
    {
        secs += 86400;
        --days;
    }
    int64_t y;
    unsigned m, d;
    CivilFromDays(days, y, m, d);
    PutNumber(fd, static_cast<uint64_t>(y), 4);
    PutText(fd, "-");
    PutNumber(fd, m, 2);
    PutText(fd, "-");
    PutNumber(fd, d, 2);
    PutText(fd, " ");
    PutNumber(fd, static_cast<uint64_t>(secs / 3600), 2);
    PutText(fd, ":");
    PutNumber(fd, static_cast<uint64_t>(secs / 60 % 60), 2);
    PutText(fd, ":");
    PutNumber(fd, static_cast<uint64_t>(secs % 60), 2);
}

const char* SignalName(int sig) noexcept
{
    switch (sig)
    {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGABRT:
        return "SIGABRT";
    default:
        return "signal";
    }
}

const char* SignalText(int sig) noexcept
{
    switch (sig)
    {
    case SIGSEGV:
        return "Speicherzugriffsfehler";
    case SIGBUS:
        return "Busfehler";
    case SIGFPE:
        return "Arithmetischer Fehler";
    case SIGABRT:
        return "Programmabbruch";
    default:
        return "Signal";
    }
}

void SignalHandler(int sig) noexcept
{
    // After a report by the terminate handler, its abort arrives here as SIGABRT and goes straight
    // on to the default action.
    if (!gWritten.exchange(true))
    {
        const int fd = ::open(gSignalPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd >= 0)
        {
            void* frames[MaxFrames];
            const int count = ::backtrace(frames, MaxFrames);
            // checksums of the call stack (all frames, the first three) and of the kind
            const uint32_t crc1 = Fnv(frames, sizeof(void*) * static_cast<size_t>(count));
            // Fewer than three frames may have been captured; hashing three regardless would take
            // in uninitialised entries.
            const uint32_t crc2 = Fnv(frames, sizeof(void*) * static_cast<size_t>(count < 3 ? count : 3));
            const uint32_t crc3 = Fnv(&sig, sizeof(sig));
            Put(fd, gSignalHead, gSignalHeadLength);
            PutText(fd, "eclass=");
            PutText(fd, SignalName(sig));
            PutText(fd, "\nemsg=");
            PutText(fd, SignalText(sig));
            PutText(fd, "\ncrc1=");
            PutNumber(fd, crc1, 1);
            PutText(fd, "\ncrc2=");
            PutNumber(fd, crc2, 1);
            PutText(fd, "\ncrc3=");
            PutNumber(fd, crc3, 1);
            PutText(fd, "\nOccurredAt=");
            PutOccurredAt(fd);
            PutText(fd, "\nreport=Signal ");
            PutText(fd, SignalName(sig));
            PutText(fd, "\nbacktrace:\n");
            ::backtrace_symbols_fd(frames, count, fd);
            ::close(fd);
        }
    }
    // die of the signal as without the handler
    struct sigaction dfl
    {
    };
    // The signal is blocked while its handler runs, so the raise stays pending and ends the
    // process once the handler returns.
    dfl.sa_handler = SIG_DFL;
    ::sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    ::raise(sig);
}

std::string Backtrace()
{
    void* frames[MaxFrames];
    const int count = ::backtrace(frames, MaxFrames);
    std::string text;
    if (char** symbols = ::backtrace_symbols(frames, count))
    {
        for (int i = 0; i < count; ++i)
            text += std::string(symbols[i]) + "\n";
        // The strings lie in the same block as the array, so one free releases both.
        std::free(symbols);
    }
    return text;
}

std::string Demangle(const char* name)
{
    int status = 0;
    char* demangled = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string result = status == 0 && demangled ? demangled : name;
    std::free(demangled);
    return result;
}

[[noreturn]] void TerminateHandler()
{
    TCrashReport report;
    // Remains the class name when terminate is called without an active exception.
    report.ExceptionClass = "std::terminate";
    if (std::exception_ptr e = std::current_exception())
    {
        if (const std::type_info* type = abi::__cxa_current_exception_type())
            report.ExceptionClass = Demangle(type->name());
        // Rethrowing gives access to the message; an exception not derived from std::exception
        // leaves it empty.
        try
        {
            std::rethrow_exception(e);
        }
        catch (const std::exception& ex)
        {
            report.ExceptionMessage = ex.what();
        }
        catch (...)
        {
        }
    }
    const std::string trace = Backtrace();
    // Unlike in the signal handler, the checksums cover the trace text, the class name and the
    // message.
    report.Checksums[0] = Fnv(trace.data(), trace.size());
    report.Checksums[1] = Fnv(report.ExceptionClass.data(), report.ExceptionClass.size());
    report.Checksums[2] = Fnv(report.ExceptionMessage.data(), report.ExceptionMessage.size());
    report.Text = "Nicht behandelte Ausnahme " + report.ExceptionClass + ": " + report.ExceptionMessage +
                  "\nbacktrace:\n" + trace;
    try
    {
        WriteCrashReport(report);
    }
    catch (...)
    {
        // any failure while reporting is ignored
    }
    gWritten = true; // the abort below must not write a second report
    std::abort();
}

// Does ahead of time what the signal handler must not do, such as building strings and creating
// the folder. Folder and version in signal reports are therefore those of this moment.
void PrepareSignalPath()
{
    const std::string folder = CrashReportFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path = folder + "/crash-" + std::to_string(::getpid()) + "-signal.txt";
    std::snprintf(gSignalPath, sizeof(gSignalPath), "%s", path.c_str());
    std::string head = "progcode=" + ExecutablePath() + "\nprogramkey=" + gProgramKey + "\n";
    if (gProgramKey.empty())
        head += "programkey=" + GetApplicationKey() + "\n";
    head += "version=" + GetSoftwareVersion() + "\n";
    std::snprintf(gSignalHead, sizeof(gSignalHead), "%s", head.c_str());
    // strlen gives the length really stored; the result of snprintf would also count text cut off
    // at the buffer's end.
    gSignalHeadLength = std::strlen(gSignalHead);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    gUtcOffsetSeconds = local.tm_gmtoff;
    // backtrace loads its unwinder on first use, which is not safe in a handler
    void* warm[2];
    ::backtrace(warm, 2);
}

} // namespace

// Tries the override, SYVIEWER_CRASH_DIR, XDG_STATE_HOME, .local/state under HOME and finally
// /tmp. The first two are used as they are, the others get the program's subfolder appended. An
// empty variable counts as unset.
std::string CrashReportFolder()
{
    if (!gFolderOverride.empty())
        return gFolderOverride;
    if (const char* dir = std::getenv("SYVIEWER_CRASH_DIR"); dir && *dir)
        return dir;
    std::string state;
    if (const char* xdg = std::getenv("XDG_STATE_HOME"); xdg && *xdg)
        state = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        state = std::string(home) + "/.local/state";
    else
        state = "/tmp";
    return state + "/Korventis/Stavoryn/crash";
}

// Has to run before installing to affect signal reports, whose path is built there;
// WriteCrashReport asks for the folder when it runs.
void SetCrashReportFolder(const std::string& folder)
{
    gFolderOverride = folder;
}

std::string WriteCrashReport(const TCrashReport& given)
{
    // The flag is taken before anything is written, so even an attempt that fails to open its file
    // uses up the one report.
    if (gWritten.exchange(true))
        return {};
    TCrashReport report = given;
    if (report.Executable.empty())
        report.Executable = ExecutablePath();
    if (report.Version.empty())
        report.Version = GetSoftwareVersion();
    const std::string folder = CrashReportFolder();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    const std::string path =
        folder + "/crash-" + std::to_string(::getpid()) + "-" + std::to_string(std::time(nullptr)) + ".txt";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return {};
    for (const auto& [name, value] : BuildCrashFields(report, gProgramKey, std::time(nullptr)))
        out << name << "=" << value << "\n";
    return out ? path : std::string();
}

void InstallCrashReportHandler(const std::string& programKey)
{
    if (gInstalled)
        return;
    gInstalled = true;
    gProgramKey = programKey;
    // Needs gProgramKey for the head lines and has to come before the handlers are registered, as
    // a signal arriving earlier would find the path still empty.
    PrepareSignalPath();
    gPreviousTerminate = std::set_terminate(&TerminateHandler);
    for (size_t i = 0; i < 4; ++i)
    {
        struct sigaction action
        {
        };
        action.sa_handler = &SignalHandler;
        ::sigemptyset(&action.sa_mask);
        // The first delivery resets the signal to its default action, so the handler is not
        // entered a second time for it.
        action.sa_flags = SA_RESETHAND;
        ::sigaction(Signals[i], &action, &gPrevious[i]);
    }
}

void UninstallCrashReportHandler()
{
    if (!gInstalled)
        return;
    // Puts back what was active at install, which also overwrites handlers set by others in the
    // meantime.
    for (size_t i = 0; i < 4; ++i)
        ::sigaction(Signals[i], &gPrevious[i], nullptr);
    std::set_terminate(gPreviousTerminate);
    gProgramKey.clear();
    gInstalled = false;
}

bool CrashReportHandlerInstalled()
{
    return gInstalled;
}

} // namespace sy
