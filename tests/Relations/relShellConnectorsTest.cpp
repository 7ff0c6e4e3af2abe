#include "Relations/Connectors/relShellConnectors.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Relations/Connectors/relShellJoins.h"
#include "relTestSupport.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dViewManager.h"

#include <array>
#include <cmath>

namespace sy::test
{
namespace
{

constexpr double kT = 0.3;

// Walls of their own, on no floor: nothing joins them but the connectors.
// Their thickness lies to the right of their direction.
class ShellConnectorTest : public RelationsTest
{
protected:
    TWall& Wall(double x0, double y0, double x1, double y1)
    {
        auto wall = wCreate<TWall>();
        wall->GetPosition().SetThickness(kT);
        wall->GetPosition().SetBasePoint(0, x0, y0);
        wall->GetPosition().SetBasePoint(1, x1, y1);
        wall->RebuildShell();
        wall->GetShell()->SetHeight(2.5);
        Walls.push_back(std::move(wall));
        return *Walls.back();
    }
    void SetUp() override
    {
        RelationsTest::SetUp();
        OwnerRule = wCreate<TTestRule>();
        Owner = OwnerRule.get();
    }
    void TearDown() override
    {
        Walls.clear();
        OwnerRule.reset();
        RelationsTest::TearDown();
    }
    std::vector<std::unique_ptr<TWall>> Walls;
    // the rule on whose behalf lines and interlocks are made (a registered
    // object: the connection holds it weakly)
    std::unique_ptr<TTestRule> OwnerRule;
    TObject* Owner = nullptr;
};

// A connector that is only the base: kind 19, priority 0.
class TPlainConnector : public TrelShellConnector
{
public:
    void Apply(TrelShellConnection&, int, const TrelConnectionOffsets&) const override {}
};

TEST_F(ShellConnectorTest, RegistryTriesMidAxisThenInterlocksThenButtJointsInRegistrationOrder)
{
    TrelShellConnectors& connectors = TrelShellConnectors::Instance();
    ASSERT_EQ(connectors.Count(), 7) << "registered with the relations, once";
    RegisterShellConnectors();
    ASSERT_EQ(connectors.Count(), 7) << "a second start adds nothing";
    const std::array<int, 7> kinds{2, 3, 4, 0, 17, 1, 18};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(connectors.GetItem(i)->GetKind(), kinds[size_t(i)]) << i;
    EXPECT_EQ(connectors.GetItem(7), nullptr);
    EXPECT_EQ(connectors.GetItem(-1), nullptr);

    // equal priorities keep the order they came in, before any higher one
    TrelShellConnectors own;
    own.Register(std::make_unique<TrelTorpid10Connector>());
    own.Register(std::make_unique<TrelTorpid01Connector>());
    own.Register(std::make_unique<TPlainConnector>());
    own.Register(nullptr);
    ASSERT_EQ(own.Count(), 3);
    EXPECT_EQ(own.GetItem(0)->GetKind(), 19);
    EXPECT_EQ(own.GetItem(1)->GetKind(), 1);
    EXPECT_EQ(own.GetItem(2)->GetKind(), 0);
}

TEST_F(ShellConnectorTest, OffsetsApplyAtTheEndsEachConnectorWorksOn)
{
    TrelTorpid01Connector t01;
    TrelTorpid10Connector t10;
    TrelTorpid0Connector t0;
    TrelTorpid1Connector t1;
    TrelInterlock01Connector i01;
    TrelInterlock10Connector i10;
    TrelMidAxisConnector mid;
    TPlainConnector plain;
    struct Case
    {
        const TrelShellConnector* Connector;
        uint8_t Type;
        int Which;
        std::array<bool, 4> Expected; // first start, first end, second start, second end
    };
    const Case cases[] = {
        {&t0, 4, 3, {false, false, false, false}},  // a single butt joint works on end meetings only
        {&t0, 2, 3, {false, true, false, false}},   // the first side's end
        {&t1, 2, 3, {false, false, true, false}},   // the second side's start
        {&i01, 8, 3, {true, true, true, true}},     // a crossing: both sides passed
        {&i01, 8, 1, {true, true, false, false}},   // only the side asked for
        {&t01, 3, 3, {false, true, false, false}},  // kind 0: the first side only
        {&t10, 0, 3, {false, false, true, false}},  // kind 1: the second side only
        {&t01, 6, 3, {true, true, false, false}},   // the first passed at a tee
        {&mid, 1, 3, {true, false, false, true}},   // start of the first, end of the second
        {&mid, 5, 3, {false, false, false, false}}, // no mitre at a tee
        {&i10, 4, 2, {false, false, true, true}},   // the second passed
        {&i10, 9, 3, {false, false, false, false}}, // no meeting
        {&i10, 2, 0, {false, false, false, false}}, // no side named
        {&i10, 2, 4, {false, false, false, false}},
        {&plain, 0, 3, {false, false, false, false}}, // kind 19 works on nothing
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("kind " + std::to_string(c.Connector->GetKind()) + " type " + std::to_string(c.Type) +
                     " which " + std::to_string(c.Which));
        TrelConnectionOffsets offsets;
        offsets.Offset = {0.1, 0.2, 0.3, 0.4};
        offsets.Apply = {true, true, true, true};
        c.Connector->ResolveOffsets(offsets, c.Type, c.Which);
        EXPECT_EQ(offsets.Apply, c.Expected);
        EXPECT_EQ(offsets.Offset, (std::array<double, 4>{0, 0, 0, 0})) << "resolving starts from nothing";
    }

    TrelConnectionOffsets values;
    values.Offset = {0.01, 0.02, 0.03, 0.04};
    values.Apply = {true, false, true, true};
    EXPECT_DOUBLE_EQ(values.SideValue(0, 0), 0.01);
    EXPECT_DOUBLE_EQ(values.SideValue(0, 1), 0) << "an offset without its flag is none";
    EXPECT_DOUBLE_EQ(values.SideValue(1, 2), 0.04) << "a passed side takes the greater";
    EXPECT_DOUBLE_EQ(values.Value(7), 0);

    EXPECT_FALSE(mid.IsApplicable(2, 4));
    EXPECT_TRUE(mid.IsApplicable(2, 3));
    EXPECT_TRUE(t01.IsApplicable(0, 8));
    EXPECT_FALSE(t01.IsApplicable(0, 9));
    EXPECT_FALSE(t01.IsApplicable(1, 8));
}

TEST_F(ShellConnectorTest, ConnectionTellsHowTheSidesMeet)
{
    TWall& a = Wall(0, 0, 4, 0);
    TWall& corner = Wall(4, 0, 4, 3);
    TWall& stem = Wall(2, 0, 2, 3);
    TWall& far = Wall(20, 20, 24, 20);
    struct Case
    {
        TWall *First, *Second;
        uint8_t Type;
        int End0, End1;
        bool Ends0, Ends1, Passed0, Passed1;
    };
    const Case cases[] = {
        {&a, &corner, 2, 1, 0, true, true, false, false}, // end on start
        {&corner, &a, 1, 0, 1, true, true, false, false}, // the other way round
        {&stem, &a, 4, 0, 2, true, false, false, true},   // a tee: the stem's start on the face
        {&a, &stem, 6, 2, 0, false, true, true, false},   // the same tee from the passed side
        {&a, &far, 9, -1, -1, true, false, false, false}, // apart
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE("type " + std::to_string(c.Type));
        TrelShellConnection connection(false);
        EXPECT_EQ(connection.Connect(Owner, c.First, c.Second), c.Type);
        EXPECT_EQ(connection.GetEndIndex(0), c.End0);
        EXPECT_EQ(connection.GetEndIndex(1), c.End1);
        EXPECT_EQ(connection.EndsAtMeeting(1), c.Ends1);
        EXPECT_EQ(connection.IsPassed(0), c.Passed0);
        EXPECT_EQ(connection.IsPassed(1), c.Passed1);
        EXPECT_EQ(connection.IsValid(), c.Type != 9);
        EXPECT_EQ(connection.IsEndMeeting(), c.Type < 4);
        EXPECT_EQ(connection.GetShell(0), c.First->GetShell()) << "the objects' own shells";
        EXPECT_EQ(connection.GetOwner(), Owner);
        if (c.Type != 9)
        {
            EXPECT_EQ(connection.EndsAtMeeting(0), c.Ends0);
        }
        auto copy = connection.Clone();
        EXPECT_EQ(copy->GetMeetingType(), c.Type == 9 ? 9 : c.Type) << "a clone connects the same objects";
    }
    // a freed wall leaves the connection without it
    TrelShellConnection connection(true);
    connection.Connect(Owner, &a, &corner);
    EXPECT_NE(connection.GetShell(0), a.GetShell()) << "copies";
    connection.Clear();
    EXPECT_EQ(connection.GetWall(0), nullptr);
    EXPECT_FALSE(connection.IsValid());
}

// The first side passed at a tee: it gets a cut-only inner interlock where
// the stem comes in, and the stem runs through to its far face.
TEST_F(ShellConnectorTest, ButtJointAtATeeCutsThePassedSideAndJoinsTheStem)
{
    TWall& passed = Wall(0, 0, 4, 0);
    TWall& stem = Wall(2, 0, 2, 3);
    TrelShellConnection connection(false);
    ASSERT_EQ(connection.Connect(Owner, &passed, &stem), 6);
    TrelTorpid01Connector connector;
    TrelConnectionOffsets offsets;
    connector.ResolveOffsets(offsets, 6, 3);
    offsets.Offset = {0.01, 0.01, 0, 0};
    connector.Apply(connection, 3, offsets);
    TgeoInterlockList2D* cuts = passed.GetInterlocks();
    ASSERT_EQ(cuts->Count(), 1);
    EXPECT_EQ(cuts->GetInterlock(0)->Mode, -1);
    EXPECT_TRUE(cuts->GetInterlock(0)->IsInner());
    const TgeoStraightLine2D* line = stem.GetShell()->GetConnectionLine(0);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(stem.GetShell()->GetConnectionOwner(0), Owner);
    // the passed wall lies below y = 0: its far face from the stem is y = -0.3
    EXPECT_NEAR(line->P1.Y, -kT, 1e-9);
    EXPECT_NEAR(line->P2.Y, -kT, 1e-9);
    EXPECT_EQ(stem.GetInterlocks()->Count(), 0);
}

// Butt joint at an L: the first stops at the second's near face with its
// gap and records the connection; the second runs through to the first's far
// face. On copies the walls keep their shells and their end connections.
TEST_F(ShellConnectorTest, ButtJointAtACornerMarksTheStoppingEndUnlessOnCopies)
{
    // both end at (4, 0); the second lies left of x = 4, the first below y = 0
    TWall& a = Wall(0, 0, 4, 0);
    TWall& b = Wall(4, 3, 4, 0);
    for (bool copies : {true, false})
    {
        SCOPED_TRACE(copies ? "copies" : "own shells");
        TrelShellConnection connection(copies);
        connection.EndConnectionKind = 3;
        ASSERT_EQ(connection.Connect(Owner, &a, &b), 3);
        TrelTorpid01Connector connector;
        TrelConnectionOffsets offsets;
        connector.ResolveOffsets(offsets, 3, 3);
        offsets.Offset = {0, 0.003, 0, 0};
        connector.Apply(connection, 3, offsets);
        TgeoShell2D* first = connection.GetShell(0);
        TgeoShell2D* second = connection.GetShell(1);
        ASSERT_NE(first->GetConnectionLine(1), nullptr);
        EXPECT_NEAR(first->GetConnectionLine(1)->P1.X, 4 - kT, 1e-9) << "the near face of the second";
        EXPECT_NEAR(first->GetEndOffset(), 0.003, 1e-12);
        ASSERT_NE(second->GetConnectionLine(1), nullptr);
        EXPECT_NEAR(second->GetConnectionLine(1)->P1.Y, -kT, 1e-9) << "the far face of the first";
        EXPECT_EQ(second->GetEndOffset(), 0);
        if (copies)
        {
            EXPECT_EQ(a.GetShell()->GetConnectionLine(1), nullptr);
            EXPECT_EQ(b.GetShell()->GetConnectionLine(1), nullptr);
            EXPECT_EQ(a.GetEndConnection(1), nullptr);
            EXPECT_EQ(a.GetEndKind(1), 0);
        }
        else
        {
            EXPECT_EQ(a.GetShell(), first);
            EXPECT_EQ(a.GetEndConnection(1), Owner);
            EXPECT_EQ(a.GetEndKind(1), 3);
            EXPECT_EQ(b.GetEndConnection(1), Owner) << "cleared, with the owner";
            EXPECT_EQ(b.GetEndKind(1), 0);
        }
    }
}

TEST_F(ShellConnectorTest, InterlocksAlternateTheLayersOfTheTwoSides)
{
    struct Case
    {
        bool Reversed;
        int FirstMode, SecondMode;
    };
    for (Case c : {Case{false, 1, 0}, Case{true, 0, 1}})
    {
        SCOPED_TRACE(c.Reversed ? "10" : "01");
        Walls.clear();
        TWall& a = Wall(0, 0, 4, 0);
        TWall& b = Wall(4, 0, 4, 3);
        TrelShellConnection connection(false);
        ASSERT_EQ(connection.Connect(Owner, &a, &b), 2);
        TrelInterlock01Connector i01;
        TrelInterlock10Connector i10;
        const TrelShellConnector& connector = c.Reversed ? static_cast<const TrelShellConnector&>(i10) : i01;
        TrelConnectionOffsets offsets;
        connector.ResolveOffsets(offsets, 2, 3);
        connector.Apply(connection, 3, offsets);
        ASSERT_EQ(a.GetInterlocks()->Count(), 1);
        ASSERT_EQ(b.GetInterlocks()->Count(), 1);
        EXPECT_TRUE(a.GetInterlocks()->GetInterlock(0)->IsEnd());
        EXPECT_TRUE(b.GetInterlocks()->GetInterlock(0)->IsStart());
        EXPECT_EQ(a.GetInterlocks()->GetInterlock(0)->Mode, c.FirstMode);
        EXPECT_EQ(b.GetInterlocks()->GetInterlock(0)->Mode, c.SecondMode);
        EXPECT_EQ(a.GetInterlocks()->GetInterlock(0)->Owner, Owner);
    }
}

// The mid-axis joint cuts both walls on the diagonal of their crossing area
// through the inner and the outer corner.
TEST_F(ShellConnectorTest, MidAxisCutsBothOnTheDiagonal)
{
    TWall& a = Wall(0, 0, 4, 0);
    TWall& b = Wall(4, 0, 4, 3);
    TrelShellConnection connection(false);
    ASSERT_EQ(connection.Connect(Owner, &a, &b), 2);
    auto diagonal = TrelMidAxisConnector::GetMitreLine(connection);
    ASSERT_NE(diagonal, nullptr);
    EXPECT_TRUE(diagonal->ContainsXY(4, 0, 1e-9));
    EXPECT_TRUE(diagonal->ContainsXY(4 + kT, -kT, 1e-9));
    TrelMidAxisConnector connector;
    EXPECT_TRUE(connector.CanConnect(connection));
    TrelConnectionOffsets offsets;
    connector.ResolveOffsets(offsets, 2, 3);
    offsets.Offset = {0, 0.002, 0.002, 0};
    connector.Apply(connection, 3, offsets);
    ASSERT_NE(a.GetShell()->GetConnectionLine(1), nullptr);
    ASSERT_NE(b.GetShell()->GetConnectionLine(0), nullptr);
    EXPECT_TRUE(a.GetShell()->GetConnectionLine(1)->ContainsXY(4 + kT, -kT, 1e-9));
    EXPECT_NEAR(a.GetShell()->GetEndOffset(), 0.002, 1e-12);
    EXPECT_NEAR(b.GetShell()->GetStartOffset(), 0.002, 1e-12);

    // a tee has no diagonal and no mitre
    TWall& stem = Wall(2, 0, 2, 3);
    TrelShellConnection tee(false);
    ASSERT_EQ(tee.Connect(Owner, &stem, &a), 4);
    EXPECT_EQ(TrelMidAxisConnector::GetMitreLine(tee), nullptr);
    EXPECT_FALSE(connector.CanConnect(tee));
}

// Every corner of two walls, whichever ends meet: the diagonal of their
// crossing square, the same for the connector and for the walls' shells.
TEST_F(ShellConnectorTest, TheMidAxisDiagonalCrossesTheCornerAtEveryPairOfEnds)
{
    const double corners[][8] = {{0, 0, 4, 0, 4, 0, 4, 3},
                                 {4, 0, 0, 0, 4, 0, 4, 3},
                                 {0, 0, 4, 0, 4, 3, 4, 0},
                                 {4, 0, 0, 0, 4, 3, 4, 0}};
    for (const auto& c : corners)
    {
        SCOPED_TRACE(testing::Message() << c[0] << "," << c[1] << " " << c[4] << "," << c[5]);
        TWall& a = Wall(c[0], c[1], c[2], c[3]);
        TWall& b = Wall(c[4], c[5], c[6], c[7]);
        TrelShellConnection connection(false);
        ASSERT_LT(connection.Connect(Owner, &a, &b), 4);
        auto diagonal = MidAxisDiagonal(*a.GetShell(), *b.GetShell(), connection.ApproachDistance, 1e-6);
        ASSERT_NE(diagonal, nullptr);
        EXPECT_NEAR(diagonal->P1.DistanceTo(diagonal->P2), kT * std::sqrt(2.0), 1e-9);
        // a diagonal of the square of side kT with a corner at the walls' meeting
        const double mx = (diagonal->P1.X + diagonal->P2.X) / 2, my = (diagonal->P1.Y + diagonal->P2.Y) / 2;
        EXPECT_NEAR(std::hypot(mx - 4, my), kT / std::sqrt(2.0), 1e-9);
        auto mitre = TrelMidAxisConnector::GetMitreLine(connection);
        ASSERT_NE(mitre, nullptr);
        EXPECT_TRUE(mitre->P1.IsEqualPoint(diagonal->P1, 0) && mitre->P2.IsEqualPoint(diagonal->P2, 0));
        // the shells' ends go to it, moved back by their offsets
        ConnectEndTo(*a.GetShell(), c[2] == 4, diagonal.get(), Owner, 0.002);
        const int end = c[2] == 4 ? 1 : 0;
        ASSERT_NE(a.GetShell()->GetConnectionLine(end), nullptr);
        EXPECT_EQ(a.GetShell()->GetConnectionOwner(end), Owner);
        EXPECT_EQ(end == 1 ? a.GetShell()->GetEndOffset() : a.GetShell()->GetStartOffset(), 0.002);
    }
}

TEST_F(ShellConnectorTest, ConnectionAreasLieAtTheJoint)
{
    TWall& a = Wall(0, 0, 4, 0);
    TWall& b = Wall(4, 0, 4, 3);
    TrelShellConnection connection(false);
    ASSERT_EQ(connection.Connect(Owner, &a, &b), 2);
    auto bounds = [](const TgeoPolygon2D& p)
    {
        TgeoBoundingBox2D box;
        box.IncludePolygon(p);
        return box;
    };
    // the corner square where the two shells' faces cross
    TrelInterlock01Connector interlock;
    auto crossing = interlock.GetConnectionArea(connection);
    ASSERT_NE(crossing, nullptr);
    TgeoBoundingBox2D c = bounds(*crossing);
    EXPECT_NEAR(c.MinX, 4, 1e-9);
    EXPECT_NEAR(c.MaxX, 4 + kT, 1e-9);
    EXPECT_NEAR(c.MinY, -kT, 1e-9);
    EXPECT_NEAR(c.MaxY, 0, 1e-9);
    TrelMidAxisConnector mid;
    auto base = mid.GetConnectionArea(connection);
    ASSERT_NE(base, nullptr);
    EXPECT_NEAR(std::fabs(base->GetArea()), kT * kT, 1e-9) << "the square cut to the crossing area";
    // the butt joint's area lies at the stopping end, inside the square
    TrelTorpid01Connector butt;
    auto area = butt.GetConnectionArea(connection);
    ASSERT_NE(area, nullptr);
    TgeoBoundingBox2D b01 = bounds(*area);
    EXPECT_GE(b01.MinX, 4 - 1e-9);
    EXPECT_LE(b01.MaxY, 1e-9);
    // grips: the first's mid line on its end line
    std::vector<TgeoPoint2D> grips = butt.GetGripPoints(connection);
    ASSERT_EQ(grips.size(), 1u);
    EXPECT_NEAR(grips[0].X, 4, 1e-9);
    EXPECT_NEAR(grips[0].Y, -kT / 2, 1e-9);
    // nothing without a meeting
    TWall& far = Wall(20, 20, 24, 20);
    TrelShellConnection apart(false);
    apart.Connect(Owner, &a, &far);
    EXPECT_EQ(mid.GetConnectionArea(apart), nullptr);
    EXPECT_TRUE(mid.GetGripPoints(apart).empty());
}

// Painting shows the joint worked into copies, inside the connection area,
// and the grips; the walls keep their shells, interlocks and end
// connections.
TEST_F(ShellConnectorTest, PaintingShowsTheJointWithoutChangingTheWalls)
{
    RegisterV2d();
    TWall& a = Wall(0, 0, 4, 0);
    TWall& b = Wall(4, 3, 4, 0);
    TrelShellConnection connection(false);
    ASSERT_EQ(connection.Connect(Owner, &a, &b), 3);
    Tv2dRecordingCanvas device(dkScreen, 1000, 1000);
    Tv2dCanvas canvas(device, dkScreen);
    canvas.SetViewport({0, 0, 1000, 1000});
    std::unique_ptr<Tv2dViewManager> manager = Tv2dViewManager::CreateForScreen(canvas);
    TrelTorpid01Connector butt;
    TrelInterlock01Connector interlock;
    TrelConnectionOffsets offsets;
    butt.ResolveOffsets(offsets, 3, 3);
    butt.PaintConnectionArea(connection, offsets, Owner, *manager);
    interlock.PaintConnectionArea(connection, offsets, Owner, *manager);
    butt.PaintGrips(connection, *manager, Owner);
    Tv2dGroup* group = manager->Groups.Find(Owner);
    ASSERT_NE(group, nullptr);
    int outlines = 0, grips = 0;
    auto area = butt.GetConnectionArea(connection);
    ASSERT_NE(area, nullptr);
    TgeoBoundingBox2D inside;
    inside.IncludePolygon(*area);
    for (auto& node : group->Objects)
        if (auto* line = dynamic_cast<Tv2dPolyline*>(node->GetObject()))
        {
            ++outlines;
            EXPECT_FALSE(line->Pickable);
            TgeoBoundingBox2D box;
            line->AddBounds(box, &canvas);
            EXPECT_GE(box.MinX, inside.MinX - 1e-6);
            EXPECT_LE(box.MaxX, inside.MaxX + 1e-6);
            EXPECT_GE(box.MinY, inside.MinY - 1e-6);
            EXPECT_LE(box.MaxY, inside.MaxY + 1e-6);
        }
    for (auto& node : group->Handles)
        grips += dynamic_cast<Tv2DPoint*>(node->GetObject()) != nullptr;
    for (auto& node : group->Objects)
        grips += dynamic_cast<Tv2DPoint*>(node->GetObject()) != nullptr;
    EXPECT_GE(outlines, 2) << "both walls' pieces in the area, for either joint";
    EXPECT_EQ(grips, 1);
    for (TWall* w : {&a, &b})
    {
        EXPECT_EQ(w->GetShell()->GetConnectionLine(0), nullptr);
        EXPECT_EQ(w->GetShell()->GetConnectionLine(1), nullptr);
        EXPECT_EQ(w->GetInterlocks()->Count(), 0);
        EXPECT_EQ(w->GetEndConnection(1), nullptr);
    }
    manager.reset();
}

} // namespace
} // namespace sy::test
