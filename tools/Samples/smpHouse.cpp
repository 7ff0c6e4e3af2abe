#include "Samples/smpHouse.h"
#include "Samples/smpAnnotations.h"
#include "Samples/smpBlocks.h"
#include "Samples/smpBond.h"
#include "Samples/smpDrawingFigures.h"
#include "Samples/smpJoints.h"

#include "Blocks/blkFloorPlans.h"
#include "Blocks/blkPolygons.h"
#include "Calculation/clcWallCutValues.h"
#include "Calculation/cmbWallCombinations.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Groups/grpDeliveryLots.h"
#include "Groups/grpGroups.h"
#include "Model/Segments/sgmBrickCombinations.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Model/modWallStates.h"
#include "Relations/WallReferences/relWallReferences.h"
#include "Relations/relAssociations.h"
#include "Relations/relPolygons.h"
#include "Root/wModel.h"
#include "Root/wRoot.h"
#include "Utils/utlDateTime.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

namespace sy::smp
{

namespace
{
// Walls W1 and W2 delivered together on two pallets and set by a crane
// standing beside the corner; a combination the planner's program marked
// invalid; the cut length of W3 with its height cut, that of W4 set by hand.
void AddCalculationData(TFloor& floor, const std::vector<TWall*>& walls)
{
    auto rect = [](double x1, double y1, double x2, double y2)
    {
        auto loop = std::make_unique<TgeoPolygon2D>();
        loop->SetRect(x1, y1, x2, y2);
        return loop;
    };
    auto corner = wCreate<TcmbWallCombination>();
    corner->Walls().Add(walls[0]);
    corner->Walls().Add(walls[1]);
    // the floor plan joins the two walls' numbers by a leader: a planner
    // puts them by the corner the walls share (W1's at its east end, W2's at
    // its south end), so that the leader stays short
    walls[0]->FloorNumberPosition = 0.9;
    walls[1]->FloorNumberPosition = 0.2;
    corner->Outline().AppendLoop(rect(9, -0.9, 14.9, 4));
    auto crane = std::make_unique<TcmbCrane>();
    crane->BoomLine().SetCoords(17, -3, 14.2, -0.2);
    crane->LocationAreas().AppendLoop(rect(16, -4.5, 18, -2));
    corner->SetCrane(std::move(crane));
    for (int i = 0; i < 2; ++i)
    {
        auto pallet = TcmbCombiPallet::CreateWithCapacity(1);
        pallet->References.Add(walls[static_cast<size_t>(i)]);
        corner->Pallets().Add(std::move(pallet));
    }
    corner->SetCounts(nullptr, 2, 2, 2);
    floor.GetChildren().Add(corner.release());

    auto invalid = wCreate<TcmbWallCombination>();
    invalid->Walls().Add(walls[5]);
    invalid->Outline().AppendLoop(rect(-0.9, 1, 0.5, 11));
    invalid->Valid = false;
    floor.GetChildren().Add(invalid.release());

    if (TclcWallCutValues* values = FindWallCutValues(*walls[2]))
        values->SetIsHeightCut(true);
    if (TclcWallCutValues* values = FindWallCutValues(*walls[3]))
        values->SetCutLength(7.5);
}

// A reference of the wall on the floor, placed on the line.
TrelWallReference* AddReference(TFloor& floor, TWall& wall, double x1, double y1, double x2, double y2)
{
    auto reference = wCreate<TrelWallReference>();
    reference->AddObject(&wall);
    reference->LoadPlacementLine(TgeoLine2D(-1, x1, y1, x2, y2));
    TwReference* handle = reference->GetReference();
    floor.GetChildren().Add(reference.release());
    auto* alive = dynamic_cast<TrelWallReference*>(ReferencedObject(handle));
    ReleaseObjectReference(handle);
    return alive;
}

// Moves the reference so that its trapezoid point lands on the point.
void MovePointTo(TrelWallReference& reference, int point, double x, double y)
{
    TgeoShell2D* shell = reference.GetShell();
    std::unique_ptr<TgeoPoint2D> at = shell ? shell->GetTrapezoidPoint(point) : nullptr;
    if (at)
        reference.TranslateBy(x - at->X, y - at->Y);
}

// A reference of the wall whose base line starts at the point and runs along
// the direction (the wall's thickness to its right).
TrelWallReference* PlaceReference(TFloor& floor, TWall& wall, double x, double y, double dx, double dy)
{
    TrelWallReference* reference = AddReference(floor, wall, x, y, x + dx, y + dy);
    if (reference)
        MovePointTo(*reference, 0, x, y);
    return reference;
}

// The largest coordinate of the wall's faces: x (or y) of its outer face.
double OuterFace(TWall& wall, bool y)
{
    auto left = wall.GetShell()->GetLeftFaceLine(false);
    auto right = wall.GetShell()->GetRightFaceLine(false);
    auto at = [y](const TgeoPoint2D& p) { return y ? p.Y : p.X; };
    return std::max({at(left->P1), at(left->P2), at(right->P1), at(right->P2)});
}

// In the yard of the L, inside the house's extent and north of the drawing
// figures there (which end on the line at y 11), the inner wall of the west
// rooms shown again three times, placed as a planner places walls. The wall
// starts straight (butted on the outer wall) and ends toothed into the wall
// it meets: a copy meets masonry with its start and leaves its teeth free.
// The first copy starts on the outer face of the wall that closes the yard,
// north of that wall's window and its lintel, so that its butt joint meets
// masonry in every course. The other two stand free as an L in the yard's
// north-east corner: the first runs south from the corner, the second butts
// on its face and runs west, towards the closing wall. Every free end and
// every face keeps at least half a metre from the house and from the other
// copies, a gap a mason works in.
void AddReferences(TFloor& floor, const std::vector<TWall*>& walls)
{
    constexpr double kClear = 0.5;
    // the first copy's north face, 1,7 m north of the window's lintel and
    // 0,3 m north of the figures; the L's north face, 0,5 m north of the
    // first copy's
    constexpr double kFirstY = 11.5, kCornerY = 12.2;
    TWall& inner = *walls[10];
    const double outerX = OuterFace(*walls[3], false);
    const double length = inner.GetShell()->GetLength(), thickness = inner.GetShell()->GetThickness();
    PlaceReference(floor, inner, outerX, kFirstY, 1, 0);
    // the L's inner corner: the first copy's teeth and the second's stand
    // as far from it as from the closing wall
    const double cornerX = outerX + kClear + length;
    // its wall number a quarter along it, from the corner: at the middle it
    // would stand on the first copy's, across the gap between them
    if (TrelWallReference* second = PlaceReference(floor, inner, cornerX, kCornerY - thickness, -1, 0))
        second->NumberPosition = 0.25;
    PlaceReference(floor, inner, cornerX + thickness, kCornerY, 0, -1);
}

// A floor's outer walls' block: a band half a metre either side of their
// axes round the house, open at the north-west corner, where a slit of a
// millimetre and a half runs along the mitre, inside the joint between the
// ends of the west and the north wall. A block of the outer walls' delivery batch takes every
// wall its outline holds, whatever the blocks of the wings take: the inner
// walls meet the outer ones and reach past the band's inner edge, so they
// stay out.
std::unique_ptr<TgeoPolygon2D> OuterWallBand()
{
    // clang-format off
    return PolygonOf({{-0.5, 12.499}, {-0.5, -0.5}, {14.5, -0.5}, {14.5, 6.5}, {8.5, 6.5}, {8.5, 12.5},
                      {-0.499, 12.5}, {0.501, 11.5}, {7.5, 11.5}, {7.5, 5.5}, {13.5, 5.5}, {13.5, 0.5},
                      {0.5, 0.5}, {0.5, 11.499}});
    // clang-format on
}

// Where a wall's number sits along it in the house's floor plans: the
// middle, unless another wall meets it there (W8 and W28 the west walls, W11
// and W31 the inner walls W10 and W30) or an opening stands there (W22's and
// W24's windows): the number goes along the wall to a stretch that is clear
// (the west walls' to the north half, by the corner a plan cut at its
// north-west corner keeps on the sheet).
double HouseNumberPosition(const std::string& ident)
{
    static const std::map<std::string, double> moved = {
        {"W6", 0.625}, {"W10", 0.75}, {"W22", 0.75}, {"W24", 0.25}, {"W26", 0.625}, {"W30", 0.75},
    };
    const auto it = moved.find(ident);
    return it == moved.end() ? 0.5 : it->second;
}

// Where the outer walls' block names itself: the band holds the walls and
// the inner blocks' outlines from edge to edge, so its caption stands just
// outside it, above the front wall, below the front's dimension chain.
TgeoPoint2D OuterCaption()
{
    return TgeoPoint2D(4, -0.9);
}

// The inner walls lie within the outer walls' axes, which are the rooms'
// faces, and pass through the outer walls where their joints make them:
// each block of inner walls runs five centimetres into the outer walls
// along their faces, never through one of them, and reaches through them
// only where an inner wall does.

// The ground floor's inner walls of the west wing: those the wings' blocks
// leave (W7, W8, W10); it holds the room block round W11, which therefore
// keeps its wall, and leaves the east wing's walls to its block. With W8,
// which runs on to W4's outer face, it reaches past W4's inner face.
std::unique_ptr<TgeoPolygon2D> GroundInnerWalls()
{
    // clang-format off
    return PolygonOf({{-0.05, -0.05}, {4.95, -0.05}, {4.95, -0.4}, {5.225, -0.4}, {5.225, -0.05},
                      {8.05, -0.05}, {8.05, 5.775}, {8.4, 5.775}, {8.4, 6.05}, {8.05, 6.05}, {8.05, 12.05},
                      {5.4, 12.05}, {5.4, 12.5}, {-0.5, 12.5}, {-0.5, 8.5}, {-0.05, 8.5}});
    // clang-format on
}

// The upper floor's rooms with all its inner walls, W27 to W31.
std::unique_ptr<TgeoPolygon2D> UpperInnerWalls()
{
    // clang-format off
    return PolygonOf({{-0.05, -0.05}, {4.95, -0.05}, {4.95, -0.4}, {5.225, -0.4}, {5.225, -0.05},
                      {14.05, -0.05}, {14.05, 6.05}, {10.225, 6.05}, {10.225, 6.4}, {9.95, 6.4},
                      {9.95, 6.05}, {8.05, 6.05}, {8.05, 12.05}, {5.225, 12.05}, {5.225, 12.4},
                      {4.95, 12.4}, {4.95, 12.05}, {-0.05, 12.05}, {-0.05, 6.05}, {-0.4, 6.05},
                      {-0.4, 5.775}, {-0.05, 5.775}});
    // clang-format on
}

// The blocks of the house, each over the walls its name stands for. Every
// group of the table ends up held by a block, so that the upper floor's last
// block finds none to take when the file is opened and stays red. A wall
// joins one block of each role class of the blocks' groups: the outer
// walls' block, whose group carries the delivery batch's role, shares W2
// and W3 with "Block 1", a plain block of the east wing; so the folder
// prints their wall plans in both blocks and its overview counts them in
// both. Plain blocks (and the batch's blocks among themselves) never share
// a wall.
void AddHouseBlocks(TgrpGroupTable& table, TFloor& ground, TFloor& upper)
{
    TblockPolygon* outer = AddBlock(ground, *OuterWallBand(), TgeoPoint2D(-0.5, -0.5), OuterCaption(),
                                    table.FindGroup("Außen EG"), bgExternal);
    TblockPolygon* east = AddBlock(ground, 7.9, -0.5, 14.5, 6.5, BlockGroup(table, "Block 1"), bgAutomatic);
    TblockPolygon* room = AddBlock(ground, -0.5, 8.5, 5.4, 12.5, BlockGroup(table, "Block 2"), bgAutomatic);
    TblockPolygon* inner = AddBlock(ground, *GroundInnerWalls(), TgeoPoint2D(-0.05, -0.05),
                                    TgeoPoint2D(2.5, 3), table.FindGroup("Innen EG"), bgExternal);
    CollectIntoBlocks(ground, {room, outer, east, inner});
    auto plan = wCreate<TblockFloorPlan>();
    TblockFloorPlan* p = plan.get();
    ground.GetChildren().Add(plan.release());
    p->AddBlock(outer);
    p->AddBlock(east);

    TblockPolygon* upperOuter = AddBlock(upper, *OuterWallBand(), TgeoPoint2D(-0.5, -0.5), OuterCaption(),
                                         table.FindGroup("Außen OG"), bgExternal);
    TblockPolygon* upperInner = AddBlock(upper, *UpperInnerWalls(), TgeoPoint2D(-0.05, -0.05),
                                         TgeoPoint2D(2.5, 3), table.FindGroup("Innen OG"), bgExternal);
    AddBlock(upper, 10.5, 0.5, 13.5, 2.5, nullptr, bgExternal);
    CollectIntoBlocks(upper, {upperOuter, upperInner});
}
} // namespace

void AddHouse(TModel& model, TSite& site)
{
    TWall* last = nullptr;
    bool shutterLeft = true;
    size_t cornerCount = 0, teeCount = 0;
    auto addFloor =
        [&](const char* ident, const auto& plans, const auto& openings, const auto& parts, double height)
    {
        TFloor* floor = AddFloor(site, ident);
        std::vector<TsgmBrick*> firstBricks;
        // all walls first: the floor joins them where they meet, and the
        // courses are laid on the joined walls
        std::vector<TWall*> walls;
        for (const TWallPlan& p : plans)
        {
            walls.push_back(AddWall(*floor, p, height));
            walls.back()->FloorNumberPosition = HouseNumberPosition(p.Ident);
        }
        AddMitre(*floor, walls);
        VaryJoints(*floor, cornerCount, teeCount);
        AddReferences(*floor, walls);
        for (int index = 0; index < static_cast<int>(walls.size()); ++index)
        {
            const TWallPlan& p = plans[index];
            TWall* wall = walls[static_cast<size_t>(index)];
            std::vector<THole> holes;
            const double origin = BondOrigin(*wall, ModuleOf(p.Thickness));
            for (TOpeningPlan o : openings)
            {
                if (o.Wall != index)
                    continue;
                const bool shutter = shutterLeft && !o.Door;
                shutterLeft = shutterLeft && !shutter;
                o.X0 += origin;
                for (const THole& h : AddOpening(*wall, o, p.Thickness, shutter))
                    holes.push_back(h);
            }
            for (TPartPlan part : parts)
                if (part.Wall == index)
                {
                    part.X0 += origin;
                    part.X1 += origin;
                    holes.push_back(AddPart(*wall, part, p.Thickness));
                }
            std::vector<TsgmBrick*> bricks = FillHouseWall(*wall, p.Thickness, height, holes);
            if (index == 0)
            {
                MarkBearingBricks(bricks, holes.front());
                firstBricks = bricks;
            }
        }
        last = walls.back();
        // a vertical slot for cables in the front face of the first
        // wall, a horizontal one in the back face of the second
        AddSlot(*walls[0], 0.6, 0.3, 0.65, 2.3, 0.03, "E1");
        AddSlot(*walls[1], 0.3, 1.0, 1.6, 1.04, -0.02, "E2");
        // the first two bricks of the first wall laid as one piece
        if (firstBricks.size() >= 2)
            firstBricks[0]->AddToCombination(firstBricks[1]);
        return std::make_pair(floor, walls);
    };
    auto [ground, groundWalls] = addFloor("EG", kGroundFloor, kGroundOpenings, kGroundParts, 2.75);
    AddCalculationData(*ground, groundWalls);
    AnnotateFloor(*ground);
    addFloor("OG", kUpperFloor, kUpperOpenings, kUpperParts, 2.5);
    auto* groups = dynamic_cast<TgrpGroupTable*>(model.GetGroupTable());
    auto* link = dynamic_cast<TrelObjectLink*>(model.GetObjectLink());
    for (int f = 0; f < site.GetChildCount(); ++f)
    {
        auto* floor = dynamic_cast<TFloor*>(site.GetChildren().GetItem(f));
        if (!floor)
            continue;
        std::vector<TWall*> walls;
        for (int i = 0; i < floor->GetChildCount(); ++i)
            if (auto* wall = dynamic_cast<TWall*>(floor->GetChildren().GetItem(i)))
                walls.push_back(wall);
        for (TWall* wall : walls)
            DimensionElevation(*wall);
        // the upper floor's front wall carries the gable
        if (f == 1 && !walls.empty())
            AnnotateElevation(*walls[0]);
        if (groups)
        {
            // the outer walls and the inner walls of each floor
            TgrpGroup* outer = groups->GetOrAddGroup(std::string("Außen ") + floor->Ident());
            outer->Label = "Außenwände " + floor->Ident();
            TgrpGroup* inner = groups->GetOrAddGroup(std::string("Innen ") + floor->Ident());
            for (size_t i = 0; i < walls.size(); ++i)
                groups->AddToGroup(walls[i], i < 6 ? outer : inner);
            // the ground floor's outer walls go as one delivery batch
            if (floor == ground)
            {
                auto lot = std::make_unique<TDeliveryLotRole>();
                lot->SetLotNo(TSampleFacts::LotNo);
                lot->SetLotName(TSampleFacts::LotName);
                lot->SetDelDate(EncodeDate(2025, 11, 3));
                lot->SetState(TSampleFacts::LotState);
                std::unique_ptr<TgrpRole> role(lot.release());
                outer->GetRoles().Add(role);
            }
        }
        if (link && walls.size() >= 3)
        {
            // the first wall carries key 1; the next two link to it
            TrelAssociationTable& table = link->GetTable();
            std::unique_ptr<TrelAssociated> linked = std::make_unique<TrelLinked>(walls[0]);
            static_cast<TrelLinked&>(*linked).Key = static_cast<uint32_t>(f + 1);
            TrelLinked* key = static_cast<TrelLinked*>(linked.get());
            if (table.AddEntry(linked))
                for (TWall* other : {walls[1], walls[2]})
                {
                    std::unique_ptr<TrelAssociated> linking = std::make_unique<TrelLinking>(other);
                    auto* l = static_cast<TrelLinking*>(linking.get());
                    l->Keys.Add(key->Key);
                    if (table.AddEntry(linking))
                        key->AddLinking(l);
                }
        }
    }
    // the ground floor's outer walls measured along the front, in the plan
    if (ground)
    {
        std::vector<std::unique_ptr<TrelPolygon2D>> outer;
        for (int i = 0; i < ground->GetChildCount() && outer.size() < 6; ++i)
            if (auto* wall = dynamic_cast<TWall*>(ground->GetChildren().GetItem(i)))
                outer.push_back(std::make_unique<TrelPolygon2D>(wall, 0, nullptr, 1, 0x10000000));
        AddChain(*ground, 3, 0, -1.5, 1, -1.5, std::move(outer));
        AddDrawingFigures(*ground);
    }
    if (groups && site.GetChildCount() >= 2)
        AddHouseBlocks(*groups, *dynamic_cast<TFloor*>(site.GetChildren().GetItem(0)),
                       *dynamic_cast<TFloor*>(site.GetChildren().GetItem(1)));
    AddHousePlans(site, *ground);
    // one wall locked, the others keep their changeable state
    last->SetState(new TLockedWallState(last));
}

} // namespace sy::smp
