/*
 * Implements two windows shown during long work on the UI thread. The progress window measures
 * time from its last showing and derives the remaining time from that and the percentage. The
 * waiting window goes from one of its two start methods to Finish, with fAutoClose deciding
 * whether it closes or enables its button. Both repaint directly after changes, because the
 * working caller may not return to the event loop for a while.
 */
#include "Platform/pltProgressForms.h"

#include "Shell/syShellServices.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>

namespace sy
{

TwProgressForm::TwProgressForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("wProgressForm"));
    setWindowTitle(QStringLiteral("Fortschritt"));
    // Only differences between two readings are used, so the clock's starting point does not
    // matter. A steady clock keeps changes of the system time out of the estimate.
    Clock = []
    {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    };
    auto* layout = new QVBoxLayout(this);
    Label1 = new QLabel(QStringLiteral("Bitte warten..."), this);
    auto* row = new QHBoxLayout;
    DescriptionLabel = new QLabel(QStringLiteral("Geschätzte Restzeit:"), this);
    ETALabel = new QLabel(QStringLiteral("0:00"), this);
    row->addWidget(DescriptionLabel);
    row->addWidget(ETALabel);
    row->addStretch();
    ProgressBar = new QProgressBar(this);
    ProgressBar->setRange(0, 100);
    ProgressBar->setTextVisible(true);
    Animation = new QProgressBar(this);
    // A range from 0 to 0 makes Qt draw a busy indicator instead of a percentage.
    Animation->setRange(0, 0);
    Animation->setFixedSize(32, 32);
    Animation->setTextVisible(false);
    layout->addWidget(Label1);
    layout->addLayout(row);
    layout->addWidget(ProgressBar);
    layout->addWidget(Animation);
    // Brings the visibility of the widgets in line with the initial mode; before this call both
    // bars would show.
    SetMode(0);
}

void TwProgressForm::SetCaption(const QString& caption)
{
    // Only stored here; showEvent puts it into the window title.
    fCaption = caption;
    update();
}

void TwProgressForm::SetMessage(const QString& message)
{
    Label1->setText(message);
    // Painted at once instead of being queued, so the text shows while the caller keeps working.
    Label1->repaint();
}

void TwProgressForm::SetMode(int mode)
{
    // Stored for unknown values too; showEvent also reads it to choose the first remaining-time
    // text.
    fMode = mode;
    switch (mode)
    {
    case 0:
        DescriptionLabel->setVisible(true);
        ETALabel->setVisible(true);
        Animation->setVisible(false);
        ProgressBar->setVisible(true);
        break;
    case 1:
        DescriptionLabel->setVisible(false);
        ETALabel->setVisible(false);
        ProgressBar->setVisible(false);
        Animation->setVisible(true);
        break;
    case 2:
        DescriptionLabel->setVisible(true);
        ETALabel->setVisible(true);
        ProgressBar->setVisible(false);
        Animation->setVisible(true);
        break;
    default:
        break;
    }
}

void TwProgressForm::SetProgress(double percent)
{
    // Rounded to whole percent, by default with halves going to the even number: 2.5 gives 2 and
    // 3.5 gives 4. A call that does not change the whole percent returns early and leaves the bar
    // and the time alone, which keeps frequent calls cheap.
    const int position = static_cast<int>(std::nearbyint(percent));
    if (position == ProgressBar->value())
        return;
    ProgressBar->setValue(position);
    ProgressBar->repaint();
    // The estimate takes the unrounded percentage. Without a text the label keeps what it showed
    // before.
    if (const auto text = FormatRemainingTime(Clock() - fStart, percent))
    {
        ETALabel->setText(QString::fromStdString(*text));
        ETALabel->repaint();
    }
}

void TwProgressForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    setWindowTitle(fCaption);
    // Every showing restarts the measurement, so a window used again does not count the time of an
    // earlier run.
    fStart = Clock();
    if (fMode == 0)
        ETALabel->setText(QStringLiteral("0:00"));
    else if (fMode == 2)
        ETALabel->clear();
}

void TwProgressForm::hideEvent(QHideEvent* event)
{
    QDialog::hideEvent(event);
    // The next run starts from an empty bar. The value is also what SetProgress compares with, so
    // a leftover 100 would make it skip a first call with 100.
    ProgressBar->setValue(0);
}

TCommonProgressForm::TCommonProgressForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CommonProgressForm"));
    setWindowTitle(QApplication::applicationDisplayName());
    auto* layout = new QVBoxLayout(this);
    MessagePanel = new QWidget(this);
    auto* messageLayout = new QVBoxLayout(MessagePanel);
    WaitMessage = new QLabel(QStringLiteral("Bitte warten..."), MessagePanel);
    messageLayout->addWidget(WaitMessage);
    Animation = new QProgressBar(this);
    Animation->setRange(0, 0);
    Animation->setTextVisible(false);
    CloseButtonPanel = new QWidget(this);
    auto* buttonLayout = new QHBoxLayout(CloseButtonPanel);
    CloseButton = new QPushButton(QStringLiteral("Schließen"), CloseButtonPanel);
    buttonLayout->addStretch();
    buttonLayout->addWidget(CloseButton);
    layout->addWidget(MessagePanel);
    layout->addWidget(Animation);
    layout->addWidget(CloseButtonPanel);
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::close);
}

void TCommonProgressForm::Start(const QString& message)
{
    // The button stays disabled until Finish, so it cannot close the window while the work runs.
    CloseButton->setEnabled(false);
    WaitMessage->setText(message.isEmpty() ? QStringLiteral("Bitte warten...") : message);
    Animation->setVisible(true);
    show();
    // Paints before the caller starts its work, which may block the event loop.
    repaint();
}

void TCommonProgressForm::StartAutoClose(const QString& message)
{
    fAutoClose = true;
    CloseButtonPanel->setVisible(false);
    Start(message);
}

void TCommonProgressForm::StartWithCloseButton(const QString& message)
{
    fAutoClose = false;
    CloseButtonPanel->setVisible(true);
    Start(message);
}

void TCommonProgressForm::Finish(const QString& message)
{
    WaitMessage->setText(message.isEmpty() ? QStringLiteral("Fertig.") : message);
    Animation->setVisible(false);
    // Relies on the start method having set fAutoClose: the window either goes now, or stays with
    // the final message until the user presses the button.
    if (fAutoClose)
        close();
    else
        CloseButton->setEnabled(true);
}

void TCommonProgressForm::SetAnimation(int)
{
    Animation->setRange(0, 0);
}

} // namespace sy
