// The module starts before the first test and ends after the last, as in the
// program: the property module first, then the framework singletons.

#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Properties/propRegistration.h"

#include <gtest/gtest.h>

namespace
{

class TPropertiesModule : public ::testing::Environment
{
public:
    void SetUp() override { sy::RegisterProperties(); }
    void TearDown() override
    {
        sy::UnregisterProperties();
        sy::TUpdateManager::DestroySingleton();
        sy::TUpdateLocks::DestroySingleton();
    }
};

[[maybe_unused]] auto* const gModule = ::testing::AddGlobalTestEnvironment(new TPropertiesModule);

} // namespace
