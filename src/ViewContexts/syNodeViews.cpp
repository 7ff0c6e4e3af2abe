/*
 * Connects the document layer to the views module: RegisterViewContexts installs factories that
 * build node views and foil folders, and a node view passes its calls on to one TvisView2D. A
 * cached object view is reached through a counted reference that looks it up again at each
 * forwarded call, so once the view is gone the call does nothing or gives an empty answer.
 */
#include "ViewContexts/syNodeViews.h"

#include "Controllers/ctrlDocumentNodes.h"
#include "Root/wVisuals.h"
#include "ViewContexts/syViewContexts.h"
#include "Views/visObjectViews.h"
#include "v2d/v2dViewManager.h"

namespace sy
{

std::vector<std::string> TsyDocumentFoils::GetFoilNames()
{
    std::vector<std::string> names;
    fFolder.AddNames(names);
    return names;
}

TsyNodeView::TsyNodeView(Tv2dDeviceCanvas& canvas, IvisFoilFolder* foils)
{
    TvisFoilFolder* folder = nullptr;
    if (auto* ours = dynamic_cast<TsyDocumentFoils*>(foils))
        folder = &ours->Folder();
    else
    {
        // A null folder and one of another class both fail the cast and end up here. The folder
        // must exist before the view, which is built on a reference to it.
        fOwnFolder = std::make_unique<TvisFoilFolder>();
        folder = fOwnFolder.get();
    }
    fView = std::make_unique<TvisView2D>(canvas, *folder);
}

TsyNodeView::~TsyNodeView()
{
    // The view goes before the folder it was built on.
    fView.reset();
    fOwnFolder.reset();
}

void TsyNodeView::SetDefaultRedrawMode(int mode)
{
    // Only the low byte is kept, so 260 would act as 4; BeginToolPaint passes the same value on
    // later.
    fRedrawMode = static_cast<uint8_t>(mode);
    fView->ViewManager().DefaultRedrawMode = fRedrawMode;
}

void TsyNodeView::SetCategory(const std::string& category)
{
    fView->SetCategory(category);
}

void TsyNodeView::BeginToolPaint()
{
    fView->ViewManager().BeginUpdate(fRedrawMode, false);
}

void TsyNodeView::EndToolPaint()
{
    fView->ViewManager().EndUpdate(&fView->Canvas(), true);
}

TsyNodeViewReference* TsyNodeViewReference::Create(TvisViewReference* reference)
{
    if (!reference)
        return nullptr;
    // The count starts at 0, so the holder must call AddRef first; 1 then falls to 0 at its
    // Release and the object deletes itself.
    return new TsyNodeViewReference(reference);
}

TsyNodeViewReference::~TsyNodeViewReference()
{
    if (fReference)
        fReference->Release();
}

void TsyNodeViewReference::Release()
{
    if (--fCount <= 0)
        delete this;
}

IvisObjectView* TsyNodeViewReference::GetObjectView()
{
    // The answer is this object with no count added, so it lasts only as long as the caller's
    // reference.
    return fReference && fReference->Get() ? this : nullptr;
}

bool TsyNodeViewReference::ContainsObject(TObject* object)
{
    TvisObjectView* ov = fReference ? fReference->Get() : nullptr;
    return ov && ov->ContainsObject(object);
}

void TsyNodeViewReference::Update()
{
    if (TvisObjectView* ov = fReference ? fReference->Get() : nullptr)
        ov->Update();
}

void TsyNodeViewReference::ObjectAdded(TwVisual* object, const std::string& foilName)
{
    if (TvisObjectView* ov = fReference ? fReference->Get() : nullptr)
        ov->ObjectAdded(object, foilName);
}

std::vector<TObject*> TsyNodeViewReference::CreateRelatedObjects()
{
    TvisObjectView* ov = fReference ? fReference->Get() : nullptr;
    return ov ? ov->CreateRelatedObjects(false) : std::vector<TObject*>();
}

TvisView2D* NodeView2D(const TDocumentNode* node)
{
    auto* view = node ? dynamic_cast<TsyNodeView*>(node->View()) : nullptr;
    return view ? &view->View() : nullptr;
}

void RegisterViewContexts()
{
    ctrl::SetViewFactory(
        [](TObject* canvas, IvisFoilFolder* foils) -> std::unique_ptr<IvisView2D>
        {
            auto* surface = dynamic_cast<TsyCanvasObject*>(canvas);
            if (!surface)
                return nullptr;
            return std::make_unique<TsyNodeView>(surface->Canvas(), foils);
        });
    ctrl::SetFoilFolderFactory([] { return std::make_unique<TsyDocumentFoils>(); });
    // Called to create the registry: SetContext and HasParentContext answer false while it does
    // not exist.
    TsyViewContextProviders::Instance();
    // walls and floors subscribe it as they join a model
    TsyNotificationProxy::Instance();
}

void UnregisterViewContexts()
{
    ctrl::SetFoilFolderFactory({});
    ctrl::SetViewFactory({});
    TsyNotificationProxy::ReleaseInstance();
    TsyViewContextProviders::ReleaseInstance();
}

} // namespace sy
