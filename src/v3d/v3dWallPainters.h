#pragma once
// Walls in the 3D view: the body with its openings cut through, faces only
// for a wall without bricks ("Fill3D"), edges when "Ouline3D" is set. The
// wall's segments are painted in its elevation frame by their own painters.

#include "v3d/v3dShellObjectPainters.h"

namespace sy
{

class Tv3dWallPainter : public Tv3dShellObjectPainter
{
    SY_CLASS(Tv3dWallPainter, Tv3dShellObjectPainter)
public:
    Tv3dWallPainter();
    void ApplyMaterial(Tv3dView& view, TObject* object, int32_t polygon) override;
    void PaintShell(Tv3dView& view, TgeoShell2D& shell, TObject* object) override;

    // The body of the shell with the openings of `wall`, at height h, as
    // `wall`'s depiction says: faces ("Fill3D", only without bricks), edges
    // ("Ouline3D").
    void PaintWallBody(Tv3dView& view, TgeoShell2D& shell, TWall& wall, TObject* object, double h);
    // The shell's own elevation frame (its side flag included) places body
    // and openings, as it places the segments: nothing of the wall is
    // changed to paint it.
    void PaintBody(Tv3dView& view, TgeoShell2D& shell, TWall& wall, TObject* object, double h, bool faces,
                   bool edges, uint32_t edgeColor);

protected:
    // For painters of other classes that paint a wall's body.
    explicit Tv3dWallPainter(const TClassInfo& modelClass) : Tv3dShellObjectPainter(modelClass) {}
};

// "Wall:Default" (the first depiction's fill colour) and "Wall:" + name.
class Tv3dWallMaterialAttrib : public Tv3dMaterialAttrib
{
    SY_CLASS(Tv3dWallMaterialAttrib, Tv3dMaterialAttrib)
public:
    void Apply(Tv3dMaterialLibrary& library, Tv3dShader shader) override;
};

// Start code: the painter for TWall, then the attribute.
void RegisterWallPainters3D();

} // namespace sy
