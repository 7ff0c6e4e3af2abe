// Feeds any bytes as a block stream to the readers of wall segments
// (segments, role levels, states, pairs, openings) on top of the building
// model. What a read builds is checked by the segment rule, written and read
// back, and freed. Nothing may crash, leak or be freed twice.

#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoLevels.h"
#include "Model/Segments/sgmOpenings.h"
#include "Model/Segments/sgmSegmentFilers.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/modModel.h"
#include "Model/modWall.h"
#include "Options/optClusters.h"
#include "Options/optHive.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spManagedObjects.h"
#include "Persistence/spReader.h"
#include "Persistence/spStreams.h"
#include "Persistence/spWriter.h"
#include "ProjectData/modProjectData.h"
#include "Root/wRoot.h"
#include "Utils/utlTraceLog.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "../fuzzCoreStart.h"

using namespace sy;

namespace
{
// Every segment held here or as a child of a wall held here.
void CheckSegments(TObject* o)
{
    if (auto* segment = TsgmSegment::AsSegment(o))
    {
        TsgmSegmentRule::Check(segment, nullptr);
        if (TsgmRole* role = segment->GetRole())
        {
            std::string text;
            segment->GetDescription(text);
            role->GetBoundingBox();
            segment->GetProvidedPolygon(0x30000000);
            segment->GetProvidedPolygon(0x40000001);
            if (auto* opening = dynamic_cast<TsgmOpening*>(role))
            {
                opening->GetRevealOutline(true);
                opening->GetFloorSections(true);
                opening->GetBearingSegment();
            }
        }
    }
    if (auto* wall = dynamic_cast<TwObject*>(o))
        if (TwObjectList* children = wall->ChildrenIfAny())
            for (int i = 0; i < children->GetCount(); ++i)
                CheckSegments(children->GetItem(i));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzReadExerciseWriteBack(data, size, CheckSegments, FuzzWriteTree);
    return 0;
}
