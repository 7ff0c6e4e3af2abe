#pragma once
// The platform's file lock: the file opened with an exclusive, non-blocking
// flock, held until the lock object goes. File systems that refuse it (NFS
// grants an exclusive lock only on a descriptor open for writing, some
// shares grant none) get the strongest lock they do grant; a file that
// another holder has locked is refused.

#include "Shell/syFileLock.h"

#include <functional>

namespace sy
{

// flock(2) by default; tests put a file system that refuses locks in place.
using TFlockCall = std::function<int(int descriptor, int operation)>;

// Raises EFileLockError when the file cannot be opened or another holder
// has it locked.
std::unique_ptr<IFileLock> OpenFileLock(const std::string& fileName, const TFlockCall& lockCall = {});
void InstallFileLock();
void UninstallFileLock();

} // namespace sy
