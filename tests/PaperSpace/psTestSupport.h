#pragma once
// A live model with a site and a floor (the block tests' fixture) with the
// paper-space records registered, and builders of the paper-space records
// from their layout.

#include "../Blocks/blkTestSupport.h"

#include "Model/modFrames.h"
#include "PaperSpace/psBlockViews.h"
#include "PaperSpace/psFrames.h"
#include "PaperSpace/psModule.h"
#include "PaperSpace/psPlans.h"
#include "PaperSpace/psSiteAxes.h"
#include "PaperSpace/psViews.h"

#include <array>
#include <string>
#include <vector>

namespace sy::test
{

// Class levels: "wObj" 1, "wVis" 2, then the paper-space visuals; the view
// references hang below the root.
constexpr int32_t kPlanLevel = 3;
constexpr int32_t kViewLevel = 3;
constexpr int32_t kFrameLevel = 3;
constexpr int32_t kBlockViewLevel = 4;
constexpr int32_t kRefLevel = 1;
constexpr int32_t kRefSubLevel = 2;

// "PS_PLAN" at its own level, field by field.
struct TPlanRecord
{
    uint32_t Id = 10;
    int32_t Kind = 0, Number = 2;
    std::string Name = "EG Ansicht";
    double Inset = 0.005, Spacing = 0.02;
    double Width = 0.42, Height = 0.297;
    bool Punch = false, Fold = true, Frame = false;
    std::array<double, 4> Margins{0.01, 0.02, 0.03, 0.04};
    int32_t Orientation = 0, Format = 1;
    std::string Depiction = "Fein";
    uint32_t PrintType = 0x1000000;
    bool ShortPage = false;

    Bytes Page() const
    {
        Bytes p;
        p.I32(1).F64(Width).F64(Height).U8(Punch).U8(Fold).U8(Frame);
        for (double m : Margins)
            p.F64(m);
        p.I32(Orientation);
        if (!ShortPage)
            p.I32(Format);
        return p;
    }
    void Emit(Bytes& b) const
    {
        const int32_t L = kPlanLevel;
        b.ClassBlock(Id, L, 1, 0, "PS_PLAN");
        b.DataBlock(Id, 0x10000000, L, 1, 0, Bytes().I32(Kind).I32(Number).Str(Name).F64(Inset));
        b.DataBlock(Id, 0x10000003, L, 1, 0, Bytes().F64(Spacing));
        b.DataBlock(Id, 0x10000016, L, 1, 0, Page());
        b.DataBlock(Id, 0x10000013, L, 1, 0, Bytes().Str(Depiction));
        b.DataBlock(Id, 0x10000001, L, 1, 0, Bytes().U32(PrintType));
    }
};

// "PS_VIEW" at its own level.
struct TViewRecord
{
    uint32_t Id = 20;
    std::string Signature = "PS_VIEW";
    int32_t Level = kViewLevel;
    std::string Key = "~.Floor";
    uint32_t Marker = 7;
    std::array<double, 9> Transform{0.02, 0, 0.05, 0, 0.02, 0.03, 0, 0, 1};
    std::vector<std::pair<double, double>> Boundary{{0, 0}, {10, 0}, {10, 7}, {0, 7}};
    std::array<double, 4> Line{1, 2, 3, 4};
    std::vector<uint32_t> Refs;

    void Emit(Bytes& b) const
    {
        b.ClassBlock(Id, Level, 1, 0, Signature);
        // a block view's data travel at the view's level
        const int32_t L = kViewLevel;
        b.DataBlock(Id, 0x10000001, L, 1, 0, Bytes().Str(Key).U32(Marker));
        Bytes g;
        for (double v : Transform)
            g.F64(v);
        g.I32(0).I32(static_cast<int32_t>(Boundary.size()));
        for (auto [x, y] : Boundary)
            g.F64(x).F64(y);
        for (double v : Line)
            g.F64(v);
        b.DataBlock(Id, 0x10000003, L, 1, 0, g);
        if (!Refs.empty())
            b.RefBlock(Id, 0x10000000, L, 1, 0, 0x20000001, Refs);
    }
};

// "PS_VIEWREF" (and the records below it) with its object and view.
struct TRefRecord
{
    uint32_t Id = 30;
    std::string Signature = "PS_VIEWREF";
    int32_t Level = kRefLevel;
    uint32_t Object = 0, View = 0;
    Bytes Own; // the data block at the sub-level, when not empty

    void Emit(Bytes& b) const
    {
        b.ClassBlock(Id, Level, 1, 0, Signature);
        if (!Own.v.empty())
            b.DataBlock(Id, 0x10000003, kRefSubLevel, 1, 0, Own);
        if (Object)
            b.RefBlock(Id, 0x10000000, kRefLevel, 1, 0, 0x20000014, {Object});
        if (View)
            b.RefBlock(Id, 0x10000000, kRefLevel, 1, 0, 0x20000011, {View});
    }
};

class PaperSpaceTest : public BlocksTest
{
protected:
    void SetUp() override
    {
        BlocksTest::SetUp();
        RegisterFrames(Hierarchy);
        RegisterPaperSpace(Hierarchy);
    }
    void TearDown() override
    {
        Model.reset();
        UnregisterPaperSpace();
        BlocksTest::TearDown();
    }

    // A live plan on the floor (made by the factory, so with its defaults).
    TpsPlan* AddPlan(TwObject& owner, const std::string& name = "Plan")
    {
        auto plan = wCreate<TpsPlan>();
        plan->Name = name;
        TpsPlan* p = plan.get();
        owner.GetChildren().Add(plan.release());
        return p;
    }
    template <class T> T* AddVisual(TpsPlan& plan)
    {
        auto visual = wCreate<T>();
        T* v = visual.get();
        plan.GetChildren().Add(visual.release());
        return v;
    }

    // The object with everything its tree writes (children, view references).
    std::vector<uint8_t> WrittenTree(TwObject& object)
    {
        TspMemoryStream out(0);
        {
            TspStreamWriter writer(out, &Hierarchy);
            object.WriteTree(writer);
            writer.Flush();
        }
        return out.Memory()->Bytes();
    }

    // The blocks of one object at one level, in stream order (whole blocks).
    static std::vector<uint8_t> BlocksAtLevel(const std::vector<uint8_t>& stream, uint32_t id, int32_t level)
    {
        std::vector<uint8_t> out;
        for (const TBlockHeader& h : BlockHeaders(stream))
        {
            if (h.Id != id || h.Type == 0 || h.Level != level)
                continue;
            uint32_t size = 0;
            std::memcpy(&size, stream.data() + h.Offset + 4, 4);
            out.insert(out.end(), stream.begin() + static_cast<std::ptrdiff_t>(h.Offset),
                       stream.begin() + static_cast<std::ptrdiff_t>(h.Offset + 8 + size));
        }
        return out;
    }
};

} // namespace sy::test
