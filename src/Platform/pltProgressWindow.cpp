#include "Platform/pltProgressWindow.h"

#include "Platform/pltWorkPacer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QThread>
#include <QVBoxLayout>
#include <QWindow>

namespace sy
{

TpltProgressWindow::TpltProgressWindow(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("ReaderProgress"));
    setWindowTitle(QStringLiteral("SYM-Datei wird geöffnet:"));
    setModal(false);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    auto* layout = new QVBoxLayout(this);
    CurrentLabel = new QLabel(this);
    CurrentBar = new QProgressBar(this);
    OverallLabel = new QLabel(this);
    OverallBar = new QProgressBar(this);
    layout->addWidget(CurrentLabel);
    layout->addWidget(CurrentBar);
    layout->addWidget(OverallLabel);
    layout->addWidget(OverallBar);
    setMinimumWidth(360);
}

TpltProgressWindow::~TpltProgressWindow()
{
    Uninstall();
}

void TpltProgressWindow::Install()
{
    TspProgressForm::SetView(this);
}

void TpltProgressWindow::Uninstall()
{
    if (TspProgressForm::View() == this)
        TspProgressForm::SetView(nullptr);
}

void TpltProgressWindow::WaitUntilOnScreen()
{
    // The read goes on as soon as this returns and lets the loop run only at
    // its next step: a window not yet mapped would stay blank until then.
    QElapsedTimer waited;
    waited.start();
    while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < 500)
    {
        PumpWithoutInput();
        QThread::msleep(1);
    }
}

void TpltProgressWindow::ProgressChanged(const TspProgressForm& form)
{
    setWindowTitle(QString::fromStdString(form.Caption));
    CurrentLabel->setText(QString::fromStdString(form.CurrentLabel));
    OverallLabel->setText(QString::fromStdString(form.OverallLabel));
    CurrentBar->setRange(0, form.CurrentMax);
    CurrentBar->setValue(form.CurrentBar);
    OverallBar->setRange(0, form.OverallMax);
    OverallBar->setValue(form.OverallBar);
    if (form.Visible && !isVisible())
    {
        show();
        WaitUntilOnScreen();
    }
    else if (!form.Visible && isVisible())
    {
        const QRect was = frameGeometry();
        hide();
        // What lay under the form is painted again at once: the work after
        // the read (the first view) keeps the loop from running for seconds
        // on a large file, and the form's picture stayed there meanwhile.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != this && w->isVisible() && w->frameGeometry().intersects(was))
                w->repaint();
        PumpWithoutInput();
    }
    if (isVisible())
    {
        repaint();
        // paint, but take no input while the file is read
        PumpWithoutInput();
    }
}

} // namespace sy
