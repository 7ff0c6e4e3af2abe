/*
 * Connects the paper-space classes to the program's registries and releases the print types at the
 * end. Records and factories are kept apart from views and painters, so plan files can be read
 * without setting up any drawing. Each registry takes ownership of the objects handed to it, and
 * the painters are found later by view key and object class.
 */
#include "PaperSpace/psModule.h"

#include "PaperSpace/psBlockViews.h"
#include "PaperSpace/psFrames.h"
#include "PaperSpace/psLayouters.h"
#include "PaperSpace/psPlanPainter.h"
#include "PaperSpace/psPlanViews.h"
#include "PaperSpace/psPlans.h"
#include "PaperSpace/psSiteAxes.h"
#include "PaperSpace/psViews.h"

#include "CmdStacks/cmdMementoes.h"
#include "CmdStacks/wElementOriginator.h"
#include "Model/Figures/modHelpLines.h"
#include "Model/modViewBuilders.h"
#include "Persistence/spFilers.h"
#include "Root/wRepresentations.h"
#include "ViewContexts/syViewContexts.h"
#include "Views/visObjectViews.h"
#include "Views/visPainters.h"

namespace sy
{

void RegisterPaperSpace(TspFilerHierarchy& hierarchy)
{
    // Each record type needs its reader and its writer in the same hierarchy: without the reader
    // saved records could not be loaded, without the writer the objects could not be saved.
    hierarchy.RegisterReader(std::make_unique<TpsPlanReader>());
    hierarchy.RegisterWriter(std::make_unique<TpsPlanWriter>());
    hierarchy.RegisterReader(std::make_unique<TpsViewRefReader>());
    hierarchy.RegisterWriter(std::make_unique<TpsViewRefWriter>());
    hierarchy.RegisterReader(std::make_unique<TpsViewReader>());
    hierarchy.RegisterWriter(std::make_unique<TpsViewWriter>());
    hierarchy.RegisterReader(std::make_unique<TpsFrameReader>());
    hierarchy.RegisterWriter(std::make_unique<TpsFrameWriter>());
    hierarchy.RegisterReader(std::make_unique<TpsBlockViewRefReader>());
    hierarchy.RegisterWriter(std::make_unique<TpsBlockViewRefWriter>());
    hierarchy.RegisterReader(std::make_unique<TpsBlockViewReader>());
    hierarchy.RegisterWriter(std::make_unique<TpsBlockViewWriter>());
    hierarchy.RegisterReader(std::make_unique<TpsSiteAxisViewReader>());
    hierarchy.RegisterWriter(std::make_unique<TpsSiteAxisViewWriter>());
    // Factories let these classes be created by class alone, without the caller naming the C++
    // type.
    TwClassFactories::Register<TpsPlan>();
    TwClassFactories::Register<TpsView>();
    TwClassFactories::Register<TpsFrame>();
    TwClassFactories::Register<TpsBlockView>();
    // a new plan gets its help lines, as walls and floors do
    TwElementUpdaters::Instance().Register(TpsPlan::StaticClass(), std::make_unique<TmodHelpLinesUpdater>());
    TcmdObtainer::Instance().AddOriginator(std::make_unique<TwElementOriginator>(&TpsPlan::StaticClass()));
}

void RegisterPaperSpaceViews()
{
    // The strip is added first because the view builder below needs the index of its first image.
    const int firstImage = AddImageStrip("PAPERSPACEVIEW_BITMAP", 4);
    TsyViewContextProviders::Instance().Add(std::make_unique<TsyViewContextProvider>(TpsPlan::StaticClass()));
    TvisViewBuilders::Instance().Register(TpsPlan::StaticClass(),
                                          std::make_unique<TpsPlanViewBuilder>(firstImage));

    TvisPainterManager& painters = TvisPainterManager::Instance();
    painters.RegisterPainter(kpsPaperKey, std::make_unique<TpsViewPainter>());
    // The same painter class serves two object classes: the first instance takes its default
    // class, this one is bound to block views.
    painters.RegisterPainter(kpsPaperKey, std::make_unique<TpsViewPainter>(TpsBlockView::StaticClass()));
    // The crayons are defined before the painter that names them is registered, and likewise for
    // the plan painter below.
    DefineFrameCrayons();
    painters.RegisterPainter(kpsPaperKey, std::make_unique<TpsFramePainter>());
    // This painter and the site axis painter go under the floor key, so they draw in floor views
    // and not on the sheet.
    painters.RegisterPainter("~.Floor", std::make_unique<TpsBlockViewRefPainter>());
    DefinePlanCrayons();
    painters.RegisterPainter(kpsPaperKey, std::make_unique<TpsPlanPainter>());
    painters.RegisterPainter("~.Floor", std::make_unique<TpsSiteAxisViewPainter>());
}

void UnregisterPaperSpace()
{
    // Exists is asked because it does not create the registry, as Instance would. Pointers
    // obtained from Find or GetItem must not be used after this.
    if (TpsPrintTypes::Exists())
        TpsPrintTypes::Free();
}

} // namespace sy
