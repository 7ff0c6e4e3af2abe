#include "modTestSupport.h"

namespace
{
// registered before main runs the tests
const ::testing::Environment* const gMainEnvironment =
    ::testing::AddGlobalTestEnvironment(new sy::test::TModelEnvironment);
} // namespace
