#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"

#include <gtest/gtest.h>

namespace
{
// The framework's singletons (the model objects of the enumerator tests
// reach them) go before the program's statics do.
class TReportsEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        sy::TUpdateLocks::DestroySingleton();
        sy::TUpdateManager::DestroySingleton();
    }
};

const ::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new TReportsEnvironment);
} // namespace
