#pragma once
// Objects with a wall shell (walls, 2D shells, wall references): the body is
// painted in the plan, then a group along the shell opens the object's
// elevation frame, in which its segments are painted: x along the wall,
// y above the level, z across the wall.

#include "v3d/v3dPainters.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TgeoShell2D;
class TgeoPolyLoops2D;
class TWall;

class Tv3dShellObjectPainter : public Tv3dMeshPainter
{
    SY_CLASS(Tv3dShellObjectPainter, Tv3dMeshPainter)
public:
    using Tv3dMeshPainter::Tv3dMeshPainter;

    void Paint(Tv3dView& view, TObject* object, Tv3dScene::TObjectId& newParent) override;
    void BuildMesh(Tv3dMeshTarget& target, TObject* object) override;
    // The body, in the current parent's frame (plan coordinates); nothing here.
    virtual void PaintShell(Tv3dView& view, TgeoShell2D& shell, TObject* object);

    // Copies of the outlines of the wall's opening segments, in child order,
    // a loop equal to one already held left out.
    static std::unique_ptr<TgeoPolyLoops2D> GetOpeningLoops(TWall& wall);
    // A segment of the wall has a brick or bricked-layer role.
    static bool HasBricks(TWall& wall);
    // The absolute height of the object's level; 0 without one.
    static double LevelHeight(TObject* object);
    // The elevation frame of the shell at height h, as a scene group: the
    // frame the floor plan places the shell's segments with.
    static void SetElevationFrame(Tv3dScene::TGroup& group, const TgeoShell2D& shell, double h);
    // The depiction variant an element names; empty for other objects.
    static std::string DepictionOf(TObject* object);
    // The material "<kind>:<variant>" of the element's variant, or
    // "<kind>:Default" without one.
    static std::string VariantMaterial(const std::string& kind, TObject* element);
};

// Defines "<kind>:<variant>" for every variant in its colour and, for objects
// of unknown variants, "<kind>:Default" in the first variant's.
void v3dDefineVariantMaterials(Tv3dMaterialLibrary& library, Tv3dShader shader, const std::string& kind,
                               const std::vector<std::string>& variants,
                               const std::function<uint32_t(const std::string& variant)>& colour);

} // namespace sy
