#pragma once
// Storage of a process-wide singleton that may be destroyed only by its
// release: the slot clears its reference first, then destroys the object
// with the releasing flag set, which the object's destructor checks. Program
// end counts as a release.

#include <memory>

namespace sy
{

template <class T> class TSingletonSlot
{
public:
    constexpr TSingletonSlot() = default;
    ~TSingletonSlot() { Release(); }
    TSingletonSlot(const TSingletonSlot&) = delete;
    TSingletonSlot& operator=(const TSingletonSlot&) = delete;

    T* Get() const noexcept { return fObject.get(); }
    explicit operator bool() const noexcept { return fObject != nullptr; }
    T& Set(std::unique_ptr<T> object)
    {
        fObject = std::move(object);
        return *fObject;
    }
    void Release()
    {
        std::unique_ptr<T> object = std::move(fObject);
        fReleasing = true;
        object.reset();
        fReleasing = false;
    }
    bool Releasing() const noexcept { return fReleasing; }

private:
    std::unique_ptr<T> fObject;
    bool fReleasing = false;
};

} // namespace sy
