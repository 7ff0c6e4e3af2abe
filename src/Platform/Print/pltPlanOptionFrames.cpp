/*
 * Shows the print options of a wall or floor plan and ties them to a logic object, fFrame, whose
 * class is chosen once in the constructor. User changes go from the widget signals to fFrame, and
 * fFrame sets the widgets through the private IprtModelOptionControls overrides. The setters raise
 * fFilling meanwhile, so the signals they cause do not return to the logic as user input. One
 * factory per plan kind makes the sheet for the print dialog.
 */
#include "Platform/Print/pltPlanOptionFrames.h"

#include "Platform/Print/pltPrintDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

namespace sy
{

namespace
{
QString FrameQString(const std::string& text)
{
    return QString::fromStdString(text);
}
} // namespace

TpltPlanOptionFrame::TpltPlanOptionFrame(bool wallPlan, QWidget* parent) : QWidget(parent)
{
    setObjectName(QString::fromUtf8(wallPlan ? prtWallPlanFrameKind : prtFloorPlanFrameKind));
    auto* layout = new QVBoxLayout(this);
    auto* label = new QLabel(QStringLiteral("&Maßstab"), this);
    layout->addWidget(label);
    ScaleEdit = new QComboBox(this);
    ScaleEdit->setObjectName(QStringLiteral("ScaleEdit"));
    ScaleEdit->setMinimumWidth(121);
    label->setBuddy(ScaleEdit);
    layout->addWidget(ScaleEdit, 0, Qt::AlignLeft);
    PrintFrameCheckBox = new QCheckBox(QStringLiteral("&Nur Inhalt des aktiven Rahmens drucken"), this);
    PrintFrameCheckBox->setObjectName(QStringLiteral("PrintFrameCheckBox"));
    layout->addWidget(PrintFrameCheckBox);
    PrintCutLengthCheckBox = new QCheckBox(QStringLiteral("&Sägemeter ausweisen"), this);
    PrintCutLengthCheckBox->setObjectName(QStringLiteral("PrintCutLengthCheckBox"));
    // A child hidden explicitly stays hidden when its parent is shown, so a floor plan's sheet
    // does not bring the box up.
    PrintCutLengthCheckBox->setVisible(wallPlan);
    layout->addWidget(PrintCutLengthCheckBox);
    layout->addStretch(1);

    // The base is private, so the conversion has to happen here inside the class; make_unique
    // could not do it from outside. The widgets above already exist when the logic receives the
    // reference.
    IprtModelOptionControls& controls = *this;
    if (wallPlan)
        fFrame = std::make_unique<TprtWallPlanOptionFrame>(controls);
    else
        fFrame = std::make_unique<TprtFloorPlanOptionFrame>(controls);

    connect(ScaleEdit, &QComboBox::currentTextChanged, this,
            [this](const QString& text)
            {
                if (!fFilling)
                    fFrame->ScaleChanged(text.toStdString());
            });
    connect(PrintFrameCheckBox, &QCheckBox::toggled, this,
            [this](bool)
            {
                if (!fFilling)
                    fFrame->PrintFrameClicked();
            });
    connect(PrintCutLengthCheckBox, &QCheckBox::toggled, this,
            [this](bool checked)
            {
                // For a floor plan the cast gives null and the signal is dropped.
                if (auto* wall = dynamic_cast<TprtWallPlanOptionFrame*>(fFrame.get()); wall && !fFilling)
                    wall->CutLengthClicked(checked);
            });
}

TpltPlanOptionFrame::~TpltPlanOptionFrame() = default;

void TpltPlanOptionFrame::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Without a layouter the widgets keep what they show.
    if (fFrame->GetLayouter())
        fFrame->ShowStored();
}

void TpltPlanOptionFrame::SetScales(const std::vector<std::string>& items, const std::string& current)
{
    fFilling = true;
    ScaleEdit->clear();
    for (const std::string& item : items)
        ScaleEdit->addItem(FrameQString(item));
    int index = ScaleEdit->findText(FrameQString(current));
    // A current scale that is not among the items is appended so that it can be selected. With
    // "1:20" and "1:50" listed and "1:33" current, findText gives -1, the text is added and index
    // becomes 2.
    if (index < 0)
    {
        ScaleEdit->addItem(FrameQString(current));
        index = ScaleEdit->count() - 1;
    }
    ScaleEdit->setCurrentIndex(index);
    fFilling = false;
}

void TpltPlanOptionFrame::SetPrintFrame(bool enabled, bool checked)
{
    fFilling = true;
    PrintFrameCheckBox->setEnabled(enabled);
    PrintFrameCheckBox->setChecked(checked);
    fFilling = false;
}

bool TpltPlanOptionFrame::IsPrintFrameChecked() const
{
    return PrintFrameCheckBox->isChecked();
}

void TpltPlanOptionFrame::SetCutLength(bool visible, bool checked)
{
    fFilling = true;
    PrintCutLengthCheckBox->setChecked(checked);
    PrintCutLengthCheckBox->setVisible(visible);
    fFilling = false;
}

void RegisterPlanOptionFrames()
{
    for (bool wall : {true, false})
        pltRegisterLayouterFrame(wall ? prtWallPlanFrameKind : prtFloorPlanFrameKind,
                                 [wall](QWidget* parent, IprtLayouterFrame*& frame) -> QWidget*
                                 {
                                     auto* sheet = new TpltPlanOptionFrame(wall, parent);
                                     // fFrame stays owned by the sheet, so this pointer ends with
                                     // it.
                                     frame = &sheet->Frame();
                                     return sheet;
                                 });
}

void UnregisterPlanOptionFrames()
{
    pltUnregisterLayouterFrame(prtWallPlanFrameKind);
    pltUnregisterLayouterFrame(prtFloorPlanFrameKind);
}

} // namespace sy
