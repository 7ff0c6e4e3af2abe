#pragma once
// The brick module on top of the segment module, a concrete part kind of
// the tests' own, and byte builders for the solid, part and brick levels.

#include "Model/Segments/sgmBrickAttribs.h"
#include "Model/Segments/sgmBrickCombinations.h"
#include "Model/Segments/sgmBrickCuts.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmSolids.h"
#include "sgmTestSupport.h"

#include <array>

namespace sy::test
{

// A concrete part that is no brick.
class TTestPart : public TsgmPart
{
    SY_CLASS(TTestPart, TsgmPart)
public:
    std::unique_ptr<TsgmRole> Clone(TsgmSegment* segment) override
    {
        auto r = CreateRole(segment);
        r->Assign(*this);
        return r;
    }
    void GetTypeCaption(std::string& text) const override { text = "Teil"; }
    int GetTypeCode() const override { return 7; }
    int GetPartTypeCode() const override { return 1; }
    int GetPartSubTypeCode() const override { return 2; }
    static std::unique_ptr<TsgmRole> CreateRole(TsgmSegment* segment)
    {
        auto r = std::make_unique<TTestPart>();
        r->Create(segment);
        return r;
    }
};

// An attribute kind with a priority and a switch that makes it drop out of
// every change; counts its instances to show that each is freed once.
class TTestAttrib : public TsgmBrickAttrib
{
    SY_CLASS(TTestAttrib, TsgmBrickAttrib)
public:
    TTestAttrib(int32_t id = 0, int priority = 0, bool valid = true)
        : TsgmBrickAttrib(id), Priority(priority), Valid(valid)
    {
        ++Alive;
    }
    ~TTestAttrib() override { --Alive; }
    std::unique_ptr<TsgmBrickAttrib> Clone() const override
    {
        auto c = std::make_unique<TTestAttrib>(ID, Priority, Valid);
        c->Moved = Moved;
        return c;
    }
    bool Move(double dx, double dy, double dz) override
    {
        Moved[0] += dx, Moved[1] += dy, Moved[2] += dz;
        return Valid;
    }
    bool Refit(TsgmRigidSolid&) override { return Valid; }
    bool OutlineChanged(const TgeoPolygon2D&) override { return Valid; }
    bool MaterialChanged() override { return Valid; }
    int GetPriority() const override { return Priority; }
    int Priority;
    bool Valid;
    std::array<double, 3> Moved{0, 0, 0};
    static inline int Alive = 0;
};

class TTestAttribReader : public TsgmBrickAttribReader
{
    SY_CLASS(TTestAttribReader, TsgmBrickAttribReader)
public:
    TTestAttribReader() : TsgmBrickAttribReader(TTestAttrib::StaticClass(), "TEST_ATTRIB", 1, 0) {}
    std::unique_ptr<TObject> CreateInstance(const TspClassBlock& block) override
    {
        return block.Signature == Signature() ? std::make_unique<TTestAttrib>() : nullptr;
    }
    bool ReadData(TspDataBlock&, TObject*) override { return false; }
};

class TTestAttribWriter : public TsgmBrickAttribWriter
{
    SY_CLASS(TTestAttribWriter, TsgmBrickAttribWriter)
public:
    TTestAttribWriter() : TsgmBrickAttribWriter(TTestAttrib::StaticClass(), "TEST_ATTRIB", 1, 0) {}
    void Write(TObject*) override {}
};

class BrickTest : public SegmentTest
{
protected:
    void SetUp() override
    {
        SegmentTest::SetUp();
        RegisterBricks(Hierarchy);
        Hierarchy.RegisterReader(std::make_unique<TTestAttribReader>());
        Hierarchy.RegisterWriter(std::make_unique<TTestAttribWriter>());
    }
    void TearDown() override
    {
        UnregisterBricks();
        SegmentTest::TearDown();
    }
    // A segment holding a brick with the given box, owned by the test.
    std::unique_ptr<TsgmSegment> BrickSegment(double x1, double y1, double x2, double y2)
    {
        auto segment = wCreate<TsgmSegment>();
        auto role = TsgmBrick::CreateRole(nullptr);
        role->SetBounds(x1, y1, x2, y2);
        segment->SetRole(std::move(role));
        return segment;
    }
    static TsgmBrick& BrickOf(TsgmSegment& segment) { return *static_cast<TsgmBrick*>(segment.GetRole()); }
};

// The solid geometry sub-record in a given version: a rectangle, optional
// first cut line, legacy gap widths below version 3, the reference point
// from version 2.
struct TSolidBytes
{
    int32_t Version = 3;
    double Thickness = 0.24, Offset = 0;
    double X1 = 0, Y1 = 0, X2 = 1, Y2 = 0.5;
    bool Cut = false;
    double C[4] = {0, 0, 0, 0};
    double LegacyGap[4] = {0, 0, 0, 0};
    Bytes Emit() const
    {
        Bytes b;
        b.I32(Version).F64(Thickness).F64(Offset);
        if (Version < 3)
            for (double g : LegacyGap)
                b.F64(g);
        b.I32(0).I32(4).F64(X1).F64(Y1).F64(X2).F64(Y1).F64(X2).F64(Y2).F64(X1).F64(Y2);
        b.U8(Cut ? 1 : 0);
        if (Cut)
            b.F64(C[0]).F64(C[1]).F64(C[2]).F64(C[3]);
        b.U8(0);
        if (Version > 1)
            b.F64(X1).F64(Y1);
        return b;
    }
};

// Levels 1 to 4 of a part-derived role record (class level given).
struct TPartBytes
{
    uint32_t Id = 11;
    uint32_t Segment = 0;
    int32_t SolidMinor = 1;
    TSolidBytes Solid;
    std::string System = "KS", Material = "KS-20", Second = "";
    std::string Label = "P1", Text = "frei";
    int32_t Flag = 0x101;
    // A block of a level replaced (level, tag, data); a tag of no block of
    // the level adds one.
    struct TOverride
    {
        int32_t Level = 0;
        uint32_t Tag = 0;
        Bytes Data;
    };
    std::vector<TOverride> Overrides;
    void Level(Bytes& b, int32_t level, uint32_t tag, int32_t minor, const Bytes& data) const
    {
        for (const TOverride& o : Overrides)
            if (o.Level == level && o.Tag == tag)
            {
                b.DataBlock(Id, tag, level, 1, minor, o.Data);
                return;
            }
        b.DataBlock(Id, tag, level, 1, minor, data);
    }
    // withPart false: levels 1 to 3 only (a layer has its own level 4).
    void EmitLevels(Bytes& b, bool withPart = true) const
    {
        b.DataBlock(Id, 0x10000001, 1, 1, 0, Bytes().U8(0));
        b.RefBlock(Id, 0x10000000, 1, 1, 0, 0x20000011, {Segment});
        Level(b, 2, 0x10000003, SolidMinor, Solid.Emit());
        Level(b, 2, 0x10000002, SolidMinor, Bytes().I32(1).I32(0));
        Level(b, 3, 0x10000003, 0, Bytes().I32(0));
        Level(b, 3, 0x10000007, 0, Bytes().Str(System).Str(Material).Str(Second));
        if (withPart)
            Level(b, 4, 0x10000000, 0, Bytes().Str(Label).I32(Flag).Str(Text));
        for (const TOverride& o : Overrides)
            if (o.Tag != 0x10000000 && o.Tag != 0x10000002 && o.Tag != 0x10000003 && o.Tag != 0x10000007)
                b.DataBlock(Id, o.Tag, o.Level, 1, o.Level == 2 ? SolidMinor : 0, o.Data);
    }
};

// A brick record (level 5 "SGM_BRICK" 1.0).
struct TBrickBytes : TPartBytes
{
    std::vector<uint32_t> Attributes;
    bool AutoThickness = true, Automatic = true;
    uint32_t Combination = 0;
    bool WriteCombination = true;
    uint32_t OldJoint = 0;
    void Emit(Bytes& b) const
    {
        b.ClassBlock(Id, 5, 1, 0, "SGM_BRICK");
        EmitLevels(b);
        for (uint32_t a : Attributes)
            b.RefBlock(Id, 0x10000012, 5, 1, 0, 0x20000001, {a});
        b.DataBlock(Id, 0x10000001, 5, 1, 0, Bytes().U8(AutoThickness ? 1 : 0));
        b.DataBlock(Id, 0x10000000, 5, 1, 0, Bytes().U8(Automatic ? 1 : 0));
        if (WriteCombination)
            b.RefBlock(Id, 0x10000009, 5, 1, 0, 0x20000000, {Combination});
        if (OldJoint)
            b.RefBlock(Id, 0x10000022, 5, 1, 0, 0x20000000, {OldJoint});
    }
};

inline void EmitCombination(Bytes& b, uint32_t id, bool flag, int32_t joinCount,
                            const std::vector<uint32_t>& members)
{
    b.ClassBlock(id, 1, 1, 0, "SGM_BRICKCOMBI");
    b.DataBlock(id, 0x10000000, 1, 1, 0, Bytes().U8(flag ? 1 : 0));
    b.DataBlock(id, 0x10000001, 1, 1, 0, Bytes().I32(joinCount));
    b.RefBlock(id, 0x10000000, 1, 1, 0, 0x20000000, members);
}

// A test attribute (level 2 below "SGM_BRICKATTRIB") with its ID and owner.
inline void EmitAttrib(Bytes& b, uint32_t id, uint32_t attribId, uint32_t owner)
{
    b.ClassBlock(id, 2, 1, 0, "TEST_ATTRIB");
    b.DataBlock(id, 0x10000000, 1, 1, 0, Bytes().U32(attribId));
    b.RefBlock(id, 0x10000000, 1, 1, 0, 0x20000011, {owner});
}

} // namespace sy::test
