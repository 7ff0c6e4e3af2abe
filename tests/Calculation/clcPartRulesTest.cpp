#include "clcTestSupport.h"

#include "Calculation/clcPartRules.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Model/Segments/sgmBrickCuts.h"
#include "Options/optClusters.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sy;
using namespace sy::test;

namespace
{

// A part whose quantity the test sets.
class TCountedPart : public TTestPart
{
    SY_CLASS(TCountedPart, TTestPart)
public:
    double GetQuantity() const override { return Quantity; }
    static std::unique_ptr<TsgmRole> CreateRole(TsgmSegment* segment)
    {
        auto r = std::make_unique<TCountedPart>();
        r->Create(segment);
        return r;
    }
    double Quantity = 1;
};

double Double(TObject* object, const char* name, bool& answered)
{
    double v = -1;
    answered = modCalc::GetCalcValueDouble(object, name, v);
    return v;
}

class PartRules : public SystemCalculationTest
{
};

} // namespace

// Every value of the "part" function for a part with and without material.
TEST_F(PartRules, ValuesOfAPart)
{
    std::unique_ptr<TsgmSegment> holder;
    auto& brick = Part<TsgmBrick>(holder, 0.5, 0.25, "NF");
    bool ok = false;
    EXPECT_NEAR(Double(holder.get(), "part.area", ok), 0.125, 1e-12);
    EXPECT_TRUE(ok);
    const double volume = brick.Solid().GetVolume();
    EXPECT_NEAR(Double(holder.get(), "part.volume", ok), volume, 1e-12);
    // weight per piece over the stock's volume, times the part's volume
    EXPECT_NEAR(Double(holder.get(), "part.weight", ok), 1.8 / (0.5 * 0.24 * 0.25) * volume, 1e-9);
    int32_t i = -1;
    EXPECT_TRUE(modCalc::GetCalcValueInteger(holder.get(), "part.quantity", i));
    EXPECT_EQ(i, 1);
    EXPECT_TRUE(modCalc::GetCalcValueInteger(holder.get(), "part.cuttype", i));
    EXPECT_EQ(i, brick.GetCutFlags());
    EXPECT_TRUE(modCalc::GetCalcValueInteger(holder.get(), "part.reportgroup", i));
    EXPECT_EQ(i, 1);
    bool rotated = true;
    EXPECT_TRUE(modCalc::GetCalcValueBoolean(holder.get(), "part.rotated", rotated));
    EXPECT_FALSE(rotated);
    Double(holder.get(), "part.cutlength", ok);
    EXPECT_TRUE(ok);

    // without material: no cut length, weight 0, rotated undefined (True
    // with the value False), cut area 0
    std::unique_ptr<TsgmSegment> bare;
    Part<TsgmBrick>(bare, 0.5, 0.25, "");
    Double(bare.get(), "part.cutlength", ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Double(bare.get(), "part.weight", ok), 0);
    EXPECT_EQ(Double(bare.get(), "part.cutarea", ok), 0);
    EXPECT_TRUE(ok);
    rotated = true;
    EXPECT_TRUE(modCalc::GetCalcValueBoolean(bare.get(), "part.rotated", rotated));
    EXPECT_FALSE(rotated);

    // a segment whose role is no part has no part values
    auto plain = PlainSegment();
    Double(plain.get(), "part.area", ok);
    EXPECT_FALSE(ok);
    // a whole-function name with several terms has no value
    EXPECT_EQ(EvaluateCalcValue(holder.get(), "part"), nullptr);
}

// A brick lies rotated when its width is the stock's height and its height
// is not.
TEST_F(PartRules, RotatedBricks)
{
    struct Case
    {
        double W, H;
        bool Rotated;
    } cases[] = {{0.25, 0.5, true}, {0.25, 0.25, false}, {0.5, 0.25, false}, {0.25005, 0.4, true}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.W << " x " << c.H);
        std::unique_ptr<TsgmSegment> holder;
        Part<TsgmBrick>(holder, c.W, c.H, "NF");
        bool rotated = !c.Rotated;
        EXPECT_TRUE(modCalc::GetCalcValueBoolean(holder.get(), "part.rotated", rotated));
        EXPECT_EQ(rotated, c.Rotated);
    }
    std::unique_ptr<TsgmSegment> holder;
    Part<TCountedPart>(holder, 0.25, 0.5, "NF");
    bool rotated = true;
    EXPECT_TRUE(modCalc::GetCalcValueBoolean(holder.get(), "part.rotated", rotated));
    EXPECT_FALSE(rotated);
}

// Ceil(q - 1e-6): a hair above a whole count is one more piece.
TEST_F(PartRules, QuantityCountsPieces)
{
    struct Case
    {
        double Q;
        bool Answers;
        int32_t Count;
    } cases[] = {{2.000002, true, 3}, {2.0000005, true, 2}, {1, true, 1}, {0, true, 0},
                 {std::nan(""), false, 0}, {1e12, false, 0}, {-HUGE_VAL, false, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Q);
        std::unique_ptr<TsgmSegment> holder;
        Part<TCountedPart>(holder, 1, 1, "").Quantity = c.Q;
        int32_t n = -1;
        EXPECT_EQ(modCalc::GetCalcValueInteger(holder.get(), "part.quantity", n), c.Answers);
        if (c.Answers)
        {
            EXPECT_EQ(n, c.Count);
        }
    }
}

// The cut length of a brick adds per cut kind: the stock height for a
// length cut with two vertical edges, the width for a height cut with two
// horizontal edges, the slanted edges of a gable cut; the cut area is the
// thickness times the cut length.
TEST_F(PartRules, CutLengthFollowsTheCutFlags)
{
    std::unique_ptr<TsgmSegment> holder;
    auto& brick = Part<TsgmBrick>(holder, 0.3, 0.25, "NF");
    const uint8_t flags = brick.GetCutFlags();
    ASSERT_TRUE(flags & sgmLengthCut);
    double expected = 0.25;
    if (flags & sgmOtherCut)
        expected += 0.3;
    bool ok = false;
    EXPECT_NEAR(Double(holder.get(), "part.cutlength", ok), expected, 1e-9);
    EXPECT_NEAR(Double(holder.get(), "part.cutarea", ok), brick.GetThickness() * expected, 1e-9);
    int32_t group = 0;
    EXPECT_TRUE(modCalc::GetCalcValueInteger(holder.get(), "part.reportgroup", group));
    EXPECT_EQ(group, (flags & (2 | 4 | 8 | 16)) ? 4 : 3);

    // a triangle: its slanted edge counts for a gable cut, the stock height
    // only with two vertical edges
    std::unique_ptr<TsgmSegment> gableHolder;
    auto& gable = Part<TsgmBrick>(gableHolder, 0.5, 0.25, "NF");
    auto triangle = TgeoPolygon2D::Create();
    triangle->AddPoint(0, 0, 0);
    triangle->AddPoint(0.5, 0, 0);
    triangle->AddPoint(0, 0.25, 0);
    gable.SetOutline(*triangle);
    const uint8_t gflags = gable.GetCutFlags();
    double slanted = 0;
    int horizontal = 0, vertical = 0;
    TclcPartCutLength::MeasureOutline(gable.Solid().GetOutlinePolygon(), slanted, horizontal, vertical);
    EXPECT_NEAR(slanted, std::hypot(0.5, 0.25), 1e-9);
    EXPECT_EQ(vertical, 1);
    EXPECT_EQ(horizontal, 1);
    double g = 0;
    if (gflags & 4)
        g += 0.25 * 2.0;
    if (gflags & 8)
        g += slanted;
    TclcCache::Instance().Clear();
    EXPECT_NEAR(Double(gableHolder.get(), "part.cutlength", ok), g, 1e-9);
}

// The group reports list a part under: bricked layers 1 or 2, lintels and
// bricked areas 5, roller shutters and special parts 6, other parts 1.
TEST_F(PartRules, ReportGroupsByKind)
{
    std::unique_ptr<TsgmSegment> a, b, c, d, e, f, g;
    auto& passive = Part<TsgmBrickedLayer>(a, 1, 0.25, "");
    passive.Passive = true;
    auto& active = Part<TsgmBrickedLayer>(b, 1, 0.25, "");
    active.Passive = false;
    Part<TsgmLintel>(c, 1.5, 0.25, "");
    Part<TsgmRollerShutter>(d, 1.5, 0.25, "");
    Part<TsgmBrickedArea>(e, 1, 1, "");
    Part<TsgmSpecialPart>(f, 1, 1, "");
    Part<TCountedPart>(g, 1, 1, "");
    struct Case
    {
        TsgmSegment* Segment;
        int32_t Group;
    } cases[] = {{a.get(), 1}, {b.get(), 2}, {c.get(), 5}, {d.get(), 6}, {e.get(), 5}, {f.get(), 6}, {g.get(), 1}};
    for (const Case& k : cases)
    {
        int32_t group = -1;
        EXPECT_TRUE(modCalc::GetCalcValueInteger(k.Segment, "part.reportgroup", group));
        EXPECT_EQ(group, k.Group) << k.Segment->GetRole()->ClassName();
    }
}

// The "part" function gets its options cluster with the mitre factor only;
// a changed factor reaches the next value.
TEST_F(PartRules, MitreFactorOption)
{
    auto* cluster = dynamic_cast<TclcOptions*>(ToptAppBase::Instance().FindCluster("Calculation.part"));
    ASSERT_TRUE(cluster);
    EXPECT_EQ(ToptAppBase::Instance().FindCluster("Calculation.wall"), nullptr);
    ASSERT_TRUE(cluster->FindEntry("Std:part.cutlength.miterfactor"));
    EXPECT_EQ(cluster->FindEntry("Std:part.cutlength.markup"), nullptr);
    auto rule = TclcClasses::Instance().CreateRule("Std:part.cutlength");
    EXPECT_EQ(static_cast<TclcPartCutLength&>(*rule).MiterFactor, 2.0);
    // rule classes outside the functions keep their own parameter sets
    auto miter = TclcClasses::Instance().CreateRule("Cuts:mitercut.length");
    auto set = miter->CreateParameterSet();
    ASSERT_TRUE(set);
    EXPECT_TRUE(set->FindParameter("Cuts:mitercut.length.factor"));
    EXPECT_EQ(TclcClasses::Instance().CreateRule("Cuts:gablecut.length")->CreateParameterSet(), nullptr);
    EXPECT_EQ(TclcClasses::Instance().CreateRule("Std:part.area")->CreateParameterSet(), nullptr);
}
