/*
 * Shows objects as a check list with three buttons and passes the user's ticks and clicks to the
 * selection logic, fFrame. The logic in turn fills and reads the list through the private
 * IprtCheckList overrides, so calls run in both directions. fFilling tells the two apart: while it
 * is set, a changed item is the program's doing and is not reported back.
 */
#include "Platform/Print/pltObjectSelection.h"

#include "Platform/Print/pltPrintDialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace sy
{

// The logic gets a reference to this object before ObjectCheckList exists, so its list calls work
// only once the body below has created the list.
TpltObjectSelection::TpltObjectSelection(QWidget* parent) : QWidget(parent), fFrame(*this)
{
    setObjectName(QStringLiteral("prtObjectSelection"));
    auto* layout = new QHBoxLayout(this);
    ObjectCheckList = new QListWidget(this);
    ObjectCheckList->setObjectName(QStringLiteral("ObjectCheckList"));
    layout->addWidget(ObjectCheckList, 1);
    auto* buttons = new QVBoxLayout;
    ButtonSelect = new QPushButton(QStringLiteral("Alle auswählen"), this);
    ButtonDeselect = new QPushButton(QStringLiteral("Alle abwählen"), this);
    ButtonSelectMarked = new QPushButton(QStringLiteral("Markierte Objekte"), this);
    for (QPushButton* b : {ButtonSelect, ButtonDeselect, ButtonSelectMarked})
        buttons->addWidget(b);
    buttons->addStretch(1);
    layout->addLayout(buttons);

    connect(ObjectCheckList, &QListWidget::itemChanged, this,
            [this](QListWidgetItem*)
            {
                if (!fFilling)
                    fFrame.CheckListClicked();
            });
    connect(ButtonSelect, &QPushButton::clicked, this, [this] { fFrame.SelectAll(); });
    connect(ButtonDeselect, &QPushButton::clicked, this, [this] { fFrame.DeselectAll(); });
    connect(ButtonSelectMarked, &QPushButton::clicked, this, [this] { fFrame.SelectMarked(); });
}

void TpltObjectSelection::Clear()
{
    fFilling = true;
    ObjectCheckList->clear();
    fFilling = false;
}

void TpltObjectSelection::Add(const std::string& text, bool checked)
{
    // The item joins the list in its constructor, so the flags and check state set next emit
    // itemChanged; without fFilling, CheckListClicked would run for an entry still being added.
    fFilling = true;
    auto* item = new QListWidgetItem(QString::fromStdString(text), ObjectCheckList);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    fFilling = false;
}

int TpltObjectSelection::Count() const
{
    return ObjectCheckList->count();
}

bool TpltObjectSelection::IsChecked(int index) const
{
    // item() gives null for an index outside the list, which counts as not checked.
    QListWidgetItem* item = ObjectCheckList->item(index);
    return item && item->checkState() == Qt::Checked;
}

void RegisterObjectSelectionFrame()
{
    pltRegisterLayouterFrame("prtObjectSelection",
                             [](QWidget* parent, IprtLayouterFrame*& frame) -> QWidget*
                             {
                                 auto* sheet = new TpltObjectSelection(parent);
                                 // The frame is a member of the sheet and dies with it.
                                 frame = &sheet->Frame();
                                 return sheet;
                             });
}

void UnregisterObjectSelectionFrame()
{
    pltUnregisterLayouterFrame("prtObjectSelection");
}

} // namespace sy
