#pragma once
// The current cluster of a depiction kind, for the kinds whose painters
// reach their cluster through the class.

#include "Options/optClusters.h"

namespace sy
{

// The one cluster of a depiction kind that its painters draw with: the first
// made is the current one until it is freed or forgotten; Instance makes one
// in the option base (which owns it) when there is none. A cluster derives
// from TDepictions and from this, naming itself in its constructor:
//   TXDepictions::TXDepictions(...) : TDepictions(...), TCurrentDepictions(this) {}
template <class T> class TCurrentDepictions
{
public:
    static T& Instance()
    {
        if (!sCurrent)
            ToptAppBase::Instance().CreateCluster<T>();
        return *sCurrent;
    }
    static T* Current() noexcept { return sCurrent; }
    // Module end: the option base frees the cluster later; until then no
    // painter may reach it through the kind.
    static void Forget() noexcept
    {
        sCurrent = nullptr;
        sCurrentBase = nullptr;
    }

    TCurrentDepictions(const TCurrentDepictions&) = delete;
    TCurrentDepictions& operator=(const TCurrentDepictions&) = delete;

protected:
    explicit TCurrentDepictions(T* self) noexcept
    {
        if (!sCurrent)
        {
            sCurrent = self;
            sCurrentBase = this;
        }
    }
    // Compares this part, not the derived object, which is gone by now.
    ~TCurrentDepictions()
    {
        if (sCurrentBase == this)
            Forget();
    }

private:
    static inline T* sCurrent = nullptr;
    static inline const TCurrentDepictions* sCurrentBase = nullptr;
};

} // namespace sy
