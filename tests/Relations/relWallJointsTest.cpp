#include "Framework/UpdateManager.h"
#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoTrapecid2D.h"
#include "Persistence/spRefManager.h"
#include "Relations/Connectors/relConnectedPairs.h"
#include "Relations/WallJoints/relWallJointCodes.h"
#include "Relations/WallJoints/relWallJointKinds.h"
#include "Relations/WallJoints/relWallJointRecipes.h"
#include "Relations/relFloorRelations.h"
#include "Relations/relOptions.h"
#include "relTestSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>

namespace sy::test
{
namespace
{

class JointTest : public RelationsTest
{
protected:
    void SetUp() override
    {
        RelationsTest::SetUp();
        Floor = MakeFloor();
    }
    // The joints of the floor, in child order.
    template <class J> std::vector<J*> Joints() const
    {
        std::vector<J*> joints;
        for (TwObject* child : Floor->GetChildren().Items())
            if (auto* j = dynamic_cast<J*>(child))
                joints.push_back(j);
        return joints;
    }
    static TgeoShell2D& ShellOfWall(TWall* w) { return *w->GetShell(); }
    static void SetCombo(const char* key, int index)
    {
        static_cast<ToptCustomComboEntry*>(TrelWallJointOptions::Instance().FindEntry(key))->SetItemIndex(index);
    }
    static void SetGapMode(int index) { SetCombo("GapSettingMode", index); }

    TFloor* Floor = nullptr;
};

// An L corner: A along x from the origin, B up from A's end.
TEST_F(JointTest, CornerGetsOneEndJointWithTheDefaultButtJoint)
{
    TWall* a = AddWall(*Floor, "A", 0, 0, 4, 0, 0.24);
    TWall* b = AddWall(*Floor, "B", 4, 0, 4, 4, 0.24);
    auto joints = Joints<TrelWallEndJoint>();
    ASSERT_EQ(joints.size(), 1u);
    TrelWallEndJoint* j = joints[0];
    EXPECT_TRUE(j->IsSatisfied());
    EXPECT_EQ(j->DeliveryPriority, 20);
    // "Stumpf licht": the newer wall butts (B, inserted later at the same
    // clock: equal times make wall 0 butt)
    EXPECT_TRUE(j->JointCode == 9 || j->JointCode == 10);
    EXPECT_DOUBLE_EQ(j->Gap0, 0.003);
    EXPECT_DOUBLE_EQ(j->Gap1, 0.003);
    EXPECT_TRUE(j->IsInEffect());
    std::string text;
    j->GetDescription(text);
    EXPECT_TRUE(text == "Verbinder Wand A - Wand B" || text == "Verbinder Wand B - Wand A") << text;
    EXPECT_TRUE(a->IsConnectedTo(j) || b->IsConnectedTo(j));
}

// A floor's rebuild holds the joint options while it runs: an option
// changed between two rebuilds shows in the next one (an enclosed angle
// above the corner's leaves the walls unjoined).
TEST_F(JointTest, ARebuildReadsTheOptionsAsTheyStandWhenItBegins)
{
    TWall* a = AddWall(*Floor, "A", 0, 0, 4, 0, 0.24);
    TWall* b = AddWall(*Floor, "B", 4, 0, 4, 4, 0.24);
    TrelFloorRelations* relations = TrelFloorRelations::Of(Floor);
    ASSERT_TRUE(relations);
    auto* angle =
        static_cast<ToptDoubleEntry*>(TrelWallJointOptions::Instance().FindEntry("MinimumEnclosedAngle"));
    ASSERT_TRUE(angle);
    const double usual = angle->Value;
    struct TStep
    {
        double Angle;
        bool Joined;
    };
    const TStep steps[] = {{2.0, false}, {usual, true}, {2.0, false}, {usual, true}};
    for (const TStep& step : steps)
    {
        SCOPED_TRACE(step.Angle);
        angle->Value = step.Angle;
        relations->Rebuild();
        auto joints = Joints<TrelWallEndJoint>();
        ASSERT_EQ(joints.size(), 1u);
        EXPECT_EQ(a->IsConnectedTo(joints[0]) || b->IsConnectedTo(joints[0]), step.Joined);
    }
    angle->Value = usual;
}

// What each end code does to the two walls of an L corner.
struct TEndCodeCase
{
    int Code;
    bool Butts0, Runs0;      // wall 0 ends on wall 1's near face / runs to its far face
    bool Butts1, Runs1;      // the same for wall 1
    bool Interlocks0, Interlocks1;
    bool Marked0, Marked1;   // the joint holds the wall's end connection
};

TEST_F(JointTest, EndRecipesJoinTheShellsByCode)
{
    const TEndCodeCase cases[] = {
        {9, true, false, false, true, false, false, true, true},
        {10, false, true, true, false, false, false, true, true},
        {17, true, false, false, false, false, false, true, false},
        {18, false, false, true, false, false, false, false, true},
        {11, false, true, false, true, true, true, true, true},
        {12, false, true, false, true, true, true, true, true},
    };
    TWall* a = AddWall(*Floor, "A", 0, 0, 4, 0, 0.24);
    TWall* b = AddWall(*Floor, "B", 4, 0, 4, 4, 0.24);
    auto joints = Joints<TrelWallEndJoint>();
    ASSERT_EQ(joints.size(), 1u);
    TrelWallEndJoint* j = joints.front();
    TWall* w0 = static_cast<TWall*>(j->GetShellObject(0));
    TWall* w1 = static_cast<TWall*>(j->GetShellObject(1));
    ASSERT_TRUE((w0 == a && w1 == b) || (w0 == b && w1 == a));
    for (const TEndCodeCase& c : cases)
    {
        SCOPED_TRACE(c.Code);
        j->SetJointCode(c.Code);
        TrelRule::Evaluate(j, j);
        ASSERT_EQ(j->JointCode, c.Code);
        TgeoShell2D& s0 = ShellOfWall(w0);
        TgeoShell2D& s1 = ShellOfWall(w1);
        // joined by the joint at that end, on the near face (butts) or the far one
        auto butts = [j](TgeoShell2D& s, TgeoShell2D& other, int end)
        {
            return s.GetConnectionOwner(end) == j &&
                   (end == 1 ? s.EndMeetsFace(other, 1e-6) : s.StartMeetsFace(other, 1e-6));
        };
        auto onFace = [j](TgeoShell2D& s, TgeoShell2D& other, int end)
        { return s.GetConnectionOwner(end) == j && other.FaceLiesOnEndOf(s, end == 1, 1e-6); };
        const int e0 = j->EndIndex0, e1 = j->EndIndex1;
        EXPECT_EQ(butts(s0, s1, e0), c.Butts0);
        EXPECT_EQ(onFace(s0, s1, e0) && !butts(s0, s1, e0), c.Runs0);
        EXPECT_EQ(butts(s1, s0, e1), c.Butts1);
        EXPECT_EQ(onFace(s1, s0, e1) && !butts(s1, s0, e1), c.Runs1);
        const double off0 = e0 == 1 ? s0.GetEndOffset() : s0.GetStartOffset();
        const double off1 = e1 == 1 ? s1.GetEndOffset() : s1.GetStartOffset();
        EXPECT_DOUBLE_EQ(off0, c.Butts0 ? j->Gap0 : 0.0);
        EXPECT_DOUBLE_EQ(off1, c.Butts1 ? j->Gap1 : 0.0);
        EXPECT_EQ(w0->GetInterlocks()->HasOwner(j), c.Interlocks0);
        EXPECT_EQ(w1->GetInterlocks()->HasOwner(j), c.Interlocks1);
        EXPECT_EQ(w0->GetEndConnection(e0) == j, c.Marked0);
        EXPECT_EQ(w1->GetEndConnection(e1) == j, c.Marked1);
    }
}

TEST_F(JointTest, EndInterlockCodesExchangeTheFirstLayer)
{
    AddWall(*Floor, "A", 0, 0, 4, 0, 0.24);
    AddWall(*Floor, "B", 4, 0, 4, 4, 0.24);
    TrelWallEndJoint* j = Joints<TrelWallEndJoint>().at(0);
    std::vector<int> modes[2];
    for (int code : {11, 12})
    {
        j->SetJointCode(code);
        TrelRule::Evaluate(j, j);
        for (int w = 0; w < 2; ++w)
        {
            TgeoInterlockList2D* list = j->GetShellObject(w)->GetInterlocks();
            ASSERT_EQ(list->Count(), 1);
            modes[code - 11].push_back(list->GetInterlock(0)->Mode);
        }
    }
    EXPECT_EQ(modes[0][0], modes[1][1]);
    EXPECT_EQ(modes[0][1], modes[1][0]);
    EXPECT_NE(modes[0][0], modes[0][1]);
}

// A floor looks for shells near a pair's whole joined walls within the box
// of their outlines: where a copy's outline is not built yet, the box is
// taken from its corners, and it is the box of the built polygons to the bit.
TEST_F(JointTest, TheBoxAroundAPairsWholeWallsIsTheBoxOfTheirOutlines)
{
    struct TCase
    {
        const char* What;
        double X0, Y0; // A from here 4 m along x, B from A's end to (X1, Y1)
        double X1, Y1;
        int Code;
        double Gap;
        int FarCode; // of a joint at A's start with a wall C (0: no C)
    };
    const TCase cases[] = {
        {"square, butt with a gap", 0, 0, 4, 4, 9, 0.01, 0},
        {"square, the other butt", 0, 0, 4, 4, 10, 0.02, 0},
        {"square, interlocked", 0, 0, 4, 4, 11, 0.01, 0},
        {"square, running past", 0, 0, 4, 4, 17, 0, 0},
        {"acute", 0, 0, 1.5, 3, 9, 0.01, 0},
        {"obtuse", 0, 0, 7, 2.5, 10, 0.015, 0},
        {"far from the origin", 123456.7, -98765.4, 123459.1, -98762.3, 9, 0.01, 0},
        {"downwards, interlocked", -3.3, 2.2, 0.2, -1.9, 12, 0.007, 0},
        {"mitre with a gap", 0, 0, 4, 4, 1, 0.01, 0},
        {"obtuse mitre", 0, 0, 7, 2.5, 1, 0.02, 0},
        // the mitre's tip bounds the box, short of it by the gaps
        {"acute mitre", 0, 0, 1.5, 3, 1, 0.02, 0},
        {"acute mitre far from the origin", 123456.7, -98765.4, 123455.2, -98762.4, 1, 0.01, 0},
        // A's far end butts C or C butts it: the gap there bounds the box
        {"a U, A butting at its far end", 0, 0, 4, 4, 9, 0.01, 9},
        {"a U, C butting at A's far end", 0, 0, 4, 4, 10, 0.01, 10},
        {"a U far from the origin", 123456.7, -98765.4, 123460.7, -98761.4, 11, 0.01, 9},
    };
    int fromCorners = 0;
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.What);
        TWall* a = AddWall(*Floor, "A", c.X0, c.Y0, c.X0 + 4, c.Y0, 0.24);
        TWall* b = AddWall(*Floor, "B", c.X0 + 4, c.Y0, c.X1, c.Y1, 0.3);
        TWall* far = c.FarCode ? AddWall(*Floor, "C", c.X0, c.Y0, c.X0, c.Y0 + 4, 0.365) : nullptr;
        auto joints = Joints<TrelWallEndJoint>();
        ASSERT_EQ(joints.size(), far ? 2u : 1u);
        TrelWallEndJoint* j = nullptr;
        for (TrelWallEndJoint* joint : joints)
        {
            const bool ab = joint->HasObject(b);
            if (ab)
                j = joint;
            joint->SetJointCode(ab ? c.Code : c.FarCode);
            joint->SetGap(1, ab ? c.Gap : 0.03);
            TrelRule::Evaluate(joint, joint);
        }
        ASSERT_TRUE(j);
        for (bool whole : {true, false})
        {
            SCOPED_TRACE(whole ? "whole" : "cut");
            std::unique_ptr<TrelConnectedPair> pair = j->CreatePair(j->JointCode);
            ASSERT_TRUE(pair);
            const TrelConnectedWall* sides[] = {pair->First.get(), pair->Second.get()};
            TgeoQuadOutline quad;
            for (const TrelConnectedWall* side : sides)
                fromCorners += whole && side->Shell->GetFaces().FindOutlineCorners(quad, true);
            double taken[4] = {0, 0, 0, 0};
            ASSERT_TRUE(TrelFloorRelations::NearbyBox(*pair, whole, taken));
            // the same pair with its outlines built: the polygons serve
            for (const TrelConnectedWall* side : sides)
            {
                side->Shell->GetFaces().GetOutline();
                side->Shell->GetFaces().GetBaseOutline();
                for (bool withOffset : {true, false})
                    ASSERT_FALSE(side->Shell->GetFaces().FindOutlineCorners(quad, withOffset));
            }
            double built[4] = {0, 0, 0, 0};
            ASSERT_TRUE(TrelFloorRelations::NearbyBox(*pair, whole, built));
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(taken[i], built[i]) << i;
        }
        for (TWall* w : {a, b, far})
            if (w)
                w->Delete();
    }
    EXPECT_GT(fromCorners, 0) << "the corners are taken somewhere";
}

TEST_F(JointTest, TeeGetsACrossJointWithWall1Abutting)
{
    TWall* bar = AddWall(*Floor, "Bar", 0, 0, 6, 0, 0.365);
    // bodies lie right of their base lines: the stem starts on the bar's face
    TWall* stem = AddWall(*Floor, "Stem", 3, 0, 3, 4, 0.175);
    auto joints = Joints<TrelWallCrossJoint>();
    ASSERT_EQ(joints.size(), 1u);
    TrelWallCrossJoint* j = joints[0];
    EXPECT_EQ(j->GetShellObject(0), bar);
    EXPECT_EQ(j->GetShellObject(1), stem);
    EXPECT_EQ(j->DeliveryPriority, 30);
    EXPECT_TRUE(j->IsTShaped());
    // "Stumpf licht" on a T whose stem ends on the bar: code 6, the stem butts
    EXPECT_EQ(j->JointCode, 6);
    EXPECT_EQ(j->AbutEndIndex, 0);
    EXPECT_DOUBLE_EQ(j->TXGap0, j->Gap0);
    EXPECT_TRUE(stem->GetShell()->StartMeetsFace(*bar->GetShell(), 1e-6));
    EXPECT_DOUBLE_EQ(stem->GetShell()->GetStartOffset(), j->Gap1);
    EXPECT_FALSE(bar->GetShell()->HasConnectionLines());
    EXPECT_EQ(stem->GetEndConnection(0), j);
    int end = -1;
    EXPECT_EQ(j->GetEndPartner(stem, end), bar);
    EXPECT_EQ(end, 0);
    EXPECT_EQ(j->GetEndPartner(bar, end), nullptr);
}

TEST_F(JointTest, CrossingWallsGetAnXJoint)
{
    AddWall(*Floor, "A", 0, 2, 6, 2, 0.24);
    AddWall(*Floor, "B", 3, 0, 3, 4, 0.24);
    auto joints = Joints<TrelWallCrossJoint>();
    ASSERT_EQ(joints.size(), 1u);
    EXPECT_TRUE(joints[0]->IsXShaped());
    EXPECT_EQ(joints[0]->GetMeetingKind(), 2);
    EXPECT_EQ(joints[0]->GetJointCodes(), (std::vector<int>{7, 8, 15, 16}));
}

TEST_F(JointTest, WallsApartInHeightOrFarApartGetNoJoint)
{
    AddWall(*Floor, "A", 0, 0, 4, 0, 0.24);
    TWall* b = AddWall(*Floor, "B", 10, 0, 10, 4, 0.24);
    EXPECT_TRUE(Joints<TrelWallJoint>().empty());
    EXPECT_FALSE(TrelWallConnector::LevelsApart(b, b));
}

// The floor's shell tree keeps each shell's box in the cells it covers: a
// shell that moved is found where it stands now and nowhere else.
TEST_F(JointTest, TheShellTreeFindsAMovedShellOnlyWhereItStandsNow)
{
    TrelFloorRelations* relations = TrelFloorRelations::Of(Floor);
    ASSERT_TRUE(relations);
    TWall* a = AddWall(*Floor, "A", 0, 0, 4, 0, 0.24);
    TWall* b = AddWall(*Floor, "B", 20, 20, 24, 20, 0.24);
    TrelShellTree& tree = relations->GetShellTree();
    auto within = [&tree](double x0, double y0, double x1, double y1)
    {
        std::vector<TObject*> found;
        tree.Collect(x0, y0, x1, y1, found);
        return found;
    };
    using TFound = std::vector<TObject*>;
    EXPECT_EQ(within(1.5, -0.5, 2.5, 0.5), TFound{a});
    EXPECT_EQ(within(21.5, 19.5, 22.5, 20.5), TFound{b});
    a->GetShell()->Translate(20, 10);
    a->Notify(0x30000000);
    EXPECT_EQ(tree.Count(), 2);
    EXPECT_TRUE(within(1.5, -0.5, 2.5, 0.5).empty());
    EXPECT_TRUE(within(-1, -1, 5, 1).empty());
    EXPECT_EQ(within(21.5, 9.5, 22.5, 10.5), TFound{a});
    EXPECT_EQ(within(21.5, 19.5, 22.5, 20.5), TFound{b});
    // both, in the order they entered the tree: the moved shell came back last
    EXPECT_EQ(within(19, 9, 25, 21), (TFound{b, a}));
    // gone from the tree, gone from every cell
    tree.Remove(b);
    EXPECT_TRUE(within(21.5, 19.5, 22.5, 20.5).empty());
    EXPECT_EQ(within(19, 9, 25, 21), TFound{a});
}

// Regression: a damaged file's wall some kilometres across filed itself in
// every cell its box covers (a million here, billions for a longer one).
// Such a shell is still handed out by every box that meets its box, once.
TEST_F(JointTest, TheShellTreeKeepsAShellOverManyCellsOutOfTheCells)
{
    TrelFloorRelations* relations = TrelFloorRelations::Of(Floor);
    ASSERT_TRUE(relations);
    TWall* small = AddWall(*Floor, "S", 100, 0, 104, 0, 0.24);
    TWall* vast = AddWall(*Floor, "V", 0, 0, 4000, 4000, 0.24);
    TrelShellTree& tree = relations->GetShellTree();
    ASSERT_EQ(tree.Count(), 2);
    EXPECT_LE(tree.CellItemCount(), 64u);
    using TFound = std::vector<TObject*>;
    struct TCase
    {
        double X0, Y0, X1, Y1;
        TFound Expected;
    };
    const TCase cases[] = {
        {101, -1, 102, 1, {small, vast}},        // a few cells, both boxes
        {2000, 2000, 2001, 2001, {vast}},        // a few cells, the vast box only
        {-100, -100, 5000, 5000, {small, vast}}, // more cells than entries
        {4100, 4100, 4200, 4200, {}},            // beyond both
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.X0 << "," << c.Y0 << " " << c.X1 << "," << c.Y1);
        TFound found;
        tree.Collect(c.X0, c.Y0, c.X1, c.Y1, found);
        EXPECT_EQ(found, c.Expected);
    }
    tree.Remove(vast);
    TFound found;
    tree.Collect(-100, -100, 5000, 5000, found);
    EXPECT_EQ(found, TFound{small});
    found.clear();
    tree.Collect(2000, 2000, 2001, 2001, found);
    EXPECT_TRUE(found.empty());
}

// A shell covering many cells is handed out once by any box that meets
// its box, wherever the box starts against the shell's cells (before,
// inside, on either side of zero), and not by a box beyond it.
TEST_F(JointTest, TheShellTreeHandsOutAShellOnceFromAnyBoxThatMeetsIt)
{
    TrelFloorRelations* relations = TrelFloorRelations::Of(Floor);
    ASSERT_TRUE(relations);
    TWall* up = AddWall(*Floor, "U", 0.5, 0.5, 9.5, 7.5, 0.24);
    TWall* down = AddWall(*Floor, "D", -7.5, -0.5, -0.5, -5.5, 0.24);
    TrelShellTree& tree = relations->GetShellTree();
    using TFound = std::vector<TObject*>;
    struct TCase
    {
        double X0, Y0, X1, Y1;
        TFound Expected;
    };
    const TCase cases[] = {
        {-20, -20, 20, 20, {up, down}},   // every cell of both
        {4.9, 3.9, 5.1, 4.1, {up}},       // inside, one cell
        {3.1, 1.1, 20, 20, {up}},         // from inside to beyond
        {8.9, 6.9, 9.1, 7.1, {up}},       // the last cell only
        {-4.1, -3.1, -3.9, -2.9, {down}}, // inside, below zero
        {-9, -9, 1, 1, {up, down}},       // across zero
        {9.8, 7.8, 12, 9, {}},            // in its last cell, beyond its box
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << c.X0 << "," << c.Y0 << " " << c.X1 << "," << c.Y1);
        TFound found;
        tree.Collect(c.X0, c.Y0, c.X1, c.Y1, found);
        EXPECT_EQ(found, c.Expected);
    }
}

// The tree's cells only narrow a search down: what it hands out must be
// what a plain look at every shell's box gives, for shells of any length and
// direction on either side of zero, and for boxes of any size, points
// included, whose edges fall on cell borders or on a shell's box. The
// shells stand apart (no joint changes them), so all keep the order they
// entered in.
TEST_F(JointTest, TheShellTreeFindsWhatAPlainLookAtEveryBoxFinds)
{
    TrelFloorRelations* relations = TrelFloorRelations::Of(Floor);
    ASSERT_TRUE(relations);
    std::mt19937 random(20261214);
    auto uniform = [&random](double from, double to)
    { return std::uniform_real_distribution<double>(from, to)(random); };
    struct TBox
    {
        double MinX, MinY, MaxX, MaxY;
    };
    std::vector<TWall*> walls;
    for (int i = -3; i <= 3; ++i)
        for (int j = -3; j <= 3; ++j)
        {
            // a stretch of up to 12 m around a point of a 15 m lattice
            const double length = uniform(0.3, 12), angle = uniform(0, 6.283185307179586);
            const double cx = 15 * i + uniform(-1, 1), cy = 15 * j + uniform(-1, 1);
            const double dx = std::cos(angle) * length / 2, dy = std::sin(angle) * length / 2;
            walls.push_back(AddWall(*Floor, "W" + std::to_string(walls.size()), cx - dx, cy - dy, cx + dx, cy + dy,
                                    uniform(0.1, 0.5)));
        }
    ASSERT_TRUE(Joints<TrelWallJoint>().empty());
    const double approach = TrelCommonOptions::Instance().GetApproachDistance();
    std::vector<TBox> boxes;
    for (TWall* w : walls)
    {
        TBox b{1e300, 1e300, -1e300, -1e300};
        const TgeoTrapecid2D& trapezoid = w->GetShell()->GetFaces().GetTrapezoid();
        for (int i = 0; i < 6; ++i)
            if (const TgeoPoint2D* p = trapezoid.GetPoint(i))
            {
                b.MinX = std::min(b.MinX, p->X), b.MinY = std::min(b.MinY, p->Y);
                b.MaxX = std::max(b.MaxX, p->X), b.MaxY = std::max(b.MaxY, p->Y);
            }
        boxes.push_back({b.MinX - approach, b.MinY - approach, b.MaxX + approach, b.MaxY + approach});
    }
    std::vector<TBox> queries;
    for (int k = 0; k < 400; ++k)
    {
        const double x = uniform(-60, 60), y = uniform(-60, 60);
        const double w = k % 4 == 0 ? 0 : uniform(0, 25), h = k % 4 == 0 ? 0 : uniform(0, 25);
        queries.push_back({x, y, x + w, y + h});
        // the same on whole metres: on the borders of cells of any size
        queries.push_back({std::floor(x), std::floor(y), std::ceil(x + w), std::ceil(y + h)});
    }
    for (const TBox& b : boxes)
    {
        // from a shell's corner, and touching its box from outside
        queries.push_back({b.MaxX, b.MaxY, b.MaxX + 3, b.MaxY + 3});
        queries.push_back({b.MinX - 5, b.MinY - 5, b.MinX, b.MinY});
        queries.push_back({b.MaxX, b.MinY, b.MaxX, b.MaxY});
    }
    TrelShellTree& tree = relations->GetShellTree();
    ASSERT_EQ(tree.Count(), static_cast<int>(walls.size()));
    size_t several = 0, none = 0;
    for (const TBox& q : queries)
    {
        std::vector<TObject*> expected;
        for (size_t i = 0; i < walls.size(); ++i)
            if (boxes[i].MaxX >= q.MinX && boxes[i].MinX <= q.MaxX && boxes[i].MaxY >= q.MinY &&
                boxes[i].MinY <= q.MaxY)
                expected.push_back(walls[i]);
        std::vector<TObject*> found;
        tree.Collect(q.MinX, q.MinY, q.MaxX, q.MaxY, found);
        EXPECT_EQ(found, expected) << q.MinX << "," << q.MinY << " " << q.MaxX << "," << q.MaxY;
        several += expected.size() > 1;
        none += expected.empty();
    }
    // the cases are not all empty ground: many boxes meet several shells
    EXPECT_GT(several, queries.size() / 10);
    EXPECT_GT(none, 0u);
}

// The tree's cells take, give up and move their items as shells come, move
// and go, many to a cell, so that cells outgrow their room again and again
// and the room left behind is given back: a search finds what a plain look
// at every box finds, in the order the shells last entered the tree.
TEST_F(JointTest, TheShellTreeFollowsShellsThatComeMoveAndGoManyToACell)
{
    TrelFloorRelations* relations = TrelFloorRelations::Of(Floor);
    ASSERT_TRUE(relations);
    TrelShellTree& tree = relations->GetShellTree();
    std::mt19937 random(20261215);
    auto uniform = [&random](double from, double to)
    { return std::uniform_real_distribution<double>(from, to)(random); };
    // parallel walls half a metre apart, crowded on a few cells: none meets
    // another, so no joint changes a shell
    std::vector<TWall*> walls;
    for (int k = 0; k < 48; ++k)
    {
        const double x = uniform(-6, 2), y = 0.5 * k - 12, length = uniform(0.5, 6);
        walls.push_back(AddWall(*Floor, "W" + std::to_string(k), x, y, x + length, y, 0.2));
    }
    ASSERT_TRUE(Joints<TrelWallJoint>().empty());
    const double approach = TrelCommonOptions::Instance().GetApproachDistance();
    // the walls in the tree, in the order they last entered it
    std::vector<TWall*> entered = walls;
    const auto enterAgain = [&entered](TWall* w)
    {
        entered.erase(std::remove(entered.begin(), entered.end(), w), entered.end());
        entered.push_back(w);
    };
    const auto meets = [approach](TWall* w, double x0, double y0, double x1, double y1)
    {
        double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
        const TgeoTrapecid2D& trapezoid = w->GetShell()->GetFaces().GetTrapezoid();
        for (int i = 0; i < 6; ++i)
            if (const TgeoPoint2D* p = trapezoid.GetPoint(i))
            {
                minX = std::min(minX, p->X), minY = std::min(minY, p->Y);
                maxX = std::max(maxX, p->X), maxY = std::max(maxY, p->Y);
            }
        return maxX + approach >= x0 && minX - approach <= x1 && maxY + approach >= y0 && minY - approach <= y1;
    };
    size_t several = 0;
    for (int round = 0; round < 90; ++round)
    {
        SCOPED_TRACE(round);
        TWall* w = walls[random() % walls.size()];
        const bool inTree = std::find(entered.begin(), entered.end(), w) != entered.end();
        switch (round % 3)
        {
        case 0: // moves along its line, where it is in the tree
            if (!inTree)
                break;
            w->GetShell()->Translate(uniform(-3, 3), 0);
            w->Notify(0x30000000);
            enterAgain(w);
            break;
        case 1: // leaves, or comes back
            if (inTree)
            {
                tree.Remove(w);
                entered.erase(std::remove(entered.begin(), entered.end(), w), entered.end());
            }
            else
            {
                tree.Add(w);
                entered.push_back(w);
            }
            break;
        default: // leaves and comes back at once
            tree.Remove(w);
            tree.Add(w);
            enterAgain(w);
            break;
        }
        ASSERT_EQ(tree.Count(), static_cast<int>(entered.size()));
        for (int k = 0; k < 24; ++k)
        {
            const double x = uniform(-12, 8), y = uniform(-14, 14);
            const double x1 = x + (k % 4 == 0 ? 0 : uniform(0, 10)), y1 = y + (k % 4 == 0 ? 0 : uniform(0, 10));
            std::vector<TObject*> expected;
            for (TWall* e : entered)
                if (meets(e, x, y, x1, y1))
                    expected.push_back(e);
            std::vector<TObject*> found;
            tree.Collect(x, y, x1, y1, found);
            EXPECT_EQ(found, expected) << x << "," << y << " " << x1 << "," << y1;
            several += expected.size() > 4;
        }
    }
    ASSERT_TRUE(Joints<TrelWallJoint>().empty());
    // crowded indeed: many searches meet several shells of one cell
    EXPECT_GT(several, 200u);
}

// A rebuild keeps the tree's entries of shells that did not change. Each
// case changes the floor while messages are held back (so the tree hears
// nothing) and then rebuilds: the tree must follow what changed, keep the
// children's order, and still hear of later changes of kept and new walls.
TEST_F(JointTest, TheShellTreeFollowsUnannouncedChangesAtTheNextRebuild)
{
    struct TCase
    {
        const char* Name;
        // changes the floor of walls A, B, C; answers the walls expected in
        // the tree afterwards, in the children's order
        std::vector<TWall*> (*Change)(TFloor& floor, TWall* a, TWall* b, TWall* c);
        bool MovesA;
    };
    const TCase cases[] = {
        {"nothing", [](TFloor&, TWall* a, TWall* b, TWall* c) { return std::vector<TWall*>{a, b, c}; }, false},
        {"moved",
         [](TFloor&, TWall* a, TWall* b, TWall* c)
         {
             a->GetShell()->Translate(0, 10);
             return std::vector<TWall*>{a, b, c};
         },
         true},
        {"thicker",
         [](TFloor&, TWall* a, TWall* b, TWall* c)
         {
             b->GetPosition().SetThickness(0.49);
             b->RebuildShell();
             return std::vector<TWall*>{a, b, c};
         },
         false},
        {"added",
         [](TFloor& floor, TWall* a, TWall* b, TWall* c)
         {
             TWall* d = AddWall(floor, "D", 60, 0, 64, 0, 0.24);
             return std::vector<TWall*>{a, b, c, d};
         },
         false},
        {"removed",
         [](TFloor&, TWall* a, TWall* b, TWall* c)
         {
             b->Delete();
             return std::vector<TWall*>{a, c};
         },
         false},
        {"first came back last",
         [](TFloor&, TWall* a, TWall* b, TWall* c)
         {
             // announced: the tree takes A out and files it anew, after C
             TUpdateManager::Instance()->Resume();
             a->GetShell()->Translate(0, 10);
             a->Notify(0x30000000);
             TUpdateManager::Instance()->Suspend();
             return std::vector<TWall*>{a, b, c};
         },
         true},
    };
    // around the middle of the wall's base line
    auto collectAround = [](TWall* w, std::vector<TObject*>& found)
    {
        const TgeoPolygon2D& outline = w->GetShell()->GetFaces().GetOutline();
        double x = 0, y = 0;
        for (int i = 0; i < outline.GetCount(); ++i)
            x += outline.Vertex(i).X / outline.GetCount(), y += outline.Vertex(i).Y / outline.GetCount();
        TrelShellTree& tree = TrelFloorRelations::Of(w->GetOwner())->GetShellTree();
        tree.Collect(x - 0.1, y - 0.1, x + 0.1, y + 0.1, found);
    };
    int n = 0;
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TFloor* floor = AddFloor("F" + std::to_string(++n));
        TrelFloorRelations* relations = TrelFloorRelations::Of(floor);
        ASSERT_TRUE(relations);
        TWall* wa = AddWall(*floor, "A", 0, 0, 4, 0, 0.24);
        TWall* wb = AddWall(*floor, "B", 20, 20, 24, 20, 0.24);
        TWall* wc = AddWall(*floor, "C", 40, 0, 44, 0, 0.24);
        TrelShellTree& tree = relations->GetShellTree();
        relations->Rebuild();
        ASSERT_EQ(tree.Count(), 3);
        TUpdateManager::Instance()->Suspend();
        const std::vector<TWall*> expected = c.Change(*floor, wa, wb, wc);
        TUpdateManager::Instance()->Resume();
        relations->Rebuild();
        EXPECT_EQ(tree.Count(), static_cast<int>(expected.size()));
        // every wall where its shell stands now and nowhere else; all of
        // them in the children's order
        std::vector<TObject*> all;
        tree.Collect(-100, -100, 100, 100, all);
        EXPECT_EQ(all, std::vector<TObject*>(expected.begin(), expected.end()));
        for (TWall* w : expected)
        {
            std::vector<TObject*> found;
            collectAround(w, found);
            EXPECT_EQ(found, std::vector<TObject*>{w}) << w->Ident();
        }
        // where A stood at first: A, unless it moved
        std::vector<TObject*> firstPlace;
        tree.Collect(1.5, -0.5, 2.5, 0.5, firstPlace);
        EXPECT_EQ(firstPlace.empty(), c.MovesA);
        // the relations still hear of each wall's changes after the rebuild
        for (TWall* w : expected)
        {
            w->GetShell()->Translate(0, -50);
            w->Notify(0x30000000);
            std::vector<TObject*> found;
            collectAround(w, found);
            EXPECT_EQ(found, std::vector<TObject*>{w}) << w->Ident();
        }
    }
}

// A rebuild follows the entries the last one found while the children come
// in the same order, and looks the rest up by object. Step after step on one
// floor (each change unannounced unless said, each followed by a rebuild),
// the tree must answer every box as a tree made anew from the floor does.
TEST_F(JointTest, ATreeRebuiltStepByStepAnswersAsOneMadeAnew)
{
    TrelFloorRelations* relations = TrelFloorRelations::Of(Floor);
    ASSERT_TRUE(relations);
    // walls 20 m apart along x: no two meet
    std::vector<TWall*> walls;
    auto add = [&](double x)
    {
        walls.push_back(AddWall(*Floor, "W" + std::to_string(walls.size()), x, 0, x + 4, 0, 0.24));
        return walls.back();
    };
    for (int i = 0; i < 5; ++i)
        add(20.0 * i);
    auto move = [](TWall* w, double dy, bool announced)
    {
        w->GetShell()->Translate(0, dy);
        if (announced)
            w->Notify(0x30000000);
    };
    struct TStep
    {
        const char* Name;
        std::function<void()> Change;
        bool Announced;
    };
    const TStep steps[] = {
        {"nothing", [] {}, false},
        {"nothing again", [] {}, false},
        {"the second moved", [&] { move(walls[1], 7, false); }, false},
        {"one added at the end", [&] { add(100); }, false},
        {"the first removed", [&] { walls[0]->Delete(); }, false},
        {"the last moved", [&] { move(walls[5], -3, false); }, false},
        {"one removed, one added", [&] { walls[2]->Delete(), add(140); }, false},
        {"the fourth moved, announced", [&] { move(walls[3], 5, true); }, true},
        {"nothing after the announced move", [] {}, false},
        {"two moved", [&] { move(walls[1], 2, false), move(walls[4], 2, false); }, false},
        {"thicker", [&] { walls[6]->GetPosition().SetThickness(0.49), walls[6]->RebuildShell(); }, false},
        {"all but one removed", [&] { walls[1]->Delete(), walls[3]->Delete(), walls[4]->Delete(), walls[5]->Delete(); },
         false},
        {"nothing at the end", [] {}, false},
    };
    TrelShellTree& tree = relations->GetShellTree();
    relations->Rebuild();
    for (const TStep& step : steps)
    {
        SCOPED_TRACE(step.Name);
        if (!step.Announced)
            TUpdateManager::Instance()->Suspend();
        step.Change();
        if (!step.Announced)
            TUpdateManager::Instance()->Resume();
        relations->Rebuild();
        TrelShellTree anew(*relations);
        anew.Rebuild();
        EXPECT_EQ(tree.Count(), anew.Count());
        // the whole floor, each wall's stretch of 20 m, and points along it
        for (double x0 = -10; x0 < 170; x0 += 5)
            for (const double width : {0.0, 3.0, 20.0, 200.0})
            {
                std::vector<TObject*> found, expected;
                tree.Collect(x0, -10, x0 + width, 10, found);
                anew.Collect(x0, -10, x0 + width, 10, expected);
                EXPECT_EQ(found, expected) << x0 << " +" << width;
            }
    }
    std::vector<TObject*> all;
    tree.Collect(-1000, -1000, 1000, 1000, all);
    EXPECT_EQ(all, std::vector<TObject*>{walls[6]});
}

// A floor's rebuild resets each shell where the tree's rebuild meets it. The
// tree must still hold the boxes of the shells as they stood (joined), as a
// tree rebuilt before any reset does, and every shell must end reset.
TEST_F(JointTest, ATreeRebuiltWhileTheShellsAreResetHoldsTheirBoxesFromBefore)
{
    TrelFloorRelations* relations = TrelFloorRelations::Of(Floor);
    ASSERT_TRUE(relations);
    // a room's four corners and a wall meeting one side
    const std::vector<TWall*> walls = {
        AddWall(*Floor, "A", 0, 0, 6, 0, 0.24), AddWall(*Floor, "B", 6, 0, 6, 5, 0.3),
        AddWall(*Floor, "C", 6, 5, 0, 5, 0.24), AddWall(*Floor, "D", 0, 5, 0, 0, 0.175),
        AddWall(*Floor, "E", 3, 5, 3, 9, 0.24)};
    relations->Rebuild();
    ASSERT_FALSE(Joints<TrelWallJoint>().empty());
    // joined: the rebuild's resets have something to undo
    ASSERT_TRUE(std::any_of(walls.begin(), walls.end(),
                            [](TWall* w) { return w->GetShell()->GetConnectionOwner(0) != nullptr; }));
    auto answers = [](TrelShellTree& tree)
    {
        std::vector<std::vector<TObject*>> all;
        for (double x = -2; x <= 8; x += 0.25)
            for (double y = -2; y <= 11; y += 0.25)
            {
                all.emplace_back();
                tree.Collect(x, y, x, y, all.back());
            }
        return all;
    };
    TrelShellTree before(*relations);
    before.Rebuild();
    TrelShellTree resetting(*relations);
    resetting.Rebuild(true);
    EXPECT_EQ(resetting.Count(), before.Count());
    EXPECT_EQ(answers(resetting), answers(before));
    // every shell reset: a reset of its own changes nothing more
    auto corners = [](TWall* w)
    {
        std::vector<double> xy;
        const TgeoPolygon2D& outline = w->GetShell()->GetFaces().GetOutline();
        for (int i = 0; i < outline.GetCount(); ++i)
            xy.push_back(outline.Vertex(i).X), xy.push_back(outline.Vertex(i).Y);
        return xy;
    };
    for (TWall* w : walls)
    {
        SCOPED_TRACE(w->Ident());
        EXPECT_EQ(w->GetShell()->GetConnectionOwner(0), nullptr);
        EXPECT_EQ(w->GetShell()->GetConnectionOwner(1), nullptr);
        const std::vector<double> now = corners(w);
        w->ResetShell();
        EXPECT_EQ(corners(w), now);
    }
}

// A joint holds while it has exactly two live objects and has not failed;
// asking drops the objects that died.
TEST_F(JointTest, AJointHoldsWithTwoLiveObjectsAndNoFailure)
{
    struct TCase
    {
        const char* Name;
        int Walls;      // objects added
        int Dead;       // of them freed before the question
        int Failures;
        bool Satisfied;
        int CountAfter; // objects left in the list once asked
    };
    const TCase cases[] = {
        {"two", 2, 0, 0, true, 2},
        {"two that failed", 2, 0, 1, false, 2},
        {"one", 1, 0, 0, false, 1},
        {"three", 3, 0, 0, false, 3},
        {"three, one dead", 3, 1, 0, true, 2},
        {"three, one dead, failed", 3, 1, 2, false, 2},
        {"two, one dead", 2, 1, 0, false, 1},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        auto joint = wCreate<TrelWallEndJoint>();
        std::vector<std::unique_ptr<TWall>> walls;
        for (int i = 0; i < c.Walls; ++i)
        {
            walls.push_back(wCreate<TWall>());
            joint->AddObject(walls.back().get());
        }
        // the last ones die
        for (int i = 0; i < c.Dead; ++i)
            walls[walls.size() - 1 - static_cast<size_t>(i)].reset();
        joint->FailureCount = c.Failures;
        EXPECT_EQ(joint->IsSatisfied(), c.Satisfied);
        EXPECT_EQ(joint->Count(), c.CountAfter);
        // asked again: the same answer
        EXPECT_EQ(joint->IsSatisfied(), c.Satisfied);
    }
}

// A connector keeps the rules sharing its objects from one ask to the next:
// each change of who observes what, of the registry's objects or of the
// connector's own objects must make it ask anew.
TEST_F(JointTest, AConnectorsKeptNeighbourRulesAreTheOnesAskedAnew)
{
    // a room, a wall abutting it and one standing apart
    TWall* a = AddWall(*Floor, "A", 0, 0, 4, 0, 0.24);
    TWall* b = AddWall(*Floor, "B", 4, 0, 4, 4, 0.24);
    TWall* c = AddWall(*Floor, "C", 4, 4, 0, 4, 0.24);
    AddWall(*Floor, "D", 0, 4, 0, 0, 0.24);
    TWall* e = AddWall(*Floor, "E", 4, 2, 8, 2, 0.24);
    TWall* apart = AddWall(*Floor, "F", 20, 0, 24, 0, 0.24);
    const std::vector<TrelWallConnector*> connectors = Joints<TrelWallConnector>();
    ASSERT_GE(connectors.size(), 5u);
    TUpdateManager* um = TUpdateManager::Instance();
    ASSERT_TRUE(um);
    TspRefManager& registry = TspRefManager::Instance();
    TrelWallConnector* first = connectors.front();
    std::vector<TTestRule*> added;
    std::unique_ptr<TWall> loose;
    struct TStep
    {
        const char* Name;
        std::function<void()> Change;
    };
    const TStep steps[] = {
        {"nothing", [] {}},
        {"a rule on two joined walls comes", [&] { added.push_back(InsertRule(*Floor, {b, c})); }},
        {"more rules than a connector keeps",
         [&]
         {
             for (int i = 0; i < 9; ++i)
                 added.push_back(InsertRule(*Floor, {a, apart}));
         }},
        {"a rule is freed",
         [&]
         {
             added.front()->Delete();
             added.erase(added.begin());
         }},
        {"a connector stops observing a wall", [&] { um->Unsubscribe(b, first); }},
        {"it observes the wall again, now last", [&] { um->Subscribe(b, first, false); }},
        {"a rule takes a new id",
         [&]
         {
             registry.Unregister(first);
             registry.Register(first);
         }},
        {"an object apart is made", [&] { loose = wCreate<TWall>(); }},
        {"an object apart leaves the registry", [&] { loose.reset(); }},
        {"a connector's second object is dropped unannounced",
         [&] { connectors.back()->GetAdjacentObjects().Delete(1); }},
        {"a wall is forgotten as subject and observer", [&] { um->RemoveObject(e); }},
    };
    const auto askedAnew = [&](TrelWallConnector* connector, std::vector<TrelRule*>& rules,
                               std::vector<uint32_t>& ids)
    {
        rules.clear();
        ids.clear();
        TrelRelations::AppendNeighbourRules(connector, rules);
        for (TrelRule* rule : rules)
            ids.push_back(registry.GetId(rule));
    };
    std::vector<TrelRule*> kept, fresh;
    std::vector<uint32_t> keptIds, freshIds;
    for (const TStep& step : steps)
    {
        SCOPED_TRACE(step.Name);
        // each connector keeps its answer as things stand before the change
        for (TrelWallConnector* connector : connectors)
            connector->GetNeighbourRules(kept, keptIds);
        step.Change();
        for (size_t k = 0; k < connectors.size(); ++k)
        {
            SCOPED_TRACE(k);
            askedAnew(connectors[k], fresh, freshIds);
            // asked twice: the second answer is the kept one where it was kept
            for (int ask = 0; ask < 2; ++ask)
            {
                connectors[k]->GetNeighbourRules(kept, keptIds);
                EXPECT_EQ(kept, fresh);
                EXPECT_EQ(keptIds, freshIds);
            }
        }
    }
    // the steps reached the connectors at all
    askedAnew(first, fresh, freshIds);
    EXPECT_GE(fresh.size(), 1u);
}

// A joint applied makes its walls stop observing each other first (an
// interlock has them observe each other again); it skips asking where it
// did so last and nobody subscribed since. A subscription made anywhere
// since must still be ended, and others' left alone.
TEST_F(JointTest, AnAppliedJointEndsItsWallsObservingEachOtherAsOftenAsAsked)
{
    TWall* a = AddWall(*Floor, "A", 0, 0, 4, 0, 0.24);
    TWall* b = AddWall(*Floor, "B", 4, 0, 4, 4, 0.24);
    TWall* apart = AddWall(*Floor, "F", 20, 0, 24, 0, 0.24);
    TrelWallEndJoint* j = Joints<TrelWallEndJoint>().at(0);
    TUpdateManager* um = TUpdateManager::Instance();
    ASSERT_TRUE(um);
    const auto observes = [um](TObject* subject, TObject* observer)
    {
        const std::vector<TObject*> all = um->GetObservers(subject);
        return std::find(all.begin(), all.end(), observer) != all.end();
    };
    struct TCase
    {
        const char* Name;
        std::function<void()> Since;
        bool ApartObserves;
    };
    const TCase cases[] = {
        {"nothing", [] {}, false},
        {"the second wall observes the first", [&] { um->Subscribe(a, b, false); }, false},
        {"the first observes the second", [&] { um->Subscribe(b, a, false); }, false},
        {"each the other", [&]
         {
             um->Subscribe(a, b, false);
             um->Subscribe(b, a, false);
         },
         false},
        {"a wall apart observes one", [&] { um->Subscribe(a, apart, false); }, true},
    };
    // a butt joint, and an interlock whose recipe has the walls observe
    // each other once joined
    for (int code : {9, 11})
        for (const TCase& c : cases)
        {
            SCOPED_TRACE(std::to_string(code) + " " + c.Name);
            j->SetJointCode(code);
            um->Unsubscribe(a, apart);
            j->Apply(nullptr);
            c.Since();
            j->Apply(nullptr);
            EXPECT_EQ(observes(a, b), code == 11);
            EXPECT_EQ(observes(b, a), code == 11);
            EXPECT_EQ(observes(a, apart), c.ApartObserves);
            // and once more with nothing between
            j->Apply(nullptr);
            EXPECT_EQ(observes(a, b), code == 11);
            EXPECT_EQ(observes(b, a), code == 11);
        }
}

TEST_F(JointTest, InsertingDuringALockWaitsForTheRelease)
{
    TrelFloorRelations* relations = TrelFloorRelations::Of(Floor);
    ASSERT_TRUE(relations);
    TUpdateLocks::Instance()->BeginUpdate();
    AddWall(*Floor, "A", 0, 0, 4, 0, 0.24);
    TWall* b = AddWall(*Floor, "B", 4, 0, 4, 4, 0.24);
    relations->ObjectInserted(b); // a second time: processed once
    EXPECT_EQ(relations->PendingCount(), 2);
    EXPECT_TRUE(Joints<TrelWallJoint>().empty());
    TUpdateLocks::Instance()->EndUpdate();
    EXPECT_EQ(Joints<TrelWallEndJoint>().size(), 1u);
    EXPECT_EQ(relations->PendingCount(), 0);
}

TEST_F(JointTest, RemovedWallTakesItsJointAlong)
{
    AddWall(*Floor, "A", 0, 0, 4, 0, 0.24);
    TWall* b = AddWall(*Floor, "B", 4, 0, 4, 4, 0.24);
    ASSERT_EQ(Joints<TrelWallJoint>().size(), 1u);
    b->Delete();
    EXPECT_TRUE(Joints<TrelWallJoint>().empty());
    TWall* a = static_cast<TWall*>(Floor->GetChildren().GetItem(0));
    EXPECT_FALSE(a->GetShell()->HasConnectionLines());
}

TEST_F(JointTest, GapsFollowTheSettingMode)
{
    AddWall(*Floor, "A", 0, 0, 4, 0, 0.24);
    AddWall(*Floor, "B", 4, 0, 4, 4, 0.24);
    TrelWallEndJoint* j = Joints<TrelWallEndJoint>().at(0);
    // butt joints keep both gaps equal, interlocks set one side
    j->SetJointCode(9);
    j->SetGap(1, 0.01);
    EXPECT_DOUBLE_EQ(j->Gap0, 0.01);
    EXPECT_DOUBLE_EQ(j->Gap1, 0.01);
    j->SetJointCode(11);
    j->SetGap(1, 0.02);
    EXPECT_DOUBLE_EQ(j->Gap0, 0.01);
    EXPECT_DOUBLE_EQ(j->Gap1, 0.02);
    // "Neuen Standardwert setzen": the code's gap for the site's country
    SetGapMode(1);
    static_cast<ToptDoubleEntry*>(TrelWallJointOptions::Instance().FindEntry("InterlockGapGER"))->Value = 7;
    j->SetJointCode(12);
    EXPECT_DOUBLE_EQ(j->Gap0, 0.007);
    EXPECT_DOUBLE_EQ(j->Gap1, 0.007);
    // codes without a gap of their own take the current Gap0 for both
    j->Gap1 = 0.5;
    j->SetJointCode(17);
    EXPECT_DOUBLE_EQ(j->Gap1, 0.007);
}

TEST_F(JointTest, SideOfTransitionalAndSidedCodes)
{
    AddWall(*Floor, "A", 0, 0, 4, 0, 0.24);
    AddWall(*Floor, "B", 4, 0, 4, 4, 0.24);
    TrelWallEndJoint* j = Joints<TrelWallEndJoint>().at(0);
    j->SetJointCode(9);
    j->SetSide(true);
    EXPECT_EQ(j->JointCode, 10);
    EXPECT_EQ(j->GetSide(), 1);
    j->SetJointCode(17);
    j->SetSide(true);
    EXPECT_EQ(j->JointCode, 17);
    EXPECT_EQ(j->Side, 1);
    EXPECT_EQ(j->GetSide(), 0);
}

// Regression: a joint whose two adjacent objects are one wall passed the
// consistency check.
TEST_F(JointTest, JointOnOneWallTwiceIsNoJoint)
{
    TWall* a = AddWall(*Floor, "A", 0, 0, 4, 0, 0.24);
    auto joint = wCreate<TrelWallEndJoint>();
    EXPECT_FALSE(joint->SetShells(a, a));
    EXPECT_FALSE(joint->IsJoinable());
    EXPECT_FALSE(joint->Check());
}

// Regression: a code of the other family (an end joint holding a T code,
// from a file) was an assertion; it is simply no recipe.
TEST_F(JointTest, CodeOfTheOtherFamilyHasNoRecipe)
{
    AddWall(*Floor, "A", 0, 0, 4, 0, 0.24);
    AddWall(*Floor, "B", 4, 0, 4, 4, 0.24);
    TrelWallEndJoint* j = Joints<TrelWallEndJoint>().at(0);
    j->LoadCode(5);
    EXPECT_EQ(j->GetRecipe(), nullptr);
    auto tie = j->CreateTie();
    EXPECT_TRUE(tie->GripPoints.empty());
    j->LoadCode(99);
    EXPECT_EQ(j->GetRecipe(), nullptr);
}

TEST_F(JointTest, PairsOfTheSameWallsCollideAndOfOthersDoNot)
{
    AddWall(*Floor, "A", 0, 0, 4, 0, 0.24);
    AddWall(*Floor, "B", 4, 0, 4, 4, 0.24);
    AddWall(*Floor, "C", 10, 0, 14, 0, 0.24);
    AddWall(*Floor, "D", 14, 0, 14, 4, 0.24);
    auto joints = Joints<TrelWallEndJoint>();
    ASSERT_EQ(joints.size(), 2u);
    auto p = joints[0]->CreatePair(9);
    auto q = joints[0]->CreatePair(11);
    auto r = joints[1]->CreatePair(9);
    ASSERT_TRUE(p && q && r);
    EXPECT_TRUE(PairsCollide(*p, *q));
    EXPECT_FALSE(PairsCollide(*p, *r));
    EXPECT_TRUE(p->CrossingArea != nullptr);
    // the connection area of a corner: a square of 1.5 x the thickness around the axes' crossing
    EXPECT_NEAR(p->GetConnectionArea() ? std::fabs(p->GetConnectionArea()->GetArea()) : 0, 0.0576, 0.06);
}

// A joint proposed again for two walls whose joint failed takes the failed
// joint's code and side; of two failed joints the later one in the floor
// speaks last.
TEST_F(JointTest, NewJointAdoptsTheCodeOfTheFailedJointsOfItsWalls)
{
    // the thicker wall's rule and walls of two thicknesses: a new end joint
    // does not take the code of a joint next to it
    SetCombo("DefaultEndRule", 2);
    AddWall(*Floor, "A", 0, 0, 4, 0, 0.365);
    TWall* b = AddWall(*Floor, "B", 4, 0, 4, 4, 0.24);
    // a joint of other walls nearby that shares no wall gives nothing
    AddWall(*Floor, "C", 10, 0, 14, 0, 0.24);
    AddWall(*Floor, "D", 14, 0, 14, 4, 0.24);
    TrelFloorRelations* relations = TrelFloorRelations::Of(Floor);
    ASSERT_TRUE(relations);
    auto ofAB = [&]
    {
        std::vector<TrelWallEndJoint*> joints;
        for (TrelWallEndJoint* j : Joints<TrelWallEndJoint>())
            if (j->HasObject(b))
                joints.push_back(j);
        return joints;
    };
    ASSERT_EQ(ofAB().size(), 1u);
    TrelWallEndJoint* first = ofAB()[0];
    first->SetJointCode(11);
    ASSERT_EQ(first->JointCode, 11);
    first->FailureCount = 1;

    relations->UpdateRelations(b);
    auto joints = ofAB();
    ASSERT_EQ(joints.size(), 2u);
    TrelWallEndJoint* second = joints[1];
    EXPECT_EQ(second->JointCode, 11);

    second->SetJointCode(12);
    ASSERT_EQ(second->JointCode, 12);
    second->FailureCount = 1;
    relations->UpdateRelations(b);
    joints = ofAB();
    ASSERT_EQ(joints.size(), 3u);
    EXPECT_EQ(joints[2]->JointCode, 12);
}

// --- records ---

// "REL_WALL_END_JOINT": wObj 1, wVis 2, ELEMENT 3, REL_RULE 4, REL_WALL_JOINT 5, the end joint 6.
Bytes EndJointRecord(uint32_t id, int32_t jointMinor, const Bytes& codeData, const Bytes& sideData,
                     const Bytes& endData, const std::vector<uint32_t>& walls)
{
    Bytes b;
    b.ClassBlock(id, 6, 1, 0, "REL_WALL_END_JOINT");
    b.DataBlock(id, 0x10000001, 4, 1, 1, Bytes().I32(0).I32(20));
    if (!walls.empty())
        b.RefBlock(id, 0x10000000, 4, 1, 1, 0x20000014, walls);
    b.DataBlock(id, 0x10000000, 5, 1, jointMinor, codeData);
    b.DataBlock(id, 0x10000003, 5, 1, jointMinor, Bytes().F64(0.004).F64(0.005));
    b.DataBlock(id, 0x10000002, 5, 1, jointMinor, Bytes().U8(0));
    b.DataBlock(id, 0x10000000, 6, 1, 0, sideData);
    b.DataBlock(id, 0x10000003, 6, 1, 0, endData);
    return b;
}

TEST_F(JointTest, EndJointRecordRebuildsTheSidedCode)
{
    struct TCase
    {
        int32_t Kind, Side;
        int32_t Minor;
        int Code;
        bool Fixed;
    };
    const TCase cases[] = {{0, 1, 1, 10, true}, {0, 0, 1, 9, false}, {2, 1, 1, 12, false},
                           {5, 1, 1, 5, false}, {1, 0, 0, 1, false}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Kind * 10 + c.Side);
        Bytes code = Bytes().I32(c.Kind);
        if (c.Minor > 0)
            code.U8(c.Fixed ? 1 : 0);
        TRead read = Read(EndJointRecord(7, c.Minor, code, Bytes().I32(c.Side), Bytes().I32(1).I32(0), {}));
        auto* j = read.First<TrelWallEndJoint>();
        ASSERT_TRUE(j);
        EXPECT_EQ(j->JointCode, c.Code);
        EXPECT_EQ(j->Fixed, c.Fixed);
        EXPECT_DOUBLE_EQ(j->Gap0, 0.004);
        EXPECT_DOUBLE_EQ(j->Gap1, 0.005);
        EXPECT_FALSE(j->InterlockFlag);
        EXPECT_EQ(j->EndIndex0, 1);
        EXPECT_EQ(j->EndIndex1, 0);
        EXPECT_EQ(j->DeliveryPriority, 20);
    }
}

TEST_F(JointTest, HostileEndIndicesAndGapsAreTamed)
{
    // gaps of metres were taken as read and moved a wall's end past its other end
    const double nan = std::nan("");
    struct Case
    {
        double Read0, Read1, Gap0, Gap1;
    } cases[] = {{nan, INFINITY, 0, 0}, {5.0, -1e6, 0, 0}, {1.0, -1.0, 1.0, -1.0}, {1.0001, 0.003, 0, 0.003}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Read0);
        Bytes b;
        b.ClassBlock(7, 6, 1, 0, "REL_WALL_END_JOINT");
        b.DataBlock(7, 0x10000003, 5, 1, 1, Bytes().F64(c.Read0).F64(c.Read1));
        b.DataBlock(7, 0x10000003, 6, 1, 0, Bytes().I32(-7).I32(1 << 30));
        TRead read = Read(b);
        auto* j = read.First<TrelWallEndJoint>();
        ASSERT_TRUE(j);
        EXPECT_EQ(j->Gap0, c.Gap0);
        EXPECT_EQ(j->Gap1, c.Gap1);
        EXPECT_EQ(j->EndIndex0, 0);
        EXPECT_EQ(j->EndIndex1, 0);
    }
    Bytes cross;
    cross.ClassBlock(9, 6, 1, 0, "REL_WALL_CROSS_JOINT");
    cross.DataBlock(9, 0x10000001, 6, 1, 0, Bytes().F64(3.0).F64(0.02));
    TRead read = Read(cross);
    auto* j = read.First<TrelWallCrossJoint>();
    ASSERT_TRUE(j);
    EXPECT_EQ(j->TXGap0, 0.0);
    EXPECT_EQ(j->TXGap1, 0.02);
}

Bytes CrossJointRecord(uint32_t id, bool withTXGaps)
{
    Bytes b;
    b.ClassBlock(id, 6, 1, 0, "REL_WALL_CROSS_JOINT");
    b.DataBlock(id, 0x10000000, 5, 1, 1, Bytes().I32(3).U8(1));
    b.DataBlock(id, 0x10000003, 5, 1, 1, Bytes().F64(0.002).F64(0.006));
    b.DataBlock(id, 0x10000000, 6, 1, 0, Bytes().I32(1).I32(1));
    b.DataBlock(id, 0x10000012, 6, 1, 0, Bytes().U8(0));
    if (withTXGaps)
        b.DataBlock(id, 0x10000001, 6, 1, 0, Bytes().F64(0.01).F64(0.02));
    return b;
}

TEST_F(JointTest, CrossJointRecordWithAndWithoutTXGaps)
{
    for (bool withTX : {true, false})
    {
        SCOPED_TRACE(withTX);
        TRead read = Read(CrossJointRecord(9, withTX));
        auto* j = read.First<TrelWallCrossJoint>();
        ASSERT_TRUE(j);
        EXPECT_EQ(j->JointCode, 14); // kind 3, side 1
        EXPECT_EQ(j->AbutEndIndex, 1);
        EXPECT_TRUE(j->Fixed);
        EXPECT_FALSE(j->InterlockFlag);
        EXPECT_DOUBLE_EQ(j->TXGap0, withTX ? 0.01 : 0.002);
        EXPECT_DOUBLE_EQ(j->TXGap1, withTX ? 0.02 : 0.006);
        EXPECT_EQ(j->DeliveryPriority, 30);
    }
}

TEST_F(JointTest, WrittenJointsReadBackAsWritten)
{
    AddWall(*Floor, "A", 0, 0, 4, 0, 0.24);
    AddWall(*Floor, "B", 4, 0, 4, 4, 0.24);
    TrelWallEndJoint* j = Joints<TrelWallEndJoint>().at(0);
    j->SetJointCode(12);
    j->Fixed = true;
    j->Gap1 = 0.008;
    std::vector<uint8_t> bytes = Written({Floor->GetChildren().GetItem(0), Floor->GetChildren().GetItem(1), j});
    Bytes b;
    b.v = bytes;
    TRead read = Read(b);
    auto* back = read.First<TrelWallEndJoint>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->JointCode, 12);
    EXPECT_DOUBLE_EQ(back->Gap1, 0.008);
    EXPECT_EQ(back->EndIndex0, j->EndIndex0);
    EXPECT_EQ(back->EndIndex1, j->EndIndex1);
}

// A rule of another family that hands the conflict question back to the
// rule that asked it, as a rule deferring to joints does.
class TAskingBackRule : public TTestRule
{
public:
    bool Answer = false;
    bool Throws = false;
    int Asked = 0;
    int Depth = 0;
    bool ConflictsWith(TrelRule* rule) override
    {
        ++Asked;
        if (Throws)
            throw Exception("asked while failing");
        if (Depth > 2)
        {
            ADD_FAILURE() << "the question keeps coming back";
            return false;
        }
        ++Depth;
        const bool back = rule->ConflictsWith(this);
        --Depth;
        return back || Answer;
    }
};

// A joint asked about a rule of another family lets that rule decide; the
// rule asking the joint back must get an answer, not the question again
// (endless recursion), and a failing rule must not leave the joint deaf.
TEST_F(JointTest, ConflictQuestionsHandedBackEndWithTheOtherRulesAnswer)
{
    AddWall(*Floor, "A", 0, 0, 4, 0, 0.24);
    AddWall(*Floor, "B", 4, 0, 4, 4, 0.24);
    TrelWallEndJoint* j = Joints<TrelWallEndJoint>().at(0);
    struct TCase
    {
        bool Answer;
        bool JointAsks; // else the other rule asks first
        int Asked;      // how often the other rule was asked in all
    } cases[] = {{true, true, 1}, {false, true, 1}, {true, false, 2}, {false, false, 2}};
    for (const TCase& c : cases)
    {
        auto other = wCreate<TAskingBackRule>();
        other->Answer = c.Answer;
        const bool answer = c.JointAsks ? j->ConflictsWith(other.get()) : other->ConflictsWith(j);
        EXPECT_EQ(answer, c.Answer) << c.JointAsks;
        EXPECT_EQ(other->Asked, c.Asked) << c.JointAsks;
    }

    auto failing = wCreate<TAskingBackRule>();
    failing->Throws = true;
    EXPECT_THROW(j->ConflictsWith(failing.get()), Exception);
    failing->Throws = false;
    failing->Answer = true;
    EXPECT_TRUE(j->ConflictsWith(failing.get())) << "the joint still asks after a failed question";
    EXPECT_EQ(failing->Asked, 2);
    EXPECT_FALSE(j->ConflictsWith(j)) << "a rule never conflicts with itself";
    EXPECT_FALSE(j->ConflictsWith(nullptr));
}

} // namespace
} // namespace sy::test
