/*
 * Checks the canvas that CreateMeasuringCanvas builds: its device, its scale and the metric behind
 * its text extents. The device comes from the installed factory, or is a headless recording one
 * when there is none. The installed factory is shared state, so a test that sets one has to put
 * the previous one back.
 */
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dMeasuring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace sy;

// Without the platform, layouts measure with the deterministic metric, so
// that dump tools and tests lay out alike on every machine.
TEST(v2dMeasuring, HeadlessCanvasIsAScreenAtTheScaleWithTheFakeMetric)
{
    auto m = CreateMeasuringCanvas(2000);
    ASSERT_TRUE(m);
    EXPECT_EQ(m->Canvas().GetDeviceKind(), dkScreen);
    EXPECT_FALSE(m->Canvas().IsPrinting());
    EXPECT_EQ(m->Canvas().GetScale(), 2000);
    auto* recording = dynamic_cast<Tv2dRecordingCanvas*>(&m->Device());
    ASSERT_NE(recording, nullptr);
    EXPECT_NE(dynamic_cast<Tv2dFakeTextMetric*>(&recording->Metric()), nullptr);
    // the same text measures the same on two canvases, and wider when longer
    auto other = CreateMeasuringCanvas(2000);
    const Tv2dDeviceSize a = m->Canvas().TextExtent("12,50", 0.01, 0);
    const Tv2dDeviceSize b = other->Canvas().TextExtent("12,50", 0.01, 0);
    EXPECT_EQ(a.Width, b.Width);
    EXPECT_GT(a.Width, 0);
    EXPECT_GT(m->Canvas().TextExtent("12,505", 0.01, 0).Width, a.Width);
}

TEST(v2dMeasuring, ScalesThatAreNoScaleBecomeOne)
{
    // NaN compares false with everything, so a plain "s <= 0" check would let it through; infinity
    // passes such a check too.
    for (double s : {0.0, -5.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()})
        EXPECT_EQ(CreateMeasuringCanvas(s)->Canvas().GetScale(), 1.0) << s;
}

TEST(v2dMeasuring, TheInstalledDeviceIsUsedUntilRemoved)
{
    int made = 0;
    Tv2dDeviceCanvas* last = nullptr;
    // The lambda captures locals by reference, so it must not stay installed after this test
    // returns.
    Tv2dMeasuringDeviceFactory previous = SetMeasuringDeviceFactory([&] {
        ++made;
        auto device = std::make_unique<Tv2dRecordingCanvas>(dkScreen, 7, 7);
        last = device.get();
        return device;
    });
    auto m = CreateMeasuringCanvas(100);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(&m->Device(), last);
    // Drops the counting factory; previous still holds the one from before the test.
    SetMeasuringDeviceFactory([] { return std::unique_ptr<Tv2dDeviceCanvas>(); });
    EXPECT_TRUE(CreateMeasuringCanvas(100)) << "a factory without a device falls back to the headless one";
    SetMeasuringDeviceFactory(std::move(previous));
    CreateMeasuringCanvas(100);
    // Still 1: neither later canvas came from the counting factory.
    EXPECT_EQ(made, 1);
}
