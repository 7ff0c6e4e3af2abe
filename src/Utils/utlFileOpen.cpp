/*
 * Opens a file for reading in three steps: the open itself, a look at what the descriptor refers
 * to, and a switch back to blocking reads. Failure at any step raises one exception, whose error
 * number is sorted into a failure kind and from there into a German sentence. The kind of file is
 * checked on the open descriptor and not on the name, so a file exchanged in between cannot pass
 * unchecked.
 */
#include "Utils/utlFileOpen.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sy
{

TFileOpenFailure FileOpenFailureOf(int error) noexcept
{
    switch (error)
    {
    case ENOENT:
    case ENOTDIR:
        return TFileOpenFailure::Missing;
    case EISDIR:
        return TFileOpenFailure::Folder;
    case ENXIO:
    case ENODEV:
        return TFileOpenFailure::NotAFile;
    case EACCES:
    case EPERM:
        return TFileOpenFailure::NoPermission;
    // On Linux EAGAIN has the same value, so a further case label for it would not compile.
    case EWOULDBLOCK:
        return TFileOpenFailure::InUse;
    case EFBIG:
    case EOVERFLOW:
        return TFileOpenFailure::TooLarge;
    default:
        return TFileOpenFailure::Other;
    }
}

std::string FileOpenFailureText(const std::string& fileName, TFileOpenFailure failure, int error)
{
    const std::string quoted = "\"" + fileName + "\"";
    switch (failure)
    {
    case TFileOpenFailure::Missing:
        return "Die Datei " + quoted + " wurde nicht gefunden.";
    case TFileOpenFailure::Folder:
        return quoted + " ist ein Ordner und keine Datei.";
    case TFileOpenFailure::NotAFile:
        return quoted + " ist keine gew\xC3\xB6hnliche Datei.";
    case TFileOpenFailure::NoPermission:
        return "Die Datei " + quoted + " darf nicht gelesen werden (keine Berechtigung).";
    case TFileOpenFailure::InUse:
        return "Die Datei " + quoted + " wird von einem anderen Prozess verwendet.";
    case TFileOpenFailure::OpenHere:
        // The literal is split because a hex escape takes in every hex digit that follows it:
        // unsplit, the two f would become part of the escape.
        return "Die Datei " + quoted + " ist in diesem Programm bereits ge\xC3\xB6" "ffnet.";
    case TFileOpenFailure::TooLarge:
        return "Die Datei " + quoted + " ist zu gro\xC3\x9F (mehr als 2 GB).";
    case TFileOpenFailure::Other:
        break;
    }
    std::string why;
    switch (error)
    {
    case EIO:
        why = "Ein-/Ausgabefehler";
        break;
    case EMFILE:
    case ENFILE:
        why = "zu viele offene Dateien";
        break;
    case ENOMEM:
        why = "nicht genug Speicher";
        break;
    case ELOOP:
        why = "zu viele symbolische Verkn\xC3\xBCpfungen";
        break;
    case ENAMETOOLONG:
        why = "der Name ist zu lang";
        break;
    default:
        why = "Systemfehler " + std::to_string(error);
        break;
    }
    return "Die Datei " + quoted + " kann nicht gelesen werden: " + why + ".";
}

EFileOpenError::EFileOpenError(const std::string& fileName, TFileOpenFailure failure, int error)
    : Exception(FileOpenFailureText(fileName, failure, error)), fFileName(fileName), fFailure(failure),
      fError(error)
{
}

EFileOpenError::EFileOpenError(const std::string& fileName, int error)
    : EFileOpenError(fileName, FileOpenFailureOf(error), error)
{
}

int OpenFileForReading(const std::string& fileName)
{
    int fd = -1;
    do
    {
        // O_NONBLOCK lets the open of a pipe without a writer return at once, O_NOCTTY keeps a
        // terminal from becoming the controlling one, and O_CLOEXEC keeps the descriptor out of
        // programs started by exec.
        fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw EFileOpenError(fileName, errno);
    struct stat info = {};
    // Holds the error number across close(), which may change errno. A folder opens for reading
    // without an error, so its EISDIR is set here by hand.
    int failed = 0;
    if (::fstat(fd, &info) != 0)
        failed = errno;
    else if (S_ISDIR(info.st_mode))
        failed = EISDIR;
    else if (!S_ISREG(info.st_mode))
        failed = ENXIO;
    // reads wait for the disk as usual from here
    else if (const int flags = ::fcntl(fd, F_GETFL); flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
        failed = errno;
    if (failed != 0)
    {
        ::close(fd);
        throw EFileOpenError(fileName, failed);
    }
    return fd;
}

} // namespace sy
