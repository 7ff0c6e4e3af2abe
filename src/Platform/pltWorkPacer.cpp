#include "Platform/pltWorkPacer.h"

#include "Platform/pltProgressForms.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QProgressBar>

#include <chrono>

namespace sy
{

namespace
{

bool IsUserInput(QEvent::Type type)
{
    switch (type)
    {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
        return true;
    default:
        return false;
    }
}

} // namespace

TpltWorkPacer::TpltWorkPacer(TwProgressForm* progress) : fProgress(progress)
{
    Clock = []
    {
        using namespace std::chrono;
        return duration<double>(steady_clock::now().time_since_epoch()).count();
    };
}

TpltWorkPacer::~TpltWorkPacer()
{
    Uninstall();
}

void TpltWorkPacer::Install()
{
    SetWorkPacer(this);
}

void TpltWorkPacer::Uninstall()
{
    if (WorkPacer() == this)
        SetWorkPacer(nullptr);
}

void TpltWorkPacer::BeginWork()
{
    fBegan = fLastPump = Clock();
    fPumps = 0;
    fStepsSinceLook = 0;
}

void TpltWorkPacer::Step()
{
    if (fPumping || ++fStepsSinceLook < StepsPerLook)
        return;
    fStepsSinceLook = 0;
    const double now = Clock();
    if (now - fLastPump < Period)
        return;
    Pump();
    fLastPump = Clock();
}

void TpltWorkPacer::Pump()
{
    fPumping = true;
    struct TDone
    {
        TpltWorkPacer& Pacer;
        ~TDone()
        {
            QCoreApplication::instance()->removeEventFilter(&Pacer);
            Pacer.fPumping = false;
        }
    } done{*this};
    if (fProgress && !fProgress->isVisible() && Clock() - fBegan >= ShowAfter)
    {
        fProgress->SetMode(1);
        fProgress->Label1->setText(QStringLiteral("Bitte warten..."));
        fProgress->SetCaption(QStringLiteral("Fortschritt"));
        fProgress->show();
    }
    QCoreApplication::instance()->installEventFilter(this);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    ++fPumps;
    if (OnPump)
        OnPump();
}

void TpltWorkPacer::EndWork() noexcept
{
    try
    {
        if (fProgress && fProgress->isVisible())
        {
            const QRect was = fProgress->frameGeometry();
            fProgress->hide();
            // the form's picture goes at once: the work that follows may keep
            // the loop from running for a while
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w != fProgress && w->isVisible() && w->frameGeometry().intersects(was))
                    w->repaint();
        }
    }
    catch (...)
    {
        // the work is over whatever the windows did
    }
}

bool TpltWorkPacer::eventFilter(QObject* watched, QEvent* event)
{
    // input that reached the loop other than through the window system
    if (fPumping && IsUserInput(event->type()))
        return true;
    return QObject::eventFilter(watched, event);
}

} // namespace sy
