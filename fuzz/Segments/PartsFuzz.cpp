// Feeds any bytes as a block stream to the readers of segments, roles and
// states, the solid levels, slots and the prefabricated parts (lintels,
// roller shutters, bricked areas and layers, special parts), on top of the
// building model. After the read the segment rule runs, the parts are asked
// their quantities and the slots their plan outlines; then everything is
// freed. Nothing may crash, leak or be freed twice.

#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoLevels.h"
#include "Model/Segments/sgmBrickedAreas.h"
#include "Model/Segments/sgmLintels.h"
#include "Model/Segments/sgmPrefabParts.h"
#include "Model/Segments/sgmSegmentFilers.h"
#include "Model/Segments/sgmSlots.h"
#include "Model/Segments/sgmSolids.h"
#include "Model/modModel.h"
#include "Options/optClusters.h"
#include "Options/optHive.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spReader.h"
#include "Persistence/spStreams.h"
#include "ProjectData/modProjectData.h"
#include "Root/wRoot.h"

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "../fuzzCoreStart.h"

using namespace sy;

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
    for (auto& o : owned)
    {
        TsgmRole* role = nullptr;
        if (auto* segment = TsgmSegment::AsSegment(o.get()))
        {
            TsgmSegmentRule::Check(segment, nullptr);
            role = segment->GetRole();
        }
        else
            role = dynamic_cast<TsgmRole*>(o.get());
        if (auto* part = dynamic_cast<TsgmPart*>(role))
            part->GetQuantity();
        if (auto* lintel = dynamic_cast<TsgmLintel*>(role))
            GetLintelCutType(*lintel);
        if (auto* slot = dynamic_cast<TsgmSlot*>(role))
        {
            slot->GetPlanPolygon(true);
            slot->GetPolygon(0);
        }
    }
    while (!owned.empty())
        owned.pop_back();
    return 0;
}
