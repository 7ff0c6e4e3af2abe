#pragma once
// The controllers of selected model objects in a view: pop-up menu entries,
// taking over a selection of several objects, and the default action of a
// double click. Registered per model class under a view-context path; where
// several registrations apply a composite hands every call to each.

#include "Controllers/ctrlObjectControllers.h"

#include <memory>

namespace sy
{

class TTool;
class TSelectionList;

class TModelController : public TObjectController
{
    SY_CLASS(TModelController, TObjectController)
public:
    TModelController(TObject* object, TObject* context) : TObjectController(object, context) {}
    void Initialize() override;
    virtual bool AcceptsSelection(TSelectionList*) { return false; }
    virtual void Execute(TTool*) {}
    virtual void FillPopupMenu(TToolPopupMenu& menu, TSelectionList* selection);
    // The view was double-clicked on the controlled object; nothing here.
    virtual void DoubleClick(TTool*) {}
    TSelectionList* Selection() const noexcept { return fSelection; }

private:
    TSelectionList* fSelection = nullptr;
};

class TModelCompositeController : public TModelController
{
    SY_CLASS(TModelCompositeController, TModelController)
public:
    TModelCompositeController(TObject* object, TObject* context) : TModelController(object, context) {}
    ~TModelCompositeController() override;
    void Initialize() override;
    bool AcceptsSelection(TSelectionList* selection) override;
    void Execute(TTool* tool) override;
    // Every controller of the object hears the double click.
    void DoubleClick(TTool* tool) override;
    void FillPopupMenu(TToolPopupMenu& menu, TSelectionList* selection) override;
    int GetCount() const noexcept { return fControllers ? fControllers->GetCount() : 0; }
    TModelController* GetItem(int index) const;
    TObjectControllerList& Controllers() { return *fControllers; }

private:
    std::unique_ptr<TObjectControllerList> fControllers;
};

class TModelControllers : public TObjectControllers
{
public:
    static TModelControllers& Instance();
    static TModelControllers* InstanceIfAny() noexcept;
    // The module's end code.
    static void ReleaseInstance();
    TModelControllers() = default;
    ~TModelControllers() override;

    // Only controller classes derived from TModelController are taken.
    void Register(const std::string& path, const TClassInfo& modelClass, const TClassInfo& controllerClass,
                  TFactory factory) override;
    template <class TModelClass, class TControllerClass> void Register(const std::string& path)
    {
        Register(path, TModelClass::StaticClass(), TControllerClass::StaticClass(),
                 [](TObject* object, TObject* context) -> std::unique_ptr<TObjectController>
                 { return TObjectController::Create<TControllerClass>(object, context); });
    }
    // The caller owns the answer; none when nothing applies.
    std::unique_ptr<TModelController> GetController(TObject* object, TDocumentNode* node) const;
    std::unique_ptr<TModelController> GetController(TObject* object, const std::string& categoryPath,
                                                    TObject* context) const;
};

} // namespace sy
