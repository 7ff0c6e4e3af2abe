/*
 * Draws the two coordinate system symbols and answers snapping, picking and bounds for them. The
 * OCS symbol leaves its shape and extent to the canvas and supplies only position and angle. The
 * UCS symbol works from a polygon that GetOutline builds on first use and keeps; the methods here
 * that change position, size or angle drop it. Canvas state set for drawing is put back by a scope
 * guard.
 */
#include "v2d/v2dSymbols.h"

#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dClipRegions.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoTransform2D.h"

#include <cmath>
#include <functional>

namespace sy
{

namespace
{
// Runs f when the scope ends, also when drawing throws, so the canvas does not keep the symbol's
// state. f must be set and must not throw, since it runs in a destructor.
struct TSymbolRestore
{
    std::function<void()> f;
    ~TSymbolRestore() { f(); }
};
} // namespace

// ---------------------------------------------------------------- OCS

bool Tv2dOCSSymbol::SnapEndpoint(double& x, double& y)
{
    // Replaces the incoming point whatever its distance.
    x = X, y = Y;
    return true;
}

std::unique_ptr<Tv2dObject> Tv2dOCSSymbol::Clone() const
{
    // Pickable goes through the constructor, as Assign copies only position and angle.
    auto c = std::make_unique<Tv2dOCSSymbol>(Pickable);
    c->Assign(*this);
    return c;
}

void Tv2dOCSSymbol::Assign(const Tv2dObject& source)
{
    if (auto* s = dynamic_cast<const Tv2dOCSSymbol*>(&source); s && s != this)
        X = s->X, Y = s->Y, Angle = s->Angle;
}

void Tv2dOCSSymbol::AddDirtyBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    // Only the canvas knows how large the symbol is drawn, so without one there is nothing to add.
    if (canvas)
        canvas->AddAxisSymbolBounds(box, X, Y);
}

void Tv2dOCSSymbol::AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas)
{
    TgeoBoundingBox2D box;
    canvas.AddAxisSymbolBounds(box, X, Y);
    region.AddBox(box, rgnOr);
}

void Tv2dOCSSymbol::Draw(Tv2dCanvas& canvas)
{
    ApplyAttrib(canvas);
    TSymbolRestore restore{[&] { RestoreAttrib(canvas); }};
    canvas.DrawAxisSymbol(X, Y, Angle);
}

void Tv2dOCSSymbol::DrawOutline(Tv2dCanvas& canvas)
{
    canvas.BeginOutline();
    TSymbolRestore end{[&] { canvas.EndOutline(); }};
    canvas.DrawAxisSymbol(X, Y, Angle);
}

void SetOCSSymbolShown(std::unique_ptr<Tv2dOCSSymbol>& slot, bool show)
{
    // A symbol already shown keeps its position; one shown again after hiding starts at (0, 0)
    // with angle 0.
    if (show && !slot)
        slot = std::make_unique<Tv2dOCSSymbol>(false);
    else if (!show)
        slot.reset();
}

// ---------------------------------------------------------------- UCS

Tv2dUCSSymbol::Tv2dUCSSymbol(bool pickable) : Tv2dObject(pickable) {}

Tv2dUCSSymbol::~Tv2dUCSSymbol() = default;

void Tv2dUCSSymbol::SetPosition(double x, double y, double angle)
{
    Origin.SetXY(x, y);
    Angle = angle;
    // The cached outline has the old position built in; dropping it makes the next GetOutline
    // build a new one.
    fOutline.reset();
}

void Tv2dUCSSymbol::SetSize(double size)
{
    Size = size;
    fOutline.reset();
}

const TgeoPolygon2D& Tv2dUCSSymbol::GetOutline()
{
    if (!fOutline)
    {
        // Two joined arrows of length 1 along x and y, with tips at (1, 0) and (0, 1), shafts 0.2
        // wide and heads 0.4 wide starting at 0.5.
        static const double unit[13][2] = {{0, -0.1},   {0.5, -0.1}, {0.5, -0.2}, {1, 0},     {0.5, 0.2},
                                           {0.5, 0.1},  {0.1, 0.1},  {0.1, 0.5},  {0.2, 0.5}, {0, 1},
                                           {-0.2, 0.5}, {-0.1, 0.5}, {-0.1, -0.1}};
        fOutline = std::make_unique<TgeoPolygon2D>();
        const double c = std::cos(Angle), s = std::sin(Angle);
        for (const auto& p : unit)
        {
            const double x = p[0] * Size, y = p[1] * Size;
            // Scaled first, then turned about the symbol's own origin, then moved. With Size 0.2,
            // Angle 0 and Origin (3, 4) the tips land at (3.2, 4) and (3, 4.2).
            fOutline->AddPoint(Origin.X + x * c - y * s, Origin.Y + x * s + y * c, 1e-6 * Size);
        }
    }
    return *fOutline;
}

double Tv2dUCSSymbol::GetDistance(Tv2dCanvas*, double x, double y)
{
    // A hit anywhere in the filled shape counts as distance 0; a miss is simply far away, with no
    // grading by nearness.
    return GetOutline().ContainsXY(x, y, 1e-6) ? 0 : 1e10;
}

bool Tv2dUCSSymbol::SnapEndpoint(double& x, double& y)
{
    x = Origin.X, y = Origin.Y;
    return true;
}

bool Tv2dUCSSymbol::IsInsideBox(const TgeoBoundingBox2D& box, Tv2dCanvas*)
{
    return box.ContainsPolygon(GetOutline(), 1e-6);
}

bool Tv2dUCSSymbol::CrossesBox(const TgeoBoundingBox2D& box, Tv2dCanvas*)
{
    return box.CrossesPolygon(GetOutline(), 1e-6);
}

std::unique_ptr<Tv2dObject> Tv2dUCSSymbol::Clone() const
{
    auto c = std::make_unique<Tv2dUCSSymbol>(Pickable);
    c->Assign(*this);
    return c;
}

void Tv2dUCSSymbol::Assign(const Tv2dObject& source)
{
    if (auto* s = dynamic_cast<const Tv2dUCSSymbol*>(&source); s && s != this)
    {
        Size = s->Size;
        Origin.AssignPoint(s->Origin);
        Angle = s->Angle;
        fOutline.reset();
    }
}

void Tv2dUCSSymbol::AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas*)
{
    box.IncludePolygon(GetOutline());
}

void Tv2dUCSSymbol::AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas&)
{
    region.AddPolygonWithBands(GetOutline(), rgnOr, 0);
}

void Tv2dUCSSymbol::Draw(Tv2dCanvas& canvas)
{
    if (!IsVisible())
        return;
    ApplyAttrib(canvas);
    TSymbolRestore restore{[&] { RestoreAttrib(canvas); }};
    canvas.DrawPolygonEdges(GetOutline(), true);
}

void Tv2dUCSSymbol::DrawOutline(Tv2dCanvas& canvas)
{
    if (!IsVisible())
        return;
    canvas.BeginOutline();
    TSymbolRestore end{[&] { canvas.EndOutline(); }};
    canvas.DrawPolygonEdges(GetOutline(), true);
}

void Tv2dUCSSymbol::Transform(const TgeoTransform2D& transformation)
{
    // Moves the zero point and a unit vector along the symbol's x axis; their difference is free
    // of any shift. A quarter turn plus a shift by (5, 0) takes (0, 0) to (5, 0) and (1, 0) to (5,
    // 1), so angle 0 becomes atan2(1, 0), a quarter turn.
    double ox = 0, oy = 0, ux = std::cos(Angle), uy = std::sin(Angle);
    transformation.TransformPoint(ox, oy);
    transformation.TransformPoint(ux, uy);
    Angle = std::atan2(uy - oy, ux - ox);
    Origin.Transform(transformation);
    // The outline is built from Size, so the scale has to be carried over here for the arrows to
    // grow with the drawing.
    Size *= transformation.GetScale();
    fOutline.reset();
}

} // namespace sy
