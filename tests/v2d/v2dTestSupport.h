#pragma once
// A screen canvas on the recording device with the engine's singletons, and
// plain owner objects for the display objects of the tests.

#include "v2d/v2dModule.h"
#include "v2d/v2dObjects.h"

#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"

#include <gtest/gtest.h>

namespace sy::test
{

class TOwner : public TObject
{
    SY_CLASS(TOwner, TObject)
};

class TOtherOwner : public TObject
{
    SY_CLASS(TOtherOwner, TObject)
};

// World and device agree: scale 1, y pointing down, viewport 1000 x 1000.
struct V2dFixture : ::testing::Test
{
    Tv2dRecordingCanvas device{dkScreen, 1000, 1000};
    Tv2dCanvas canvas{device, dkScreen};
    V2dFixture()
    {
        RegisterV2d();
        canvas.SetViewport({0, 0, 1000, 1000});
        canvas.SetAxisDirections(1, -1);
    }
    ~V2dFixture() override { UnregisterV2d(); }
};

} // namespace sy::test
