/*
 * Checks how the shapes that restrict a snap point are intersected and searched for their nearest
 * point, and how a snap tool's constraint list turns a cursor position into a constrained one. The
 * first tests build shapes through small helpers and tell the kind of an intersection by casting
 * the returned base pointer. The later ones add constraints to the list of a real tool and send
 * points through it, so they need the tool, its stack and the view node of the fixture. Several
 * tests also change option entries in shared settings objects, which outlive a single test.
 */
#include "tlTestSupport.h"

#include "Tools/tlConstraintResults.h"
#include "Tools/tlConstraintSettings.h"
#include "Tools/tlConstraints.h"
#include "Tools/tlSnapTools.h"
#include "Tools/tlValueEditItems.h"
#include "Geometry2D/geoLevels.h"
#include "Options/optEntries.h"
#include "Options/optPresetOptions.h"
#include "Utils/utlAssert.h"
#include "v2d/Attribs/v2dCrayons.h"

#include <cmath>
#include <limits>

using namespace sy;
using namespace sy::test;

namespace
{
using TPtr = TConstraintResultPtr;

// The two points only fix the carrier line; the result reaches beyond them in both directions.
// Returning the base pointer makes the tests go through the virtual Intersect and NearestPoint.
TPtr Straight(double x1, double y1, double x2, double y2)
{
    return std::make_unique<TSectionConstraintResult>(TSectionConstraintResult::kStraight, x1, y1, x2, y2);
}

// Same class as a straight line, but of the kind that ends at its two points, so nearest points
// are clamped to them.
TPtr Segment(double x1, double y1, double x2, double y2)
{
    return std::make_unique<TSectionConstraintResult>(TSectionConstraintResult::kSegment, x1, y1, x2, y2);
}

TPtr Circle(double x, double y, double r)
{
    return std::make_unique<TCircleConstraintResult>(x, y, r);
}

// Expected and actual values share this type, so a table row can state the flag and the
// coordinates together.
struct TNearest
{
    bool Found;
    double X, Y;
};

// X and Y start at 0, not at the query point. A row such as "nothing admissible", which expects
// (3, 4) with Found false, therefore proves that the result itself hands the query point back.
TNearest Nearest(const TConstraintResult& r, double x, double y)
{
    TNearest n{false, 0, 0};
    n.Found = r.NearestPoint(TgeoPoint2D(x, y), n.X, n.Y);
    return n;
}

const TgeoPoint2D kCursor(0, 0);
} // namespace

TEST(ConstraintResults, IntersectionsOfLinesAndCircles)
{
    // two parallel straight lines: nothing
    TPtr parallel = Straight(0, 0, 1, 0)->Intersect(*Straight(0, 1, 1, 1), kCursor, false);
    EXPECT_NE(dynamic_cast<TEmptyConstraintResult*>(parallel.get()), nullptr);

    // coincident straight lines: the first one's defining points as a segment
    TPtr same = Straight(0, 0, 1, 0)->Intersect(*Straight(5, 0, 7, 0), kCursor, false);
    // The first operand decides the ends: the segment runs from (0, 0) to (1, 0), not from 5 to 7.
    // The foot of (3, 2) would be (3, 0), so it is clamped to (1, 0).
    auto* segment = dynamic_cast<TSectionConstraintResult*>(same.get());
    ASSERT_NE(segment, nullptr);
    EXPECT_EQ(segment->Kind(), TSectionConstraintResult::kSegment);
    const TNearest clamped = Nearest(*same, 3, 2);
    EXPECT_TRUE(clamped.Found);
    EXPECT_DOUBLE_EQ(clamped.X, 1);
    EXPECT_DOUBLE_EQ(clamped.Y, 0);

    // crossing lines: their point
    TPtr cross = Straight(0, -1, 0, 1)->Intersect(*Straight(-1, 2, 1, 2), kCursor, false);
    // The lines x = 0 and y = 2 meet at (0, 2), outside the first line's defining points, which
    // end at y = 1.
    auto* points = dynamic_cast<TPointConstraintResult*>(cross.get());
    ASSERT_NE(points, nullptr);
    ASSERT_EQ(points->Count(), 1);
    EXPECT_NEAR(points->Point(0).Y, 2, 1e-12);

    // a straight line through a circle's centre: the two diametral points
    TPtr diametral = Circle(1, 1, 2)->Intersect(*Straight(1, 0, 1, 5), kCursor, false);
    // The line x = 1 hits the circle at y = -1 and y = 3. The first hit lies outside the defining
    // points (y from 0 to 5), so a count of 2 also shows that the line is not cut off there.
    auto* two = dynamic_cast<TPointConstraintResult*>(diametral.get());
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->Count(), 2);
    // the same from the other side of the double dispatch
    TPtr reversed = Straight(1, 0, 1, 5)->Intersect(*Circle(1, 1, 2), kCursor, false);
    ASSERT_NE(dynamic_cast<TPointConstraintResult*>(reversed.get()), nullptr);
    EXPECT_EQ(static_cast<TPointConstraintResult*>(reversed.get())->Count(), 2);

    // a segment that misses the circle: an empty point set, not "nothing"
    TPtr miss = Circle(0, 0, 1)->Intersect(*Segment(5, 5, 6, 6), kCursor, false);
    // The segment's carrier y = x runs through the circle's centre, so it is only the segment's
    // ends that rule the hits out.
    auto* none = dynamic_cast<TPointConstraintResult*>(miss.get());
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->Count(), 0);
    // An empty point set has no nearest point and reports that through the return value.
    EXPECT_FALSE(Nearest(*miss, 0, 0).Found);
}

TEST(ConstraintResults, CollinearSegmentsThatOnlyTouchMeetInTheirCommonEnd)
{
    // Regression: two segments on one carrier that share just an end point
    // gave no result at all, so the snap lost the one point both admit.
    struct TCase
    {
        // Each array is x1, y1, x2, y2, in the order the segment helper takes them.
        double A[4], B[4];
    };
    const TCase cases[] = {
        {{0, 0, 2, 0}, {2, 0, 5, 0}}, // end to start
        {{0, 0, 2, 0}, {5, 0, 2, 0}}, // end to end
        {{2, 2, 0, 0}, {2, 2, 4, 4}}, // start to start, diagonal
    };
    for (const TCase& c : cases)
    {
        TPtr r = Segment(c.A[0], c.A[1], c.A[2], c.A[3])
                     ->Intersect(*Segment(c.B[0], c.B[1], c.B[2], c.B[3]), kCursor, false);
        auto* points = dynamic_cast<TPointConstraintResult*>(r.get());
        ASSERT_NE(points, nullptr) << c.A[0] << "," << c.B[2];
        ASSERT_EQ(points->Count(), 1);
        EXPECT_NEAR(points->Point(0).X, 2, 1e-12);
        // The shared end is (2, 0) in the first two rows and (2, 2) in the diagonal one, the only
        // row whose first segment starts at y = 2.
        EXPECT_NEAR(points->Point(0).Y, c.A[1] == 2 ? 2 : 0, 1e-12);
    }
    // segments on one carrier with a gap between them still meet nowhere
    TPtr apart = Segment(0, 0, 1, 0)->Intersect(*Segment(2, 0, 3, 0), kCursor, false);
    EXPECT_NE(dynamic_cast<TEmptyConstraintResult*>(apart.get()), nullptr);
}

TEST(ConstraintResults, NearestPoints)
{
    struct TCase
    {
        const char* Name;
        TPtr Result;
        double X, Y;
        TNearest Expected;
    };
    // A plain array, because the rows own their results through unique pointers and cannot be
    // copied, as filling a vector from a braced list would require. At a circle's exact centre no
    // direction is nearer than another, so that row expects no point.
    TCase cases[] = {
        {"nothing restricts", std::make_unique<TNoConstraint>(), 3, 4, {true, 3, 4}},
        {"nothing admissible", std::make_unique<TEmptyConstraintResult>(), 3, 4, {false, 3, 4}},
        {"foot on a segment", Segment(0, 0, 4, 0), 1, 3, {true, 1, 0}},
        {"foot beyond a segment: the nearer end", Segment(0, 0, 4, 0), 7, 1, {true, 4, 0}},
        {"equally far ends: the first", Segment(-1, 0, 1, 0), 0, 5, {true, 0, 0}},
        {"circle", Circle(0, 0, 2), 0, 5, {true, 0, 2}},
        {"circle at its exact centre", Circle(1, 1, 2), 1, 1, {false, 1, 1}},
    };
    for (TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const TNearest n = Nearest(*c.Result, c.X, c.Y);
        EXPECT_EQ(n.Found, c.Expected.Found);
        EXPECT_NEAR(n.X, c.Expected.X, 1e-9);
        EXPECT_NEAR(n.Y, c.Expected.Y, 1e-9);
    }
}

TEST(ConstraintResults, PointSetsKeepWhatTheOtherAdmits)
{
    // Of five additions three remain: the second lies within the tolerance of the first and the
    // NaN is refused.
    TPointConstraintResult set;
    set.AddCoordinates(0, 0);
    set.AddCoordinates(0, 1e-7); // the same point
    set.AddCoordinates(0.5, 0);
    set.AddCoordinates(5, 0);
    set.AddCoordinates(std::numeric_limits<double>::quiet_NaN(), 0); // never a point
    EXPECT_EQ(set.Count(), 3);
    // inside the circle counts as well as on it
    TPtr inCircle = set.Intersect(*Circle(0, 0, 0.5), kCursor, false);
    // (0, 0) is inside the circle and (0.5, 0) exactly on it, so both stay; (5, 0) goes.
    auto* kept = dynamic_cast<TPointConstraintResult*>(inCircle.get());
    ASSERT_NE(kept, nullptr);
    EXPECT_EQ(kept->Count(), 2);
    TPtr nothing = set.Intersect(*Circle(10, 10, 1), kCursor, false);
    // When no point survives, the outcome is the empty result, unlike the segment that misses a
    // circle, which yields a point set with a count of 0.
    EXPECT_NE(dynamic_cast<TEmptyConstraintResult*>(nothing.get()), nullptr);
}

TEST(ConstraintResults, CompositesDropEmptyMembersAndUnwrapOneSurvivor)
{
    // A composite admits a point on either member, here the lines x = 2 and y = 0. Intersecting
    // treats the members one by one.
    TCompositeConstraintResult axes;
    axes.Add(Straight(2, -1, 2, 1));
    axes.Add(Straight(-1, 0, 1, 0));
    // a line parallel to the horizontal member meets only the vertical one
    TPtr one = axes.Intersect(*Straight(0, 3, 1, 3), kCursor, false);
    // Against y = 3 the vertical member gives (2, 3) and the horizontal one nothing. With one
    // survivor left, the caller gets the bare point set and no composite around it.
    auto* point = dynamic_cast<TPointConstraintResult*>(one.get());
    ASSERT_NE(point, nullptr);
    EXPECT_NEAR(point->Point(0).X, 2, 1e-12);
    TPtr none = axes.Intersect(TEmptyConstraintResult(), kCursor, false);
    EXPECT_NE(dynamic_cast<TEmptyConstraintResult*>(none.get()), nullptr);
    // the nearer of the two lines
    const TNearest n = Nearest(axes, 4, 0.5);
    // (4, 0.5) is 2 away from x = 2 but only 0.5 from y = 0, so the foot on the horizontal line
    // wins.
    EXPECT_NEAR(n.X, 4, 1e-12);
    EXPECT_NEAR(n.Y, 0, 1e-12);

    // no restriction gives an independent copy
    TPtr copy = TNoConstraint().Intersect(axes, kCursor, false);
    ASSERT_NE(copy.get(), nullptr);
    EXPECT_NE(copy.get(), static_cast<TConstraintResult*>(&axes));
    // The members are copied along with the composite.
    EXPECT_EQ(static_cast<TCompositeConstraintResult*>(copy.get())->Count(), 2);

    // In contrast to the composite, each member has to hold at once. The lines x = 2 and y = 3
    // leave only (2, 3), however far away the query point is.
    TMultiConstraintResult both;
    both.Add(Straight(2, -1, 2, 1));
    both.Add(Straight(-1, 3, 1, 3));
    const TNearest pinned = Nearest(both, -50, 70);
    EXPECT_TRUE(pinned.Found);
    EXPECT_NEAR(pinned.X, 2, 1e-12);
    EXPECT_NEAR(pinned.Y, 3, 1e-12);
}

// The chain a, empty gets the chain circle, segment inserted after a. Expected order: a, circle,
// segment, empty, so the inserted chain stays whole and the former follower moves behind its last
// link.
TEST(ConstraintResults, ChainsInsertBeforeTheFormerFollowers)
{
    TPtr a = std::make_unique<TNoConstraint>();
    a->InsertChainAfter(std::make_unique<TEmptyConstraintResult>());
    TPtr b = Circle(0, 0, 1);
    b->InsertChainAfter(Segment(0, 0, 1, 1));
    a->InsertChainAfter(std::move(b));
    ASSERT_NE(a->Next(), nullptr);
    EXPECT_NE(dynamic_cast<TCircleConstraintResult*>(a->Next()), nullptr);
    EXPECT_NE(dynamic_cast<TSectionConstraintResult*>(a->Next()->Next()), nullptr);
    EXPECT_NE(dynamic_cast<TEmptyConstraintResult*>(a->Next()->Next()->Next()), nullptr);
}

namespace
{
// A snap step of its own for the constraint list.
class ConstraintListFixture : public ToolsFixture
{
protected:
    // The base set-up comes first because the tool is created on its stack.
    void SetUp() override
    {
        ToolsFixture::SetUp();
        Tool = TTool::Create<TGeoSnapTool>(Stack, 0, std::string("Punkt"), TGeoPickTool::AllKinds);
    }
    // The reverse order of the set-up: the tool goes while the stack it was created on still
    // exists.
    void TearDown() override
    {
        Tool.reset();
        ToolsFixture::TearDown();
    }
    // Returns the coordinates even when nothing was found, since the tests also check which point
    // is left then.
    TNearest Constrain(double x, double y)
    {
        TNearest n{false, 0, 0};
        n.Found = Tool->Constraints().Constrain(TgeoPoint2D(x, y), n.X, n.Y);
        return n;
    }
    // Owned by the fixture and never pushed onto the stack.
    std::unique_ptr<TGeoSnapTool> Tool;
};
} // namespace

TEST_F(ConstraintListFixture, AxisDistanceAndOrthoConstraintsCombine)
{
    // an empty list constrains nothing
    TNearest n = Constrain(3, 4);
    EXPECT_TRUE(n.Found);
    EXPECT_EQ(n.X, 3);
    EXPECT_EQ(n.Y, 4);

    auto x = std::make_unique<TXConstraint>(Tool.get());
    // The list takes ownership, so the raw pointer is fetched before the move and is valid as long
    // as the list holds the constraint.
    TXConstraint* xc = x.get();
    Tool->Constraints().Add(std::move(x));
    n = Constrain(3, 4);
    EXPECT_EQ(n.X, 3); // inactive: no restriction
    // Setting a value also switches the constraint on; no separate call is needed here.
    xc->SetValue(0.25);
    n = Constrain(3, 4);
    EXPECT_DOUBLE_EQ(n.X, 0.25);
    EXPECT_DOUBLE_EQ(n.Y, 4);

    auto distance = std::make_unique<TDistanceConstraint>(Tool.get(), 1.25, 0);
    TDistanceConstraint* dc = distance.get();
    Tool->Constraints().Add(std::move(distance));
    dc->SetRadius(2);
    dc->SetActive(true);
    n = Constrain(0.25, -3);
    EXPECT_TRUE(n.Found);
    // The circle's centre (1.25, 0) is 1 away from the line x = 0.25, so with radius 2 the hits
    // are at y = ±sqrt(4 - 1). The query at y = -3 is nearer to the negative one.
    EXPECT_NEAR(n.X, 0.25, 1e-9);
    EXPECT_NEAR(n.Y, -std::sqrt(3.0), 1e-9); // the lower of the two hits
    // the line misses the circle: the snapped point stays
    dc->SetRadius(0.5);
    n = Constrain(0.25, -3);
    EXPECT_FALSE(n.Found);
    EXPECT_EQ(n.X, 0.25);
    EXPECT_EQ(n.Y, -3);

    // a non-finite radius or value is refused; the old one stays
    dc->SetRadius(std::numeric_limits<double>::infinity());
    EXPECT_EQ(dc->GetRadius(), 0.5);
    xc->SetValue(std::numeric_limits<double>::quiet_NaN());
    EXPECT_EQ(xc->GetValue(), 0.25);
}

// A constraint made for another snap step would draw in that step's view and
// keep a pointer to a tool freed before the list: the list refuses it.
TEST_F(ConstraintListFixture, TakesOnlyConstraintsOfItsOwnTool)
{
    auto other = TTool::Create<TGeoSnapTool>(Stack, 1, std::string("Punkt"), TGeoPickTool::AllKinds);
    EXPECT_THROW(Tool->Constraints().Add(std::make_unique<TXConstraint>(other.get())), EAssertionFailed);
    // A constraint without a tool is refused like one of a foreign tool.
    EXPECT_THROW(Tool->Constraints().Add(std::make_unique<TYConstraint>(nullptr)), EAssertionFailed);
    // A refused constraint leaves no entry behind.
    EXPECT_EQ(Tool->Constraints().Count(), 0);
    Tool->Constraints().Add(std::make_unique<TYConstraint>(Tool.get()));
    EXPECT_EQ(Tool->Constraints().Count(), 1);
}

namespace
{
// A wall view's object: it carries a level.
class TLevelBearer : public TTestVisual, public IgeoLevelBearing
{
    SY_CLASS(TLevelBearer, TTestVisual)
public:
    TgeoLevel* GetLevel() override { return Level; }
    // Not owned; null stands for a bearer without a level.
    TgeoLevel* Level = nullptr;
};
} // namespace

TEST_F(ConstraintListFixture, AbsoluteLevelsAreTypedAndShownInTheYEditOnly)
{
    TgeoLevel level;
    // In metres, while the edit works in millimetres. Typing 2645 means 2.645 m, which less the
    // level's height gives 0; a value of 1 m is shown as 1 + 2.645 = 3.645 m, hence "3645". The
    // conversion needs the option, a level and a y constraint together; each further row takes one
    // of them away.
    level.SetAbsoluteHeight(2.645);
    struct TCase
    {
        bool Absolute, WithLevel, IsX;
        double Value; // what typing "2645" gives, in metres
        const char* ShownForOne; // the edit's text for a value of 1 m
    };
    const TCase cases[] = {
        {true, true, false, 0.0, "3645"},  // the level's own height is relative 0
        {false, true, false, 2.645, "1000"},
        {true, false, false, 2.645, "1000"},
        {true, true, true, 2.645, "1000"}, // x values are no heights
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Absolute << c.WithLevel << c.IsX);
        static_cast<ToptBooleanEntry*>(TLevelOptions::Instance().FindEntry("AbsoluteLevels"))->Value = c.Absolute;
        auto shown = wCreate<TLevelBearer>();
        shown->Level = c.WithLevel ? &level : nullptr;
        // The constraint finds the level through the node's root object, so the bearer takes the
        // root's place for this row.
        Node->SetRoot(shown.get());
        std::unique_ptr<TAxisConstraint> axis;
        if (c.IsX)
            axis = std::make_unique<TXConstraint>(Tool.get());
        else
            axis = std::make_unique<TYConstraint>(Tool.get());
        // The edit is looked up only after Show, and Typed then stands in for the user's input.
        axis->Show();
        ASSERT_NE(axis->Edit(), nullptr);
        axis->Edit()->Typed("2645");
        EXPECT_NEAR(axis->GetValue(), c.Value, 1e-12);
        EXPECT_TRUE(axis->IsActive());
        // Setting the value from code has to refresh the text of the edit already shown.
        axis->SetValue(1.0);
        EXPECT_EQ(axis->Edit()->DisplayedText(), c.ShownForOne);
        axis->Hide();
        // The usual root goes back before the bearer is released at the end of the loop body.
        Node->SetRoot(Root);
    }
    // The option is shared by the whole program, so it is switched off again for the tests that
    // follow.
    static_cast<ToptBooleanEntry*>(TLevelOptions::Instance().FindEntry("AbsoluteLevels"))->Value = false;
}

TEST_F(ConstraintListFixture, OrthoFollowsTheApplicationModeAndItsKey)
{
    struct TCase
    {
        int Mode;
        bool ToolDefault;
        bool Active;
    };
    // Mode 0 follows the tool's default, 1 switches on against a default of false, and 2 switches
    // off against a default of true.
    const TCase cases[] = {{0, true, true}, {0, false, false}, {1, false, true}, {2, true, false}, {7, true, true}};
    for (const TCase& c : cases)
    {
        static_cast<ToptCustomComboEntry*>(TtlConstraintSettings::Get().FindEntry("ApplyOrthoConstraints"))
            ->SetItemIndex(c.Mode);
        TOrthoConstraint ortho(Tool.get(), c.ToolDefault, TgeoPoint2D(1, 1));
        EXPECT_EQ(ortho.IsActive(), c.Active) << c.Mode << " " << c.ToolDefault;
        int key = 'O';
        bool handled = false;
        ortho.HandleKey(nullptr, key, false, handled, 0);
        EXPECT_FALSE(handled); // without Alt, Control or the key preview
        ortho.HandleKey(nullptr, key, false, handled, tsCtrl);
        EXPECT_TRUE(handled);
        // One toggle in total: had the first, unhandled key press switched the state as well, the
        // second would have switched it back.
        EXPECT_EQ(ortho.IsActive(), !c.Active);
    }
}

TEST_F(ToolsFixture, DepictionDefinesTheToolCrayons)
{
    TtlToolDepiction& d = TtlToolDepiction::Get();
    // Applied before the crayons are looked up by name below.
    d.Apply();
    // Red sits in the lowest byte, so 0x646400 has green and blue at 100 and no red, and 0x0000FF
    // in the next check is pure red.
    EXPECT_EQ(d.GetColor(TtlToolDepiction::ciAutoLine), 0x646400u); // RGB(0, 100, 100)
    EXPECT_EQ(d.GetColor(TtlToolDepiction::ciConstraintLine), 0x0000FFu);
    EXPECT_EQ(d.GetStyle("AutoLineStyle"), 2);
    EXPECT_NE(Tv2dCrayons::Instance().FindLineCrayon("TL_AUTOLINE_CRYN"), nullptr);
    EXPECT_NE(Tv2dCrayons::Instance().FindLineCrayon("TL_CONSTRAINT_CRYN"), nullptr);
    EXPECT_NE(Tv2dCrayons::Instance().Find("TL_DIMTEXT_CRYN"), nullptr);
    EXPECT_EQ(TtlConstraintSettings::Get().GetDelayTime(), 750);
    EXPECT_EQ(TtlConstraintSettings::Get().GetExtendRadius(), 6);
    static_cast<ToptIntegerEntry*>(TtlConstraintSettings::Get().FindEntry("DelayTime"))->Value = -20;
    // The getter raises a stored value that is too small, here -20, to 1.
    EXPECT_EQ(TtlConstraintSettings::Get().GetDelayTime(), 1);
}
