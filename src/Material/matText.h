#pragma once
// Small text helpers shared by the material units.

#include <cstdint>
#include <string>
#include <string_view>

namespace sy
{

// ASCII upper case; other bytes unchanged (names are compared this way).
std::string MatUpper(std::string_view text);
bool MatSameText(std::string_view a, std::string_view b) noexcept;

} // namespace sy
