#include "Model/modWallNumbers.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/WallPainters.h"
#include "Model/modShellDepictions.h"
#include "Model/modWall.h"
#include "Model/modWallProvider.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dViewManager.h"

#include <cmath>
#include <numbers>

namespace sy::modWallNumbers
{

bool TFloorWallNumber::Setup(const std::string& text, const TgeoShell2D& shell, const std::string& depiction,
                             bool leftSide, double t)
{
    Text = text;
    Depiction = depiction;
    std::unique_ptr<TgeoLine2D> mid = shell.GetMidLine(false);
    if (!mid)
        return false;
    Angle = mid->GetAngle();
    double x = 0, y = 0;
    mid->GetPointAt(x, y, true, t);
    double nx = 0, ny = 0;
    mid->GetNormal(nx, ny, true, true);
    if (!leftSide)
    {
        Angle += std::numbers::pi;
        nx = -nx;
        ny = -ny;
    }
    if (TWallDepictions::Instance().GetDirectionOnEdge(Depiction))
    {
        x += nx * shell.GetThickness() / 2;
        y += ny * shell.GetThickness() / 2;
    }
    Position.SetXY(x, y);
    Normal.SetXY(nx, ny);
    return true;
}

std::unique_ptr<Tv2dNewText> TFloorWallNumber::CreateText(double viewAngle)
{
    // a direction of about -pi is kept as pi from now on
    if (TWallDepictions::Instance().GetAlignedWallNumber(Depiction) &&
        std::fabs(Angle + std::numbers::pi) < 0.0172)
        Angle = std::numbers::pi;
    // placed and aligned as the floor plan draws its wall numbers
    return CreateWallNumberText(Text, Depiction, Position, Angle, Normal, viewAngle, Level);
}

std::unique_ptr<TgeoLine2D> TFloorWallNumber::CreateLeader(Tv2dViewManager& viewManager)
{
    // measured on the canvas as it draws the text: a leader measured on a
    // canvas turned another way ended beyond the label drawn
    const double viewAngle = viewManager.HasTransform() ? -viewManager.GetTransform()->GetAngle() : 0.0;
    TgeoBoundingBox2D box;
    if (Tv2dCanvas* canvas = viewManager.Canvas)
        CreateText(viewAngle)->AddBounds(box, canvas);
    return WallNumberLeaderThroughBox(Position, Normal, WallNumberTextDistance(Depiction), box);
}

std::unique_ptr<TgeoLine2D> WallNumberLeader(TObject* wallObject, Tv2dViewManager& viewManager)
{
    auto* provider = dynamic_cast<IsyWallProvider*>(wallObject);
    TWall* wall = provider ? provider->GetWall() : nullptr;
    TgeoShell2D* shell = provider ? provider->GetShell() : nullptr;
    if (!wall || !shell)
        return nullptr;
    // the label the floor plan's wall painter draws, measured as it draws it
    sy::TFloorWallNumber label;
    if (!label.Setup(*wall, *shell, provider->GetNumberPosition()))
        return nullptr;
    return label.CreateLeader(viewManager);
}

} // namespace sy::modWallNumbers
