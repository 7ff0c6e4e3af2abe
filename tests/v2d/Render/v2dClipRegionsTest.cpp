/*
 * Tests clip regions, which collect boxes and polygons as loops and combine them into the device's
 * clip on Apply. A region works between Begin and End, and these nest: the last End removes the
 * clip. A shared registry hands out the active region for a canvas, so nested users work on the
 * same one.
 */
#include "v2d/Render/v2dClipRegions.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoPolygon2D.h"

#include <gtest/gtest.h>

namespace sy
{
namespace
{

struct ClipFixture : ::testing::Test
{
    Tv2dRecordingCanvas device;
    Tv2dCanvas canvas{device, dkScreen};
    // The registry is shared by the whole process; releasing it keeps one test's regions out of
    // the next.
    void TearDown() override { Tv2dClipping::ReleaseInstance(); }
    std::string Clip()
    {
        device.ClearLog();
        // The recorder notes the clip only along with a drawing call, so a harmless move is made
        // to read it. This clears the earlier log.
        device.MoveTo(0, 0);
        return device.Calls().back().Clip;
    }
};

TEST_F(ClipFixture, FirstLoopAlwaysReplacesAndBoxesGrowByOnePixel)
{
    Tv2dClipRegion r;
    r.Begin(canvas);
    // The first loop has nothing to combine with, so its rgnAnd is replaced by a copy. World y
    // points up, so 0 to 10 becomes -10 to 0 on the device, and one pixel more on each side gives
    // -11 to 1.
    r.AddBox(TgeoBoundingBox2D(0, 0, 10, 10), rgnAnd);
    r.AddBoxXY(rgnOr, 20, 20, 30, 30);
    r.Apply();
    EXPECT_TRUE(r.Valid);
    EXPECT_EQ(Clip(), "copy rect(-1,-11,11,1);or rect(19,-31,31,-19)");
    // RemoveLast renews the device's clip at once, with no further Apply.
    r.RemoveLast();
    EXPECT_EQ(Clip(), "copy rect(-1,-11,11,1)");
    r.Reset();
    EXPECT_FALSE(r.Valid);
    EXPECT_EQ(Clip(), "none");
    r.End();
}

TEST_F(ClipFixture, FailedCombineStopsAndCallersDrawUnclipped)
{
    Tv2dClipRegion r;
    r.Begin(canvas);
    r.AddBoxXY(rgnCopy, 0, 0, 1, 1);
    device.FailClipCalls = true;
    r.Apply();
    EXPECT_FALSE(r.Valid);
    r.End();
    Tv2dClipRegion idle;
    idle.Apply(); // without a canvas
    EXPECT_FALSE(idle.Valid);
}

TEST_F(ClipFixture, BeginAndEndNest)
{
    Tv2dClipRegion r;
    r.Begin(canvas);
    r.Begin(canvas);
    r.AddBoxXY(rgnCopy, 0, 0, 1, 1);
    r.Apply();
    r.End();
    EXPECT_TRUE(device.HasClip());
    EXPECT_EQ(Tv2dClipping::Instance().First, &r);
    r.End();
    EXPECT_FALSE(device.HasClip());
    EXPECT_EQ(Tv2dClipping::Instance().First, nullptr);
}

TEST_F(ClipFixture, NestedUsersShareTheActiveRegionSafely)
{
    // Regression: the nested user got the active region without a Begin of
    // its own, and its End freed the region under the outer user.
    Tv2dClipping& c = Tv2dClipping::Instance();
    Tv2dClipRegion& outer = c.RegionFor(canvas);
    outer.AddBoxXY(rgnCopy, 0, 0, 5, 5);
    outer.Apply();
    // RegionFor counts as a Begin each time, also when it returns the region already active, so
    // each caller owes one End.
    Tv2dClipRegion& inner = c.RegionFor(canvas);
    EXPECT_EQ(&inner, &outer);
    inner.End();
    EXPECT_EQ(c.OwnedCount(), 1);
    EXPECT_TRUE(outer.IsActive());
    EXPECT_TRUE(device.HasClip());
    // The last End frees the region, so outer must not be used after it.
    outer.End();
    EXPECT_EQ(c.OwnedCount(), 0);
    EXPECT_FALSE(device.HasClip());
}

TEST_F(ClipFixture, PolygonWithBandsIsCounterClockwise)
{
    Tv2dClipRegion r;
    r.Begin(canvas);
    auto cw = TgeoPolygon2D::Create();
    for (auto [x, y] : {std::pair{0.0, 0.0}, {0.0, 10.0}, {10.0, 10.0}, {10.0, 0.0}})
        cw->AddPoint(x, y, 1e-6);
    ASSERT_TRUE(cw->IsClockwise());
    r.AddPolygonWithBands(*cw, rgnOr, 1);
    EXPECT_EQ(r.Path.Count(), 5); // the outline and one band per edge
    r.Apply();
    EXPECT_TRUE(r.Valid);
    r.End();
}

} // namespace
} // namespace sy
