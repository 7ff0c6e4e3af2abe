/*
 * Puts the core's messages and questions into modal boxes through PlatformDialogs(), with the
 * active window as parent and the application's display name as title. The two message methods
 * differ only in the final error flag, while Ask builds its own box and turns the button pressed
 * into a TMsgAnswer.
 */
#include "Platform/pltMessageSink.h"

#include "Platform/pltDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>

namespace sy
{

void TpltMessageSink::ShowMessage(const std::string& text)
{
    PlatformDialogs().ShowMessage(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                                  QString::fromStdString(text), false);
}

void TpltMessageSink::ShowError(const std::string& text)
{
    PlatformDialogs().ShowMessage(QApplication::activeWindow(), QApplication::applicationDisplayName(),
                                  QString::fromStdString(text), true);
}

TMsgAnswer TpltMessageSink::Ask(const std::string& text, TMsgButtons buttons)
{
    QMessageBox::StandardButtons offered = QMessageBox::Yes | QMessageBox::No;
    if (buttons != TMsgButtons::YesNo)
        offered |= QMessageBox::Cancel;
    if (buttons == TMsgButtons::YesNoCancelAll)
        offered |= QMessageBox::YesToAll;
    QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(), QString::fromStdString(text),
                    offered, QApplication::activeWindow());
    // The lookup gives null unless YesToAll was offered, so only YesNoCancelAll gets the
    // relabelled button.
    if (QAbstractButton* all = box.button(QMessageBox::YesToAll))
        all->setText(QStringLiteral("Alle"));
    box.setDefaultButton(QMessageBox::Yes);
    // The escape button must be one the box holds: a YesNo box has no Cancel, so No takes that
    // part.
    box.setEscapeButton(buttons == TMsgButtons::YesNo ? QMessageBox::No : QMessageBox::Cancel);
    switch (PlatformDialogs().ExecModal(box))
    {
    case QMessageBox::Yes:
        return maYes;
    case QMessageBox::No:
        return maNo;
    case QMessageBox::YesToAll:
        return buttons == TMsgButtons::YesNoCancelAll ? maAll : SafeAnswer(buttons);
    default:
        return SafeAnswer(buttons);
    }
}

} // namespace sy
