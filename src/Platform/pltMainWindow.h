#pragma once
// The viewer's main window: the MDI parent of the viewer windows with its
// menus, tool bars, status bar and the dock "Eigenschaften". It mirrors the
// active child in its bars, opens the file of the command line or offers the
// Open dialog, and starts the background update check.

#include "Platform/pltForms.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QDockWidget;
class QLabel;
class QMenu;
class QToolBar;

namespace sy
{

class IprtPreviewNavigation;
class TPropViewerFrame;
class TWebUpdateDialog;
class TSYicForm;

struct TMainFormSettings
{
    // The program's arguments (without the program itself).
    std::vector<std::string> Arguments;
    // Load the options for "Viewer/Velto" when first shown.
    bool LoadOptions = true;
    // Start the update checker when first shown.
    bool StartUpdateCheck = true;
};

class TsvMainForm : public TMainBaseForm
{
    Q_OBJECT

public:
    // Opens a plan file into a new viewer window (nullptr: it could not be
    // read). Registered by the document layer; without it no file opens.
    using TDocumentOpener = std::function<TViewerBaseForm*(const std::string& fileName)>;

    explicit TsvMainForm(TMainFormSettings settings = {}, QWidget* parent = nullptr);
    ~TsvMainForm() override;

    static void SetDocumentOpener(TDocumentOpener opener);

    // TMainBaseForm
    void SetActiveForm(TwForm* form) override;
    void AfterShow() override;
    QWidget* GetFoilCombo() override;
    QWidget* GetPropertyFrame() override;
    QWidget* GetBottomDockSite() override;
    QAction* AddToolOptionItem(QAction* item, int index, bool beginGroup) override;
    void BeginToolOptions() override;
    void EndToolOptions() override;
    bool OpenFile(const std::string& fileName) override;
    TViewerBaseForm* OpenViewerForm(const std::string& fileName);
    void SetStatusText(int panel, const std::string& text) override;
    void MoveMenusLast() override;

    void ShowOpenDialog();
    // The posted step after the window came up: the Open dialog, then the
    // update check when "AutoWebUpdate" is on.
    void WMOpenDialog();
    void UpdateAvailable(int comparison, const std::string& local, const std::string& remote,
                         bool downloadable, const std::string& info, uint8_t mode);
    // The Open dialog's filter: plan files in any letter case.
    static QString OpenFilter();
    // Where the Open dialog starts.
    static QString OpenFolder();

    void SetAboutBox(TSYicForm* about) { fAbout = about; }
    void SetUpdateDialog(TWebUpdateDialog* dialog) { fUpdateDialog = dialog; }

    // Parts of the window.
    QMenu* FileMenu;
    QMenu* WindowMenu;
    QMenu* HelpMenu;
    QAction* OpenItem;
    QAction* CloseItem;
    QAction* PrintItem;
    QAction* PreviewItem;
    QAction* PrintBookletItem;
    QAction* SettingsItem;
    QAction* ExitItem;
    QAction* PropertiesItem;
    QAction* HelpItem;
    QAction* AboutItem;
    QToolBar* FileBar;
    QToolBar* NavigationBar;
    QToolBar* PageBar;
    QToolBar* ToolsBar;
    QToolBar* ToolOptionsBar;
    QToolBar* FoilsBar;
    QComboBox* SiteComboBox;
    QComboBox* FloorComboBox;
    QComboBox* WallComboBox;
    QComboBox* BlockComboBox;
    QComboBox* FoilCombo;
    std::vector<QAction*> PageBarItems;
    std::vector<QLabel*> StatusPanels;
    QDockWidget* PropertiesDock;
    TPropViewerFrame* PropertyFrame;

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent* event) override;
    // FormShortCut: a key that could be a shortcut goes to the active viewer
    // window first; when it takes the key, no menu shortcut runs.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Separators left without an item on one side after items left the
    // bar "ToolOptions".
    void DropLooseToolOptionSeparators();

    void UpdateNavigationBar(TViewerBaseForm* form);
    void UpdateFoilCombo(TViewerBaseForm* form);
    // The page bar shows while the active window is a print preview.
    void UpdatePageBar(TwForm* form);
    void UpdatePageBarStates(IprtPreviewNavigation* preview);
    IprtPreviewNavigation* ActivePreview();
    // The property view shows the window's selection (none without a window).
    void UpdatePropertyView(TViewerBaseForm* form);
    // The status bar shows the prompt of the window's tool and the snapped
    // coordinates it shows; none once the window went with its tools.
    void UpdateToolStatus(TViewerBaseForm* form);
    void FillCombo(QComboBox* combo, int kind);
    // The active window's menu goes into the menu bar before "Fenster" and "&Hilfe".
    void MergeMenu(TViewerBaseForm* form);
    QPointer<QMenu> fMergedMenu;
    INavigation* ActiveNavigation();
    std::vector<std::unique_ptr<TpltActionItem>> fItems;
    TMainFormSettings fSettings;
    int fToolOptionsNesting = 0;
    TSYicForm* fAbout = nullptr;
    TWebUpdateDialog* fUpdateDialog = nullptr;
};

} // namespace sy
