#pragma once
// The one cluster of a kind, for the clusters that reach themselves through
// their class (Instance, Exists, Release or InstanceIfAny).

#include "Options/optClusters.h"

#include <memory>

namespace sy
{

// Held through the cluster's weak handle: made in the application's option
// base (which owns it) on first use, and again once that one is gone;
// Release at module end takes it out of the base and frees it.
template <class T> class ToptClusterSlot
{
public:
    static T& Instance()
    {
        if (!Exists())
        {
            if (fProxy != nullptr)
                fProxy->Release();
            fProxy = nullptr;
            fProxy = ToptAppBase::Instance().CreateCluster<T>()->GetProxy();
        }
        return *static_cast<T*>(fProxy->Cluster());
    }
    static bool Exists() noexcept { return fProxy != nullptr && fProxy->IsAlive(); }
    static void Release()
    {
        ToptClusterProxy* proxy = fProxy;
        fProxy = nullptr;
        if (proxy == nullptr)
            return;
        if (proxy->IsAlive())
            std::unique_ptr<ToptCluster> doomed = proxy->Cluster()->SetOptionBase(nullptr);
        proxy->Release();
    }

private:
    static inline ToptClusterProxy* fProxy = nullptr;
};

// Held by plain pointer: made in the application's option base on first
// use; the base owns it and frees it with itself, and the cluster's
// destructor tells the slot (Forget), so that the next Instance makes a new
// one.
template <class T> class ToptClusterInstance
{
public:
    static T& Instance()
    {
        if (!fInstance)
            fInstance = ToptAppBase::Instance().CreateCluster<T>();
        return *fInstance;
    }
    static bool Exists() noexcept { return fInstance != nullptr; }
    static T* InstanceIfAny() noexcept { return fInstance; }
    static void Forget(const T* cluster) noexcept
    {
        if (fInstance == cluster)
            fInstance = nullptr;
    }
    // Module end, where the option base frees the cluster later.
    static void Forget() noexcept { fInstance = nullptr; }

private:
    static inline T* fInstance = nullptr;
};

} // namespace sy
