// Feeds any bytes as a block stream to every reader of the program, then
// builds the 3D scene of every floor that came out (and of all that was
// read, as one selection would hold it), and flattens each scene into the
// buffers a viewer draws. No window, no GL. Nothing may crash, loop or
// leak; a scene holds only finite points.

#include "Model/modFloor.h"
#include "Properties/propSelection.h"
#include "Root/wObjects.h"
#include "Utils/utlAssert.h"
#include "v3d/v3dFrame.h"
#include "v3d/v3dSceneBuffers.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "../fuzzCoreStart.h"

using namespace sy;

namespace
{

void CollectFloors(TObject* object, std::vector<TFloor*>& floors, int depth)
{
    if (depth > 64)
        return;
    if (auto* floor = dynamic_cast<TFloor*>(object))
        floors.push_back(floor);
    auto* w = dynamic_cast<TwObject*>(object);
    if (TwObjectList* children = w ? w->ChildrenIfAny() : nullptr)
        for (TwObject* child : children->Items())
            CollectFloors(child, floors, depth + 1);
}

void BuildAndCheck(Tv3dViewerFrame& frame, TObject* root)
{
    try
    {
        frame.SetupScene(root, false);
    }
    catch (const Exception&)
    {
        // the system's own message; the frame is left with an empty scene
        if (frame.Scene().PolygonCount() != 0 || frame.Scene().LinesCount() != 0)
            std::abort();
        return;
    }
    const Tv3dSceneBuffers buffers = FlattenScene(frame.Scene(), frame.Library());
    for (const auto& batch : buffers.Batches)
        for (float v : batch.Vertices)
            if (!std::isfinite(v))
            {
                std::fprintf(stderr, "a scene buffer holds a point that is not finite\n");
                std::abort();
            }
    const Tv3dCamera& camera = frame.Camera();
    if (!std::isfinite(camera.Position.Z) || !(camera.DistanceToTarget() > 0))
    {
        std::fprintf(stderr, "the camera was fitted to no distance\n");
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzCoreStart();
    std::vector<std::unique_ptr<TObject>> objects;
    try
    {
        objects = FuzzReadOwned(std::vector<uint8_t>(data, data + size));
    }
    catch (const Exception&)
    {
        return 0;
    }
    Tv3dViewerFrame frame;
    frame.SetClientSize(0, 0);
    std::vector<TFloor*> floors;
    TSelectionList all;
    for (auto& o : objects)
    {
        CollectFloors(o.get(), floors, 0);
        if (dynamic_cast<TwObject*>(o.get()))
            all.Add(o.get());
    }
    for (TFloor* floor : floors)
        BuildAndCheck(frame, floor);
    BuildAndCheck(frame, &all);
    all.Clear();
    return 0;
}
