/*
 * Finds the controllers registered for an object and hands them back as a single one.
 * GetController gathers the matches into a composite, whose overrides forward a call to the items
 * in list order. A search for a single controller follows only when the composite stays empty. The
 * composite depends on being made through Create, because Initialize builds the list that holds
 * its items.
 */
#include "Controllers/ctrlModelControllers.h"

#include "Controllers/ctrlDocumentNodes.h"
#include "Utils/utlAssert.h"
#include "Utils/utlSingleton.h"

namespace sy
{

namespace
{
TSingletonSlot<TModelControllers>& ControllersSlot()
{
    static TSingletonSlot<TModelControllers> slot;
    return slot;
}
} // namespace

void TModelController::Initialize()
{
    TObjectController::Initialize();
    fSelection = nullptr;
}

void TModelController::FillPopupMenu(TToolPopupMenu&, TSelectionList* selection)
{
    // Only the pointer is stored, so the list must live as long as Selection() is used.
    fSelection = selection;
}

TModelCompositeController::~TModelCompositeController()
{
    fControllers.reset();
}

void TModelCompositeController::Initialize()
{
    TModelController::Initialize();
    fControllers = std::make_unique<TObjectControllerList>();
}

TModelController* TModelCompositeController::GetItem(int index) const
{
    // The list holds plain object controllers; an item of another kind comes out null, which is
    // why the callers test each one.
    return dynamic_cast<TModelController*>(fControllers->GetItem(index));
}

bool TModelCompositeController::AcceptsSelection(TSelectionList* selection)
{
    // The first item to accept ends the loop, so later ones are not asked.
    for (int i = 0; i < GetCount(); ++i)
        if (TModelController* c = GetItem(i); c && c->AcceptsSelection(selection))
            return true;
    return false;
}

void TModelCompositeController::Execute(TTool* tool)
{
    for (int i = 0; i < GetCount(); ++i)
        if (TModelController* c = GetItem(i))
            c->Execute(tool);
}

void TModelCompositeController::DoubleClick(TTool* tool)
{
    for (int i = 0; i < GetCount(); ++i)
        if (TModelController* c = GetItem(i))
            c->DoubleClick(tool);
}

void TModelCompositeController::FillPopupMenu(TToolPopupMenu& menu, TSelectionList* selection)
{
    // The base call records the selection for the composite itself, apart from what the items do
    // with it.
    TModelController::FillPopupMenu(menu, selection);
    for (int i = 0; i < GetCount(); ++i)
        if (TModelController* c = GetItem(i))
            c->FillPopupMenu(menu, selection);
}

TModelControllers& TModelControllers::Instance()
{
    if (!ControllersSlot())
        ControllersSlot().Set(std::make_unique<TModelControllers>());
    return *ControllersSlot().Get();
}

TModelControllers* TModelControllers::InstanceIfAny() noexcept
{
    return ControllersSlot().Get();
}

void TModelControllers::ReleaseInstance()
{
    ControllersSlot().Release();
}

TModelControllers::~TModelControllers()
{
    // Passes while the slot is releasing, or for an instance the slot does not hold.
    SY_ASSERT_NOTHROW(ControllersSlot().Releasing() || ControllersSlot().Get() != this,
                      "TModelControllers is singleton");
}

void TModelControllers::Register(const std::string& path, const TClassInfo& modelClass,
                                 const TClassInfo& controllerClass, TFactory factory)
{
    if (!controllerClass.InheritsFrom(TModelController::StaticClass()))
        return;
    TObjectControllers::Register(path, modelClass, controllerClass, std::move(factory));
}

std::unique_ptr<TModelController> TModelControllers::GetController(TObject* object, TDocumentNode* node) const
{
    std::string path = "~";
    // Without a view the path stays "~", so only providers at the root are considered.
    if (node && node->View())
        path = node->View()->GetCategory();
    return GetController(object, path, node);
}

std::unique_ptr<TModelController>
TModelControllers::GetController(TObject* object, const std::string& categoryPath, TObject* context) const
{
    if (!object)
        return nullptr;
    auto composite = TObjectController::Create<TModelCompositeController>(object, context);
    CollectControllers(object, categoryPath, context, composite->Controllers());
    if (composite->GetCount() > 0)
        return composite;
    // Destroying the empty composite first gives back any lock it holds on the object, which the
    // next controller requests in its constructor.
    composite.reset();
    std::unique_ptr<TObjectController> single = FindController(object, categoryPath, context);
    if (auto* model = dynamic_cast<TModelController*>(single.get()))
    {
        // Ownership moves to the typed pointer; without the release both pointers would delete the
        // controller.
        single.release();
        return std::unique_ptr<TModelController>(model);
    }
    return nullptr;
}

} // namespace sy
