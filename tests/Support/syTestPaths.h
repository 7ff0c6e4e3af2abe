#pragma once

#include <string>

// Where a test program finds its own data folder and the programs built beside
// it. The build writes both paths into one small source of each test program,
// so that no other unit's compile command names the checkout: a second
// checkout (CI's clean clone) then shares the compiler cache.
std::string SyTestDataDir();
std::string SyBinDir();
