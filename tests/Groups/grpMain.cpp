#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"

#include <gtest/gtest.h>

namespace
{
// The framework's singletons go before the program's statics do.
class TGroupsEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        sy::TUpdateLocks::DestroySingleton();
        sy::TUpdateManager::DestroySingleton();
    }
};

const ::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new TGroupsEnvironment);
} // namespace
