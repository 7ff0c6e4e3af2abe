// Feeds any bytes as a block stream to the readers of the building model
// (viewer files, sites, floors, walls and their states, layers and
// attributes, 2D shells) with the model core, the
// project data and the geometry records beside them. Nothing may crash, leak
// or be freed twice; whatever a read builds must be written and read back.

#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoLevels.h"
#include "Model/modModel.h"
#include "Model/modWall.h"
#include "Model/modViewerFile.h"
#include "Model/modWallLayers.h"
#include "Options/optClusters.h"
#include "Options/optHive.h"
#include "Persistence/spAdoption.h"
#include "Persistence/spManagedObjects.h"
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
void WriteWithParts(TspWriter& writer, TObject* o)
{
    if (auto* wall = dynamic_cast<TWall*>(o))
        wall->WriteTree(writer);
    else if (auto* file = dynamic_cast<TViewerFile*>(o))
        file->WriteTree(writer);
    else
        writer.WriteObject(o);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // What was read must hold up to the wall's own work.
    auto exercise = [](TObject* o)
    {
        if (auto* wall = dynamic_cast<TWall*>(o))
        {
            wall->Regenerate();
            wall->GetOutlinePolygon(0x80000001);
            wall->GetStaircaseLevel(0.75, 0.0, 1.0);
        }
    };
    FuzzReadExerciseWriteBack(data, size, exercise, WriteWithParts);
    return 0;
}
