/*
 * Runs the drag of a grip and finds the grip controller for a model object. StartDrag stores the
 * grip, calls BeginDrag and shows the feedback; SetGripPoint moves the point and calls GripMoved;
 * ApplyDrag takes the feedback away. Feedback is filed in the view manager under two owners, the
 * controller and its grip point, and is deleted by them.
 */
#include "Controllers/ctrlGripControllers.h"

#include "Controllers/ctrlDocumentNodes.h"
#include "Utils/utlSingleton.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dViewManager.h"

namespace sy
{

namespace
{
TSingletonSlot<TGripControllers>& Slot()
{
    static TSingletonSlot<TGripControllers> slot;
    return slot;
}
} // namespace

// --- TGripController

TGripController::TGripController(TObject* object, TObject* context)
    : TObjectController(object, context), fGripPoint(std::make_unique<TgeoPoint2D>(0, 0))
{
}

TGripController::~TGripController()
{
    // fGripPoint must still exist here, as its address is one of the owner keys.
    RemoveFeedback();
}

Tv2dViewManager* TGripController::ViewManager() const
{
    auto* node = dynamic_cast<TDocumentNode*>(GetContext());
    // Null when the context is no node or the node has no view; showing and removing grips then do
    // nothing.
    return node && node->View() ? node->View()->GetViewManager() : nullptr;
}

void TGripController::RemoveFeedback()
{
    Tv2dViewManager* vm = ViewManager();
    if (!vm)
        return;
    vm->BeginUpdate();
    vm->DeleteOwner(this);
    vm->DeleteOwner(fGripPoint.get());
    vm->EndUpdate();
}

void TGripController::HideGrips()
{
    RemoveFeedback();
}

void TGripController::ShowGrips()
{
    Tv2dViewManager* vm = ViewManager();
    if (!vm)
        return;
    vm->BeginUpdate();
    vm->DefaultViewList = 4;
    vm->SuspendRange(true);
    // Undoes the three settings in reverse order, even when PaintPreview throws.
    struct TRestore
    {
        Tv2dViewManager& Vm;
        ~TRestore()
        {
            Vm.ResumeRange();
            Vm.ResetDefaultViewList();
            Vm.EndUpdate();
        }
    } restore{*vm};
    // Old feedback goes first, so a repeated call replaces it instead of piling up.
    HideGrips();
    PaintPreview();
    vm->HighlightOwner(this);
    auto marker = std::make_unique<Tv2DPoint>(false, fGripPoint->X, fGripPoint->Y);
    // Filed under the grip point, so the highlight of the controller's objects above leaves the
    // marker out.
    vm->AddObjectOnTop(std::move(marker), fGripPoint.get(), "GRIP_MOVE_CRYN", 0, -1);
}

void TGripController::ApplyDrag()
{
    HideGrips();
}

void TGripController::StartDrag(int32_t gripId, const TgeoPoint2D& position, TObject* gripObject)
{
    fGripId = gripId;
    // Copies the coordinates instead of replacing the point, whose address must stay the same as
    // an owner key.
    fGripPoint->X = position.X;
    fGripPoint->Y = position.Y;
    fGripObject = gripObject;
    BeginDrag();
    ShowGrips();
}

void TGripController::SetGripPoint(const TgeoPoint2D& point)
{
    fGripPoint->X = point.X;
    fGripPoint->Y = point.Y;
    GripMoved();
}

// --- TGripControllers

TGripControllers& TGripControllers::Instance()
{
    if (!Slot())
        Slot().Set(std::make_unique<TGripControllers>());
    return *Slot().Get();
}

void TGripControllers::ReleaseInstance()
{
    Slot().Release();
}

TGripControllers::~TGripControllers() = default;

void TGripControllers::Register(const std::string& path, const TClassInfo& modelClass,
                                const TClassInfo& controllerClass, TFactory factory)
{
    // A class that is no grip controller, or an empty factory, is ignored silently.
    if (!controllerClass.InheritsFrom(TGripController::StaticClass()) || !factory)
        return;
    // an object of a class derived from the model class has no grip
    // controller of its own: the registration is for the exact class
    const TClassInfo* exact = &modelClass;
    // The lambda keeps the address of modelClass, which must outlive the registration.
    TObjectControllers::Register(path, modelClass, controllerClass,
                                 [exact, make = std::move(factory)](TObject* object, TObject* context)
                                 {
                                     return object && &object->ClassType() == exact
                                                ? make(object, context)
                                                : std::unique_ptr<TObjectController>();
                                 });
}

std::unique_ptr<TGripController> TGripControllers::Find(TObject* object, TDocumentNode* node) const
{
    std::string path = "~";
    if (node && node->View())
        path = node->View()->GetCategory();
    std::unique_ptr<TObjectController> found = FindController(object, path, node);
    // The cast comes before release: a controller of another kind stays with found, is freed on
    // return, and the answer is null.
    if (auto* grip = dynamic_cast<TGripController*>(found.get()))
    {
        found.release();
        return std::unique_ptr<TGripController>(grip);
    }
    return nullptr;
}

} // namespace sy
