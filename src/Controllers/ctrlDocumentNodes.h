#pragma once
// A document node is one view of an open document on one window canvas: its
// 2D view, its selection list, the locked selections of its tools and its
// tool stack. The document hands every model message to each node, which
// turns it into view updates and selection changes.

#include "Controllers/ctrlObjectControllers.h"
#include "Controllers/ctrlSeams.h"
#include "Framework/UpdateManager.h"
#include "Properties/propSelection.h"

#include <functional>
#include <memory>
#include <string>

namespace sy
{

class TToolStack;
class TTool;
class TwObject;
class TwVisual;

class TDocumentNode : public TObject
{
    SY_CLASS(TDocumentNode, TObject)
public:
    using TNotifyEvent = std::function<void(TDocumentNode* sender)>;

    // The view is made on the canvas by the registered view factory.
    TDocumentNode(TObject* canvas, IvisFoilFolder* foils, TwObject* model);
    ~TDocumentNode() override;
    TDocumentNode(const TDocumentNode&) = delete;
    TDocumentNode& operator=(const TDocumentNode&) = delete;

    void SetOnToolStateChanged(TNotifyEvent handler) { fOnToolStateChanged = std::move(handler); }
    void SetOnToolCursorChanged(TNotifyEvent handler) { fOnToolCursorChanged = std::move(handler); }
    void NotifyToolStateChanged();
    void NotifyToolCursorChanged();

    IvisObjectView* GetObjectView() const;
    // Takes one count on the reference (none clears it).
    void SetViewReference(IvisViewReference* reference);
    IvisViewReference* GetViewReference() const noexcept { return fViewReference; }
    void SetRoot(TwVisual* root);
    TwVisual* GetRoot() const noexcept { return fRoot; }
    bool ContainsObject(TObject* object) const;
    void BeginUpdate();
    void EndUpdate();
    void DeselectAll();
    // The single selected visual, unless it is the root.
    TwVisual* GetSelectedVisual() const;
    void SyncSelection();
    void ShowRootSelected(IctrlViewFilter* filter);
    void BeginTransaction(const std::string& name);
    void EndTransaction();
    void ReleaseToolLocks(TObject* tool);
    void PaintTools();
    void ForwardMessage(TMessage* message);

    void ObjectSelected(TObject* object);
    void ObjectDeselected(TObject* object);
    void ObjectRemoved(TObject* object);
    void ObjectChanged(TObject* object);
    void ObjectInserted(TObject* object);

    TToolStack& ToolStack() const noexcept { return *fToolStack; }
    // None while no view factory is registered.
    IvisView2D* View() const noexcept { return fView.get(); }
    TSelectionList& SelectionList() const noexcept { return *fSelectionList; }
    TLockedSelectionList& LockedSelections() const noexcept { return *fLockedSelections; }
    // The window canvas that rubber bands draw on (set by the window that
    // shows the node; none: tools drag without a band).
    void SetRubberCanvas(IctrlRubberCanvas* canvas) noexcept { fRubberCanvas = canvas; }
    IctrlRubberCanvas* GetRubberCanvas() const noexcept { return fRubberCanvas; }

    // The category every node's view starts with.
    static std::string DefaultCategory();

private:
    template <class F> void SelectionBracket(F work);
    void AddRootIfEmpty();

    std::unique_ptr<TToolStack> fToolStack;
    std::unique_ptr<IvisView2D> fView;
    IvisViewReference* fViewReference = nullptr;
    TwVisual* fRoot = nullptr;
    TNotifyEvent fOnToolStateChanged;
    std::unique_ptr<TSelectionList> fSelectionList;
    std::unique_ptr<TLockedSelectionList> fLockedSelections;
    TNotifyEvent fOnToolCursorChanged;
    IctrlRubberCanvas* fRubberCanvas = nullptr;
};

// Ties a controller to its node and the document's root object.
class TController : public TObject
{
    SY_CLASS(TController, TObject)
public:
    TController(TDocumentNode* node, TwObject* model) : fNode(node), fModel(model) {}
    TDocumentNode* Node() const noexcept { return fNode; }
    TwObject* Model() const noexcept { return fModel; }

private:
    TDocumentNode* fNode;
    TwObject* fModel;
};

// The XOR rectangle that range selections and window zooms drag.
class TRubberBand
{
public:
    struct TRect
    {
        int Left, Top, Right, Bottom;
        bool operator==(const TRect&) const = default;
    };

    TRubberBand(IctrlRubberCanvas& canvas, int x, int y, double ratio);
    ~TRubberBand();
    TRubberBand(const TRubberBand&) = delete;
    TRubberBand& operator=(const TRubberBand&) = delete;

    void MoveTo(int x, int y);
    TRect GetRect() const;
    void Draw();
    int AnchorX() const noexcept { return fAnchorX; }
    int AnchorY() const noexcept { return fAnchorY; }
    int CornerX() const noexcept { return fCornerX; }
    int CornerY() const noexcept { return fCornerY; }

private:
    IctrlRubberCanvas& fCanvas;
    int fAnchorX, fAnchorY;
    int fCornerX, fCornerY;
    double fRatio;
};

} // namespace sy
