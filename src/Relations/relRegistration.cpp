#include "Relations/relRegistration.h"

#include "Persistence/spFilers.h"
#include "Relations/Connectors/relConnectionMementoes.h"
#include "Relations/WallJoints/relWallJointKinds.h"
#include "Relations/WallJoints/relWallJointPainter.h"
#include "Relations/relFinders.h"
#include "Relations/relFloorRelations.h"
#include "Relations/relAbsPositioning.h"
#include "Relations/relOptions.h"
#include "Relations/relPathConnectors.h"
#include "Relations/relReferences.h"
#include "Relations/relRules.h"
#include "Model/modSeams.h"
#include "Root/wRelations.h"
#include "Utils/utlTraceLog.h"

namespace sy
{

void RegisterRelations(TspFilerHierarchy& hierarchy)
{
    LogDebug("init relRules");
    TrelRuleLocks::Instance();
    hierarchy.RegisterReader(std::make_unique<TrelRuleReader>());
    hierarchy.RegisterWriter(std::make_unique<TrelRuleWriter>());
    TwObjectRules::Instance().Add(std::make_unique<TrelRuleCheckRule>());
    LogDebug("init relFinders");
    TrelRuleFinders::Instance();
    LogDebug("init relOptions");
    RegisterRelationOptions();
    LogDebug("init relReferences");
    TwClassFactories::Register<TrelReference>();
    RegisterReferences(hierarchy);
    LogDebug("init relPathConnectors");
    RegisterPathConnectors(hierarchy);
    LogDebug("init relAbsPositioning");
    RegisterAbsPositioning();
    LogDebug("init relWallJoints");
    RegisterWallJoints(hierarchy);
    RegisterWallJointPainters();
    RegisterFloorRelations();
    // the model asks whether two objects are tied by a satisfied rule
    TmodRelationSeams seams = modSeams::RelationSeams();
    seams.AreConnected = [](TObject& a, TObject& b) { return TrelRelations::AreRelated(&a, &b); };
    modSeams::SetRelationSeams(seams);
}

void UnregisterRelations()
{
    TmodRelationSeams seams = modSeams::RelationSeams();
    seams.AreConnected = nullptr;
    modSeams::SetRelationSeams(seams);
    UnregisterFloorRelations();
    TrelConnectionMementoTable::ReleaseInstance();
    UnregisterAbsPositioning();
    UnregisterPathConnectors();
    ReleaseRelationOptions();
    TrelRuleFinders::ReleaseInstance();
    TrelRuleLocks::ReleaseInstance();
}

} // namespace sy
