/*
 * Builds blocks on a sample floor and shares the floor's children out among them. The rectangle
 * form of AddBlock goes through the polygon form, which puts the block among the floor's children
 * and returns a plain pointer to it. CollectIntoBlocks takes a list of such pointers, whose order
 * settles which block gets a child.
 */
#include "Samples/smpBlocks.h"

#include "Blocks/blkPolygons.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Groups/grpGroups.h"
#include "Model/modFloor.h"

namespace sy::smp
{

TblockPolygon* AddBlock(TFloor& floor, const TgeoPolygon2D& polygon, const TgeoPoint2D& origin,
                        const TgeoPoint2D& label, TgrpGroup* group, uint8_t grouping)
{
    auto block = wCreate<TblockPolygon>();
    block->GetGeometry().SetPolygon(polygon);
    block->GetSystem().Origin = origin;
    block->GetLabelPosition() = label;
    block->Grouping = grouping;
    block->LoadGroup(group);
    // An external block is keyed by the group's label, others by its name; without a group the key
    // stays as created.
    if (group)
        block->GroupKey = grouping == bgExternal ? group->Label : group->Name;
    // Taken before release() empties the unique_ptr.
    TblockPolygon* raw = block.get();
    floor.GetChildren().Add(block.release());
    return raw;
}

TblockPolygon* AddBlock(TFloor& floor, double x0, double y0, double x1, double y1, TgrpGroup* group,
                        uint8_t grouping)
{
    // Corners (2, 1) and (6, 4) give origin (2, 1) and label (4, 2.5).
    return AddBlock(floor, *TgeoPolygon2D::CreateRect(x0, y0, x1, y1), TgeoPoint2D(x0, y0),
                    TgeoPoint2D((x0 + x1) / 2, (y0 + y1) / 2), group, grouping);
}

std::unique_ptr<TgeoPolygon2D> PolygonOf(std::initializer_list<std::pair<double, double>> points)
{
    auto polygon = std::make_unique<TgeoPolygon2D>();
    for (auto [x, y] : points)
        polygon->AddPoint(x, y, 0);
    return polygon;
}

void CollectIntoBlocks(TFloor& floor, const std::vector<TblockPolygon*>& blocks)
{
    // Iterates over a copy, so changes to the floor's list while collecting cannot upset the loop.
    const std::vector<TwObject*> children = floor.GetChildren().Items();
    for (TwObject* child : children)
        for (TblockPolygon* block : blocks)
            if (block->TryAddEntry(TblockSelectors::Instance().CreateEntry(child)))
                break;
}

TgrpGroup* BlockGroup(TgrpGroupTable& table, const std::string& name)
{
    TgrpGroup* group = table.GetOrAddGroup(name);
    group->SetBlockBound(true);
    return group;
}

} // namespace sy::smp
