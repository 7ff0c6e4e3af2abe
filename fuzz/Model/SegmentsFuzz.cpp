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
// Every reader of the program, registered as the program registers them.
TspFilerHierarchy& Hierarchy()
{
    return FuzzCoreStart();
}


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

void WriteWithParts(TspWriter& writer, TObject* o)
{
    if (auto* object = dynamic_cast<TwObject*>(o))
        object->WriteTree(writer);
    else
        writer.WriteObject(o);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::unique_ptr<TObject>> objects;
    try
    {
        objects = FuzzReadOwned(std::vector<uint8_t>(data, data + size));
    }
    catch (const Exception&)
    {
        return 0;
    }
    for (auto& o : objects)
        CheckSegments(o.get());
    TspMemoryStream out(0);
    {
        TspStreamWriter writer(out, &Hierarchy());
        for (auto& o : objects)
            WriteWithParts(writer, o.get());
        writer.WriteReferenced(true);
        writer.Flush();
    }
    try
    {
        FuzzReadOwned(out.Memory()->Bytes());
    }
    catch (const Exception& e)
    {
        std::fprintf(stderr, "written stream does not read back: %s\n", e.what());
        std::abort();
    }
    return 0;
}
