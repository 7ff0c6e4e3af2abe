/*
 * Reads and writes brick joints, each a pair of side types under a system code, and holds the two
 * systems that list the types for a side and adjust one side to the other. Reading takes two kinds
 * of block, one with the system code and side types and one that names the grooved sides; writing
 * produces only the first. The systems live in a singleton that registration creates and
 * unregistration releases.
 */
#include "Deprecated/wBrickJoints.h"

#include "Persistence/spBlocks.h"
#include "Persistence/spWriter.h"
#include "Utils/utlAssert.h"
#include "Utils/utlSingleton.h"

namespace sy
{

namespace
{
TSingletonSlot<TBrickJointSystems>& Slot()
{
    static TSingletonSlot<TBrickJointSystems> slot;
    return slot;
}

bool IsProfiledType(int32_t t)
{
    return t >= kBrickJointProfiled && t <= kBrickJointProfile;
}

// A side that a sides block made groove or milled keeps that type.
void ApplyType(int32_t& side, int32_t value)
{
    // Makes the order of the two blocks irrelevant: the sides block overwrites what the data block
    // set, and the data block leaves existing grooves alone.
    if (side != kBrickJointGroove && side != kBrickJointMilledGroove)
        side = value;
}

// The profiled rule for the side "other" facing "given".
int32_t AdjustProfiled(bool flag, int32_t given, int32_t other)
{
    // With the flag, a profiled or milled given side forces the other to flat. Without it, flat
    // becomes milled, and if the given side is milled as well, the other ends up profiled: given
    // milled, other goes flat, milled, profiled; given profiled, it stops at milled.
    if (flag)
    {
        if (given == kBrickJointProfiled || given == kBrickJointMilled)
            other = kBrickJointFlat;
    }
    else if (other == kBrickJointFlat)
        other = kBrickJointMilled;
    if (given == kBrickJointMilled && other == kBrickJointMilled)
        other = kBrickJointProfiled;
    return other;
}

int32_t AdjustGroove(bool flag, int32_t given, int32_t other)
{
    // Two equal groove types may not face each other, so the other side falls back to no
    // statement. With the flag a groove facing a milled groove is dropped as well; without it that
    // pair stays.
    if (other == given && (given == kBrickJointGroove || given == kBrickJointMilledGroove))
        return kBrickJointNoStatement;
    if (flag && ((other == kBrickJointMilledGroove && given == kBrickJointGroove) ||
                 (other == kBrickJointGroove && given == kBrickJointMilledGroove)))
        return kBrickJointNoStatement;
    return other;
}
} // namespace

void TChangeableBrickJoint::SetTypes(int32_t left, int32_t right, int32_t flag)
{
    LeftType = left;
    RightType = right;
    Flag = flag;
    // One side outside the profiled range is enough to put the joint in the groove system; the
    // flag plays no part.
    SystemCode = IsProfiledType(left) && IsProfiledType(right) ? kBrickJointProfiledSystem : kBrickJointGrooveSystem;
}

// --- records --------------------------------------------------------------------------

TBrickJointReader::TBrickJointReader(const TClassInfo& cls, const std::string& signature)
    : TspObjectReader(cls, signature, 1, 1)
{
}

std::unique_ptr<TObject> TBrickJointReader::CreateInstance(const TspClassBlock& block)
{
    if (block.Signature != Signature())
        return nullptr;
    if (&PersistedClass() == &TLockedBrickJoint::StaticClass())
        return std::make_unique<TLockedBrickJoint>();
    return std::make_unique<TChangeableBrickJoint>();
}

bool TBrickJointReader::ReadData(TspDataBlock& block, TObject* object)
{
    auto* joint = static_cast<TBrickJoint*>(object);
    switch (block.GetTag())
    {
    case kBrickJointDataTag:
    {
        int32_t system = 0;
        if (!block.ReadInteger(system))
            return false;
        joint->SystemCode = system;
        // Side types are read only from minor version 1 on or for the profiled system. A minor 0
        // block of the groove system is read as one integer, and its grooves come from the sides
        // block.
        if (block.Minor > 0 || system == kBrickJointProfiledSystem)
        {
            int32_t left = 0, right = 0;
            if (!block.ReadInteger(left) || !block.ReadInteger(right))
                return false;
            ApplyType(joint->LeftType, left);
            ApplyType(joint->RightType, right);
        }
        return true;
    }
    case kBrickJointSidesTag:
    {
        // Two side numbers, first for the groove, then for the milled groove: 1 is left, 2 is
        // right, any other value names no side. So 1 and 2 give a groove left and a milled one
        // right; if both name the same side, the later milled one wins.
        int32_t grooveSide = 0, milledSide = 0;
        if (!block.ReadInteger(grooveSide))
            return false;
        if (grooveSide == 1)
            joint->LeftType = kBrickJointGroove;
        else if (grooveSide == 2)
            joint->RightType = kBrickJointGroove;
        if (!block.ReadInteger(milledSide))
            return false;
        if (milledSide == 1)
            joint->LeftType = kBrickJointMilledGroove;
        else if (milledSide == 2)
            joint->RightType = kBrickJointMilledGroove;
        return true;
    }
    default:
        return false;
    }
}

TBrickJointWriter::TBrickJointWriter(const TClassInfo& cls, const std::string& signature)
    : TspObjectWriter(cls, signature, 1, 1)
{
}

void TBrickJointWriter::Write(TObject* object)
{
    auto* joint = static_cast<TBrickJoint*>(object);
    constexpr int32_t x = IspFieldWriter::DefaultX;
    // ReadData takes the three integers in this order. They are written for both systems, so
    // groove types go here too and no sides block is needed.
    BlockWriter->WriteInteger(kBrickJointDataTag, joint->SystemCode, x);
    BlockWriter->WriteInteger(kBrickJointDataTag, joint->LeftType, x);
    BlockWriter->WriteInteger(kBrickJointDataTag, joint->RightType, x);
}

// --- older systems --------------------------------------------------------------------

TJointTypeList TProfiledBrickJointSystem::CreateTypeList(bool flag) const
{
    // C3 A4 is the UTF-8 form of a umlaut. The second escape ends at the s, which is no hex digit;
    // a letter from a to f there would be absorbed into it.
    TJointTypeList list = {{"Profil", kBrickJointProfiled}, {"Gefr\xC3\xA4st", kBrickJointMilled}};
    if (flag)
        list.push_back({"Flach", kBrickJointFlat});
    return list;
}

int32_t TProfiledBrickJointSystem::AdjustRight(bool flag, int32_t left, int32_t right) const
{
    return AdjustProfiled(flag, left, right);
}

int32_t TProfiledBrickJointSystem::AdjustLeft(bool flag, int32_t left, int32_t right) const
{
    // The arguments are swapped: the right side is given and the left one is adjusted.
    return AdjustProfiled(flag, right, left);
}

TJointTypeList TGrooveAndTongueJointSystem::CreateTypeList(bool flag) const
{
    TJointTypeList list = {{"(keine Angabe)", kBrickJointNoStatement}, {"Nut", kBrickJointGroove}};
    if (!flag)
        list.push_back({"Gefr\xC3\xA4st", kBrickJointMilledGroove});
    return list;
}

int32_t TGrooveAndTongueJointSystem::AdjustRight(bool flag, int32_t left, int32_t right) const
{
    return AdjustGroove(flag, left, right);
}

int32_t TGrooveAndTongueJointSystem::AdjustLeft(bool flag, int32_t left, int32_t right) const
{
    return AdjustGroove(flag, right, left);
}

TBrickJointSystems::TBrickJointSystems()
{
    fItems.emplace_back(kBrickJointProfiledSystem, std::make_unique<TProfiledBrickJointSystem>());
    fItems.emplace_back(kBrickJointGrooveSystem, std::make_unique<TGrooveAndTongueJointSystem>());
}

TBrickJointSystems::~TBrickJointSystems()
{
    SY_ASSERT_NOTHROW(Slot().Get() != this || Slot().Releasing(), "TBrickJointSystems is singleton");
}

TBrickJointSystems& TBrickJointSystems::Instance()
{
    if (!Slot())
        Slot().Set(std::make_unique<TBrickJointSystems>());
    return *Slot().Get();
}

bool TBrickJointSystems::Exists() noexcept
{
    return static_cast<bool>(Slot());
}

void TBrickJointSystems::ReleaseInstance()
{
    Slot().Release();
}

const TBrickJointSystem* TBrickJointSystems::Find(int32_t systemCode) const
{
    for (const auto& [code, system] : fItems)
        if (code == systemCode)
            return system.get();
    return nullptr;
}

// --- start code -----------------------------------------------------------------------

void RegisterBrickJointFilers(TspFilerHierarchy& hierarchy)
{
    // CreateInstance refuses a block whose signature differs, so changing one of these strings
    // makes files written with the old one unreadable here.
    hierarchy.RegisterReader(std::make_unique<TBrickJointReader>(TChangeableBrickJoint::StaticClass(), "ChgBrickJoint"));
    hierarchy.RegisterWriter(std::make_unique<TBrickJointWriter>(TChangeableBrickJoint::StaticClass(), "ChgBrickJoint"));
    hierarchy.RegisterReader(std::make_unique<TBrickJointReader>(TLockedBrickJoint::StaticClass(), "LckBrickJoint"));
    hierarchy.RegisterWriter(std::make_unique<TBrickJointWriter>(TLockedBrickJoint::StaticClass(), "LckBrickJoint"));
}

void RegisterOldBrickJoints(TspFilerHierarchy& hierarchy)
{
    RegisterBrickJointFilers(hierarchy);
    TBrickJointSystems::Instance();
}

void UnregisterOldBrickJoints()
{
    // Only the systems go; the readers and writers stay with the hierarchy that received them.
    TBrickJointSystems::ReleaseInstance();
}

} // namespace sy
