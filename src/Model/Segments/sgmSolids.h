#pragma once
// Roles with a body: a solid has an elevation outline with cut lines, gaps,
// a lateral position and a thickness; a rigid solid adds its materials and
// the slots cut into it; a part is a countable piece with a label and a text.
// Only the concrete kinds derived from them are ever created.

#include "Model/Segments/sgmSegmentFilers.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/modGeometryValues.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TgeoSolid2D;
class TgeoSlotList2D;
class TgeoSolidFaces2D;
class TgeoSolidGapList2D;
class TgeoLine2D;
class TgeoPoint2D;
class TMaterialDatabase;
class TMaterial;
class TMaterialSystem;
class TMaterialRef;

class TsgmSolid : public TsgmRole, public IsgmCrossSection
{
    SY_CLASS(TsgmSolid, TsgmRole)
public:
    TsgmSolid();
    ~TsgmSolid() override;

    void Initialize() override;
    // The box of the outline without gaps; 0 for a solid whose outline with
    // gaps has no extent.
    double GetX() const override;
    double GetY() const override;
    // The lateral position.
    double GetZ() const override;
    double GetHeight() const override;
    double GetWidth() const override;
    // Without change bracket: reference point at the smaller corner, outline
    // the rectangle.
    void SetBounds(double x1, double y1, double x2, double y2) override;
    void SetX(double value) override;
    void SetY(double value) override;
    void SetZ(double value) override;
    void SetWidth(double value) override;
    void SetHeight(double value) override;
    size_t GetMemorySize() const override;
    bool CheckConsistency(TutlTraceLog* report) override;
    void Assign(TsgmRole& source) override;
    void Mirror() override;
    void Transform(const TgeoTransform2D& system) override;
    std::unique_ptr<TgeoPolygon2D> GetPolygon(int kind) const override;
    // A solid controller in a wall, else none.
    std::unique_ptr<TsgmModelController> CreateModelController(TWall* wall) override;

    virtual double GetThickness() const;
    // Called after the size and position setters.
    virtual void GeometryChanged() {}
    // The volume of the body.
    virtual double GetMeasure() const;
    virtual void Move(double dx, double dy);
    // Without centre the rotation is about (0, 0); beyond 0.0107 rad the
    // cut lines are dropped.
    virtual void Rotate(const TgeoPoint2D* centre, double angle);
    virtual void MirrorAt(const TgeoLine2D& line);
    // The gaps are clipped to the new outline.
    virtual bool SetOutline(const TgeoPolygon2D& polygon);

    // The capabilities the model offers on movable objects.
    void FlipSide(double thickness, double length);
    // The wall is seen from its other side.
    void TransformCrossSection(double thickness, double length) override { FlipSide(thickness, length); }
    std::unique_ptr<TgeoPolygon2D> GetOutline() const;
    static bool AcceptsOwner(const TObject* owner);

    TgeoSolid2D& Solid() const noexcept { return *fSolid; }
    TgeoSolidFaces2D& GetFaces(bool gapMode) const;
    TgeoSolidGapList2D& GetGaps() const;
    // The gap width of side 0 bottom, 1 right, 2 top, 3 left; 0 when none.
    double GetGap(int index) const;
    bool IsValid() const;

protected:
    // Runs change inside the segment's change bracket (none without segment).
    template <class F> void Changing(F change);

private:
    std::unique_ptr<TgeoSolid2D> fSolid;
};

class TsgmRigidSolid : public TsgmSolid
{
    SY_CLASS(TsgmRigidSolid, TsgmSolid)
public:
    TsgmRigidSolid();
    ~TsgmRigidSolid() override;

    void Initialize() override;
    size_t GetMemorySize() const override;
    void Assign(TsgmRole& source) override;
    void Mirror() override;
    void Transform(const TgeoTransform2D& system) override;
    // A rigid-solid controller, whatever the owner.
    std::unique_ptr<TsgmModelController> CreateModelController(TWall* wall) override;
    void Move(double dx, double dy) override;
    void Rotate(const TgeoPoint2D* centre, double angle) override;
    void MirrorAt(const TgeoLine2D& line) override;
    bool SetOutline(const TgeoPolygon2D& polygon) override;

    // Which: 0 system, 1 material, 2 second material.
    virtual void MaterialChanged(int) {}
    virtual void ApplyMaterialDepiction();
    virtual void SetMaterial(const std::string& key);
    virtual void SetSecondMaterial(const std::string& key);
    virtual void SetMaterialSystem(const std::string& key);
    virtual bool AcceptsSlots() const { return false; }
    virtual double GetWeight() const;

    TMaterialDatabase* GetMaterialDatabase() const;
    TMaterial* GetMaterial() const;
    TMaterialSystem* GetMaterialSystem() const;
    TMaterialRef* GetSystemMaterialRef() const;
    TMaterial* GetSecondMaterial() const;
    TMaterialRef* GetSystemSecondMaterialRef() const;

    TgeoSlotList2D& Slots() const noexcept { return *fSlots; }

    std::string MaterialSystemKey;
    std::string MaterialKey;
    std::string SecondMaterialKey;

private:
    void ChangeKey(std::string& field, const std::string& key, int which);
    std::unique_ptr<TgeoSlotList2D> fSlots;
};

class TsgmPart : public TsgmRigidSolid
{
    SY_CLASS(TsgmPart, TsgmRigidSolid)
public:
    void GetCaption(std::string& text) override;
    void Assign(TsgmRole& source) override;
    std::unique_ptr<TsgmPropertySetter> CreatePropertySetter(TsgmState& state) override;

    virtual double GetQuantity() const { return 1.0; }
    virtual int GetPartTypeCode() const = 0;
    virtual int GetPartSubTypeCode() const = 0;
    virtual bool GetPartFlag() const { return true; }
    virtual bool IsSinglePiece() const { return true; }

    std::string Label;
    uint8_t PartFlag = 0;
    std::string Text;
};

// A part as the geometry values see it: its values are stored on its
// segment, its thickness is the part's.
class TPartValues final : public IsgmPartGeometry
{
public:
    TPartValues(TsgmSegment& segment, TsgmPart& part) : fSegment(segment), fPart(part) {}
    virtual ~TPartValues() = default;
    TObject* GetValueCarrier() override { return &fSegment; }
    double GetThickness() override { return fPart.GetThickness(); }

private:
    TsgmSegment& fSegment;
    TsgmPart& fPart;
};

// Roles of segments, not owned.
class TsgmRoleList
{
public:
    void Add(TsgmRole* role) { fRoles.push_back(role); }
    void Clear() { fRoles.clear(); }
    int Count() const noexcept { return static_cast<int>(fRoles.size()); }
    TsgmRole* GetItem(int index) const { return fRoles.at(static_cast<size_t>(index)); }
    // The roles of exactly that class of the wall's segments, in child order.
    void CollectRoles(TwObject& wall, const TClassInfo& roleClass);

private:
    std::vector<TsgmRole*> fRoles;
};

// --- records ---------------------------------------------------------------------------

constexpr uint32_t kSgmSolidTag = 0x10000003;
constexpr uint32_t kSgmGapsTag = 0x10000002;
constexpr uint32_t kSgmSlotsTag = 0x10000003;
constexpr uint32_t kSgmMaterialsTag = 0x10000007;
constexpr uint32_t kSgmPartTag = 0x10000000;

class TsgmSolidReader : public TsgmRoleReader
{
    SY_CLASS(TsgmSolidReader, TsgmRoleReader)
public:
    TsgmSolidReader();
    using TsgmRoleReader::TsgmRoleReader;
    bool ReadData(TspDataBlock& block, TObject* object) override;
    bool ReadReferences(TspRefBlock&, TObject*) override { return false; }
};

class TsgmSolidWriter : public TsgmRoleWriter
{
    SY_CLASS(TsgmSolidWriter, TsgmRoleWriter)
public:
    TsgmSolidWriter();
    using TsgmRoleWriter::TsgmRoleWriter;
    void Write(TObject* object) override;
};

class TsgmRigidSolidReader : public TsgmSolidReader
{
    SY_CLASS(TsgmRigidSolidReader, TsgmSolidReader)
public:
    TsgmRigidSolidReader();
    using TsgmSolidReader::TsgmSolidReader;
    bool ReadData(TspDataBlock& block, TObject* object) override;
};

class TsgmRigidSolidWriter : public TsgmSolidWriter
{
    SY_CLASS(TsgmRigidSolidWriter, TsgmSolidWriter)
public:
    TsgmRigidSolidWriter();
    using TsgmSolidWriter::TsgmSolidWriter;
    void Write(TObject* object) override;
};

class TsgmPartReader : public TsgmRigidSolidReader
{
    SY_CLASS(TsgmPartReader, TsgmRigidSolidReader)
public:
    TsgmPartReader();
    using TsgmRigidSolidReader::TsgmRigidSolidReader;
    bool ReadData(TspDataBlock& block, TObject* object) override;
};

class TsgmPartWriter : public TsgmRigidSolidWriter
{
    SY_CLASS(TsgmPartWriter, TsgmRigidSolidWriter)
public:
    TsgmPartWriter();
    using TsgmRigidSolidWriter::TsgmRigidSolidWriter;
    void Write(TObject* object) override;
};

// Start code of the solid roles: the three levels' readers and writers.
void RegisterSolids(TspFilerHierarchy& hierarchy);

// --- inline --------------------------------------------------------------------------

template <class F> void TsgmSolid::Changing(F change)
{
    TsgmSegment* segment = GetSegment();
    if (!segment)
    {
        change();
        return;
    }
    segment->BeginChange(0);
    try
    {
        change();
    }
    catch (...)
    {
        segment->EndChange();
        throw;
    }
    segment->EndChange();
}

} // namespace sy
