/*
 * Opens a file read-only and holds an exclusive flock on its descriptor for as long as the
 * returned object lives; installing registers OpenFileLock as the factory for file locks.
 */
#include "Platform/pltFileLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace sy
{

namespace
{

class TpltFileLock : public IFileLock
{
public:
    TpltFileLock(std::string name, int fd) : fName(std::move(name)), fFd(fd) {}
    ~TpltFileLock() override { ::close(fFd); } // closing the last descriptor ends the lock
    const std::string& FileName() const override { return fName; }
    int Handle() const override { return fFd; }

private:
    std::string fName;
    int fFd;
};

} // namespace

std::unique_ptr<IFileLock> OpenFileLock(const std::string& fileName)
{
    // An flock belongs to the open file, which a started program would inherit; O_CLOEXEC keeps
    // such a program from holding the lock on.
    const int fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw EFileLockError("Die Datei \"" + fileName +
                             "\" kann nicht geöffnet werden: " + std::strerror(errno));
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
    {
        // Kept first, since close may overwrite errno before the message is built.
        const int error = errno;
        ::close(fd);
        throw EFileLockError("Die Datei \"" + fileName +
                             "\" wird von einem anderen Prozess verwendet: " + std::strerror(error));
    }
    return std::make_unique<TpltFileLock>(fileName, fd);
}

void InstallFileLock()
{
    SetFileLockFactory(&OpenFileLock);
}

void UninstallFileLock()
{
    SetFileLockFactory(nullptr);
}

} // namespace sy
