#pragma once
// Steps of joining a wall shell at one of its ends, shared by the wall
// joints' recipes, the shell connectors, the connection rules and the wall
// reference joints: the end's connection line with its offset, an interlock
// at the start or the end, and the diagonal on which two walls meet in a
// mid-axis corner.

#include <memory>

namespace sy
{

class TgeoInterlockList2D;
class TgeoLine2D;
class TgeoShell2D;
class TgeoStraightLine2D;
class TObject;

// Connects the shell's end (atEnd) or start to the line and moves that end
// inwards by the offset.
void ConnectEndTo(TgeoShell2D& shell, bool atEnd, const TgeoLine2D* line, TObject* owner, double offset);

// An interlock of the shell with the other at its end (atEnd) or start;
// firstLayer marks the piece of the first layer.
void AddEndInterlockAt(TgeoInterlockList2D& list, TgeoShell2D& shell, const TgeoShell2D& other, bool atEnd,
                       bool firstLayer, double offset, TObject* owner, bool flag, double tol);

// The diagonal of the crossing area of two shells that meet at their ends,
// from the corner their contact chooses to the opposite one; none when the
// area is no quadrilateral, the contact is no corner or the diagonal has no
// length.
std::unique_ptr<TgeoStraightLine2D> MidAxisDiagonal(const TgeoShell2D& a, const TgeoShell2D& b,
                                                    double approachDistance, double tol);

} // namespace sy
