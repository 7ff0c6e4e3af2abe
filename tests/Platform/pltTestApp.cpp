#include "pltTestApp.h"

#include <gtest/gtest.h>

#include <memory>

namespace sy::test
{

namespace
{

int gArgc = 1;
char gName[] = "test_Platform";
char* gArgv[] = {gName, nullptr};
std::unique_ptr<QApplication> gApp;

class TAppEnvironment : public testing::Environment
{
public:
    void TearDown() override { gApp.reset(); }
};

[[maybe_unused]] testing::Environment* const gEnvironment =
    testing::AddGlobalTestEnvironment(new TAppEnvironment);

} // namespace

QApplication& TestApp()
{
    if (!gApp)
        gApp = std::make_unique<QApplication>(gArgc, gArgv);
    return *gApp;
}

} // namespace sy::test
