#include "Utils/utlObjects.h"

#include <gtest/gtest.h>

#include <memory>

using namespace sy;

namespace
{
// Counts its destructions through a flag owned by the test.
class TObjectsPlain : public TObject
{
    SY_CLASS(TObjectsPlain, TObject)

public:
    explicit TObjectsPlain(bool* destroyed) : fDestroyed(destroyed) {}
    ~TObjectsPlain() override { *fDestroyed = true; }

private:
    bool* fDestroyed;
};

class TObjectsCounted : public TutlRefCountedObject
{
    SY_CLASS(TObjectsCounted, TutlRefCountedObject)

public:
    explicit TObjectsCounted(bool* destroyed) : fDestroyed(destroyed) {}
    ~TObjectsCounted() override { *fDestroyed = true; }

private:
    bool* fDestroyed;
};

class TMyProxy : public TutlObjectProxy
{
    SY_CLASS(TMyProxy, TutlObjectProxy)

public:
    using TutlObjectProxy::TutlObjectProxy;
};

class TWithOwnProxy : public TutlObject
{
    SY_CLASS(TWithOwnProxy, TutlObject)

protected:
    TutlObjectProxy* CreateProxy() override { return new TMyProxy(this); }
};
} // namespace

TEST(RefCounted, ReleaseDestroysAtZeroOrBelow)
{
    bool destroyed = false;
    auto* obj = new TObjectsCounted(&destroyed);
    EXPECT_FALSE(obj->IsReferenced());
    EXPECT_EQ(obj->AddRef(), obj);
    obj->AddRef();
    EXPECT_TRUE(obj->IsReferenced());
    obj->Release();
    EXPECT_FALSE(destroyed);
    EXPECT_EQ(obj->RefCount(), 1);
    obj->Release();
    EXPECT_TRUE(destroyed);

    // a fresh object (count 0) is destroyed by its first release
    bool fresh = false;
    (new TObjectsCounted(&fresh))->Release();
    EXPECT_TRUE(fresh);
}

TEST(Proxy, FetchedTwiceReleasedTwice)
{
    TutlObject obj;
    TutlObjectProxy* p1 = obj.GetProxy();
    TutlObjectProxy* p2 = obj.GetProxy();
    ASSERT_EQ(p1, p2);
    EXPECT_EQ(p1->RefCount(), 2);
    EXPECT_TRUE(obj.HasReferences());
    EXPECT_EQ(p1->Referent(), &obj);

    p1->Release();
    EXPECT_EQ(obj.Proxy(), p2);
    EXPECT_EQ(p2->RefCount(), 1);
    p2->Release();
    // the proxy is gone and has cleared the object's link
    EXPECT_EQ(obj.Proxy(), nullptr);
    EXPECT_FALSE(obj.HasReferences());

    // a later request makes a fresh proxy
    TutlObjectProxy* p3 = obj.GetProxy();
    EXPECT_EQ(p3->RefCount(), 1);
    EXPECT_EQ(DereferenceProxy(p3), &obj);
    p3->Release();
}

TEST(Proxy, OutlivesItsObject)
{
    auto obj = std::make_unique<TutlObject>();
    TutlObjectProxy* proxy = obj->GetProxy();
    EXPECT_TRUE(proxy->IsAlive());
    obj.reset();
    EXPECT_FALSE(proxy->IsAlive());
    EXPECT_EQ(DereferenceProxy(proxy), nullptr);
    // the holder's release destroys the proxy without touching the dead object
    // (ASan reports a use after free otherwise)
    proxy->Release();
}

TEST(Proxy, DescendantMakesItsOwnProxyClass)
{
    TWithOwnProxy obj;
    TObject* ref = AcquireRef(&obj);
    EXPECT_EQ(ref->ClassName(), "TMyProxy");
    EXPECT_EQ(DereferenceProxy(ref), &obj);
    ReleaseRef(ref, false);
    EXPECT_EQ(obj.Proxy(), nullptr);
}

TEST(Proxy, CopiedObjectGetsItsOwnProxy)
{
    TutlObject a;
    TutlObjectProxy* pa = a.GetProxy();
    TutlObject b(a);
    EXPECT_EQ(b.Proxy(), nullptr);
    TutlObjectProxy* pb = b.GetProxy();
    EXPECT_NE(pa, pb);
    EXPECT_EQ(pb->Referent(), &b);
    pa->Release();
    pb->Release();
}

TEST(References, AcquireAndReleaseByKind)
{
    // plain object: the object itself; freed only with the free-plain flag
    bool plainGone = false;
    auto* plain = new TObjectsPlain(&plainGone);
    TObject* ref = TutlRefCountedObject::AcquireRef(plain);
    EXPECT_EQ(ref, plain);
    EXPECT_EQ(TutlRefCountedObject::ReleaseRef(ref, false), nullptr);
    EXPECT_FALSE(plainGone);
    EXPECT_EQ(DereferenceProxy(plain), plain);
    EXPECT_EQ(TutlRefCountedObject::ReleaseRef(plain, true), nullptr);
    EXPECT_TRUE(plainGone);

    // counted object: AddRef on acquire, Release on release (free flag ignored)
    bool countedGone = false;
    auto* counted = new TObjectsCounted(&countedGone);
    counted->AddRef();
    EXPECT_EQ(AcquireRef(counted), counted);
    EXPECT_EQ(counted->RefCount(), 2);
    ReleaseRef(counted, true);
    EXPECT_FALSE(countedGone);
    ReleaseRef(counted, false);
    EXPECT_TRUE(countedGone);

    // missing object
    EXPECT_EQ(AcquireRef(nullptr), nullptr);
    EXPECT_EQ(ReleaseRef(nullptr, true), nullptr);
    EXPECT_EQ(DereferenceProxy(nullptr), nullptr);
}

TEST(References, ObjectReferenceIsItsCountedProxy)
{
    TutlObject obj;
    TObject* r1 = AcquireRef(&obj);
    TObject* r2 = AcquireRef(&obj);
    ASSERT_EQ(r1, obj.Proxy());
    EXPECT_EQ(r1, r2);
    EXPECT_EQ(obj.Proxy()->RefCount(), 2);
    // the free-plain flag never destroys the referent
    ReleaseRef(r1, true);
    ReleaseRef(r2, true);
    EXPECT_EQ(obj.Proxy(), nullptr);
}
