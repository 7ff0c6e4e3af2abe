/*
 * A double click on a wall or a wall reference ends in one helper that opens the wall view. Two
 * functions set from outside do the lookups: one gives the form for a tool, the other the wall for
 * a reference. Both are shared by all controllers here, so setting one again replaces it for each
 * of them.
 */
#include "v3d/ViewerModelControllers.h"

#include "Model/modWall.h"
#include "Shell/syMainBaseForm.h"

#include <utility>

namespace sy
{

namespace
{
TSelectionToolForm gSelectionToolForm;
TrelWallReferenceController::TReferencedWall gReferencedWall;

void OpenWallView(TTool* tool, TWall* wall)
{
    // An unset function counts as no form, and the double click then does nothing.
    IViewerBaseForm* form = gSelectionToolForm ? gSelectionToolForm(tool) : nullptr;
    if (form)
        form->OpenView(wall, kWallViewKind);
}
} // namespace

void SetSelectionToolForm(TSelectionToolForm form)
{
    gSelectionToolForm = std::move(form);
}

TWall* TWallController::GetWall() const
{
    return dynamic_cast<TWall*>(GetObject());
}

void TWallController::DoubleClick(TTool* tool)
{
    OpenWallView(tool, GetWall());
}

void TrelWallReferenceController::SetReferencedWall(TReferencedWall referencedWall)
{
    gReferencedWall = std::move(referencedWall);
}

void TrelWallReferenceController::DoubleClick(TTool* tool)
{
    // a reference whose wall is gone passes none, which the window ignores
    OpenWallView(tool, gReferencedWall ? gReferencedWall(GetWallReference()) : nullptr);
}

void RegisterViewerModelControllers()
{
    TModelControllers::Instance().Register<TWall, TWallController>("~.Floor");
}

void RegisterWallReferenceController(const TClassInfo& referenceClass,
                                     TrelWallReferenceController::TReferencedWall referencedWall)
{
    TrelWallReferenceController::SetReferencedWall(std::move(referencedWall));
    // The reference class is known only at run time, so a factory is passed instead of template
    // arguments.
    TModelControllers::Instance().Register(
        "~.Floor", referenceClass, TrelWallReferenceController::StaticClass(),
        [](TObject* object, TObject* context) -> std::unique_ptr<TObjectController>
        { return TObjectController::Create<TrelWallReferenceController>(object, context); });
}

void UnregisterViewerModelControllers()
{
    // Without the form function a later double click opens nothing.
    gSelectionToolForm = nullptr;
    gReferencedWall = nullptr;
}

} // namespace sy
