/*
 * Runs the windows in which settings are edited, named, imported and exported. The options dialog
 * keeps a tree whose items carry raw page pointers: selecting an item makes its page the
 * controller's selection and rebuilds the tabs from it, and commands that change pages go through
 * the controller and then bring tree and tabs back in line. fBusy mutes the tree's signals while
 * code changes the tree, and fShown remembers the item whose tabs are up. The items do not own
 * their pages, so Rebuild has to follow whenever the page tree has been refilled. The name prompt
 * and the feature list are modal helpers, run through Execute and read afterwards.
 */
#include "Platform/Options/pltOptionDialogs.h"

#include "Options/optClusters.h"
#include "Options/optConfigFile.h"
#include "Platform/Options/pltOptionPages.h"
#include "Platform/pltDialogs.h"
#include "Platform/pltProgressForms.h"
#include "Utils/utlAssert.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace sy
{

namespace
{

// Reads the bytes as UTF-8, which keeps the umlauts of captions and messages intact.
QString DialogQString(const std::string& text)
{
    return QString::fromStdString(text);
}

// Adds a button that does not become the default by taking the focus. Qt turns autoDefault on for
// buttons inside a dialog; with it off, Enter stays with the one button marked by setDefault.
QPushButton* Button(const QString& text, QWidget* parent, QLayout* layout)
{
    auto* b = new QPushButton(text, parent);
    b->setAutoDefault(false);
    layout->addWidget(b);
    return b;
}

// Tree nodes of the dialog's tree view.
class TTreeNode : public IoptTreeNode
{
public:
    // A null item stands for the invisible root, so children added to that node become top-level
    // items of the tree.
    TTreeNode(QTreeWidget* tree, QTreeWidgetItem* item) : fTree(tree), fItem(item) {}
    // Creates the item below this node, or at the top level for the root, and answers a wrapper
    // through which the caller can add further levels. The wrapper belongs to this node and dies
    // with it, while the item belongs to the tree widget and stays.
    IoptTreeNode* AddChild(const std::string& caption, ToptPage* page) override
    {
        auto* item = fItem ? new QTreeWidgetItem(fItem) : new QTreeWidgetItem(fTree);
        item->setText(0, DialogQString(caption));
        // PageOf casts the void pointer straight back to ToptPage, so exactly that pointer type
        // has to go in. A pointer to another base or derived class could come back with a wrong
        // address.
        item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(page)));
        fChildren.push_back(std::make_unique<TTreeNode>(fTree, item));
        return fChildren.back().get();
    }
    // Keeps both numbers in the item's data, but draws the icon from image alone. The root has no
    // item and ignores the call.
    void SetImages(int image, int selectedImage) override
    {
        if (!fItem)
            return;
        fItem->setData(0, ToptOptionDialog::ImageRole, image);
        fItem->setData(0, ToptOptionDialog::SelectedImageRole, selectedImage);
        // the platform has no image list of ours: the standard icons tell
        // the states apart
        static const QStyle::StandardPixmap icons[] = {QStyle::SP_DirIcon,  QStyle::SP_FileDialogNewFolder,
                                                       QStyle::SP_FileIcon, QStyle::SP_TrashIcon,
                                                       QStyle::SP_FileIcon, QStyle::SP_DialogSaveButton};
        // The table has six entries, so 0 to 5 are drawn: image 3, for example, gives the trash
        // icon. A number outside keeps whatever icon the item had.
        if (image >= 0 && image < 6)
            fItem->setIcon(0, fTree->style()->standardIcon(icons[image]));
    }

private:
    QTreeWidget* fTree;
    QTreeWidgetItem* fItem;
    // Held by pointer so that the nodes handed out by AddChild keep their address when the vector
    // grows.
    std::vector<std::unique_ptr<TTreeNode>> fChildren;
};

} // namespace

// ---------------------------------------------------------------- new dialog

ToptNewDialog::ToptNewDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("NewDialog"));
    setWindowTitle(QStringLiteral("Neues Element"));
    resize(335, 76);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("&Name"), this);
    // The dialog is the Qt parent of its widgets and deletes them; the public pointers are valid
    // only while it exists.
    EditName = new QLineEdit(this);
    EditName->setObjectName(QStringLiteral("EditName"));
    label->setBuddy(EditName);
    row->addWidget(label);
    row->addWidget(EditName, 1);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OkButton = Button(QStringLiteral("&Ok"), this, buttons);
    OkButton->setDefault(true);
    CancelButton = Button(QStringLiteral("&Abbrechen"), this, buttons);
    layout->addLayout(buttons);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
}

// Can be run repeatedly: the edit is emptied each time, so a name typed in an earlier run is not
// offered again. The text stays in the edit after closing, where GetName picks it up.
bool ToptNewDialog::Execute(const QString& caption)
{
    setWindowTitle(caption.isEmpty() ? QStringLiteral("Neues Element") : caption);
    EditName->clear();
    return PlatformDialogs().ExecModal(*this) == QDialog::Accepted;
}

// Hands over the text as typed, untrimmed and possibly empty; NewVariant leaves the judgement of
// the name to the controller.
void ToptNewDialog::GetName(std::string& name) const
{
    name = EditName->text().toStdString();
}

// ---------------------------------------------------------------- import and export list

const char* const ToptImportExportList::Filter = "Konfigurationsdateien (*.ini)|*.INI";

// Starts with an empty feature list of its own, so Features has something to refer to even before
// Execute or a file choice replaces it.
ToptImportExportList::ToptImportExportList(QWidget* parent)
    : QDialog(parent), fFeatures(std::make_unique<ToptFeatureList>())
{
    setObjectName(QStringLiteral("ImportExportList"));
    resize(421, 277);
    auto* layout = new QVBoxLayout(this);
    auto* top = new QWidget(this);
    auto* topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    auto* fileLabel = new QLabel(QStringLiteral("&Konfigurationsdatei"), top);
    auto* fileRow = new QHBoxLayout;
    FileEdit = new QLineEdit(top);
    FileEdit->setObjectName(QStringLiteral("FileEdit"));
    FileButton = new QToolButton(top);
    FileButton->setText(QStringLiteral("..."));
    fileLabel->setBuddy(FileEdit);
    fileRow->addWidget(FileEdit, 1);
    fileRow->addWidget(FileButton);
    topLayout->addWidget(fileLabel);
    topLayout->addLayout(fileRow);
    auto* listLabel = new QLabel(QStringLiteral("&Optionsauswahl"), top);
    topLayout->addWidget(listLabel);
    layout->addWidget(top);
    ImportExportCheckList = new QListWidget(this);
    ImportExportCheckList->setObjectName(QStringLiteral("ImportExportCheckList"));
    listLabel->setBuddy(ImportExportCheckList);
    layout->addWidget(ImportExportCheckList, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    OkButton = Button(QStringLiteral("&Ok"), this, buttons);
    OkButton->setDefault(true);
    CancelButton = Button(QStringLiteral("&Abbrechen"), this, buttons);
    layout->addLayout(buttons);
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(FileButton, &QToolButton::clicked, this, [this] { ChooseFile(); });
    // The signal also fires for changes made by code, which is why CheckChanged looks at fFilling.
    connect(ImportExportCheckList, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* item) { CheckChanged(ImportExportCheckList->row(item)); });
}

ToptImportExportList::~ToptImportExportList() = default;

// Prepares the window for one direction and runs it. An export offers the features of the base at
// once and lets the file name be typed; an import starts with an empty list, which ChooseFile
// fills from the chosen file. The mode has to be stored before FillList, which reads it.
bool ToptImportExportList::Execute(int mode, ToptBase& base)
{
    // Only the address is kept, for the fallback in FillList, so the base has to stay alive while
    // the dialog runs.
    fBase = &base;
    fMode = mode;
    FileEdit->clear();
    if (mode == imExport)
    {
        setWindowTitle(QStringLiteral("Einstellungen exportieren..."));
        FileEdit->setReadOnly(false);
        // This replaces the list object, so a reference taken from Features before this call must
        // not be used after it.
        fFeatures = base.CreateFeatureList();
        FillList();
    }
    else
    {
        setWindowTitle(QStringLiteral("Einstellungen importieren..."));
        // the file is chosen with the button, which also reads its features
        FileEdit->setReadOnly(true);
        fFeatures->Clear();
        ImportExportCheckList->clear();
    }
    return PlatformDialogs().ExecModal(*this) == QDialog::Accepted;
}

void ToptImportExportList::GetFileName(std::string& fileName) const
{
    fileName = FileEdit->text().toStdString();
}

// Rebuilds the check boxes from fFeatures and starts with each box ticked. The features themselves
// are selected in a second pass, so that boxes and selection agree before the user changes
// anything.
void ToptImportExportList::FillList()
{
    // An item created with the list as its parent is already in it, so setting its flags and check
    // state emits itemChanged. The flag keeps CheckChanged out until the list is complete.
    fFilling = true;
    ImportExportCheckList->setVisible(false);
    ImportExportCheckList->clear();
    std::vector<std::string> captions;
    fFeatures->GetCaptions(captions);
    if (fMode == imImport && fFeatures->Count() == 0 && fBase)
    {
        // a file without its feature list offers every top-level feature
        fFeatures = fBase->CreateFeatureList();
        captions.clear();
        fFeatures->GetCaptions(captions);
    }
    for (const auto& caption : captions)
    {
        // Passing the list as parent both inserts the item and hands it over; clear deletes it
        // later.
        auto* item = new QListWidgetItem(DialogQString(caption), ImportExportCheckList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    for (int i = 0; i < fFeatures->Count(); ++i)
        if (!fFeatures->Get(i)->Caption.empty())
            fFeatures->Select(i);
    ImportExportCheckList->setVisible(true);
    fFilling = false;
}

// Carries a tick of the user over to the features. The row is no index into fFeatures, because
// features with an empty caption may sit between the others, so the caption is the link. The loop
// goes on after a hit, and features that share a caption are switched together.
void ToptImportExportList::CheckChanged(int row)
{
    if (fFilling || row < 0)
        return;
    QListWidgetItem* item = ImportExportCheckList->item(row);
    const std::string caption = item->text().toStdString();
    for (int i = 0; i < fFeatures->Count(); ++i)
        if (fFeatures->Get(i)->Caption == caption)
        {
            if (item->checkState() == Qt::Checked)
                fFeatures->Select(i);
            else
                fFeatures->Deselect(i);
        }
}

// Export only takes over the name. Import also opens the file, reads the features it names and
// refills the list, so choosing another file starts again with each box ticked.
void ToptImportExportList::ChooseFile()
{
    const bool save = fMode == imExport;
    const QString name = PlatformDialogs().ChooseFile(
        this,
        save ? QStringLiteral("Einstellungen speichern unter...") : QStringLiteral("Einstellungen laden..."),
        pltFileDialogFilter(QString::fromUtf8(Filter)), QStringLiteral("ini"), save);
    // An empty name means that the choice was cancelled; the earlier file and its ticks stay.
    if (name.isEmpty())
        return;
    FileEdit->setText(name);
    if (save)
        return;
    // The order matters: FillList shows what fFeatures holds, and it decides by the count after
    // reading whether the features of the base have to step in.
    ToptIniFile store(name.toStdString());
    fFeatures->ReadFrom(store);
    FillList();
}

// ---------------------------------------------------------------- options dialog

ToptOptionDialog::ToptOptionDialog(QWidget* parent)
    : QDialog(parent), fProgress(std::make_unique<TCommonProgressForm>(this))
{
    setObjectName(QStringLiteral("OptionDialog"));
    setWindowTitle(QStringLiteral("Einstellungen"));
    resize(720, 520);
    auto* layout = new QVBoxLayout(this);

    ToolBar = new QToolBar(this);
    // Makes an action whose hint serves as text and as tooltip. The strings are narrow literals
    // with umlauts, hence the conversion from UTF-8.
    auto tool = [this](const char* name, const char* hint, QStyle::StandardPixmap icon)
    {
        QAction* a = ToolBar->addAction(style()->standardIcon(icon), QString::fromUtf8(hint));
        a->setObjectName(QString::fromUtf8(name));
        a->setToolTip(QString::fromUtf8(hint));
        return a;
    };
    ImportButton = tool("ImportButton", "Einstellungen importieren", QStyle::SP_DialogOpenButton);
    ExportButton = tool("ExportButton", "Einstellungen exportieren", QStyle::SP_DialogSaveButton);
    ToolBar->addSeparator();
    RevertOption = tool("RevertOption", "Aktuelle Einstellungen zurücksetzen", QStyle::SP_BrowserReload);
    CommitButton = tool("CommitButton", "Einstellung übernehmen", QStyle::SP_DialogApplyButton);
    ToolBar->addSeparator();
    NewButton = tool("NewButton", "Neue Option", QStyle::SP_FileDialogNewFolder);
    DeleteButton = tool("DeleteButton", "Option löschen", QStyle::SP_TrashIcon);
    ToolBar->addSeparator();
    PublishGlobalButton =
        tool("PublishGlobalButton", "Einstellungen als Standard setzen (Server)", QStyle::SP_DriveNetIcon);
    ToolBar->addSeparator();
    ExportAccessControlsButton =
        tool("ExportAccessControlsButton", "Zugriffsberechtigungen exportieren", QStyle::SP_VistaShield);
    layout->addWidget(ToolBar);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    auto* treePanel = new QWidget(splitter);
    auto* treeLayout = new QVBoxLayout(treePanel);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    OptionTreeView = new QTreeWidget(treePanel);
    OptionTreeView->setObjectName(QStringLiteral("OptionTreeView"));
    OptionTreeView->setHeaderHidden(true);
    OptionTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    OptionTreeView->setContextMenuPolicy(Qt::CustomContextMenu);
    treeLayout->addWidget(OptionTreeView);
    OptionPageControl = new QTabWidget(splitter);
    OptionPageControl->setObjectName(QStringLiteral("OptionPageControl"));
    splitter->addWidget(treePanel);
    splitter->addWidget(OptionPageControl);
    // Index 1 is the tab control: when the dialog grows, the extra width goes to the option pages
    // and the tree keeps its size.
    splitter->setStretchFactor(1, 1);
    layout->addWidget(splitter, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    CancelButton = Button(QStringLiteral("&Abbrechen"), this, bottom);
    OkButton = Button(QStringLiteral("&Ok"), this, bottom);
    OkButton->setDefault(true);
    ApplyButton = Button(QStringLiteral("&Übernehmen"), this, bottom);
    ApplyButton->setToolTip(QStringLiteral("Übernimmt aktuelle Einstellungen und aktualisiert Modell"));
    layout->addLayout(bottom);

    TreePopup = new QMenu(this);
    NewItem = TreePopup->addAction(QStringLiteral("Neu..."));
    DeleteItem = TreePopup->addAction(QStringLiteral("Löschen"));
    TreePopup->addSeparator();
    RevertItem = TreePopup->addAction(QStringLiteral("&Zurücksetzen"));
    TreePopup->addSeparator();
    ExpandAllItem = TreePopup->addAction(QStringLiteral("Alles &aufklappen"));
    CollapseAllItem = TreePopup->addAction(QStringLiteral("Alles &zuklappen"));

    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Ok just closes the dialog as accepted and does not call Commit itself. The apply button and
    // the toolbar's commit action run Commit and leave the dialog open.
    connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ApplyButton, &QPushButton::clicked, this, [this] { Commit(); });
    connect(CommitButton, &QAction::triggered, this, [this] { Commit(); });
    connect(ImportButton, &QAction::triggered, this, [this] { ImportSettings(); });
    connect(ExportButton, &QAction::triggered, this, [this] { ExportSettings(); });
    connect(RevertOption, &QAction::triggered, this, [this] { RevertPage(); });
    connect(RevertItem, &QAction::triggered, this, [this] { RevertPage(); });
    connect(NewButton, &QAction::triggered, this, [this] { NewVariant(); });
    connect(NewItem, &QAction::triggered, this, [this] { NewVariant(); });
    connect(DeleteButton, &QAction::triggered, this, [this] { DeletePage(); });
    connect(DeleteItem, &QAction::triggered, this, [this] { DeletePage(); });
    connect(PublishGlobalButton, &QAction::triggered, this, [this] { PublishGlobal(); });
    connect(ExportAccessControlsButton, &QAction::triggered, this, [this] { ExportAccessControls(); });
    connect(ExpandAllItem, &QAction::triggered, OptionTreeView, &QTreeWidget::expandAll);
    connect(CollapseAllItem, &QAction::triggered, OptionTreeView, &QTreeWidget::collapseAll);
    // Needed beside the next connection, because clicking the item that is already current changes
    // nothing and emits no currentItemChanged, yet should show the page again.
    connect(OptionTreeView, &QTreeWidget::itemClicked, this, [this] { ShowSelectedPage(); });
    // Covers moves by keyboard and by code. Code that sets fBusy calls ShowSelectedPage itself
    // when it is done, or has just cleared the tabs.
    connect(OptionTreeView, &QTreeWidget::currentItemChanged, this,
            [this]
            {
                if (!fBusy)
                    ShowSelectedPage();
            });
    connect(OptionTreeView, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos)
            {
                // The item under the mouse becomes current first, so that the menu commands act on
                // it and not on the previous selection. Over empty space the current item stays.
                if (QTreeWidgetItem* item = OptionTreeView->itemAt(pos))
                    OptionTreeView->setCurrentItem(item);
                // Brings the menu entries to the right enabled state before the menu opens.
                ShowSelectedPage();
                TreePopup->popup(OptionTreeView->viewport()->mapToGlobal(pos));
            });
    // Comes last, since it touches actions of both the toolbar and the menu, which must exist by
    // then.
    UpdateControls();
}

ToptOptionDialog::~ToptOptionDialog()
{
    // the tree and its signals go before the members its handlers use, and
    // the tabs, which hold option pages of the page tree, before the tree
    fBusy = true;
    // The handlers were connected with this dialog as their context, so one call cuts every
    // connection from the tree to it.
    QObject::disconnect(OptionTreeView, nullptr, this, nullptr);
    ClearPageControl();
}

// Reads back the pointer stored by AddChild or NewVariant. No item gives null, and so does an item
// without a page. The page is not owned by the item.
ToptPage* ToptOptionDialog::PageOf(const QTreeWidgetItem* item)
{
    return item ? static_cast<ToptPage*>(item->data(0, Qt::UserRole).value<void*>()) : nullptr;
}

// Walks the whole tree and compares addresses, so the cost grows with the number of nodes.
QTreeWidgetItem* ToptOptionDialog::ItemOf(const ToptPage* page) const
{
    // Without this test a null page would match the first item that carries no page.
    if (!page)
        return nullptr;
    for (QTreeWidgetItemIterator it(OptionTreeView); *it; ++it)
        if (PageOf(*it) == page)
            return *it;
    return nullptr;
}

// Takes tab 0 until none is left, as the others move down each time. removeTab only detaches the
// widget, so it has to be deleted here; that also ends its editors and its share in the option
// page.
void ToptOptionDialog::ClearPageControl()
{
    while (OptionPageControl->count() > 0)
    {
        QWidget* tab = OptionPageControl->widget(0);
        OptionPageControl->removeTab(0);
        delete tab;
    }
}

// Throws away items and tabs and fills the tree anew from the page tree, ending collapsed with
// nothing selected. fBusy is held throughout, because clearing and filling can move the current
// item and would otherwise show pages halfway through.
void ToptOptionDialog::Rebuild()
{
    fBusy = true;
    OptionTreeView->clear();
    // The item it pointed to has just been deleted by clear; ShowSelectedPage would otherwise
    // refresh a dead item.
    fShown = nullptr;
    ClearPageControl();
    // The wrappers live only for this call. The items they create remain with the tree widget.
    TTreeNode root(OptionTreeView, nullptr);
    PageTree().FillTree(root);
    fController.Selected = nullptr;
    UpdateControls();
    OptionTreeView->collapseAll();
    OptionTreeView->setCurrentItem(nullptr);
    OptionTreeView->clearSelection();
    fBusy = false;
}

// Wraps the existing item for a moment so that the page can set its image through the same
// interface as while filling the tree.
void ToptOptionDialog::RefreshImage(QTreeWidgetItem* item)
{
    if (ToptPage* page = PageOf(item))
    {
        TTreeNode node(OptionTreeView, item);
        page->SetTreeNodeImage(node);
    }
}

void ToptOptionDialog::RefreshAllImages()
{
    for (QTreeWidgetItemIterator it(OptionTreeView); *it; ++it)
        RefreshImage(*it);
}

// Makes the current item's page the controller's selection and builds its tabs from scratch. The
// editors read their options when they are created, so calling this again is also the way to show
// values changed behind them. The tab control is hidden meanwhile, so the half-built state is not
// seen.
void ToptOptionDialog::ShowSelectedPage()
{
    OptionPageControl->setVisible(false);
    ClearPageControl();
    QTreeWidgetItem* item = OptionTreeView->currentItem();
    ToptPage* page = PageOf(item);
    // Set for a deleted page too: it gets no tabs, but stays selected, which keeps the revert
    // commands enabled.
    fController.Selected = page;
    if (page && page->Kind != ToptPage::pkDeleted)
    {
        page->PreparePages();
        BuildTabs(*page, *OptionPageControl, false);
        if (OptionPageControl->count() > 0)
            OptionPageControl->setCurrentIndex(0);
    }
    OptionPageControl->setVisible(true);
    UpdateControls();
    // The page just left may have been edited while it was up, so its node image is brought up to
    // date when another item takes over.
    if (fShown && fShown != item)
        RefreshImage(fShown);
    fShown = item;
}

// Sets menu entries and toolbar actions in pairs, so both ways to a command agree, and takes the
// window title from the controller. It depends on Selected and has to run after that changes.
void ToptOptionDialog::UpdateControls()
{
    const bool canNew = fController.CanNew();
    NewItem->setEnabled(canNew);
    NewButton->setEnabled(canNew);
    const bool selected = fController.Selected != nullptr;
    const bool canDelete = selected && fController.CanDelete();
    DeleteItem->setEnabled(canDelete);
    DeleteButton->setEnabled(canDelete);
    RevertItem->setEnabled(selected);
    RevertOption->setEnabled(selected);
    setWindowTitle(DialogQString(fController.Caption()));
}

void ToptOptionDialog::SelectPage(ToptPage* page)
{
    QTreeWidgetItem* item = ItemOf(page);
    // Keeps currentItemChanged from showing the page, which would otherwise be built twice, here
    // and in the call below.
    fBusy = true;
    OptionTreeView->setCurrentItem(item);
    fBusy = false;
    ShowSelectedPage();
}

// Asks for a name and lets the controller create the variant. Nothing is touched when the
// selection offers no place for variants or the prompt is cancelled; a refused name is explained
// in a message.
void ToptOptionDialog::NewVariant()
{
    ToptPage* variants = fController.VariantPage();
    if (!variants)
        return;
    ToptNewDialog prompt(this);
    if (!prompt.Execute(QStringLiteral("Neues Element")))
        return;
    std::string name;
    prompt.GetName(name);
    ToptPage* created = fController.NewVariant(name);
    if (!created)
    {
        PlatformDialogs().ShowMessage(
            this, windowTitle(), DialogQString(ToptOptionDialogController::NewVariantFailure(name)), false);
        return;
    }
    // Adds one node by hand and leaves the rest of the tree, with its expanded branches, alone. If
    // the parent page has no item of its own, the new one goes to the top level.
    QTreeWidgetItem* parentItem = ItemOf(created->Parent());
    auto* item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(OptionTreeView);
    item->setText(0, DialogQString(created->Caption()));
    item->setData(0, Qt::UserRole, QVariant::fromValue(static_cast<void*>(created)));
    RefreshImage(item);
    SelectPage(created);
}

// The node is not removed here: it gets the image of its page's new state, and Commit takes out
// nodes whose page is marked pkDeleted.
void ToptOptionDialog::DeletePage()
{
    if (!fController.Delete())
        return;
    if (QTreeWidgetItem* item = OptionTreeView->currentItem())
        RefreshImage(item);
    ShowSelectedPage();
}

// After the controller has reverted the page, the tabs are rebuilt, since the open editors would
// still show the old input.
void ToptOptionDialog::RevertPage()
{
    if (!fController.Selected)
        return;
    fController.Revert();
    if (QTreeWidgetItem* item = OptionTreeView->currentItem())
        RefreshImage(item);
    ShowSelectedPage();
}

// Lets the controller commit the pages, then removes the nodes of deleted ones, redraws the
// remaining images and shows the current page again. FinishCommit comes last, once tree and tabs
// have settled. fBusy is needed because deleting the current item makes another one current.
void ToptOptionDialog::Commit()
{
    fController.CommitPages();
    fBusy = true;
    OptionTreeView->setVisible(false);
    // from last to first, so that removing a node leaves the walk intact
    std::vector<QTreeWidgetItem*> items;
    for (QTreeWidgetItemIterator it(OptionTreeView); *it; ++it)
        items.push_back(*it);
    // Deleting an item takes its children along. For a tree A with A1 and A2, followed by B, the
    // order is B, A2, A1, A, so a parent goes after its children have been visited.
    for (auto it = items.rbegin(); it != items.rend(); ++it)
        if (ToptPage* page = PageOf(*it); page && page->Kind == ToptPage::pkDeleted)
        {
            // The show at the end would otherwise refresh the image of an item that no longer
            // exists.
            if (fShown == *it)
                fShown = nullptr;
            delete *it;
        }
    RefreshAllImages();
    OptionTreeView->setVisible(true);
    fBusy = false;
    ShowSelectedPage();
    fController.FinishCommit();
}

// Writes the ticked features to the chosen file. A failure thrown as Exception ends in an error
// message, and the options dialog stays open.
void ToptOptionDialog::ExportSettings()
{
    if (!fController.OptionBase)
        return;
    ToptImportExportList list(this);
    if (!list.Execute(ToptImportExportList::imExport, *fController.OptionBase))
        return;
    std::string fileName;
    list.GetFileName(fileName);
    try
    {
        fController.Export(list.Features(), fileName);
    }
    catch (const Exception& e)
    {
        PlatformDialogs().ShowMessage(this, windowTitle(), DialogQString(e.Message()), true);
    }
}

// Rebuilds the whole tree after the import, because the items hold pointers to pages of the
// earlier state; the selection is lost by that.
void ToptOptionDialog::ImportSettings()
{
    if (!fController.OptionBase)
        return;
    ToptImportExportList list(this);
    if (!list.Execute(ToptImportExportList::imImport, *fController.OptionBase))
        return;
    std::string fileName;
    list.GetFileName(fileName);
    fController.Import(fileName, list.Features());
    Rebuild();
}

// Does nothing unless the edited base is the application's root.
void ToptOptionDialog::PublishGlobal()
{
    if (!fController.BaseIsApplicationRoot())
        return;
    fProgress->StartAutoClose(QStringLiteral("Einstellungen werden als Server-Standard gesichert..."));
    const bool done = fController.Publish();
    // the window closes itself, so a failure also gets a message of its own
    const QString failure =
        QStringLiteral("Die Einstellungen konnten nicht als Server-Standard gesichert werden.");
    // An empty text goes with success and the failure text with failure, so the window and the
    // message below say the same.
    fProgress->Finish(done ? QString() : failure);
    if (!done)
        PlatformDialogs().ShowMessage(this, windowTitle(), failure, true);
}

// Runs whatever is selected. The outcome, good or bad, is told in the progress window alone, and
// no message box follows.
void ToptOptionDialog::ExportAccessControls()
{
    fProgress->SetAnimation(4);
    fProgress->StartWithCloseButton(QStringLiteral("Zugriffsberechtigungen werden exportiert..."));
    const bool done = fController.ExportAccessControls();
    fProgress->Finish(done ? QStringLiteral("Zugriffsberechtigungen wurden exportiert.")
                           : QStringLiteral("Zugriffsberechtigungen konnten nicht exportiert werden."));
}

void ToptOptionDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // A tab lays out its controls for one fixed width when it is created, so a new size needs new
    // tabs. Before a base is set, while the dialog is hidden or while the tree is being changed,
    // there is nothing to lay out again.
    if (!fBusy && fController.OptionBase && isVisible())
        ShowSelectedPage();
}

} // namespace sy
