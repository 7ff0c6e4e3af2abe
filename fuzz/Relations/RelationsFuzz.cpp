// Opens any bytes as a plan file the way the viewer does (the core's start
// list, the three passes, the model attached to a document, every floor's
// relations rebuilt), then asks every rule of every floor what a user's
// selection would ask of it: its check, its tie, its pairs by every code it
// offers, its painting decisions (wall joints, reference joints and
// connectors alike; references their moved copies, mitres their cut); rebuilds each floor once more and closes
// the document. Nothing may crash, loop, leak or free twice.

#include "App/syApp.h"
#include "App/syStartModules.h"
#include "Controllers/ctrlDocuments.h"
#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Model/modFloor.h"
#include "Persistence/spFilers.h"
#include "Relations/Connectors/relConnectedPairs.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Relations/WallJoints/relWallJointKinds.h"
#include "Relations/WallJoints/relWallMitres.h"
#include "Relations/WallReferences/relWallReferences.h"
#include "Relations/relFloorRelations.h"
#include "Root/wModel.h"
#include "Utils/utlMessageSink.h"
#include "../fuzzPlanFiles.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

using namespace sy;

namespace
{

const std::string& PlanFileName()
{
    static const std::string name = []
    {
        // made before the exit hook is set, so that the hook runs before
        // their destructors and releases them after the start list
        TUpdateManager::Instance();
        TUpdateLocks::Instance();
        static auto* filers = new TspFilerHierarchy;
        static auto* start = new TStartList;
        BuildCoreStartList(*start, *filers);
        start->Register();
        std::atexit(
            []
            {
                start->Release();
                TUpdateLocks::DestroySingleton();
                TUpdateManager::DestroySingleton();
            });
        static fuzz::TQuietSink sink;
        SetMessageSink(&sink);
        return fuzz::TempPlanFileName("sy-relations-fuzz", ".SYM");
    }();
    return name;
}

void Floors(TwObject& object, std::vector<TFloor*>& floors)
{
    if (auto* floor = dynamic_cast<TFloor*>(&object))
        floors.push_back(floor);
    if (TwObjectList* children = object.ChildrenIfAny())
        for (TwObject* child : std::vector<TwObject*>(children->Items()))
            Floors(*child, floors);
}

// What the floor plan and the connected walls ask of references and mitres.
void AskReferenceOrMitre(TObject* object)
{
    if (auto* reference = dynamic_cast<TrelWallReference*>(object))
    {
        reference->GetShell();
        reference->GetInterlocks();
        reference->GetOutline("~.Floor", true);
        reference->CanJoinAtEnd(0);
        reference->CanJoinAtEnd(1);
        auto box = TgeoBoundingBox2D::CreateRect(0, 0, 1, 2.5);
        reference->MapElevationBox(*box);
    }
    if (auto* mitre = dynamic_cast<TrelWallMitre*>(object))
    {
        mitre->GetMitreLine();
        mitre->GetReferenceLine();
        mitre->GetAxisPoint();
        std::string text;
        mitre->GetDescription(text);
    }
}

void AskJoints(TFloor& floor)
{
    std::unique_ptr<TwReferenceList> children = floor.CollectChildReferences();
    for (int i = 0; i < children->GetCount(); ++i)
    {
        AskReferenceOrMitre(children->GetObject(i));
        auto* joint = dynamic_cast<TrelWallConnector*>(children->GetObject(i));
        if (!joint)
            continue;
        joint->IsSatisfied();
        joint->IsInEffect();
        joint->CreateTie();
        for (int code : joint->GetJointCodes())
            joint->CreatePair(code);
        std::string text;
        joint->GetDescription(text);
        joint->GetJointText(0, text);
        joint->GetJointText(1, text);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::RunOnPlanFile(PlanFileName(), data, size,
                          [](TModel& model)
                          {
                              std::vector<TFloor*> floors;
                              Floors(model, floors);
                              for (TFloor* floor : floors)
                              {
                                  AskJoints(*floor);
                                  if (TrelFloorRelations* relations = TrelFloorRelations::Of(floor))
                                      relations->Rebuild();
                                  AskJoints(*floor);
                              }
                          });
    return 0;
}
