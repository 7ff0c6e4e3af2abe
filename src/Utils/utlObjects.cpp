/*
 * Implements counted and weak references: taking a reference to a TutlObject yields its proxy,
 * which its holders keep alive by count. Object and proxy point at each other, and whichever dies
 * first clears the other's link, so neither reads a dead partner. ReleaseRef must get the pointer
 * AcquireRef answered, which for a TutlObject is not the object itself.
 */
#include "Utils/utlObjects.h"

#include <memory>

namespace sy
{

void TutlRefCountedObject::Release() noexcept
{
    // Nothing may touch the object after this, since the last release deletes it.
    if (--fRefCount <= 0)
        delete this;
}

TObject* TutlRefCountedObject::AcquireRef(TObject* object)
{
    if (object == nullptr)
        return nullptr;
    if (auto* obj = dynamic_cast<TutlObject*>(object))
        return obj->GetProxy();
    if (auto* counted = dynamic_cast<TutlRefCountedObject*>(object))
        return counted->AddRef();
    return object;
}

TObject* TutlRefCountedObject::ReleaseRef(TObject* reference, bool freePlain) noexcept
{
    if (reference == nullptr)
        return nullptr;
    if (auto* counted = dynamic_cast<TutlRefCountedObject*>(reference))
        counted->Release();
    else if (freePlain)
        FreeObject(reference);
    return nullptr;
}

TutlObject::~TutlObject()
{
    if (fProxy != nullptr)
        fProxy->Detach();
}

TutlObjectProxy* TutlObject::GetProxy()
{
    if (fProxy == nullptr)
        fProxy = CreateProxy();
    // CreateProxy answers count 0, so the first caller leaves with 1. Once the count falls back to
    // 0 the proxy deletes itself and clears fProxy, and the next call makes a new one.
    fProxy->AddRef();
    return fProxy;
}

bool TutlObject::HasReferences() const
{
    return fProxy != nullptr && fProxy->IsReferenced();
}

TutlObjectProxy* TutlObject::CreateProxy()
{
    return new TutlObjectProxy(this);
}

TutlObjectProxy::~TutlObjectProxy()
{
    // Only the object's current proxy may clear its link.
    if (fReferent != nullptr && fReferent->fProxy == this)
        fReferent->fProxy = nullptr;
}

void TutlObjectProxy::Detach()
{
    if (fReferent != nullptr && fReferent->fProxy == this)
        fReferent->fProxy = nullptr;
    fReferent = nullptr;
}

TObject* DereferenceProxy(TObject* reference) noexcept
{
    if (auto* proxy = dynamic_cast<TutlObjectProxy*>(reference))
        return proxy->Referent();
    return reference;
}

void FreeObject(TObject* object) noexcept
{
    std::unique_ptr<TObject> doomed(object);
}

} // namespace sy
