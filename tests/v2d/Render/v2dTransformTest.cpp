/*
 * Pins down the arithmetic that maps world coordinates to integer device pixels, and the bounded
 * stack that saves such views. A typical test starts from a default transform, sets the viewport,
 * axis directions or scale its numbers rest on, changes the view by a zoom, pan or centring call,
 * and then checks the scale, the offsets or a few mapped points. The stack tests push short-lived
 * transforms, so they also prove that the stack holds its own copies.
 */
#include "v2d/Render/v2dTransform.h"

#include "Geometry2D/geoBoundingBox2D.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sy
{
namespace
{

TEST(v2dTransform, NewTransformMapsYUpOnTheDevice)
{
    Tv2dTransform t;
    EXPECT_EQ(t.WorldToDevicePoint(0, 0), (Tv2dDevicePoint{0, 0}));
    EXPECT_EQ(t.WorldToDevicePoint(1, 1), (Tv2dDevicePoint{1, -1}));
}

TEST(v2dTransform, ScaleStaysPositive)
{
    // NaN needs its own case because it fails every ordered comparison: a guard written as "scale
    // <= 0" would let it through. A zero scale would collapse the mapping to one point.
    for (double bad : {0.0, -3.0, std::nan("")})
    {
        Tv2dTransform t;
        t.SetScale(bad);
        EXPECT_EQ(t.Scale, 1.0) << bad;
    }
    Tv2dTransform t;
    t.SetScale(2.5);
    EXPECT_EQ(t.Scale, 2.5);
}

TEST(v2dTransform, AxisDirectionsRoundTrip)
{
    struct Case
    {
        int x, y;
        // The x sign equals the x direction, but the y sign is its negative, since device y grows
        // downwards: y up (1) gives YSign -1. The getter has to undo that flip.
        double xs, ys;
    } cases[] = {{1, 1, 1, -1}, {1, -1, 1, 1}, {-1, 1, -1, -1}, {-1, -1, -1, 1}};
    for (const Case& c : cases)
    {
        Tv2dTransform t;
        t.SetAxisDirections(c.x, c.y);
        EXPECT_EQ(t.XSign, c.xs);
        EXPECT_EQ(t.YSign, c.ys);
        int x = 0, y = 0;
        t.GetAxisDirections(x, y);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
}

TEST(v2dTransform, WorldToDeviceRoundsHalvesToEvenAndSubtractsTheViewportOrigin)
{
    Tv2dTransform t;
    t.SetAxisDirections(1, -1); // y down
    t.SetScale(1);
    EXPECT_EQ(t.WorldToDevicePoint(2.5, 3.5), (Tv2dDevicePoint{2, 4}));
    EXPECT_EQ(t.WorldToDevicePoint(-2.5, -0.5), (Tv2dDevicePoint{-2, 0}));
    t.SetViewport({10, 20, 110, 220});
    // 2 - 10 = -8 and 4 - 20 = -16. Both origins are even, so rounding before or after the
    // subtraction gives the same result here (-7.5 also rounds to -8).
    EXPECT_EQ(t.WorldToDevicePoint(2.5, 3.5), (Tv2dDevicePoint{-8, -16}));
    // the viewport origin is not added back
    double x, y;
    t.DeviceToWorld(-8, -16, x, y);
    EXPECT_DOUBLE_EQ(x, -8);
    EXPECT_DOUBLE_EQ(y, -16);
}

TEST(v2dTransform, FarGeometryAtHighZoomDoesNotOverflow)
{
    Tv2dTransform t;
    t.SetScale(1e12);
    // The product is 1e21, far beyond int32_t, so both coordinates must be held at 2^30. The
    // negative world y ends at the positive limit because a new transform has y up.
    const Tv2dDevicePoint p = t.WorldToDevicePoint(1e9, -1e9);
    EXPECT_EQ(p.X, 1 << 30);
    EXPECT_EQ(p.Y, 1 << 30);
}

TEST(v2dTransform, RoundToDeviceRoundsHalvesToEvenAndHoldsTheLimits)
{
    constexpr int32_t limit = 1 << 30;
    // The values just beside a tie matter most: 0.49999999999999994 would become 1 if rounding
    // were done by adding 0.5 and taking the floor, and 2.5000000000000004 is no longer a tie, so
    // it goes up to 3. Converting NaN, infinity or a huge double straight to int32_t is undefined
    // behaviour, hence the fixed results for them.
    struct Case
    {
        double value;
        int32_t device;
    } cases[] = {
        {0.5, 0},
        {1.5, 2},
        {2.5, 2},
        {-0.5, 0},
        {-1.5, -2},
        {-2.5, -2},
        {0.49999999999999994, 0},
        {2.5000000000000004, 3},
        {-0.0, 0},
        {1e-300, 0},
        {1073741822.5, 1073741822},
        {1073741823.4, 1073741823},
        {1073741823.5, limit}, // rounds up to the limit itself
        {-1073741823.5, -limit},
        {1073741824.0, limit},
        {-1073741824.0, -limit},
        {1e300, limit},
        {-1e300, -limit},
        {HUGE_VAL, limit},
        {-HUGE_VAL, -limit},
        {std::nan(""), 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(v2dRoundToDevice(c.value), c.device) << c.value;
    // every quarter step of a stretch around zero rounds as nearbyint does
    for (int i = -4000; i <= 4000; ++i)
    {
        // Quarters are exact in binary, so every second odd multiple of two here is a true tie and
        // not a near miss.
        const double v = i * 0.25;
        EXPECT_EQ(v2dRoundToDevice(v), int32_t(std::nearbyint(v))) << v;
    }
}

TEST(v2dTransform, FitScaleTakesTheSmallerFactor)
{
    Tv2dTransform t;
    t.SetViewport({0, 0, 1000, 500});
    const Tv2dDeviceRect none{0, 0, 0, 0};
    // A side of zero length contributes the factor 1.0 instead of a division by zero.
    EXPECT_EQ(t.FitScale({0, 0, 0, 0}, none), 1.0);
    // The height gives 500 / 1000 = 0.5, which is below the 1.0 of the empty width.
    EXPECT_EQ(t.FitScale({0, 0, 0, 1000}, none), 0.5);
    EXPECT_EQ(t.FitScale({0, 0, 0, 100}, none), 1.0); // min(1.0, 5)
    // Margins come off both sides first: 980 / 100 = 9.8 and 480 / 50 = 9.6, so the height
    // decides.
    EXPECT_EQ(t.FitScale({0, 0, 100, 50}, {10, 10, 10, 10}), 9.6);
}

TEST(v2dTransform, ZoomToBoxFitsAndKeepsTheMargins)
{
    Tv2dTransform t;
    t.SetViewport({0, 0, 1000, 500});
    TgeoBoundingBox2D box(0, 0, 100, 50);
    t.ZoomToBox(Tv2dWorldBox::Of(box), {10, 10, 10, 10});
    EXPECT_DOUBLE_EQ(t.Scale, 9.6);
    // The box is 50 * 9.6 = 480 pixels high, so its top lies at 10 and its bottom at 490, leaving
    // the 10 pixel margins above and below.
    EXPECT_EQ(t.WorldToDevicePoint(0, 50), (Tv2dDevicePoint{10, 10}));
    EXPECT_EQ(t.WorldToDevicePoint(0, 0), (Tv2dDevicePoint{10, 490}));
}

TEST(v2dTransform, ZoomToBoxOnAViewportNoLargerThanItsMarginsKeepsTheView)
{
    // Regression: the fit scale became <= 0 and was stored, so every mapping
    // collapsed or flipped.
    Tv2dTransform t;
    // The margins use up all 20 pixels, leaving a fit size of 0. The scale and offset set next are
    // not defaults, so a reset would be noticed.
    t.SetViewport({0, 0, 20, 20});
    t.SetScale(3);
    t.SetOffsetX(7);
    t.ZoomToBox({0, 0, 100, 50}, {10, 10, 10, 10});
    EXPECT_EQ(t.Scale, 3);
    EXPECT_EQ(t.OffsetX, 7);
    // Here the remaining size is negative, 10 - 20 = -10, which must not reach the scale either.
    t.SetViewport({0, 0, 10, 10});
    t.ZoomToBox({0, 0, 100, 50}, {10, 10, 10, 10});
    EXPECT_GT(t.Scale, 0);
}

TEST(v2dTransform, ZoomToDeviceRectMakesTheRectTheView)
{
    Tv2dTransform t;
    t.SetViewport({0, 0, 1000, 500});
    t.SetAxisDirections(1, -1);
    // At scale 1 with y down, device and world coordinates coincide, so the rectangle can be read
    // as world units. Both sides give the same factor, 1000 / 100 and 500 / 50.
    t.ZoomToDeviceRect({100, 100, 200, 150}); // 10 x 10 times larger
    EXPECT_DOUBLE_EQ(t.Scale, 10);
    EXPECT_EQ(t.WorldToDevicePoint(100, 100), (Tv2dDevicePoint{0, 0}));
    EXPECT_EQ(t.WorldToDevicePoint(150, 150), (Tv2dDevicePoint{500, 500}));
}

TEST(v2dTransform, ZoomStepsMoveTheOffsetsByHalfTheWidthChange)
{
    // The step formulas are kept as they are: a step in and a step out do not
    // cancel exactly, and the view centre drifts by a fraction of a pixel.
    Tv2dTransform t;
    t.SetViewport({0, 0, 1000, 500});
    t.SetScale(2); // w = 500, h = 250 world units
    // The x offset becomes -1.25. A step out from here would add back only about 1.2376, because
    // it starts from the narrower width 500 / 1.005.
    t.ZoomInStep();
    EXPECT_DOUBLE_EQ(t.Scale, 2 * 1.005);
    EXPECT_DOUBLE_EQ(t.OffsetX, -(500 * 1.005 - 500) / 2);
    EXPECT_DOUBLE_EQ(t.OffsetY, -(250 * 1.005 - 250) / 2);
    Tv2dTransform u;
    u.SetViewport({0, 0, 1000, 500});
    u.ZoomOutStep(); // w = 1000, h = 500
    EXPECT_DOUBLE_EQ(u.Scale, 1 / 1.005);
    EXPECT_DOUBLE_EQ(u.OffsetX, (1000 - 1000 / 1.005) / 2);
    EXPECT_DOUBLE_EQ(u.OffsetY, (500 - 500 / 1.005) / 2);
}

TEST(v2dTransform, PanAndCenterOn)
{
    Tv2dTransform t;
    t.SetViewport({0, 0, 101, 51});
    t.SetScale(2);
    // Offsets are in world units, so 10 pixels at scale 2 move the view by 5.
    t.Pan(10, 0);
    EXPECT_DOUBLE_EQ(t.OffsetX, 5);
    t.Reset();
    // Reset keeps the viewport, which supplies the centre. The height is odd, and plain rounding
    // of 25.5 to even would give 26, not 25.
    t.CenterOn(0, 0); // centre (50, 25)
    EXPECT_EQ(t.WorldToDevicePoint(0, 0), (Tv2dDevicePoint{50, 25}));
}

TEST(v2dTransformStack, KeepsTwoHundredNewestFirst)
{
    Tv2dTransformStack s;
    for (int i = 0; i < 201; ++i)
    {
        Tv2dTransform t;
        t.SetOffsetX(i);
        // The pointer refers to a local that dies at the end of each pass, so the stack has to
        // copy the view.
        s.Push(&t);
    }
    EXPECT_EQ(s.GetCount(), 200);
    EXPECT_EQ(s.GetItem(0)->OffsetX, 200);
    // Index 0 is the newest, so index i holds offset 200 - i.
    EXPECT_EQ(s.GetItem(199)->OffsetX, 1); // 0 fell off
    // A null push is ignored: it neither adds an entry nor drops the oldest one.
    s.Push(nullptr);
    EXPECT_EQ(s.GetCount(), 200);
    auto top = s.Pop();
    ASSERT_TRUE(top);
    EXPECT_EQ(top->OffsetX, 200);
    EXPECT_EQ(s.GetCount(), 199);
    Tv2dTransformStack empty;
    EXPECT_EQ(empty.Pop(), nullptr);
    EXPECT_EQ(empty.GetCount(), 0);
}

TEST(v2dTransformStack, AssignCopiesDeeplyAndSettersReachEverySavedView)
{
    Tv2dTransformStack copy;
    {
        Tv2dTransformStack s;
        Tv2dTransform t;
        t.SetOffsetX(4);
        s.Push(&t);
        // Pushing an equal view again still makes a second entry.
        s.Push(&t);
        copy.Assign(s);
    }
    // The source stack is gone by now, so shared entries would be dangling.
    ASSERT_EQ(copy.GetCount(), 2);
    EXPECT_EQ(copy.GetItem(1)->OffsetX, 4);
    copy.SetViewport({1, 2, 3, 4});
    copy.SetAxisDirections(-1, -1);
    for (int i = 0; i < 2; ++i)
    {
        EXPECT_EQ(copy.GetItem(i)->Viewport, (Tv2dDeviceRect{1, 2, 3, 4}));
        EXPECT_EQ(copy.GetItem(i)->XSign, -1);
        EXPECT_EQ(copy.GetItem(i)->YSign, 1);
    }
}

} // namespace
} // namespace sy
