#pragma once
// The leader of a wall's number label, for the painters that join labels by
// leaders (wall combinations): the label is placed and measured as the floor
// plan's wall painter draws it (TFloorWallNumber), so that a leader meets
// the number drawn.

#include <memory>

namespace sy
{

class TgeoLine2D;
class TObject;
class Tv2dViewManager;

namespace modWallNumbers
{

// The leader of the number label of a wall or wall reference as the floor
// plan draws the label, for the wall combinations' painter; none for other
// objects.
std::unique_ptr<TgeoLine2D> WallNumberLeader(TObject* wallObject, Tv2dViewManager& viewManager);

} // namespace modWallNumbers

} // namespace sy
