/*
 * Hands the test environment to googletest, which owns it, before main runs.
 */
#include "tlTestSupport.h"

namespace
{
const ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new sy::test::TCmdEnvironment);
} // namespace
