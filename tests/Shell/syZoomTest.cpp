/*
 * Checks MouseWheelZoom against an in-memory view that does the coordinate arithmetic itself and
 * counts the save, arm and redraw calls. The cases cover the scale reached with the cursor's world
 * point held still, the refusal outside the paint box, and an exception thrown midway.
 */
#include "Shell/syZoom.h"

#include <gtest/gtest.h>

using namespace sy;

namespace
{

// world = origin + device / scale, y growing downwards in device and upwards
// in the world when the y direction is -1
struct FakeView : IsyZoomView
{
    double Scale = 1;
    double OX = 0, OY = 0;
    int AX = 1, AY = -1;
    int Saved = 0, Armed = 0, Redrawn = 0;
    void SaveView() override { ++Saved; }
    void ArmViewHistory() override { ++Armed; }
    TZoomPoint DeviceToWorld(double x, double y) const override
    {
        return {OX + AX * x / Scale, OY + AY * y / Scale};
    }
    void GetAxisDirections(int& x, int& y) const override
    {
        x = AX;
        y = AY;
    }
    double GetScale() const override { return Scale; }
    void SetScale(double s) override { Scale = s; }
    void Translate(double dx, double dy) override
    {
        // The shift is in world units along the device axes: a positive dx moves the origin back,
        // so a fixed world point lands dx * Scale further along in device x.
        OX -= dx * AX;
        OY -= dy * AY;
    }
    void InvalidateAndRedraw() override { ++Redrawn; }
    void ZoomToExtents(const TZoomRect&) override {}
};

} // namespace

TEST(syZoom, WheelZoomKeepsThePointUnderTheCursor)
{
    const TZoomRect box{10, 20, 410, 320};
    struct Case
    {
        int Delta;
        double Factor;
        double Scale;
    };
    // From scale 2, a zero factor still zooms by 1.2, a negative factor reverses the direction,
    // and a zero delta keeps the scale yet counts as handled.
    const Case cases[] = {
        {120, 2.0, 4.0}, {-120, 2.0, 1.0}, {120, 0.0, 2.4}, {0, 2.0, 2.0}, {120, -2.0, 1.0}};
    for (const auto& c : cases)
    {
        FakeView v;
        v.Scale = 2;
        v.OX = 100;
        v.OY = 50;
        // Device coordinates are relative to the box corner: (120, 200) gives world (160, -50).
        const TZoomPoint before = v.DeviceToWorld(130 - 10, 220 - 20);
        ASSERT_TRUE(MouseWheelZoom(v, box, 130, 220, c.Delta, c.Factor));
        EXPECT_NEAR(v.Scale, c.Scale, 1e-12) << c.Delta << " " << c.Factor;
        const TZoomPoint after = v.DeviceToWorld(130 - 10, 220 - 20);
        EXPECT_NEAR(after.X, before.X, 1e-9);
        EXPECT_NEAR(after.Y, before.Y, 1e-9);
        EXPECT_EQ(v.Saved, 1);
        EXPECT_EQ(v.Armed, 1);
        EXPECT_EQ(v.Redrawn, 1);
    }
}

TEST(syZoom, CursorOutsideThePaintBoxDoesNotZoom)
{
    const TZoomRect box{10, 20, 410, 320};
    // Each point lies one unit beyond a different edge.
    for (auto p : {std::pair{9, 100}, std::pair{411, 100}, std::pair{100, 19}, std::pair{100, 321}})
    {
        FakeView v;
        EXPECT_FALSE(MouseWheelZoom(v, box, p.first, p.second, 120, 2.0));
        EXPECT_EQ(v.Scale, 1);
        EXPECT_EQ(v.Saved, 0);
        EXPECT_EQ(v.Redrawn, 0);
    }
}

TEST(syZoom, HistoryIsReArmedWhenTheViewFails)
{
    struct Failing : FakeView
    {
        void SetScale(double) override { throw std::runtime_error("canvas"); }
    } v;
    EXPECT_THROW(MouseWheelZoom(v, TZoomRect{0, 0, 100, 100}, 5, 5, 120, 2.0), std::runtime_error);
    // Arming must happen even when the exception leaves MouseWheelZoom.
    EXPECT_EQ(v.Armed, 1);
}
