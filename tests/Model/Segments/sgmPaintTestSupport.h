#pragma once
// A screen that records what painters draw: a recording canvas, a screen view
// manager on it and an empty painter list, for the segment painter tests;
// and the check of the grips segment painters add.

#include "Views/visPainters.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dPoints.h"
#include "v2d/v2dViewManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>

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

// The painted group of a segment: a locked one has no grips; a changeable
// one the two base grips, ids 0 and 1, at the corners (x, y) of its box (with
// their pick priority where one is given).
inline void ExpectBaseGrips(Tv2dGroup* group, bool locked, const double (&corners)[2][2], double tolerance,
                            std::optional<int32_t> pickPriority = std::nullopt)
{
    ASSERT_TRUE(group);
    if (locked)
    {
        EXPECT_TRUE(group->Handles.empty());
        return;
    }
    ASSERT_EQ(group->Handles.size(), 2u);
    for (size_t i = 0; i < 2; ++i)
    {
        auto* grip = dynamic_cast<Tv2dGrip*>(group->Handles[i]->GetObject());
        ASSERT_NE(grip, nullptr);
        EXPECT_EQ(grip->GripId, static_cast<int32_t>(i));
        if (pickPriority)
        {
            EXPECT_EQ(grip->PickPriority, *pickPriority);
        }
        EXPECT_NEAR(grip->Point.X, corners[i][0], tolerance);
        EXPECT_NEAR(grip->Point.Y, corners[i][1], tolerance);
    }
}

} // namespace sy::test
