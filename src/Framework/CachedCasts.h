#pragma once
// dynamic_cast with its answer kept per class. Opening a model asks every
// one of its objects the same questions (is this candidate a state, does
// this object observe, has it a priority); each dynamic_cast searches the
// class graph and compares type names. The answer depends only on the
// object's class and on which part of the object the pointer designates,
// both cheap to read (the type_info and the pointer's offset in the whole
// object), so it is kept as the offset of the result in the whole object.
//
// Exact for classes without virtual bases (the code has none): there the
// offsets of all parts are fixed by the class, also while an object is
// being constructed or destroyed.

#include <climits>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>

namespace sy
{

namespace detail
{
struct TCastKey
{
    const std::type_info* Type;
    std::ptrdiff_t From;
    bool operator==(const TCastKey& o) const noexcept { return Type == o.Type && From == o.From; }
};
struct TCastKeyHash
{
    std::size_t operator()(const TCastKey& k) const noexcept
    {
        const uint64_t h =
            (reinterpret_cast<uintptr_t>(k.Type) ^ static_cast<uint64_t>(k.From)) * 0x9E3779B97F4A7C15ULL;
        return static_cast<std::size_t>(h ^ (h >> 31));
    }
};
// One table per thread and cast. Objects are still freed after a thread's
// tables are gone (a model held by a static or by a thread-local object
// constructed before the table), so the table says when it has been
// destroyed: the flag is trivially destructible and stays readable until the
// thread ends.
template <class T, class S> struct TCastTable
{
    static inline thread_local bool Gone = false;
    std::unordered_map<TCastKey, std::ptrdiff_t, TCastKeyHash> Places;
    ~TCastTable() { Gone = true; }
};
} // namespace detail

// dynamic_cast<T*>(object), answered from the table after the first object
// of a class. T carries the constness of the result.
template <class T, class S> T* CachedCast(S* object)
{
    static_assert(std::is_polymorphic_v<S>, "CachedCast needs a polymorphic source");
    if (!object)
        return nullptr;
    constexpr std::ptrdiff_t kNone = PTRDIFF_MIN;
    // after the thread's table is gone: ask the class graph
    if (detail::TCastTable<T, S>::Gone)
        return dynamic_cast<T*>(object);
    // per thread: no lock on the way, whatever thread opens a file
    thread_local detail::TCastTable<T, S> table;
    auto& places = table.Places;
    const char* whole = static_cast<const char*>(dynamic_cast<const void*>(object));
    const char* from = reinterpret_cast<const char*>(object);
    const detail::TCastKey key{&typeid(*object), from - whole};
    auto it = places.find(key);
    if (it == places.end())
    {
        T* found = dynamic_cast<T*>(object);
        const std::ptrdiff_t place = found ? reinterpret_cast<const char*>(found) - whole : kNone;
        it = places.emplace(key, place).first;
    }
    if (it->second == kNone)
        return nullptr;
    return reinterpret_cast<T*>(const_cast<char*>(whole) + it->second);
}

} // namespace sy
