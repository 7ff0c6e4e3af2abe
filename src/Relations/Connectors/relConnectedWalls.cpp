#include "Relations/Connectors/relConnectedWalls.h"

#include "Geometry2D/geoClearance2D.h"
#include "Geometry2D/geoLevels.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Relations/relOptions.h"

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{
constexpr double kTol = 1e-6;

// The signed distance of a point from a line in normal form.
double SignedDistance(const TgeoLine2D& line, const TgeoPoint2D& p)
{
    double nx = 0, ny = 0, d = 0;
    line.GetNormalForm(nx, ny, d);
    return nx * p.X + ny * p.Y - d;
}
} // namespace

TgeoLevel* TrelWall::GetLevel() const
{
    auto* bearer = dynamic_cast<IgeoLevelBearing*>(GetObject());
    return bearer ? bearer->GetLevel() : nullptr;
}

ImodShellObject* TrelWall::GetShellObject() const
{
    return dynamic_cast<ImodShellObject*>(GetObject());
}

TgeoShell2D* TrelWall::GetShell() const
{
    ImodShellObject* o = GetShellObject();
    return o ? o->GetShell() : nullptr;
}

TrelConnectedWalls::TrelConnectedWalls(TObject* first, TObject* second, double approachDistance)
    : fApproachDistance(approachDistance), fFirst(first), fSecond(second)
{
    TgeoShell2D *a = GetShell(0), *b = GetShell(1);
    double b0 = 0, t0 = 0, b1 = 0, t1 = 0;
    if (!a || !b || !HeightRange(0, b0, t0) || !HeightRange(1, b1, t1))
        return;
    if (b1 - t0 > 0.0001 || b0 - t1 > 0.0001)
        return;
    fMeetingType = a->ClassifyConnection(*b, approachDistance);
}

bool TrelConnectedWalls::HeightRange(int side, double& bottom, double& top) const
{
    TgeoLevel* level = GetLevel(side);
    TgeoShell2D* shell = GetShell(side);
    if (!level || !shell)
        return false;
    bottom = level->GetAbsoluteHeight();
    top = bottom + shell->GetHeight();
    return true;
}

bool TrelConnectedWalls::IsVerticallyApart() const
{
    double b0 = 0, t0 = 0, b1 = 0, t1 = 0;
    if (!HeightRange(0, b0, t0) || !HeightRange(1, b1, t1))
        return true;
    const double overlap = std::max(std::min(t0, t1) - std::max(b0, b1), 0.0);
    return overlap < fApproachDistance;
}

bool TrelConnectedWalls::IsCrossingClear() const
{
    TgeoShell2D *a = GetShell(0), *b = GetShell(1);
    if (!a || !b || IsVerticallyApart())
        return true;
    double minDistance = 0;
    if (TrelWallJointOptions* o = TrelWallJointOptions::InstanceIfAny())
        minDistance = o->GetMinCollisionDistance();
    return PolygonsKeepClear(a->GetFaces().GetOutline(), b->GetFaces().GetOutline(), kTol, 0.0, minDistance);
}

std::unique_ptr<TgeoLine2D> TrelConnectedWalls::GetLine(int code) const
{
    TgeoShell2D* shell = GetShell(code % 2);
    if (!shell)
        return nullptr;
    switch (code)
    {
    case 0:
    case 1:
        return shell->GetStartLine(true);
    case 2:
    case 3:
        return shell->GetEndLine(true);
    case 4:
    case 5:
        return shell->GetLeftFaceLine(true);
    case 6:
    case 7:
        return shell->GetRightFaceLine(true);
    default:
        return nullptr;
    }
}

bool TrelConnectedWalls::GetParallelDistance(int a, int b, double& distance) const
{
    auto la = GetLine(a), lb = GetLine(b);
    if (!la || !lb || !la->IsParallel(*lb, kTol))
        return false;
    distance = SignedDistance(*la, lb->P1);
    return true;
}

int TrelConnectedWalls::GetCornerPairing(int p, int q)
{
    static constexpr int kTable[4][4] = {{0, 9, 1, 3}, {3, 1, 9, 0}, {1, 3, 0, 9}, {9, 0, 3, 1}};
    if (p < 0 || p > 3 || q < 0 || q > 3)
        return 26;
    return kTable[p][q];
}

uint8_t TrelConnectedWalls::DetectEndOffsets(double& d1, double& d2) const
{
    d1 = d2 = 0;
    if (IsVerticallyApart())
        return 26;
    TgeoShell2D *a = GetShell(0), *b = GetShell(1);
    if (!a || !b)
        return 26;
    // end-line and face codes of a side for a trapezoid point
    auto endLine = [](int side, int point) { return (GetTrapezoidPointSide(point) == 0 ? 0 : 2) + side; };
    auto face = [](int side, int point) { return (point == 2 || point == 3 ? 6 : 4) + side; };
    int p = -1, q = -1;
    if (a->FindCommonCorner(*b, p, q, fApproachDistance))
    {
        double d = 0, dummy = 0;
        if (GetParallelDistance(endLine(0, p), endLine(1, q), d) && d > -1e-4 &&
            !GetParallelDistance(face(0, p), face(1, q), dummy))
        {
            d1 = d2 = d / 2;
            return 2;
        }
        const bool has1 = GetParallelDistance(endLine(0, p), face(1, q), d1);
        const bool has2 = GetParallelDistance(endLine(1, q), face(0, p), d2);
        if (has1 && has2 && d1 > -1e-4 && d2 > -1e-4)
        {
            int code = GetCornerPairing(p, q);
            if (code == 26)
                return 26;
            if (a->GetAxis().GetSideComponent(b->GetAxis()) < 1e-6)
            {
                if (code == 0 || code == 1)
                    code = 1 - code;
                else if (code == 3 || code == 9)
                    code = code == 3 ? 9 : 3;
            }
            return static_cast<uint8_t>(code);
        }
        return 26;
    }
    int point = -1, touched = -1, which = 0;
    bool farCross = false;
    if (a->FindCornerOnFacesEx(*b, point, fApproachDistance, farCross, touched))
        which = 0;
    else if (b->FindCornerOnFacesEx(*a, point, fApproachDistance, farCross, touched))
        which = 1;
    else
        return a->FacesCross(*b, fApproachDistance) ? 3 : 26;
    const int other = 1 - which;
    const int lineCode = endLine(which, point);
    const int faceCode = (touched == 1 ? 6 : 4) + other;
    double d = 0;
    if (GetParallelDistance(lineCode, faceCode, d) && d > -1e-4)
    {
        d1 = d2 = d;
        return static_cast<uint8_t>(farCross ? 3 : which);
    }
    return 26;
}

} // namespace sy
