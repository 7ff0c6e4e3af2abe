#pragma once
// A dynamic_cast answered once per class. The painters and the views'
// membership cast every object of a floor at every show, and each cast walks
// the object's whole (multiply inherited) class tree, a failing one most of
// all. Whether an object is a T, and how far its T part lies from the part
// the pointer names, depend only on the object's class and on which of its
// TObject parts the pointer names (a class may hold more than one): these two
// are the key, the first cast of a key is a real one and later ones add the
// distance it found. Only for objects whose construction is over (while a
// base is constructed the object answers as that base).

#include "Utils/utlRtti.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <typeinfo>
#include <unordered_map>

namespace sy
{

namespace visClassCastDetail
{
struct TKey
{
    const std::type_info* Type = nullptr;
    // Where the named TObject part lies in the whole object.
    std::ptrdiff_t Part = 0;
    bool operator==(const TKey&) const = default;
};

struct TKeyHash
{
    size_t operator()(const TKey& key) const noexcept
    {
        return std::hash<const void*>()(key.Type) ^ (std::hash<std::ptrdiff_t>()(key.Part) * 31);
    }
};

// The distance of a class that is not a T.
constexpr std::ptrdiff_t kNotA = PTRDIFF_MIN;
} // namespace visClassCastDetail

template <class T> T* CastByClass(TObject* object)
{
    using namespace visClassCastDetail;
    if (object == nullptr)
        return nullptr;
    auto* named = reinterpret_cast<char*>(object);
    const TKey key{&typeid(*object), named - static_cast<char*>(dynamic_cast<void*>(object))};
    // runs of objects of one class are common: the last answer first
    thread_local TKey lastKey;
    thread_local std::ptrdiff_t lastDistance = kNotA;
    thread_local std::unordered_map<TKey, std::ptrdiff_t, TKeyHash> known;
    if (!(key == lastKey))
    {
        auto it = known.find(key);
        if (it == known.end())
        {
            T* cast = dynamic_cast<T*>(object);
            it = known.emplace(key, cast != nullptr ? reinterpret_cast<char*>(cast) - named : kNotA).first;
        }
        lastKey = key;
        lastDistance = it->second;
    }
    return lastDistance == kNotA ? nullptr : reinterpret_cast<T*>(named + lastDistance);
}

} // namespace sy
