// Feeds any bytes as a block stream to the readers of segments, roles and
// states, the solid levels, layers, bricks, brick attributes and combinations, on
// top of the building model. After the read the bricks are asked their cut
// flags, relinked and their combinations left; then everything is freed.
// Nothing may crash, leak or be freed twice.

#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoLevels.h"
#include "Model/Segments/sgmBrickCombinations.h"
#include "Model/Segments/sgmBrickCuts.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmLayers.h"
#include "Model/Segments/sgmSegmentFilers.h"
#include "Model/modModel.h"
#include "Options/optClusters.h"
#include "Options/optHive.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spReader.h"
#include "Persistence/spStreams.h"
#include "Persistence/spWriter.h"
#include "ProjectData/modProjectData.h"
#include "Root/wRoot.h"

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
} // namespace

namespace
{
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::vector<std::unique_ptr<TObject>> owned;
    try
    {
        owned = FuzzReadOwned(std::vector<uint8_t>(data, data + size));
    }
    catch (const Exception&)
    {
        return 0; // the reader has freed what it made
    }
    std::vector<TsgmBrick*> bricks;
    for (auto& o : owned)
        if (auto* segment = TsgmSegment::AsSegment(o.get()))
        {
            TsgmSegmentRule::Check(segment, nullptr);
            if (auto* brick = dynamic_cast<TsgmBrick*>(segment->GetRole()))
                bricks.push_back(brick);
            if (auto* layer = dynamic_cast<TsgmLayer*>(segment->GetRole()))
                layer->GetKind();
        }
    for (TsgmBrick* brick : bricks)
    {
        brick->GetCutFlags();
        brick->IsRotated();
        brick->GetQuantity();
        if (TsgmBrickCombination* combination = brick->GetCombination())
        {
            combination->HasStrayMember();
            combination->Sort();
        }
        brick->UpdateLinks();
    }
    // what was read is written (every object a brick names goes with it)
    // and must read back
    TspMemoryStream out(0);
    {
        TspStreamWriter writer(out, &Hierarchy());
        for (auto& o : owned)
        {
            if (auto* object = dynamic_cast<TwObject*>(o.get()))
                object->WriteTree(writer);
            else
                writer.WriteObject(o.get());
        }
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
    // every brick leaves its combination; the last one frees it
    for (TsgmBrick* brick : bricks)
        brick->LeaveCombination();
    // combinations, attributes and roles nobody took go with the rest; a
    // segment frees its role, a combination its own links
    while (!owned.empty())
        owned.pop_back();
    return 0;
}
