#pragma once
// Brick joints: the older generation of a brick's end joints, lines on the
// brick's outline carrying type codes under a brick joint system (ID 10000).
// Plan files hold them, and older files a separate joint object that the
// brick converts when it is read. No brick joint system is registered in
// this program, so lookups answer none, conversions fail, the painter draws
// nothing and the updater removes brick joints when it runs.

#include "Geometry2D/geoLine2D.h"
#include "Model/Segments/sgmBrickAttribs.h"
#include "Model/Segments/sgmBrickCuts.h"
#include "Model/Segments/sgmBricks.h"
#include "Views/visPainters.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TMaterial;
class TsgmBrickJoints;

class TsgmBrickJoint
{
public:
    // A line from `from` to `to`; an empty line when either is missing.
    TsgmBrickJoint(TsgmBrickJoints* owner, const TgeoPoint2D* from, const TgeoPoint2D* to, int32_t typeCode);

    TsgmBrickJoints* Owner; // not owned
    TgeoLine2D Line;
    int32_t TypeCode;

    bool IsLeft() const;
    bool IsRight() const;
    // Flat, or on a slanted line.
    bool IsObsolete() const;
};

struct TsgmBrickJointDescription
{
    int32_t TypeCode = 0;
    std::string Caption;
    // 1 only for bricks with cut flag 0x01, 2 only for bricks without, any
    // other value always.
    uint8_t Use = 0;
    bool IsDefault = false;

    bool Admits(bool cut) const { return Use == 1 ? cut : Use == 2 ? !cut : true; }
};

class TsgmBrickJointSystem
{
public:
    explicit TsgmBrickJointSystem(int32_t id) : ID(id) {}
    virtual ~TsgmBrickJointSystem() = default;
    TsgmBrickJointSystem(const TsgmBrickJointSystem&) = delete;
    TsgmBrickJointSystem& operator=(const TsgmBrickJointSystem&) = delete;

    int32_t ID;
    std::vector<TsgmBrickJointDescription> Descriptions;

    virtual void GetCaption(std::string& text) const = 0;
    virtual bool CanMirrorAt(const TgeoLine2D&) const { return false; }
    virtual bool CanRotate(double) const { return false; }
    virtual bool AcceptsOutline() const { return true; }
    virtual bool CanSnap() const { return false; }
    virtual int32_t RotatedCode(int32_t, double) const { return 0x10000003; }
    virtual int32_t MirroredCode(const TgeoLine2D&, int32_t) const { return 0x10000003; }
    // Profiles (0x10000004, 0x10000001) become inverted profiles.
    virtual void ApplyLegacyFlag(int32_t& left, int32_t& right) const;
    virtual int32_t RightForLeft(bool cut, int32_t left, int32_t right) const = 0;
    virtual bool AcceptsBrick(TsgmBrick&) const { return true; }
    virtual bool MatchesKind(int32_t jointKind) const = 0;
    virtual int32_t LeftForRight(bool cut, int32_t left, int32_t right) const = 0;
    virtual void PaintJoint(const TsgmBrickJoint&, Tv2dViewManager&, TObject*) const {}

    std::vector<std::string> AddCaptions(bool cut) const;
    bool FindCodeByCaption(bool cut, const std::string& caption, int32_t& code) const;
    // "Flach" for a code no description has.
    std::string CaptionOfCode(int32_t code) const;
    void DefaultCodes(bool cut, int32_t& left, int32_t& right) const;
};

// The brick joint systems; nothing registers one in this program.
class TsgmBrickJointSystems
{
public:
    static TsgmBrickJointSystems& Instance();
    static bool Exists() noexcept;
    static void ReleaseInstance();
    TsgmBrickJointSystems() = default;
    ~TsgmBrickJointSystems();
    TsgmBrickJointSystems(const TsgmBrickJointSystems&) = delete;
    TsgmBrickJointSystems& operator=(const TsgmBrickJointSystems&) = delete;

    TsgmBrickJointSystem* FindByID(int32_t id) const;
    TsgmBrickJointSystem* FindForKind(int32_t jointKind) const;
    int Count() const noexcept { return static_cast<int>(fItems.size()); }

private:
    std::vector<std::unique_ptr<TsgmBrickJointSystem>> fItems;
};

// What a brick's older joint object holds.
struct TsgmLegacyJointValues
{
    int32_t SystemCode = 0x20000001;
    int32_t LeftType = 0x10000011;
    int32_t RightType = 0x10000011;
    int32_t Flag = 0;
};

class TsgmBrickJoints : public TsgmBrickAttrib, public IsgmJointKinds
{
    SY_CLASS(TsgmBrickJoints, TsgmBrickAttrib)
public:
    TsgmBrickJoints();

    double Depth = 0;
    // 0, 1 or 2.
    uint8_t Mode = 1;
    TsgmBrickJointSystem* System = nullptr; // not owned
    std::vector<std::unique_ptr<TsgmBrickJoint>> Joints;

    // TsgmBrickAttrib
    bool IsEqual(const TsgmBrickAttrib& other, double tolerance) const override;
    std::unique_ptr<TsgmBrickAttrib> Clone() const override;
    bool Move(double dx, double dy, double dz) override;
    bool Rotate(double centreX, double centreY, double angle) override;
    bool Transform(const TgeoSystem2D& system) override;
    bool MirrorAt(const TgeoLine2D& line) override;
    bool Refit(TsgmRigidSolid& brick) override;
    bool OutlineChanged(const TgeoPolygon2D& outline) override;
    int GetPriority() const override { return 100; }
    // IsgmJointKinds
    int32_t GetJointKind(int side) const override { return side == 0 ? GetLeftCode() : GetRightCode(); }

    // The code of the first left (right) joint; 0 when there is none.
    int32_t GetLeftCode() const;
    int32_t GetRightCode() const;
    void RemoveObsolete();
    // Keeps, from the last joint to the first, the joints that lie on an
    // edge of the outline (normalised in place).
    void FitToOutline(TgeoPolygon2D& outline);
    void RebuildLeft(int32_t code);
    void RebuildRight(int32_t code);
    bool UpdateFromBrick(TsgmBrick& brick);
    bool ConvertLegacy(const TsgmLegacyJointValues& legacy, const TMaterial* material);
    void SetLeftByCaption(const std::string& caption);
    void SetRightByCaption(const std::string& caption);

    // What the property group "JOINTS" shows.
    std::string GetSystemCaption() const;
    std::string GetLeftCaption() const;
    std::string GetRightCaption() const;
    int32_t GetDepthValue() const;

    // Mode as stored: 0 -> -1, 2 -> 1, any other -> 0; and back.
    static int32_t StoredMode(uint8_t mode);
    static uint8_t ModeFromStored(int32_t stored);

private:
    void Rebuild(int side, int32_t code);
};

class TsgmBrickJointUpdater : public TsgmBrickUpdater
{
public:
    TsgmBrickJointUpdater() : TsgmBrickUpdater(10) {}
    void BrickChanged(TsgmBrick& brick, TsgmBrickPropSetter& setter) override;
};

class TsgmBrickJointPainter : public TvisPainter
{
    SY_CLASS(TsgmBrickJointPainter, TvisPainter)
public:
    TsgmBrickJointPainter();
    void PaintObject(TObject* object, Tv2dViewManager& viewManager, TObject* owner, TvisPainterList& list) override;
};

constexpr uint32_t kBrickJointsSystemTag = 0x10000000;
constexpr uint32_t kBrickJointsModeTag = 0x10000001;
constexpr uint32_t kBrickJointsListTag = 0x10000022;

// "SGM_BRICKJOINTS" 1.0, below "SGM_BRICKATTRIB".
class TsgmBrickJointsReader : public TsgmBrickAttribReader
{
    SY_CLASS(TsgmBrickJointsReader, TsgmBrickAttribReader)
public:
    TsgmBrickJointsReader();
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TsgmBrickJointsWriter : public TsgmBrickAttribWriter
{
    SY_CLASS(TsgmBrickJointsWriter, TsgmBrickAttribWriter)
public:
    TsgmBrickJointsWriter();
    void Write(TObject* object) override;
};

// Reads the values of an older joint object; false for an object that is
// not one. The older records live in a module of their own.
using TsgmLegacyJointAccess = bool (*)(const TObject& object, TsgmLegacyJointValues& values);

// Start code of the brick joints: the joint crayons and profile depictions,
// the filers, the painter, the updater, and the conversion of older joint
// objects of the given class that bricks name.
void RegisterBrickJoints(TspFilerHierarchy& hierarchy, const TClassInfo* legacyClass, TsgmLegacyJointAccess access);
void UnregisterBrickJoints();

} // namespace sy
