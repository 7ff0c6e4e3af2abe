#pragma once
// A plan file held open while it is read and while its model lives, so that
// nobody overwrites it meanwhile: the platform opens it with an exclusive,
// non-blocking lock where the file system grants one.

#include "Utils/utlAssert.h"

#include <functional>
#include <memory>
#include <string>

namespace sy
{

// The file cannot be opened, or another holder has it locked.
class EFileLockError : public Exception
{
public:
    using Exception::Exception;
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

// Installed by the platform at start.
void SetFileLockFactory(TFileLockFactory factory);
bool HasFileLockFactory();
// Locks the file; raises EFileLockError when it cannot be opened or is
// locked. Without an installed factory nothing is locked and the answer is
// nullptr.
std::unique_ptr<IFileLock> LockFile(const std::string& fileName);

} // namespace sy
