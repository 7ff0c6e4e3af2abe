#pragma once
// The root object of the own class tree, with a small run-time class
// descriptor: class name, parent class and inheritance distance. Registries
// (readers by signature, painters by exact class, children enumerators by
// nearest ancestor) and invariant messages ("<ClassName> invariant: ...")
// need these, and C++'s typeid gives neither readable names nor the parent.

#include <string>

namespace sy
{

struct TClassInfo
{
    const char* Name;
    const TClassInfo* Parent;

    // Number of inheritance steps from this class up to `ancestor`
    // (0 for the class itself), or -1 when `ancestor` is not an ancestor.
    int DistanceTo(const TClassInfo& ancestor) const noexcept;
    bool InheritsFrom(const TClassInfo& ancestor) const noexcept { return DistanceTo(ancestor) >= 0; }
};

class TObject
{
public:
    TObject() = default;
    TObject(const TObject&) = default;
    TObject& operator=(const TObject&) = default;
    virtual ~TObject() = default;

    static const TClassInfo& StaticClass() noexcept;
    virtual const TClassInfo& ClassType() const noexcept { return StaticClass(); }

    std::string ClassName() const { return ClassType().Name; }
    bool InheritsFrom(const TClassInfo& ancestor) const noexcept { return ClassType().InheritsFrom(ancestor); }
};

// Declares the class descriptor of a class derived from TObject. Put it first
// in the class body; it leaves the access at public.
#define SY_CLASS(Name, Base)                                                                       \
public:                                                                                            \
    static const ::sy::TClassInfo& StaticClass() noexcept                                          \
    {                                                                                              \
        static const ::sy::TClassInfo info{#Name, &Base::StaticClass()};                           \
        return info;                                                                               \
    }                                                                                              \
    const ::sy::TClassInfo& ClassType() const noexcept override { return StaticClass(); }

// Interface query on any object: the interface pointer, or nullptr when the
// object does not offer it. Interfaces are abstract classes; they never own.
template <class I, class T> I* Supports(T* object) noexcept
{
    return dynamic_cast<I*>(object);
}

} // namespace sy
