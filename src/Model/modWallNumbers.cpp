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
    TWallDepictions& d = TWallDepictions::Instance();
    const double distance = d.GetDirectionHeight(Depiction);
    double angle = Angle;
    int horizontal = 1, vertical = d.GetWallNumberInDirection(Depiction) ? 0 : 3;
    if (d.GetAlignedWallNumber(Depiction))
    {
        // a direction of about -pi is kept as pi from now on
        if (std::fabs(Angle + std::numbers::pi) < 0.0172)
            Angle = std::numbers::pi;
        angle = viewAngle;
        WallNumberAlignment(Angle, viewAngle, horizontal, vertical);
    }
    auto text = std::make_unique<Tv2dNewText>(true);
    text->SetText(Text, Position.X + Normal.X * distance, Position.Y + Normal.Y * distance, angle, -1);
    text->SetHorzAlign(static_cast<uint8_t>(horizontal));
    text->SetVertAlign(static_cast<uint8_t>(vertical));
    text->SetLevel(Level);
    d.ApplyWallNumberFont(Depiction, *text);
    return text;
}

std::unique_ptr<TgeoLine2D> TFloorWallNumber::CreateLeader(Tv2dViewManager& viewManager)
{
    const double viewAngle = viewManager.HasTransform() ? -viewManager.GetTransform()->GetAngle() : 0.0;
    std::unique_ptr<Tv2dNewText> text = CreateText(viewAngle);
    TgeoBoundingBox2D box;
    if (Tv2dCanvas* canvas = viewManager.Canvas)
    {
        int xDir = 1, yDir = 1;
        canvas->GetAxisDirections(xDir, yDir);
        canvas->SetAxisDirections(xDir, -1);
        try
        {
            text->AddBounds(box, canvas);
        }
        catch (...)
        {
            canvas->SetAxisDirections(xDir, yDir);
            throw;
        }
        canvas->SetAxisDirections(xDir, yDir);
    }
    // from the text point outwards along the normal, 10 m
    const double d = TWallDepictions::Instance().GetDirectionHeight(Depiction);
    TgeoTransform2D place;
    place.Rotate(Angle);
    place.Translate(Position.X, Position.Y);
    double x1 = 0, y1 = d, x2 = 0, y2 = d + 10;
    place.TransformPoint(x1, y1);
    place.TransformPoint(x2, y2);
    TgeoLine2D leader(-1, x1, y1, x2, y2);
    double reach = 0;
    if (box.IsValid())
    {
        const double corners[4][2] = {
            {box.MinX, box.MinY}, {box.MaxX, box.MinY}, {box.MaxX, box.MaxY}, {box.MinX, box.MaxY}};
        for (int i = 0; i < 4; ++i)
        {
            const TgeoLine2D edge(-1, corners[i][0], corners[i][1], corners[(i + 1) % 4][0],
                                  corners[(i + 1) % 4][1]);
            double t = 0, u = 0;
            if (leader.GetIntersectionParams(edge, t, 1e-6, u))
                reach = std::max(reach, t);
        }
    }
    return std::make_unique<TgeoLine2D>(-1, x1, y1, x1 + reach * (x2 - x1), y1 + reach * (y2 - y1));
}

std::unique_ptr<TgeoLine2D> WallNumberLeader(TObject* wallObject, Tv2dViewManager& viewManager)
{
    auto* provider = dynamic_cast<IsyWallProvider*>(wallObject);
    TWall* wall = provider ? provider->GetWall() : nullptr;
    TgeoShell2D* shell = provider ? provider->GetShell() : nullptr;
    if (!wall || !shell)
        return nullptr;
    std::string variant;
    wall->GetDepiction(variant);
    TFloorWallNumber label;
    if (!label.Setup(wall->Ident(), *shell, variant, wall->GetViewSide() != 1, provider->GetNumberPosition()))
        return nullptr;
    return label.CreateLeader(viewManager);
}

} // namespace sy::modWallNumbers
