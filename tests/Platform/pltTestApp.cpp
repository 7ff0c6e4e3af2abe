#include "pltTestApp.h"

#include "Platform/pltApplication.h"

#include <gtest/gtest.h>

namespace
{

// One application object for all platform tests, created before the first.
class TAppEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "test_Platform";
        static char* argv[] = {name, nullptr};
        fApp = new sy::TpltApplication(argc, argv);
    }
    void TearDown() override
    {
        delete fApp;
        fApp = nullptr;
    }

private:
    sy::TpltApplication* fApp = nullptr;
};

const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new TAppEnvironment);

} // namespace
