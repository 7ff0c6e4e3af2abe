/*
 * Brings the relations up and takes them down again. Starting creates the rule lock and the
 * finders, enters the filers of each kind of relation in the hierarchy and last hands the model
 * four callbacks, through which it reaches rules and mitres. Ending withdraws the callbacks first
 * and then releases the rest, with the finders and the lock at the very end.
 */
#include "Relations/relRegistration.h"

#include "Model/modSeams.h"
#include "Persistence/spFilers.h"
#include "Relations/Connectors/relConnectionMementoes.h"
#include "Relations/Connectors/relShellConnectors.h"
#include "Relations/WallJoints/relWallJointKinds.h"
#include "Relations/WallJoints/relWallJointPainter.h"
#include "Relations/WallJoints/relWallMitres.h"
#include "Relations/WallReferences/relRefConnectors.h"
#include "Relations/WallReferences/relWallRefJoints.h"
#include "Relations/WallReferences/relWallReferencePainters.h"
#include "Relations/WallReferences/relWallReferences.h"
#include "Relations/relAbsPositioning.h"
#include "Relations/relFinders.h"
#include "Relations/relFloorRelations.h"
#include "Relations/relOptions.h"
#include "Relations/relPathConnectors.h"
#include "Relations/relReferences.h"
#include "Relations/relRules.h"
#include "Root/wRelations.h"
#include "Utils/utlTraceLog.h"

namespace sy
{

void RegisterRelations(TspFilerHierarchy& hierarchy)
{
    LogDebug("init relRules");
    // Called for its side effect: the constructor enters the lock in TUpdateLocks, but only if
    // that exists by now, and it does not try again later.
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
    LogDebug("init relWallReferences");
    RegisterWallReferences(hierarchy);
    RegisterWallReferencePainters();
    LogDebug("init relWallMitres");
    RegisterWallMitres(hierarchy);
    LogDebug("init relWallRefJoints");
    RegisterWallRefJoints(hierarchy);
    LogDebug("init relRefConnectors");
    RegisterRefConnectors(hierarchy);
    LogDebug("init relShellConnectors");
    RegisterShellConnectors();
    // the model asks whether two objects are tied by a satisfied rule
    TmodRelationSeams seams = modSeams::RelationSeams();
    seams.AreConnected = [](TObject& a, TObject& b) { return TrelRelations::AreRelated(&a, &b); };
    seams.WallReferenceCount = [](TwObject& floor, TObject& wall) { return CountWallReferences(floor, wall); };
    // the flag the model passes is the mitre's delivery priority
    seams.SetWallMitre = [](TwObject& floor, TObject& object, const TgeoLine2D& line, bool left, int flag, double)
    {
        // An object that is no TwObject gets no mitre and the model is not told. The last
        // argument, a double, is ignored.
        auto* shellObject = dynamic_cast<TwObject*>(&object);
        if (!shellObject)
            return;
        if (left)
            SetLeftWallMitre(floor, *shellObject, line, flag);
        else
            SetRightWallMitre(floor, *shellObject, line, flag);
    };
    seams.MirrorWallMitres = [](TwObject&, TObject& wall) { MirrorMitres(wall); };
    // The changes above went into a local copy, so the model sees the callbacks only from here on,
    // all four together. Seams not set here keep the values they had.
    modSeams::SetRelationSeams(seams);
}

void UnregisterRelations()
{
    // The callbacks go before anything is released, so that the model cannot call through them
    // into relations already half taken down.
    TmodRelationSeams seams = modSeams::RelationSeams();
    seams.AreConnected = nullptr;
    seams.WallReferenceCount = nullptr;
    seams.SetWallMitre = nullptr;
    seams.MirrorWallMitres = nullptr;
    modSeams::SetRelationSeams(seams);
    TrelShellConnectors::ReleaseInstance();
    UnregisterWallReferencePainters();
    UnregisterWallReferences();
    UnregisterFloorRelations();
    TrelConnectionMementoTable::ReleaseInstance();
    UnregisterAbsPositioning();
    UnregisterPathConnectors();
    ReleaseRelationOptions();
    TrelRuleFinders::ReleaseInstance();
    // Last, since the lock is what rules subscribe to. A rule inserted after this would create a
    // new lock, because SubscribeToObjects asks for it through Instance; the rule's destructor
    // uses InstanceIfAny and creates none.
    TrelRuleLocks::ReleaseInstance();
}

} // namespace sy
