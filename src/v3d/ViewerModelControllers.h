#pragma once
// A double click on a wall, or on a wall reference, in the floor plan opens
// the wall view of that wall in the clicked viewer window.

#include "Controllers/ctrlModelControllers.h"

#include <functional>

namespace sy
{

class IViewerBaseForm;
class TWall;

// The viewer window of the selection tool that double-clicked; none for any
// other tool. The selection tool answers it when it comes.
using TSelectionToolForm = std::function<IViewerBaseForm*(TTool* tool)>;
void SetSelectionToolForm(TSelectionToolForm form);

// The view kind of the wall view.
constexpr int32_t kWallViewKind = 0x20000000;

class TWallController : public TModelController
{
    SY_CLASS(TWallController, TModelController)
public:
    TWallController(TObject* object, TObject* context) : TModelController(object, context) {}
    void DoubleClick(TTool* tool) override;
    TWall* GetWall() const;
};

// For the wall references of the relations: their wall is reached by the
// function given at registration.
class TrelWallReferenceController : public TModelController
{
    SY_CLASS(TrelWallReferenceController, TModelController)
public:
    using TReferencedWall = std::function<TWall*(TObject* reference)>;
    TrelWallReferenceController(TObject* object, TObject* context) : TModelController(object, context) {}
    void DoubleClick(TTool* tool) override;
    TObject* GetWallReference() const { return GetObject(); }
    static void SetReferencedWall(TReferencedWall referencedWall);
};

// Start code: the wall's controller under "~.Floor". The reference's comes
// with the relations (RegisterWallReferenceController).
void RegisterViewerModelControllers();
void RegisterWallReferenceController(const TClassInfo& referenceClass,
                                     TrelWallReferenceController::TReferencedWall referencedWall);
void UnregisterViewerModelControllers();

} // namespace sy
