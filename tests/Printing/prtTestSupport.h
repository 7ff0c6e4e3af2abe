#pragma once
// A page canvas on a recording device, and a look into a view manager.

#include "syDisplayObjects.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dViewManager.h"

#include <vector>

namespace sy::prtTest
{

struct TPageCanvas
{
    Tv2dRecordingCanvas Device{dkPreview, 2000, 2000};
    Tv2dCanvas Canvas{Device, dkPreview};
};

template <class T = Tv2dObject> std::vector<T*> ObjectsOf(Tv2dViewManager& vm)
{
    return test::ShownObjectsOfAllGroups<T>(vm);
}

} // namespace sy::prtTest
