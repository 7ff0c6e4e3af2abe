// The frame's camera fit and mouse navigation as tables of the formulas,
// on scenes whose box is set point by point.

#include "v3d/v3dFrame.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sy::test
{
namespace
{

// An empty scene set up, then the box of the given points.
void FitTo(Tv3dViewerFrame& frame, std::initializer_list<Tv3dVector> points, bool orthogonal = false)
{
    frame.SetupScene(nullptr, orthogonal);
    for (const auto& p : points)
        frame.View()->ExtendBounds(p.X, p.Y, p.Z);
    frame.FitCamera();
}

TEST(FrameFit, TargetDistanceScaleAndLightFollowTheBox)
{
    struct TCase
    {
        const char* Name;
        std::initializer_list<Tv3dVector> Points;
        bool Orthogonal;
        int W, H;
        Tv3dVector Target;
        double Distance, Scale;
    } cases[] = {
        {"perspective", {{0, 0, 0}, {4, 2, 1}}, false, 800, 600, {2, 1, 0.5}, (4 + 1) * 0.4, 1},
        {"tall", {{0, 0, 0}, {1, 5, 2}}, false, 800, 600, {0.5, 2.5, 1}, (5 + 2) * 0.4, 1},
        {"orthogonal", {{0, 0, 0}, {4, 2, 1}}, true, 800, 100, {2, 1, 0.5}, std::sqrt(21.0),
         std::max(4.0 / 800, 2.0 / 100) * 1.5},
        // before the first layout the frame has no size: no division by 0
        {"orthogonal, no size", {{0, 0, 0}, {4, 2, 1}}, true, 0, 0, {2, 1, 0.5}, std::sqrt(21.0), 4 * 1.5},
        // a box of one point: distance 1, which the wheel may divide by
        {"one point", {{1, 2, 3}}, false, 800, 600, {1, 2, 3}, 1, 1},
        {"one point, orthogonal", {{1, 2, 3}}, true, 800, 600, {1, 2, 3}, 1, 1.5 / 800},
    };
    for (const auto& c : cases)
    {
        Tv3dViewerFrame frame;
        frame.SetClientSize(c.W, c.H);
        FitTo(frame, c.Points, c.Orthogonal);
        const Tv3dCamera& cam = frame.Camera();
        EXPECT_NEAR(cam.TargetPosition.X, c.Target.X, 1e-6) << c.Name;
        EXPECT_NEAR(cam.TargetPosition.Y, c.Target.Y, 1e-6) << c.Name;
        EXPECT_NEAR(cam.TargetPosition.Z, c.Target.Z, 1e-6) << c.Name;
        EXPECT_NEAR(cam.Position.Z, c.Distance, 1e-6) << c.Name;
        EXPECT_NEAR(cam.SceneScale, c.Scale, 1e-9) << c.Name;
        EXPECT_EQ(frame.Light().Position.Z, cam.Position.Z) << c.Name;
        EXPECT_EQ(cam.Style, c.Orthogonal ? Tv3dCameraStyle::Orthogonal : Tv3dCameraStyle::Perspective) << c.Name;
        EXPECT_EQ(cam.DepthOfView, 500) << c.Name << ": \"DepthOfView\" of the 3D depiction";
    }
}

TEST(FrameFit, EmptySceneLooksAtTheOriginFromAfar)
{
    Tv3dViewerFrame frame;
    frame.SetupScene(nullptr, false);
    EXPECT_EQ(frame.Scene().PolygonCount(), 0);
    EXPECT_EQ(frame.Camera().TargetPosition.X, 0);
    EXPECT_EQ(frame.Camera().TargetPosition.Y, 0);
    EXPECT_EQ(frame.Camera().TargetPosition.Z, 0);
    EXPECT_NEAR(frame.Camera().Position.Z, 1.6e10, 1e3);
}

TEST(FrameFit, RefitKeepsTheOrbitOffsetsAndTheTurn)
{
    Tv3dViewerFrame frame;
    frame.SetClientSize(800, 600);
    FitTo(frame, {{0, 0, 0}, {10, 3, 10}});
    frame.Camera().Position.X = 2;
    frame.Camera().Position.Y = 3;
    frame.Camera().TargetTurnAngle = 40;
    FitTo(frame, {{0, 0, 0}, {10, 3, 10}});
    EXPECT_EQ(frame.Camera().Position.X, 2);
    EXPECT_EQ(frame.Camera().Position.Y, 3);
    EXPECT_EQ(frame.Camera().TargetTurnAngle, 40);
    EXPECT_NEAR(frame.Camera().Position.Z, (10 + 10) * 0.4, 1e-9);
}

TEST(FrameWheel, PerspectiveStepsHalfAUnitAndStopsShortOfTheTarget)
{
    struct TCase
    {
        double Distance;
        int Delta;
        double After;
    } cases[] = {
        {10, 120, 9.5}, {10, -120, 10.5}, {10, 0, 10},
        // 1.5 - 0.5 = 1.0 < 1.1: refused
        {1.5, 120, 1.5}, {2.0, 120, 1.5}, {1.5, -120, 2.0},
    };
    for (const auto& c : cases)
    {
        Tv3dViewerFrame frame;
        frame.Camera().Position = {0, 0, c.Distance};
        frame.Light().Position.Z = 77;
        frame.MouseWheel(c.Delta);
        EXPECT_NEAR(frame.Camera().DistanceToTarget(), c.After, 1e-5) << c.Distance << " " << c.Delta;
        if (c.Delta == 0 || c.After != c.Distance) // a step taken sets the light
            EXPECT_NEAR(frame.Light().Position.Z, c.After, 1e-5);
        else
            EXPECT_EQ(frame.Light().Position.Z, 77);
    }
}

TEST(FrameWheel, OrthogonalScalesByATenth)
{
    Tv3dViewerFrame frame;
    frame.SetClientSize(800, 600);
    FitTo(frame, {{0, 0, 0}, {8, 6, 1}}, true);
    const double s = frame.Camera().SceneScale;
    frame.MouseWheel(120);
    EXPECT_NEAR(frame.Camera().SceneScale, s * 1.1, 1e-12);
    frame.MouseWheel(-120);
    frame.MouseWheel(-120);
    EXPECT_NEAR(frame.Camera().SceneScale, s / 1.1, 1e-12);
    frame.MouseWheel(0);
    EXPECT_NEAR(frame.Camera().SceneScale, s / 1.1, 1e-12);
}

TEST(FrameCursor, HandWithShiftArrowsByHalf)
{
    struct TCase
    {
        bool Shift;
        int Y;
        int Cursor;
    } cases[] = {{true, 10, 7}, {true, 500, 7}, {false, 301, 4001}, {false, 300, 4000}, {false, 0, 4000}};
    for (const auto& c : cases)
    {
        Tv3dViewerFrame frame;
        frame.SetClientSize(800, 601); // 601 div 2 = 300
        frame.UpdateCursor(c.Shift, c.Y);
        EXPECT_EQ(frame.Cursor(), c.Cursor) << c.Shift << " " << c.Y;
    }
}

TEST(FrameOrbit, PitchAndTurnFollowThePointer)
{
    constexpr double k = 0.3141592653589793;
    struct TCase
    {
        const char* Name;
        double CameraY; // at the press
        int DownY, MoveX, MoveY;
        double Turn;
    } cases[] = {
        {"lower half, camera above", 5, 400, 90, 400, 1 * 1 * 10 * k},
        {"upper half, camera above", 5, 100, 90, 100, -1 * 10 * k},
        {"lower half, camera below", -5, 400, 90, 400, -1 * 10 * k},
        {"middle line turns nothing", 5, 300, 90, 300, 0},
        {"camera at height 0 counts as above", 0, 400, 90, 400, 10 * k},
    };
    for (const auto& c : cases)
    {
        Tv3dViewerFrame frame;
        frame.SetClientSize(800, 600);
        frame.Camera().Position = {0, c.CameraY, 10};
        frame.MouseDown(100, c.DownY, false);
        EXPECT_EQ(frame.CameraHeight, c.CameraY == 0 ? 1 : c.CameraY) << c.Name;
        frame.MouseMove(c.MoveX, c.MoveY, false);
        EXPECT_NEAR(frame.Camera().TargetTurnAngle, c.Turn, 1e-12) << c.Name;
        EXPECT_EQ(frame.LastX, c.MoveX);
    }

    // pitch: 20 pixels up raise the camera by 20 k degrees about the target
    Tv3dViewerFrame frame;
    frame.SetClientSize(800, 600);
    frame.Camera().Position = {0, 0, 10};
    frame.MouseDown(100, 200, false);
    frame.MouseMove(100, 180, false);
    EXPECT_NEAR(std::atan2(frame.Camera().Position.Y, frame.Camera().Position.Z) * 180 / M_PI, 20 * k, 1e-9);
    EXPECT_NEAR(frame.Camera().DistanceToTarget(), 10, 1e-9);
}

TEST(FramePan, ShiftDuringTheDragPansATenthPerPixel)
{
    Tv3dViewerFrame frame;
    frame.SetClientSize(800, 600);
    frame.Camera().TargetPosition = {0, 0, 0};
    frame.Camera().Position = {0, 0, 10};
    frame.MouseDown(100, 100, false); // pressed without Shift
    frame.MouseMove(100, 120, true);  // the move's Shift state decides
    // the camera looks along -z: pointer down moves the target along -z by 2
    EXPECT_NEAR(frame.Camera().TargetPosition.Z, -2, 1e-9);
    EXPECT_NEAR(frame.Camera().TargetPosition.X, 0, 1e-9);
    EXPECT_EQ(frame.Camera().TargetTurnAngle, 0) << "no orbit while panning";
    EXPECT_EQ(frame.Cursor(), 7);
}

TEST(FrameMouse, MovesWithoutAButtonOnlySetTheCursor)
{
    Tv3dViewerFrame frame;
    frame.SetClientSize(800, 600);
    frame.Camera().Position = {0, 0, 10};
    frame.MouseMove(300, 500, false);
    EXPECT_EQ(frame.LastX, 0);
    EXPECT_EQ(frame.Cursor(), 4001);
    frame.MouseDown(300, 500, false);
    frame.MouseUp(300, 100);
    EXPECT_FALSE(frame.ButtonDown);
    EXPECT_EQ(frame.Cursor(), 4000);
    frame.MouseMove(0, 0, false);
    EXPECT_EQ(frame.Camera().Position.Z, 10);
}

} // namespace
} // namespace sy::test
