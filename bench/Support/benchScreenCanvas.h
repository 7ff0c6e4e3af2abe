#pragma once
// A recording screen of 1000 x 1000 pixels for the painting benchmarks, with
// the painter list of a view key: each iteration paints through a fresh
// view manager on it.

#include "Views/visPainters.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"

#include <memory>
#include <string>

namespace sy::bench
{

struct TScreenCanvas
{
    Tv2dRecordingCanvas Device{dkScreen, 1000, 1000};
    Tv2dCanvas Canvas{Device, dkScreen};
    std::unique_ptr<TvisPainterList> Painters;

    explicit TScreenCanvas(const std::string& painterKey)
    {
        Canvas.SetViewport({0, 0, 1000, 1000});
        Painters = TvisPainterManager::Instance().CreatePainterList(painterKey);
    }
};

} // namespace sy::bench
