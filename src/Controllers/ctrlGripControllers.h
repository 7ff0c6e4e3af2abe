#pragma once
// Grip controllers drive the drag of a grip of a selected drawing object:
// they preview the object with the grip at the mouse position and change
// the object when the target point is picked. One is registered for each
// exact model class; an object of a derived class has none.

#include "Controllers/ctrlObjectControllers.h"
#include "Geometry2D/geoPoint2D.h"

#include <memory>
#include <string>

namespace sy
{

class TDocumentNode;
class Tv2dViewManager;

class TGripController : public TObjectController
{
    SY_CLASS(TGripController, TObjectController)
public:
    ~TGripController() override;

    virtual void BeginDrag() {}
    virtual void GripMoved() {}
    // Adds the display objects that show the object as it would be with the
    // grip at the grip point, owned by the controller.
    virtual void PaintPreview() {}
    virtual void HideGrips();
    virtual void ShowGrips();
    // Changes the model object; the base only removes the preview.
    virtual void ApplyDrag();
    // The point the orthogonal constraint of the drag turns around (the
    // caller owns it); none in the base.
    virtual std::unique_ptr<TgeoPoint2D> GetReferencePoint() { return nullptr; }
    virtual bool WantsOrtho() { return true; }
    virtual bool ExcludeOwnObject() { return true; }

    void StartDrag(int32_t gripId, const TgeoPoint2D& position, TObject* gripObject);
    void SetGripPoint(const TgeoPoint2D& point);
    int32_t GetGripId() const noexcept { return fGripId; }
    const TgeoPoint2D& GetGripPoint() const noexcept { return *fGripPoint; }
    TObject* GetGripObject() const noexcept { return fGripObject; }
    // The view manager of the context's view; none without one.
    Tv2dViewManager* ViewManager() const;

protected:
    TGripController(TObject* object, TObject* context);

private:
    void RemoveFeedback();
    int32_t fGripId = -1;
    std::unique_ptr<TgeoPoint2D> fGripPoint;
    TObject* fGripObject = nullptr;
};

class TGripControllers : public TObjectControllers
{
public:
    static TGripControllers& Instance();
    static void ReleaseInstance();
    TGripControllers() = default;
    ~TGripControllers() override;

    // Takes only controller classes derived from TGripController, and only
    // for objects of exactly the model class.
    void Register(const std::string& path, const TClassInfo& modelClass, const TClassInfo& controllerClass,
                  TFactory factory) override;
    template <class TModelClass, class TControllerClass> void Register(const std::string& path)
    {
        Register(path, TModelClass::StaticClass(), TControllerClass::StaticClass(),
                 [](TObject* object, TObject* context) -> std::unique_ptr<TObjectController>
                 { return TObjectController::Create<TControllerClass>(object, context); });
    }
    // The controller for the object in the node's view; none when no class
    // is registered for it.
    std::unique_ptr<TGripController> Find(TObject* object, TDocumentNode* node) const;
};

} // namespace sy
