#include "Shell/syFileLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace sy
{

namespace
{
TFileLockFactory& Factory()
{
    static TFileLockFactory factory;
    return factory;
}
} // namespace

void SetFileLockFactory(TFileLockFactory factory)
{
    Factory() = std::move(factory);
}

bool HasFileLockFactory()
{
    return static_cast<bool>(Factory());
}

std::unique_ptr<IFileLock> LockFile(const std::string& fileName)
{
    return Factory() ? Factory()(fileName) : nullptr;
}

namespace
{

class TsyFlockFileLock : public IFileLock
{
public:
    TsyFlockFileLock(std::string name, int fd, TFileLockStrength strength)
        : fName(std::move(name)), fFd(fd), fStrength(strength)
    {
    }
    ~TsyFlockFileLock() override { ::close(fFd); } // closing the last descriptor ends the lock
    const std::string& FileName() const override { return fName; }
    int Handle() const override { return fFd; }
    TFileLockStrength Strength() const override { return fStrength; }

private:
    std::string fName;
    int fFd;
    TFileLockStrength fStrength;
};

// Another holder has the file: the only refusal that keeps it from opening.
bool HeldByAnother(int error)
{
    return error == EWOULDBLOCK || error == EAGAIN;
}

[[noreturn]] void ThrowInUse(const std::string& fileName)
{
    throw EFileLockError(fileName, TFileOpenFailure::InUse);
}

} // namespace

std::unique_ptr<IFileLock> OpenFileLock(const std::string& fileName, const TFlockCall& lockCall)
{
    auto lock = [&lockCall](int fd, int operation)
    {
        int result;
        do
        {
            errno = 0;
            result = lockCall ? lockCall(fd, operation) : ::flock(fd, operation);
        } while (result != 0 && errno == EINTR);
        return result == 0 ? 0 : (errno != 0 ? errno : ENOLCK);
    };

    int fd = -1;
    try
    {
        // a plain file only: a folder or a pipe named like a plan file is refused here
        fd = OpenFileForReading(fileName);
    }
    catch (const EFileOpenError& e)
    {
        throw EFileLockError(fileName, e.Failure(), e.Error());
    }
    int error = lock(fd, LOCK_EX | LOCK_NB);
    if (error == 0)
        return std::make_unique<TsyFlockFileLock>(fileName, fd, TFileLockStrength::Exclusive);
    if (HeldByAnother(error))
    {
        ::close(fd);
        ThrowInUse(fileName);
    }
    // NFS grants an exclusive lock only on a descriptor open for writing;
    // nothing is ever written through it.
    const int writable = ::open(fileName.c_str(), O_RDWR | O_CLOEXEC);
    if (writable >= 0)
    {
        error = lock(writable, LOCK_EX | LOCK_NB);
        if (error == 0)
        {
            ::close(fd);
            return std::make_unique<TsyFlockFileLock>(fileName, writable, TFileLockStrength::Exclusive);
        }
        ::close(writable);
        if (HeldByAnother(error))
        {
            ::close(fd);
            ThrowInUse(fileName);
        }
    }
    error = lock(fd, LOCK_SH | LOCK_NB);
    if (error == 0)
        return std::make_unique<TsyFlockFileLock>(fileName, fd, TFileLockStrength::Shared);
    if (HeldByAnother(error))
    {
        ::close(fd);
        ThrowInUse(fileName);
    }
    // The file system locks nothing: the file is readable, so it opens.
    return std::make_unique<TsyFlockFileLock>(fileName, fd, TFileLockStrength::None);
}

void InstallFileLock()
{
    SetFileLockFactory([](const std::string& fileName) { return OpenFileLock(fileName); });
}

void UninstallFileLock()
{
    SetFileLockFactory(nullptr);
}

} // namespace sy
