/*
 * Builds and takes down the model that block tests run against. SetUp registers groups and then
 * blocks on the inherited hierarchy. A test then calls MakeFloor, which fills Model, and passes
 * the returned floor to AddWall and AddBlock. Objects are handed to their parent's child list by
 * release(), so the pointers the helpers return are borrowed and end with the model.
 */
#pragma once
// A live model (with a document, a group table and the block module) with one
// site and one floor, and helpers that put walls and blocks on it.

#include "../Model/modTestSupport.h"
#include "../Root/wTestSupport.h"

#include "Blocks/blkFloorPlans.h"
#include "Blocks/blkModule.h"
#include "Blocks/blkNameProvider.h"
#include "Blocks/blkPolygons.h"
#include "Blocks/blkRelation.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Groups/grpGroups.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Root/wModel.h"

#include <initializer_list>
#include <utility>

namespace sy::test
{

class BlocksTest : public ModelTest
{
protected:
    void SetUp() override
    {
        ModelTest::SetUp();
        RegisterGroups(Hierarchy);
        RegisterBlocks(Hierarchy);
    }
    void TearDown() override
    {
        // The model goes first, while the block and group registrations are still in place; these
        // are then undone in reverse order of SetUp.
        Model.reset();
        UnregisterBlocks();
        UnregisterGroups();
        ModelTest::TearDown();
    }

    // A live model with one site and one floor.
    TFloor* MakeFloor()
    {
        // A second call replaces the model, so floors, walls and blocks from the first call
        // dangle.
        Model = wCreate<TModel>();
        Model->SetDocument(&Document);
        auto site = wCreate<TSite>();
        TSite* s = site.get();
        Model->GetChildren().Add(site.release());
        auto floor = wCreate<TFloor>();
        floor->SetIdent("EG");
        TFloor* f = floor.get();
        s->GetChildren().Add(floor.release());
        return f;
    }

    // Needs MakeFloor first, since Model is null until then.
    TgrpGroupTable& Table() { return *dynamic_cast<TgrpGroupTable*>(Model->GetGroupTable()); }

    static std::unique_ptr<TgeoPolygon2D> Poly(std::initializer_list<std::pair<double, double>> points)
    {
        auto p = std::make_unique<TgeoPolygon2D>();
        for (const auto& xy : points)
            p->AddPoint(xy.first, xy.second, 0);
        return p;
    }
    static std::unique_ptr<TgeoPolygon2D> Rect(double x0, double y0, double x1, double y1)
    {
        return TgeoPolygon2D::CreateRect(x0, y0, x1, y1);
    }

    static TWall* AddWall(TFloor& floor, const std::string& ident, double x0, double y0, double x1, double y1,
                          double thickness = 0.2)
    {
        auto wall = wCreate<TWall>();
        wall->SetIdent(ident);
        wall->GetPosition().SetThickness(thickness);
        wall->GetPosition().SetBasePoint(0, x0, y0);
        wall->GetPosition().SetBasePoint(1, x1, y1);
        // The shell is rebuilt once thickness and both base points are set; the height goes on
        // that shell, and the elevation outline is updated last so that it follows the height.
        wall->RebuildShell();
        wall->GetShell()->SetHeight(2.5);
        wall->GetShell()->UpdateElevationOutline();
        TWall* raw = wall.get();
        floor.GetChildren().Add(wall.release());
        return raw;
    }

    // A block with the outline, put on the floor (which collates it).
    static TblockPolygon* AddBlock(TFloor& floor, const TgeoPolygon2D& outline, uint8_t grouping = bgAutomatic,
                                   const std::string& key = "")
    {
        auto block = wCreate<TblockPolygon>();
        block->GetGeometry().SetPolygon(outline);
        // Grouping and key must be set before Add, because adding the block already collates it.
        block->Grouping = grouping;
        block->GroupKey = key;
        TblockPolygon* raw = block.get();
        floor.GetChildren().Add(block.release());
        return raw;
    }

    // Keeps entry order and skips entries that are not walls, so the result can be shorter than
    // GetEntries().
    static std::vector<TWall*> Members(TblockPolygon& block)
    {
        std::vector<TWall*> walls;
        for (int i = 0; i < block.GetEntries().Count(); ++i)
            if (auto* w = dynamic_cast<TWall*>(block.GetEntries().GetItem(i)->GetObject()))
                walls.push_back(w);
        return walls;
    }

    // Declared before Model, which is given its address, so it is destroyed after Model.
    TFakeDocument Document;
    std::unique_ptr<TModel> Model;
};

} // namespace sy::test
