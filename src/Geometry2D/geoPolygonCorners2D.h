#pragma once
// What normalising does to a short vertex list, asked on plain coordinates:
// shared by the polygon's normaliser and by the outline of a wall body,
// whose corners are found without building a polygon first.

namespace sy
{

struct TgeoCornerXY
{
    double X = 0;
    double Y = 0;
};

// True when cleaning a polygon of these four vertices, in this order, keeps
// every one of them where it stands: no vertex repeats another, none lies on
// the line through its neighbours.
bool KeepsEveryCorner(const TgeoCornerXY (&corners)[4], double tol);

// The turn of a closed vertex list as TgeoPolygon2D::IsClockwise finds it,
// on any list: at(i) gives the i-th of the n vertices (with X and Y).
template <class TAt> bool IsClockwiseWalk(int n, const TAt& at)
{
    if (n < 3)
        return false;
    int lowest = 0;
    for (int i = 1; i < n; ++i)
        if (at(i).Y < at(lowest).Y)
            lowest = i;
    // the nearest vertex on either side that lies elsewhere
    const auto neighbour = [&](bool forward)
    {
        int i = lowest;
        for (int k = 1; k < n; ++k)
        {
            i = forward ? (i + 1) % n : (i == 0 ? n - 1 : i - 1);
            if (at(i).X != at(lowest).X || at(i).Y != at(lowest).Y)
                return i;
        }
        return lowest;
    };
    const int next = neighbour(true);
    const int prev = neighbour(false);
    if (next == prev)
        return false;
    const double ux = at(next).X - at(lowest).X, uy = at(next).Y - at(lowest).Y;
    const double vx = at(lowest).X - at(prev).X, vy = at(lowest).Y - at(prev).Y;
    if (ux * vx + uy * vy > 0)
        return ux < 0;
    return ux * vy - uy * vx > 0;
}

} // namespace sy
