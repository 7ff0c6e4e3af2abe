#pragma once
// The two root object kinds and the reference discipline of the containers.
//
// TutlRefCountedObject carries an explicit, manual reference count: AddRef
// takes a reference, Release gives it back and destroys the object when the
// count drops to 0 or below (so releasing a fresh object destroys it).
//
// TutlObject hands out a weak handle to itself, its TutlObjectProxy. The proxy
// is reference counted and owned by its holders; it outlives the object and
// reads empty once the object is gone, so containers can hold objects weakly
// without dangling pointers.
//
// AcquireRef / ReleaseRef / DereferenceProxy let a container hold any object
// without knowing its kind: TutlObjects through their proxy, counted objects
// by their count, plain objects as plain pointers (destroyed on release only
// when the container owns them).
//
// Everything here runs on the UI thread only.

#include "Utils/utlRtti.h"

#include <cstdint>

namespace sy
{

class TutlRefCountedObject : public TObject
{
    SY_CLASS(TutlRefCountedObject, TObject)

public:
    TutlRefCountedObject() = default;
    // A copy is a new object: it does not inherit the holders of the source.
    TutlRefCountedObject(const TutlRefCountedObject&) : TObject() {}
    TutlRefCountedObject& operator=(const TutlRefCountedObject&) { return *this; }

    // True while the count is above 0.
    virtual bool IsReferenced() const { return fRefCount > 0; }

    // Increments the count and answers this object.
    TutlRefCountedObject* AddRef() noexcept
    {
        ++fRefCount;
        return this;
    }
    // Decrements the count; destroys the object when it is 0 or less.
    void Release() noexcept;

    int32_t RefCount() const noexcept { return fRefCount; }

    // The counted reference of any object: the proxy of a TutlObject (count
    // incremented), a counted object after AddRef, any other object as it is.
    // nullptr yields nullptr.
    static TObject* AcquireRef(TObject* object);
    // Gives back what AcquireRef answered: counted objects (proxies too) are
    // released; a plain object is destroyed when `freePlain` is set and left
    // alone otherwise. Always answers nullptr, so that callers write
    //   fRef = ReleaseRef(fRef, false);
    static TObject* ReleaseRef(TObject* reference, bool freePlain) noexcept;

private:
    int32_t fRefCount = 0;
};

class TutlObjectProxy;

class TutlObject : public TObject
{
    SY_CLASS(TutlObject, TObject)

public:
    TutlObject() = default;
    // A copy is a different object and gets a proxy of its own on demand.
    TutlObject(const TutlObject&) : TObject() {}
    TutlObject& operator=(const TutlObject&) { return *this; }
    // Detaches the proxy, so that its holders see the object as gone.
    ~TutlObject() override;

    // The proxy of this object with its count already incremented; created on
    // first demand through CreateProxy.
    TutlObjectProxy* GetProxy();

    // True while a proxy exists and is referenced. A query only: references do
    // not keep the object alive.
    virtual bool HasReferences() const;

    // The current proxy link (nullptr when none exists); not counted.
    TutlObjectProxy* Proxy() const noexcept { return fProxy; }

protected:
    // Makes the proxy object for this object (count 0, this as referent). A
    // descendant may answer a proxy of its own class.
    virtual TutlObjectProxy* CreateProxy();

private:
    friend class TutlObjectProxy;
    TutlObjectProxy* fProxy = nullptr;
};

class TutlObjectProxy : public TutlRefCountedObject
{
    SY_CLASS(TutlObjectProxy, TutlRefCountedObject)

public:
    explicit TutlObjectProxy(TutlObject* referent) : fReferent(referent) {}
    TutlObjectProxy(const TutlObjectProxy&) = delete;
    TutlObjectProxy& operator=(const TutlObjectProxy&) = delete;
    // Clears the referent's proxy link when the referent is still alive.
    ~TutlObjectProxy() override;

    // Forgets the referent; the proxy is never attached again.
    virtual void Detach();
    // True while the referent lives.
    virtual bool IsAlive() const { return fReferent != nullptr; }

    TutlObject* Referent() const noexcept { return fReferent; }

private:
    TutlObject* fReferent;
};

inline TObject* AcquireRef(TObject* object)
{
    return TutlRefCountedObject::AcquireRef(object);
}

inline TObject* ReleaseRef(TObject* reference, bool freePlain) noexcept
{
    return TutlRefCountedObject::ReleaseRef(reference, freePlain);
}

// The referent of a proxy (nullptr once it died); any other object itself.
TObject* DereferenceProxy(TObject* reference) noexcept;

// Destroys an object whose ownership was handed over as a plain pointer (the
// "free values" options of the containers).
void FreeObject(TObject* object) noexcept;

} // namespace sy
