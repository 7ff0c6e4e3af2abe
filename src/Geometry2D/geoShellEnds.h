#pragma once
// Questions about the ends of a wall shell that the shell itself does not
// answer.

namespace sy
{

class TgeoShell2D;

// Whether the end (0 start, 1 end) is joined by a connection line whose
// angle with the axis differs from a right angle by more than the tolerance
// (radians). An end without connection line is not oblique.
bool IsEndOblique(const TgeoShell2D& shell, int end, double tol);

} // namespace sy
