/*
 * Builds the application object on first demand and keeps it in one pointer. The global
 * environment, registered during static initialisation, asks for it before the tests run and
 * deletes it after them.
 */
#include "pltTestApp.h"

#include "Platform/pltApplication.h"

#include <gtest/gtest.h>

namespace sy::test
{

namespace
{

TpltApplication* gApp = nullptr;

// One application object for all platform tests, created before the first.
class TAppEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { TestApp(); }
    void TearDown() override
    {
        delete gApp;
        gApp = nullptr;
        AwaitToolkitPoolThreads();
    }
};

[[maybe_unused]] const auto* const gEnvironment = ::testing::AddGlobalTestEnvironment(new TAppEnvironment);

} // namespace

QApplication& TestApp()
{
    if (!gApp)
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Static, because QApplication keeps referring to argc and argv as long as it lives.
        static int argc = 1;
        static char name[] = "test_Platform";
        static char* argv[] = {name, nullptr};
        gApp = new TpltApplication(argc, argv);
    }
    return *gApp;
}

} // namespace sy::test
