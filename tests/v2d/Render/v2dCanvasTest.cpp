/*
 * Tests the canvas that sits between world coordinates and a drawing device. One half follows the
 * view: zooming, centring and dragging change the transform, and a history of saved views lets
 * PreviousView step back. The other half draws and reads the device's log. There the canvas may
 * change pen, brush or font for a call but must leave the device as it found it.
 */
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/Render/v2dVCSSet.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Utils/utlAssert.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sy
{
namespace
{

// The canvas takes the device at construction, and members are built in the order they are
// declared, so device has to stay first.
struct CanvasFixture : ::testing::Test
{
    Tv2dRecordingCanvas device;
    Tv2dCanvas canvas{device, dkScreen};
    CanvasFixture() { canvas.SetViewport({0, 0, 800, 600}); }
};

TEST_F(CanvasFixture, ConstructionUsesArialAndTheBrushAsBackground)
{
    EXPECT_EQ(device.GetFont().Name, "Arial");
    EXPECT_EQ(canvas.GetBackgroundColor(), clWhite);
    EXPECT_TRUE(canvas.IsHistoryArmed());
}

TEST_F(CanvasFixture, FirstCenterOnSavesTheViewAndPreviousViewBringsItBack)
{
    canvas.CenterOn(100, 100);
    EXPECT_EQ(canvas.GetHistory().GetCount(), 1);
    EXPECT_NE(canvas.GetTransform().OffsetX, 0);
    // PreviousView takes the view off the history, so the second call below finds it empty and
    // changes nothing.
    canvas.PreviousView();
    EXPECT_EQ(canvas.GetTransform().OffsetX, 0);
    EXPECT_EQ(canvas.GetTransform().Viewport, (Tv2dDeviceRect{0, 0, 800, 600}));
    canvas.PreviousView(); // empty: nothing
    EXPECT_EQ(canvas.GetHistory().GetCount(), 0);
}

TEST_F(CanvasFixture, ZoomFactorsBecomeWholeSteps)
{
    // A factor of 1 gives zero steps but still saves a view. Factors of 0 and below are refused
    // before anything is saved, which is why the count stays at 1.
    canvas.ZoomIn(1.0);
    EXPECT_EQ(canvas.GetHistory().GetCount(), 1);
    EXPECT_EQ(canvas.GetScale(), 1.0);
    canvas.ZoomIn(0);
    canvas.ZoomIn(-2);
    EXPECT_EQ(canvas.GetHistory().GetCount(), 1);
    canvas.ZoomIn(1.5);
    // The scale moves in whole steps of 1.005. ln 1.5 / ln 1.005 is about 81.3, so 81 steps are
    // made and the scale becomes about 1.498, not 1.5. ZoomOut makes the same 81 steps back and so
    // returns to 1.
    EXPECT_NEAR(canvas.GetScale(), std::pow(1.005, 81), 1e-9);
    EXPECT_TRUE(canvas.IsHistoryArmed());
    canvas.ZoomOut(1.5);
    EXPECT_NEAR(canvas.GetScale(), 1.0, 1e-9);
    EXPECT_EQ(canvas.GetHistory().GetCount(), 3);
}

TEST_F(CanvasFixture, DragZoomIsRelativeToTheStartView)
{
    canvas.BeginPanZoom(100, 100);
    canvas.PanZoomTo(100, 110);
    EXPECT_NEAR(canvas.GetScale(), std::pow(1.005, 10), 1e-12);
    // Each position is measured from the row where the drag began, not from the last one: row 105
    // gives 5 steps, not 10 + 5. Rows above the start give negative steps and zoom out.
    canvas.PanZoomTo(100, 105);
    EXPECT_NEAR(canvas.GetScale(), std::pow(1.005, 5), 1e-12);
    // Zero steps are ignored, so the scale stays where the last move left it and does not return
    // to 1.
    canvas.PanZoomTo(100, 100); // the start row changes nothing
    EXPECT_NEAR(canvas.GetScale(), std::pow(1.005, 5), 1e-12);
    canvas.PanZoomTo(100, 98);
    EXPECT_NEAR(canvas.GetScale(), std::pow(1.005, -2), 1e-12);
    canvas.EndPanZoom();
    EXPECT_EQ(canvas.GetPanZoomer(), nullptr);
    // The whole drag counts as one saved view, so a single step back undoes it.
    EXPECT_EQ(canvas.GetHistory().GetCount(), 1);
    canvas.PreviousView();
    EXPECT_EQ(canvas.GetScale(), 1.0);
}

TEST_F(CanvasFixture, SaveAndRestoreViewHistoryKeepsTheViews)
{
    canvas.SetScale(2);
    canvas.SaveView();
    canvas.SetScale(3);
    Tv2dTransformStack kept;
    canvas.SaveViewHistory(kept);
    // The kept stack holds the saved view and, on top, the current one. RestoreViewHistory takes
    // that top entry as its view, which leaves scale 2 for PreviousView.
    EXPECT_EQ(kept.GetCount(), 2);
    Tv2dCanvas rebuilt(device, dkScreen);
    rebuilt.RestoreViewHistory(kept);
    EXPECT_EQ(rebuilt.GetScale(), 3);
    rebuilt.PreviousView();
    EXPECT_EQ(rebuilt.GetScale(), 2);
}

TEST_F(CanvasFixture, SetTransformClearsTheHistory)
{
    canvas.SaveView();
    Tv2dTransform other;
    other.SetScale(7);
    canvas.SetTransform(other);
    // The view saved above is dropped, so stepping back cannot go behind a transform set from
    // outside.
    EXPECT_EQ(canvas.GetScale(), 7);
    EXPECT_TRUE(canvas.GetHistory().IsEmpty());
}

TEST_F(CanvasFixture, NestedOutlinesRestoreThePenColourOfBefore)
{
    canvas.SetPenColor(0x112233);
    canvas.OutlineColor = 0x0000FF;
    canvas.BeginOutline();
    // Only the outermost pair saves and restores the pen. If the inner call saved it too, it would
    // store the outline colour and the colour of before would be lost.
    canvas.BeginOutline();
    EXPECT_EQ(device.GetPen().Color, 0x0000FFu);
    canvas.EndOutline();
    EXPECT_EQ(device.GetPen().Color, 0x0000FFu);
    canvas.EndOutline();
    EXPECT_EQ(device.GetPen().Color, 0x112233u);
    // One EndOutline too many is an error by the caller and asserts.
    EXPECT_THROW(canvas.EndOutline(), EAssertionFailed);
}

TEST_F(CanvasFixture, BarsAreLinesOrFilledRectanglesInThePenColour)
{
    // With y pointing down and a scale of 1, world and device coordinates are the same, so the
    // expected points can be read directly.
    canvas.GetTransform().SetAxisDirections(1, -1);
    device.SetPen({0x0000FF, 1, psSolid, pmCopy});
    canvas.DrawHorizontalBar(10, 20, 30);
    // A pen one pixel wide draws the bar as a line to its end, 10 + 30 = 40, and back to the
    // start.
    EXPECT_EQ(device.Text(), "MoveTo (10,20)\nLineTo (10,20) (40,20)\nLineTo (40,20) (10,20)");
    device.ClearLog();
    device.SetPen({0x0000FF, 4, psSolid, pmCopy});
    canvas.DrawHorizontalBar(10, 20, 30);
    ASSERT_EQ(device.Calls().size(), 1u);
    const Tv2dRecordedCall& c = device.Calls()[0];
    EXPECT_EQ(c.Op, "Rectangle");
    // Half the pen width, 2, is added on every side: 10 - 2 = 8 and 20 - 2 = 18 here, 40 + 2 = 42
    // and 20 + 2 = 22 below. The bar is filled in the pen's colour with a border of width 1, then
    // pen and brush are put back.
    EXPECT_EQ(c.Points[0], (Tv2dDevicePoint{8, 18}));
    EXPECT_EQ(c.Points[1], (Tv2dDevicePoint{42, 22})); // 4 pixels high
    EXPECT_EQ(c.Brush.Color, 0x0000FFu);
    EXPECT_EQ(c.Pen.Width, 1);
    EXPECT_EQ(device.GetPen().Width, 4);
    EXPECT_EQ(device.GetBrush().Color, clWhite);
}

TEST_F(CanvasFixture, FillBackgroundPaintsTheViewportGrownByTheMargins)
{
    for (int i = 0; i < 4; ++i)
        canvas.SetMargin(i, 10);
    device.SetPen({0x123456, 1, psSolid, pmCopy});
    canvas.FillBackground();
    ASSERT_EQ(device.Calls().size(), 1u);
    EXPECT_EQ(device.Lines()[0], "Rectangle (-10,-10) (810,610)");
    // The border is drawn in the background colour as well; the pen's own colour would leave a
    // frame around the view.
    EXPECT_EQ(device.Calls()[0].Pen.Color, clWhite);
    EXPECT_EQ(device.GetPen().Color, 0x123456u);
}

// A canvas whose brush is not its background colour (the viewer window
// gives its canvas the button face) filled its background with the brush: a
// zoom to the extents drew the plan on grey.
TEST_F(CanvasFixture, FillBackgroundFillsWithTheBackgroundColourNotTheBrush)
{
    canvas.SetBackgroundColor(0x00FFFF);
    device.SetBrush({0xF0F0F0, bsDiagCross});
    device.SetPen({0x123456, 1, psSolid, pmCopy});
    canvas.FillBackground();
    ASSERT_EQ(device.Calls().size(), 1u);
    EXPECT_EQ(device.Calls()[0].Brush, (Tv2dDeviceBrush{0x00FFFF, bsSolid}));
    EXPECT_EQ(device.Calls()[0].Pen.Color, 0x00FFFFu);
    EXPECT_EQ(device.GetBrush(), (Tv2dDeviceBrush{0xF0F0F0, bsDiagCross}));
    EXPECT_EQ(device.GetPen().Color, 0x123456u);
}

TEST_F(CanvasFixture, FillPolygonHasNoBorderOfAnotherColour)
{
    canvas.SetBrushColor(0x00FF00);
    device.SetPen({0x0000FF, 1, psSolid, pmCopy});
    auto poly = TgeoPolygon2D::CreateRect(0, 0, 10, 10);
    canvas.DrawPolygon(*poly, true);
    const auto fills = device.CallsOf("Polygon");
    ASSERT_EQ(fills.size(), 1u);
    // The fill borrows the brush colour for its border, and the outline follows as separate lines,
    // one for each of the four edges.
    EXPECT_EQ(fills[0].Pen.Color, 0x00FF00u);
    EXPECT_EQ(fills[0].Points.size(), 4u);
    EXPECT_EQ(device.CallsOf("LineTo").size(), 4u); // outline through the line render
    EXPECT_EQ(device.GetPen().Color, 0x0000FFu);
}

TEST_F(CanvasFixture, TextsAreCutAndMeasuredInTheirFont)
{
    // A positive height is at least one pixel, while 0 means the default size: 8 * 96 / 72 =
    // 10.67, rounded to 11.
    EXPECT_EQ(canvas.TextHeightPixels(0.3), 1);
    EXPECT_EQ(canvas.TextHeightPixels(20), 20);
    EXPECT_EQ(canvas.TextHeightPixels(0), 11); // 8 points at 96 dpi
    const std::string text(300, 'x');
    const Tv2dDeviceSize size = canvas.TextExtent(text, 20, 0);
    // The text is cut to 255 characters before it is measured, each 12 pixels wide at a height of
    // 20. TextOut makes the same cut, so measured and drawn text agree.
    EXPECT_EQ(size.Width, 255 * 12);
    canvas.TextOut(text, taBaseline, 0, 0, 20, geoHalfPi);
    const auto out = device.CallsOf("TextOut");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].Text.size(), 255u);
    // The negative sign asks for the character height without the internal leading. The escapement
    // counts tenths of a degree, so a quarter turn is 900.
    EXPECT_EQ(out[0].Font.Height, -20);
    EXPECT_EQ(out[0].Font.Escapement, 900);
    EXPECT_EQ(out[0].TextAlign, uint32_t(taBaseline));
    EXPECT_EQ(device.GetFont().Height, -11); // restored
    int32_t a = 0, d = 0;
    canvas.GetAscentDescent(20, 0, a, d);
    EXPECT_EQ(a, 19);
    EXPECT_EQ(d, 5);
}

TEST_F(CanvasFixture, SelectFontTakesStyleFromTheDeviceFont)
{
    Tv2dDeviceFont f = device.GetFont();
    f.Style = fsBold | fsItalic;
    f.Color = 0xFF;
    device.SetFont(f);
    canvas.CharSet = 2;
    // Size and character set come from the canvas, style and colour from the font already on the
    // device. The bold style turns into a weight of 700. The returned font is what RestoreFont
    // needs to undo this.
    const Tv2dDeviceFont previous = canvas.SelectFont(10, 0);
    EXPECT_EQ(device.GetFont().Weight, 700);
    EXPECT_TRUE(device.GetFont().Style & fsItalic);
    EXPECT_EQ(device.GetFont().CharSet, 2);
    EXPECT_EQ(device.GetFont().Color, 0xFFu);
    canvas.RestoreFont(previous);
    EXPECT_EQ(device.GetFont(), f);
}

TEST_F(CanvasFixture, VisibleRangeAndViewportTest)
{
    canvas.SetScale(2);
    double x1, y1, x2, y2;
    canvas.GetVisibleRange(x1, y1, x2, y2);
    EXPECT_DOUBLE_EQ(x1, 0);
    EXPECT_DOUBLE_EQ(x2, 400);
    // World y points up while device y grows downwards, so the 600 rows at scale 2 cover -300 to
    // 0.
    EXPECT_DOUBLE_EQ(y1, -300);
    EXPECT_DOUBLE_EQ(y2, 0);
    EXPECT_TRUE(canvas.IntersectsViewport({800, 600, 900, 700})); // touching counts
    EXPECT_FALSE(canvas.IntersectsViewport({801, 0, 900, 10}));
}

TEST_F(CanvasFixture, ViewportAndAxesReachTheSavedViews)
{
    canvas.SaveView();
    canvas.SetViewport({0, 0, 10, 10});
    canvas.SetAxisDirections(1, -1);
    // Saved views follow a new viewport and new axes; otherwise a step back would return to the
    // old window size.
    EXPECT_EQ(canvas.GetHistory().GetItem(0)->Viewport, (Tv2dDeviceRect{0, 0, 10, 10}));
    EXPECT_EQ(canvas.GetHistory().GetItem(0)->YSign, 1);
}

TEST_F(CanvasFixture, ZoomToExtentsUsesTheMargins)
{
    canvas.SetViewport({0, 0, 1000, 500});
    for (int i = 0; i < 4; ++i)
        canvas.SetMargin(i, 10);
    canvas.SetExtents(TgeoBoundingBox2D(0, 0, 100, 50));
    canvas.ZoomToExtents();
    // The margins leave 980 by 480 pixels for 100 by 50 units, so 9.8 and 9.6 would fit and the
    // smaller one is taken. The spare width stays on the right, as the upper left corner lies
    // exactly on the margins.
    EXPECT_DOUBLE_EQ(canvas.GetScale(), 9.6);
    EXPECT_EQ(canvas.WorldToDevicePoint(0, 50), (Tv2dDevicePoint{10, 10}));
    EXPECT_EQ(canvas.GetHistory().GetCount(), 1);
}

TEST_F(CanvasFixture, AxisSymbolPointsUpOnTheScreen)
{
    canvas.DrawAxisSymbol(0, 0, 0);
    const auto lines = device.CallsOf("Polyline");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Points[3], (Tv2dDevicePoint{24, 0}));  // x arrow tip
    EXPECT_EQ(lines[1].Points[3], (Tv2dDevicePoint{0, -24})); // y arrow tip, up
    EXPECT_EQ(lines[1].Points.front(), lines[1].Points.back());
    TgeoBoundingBox2D box;
    canvas.AddAxisSymbolBounds(box, 0, 0);
    // The bounds reach 30 units at scale 1, past the arrow tip at 24.
    EXPECT_DOUBLE_EQ(box.MaxX, 30);
}

TEST_F(CanvasFixture, ZoomIndicatorRestoresThePen)
{
    const Tv2dDevicePen pen{0x123456, 3, psDash, pmXor};
    device.SetPen(pen);
    canvas.DrawZoomIndicator(10, 10, 50, 60);
    EXPECT_EQ(device.CallsOf("LineTo")[0].Pen.Color, clGray);
    // The arc starts 4 pixels to the right of the first point: 10 + 4 = 14.
    EXPECT_EQ(device.CallsOf("AngleArc")[0].Points[0], (Tv2dDevicePoint{14, 10}));
    EXPECT_EQ(device.CallsOf("LineTo").size(), 5u);
    EXPECT_EQ(device.GetPen(), pen);
}

TEST(v2dVCSSet, MapsAlongItsAxes)
{
    // The last two arguments give only a direction; their length drops out. Moving 24 along the
    // first axis gives 5 + 24 = 29 here and 7 + 24 = 31 for the downward one.
    const Tv2dVCSSet east(5, 7, 100, 0);
    EXPECT_EQ(east.Map(24, 0), (Tv2dDevicePoint{29, 7}));
    const Tv2dVCSSet south(5, 7, 0, 100);
    EXPECT_EQ(south.Map(24, 0), (Tv2dDevicePoint{5, 31}));
    // A zero vector has no direction, so every point falls on the origin instead of causing a
    // division by zero.
    const Tv2dVCSSet none(5, 7, 0, 0);
    EXPECT_EQ(none.Map(24, 3), (Tv2dDevicePoint{5, 7}));
    const Tv2dVCSSet diag(0, 0, 71, 71);                    // len 100: m = 71
    EXPECT_EQ(diag.Map(-10, 0), (Tv2dDevicePoint{-7, -7})); // truncated towards zero
}

} // namespace
} // namespace sy
