#pragma once
// A plan file held open while it is read and while its model lives, so that
// nobody overwrites it meanwhile: the platform opens it with an exclusive,
// non-blocking lock where the file system grants one.

#include "Utils/utlFileOpen.h"

#include <functional>
#include <memory>
#include <string>

namespace sy
{

// The file cannot be opened, or another holder has it locked (InUse).
class EFileLockError : public EFileOpenError
{
public:
    using EFileOpenError::EFileOpenError;
};

// How strongly the file is held: file systems on network shares may grant
// only a shared lock on a descriptor open for reading, or none at all; a
// readable file opens anyway, as strongly held as the file system allows.
enum class TFileLockStrength
{
    Exclusive,
    Shared,
    None
};

class IFileLock
{
public:
    virtual ~IFileLock() = default; // releases the lock
    virtual const std::string& FileName() const = 0;
    // The locked file's descriptor, readable from the start; negative when
    // the lock has none (the file is then read by its name).
    virtual int Handle() const = 0;
    virtual TFileLockStrength Strength() const { return TFileLockStrength::Exclusive; }
};

using TFileLockFactory = std::function<std::unique_ptr<IFileLock>(const std::string& fileName)>;

// Installed at start (the start list's "FileLock"), replaced by tests.
void SetFileLockFactory(TFileLockFactory factory);
bool HasFileLockFactory();
// Locks the file; raises EFileLockError when it cannot be opened or is
// locked. Without an installed factory nothing is locked and the answer is
// nullptr.
std::unique_ptr<IFileLock> LockFile(const std::string& fileName);

// The file opened with an exclusive, non-blocking flock, held until the lock
// object goes. File systems that refuse it (NFS grants an exclusive lock
// only on a descriptor open for writing, some shares grant none) get the
// strongest lock they do grant; a file that another holder has locked is
// refused (InUse). The viewer and the tools beside it read a plan file
// under this lock, so that each refuses a file another one holds.
// flock(2) by default; tests put a file system that refuses locks in place.
using TFlockCall = std::function<int(int descriptor, int operation)>;
// Raises EFileLockError when the file cannot be opened or another holder
// has it locked.
std::unique_ptr<IFileLock> OpenFileLock(const std::string& fileName, const TFlockCall& lockCall = {});
// OpenFileLock as the factory LockFile asks.
void InstallFileLock();
void UninstallFileLock();

} // namespace sy
