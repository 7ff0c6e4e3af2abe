#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoOBB2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/modFloor.h"
#include "Model/modJointShells.h"
#include "Model/modSeams.h"
#include "Model/modShells2D.h"
#include "modTestSupport.h"

#include <cmath>
#include <set>

namespace sy::test
{
namespace
{

class JointShellsTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        // uniting: every shell whose ident does not start with "own"
        SetShellUnitesBoundary([](TmodShell2D& s) { return s.Ident().rfind("own", 0) != 0; });
        TmodRelationSeams seams;
        seams.AreConnected = [this](TObject& a, TObject& b)
        { return Connected.count({&a, &b}) > 0 || Connected.count({&b, &a}) > 0; };
        modSeams::SetRelationSeams(seams);
        Floor = wCreate<TFloor>();
    }
    void TearDown() override
    {
        Floor.reset();
        modSeams::ResetSeams();
        SetShellUnitesBoundary(nullptr);
        ModelTest::TearDown();
    }

    // A shell along x from x0 to x1, a child of the floor.
    TmodShell2D* AddShell(double x0, double x1, const std::string& ident = "S", TFloor* floor = nullptr)
    {
        auto s = wCreate<TmodShell2D>();
        s->SetIdent(ident);
        s->GetPosition().SetThickness(0.2);
        s->GetPosition().SetBasePoint(0, x0, 0);
        s->GetPosition().SetBasePoint(1, x1, 0);
        s->RebuildShell();
        TmodShell2D* raw = s.get();
        TFloor* owner = floor ? floor : Floor.get();
        owner->GetChildren().Add(s.release());
        raw->SetOwner(owner);
        return raw;
    }

    static void Send(TmodJointShells& joints, TObject* subject, uint32_t code)
    {
        TMessage message(subject, code, mfSubjectObservers);
        message.Keep = true;
        joints.Update(&message);
    }

    // The edges the shell draws, each with both end points inside its box.
    static std::unique_ptr<TgeoEdgeList2D> EdgesOf(TmodJointShells& joints, TmodShell2D& shell)
    {
        auto edges = joints.GetJointEdges(shell);
        auto box = shell.GetShell()->GetOrientedBox(0.005);
        for (int i = 0; i < edges->GetCount(); ++i)
        {
            EXPECT_TRUE(box->ContainsPoint(edges->GetEdge(i)->P1, 1e-6));
            EXPECT_TRUE(box->ContainsPoint(edges->GetEdge(i)->P2, 1e-6));
        }
        return edges;
    }

    // The length drawn along the vertical at x (an outline may split an end
    // line at its middle).
    static double LengthAtX(const TgeoEdgeList2D& edges, double x)
    {
        double length = 0;
        for (int i = 0; i < edges.GetCount(); ++i)
            if (std::fabs(edges.GetEdge(i)->P1.X - x) < 1e-6 && std::fabs(edges.GetEdge(i)->P2.X - x) < 1e-6)
                length += edges.GetEdge(i)->GetLength();
        return length;
    }
    // The length drawn along the horizontal at y.
    static double LengthAtY(const TgeoEdgeList2D& edges, double y)
    {
        double length = 0;
        for (int i = 0; i < edges.GetCount(); ++i)
            if (std::fabs(edges.GetEdge(i)->P1.Y - y) < 1e-6 && std::fabs(edges.GetEdge(i)->P2.Y - y) < 1e-6)
                length += edges.GetEdge(i)->GetLength();
        return length;
    }

    std::unique_ptr<TFloor> Floor;
    std::set<std::pair<TObject*, TObject*>> Connected;
};

TEST_F(JointShellsTest, ConnectedShellsDrawTheirUnitedOutline)
{
    TmodShell2D* a = AddShell(0, 2);
    TmodShell2D* b = AddShell(2, 4);
    Connected.insert({a, b});
    TmodJointShells& joints = *Floor->GetJointShells();
    joints.Rebuild(false);
    ASSERT_EQ(joints.Shells.Count(), 2);
    auto edgesA = EdgesOf(joints, *a);
    auto edgesB = EdgesOf(joints, *b);
    // the common edge at x = 2 is gone; each keeps its far end, and the
    // united long sides run past either shell's box
    EXPECT_EQ(LengthAtX(*edgesA, 2.0), 0.0);
    EXPECT_EQ(LengthAtX(*edgesB, 2.0), 0.0);
    EXPECT_NEAR(LengthAtX(*edgesA, 0.0), 0.2, 1e-9);
    EXPECT_NEAR(LengthAtX(*edgesB, 4.0), 0.2, 1e-9);
    const double lo = a->GetShell()->GetFaces().GetOutline().GetMinY();
    const double hi = a->GetShell()->GetFaces().GetOutline().GetMaxY();
    ASSERT_NEAR(hi - lo, 0.2, 1e-9);
    EXPECT_NEAR(LengthAtY(*edgesA, lo) + LengthAtY(*edgesA, hi), 0.0, 1e-9);
    EXPECT_NEAR(LengthAtY(joints.GetEdges(), lo), 4.0, 1e-9);
    EXPECT_NEAR(LengthAtY(joints.GetEdges(), hi), 4.0, 1e-9);
    EXPECT_EQ(LengthAtX(joints.GetEdges(), 2.0), 0.0);
}

TEST_F(JointShellsTest, UnconnectedOrNonUnitingShellsKeepTheirOwnOutline)
{
    TmodShell2D* a = AddShell(0, 2);
    TmodShell2D* b = AddShell(2, 4);
    TmodShell2D* own = AddShell(5, 6, "own");
    Connected.insert({a, own});
    TmodJointShells& joints = *Floor->GetJointShells();
    joints.Rebuild(false);
    EXPECT_EQ(joints.Shells.Count(), 2);
    EXPECT_EQ(joints.Shells.Find(own), nullptr);
    auto edgesA = EdgesOf(joints, *a);
    EXPECT_NEAR(LengthAtX(*edgesA, 0.0), 0.2, 1e-9);
    // its own end and the neighbour's, which lies on it: two groups, no union
    EXPECT_NEAR(LengthAtX(*edgesA, 2.0), 0.4, 1e-9);
    EXPECT_NEAR(LengthAtY(*edgesA, a->GetShell()->GetFaces().GetOutline().GetMinY()), 2.0, 1e-9);
    EXPECT_NEAR(LengthAtY(*edgesA, a->GetShell()->GetFaces().GetOutline().GetMaxY()), 2.0, 1e-9);
    EXPECT_NEAR(LengthAtX(*EdgesOf(joints, *b), 2.0), 0.4, 1e-9);
    EXPECT_NEAR(LengthAtX(*EdgesOf(joints, *b), 4.0), 0.2, 1e-9);
    EXPECT_EQ(joints.GetJointEdges(*own)->GetCount(), 0);
}

TEST_F(JointShellsTest, RuleLocksFreezeTheListUntilTheOutermostRelease)
{
    TmodShell2D* a = AddShell(0, 2);
    TmodJointShells& joints = *Floor->GetJointShells();
    joints.Rebuild(false);
    ASSERT_EQ(joints.Shells.Count(), 1);
    TCodeLog log;
    log.Watch(a);

    Send(joints, a, 0x40000000);
    Send(joints, a, 0x40000000);
    EXPECT_EQ(joints.Shells.Count(), 0);
    TmodShell2D* b = AddShell(2, 4);
    Send(joints, b, 0x10000004);
    Send(joints, a, 0x30000000);
    EXPECT_EQ(joints.Shells.Count(), 0);
    Send(joints, a, 0x40000001);
    EXPECT_EQ(joints.Shells.Count(), 0);
    EXPECT_TRUE(log.Codes.empty());
    Send(joints, a, 0x40000001);
    // rebuilt from the floor's children, every listed shell redrawn once
    EXPECT_EQ(joints.Shells.Count(), 2);
    EXPECT_EQ(log.Codes, (std::vector<uint32_t>{0x20000002}));
    // a stray release does not count below zero
    Send(joints, a, 0x40000001);
    EXPECT_FALSE(joints.IsLocked());
    Send(joints, a, 0x40000000);
    EXPECT_TRUE(joints.IsLocked());
}

TEST_F(JointShellsTest, MessagesChangeOnlyTheListOfTheirOwnFloor)
{
    auto other = wCreate<TFloor>();
    TmodShell2D* a = AddShell(0, 2);
    TmodShell2D* foreign = AddShell(0, 2, "S", other.get());
    TmodJointShells& joints = *Floor->GetJointShells();
    joints.Rebuild(false);
    struct Case
    {
        TObject* Subject;
        uint32_t Code;
        int Count;
    };
    const Case cases[] = {
        {foreign, 0x10000004, 1}, // another floor's shell
        {Floor.get(), 0x10000002, 1}, // not a shell
        {a, 0x10000002, 0},       // removed
        {a, 0x12345678, 0},       // unknown code
        {a, 0x10000004, 1},       // inserted again
        {a, 0x10000004, 1},       // no second node
    };
    for (const Case& c : cases)
    {
        Send(joints, c.Subject, c.Code);
        EXPECT_EQ(joints.Shells.Count(), c.Count) << std::hex << c.Code;
    }
    // a shell whose depiction stops uniting leaves the list when it changes
    a->SetIdent("own");
    Send(joints, a, 0x20000002);
    EXPECT_EQ(joints.Shells.Count(), 0);
}

TEST_F(JointShellsTest, TheFloorBringsItsKeeperOntoTheStandardFoil)
{
    // the keeper was left out, so no view placed it and its redraws of the
    // united outlines reached no foil
    struct TPlacements final : IwVisibility
    {
        void AddObject(TwVisual* object, const std::string& foil) override
        {
            Placed.emplace_back(object, foil);
        }
        void AddPart(TObject* object, const std::string& foil) override { Placed.emplace_back(object, foil); }
        std::vector<std::pair<TObject*, std::string>> Placed;
    };
    TmodShell2D* shell = AddShell(0, 1);
    shell->LoadFoilName("Schalen");
    Floor->LoadFoilName("Geschoss");
    ASSERT_NE(Floor->GetJointShells(), nullptr);

    TPlacements floorOnly;
    Floor->AddToVisibility(floorOnly, Floor.get(), "Standard");
    using P = std::vector<std::pair<TObject*, std::string>>;
    EXPECT_EQ(floorOnly.Placed,
              (P{{Floor.get(), "Geschoss"}, {shell, "Schalen"}, {Floor->GetJointShells(), "Standard"}}));
    // another object placed through the floor brings no keeper along
    TPlacements shellOnly;
    Floor->AddToVisibility(shellOnly, shell, "Standard");
    EXPECT_EQ(shellOnly.Placed, (P{{shell, "Schalen"}}));
}

TEST_F(JointShellsTest, FreeingAShellNodeLeavesItsNeighbours)
{
    TmodShell2D* a = AddShell(0, 2);
    TmodShell2D* b = AddShell(2, 4);
    TmodShell2D* c = AddShell(4, 6);
    Connected.insert({a, b});
    Connected.insert({b, c});
    TmodJointShells& joints = *Floor->GetJointShells();
    joints.Rebuild(false);
    ASSERT_EQ(joints.Shells.Find(b)->Neighbours.size(), 2u);
    joints.Shells.Remove(b);
    EXPECT_TRUE(joints.Shells.Find(a)->Neighbours.empty());
    EXPECT_TRUE(joints.Shells.Find(c)->Neighbours.empty());
    // a chain is one group: its buffer holds the shells in walk order
    joints.Shells.Add(b);
    for (int i = 0; i < joints.Shells.Count(); ++i)
        joints.Shells.GetNode(i)->ClearVisited();
    auto buffer = joints.Shells.Find(a)->CollectComponent();
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->Shells, (std::vector<TmodShell2D*>{a, b, c}));
    EXPECT_EQ(joints.Shells.Find(c)->CollectComponent(), nullptr);
}

} // namespace
} // namespace sy::test
