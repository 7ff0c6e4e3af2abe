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

// the loop runs for a work (nested when a window that paints meets a step)
int gPumping = 0;

struct TPumping
{
    TPumping() { ++gPumping; }
    ~TPumping() { --gPumping; }
    TPumping(const TPumping&) = delete;
    TPumping& operator=(const TPumping&) = delete;
};

class TInputHold : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // input that reached the loop other than through the window system
        if (IsUserInput(event->type()))
            return true;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void PumpWithoutInput()
{
    TPumping pumping;
    TInputHold hold;
    struct TDone
    {
        TInputHold& Hold;
        ~TDone() { QCoreApplication::instance()->removeEventFilter(&Hold); }
    } done{hold};
    QCoreApplication::instance()->installEventFilter(&hold);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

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
    if (gPumping > 0 || ++fStepsSinceLook < StepsPerLook)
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
    // a work that shows its own progress (a file's bars) needs no busy window
    if (fProgress && !fProgress->isVisible() && !TutlLongWork::ShowsOwnProgress() &&
        Clock() - fBegan >= ShowAfter)
    {
        fProgress->SetMode(1);
        fProgress->Label1->setText(QStringLiteral("Bitte warten..."));
        fProgress->SetCaption(QStringLiteral("Fortschritt"));
        fProgress->show();
    }
    PumpWithoutInput();
    ++fPumps;
    TPumping pumping;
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

} // namespace sy
