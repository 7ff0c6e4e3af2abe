/*
 * Shows the state of the print logic in Qt controls and hands the user's changes back to it. The
 * constructor builds the controls, connects their signals and then gives the dialog to fLogic as
 * its form; from there fLogic runs the dialog through the form's overrides. Filling the controls
 * from code raises the same signals as the user does, so such code holds fFilling, and the
 * handlers connected here report nothing meanwhile. Two kinds of factories feed the option sheets:
 * editors set per option kind, and frames kept in a map by kind name. A frame's kind must be
 * registered before AddFramePage asks for it, or no sheet appears.
 */
#include "Platform/Print/pltPrintDialog.h"

#include "Platform/Print/pltPageSection.h"

#include "Platform/Options/pltOptionPages.h"
#include "Platform/Print/pltPrinters.h"
#include "Platform/pltDialogs.h"
#include "Options/optAccessControls.h"
#include "Options/optEntries.h"
#include "Platform/pltOptionEditors.h"
#include "Printing/prtPageDefaults.h"
#include "Printing/prtScales.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace sy
{

namespace
{

// Created on first use, so start code in another source file can register a frame whatever the
// order of static initialisation.
std::map<std::string, TpltLayouterFrameFactory>& Frames()
{
    static std::map<std::string, TpltLayouterFrameFactory> frames;
    return frames;
}

// The caption is also how RemoveOptionSheets recognises the general sheet. An option sheet with
// this same caption would be kept there.
const char* const kPrintDialogGeneral = "Allgemein";

QString PrintDialogQString(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

TprtScaleComboBox::TprtScaleComboBox(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("ScaleComboBox"));
    // QComboBox raises activated for a choice by the user but not for setCurrentIndex, so filling
    // the list writes no entry. Without a bound group the choice goes nowhere.
    connect(this, &QComboBox::activated, this,
            [this](int index)
            {
                if (fGroup && index >= 0)
                    fGroup->AddEntry(std::make_unique<TprtScaleEntry>(itemText(index).toStdString()));
            });
}

void TprtScaleComboBox::Bind(ToptGroup* group, bool offerFitted)
{
    // The group is let go while the list is rebuilt and taken again at the end, so nothing can be
    // written to it from a half-filled list.
    fGroup = nullptr;
    // The starting text when there is no group, no "Scale" entry, or an entry of another type: the
    // cast then gives null.
    std::string current = "1:50";
    if (auto* entry = group ? dynamic_cast<TprtScaleEntry*>(group->FindEntry("Scale")) : nullptr)
        current = entry->GetDisplayText();
    int index = -1;
    clear();
    for (const std::string& item : prtScaleComboItems(offerFitted, current, index))
        addItem(PrintDialogQString(item));
    setCurrentIndex(index);
    fGroup = group;
    // Kept for showEvent, which binds again and has to offer the same list.
    fOfferFitted = offerFitted;
}

void TprtScaleComboBox::showEvent(QShowEvent* event)
{
    QComboBox::showEvent(event);
    if (fGroup)
        Bind(fGroup, fOfferFitted);
}

void RegisterScaleEditor()
{
    SetOptionEditorFactory(ToptEditorKind::Scale,
                           [](const ToptOptionDescription& d, ToptGroup* group, TAccessControl* control,
                              QRect& rect, QWidget* parent) -> QWidget*
                           {
                               auto* combo = new TprtScaleComboBox(parent);
                               // The fitted scale is offered just when the option's own item list
                               // contains it.
                               const bool fitted = std::find(d.Items.begin(), d.Items.end(),
                                                             prtFittedScaleText) != d.Items.end();
                               combo->Bind(group, fitted);
                               combo->setGeometry(rect.left(), rect.top(), rect.width(),
                                                  combo->sizeHint().height());
                               // The rectangle also goes back to the caller, cut to the height the
                               // editor really takes. QRect counts its bottom row as inside: top
                               // 10 and height 24 give bottom 33.
                               rect.setBottom(rect.top() + combo->height() - 1);
                               // No access control means the editor can be used.
                               combo->setEnabled(!control || control->CanWrite());
                               return combo;
                           });
}

void UnregisterScaleEditor()
{
    SetOptionEditorFactory(ToptEditorKind::Scale, {});
}

namespace
{

// A drop-down list over one of the page options' choosers; the option
// lives as long as the combo box.
template <class TOption>
QWidget* ChooserEditor(ToptGroup* group, TAccessControl* control, QRect& rect, QWidget* parent, const char* objectName)
{
    // The lambda below shares ownership of the option. Qt drops the connection when the combo box
    // is destroyed, and the option goes with it.
    auto option = std::make_shared<TOption>();
    // Bound before GetItemIndex is asked below, so that the index comes from this group.
    option->BindGroup(group);
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromLatin1(objectName));
    for (const std::string& item : TOption::GetItems())
        combo->addItem(PrintDialogQString(item));
    combo->setCurrentIndex(option->GetItemIndex());
    QObject::connect(combo, &QComboBox::activated, combo,
                     [option, combo](int index)
                     {
                         // The option is given the item's text, not its index.
                         if (index >= 0)
                             option->Choose(combo->itemText(index).toStdString());
                     });
    combo->setGeometry(rect.left(), rect.top(), rect.width(), combo->sizeHint().height());
    rect.setBottom(rect.top() + combo->height() - 1);
    combo->setEnabled(!control || control->CanWrite());
    return combo;
}

} // namespace

void RegisterPageOptionChoosers()
{
    SetOptionEditorFactory(ToptEditorKind::PageOrientation,
                           [](const ToptOptionDescription&, ToptGroup* group, TAccessControl* control, QRect& rect,
                              QWidget* parent) -> QWidget*
                           {
                               return ChooserEditor<TprtOrientationOption>(group, control, rect, parent,
                                                                           "OrientationComboBox");
                           });
    SetOptionEditorFactory(ToptEditorKind::Printer,
                           [](const ToptOptionDescription&, ToptGroup* group, TAccessControl* control, QRect& rect,
                              QWidget* parent) -> QWidget*
                           {
                               return ChooserEditor<TprtPrinterOption>(group, control, rect, parent,
                                                                       "PrinterComboBox");
                           });
}

void UnregisterPageOptionChoosers()
{
    SetOptionEditorFactory(ToptEditorKind::PageOrientation, {});
    SetOptionEditorFactory(ToptEditorKind::Printer, {});
}

// Registering a kind a second time replaces its factory.
void pltRegisterLayouterFrame(const std::string& kind, TpltLayouterFrameFactory factory)
{
    Frames()[kind] = std::move(factory);
}

void pltUnregisterLayouterFrame(const std::string& kind)
{
    Frames().erase(kind);
}

// The frame is reset first, so an unknown kind gives null for both results. A factory may also
// return a widget and leave the frame null; callers have to check the two separately.
QWidget* pltCreateLayouterFrame(const std::string& kind, QWidget* parent, IprtLayouterFrame*& frame)
{
    frame = nullptr;
    auto it = Frames().find(kind);
    return it == Frames().end() ? nullptr : it->second(parent, frame);
}

int pltAddLayouterFrameSheet(QTabWidget& tabs, const std::string& kind, TprtLayouter& layouter,
                             const std::string& caption)
{
    // Made before the kind is known to exist, because the factory needs a parent for its widget.
    // If no widget comes back, the sheet is deleted before it reaches the tabs.
    auto* sheet = new QWidget(&tabs);
    IprtLayouterFrame* frame = nullptr;
    QWidget* widget = pltCreateLayouterFrame(kind, sheet, frame);
    if (!widget)
    {
        delete sheet;
        return -1;
    }
    auto* layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(widget);
    const int current = tabs.currentIndex();
    const int index = tabs.addTab(sheet, QString::fromStdString(caption));
    // Switching here and back below raises currentChanged on the tabs: with sheet 0 current and
    // the new one at 1, listeners hear 1 and then 0. A caller that reacts to sheet changes must
    // suppress them, as AddFramePage does with fFilling.
    tabs.setCurrentIndex(index);
    if (frame)
    {
        // The layouter is set first, so that Refresh already has it.
        frame->SetLayouter(&layouter);
        frame->Refresh();
    }
    tabs.setCurrentIndex(current);
    return index;
}

TpltPrintDialog::TpltPrintDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("prtPrintDialog"));
    setWindowTitle(QStringLiteral("Drucken"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    BuildControls();
    Connect();
    // Comes after BuildControls because the form's overrides use the control pointers set there.
    fLogic.SetForm(this);
    PrinterSetup = pltRunPrinterSetup;
}

TpltPrintDialog::~TpltPrintDialog()
{
    // Members are destroyed after this body, so fLogic is detached while the form is still whole.
    fLogic.SetForm(nullptr);
}

void TpltPrintDialog::BuildControls()
{
    setFixedSize(686, 416);
    auto* root = new QVBoxLayout(this);
    auto* body = new QHBoxLayout();
    root->addLayout(body, 1);

    // left: template, layout, print elements
    auto* left = new QVBoxLayout();
    body->addLayout(left);
    left->addWidget(new QLabel(QStringLiteral("Vorlage"), this));
    TemplateEdit = new QComboBox(this);
    TemplateEdit->setObjectName(QStringLiteral("TemplateEdit"));
    TemplateEdit->setMaxVisibleItems(12);
    left->addWidget(TemplateEdit);
    left->addWidget(new QLabel(QStringLiteral("Layout"), this));
    LayoutEdit = new QComboBox(this);
    LayoutEdit->setObjectName(QStringLiteral("LayoutEdit"));
    left->addWidget(LayoutEdit);
    auto* elementsLabel = new QLabel(QStringLiteral("&Druckelemente"), this);
    left->addWidget(elementsLabel);
    ViewCheckList = new QListWidget(this);
    ViewCheckList->setObjectName(QStringLiteral("ViewCheckList"));
    elementsLabel->setBuddy(ViewCheckList); // the "&" is the label's short cut
    ViewCheckList->setFixedWidth(200);
    left->addWidget(ViewCheckList, 1);

    // centre: the general sheet and the layouter's sheets
    cxPageControl = new QTabWidget(this);
    cxPageControl->setObjectName(QStringLiteral("cxPageControl"));
    body->addWidget(cxPageControl, 1);
    GeneralSheet = new QWidget(cxPageControl);
    GeneralSheet->setObjectName(QStringLiteral("GeneralSheet"));
    cxPageControl->addTab(GeneralSheet, QString::fromUtf8(kPrintDialogGeneral));
    auto* general = new QGridLayout(GeneralSheet);

    // The section creates the controls of the general sheet. The dialog's own pointers set below
    // refer to the same widgets, and some of these get the dialog's object names.
    fPage.Build(GeneralSheet, general, 0);
    PrinterEdit = fPage.PrinterEdit;
    PrinterSettingsButton = fPage.PrinterSettingsButton;
    dxSpinEdit = fPage.CopiesEdit;
    dxSpinEdit->setObjectName(QStringLiteral("dxSpinEdit"));
    PortraitRadioButton = fPage.PortraitRadioButton;
    LandscapeRadioButton = fPage.LandscapeRadioButton;
    // Pointers to the members, so that the loop can set them. The order left, right, top, bottom
    // must match MarginEdits and the names below.
    QDoubleSpinBox** margins[4] = {&dxSpinEditLeftMargin, &dxSpinEditRightMargin, &dxSpinEditTopMargin,
                                   &dxSpinEditBottomMargin};
    const char* const marginNames[4] = {"dxSpinEditLeftMargin", "dxSpinEditRightMargin",
                                        "dxSpinEditTopMargin", "dxSpinEditBottomMargin"};
    for (int i = 0; i < 4; ++i)
    {
        *margins[i] = fPage.MarginEdits[i];
        (*margins[i])->setObjectName(QString::fromLatin1(marginNames[i]));
    }
    CheckDrawFrame = fPage.CheckDrawFrame;
    dxSpinEditWidth = fPage.FrameWidthEdit;
    dxSpinEditWidth->setObjectName(QStringLiteral("dxSpinEditWidth"));
    CheckDrawPunchmarks = fPage.CheckDrawPunchmarks;
    CheckDrawFoldmarks = fPage.CheckDrawFoldmarks;
    general->setRowStretch(3, 1);

    // bottom: the buttons
    BuildButtons(this, root);
}

void TpltPrintDialog::Connect()
{
    // The handlers call this when a signal arrives, not when it is connected, so it sees the
    // current state of fFilling.
    auto user = [this] { return !fFilling; };
    // Unlike activated, currentIndexChanged also fires for changes made by code, hence the check.
    connect(TemplateEdit, &QComboBox::currentIndexChanged, this,
            [this, user](int index)
            {
                if (user())
                    fLogic.TemplateChanged(index);
            });
    connect(LayoutEdit, &QComboBox::currentIndexChanged, this,
            [this, user](int index)
            {
                if (user())
                    fLogic.LayoutChanged(index);
            });
    fPage.Connect(this, fLogic, user);
    connect(ViewCheckList, &QListWidget::itemChanged, this,
            [this, user](QListWidgetItem* item)
            {
                if (user())
                    fLogic.ElementChecked(ViewCheckList->row(item), item->checkState() == Qt::Checked);
            });
    // A click on an item's check box reaches both handlers, this one and the one for itemChanged,
    // with the same row.
    connect(ViewCheckList, &QListWidget::itemClicked, this,
            [this, user](QListWidgetItem* item)
            {
                if (user())
                    fLogic.ElementClicked(ViewCheckList->row(item));
            });
    connect(cxPageControl, &QTabWidget::currentChanged, this,
            [this, user](int index)
            {
                if (user())
                    fLogic.SheetChanged(index);
            });
    ConnectButtons(this, fLogic);
}

int TpltPrintDialog::ShowModal()
{
    // The dialog is reused, so the focus would otherwise stay where the last run left it.
    TemplateEdit->setFocus();
    const int result = PlatformDialogs().ExecModal(*this);
    // closing the window (or Escape) rejects the dialog
    return result == QDialog::Rejected ? TprtPrintDialog::mrClosed : result;
}

void TpltPrintDialog::UpdateControls()
{
    // Held to the end of the method, across the page section and the buttons as well.
    TpltFilling filling(fFilling);
    const TprtPrintDialog& l = fLogic;
    // One call can raise several index changes: clearing gives -1, the first item added gives 0,
    // and setting index 2 gives 2. Unsuppressed, the logic would take each for a choice.
    auto fill = [](QComboBox* combo, const std::vector<std::string>& items, int index)
    {
        combo->clear();
        for (const std::string& s : items)
            combo->addItem(PrintDialogQString(s));
        combo->setCurrentIndex(index);
    };
    fill(TemplateEdit, l.TemplateNames, l.TemplateIndex);
    fill(LayoutEdit, l.LayoutNames, l.LayoutIndex);
    ViewCheckList->clear();
    for (const auto& e : l.Elements)
    {
        // The constructor already puts the item into the list, so setting its flags and check
        // state below raises itemChanged.
        auto* item = new QListWidgetItem(PrintDialogQString(e.Text), ViewCheckList);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(e.Checked ? Qt::Checked : Qt::Unchecked);
    }
    ViewCheckList->setCurrentRow(l.ElementIndex);
    // A negative index stands for no element, so no row may stay highlighted either.
    if (l.ElementIndex < 0)
        ViewCheckList->clearSelection();
    fPage.Update(l);
    UpdateButtons(l);
}

void TpltPrintDialog::RemoveOptionSheets()
{
    TpltFilling filling(fFilling);
    cxPageControl->setVisible(false);
    // Runs backwards because removing a tab moves the later ones down: after tab 2 goes, tabs 0
    // and 1 still have their numbers.
    for (int i = cxPageControl->count() - 1; i >= 0; --i)
        if (cxPageControl->tabText(i) != QString::fromUtf8(kPrintDialogGeneral))
        {
            // Fetched before removeTab, which takes the page off the tabs without deleting it;
            // afterwards the index no longer leads to it.
            QWidget* sheet = cxPageControl->widget(i);
            cxPageControl->removeTab(i);
            delete sheet;
        }
    cxPageControl->setVisible(true);
}

// In tab order with the general sheet included, so positions match the indices of GetActiveSheet
// and SetActiveSheet.
std::vector<std::string> TpltPrintDialog::SheetCaptions()
{
    std::vector<std::string> captions;
    for (int i = 0; i < cxPageControl->count(); ++i)
        captions.push_back(cxPageControl->tabText(i).toStdString());
    return captions;
}

int TpltPrintDialog::GetActiveSheet()
{
    return cxPageControl->currentIndex();
}

void TpltPrintDialog::SetActiveSheet(int index)
{
    // Keeps a switch made by the logic from coming back to it as SheetChanged.
    TpltFilling filling(fFilling);
    cxPageControl->setCurrentIndex(index);
}

void TpltPrintDialog::ShowInformation(const std::string& text)
{
    PlatformDialogs().ShowMessage(this, windowTitle(), PrintDialogQString(text), false);
}

void TpltPrintDialog::RunPrinterSetup()
{
    // An empty PrinterSetup is allowed and does nothing.
    if (PrinterSetup)
        PrinterSetup(this);
}

void TpltPrintDialog::LayOutForSheets()
{
    // Before the dialog was first shown its layout has not run: the tab
    // widget still had Qt's default size, and the option sheets came out at
    // their 200 px minimum with cut captions.
    if (QLayout* l = layout())
        l->activate();
}

void TpltPrintDialog::AddConfigPages(ToptCluster& cluster)
{
    TpltFilling filling(fFilling);
    // Must come before the tabs are built, since the sheets take their width from the tab widget
    // at that moment.
    LayOutForSheets();
    BuildClusterTabs(cluster, *cxPageControl);
}

void TpltPrintDialog::AddFramePage(const std::string& frameKind, TprtLayouter& layouter, const std::string& caption)
{
    // An unknown kind leaves before the layout or the tabs are touched.
    if (Frames().find(frameKind) == Frames().end())
        return;
    TpltFilling filling(fFilling);
    LayOutForSheets();
    pltAddLayouterFrameSheet(*cxPageControl, frameKind, layouter, caption);
    // The helper returns to whichever sheet was current; this goes on to the first one, still
    // under fFilling, so SheetChanged is not called.
    cxPageControl->setCurrentIndex(0);
}

} // namespace sy
