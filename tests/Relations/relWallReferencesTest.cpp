#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/modSeams.h"
#include "Relations/WallJoints/relWallJointKinds.h"
#include "Relations/WallReferences/relWallReferences.h"
#include "Relations/relFloorRelations.h"
#include "relTestSupport.h"

#include <cmath>
#include <numbers>

namespace sy::test
{
namespace
{

class WallReferenceTest : public RelationsTest
{
protected:
    void SetUp() override
    {
        RelationsTest::SetUp();
        Floor = MakeFloor();
    }
    // A reference of the wall on the line, inserted into the owner; none when
    // it left the model at once.
    static TrelWallReference* Insert(TwObject& owner, TWall* wall, double x1, double y1, double x2, double y2)
    {
        auto r = wCreate<TrelWallReference>();
        if (wall)
            r->AddObject(wall);
        r->LoadPlacementLine(TgeoLine2D(-1, x1, y1, x2, y2));
        TwReference* ref = r->GetReference();
        r.release()->InsertInto(&owner);
        auto* alive = static_cast<TrelWallReference*>(ReferencedObject(ref));
        ReleaseObjectReference(ref);
        return alive;
    }
    static void ExpectPoint(const TgeoPoint2D& p, double x, double y)
    {
        EXPECT_NEAR(p.X, x, 1e-9);
        EXPECT_NEAR(p.Y, y, 1e-9);
    }
    static void ExpectLine(const TgeoLine2D& l, double x1, double y1, double x2, double y2)
    {
        EXPECT_NEAR(l.P1.X, x1, 1e-9);
        EXPECT_NEAR(l.P1.Y, y1, 1e-9);
        EXPECT_NEAR(l.P2.X, x2, 1e-9);
        EXPECT_NEAR(l.P2.Y, y2, 1e-9);
    }
    // The objects with their parts and children, as a plan file holds them.
    std::vector<uint8_t> WrittenTrees(const std::vector<TwObject*>& objects)
    {
        TspMemoryStream out(0);
        {
            TspStreamWriter writer(out, &Hierarchy);
            for (TwObject* o : objects)
                o->WriteTree(writer);
            writer.Flush();
        }
        return out.Memory()->Bytes();
    }
    TFloor* Floor = nullptr;
};

// The wall's shell frame (corner 0 at the origin, x along the axis) is put
// onto the placement line, whatever way the wall runs.
TEST_F(WallReferenceTest, ShellIsTheWallsShellPutOntoThePlacementLine)
{
    struct Case
    {
        const char* Name;
        double X0, Y0, X1, Y1;       // the wall
        double L1x, L1y, L2x, L2y;   // the placement line
        double Angle;                // of the placement line
    };
    const Case cases[] = {
        {"along x, unit line", 2, 3, 6, 3, 0, 0, 1, 0, 0},
        {"along y, unit line", 1, 1, 1, 5, 0, 0, 1, 0, 0},
        {"slanted wall, turned line", 0, 0, 3, 4, 10, 10, 10, 12, std::numbers::pi / 2},
        {"backwards wall, line backwards", 5, 0, 1, 0, 3, 3, -1, 3, std::numbers::pi},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TWall* wall = AddWall(*Floor, "W", c.X0, c.Y0, c.X1, c.Y1, 0.24);
        TrelWallReference* r = Insert(*Floor, wall, c.L1x, c.L1y, c.L2x, c.L2y);
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->IsSatisfied());
        TgeoShell2D* own = r->GetShell();
        ASSERT_TRUE(own);
        EXPECT_NE(own, wall->GetShell());
        EXPECT_EQ(own->GetOwner(), r);
        const TgeoPoint2D c0 = *wall->GetShell()->GetTrapezoidPoint(0);
        const double axis = wall->GetAxisAngle();
        for (int i = 0; i < 4; ++i)
        {
            // corner i relative to corner 0 in the wall's axis frame ...
            const TgeoPoint2D w = *wall->GetShell()->GetTrapezoidPoint(i);
            const double dx = w.X - c0.X, dy = w.Y - c0.Y;
            const double u = dx * std::cos(-axis) - dy * std::sin(-axis);
            const double v = dx * std::sin(-axis) + dy * std::cos(-axis);
            // ... turned by the line and moved to its first point
            const double ex = c.L1x + u * std::cos(c.Angle) - v * std::sin(c.Angle);
            const double ey = c.L1y + u * std::sin(c.Angle) + v * std::cos(c.Angle);
            ExpectPoint(*own->GetTrapezoidPoint(i), ex, ey);
        }
        EXPECT_NEAR(own->GetThickness(), 0.24, 1e-12);
        EXPECT_NEAR(own->GetHeight(), wall->GetShell()->GetHeight(), 1e-12);
        wall->Delete();
    }
}

// A caller holding a reference's shell across changes of the wall found it
// freed by the second change (one old copy was kept, no more): the copy is
// renewed in place, and what a caller holds shows the wall as it is now.
TEST_F(WallReferenceTest, AHeldShellLivesThroughChangesOfTheWall)
{
    TWall* wall = AddWall(*Floor, "W", 0, 0, 4, 0, 0.24);
    TrelWallReference* r = Insert(*Floor, wall, 0, 5, 1, 5);
    ASSERT_TRUE(r);
    TgeoShell2D* held = r->GetShell();
    TgeoInterlockList2D* heldInterlocks = r->GetInterlocks();
    ASSERT_TRUE(held);
    ASSERT_TRUE(heldInterlocks);
    for (const double thickness : {0.3, 0.365, 0.175})
    {
        SCOPED_TRACE(thickness);
        wall->GetShell()->SetThickness(thickness);
        wall->Notify(0x30000000);
        ASSERT_EQ(r->GetShell(), held);
        ASSERT_EQ(r->GetInterlocks(), heldInterlocks);
        EXPECT_NEAR(held->GetThickness(), thickness, 1e-12);
        EXPECT_EQ(held->GetOwner(), r);
        // still the wall's shell put onto the placement line
        EXPECT_NEAR(held->GetTrapezoidPoint(0)->X, 0, 1e-9);
        EXPECT_NEAR(held->GetTrapezoidPoint(0)->Y, 5, 1e-9);
        EXPECT_NEAR(held->GetFaces().GetOutline().GetArea(), 4 * thickness, 1e-9);
    }
}

// The floor's rebuild refiled walls and 2D shells only: a wall reference
// left the shell tree at the first rebuild (one runs after every open), and
// with it the joints' collision checks and neighbour searches.
TEST_F(WallReferenceTest, ARebuildKeepsReferencesInTheShellTree)
{
    TWall* wall = AddWall(*Floor, "W", 20, 0, 24, 0, 0.24);
    TrelWallReference* r = Insert(*Floor, wall, 0, 5, 1, 5);
    ASSERT_TRUE(r);
    TrelFloorRelations* relations = TrelFloorRelations::Of(Floor);
    ASSERT_TRUE(relations);
    TrelShellTree& tree = relations->GetShellTree();
    auto around = [&tree]
    {
        std::vector<TObject*> found;
        tree.Collect(1.5, 4.5, 2.5, 5.5, found);
        return found;
    };
    ASSERT_TRUE(tree.Contains(r));
    EXPECT_EQ(around(), std::vector<TObject*>{r});
    for (int rebuild = 0; rebuild < 2; ++rebuild)
    {
        SCOPED_TRACE(rebuild);
        relations->Rebuild();
        EXPECT_TRUE(tree.Contains(r));
        EXPECT_EQ(around(), std::vector<TObject*>{r});
        EXPECT_EQ(tree.Count(), 2);
    }
}

// A reference whose check fails at a floor's rebuild is freed while the
// rebuild holds messages back: the shell tree kept its address, and the next
// joint's collision check near it read the freed reference.
TEST_F(WallReferenceTest, AReferenceFreedByARebuildLeavesTheShellTree)
{
    TWall* wall = AddWall(*Floor, "W", 20, 0, 24, 0, 0.24);
    TrelWallReference* r = Insert(*Floor, wall, 0, 5, 1, 5);
    ASSERT_TRUE(r);
    TrelFloorRelations* relations = TrelFloorRelations::Of(Floor);
    ASSERT_TRUE(relations);
    TrelShellTree& tree = relations->GetShellTree();
    ASSERT_TRUE(tree.Contains(r));
    // the wall goes to another floor unannounced: the reference no longer
    // stands on its wall's floor, which only the rebuild's check sees
    TFloor* upper = AddFloor("OG");
    TUpdateManager* um = TUpdateManager::Instance();
    um->Suspend();
    Floor->GetChildren().Extract(wall);
    upper->GetChildren().Add(wall);
    um->Resume();
    TwReference* ref = r->GetReference();
    relations->Rebuild();
    const bool freed = ReferencedObject(ref) == nullptr;
    ReleaseObjectReference(ref);
    ASSERT_TRUE(freed);
    // only compared: the address may be another object's by now
    EXPECT_FALSE(tree.Contains(r));
    std::vector<TObject*> found;
    tree.Collect(-1, 4, 5, 6, found);
    EXPECT_TRUE(found.empty());
    EXPECT_EQ(tree.Count(), 0);
    // an L corner where the reference lay checks its collisions with what is
    // there now, and joins
    TWall* a = AddWall(*Floor, "A", 0, 5, 3, 5, 0.24);
    TWall* b = AddWall(*Floor, "B", 3, 5, 3, 9, 0.24);
    bool joined = false;
    for (TwObject* child : Floor->GetChildren().Items())
        if (auto* j = dynamic_cast<TrelWallEndJoint*>(child); j && j->HasObject(a) && j->HasObject(b))
            joined = j->IsSatisfied();
    EXPECT_TRUE(joined);
}

// An L corner with a reference laid across it: the joint, refused live for
// the collision, is refused by a rebuild too (one runs after every open).
TEST_F(WallReferenceTest, AReferenceAcrossACornerBlocksItsJointAlsoAfterARebuild)
{
    for (const bool across : {false, true})
    {
        SCOPED_TRACE(across ? "reference across the corner" : "reference far away");
        TFloor* floor = AddFloor(across ? "A" : "F");
        TWall* source = AddWall(*floor, "S", 20, 0, 21, 0, 0.24);
        TWall* a = AddWall(*floor, "A", 0, 0, 4, 0, 0.24);
        TWall* b = AddWall(*floor, "B", 4, 0, 4, 4, 0.24);
        auto corner = [floor, a, b]() -> TrelWallEndJoint*
        {
            for (TwObject* child : floor->GetChildren().Items())
                if (auto* j = dynamic_cast<TrelWallEndJoint*>(child); j && j->HasObject(a) && j->HasObject(b))
                    return j;
            return nullptr;
        };
        ASSERT_TRUE(corner());
        ASSERT_TRUE(corner()->IsSatisfied());
        EXPECT_FALSE(corner()->IsBlocked(corner()->JointCode));
        TrelWallReference* r =
            across ? Insert(*floor, source, 3.7, -0.5, 4.6, 0.4) : Insert(*floor, source, 10, 10, 11, 10);
        ASSERT_TRUE(r);
        ASSERT_TRUE(corner());
        EXPECT_EQ(corner()->IsBlocked(corner()->JointCode), across);
        TrelFloorRelations::Of(floor)->Rebuild();
        TrelWallEndJoint* after = corner();
        EXPECT_EQ(after && after->IsSatisfied(), !across);
    }
}

TEST_F(WallReferenceTest, DefaultsAndDescription)
{
    TWall* wall = AddWall(*Floor, "W7", 0, 0, 4, 0, 0.24);
    TrelWallReference* r = Insert(*Floor, wall, 0, 5, 1, 5);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->DeliveryPriority, 60);
    EXPECT_EQ(r->GetRulePriority(), 200);
    EXPECT_EQ(r->FirstExtra, 0);
    EXPECT_EQ(r->SecondExtra, 1);
    EXPECT_DOUBLE_EQ(r->NumberPosition, 0.5);
    ExpectLine(r->GetResetLine(), 0, 0, 0, 0);
    std::string text;
    r->GetDescription(text);
    EXPECT_EQ(text, "Referenz auf Wand W7");
    r->GetOwnerCaption(text);
    EXPECT_EQ(text, "EG");
    // a reference is a shell object that never changes its own shell
    ImodShellObject* shellObject = r;
    EXPECT_FALSE(shellObject->IsOriginal());
    EXPECT_FALSE(shellObject->IsConnectedTo(wall));
    IsyWallProvider* provider = r;
    EXPECT_TRUE(provider->IsReference());
    EXPECT_EQ(provider->GetWall(), wall);
    EXPECT_EQ(provider->GetLevel(), r->GetLevel());
    EXPECT_NE(r->GetLevel(), wall->GetLevel());
    // the level resolves through the floor
    EXPECT_EQ(r->GetLevel()->GetReference(), Floor);
}

// The building model counts a wall once per reference (wall amounts, "has
// references"), and a reference leaves with its wall.
TEST_F(WallReferenceTest, ModelCountsTheReferencesOfAWall)
{
    TWall* wall = AddWall(*Floor, "W", 0, 0, 4, 0, 0.24);
    TWall* other = AddWall(*Floor, "O", 0, 8, 4, 8, 0.24);
    EXPECT_EQ(wall->GetAmount(), 1);
    EXPECT_FALSE(wall->HasWallReferences());
    ASSERT_TRUE(Insert(*Floor, wall, 0, 3, 1, 3));
    ASSERT_TRUE(Insert(*Floor, wall, 0, 5, 1, 5));
    EXPECT_EQ(wall->GetAmount(), 3);
    EXPECT_TRUE(wall->HasWallReferences());
    EXPECT_EQ(modSeams::WallReferenceCount(*Floor, *other), 0);
    wall->Delete();
    for (TwObject* child : Floor->GetChildren().Items())
        EXPECT_FALSE(dynamic_cast<TrelWallReference*>(child));
}

TEST_F(WallReferenceTest, ReferenceMustStandOnItsWallsFloor)
{
    TWall* wall = AddWall(*Floor, "W", 0, 0, 4, 0, 0.24);
    TFloor* upper = AddFloor("OG");
    TrelWallReference* r = Insert(*upper, wall, 0, 0, 1, 0);
    EXPECT_TRUE(!r || !r->IsSatisfied());
    // without a wall nothing is answered
    auto lone = wCreate<TrelWallReference>();
    EXPECT_EQ(lone->GetShell(), nullptr);
    EXPECT_EQ(lone->GetInterlocks(), nullptr);
    EXPECT_EQ(lone->GetOutline("~.Floor", false), nullptr);
    EXPECT_FALSE(lone->Check());
    EXPECT_FALSE(lone->CanMoveTo(Floor));
    EXPECT_EQ(lone->CreateCopy(), nullptr);
    std::string text;
    lone->GetDescription(text);
    EXPECT_EQ(text, "Referenz auf Wand ?");
    // moving only to the wall's floor
    auto other = wCreate<TrelWallReference>();
    other->AddObject(wall);
    EXPECT_TRUE(other->CanMoveTo(Floor));
    EXPECT_FALSE(other->CanMoveTo(upper));
    EXPECT_FALSE(other->CanMoveTo(wall));
}

TEST_F(WallReferenceTest, MirrorMovesTheLineByTheWallThicknessAndResetRestores)
{
    TWall* wall = AddWall(*Floor, "W", 0, 0, 4, 0, 0.3);
    TrelWallReference* r = Insert(*Floor, wall, 0, 2, 1, 2);
    ASSERT_TRUE(r);
    // mirrored at the x axis the line runs (0,-2)-(1,-2); its left is +y
    r->MirrorAtLine(TgeoLine2D(-1, 0, 0, 1, 0));
    ExpectLine(r->GetPlacementLine(), 0, -1.7, 1, -1.7);
    // the copy resets to the placement its source has now
    auto copy = r->CreateCopy();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->GetReferencedWall(), wall);
    ExpectLine(copy->GetResetLine(), 0, -1.7, 1, -1.7);
    copy->TranslateBy(5, 5);
    copy->Reset();
    ExpectLine(copy->GetPlacementLine(), 0, -1.7, 1, -1.7);
    // a fresh reference resets to its zero-length line
    r->Reset();
    ExpectLine(r->GetPlacementLine(), 0, 0, 0, 0);

    // cloned without its wall it keeps pointing at the same wall
    TspRelocationTable map;
    std::unique_ptr<TwObject> clone = copy->Clone(&map);
    auto* cloned = dynamic_cast<TrelWallReference*>(clone.get());
    ASSERT_TRUE(cloned);
    cloned->Relocate(map);
    EXPECT_EQ(cloned->GetReferencedWall(), wall);
    ExpectLine(cloned->GetResetLine(), copy->GetPlacementLine().P1.X, copy->GetPlacementLine().P1.Y,
               copy->GetPlacementLine().P2.X, copy->GetPlacementLine().P2.Y);
}

// The copies follow the wall; one handed out stays readable across the
// change messages and shows the wall as it is now.
TEST_F(WallReferenceTest, CopiesFollowTheWallAndOutliveItsChanges)
{
    TWall* wall = AddWall(*Floor, "W", 0, 0, 4, 0, 0.24);
    TrelWallReference* r = Insert(*Floor, wall, 0, 5, 1, 5);
    ASSERT_TRUE(r);
    TgeoInterlockList2D* first = r->GetInterlocks();
    TgeoShell2D* shell = r->GetShell();
    ASSERT_TRUE(first && shell);
    EXPECT_EQ(r->GetInterlocks(), first);
    EXPECT_NEAR(shell->GetLength(), 4, 1e-6);

    wall->GetPosition().SetBasePoint(1, 6, 0);
    wall->Regenerate();
    // the ones handed out are still there to be read, renewed in place
    EXPECT_EQ(first->Count(), 0);
    TgeoShell2D* now = r->GetShell();
    ASSERT_TRUE(now);
    EXPECT_EQ(now, shell);
    EXPECT_NEAR(shell->GetLength(), 6, 1e-6);
    EXPECT_EQ(r->GetInterlocks(), first);
}

TEST_F(WallReferenceTest, OutlineOnlyForTheFloorPlanGrownOnRequest)
{
    TWall* wall = AddWall(*Floor, "W", 0, 0, 4, 0, 0.2);
    TrelWallReference* r = Insert(*Floor, wall, 10, 0, 11, 0);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->GetOutline("~.Elevation", false), nullptr);
    auto plain = r->GetOutline("~.Floor", false);
    auto grown = r->GetOutline("~.Floor", true);
    ASSERT_TRUE(plain && grown);
    EXPECT_NEAR(plain->GetMinX(), 10, 1e-9);
    EXPECT_NEAR(plain->GetMaxX(), 14, 1e-9);
    EXPECT_NEAR(grown->GetMinX(), 9.95, 1e-9);
    EXPECT_NEAR(grown->GetMaxX(), 14.05, 1e-9);
    EXPECT_NEAR(grown->GetMaxY() - grown->GetMinY(), 0.3, 1e-9);
}

// The position along the wall is carried over to the reference, the height
// stays: segments of the wall sit at the same place of the reference.
TEST_F(WallReferenceTest, ElevationBoxKeepsPositionAndHeight)
{
    TWall* wall = AddWall(*Floor, "W", 1, 1, 5, 4, 0.24);
    TrelWallReference* r = Insert(*Floor, wall, 7, 2, 7, -5);
    ASSERT_TRUE(r);
    auto box = TgeoBoundingBox2D::CreateRect(0.5, 0.25, 2.0, 1.75);
    auto mapped = r->MapElevationBox(*box);
    ASSERT_TRUE(mapped);
    EXPECT_NEAR(mapped->MinX, 0.5, 1e-9);
    EXPECT_NEAR(mapped->MaxX, 2.0, 1e-9);
    EXPECT_NEAR(mapped->MinY, 0.25, 1e-9);
    EXPECT_NEAR(mapped->MaxY, 1.75, 1e-9);
    auto lone = wCreate<TrelWallReference>();
    EXPECT_EQ(lone->MapElevationBox(*box), nullptr);
}

TEST_F(WallReferenceTest, WallEndAdmitsAJointByItsOwnConnection)
{
    TWall* a = AddWall(*Floor, "A", 0, 0, 4, 0, 0.24);
    TWall* b = AddWall(*Floor, "B", 4, 0, 4, 4, 0.24);
    TrelWallReference* r = Insert(*Floor, a, 0, 10, 1, 10);
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->CanJoinAtEnd(0));
    TrelWallEndJoint* corner = nullptr;
    for (TwObject* child : Floor->GetChildren().Items())
        if (auto* j = dynamic_cast<TrelWallEndJoint*>(child))
            corner = j;
    ASSERT_TRUE(corner);
    ASSERT_TRUE(corner->HasObject(b));
    struct Case
    {
        int Code;
        bool Admits;
    };
    for (const Case& c : {Case{2, false}, Case{1, true}, Case{0, true}})
    {
        corner->SetJointCode(c.Code);
        if (corner->GetJointCode() != c.Code)
            continue; // the geometry refused the code
        EXPECT_EQ(r->CanJoinAtEnd(1), c.Admits) << c.Code;
    }
    // outside a floor every end admits
    auto detached = wCreate<TrelWallReference>();
    detached->AddObject(a);
    EXPECT_TRUE(detached->CanJoinAtEnd(1));
}

// --- record "REL_WALL_REFERENCE" -----------------------------------------------------------

// wObj 1, wVis 2, ELEMENT 3, REL_RULE 4, REL_REFERENCE 5, the wall reference 6.
Bytes WallReferenceRecord(uint32_t id, const Bytes& number, const Bytes& extras, uint32_t levelId = 0)
{
    Bytes b;
    b.ClassBlock(id, 6, 1, 0, "REL_WALL_REFERENCE");
    b.DataBlock(id, 0x10000001, 4, 1, 1, Bytes().I32(0).I32(0));
    b.DataBlock(id, 0x10000003, 5, 1, 0, Bytes().F64(2).F64(3).F64(2).F64(4));
    b.DataBlock(id, 0x10000000, 6, 1, 0, number);
    b.DataBlock(id, 0x10000003, 6, 1, 0, extras);
    if (levelId)
        b.RefBlock(id, 0x10000003, 6, 1, 0, 0x2000001a, {levelId});
    return b;
}

void EmitLevel(Bytes& b, uint32_t id, double offset)
{
    b.ClassBlock(id, 1, 1, 0, "GEO_LEVEL");
    b.DataBlock(id, 0x10000000, 1, 1, 0, Bytes().F64(offset));
}

TEST_F(WallReferenceTest, RecordCarriesNumberPositionExtrasAndLevel)
{
    Bytes b = WallReferenceRecord(7, Bytes().F64(0.25), Bytes().I32(4).I32(9), 8);
    EmitLevel(b, 8, 1.5);
    TRead read = Read(b);
    auto* r = read.First<TrelWallReference>();
    ASSERT_TRUE(r);
    EXPECT_DOUBLE_EQ(r->NumberPosition, 0.25);
    EXPECT_EQ(r->FirstExtra, 4);
    EXPECT_EQ(r->SecondExtra, 9);
    ASSERT_TRUE(r->GetLevel());
    EXPECT_DOUBLE_EQ(r->GetLevel()->GetOffset(), 1.5);
    ExpectLine(r->GetPlacementLine(), 2, 3, 2, 4);

    // written and read back, level included
    TWall* wall = AddWall(*Floor, "W", 0, 0, 4, 0, 0.24);
    TrelWallReference* made = Insert(*Floor, wall, 2, 3, 2, 4);
    ASSERT_TRUE(made);
    made->NumberPosition = 0.25;
    made->SecondExtra = 9;
    made->GetLevel()->SetOffset(1.5);
    Bytes again;
    again.v = WrittenTrees({made});
    TRead back = Read(again);
    auto* q = back.First<TrelWallReference>();
    ASSERT_TRUE(q);
    EXPECT_DOUBLE_EQ(q->NumberPosition, 0.25);
    EXPECT_EQ(q->SecondExtra, 9);
    EXPECT_DOUBLE_EQ(q->GetLevel()->GetOffset(), 1.5);

    // a file without the level block keeps the default level
    TRead plain = Read(WallReferenceRecord(9, Bytes().F64(0.75), Bytes().I32(0).I32(1)));
    ASSERT_TRUE(plain.First<TrelWallReference>());
    EXPECT_DOUBLE_EQ(plain.First<TrelWallReference>()->GetLevel()->GetOffset(), 0.0);
}

TEST_F(WallReferenceTest, HostileRecordsNeverTakeTheirValues)
{
    struct Case
    {
        const char* Name;
        Bytes Stream;
    };
    Bytes levelTwice = WallReferenceRecord(5, Bytes().F64(0.5), Bytes().I32(0).I32(1), 8);
    levelTwice.Append(WallReferenceRecord(6, Bytes().F64(0.5), Bytes().I32(0).I32(1), 8));
    EmitLevel(levelTwice, 8, 2.0);
    Bytes notALevel = WallReferenceRecord(7, Bytes().F64(0.5), Bytes().I32(0).I32(1), 7);
    const Case cases[] = {
        {"number is no number", WallReferenceRecord(1, Bytes().F64(NAN), Bytes().I32(0).I32(1))},
        {"number infinite", WallReferenceRecord(2, Bytes().F64(INFINITY), Bytes().I32(0).I32(1))},
        {"extras truncated", WallReferenceRecord(3, Bytes().F64(0.5), Bytes().I32(4))},
        {"one level for two references", levelTwice},
        {"itself as its level", notALevel},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TRead read = Read(c.Stream);
        int withLevel2 = 0;
        for (TrelWallReference* r : read.All<TrelWallReference>())
        {
            EXPECT_TRUE(std::isfinite(r->NumberPosition));
            EXPECT_NE(r->FirstExtra, 4);
            ASSERT_TRUE(r->GetLevel());
            if (r->GetLevel()->GetOffset() == 2.0)
                ++withLevel2;
        }
        EXPECT_LE(withLevel2, 1);
    }
}

// A reference stored outside any floor joins its wall's floor as a child.
TEST_F(WallReferenceTest, OwnerlessReferenceJoinsItsWallsFloorAfterReading)
{
    TWall* wall = AddWall(*Floor, "W", 0, 0, 4, 0, 0.24);
    auto loose = wCreate<TrelWallReference>();
    loose->AddObject(wall);
    loose->LoadPlacementLine(TgeoLine2D(-1, 0, 6, 1, 6));
    Bytes b;
    b.v = WrittenTrees({Floor, loose.get()});
    TRead read = Read(b);
    TFloor* floor = read.First<TFloor>();
    ASSERT_TRUE(floor);
    EXPECT_EQ(read.First<TrelWallReference>(), nullptr); // not left to the caller
    TrelWallReference* joined = nullptr;
    for (TwObject* child : floor->GetChildren().Items())
        if (auto* r = dynamic_cast<TrelWallReference*>(child))
            joined = r;
    ASSERT_TRUE(joined);
    EXPECT_EQ(joined->GetOwner(), floor);
    EXPECT_EQ(joined->GetLevel()->GetReference(), floor);
    ASSERT_TRUE(joined->GetReferencedWall());
    EXPECT_EQ(joined->GetReferencedWall()->GetOwner(), floor);

    // without a wall the reference stays where the read left it
    auto orphan = wCreate<TrelWallReference>();
    Bytes lone;
    lone.v = WrittenTrees({orphan.get()});
    TRead alone = Read(lone);
    ASSERT_TRUE(alone.First<TrelWallReference>());
    EXPECT_EQ(alone.First<TrelWallReference>()->GetOwner(), nullptr);
}

} // namespace
} // namespace sy::test
