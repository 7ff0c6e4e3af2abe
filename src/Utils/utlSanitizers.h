#pragma once
// Whether this build runs under the address sanitizer. Storage that keeps
// freed blocks for reuse keeps none then, or marks them unusable, so that a
// block used after it was freed is caught as it would be on the heap.

#if defined(__SANITIZE_ADDRESS__)
#define SY_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SY_ADDRESS_SANITIZER 1
#endif
#endif

namespace sy
{
#ifdef SY_ADDRESS_SANITIZER
inline constexpr bool kAddressSanitizer = true;
#else
inline constexpr bool kAddressSanitizer = false;
#endif
} // namespace sy
