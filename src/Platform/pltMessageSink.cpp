#include "Platform/pltMessageSink.h"

#include "Platform/pltDialogs.h"

#include <QApplication>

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

} // namespace sy
