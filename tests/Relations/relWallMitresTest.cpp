#include "Relations/WallJoints/relWallMitres.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPoint2D.h"
#include "Model/modSeams.h"
#include "Relations/WallJoints/relWallJointKinds.h"
#include "Relations/relFloorRelations.h"
#include "Relations/relOptions.h"
#include "relPaintSupport.h"
#include "relTestSupport.h"
#include "syDisplayObjects.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dDimObjects.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dViewManager.h"

#include <cmath>
#include <numbers>

namespace sy::test
{
namespace
{

class WallMitreTest : public RelationsTest
{
protected:
    void SetUp() override
    {
        RelationsTest::SetUp();
        Floor = MakeFloor();
    }
    // The mitre at that end of the object, none when there is none.
    TrelWallMitre* MitreAt(TObject* object, int end)
    {
        TrelFloorRelations* relations = TrelFloorRelations::Of(Floor);
        TrelRule* rule = end == 0 ? relations->GetStartConnection(object) : relations->GetEndConnection(object);
        return dynamic_cast<TrelWallMitre*>(rule);
    }
    TFloor* Floor = nullptr;
};

// The angle between the axis and the cut, whichever way the cut line runs.
TEST_F(WallMitreTest, CutAngleIsIndependentOfTheLinesDirection)
{
    TWall* wall = AddWall(*Floor, "W", 0, 0, 4, 0, 0.24);
    struct Case
    {
        const char* Name;
        bool Left;
        double X1, Y1, X2, Y2;
        double Angle;
    };
    const Case cases[] = {
        {"left, square up", true, 0, 0, 0, 1, std::numbers::pi / 2},
        {"left, square down", true, 0, 1, 0, 0, std::numbers::pi / 2},
        {"right, square up", false, 4, 0, 4, 1, std::numbers::pi / 2},
        {"right, square down", false, 4, 1, 4, 0, std::numbers::pi / 2},
        {"right, 45 degrees forward", false, 4, 0, 5, 1, 3 * std::numbers::pi / 4},
        {"right, 45 degrees backward", false, 5, 1, 4, 0, 3 * std::numbers::pi / 4},
        {"left, 45 degrees", true, 0, 0, 1, 1, 3 * std::numbers::pi / 4},
        {"left, 45 degrees reversed", true, 1, 1, 0, 0, 3 * std::numbers::pi / 4},
        {"left, 135 degrees", true, 0, 0, -1, 1, std::numbers::pi / 4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TrelWallMitre> mitre;
        if (c.Left)
            mitre = wCreate<TrelLeftWallMitre>();
        else
            mitre = wCreate<TrelRightWallMitre>();
        mitre->SetCut(wall, TgeoLine2D(-1, c.X1, c.Y1, c.X2, c.Y2));
        EXPECT_NEAR(mitre->Angle, c.Angle, 1e-9);
        // the mitre line runs along the cut
        auto line = mitre->GetMitreLine();
        ASSERT_TRUE(line);
        EXPECT_TRUE(line->IsParallel(TgeoLine2D(-1, c.X1, c.Y1, c.X2, c.Y2), 1e-9));
    }
}

TEST_F(WallMitreTest, DefaultsPrioritiesAndDescription)
{
    TWall* wall = AddWall(*Floor, "W", 0, 0, 4, 0, 0.24);
    auto mitre = wCreate<TrelRightWallMitre>();
    EXPECT_NEAR(mitre->Angle, std::numbers::pi / 2, 1e-12);
    EXPECT_EQ(mitre->Side, 1);
    EXPECT_NEAR(mitre->Gap, TrelWallMitreOptions::Instance().GetJointGap(), 1e-12);
    EXPECT_EQ(mitre->DeliveryPriority, 0);
    EXPECT_EQ(mitre->GetRulePriority(), 110);
    mitre->SetDeliveryPriority(7);
    EXPECT_EQ(mitre->GetRulePriority(), 7);
    EXPECT_FALSE(mitre->Check());
    mitre->SetCut(wall, TgeoLine2D(-1, 4, 0, 4, 1));
    EXPECT_TRUE(mitre->Check());
    std::string text, wallText;
    mitre->GetDescription(text);
    wall->GetDescription(wallText);
    EXPECT_EQ(text, "Gehrung " + std::string(wall->GetShell()->GetSideFlag() ? "rechts" : "links") + " an " +
                        wallText);
}

// The model's mitre entry points reach the floor relations: the mitre
// replaces the end joint at that end and cuts the shell there.
TEST_F(WallMitreTest, ModelMitreCutsTheShellAndReplacesTheJoint)
{
    TWall* a = AddWall(*Floor, "A", 0, 0, 4, 0, 0.24);
    TWall* b = AddWall(*Floor, "B", 4, 0, 4, 4, 0.24);
    TrelFloorRelations* relations = TrelFloorRelations::Of(Floor);
    ASSERT_TRUE(dynamic_cast<TrelWallEndJoint*>(relations->GetEndConnection(a)));
    modSeams::SetWallMitre(*Floor, *a, TgeoLine2D(-1, 4.12, -0.12, 3.88, 0.12), false, 0, 0.0);
    TrelWallMitre* mitre = MitreAt(a, 1);
    ASSERT_TRUE(mitre);
    EXPECT_TRUE(mitre->IsSatisfied());
    EXPECT_NEAR(mitre->Angle, std::numbers::pi / 4, 1e-9);
    TgeoShell2D* shell = a->GetShell();
    EXPECT_EQ(shell->GetConnectionOwner(1), mitre);
    ASSERT_TRUE(shell->GetConnectionLine(1));
    EXPECT_TRUE(shell->GetConnectionLine(1)->IsParallel(TgeoLine2D(-1, 0, 0, 1, -1), 1e-9));
    EXPECT_NEAR(shell->GetEndOffset(), mitre->Gap, 1e-12);
    EXPECT_FALSE(dynamic_cast<TrelWallEndJoint*>(relations->GetEndConnection(b)));

    // deleting the mitre gives the square end back
    mitre->Delete();
    a->Regenerate();
    EXPECT_EQ(MitreAt(a, 1), nullptr);
}

// Angles within the minimum mitre angle of 0 or of pi would cut along the
// axis: no line, the shell keeps its end.
TEST_F(WallMitreTest, NearlyAxialAnglesCutNothing)
{
    TWall* wall = AddWall(*Floor, "W", 0, 0, 4, 0, 0.24);
    const double minimum = TrelWallMitreOptions::Instance().GetMinimumMitreAngle();
    struct Case
    {
        double Angle;
        bool Cuts;
    };
    for (const Case& c : {Case{std::numbers::pi / 2, true}, Case{minimum, false}, Case{minimum * 0.5, false},
                          Case{-minimum * 0.5, false}, Case{minimum * 1.5, true},
                          Case{std::numbers::pi - minimum * 0.5, false},
                          Case{std::numbers::pi - minimum * 1.5, true}, Case{NAN, false}})
    {
        SCOPED_TRACE(c.Angle);
        auto mitre = wCreate<TrelLeftWallMitre>();
        mitre->SetCut(wall, TgeoLine2D(-1, 0, 0, 0, 1));
        mitre->Angle = c.Angle;
        EXPECT_EQ(mitre->GetMitreLine() != nullptr, c.Cuts);
    }
}

TEST_F(WallMitreTest, MitrePointLiesOnTheChosenSideLine)
{
    TWall* wall = AddWall(*Floor, "W", 0, 0, 4, 0, 0.4);
    auto mitre = wCreate<TrelRightWallMitre>();
    mitre->SetCut(wall, TgeoLine2D(-1, 4, 0, 5, 1));
    TgeoShell2D* shell = wall->GetShell();
    for (int side : {0, 1, 2})
    {
        SCOPED_TRACE(side);
        mitre->Side = side;
        auto point = mitre->GetMitrePoint();
        auto reference = mitre->GetReferenceLine();
        ASSERT_TRUE(point && reference);
        EXPECT_TRUE(reference->ContainsPoint(*point, 1e-9));
        EXPECT_TRUE(shell->GetBaseEndLine().ContainsPoint(*point, 1e-9));
        auto line = mitre->GetMitreLine();
        ASSERT_TRUE(line);
        EXPECT_TRUE(line->ContainsPoint(*point, 1e-9));
        auto axis = mitre->GetAxisPoint();
        ASSERT_TRUE(axis);
        EXPECT_EQ(point->IsEqual(*axis, 1e-9), side == 1);
    }
    // a stored side outside the three lines has no line and no point
    mitre->Side = 3;
    EXPECT_EQ(mitre->GetReferenceLine(), nullptr);
    EXPECT_EQ(mitre->GetMitrePoint(), nullptr);
    EXPECT_EQ(mitre->GetMitreLine(), nullptr);
}

TEST_F(WallMitreTest, MirroringTwiceRestores)
{
    TWall* wall = AddWall(*Floor, "W", 0, 0, 4, 0, 0.24);
    auto mitre = wCreate<TrelLeftWallMitre>();
    mitre->SetCut(wall, TgeoLine2D(-1, 0, 0, 1, 1));
    const double angle = mitre->Angle;
    for (int side : {0, 1, 2})
    {
        mitre->Side = side;
        mitre->Mirror();
        EXPECT_NEAR(mitre->Angle, -angle, 1e-12);
        EXPECT_EQ(mitre->Side, 2 - side);
        mitre->Mirror();
        EXPECT_NEAR(mitre->Angle, angle, 1e-12);
        EXPECT_EQ(mitre->Side, side);
    }
}

TEST_F(WallMitreTest, LeftMitreConflictsAtTheStartOnly)
{
    TWall* a = AddWall(*Floor, "A", 0, 0, 4, 0, 0.24);
    AddWall(*Floor, "B", 0, 0, 0, 4, 0.24);
    TrelFloorRelations* relations = TrelFloorRelations::Of(Floor);
    auto* joint = dynamic_cast<TrelWallEndJoint*>(relations->GetStartConnection(a));
    ASSERT_TRUE(joint);
    auto left = wCreate<TrelLeftWallMitre>();
    left->SetCut(a, TgeoLine2D(-1, 0, 0, 1, 1));
    auto right = wCreate<TrelRightWallMitre>();
    right->SetCut(a, TgeoLine2D(-1, 4, 0, 5, 1));
    EXPECT_TRUE(left->ConflictsWith(joint));
    EXPECT_FALSE(right->ConflictsWith(joint));
    auto otherLeft = wCreate<TrelLeftWallMitre>();
    otherLeft->SetCut(a, TgeoLine2D(-1, 0, 0, 0, 1));
    EXPECT_TRUE(left->ConflictsWith(otherLeft.get()));
    EXPECT_FALSE(left->ConflictsWith(right.get()));
}

// --- conflicts with cross joints -----------------------------------------------------------

class MitreConflictTest : public WallMitreTest
{
protected:
    // The cross joints of the floor, in child order.
    static std::vector<TrelWallCrossJoint*> CrossJoints(TFloor& floor)
    {
        std::vector<TrelWallCrossJoint*> joints;
        for (TwObject* child : floor.GetChildren().Items())
            if (auto* j = dynamic_cast<TrelWallCrossJoint*>(child))
                joints.push_back(j);
        return joints;
    }
    static std::unique_ptr<TrelWallMitre> NewMitre(bool left)
    {
        if (left)
            return wCreate<TrelLeftWallMitre>();
        return wCreate<TrelRightWallMitre>();
    }
};

// A mitre put the other wall's whole outline into its cut-off zone whenever
// its mitre line ran through the axis point (the zone as a plan polygon
// crossed itself): walls far from the cut were unjoined.
TEST_F(MitreConflictTest, WallsFarFromTheCutNeverConflict)
{
    const double directions[] = {0, std::numbers::pi / 2, std::numbers::pi, 3 * std::numbers::pi / 2};
    const double angles[] = {std::numbers::pi / 6,     std::numbers::pi / 4,     std::numbers::pi / 3,
                             2 * std::numbers::pi / 3, 3 * std::numbers::pi / 4, 5 * std::numbers::pi / 6};
    int floorNo = 0;
    int checked = 0;
    for (const double direction : directions)
    {
        const double c = std::cos(direction), s = std::sin(direction);
        auto at = [c, s](double x, double y) {
            return std::pair<double, double>{x * c - y * s, x * s + y * c};
        };
        TFloor* floor = AddFloor("D" + std::to_string(floorNo++));
        // a 6 m bar with a stem butting into the middle of its upper face
        auto [b0x, b0y] = at(0, 0);
        auto [b1x, b1y] = at(6, 0);
        auto [s0x, s0y] = at(3, 0);
        auto [s1x, s1y] = at(3, 4);
        TWall* bar = AddWall(*floor, "Bar", b0x, b0y, b1x, b1y, 0.365);
        AddWall(*floor, "Stem", s0x, s0y, s1x, s1y, 0.175);
        std::vector<TrelWallCrossJoint*> joints = CrossJoints(*floor);
        ASSERT_EQ(joints.size(), 1u);
        ASSERT_TRUE(joints[0]->IsTShaped());
        for (const bool left : {true, false})
            for (const double angle : angles)
                for (const int side : {0, 1, 2})
                {
                    SCOPED_TRACE(::testing::Message()
                                 << "direction " << direction << (left ? " left" : " right") << " angle "
                                 << angle << " side " << side);
                    auto mitre = NewMitre(left);
                    const double ex = left ? 0 : 6;
                    auto [p0x, p0y] = at(ex, 0);
                    auto [p1x, p1y] = at(ex + std::cos(angle), std::sin(angle));
                    mitre->SetCut(bar, TgeoLine2D(-1, p0x, p0y, p1x, p1y));
                    mitre->Side = side;
                    ASSERT_TRUE(mitre->GetMitreLine());
                    EXPECT_FALSE(mitre->ConflictsWith(joints[0]));
                    ++checked;
                }
    }
    EXPECT_EQ(checked, 4 * 2 * 6 * 3);
}

// Where the other wall meets the cut-away part, the mitre and the joint
// conflict; the test takes the band between the other wall's faces, so a
// stem that stops short of the cut-away part by its gap is caught too.
TEST_F(MitreConflictTest, WallsInTheCutOffZoneConflict)
{
    // bar along x, 0.365 thick below y = 0 (its left face); a right mitre
    // through the end of its right face cuts the left face back to x = 5.5
    struct Case
    {
        const char* Name;
        double X0, Y0, X1, Y1, Thickness; // the other wall
        bool Conflicts;
    };
    const Case cases[] = {
        {"stem on the cut-away part", 5.7, 0, 5.7, 4, 0.175, true},
        {"stem across the start of the cut", 5.45, 0, 5.45, 4, 0.175, true},
        {"stem just before the cut", 5.3, 0, 5.3, 4, 0.175, false},
        {"stem in the middle", 3, 0, 3, 4, 0.175, false},
        {"crossing wall in the cut-off zone", 5.8, -2, 5.8, 2, 0.1, true},
        {"crossing wall far from the cut", 2, -2, 2, 2, 0.24, false},
    };
    int floorNo = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TFloor* floor = AddFloor("C" + std::to_string(floorNo++));
        TWall* bar = AddWall(*floor, "Bar", 0, 0, 6, 0, 0.365);
        AddWall(*floor, "Other", c.X0, c.Y0, c.X1, c.Y1, c.Thickness);
        std::vector<TrelWallCrossJoint*> joints = CrossJoints(*floor);
        ASSERT_EQ(joints.size(), 1u);
        auto mitre = wCreate<TrelRightWallMitre>();
        mitre->SetCut(bar, TgeoLine2D(-1, 6, -0.365, 5.5, 0));
        mitre->Side = 0;
        auto line = mitre->GetMitreLine();
        ASSERT_TRUE(line);
        ASSERT_TRUE(line->ContainsPoint(TgeoPoint2D(5.5, 0), 1e-9));
        EXPECT_EQ(mitre->ConflictsWith(joints[0]), c.Conflicts);
    }
}

// End to end: a mitre at the bar's end leaves the joints of a stem and of a
// crossing wall far from it alone, now and after a rebuild.
TEST_F(MitreConflictTest, AMitreKeepsTheJointsAwayFromItsCut)
{
    TWall* bar = AddWall(*Floor, "Bar", 0, 0, 6, 0, 0.365);
    AddWall(*Floor, "Stem", 2, 0, 2, 4, 0.175);
    AddWall(*Floor, "Cross", 4, -2, 4, 2, 0.24);
    ASSERT_EQ(CrossJoints(*Floor).size(), 2u);
    // 120 degrees to the axis, through the axis point of the bar's end
    SetRightWallMitre(*Floor, *bar, TgeoLine2D(-1, 6, -0.1825, 5.5, -0.1825 + 0.5 * std::sqrt(3.0)), 0);
    TrelWallMitre* mitre = MitreAt(bar, 1);
    ASSERT_TRUE(mitre);
    ASSERT_TRUE(mitre->IsSatisfied());
    for (TrelWallCrossJoint* j : CrossJoints(*Floor))
    {
        SCOPED_TRACE(j->IsTShaped() ? "tee" : "cross");
        EXPECT_TRUE(j->IsSatisfied());
        EXPECT_FALSE(j->IsBlocked(j->JointCode));
        EXPECT_FALSE(mitre->ConflictsWith(j));
        if (j->IsTShaped())
        {
            j->SetJointCode(5);
            EXPECT_EQ(j->JointCode, 5);
        }
    }
    TrelFloorRelations::Of(Floor)->Rebuild();
    std::vector<TrelWallCrossJoint*> after = CrossJoints(*Floor);
    ASSERT_EQ(after.size(), 2u);
    for (TrelWallCrossJoint* j : after)
        EXPECT_TRUE(j->IsSatisfied());
    ASSERT_TRUE(MitreAt(bar, 1));
    EXPECT_TRUE(MitreAt(bar, 1)->IsSatisfied());
}

// --- records --------------------------------------------------------------------------------

// wObj 1, wVis 2, ELEMENT 3, REL_RULE 4, REL_WALL_MITRE 5, left or right 6.
Bytes MitreRecord(uint32_t id, const char* tag, int minor, const Bytes& data)
{
    Bytes b;
    b.ClassBlock(id, 6, 1, 0, tag);
    b.DataBlock(id, 0x10000001, 4, 1, 1, Bytes().I32(0).I32(0));
    b.DataBlock(id, 0x10000003, 5, 1, minor, data);
    return b;
}

TEST_F(WallMitreTest, RecordReadsGapFromMinorOneOn)
{
    struct Case
    {
        const char* Name;
        const char* Tag;
        int Minor;
        Bytes Data;
        double Angle, Gap;
        int Side;
    };
    const Case cases[] = {
        {"right, minor 1", "REL_RIGHTWALL_MITRE", 1, Bytes().F64(1.0).I32(2).F64(0.004), 1.0, 0.004, 2},
        {"left, minor 1", "REL_LEFTWALL_MITRE", 1, Bytes().F64(2.0).I32(0).F64(0.01), 2.0, 0.01, 0},
        {"minor 0 has no gap", "REL_LEFTWALL_MITRE", 0, Bytes().F64(1.5).I32(1), 1.5, 0.0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TRead read = Read(MitreRecord(5, c.Tag, c.Minor, c.Data));
        auto* mitre = read.First<TrelWallMitre>();
        ASSERT_TRUE(mitre);
        EXPECT_DOUBLE_EQ(mitre->Angle, c.Angle);
        EXPECT_DOUBLE_EQ(mitre->Gap, c.Gap);
        EXPECT_EQ(mitre->Side, c.Side);
        EXPECT_EQ(std::string(c.Tag) == "REL_LEFTWALL_MITRE", dynamic_cast<TrelLeftWallMitre*>(mitre) != nullptr);
        Bytes again;
        again.v = Written({mitre});
        TRead back = Read(again);
        ASSERT_TRUE(back.First<TrelWallMitre>());
        EXPECT_DOUBLE_EQ(back.First<TrelWallMitre>()->Gap, c.Gap);
        EXPECT_EQ(back.First<TrelWallMitre>()->Side, c.Side);
    }
}

// A bad field rejected the whole record: the mitre kept its defaults and cut
// the end square, shortening the wall by the default gap. Only the bad
// field is replaced, by a value that cuts nothing.
TEST_F(WallMitreTest, HostileFieldsAreReplacedOneByOne)
{
    struct Case
    {
        const char* Name;
        Bytes Data;
        double Angle;
        int Side;
        double Gap;
        bool Cuts; // on a wall, the mitre has a line
    };
    const Case cases[] = {
        {"side beyond the lines", Bytes().F64(1.0).I32(3).F64(0.004), 1.0, 3, 0.004, false},
        {"negative side", Bytes().F64(1.0).I32(-1).F64(0.004), 1.0, -1, 0.004, false},
        {"angle no number", Bytes().F64(NAN).I32(2).F64(0.004), 0.0, 2, 0.004, false},
        {"angle infinite", Bytes().F64(-INFINITY).I32(0).F64(0.004), 0.0, 0, 0.004, false},
        {"gap infinite", Bytes().F64(1.0).I32(1).F64(INFINITY), 1.0, 1, 0.0, true},
        {"gap no number", Bytes().F64(2.0).I32(0).F64(NAN), 2.0, 0, 0.0, true},
        // a gap of metres shortened a 4 m wall to 1.08 m, or lengthened it to kilometres
        {"gap longer than the wall", Bytes().F64(1.0).I32(1).F64(5.0), 1.0, 1, 0.0, true},
        {"gap of kilometres the other way", Bytes().F64(1.0).I32(1).F64(-1e6), 1.0, 1, 0.0, true},
        {"widest gap taken", Bytes().F64(1.0).I32(1).F64(-1.0), 1.0, 1, -1.0, true},
    };
    TWall* wall = AddWall(*Floor, "W", 0, 0, 4, 0, 0.24);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TRead read = Read(MitreRecord(7, "REL_LEFTWALL_MITRE", 1, c.Data));
        auto* mitre = read.First<TrelWallMitre>();
        ASSERT_TRUE(mitre);
        EXPECT_DOUBLE_EQ(mitre->Angle, c.Angle);
        EXPECT_EQ(mitre->Side, c.Side);
        EXPECT_DOUBLE_EQ(mitre->Gap, c.Gap);
        mitre->AddObject(wall);
        EXPECT_EQ(mitre->GetMitreLine() != nullptr, c.Cuts);
    }
    // a block that ends early is refused whole and changes nothing
    TRead shortRead = Read(MitreRecord(8, "REL_RIGHTWALL_MITRE", 1, Bytes().F64(1.0).I32(1)));
    for (TrelWallMitre* m : shortRead.All<TrelWallMitre>())
    {
        EXPECT_TRUE(std::isfinite(m->Angle));
        EXPECT_TRUE(std::isfinite(m->Gap));
        EXPECT_NE(m->Angle, 1.0);
    }
}

// --- painter --------------------------------------------------------------------------------

class MitrePainterTest : public WallMitreTest, protected TRecordedPainting
{
protected:
    void SetUp() override
    {
        WallMitreTest::SetUp();
        RegisterV2d();
        Wall = AddWall(*Floor, "W", 0, 0, 4, 0, 0.24);
        modSeams::SetWallMitre(*Floor, *Wall, TgeoLine2D(-1, 4.12, -0.12, 3.88, 0.12), false, 0, 0.0);
        Mitre = MitreAt(Wall, 1);
    }
    void TearDown() override
    {
        ReleasePainting();
        WallMitreTest::TearDown();
    }
    std::vector<Tv2dObject*> Paint(int32_t deviceKind)
    {
        TrelWallMitrePainter painter(TrelRightWallMitre::StaticClass());
        return PaintWith(painter, Mitre, deviceKind);
    }
    template <class T> static int CountOf(const std::vector<Tv2dObject*>& objects)
    {
        return static_cast<int>(OfKind<T>(objects).size());
    }
    TWall* Wall = nullptr;
    TrelWallMitre* Mitre = nullptr;
};

TEST_F(MitrePainterTest, DecorationsOnlyOnScreenWhileSelected)
{
    ASSERT_TRUE(Mitre);
    EXPECT_TRUE(Paint(dkScreen).empty());
    Wall->Select();
    EXPECT_TRUE(Paint(dkPrinter).empty());
    EXPECT_TRUE(Paint(dkPreview).empty());
    std::vector<Tv2dObject*> shown = Paint(dkScreen);
    EXPECT_EQ(CountOf<Tv2dAngleArc>(shown), 2);
    // the reference line and the mitre line (arcs are no plain lines)
    int lines = 0;
    for (Tv2dObject* o : shown)
        if (auto* l = dynamic_cast<Tv2dLine*>(o); l && !dynamic_cast<Tv2dAngleArc*>(o))
            ++lines;
    EXPECT_EQ(lines, 2);
    // on the axis one grip only
    EXPECT_EQ(CountOf<Tv2DPoint>(shown), 1);
    for (Tv2dObject* o : shown)
        if (auto* arc = dynamic_cast<Tv2dAngleArc*>(o))
        {
            EXPECT_NE(arc->AngleText().find("\xC2\xB0"), std::string::npos);
        }
    // off the axis a second, not pickable point marks the mitre point
    Mitre->Side = 0;
    EXPECT_EQ(CountOf<Tv2DPoint>(Paint(dkScreen)), 2);
}

} // namespace
} // namespace sy::test
