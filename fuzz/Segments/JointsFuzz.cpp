// Feeds any bytes as a block stream to the readers of segments and bricks
// with the joint attribute kinds: element joints, brick joints, load
// attributes, cut positions and the older joint records. After the read every
// brick is asked its cut flags and joint kinds, its attributes are refreshed
// and written again; then everything is freed. Nothing may crash, leak, read
// beyond a block or be freed twice.

#include "Deprecated/wBrickJoints.h"
#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoLevels.h"
#include "Model/Segments/sgmBrickCutPositions.h"
#include "Model/Segments/sgmBrickJoints.h"
#include "Model/Segments/sgmBrickLoad.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmElementJoints.h"
#include "Model/Segments/sgmRolePages.h"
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
            if (auto* brick = dynamic_cast<TsgmBrick*>(segment->GetRole()))
                bricks.push_back(brick);
    for (TsgmBrick* brick : bricks)
    {
        brick->GetCutFlags();
        brick->GetStartJointKind();
        brick->GetEndJointKind();
        TsgmBrickAttribList& list = brick->Attributes();
        for (int i = 0; i < list.Count(); ++i)
        {
            TsgmBrickAttrib* a = list.GetItem(i);
            if (auto* e = dynamic_cast<TsgmElementJoints*>(a))
            {
                e->GetJointCaptions(0);
                e->Refresh();
            }
            else if (auto* c = dynamic_cast<TsgmBrickCutPosition*>(a))
            {
                c->GetLeftCut();
                c->GetRightCut();
            }
        }
        TspMemoryStream out;
        TspStreamWriter writer(out, &Hierarchy());
        writer.WriteObject(brick);
        writer.Flush();
    }
    while (!owned.empty())
        owned.pop_back();
    return 0;
}
