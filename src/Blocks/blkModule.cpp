/*
 * Connects the block classes to the program's registries for persistence, object creation,
 * relations, undo, options and drawing. RegisterBlocks covers the model side,
 * RegisterBlockPainters the screen side, so the model can be registered without any painters.
 * UnregisterBlocks releases three of the singletons that registration sets up.
 */
#include "Blocks/blkModule.h"

#include "Blocks/blkFloorPlans.h"
#include "Blocks/blkNameProvider.h"
#include "Blocks/blkPainters.h"
#include "Blocks/blkPolygons.h"
#include "Blocks/blkRelation.h"
#include "Blocks/blkWallSelectors.h"
#include "Blocks/grpRoleProviders.h"
#include "CmdStacks/cmdMementoes.h"
#include "Options/optTranslation.h"
#include "Persistence/spFilers.h"
#include "Root/wRelations.h"

namespace sy
{

void RegisterBlocks(TspFilerHierarchy& hierarchy)
{
    // Each of the two stored classes needs its reader, its writer and the class factory below; a
    // new stored class needs all three.
    hierarchy.RegisterReader(std::make_unique<TblockPolygonReader>());
    hierarchy.RegisterWriter(std::make_unique<TblockPolygonWriter>());
    hierarchy.RegisterReader(std::make_unique<TblockFloorPlanReader>());
    hierarchy.RegisterWriter(std::make_unique<TblockFloorPlanWriter>());
    TwClassFactories::Register<TblockPolygon>();
    TwClassFactories::Register<TblockFloorPlan>();
    TwRelationBuilders::Instance().Add(std::make_unique<TblockRelationBuilder>());
    TcmdObtainer::Instance().AddOriginator(std::make_unique<TblockOriginator>());
    RegisterOptionTranslation("BlockPolygons", "Blockpolygone");
    RegisterOptionTranslation("Defaults", "Voreinstellungen");
    RegisterOptionTranslation("Selection", "Objektauswahl");
    RegisterBlockSelectors();
    // The results of these Instance calls are dropped on purpose: the calls are made so that the
    // singletons exist from here on. With the selection settings present, BlockSelectionWidening
    // reads the user's value instead of the built-in default.
    grpRoleProviders::TgrpRoleProviders::Instance();
    TblockNameProvider::Instance();
    TblockPolygonDefaults::Instance();
    TblockSelectorSettings::Instance();
}

void RegisterBlockPainters()
{
    DefineBlockCrayons();
    TblockPolygonDepictions::Instance();
    TblockFloorPlanDepictions::Instance();
    TvisPainterManager& painters = TvisPainterManager::Instance();
    painters.RegisterPainter("~.Floor", std::make_unique<TblockPolygonPainter>());
    // Only the composite painter is registered under the Blocks path; the other three share the
    // floor's.
    painters.RegisterPainter("~.Floor.Blocks", std::make_unique<TblockCompositePainter>());
    painters.RegisterPainter("~.Floor", std::make_unique<TblockRelationPainter>());
    painters.RegisterPainter("~.Floor", std::make_unique<TblockFloorPlanPainter>());
}

void UnregisterBlocks()
{
    TblockSelectors::ReleaseInstance();
    TblockNameProvider::ReleaseInstance();
    grpRoleProviders::TgrpRoleProviders::ReleaseInstance();
}

} // namespace sy
