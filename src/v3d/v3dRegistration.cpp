#include "v3d/v3dRegistration.h"

#include "v3d/ViewerModelControllers.h"
#include "v3d/v3dCommonModelEnumerators.h"
#include "v3d/v3dModelTrees.h"
#include "v3d/v3dPainters.h"
#include "v3d/v3dSegmentPainters.h"
#include "v3d/v3dShell2DPainters.h"
#include "v3d/v3dViews.h"
#include "v3d/v3dWallPainters.h"

namespace sy
{

void RegisterV3d()
{
    RegisterCommonModelEnumerators();
    RegisterSegmentPainters3D();
    RegisterShell2DPainters3D();
    RegisterWallPainters3D();
    // the wall references' painter and enumerator are registered by the
    // start list right after this (RegisterWallRefPainters3D): the reference
    // class belongs to the relations
    RegisterViewerModelControllers();
}

void UnregisterV3d()
{
    UnregisterViewerModelControllers();
    if (Tv3dChildrenEnumeratorProvider::Exists())
        Tv3dChildrenEnumeratorProvider::Release();
    if (Tv3dPainterProvider::Exists())
        Tv3dPainterProvider::Release();
    if (Tv3dMaterialAttribs::Exists())
        Tv3dMaterialAttribs::Release();
}

} // namespace sy
