/*
 * Checks the callbacks that RegisterWallPainterSegmentSeams puts into two shared tables,
 * ViewSeams() and WallPainterSeams(), through which painters ask about segments. The fixture fills
 * the tables for the test and empties them afterwards. One segment passes through a series of
 * roles, and after each change the callbacks must answer for the role it carries at that moment.
 */
#include "Model/Segments/WallPaintersSegments.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmSlots.h"
#include "Geometry2D/geoPolygon2D.h"

#include <cmath>

#include "Model/WallPainters.h"
#include "Model/modViewBuilders.h"
#include "sgmTestSupport.h"

namespace sy::test
{
namespace
{

// A role of any type code and visibility.
class TKindRole : public TTestRole
{
    SY_CLASS(TKindRole, TTestRole)
public:
    int Code = 1;
    bool Visible = true;
    int GetTypeCode() const override { return Code; }
    bool IsVisibleInViews() const override { return Visible; }
};

class WallSegmentSeamsTest : public SegmentTest
{
protected:
    void SetUp() override
    {
        SegmentTest::SetUp();
        RegisterWallPainterSegmentSeams();
    }
    // The tables outlive a single test, so they are emptied before the base fixture is torn down,
    // the reverse of the order in SetUp.
    void TearDown() override
    {
        UnregisterWallPainterSegmentSeams();
        SegmentTest::TearDown();
    }
};

TEST_F(WallSegmentSeamsTest, SegmentsAreReportedWithTheirRole)
{
    auto segment = wCreate<TsgmSegment>();
    TObject other;
    TmodSegmentFacts facts;
    ASSERT_TRUE(ViewSeams().SegmentFacts);
    EXPECT_FALSE(ViewSeams().SegmentFacts(&other, facts));
    ASSERT_TRUE(ViewSeams().SegmentFacts(segment.get(), facts));
    EXPECT_FALSE(facts.HasRole);

    // Code 5 appears with both visibilities, which shows that the type code and the visibility are
    // reported independently of each other.
    struct Case
    {
        int Code;
        bool Visible;
    } cases[] = {{4, false}, {5, false}, {5, true}, {1, true}};
    for (const Case& c : cases)
    {
        auto role = std::make_unique<TKindRole>();
        role->Code = c.Code;
        role->Visible = c.Visible;
        segment->SetRole(std::move(role));
        // A fresh struct for each case keeps values of the previous role from satisfying the
        // checks.
        TmodSegmentFacts f;
        ASSERT_TRUE(ViewSeams().SegmentFacts(segment.get(), f));
        EXPECT_TRUE(f.HasRole);
        EXPECT_EQ(f.RoleType, c.Code);
        EXPECT_EQ(f.VisibleInViews, c.Visible);
    }
    EXPECT_TRUE(WallPainterSeams().IsSegment(segment.get()));
    EXPECT_FALSE(WallPainterSeams().IsSegment(&other));
    // only a slot's segment has a plan polygon
    ASSERT_TRUE(WallPainterSeams().SlotPlanPolygon);
    EXPECT_EQ(WallPainterSeams().SlotPlanPolygon(segment.get()), nullptr);
    segment->SetRole(TsgmSlot::CreateRole(segment.get()));
    segment->GetRole()->SetBounds(1.0, 0.5, 1.25, 2.0);
    static_cast<TsgmSlot*>(segment->GetRole())->SetDepth(0.05);
    auto plan = WallPainterSeams().SlotPlanPolygon(segment.get());
    ASSERT_NE(plan, nullptr);
    // The plan area is width times depth, (1.25 - 1.0) * 0.05 = 0.0125; the height from 0.5 to 2.0
    // plays no part. The sign of GetArea is left open, hence the abs.
    EXPECT_NEAR(std::abs(plan->GetArea()), 0.25 * 0.05, 1e-9);
    EXPECT_EQ(WallPainterSeams().SlotPlanPolygon(&other), nullptr);
    ASSERT_TRUE(WallPainterSeams().SectionObject);
    EXPECT_EQ(WallPainterSeams().SectionObject(&other), nullptr);
    // a slot has no section of its own; a brick is drawn in the partial
    // floor plan by its own section painter and its selection redraws it
    EXPECT_EQ(WallPainterSeams().SectionObject(segment.get()), nullptr);
    EXPECT_FALSE(segment->IsWallRelevantPart());
    segment->SetRole(TsgmBrick::CreateRole(segment.get()));
    EXPECT_EQ(WallPainterSeams().SectionObject(segment.get()), segment->GetRole());
    EXPECT_TRUE(segment->IsWallRelevantPart());
    // TearDown unregisters again, so a second call on emptied tables has to be harmless.
    UnregisterWallPainterSegmentSeams();
    EXPECT_FALSE(WallPainterSeams().SlotPlanPolygon);
    EXPECT_FALSE(ViewSeams().SegmentFacts);
    EXPECT_FALSE(WallPainterSeams().IsSegment);
}

} // namespace
} // namespace sy::test
