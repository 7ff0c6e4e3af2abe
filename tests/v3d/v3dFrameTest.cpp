// The frame's camera fit and mouse navigation as tables of the formulas,
// on scenes whose box is set point by point.

#include "v3d/v3dFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace sy::test
{
namespace
{

// An empty scene set up, then the box of the given points.
void FitTo(Tv3dViewerFrame& frame, std::initializer_list<Tv3dVector> points, bool orthogonal = false)
{
    // SetupScene fits the camera already, as the empty scene test below shows, but at that point
    // the box holds none of the points.
    frame.SetupScene(nullptr, orthogonal);
    for (const auto& p : points)
        frame.View()->ExtendBounds(p.X, p.Y, p.Z);
    // Fits a second time, since target, distance and scale are computed from the box and do not
    // follow it when ExtendBounds grows it.
    frame.FitCamera();
}

// In perspective the distance is (larger of width and height + depth) * 0.4, so 4 x 2 x 1 gives (4
// + 1) * 0.4 = 2 and the scale stays 1. Orthogonal views take the box's diagonal, sqrt(16 + 4 +
// 1), as distance and show their size through the scale instead.
TEST(FrameFit, TargetDistanceScaleAndLightFollowTheBox)
{
    struct TCase
    {
        const char* Name;
        // The list does not own its points. They live as long as cases only because the braces
        // initialise this member directly; a list copied out of the table would dangle after the
        // test.
        std::initializer_list<Tv3dVector> Points;
        bool Orthogonal;
        int W, H;
        Tv3dVector Target;
        // Orthogonal scale is the larger ratio of box to client size, times 1.5: at 800 x 100 the
        // height decides, max(0.005, 0.02) * 1.5 = 0.03. With no size both divisors count as 1,
        // giving 4 * 1.5. For one point an extent of 1 counts across the width; in the height it
        // would give the larger 1.5 / 600.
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
        // A new frame for each case, because a fit keeps the orbit offsets and the turn left by
        // earlier use.
        Tv3dViewerFrame frame;
        // The size must be set before the fit, which divides by it for the orthogonal scale.
        frame.SetClientSize(c.W, c.H);
        FitTo(frame, c.Points, c.Orthogonal);
        const Tv3dCamera& cam = frame.Camera();
        EXPECT_NEAR(cam.TargetPosition.X, c.Target.X, 1e-6) << c.Name;
        EXPECT_NEAR(cam.TargetPosition.Y, c.Target.Y, 1e-6) << c.Name;
        EXPECT_NEAR(cam.TargetPosition.Z, c.Target.Z, 1e-6) << c.Name;
        // Position is measured from the target, not from the scene's origin: the one point case
        // has its target at Z 3 and still expects 1 here.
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
    // This is the perspective formula for a box 2e10 wide and deep: 4e10 * 0.4. The tolerance of
    // 1e3 is tiny beside that value.
    EXPECT_NEAR(frame.Camera().Position.Z, 1.6e10, 1e3);
}

TEST(FrameFit, RefitKeepsTheOrbitOffsetsAndTheTurn)
{
    Tv3dViewerFrame frame;
    frame.SetClientSize(800, 600);
    FitTo(frame, {{0, 0, 0}, {10, 3, 10}});
    // X and Y are what orbiting changes; the second fit may recompute only Z, here (10 + 10) * 0.4
    // = 8.
    frame.Camera().Position.X = 2;
    frame.Camera().Position.Y = 3;
    frame.Camera().TargetTurnAngle = 40;
    FitTo(frame, {{0, 0, 0}, {10, 3, 10}});
    EXPECT_EQ(frame.Camera().Position.X, 2);
    EXPECT_EQ(frame.Camera().Position.Y, 3);
    EXPECT_EQ(frame.Camera().TargetTurnAngle, 40);
    EXPECT_NEAR(frame.Camera().Position.Z, (10 + 10) * 0.4, 1e-9);
}

// Regression: the 3D tab showed a selected wall at a seventh of the view in
// black outlines (a field of view of 164 degrees), and a wall running away
// from the camera from inside one of its bricks (the fit's distance is
// shorter than half its length). A fitted box is seen whole and fills a fair
// part of the view, in the tab's size and before the first layout.
TEST(FrameFit, AFittedBoxIsSeenWholeAndLarge)
{
    struct TCase
    {
        const char* Name;
        Tv3dVector Size;
        int W, H;
        // False where the formula falls short. The wall along the view gets (2.75 + 14) * 0.4 =
        // 6.7, less than its half length of 7, so the fit has to move the camera further back.
        bool KeepsDistance; // the formula's distance already sees it
    } cases[] = {
        {"wall across the view", {14, 2.75, 0.365}, 900, 650, true},
        {"wall along the view", {0.365, 2.75, 14}, 900, 650, false},
        {"short wall along the view", {0.175, 2.75, 6}, 900, 650, false},
        {"floor", {14, 2.75, 12}, 900, 650, true},
        {"one brick", {0.248, 0.249, 0.365}, 900, 650, false},
        {"tall narrow frame", {14, 2.75, 0.365}, 300, 900, false},
        {"before the first layout", {14, 2.75, 0.365}, 0, 0, true},
    };
    for (const auto& c : cases)
    {
        Tv3dViewerFrame frame;
        frame.SetClientSize(c.W, c.H);
        // The box is placed off the origin so that a fit which ignored its centre would push
        // corners out of view.
        FitTo(frame, {{1, 0, -2}, {1 + c.Size.X, c.Size.Y, -2 + c.Size.Z}});
        const Tv3dCamera& cam = frame.Camera();
        const double formula = (std::max(c.Size.X, c.Size.Y) + c.Size.Z) * 0.4;
        if (c.KeepsDistance)
            EXPECT_NEAR(cam.Position.Z, formula, 1e-6) << c.Name;
        else
            EXPECT_GT(cam.Position.Z, formula) << c.Name;
        EXPECT_EQ(frame.Light().Position.Z, cam.Position.Z) << c.Name;
        EXPECT_GT(cam.Position.Z, c.Size.Z / 2) << c.Name << ": the camera outside the box";

        // A frame without a size still needs an aspect ratio for the projection; the frame's own
        // size stays 0.
        const double w = c.W > 0 ? c.W : 919, h = c.H > 0 ? c.H : 714;
        float view[16], projection[16];
        cam.ViewMatrix(view);
        cam.ProjectionMatrix(w, h, projection);
        double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
        for (int i = 0; i < 8; ++i)
        {
            // The bits of i choose the corner: bit 0 the far X, bit 1 the far Y, bit 2 the far Z.
            // So i = 5 is the corner at maximum X, minimum Y and maximum Z.
            const double p[4] = {1 + (i & 1 ? c.Size.X : 0), i & 2 ? c.Size.Y : 0, -2 + (i & 4 ? c.Size.Z : 0), 1};
            double e[4], clip[4];
            // Both matrices are stored column by column, element r of column c at 4 * c + r. The
            // view is applied first, then the projection.
            for (int r = 0; r < 4; ++r)
                e[r] = view[r] * p[0] + view[4 + r] * p[1] + view[8 + r] * p[2] + view[12 + r] * p[3];
            for (int r = 0; r < 4; ++r)
                clip[r] = projection[r] * e[0] + projection[4 + r] * e[1] + projection[8 + r] * e[2] +
                          projection[12 + r] * e[3];
            // Must precede the division: a w of 0 has no quotient, and a negative one mirrors the
            // point so that it could pass as visible. ASSERT leaves the whole test, so later cases
            // are not run.
            ASSERT_GT(clip[3], 0) << c.Name << ": corner " << i << " behind the camera";
            const double x = clip[0] / clip[3], y = clip[1] / clip[3];
            EXPECT_LE(std::abs(x), 1.0) << c.Name << ": corner " << i << " left or right of the view";
            EXPECT_LE(std::abs(y), 1.0) << c.Name << ": corner " << i << " above or below the view";
            // The spans of x and y are gathered over all eight corners. Only the larger has to
            // exceed 0.6, so a wall seen end on passes by its height.
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
        // in normalised coordinates the view is 2 across
        EXPECT_GT(std::max(maxX - minX, maxY - minY), 2 * 0.3) << c.Name << ": too small to be seen";
    }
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
        // A marker value no case expects as a distance, so a light left alone can be told from one
        // that was set.
        frame.Light().Position.Z = 77;
        frame.MouseWheel(c.Delta);
        EXPECT_NEAR(frame.Camera().DistanceToTarget(), c.After, 1e-5) << c.Distance << " " << c.Delta;
        // A delta of 0 moves nothing yet still sets the light to the distance, 10; only the
        // refused step leaves 77.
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
    // Taken after the fit, max(8 / 800, 6 / 600) * 1.5 = 0.015, as the base for the steps below.
    const double s = frame.Camera().SceneScale;
    frame.MouseWheel(120);
    EXPECT_NEAR(frame.Camera().SceneScale, s * 1.1, 1e-12);
    frame.MouseWheel(-120);
    frame.MouseWheel(-120);
    // Down divides by 1.1 rather than multiplying by 0.9, so one step up and one down cancel: s *
    // 1.1 / 1.1 / 1.1.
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
        // Shift wins over the halves. Without it the lower half starts strictly below the middle,
        // so 300 still belongs to the upper one.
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
    // Degrees per pixel, pi / 10.
    constexpr double k = 0.3141592653589793;
    struct TCase
    {
        const char* Name;
        double CameraY; // at the press
        int DownY, MoveX, MoveY;
        // The turn is the camera's sign times the half's sign times the pixels moved left times k:
        // from 100 to 90 in the lower half with the camera above, 10 * k = 3.14 degrees. MoveY
        // equals DownY in each row, which keeps pitch out.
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
        // The press stores the height, with 0 replaced by 1 so that its sign never cancels the
        // turn. Only the sign counts: a height of 5 turns no faster than 1.
        EXPECT_EQ(frame.CameraHeight, c.CameraY == 0 ? 1 : c.CameraY) << c.Name;
        frame.MouseMove(c.MoveX, c.MoveY, false);
        EXPECT_NEAR(frame.Camera().TargetTurnAngle, c.Turn, 1e-12) << c.Name;
        // Each move becomes the starting point of the next, so turns add up from the differences.
        EXPECT_EQ(frame.LastX, c.MoveX);
    }

    // pitch: 20 pixels up raise the camera by 20 k degrees about the target
    Tv3dViewerFrame frame;
    frame.SetClientSize(800, 600);
    frame.Camera().Position = {0, 0, 10};
    frame.MouseDown(100, 200, false);
    frame.MouseMove(100, 180, false);
    // The angle is measured from the Z axis, where the camera starts: 20 * k is about 6.28
    // degrees. The unchanged distance below shows a rotation, not a lift.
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
    // Without a button the position is not recorded either; the press supplies the starting point
    // of a drag.
    EXPECT_EQ(frame.LastX, 0);
    EXPECT_EQ(frame.Cursor(), 4001);
    frame.MouseDown(300, 500, false);
    // The release picks the cursor from its own Y: 100 lies in the upper half, though the press
    // was in the lower.
    frame.MouseUp(300, 100);
    EXPECT_FALSE(frame.ButtonDown);
    EXPECT_EQ(frame.Cursor(), 4000);
    // A long move after the release, which would pitch the camera and change Z if the drag were
    // still on.
    frame.MouseMove(0, 0, false);
    EXPECT_EQ(frame.Camera().Position.Z, 10);
}

} // namespace
} // namespace sy::test
