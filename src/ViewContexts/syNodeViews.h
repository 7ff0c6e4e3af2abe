#pragma once
// The views module behind the document layer's seams: a document node's 2D
// view is a TvisView2D on the window's canvas, a document's foils are a
// TvisFoilFolder, and the object view a node shows is reached through a
// counted reference on the view table's object view.

#include "Controllers/ctrlSeams.h"
#include "Views/visFoils.h"
#include "Views/visViews.h"

#include <memory>

namespace sy
{

class Tv2dDeviceCanvas;
class TDocumentNode;
class TvisViewReference;

// The window canvas a node's view draws on, as the document hands it over.
class TsyCanvasObject : public TObject
{
    SY_CLASS(TsyCanvasObject, TObject)
public:
    explicit TsyCanvasObject(Tv2dDeviceCanvas& canvas) : fCanvas(&canvas) {}
    Tv2dDeviceCanvas& Canvas() const noexcept { return *fCanvas; }

private:
    Tv2dDeviceCanvas* fCanvas;
};

// A document's foils.
class TsyDocumentFoils : public IvisFoilFolder
{
public:
    std::string GetCurrentFoilName() override { return fFolder.GetCurrentFoilName(); }
    int GetFoilState(const std::string& name) override { return fFolder.GetFoilState(name); }
    std::vector<std::string> GetFoilNames() override;
    TvisFoilFolder& Folder() noexcept { return fFolder; }

private:
    TvisFoilFolder fFolder;
};

// A node's view: a TvisView2D on the canvas, sharing the document's foils
// (a folder of its own when the document has none of ours).
class TsyNodeView : public IvisView2D
{
public:
    TsyNodeView(Tv2dDeviceCanvas& canvas, IvisFoilFolder* foils);
    ~TsyNodeView() override;

    void SetDefaultRedrawMode(int mode) override;
    void SetCategory(const std::string& category) override;
    std::string GetCategory() override { return fView->ViewKey(); }
    std::string GetViewKey() override { return fView->ViewKey(); }
    void BeginUpdate(int mode) override { fView->BeginUpdate(static_cast<uint8_t>(mode)); }
    void EndUpdate() override { fView->EndUpdate(); }
    void ShowSelected(TObject* object) override { fView->Select(object); }
    void ShowDeselected(TObject* object) override { fView->Deselect(object); }
    void ObjectRemoved(TObject* object) override { fView->RemoveObject(object); }
    void ObjectChanged(TObject* object) override { fView->ObjectChanged(object); }
    void MoveToFoil(TObject* object, const std::string& foilName) override
    {
        fView->MoveObjectToFoil(object, foilName);
    }
    void Flush() override { fView->Flush(); }
    void BeginToolPaint() override;
    void EndToolPaint() override;
    Tv2dViewManager* GetViewManager() override { return &fView->ViewManager(); }

    TvisView2D& View() const noexcept { return *fView; }

private:
    std::unique_ptr<TvisFoilFolder> fOwnFolder;
    std::unique_ptr<TvisView2D> fView;
    uint8_t fRedrawMode = 4;
};

// A counted reference to a cached object view, for a node. Holds one count
// on the view table's reference; a gone object view reads as none.
class TsyNodeViewReference final : public IvisViewReference, public IvisObjectView
{
public:
    // Takes the count the caller holds on `reference`.
    static TsyNodeViewReference* Create(TvisViewReference* reference);

    void AddRef() override { ++fCount; }
    void Release() override;
    IvisObjectView* GetObjectView() override;

    bool ContainsObject(TObject* object) override;
    void Update() override;
    void ObjectAdded(TwVisual* object, const std::string& foilName) override;
    std::vector<TObject*> CreateRelatedObjects() override;
    TObject* GetObserverObject() override { return nullptr; }

private:
    explicit TsyNodeViewReference(TvisViewReference* reference) : fReference(reference) {}
    ~TsyNodeViewReference();
    TvisViewReference* fReference;
    int fCount = 0;
};

// The TvisView2D of a node, none when the node has no view of ours.
TvisView2D* NodeView2D(const TDocumentNode* node);

// Start code: the document layer's view and foil factories; the end code
// takes them back and releases the providers and the notification proxy.
void RegisterViewContexts();
void UnregisterViewContexts();

} // namespace sy
