/*
 * Turns the choice between a shell's start and its end into a flag, so callers handle both ends
 * through the same call, and finds the diagonal on which two shells can be mitred. Nothing is kept
 * between calls: results go into the shell or the list passed in, or back to the caller as a line
 * it owns.
 */
#include "Relations/Connectors/relShellJoins.h"

#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"

namespace sy
{

void ConnectEndTo(TgeoShell2D& shell, bool atEnd, const TgeoLine2D* line, TObject* owner, double offset)
{
    if (atEnd)
    {
        shell.SetEndConnection(line, owner, 0);
        shell.SetEndOffset(offset);
    }
    else
    {
        shell.SetStartConnection(line, owner, 0);
        shell.SetStartOffset(offset);
    }
}

void AddEndInterlockAt(TgeoInterlockList2D& list, TgeoShell2D& shell, const TgeoShell2D& other, bool atEnd,
                       bool firstLayer, double offset, TObject* owner, bool flag, double tol)
{
    if (atEnd)
        list.AddEndInterlock(shell, other, firstLayer, offset, owner, flag, tol);
    else
        list.AddStartInterlock(shell, other, firstLayer, offset, owner, flag, tol);
}

std::unique_ptr<TgeoStraightLine2D> MidAxisDiagonal(const TgeoShell2D& a, const TgeoShell2D& b,
                                                    double approachDistance, double tol)
{
    auto area = a.GetCrossingArea(b, tol);
    if (!area || area->GetCount() != 4)
        return nullptr;
    int from = -1, to = -1;
    // The corner code picks the diagonal and its direction: 0 and 7 run along vertices 0 and 2 in
    // opposite directions, 1 and 6 along vertices 1 and 3. Codes 2 to 5 are no corner and give no
    // line.
    switch (a.GetConnectionCode(b, approachDistance))
    {
    case 0:
        from = 0, to = 2;
        break;
    case 1:
        from = 3, to = 1;
        break;
    case 6:
        from = 1, to = 3;
        break;
    case 7:
        from = 2, to = 0;
        break;
    default:
        return nullptr;
    }
    const TgeoPoint2D& p = area->Vertex(from);
    const TgeoPoint2D& q = area->Vertex(to);
    if (p.IsEqualPoint(q, tol))
        return nullptr;
    return std::make_unique<TgeoStraightLine2D>(-1, p.X, p.Y, q.X, q.Y);
}

} // namespace sy
