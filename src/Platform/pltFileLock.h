#pragma once
// The platform's file lock: the file opened read-only with an exclusive,
// non-blocking flock, held until the lock object goes.

#include "Shell/syFileLock.h"

namespace sy
{

// Raises EFileLockError when the file cannot be opened or is locked.
std::unique_ptr<IFileLock> OpenFileLock(const std::string& fileName);
void InstallFileLock();
void UninstallFileLock();

} // namespace sy
