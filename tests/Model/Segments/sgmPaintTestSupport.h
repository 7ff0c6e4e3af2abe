#pragma once
// A screen that records what painters draw: a recording canvas, a screen view
// manager on it and an empty painter list, for the segment painter tests.

#include "Views/visPainters.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dViewManager.h"

#include <memory>

namespace sy::test
{

class TRecordingScreen
{
protected:
    Tv2dRecordingCanvas device{dkScreen, 1000, 1000};
    Tv2dCanvas canvas{device, dkScreen};
    std::unique_ptr<Tv2dViewManager> vm;
    TvisPainterList list;

    // After the drawing engine is registered.
    void OpenScreen()
    {
        canvas.SetViewport({0, 0, 1000, 1000});
        vm = Tv2dViewManager::CreateForScreen(canvas);
    }
    void CloseScreen() { vm.reset(); }
};

} // namespace sy::test
