/*
 * Connects the views code to the model root at start and takes it apart at the end. Start
 * registers the painter and view registries, then the option translations and colour schemas, and
 * finally creates and applies the colour options. The end withdraws all this before it destroys
 * the singletons.
 */
#include "Views/visModule.h"

#include "Options/optClusters.h"
#include "Options/optTranslation.h"
#include "Root/wRootSeams.h"
#include "Utils/utlTraceLog.h"
#include "Views/visColorOptions.h"
#include "Views/visCrayons.h"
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
    RegisterOptionTranslation("Colors", "Farben");
    RegisterOptionTranslation("Crayons", "Stifte");
    RegisterOptionTranslation("LineCrayons", "Linien");
    RegisterOptionTranslation("FillCrayons", "Füllungen");
    RegisterOptionTranslation("TextCrayons", "Schriften");
    visColors::RegisterSchemas();
    TvisColorOptions* colors = ToptAppBase::Instance().CreateCluster<TvisColorOptions>();
    TvisColorOptions::SetInstance(colors);
    colors->Apply();
}

void UnregisterViews()
{
    visCrayons::ReleaseLists();
    // the colours leave the option base: their schema maps belong to the drawing engine
    if (TvisColorOptions* colors = TvisColorOptions::Instance())
    {
        // The instance pointer is cleared first; the cluster itself dies with doomed at the end of
        // this block.
        TvisColorOptions::SetInstance(nullptr);
        std::unique_ptr<ToptCluster> doomed = colors->SetOptionBase(nullptr);
    }
    if (TvisAppViews::Exists())
    {
        // A registry that someone else has set stays in place.
        if (wRoot::ViewRegistry() == &TvisAppViews::Instance())
            wRoot::SetViewRegistry(nullptr);
        for (int i = 0; i < TvisAppViews::Instance().ViewCount(); ++i)
            TvisAppViews::Instance().GetView(i)->PainterList().Clear();
    }
    if (TvisPainterManager::Exists() && wRoot::PainterRegistry() == &TvisPainterManager::Instance())
        wRoot::SetPainterRegistry(nullptr);
    // The table's destructor calls back into the views it has entries for, so it goes before the
    // view registry.
    TvisViewTable::DestroySingleton();
    TvisViewBuilders::DestroySingleton();
    TvisAppViews::DestroySingleton();
    TvisPainterManager::DestroySingleton();
}

} // namespace sy
