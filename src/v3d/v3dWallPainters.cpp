/*
 * Paints a wall in two steps: PaintShell draws the body through PaintWallBody, then hands the
 * wall's representations to their own painters. PaintWallBody turns the wall's depiction into the
 * choice of faces, edges and edge colour, and PaintBody builds the solid and draws what was
 * chosen. ApplyMaterial picks materials by the prefix "Wall", the same one under which the
 * material attribute defines them.
 */
#include "v3d/v3dWallPainters.h"

#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry3D/geoBREP3D.h"
#include "Geometry3D/geoPolygon3D.h"
#include "Model/modShellDepictions.h"
#include "Model/modWall.h"
#include "Root/wRepresentations.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

Tv3dWallPainter::Tv3dWallPainter() : Tv3dShellObjectPainter(TWall::StaticClass()) {}

void Tv3dWallPainter::ApplyMaterial(Tv3dView& view, TObject* object, int32_t polygon)
{
    view.Scene().SetPolygonMaterial(polygon, VariantMaterial("Wall", dynamic_cast<TWall*>(object)));
}

void Tv3dWallPainter::PaintWallBody(Tv3dView& view, TgeoShell2D& shell, TWall& wall, TObject* object, double h)
{
    const std::string depiction = DepictionOf(&wall);
    // Without the depictions' registry both flags stay false and PaintBody returns without
    // drawing.
    bool edges = false, fill = false;
    TColorRef edgeColor = ColorRef(255, 128, 0);
    if (TWallDepictions::Exists())
    {
        TWallDepictions& d = TWallDepictions::Instance();
        edges = d.GetOutline3D(depiction);
        fill = d.GetFill3D(depiction);
        edgeColor = d.GetOutline3DColor(depiction);
    }
    PaintBody(view, shell, wall, object, h, fill && !HasBricks(wall), edges, edgeColor);
}

void Tv3dWallPainter::PaintBody(Tv3dView& view, TgeoShell2D& shell, TWall& wall, TObject* object, double h,
                                bool faces, bool edges, uint32_t edgeColor)
{
    // Returns before the solid is built, since neither faces nor edges would use it.
    if (!edges && !faces)
        return;
    const auto loops = GetOpeningLoops(wall);
    TgeoBREP3D brep;
    // The openings are cut before the shift by h, so body and openings move up together.
    brep.BuildFromShell(shell, *loops, 1e-6);
    brep.Translate(0, h, 0);
    if (edges)
    {
        const auto mesh = brep.ToMesh();
        PaintMeshEdges(view, *mesh, edgeColor, 1.0);
    }
    if (faces)
        PaintBREP(view, brep, object);
}

void Tv3dWallPainter::PaintShell(Tv3dView& view, TgeoShell2D& shell, TObject* object)
{
    auto* wall = dynamic_cast<TWall*>(object);
    if (!wall)
        return;
    PaintWallBody(view, shell, *wall, object, LevelHeight(object));
    Tv3dPainterProvider& painters = Tv3dPainterProvider::Instance();
    for (TwRepresentation* r : wall->Representations().Items())
        if (Tv3dPainter* painter = painters.FindPainter(r))
        {
            // A fresh copy for each painter: whatever it writes there reaches neither the view's
            // current parent nor the next painter.
            Tv3dScene::TObjectId ignored = view.CurrentParent;
            painter->Paint(view, r, ignored);
        }
}

void Tv3dWallMaterialAttrib::Apply(Tv3dMaterialLibrary& library, Tv3dShader shader)
{
    if (!TWallDepictions::Exists())
        return;
    TWallDepictions& walls = TWallDepictions::Instance();
    std::vector<std::string> names;
    walls.GetDepictionNames(names);
    v3dDefineVariantMaterials(library, shader, "Wall", names,
                              [&walls](const std::string& variant) { return walls.GetFill3DColor(variant); });
}

void RegisterWallPainters3D()
{
    Tv3dPainterProvider::Instance().Register(std::make_unique<Tv3dWallPainter>());
    Tv3dMaterialAttribs::Instance().Register(std::make_unique<Tv3dWallMaterialAttrib>());
}

} // namespace sy
