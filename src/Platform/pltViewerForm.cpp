/*
 * Shows one document in a tabbed window: file information, floor plan, wall view, 3D scene and the
 * further tabs its view contexts ask for. A single paint box carries the 2D drawing and moves to
 * the sheet that shows it, while the document node holds the shown root, the selection and the
 * tool stack. Choosing a tab or a drop-down entry usually ends in SetView or ShowViewKind, which
 * set a context that ShowContext brings to the screen. The viewer context's busy state keeps
 * handlers from answering changes the window makes itself. Two event filters feed mouse and keys
 * to the tools.
 */
#include "Platform/pltViewerForm.h"

#include "App/syApp.h"
#include "App/syNavigation.h"
#include "Calculation/cmbWallCombinations.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Controllers/ctrlDocuments.h"
#include "Controllers/ctrlObjectControllers.h"
#include "Controllers/ctrlTools.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modViewerFile.h"
#include "Model/modWall.h"
#include "Platform/Gl/pltGlViewer.h"
#include "Platform/pltForms.h"
#include "Platform/pltKeys.h"
#include "Platform/pltMainWindow.h"
#include "Platform/pltPropViewerFrame.h"
#include "Platform/pltPropertyView.h"
#include "Platform/pltRubberCanvas.h"
#include "Properties/propProviders.h"
#include "Platform/pltUrlOpener.h"
#include "Platform/pltWidgetCanvas.h"
#include "ProjectData/modProjectInfo.h"
#include "Tools/tlSelectionTool.h"
#include "Root/wModel.h"
#include "Users/usrUsers.h"
#include "Utils/utlLongWork.h"
#include "Views/visFoils.h"
#include "Views/visObjectViews.h"
#include "Views/visViews.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dViewManager.h"
#include "Persistence/spBitmap.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace sy
{

namespace
{

// Shared by all viewer windows and null until SetPrinting is called, so the commands test it
// before they use it.
IsvPrinting* gPrinting = nullptr;
// Windows whose model has no file name are numbered in the caption.
int gUnnamedCount = 0;

// The data under this role is a slot number in fTreeObjects, not a pointer; ApplyTreeItem turns it
// back into an object.
constexpr int kTreeObjectRole = Qt::UserRole + 1;

// the images of the tabs and of the site tree
constexpr int kFloorPlanImage = 66;
constexpr int kWallImage = 67;
constexpr int k3DImage = 68;
constexpr int kFileInfoImage = 69;
constexpr int kFloorImage = 70;
constexpr int kSiteImage = 71;

// Sees every key event of the program first and hands it to the window,
// which takes those of its own widgets (key preview).
class TsvKeyPreview final : public QObject
{
public:
    explicit TsvKeyPreview(std::function<bool(QObject*, QKeyEvent&)> preview) : fPreview(std::move(preview)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // The filter sits on the application, so events of all kinds pass here; the type test must
        // come before the cast. Returning true would end the delivery of the key to its widget.
        if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
            return fPreview(watched, *static_cast<QKeyEvent*>(event));
        return false;
    }

private:
    std::function<bool(QObject*, QKeyEvent&)> fPreview;
};

// Buttons other than right and middle count as the left one, so the tools get one of three values.
int ButtonOf(Qt::MouseButton button)
{
    switch (button)
    {
    case Qt::RightButton:
        return mbRight;
    case Qt::MiddleButton:
        return mbMiddle;
    default:
        return mbLeft;
    }
}

QLabel* AddLabel(QGridLayout* grid, int row, const char* name, const QString& text)
{
    auto* label = new QLabel(text);
    label->setObjectName(QString::fromUtf8(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(label, row, 0);
    return label;
}

// A missing or empty bitmap gives a null image, which FillFileInformation tests before it touches
// the label.
QImage ImageOf(const TspBitmap* bitmap)
{
    if (!bitmap || bitmap->IsEmpty())
        return {};
    const std::vector<uint8_t>& bytes = bitmap->SaveToBmp();
    return QImage::fromData(bytes.data(), static_cast<int>(bytes.size()), "BMP");
}


} // namespace

// --- tab sheets

TsyViewTabSheet::TsyViewTabSheet(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

TsyViewTabSheet::~TsyViewTabSheet()
{
    ReleaseObjectReference(fObject);
}

TwObject* TsyViewTabSheet::Object() const
{
    return ReferencedObject(fObject);
}

// The old reference is released before a new one is taken, so the sheet holds at most one. A null
// object takes none, which is how ClearViewTab empties a sheet.
void TsyViewTabSheet::Assign(TwObject* object, int32_t kind, int imageIndex)
{
    ReleaseObjectReference(fObject);
    if (object)
        fObject = object->GetReference();
    fKind = kind;
    fImage = imageIndex;
}

// --- the form

void TsvViewerForm::SetPrinting(IsvPrinting* printing)
{
    gPrinting = printing;
}

// BuildParts comes first, because the canvas object, the rubber canvas and the key preview all
// work with widgets it creates. The document may be null: the window then has no node, no tools
// and no 2D view, and the methods that depend on them return early.
TsvViewerForm::TsvViewerForm(TDocument* document, QWidget* parent)
    : TViewerBaseForm(parent), fDocument(document), fViewerContext(std::make_unique<TsyViewerContext>())
{
    setObjectName(QStringLiteral("svViewerForm"));
    BuildParts();
    if (QCoreApplication* app = QCoreApplication::instance())
    {
        fKeyPreview = std::make_unique<TsvKeyPreview>([this](QObject* watched, QKeyEvent& key)
                                                      { return PreviewKey(watched, key); });
        app->installEventFilter(fKeyPreview.get());
    }

    const QColor face = palette().color(QPalette::Button);
    // The colour is packed with red in the lowest byte: red 240, green 235, blue 200 gives
    // 0xC8EBF0. RepaintView takes it apart in the same order.
    fBackground = static_cast<uint32_t>(face.red()) | (static_cast<uint32_t>(face.green()) << 8) |
                  (static_cast<uint32_t>(face.blue()) << 16);
    setAutoFillBackground(true);

    fCanvasObject = std::make_unique<TsyCanvasObject>(PaintBox->Canvas());
    TModel* model = nullptr;
    if (fDocument)
    {
        // The document's root need not be a model; AsModel may answer null, and the caption then
        // falls back to a number.
        model = fDocument->Model() ? fDocument->Model()->AsModel() : nullptr;
        fNode = fDocument->AddNode(
            fCanvasObject.get(), [this](TDocumentNode*) { ToolChanged(); },
            [this](TDocumentNode*) { CursorChanged(); });
        // Whenever the stack runs empty the default tool is pushed again, so the drawing keeps
        // reacting to the mouse. The destructor has to remove this handler before it clears the
        // stack.
        fNode->ToolStack().SetOnEmpty([this](TToolStack*) { SetDefaultTool(); });
        fRubberCanvas = std::make_unique<TpltRubberCanvas>(*PaintBox);
        fNode->SetRubberCanvas(fRubberCanvas.get());
        if (TvisView2D* view = GetView())
        {
            view->Canvas().SetBrushColor(fBackground);
            view->Canvas().SetPenColor(0);
        }
        // the window hears its document's messages and takes no action on them
        fDocumentObserver = std::make_unique<UpdateManager::TObserver>(1);
        if (TUpdateManager* um = TUpdateManager::Instance())
            um->Subscribe(fDocument, fDocumentObserver.get(), false);
    }
    SetDefaultTool();
    ShowSelectionInPropertyView();

    if (model && !model->GetFileName().empty())
    {
        // A named model gives its file name as the caption. Otherwise the counter is raised first,
        // so the first such window reads "Datei 1" and the next "Datei 2"; named windows use up no
        // number.
        fCaption = model->GetFileName();
        fCaptionFromModel = true;
    }
    else
        fCaption = std::string("Datei ").append(std::to_string(++gUnnamedCount));
    setWindowTitle(QString::fromStdString(fCaption));

    // These handlers answer choices in the navigation. They do nothing while the context is busy,
    // so that selections the window makes itself, as in ApplyTreeItem, do not open a view.
    fNavigation.OnSiteSelected = [this](const std::string& caption) { SiteSelected(caption); };
    fNavigation.OnFloorSelected = [this](const std::string&)
    {
        if (fViewerContext->IsBusy())
            return;
        if (TFloor* floor = fNavSelection->GetFloor())
            SetView(floor, kvisFloorView);
        UpdateCommandStates();
    };
    fNavigation.OnWallSelected = [this](const std::string&)
    {
        if (fViewerContext->IsBusy())
            return;
        TWall* wall = fNavSelection->GetWall();
        if (!wall)
            return;
        // With a floor on display a chosen wall changes the selection there and the view stays;
        // with another object on display the window goes to the wall's own view.
        if (fViewerContext->HasContext() && dynamic_cast<TFloor*>(GetShownObject()))
            SelectWallInFloorPlan(wall);
        // the wall tab shows the chosen wall also when nothing was shown yet
        // (the file was opened and the tab clicked before a wall was chosen)
        else if (fViewerContext->HasContext() || ViewTabControl->currentWidget() == WallSheet)
        {
            SetView(wall, kvisWallView);
            UpdateCommandStates();
        }
    };
    fNavigation.OnBlockSelected = [this](const std::string& label)
    {
        if (!fViewerContext->IsBusy())
            ShowBlock(label);
    };
    // The handlers above use this selection without a null test, so it has to exist before the
    // navigation gets its model.
    fNavSelection = std::make_unique<TnavSelection>(model);
    fNavigation.SetModel(model);

    UpdateCommandStates();
    FillFileInformation();
    FillProjectLabels();
}

TsvViewerForm::~TsvViewerForm()
{
    // Set before anything is taken apart: the key preview, the scale check, the status refresh and
    // the hand-over to the property view test it and stand still from here on.
    fDestroying = true;
    // the property view must not keep the selection list that goes with the
    // node, nor the one of a tool that goes with its stack
    if (TPropertyView* view = MainPropertyView(); view && fNode)
        if (TCustomPropertyProvider* provider = view->GetProvider();
            provider && provider->GetSelectionList() &&
            (provider->GetSelectionList() == &fNode->SelectionList() ||
             provider->GetSelectionList() == fNode->ToolStack().GetSelectionList()))
            provider->SetSelectionList(nullptr);
    // nothing of the window may react while it is taken apart
    ViewTabControl->blockSignals(true);
    SiteTreeView->blockSignals(true);
    // Destroying the filter object also takes it off the application; from here no key event calls
    // back into this window.
    fKeyPreview.reset();
    PaintBox->removeEventFilter(this);
    PaintBox->OnResized = nullptr;
    // Both timers would otherwise still fire into a window whose view and tools are going.
    fScaleCheck->stop();
    fStatusRefresh->stop();
    fNavigation.OnSiteSelected = nullptr;
    fNavigation.OnFloorSelected = nullptr;
    fNavigation.OnWallSelected = nullptr;
    fNavigation.OnBlockSelected = nullptr;
    // the main window may be going as well
    fNavigation.SetOnSitesChanged({});
    fNavigation.SetOnFloorsChanged({});
    fNavigation.SetOnWallsChanged({});
    fNavigation.SetOnBlocksChanged({});
    // The tree's references are given back while the document still exists.
    ReleaseTreeObjects();
    if (TUpdateManager* um = TUpdateManager::Instance(); um && fDocumentObserver)
        um->RemoveObject(fDocumentObserver.get());
    fDocumentObserver.reset();
    if (fNode)
    {
        // the window's tools go now: the default tool is not pushed again
        // and the changes they report reach no window
        fNode->ToolStack().SetOnEmpty(nullptr);
        fNode->SetOnToolStateChanged(nullptr);
        fNode->SetOnToolCursorChanged(nullptr);
        fNode->ToolStack().PopAll();
        // the coordinates its tools showed go with them, whichever window
        // the main window shows by now
        TMainBaseForm* main = TMainBaseForm::Main();
        if (TUpdateManager* um = TUpdateManager::Instance(); main && um)
            main->SetStatusText(3, um->StatusText());
        // The node lets go of the rubber canvas, the root and the view reference before their
        // owners are destroyed below.
        fNode->SetRubberCanvas(nullptr);
        fNode->SetRoot(nullptr);
        fNode->SetViewReference(nullptr);
    }
    // the contexts hold views of the node's 2D view
    fViewerContext.reset();
    if (fDocument && fNode)
        fDocument->RemoveNode(fNode);
    // The node leaves its document before the document is given to the application's
    // RemoveDocument. Both pointers are cleared, so a late call into the window takes its null
    // branches.
    fNode = nullptr;
    fNavSelection.reset();
    if (TSYApp* app = TSYApp::InstanceIfAny(); app && fDocument)
        app->RemoveDocument(fDocument);
    fDocument = nullptr;
}

// Creates the widgets, the timers and the menu, and connects their signals at the very end. The
// object names are set so that the parts can be found by name.
void TsvViewerForm::BuildParts()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ViewTabControl = new QTabWidget(this);
    ViewTabControl->setObjectName(QStringLiteral("ViewTabControl"));
    layout->addWidget(ViewTabControl);

    // Each sheet gets a layout without margins. MovePaintBoxTo relies on a sheet having a layout,
    // since it adds the paint box to it.
    auto makeSheet = [this](const char* name, const char* caption, int image)
    {
        auto* sheet = new QWidget;
        sheet->setObjectName(QString::fromUtf8(name));
        auto* l = new QVBoxLayout(sheet);
        l->setContentsMargins(0, 0, 0, 0);
        ViewTabControl->addTab(sheet, ProgramImage(image), QString::fromUtf8(caption));
        return sheet;
    };
    FileInfoSheet = makeSheet("FileInfoSheet", "Dateiinformationen", kFileInfoImage);
    FloorPlanSheet = makeSheet("FloorPlanSheet", "Grundriss", kFloorPlanImage);
    WallSheet = makeSheet("WallSheet", "Wandansicht", kWallImage);
    View3DSheet = makeSheet("View3DSheet", "3D-Ansicht", k3DImage);

    // the file information: contact person, project, sites with floors, picture
    auto* info = new QWidget(FileInfoSheet);
    FileInfoSheet->layout()->addWidget(info);
    auto* grid = new QGridLayout(info);
    auto* contactTitle = new QLabel(QStringLiteral("Ihr Ansprechpartner"));
    grid->addWidget(contactTitle, 0, 0);
    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    // The picture spans six rows beside the contact labels, from row 1 to row 6.
    grid->addWidget(Image1, 1, 1, 6, 1);
    FullName = AddLabel(grid, 1, "FullName", QStringLiteral("Kein Ansprechpartner angegeben"));
    EmailLabel = AddLabel(grid, 2, "EmailLabel", QString());
    WebsiteLabel = AddLabel(grid, 3, "WebsiteLabel", QString());
    PhoneLabel = AddLabel(grid, 4, "PhoneLabel", QString());
    FaxLabel = AddLabel(grid, 5, "FaxLabel", QString());
    // QLabel has no click signal, so both links are watched by eventFilter, which opens them when
    // the mouse button is released.
    for (QLabel* link : {EmailLabel, WebsiteLabel})
    {
        link->setToolTip(QStringLiteral("Email schreiben"));
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }
    auto* projectTitle = new QLabel(QStringLiteral("Informationen über das angezeigte Bauvorhaben"));
    grid->addWidget(projectTitle, 7, 0);
    ProjectInfoDescriptLabel = AddLabel(grid, 8, "ProjectInfoDescriptLabel", QString());
    ProjectInfoSiteCityLabel = AddLabel(grid, 9, "ProjectInfoSiteCityLabel", QString());
    ProjectInfoSectionLabel = AddLabel(grid, 10, "ProjectInfoSectionLabel", QString());
    ProjectInfoDrawingJobLabel = AddLabel(grid, 11, "ProjectInfoDrawingJobLabel", QString());
    ProjectInfoProjectNoLabel = AddLabel(grid, 12, "ProjectInfoProjectNoLabel", QString());
    ProjectInfoReferenceLabel = AddLabel(grid, 13, "ProjectInfoReferenceLabel", QString());
    SiteTreeView = new QTreeWidget;
    SiteTreeView->setObjectName(QStringLiteral("SiteTreeView"));
    SiteTreeView->setHeaderHidden(true);
    grid->addWidget(SiteTreeView, 14, 0);
    Image2 = new QLabel;
    Image2->setObjectName(QStringLiteral("Image2"));
    grid->addWidget(Image2, 14, 1);
    grid->setRowStretch(14, 1);

    // The one paint box starts on the floor plan sheet; MovePaintBoxTo carries it to other sheets
    // later.
    PaintBox = new TpltCanvasWidget(FloorPlanSheet);
    PaintBox->setObjectName(QStringLiteral("PaintBox"));
    PaintBox->setFocusPolicy(Qt::ClickFocus);
    // Tools also need moves without a pressed button, for the cursor and the snapped coordinates;
    // Qt sends those only with tracking on.
    PaintBox->setMouseTracking(true);
    FloorPlanSheet->layout()->addWidget(PaintBox);
    PaintBox->installEventFilter(this);
    PaintBox->OnResized = [this](QSize) { ViewTabControlResize(); };
    // Each paint of the paint box starts this timer anew, so the check runs once painting has
    // paused for 150 ms rather than during a series of wheel steps.
    fScaleCheck = new QTimer(this);
    // named, so that a test can wait for the check instead of for a time
    fScaleCheck->setObjectName(QStringLiteral("ScaleCheck"));
    fScaleCheck->setSingleShot(true);
    fScaleCheck->setInterval(150);
    connect(fScaleCheck, &QTimer::timeout, this, [this] { CheckScale(); });
    // With an interval of 0 the timer fires when the event loop is reached again. Several tool
    // changes within one event thus end in a single refresh.
    fStatusRefresh = new QTimer(this);
    fStatusRefresh->setSingleShot(true);
    fStatusRefresh->setInterval(0);
    connect(fStatusRefresh, &QTimer::timeout, this, [this] { ShowStatusStack(); });

    // the menu "&Ansicht", merged into the main window's menu bar while active
    ViewMenu = new QMenu(QStringLiteral("&Ansicht"), this);
    ViewMenu->setObjectName(QStringLiteral("ViewMenu"));
    auto item = [this](const char* name, const char* caption, QKeySequence key)
    {
        QAction* a = ViewMenu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromUtf8(name));
        a->setShortcut(key);
        // the keys work wherever the focus is in the main window, but only
        // for the active window: only its menu is merged into the menu bar
        a->setShortcutContext(Qt::WindowShortcut);
        return a;
    };
    FileInfoItem = item("FileInfoItem", "&Dateiinformationen", QKeySequence(Qt::Key_F5));
    FloorPlanItem = item("FloorPlanItem", "&Grundriss", QKeySequence(Qt::Key_F6));
    WallItem = item("WallItem", "&Wandansicht", QKeySequence(Qt::Key_F7));
    N3DViewItem = item("N3DViewItem", "&3D-Ansicht", QKeySequence(Qt::Key_F8));
    ViewMenu->addSeparator();
    PrevWallItem = item("PrevWall", "Vorherige Wand", QKeySequence(Qt::Key_PageUp));
    NextWallItem = item("NextWall", "Nächste Wand", QKeySequence(Qt::Key_PageDown));
    connect(FileInfoItem, &QAction::triggered, this, [this] { ViewTabControl->setCurrentWidget(FileInfoSheet); });
    connect(FloorPlanItem, &QAction::triggered, this, [this] { ViewTabControl->setCurrentWidget(FloorPlanSheet); });
    connect(WallItem, &QAction::triggered, this, [this] { ViewTabControl->setCurrentWidget(WallSheet); });
    connect(N3DViewItem, &QAction::triggered, this, [this] { ViewTabControl->setCurrentWidget(View3DSheet); });
    // The two items share StepWall and differ in direction only, -1 for the previous and 1 for the
    // next wall.
    connect(PrevWallItem, &QAction::triggered, this, [this] { StepWall(-1); });
    connect(NextWallItem, &QAction::triggered, this, [this] { StepWall(1); });

    // Connected after the sheets were added: adding the first tab already emits currentChanged,
    // which would run the handler on a half-built window.
    connect(ViewTabControl, &QTabWidget::currentChanged, this, [this](int index) { ViewTabControlChange(index); });
    // A click also applies the item that is already current, for which currentItemChanged stays
    // silent; that restores the tree's choice after the drop-downs were moved elsewhere.
    connect(SiteTreeView, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* i, int) { ApplyTreeItem(i); });
    connect(SiteTreeView, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* i, QTreeWidgetItem*) { ApplyTreeItem(i); });
    // The first click of a double click has already made the item the navigation's choice, so it
    // is enough to ask for the floor view.
    connect(SiteTreeView, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem*, int) { ShowViewKind(kvisFloorView); });
}

// --- what the window shows

QWidget* TsvViewerForm::GetPaintBox()
{
    return PaintBox;
}

// Answers null without a 2D view. The zoom methods at the end use the view unchecked, so a caller
// must come by way of this method and respect the null.
IsyZoomView* TsvViewerForm::GetZoomView()
{
    return GetView() ? static_cast<IsyZoomView*>(this) : nullptr;
}

TvisView2D* TsvViewerForm::GetView()
{
    return NodeView2D(fNode);
}

// Answers the list to be edited now: the prototype of a tool that builds objects, else the node's
// own selection. The call has a side effect, as it also switches the property view's category
// between "Prototype" and "Std".
TSelectionList* TsvViewerForm::GetSelection()
{
    if (!fNode)
        return nullptr;
    // a tool that builds new objects offers their prototype for editing
    TToolStack& stack = fNode->ToolStack();
    TSelectionList* prototype = stack.IsEmpty() ? nullptr : stack.GetSelectionList();
    if (TPropertyView* view = MainPropertyView())
        view->SetCategoryKey(prototype ? "Prototype" : "Std");
    return prototype ? prototype : &fNode->SelectionList();
}

TPropertyView* TsvViewerForm::MainPropertyView()
{
    // a main window in its base destructor is no TsvMainForm any more
    auto* main = dynamic_cast<TsvMainForm*>(TMainBaseForm::Main());
    // Null when there is no main window of the expected type or it has no property frame; callers
    // must test it.
    return main && main->PropertyFrame ? main->PropertyFrame->View() : nullptr;
}

void TsvViewerForm::ShowSelectionInPropertyView()
{
    TPropertyView* view = MainPropertyView();
    TCustomPropertyProvider* provider = view ? view->GetProvider() : nullptr;
    // While the window is being destroyed the list must not be handed over, because it goes with
    // the node.
    if (provider && !fDestroying)
        provider->SetSelectionList(GetSelection());
}

TToolStack* TsvViewerForm::GetToolStack()
{
    return fNode ? &fNode->ToolStack() : nullptr;
}

TwObject* TsvViewerForm::GetRootObject()
{
    return fDocument ? fDocument->Model() : nullptr;
}

TwVisual* TsvViewerForm::GetShownObject()
{
    return fNode ? fNode->GetRoot() : nullptr;
}

Tv2dViewManager* TsvViewerForm::GetViewManager()
{
    TvisView2D* view = GetView();
    return view ? &view->ViewManager() : nullptr;
}

void TsvViewerForm::RefreshNavigation()
{
    TwObject* model = GetRootObject();
    TwVisual* shown = GetShownObject();
    // True when the shown object is no longer part of the model, for example after it was deleted;
    // without a model whatever is shown counts as gone.
    const bool left = shown && (!model || !model->ContainsObject(shown));
    // The root is cleared before the lists are refreshed, so nothing works on an object that has
    // left the model. The current site's floor is opened only afterwards, when the lists are up to
    // date.
    if (left && fNode)
        fNode->SetRoot(nullptr);
    fNavigation.RefreshSites();
    RefreshFloors();
    if (left)
        SiteSelected(fNavigation.GetCurrentSite());
}

// Walls and blocks depend on the chosen floor, so both lists are read again after the floors.
void TsvViewerForm::RefreshFloors()
{
    fNavigation.RefreshFloors();
    RefreshWalls();
    RefreshBlocks();
}

void TsvViewerForm::RefreshWalls()
{
    fNavigation.RefreshWalls();
}

void TsvViewerForm::RefreshBlocks()
{
    fNavigation.RefreshBlocks();
}

void TsvViewerForm::AfterOpen()
{
    RefreshNavigation();
    UpdateCommandStates();
}

// With a context the view's objects are built anew; without one the existing drawing is merely
// invalidated and redrawn. Nothing happens while the context is busy, since whoever made it busy
// is still putting the view together.
void TsvViewerForm::RedrawView()
{
    TvisView2D* view = GetView();
    if (!view || fViewerContext->IsBusy())
        return;
    // The viewport is set first, so the rebuild below works with the paint box's present size.
    SetViewportToPaintBox();
    if (TvisObjectView* ov = fViewerContext->HasContext() ? fViewerContext->GetCurrent()->GetObjectView() : nullptr)
        ov->Rebuild(3);
    else
    {
        view->ViewManager().Invalidate(true);
        view->ViewManager().RedrawUnlessUpdating(nullptr, 3, false);
    }
    PaintBox->Canvas().Flush();
}

void TsvViewerForm::UpdateCommands()
{
    UpdateCommandStates();
    if (TMainBaseForm* main = TMainBaseForm::Main())
        main->RefreshActiveForm();
}

void TsvViewerForm::RepaintView()
{
    // The packed colour is unpacked from the lowest byte upwards: 0xC8EBF0 gives red 240, green
    // 235, blue 200.
    QPalette p = PaintBox->palette();
    p.setColor(QPalette::Window, QColor(fBackground & 0xFF, (fBackground >> 8) & 0xFF, (fBackground >> 16) & 0xFF));
    PaintBox->setPalette(p);
    PaintBox->repaint();
}

void TsvViewerForm::InvalidatePaintBox()
{
    PaintBox->update();
    PaintBox->repaint();
}

bool TsvViewerForm::HandleShortCut(QKeyEvent* key)
{
    TToolStack* stack = GetToolStack();
    return stack && OfferShortCut(*stack, fNode, *key);
}

void TsvViewerForm::WallHook1(TObject* wall)
{
    // Other objects, and null, fail the cast and leave the wall list alone.
    if (dynamic_cast<TWall*>(wall))
        fNavigation.RefreshWalls();
}

void TsvViewerForm::WallHook2(TObject* wall)
{
    if (dynamic_cast<TWall*>(wall))
        fNavigation.RefreshWalls();
}

void TsvViewerForm::SetView(TObject* object, int32_t kind)
{
    TvisView2D* view = GetView();
    // The context is shown only when SetContext reports success. An object that is no TwVisual, or
    // a window without a view, changes nothing.
    if (view && dynamic_cast<TwVisual*>(object) && fViewerContext->SetContext(*view, object, kind))
        ShowContext();
}

// --- contexts and tabs

void TsvViewerForm::ShowViewKind(int32_t kind)
{
    if (!fNode)
        return;
    // Tools end while their view is still in place, before the root is exchanged.
    EndViewTools();
    // The root is cleared first, so kind 0, or a missing floor or wall, leaves the window with
    // nothing shown. The information and 3D tabs use kind 0 for exactly that.
    fNode->SetRoot(nullptr);
    TwVisual* current = nullptr;
    if (kind == kvisFloorView)
        current = fNavSelection->GetFloor();
    else if (kind == kvisWallView)
        current = fNavSelection->GetWall();
    if (current)
        fNode->SetRoot(current);
    TvisView2D* view = GetView();
    // The context is set for a floor or wall that was found; for kind 0 the root stays cleared and
    // ShowContext is not reached.
    if (kind != 0 && current && view && fViewerContext->SetContext(*view, current, kind))
        ShowContext();
    if (TMainBaseForm* main = TMainBaseForm::Main())
        main->RefreshActiveForm();
}

void TsvViewerForm::ShowContext()
{
    // Selecting a tab below emits currentChanged at once. The busy state makes
    // ViewTabControlChange skip its own view switch, which would otherwise start this work again
    // from inside.
    TsyBusyScope busy(*fViewerContext);
    if (!fNode)
        return;
    EndViewTools();
    fViewerContext->BuildTabs(*this);
    // The tab has to be chosen before the paint box moves, as the box goes to whichever sheet is
    // current.
    SelectTabForContext();
    TsyViewContext* context = fViewerContext->GetCurrent();
    if (!context)
    {
        // Without a context the node must not hold on to the reference of the view shown before.
        fNode->SetViewReference(nullptr);
        return;
    }
    MovePaintBoxTo(ViewTabControl->currentWidget());
    if (auto* visual = dynamic_cast<TwVisual*>(context->GetObject()))
        fNode->SetRoot(visual);
    TvisViewReference* reference = context->GetViewReference();
    // The node's wrapper is created with a count of its own on the reference, while the context
    // keeps the one it has.
    fNode->SetViewReference(reference ? TsyNodeViewReference::Create(reference->AddRef()) : nullptr);
    if (TvisObjectView* ov = context->GetObjectView())
    {
        // The rectangle is set before the objects are shown, so the view already has the paint
        // box's size when it is rebuilt.
        ov->SetViewRect(Tv2dDeviceRect{0, 0, PaintBox->width(), PaintBox->height()});
        // the floor plan shows the block the drop-down reads
        if (!ShowChosenBlock(*context, *ov))
            ShowWithoutBlock(*ov);
    }
    SyncSelection();
    if (TMainBaseForm* main = TMainBaseForm::Main())
        main->RefreshActiveForm();
}

// Floors and walls have fixed sheets. Other objects are looked up among the view sheets by object
// and view kind together, since one object can have several views; without a match the current tab
// stays.
void TsvViewerForm::SelectTabForContext()
{
    TsyViewContext* context = fViewerContext->GetCurrent();
    if (!context)
        return;
    TwObject* object = context->GetObject();
    if (dynamic_cast<TFloor*>(object))
        ViewTabControl->setCurrentWidget(FloorPlanSheet);
    else if (dynamic_cast<TWall*>(object))
        ViewTabControl->setCurrentWidget(WallSheet);
    else
        for (int i = 0; i < ViewTabControl->count(); ++i)
        {
            auto* sheet = dynamic_cast<TsyViewTabSheet*>(ViewTabControl->widget(i));
            if (sheet && object && sheet->Object() == object && sheet->ViewKind() == context->GetViewKind())
            {
                ViewTabControl->setCurrentIndex(i);
                break;
            }
        }
}

void TsvViewerForm::SyncSelection()
{
    // While a tool offers its prototype, GetSelection answers that list instead of the node's, and
    // the node's selection is left as it is.
    if (!fNode || GetSelection() != &fNode->SelectionList())
        return;
    if (TMainBaseForm* main = TMainBaseForm::Main())
        main->RefreshActiveForm();
    if (fNode->GetRoot())
        fNode->SyncSelection();
}

// Sets the states of the three print commands from what is shown. Until AfterShow has added them
// FindCommand finds none, and the call changes nothing.
void TsvViewerForm::UpdateCommandStates()
{
    QWidget* active = ViewTabControl->currentWidget();
    const bool showsView = active == FloorPlanSheet || active == WallSheet ||
                           dynamic_cast<TsyViewTabSheet*>(active) != nullptr;
    // printing comes with the printing subsystem; until then the commands stay disabled
    const bool shown = gPrinting && GetShownObject() && showsView;
    // "shown" already includes the test of gPrinting, so CanPrint is reached with a printing
    // object only; the booklet test below leans on the same order.
    const uint8_t state = shown && gPrinting->CanPrint(GetShownObject()) ? csEnabled : csDisabled;
    for (const char* name : {"Print", "Preview"})
        if (TCommand* c = FindCommand(fCommands, name))
            c->SetState(state);
    if (TCommand* c = FindCommand(fCommands, "PrintBooklet"))
        c->SetState(shown && gPrinting->CanPrintBooklet(GetRootObject()) ? csEnabled : csDisabled);
}

void TsvViewerForm::SelectWallInFloorPlan(TWall* wall)
{
    TFloor* floor = fNavSelection->GetFloor();
    if (!fNode || !floor)
        return;
    // The update bracket gathers the single deselections into one change of the node.
    fNode->BeginUpdate();
    // The destructor closes the bracket on each way out, also when a Deselect throws.
    struct TEnd
    {
        TDocumentNode* Node;
        ~TEnd() { Node->EndUpdate(); }
    } end{fNode};
    // The floor's direct children are deselected except the wall itself, so a selection it already
    // has survives.
    if (TwObjectList* children = floor->ChildrenIfAny())
        for (int i = 0; i < children->GetCount(); ++i)
            if (auto* visual = dynamic_cast<TwVisual*>(children->GetItem(i)); visual && visual != wall)
                visual->Deselect();
}

void TsvViewerForm::SetDefaultTool()
{
    // This also runs when the stack has become empty, and in a window without a document, which
    // has no stack to push to.
    if (!fNode)
        return;
    // without a default action named, every gesture gets a fresh selection tool
    if (TToolActionBase* action = TToolActions::Instance().GetDefaultAction())
        action->Run();
    else
        fNode->ToolStack().Push(TTool::Create<TSelectionTool>(&fNode->ToolStack(), this, fNode));
}

// Must be called with a node: fNode is used here without a test, and both ShowViewKind and
// ShowContext have checked it before.
void TsvViewerForm::EndViewTools()
{
    // A tool works in the view it was started in: its points, its results in
    // "Eigenschaften" and the heights it reads belong to the shown object.
    // When the window leaves that view the tools end without starting again
    // (as a cancel does), and the new view starts with a fresh selection
    // tool. The selection tool that waits for its first gesture holds
    // nothing of the view and stays.
    TToolStack& stack = fNode->ToolStack();
    // A lone selection tool whose sub tool number is 0 is still waiting for its first gesture. One
    // in the middle of a gesture, or lying under other tools, is ended with the rest.
    auto* waiting = dynamic_cast<TSelectionTool*>(stack.GetTop());
    if (stack.IsEmpty() || (stack.Depth() == 1 && waiting && waiting->CurrentSubToolId() == 0))
        return;
    stack.PopAll();
    // the snapped coordinates went with the tools that showed them
    ShowStatusStack();
}

void TsvViewerForm::ViewTabControlChange(int index)
{
    // building a large floor's view takes seconds: the windows paint meanwhile
    TutlLongWork work;
    QWidget* sheet = ViewTabControl->widget(index);
    // the 3D scene is built from the selection before leaving the view
    // clears it
    if (sheet == View3DSheet)
        Show3DView();
    // These two sheets show no 2D object, so the view is left even while the context is busy.
    if (sheet == FileInfoSheet || sheet == View3DSheet)
    {
        ShowViewKind(0);
        SyncSelection();
    }
    // Busy here means that ShowContext has switched the tab itself; the view is then already on
    // its way and must not be set a second time.
    if (!fViewerContext->IsBusy())
    {
        // The scope covers the view switch, so tab and navigation changes it causes are not
        // answered again. ShowViewKind and SetView do not test the busy state and still do their
        // work.
        TsyBusyScope busy(*fViewerContext);
        if (sheet == FloorPlanSheet)
            ShowViewKind(kvisFloorView);
        else if (sheet == WallSheet)
            ShowViewKind(kvisWallView);
        else if (auto* tab = dynamic_cast<TsyViewTabSheet*>(sheet))
            SetView(tab->Object(), tab->ViewKind());
    }
    UpdateCommandStates();
}

// The scene shows the selection if there is one, else the model's current floor. Null leaves the
// scene empty.
TObject* TsvViewerForm::Root3D()
{
    if (fNode && !fNode->SelectionList().IsEmpty())
        return &fNode->SelectionList();
    if (TModel* model = GetRootObject() ? GetRootObject()->AsModel() : nullptr)
        return model->GetCurrentFloor();
    return nullptr;
}

void TsvViewerForm::Show3DView()
{
    // The label exists once OpenGL was found missing; the test is then not repeated, and later
    // visits to the tab keep the message.
    if (fNo3D)
        return;
    // The viewer is created on the first visit to the 3D tab and kept, so later visits only set up
    // the scene again.
    if (!fViewer3D)
    {
        if (!TpltGlViewer::OpenGLAvailable())
        {
            fNo3D = new QLabel(QStringLiteral("Die 3D-Ansicht braucht OpenGL, das auf diesem System nicht zur "
                                              "Verf\u00fcgung steht."),
                               View3DSheet);
            fNo3D->setObjectName(QStringLiteral("No3DLabel"));
            fNo3D->setAlignment(Qt::AlignCenter);
            fNo3D->setWordWrap(true);
            View3DSheet->layout()->addWidget(fNo3D);
            return;
        }
        fViewer3D = new TpltGlViewer(View3DSheet);
        fViewer3D->setObjectName(QStringLiteral("GLSceneViewer1"));
        fViewer3D->ApplicationCursor = [](int number) { return TpltCursorTable::Instance().CursorOf(number); };
        View3DSheet->layout()->addWidget(fViewer3D);
        // the camera is fitted to the frame's size, which it has only once laid out
        View3DSheet->layout()->activate();
    }
    // without selection and floor the scene stays empty
    try
    {
        // The scene is built anew on each visit, so it follows changes of selection and floor made
        // on the other tabs.
        fViewer3D->SetupScene(Root3D(), false);
    }
    catch (const Exception& e)
    {
        // A failed scene is reported in the first status field; the exception must not leave the
        // handler of a Qt signal.
        if (TMainBaseForm* main = TMainBaseForm::Main())
            main->SetStatusText(0, e.what());
    }
}

void TsvViewerForm::SetViewportToPaintBox()
{
    if (TvisView2D* view = GetView())
        view->Canvas().SetViewport(Tv2dDeviceRect{0, 0, PaintBox->width(), PaintBox->height()});
}

// Brings the canvas viewport and the shown view's rectangle to the new size, then redraws. While
// the context is busy the sizes are still taken over but the redraw is left out.
void TsvViewerForm::ViewTabControlResize()
{
    SetViewportToPaintBox();
    if (TsyViewContext* c = fViewerContext->GetCurrent(); c && c->GetObjectView())
        c->GetObjectView()->SetViewRect(Tv2dDeviceRect{0, 0, PaintBox->width(), PaintBox->height()});
    if (TvisView2D* view = GetView(); view && !fViewerContext->IsBusy())
    {
        view->ViewManager().Invalidate(true);
        view->ViewManager().RedrawUnlessUpdating(nullptr, 3, false);
    }
}

void TsvViewerForm::MovePaintBoxTo(QWidget* sheet)
{
    // The information and 3D sheets have no place for the paint box. Leaving early also avoids
    // laying it out again when it is already on the sheet.
    if (!sheet || sheet == FileInfoSheet || sheet == View3DSheet || PaintBox->parentWidget() == sheet)
        return;
    sheet->layout()->addWidget(PaintBox);
    // Qt hides a widget when it gets a new parent, so it has to be shown explicitly.
    PaintBox->show();
}

// Brings cursor, hint text, property view and commands in line with the top tool after the stack
// or a tool's state has changed. With an empty stack the hint is cleared and the arrow comes back.
void TsvViewerForm::ToolChanged()
{
    TToolStack* stack = GetToolStack();
    TMainBaseForm* main = TMainBaseForm::Main();
    if (!stack || stack->IsEmpty())
    {
        if (main)
            main->SetStatusText(2, "");
        PaintBox->setCursor(Qt::ArrowCursor);
    }
    else
    {
        PaintBox->setCursor(TpltCursorTable::Instance().CursorOf(stack->GetCursor()));
        if (main)
        {
            std::string hint;
            stack->GetStateText(hint);
            main->SetStatusText(2, hint);
        }
    }
    // a window in the background does not take the view from the active one
    TCustomPropertyProvider* provider = MainPropertyView() ? MainPropertyView()->GetProvider() : nullptr;
    // The second condition covers a background window whose list the property view shows already:
    // a tool change may exchange that list for a prototype, or back.
    if (provider && main && (main->ActiveViewerForm() == this || provider->GetSelectionList() == GetSelection()))
        ShowSelectionInPropertyView();
    setCursor(PaintBox->cursor());
    UpdateCommands();
    // The coordinates field is written from the timer, after the event that changed the tool has
    // been dealt with.
    if (!fDestroying)
        fStatusRefresh->start();
}

void TsvViewerForm::ShowStatusStack()
{
    TMainBaseForm* main = TMainBaseForm::Main();
    TUpdateManager* um = TUpdateManager::Instance();
    // The status text is shared by all windows, so only the active one may write it to the main
    // window.
    if (main && um && main->ActiveViewerForm() == this)
        main->SetStatusText(3, um->StatusText());
}

// The short way for a change of the cursor alone: hint, property view and commands stay untouched,
// which matters as this can happen during mouse moves.
void TsvViewerForm::CursorChanged()
{
    TToolStack* stack = GetToolStack();
    if (!stack || stack->IsEmpty())
        return;
    PaintBox->setCursor(TpltCursorTable::Instance().CursorOf(stack->GetCursor()));
    setCursor(PaintBox->cursor());
}

// Steps through the main window's wall drop-down instead of a list of its own, so the order is the
// one the user sees. The drop-down belongs to the active window; any other window must leave it
// alone.
void TsvViewerForm::StepWall(int step)
{
    auto* main = dynamic_cast<TsvMainForm*>(TMainBaseForm::Main());
    if (!main || main->ActiveViewerForm() != this)
        return;
    QComboBox* combo = main->WallComboBox;
    const int index = combo->currentIndex();
    const int next = index + step;
    // There is no wrap at the ends: with 5 entries and index 4 a step of 1 does nothing. From
    // index -1, nothing chosen, a step of 1 goes to the first entry.
    if ((step < 0 && index > 0) || (step > 0 && index < combo->count() - 1))
    {
        combo->setCurrentIndex(next);
        // setCurrentIndex does not emit activated, which Qt reserves for the user's choice; it is
        // sent by hand so that listeners treat the step as one.
        emit combo->activated(next);
    }
}

void TsvViewerForm::ShowBlock(const std::string& label)
{
    // the floor plan shows the chosen block as it comes up
    if (ViewTabControl->currentWidget() != FloorPlanSheet)
    {
        // Changing the tab runs ViewTabControlChange and ShowContext, which reads the block from
        // the navigation itself; going on here would show it twice.
        ViewTabControl->setCurrentWidget(FloorPlanSheet);
        return;
    }
    TsyViewContext* context = fViewerContext->GetCurrent();
    TvisObjectView* ov = context ? context->GetObjectView() : nullptr;
    if (!ov)
        return;
    // An empty label stands for no block and brings all objects back.
    if (label.empty())
    {
        ShowWithoutBlock(*ov);
        return;
    }
    ShowBlockIn(*ov, label);
}

void TsvViewerForm::ShowWithoutBlock(TvisObjectView& ov)
{
    // The saved view is dropped only if this view was last zoomed to a block. A zoom the user
    // chose in a view without a block is thus kept.
    if (fBlockZoomed == &ov)
    {
        ov.ClearSavedView();
        fBlockZoomed = nullptr;
    }
    ov.ShowAllObjects();
    ov.Rebuild(3);
    PaintBox->Canvas().Flush();
}

// Answers true when the block was shown, so that ShowContext leaves out the full view. The chosen
// block belongs to the selected floor; a view of any other object is shown whole.
bool TsvViewerForm::ShowChosenBlock(TsyViewContext& context, TvisObjectView& ov)
{
    const std::string label = fNavigation.GetCurrentBlock();
    if (label.empty() || context.GetObject() != fNavSelection->GetFloor())
        return false;
    // ShowBlockIn fails when the floor has no block of that label.
    if (ShowBlockIn(ov, label))
        return true;
    // a floor without a block of that label: the choice goes, and the
    // drop-down says so
    fNavigation.SelectBlock("");
    fNavigation.RefreshBlocks();
    return false;
}

namespace
{

// What a block's view shows: the objects on the block (those of its nested
// blocks among them). A wall combination marks its walls and goes with them:
// one that marks none of them goes, though it may overlap the block.
std::vector<TObject*> ShownWithBlock(const TNavigationBlocks& blocks, TwObject& block)
{
    std::vector<TObject*> shown = blocks.ObjectsOnBlock(block);
    const std::unordered_set<TObject*> onBlock(shown.begin(), shown.end());
    // The predicate answers true for what has to go. With walls A and B in a combination and only
    // B on the block, the combination stays; with neither on it, or with no walls at all, it goes.
    // Objects of other types are kept.
    std::erase_if(shown,
                  [&onBlock](TObject* o)
                  {
                      auto* combination = dynamic_cast<TcmbWallCombination*>(o);
                      if (!combination)
                          return false;
                      for (int i = 0; i < combination->GetCount(); ++i)
                          if (onBlock.contains(combination->GetObject(i)))
                              return false;
                      return true;
                  });
    return shown;
}

} // namespace

// Leaves the objects of one block in the view and zooms to them. It answers false, with the view
// untouched, when the label names no block or the hook that lists a block's objects is not set.
bool TsvViewerForm::ShowBlockIn(TvisObjectView& ov, const std::string& label)
{
    TwObject* block = fNavSelection->FindBlock(label);
    const TNavigationBlocks& blocks = NavigationBlocks();
    if (!block || !blocks.ObjectsOnBlock)
        return false;
    Tv2dViewManager& vm = ov.ViewManager();
    // Redrawing is held back until the objects and the zoom are both in place, so no half-way
    // picture appears. Each way out must close this bracket again, which is why the catch branch
    // does so before it passes the exception on.
    vm.BeginUpdate(0, false);
    try
    {
        // The objects off the block are left out of the view rather than
        // drawn and hidden: a hidden drawing came back with every deselect
        // or repaint of its object, and could be picked.
        ov.ShowAlone(ShownWithBlock(blocks, *block));
        ov.Rebuild(3);
        double box[4] = {0, 0, 0, 0};
        // The extent is optional: without one the objects are still limited to the block, and the
        // zoom stays as it was.
        if (blocks.Extent && blocks.Extent(*block, box))
        {
            const QSize size = PaintBox->size();
            const Tv2dDeviceRect rect{0, 0, size.width(), size.height()};
            ov.Canvas().SetViewport(rect);
            // display objects are stored as the view's transform placed them
            TgeoBoundingBox2D extent(box[0], box[1], box[2], box[3]);
            // The block's box comes in its own coordinates and has to go through the same
            // transform as the display objects, or the zoom would aim at the wrong place.
            if (const TgeoTransform2D* transform = vm.GetTransform())
                extent.Transform(*transform);
            vm.ZoomToExtents(rect, &extent);
            // what is placed by the scale (a wall combination's area among
            // it) is painted anew for the block's zoom
            ov.View().RepaintIfScaleChanged();
        }
    }
    catch (...)
    {
        vm.EndUpdate();
        throw;
    }
    vm.EndUpdate();
    // Redrawn after the bracket is closed, as the view manager holds drawing back inside it.
    vm.Redraw(nullptr, 2, false);
    PaintBox->Canvas().Flush();
    // Remembered for ShowWithoutBlock, which then knows that this view's zoom came from a block.
    // An exception above leaves the mark unchanged.
    fBlockZoomed = &ov;
    return true;
}

// The caption is not needed: the navigation selection already points to the new site, and
// ShowViewKind asks it for the floor.
void TsvViewerForm::SiteSelected(const std::string&)
{
    if (fViewerContext->IsBusy())
        return;
    ShowViewKind(kvisFloorView);
    SyncSelection();
    UpdateCommandStates();
}

// --- the file information

void TsvViewerForm::FillFileInformation()
{
    // Viewer data of another type, or none, leaves the labels with the texts BuildParts gave them.
    auto* data = fDocument ? dynamic_cast<TViewerAdditionalData*>(fDocument->ViewerData()) : nullptr;
    if (data && data->User)
    {
        const TSYUser& user = *data->User;
        const QImage picture = ImageOf(user.Picture());
        // Without a picture the label stays empty.
        if (!picture.isNull())
            Image1->setPixmap(QPixmap::fromImage(picture));
        FullName->setText(QString::fromStdString(user.FullName));
        std::string mail;
        user.GetEmail(mail);
        EmailLabel->setText(QString::fromStdString(mail));
        WebsiteLabel->setText(QString::fromStdString(user.WebSite));
        PhoneLabel->setText(QString::fromStdString(user.Phone));
        FaxLabel->setText(QString::fromStdString(user.Fax));
    }
    if (data)
    {
        const QImage picture = ImageOf(data->Picture.get());
        if (!picture.isNull())
            Image2->setPixmap(QPixmap::fromImage(picture));
    }

    // Clearing and filling the tree changes its current item. With signals on, ApplyTreeItem would
    // run in between, on slots that are about to be released.
    SiteTreeView->blockSignals(true);
    SiteTreeView->clear();
    // The items go first and then the references, so no item is left with a slot number that no
    // longer exists.
    ReleaseTreeObjects();
    QTreeWidgetItem* firstFloor = nullptr;
    TwObjectList* children = GetRootObject() ? GetRootObject()->ChildrenIfAny() : nullptr;
    for (int i = 0; children && i < children->GetCount(); ++i)
    {
        auto* site = dynamic_cast<TSite*>(children->GetItem(i));
        if (!site)
            continue;
        auto* siteItem = new QTreeWidgetItem(SiteTreeView, QStringList(QString::fromStdString(site->GetCaptionText())));
        // The item holds the slot that KeepTreeObject answers, and the counted reference stays in
        // fTreeObjects.
        siteItem->setData(0, kTreeObjectRole, KeepTreeObject(site));
        siteItem->setIcon(0, ProgramImage(kSiteImage));
        for (const auto& [ident, floor] : site->GetFloorIdents())
        {
            auto* floorItem = new QTreeWidgetItem(siteItem, QStringList(QString::fromStdString(ident)));
            floorItem->setData(0, kTreeObjectRole, KeepTreeObject(floor));
            floorItem->setIcon(0, ProgramImage(kFloorImage));
            // Remembers the first floor met in the order of the sites; a site without floors is
            // passed over.
            if (!firstFloor)
                firstFloor = floorItem;
        }
        siteItem->setExpanded(true);
    }
    SiteTreeView->blockSignals(false);
    if (firstFloor)
    {
        // The item is made current silently and applied by the call below, so the first floor is
        // chosen once and not a second time through the signal.
        SiteTreeView->blockSignals(true);
        SiteTreeView->setCurrentItem(firstFloor);
        SiteTreeView->blockSignals(false);
        ApplyTreeItem(firstFloor);
    }
}

// Carries the tree's choice over to the navigation without changing the view: the busy scope
// silences the navigation's handlers. The view follows when a 2D tab is opened or the item is
// double-clicked.
void TsvViewerForm::ApplyTreeItem(QTreeWidgetItem* item)
{
    if (!item)
        return;
    TsyBusyScope busy(*fViewerContext);
    bool ok = false;
    // An item without data gives ok = false, and the range test catches a slot beyond the list;
    // both end as a null node, and nothing is selected.
    const int slot = item->data(0, kTreeObjectRole).toInt(&ok);
    TwObject* node = ok && slot >= 0 && slot < static_cast<int>(fTreeObjects.size())
                         ? ReferencedObject(fTreeObjects[static_cast<size_t>(slot)])
                         : nullptr;
    if (!node)
        return;
    fTreeObject = node;
    // Walks up the owners from the object itself, so a site finds itself and a floor or wall the
    // site it lies in.
    auto siteOf = [](TwObject* o) -> TSite*
    {
        for (; o; o = o->GetOwner())
            if (auto* s = dynamic_cast<TSite*>(o))
                return s;
        return nullptr;
    };
    // Selected from the outside in: the site, then the floor, then the wall, as each choice is
    // made within the one before.
    TSite* site = siteOf(node);
    if (site)
        fNavigation.SelectSite(site->GetCaptionText());
    if (auto* floor = dynamic_cast<TFloor*>(node))
        fNavigation.SelectFloor(floor->Ident());
    else if (auto* wall = dynamic_cast<TWall*>(node))
    {
        // A wall brings its floor along, since the navigation may still stand on another one.
        if (auto* owner = dynamic_cast<TFloor*>(wall->GetOwner()))
            fNavigation.SelectFloor(owner->Ident());
        fNavigation.SelectWall(wall->Ident());
    }
    // The drop-downs are refreshed after all choices are made, and in the same order, so none of
    // them shows a list of the previous site or floor.
    fNavigation.RefreshSites();
    fNavigation.RefreshFloors();
    fNavigation.RefreshWalls();
    fNavigation.RefreshBlocks();
}

// Takes a reference and answers its slot: the first object gets 0, the next 1. The slots hold
// until ReleaseTreeObjects empties the list.
int TsvViewerForm::KeepTreeObject(TwObject* object)
{
    fTreeObjects.push_back(object->GetReference());
    return static_cast<int>(fTreeObjects.size()) - 1;
}

void TsvViewerForm::ReleaseTreeObjects()
{
    // Bound as a reference to the stored pointer, so the release works on the list's own entry and
    // not on a copy.
    for (TwReference*& r : fTreeObjects)
        ReleaseObjectReference(r);
    fTreeObjects.clear();
}

void TsvViewerForm::FillProjectLabels()
{
    TModel* model = GetRootObject() ? GetRootObject()->AsModel() : nullptr;
    // Project information of another type, or none, leaves the labels as they are.
    auto* info = model ? dynamic_cast<TCommonProjectInformation*>(model->GetProjectInformation()) : nullptr;
    if (!info)
        return;
    ProjectInfoDescriptLabel->setText(QString::fromStdString(info->Descript));
    ProjectInfoSiteCityLabel->setText(QString::fromStdString(info->Address(TProjectParty::Site).City));
    ProjectInfoSectionLabel->setText(QString::fromStdString(info->Section));
    ProjectInfoDrawingJobLabel->setText(QString::fromStdString(info->DrawingJob));
    ProjectInfoProjectNoLabel->setText(QStringLiteral("Projektnr.: %1").arg(QString::fromStdString(info->ProjectNo)));
    ProjectInfoReferenceLabel->setText(QStringLiteral("Referenz: %1").arg(QString::fromStdString(info->ExtReference)));
}

// --- commands and events

void TsvViewerForm::AfterShow()
{
    // An existing "Print" command shows that the commands were added before, so a second call adds
    // no duplicates.
    if (FindCommand(fCommands, "Print"))
        return;
    // The commands start enabled, and UpdateCommands at the end sets their real states. Each one
    // tests its conditions again when it runs, because the shown object may have changed since the
    // last update.
    fCommands.push_back(std::make_unique<TCommandExecutor>("Print", csEnabled,
                                                           [this](TCommand*)
                                                           {
                                                               if (gPrinting && GetShownObject())
                                                                   gPrinting->PrintOrPreview(this, GetShownObject(), false);
                                                           }));
    fCommands.push_back(std::make_unique<TCommandExecutor>("PrintBooklet", csEnabled,
                                                           [this](TCommand*)
                                                           {
                                                               // The booklet covers the whole model, so it asks for
                                                               // the root object and not for a shown view.
                                                               if (!gPrinting || !GetRootObject())
                                                                   return;
                                                               // what changed since the open takes the print time
                                                               // before the folder reads the model's stamps
                                                               if (fDocument)
                                                                   fDocument->StampModelTime();
                                                               gPrinting->PrintBooklet(this, GetRootObject());
                                                           }));
    fCommands.push_back(std::make_unique<TCommandExecutor>("Preview", csEnabled,
                                                           [this](TCommand*)
                                                           {
                                                               if (gPrinting && GetShownObject())
                                                                   gPrinting->PrintOrPreview(this, GetShownObject(), true);
                                                           }));
    UpdateCommands();
}

void TsvViewerForm::showEvent(QShowEvent* event)
{
    TViewerBaseForm::showEvent(event);
    static const char* const shownFlag = "svShown";
    // Qt sends a show event each time the window appears, also after it was hidden or minimised.
    // The property limits the start-up steps to the first one; later the user's tab and focus are
    // kept.
    if (property(shownFlag).toBool())
        return;
    setProperty(shownFlag, true);
    ViewTabControl->setCurrentWidget(FileInfoSheet);
    SiteTreeView->setFocus();
    AfterShow();
}

// Handles the two link labels and the paint box and passes everything else to the base class. For
// the paint box a mouse event counts as used up when there is a tool to take it.
bool TsvViewerForm::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EmailLabel || watched == WebsiteLabel)
    {
        if (event->type() == QEvent::MouseButtonRelease)
        {
            const std::string text = static_cast<QLabel*>(watched)->text().toStdString();
            // A label without text is no link, but its click is still consumed.
            if (!text.empty())
            {
                if (watched == EmailLabel)
                    OpenMailLink(text);
                else
                    OpenWebLink(text);
            }
            return true;
        }
        return TViewerBaseForm::eventFilter(watched, event);
    }
    if (watched != PaintBox)
        return TViewerBaseForm::eventFilter(watched, event);
    // Painting may follow a change of zoom, so the scale check is set to run after it. The paint
    // event itself goes on to the paint box unchanged.
    if (event->type() == QEvent::Paint && fScaleCheck != nullptr && !fDestroying)
        fScaleCheck->start();
    TToolStack* stack = GetToolStack();
    const bool tools = stack && !stack->IsEmpty();
    // The destructor runs after the switch has handed the event to the tool, so the status field
    // shows the coordinates the tool has just set. It does nothing for other events.
    struct TAfter
    {
        TsvViewerForm& Form;
        bool Input;
        ~TAfter()
        {
            if (Input)
                Form.ShowStatusStack();
        }
    } after{*this, tools && (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonPress ||
                             event->type() == QEvent::MouseButtonRelease)};
    switch (event->type())
    {
    case QEvent::MouseButtonPress:
    {
        // The focus is taken also without a tool, so that keys pressed next reach the drawing.
        PaintBox->setFocus();
        auto* e = static_cast<QMouseEvent*>(event);
        if (tools)
            stack->MouseDown(fNode, ButtonOf(e->button()), ShiftStateOf(e->modifiers(), e->buttons()),
                             static_cast<int>(e->position().x()), static_cast<int>(e->position().y()));
        // True keeps the event from the paint box; with an empty stack it is left to Qt's usual
        // handling.
        return tools;
    }
    case QEvent::MouseMove:
    {
        auto* e = static_cast<QMouseEvent*>(event);
        if (tools)
            stack->MouseMove(fNode, ShiftStateOf(e->modifiers(), e->buttons()), static_cast<int>(e->position().x()),
                             static_cast<int>(e->position().y()));
        return tools;
    }
    case QEvent::MouseButtonRelease:
    {
        auto* e = static_cast<QMouseEvent*>(event);
        if (tools)
            stack->MouseUp(fNode, ButtonOf(e->button()), ShiftStateOf(e->modifiers(), e->buttons()),
                           static_cast<int>(e->position().x()), static_cast<int>(e->position().y()));
        return tools;
    }
    // Qt sends this in place of the second press, so the tool sees press, release, double click,
    // release.
    case QEvent::MouseButtonDblClick:
        if (tools)
            stack->DblClick(fNode);
        return tools;
    default:
        return TViewerBaseForm::eventFilter(watched, event);
    }
}

// Offers a key to the tools before the focused widget gets it. It answers true when the key must
// go no further.
bool TsvViewerForm::PreviewKey(QObject* watched, QKeyEvent& event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || fDestroying)
        return false;
    // A key goes to the focus widget of the main window and, while it is
    // not taken, on up to its parents: the window sees it at the first step,
    // whichever of its widgets has the focus, or its frame in the main
    // window (which takes the focus when the focused widget leaves with its
    // tab). The focus widget is the main window's own: the program's may be
    // none while the window system has not told the main window it is
    // active again, as after a message box. The paint box may also be sent
    // keys directly.
    const bool paintBox = widget == PaintBox;
    // The parent counts as the window's frame only when it really is an MDI sub window.
    const bool frame = widget == parentWidget() && qobject_cast<QMdiSubWindow*>(widget);
    // The focus test lets a key through at its first stop only. Without it a key that climbs from
    // a child to its parents would be offered to the tools again at each step.
    if (!paintBox && (widget != window()->focusWidget() || (widget != this && !frame && !isAncestorOf(widget))))
        return false;
    TToolStack* stack = GetToolStack();
    if (!stack || stack->IsEmpty())
        return false;
    bool used = false;
    if (event.type() == QEvent::KeyPress)
    {
        used = OfferKeyDown(*stack, fNode, event);
        // A key can move a tool's point just as the mouse can, so the coordinates are shown anew.
        ShowStatusStack();
    }
    else
        used = OfferKeyUp(*stack, fNode, event);
    // the drawing has no keys of its own; another widget gets every key
    // that no tool used up
    return paintBox || used;
}

// --- tabs as the view contexts lay them out

int TsvViewerForm::GetTabCount()
{
    return ViewTabControl->count();
}

// Tells the sheets the contexts may fill from the four fixed ones, whose widgets are of another
// type.
bool TsvViewerForm::IsViewTab(int index)
{
    return dynamic_cast<TsyViewTabSheet*>(ViewTabControl->widget(index)) != nullptr;
}

bool TsvViewerForm::IsTabVisible(int index)
{
    return ViewTabControl->isTabVisible(index);
}

TwObject* TsvViewerForm::GetTabObject(int index)
{
    auto* sheet = dynamic_cast<TsyViewTabSheet*>(ViewTabControl->widget(index));
    return sheet ? sheet->Object() : nullptr;
}

int32_t TsvViewerForm::GetTabViewKind(int index)
{
    auto* sheet = dynamic_cast<TsyViewTabSheet*>(ViewTabControl->widget(index));
    return sheet ? sheet->ViewKind() : 0;
}

// Fills a view sheet and makes it visible. A fixed tab, or an index out of range, fails the cast
// and stays untouched.
void TsvViewerForm::SetViewTab(int index, TwObject* object, int32_t kind, const std::string& caption,
                               int imageIndex)
{
    auto* sheet = dynamic_cast<TsyViewTabSheet*>(ViewTabControl->widget(index));
    if (!sheet)
        return;
    sheet->Assign(object, kind, imageIndex);
    ViewTabControl->setTabText(index, QString::fromStdString(caption));
    ViewTabControl->setTabIcon(index, ProgramImage(imageIndex));
    ViewTabControl->setTabVisible(index, true);
}

// The tab is emptied and hidden but not removed, so the indexes of the tabs after it stay valid
// and the sheet can be used again.
void TsvViewerForm::ClearViewTab(int index)
{
    auto* sheet = dynamic_cast<TsyViewTabSheet*>(ViewTabControl->widget(index));
    if (!sheet)
        return;
    sheet->Assign(nullptr, 0, -1);
    ViewTabControl->setTabIcon(index, QIcon());
    ViewTabControl->setTabVisible(index, false);
}

int TsvViewerForm::AddViewTab()
{
    const int index = ViewTabControl->addTab(new TsyViewTabSheet, QString());
    // A new sheet has no object yet and stays hidden until SetViewTab fills it.
    ViewTabControl->setTabVisible(index, false);
    return index;
}

// --- the wheel zoom's view

void TsvViewerForm::SaveView()
{
    GetView()->Canvas().SaveView();
}

void TsvViewerForm::ArmViewHistory()
{
    GetView()->Canvas().ArmViewHistory();
}

TZoomPoint TsvViewerForm::DeviceToWorld(double x, double y) const
{
    TZoomPoint p;
    // This and the other const methods go through the node, as GetView is not const.
    NodeView2D(fNode)->Canvas().DeviceToWorld(x, y, p.X, p.Y);
    return p;
}

void TsvViewerForm::GetAxisDirections(int& x, int& y) const
{
    NodeView2D(fNode)->Canvas().GetAxisDirections(x, y);
}

double TsvViewerForm::GetScale() const
{
    return NodeView2D(fNode)->Canvas().GetScale();
}

void TsvViewerForm::SetScale(double scale)
{
    GetView()->Canvas().SetScale(scale);
}

void TsvViewerForm::Translate(double dx, double dy)
{
    // the world point under every device point moves by (dx * x direction,
    // dy * y direction); the transform's signs say how its offsets count
    Tv2dTransform& t = GetView()->Canvas().GetTransform();
    int ax = 1, ay = 1;
    t.GetAxisDirections(ax, ay);
    // The direction and the sign are both 1 or -1 and cancel out when they agree: dx 5 with ax -1
    // and XSign -1 gives 5, with XSign 1 it gives -5.
    t.Translate(dx * ax * t.XSign, dy * ay * t.YSign);
}

// Runs from the timer after the last paint and lets the view repaint what depends on the scale.
void TsvViewerForm::CheckScale()
{
    TvisView2D* view = fDestroying ? nullptr : GetView();
    // A locked or updating view is left alone without a new start of the timer; its next paint
    // starts it again.
    if (view == nullptr || view->IsLocked() || view->ViewManager().IsUpdating())
        return;
    // a long work lets the loop run midway, and a drag that zooms draws its
    // line over the picture: the check waits for their end
    if (TutlLongWork::Running() || QGuiApplication::mouseButtons() != Qt::NoButton)
    {
        // Tries again after another 150 ms, for as long as the work or the pressed button lasts.
        fScaleCheck->start();
        return;
    }
    view->RepaintIfScaleChanged();
    PaintBox->Canvas().Flush();
}

void TsvViewerForm::InvalidateAndRedraw()
{
    Tv2dViewManager& vm = GetView()->ViewManager();
    vm.Invalidate(true);
    vm.RedrawUnlessUpdating(nullptr, 3, false);
    PaintBox->Canvas().Flush();
}

void TsvViewerForm::ZoomToExtents(const TZoomRect& viewport)
{
    TvisView2D* view = GetView();
    Tv2dViewManager& vm = view->ViewManager();
    // The tools' painting, the viewport and the zoom fall into one update, so a single redraw
    // follows. As in ShowBlockIn, the catch branch closes the bracket before it rethrows.
    vm.BeginUpdate(0, false);
    try
    {
        if (fNode)
            fNode->PaintTools();
        const Tv2dDeviceRect rect{viewport.Left, viewport.Top, viewport.Right, viewport.Bottom};
        view->Canvas().SetViewport(rect);
        // No box is passed here, unlike in ShowBlockIn, so the zoom is not limited to one block.
        vm.ZoomToExtents(rect, nullptr);
    }
    catch (...)
    {
        vm.EndUpdate();
        throw;
    }
    vm.EndUpdate();
    vm.Redraw(nullptr, 2, false);
    PaintBox->Canvas().Flush();
}

} // namespace sy
