#include "Shell/syFileLock.h"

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

} // namespace sy
