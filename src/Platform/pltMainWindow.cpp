#include "Platform/pltMainWindow.h"
#include "Platform/pltToolBars.h"

#include "App/syApp.h"
#include "Controllers/ctrlTools.h"
#include "Framework/UpdateManager.h"
#include "Options/optPathSettings.h"
#include "Platform/pltAuxForms.h"
#include "Platform/pltDialogs.h"
#include "Platform/pltFoilChooser.h"
#include "Platform/pltHttp.h"
#include "Platform/pltMemory.h"
#include "Platform/pltPreviewNavigation.h"
#include "Platform/pltPropViewerFrame.h"
#include "Platform/pltPropertyView.h"
#include "Platform/pltUrlOpener.h"
#include "Properties/propProviders.h"
#include "Shell/syShellServices.h"
#include "Shell/syWebUpdate.h"
#include "Users/usrRights.h"
#include "Utils/utlPaths.h"
#include "Utils/utlServices.h"
#include "v2d/Render/v2dRenders.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QWidgetAction>
#include <QWindow>

namespace sy
{

namespace
{

TsvMainForm::TDocumentOpener& Opener()
{
    static TsvMainForm::TDocumentOpener opener;
    return opener;
}

const char* const NewVersion =
    "Es ist eine neue Version des Stavoryn-Viewers verfügbar. Sie können sich auf der Website über die "
    "Neuerungen informieren oder gleich die neue Version herunterladen.";

QToolBar* MakeBar(QMainWindow* window, const char* name, const char* caption)
{
    auto* bar = new QToolBar(QString::fromUtf8(caption), window);
    bar->setObjectName(QString::fromUtf8(name));
    window->addToolBar(bar);
    return bar;
}

// The height of the tool-option bar with its tallest items: a check button
// with an image and a value edit.
int ToolOptionsRowHeight(QToolBar& bar)
{
    QPixmap image(bar.iconSize());
    image.fill(Qt::transparent);
    QAction button(QIcon(image), QStringLiteral("X"), &bar);
    button.setCheckable(true);
    auto* edit = new QLineEdit;
    QWidgetAction field(&bar);
    field.setDefaultWidget(edit);
    bar.addAction(&button);
    bar.addAction(&field);
    const int height = bar.sizeHint().height();
    bar.removeAction(&field);
    bar.removeAction(&button);
    return height;
}

QComboBox* MakeCombo(QToolBar* bar, const char* name, int width)
{
    auto* combo = new QComboBox(bar);
    combo->setObjectName(QString::fromUtf8(name));
    combo->setToolTip(QString::fromUtf8(name));
    combo->setFixedWidth(width);
    combo->setEnabled(false);
    bar->addWidget(combo);
    return combo;
}

} // namespace

void TsvMainForm::SetDocumentOpener(TDocumentOpener opener)
{
    Opener() = std::move(opener);
}

TsvMainForm::TsvMainForm(TMainFormSettings settings, QWidget* parent)
    : TMainBaseForm(parent), fSettings(std::move(settings))
{
    setObjectName(QStringLiteral("svMainForm"));
    setWindowTitle(QStringLiteral("Stavoryn Viewer"));
    resize(1100, 750);

    // menus
    menuBar()->setObjectName(QStringLiteral("Menü"));
    FileMenu = menuBar()->addMenu(QStringLiteral("&Datei"));
    OpenItem = FileMenu->addAction(QStringLiteral("&Öffnen..."));
    OpenItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    CloseItem = FileMenu->addAction(QStringLiteral("Schließen"));
    CloseItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    FileMenu->addSeparator();
    PrintItem = FileMenu->addAction(QStringLiteral("&Drucken..."));
    PreviewItem = FileMenu->addAction(QStringLiteral("&Vorschau..."));
    FileMenu->addSeparator();
    PrintBookletItem = FileMenu->addAction(QStringLiteral("&Mappe drucken..."));
    FileMenu->addSeparator();
    SettingsItem = FileMenu->addAction(QStringLiteral("Einstellungen..."));
    SettingsItem->setVisible(false);
    FileMenu->addSeparator();
    ExitItem = FileMenu->addAction(QStringLiteral("&Beenden"));
    ExitItem->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));
    WindowMenu = menuBar()->addMenu(QStringLiteral("Fenster"));
    WindowMenu->menuAction()->setObjectName(QStringLiteral("WindowsItem"));
    PropertiesItem = WindowMenu->addAction(QStringLiteral("Eigenschaften"));
    PropertiesItem->setCheckable(true);
    HelpMenu = menuBar()->addMenu(QStringLiteral("&Hilfe"));
    HelpMenu->menuAction()->setObjectName(QStringLiteral("Help"));
    HelpItem = new QAction(QStringLiteral("&Hilfe..."), this);
    HelpItem->setShortcut(QKeySequence(Qt::Key_F1));
    addAction(HelpItem); // the shortcut works, the menu does not show it
    HelpMenu->addSeparator();
    AboutItem = HelpMenu->addAction(QStringLiteral("Über Stavoryn Viewer..."));

    // bars
    FileBar = MakeBar(this, "File", "Datei");
    FileBar->addActions({OpenItem, CloseItem, PrintItem, PreviewItem, PrintBookletItem});
    NavigationBar = MakeBar(this, "Navigation", "Navigation");
    SiteComboBox = MakeCombo(NavigationBar, "Bauabschnitte", 150);
    FloorComboBox = MakeCombo(NavigationBar, "Geschosse", 100);
    WallComboBox = MakeCombo(NavigationBar, "Wände", 70);
    BlockComboBox = MakeCombo(NavigationBar, "Blöcke", 70);
    PageBar = MakeBar(this, "PageBar", "Vorschau");
    const char* const pageItems[10][2] = {
        {"Erste Seite", "Springt zur ersten Seite"},
        {"Vorhergehende Seite", "Geht zur vorhergehenden Seite"},
        {"Nächste Seite", "Geht zur nächsten Seite"},
        {"Letzte Seite", "Springt zur letzten Seite"},
        {"Ganze Seite", "Zeigt die ganze Seite"},
        {"Seitenbreite", "Zeigt die volle Seitenbreite"},
        {"Pan", "Verschiebt den sichtbaren Ausschnitt"},
        {"Zoom", "Zoom"},
        {"Vergrößern", "Vergrößert"},
        {"Verkleinern", "Verkleinert"},
    };
    for (int i = 0; i < 10; ++i)
    {
        if (i == 4 || i == 6)
            PageBar->addSeparator();
        QAction* a = PageBar->addAction(QString::fromUtf8(pageItems[i][0]));
        a->setToolTip(QString::fromUtf8(pageItems[i][1]));
        a->setStatusTip(QString::fromUtf8(pageItems[i][1]));
        a->setCheckable(i == 6 || i == 7);
        PageBarItems.push_back(a);
    }
    {
        using N = IprtPreviewNavigation;
        void (N::*const pageOps[10])() = {&N::FirstPage, &N::PrevPage, &N::NextPage,   &N::LastPage,
                                          &N::FitPage,   &N::FitWidth, &N::SetPanMode, &N::SetZoomMode,
                                          &N::ZoomIn,    &N::ZoomOut};
        for (size_t i = 0; i < PageBarItems.size(); ++i)
            connect(PageBarItems[i], &QAction::triggered, this,
                    [this, op = pageOps[i]]
                    {
                        if (IprtPreviewNavigation* preview = ActivePreview())
                        {
                            (preview->*op)();
                            UpdatePageBarStates(preview);
                        }
                    });
    }
    ToolsBar = MakeBar(this, "ToolsBar", "Bearbeiten");
    FoilsBar = MakeBar(this, "Foils", "Folien");
    FoilsBar->setVisible(false);
    auto* foilChooser = new TpltFoilChooser(FoilsBar);
    foilChooser->SetViewSource([this]
                               { return ActiveViewerForm() ? ActiveViewerForm()->GetView() : nullptr; });
    FoilCombo = foilChooser;
    FoilsBar->addWidget(FoilCombo);
    FoilsBar->setVisible(true);
    // The tool options have a row of their own: beside the other bars even
    // a wide window left them only the room of their overflow button, and
    // the row keeps the height of its tallest item whether a tool shows
    // options or not, so the drawing below never moves when a tool starts.
    addToolBarBreak(Qt::TopToolBarArea);
    ToolOptionsBar = MakeBar(this, "ToolOptions", "Werkzeugoptionen");
    ToolOptionsBar->setMinimumHeight(ToolOptionsRowHeight(*ToolOptionsBar));

    // status bar: four panels; the third shows the tool's prompt, the last
    // snapped coordinates such as "Schnittpunkt: [x=-12345mm y=-12345mm]".
    // A panel is as wide as its text where that is longer ("Fensterzoom:
    // Klicken und Rahmen aufziehen" is, in most fonts), and gives the room
    // back when the text shrinks.
    for (int width : {100, 100, 250, 300})
    {
        auto* panel = new QLabel(statusBar());
        panel->setMinimumWidth(width);
        statusBar()->addWidget(panel);
        StatusPanels.push_back(panel);
    }

    // the property dock holds the one property view of the program
    PropertiesDock = new QDockWidget(QStringLiteral("Eigenschaften"), this);
    PropertiesDock->setObjectName(QStringLiteral("Eigenschaften"));
    PropertyFrame = new TPropViewerFrame(PropertiesDock);
    PropertyFrame->setObjectName(QStringLiteral("PropViewerFrame"));
    PropertiesDock->setWidget(PropertyFrame);
    addDockWidget(Qt::RightDockWidgetArea, PropertiesDock);
    resizeDocks({PropertiesDock}, {PropertyFrame->width()}, Qt::Horizontal);
    // Escape in the property view gives the keyboard back to the active window
    PropertyFrame->View()->SetEscapeFocusHook(
        [this]
        {
            if (QMdiSubWindow* w = fMdiArea->activeSubWindow(); w && w->widget())
                w->widget()->setFocus(Qt::OtherFocusReason);
        });

    connect(OpenItem, &QAction::triggered, this, [this] { ShowOpenDialog(); });
    connect(CloseItem, &QAction::triggered, this,
            [this]
            {
                if (QMdiSubWindow* w = fMdiArea->activeSubWindow())
                    w->close();
            });
    connect(ExitItem, &QAction::triggered, this, &QWidget::close);
    connect(PropertiesItem, &QAction::triggered, this,
            [this] { PropertiesDock->setVisible(!PropertiesDock->isVisible()); });
    connect(WindowMenu, &QMenu::aboutToShow, this,
            [this] { PropertiesItem->setChecked(PropertiesDock->isVisible()); });
    connect(
        HelpItem, &QAction::triggered, this,
        [this]
        {
            if (!OpenHelpPage())
                PlatformDialogs().ShowMessage(
                    this, windowTitle(),
                    QStringLiteral("Die Hilfe \"%1\" wurde nicht gefunden.")
                        .arg(QString::fromStdString(ProgramFolder() + "/" + GetApplicationKey() + ".html")),
                    true);
        });
    connect(AboutItem, &QAction::triggered, this,
            [this]
            {
                if (fAbout)
                    PlatformDialogs().ExecModal(*fAbout);
            });
    auto comboChanged = [this](QComboBox* combo, void (INavigation::*select)(const std::string&))
    {
        connect(combo, &QComboBox::activated, this,
                [this, combo, select](int index)
                {
                    INavigation* nav = ActiveNavigation();
                    if (index >= 0 && nav)
                        (nav->*select)(combo->itemText(index).toStdString());
                });
    };
    comboChanged(SiteComboBox, &INavigation::SelectSite);
    comboChanged(FloorComboBox, &INavigation::SelectFloor);
    comboChanged(WallComboBox, &INavigation::SelectWall);
    comboChanged(BlockComboBox, &INavigation::SelectBlock);

    SetActiveForm(nullptr);
    // a button for every tool action registered at start
    BuildToolBars(*this);
    // whoever uses the viewer has the viewer's rights
    TImplicitUserRights::Instance().Add(RightViewerUser);
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

TsvMainForm::~TsvMainForm()
{
    TApplicationUpdater::Instance().Stop();
    TApplicationUpdater::Instance().Callback = nullptr;
    // the view lets go of the selection before the windows owning it go
    UpdatePropertyView(nullptr);
    // also the windows that were closed and wait for their deferred deletion
    for (QMdiSubWindow* w : fMdiArea->findChildren<QMdiSubWindow*>())
        delete w;
    fMapper.SetSecondList(nullptr);
    fMapper.SetFirstList(nullptr);
    fCommands.clear(); // the triggers unbind their items, which go with this form
}

void TsvMainForm::AfterShow()
{
    const std::pair<const char*, QAction*> triggers[] = {
        {"Print", PrintItem}, {"Preview", PreviewItem}, {"PrintBooklet", PrintBookletItem}};
    for (const auto& [name, action] : triggers)
    {
        fItems.push_back(std::make_unique<TpltActionItem>(action));
        fCommands.push_back(std::make_unique<TCommandTrigger>(name, nullptr, fItems.back().get()));
    }
    fMapper.SetFirstList(&fCommands);
}

INavigation* TsvMainForm::ActiveNavigation()
{
    TViewerBaseForm* form = ActiveViewerForm();
    return form ? form->GetNavigation() : nullptr;
}

void TsvMainForm::SetActiveForm(TwForm* form)
{
    TMainBaseForm::SetActiveForm(form);
    auto* viewer = dynamic_cast<TViewerBaseForm*>(form);
    UpdateNavigationBar(viewer);
    UpdateFoilCombo(viewer);
    UpdatePropertyView(viewer);
    UpdateToolStatus(viewer);
    UpdatePageBar(form);
    CloseItem->setEnabled(form != nullptr);
    MergeMenu(viewer);
}

void TsvMainForm::UpdatePropertyView(TViewerBaseForm* form)
{
    if (TCustomPropertyProvider* provider = PropertyFrame ? PropertyFrame->GetProvider() : nullptr)
        provider->SetSelectionList(form ? form->GetSelection() : nullptr);
}

void TsvMainForm::UpdateToolStatus(TViewerBaseForm* form)
{
    TToolStack* stack = form ? form->GetToolStack() : nullptr;
    std::string prompt;
    if (stack && !stack->IsEmpty())
        stack->GetStateText(prompt);
    SetStatusText(2, prompt);
    TUpdateManager* um = TUpdateManager::Instance();
    SetStatusText(3, um ? um->StatusText() : std::string());
}

void TsvMainForm::MergeMenu(TViewerBaseForm* form)
{
    QMenu* menu = form ? form->GetMergeMenu() : nullptr;
    if (menu == fMergedMenu)
        return;
    if (fMergedMenu)
        menuBar()->removeAction(fMergedMenu->menuAction());
    fMergedMenu = menu;
    if (menu)
        menuBar()->addMenu(menu);
    MoveMenusLast();
}

void TsvMainForm::FillCombo(QComboBox* combo, int kind)
{
    INavigation* nav = ActiveNavigation();
    if (!nav)
        return;
    combo->clear();
    const INavigation::TStrings* list = nullptr;
    std::string current;
    switch (kind)
    {
    case 0:
        list = &nav->GetSites();
        current = nav->GetCurrentSite();
        break;
    case 1:
        list = &nav->GetFloors();
        current = nav->GetCurrentFloor();
        break;
    case 2:
        list = &nav->GetWalls();
        current = nav->GetCurrentWall();
        break;
    default:
        list = &nav->GetBlocks();
        current = nav->GetCurrentBlock();
        break;
    }
    for (const auto& n : *list)
        combo->addItem(QString::fromStdString(n));
    combo->setCurrentIndex(combo->findText(QString::fromStdString(current), Qt::MatchExactly));
}

void TsvMainForm::UpdateNavigationBar(TViewerBaseForm* form)
{
    QComboBox* combos[4] = {SiteComboBox, FloorComboBox, WallComboBox, BlockComboBox};
    INavigation* nav = form ? form->GetNavigation() : nullptr;
    if (nav)
    {
        nav->SetOnSitesChanged([this](INavigation*) { FillCombo(SiteComboBox, 0); });
        nav->SetOnFloorsChanged([this](INavigation*) { FillCombo(FloorComboBox, 1); });
        nav->SetOnWallsChanged([this](INavigation*) { FillCombo(WallComboBox, 2); });
        nav->SetOnBlocksChanged([this](INavigation*) { FillCombo(BlockComboBox, 3); });
        for (int i = 0; i < 4; ++i)
        {
            combos[i]->setEnabled(true);
            FillCombo(combos[i], i);
        }
        return;
    }
    for (QComboBox* c : combos)
    {
        c->setEnabled(false);
        c->clear();
    }
}

void TsvMainForm::UpdateFoilCombo(TViewerBaseForm* form)
{
    // bound to the active window's view; without one empty and disabled
    static_cast<TpltFoilChooser*>(FoilCombo)->Bind(form ? form->GetView() : nullptr);
}

IprtPreviewNavigation* TsvMainForm::ActivePreview()
{
    QMdiSubWindow* w = fMdiArea->activeSubWindow();
    return w ? dynamic_cast<IprtPreviewNavigation*>(w->widget()) : nullptr;
}

void TsvMainForm::UpdatePageBar(TwForm* form)
{
    // Only the print preview offers pages; without one the bar is hidden.
    auto* preview = dynamic_cast<IprtPreviewNavigation*>(form);
    if (preview)
        preview->SetOnChange([this](IprtPreviewNavigation& sender) { UpdatePageBarStates(&sender); });
    UpdatePageBarStates(preview);
}

void TsvMainForm::UpdatePageBarStates(IprtPreviewNavigation* preview)
{
    PageBar->setVisible(preview != nullptr);
    for (QAction* a : PageBarItems)
        a->setEnabled(preview != nullptr);
    if (!preview)
        return;
    PageBarItems[0]->setEnabled(!preview->IsFirstPage());
    PageBarItems[1]->setEnabled(!preview->IsFirstPage());
    PageBarItems[2]->setEnabled(!preview->IsLastPage());
    PageBarItems[3]->setEnabled(!preview->IsLastPage());
    PageBarItems[6]->setChecked(preview->IsPanMode());
    PageBarItems[7]->setChecked(preview->IsZoomMode());
}

QWidget* TsvMainForm::GetFoilCombo()
{
    return FoilCombo;
}

QWidget* TsvMainForm::GetPropertyFrame()
{
    return PropertyFrame;
}

QWidget* TsvMainForm::GetBottomDockSite()
{
    return this; // docks go into the main window's bottom area
}

QAction* TsvMainForm::AddToolOptionItem(QAction* item, int index, bool beginGroup)
{
    // The index counts the items; a group's separator is part of the item
    // that begins the group: it stands before that item and goes with it.
    const QList<QAction*> actions = ToolOptionsBar->actions();
    QAction* before = nullptr;
    for (qsizetype i = 0, items = 0; i < actions.size() && !before; ++i)
    {
        if (actions[i]->isSeparator())
            continue;
        if (items++ == index)
            before = i > 0 && actions[i - 1]->isSeparator() ? actions[i - 1] : actions[i];
    }
    ToolOptionsBar->insertAction(before, item);
    if (beginGroup)
    {
        QAction* separator = ToolOptionsBar->insertSeparator(item);
        connect(item, &QObject::destroyed, separator, [separator] { delete separator; });
    }
    return item;
}

void TsvMainForm::BeginToolOptions()
{
    if (fToolOptionsNesting++ == 0)
        ToolOptionsBar->setVisible(false);
}

void TsvMainForm::EndToolOptions()
{
    if (fToolOptionsNesting > 0 && --fToolOptionsNesting == 0)
    {
        DropLooseToolOptionSeparators();
        ToolOptionsBar->setVisible(true);
    }
}

void TsvMainForm::DropLooseToolOptionSeparators()
{
    // An item that leaves the bar leaves the separator that began its group:
    // a separator that begins no item any more goes.
    const QList<QAction*> actions = ToolOptionsBar->actions();
    for (qsizetype i = 0; i < actions.size(); ++i)
        if (actions[i]->isSeparator() && (i + 1 == actions.size() || actions[i + 1]->isSeparator()))
            delete actions[i];
}

void TsvMainForm::SetStatusText(int panel, const std::string& text)
{
    if (panel < 0 || panel >= static_cast<int>(StatusPanels.size()))
        return;
    StatusPanels[static_cast<size_t>(panel)]->setText(QString::fromStdString(text));
    // the panels take their widths for the new text before the bar is drawn
    if (QLayout* layout = statusBar()->layout())
        layout->activate();
    StatusPanels[static_cast<size_t>(panel)]->repaint();
}

void TsvMainForm::MoveMenusLast()
{
    for (const char* name : {"WindowsItem", "Help"})
        for (QAction* a : menuBar()->actions())
            if (a->objectName() == QLatin1String(name))
            {
                menuBar()->removeAction(a);
                menuBar()->addAction(a);
                break;
            }
}

TViewerBaseForm* TsvMainForm::OpenViewerForm(const std::string& fileName)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    struct TRestore
    {
        ~TRestore() { QApplication::restoreOverrideCursor(); }
    } restore;
    TViewerBaseForm* form = nullptr;
    std::string message;
    if (IsPlanFileName(fileName) && Opener())
    {
        // A damaged or locked file is the user's "cannot be opened" case,
        // not a crash of the program: a reader that knows what is wrong
        // with the file says so under the file's name; anything else gets
        // the "cannot be opened" message with what the failure says.
        try
        {
            form = Opener()(fileName);
        }
        catch (const std::exception& e)
        {
            message = OpenFailureMessage(fileName, e, false);
        }
    }
    if (!form)
    {
        if (message.empty())
            message = CannotOpenFileMessage(fileName);
        PlatformDialogs().ShowMessage(this, windowTitle(), QString::fromStdString(message), true);
        return nullptr;
    }
    QMdiSubWindow* window = fMdiArea->addSubWindow(form);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The document goes with its window. The labels measured for its plans
    // go too (the canvases that measured them may outlive it), and what it
    // took goes back to the system once the deletions its close set off are
    // done.
    connect(window, &QObject::destroyed, this,
            [this]
            {
                v2dForgetTextShapes();
                QTimer::singleShot(0, this, [] { pltGiveBackFreedMemory(); });
            });
    window->showMaximized();
    form->AfterOpen();
    return form;
}

bool TsvMainForm::OpenFile(const std::string& fileName)
{
    return OpenViewerForm(fileName) != nullptr;
}

QString TsvMainForm::OpenFilter()
{
    return QStringLiteral("Stavoryn-Viewer-Dateien (*.syv *.sym);;Alle Dateien (*)");
}

QString TsvMainForm::OpenFolder()
{
    std::string folder;
    if (TPathSettings* paths = TPathSettings::Instance())
        paths->GetRepositoryPath(folder);
    if (folder.empty() || folder == "/")
        folder = TutlPathConfig::GetDocumentsPath("Stavoryn-Viewer");
    return QString::fromStdString(folder);
}

void TsvMainForm::ShowOpenDialog()
{
    const QString name = PlatformDialogs().GetOpenFileName(this, OpenFolder(), OpenFilter());
    if (!name.isEmpty())
        OpenFile(name.toStdString());
}

void TsvMainForm::WMOpenDialog()
{
    ShowOpenDialog();
    if (fSettings.StartUpdateCheck && TUpdateOptions::Instance().GetAutoWebUpdate())
        TApplicationUpdater::Instance().Resume();
}

namespace
{

// How long a file named at start waits for the main window to reach the
// screen: rounds of 10 ms.
constexpr int kMainFormOnScreenRounds = 200;

// A file named at start is read once the main window is on the screen and
// painted. The read runs on the UI thread: started from the show itself, it
// kept the window (and the reader's progress) off the screen until the
// document was there, which on a large file looked like a program that never
// started.
void OpenWhenOnScreen(QPointer<TsvMainForm> form, std::string fileName, int round)
{
    if (!form)
        return;
    if (QWindow* window = form->windowHandle();
        window && !window->isExposed() && round < kMainFormOnScreenRounds)
    {
        QTimer::singleShot(10, form,
                           [form, fileName = std::move(fileName), round]() mutable
                           { OpenWhenOnScreen(form, std::move(fileName), round + 1); });
        return;
    }
    // painted now: the loop does not run again until the read is over
    form->repaint();
    form->OpenFile(fileName);
}

} // namespace

void TsvMainForm::FormShow()
{
    if (fSettings.LoadOptions)
    {
        // An option file that cannot be written ("-optsave" into a folder
        // that does not exist) is the user's error, said with the error
        // icon; the start goes on, and the plan file named with it opens.
        try
        {
            ToptAppBase::Instance().Load("Viewer/Velto");
        }
        catch (const std::exception& e)
        {
            PlatformDialogs().ShowMessage(this, windowTitle(), QString::fromStdString(e.what()), true);
        }
        ToptAppBase::Instance().WriteBack = false;
    }
    const std::string file = FirstFileArgument(fSettings.Arguments);
    if (!file.empty() && QFileInfo(QString::fromStdString(file)).isFile())
        QTimer::singleShot(0, this,
                           [form = QPointer<TsvMainForm>(this), file] { OpenWhenOnScreen(form, file, 0); });
    else
        QTimer::singleShot(0, this,
                           [this, file]
                           {
                               // A plan file named at start that is no file (a folder, a
                               // missing one) says why it does not open before the dialog
                               // comes: the dialog alone looked as if the name had been
                               // overlooked.
                               if (!file.empty() && IsPlanFileName(file))
                                   OpenFile(file);
                               WMOpenDialog();
                           });
    if (fSettings.StartUpdateCheck)
    {
        std::string format;
        TUpdateOptions::Instance().GetWebUpdateURL(format);
        TApplicationUpdater& updater = TApplicationUpdater::Instance();
        updater.Callback = [this](int c, const std::string& l, const std::string& r, bool d,
                                  const std::string& i, uint8_t m) { UpdateAvailable(c, l, r, d, i, m); };
        updater.Dispatcher = &PostToUiThread;
        // a setting that does not make an http(s) URL ends the check here
        if (const auto url = BuildUpdateURL(format, ViewerUpdateURLValues(GetSoftwareVersion())))
            updater.Start(*url, 5, 60, 0);
    }
    AfterFormShow();
}

void TsvMainForm::UpdateAvailable(int comparison, const std::string& local, const std::string& remote,
                                  bool downloadable, const std::string&, uint8_t)
{
    if (comparison != -1 || !fUpdateDialog)
        return;
    const int result = fUpdateDialog->Execute(QString::fromUtf8(NewVersion), QString::fromStdString(local),
                                              QString::fromStdString(remote), downloadable, QString());
    if (result == TWebUpdateDialog::mrWebsite)
        TApplicationUpdater::Instance().OpenPage();
    else if (result == TWebUpdateDialog::mrDownload)
        TApplicationUpdater::Instance().RunInstaller();
}

bool TsvMainForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride)
    {
        // the event travels from the focus widget up to its window: ask once
        QWidget* focus = QApplication::focusWidget();
        const bool first = focus ? watched == focus && focus->window() == this : watched == this;
        TViewerBaseForm* viewer = first ? ActiveViewerForm() : nullptr;
        if (viewer && viewer->HandleShortCut(static_cast<QKeyEvent*>(event)))
        {
            event->accept();
            return true;
        }
    }
    return TMainBaseForm::eventFilter(watched, event);
}

void TsvMainForm::closeEvent(QCloseEvent* event)
{
    const QList<QMdiSubWindow*> windows = fMdiArea->subWindowList();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
    {
        if (!(*it)->close())
        {
            event->ignore();
            return;
        }
    }
    event->accept();
}

} // namespace sy
