#pragma once
// Opening a file to read it, and the one reason the user is told when that
// fails. The viewer and the tools beside it open plan files through here,
// so that a missing file, a folder, a file another program holds or one
// this program holds already reads the same wherever it is opened.

#include "Utils/utlAssert.h"

#include <string>

namespace sy
{

// Why a file could not be opened or read.
enum class TFileOpenFailure
{
    Missing,      // no such file (or a folder on its path is none)
    Folder,       // the name is a folder's
    NotAFile,     // a device, pipe or socket: nothing a plan is read from
    NoPermission, // the user may not read it
    InUse,        // another process holds it locked
    OpenHere,     // this program holds it open already (in another window)
    TooLarge,     // larger than a block stream can address
    Other         // any other failure of the system, by its number
};

// The failure a system error number stands for (Other for any the user
// needs no own words for).
TFileOpenFailure FileOpenFailureOf(int error) noexcept;

// The user's message for the failure: one German sentence that names the
// file. `error` is the system's number; only Other shows it.
std::string FileOpenFailureText(const std::string& fileName, TFileOpenFailure failure, int error = 0);

// The file could not be opened or read: what() is FileOpenFailureText.
class EFileOpenError : public Exception
{
public:
    EFileOpenError(const std::string& fileName, TFileOpenFailure failure, int error = 0);
    // By the system's error number.
    EFileOpenError(const std::string& fileName, int error);
    TFileOpenFailure Failure() const noexcept { return fFailure; }
    const std::string& FileName() const noexcept { return fFileName; }
    // The system's error number; 0 where the failure has none.
    int Error() const noexcept { return fError; }

private:
    std::string fFileName;
    TFileOpenFailure fFailure;
    int fError;
};

// A descriptor open for reading on the plain file of that name, at its
// start; the caller closes it. Raises EFileOpenError for a missing file, a
// folder, a pipe or device (opened without waiting for a writer, so that a
// pipe named like a plan file never hangs the program), or any refusal.
int OpenFileForReading(const std::string& fileName);

} // namespace sy
