#pragma once
// dynamic_cast with the classes a relation usually meets tried first: the
// shells of a floor are mostly walls, its rules mostly wall joints. An exact
// class test compares two type identities where the cast walks the class
// graph and compares type names; the answer is the cast's for every object.
// The identities are compared by address: equal type_info objects compare
// their names when the addresses differ, which costs a string comparison at
// every miss. Where one class had two identities the test would only miss,
// and the cast behind it answers.

#include <type_traits>
#include <typeinfo>

namespace sy
{

// dynamic_cast<T*>(object), trying the classes Usual (each derived from the
// object's static class and from T) by their exact type first.
template <class T, class... Usual, class S> T* CastExpecting(S* object)
{
    if (!object)
        return nullptr;
    const std::type_info* type = &typeid(*object);
    T* found = nullptr;
    if (((type == &typeid(Usual) && (found = static_cast<Usual*>(object), true)) || ...))
        return found;
    return dynamic_cast<T*>(object);
}

// As CastExpecting, and null at once for an object of the class Other, one
// that is no T (walls among a floor's rules, joints among its shells).
template <class T, class Other, class... Usual, class S> T* CastExpectingNot(S* object)
{
    static_assert(!std::is_base_of_v<T, Other>, "an object of the class skipped would be a T");
    if (object && &typeid(*object) == &typeid(Other))
        return nullptr;
    return CastExpecting<T, Usual...>(object);
}

} // namespace sy
