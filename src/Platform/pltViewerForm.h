#pragma once
// The window of one open document: the tabs "Dateiinformationen",
// "Grundriss", "Wandansicht" and "3D-Ansicht", and further tabs for the view
// contexts of objects below or beside the shown one. It owns the document's
// node (the 2D view on its paint box and the tool stack), drives the main
// window's navigation combos through its navigation, and gives the document
// back to the application object when it closes.

#include "App/syNavigation.h"
#include "Platform/pltForms.h"
#include "ViewContexts/syNodeViews.h"
#include "ViewContexts/syViewContexts.h"

#include <QWidget>

#include <memory>
#include <vector>

class QKeyEvent;
class QLabel;
class QMenu;
class QTimer;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace sy
{

class TDocument;
class TFloor;
class TpltCanvasWidget;
class TpltRubberCanvas;
class TpltGlViewer;
class TPropertyView;
class TwReference;

// A tab that shows an object through one kind of view; free (no object,
// kind 0) while it is hidden. Holds its object weakly.
class TsyViewTabSheet : public QWidget
{
public:
    explicit TsyViewTabSheet(QWidget* parent = nullptr);
    ~TsyViewTabSheet() override;
    TwObject* Object() const;
    int32_t ViewKind() const noexcept { return fKind; }
    int ImageIndex() const noexcept { return fImage; }
    void Assign(TwObject* object, int32_t kind, int imageIndex);

private:
    TwReference* fObject = nullptr;
    int32_t fKind = 0;
    int fImage = -1;
};

// Printing for the viewer windows; registered by the printing subsystem.
// Without it the print commands stay disabled.
class IsvPrinting
{
public:
    virtual ~IsvPrinting() = default;
    virtual void PrintOrPreview(QWidget* owner, TObject* shown, bool preview) = 0;
    virtual void PrintBooklet(QWidget* owner, TObject* root) = 0;
    // Whether anything can be printed for the shown object (its class has a
    // template with a layouter), and whether a drawing folder can be.
    virtual bool CanPrint(TObject* shown) { return shown != nullptr; }
    virtual bool CanPrintBooklet(TObject* root) { return root != nullptr; }
};

class TsvViewerForm : public TViewerBaseForm, private IsyViewTabControl, private IsyZoomView
{
    Q_OBJECT

public:
    // The document is the application object's; closing the window gives it back.
    explicit TsvViewerForm(TDocument* document, QWidget* parent = nullptr);
    ~TsvViewerForm() override;

    static void SetPrinting(IsvPrinting* printing);

    // TCommandForm
    void AfterShow() override;
    // TViewerBaseForm
    INavigation* GetNavigation() override { return &fNavigation; }
    QWidget* GetPaintBox() override;
    IsyZoomView* GetZoomView() override;
    TDocument* GetDocument() override { return fDocument; }
    TDocumentNode* GetDocumentNode() override { return fNode; }
    TvisView2D* GetView() override;
    TSelectionList* GetSelection() override;
    TToolStack* GetToolStack() override;
    TwObject* GetRootObject() override;
    TwVisual* GetShownObject() override;
    std::string GetCaption() override { return fCaption; }
    Tv2dViewManager* GetViewManager() override;
    void RefreshNavigation() override;
    void RefreshFloors() override;
    void RefreshWalls() override;
    void RefreshBlocks() override;
    void AfterOpen() override;
    void RedrawView() override;
    void UpdateCommands() override;
    void RepaintView() override;
    void InvalidatePaintBox() override;
    bool HandleShortCut(QKeyEvent* key) override;
    void WallHook1(TObject* wall) override;
    void WallHook2(TObject* wall) override;
    void SetView(TObject* object, int32_t kind) override;
    QMenu* GetMergeMenu() override { return ViewMenu; }

    void ShowViewKind(int32_t kind);
    void ShowContext();
    void SelectTabForContext();
    void SyncSelection();
    void UpdateCommandStates();
    void SelectWallInFloorPlan(TWall* wall);
    void SetDefaultTool();
    // Applies a node of the site tree: the navigation selects its site,
    // floor or wall; the view stays.
    void ApplyTreeItem(QTreeWidgetItem* item);

    TsyViewerContext& ViewerContext() noexcept { return *fViewerContext; }
    TNavigationImplementation& Navigation() noexcept { return fNavigation; }
    TnavSelection& NavSelection() noexcept { return *fNavSelection; }

    // Parts of the window.
    QTabWidget* ViewTabControl;
    QWidget* FileInfoSheet;
    QWidget* FloorPlanSheet;
    QWidget* WallSheet;
    QWidget* View3DSheet;
    TpltCanvasWidget* PaintBox;
    QLabel* Image1;
    QLabel* FullName;
    QLabel* EmailLabel;
    QLabel* WebsiteLabel;
    QLabel* PhoneLabel;
    QLabel* FaxLabel;
    QLabel* Image2;
    QLabel* ProjectInfoDescriptLabel;
    QLabel* ProjectInfoSiteCityLabel;
    QLabel* ProjectInfoSectionLabel;
    QLabel* ProjectInfoDrawingJobLabel;
    QLabel* ProjectInfoProjectNoLabel;
    QLabel* ProjectInfoReferenceLabel;
    QTreeWidget* SiteTreeView;
    QMenu* ViewMenu;
    QAction* FileInfoItem;
    QAction* FloorPlanItem;
    QAction* WallItem;
    QAction* N3DViewItem;
    QAction* PrevWallItem;
    QAction* NextWallItem;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // IsyViewTabControl
    int GetTabCount() override;
    bool IsViewTab(int index) override;
    bool IsTabVisible(int index) override;
    TwObject* GetTabObject(int index) override;
    int32_t GetTabViewKind(int index) override;
    void SetViewTab(int index, TwObject* object, int32_t kind, const std::string& caption, int imageIndex) override;
    void ClearViewTab(int index) override;
    int AddViewTab() override;
    // IsyZoomView
    void SaveView() override;
    void ArmViewHistory() override;
    TZoomPoint DeviceToWorld(double x, double y) const override;
    void GetAxisDirections(int& x, int& y) const override;
    double GetScale() const override;
    void SetScale(double scale) override;
    void Translate(double dx, double dy) override;
    void InvalidateAndRedraw() override;
    void ZoomToExtents(const TZoomRect& viewport) override;

    void BuildParts();
    void FillFileInformation();
    void FillProjectLabels();
    void ViewTabControlChange(int index);
    void ViewTabControlResize();
    // The 3D tab's frame, made on its first show; every show builds the
    // scene of the selection, or of the current floor when nothing is
    // selected.
    void Show3DView();
    void SetViewportToPaintBox();
    void ToolChanged();
    // The text on top of the status-text stack (snapped coordinates) in its panel.
    void ShowStatusStack();
    // Shows it once the tools settled: a tool takes its entry off the stack
    // only when it is freed, after the stack told the window of the change.
    QTimer* fStatusRefresh = nullptr;
    // The main window's property view (nullptr without one, also while the
    // main window is being taken apart).
    static TPropertyView* MainPropertyView();
    // The main window's property view shows GetSelection.
    void ShowSelectionInPropertyView();
    // set while the window is taken apart: it no longer offers its selection
    bool fDestroying = false;
    // Started again by every paint of the paint box: when the painting has
    // stopped for a moment (a zoom by hand is over, however many wheel steps
    // it took), what is placed for the scale is painted again if the scale
    // changed.
    QTimer* fScaleCheck = nullptr;
    void CheckScale();
    void CursorChanged();
    // A key for one of the window's widgets, before that widget has it:
    // the tools get it first. Answers whether it goes no further.
    bool PreviewKey(QObject* watched, QKeyEvent& event);
    std::unique_ptr<QObject> fKeyPreview;
    void MovePaintBoxTo(QWidget* sheet);
    void StepWall(int step);
    // Ends the tools started in the view the window leaves.
    void EndViewTools();
    void ShowBlock(const std::string& label);
    // Shows only the block of the label of the current floor in the floor
    // plan's view, zoomed to it; false when the floor has no such block.
    bool ShowBlockIn(TvisObjectView& ov, const std::string& label);
    // The floor plan's view built for the context shows the chosen block;
    // false when it was not built (no block chosen, or none of that label
    // on the floor, whose choice then goes).
    bool ShowChosenBlock(TsyViewContext& context, TvisObjectView& ov);
    // Builds the view with every object again. A view last zoomed to a
    // block shows its whole drawing: the zoom it kept when the window left
    // it was the block's.
    void ShowWithoutBlock(TvisObjectView& ov);
    // The view last zoomed to a block (compared, never used).
    const TvisObjectView* fBlockZoomed = nullptr;
    void SiteSelected(const std::string& caption);
    // The site tree's objects, held weakly; an item keeps its index.
    int KeepTreeObject(TwObject* object);
    void ReleaseTreeObjects();
    std::vector<TwReference*> fTreeObjects;

    TDocument* fDocument;
    TDocumentNode* fNode = nullptr;
    std::unique_ptr<TsyViewerContext> fViewerContext;
    TNavigationImplementation fNavigation;
    std::unique_ptr<TnavSelection> fNavSelection;
    std::unique_ptr<TsyCanvasObject> fCanvasObject;
    std::unique_ptr<TpltRubberCanvas> fRubberCanvas;
    std::unique_ptr<UpdateManager::TObserver> fDocumentObserver;
    std::string fCaption;
    bool fCaptionFromModel = false;
    TwObject* fTreeObject = nullptr;
    uint32_t fBackground = 0;
    TpltGlViewer* fViewer3D = nullptr; // owned by the 3D sheet
    QLabel* fNo3D = nullptr;           // in its place without OpenGL
public:
    TpltGlViewer* Viewer3D() const noexcept { return fViewer3D; }
    // What the 3D tab shows when it is shown next: the selection when it
    // holds an object, else the current floor (nullptr: nothing to show).
    TObject* Root3D();
    // The text the 3D tab shows where the system has no OpenGL (nullptr
    // before the tab was first shown, or with OpenGL).
    QLabel* No3DLabel() const noexcept { return fNo3D; }
};

} // namespace sy
