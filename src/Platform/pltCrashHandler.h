#pragma once
// Crash reports: an uncaught exception (std::terminate) and the signals
// SIGSEGV, SIGBUS, SIGFPE and SIGABRT write one report file with the crash
// fields and a backtrace, once per process, into the crash folder: the
// environment's SYVIEWER_CRASH_DIR, else $XDG_STATE_HOME (default
// ~/.local/state)/Korventis/Stavoryn/crash. The signal path only uses
// async-signal-safe calls on buffers prepared when the handler is installed.

#include "Shell/syShellServices.h"

#include <string>

namespace sy
{

// Installs the handlers once; a second call does nothing. The key fills the
// field "programkey".
void InstallCrashReportHandler(const std::string& programKey);
// Restores the previous handlers and forgets the key (program end).
void UninstallCrashReportHandler();
bool CrashReportHandlerInstalled();

// The folder reports go to (created when a report is written).
std::string CrashReportFolder();
// Overrides the folder (tests); empty restores the default. Takes effect for
// the signal path at the next install.
void SetCrashReportFolder(const std::string& folder);

// Writes a report of an exception or failure from ordinary code (not from a
// signal handler); answers the file's path, empty when nothing was written
// because a report was already written in this process.
std::string WriteCrashReport(const TCrashReport& report);

} // namespace sy
