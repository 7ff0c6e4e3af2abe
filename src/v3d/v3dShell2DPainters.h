#pragma once
// 2D wall shells in the 3D view: the closed body when their depiction says
// "Depict3D", coloured "Shell:" + depiction.

#include "v3d/v3dShellObjectPainters.h"

namespace sy
{

class Tv3dShell2DPainter : public Tv3dShellObjectPainter
{
    SY_CLASS(Tv3dShell2DPainter, Tv3dShellObjectPainter)
public:
    Tv3dShell2DPainter();
    void ApplyMaterial(Tv3dView& view, TObject* object, int32_t polygon) override;
    void PaintShell(Tv3dView& view, TgeoShell2D& shell, TObject* object) override;
};

// "Shell:Default" (the first depiction's colour) and "Shell:" + name.
class Tv3dShellMaterialAttrib : public Tv3dMaterialAttrib
{
    SY_CLASS(Tv3dShellMaterialAttrib, Tv3dMaterialAttrib)
public:
    void Apply(Tv3dMaterialLibrary& library, Tv3dShader shader) override;
};

// Start code: the attribute, then the painter for TmodShell2D.
void RegisterShell2DPainters3D();

} // namespace sy
