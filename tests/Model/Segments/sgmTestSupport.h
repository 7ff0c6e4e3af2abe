#pragma once
// The segment module registered on top of the building model, and a small
// role kind of the tests' own ("TEST_ROLE" below "SGM_ROLE") so that the
// role level can be read and written without a concrete role of the model.

#include "../modTestSupport.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Model/Segments/sgmSegmentFilers.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/modFloor.h"
#include "Persistence/spBlocks.h"

namespace sy::test
{

constexpr uint32_t kTestBoxTag = 0x10000005;

class TTestRole : public TsgmRole
{
    SY_CLASS(TTestRole, TsgmRole)
public:
    double X = 0, Y = 0, W = 0, H = 0;
    // Like the concrete kinds that are dimensioned from the start.
    void Initialize() override
    {
        TsgmRole::Initialize();
        SetDimensioned(true);
    }
    double GetX() const override { return X; }
    double GetY() const override { return Y; }
    double GetHeight() const override { return H; }
    double GetWidth() const override { return W; }
    void SetBounds(double x1, double y1, double x2, double y2) override
    {
        X = x1, Y = y1, W = x2 - x1, H = y2 - y1;
    }
    void SetX(double v) override { X = v; }
    void SetY(double v) override { Y = v; }
    void SetWidth(double v) override { W = v; }
    void SetHeight(double v) override { H = v; }
    std::unique_ptr<TsgmRole> Clone(TsgmSegment* segment) override
    {
        auto r = CreateRole(segment);
        r->Assign(*this);
        return r;
    }
    void GetTypeCaption(std::string& text) const override { text = TypeCaption(); }
    int GetTypeCode() const override { return TypeCode(); }
    // kind 0 a triangle inside the box, kind 1 the box
    std::unique_ptr<TgeoPolygon2D> GetPolygon(int kind) const override
    {
        auto p = TgeoPolygon2D::CreateRect(X, Y, X + W, Y + H);
        if (kind == 0)
        {
            p = TgeoPolygon2D::Create();
            p->AddPoint(X, Y, 0);
            p->AddPoint(X + W, Y + H / 2, 0);
            p->AddPoint(X + W / 2, Y + H, 0);
        }
        return p;
    }

    static std::unique_ptr<TsgmRole> CreateRole(TsgmSegment* segment)
    {
        auto r = std::make_unique<TTestRole>();
        r->Create(segment);
        return r;
    }
    static std::unique_ptr<TsgmRole> Bare() { return std::make_unique<TTestRole>(); }
    static std::string TypeCaption() { return "Test"; }
    static int TypeCode() { return 1; }
};

// A floor whose plan section is at 1 m holding a wall 0.3 m thick and 5 m
// long along x, with one segment in it that has no role yet.
struct TWallSegmentScene
{
    std::unique_ptr<TFloor> Floor = wCreate<TFloor>();
    TWall* Wall = nullptr;
    TsgmSegment* Segment = nullptr;
    TWallSegmentScene()
    {
        Floor->SectionHeight = 1.0;
        Wall = wCreate<TWall>().release();
        Floor->GetChildren().Insert(0, Wall);
        Wall->GetPosition().SetThickness(0.3);
        Wall->GetPosition().SetBasePoint(0, 0, 0);
        Wall->GetPosition().SetBasePoint(1, 5, 0);
        Wall->RebuildShell();
        Segment = wCreate<TsgmSegment>().release();
        Wall->GetChildren().Insert(0, Segment);
    }
};

// A kind that must keep its dimensioning (as openings and slots do).
class TKeepRole : public TTestRole
{
    SY_CLASS(TKeepRole, TTestRole)
public:
    void SetDimensioned(bool) override { TsgmRole::SetDimensioned(true); }
    static std::unique_ptr<TsgmRole> Bare() { return std::make_unique<TKeepRole>(); }
};

class TTestRoleReader : public TsgmRoleReader
{
    SY_CLASS(TTestRoleReader, TsgmRoleReader)
public:
    TTestRoleReader(const TClassInfo& cls, const std::string& sig, TCreate create)
        : TsgmRoleReader(cls, sig, 1, 0, create)
    {
    }
    bool ReadData(TspDataBlock& block, TObject* object) override
    {
        auto* r = static_cast<TTestRole*>(object);
        return block.GetTag() == kTestBoxTag && block.ReadDouble(r->X) && block.ReadDouble(r->Y) &&
               block.ReadDouble(r->W) && block.ReadDouble(r->H);
    }
};

class TTestRoleWriter : public TsgmRoleWriter
{
    SY_CLASS(TTestRoleWriter, TsgmRoleWriter)
public:
    TTestRoleWriter(const TClassInfo& cls, const std::string& sig) : TsgmRoleWriter(cls, sig, 1, 0) {}
    void Write(TObject* object) override
    {
        auto* r = static_cast<TTestRole*>(object);
        for (double v : {r->X, r->Y, r->W, r->H})
            BlockWriter->WriteDouble(kTestBoxTag, v, IspFieldWriter::DefaultX);
    }
};

class SegmentTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        RegisterSegments(Hierarchy);
        Hierarchy.RegisterReader(
            std::make_unique<TTestRoleReader>(TTestRole::StaticClass(), "TEST_ROLE", &TTestRole::Bare));
        Hierarchy.RegisterWriter(std::make_unique<TTestRoleWriter>(TTestRole::StaticClass(), "TEST_ROLE"));
        Hierarchy.RegisterReader(
            std::make_unique<TTestRoleReader>(TKeepRole::StaticClass(), "KEEP_ROLE", &TKeepRole::Bare));
    }
    void TearDown() override
    {
        UnregisterSegments();
        ModelTest::TearDown();
    }
};

// The segment level (3, "SGM_SEGMENT" 2.0) of a segment record.
struct TSegmentBytes
{
    uint32_t Id = 10;
    uint32_t Role = 0, State = 0; // 0: a reference to no object
    std::string Depiction = "Rohbau";
    uint32_t FlagTag = 0x10000000;
    bool Flag = false;
    void Emit(Bytes& b) const
    {
        b.ClassBlock(Id, 3, 2, 0, "SGM_SEGMENT");
        b.RefBlock(Id, 0x10000000, 3, 2, 0, 0x20000013, {Role});
        b.RefBlock(Id, 0x10000000, 3, 2, 0, 0x20000020, {State});
        b.DataBlock(Id, 0x10000013, 3, 2, 0, Bytes().Str(Depiction));
        b.DataBlock(Id, FlagTag, 3, 2, 0, Bytes().U8(Flag ? 1 : 0));
    }
};

// The dimensioning data in a given layout: the fields that layout has.
inline Bytes DimensionBytes(int32_t layout, bool prefix = true)
{
    Bytes d;
    if (prefix)
        d.U8(1);
    d.I32(layout).Str("V1").Str("H1").I32(-1).I32(1);
    if (layout > 1)
        d.U8(1).U8(1);
    if (layout > 2)
        d.U8(1).U8(1);
    return d;
}

// A test role (class level 2) naming its segment; dims empty: no item.
inline void EmitRole(Bytes& b, uint32_t id, uint32_t segment, const Bytes* dims = nullptr,
                     const std::string& sig = "TEST_ROLE")
{
    b.ClassBlock(id, 2, 1, 0, sig);
    if (dims)
        b.DataBlock(id, 0x10000001, 1, 1, 0, *dims);
    b.RefBlock(id, 0x10000000, 1, 1, 0, 0x20000011, {segment});
    b.DataBlock(id, kTestBoxTag, 2, 1, 0, Bytes().F64(0.5).F64(0.25).F64(1.0).F64(2.0));
}

inline void EmitState(Bytes& b, uint32_t id, uint32_t segment, const std::string& sig)
{
    b.ClassBlock(id, 1, 1, 0, sig);
    b.RefBlock(id, 0x10000000, 1, 1, 0, 0x20000011, {segment});
}

} // namespace sy::test
