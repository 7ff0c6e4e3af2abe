// The property modules start before the first test and end after the last,
// in the program's order; each fixture registers the model core itself.

#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "ModelProperties/wModelProperties.h"
#include "Properties/propRegistration.h"

#include <gtest/gtest.h>

namespace
{

class TModelPropertiesModule : public ::testing::Environment
{
public:
    void SetUp() override
    {
        sy::RegisterProperties();
        sy::RegisterModelProperties();
    }
    void TearDown() override
    {
        sy::UnregisterModelProperties();
        sy::UnregisterProperties();
        sy::TUpdateLocks::DestroySingleton();
        sy::TUpdateManager::DestroySingleton();
    }
};

[[maybe_unused]] auto* const gModule = ::testing::AddGlobalTestEnvironment(new TModelPropertiesModule);

} // namespace
