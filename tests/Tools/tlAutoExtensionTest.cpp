#include "tlTestSupport.h"

#include "Geometry2D/geoLine2D.h"
#include "Tools/tlAutoExtension.h"
#include "Tools/tlConstraintSettings.h"
#include "Utils/utlUiTimer.h"
#include "v2d/v2dViewManager.h"

#include <gmock/gmock.h>

#include <functional>

using namespace sy;
using namespace sy::test;

namespace
{
// An edge from (0, 0) to (2, 0), a point symbol at (5, 5) and a snap step
// waiting for a point; 100 pixels a metre.
class HelpLineFixture : public ToolsFixture
{
protected:
    void SetUp() override
    {
        ToolsFixture::SetUp();
        Edge = AddLine(0, 0, 2, 0);
        Spot = Add<TTestVisual>(*Root);
        ViewManager->AddObject(std::make_unique<Tv2DPoint>(true, 5, 5), Spot, std::string(), 3, 0);
        StartSnap();
    }
    void StartSnap()
    {
        auto chain = TTool::Create<TSnapChain>(Stack, Node);
        Chain = chain.get();
        Stack->Push(std::move(chain));
    }
    static void Set(const char* entry, bool on)
    {
        static_cast<ToptBooleanEntry*>(TtlConstraintSettings::Get().FindEntry(entry))->Value = on;
    }
    TtlAutoExtension* Extension() const { return Chain->Snap() ? Chain->Snap()->AutoExtension() : nullptr; }
    TManualTimer& Timer() const { return dynamic_cast<TManualTimer&>(Extension()->DrawThread().Timer()); }
    // The help lines in the view, as the view holds them.
    int InView(const TObject* owner) const
    {
        const Tv2dGroup* group = ViewManager->Groups.Find(owner);
        return group ? static_cast<int>(group->Objects.size()) : 0;
    }
    const Tv2dLine& DrawnLine(int index) const
    {
        return dynamic_cast<const Tv2dLine&>(Extension()->Drawn(index));
    }

    TwVisual* Edge = nullptr;
    TwVisual* Spot = nullptr;
    TSnapChain* Chain = nullptr;
};
} // namespace

TEST_F(HelpLineFixture, AnEdgeUnderTheRestingCursorIsExtendedAfterTheDelayOnly)
{
    TtlAutoExtension* extension = Extension();
    ASSERT_NE(extension, nullptr);
    Move(1, 0.02);
    EXPECT_TRUE(extension->LookUpPending());
    EXPECT_TRUE(Timer().IsActive());
    EXPECT_EQ(Timer().Interval(), 750);
    EXPECT_EQ(extension->DrawnCount(), 0) << "nothing before the delay";

    // moved on before the time was up: the look-up goes with the cursor
    Move(1, 3);
    Timer().Fire();
    EXPECT_EQ(extension->CandidateCount(), 0);
    EXPECT_EQ(extension->DrawnCount(), 0);
    EXPECT_EQ(InView(extension), 0);

    Move(1, 0.02);
    // a resting hand (one pixel each way) does not restart the delay
    const int starts = Timer().StartCount();
    const Tv2dDevicePoint p = Px(1, 0.02);
    MovePx(p.X + 1, p.Y - 1);
    EXPECT_EQ(Timer().StartCount(), starts);
    ASSERT_TRUE(Timer().Fire());
    ASSERT_EQ(extension->DrawnCount(), 1);
    EXPECT_EQ(InView(extension), 1);
    const Tv2dLine& line = DrawnLine(0);
    EXPECT_EQ(line.Kind, lkStraight);
    EXPECT_NEAR(line.Line->GetPerpendicularDistance(7, 0), 0, 1e-9);
    // the timer keeps firing with nothing to draw
    Timer().Fire();
    EXPECT_EQ(extension->DrawnCount(), 1);
}

TEST_F(HelpLineFixture, ADrawnHelpLineSnapsButMakesNoHelpLinesOfItsOwn)
{
    Move(1, 0.02);
    Timer().Fire();
    ASSERT_EQ(Extension()->DrawnCount(), 1);
    // far beyond the edge's end, only the help line is there
    Move(6, 0.03);
    EXPECT_EQ(Chain->Snap()->GetCoordText(), "Kante: [x=6000mm y=0mm]");
    Timer().Fire();
    EXPECT_EQ(Extension()->CandidateCount(), 0);
    EXPECT_EQ(Extension()->DrawnCount(), 1);
}

TEST_F(HelpLineFixture, APointGetsAHorizontalAndAVerticalLineWhenOrthogonalIsOn)
{
    for (const bool orthogonal : {true, false})
    {
        SCOPED_TRACE(orthogonal);
        Set("ExtendOrthogonal", orthogonal);
        Key(tkDelete);
        Move(5.01, 5.01);
        Timer().Fire();
        if (!orthogonal)
        {
            EXPECT_EQ(Extension()->DrawnCount(), 0);
            continue;
        }
        ASSERT_EQ(Extension()->DrawnCount(), 2);
        // first the horizontal line, then the vertical one, both through
        // the point
        const Tv2dLine& first = DrawnLine(0);
        const Tv2dLine& second = DrawnLine(1);
        EXPECT_NEAR(first.Line->P1.Y, 5, 1e-12);
        EXPECT_NEAR(first.Line->P2.Y, 5, 1e-12);
        EXPECT_NEAR(second.Line->P1.X, 5, 1e-12);
        EXPECT_NEAR(second.Line->P2.X, 5, 1e-12);
        EXPECT_EQ(first.Kind, lkStraight);
        EXPECT_EQ(second.Kind, lkStraight);
    }
}

TEST_F(HelpLineFixture, PerpendicularFeetOnDrawnLinesOnlyWhenAsked)
{
    for (const bool perpendicular : {false, true})
    {
        SCOPED_TRACE(perpendicular);
        Set("ExtendPerpendicular", perpendicular);
        Set("ExtendOrthogonal", false);
        Key(tkDelete);
        Move(1, 0.02);
        Timer().Fire();
        ASSERT_EQ(Extension()->DrawnCount(), 1);
        Move(5.01, 5.01);
        Timer().Fire();
        EXPECT_EQ(Extension()->FootCount(), perpendicular ? 1 : 0);
        ASSERT_EQ(Extension()->DrawnCount(), perpendicular ? 2 : 1);
        if (perpendicular)
        {
            const auto& foot = dynamic_cast<const Tv2DPoint&>(Extension()->Drawn(1));
            EXPECT_NEAR(foot.GetX(), 5, 1e-9);
            EXPECT_NEAR(foot.GetY(), 0, 1e-9);
        }
    }
}

TEST_F(HelpLineFixture, DeleteAndTheEndOfTheToolRemoveTheHelpLinesUnlessKept)
{
    Move(1, 0.02);
    Timer().Fire();
    TtlAutoExtension* extension = Extension();
    ASSERT_EQ(InView(extension), 1);
    Key(tkDelete);
    EXPECT_EQ(extension->DrawnCount(), 0);
    EXPECT_EQ(InView(extension), 0);
    // Delete gave the tool no point: it still waits
    EXPECT_EQ(Stack->GetTop(), Chain);

    // a tool of two steps: the first step ends, the tool goes on
    struct TCase
    {
        bool Keep;
        int Left;
    };
    for (const TCase c : {TCase{false, 0}, TCase{true, 1}})
    {
        SCOPED_TRACE(c.Keep);
        Set("KeepHelpLines", c.Keep);
        while (!Stack->IsEmpty() && dynamic_cast<TSnapChain*>(Stack->GetTop()))
            Stack->PopAndRelease();
        auto chain = TTool::Create<TSnapChain>(Stack, Node, 2);
        Chain = chain.get();
        Stack->Push(std::move(chain));
        extension = Extension();
        Move(1, 0.02);
        Timer().Fire();
        ASSERT_EQ(InView(extension), 1);
        Click(1, 0.02);
        ASSERT_EQ(Chain->CurrentSubToolId(), 1);
        EXPECT_EQ(InView(extension), c.Left);
        // the second step ends the tool; its help lines go with it, kept
        // or not
        TtlAutoExtension* second = Extension();
        Move(1.5, 0.02);
        Timer().Fire();
        ASSERT_EQ(InView(second), 1);
        Click(1.5, 0.02);
        EXPECT_NE(Stack->GetTop(), Chain);
        EXPECT_EQ(Stack->ParkedCount(), 0);
        EXPECT_EQ(InView(extension), 0);
        EXPECT_EQ(InView(second), 0);
    }
}

TEST_F(HelpLineFixture, WithoutUseAutoExtendThereAreNoHelpLines)
{
    Stack->PopAndRelease();
    Set("UseAutoExtend", false);
    StartSnap();
    Move(1, 0.02);
    EXPECT_EQ(Extension(), nullptr);
}

TEST_F(HelpLineFixture, AnEdgeOfNoLengthIsNotExtended)
{
    TwVisual* dot = Add<TTestVisual>(*Root);
    ViewManager->AddObject(std::make_unique<Tv2dLine>(0, 8, 8, 8, 8, true), dot, std::string(), 3, 0);
    Set("ExtendOrthogonal", false);
    Move(8.01, 8.01);
    Timer().Fire();
    EXPECT_EQ(Extension()->LookUpCount(), 1);
    EXPECT_EQ(Extension()->CandidateCount(), 0);
    EXPECT_EQ(Extension()->DrawnCount(), 0);
}

// A moving hand costs no look-up: what to extend is looked up once, when the
// delay is over, under the last pixel; Delete and the end of the delay's
// count drop a look-up that waits.
TEST_F(HelpLineFixture, WhatToExtendIsLookedUpWhenTheDelayIsOverNotAtEveryMove)
{
    TtlAutoExtension* extension = Extension();
    ASSERT_NE(extension, nullptr);
    for (int i = 0; i < 20; ++i)
        Move(0.1 * i, 0.02); // along the edge
    EXPECT_EQ(extension->LookUpCount(), 0);
    EXPECT_EQ(extension->CandidateCount(), 0);
    Move(5.01, 5.01); // comes to rest at the point
    Timer().Fire();
    EXPECT_EQ(extension->LookUpCount(), 1);
    EXPECT_FALSE(extension->LookUpPending());
    // the point's two lines, not the edge the hand passed
    ASSERT_EQ(extension->DrawnCount(), 2);
    EXPECT_NEAR(DrawnLine(0).Line->P1.Y, 5, 1e-12);
    Timer().Fire();
    EXPECT_EQ(extension->LookUpCount(), 1) << "one look-up a rest";

    struct TCase
    {
        const char* what;
        double x; // on the edge, away from the last pixel: no resting hand
        std::function<void()> drop;
    };
    const TCase cases[] = {
        {"Delete", 0.5, [&] { Key(tkDelete); }},
        {"Stop", 1.5, [&] { extension->Stop(); }},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Key(tkDelete);
        const int before = extension->LookUpCount();
        Move(c.x, 0.02);
        ASSERT_TRUE(extension->LookUpPending());
        c.drop();
        EXPECT_FALSE(extension->LookUpPending());
        Timer().Fire();
        EXPECT_EQ(extension->LookUpCount(), before);
        EXPECT_EQ(InView(extension), 0);
        extension->Reset(); // starts the delay's count anew after a Stop
    }
}
