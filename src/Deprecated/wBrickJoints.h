#pragma once
// The older joint object of a brick: a separate object that a brick refers
// to, holding a system code and the type codes of the left and the right
// end. Current files do not create it; a brick that names one converts it
// into its brick-joints attribute when it is read, and frees it.

#include "Persistence/spFilers.h"
#include "Persistence/spManagedObjects.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

// System codes: groove and tongue, profiled, none.
constexpr int32_t kBrickJointGrooveSystem = 0x20000001;
constexpr int32_t kBrickJointProfiledSystem = 0x20000002;
constexpr int32_t kBrickJointNoSystem = 0x20000000;
// Type codes of the older records.
constexpr int32_t kBrickJointProfiled = 0x10000001;
constexpr int32_t kBrickJointMilled = 0x10000002;
constexpr int32_t kBrickJointFlat = 0x10000003;
constexpr int32_t kBrickJointProfile = 0x10000004;
constexpr int32_t kBrickJointNoStatement = 0x10000011;
constexpr int32_t kBrickJointGroove = 0x10000012;
constexpr int32_t kBrickJointMilledGroove = 0x10000013;

class TBrickJoint : public TManagedObject
{
    SY_CLASS(TBrickJoint, TManagedObject)
public:
    int32_t SystemCode = kBrickJointGrooveSystem;
    int32_t LeftType = kBrickJointNoStatement;
    int32_t RightType = kBrickJointNoStatement;
    int32_t Flag = 0;

    virtual void SetSystemCode(int32_t code) = 0;
    virtual void SetTypes(int32_t left, int32_t right, int32_t flag) = 0;
    virtual void Swap() = 0;
};

class TChangeableBrickJoint : public TBrickJoint
{
    SY_CLASS(TChangeableBrickJoint, TBrickJoint)
public:
    void SetSystemCode(int32_t code) override { SystemCode = code; }
    // Both types profiled (0x10000001 to 0x10000004) make the system
    // profiled, anything else groove and tongue.
    void SetTypes(int32_t left, int32_t right, int32_t flag) override;
    void Swap() override { std::swap(LeftType, RightType); }
};

// Ignores every change.
class TLockedBrickJoint : public TBrickJoint
{
    SY_CLASS(TLockedBrickJoint, TBrickJoint)
public:
    void SetSystemCode(int32_t) override {}
    void SetTypes(int32_t, int32_t, int32_t) override {}
    void Swap() override {}
};

constexpr uint32_t kBrickJointDataTag = 0x10000022;
constexpr uint32_t kBrickJointSidesTag = 0x10000002;

// "ChgBrickJoint" and "LckBrickJoint" 1.1; one reader class for both kinds.
class TBrickJointReader : public TspObjectReader
{
    SY_CLASS(TBrickJointReader, TspObjectReader)
public:
    TBrickJointReader(const TClassInfo& cls, const std::string& signature);
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TBrickJointWriter : public TspObjectWriter
{
    SY_CLASS(TBrickJointWriter, TspObjectWriter)
public:
    TBrickJointWriter(const TClassInfo& cls, const std::string& signature);
    void Write(TObject* object) override;
};

// Caption and type code of one entry of a type list.
struct TJointType
{
    std::string Caption;
    int32_t TypeCode = 0;
};
using TJointTypeList = std::vector<TJointType>;

class TBrickJointSystem
{
public:
    virtual ~TBrickJointSystem() = default;
    virtual TJointTypeList CreateTypeList(bool flag) const = 0;
    // The right (left) type that goes with the given pair.
    virtual int32_t AdjustRight(bool flag, int32_t left, int32_t right) const = 0;
    virtual int32_t AdjustLeft(bool flag, int32_t left, int32_t right) const = 0;
};

class TProfiledBrickJointSystem : public TBrickJointSystem
{
public:
    TJointTypeList CreateTypeList(bool flag) const override;
    int32_t AdjustRight(bool flag, int32_t left, int32_t right) const override;
    int32_t AdjustLeft(bool flag, int32_t left, int32_t right) const override;
};

class TGrooveAndTongueJointSystem : public TBrickJointSystem
{
public:
    TJointTypeList CreateTypeList(bool flag) const override;
    int32_t AdjustRight(bool flag, int32_t left, int32_t right) const override;
    int32_t AdjustLeft(bool flag, int32_t left, int32_t right) const override;
};

// The older systems by system code; created at start, read by nothing.
class TBrickJointSystems
{
public:
    static TBrickJointSystems& Instance();
    static bool Exists() noexcept;
    static void ReleaseInstance();
    TBrickJointSystems();
    ~TBrickJointSystems();
    TBrickJointSystems(const TBrickJointSystems&) = delete;
    TBrickJointSystems& operator=(const TBrickJointSystems&) = delete;

    const TBrickJointSystem* Find(int32_t systemCode) const;

private:
    std::vector<std::pair<int32_t, std::unique_ptr<TBrickJointSystem>>> fItems;
};

void RegisterBrickJointFilers(TspFilerHierarchy& hierarchy);
// Start code of the older joint records: the filers and the older registry.
void RegisterOldBrickJoints(TspFilerHierarchy& hierarchy);
void UnregisterOldBrickJoints();

} // namespace sy
