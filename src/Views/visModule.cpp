#include "Views/visModule.h"

#include "Root/wRootSeams.h"
#include "Utils/utlTraceLog.h"
#include "Views/visObjectViews.h"
#include "Views/visPainters.h"
#include "Views/visViews.h"

namespace sy
{

void RegisterViews()
{
    LogDebug("init Views");
    wRoot::SetPainterRegistry(&TvisPainterManager::Instance());
    wRoot::SetViewRegistry(&TvisAppViews::Instance());
}

void UnregisterViews()
{
    if (TvisAppViews::Exists())
    {
        if (wRoot::ViewRegistry() == &TvisAppViews::Instance())
            wRoot::SetViewRegistry(nullptr);
        for (int i = 0; i < TvisAppViews::Instance().ViewCount(); ++i)
            TvisAppViews::Instance().GetView(i)->PainterList().Clear();
    }
    if (TvisPainterManager::Exists() && wRoot::PainterRegistry() == &TvisPainterManager::Instance())
        wRoot::SetPainterRegistry(nullptr);
    TvisViewTable::DestroySingleton();
    TvisViewBuilders::DestroySingleton();
    TvisAppViews::DestroySingleton();
    TvisPainterManager::DestroySingleton();
}

} // namespace sy
