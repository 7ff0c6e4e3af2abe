#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/Render/v2dTextDrawing.h"

#include "Geometry2D/geoCircle2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Utils/utlAssert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace sy
{
namespace
{

// A screen canvas at scale 1 with y pointing down, so world and device agree.
struct RenderFixture : ::testing::Test
{
    Tv2dRecordingCanvas device;
    Tv2dTransform t;
    RenderFixture() { t.SetAxisDirections(1, -1); }
    void Pen(int width, uint8_t style) { device.SetPen({clBlack, width, style, pmCopy}); }
    // The x extents of the drawn LineTo pieces.
    std::vector<std::pair<int, int>> Pieces() const
    {
        std::vector<std::pair<int, int>> out;
        for (const auto& c : device.CallsOf("LineTo"))
            out.push_back({c.Points[0].X, c.Points[1].X});
        return out;
    }
};

TEST_F(RenderFixture, SolidWidePenDrawsOneLine)
{
    Pen(3, psSolid);
    Tv2dLineRender r(dkScreen);
    r.DrawLine(TgeoLine2D(-1, 0, 0, 100, 0), device, t);
    EXPECT_EQ(device.Text(), "MoveTo (0,0)\nLineTo (0,0) (100,0)");
}

TEST_F(RenderFixture, WideDashedPenIsDashedInSoftwareWithFourTimesItsWidth)
{
    Pen(3, psDash);
    Tv2dLineRender r(dkScreen);
    r.DrawLine(TgeoLine2D(-1, 0, 0, 60, 0), device, t);
    const std::vector<std::pair<int, int>> expected{{0, 12}, {24, 36}, {48, 60}};
    EXPECT_EQ(Pieces(), expected);
    // drawn solid, and the dashed pen is back afterwards
    for (const auto& c : device.CallsOf("LineTo"))
        EXPECT_EQ(c.Pen.Style, psSolid);
    EXPECT_EQ(device.GetPen().Style, psDash);
}

TEST_F(RenderFixture, ThinDashedPenIsLeftToTheDevice)
{
    Pen(1, psDash);
    Tv2dLineRender r(dkScreen);
    r.DrawLine(TgeoLine2D(-1, 0, 0, 60, 0), device, t);
    ASSERT_EQ(Pieces().size(), 1u);
    EXPECT_EQ(device.CallsOf("LineTo")[0].Pen.Style, psDash);
}

TEST_F(RenderFixture, PatternDashDotDotRepeatsAndTheLastPieceStopsAtTheEnd)
{
    Pen(2, psSolid);
    Tv2dLineRender r(dkScreen);
    r.SetPattern("- . .");
    r.SetDashPixels(10);
    r.DrawLine(TgeoLine2D(-1, 0, 0, 75, 0), device, t);
    // dash 10, gap 10, dot 2, gap 10, dot 2, then the next dash at once
    const std::vector<std::pair<int, int>> expected{{0, 10},  {20, 22}, {32, 34}, {34, 44},
                                                    {54, 56}, {66, 68}, {68, 75}};
    EXPECT_EQ(Pieces(), expected);
}

TEST_F(RenderFixture, DashingWithoutAdvanceTerminates)
{
    // Regression: a dash length of 0, or dots with a pen of width 0, never
    // advanced the loop.
    struct Case
    {
        int width;
        std::string pattern;
        double dashLength;
    } cases[] = {{0, ".", 0}, {0, "- ", 0}, {0, "-", 1e-300}, {4, " ", 0}};
    for (const Case& c : cases)
    {
        device.ClearLog();
        Pen(c.width, psSolid);
        Tv2dLineRender r(dkScreen);
        r.SetPattern(c.pattern);
        r.SetDashLength(c.dashLength);
        r.DrawLine(TgeoLine2D(-1, 0, 0, 50, 0), device, t);
        EXPECT_LE(device.Calls().size(), 102u) << c.pattern;
    }
}

TEST_F(RenderFixture, HugeLineAtTinyDashesIsDrawnPlain)
{
    Pen(3, psDash);
    Tv2dLineRender r(dkScreen);
    r.DrawLine(TgeoLine2D(-1, 0, 0, 1e9, 0), device, t);
    EXPECT_EQ(Pieces().size(), 1u);
}

TEST_F(RenderFixture, PrinterDashesEvenWhenTheScreenWouldNot)
{
    Tv2dRasterizerSettings::Instance().SoftwareLineDashes = false;
    Pen(3, psDash);
    Tv2dLineRender screen(dkScreen);
    screen.DrawLine(TgeoLine2D(-1, 0, 0, 60, 0), device, t);
    ASSERT_EQ(Pieces().size(), 1u);
    EXPECT_EQ(device.CallsOf("LineTo")[0].Pen.Width, 1); // one pixel with the pen's style
    EXPECT_EQ(device.GetPen().Width, 3);
    device.ClearLog();
    Tv2dLineRender printer(dkPrinter);
    printer.DrawLine(TgeoLine2D(-1, 0, 0, 60, 0), device, t);
    EXPECT_EQ(Pieces().size(), 3u);
    Tv2dRasterizerSettings::Instance().SoftwareLineDashes = true;
}

TEST_F(RenderFixture, DashedCircleAlternatesDashAndGapOfTheSameAngle)
{
    Pen(2, psSolid);
    Tv2dCircleRender r(dkScreen);
    r.SetPattern("- ");
    r.SetDashLength(geoPi * 100 / 8); // an eighth of the half circumference
    r.DrawCircle(TgeoCircle2D(0, 0, 100), device, t);
    const auto arcs = device.CallsOf("AngleArc");
    ASSERT_EQ(arcs.size(), 8u);
    for (size_t i = 0; i < arcs.size(); ++i)
    {
        EXPECT_NEAR(arcs[i].Values[2], 22500, 1) << i; // sweep 22.5 degrees
        EXPECT_EQ(arcs[i].Pen.Style, psInsideFrame);
    }
    EXPECT_NEAR(std::abs(arcs[1].Values[1] - arcs[0].Values[1]), 45000, 1); // y down: backwards
    EXPECT_EQ(device.GetPen().Style, psSolid);
}

TEST_F(RenderFixture, DashedArcNeverPassesItsEnd)
{
    Pen(2, psSolid);
    Tv2dCircleRender r(dkPrinter);
    r.SetPattern("-.");
    r.SetDashLength(0.15 * 100);
    TgeoArc2D arc;
    arc.Set(0, 0, 100, 0.5, 1.0);
    r.DrawArc(arc, device, t);
    const auto arcs = device.CallsOf("AngleArc");
    ASSERT_FALSE(arcs.empty());
    for (const auto& a : arcs)
    {
        // y down: the arc runs from -e; start + sweep must stay within [-1.0, -0.5] rad
        const double start = a.Values[1] / 1000.0, sweep = a.Values[2] / 1000.0;
        EXPECT_GE(start, (-1.0 / geoPi + 2) * 180 - 0.01);
        EXPECT_LE(start + sweep, (-0.5 / geoPi + 2) * 180 + 0.01);
    }
}

TEST_F(RenderFixture, ArcSegmentStartsAtItsFirstPointOnTheScreen)
{
    Tv2dTransform screen; // y up
    Pen(1, psSolid);
    Tv2dCircleRender r(dkScreen);
    TgeoArc2D arc;
    arc.Set(0, 0, 10, 0, geoHalfPi);
    device.MoveTo(7, 7);
    r.DrawArc(arc, device, screen);
    EXPECT_EQ(device.Text(), "MoveTo (7,7)\nMoveTo (10,0)\nAngleArc (10,0) (0,0) [10,0,90000]\nMoveTo (7,7)");
}

TEST(v2dTextLayout, AnchorsAndOriginOnTheScreen)
{
    Tv2dRecordingCanvas device;
    Tv2dTransform t; // screen, scale 1
    Tv2dTextRender r(dkScreen);
    r.Layout(device, t, 10, 20, "abcd", 1, 2, 20, 0, 1);
    // fake metric, em 20: W = 4 * 12, H = 24, D = 5, A = 19
    const TgeoPoint2D& cm = r.Metric.At(1, 1);
    EXPECT_DOUBLE_EQ(cm.X, 10);
    EXPECT_DOUBLE_EQ(cm.Y, 20);
    EXPECT_DOUBLE_EQ(r.Metric.Origin.X, 10 - 24);
    EXPECT_DOUBLE_EQ(r.Metric.Origin.Y, 20 - (12 - 5));
    EXPECT_DOUBLE_EQ(r.Metric.GetWidth(), 48);
    EXPECT_DOUBLE_EQ(r.Metric.GetHeight(), 24);
    EXPECT_EQ(r.Metric.GetPoint(3, 0), nullptr);
    EXPECT_EQ(r.Metric.GetPoint(0, 4), nullptr);
    EXPECT_TRUE(r.Metric.ContainsPoint(10, 20));
    EXPECT_FALSE(r.Metric.ContainsPoint(40, 20));
    r.Draw();
    const auto out = device.CallsOf("TextOut");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].Points[0], (Tv2dDevicePoint{-14, -13}));
    EXPECT_EQ(out[0].TextAlign, uint32_t(taBaseline));
    EXPECT_EQ(out[0].Font.Height, -20);
}

TEST(v2dTextLayout, RotatedAndOnPaper)
{
    Tv2dRecordingCanvas device;
    Tv2dTransform t;
    Tv2dTextRender r(dkScreen);
    r.Layout(device, t, 0, 0, "ab", 0, 0, 10, geoHalfPi, 1); // left bottom anchor, 90 degrees
    EXPECT_NEAR(r.Metric.At(2, 3).X, 0, 1e-12);              // right end straight up
    EXPECT_NEAR(r.Metric.At(2, 3).Y, r.Metric.GetWidth(), 1e-12);
    r.Draw();
    EXPECT_EQ(device.CallsOf("TextOut")[0].Font.Escapement, 900);
    // y down: the rows run from the top downwards, the grid turns the other way
    t.SetAxisDirections(1, -1);
    r.Layout(device, t, 0, 0, "ab", 0, 3, 10, 0, 1); // left top
    EXPECT_DOUBLE_EQ(r.Metric.At(0, 0).Y, 0);
    EXPECT_GT(r.Metric.At(0, 3).Y, 0);
}

// Laying out in a given font gives the layout of that font set on the
// canvas, and the canvas keeps its own font; the font given may be the
// canvas's own.
TEST(v2dTextLayout, LayoutInAGivenFontLeavesTheCanvasFont)
{
    Tv2dTransform t;
    Tv2dDeviceFont bold;
    bold.Name = "Courier";
    bold.Weight = 700;
    bold.PixelsPerInch = 72;
    Tv2dDeviceFont plain; // a height of 0: the size of the font itself
    plain.Height = -30;
    for (const Tv2dDeviceFont& given : {bold, plain})
        for (double height : {0.0, 20.0})
        {
            SCOPED_TRACE(given.Name + " " + std::to_string(height));
            Tv2dRecordingCanvas expectedDevice;
            expectedDevice.SetFont(given);
            Tv2dTextRender expected(dkScreen);
            expected.Layout(expectedDevice, t, 10, 20, "abcd", 2, 1, height, 0.3, 1);

            Tv2dRecordingCanvas device;
            Tv2dDeviceFont own;
            own.Name = "Times";
            own.Height = -50;
            device.SetFont(own);
            Tv2dTextRender r(dkScreen);
            r.LayoutIn(given, device, t, 10, 20, "abcd", 2, 1, height, 0.3, 1);
            EXPECT_EQ(device.GetFont(), own);
            EXPECT_EQ(r.FontHeight, expected.FontHeight);
            for (int col = 0; col < 3; ++col)
                for (int row = 0; row < 4; ++row)
                {
                    EXPECT_EQ(r.Metric.At(col, row).X, expected.Metric.At(col, row).X) << col << "," << row;
                    EXPECT_EQ(r.Metric.At(col, row).Y, expected.Metric.At(col, row).Y) << col << "," << row;
                }
            // the canvas's own font given by reference
            r.LayoutIn(device.GetFont(), device, t, 10, 20, "abcd", 2, 1, height, 0.3, 1);
            Tv2dTextRender byOwn(dkScreen);
            byOwn.Layout(device, t, 10, 20, "abcd", 2, 1, height, 0.3, 1);
            EXPECT_EQ(r.FontHeight, byOwn.FontHeight);
            EXPECT_EQ(r.Metric.At(2, 3).X, byOwn.Metric.At(2, 3).X);
            EXPECT_EQ(device.GetFont(), own);
        }
}

// Drawing at once draws what laying out and then drawing the laid-out
// text draws: the same point, font, alignment and text, for every anchor
// cell, turn and axis direction, on screens and paper; the canvas keeps its
// font and alignment, and a disabled render draws nothing.
TEST(v2dTextLayout, DrawingAtOnceDrawsWhatLayoutAndDrawDo)
{
    Tv2dDeviceFont base;
    base.Name = "Courier";
    base.Height = -17;
    base.Color = 0x00AA00;
    std::string longText(300, 'x');
    for (int kind : {dkScreen, dkPrinter})
        for (int yDir : {1, -1})
            for (double angle : {0.0, 0.7, -2.9})
                for (int h = 0; h < 3; ++h)
                    for (int v = 0; v < 4; ++v)
                        for (const char* text : {"Wand", "", longText.c_str()})
                        {
                            SCOPED_TRACE("kind " + std::to_string(kind) + " y " + std::to_string(yDir) +
                                         " angle " + std::to_string(angle) + " cell " + std::to_string(h) +
                                         "," + std::to_string(v) + " text of " +
                                         std::to_string(std::strlen(text)));
                            Tv2dTransform t;
                            t.SetScale(37.5);
                            t.SetAxisDirections(1, yDir);
                            t.OffsetX = 3.25;
                            Tv2dRecordingCanvas laid(kind), once(kind);
                            for (Tv2dRecordingCanvas* d : {&laid, &once})
                            {
                                d->SetFont(base);
                                d->SetTextAlign(taRight | taBottom);
                            }
                            Tv2dTextRender a(kind), b(kind);
                            a.Layout(laid, t, 1.5, -2.25, text, h, v, 0.4, angle, 1);
                            a.Draw();
                            v2dDrawTextAt(b, once, t, 1.5, -2.25, text, h, v, 0.4, angle, 1);
                            EXPECT_EQ(once.Text(true), laid.Text(true));
                            ASSERT_EQ(once.Calls().size(), laid.Calls().size());
                            for (size_t i = 0; i < once.Calls().size(); ++i)
                            {
                                EXPECT_EQ(once.Calls()[i].Points, laid.Calls()[i].Points);
                                EXPECT_EQ(once.Calls()[i].Font, laid.Calls()[i].Font);
                                EXPECT_EQ(once.Calls()[i].Text, laid.Calls()[i].Text);
                            }
                            EXPECT_EQ(once.GetFont(), base);
                            EXPECT_EQ(once.GetTextAlign(), uint32_t(taRight | taBottom));
                            EXPECT_FALSE(b.LaidOut);
                        }
    Tv2dRecordingCanvas device;
    Tv2dTextRender off(dkScreen);
    off.Enabled = false;
    v2dDrawTextAt(off, device, Tv2dTransform(), 0, 0, "ab", 0, 0, 10, 0, 1);
    EXPECT_TRUE(device.Calls().empty());
}

// A render keeps the grids of its last layouts on its own device and moves
// them for the next text whose shape has the same inputs. After a first
// text, laid out and drawn, each case changes one input (or none) and lays
// out and draws the text at another anchor: it must lie, and be drawn,
// where a render that keeps nothing puts it, and the device keeps its font.
// A device other than the own one is measured.
TEST(v2dTextLayout, AKeptGridServesOnlyATextOfTheSameShape)
{
    struct TSpec
    {
        std::string Text = "Raum";
        int32_t Weight = 0;
        int32_t FontHeight = -12; // the canvas font's, the size a height of 0 takes
        double Height = 0.4;
        double Angle = 0.3;
        int Horizontal = 1, Vertical = 2;
        double Scale = 20;
        int XDir = 1, YDir = -1;
    };
    const TSpec base;
    TSpec unsized = base;
    unsized.Height = 0;
    auto with = [](TSpec s, auto change)
    {
        change(s);
        return s;
    };
    const struct
    {
        const char* Name;
        TSpec First, Then;
    } cases[] = {
        {"moved only", base, base},
        {"another text", base, with(base, [](TSpec& s) { s.Text = "Raume"; })},
        {"bold", base, with(base, [](TSpec& s) { s.Weight = 700; })},
        {"height", base, with(base, [](TSpec& s) { s.Height = 0.6; })},
        {"font size", unsized, with(unsized, [](TSpec& s) { s.FontHeight = -20; })},
        {"turn", base, with(base, [](TSpec& s) { s.Angle = 0.5; })},
        {"column", base, with(base, [](TSpec& s) { s.Horizontal = 2; })},
        {"row", base, with(base, [](TSpec& s) { s.Vertical = 0; })},
        {"scale", unsized, with(unsized, [](TSpec& s) { s.Scale = 30; })},
        {"x axis", base, with(base, [](TSpec& s) { s.XDir = -1; })},
        {"y axis", base, with(base, [](TSpec& s) { s.YDir = 1; })},
    };
    // laid out, or drawn at once
    auto layOut = [](Tv2dTextRender& r, Tv2dRecordingCanvas& device, const TSpec& s, double x, double y,
                     bool draw = false)
    {
        Tv2dDeviceFont font;
        font.Weight = s.Weight;
        font.Height = s.FontHeight;
        device.SetFont(font);
        Tv2dTransform t;
        t.SetScale(s.Scale);
        t.SetAxisDirections(s.XDir, s.YDir);
        if (draw)
            v2dDrawTextAt(r, device, t, x, y, s.Text, s.Horizontal, s.Vertical, s.Height, s.Angle, 1);
        else
            r.Layout(device, t, x, y, s.Text, s.Horizontal, s.Vertical, s.Height, s.Angle, 1);
        EXPECT_EQ(device.GetFont(), font);
    };
    // the point, text and font of the last text drawn
    auto lastDrawn = [](const Tv2dRecordingCanvas& device)
    {
        const auto calls = device.CallsOf("TextOut");
        return calls.empty() ? std::string("nothing")
                             : calls.back().Text + " at " + std::to_string(calls.back().Points.at(0).X) +
                                   "," + std::to_string(calls.back().Points.at(0).Y) + " height " +
                                   std::to_string(calls.back().Font.Height) + " escapement " +
                                   std::to_string(calls.back().Font.Escapement);
    };
    auto expectSameGrid = [](const Tv2dTextRender& r, const Tv2dTextRender& expected)
    {
        EXPECT_EQ(r.FontHeight, expected.FontHeight);
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 4; ++row)
            {
                EXPECT_EQ(r.Metric.At(col, row).X, expected.Metric.At(col, row).X) << col << "," << row;
                EXPECT_EQ(r.Metric.At(col, row).Y, expected.Metric.At(col, row).Y) << col << "," << row;
            }
        EXPECT_EQ(r.Metric.Origin.X, expected.Metric.Origin.X);
        EXPECT_EQ(r.Metric.Origin.Y, expected.Metric.Origin.Y);
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        Tv2dRecordingCanvas device, freshDevice;
        Tv2dTextRender kept(dkScreen), fresh(dkScreen);
        kept.OwnDevice = &device;
        layOut(kept, device, c.First, 1.5, 2.5);
        layOut(kept, device, c.First, 3.5, 0.5, true);
        layOut(kept, device, c.Then, -7.25, 4.125);
        layOut(fresh, freshDevice, c.Then, -7.25, 4.125);
        expectSameGrid(kept, fresh);
        layOut(kept, device, c.Then, 2.75, -1.5, true);
        layOut(fresh, freshDevice, c.Then, 2.75, -1.5, true);
        EXPECT_EQ(lastDrawn(device), lastDrawn(freshDevice));
    }

    // the same text on another device, which measures wider
    struct TWideMetric : Tv2dFakeTextMetric
    {
        Tv2dDeviceSize TextExtent(const Tv2dDeviceFont& font, std::string_view text) override
        {
            Tv2dDeviceSize s = Tv2dFakeTextMetric::TextExtent(font, text);
            s.Width *= 2;
            return s;
        }
    };
    Tv2dRecordingCanvas own, other(dkScreen, 1000, 1000, std::make_shared<TWideMetric>()),
        freshOther(dkScreen, 1000, 1000, std::make_shared<TWideMetric>());
    Tv2dTextRender kept(dkScreen), fresh(dkScreen);
    kept.OwnDevice = &own;
    layOut(kept, own, base, 0, 0);
    layOut(kept, other, base, 0, 0);
    layOut(fresh, freshOther, base, 0, 0);
    expectSameGrid(kept, fresh);

    // a canvas's render belongs to the canvas's device
    Tv2dRecordingCanvas device;
    Tv2dCanvas canvas(device, dkScreen);
    EXPECT_EQ(canvas.GetTextRender().OwnDevice, &device);
}

// A view's labels were measured again at every redraw (each on a bitmap
// canvas of its own): canvases of one measurer share what they measured.
TEST(v2dTextLayout, ASharedGridServesOnlyTheSameMeasurerAndShape)
{
    struct TMeasured : Tv2dRecordingCanvas
    {
        uint64_t Measurer;
        int Measures = 0;
        TMeasured(uint64_t measurer, std::shared_ptr<Iv2dTextMetric> metric = nullptr)
            : Tv2dRecordingCanvas(dkScreen, 1000, 1000, std::move(metric)), Measurer(measurer)
        {
        }
        uint64_t TextMeasurer() const override { return Measurer; }
        Tv2dDeviceSize TextExtent(std::string_view text) override
        {
            ++Measures;
            return Tv2dRecordingCanvas::TextExtent(text);
        }
    };
    struct TWideMetric : Tv2dFakeTextMetric
    {
        Tv2dDeviceSize TextExtent(const Tv2dDeviceFont& font, std::string_view text) override
        {
            Tv2dDeviceSize s = Tv2dFakeTextMetric::TextExtent(font, text);
            s.Width *= 2;
            return s;
        }
    };
    auto layOut = [](Tv2dRecordingCanvas& device, const std::string& text, int32_t weight, double scale,
                     double angle, int yDir, double x)
    {
        Tv2dTextRender r(dkScreen);
        r.OwnDevice = &device; // a render of the canvas's own, made afresh as a redraw makes it
        Tv2dDeviceFont font;
        font.Weight = weight;
        device.SetFont(font);
        Tv2dTransform t;
        t.SetScale(scale);
        t.SetAxisDirections(1, yDir);
        r.Layout(device, t, x, 2.5, text, 1, 2, 0.4, angle, 1);
        std::vector<double> grid;
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 4; ++row)
                grid.insert(grid.end(), {r.Metric.At(col, row).X - x, r.Metric.At(col, row).Y});
        return grid;
    };
    const struct
    {
        const char* Name;
        std::string Text;
        int32_t Weight;
        double Scale, Angle;
        int YDir;
        bool Served;
    } cases[] = {
        {"the same shape, moved", "W17", 0, 20, 0.3, -1, true},
        {"another text", "W18", 0, 20, 0.3, -1, false},
        {"bold", "W17", 700, 20, 0.3, -1, false},
        {"scale", "W17", 0, 30, 0.3, -1, false},
        {"turn", "W17", 0, 20, 0.5, -1, false},
        {"y axis", "W17", 0, 20, 0.3, 1, false},
    };
    uint64_t measurer = 0x5EED0000;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        ++measurer;
        TMeasured first(measurer), second(measurer), alone(0);
        layOut(first, "W17", 0, 20, 0.3, -1, 1.5);
        const std::vector<double> shared = layOut(second, c.Text, c.Weight, c.Scale, c.Angle, c.YDir, -7.25);
        EXPECT_EQ(second.Measures, c.Served ? 0 : 1);
        EXPECT_EQ(shared, layOut(alone, c.Text, c.Weight, c.Scale, c.Angle, c.YDir, -7.25));
        // a device of another measurer measures for itself
        TMeasured wide(measurer + 1000, std::make_shared<TWideMetric>()),
            wideAlone(0, std::make_shared<TWideMetric>());
        EXPECT_EQ(layOut(wide, "W17", 0, 20, 0.3, -1, 1.5), layOut(wideAlone, "W17", 0, 20, 0.3, -1, 1.5));
        EXPECT_EQ(wide.Measures, 1);
        // nor does a device that names no measurer share its grid
        TMeasured unnamed(0), unnamedAgain(0);
        layOut(unnamed, "W17", 0, 20, 0.3, -1, 1.5);
        layOut(unnamedAgain, "W17", 0, 20, 0.3, -1, 1.5);
        EXPECT_EQ(unnamedAgain.Measures, 1);
    }
}

TEST(v2dTextLayout, LongTextsAreCutWithoutBreakingACharacter)
{
    std::string text;
    for (int i = 0; i < 300; ++i)
        text += "\xC3\xA4"; // two bytes each
    EXPECT_EQ(v2dClipText(text).size(), 510u);
    EXPECT_EQ(v2dClipText(std::string(300, 'x')).size(), 255u);
    EXPECT_EQ(v2dClipText("short"), "short");
}

TEST(v2dTextLayout, EscapementInTenthsOfADegree)
{
    EXPECT_EQ(v2dEscapementOf(geoPi), 1800);
    EXPECT_EQ(v2dEscapementOf(-geoHalfPi), -900);
    EXPECT_EQ(v2dEscapementOf(0.25 / 1800 * geoPi), 0); // 0.25 tenths rounds down
}

TEST(v2dRasterizerSettings, SingletonCannotBeDestroyedAsItIsRegistered)
{
    Tv2dRasterizerSettings& s = Tv2dRasterizerSettings::Instance();
    EXPECT_TRUE(s.DefaultQualityText);
    EXPECT_EQ(s.MinHatchPixels, 5);
    try
    {
        s.Destroy();
        FAIL();
    }
    catch (const EAssertionFailed& e)
    {
        EXPECT_EQ(e.Text(), "Tv2dRasterizerSettings is singleton!");
    }
    Tv2dRasterizerSettings::ReleaseInstance();
    EXPECT_FALSE(Tv2dRasterizerSettings::Exists());
}

} // namespace
} // namespace sy
