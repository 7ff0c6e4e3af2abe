/*
 * Builds the dialog for printing a drawing folder and carries data between its controls and
 * fLogic, which holds the state. Data flows out when the logic calls the form: UpdateControls
 * refills the template list, item tree, element table, page section and buttons. It flows back
 * through the signal handlers set up in Connect, which pass user changes to the logic. Filling
 * also raises change signals, so both directions share fFilling, and the handlers for the
 * template, the tree and the elements ignore signals while it is set. The template's option sheets
 * stand behind the three fixed tabs and are added and removed separately.
 */
#include "Platform/Print/pltCompositePrintDialog.h"

#include "Platform/Options/pltOptionPages.h"
#include "Platform/Print/pltPrintDialog.h"
#include "Platform/pltDialogs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace sy
{

namespace
{

const char* const kCompositePrintDialogGeneral = "Allgemein";
// "Allgemein", "Objektauswahl", "Elemente": the template's sheets follow.
constexpr int kOwnSheets = 3;
// Data role under which a tree item keeps the address of its node. AddNodes stores it as quintptr
// and NodeOf must read it back as the same type.
constexpr int kNodeRole = Qt::UserRole + 1;

QString CompositeQString(const std::string& s)
{
    return QString::fromStdString(s);
}

// Gives nullptr for a null item, and also for an item whose node has not been stored yet, because
// an unset QVariant converts to 0.
TprtItemNode* NodeOf(QTreeWidgetItem* item)
{
    return item ? reinterpret_cast<TprtItemNode*>(item->data(0, kNodeRole).value<quintptr>()) : nullptr;
}

// Adds the nodes depth first, each item before its children; a null parent makes top-level items.
// The items hold plain pointers into the template's tree, so they must be rebuilt when that tree
// is replaced. fFilling must be set during the call: once its node is stored, an item without a
// check state reads as unchecked and would look like a user change if the node is selected.
void AddNodes(TprtItemNodeList& nodes, QTreeWidget* tree, QTreeWidgetItem* parent)
{
    for (int i = 0; i < nodes.Count(); ++i)
    {
        TprtItemNode* node = nodes.GetNode(i);
        auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
        item->setText(0, CompositeQString(node->GetItem().GetCaption()));
        item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(node)));
        // Without the auto-tristate flag Qt does not pass a check mark on to parents or children;
        // each state comes from the node itself through SetStates.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        AddNodes(node->GetChildren(), tree, item);
    }
}

// Copies the selection of the nodes to the check boxes of this item and everything below it. Each
// change raises itemChanged, so callers hold fFilling.
void SetStates(QTreeWidgetItem* item)
{
    if (TprtItemNode* node = NodeOf(item))
        item->setCheckState(0, node->GetItem().IsSelected() ? Qt::Checked : Qt::Unchecked);
    for (int i = 0; i < item->childCount(); ++i)
        SetStates(item->child(i));
}

} // namespace

// The controls must exist before Connect uses them, and both steps come before the logic gets the
// form, since its calls back reach straight into the controls.
TpltCompositePrintDialog::TpltCompositePrintDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("prtCompositePrintDialog"));
    setWindowTitle(QStringLiteral("Mappe drucken"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setMinimumSize(512, 430);
    BuildControls();
    Connect();
    fLogic.SetForm(this);
    PrinterSetup = pltRunPrinterSetup;
}

TpltCompositePrintDialog::~TpltCompositePrintDialog()
{
    // the template's option sheets go before the template they show
    fLogic.ReleaseTemplate();
    // Done last, so the logic still has its form while it releases the template.
    fLogic.SetForm(nullptr);
}

void TpltCompositePrintDialog::BuildControls()
{
    auto* root = new QVBoxLayout(this);
    auto* top = new QHBoxLayout();
    root->addLayout(top);
    top->addWidget(new QLabel(QStringLiteral("Mappenvorlage"), this));
    TemplateComboBox = new QComboBox(this);
    TemplateComboBox->setObjectName(QStringLiteral("TemplateComboBox"));
    TemplateComboBox->setMaxVisibleItems(12);
    top->addWidget(TemplateComboBox, 1);

    cxPageControl = new QTabWidget(this);
    cxPageControl->setObjectName(QStringLiteral("cxPageControl"));
    root->addWidget(cxPageControl, 1);

    GeneralSheet = new QWidget(cxPageControl);
    GeneralSheet->setObjectName(QStringLiteral("GeneralSheet"));
    cxPageControl->addTab(GeneralSheet, QString::fromUtf8(kCompositePrintDialogGeneral));
    auto* general = new QGridLayout(GeneralSheet);
    Page.Build(GeneralSheet, general, 0);
    Page.CopiesEdit->setObjectName(QStringLiteral("CopiesEdit"));
    const char* const marginNames[4] = {"cxSpinEditLeftMargin", "cxSpinEditRightMargin",
                                        "cxSpinEditTopMargin", "cxSpinEditBottomMargin"};
    for (int i = 0; i < 4; ++i)
        Page.MarginEdits[i]->setObjectName(QString::fromLatin1(marginNames[i]));
    Page.FrameWidthEdit->setObjectName(QStringLiteral("cxSpinEditWidth"));
    general->setRowStretch(3, 1);

    ItemsSheet = new QWidget(cxPageControl);
    ItemsSheet->setObjectName(QStringLiteral("ItemsSheet"));
    cxPageControl->addTab(ItemsSheet, QStringLiteral("Objektauswahl"));
    auto* items = new QVBoxLayout(ItemsSheet);
    auto* itemsLabel = new QLabel(QStringLiteral("Für den Ausdruck gewählte &Objekte:"), ItemsSheet);
    items->addWidget(itemsLabel);
    ItemsTreeView = new QTreeWidget(ItemsSheet);
    ItemsTreeView->setObjectName(QStringLiteral("ItemsTreeView"));
    itemsLabel->setBuddy(ItemsTreeView); // the "&" is the label's short cut
    ItemsTreeView->setHeaderHidden(true);
    items->addWidget(ItemsTreeView, 1);

    ElementsTabSheet = new QWidget(cxPageControl);
    ElementsTabSheet->setObjectName(QStringLiteral("ElementsTabSheet"));
    cxPageControl->addTab(ElementsTabSheet, QStringLiteral("Elemente"));
    auto* elements = new QVBoxLayout(ElementsTabSheet);
    auto* elementsLabel = new QLabel(QStringLiteral("&Druckelemente:"), ElementsTabSheet);
    elements->addWidget(elementsLabel);
    // One name column plus one column per copy switch; copy c (from 0) stands in column
    // kFirstCopyColumn + c, and ElementChanged reverses this.
    ElementsView = new QTableWidget(0, kFirstCopyColumn + TprtElement::kCopySwitches, ElementsTabSheet);
    ElementsView->setObjectName(QStringLiteral("ElementsView"));
    elementsLabel->setBuddy(ElementsView); // the "&" is the label's short cut
    QStringList headers{QStringLiteral("Element")};
    for (int c = 1; c <= TprtElement::kCopySwitches; ++c)
        headers << QStringLiteral("K%1").arg(c);
    ElementsView->setHorizontalHeaderLabels(headers);
    ElementsView->verticalHeader()->setVisible(false);
    ElementsView->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int c = kFirstCopyColumn; c < ElementsView->columnCount(); ++c)
        ElementsView->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    elements->addWidget(ElementsView, 1);
    auto* elementButtons = new QHBoxLayout();
    elements->addLayout(elementButtons);
    SelectAllElementsButton = new QPushButton(QStringLiteral("Alle auswählen"), ElementsTabSheet);
    SelectAllElementsButton->setObjectName(QStringLiteral("SelectAllElementsButton"));
    DeselectAllElementsButton = new QPushButton(QStringLiteral("Alle abwählen"), ElementsTabSheet);
    DeselectAllElementsButton->setObjectName(QStringLiteral("DeselectAllElementsButton"));
    elementButtons->addWidget(SelectAllElementsButton);
    elementButtons->addWidget(DeselectAllElementsButton);
    elementButtons->addStretch(1);

    BuildButtons(this, root);
}

void TpltCompositePrintDialog::Connect()
{
    // Reads fFilling when a signal arrives, not when the connection is made, so one predicate
    // serves all the handlers below.
    auto user = [this] { return !fFilling; };
    connect(TemplateComboBox, &QComboBox::currentIndexChanged, this,
            [this, user](int index)
            {
                if (user())
                    fLogic.TemplateChanged(index);
            });
    Page.Connect(this, fLogic, user);
    connect(ItemsTreeView, &QTreeWidget::itemChanged, this,
            [this, user](QTreeWidgetItem* item, int)
            {
                TprtItemNode* node = NodeOf(item);
                if (!user() || !node)
                    return;
                // only a change of the check box toggles; the logic sets
                // every state again
                if ((item->checkState(0) == Qt::Checked) != node->GetItem().IsSelected())
                    fLogic.ItemClicked(*node);
            });
    connect(ElementsView, &QTableWidget::itemChanged, this,
            [this, user](QTableWidgetItem* cell)
            {
                if (user())
                    ElementChanged(cell);
            });
    // These two need no check of fFilling, because filling the controls does not raise clicked.
    connect(SelectAllElementsButton, &QPushButton::clicked, this,
            [this] { fLogic.SelectAllElementsClicked(); });
    connect(DeselectAllElementsButton, &QPushButton::clicked, this,
            [this] { fLogic.DeselectAllElementsClicked(); });
    ConnectButtons(this, fLogic);
}

// Stores the new switch in the logic's row first, then reports the row. A tick in row 2, column 3
// sets Elements[2].Copies[2], the switch headed "K3".
void TpltCompositePrintDialog::ElementChanged(QTableWidgetItem* cell)
{
    const int row = cell->row();
    const int copy = cell->column() - kFirstCopyColumn;
    // The name column gives copy -1 and is turned away here, as is a row the logic does not have.
    if (row < 0 || row >= int(fLogic.Elements.size()) || copy < 0 || copy >= TprtElement::kCopySwitches)
        return;
    fLogic.Elements[size_t(row)].Copies[copy] = cell->checkState() == Qt::Checked;
    fLogic.ElementPosted(row);
}

int TpltCompositePrintDialog::ShowModal()
{
    cxPageControl->setCurrentIndex(0);
    TemplateComboBox->setFocus();
    return PlatformDialogs().ExecModal(*this);
}

void TpltCompositePrintDialog::FillTree()
{
    ItemsTreeView->clear();
    if (TprtCompositeTemplate* t = fLogic.GetTemplate())
        AddNodes(t->GetItemTree(), ItemsTreeView, nullptr);
    ItemsTreeView->expandAll();
    UpdateItemStates();
}

// Table row r shows Elements[r]. ElementChanged relies on this match, so the table must not be
// sorted or filtered on its own.
void TpltCompositePrintDialog::FillElements()
{
    // Going through zero rows deletes the old cells, so none is left over from the previous
    // template.
    ElementsView->setRowCount(0);
    ElementsView->setRowCount(int(fLogic.Elements.size()));
    for (size_t r = 0; r < fLogic.Elements.size(); ++r)
    {
        const TprtCompositePrintDialog::TElementRow& row = fLogic.Elements[r];
        auto* name = new QTableWidgetItem(CompositeQString(row.Element));
        name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        ElementsView->setItem(int(r), 0, name);
        for (int c = 0; c < TprtElement::kCopySwitches; ++c)
        {
            auto* cell = new QTableWidgetItem();
            cell->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            cell->setCheckState(row.Copies[c] ? Qt::Checked : Qt::Unchecked);
            ElementsView->setItem(int(r), kFirstCopyColumn + c, cell);
        }
    }
}

void TpltCompositePrintDialog::UpdateControls()
{
    // Must come before the combo box is touched: clearing it and adding the first name both change
    // the current index, which would otherwise reach TemplateChanged. FillTree runs
    // UpdateItemStates, which puts a second TpltFilling on the same flag, and the flag has to stay
    // set after that one ends because FillElements still follows.
    TpltFilling filling(fFilling);
    const TprtCompositePrintDialog& l = fLogic;
    TemplateComboBox->clear();
    for (const std::string& name : l.TemplateNames)
        TemplateComboBox->addItem(CompositeQString(name));
    TemplateComboBox->setCurrentIndex(l.TemplateIndex);
    FillTree();
    FillElements();
    Page.Update(l);
    UpdateButtons(l);
}

// Has its own TpltFilling because the logic can also call it through the form interface, outside
// UpdateControls.
void TpltCompositePrintDialog::UpdateItemStates()
{
    TpltFilling filling(fFilling);
    for (int i = 0; i < ItemsTreeView->topLevelItemCount(); ++i)
        SetStates(ItemsTreeView->topLevelItem(i));
}

void TpltCompositePrintDialog::RemoveOptionSheets()
{
    TpltFilling filling(fFilling);
    // Runs from the back so that removing a tab does not shift those still to be visited. With
    // five tabs, indexes 4 and 3 go and 0 to 2 stay.
    for (int i = cxPageControl->count() - 1; i >= kOwnSheets; --i)
    {
        QWidget* sheet = cxPageControl->widget(i);
        cxPageControl->removeTab(i);
        // removeTab only takes the page out of the tab widget and does not delete it. Deleting it
        // here also ends the hold that an option sheet has on its option page.
        delete sheet;
    }
}

void TpltCompositePrintDialog::RunPrinterSetup()
{
    // An empty std::function would throw when called, so clearing PrinterSetup simply turns the
    // action off.
    if (PrinterSetup)
        PrinterSetup(this);
}

void TpltCompositePrintDialog::AddConfigPages(ToptCluster& cluster)
{
    TpltFilling filling(fFilling);
    if (QLayout* l = layout())
        l->activate();
    // Hidden while tabs are added and switched, so the steps in between are not painted.
    cxPageControl->setVisible(false);
    BuildClusterTabs(cluster, *cxPageControl);
    cxPageControl->setCurrentIndex(cxPageControl->count() - 1);
    // BuildClusterTabs makes its first added tab current, so the general sheet has to be chosen
    // again. Coming from the last tab makes this a real change of page, as the three fixed tabs
    // are always there.
    cxPageControl->setCurrentIndex(0);
    cxPageControl->setVisible(true);
}

// RemoveOptionSheets clears by position alone, so a frame sheet has to stand behind the fixed tabs
// to be removed with the others.
void TpltCompositePrintDialog::AddFramePage(const std::string& frameKind, TprtLayouter& layouter,
                                            const std::string& caption)
{
    TpltFilling filling(fFilling);
    pltAddLayouterFrameSheet(*cxPageControl, frameKind, layouter, caption);
}

} // namespace sy
