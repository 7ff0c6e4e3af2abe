#pragma once
// The blocks of the samples: a block over a polygon or a rectangle, the
// walls of a floor collected into them, and their groups.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sy
{

class TblockPolygon;
class TFloor;
class TgeoPoint2D;
class TgeoPolygon2D;
class TgrpGroup;
class TgrpGroupTable;

namespace smp
{

// A block over the polygon with its axes at the origin and its label at the
// label point, holding the group (none: left without).
TblockPolygon* AddBlock(TFloor& floor, const TgeoPolygon2D& polygon, const TgeoPoint2D& origin,
                        const TgeoPoint2D& label, TgrpGroup* group, uint8_t grouping);

// A block over the rectangle with its axes at the lower left corner and its
// label in the middle.
TblockPolygon* AddBlock(TFloor& floor, double x0, double y0, double x1, double y1, TgrpGroup* group,
                        uint8_t grouping);

// A polygon through the points.
std::unique_ptr<TgeoPolygon2D> PolygonOf(std::initializer_list<std::pair<double, double>> points);

// The walls of the floor collected as the floor's block relation collects
// them: each into the first block of the list that takes it (inner blocks
// are listed before the blocks that hold them).
void CollectIntoBlocks(TFloor& floor, const std::vector<TblockPolygon*>& blocks);

// The group of that name, made where the table lacks it, bound to a block.
TgrpGroup* BlockGroup(TgrpGroupTable& table, const std::string& name);

} // namespace smp
} // namespace sy
