#include "../Model/modTestSupport.h"

namespace
{
// registered before main runs the tests
const ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new sy::test::TModelEnvironment);
} // namespace
