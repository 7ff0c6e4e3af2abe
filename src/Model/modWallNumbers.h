#pragma once
// The designation of a wall placed as a label beside the wall's centre line
// in the floor plan, for the painters that join labels by leaders (wall
// combinations): the label's base point, direction and normal follow the
// wall's depiction variant, and the leader runs from the base point outwards
// to where it leaves the text's box. The text is placed and measured as the
// floor plan's wall painter draws its label (a class of the same name), so
// that a leader meets the number drawn.

#include "Geometry2D/geoPoint2D.h"

#include <memory>
#include <string>

namespace sy
{

class TgeoLine2D;
class TgeoShell2D;
class TObject;
class Tv2dNewText;
class Tv2dViewManager;

namespace modWallNumbers
{

class TFloorWallNumber
{
public:
    TFloorWallNumber() = default;

    // Places the label at the relative position t (0 start, 1 end) of the
    // shell's mid line, on its left side or turned to the right side.
    // False when the shell has no mid line.
    bool Setup(const std::string& text, const TgeoShell2D& shell, const std::string& depiction, bool leftSide,
               double t);
    // The label's text (the caller owns it), kept horizontal in a view
    // turned by viewAngle when the variant aligns wall numbers.
    std::unique_ptr<Tv2dNewText> CreateText(double viewAngle);
    // From the base point along the normal to where it leaves the text's
    // box as the view's canvas lays it out, at least to the text point.
    std::unique_ptr<TgeoLine2D> CreateLeader(Tv2dViewManager& viewManager);

    TgeoPoint2D Position;
    double Angle = 0;
    TgeoPoint2D Normal;
    std::string Depiction;
    std::string Text;
    int Level = 60;
};

// The leader of the number label of a wall or wall reference as the floor
// plan draws the label, for the wall combinations' painter; none for other
// objects.
std::unique_ptr<TgeoLine2D> WallNumberLeader(TObject* wallObject, Tv2dViewManager& viewManager);

} // namespace modWallNumbers

} // namespace sy
