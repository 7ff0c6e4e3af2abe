#include "tlTestSupport.h"

#include "Geometry2D/geoLine2D.h"
#include "Tools/tlAutoExtension.h"
#include "Tools/tlConstraintSettings.h"
#include "Utils/utlUiTimer.h"
#include "v2d/v2dViewManager.h"

#include <gmock/gmock.h>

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
    EXPECT_EQ(extension->CandidateCount(), 1);
    EXPECT_TRUE(Timer().IsActive());
    EXPECT_EQ(Timer().Interval(), 750);
    EXPECT_EQ(extension->DrawnCount(), 0) << "nothing before the delay";

    // moved on before the time was up: the candidates are dropped
    Move(1, 3);
    EXPECT_EQ(extension->CandidateCount(), 0);
    Timer().Fire();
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
    EXPECT_EQ(Extension()->CandidateCount(), 0);
    Timer().Fire();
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
        EXPECT_EQ(Extension()->FootCount(), perpendicular ? 1 : 0);
        Timer().Fire();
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
    EXPECT_EQ(Extension()->CandidateCount(), 0);
    Timer().Fire();
    EXPECT_EQ(Extension()->DrawnCount(), 0);
}
