#pragma once
// Asking for memory ahead of its use. A floor's rebuild walks thousands of
// objects in an order known in advance, each spread over lines that have
// left the cache by the time the walk comes back to it once the floor is
// larger than the cache. A prefetch neither faults nor changes what is read;
// only the loads made to find its addresses must not read through a pointer
// that may dangle.

#include <cstddef>
#include <cstdint>

namespace sy
{

constexpr std::size_t kwCacheLine = 64;

// Every line of the bytes [p, p + bytes); nothing for none.
inline void PrefetchBytes(const void* p, std::size_t bytes) noexcept
{
    if (!p || bytes == 0)
        return;
    const auto begin = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t last = (begin + bytes - 1) & ~(std::uintptr_t{kwCacheLine} - 1);
    for (std::uintptr_t line = begin & ~(std::uintptr_t{kwCacheLine} - 1); line <= last; line += kwCacheLine)
        __builtin_prefetch(reinterpret_cast<const void*>(line));
}

// Every line of the object.
template <class T> inline void PrefetchObject(const T* object) noexcept
{
    PrefetchBytes(object, sizeof(T));
}

} // namespace sy
