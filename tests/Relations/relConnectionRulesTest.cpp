#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoIntervalls2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Model/modSeams.h"
#include "Model/modWallLayers.h"
#include "Relations/Connectors/relConnectedPairs.h"
#include "Relations/Connectors/relConnectedWalls.h"
#include "Relations/Connectors/relConnectionMementoes.h"
#include "Relations/Connectors/relConnectionRules.h"
#include "Relations/WallJoints/relWallJointKinds.h"
#include "Relations/relOptions.h"
#include "relTestSupport.h"

#include <cmath>
#include <typeinfo>

namespace sy::test
{
namespace
{

// Walls outside any floor: no floor relations join them, so the rules under
// test are the only ones that touch their shells.
class ConnectionRuleTest : public RelationsTest
{
protected:
    TWall* Loose(const std::string& ident, double x0, double y0, double x1, double y1, double thickness,
                 double height = 2.5)
    {
        auto wall = wCreate<TWall>();
        wall->SetIdent(ident);
        wall->GetPosition().SetThickness(thickness);
        wall->GetPosition().SetBasePoint(0, x0, y0);
        wall->GetPosition().SetBasePoint(1, x1, y1);
        wall->RebuildShell();
        wall->GetShell()->SetHeight(height);
        wall->GetShell()->UpdateElevationOutline();
        Walls.push_back(std::move(wall));
        return Walls.back().get();
    }
    // The x of a line parallel to the y axis, the y of one parallel to x.
    static double X(const TgeoLine2D& line) { return line.P1.X; }
    static double Y(const TgeoLine2D& line) { return line.P1.Y; }
    static void AddLayers(TWall& wall, int count, double height)
    {
        for (int i = 0; i < count; ++i)
            wall.GetLayers().AddLayer().Height = height;
        wall.GetLayers().LinkNeighbours();
    }

    std::vector<std::unique_ptr<TWall>> Walls;
};

// An L corner: A runs along x and ends at (4, 0), B starts there and runs up;
// both 0.24 thick, each lying right of its base line (A below y = 0, B right
// of x = 4), so A's end meets B's start (context 3).
TEST_F(ConnectionRuleTest, CornerButtJointsCutOneWallAndRunTheOtherThrough)
{
    struct Case
    {
        uint8_t Kind;
        double AEnd;   // x of A's end line
        double BStart; // y of B's start line
    };
    const Case cases[] = {{0, 4.0, -0.24}, {1, 4.24, 0.0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Kind);
        Walls.clear();
        TWall* a = Loose("A", 0, 0, 4, 0, 0.24);
        TWall* b = Loose("B", 4, 0, 4, 4, 0.24);
        TrelConnectionContext context(a, 0.01, b, 0.02, 0, nullptr);
        ASSERT_TRUE(context.IsValid());
        EXPECT_EQ(context.MeetingType, 3);
        EXPECT_EQ(context.GetFirstEnd(), 1);
        EXPECT_EQ(context.GetSecondEnd(), 0);
        auto rule = CreateConnectionRule(context.MeetingType, c.Kind);
        ASSERT_TRUE(rule);
        rule->Apply(context);
        EXPECT_NEAR(X(*a->GetShell()->GetEndLine(false)), c.AEnd, 1e-9);
        EXPECT_NEAR(Y(*b->GetShell()->GetStartLine(false)), c.BStart, 1e-9);
        // only the butting side takes its offset
        EXPECT_DOUBLE_EQ(a->GetShell()->GetEndOffset(), c.Kind == 0 ? 0.01 : 0.0);
        EXPECT_DOUBLE_EQ(b->GetShell()->GetStartOffset(), c.Kind == 1 ? 0.02 : 0.0);
        EXPECT_EQ(rule->GetTieKind(), c.Kind == 0 ? 1 : 2);
        // the grip sits where the butting wall's mid line meets its end
        auto grips = rule->GetGripPoints(context);
        ASSERT_EQ(grips.size(), 1u);
        EXPECT_NEAR(grips[0].X, c.Kind == 0 ? 4.0 : 4.12, 1e-9);
        EXPECT_NEAR(grips[0].Y, c.Kind == 0 ? -0.12 : 0.0, 1e-9);
    }
}

TEST_F(ConnectionRuleTest, RuleChoiceByMeetingAndKind)
{
    struct Case
    {
        uint8_t Type, Kind;
        const std::type_info* Class; // none: no rule
    };
    const Case cases[] = {
        {0, 0, &typeid(TrelETorpid0Rule)}, {3, 1, &typeid(TrelETorpid1Rule)}, {4, 0, &typeid(TrelTTorpid0Rule)},
        {7, 1, &typeid(TrelTTorpid1Rule)}, {8, 0, &typeid(TrelXTorpid0Rule)}, {8, 1, &typeid(TrelXTorpid1Rule)},
        {9, 0, nullptr},                   {9, 1, nullptr},                   {9, 2, &typeid(TrelMidAxisRule)},
        {5, 3, &typeid(TrelInterlock0Rule)}, {1, 4, &typeid(TrelInterlock1Rule)}, {2, 5, nullptr},
        {0, 19, nullptr},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << int(c.Type) << "/" << int(c.Kind));
        auto rule = CreateConnectionRule(c.Type, c.Kind);
        if (!c.Class)
        {
            EXPECT_FALSE(rule);
            continue;
        }
        ASSERT_TRUE(rule);
        const TrelConnectionRule& r = *rule;
        EXPECT_EQ(typeid(r), *c.Class);
    }
}

// A passes along x (below y = 0); B starts on A's left face and runs up
// (context 6: the first side passed).
TEST_F(ConnectionRuleTest, TeeButtJointCutsThePassedWallAndRunsTheOtherThrough)
{
    TWall* a = Loose("A", 0, 0, 8, 0, 0.24);
    TWall* b = Loose("B", 4, 0, 4, 4, 0.24);
    TrelConnectionContext context(a, 0.005, b, 0, 1, nullptr);
    ASSERT_EQ(context.MeetingType, 6);
    TrelTTorpid0Rule rule;
    rule.Apply(context);
    TgeoInterlockList2D* cuts = a->GetInterlocks();
    ASSERT_EQ(cuts->Count(), 1);
    EXPECT_TRUE(cuts->GetInterlock(0)->IsInner());
    EXPECT_EQ(cuts->GetInterlock(0)->Mode, -1);
    EXPECT_TRUE(cuts->GetInterlock(0)->UserFlag);
    EXPECT_NEAR(Y(*b->GetShell()->GetStartLine(false)), -0.24, 1e-9);
    // the passed wall's grips: its mid line on both faces of the other
    auto grips = rule.GetGripPoints(context);
    ASSERT_EQ(grips.size(), 2u);
    EXPECT_NEAR(std::fabs(grips[0].X - grips[1].X), 0.24, 1e-9);
    EXPECT_NEAR(grips[0].Y, -0.12, 1e-9);
}

// B's start on A's face (context 4, A is the second and passed).
TEST_F(ConnectionRuleTest, InterlockRulesAlternateTheLayerParity)
{
    for (uint8_t kind : {uint8_t(3), uint8_t(4)})
    {
        SCOPED_TRACE(int(kind));
        Walls.clear();
        TWall* b = Loose("B", 4, 0, 4, 4, 0.24);
        TWall* a = Loose("A", 0, 0, 8, 0, 0.24);
        TrelConnectionContext context(b, 0, a, 0, 0, nullptr);
        ASSERT_EQ(context.MeetingType, 4);
        CreateConnectionRule(context.MeetingType, kind)->Apply(context);
        const int parity = kind == 3 ? 1 : 0;
        TgeoInterlock2D* start = b->GetInterlocks()->GetStartInterlock();
        ASSERT_TRUE(start);
        EXPECT_EQ(start->Mode, parity);
        ASSERT_EQ(a->GetInterlocks()->Count(), 1);
        EXPECT_TRUE(a->GetInterlocks()->GetInterlock(0)->IsInner());
        EXPECT_EQ(a->GetInterlocks()->GetInterlock(0)->Mode, parity);
    }
}

TEST_F(ConnectionRuleTest, MidAxisCutsBothOnTheBisectorAndLeavesParallelWallsAlone)
{
    TWall* a = Loose("A", 0, 0, 4, 0, 0.24);
    TWall* b = Loose("B", 4, 0, 4, 4, 0.24);
    TrelConnectionContext corner(a, 0, b, 0, 0, nullptr);
    TrelMidAxisRule rule;
    rule.Apply(corner);
    // both ends on the diagonal through (4, 0) and the outer corner
    auto line = a->GetShell()->GetEndLine(false);
    double dx = 0, dy = 0;
    line->GetDirection(dx, dy, true);
    EXPECT_NEAR(std::fabs(dx), std::sqrt(0.5), 1e-9);
    EXPECT_NEAR(std::fabs(dy), std::sqrt(0.5), 1e-9);
    EXPECT_TRUE(b->GetShell()->GetStartLine(false)->IsCollinear(*line, 1e-9));
    EXPECT_EQ(TrelConnectedWalls(a, b, 0.0005).DetectJoint(), 2);

    TWall* c = Loose("C", 10, 0, 14, 0, 0.24);
    TWall* d = Loose("D", 14, 0, 18, 0, 0.24);
    TrelConnectionContext straight(c, 0, d, 0, 0, nullptr);
    ASSERT_TRUE(straight.IsValid());
    rule.Apply(straight);
    EXPECT_FALSE(c->GetShell()->HasConnectionLines());
    EXPECT_FALSE(d->GetShell()->HasConnectionLines());
}

TEST_F(ConnectionRuleTest, PairIsBuiltOnCopiesAndAreaIsASquareAroundTheMeeting)
{
    TWall* a = Loose("A", 0, 0, 4, 0, 0.24);
    TWall* b = Loose("B", 4, 0, 4, 4, 0.365);
    TrelConnectionContext context(a, 0, b, 0, 0, nullptr);
    TrelETorpid1Rule rule;
    auto area = rule.GetConnectionArea(context);
    ASSERT_TRUE(area);
    EXPECT_EQ(area->GetCount(), 4);
    TgeoBoundingBox2D box;
    box.IncludePolygon(*area);
    EXPECT_NEAR(box.MaxX - box.MinX, 1.095, 1e-9);
    EXPECT_NEAR(box.MaxY - box.MinY, 1.095, 1e-9);
    // around the crossing of the mid lines
    EXPECT_NEAR(box.GetCenterX(), 4.1825, 1e-9);
    EXPECT_NEAR(box.GetCenterY(), -0.12, 1e-9);

    auto pair = rule.CreatePair(context);
    ASSERT_TRUE(pair);
    // A runs through B to its far face
    EXPECT_NEAR(X(*pair->First->Shell->GetEndLine(false)), 4.365, 1e-9);
    EXPECT_EQ(pair->First->Object, a);
    EXPECT_EQ(pair->Second->Object, b);
    EXPECT_TRUE(pair->CrossingArea);
    // the walls themselves are untouched
    EXPECT_FALSE(a->GetShell()->HasConnectionLines());
    EXPECT_NEAR(X(*a->GetShell()->GetEndLine(false)), 4.0, 1e-9);

    auto tie = rule.CreateTie(context);
    EXPECT_EQ(tie->Kind, 2);
    EXPECT_EQ(tie->GripPoints.size(), 1u);
    EXPECT_EQ(tie->FirstObject, a);

    // parallel walls have no meeting point and so no area
    TWall* c = Loose("C", 10, 0, 14, 0, 0.24);
    TWall* d = Loose("D", 10, 1, 14, 1, 0.24);
    TrelConnectionContext none(c, 0, d, 0, 0, nullptr);
    EXPECT_FALSE(rule.GetConnectionArea(none));
    EXPECT_FALSE(CreateConnectionRule(none.MeetingType, 0));
}

// What the connected walls read back from shells joined by each rule.
TEST_F(ConnectionRuleTest, DetectJointReadsWhatEachRuleBuilt)
{
    struct Case
    {
        uint8_t Kind;
        uint8_t Detected;
    };
    // interlock rule 0 starts the first wall's end interlock on the second
    // layer (4), rule 1 on the first (3)
    const Case cases[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 3}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.Kind));
        Walls.clear();
        TWall* a = Loose("A", 0, 0, 4, 0, 0.24);
        TWall* b = Loose("B", 4, 0, 4, 4, 0.24);
        TrelConnectionContext context(a, 0, b, 0, 0, nullptr);
        CreateConnectionRule(context.MeetingType, c.Kind)->Apply(context);
        EXPECT_EQ(TrelConnectedWalls(a, b, 0.0005).DetectJoint(), c.Detected);
    }
}

TEST_F(ConnectionRuleTest, CrossingWallsCollideUnlessTheyBarelyShareHeight)
{
    TWall* a = Loose("A", 0, 0, 8, 0, 0.24);
    TWall* b = Loose("B", 4, -4, 4, 4, 0.24);
    TrelConnectedWalls crossing(a, b, 0.0005);
    EXPECT_EQ(crossing.MeetingType(), 8);
    EXPECT_EQ(crossing.DetectJoint(), 24);
    // a cut in the first wall where the other passes is a butt joint
    TrelConnectionContext context(a, 0, b, 0, 0, nullptr);
    TrelXTorpid0Rule().Apply(context);
    EXPECT_EQ(TrelConnectedWalls(a, b, 0.0005).DetectJoint(), 0);

    TWall* low = Loose("L", 20, 0, 28, 0, 0.24, 2.5);
    TWall* high = Loose("H", 24, -4, 24, 4, 0.24, 2.5);
    high->GetLevel()->SetOffset(2.4998);
    TrelConnectedWalls barely(low, high, 0.0005);
    EXPECT_EQ(barely.MeetingType(), 8);
    EXPECT_EQ(barely.DetectJoint(), 26);
}

TEST_F(ConnectionRuleTest, InterlockHeightsFollowTheLayerParity)
{
    TWall* a = Loose("A", 0, 0, 4, 0, 0.24);
    TWall* b = Loose("B", 4, 0, 4, 4, 0.24);
    AddLayers(*a, 4, 0.25);
    a->GetLevel()->SetOffset(1.0);
    TrelWall side(a);
    auto all = side.GetInterlockHeights(nullptr);
    ASSERT_EQ(all->Count(), 4);
    EXPECT_NEAR(all->GetItem(0)->Min, 1.0, 1e-9);
    EXPECT_NEAR(all->GetItem(3)->Max, 2.0, 1e-9);

    struct Case
    {
        int Mode;
        std::vector<double> Bottoms;
    };
    const Case cases[] = {{0, {1.0, 1.5}}, {1, {1.25, 1.75}}, {-1, {}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Mode);
        TgeoInterlock2D interlock(nullptr, false);
        interlock.Mode = c.Mode;
        auto heights = side.GetInterlockHeights(&interlock);
        ASSERT_EQ(heights->Count(), static_cast<int>(c.Bottoms.size()));
        for (size_t i = 0; i < c.Bottoms.size(); ++i)
            EXPECT_NEAR(heights->GetItem(static_cast<int>(i))->Min, c.Bottoms[i], 1e-9);
    }
    // an object without a wall has no heights
    EXPECT_TRUE(TrelWall(nullptr).GetInterlockHeights(nullptr)->IsEmpty());
    (void)b;
}

// A toothing on one side only was held against an empty list of heights for
// the side without one, and an empty list fits anything: against a wall
// whose courses do not line up it read as a fitting toothing instead of
// "heights do not fit" (16). That side's heights are all its layers.
TEST_F(ConnectionRuleTest, OneSidedToothingMustFitTheOtherWallsCourses)
{
    struct Case
    {
        const char* Name;
        int Kind;           // the interlock rule applied
        double OtherCourse; // the course height of the passed wall
        bool Fits;
    };
    const Case cases[] = {
        {"first layer, courses in line", 4, 0.25, true},
        {"second layer, courses in line", 3, 0.25, true},
        {"first layer, courses out of line", 4, 0.33, false},
        {"second layer, courses out of line", 3, 0.33, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Walls.clear();
        // the stem starts on the bar's face, the bar runs past
        TWall* stem = Loose("S", 4, 0, 4, 4, 0.175);
        TWall* bar = Loose("B", 0, 0, 8, 0, 0.24);
        AddLayers(*stem, 10, 0.25);
        AddLayers(*bar, 8, c.OtherCourse);
        TrelConnectionContext context(stem, 0, bar, 0, 0, nullptr);
        ASSERT_TRUE(context.IsValid());
        auto rule = CreateConnectionRule(context.MeetingType, static_cast<uint8_t>(c.Kind));
        ASSERT_TRUE(rule);
        rule->Apply(context);
        // the toothing on the stem's side only, as a file may hold it
        bar->GetInterlocks()->Clear();
        TrelConnectedWalls walls(stem, bar, 0.0005);
        ASSERT_TRUE(walls.GetMeetingInterlock(0));
        ASSERT_FALSE(walls.GetMeetingInterlock(1));
        const uint8_t code = walls.DetectInterlockJoint();
        if (c.Fits)
            EXPECT_TRUE(code == 5 || code == 6) << int(code);
        else
            EXPECT_EQ(code, 16);
    }
}

TEST_F(ConnectionRuleTest, ContextRefusesAxesTooCloseToParallel)
{
    TWall* a = Loose("A", 0, 0, 4, 0, 0.24);
    TWall* b = Loose("B", 4, 0, 8, 0.01, 0.24);
    TrelConnectionContext context(a, 0, b, 0, 0, nullptr);
    EXPECT_EQ(context.DetectJoint(), 19);
    TWall* c = Loose("C", 4, 0, 4, 4, 0.24);
    TrelConnectionContext corner(a, 0, c, 0, 0, nullptr);
    // as drawn, A stops at B's inner face: A butts
    EXPECT_EQ(corner.DetectJoint(), 0);
}

// --- on a floor: the model's question and the memento of a removed joint ----------------

class FloorConnectionTest : public RelationsTest
{
protected:
    void SetUp() override
    {
        RelationsTest::SetUp();
        Floor = MakeFloor();
    }
    std::vector<TrelWallEndJoint*> EndJoints() const
    {
        std::vector<TrelWallEndJoint*> joints;
        for (TwObject* child : Floor->GetChildren().Items())
            if (auto* j = dynamic_cast<TrelWallEndJoint*>(child))
                joints.push_back(j);
        return joints;
    }
    TFloor* Floor = nullptr;
};

TEST_F(FloorConnectionTest, ModelAsksWhetherTwoObjectsAreJoined)
{
    TWall* a = AddWall(*Floor, "A", 0, 0, 4, 0, 0.24);
    TWall* b = AddWall(*Floor, "B", 4, 0, 4, 4, 0.24);
    TWall* c = AddWall(*Floor, "C", 10, 0, 14, 0, 0.24);
    EXPECT_TRUE(modSeams::AreConnected(*a, *b));
    EXPECT_TRUE(modSeams::AreConnected(*b, *a));
    EXPECT_FALSE(modSeams::AreConnected(*a, *c));
}

TEST_F(FloorConnectionTest, ReplacedWallTakesOverTheRemovedJointsKind)
{
    AddWall(*Floor, "A", 0, 0, 4, 0, 0.24);
    TWall* b = AddWall(*Floor, "B", 4, 0, 4, 4, 0.24);
    ASSERT_EQ(EndJoints().size(), 1u);
    EndJoints()[0]->SetJointCode(12);
    TrelRule::Evaluate(EndJoints()[0], nullptr);
    const int before = TrelConnectionMementoTable::Instance().Count();
    b->Delete();
    ASSERT_TRUE(EndJoints().empty());
    EXPECT_EQ(TrelConnectionMementoTable::Instance().Count(), before + 1);
    auto stored = TrelConnectionMementoTable::Instance().Find("A", "B");
    ASSERT_TRUE(stored);
    // a new wall of the same name at the same place gets the interlock back,
    // not the default butt joint
    TWall* again = AddWall(*Floor, "B", 4, 0, 4, 4, 0.24);
    ASSERT_EQ(EndJoints().size(), 1u);
    EXPECT_EQ(EndJoints()[0]->JointCode, 12);
    // a wall of another name gets the default
    again->Delete();
    ASSERT_TRUE(EndJoints().empty());
    AddWall(*Floor, "X", 4, 0, 4, 4, 0.24);
    ASSERT_EQ(EndJoints().size(), 1u);
    EXPECT_TRUE(EndJoints()[0]->JointCode == 9 || EndJoints()[0]->JointCode == 10);
}

} // namespace
} // namespace sy::test

namespace sy::test
{
namespace
{
// The floor's child list is read before the joint's own objects: the joint
// must not be refused for a check that cannot hold yet.
TEST_F(FloorConnectionTest, FloorWrittenWithItsJointReadsItBackAsChild)
{
    AddWall(*Floor, "A", 0, 0, 4, 0, 0.24);
    AddWall(*Floor, "B", 4, 0, 4, 4, 0.24);
    ASSERT_EQ(EndJoints().size(), 1u);
    TspMemoryStream out(0);
    {
        TspStreamWriter writer(out, &Hierarchy);
        Floor->WriteTree(writer);
        writer.Flush();
    }
    Bytes b;
    b.v = out.Memory()->Bytes();
    TRead read = Read(b);
    TFloor* floor = read.First<TFloor>();
    ASSERT_TRUE(floor);
    int joints = 0;
    for (TwObject* child : floor->GetChildren().Items())
        joints += dynamic_cast<TrelWallJoint*>(child) != nullptr;
    EXPECT_EQ(joints, 1);
    EXPECT_TRUE(read.All<TrelWallJoint>().empty()) << "no joint left without its floor";
}
} // namespace
} // namespace sy::test
