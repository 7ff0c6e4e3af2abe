#pragma once
// The core started once with the sample house (the plans' test
// environment), and small models built in the tests: a site with floors,
// walls and bricks whose cut flags the test sets.

#include "../../Plans/prtPlansTestSupport.h"

#include "Blocks/blkGeometry.h"
#include "Blocks/blkPolygons.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Groups/grpGroups.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "ProjectData/modProjectInfo.h"
#include "Root/wModel.h"

#include <memory>
#include <string>

namespace sy::veltoTest
{

class TSmallModel
{
public:
    TSmallModel()
    {
        Model = wCreate<TModel>();
        Model->SetProjectInformation(std::make_unique<TCommonProjectInformation>());
        auto site = wCreate<TSite>();
        Site = site.get();
        Model->GetChildren().Add(site.release());
    }

    TFloor& AddFloor(const std::string& ident)
    {
        auto floor = wCreate<TFloor>();
        floor->SetIdent(ident);
        TFloor* f = floor.get();
        Site->GetChildren().Add(floor.release());
        return *f;
    }
    static TWall& AddWall(TFloor& floor, const std::string& ident, double length = 4)
    {
        auto wall = wCreate<TWall>();
        wall->SetIdent(ident);
        wall->GetPosition().SetThickness(0.24);
        wall->GetPosition().SetBasePoint(0, 0, 0);
        wall->GetPosition().SetBasePoint(1, length, 0);
        wall->RebuildShell();
        wall->GetShell()->SetHeight(2.5);
        TWall* w = wall.get();
        floor.GetChildren().Add(wall.release());
        return *w;
    }
    // A brick without material: its cut flags stay as set.
    static TsgmBrick& AddBrick(TWall& wall, uint8_t cutFlags)
    {
        auto segment = wCreate<TsgmSegment>();
        segment->SetRole(TsgmBrick::CreateRole(nullptr));
        auto& brick = static_cast<TsgmBrick&>(*segment->GetRole());
        brick.SetBounds(0, 0, 0.5, 0.25);
        brick.CutFlags = cutFlags;
        wall.GetChildren().Add(segment.release());
        return brick;
    }

    // A block over the rectangle holding the model's group of that name
    // (none for an empty name).
    TblockPolygon& AddBlock(TFloor& floor, const std::string& group, double x0, double y0, double x1,
                            double y1)
    {
        auto block = wCreate<TblockPolygon>();
        block->GetGeometry().SetPolygon(*TgeoPolygon2D::CreateRect(x0, y0, x1, y1));
        block->LoadGrouping(bgAutomatic);
        if (!group.empty())
            if (auto* groups = dynamic_cast<TgrpGroupTable*>(Model->GetGroupTable()))
            {
                TgrpGroup* g = groups->GetOrAddGroup(group);
                block->LoadGroup(g);
                block->GroupKey = g->Name;
            }
        TblockPolygon* raw = block.get();
        floor.GetChildren().Add(block.release());
        return *raw;
    }
    static void Collect(TblockPolygon& block, TWall& wall)
    {
        ASSERT_TRUE(block.TryAddEntry(TblockSelectors::Instance().CreateEntry(&wall)));
    }
    // A wall along the x axis from (x, y).
    static TWall& AddWallAt(TFloor& floor, const std::string& ident, double x, double y, double length = 1)
    {
        TWall& wall = AddWall(floor, ident, length);
        wall.GetPosition().SetBasePoint(0, x, y);
        wall.GetPosition().SetBasePoint(1, x + length, y);
        wall.RebuildShell();
        return wall;
    }

    std::unique_ptr<TModel> Model;
    TSite* Site = nullptr;
};

} // namespace sy::veltoTest
