#pragma once
// Asking for memory ahead of its use. A floor's rebuild walks thousands of
// objects in an order known in advance, each spread over lines that have
// left the cache by the time the walk comes back to it once the floor is
// larger than the cache. A prefetch neither faults nor changes what is read;
// only the loads made to find its addresses must not read through a pointer
// that may dangle.

#include <cstddef>
#include <cstdint>
#include <utility>

namespace sy
{

constexpr std::size_t kCacheLineBytes = 64;

// The line of the address. An instruction of its own: the compiler takes a
// function that does nothing but prefetch for one without effects, and
// leaves out every call of it.
[[gnu::always_inline]] inline void PrefetchLine(std::uintptr_t address) noexcept
{
#if defined(__x86_64__) || defined(__i386__)
    asm volatile("prefetcht0 (%0)" : : "r"(address));
#else
    __builtin_prefetch(reinterpret_cast<const void*>(address));
#endif
}

template <std::size_t... K>
[[gnu::always_inline]] inline void PrefetchLinesFrom(std::uintptr_t address, std::index_sequence<K...>) noexcept
{
    (PrefetchLine(address + K * kCacheLineBytes), ...);
}

// Every line of the bytes [p, p + Bytes); nothing for none. Unrolled: a loop
// of prefetches alone is dropped as well.
template <std::size_t Bytes> [[gnu::always_inline]] inline void PrefetchBytes(const void* p) noexcept
{
    static_assert(Bytes > 0);
    if (!p)
        return;
    const auto address = reinterpret_cast<std::uintptr_t>(p);
    PrefetchLinesFrom(address, std::make_index_sequence<(Bytes + kCacheLineBytes - 1) / kCacheLineBytes>{});
    // the last byte's line, where the bytes do not start on a line
    PrefetchLine(address + Bytes - 1);
}

// Every line of the object.
template <class T> [[gnu::always_inline]] inline void PrefetchObject(const T* object) noexcept
{
    PrefetchBytes<sizeof(T)>(object);
}

} // namespace sy
