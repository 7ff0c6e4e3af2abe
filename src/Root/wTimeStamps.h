#pragma once
// Time stamps of model objects: who created an object and when, who changed
// it last and when, a revision counter and the last print time. A change
// touches the stamp; stamping with a time turns touched and new stamps into
// stamped ones with a new revision. Stamps are frozen (locked) while a file
// is read, so that reading and attaching the model leave the stored history
// alone; the opener thaws them all once the model is attached.

#include "Utils/utlRtti.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class IspDataBlockReader;
class IspFieldWriter;
class TwObject;

class TwTimeStamp : public TObject
{
    SY_CLASS(TwTimeStamp, TObject)
public:
    enum : uint8_t
    {
        tsClean = 0,
        tsTouched = 1,
        tsStamped = 2,
        tsNew = 3
    };

    // Told when a change of the owner is committed: stamping turns the
    // touched (or new) stamp into a stamped one.
    using TCommitted = std::function<void()>;

    explicit TwTimeStamp(TwObject* owner);
    ~TwTimeStamp() override;
    TwTimeStamp(const TwTimeStamp&) = delete;
    TwTimeStamp& operator=(const TwTimeStamp&) = delete;

    // The owner and what it is told on a commit (copies and assignments
    // take neither).
    void SetOwner(TwObject* owner, TCommitted committed);

    void Touch();
    bool IsTouched() const noexcept { return fState == tsTouched; }
    void SetModified(double time);
    void ResetAsCreated();
    bool IsModified() const noexcept;
    bool IsNewerThan(const TwTimeStamp& other) const noexcept
    {
        return fModificationTime > other.fModificationTime;
    }
    void MergeNewer(const TwTimeStamp& source);
    void SetPrintTime(double time);
    void Lock();
    void Unlock();
    bool IsLocked() const noexcept { return fLockCount > 0; }
    void Assign(const TwTimeStamp& source);
    static std::unique_ptr<TwTimeStamp> CloneStamp(const TwTimeStamp& source);

    // The sub-record; true when it was read completely.
    bool Read(IspDataBlockReader& block);
    void Write(uint32_t tag, IspFieldWriter& writer) const;

    TwObject* Owner() const noexcept { return fOwner; }
    bool WasRead() const noexcept { return fRead; }
    uint8_t State() const noexcept { return fState; }
    double ModificationTime() const noexcept { return fModificationTime; }
    double CreationTime() const noexcept { return fCreationTime; }
    const std::string& Creator() const noexcept { return fCreator; }
    const std::string& Modifier() const noexcept { return fModifier; }
    int32_t Revision() const noexcept { return fRevision; }
    double PrintTime() const noexcept { return fPrintTime; }
    bool HasPrintTime() const noexcept { return fHasPrintTime; }
    bool Flag() const noexcept { return fFlag; }

    static constexpr int32_t kWrittenVersion = 3;

private:
    void Record();

    TwObject* fOwner;
    TCommitted fCommitted;
    bool fRead = false;
    uint8_t fState = tsClean;
    double fModificationTime = 0;
    double fCreationTime = 0;
    std::string fCreator;
    std::string fModifier;
    int32_t fLockCount = 0;
    int32_t fRevision = 1;
    double fPrintTime = 0;
    bool fHasPrintTime = false;
    bool fFlag = false;
    // position in the list of locked stamps, -1 when not listed
    int fLockedIndex = -1;
    friend class TwLockedTimeStamps;
};

// The stamps frozen by a read; the opener thaws them all when the read is
// over and the model is attached.
class TwLockedTimeStamps : public TObject
{
    SY_CLASS(TwLockedTimeStamps, TObject)
public:
    static TwLockedTimeStamps& Instance();
    static void ReleaseInstance();

    TwLockedTimeStamps() = default;
    ~TwLockedTimeStamps() override;
    TwLockedTimeStamps(const TwLockedTimeStamps&) = delete;
    TwLockedTimeStamps& operator=(const TwLockedTimeStamps&) = delete;

    void Add(TwTimeStamp* stamp);
    void Remove(TwTimeStamp* stamp);
    void UnlockAll();
    int Count() const noexcept { return static_cast<int>(fStamps.size()); }
    // Without creating the singleton.
    static TwLockedTimeStamps* InstanceIfAny();

private:
    std::vector<TwTimeStamp*> fStamps;
};

} // namespace sy
