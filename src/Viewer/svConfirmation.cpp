/*
 * Puts the model's delete question in a modal message box and turns the button pressed into the
 * model's own answer value.
 */
#include "Viewer/svConfirmation.h"

#include "Platform/pltDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace sy
{

TwConfirmAnswer TsvConfirmation::AskYesNoCancelAll(const std::string& text)
{
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), QString::fromStdString(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel | QMessageBox::YesToAll,
                    QApplication::activeWindow());
    // The button exists only once the box is constructed, so its caption is replaced here.
    box.button(QMessageBox::YesToAll)->setText(QStringLiteral("Alle"));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::Cancel);
    // Whatever is not Yes, No or All counts as cancel.
    switch (PlatformDialogs().ExecModal(box))
    {
    case QMessageBox::Yes:
        return caYes;
    case QMessageBox::No:
        return caNo;
    case QMessageBox::YesToAll:
        return caAll;
    default:
        return caCancel;
    }
}

} // namespace sy
