#pragma once
// The windows of settings editing: the options dialog with its tree of
// option pages, the name prompt for a new variant, and the chooser of the
// settings file and of the top-level features to import or export. Modal
// runs and file choices go through the platform's dialog seam.

#include "Options/optOptionDialog.h"
#include "Options/optTranslation.h"

#include <QDialog>

#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTabWidget;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace sy
{

class TCommonProgressForm;

class ToptNewDialog : public QDialog
{
public:
    explicit ToptNewDialog(QWidget* parent = nullptr);
    // Empty caption: "Neues Element". Answers whether it closed with OK.
    bool Execute(const QString& caption = QString());
    void GetName(std::string& name) const;

    QLineEdit* EditName;
    QPushButton* OkButton;
    QPushButton* CancelButton;
};

class ToptImportExportList : public QDialog
{
public:
    enum TMode : int
    {
        imExport = 0,
        imImport = 1
    };
    explicit ToptImportExportList(QWidget* parent = nullptr);
    ~ToptImportExportList() override;

    bool Execute(int mode, ToptBase& base);
    void GetFileName(std::string& fileName) const;
    void FillList();
    // The ellipsis button of the file edit.
    void ChooseFile();
    const ToptFeatureList& Features() const noexcept { return *fFeatures; }

    static const char* const Filter; // "Konfigurationsdateien (*.ini)|*.INI"

    QLineEdit* FileEdit;
    QToolButton* FileButton;
    QListWidget* ImportExportCheckList;
    QPushButton* OkButton;
    QPushButton* CancelButton;

private:
    void CheckChanged(int row);
    std::unique_ptr<ToptFeatureList> fFeatures;
    ToptBase* fBase = nullptr;
    int fMode = imExport;
    bool fFilling = false;
};

class ToptOptionDialog : public QDialog
{
public:
    explicit ToptOptionDialog(QWidget* parent = nullptr);
    ~ToptOptionDialog() override;

    ToptOptionDialogController& Controller() noexcept { return fController; }
    ToptPageTree& PageTree() noexcept { return fController.PageTree(); }
    TCommonProgressForm& Progress() const noexcept { return *fProgress; }

    void Rebuild();
    void ShowSelectedPage();
    void UpdateControls();
    // Selects the tree node of a page (none: no selection) and shows it.
    void SelectPage(ToptPage* page);
    QTreeWidgetItem* ItemOf(const ToptPage* page) const;
    static ToptPage* PageOf(const QTreeWidgetItem* item);

    void NewVariant();
    void DeletePage();
    void RevertPage();
    void Commit();
    void ExportSettings();
    void ImportSettings();
    void PublishGlobal();
    void ExportAccessControls();

    // Item data roles of the node images.
    static constexpr int ImageRole = Qt::UserRole + 1;
    static constexpr int SelectedImageRole = Qt::UserRole + 2;

    QTreeWidget* OptionTreeView;
    QTabWidget* OptionPageControl;
    QToolBar* ToolBar;
    QAction* ImportButton;
    QAction* ExportButton;
    QAction* RevertOption;
    QAction* CommitButton;
    QAction* NewButton;
    QAction* DeleteButton;
    QAction* PublishGlobalButton;
    QAction* ExportAccessControlsButton;
    QMenu* TreePopup;
    QAction* NewItem;
    QAction* DeleteItem;
    QAction* RevertItem;
    QAction* ExpandAllItem;
    QAction* CollapseAllItem;
    QPushButton* CancelButton;
    QPushButton* OkButton;
    QPushButton* ApplyButton;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void RefreshImage(QTreeWidgetItem* item);
    void RefreshAllImages();
    void ClearPageControl();

    ToptOptionDialogController fController;
    std::unique_ptr<TCommonProgressForm> fProgress;
    QTreeWidgetItem* fShown = nullptr;
    bool fBusy = false;
};

} // namespace sy
