/*
 * Builds the page controls and button row of the print dialogs and keeps them in step with a
 * TprtPageSection. Build must run first, since it creates the widgets that Connect and Update
 * dereference; BuildButtons does the same for UpdateButtons. User edits travel from a widget
 * signal through the user() test to a method of the logic, while Update carries the logic's state
 * back into the widgets. Update does not block signals itself, so user() has to return false while
 * it runs. pltRunPrinterSetup stands apart and works on the current printer directly.
 */
#include "Platform/Print/pltPageSection.h"

#include "Platform/pltDialogs.h"
#include "Printing/prtPageSection.h"
#include "Printing/prtPrinters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace sy
{

namespace
{

// One decimal means a margin is rounded to a tenth. The minimum stays at the spin box's default of
// 0 until Update sets the one from the logic.
QDoubleSpinBox* MarginEdit(QWidget* parent)
{
    auto* e = new QDoubleSpinBox(parent);
    e->setDecimals(1);
    e->setSingleStep(0.1);
    e->setMaximum(TprtPageSection::MarginMax);
    e->setSuffix(QString());
    return e;
}

} // namespace

// Takes three grid rows starting at row, with each group spanning two columns. The initial values
// set here reach no logic as long as Connect is called afterwards.
void TpltPageSectionControls::Build(QWidget* sheet, QGridLayout* grid, int row)
{
    auto* printerGroup = new QGroupBox(QStringLiteral("Drucker"), sheet);
    auto* pg = new QHBoxLayout(printerGroup);
    auto* printerLabel = new QLabel(QStringLiteral("&Name"), printerGroup);
    pg->addWidget(printerLabel);
    PrinterEdit = new QComboBox(printerGroup);
    PrinterEdit->setObjectName(QStringLiteral("PrinterEdit"));
    printerLabel->setBuddy(PrinterEdit); // the "&" is the label's short cut
    pg->addWidget(PrinterEdit, 1);
    PrinterSettingsButton = new QPushButton(QStringLiteral("&Einstellungen"), printerGroup);
    PrinterSettingsButton->setObjectName(QStringLiteral("PrinterSettingsButton"));
    pg->addWidget(PrinterSettingsButton);
    grid->addWidget(printerGroup, row, 0, 1, 2);

    auto* copiesGroup = new QGroupBox(QStringLiteral("Kopien"), sheet);
    auto* cg = new QHBoxLayout(copiesGroup);
    cg->addWidget(new QLabel(QStringLiteral("Anzahl"), copiesGroup));
    CopiesEdit = new QSpinBox(copiesGroup);
    CopiesEdit->setRange(TprtPageSection::CopiesMin, TprtPageSection::CopiesMax);
    CopiesEdit->setValue(1);
    cg->addWidget(CopiesEdit);
    cg->addStretch(1);
    grid->addWidget(copiesGroup, row + 1, 0, 1, 2);

    auto* pageGroup = new QGroupBox(QStringLiteral("Standard Seitenformat"), sheet);
    auto* sg = new QGridLayout(pageGroup);
    PortraitRadioButton = new QRadioButton(QStringLiteral("Hochformat"), pageGroup);
    PortraitRadioButton->setObjectName(QStringLiteral("PortraitRadioButton"));
    PortraitRadioButton->setChecked(true);
    LandscapeRadioButton = new QRadioButton(QStringLiteral("Querformat"), pageGroup);
    LandscapeRadioButton->setObjectName(QStringLiteral("LandscapeRadioButton"));
    sg->addWidget(PortraitRadioButton, 0, 0);
    sg->addWidget(LandscapeRadioButton, 0, 1);
    const char* const marginCaptions[4] = {"Linker Rand", "Rechter Rand", "Oberer Rand", "Unterer Rand"};
    for (int i = 0; i < 4; ++i)
    {
        MarginEdits[i] = MarginEdit(pageGroup);
        // i / 2 picks the row and i % 2 the left or right half, which is three columns wide for
        // caption, field and unit. The top margin, i = 2, lands in row 2, columns 0 to 2; the
        // bottom margin, i = 3, in row 2, columns 3 to 5.
        sg->addWidget(new QLabel(QString::fromUtf8(marginCaptions[i]), pageGroup), 1 + i / 2, (i % 2) * 3);
        sg->addWidget(MarginEdits[i], 1 + i / 2, (i % 2) * 3 + 1);
        sg->addWidget(new QLabel(QStringLiteral("cm"), pageGroup), 1 + i / 2, (i % 2) * 3 + 2);
    }
    CheckDrawFrame = new QCheckBox(QStringLiteral("Rahmen drucken"), pageGroup);
    CheckDrawFrame->setObjectName(QStringLiteral("CheckDrawFrame"));
    CheckDrawFrame->setChecked(true);
    sg->addWidget(CheckDrawFrame, 3, 0, 1, 3);
    sg->addWidget(new QLabel(QStringLiteral("Rahmenbreite"), pageGroup), 3, 3);
    FrameWidthEdit = new QDoubleSpinBox(pageGroup);
    FrameWidthEdit->setDecimals(1);
    FrameWidthEdit->setSingleStep(0.1);
    FrameWidthEdit->setRange(TprtPageSection::FrameWidthMin, TprtPageSection::FrameWidthMax);
    FrameWidthEdit->setValue(0.1);
    sg->addWidget(FrameWidthEdit, 3, 4);
    sg->addWidget(new QLabel(QStringLiteral("mm"), pageGroup), 3, 5);
    CheckDrawPunchmarks = new QCheckBox(QStringLiteral("Lochmarken drucken"), pageGroup);
    CheckDrawPunchmarks->setObjectName(QStringLiteral("CheckDrawPunchmarks"));
    CheckDrawFoldmarks = new QCheckBox(QStringLiteral("Faltmarken drucken"), pageGroup);
    CheckDrawFoldmarks->setObjectName(QStringLiteral("CheckDrawFoldmarks"));
    CheckDrawPunchmarks->setChecked(true);
    CheckDrawFoldmarks->setChecked(true);
    sg->addWidget(CheckDrawPunchmarks, 4, 0, 1, 3);
    sg->addWidget(CheckDrawFoldmarks, 4, 3, 1, 3);
    grid->addWidget(pageGroup, row + 2, 0, 1, 2);
}

// Handlers hold a plain pointer to the logic and their own copy of user, so the logic and whatever
// user refers to must outlive the connections. These end when owner or the sending widget is
// destroyed.
void TpltPageSectionControls::Connect(QObject* owner, TprtPageSection& logic, std::function<bool()> user)
{
    TprtPageSection* l = &logic;
    QComboBox* printers = PrinterEdit;
    QObject::connect(PrinterEdit, &QComboBox::currentIndexChanged, owner,
                     [l, user, printers](int index)
                     {
                         // An emptied combo box reports index -1, for which there is no name to
                         // pass on.
                         if (user() && index >= 0)
                             l->PrinterChanged(printers->itemText(index).toStdString());
                     });
    QObject::connect(PrinterSettingsButton, &QPushButton::clicked, owner,
                     [l] { l->PrinterSettingsClicked(); });
    QObject::connect(PortraitRadioButton, &QRadioButton::toggled, owner,
                     [l, user](bool on)
                     {
                         // A switch toggles both radio buttons, one off and one on. Reacting just
                         // to the one going on reports it once: a click on "Querformat" gives a
                         // single OrientationChanged(false).
                         if (user() && on)
                             l->OrientationChanged(true);
                     });
    QObject::connect(LandscapeRadioButton, &QRadioButton::toggled, owner,
                     [l, user](bool on)
                     {
                         if (user() && on)
                             l->OrientationChanged(false);
                     });
    for (int i = 0; i < 4; ++i)
        QObject::connect(MarginEdits[i], &QDoubleSpinBox::valueChanged, owner,
                         [l, user, i](double value)
                         {
                             if (user())
                                 l->MarginChanged(i, value);
                         });
    QDoubleSpinBox* width = FrameWidthEdit;
    QObject::connect(CheckDrawFrame, &QCheckBox::toggled, owner,
                     [l, user, width](bool on)
                     {
                         // The width field follows the box for program changes too, so this stands
                         // outside the user() test.
                         width->setEnabled(on);
                         if (user())
                             l->DrawFrameChanged(on);
                     });
    QObject::connect(CheckDrawPunchmarks, &QCheckBox::toggled, owner,
                     [l, user](bool on)
                     {
                         if (user())
                             l->PunchmarksChanged(on);
                     });
    QObject::connect(CheckDrawFoldmarks, &QCheckBox::toggled, owner,
                     [l, user](bool on)
                     {
                         if (user())
                             l->FoldmarksChanged(on);
                     });
    QObject::connect(FrameWidthEdit, &QDoubleSpinBox::valueChanged, owner,
                     [l, user](double value)
                     {
                         if (user())
                             l->FrameWidthChanged(value);
                     });
    QObject::connect(CopiesEdit, &QSpinBox::valueChanged, owner,
                     [l, user](int value)
                     {
                         if (user())
                             l->CopiesChanged(value);
                     });
}

void TpltPageSectionControls::Update(const TprtPageSection& l)
{
    // Emptying the box and adding the first item move the index to -1 and then 0. Without the
    // caller's guard, PrinterChanged would run for a printer nobody chose.
    PrinterEdit->clear();
    for (const std::string& s : l.PrinterNames)
        PrinterEdit->addItem(QString::fromStdString(s));
    PrinterEdit->setCurrentIndex(l.PrinterIndex);
    PortraitRadioButton->setChecked(l.Portrait);
    // The checked button of an exclusive group cannot be unchecked directly. With Portrait false,
    // the line above has no effect on a checked "Hochformat"; checking "Querformat" here is what
    // clears it.
    LandscapeRadioButton->setChecked(!l.Portrait);
    for (int i = 0; i < 4; ++i)
    {
        // The minimum goes first because setValue clamps to the current range. With an old minimum
        // of 1.0, a new one of 0.4 and a margin of 0.5, the reverse order would leave 1.0 in the
        // field.
        MarginEdits[i]->setMinimum(l.MarginMinimums[i]);
        MarginEdits[i]->setValue(l.Margins[i]);
    }
    CheckDrawFrame->setChecked(l.DrawFrame);
    // toggled is not emitted when the box already has this state, so the field is enabled or
    // disabled here as well.
    FrameWidthEdit->setEnabled(l.DrawFrame);
    FrameWidthEdit->setValue(l.FrameWidth);
    CheckDrawPunchmarks->setChecked(l.DrawPunchmarks);
    CheckDrawFoldmarks->setChecked(l.DrawFoldmarks);
    CopiesEdit->setValue(l.Copies);
}

void TpltPrintDialogButtons::BuildButtons(QWidget* dialog, QBoxLayout* root)
{
    auto* buttons = new QHBoxLayout();
    root->addLayout(buttons);
    CommitButton = new QPushButton(QStringLiteral("Als Standard"), dialog);
    CommitButton->setObjectName(QStringLiteral("CommitButton"));
    RevertButton = new QPushButton(QStringLiteral("Zurücksetzen"), dialog);
    RevertButton->setObjectName(QStringLiteral("RevertButton"));
    PrintButton = new QPushButton(QStringLiteral("&Drucken"), dialog);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    PDFExportButton = new QPushButton(QStringLiteral("&PDF Export"), dialog);
    PDFExportButton->setObjectName(QStringLiteral("PDFExportButton"));
    PreviewButton = new QPushButton(QStringLiteral("&Vorschau"), dialog);
    PreviewButton->setObjectName(QStringLiteral("PreviewButton"));
    AbortButton = new QPushButton(QStringLiteral("&Abbrechen"), dialog);
    AbortButton->setObjectName(QStringLiteral("AbortButton"));
    buttons->addWidget(CommitButton);
    buttons->addWidget(RevertButton);
    buttons->addStretch(1);
    for (QPushButton* b : {PrintButton, PDFExportButton, PreviewButton, AbortButton})
    {
        // Push buttons in a dialog are auto-default, so a focused one would take over the Enter
        // key. Turning this off for these four leaves their default role to UpdateButtons.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
}

void TpltPrintDialogButtons::UpdateButtons(const TprtPageSection& l)
{
    PrintButton->setEnabled(l.PrintEnabled);
    PDFExportButton->setEnabled(l.ExportEnabled);
    PreviewButton->setEnabled(l.PreviewEnabled);
    // The two flags are opposites, so one of print and preview is made the default and the other
    // loses the role.
    PrintButton->setDefault(l.PrintButtonDefault);
    PreviewButton->setDefault(!l.PrintButtonDefault);
}

void pltRunPrinterSetup(QWidget* owner)
{
    IprtPrinter* printer = prtGetPrinter();
    // Without a printer, or with an index of 0 or below, no dialog opens. From 1 on the index goes
    // straight into GetPrinterNames(), so it must lie within that list.
    if (!printer || printer->GetPrinterIndex() <= 0)
        return;
    QPrinter qprinter;
    qprinter.setPrinterName(QString::fromStdString(printer->GetPrinterNames()[size_t(printer->GetPrinterIndex())]));
    // Orientation 1 is landscape and other values are taken as portrait. Setting it beforehand
    // lets the dialog start from the printer's current state.
    qprinter.setPageOrientation(printer->GetOrientation() == 1 ? QPageLayout::Landscape : QPageLayout::Portrait);
    QPrintDialog dialog(&qprinter, owner);
    // Just the orientation is written back, and just on acceptance; other settings in the local
    // qprinter are not copied to the printer.
    if (PlatformDialogs().ExecModal(dialog) == QDialog::Accepted)
        printer->SetOrientation(qprinter.pageLayout().orientation() == QPageLayout::Landscape ? 1 : 0);
}

} // namespace sy
