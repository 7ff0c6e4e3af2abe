/*
 * Draws 2D wall shells as closed bodies at the height of their level, if their depiction asks for
 * it, and defines the materials their polygons name.
 */
#include "v3d/v3dShell2DPainters.h"

#include "Geometry3D/geoPolygon3D.h"
#include "Model/modShellDepictions.h"
#include "Model/modShells2D.h"
#include "Root/wElements.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

Tv3dShell2DPainter::Tv3dShell2DPainter() : Tv3dShellObjectPainter(TmodShell2D::StaticClass()) {}

void Tv3dShell2DPainter::ApplyMaterial(Tv3dView& view, TObject* object, int32_t polygon)
{
    // An object of another class casts to null, which gives "Shell:Default".
    view.Scene().SetPolygonMaterial(polygon, VariantMaterial("Shell", dynamic_cast<TmodShell2D*>(object)));
}

void Tv3dShell2DPainter::PaintShell(Tv3dView& view, TgeoShell2D& shell, TObject* object)
{
    // Exists is asked first, so Instance is not called without a depiction set.
    if (!TShellDepictions::Exists() || !TShellDepictions::Instance().GetDepict3D(DepictionOf(object)))
        return;
    TgeoPolyMesh3D mesh;
    mesh.BuildFromShell(shell, 1e-6);
    // The body is built without regard to the level, so it is lifted here; y is the scene's
    // height.
    mesh.Translate(0, LevelHeight(object), 0);
    PaintPolyMesh(view, mesh, object, 0);
}

void Tv3dShellMaterialAttrib::Apply(Tv3dMaterialLibrary& library, Tv3dShader shader)
{
    if (!TShellDepictions::Exists())
        return;
    TShellDepictions& shells = TShellDepictions::Instance();
    std::vector<std::string> names;
    shells.GetDepictionNames(names);
    // Capturing by reference is enough: the function is used only during this call.
    v3dDefineVariantMaterials(library, shader, "Shell", names,
                              [&shells](const std::string& variant) { return shells.Get3DColor(variant); });
}

void RegisterShell2DPainters3D()
{
    Tv3dMaterialAttribs::Instance().Register(std::make_unique<Tv3dShellMaterialAttrib>());
    Tv3dPainterProvider::Instance().Register(std::make_unique<Tv3dShell2DPainter>());
}

} // namespace sy
