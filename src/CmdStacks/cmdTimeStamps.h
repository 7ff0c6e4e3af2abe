#pragma once
// The earlier state of time stamps while a command transaction records: every
// stamp about to change hands over a copy of itself, once per object.

#include "Root/wObjects.h"
#include "Root/wRootSeams.h"
#include "Root/wTimeStamps.h"

#include <memory>
#include <vector>

namespace sy
{

class TcmdTimeStamp
{
public:
    explicit TcmdTimeStamp(const TwTimeStamp& stamp);
    ~TcmdTimeStamp();
    TcmdTimeStamp(const TcmdTimeStamp&) = delete;
    TcmdTimeStamp& operator=(const TcmdTimeStamp&) = delete;

    TwTimeStamp& Stamp() const noexcept { return *fStamp; }
    // The stamp's object while it lives.
    TwObject* GetObject() const { return ReferencedObject(fSubject); }
    bool HasSubject() const noexcept { return fSubject != nullptr; }

private:
    std::unique_ptr<TwTimeStamp> fStamp;
    TwReference* fSubject = nullptr;
};

class TcmdTimeStampMementoes
{
public:
    explicit TcmdTimeStampMementoes(std::unique_ptr<TcmdTimeStampMementoes> outer) : fOuter(std::move(outer))
    {
    }

    // Unless a copy of a stamp of the same object is held already.
    void Record(const TwTimeStamp& stamp);
    int Count() const noexcept { return static_cast<int>(fItems.size()); }
    TcmdTimeStamp* GetItem(int index) const { return fItems.at(static_cast<size_t>(index)).get(); }
    std::unique_ptr<TcmdTimeStampMementoes> TakeOuter() { return std::move(fOuter); }
    TcmdTimeStampMementoes* Outer() const noexcept { return fOuter.get(); }

private:
    std::unique_ptr<TcmdTimeStampMementoes> fOuter;
    std::vector<std::unique_ptr<TcmdTimeStamp>> fItems;
};

class TcmdTimeStampTransaction : public TObject, public IwTimeStampRecorder
{
    SY_CLASS(TcmdTimeStampTransaction, TObject)
public:
    static TcmdTimeStampTransaction& Instance();
    static TcmdTimeStampTransaction* InstanceIfAny() noexcept;
    static void ReleaseInstance();
    TcmdTimeStampTransaction() = default;
    ~TcmdTimeStampTransaction() override;
    TcmdTimeStampTransaction(const TcmdTimeStampTransaction&) = delete;
    TcmdTimeStampTransaction& operator=(const TcmdTimeStampTransaction&) = delete;

    void Begin();
    void End();
    void Record(TwTimeStamp& stamp) override;
    // The finished set (none while a level is open); the set it enclosed
    // becomes current again.
    std::unique_ptr<TcmdTimeStampMementoes> Take();

    int32_t LockCount() const noexcept { return fLockCount; }
    TcmdTimeStampMementoes* Current() const noexcept { return fCurrent.get(); }

private:
    int32_t fLockCount = 0;
    std::unique_ptr<TcmdTimeStampMementoes> fCurrent;
    bool fCopying = false;
};

} // namespace sy
