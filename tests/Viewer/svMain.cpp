#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Utils/utlAssert.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace
{
// The framework's singletons go before the program's statics do. A
// contract broken while the statics go fails the run: the tests have ended,
// so it would be a line on the console only.
class TViewerEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        sy::TUpdateLocks::DestroySingleton();
        sy::TUpdateManager::DestroySingleton();
        sy::SetAssertionReportHandler(
            [](const sy::EAssertionFailed& failure)
            {
                std::fprintf(stderr, "assertion failed at exit: %s\n", failure.Message().c_str());
                std::_Exit(1);
            });
    }
};

const ::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new TViewerEnvironment);
} // namespace
