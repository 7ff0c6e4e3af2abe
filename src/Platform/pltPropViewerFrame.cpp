#include "Platform/pltPropViewerFrame.h"

#include "Platform/pltPropertyView.h"
#include "Properties/propProviders.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QScrollBar>

#include <algorithm>

namespace sy
{

TPropViewerFrame::TPropViewerFrame(QWidget* parent) : QScrollArea(parent), fView(new TPropertyView)
{
    resize(193, 713);
    setMinimumWidth(50);
    setFrameShape(QFrame::NoFrame);
    setBackgroundRole(QPalette::Button);
    // the view scrolls its rows itself; the frame only scrolls sideways
    setWidgetResizable(false);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    horizontalScrollBar()->setSingleStep(29);
    setWidget(fView);
    fView->SetProvider(TPropertyProvider::Instance());
    FormResize();
}

TPropViewerFrame::~TPropViewerFrame()
{
    // the view goes with the frame; it leaves the provider first
    fView->SetProvider(nullptr);
}

TCustomPropertyProvider* TPropViewerFrame::GetProvider() const
{
    return fView ? fView->GetProvider() : nullptr;
}

void TPropViewerFrame::FormResize()
{
    if (!fView)
        return;
    const int width = std::max(MinViewWidth, viewport()->width());
    int height = viewport()->height();
    // a horizontal scroll bar takes its height from the view
    if (width > viewport()->width() && horizontalScrollBar()->isHidden())
        height -= horizontalScrollBar()->sizeHint().height();
    fView->resize(width, std::max(height, 0));
}

void TPropViewerFrame::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    FormResize();
}

void TPropViewerFrame::keyPressEvent(QKeyEvent* event)
{
    // the view's keys first
    if (fView && !fForwarding)
    {
        fForwarding = true;
        struct TReset
        {
            bool& Flag;
            ~TReset() { Flag = false; }
        } reset{fForwarding};
        QCoreApplication::sendEvent(fView, event);
        if (event->isAccepted())
            return;
    }
    QScrollArea::keyPressEvent(event);
}

} // namespace sy
