/*
 * Registers the shared plans environment during static initialization, before tests run.
 */
#include "veltoTestSupport.h"

namespace
{
[[maybe_unused]] ::testing::Environment* const gEnvironment =
    ::testing::AddGlobalTestEnvironment(new sy::plnTest::TPlansEnvironment);
} // namespace
