/*
 * Follows hatching from its stored style to the lines on a device. A style chosen per variant,
 * with separate values for screen and print, is applied to a canvas and handed to a renderer,
 * which sweeps parallel lines across a shape and cycles through a list of crayons. Where lines
 * would lie too close, the renderer draws one fill instead. A recording canvas logs each call with
 * its pen, brush and points, so the tests compare exact pixels and colours. Crayons and rasterizer
 * settings are process-wide, and the fixture sets and resets them.
 */
#include "v2d/Attribs/v2dExtHatchAttribs.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dHatchRenderer.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/Render/v2dRenders.h"

#include "Geometry2D/geoCircle2D.h"
#include "Geometry2D/geoPolyUnion2D.h"
#include "Geometry2D/geoPolygon2D.h"

#include "v2dAttribsSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

namespace sy
{
namespace
{

TEST(v2dExtHatchStyleEntry, WordsAndOptionData)
{
    test::TMemoryStore store;
    // One entry is reused for all texts, so each row has to overwrite what the row before it left.
    Tv2dExtHatchStyleEntry e("E", nullptr, hsHatch);
    struct Case
    {
        const char* text;
        uint8_t expected;
    } cases[] = {{"clear", 0},      {"solid", 1},      {"hatch", 2}, {"crossed", 3},
                 {"solidCross", 5}, {"solidHatch", 4}, {"Solid", 4}, {"", 4}};
    for (const Case& c : cases)
    {
        store.Values["E"] = c.text;
        e.LoadFrom(store);
        EXPECT_EQ(e.Style, c.expected) << c.text;
    }
    // Indexed by the style value, so the order of the words must follow the numbering 0 to 5.
    const char* words[] = {"clear", "solid", "hatch", "crossed", "solidHatch", "solidCross"};
    for (uint8_t v = 0; v < 6; ++v)
    {
        e.Style = v;
        e.SaveTo(store);
        EXPECT_EQ(store.Values["E"], words[v]);
    }
    ToptGroup g("G");
    // Starts as hsClear so that the style read below can only come from the data block.
    g.AddEntry(std::make_unique<Tv2dExtHatchStyleEntry>("HNormalStyle", nullptr, hsClear));
    test::Bytes payload;
    payload.Str("1.0").I32(1).Str("HNormalStyle").I32(0).I32(hsSolidCross);
    auto block = test::DataBlockOf(payload);
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(g.ReadData(*block));
    EXPECT_EQ(static_cast<Tv2dExtHatchStyleEntry*>(g.FindEntry("HNormalStyle"))->Style, hsSolidCross);
    test::TFieldRecorder out;
    g.WriteData(1, out);
    // Writing must reproduce the bytes that were read, which ties both directions to one layout.
    EXPECT_EQ(out.Out.v, payload.v);
}

TEST(v2dHatchStyleAttrib, SettersAndQueries)
{
    Tv2dHatchStyleAttrib s;
    // The second argument selects crossed or single lines, followed by angle and distance. The
    // call sets all variants; SetStyle then changes a single one.
    s.SetHatch(false, true, 0.785, 0.05);
    s.SetStyle(1, hsClear);
    EXPECT_EQ(s.GetStyle(0), hsCrossed);
    EXPECT_EQ(s.GetStyle(1), hsClear);
    EXPECT_EQ(s.GetStyle(2), hsCrossed);
    EXPECT_DOUBLE_EQ(s.GetDistance(2), 0.05);
    struct Q
    {
        // Styles 4 and 5 are 2 and 3 on a solid ground: they answer yes for the fill and for the
        // lines, while 1 has a fill without lines.
        uint8_t style;
        bool crossed, solid, lines;
    } qs[] = {{0, false, false, false}, {1, false, true, false}, {2, false, false, true},
              {3, true, false, true},   {4, false, true, true},  {5, true, true, true}};
    for (const Q& q : qs)
    {
        s.SetStyle(0, q.style);
        EXPECT_EQ(s.IsCrossed(0), q.crossed) << int(q.style);
        EXPECT_EQ(s.HasSolidFill(0), q.solid) << int(q.style);
        EXPECT_EQ(s.HasHatchLines(0), q.lines) << int(q.style);
    }
    // the variant walk stops before Pale
    std::vector<int> seen;
    for (int v = FirstAttribVariant(); !IsLastAttribVariant(v); v = NextAttribVariant(v))
        seen.push_back(v);
    EXPECT_EQ(seen, (std::vector<int>{0, 1}));
    EXPECT_STREQ(v2dAttribKeyWord(16, 1), "PrinterPatternSelectLength");
}

TEST(v2dPrintHatchAttrib, SettingsPerDeviceAndOptionKeys)
{
    Tv2dPrintHatchAttrib a("H");
    a.Color->SetColors(ColorRef(1, 0, 0), ColorRef(2, 0, 0), ColorRef(3, 0, 0));
    a.HatchStyle->SetHatch(false, false, 0.5, 0.2);
    a.PrintColor->SetColors(ColorRef(0, 1, 0), ColorRef(0, 2, 0), ColorRef(0, 3, 0));
    a.PrintHatchStyle->SetHatch(true, true, 0.25, 0.1);
    // Only variant 0 gets the solid ground for print, and the loop below applies that variant.
    a.PrintHatchStyle->SetStyle(0, hsSolidCross);
    struct Case
    {
        int kind;
        TColorRef brush;
        uint8_t mode;
        double spacing, angle;
        uint8_t kindFlag;
    } cases[] = {{dkScreen, ColorRef(1, 0, 0), hsHatch, 0.2, 0.5, 0},
                 {dkPrinter, ColorRef(0, 1, 0), hsSolidCross, 0.1, 0.25, 1},
                 {dkPreview, ColorRef(0, 1, 0), hsSolidCross, 0.1, 0.25, 1}};
    for (const Case& c : cases)
    {
        Tv2dRecordingCanvas device(c.kind);
        Tv2dCanvas canvas(device, c.kind);
        // Apply changes the brush and the hatch mode of the canvas; Restore must bring back
        // exactly this brush and set the mode to 0.
        const Tv2dDeviceBrush before = device.GetBrush();
        a.Apply(0, canvas, nullptr);
        EXPECT_EQ(device.GetBrush().Color, c.brush) << c.kind;
        EXPECT_EQ(canvas.GetHatchRender().Mode, c.mode) << c.kind;
        EXPECT_EQ(canvas.GetHatchRender().Spacing, c.spacing) << c.kind;
        EXPECT_EQ(canvas.GetHatchRender().Angle, c.angle) << c.kind;
        EXPECT_EQ(canvas.GetHatchRender().Kind, c.kindFlag) << c.kind;
        a.Restore(canvas);
        EXPECT_EQ(device.GetBrush(), before);
        EXPECT_EQ(canvas.GetHatchRender().Mode, 0);

        // the renderer's fallback mix takes the crayon colour only over a
        // solid background
        Tv2dHatchRenderer r(canvas, 0);
        // A colour that occurs nowhere else here, so the check can tell the canvas background from
        // the crayon colour.
        canvas.SetBackgroundColor(ColorRef(9, 9, 9));
        a.SetupRenderer(canvas, 0, nullptr, r);
        EXPECT_TRUE(r.Active);
        // The screen style is hsHatch, without a solid ground, and takes the canvas background.
        // The print style hsSolidCross lays its own colour 0,1,0 below the lines.
        EXPECT_EQ(r.BackgroundColor, c.kind == dkScreen ? ColorRef(9, 9, 9) : ColorRef(0, 1, 0));
        EXPECT_EQ(r.Crossed, c.kind != dkScreen);
    }
    Tv2dRecordingCanvas device;
    Tv2dCanvas canvas(device, dkScreen);
    Tv2dHatchRenderer r(canvas, 0);
    a.HatchStyle->SetSolid();
    // Set beforehand so that the false below proves that SetupRenderer switches it off: a solid
    // style has no lines to render.
    r.Active = true;
    a.SetupRenderer(canvas, 0, nullptr, r);
    EXPECT_FALSE(r.Active);

    ToptGroup g("G");
    a.WriteOptions(g, "P");
    // Keys are built from the prefix, Screen or Print, the variant and the property, so both
    // devices fit into one group without clashing.
    for (const char* key : {"PScreenNormalStyle", "PScreenPaleRelative", "PPrintSelectOblique",
                            "PPrintPaleDistance", "PPrintNormalColor", "PScreenNormalColor"})
        EXPECT_NE(g.FindEntry(key), nullptr) << key;
    EXPECT_NE(dynamic_cast<Tv2dExtHatchStyleEntry*>(g.FindEntry("PPrintNormalStyle")), nullptr);
    EXPECT_NE(dynamic_cast<ToptBooleanEntry*>(g.FindEntry("PPrintNormalRelative")), nullptr);
    Tv2dPrintHatchAttrib b("B");
    b.ReadOptions(g, "P");
    EXPECT_EQ(b.PrintHatchStyle->Style, a.PrintHatchStyle->Style);
    EXPECT_EQ(b.PrintHatchStyle->Relative, a.PrintHatchStyle->Relative);
    EXPECT_EQ(b.HatchStyle->Style, a.HatchStyle->Style);
    EXPECT_EQ(b.PrintColor->GetColor(2), ColorRef(0, 3, 0));
    // a negative or non-finite distance keeps the old one
    g.AddEntry(std::make_unique<ToptDoubleEntry>("PPrintNormalDistance", -0.5));
    g.AddEntry(
        std::make_unique<ToptDoubleEntry>("PPrintSelectDistance", std::numeric_limits<double>::infinity()));
    b.ReadOptions(g, "P");
    // Both distances were already read as 0.1 in the first pass, and the unusable values must not
    // replace them.
    EXPECT_EQ(b.PrintHatchStyle->Distance[0], 0.1);
    EXPECT_EQ(b.PrintHatchStyle->Distance[1], 0.1);
    auto clone = b.Clone();
    auto* c = dynamic_cast<Tv2dPrintHatchAttrib*>(clone.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->PrintHatchStyle->Style, b.PrintHatchStyle->Style);
}

// Hatch renderer on a recording canvas at 100 px per unit (y up).
struct HatchFixture : ::testing::Test
{
    Tv2dRecordingCanvas device;
    // Built on device, which must therefore be declared first: members are initialised in order of
    // declaration.
    Tv2dCanvas canvas{device, dkScreen};
    void SetUp() override
    {
        canvas.SetScale(100);
        auto& s = Tv2dRasterizerSettings::Instance();
        // 0 turns the fallback to a fill off, so lines are drawn one by one unless a test asks
        // otherwise.
        s.HatchSimplification = 0;
        s.MinHatchPixels = 5;
        s.HatchFillPercent = 50;
        for (const char* n : {"hA", "hB", "hC"})
            Tv2dCrayons::Instance().DefineLineCrayon(n, ColorRef(n[1], 0, 0), 1, 0, psSolid);
    }
    void TearDown() override
    {
        Tv2dRasterizerSettings::Instance().HatchSimplification = 0;
        Tv2dCrayons::ReleaseInstance();
    }
    // x and y are the lower left corner in drawing units; at this scale a side of 1 covers 100
    // pixels.
    static std::unique_ptr<TgeoPolyHolesMesh2D> Square(double x, double y, double side)
    {
        auto piece = std::make_unique<TgeoPolyHoles2D>();
        piece->Outer.Assign(*TgeoPolygon2D::CreateRect(x, y, x + side, y + side));
        auto mesh = std::make_unique<TgeoPolyHolesMesh2D>();
        mesh->Add(std::move(piece));
        return mesh;
    }
    // y of each horizontal line drawn, with its pen colour's red
    std::vector<std::pair<int32_t, int>> HorizontalLines() const
    {
        std::vector<std::pair<int32_t, int>> out;
        // A recorded line carries both end points; equal Y values pick out the horizontal ones and
        // leave out the second pass of a crossed hatch.
        for (const auto& c : device.CallsOf("LineTo"))
            if (c.Points.size() == 2 && c.Points[0].Y == c.Points[1].Y)
                out.emplace_back(c.Points[0].Y, ColorRed(c.Pen.Color));
        return out;
    }
};

TEST_F(HatchFixture, LinesTwoSpacingsApartCyclingTheCrayons)
{
    Tv2dUserAttribList crayons;
    for (const char* n : {"hA", "hB", "hC"})
        crayons.AddByName(n);
    auto mesh = Square(0, 0, 1);
    Tv2dHatchRenderer r(canvas, 0);
    r.HatchMesh(*mesh, crayons);
    EXPECT_TRUE(device.Calls().empty()); // not set up: nothing
    r.Setup(false, false, 0, 0.1, nullptr, clWhite);
    r.HatchMesh(*mesh, crayons);
    const auto lines = HorizontalLines();
    // lines through y = 0.5 + 1.4142 - 0.2 k that meet the square
    ASSERT_EQ(lines.size(), 5u);
    const double d = std::sqrt(2.0);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        // The sweep starts above the square: k = 0 to 4 give y from 1.914 to 1.114, which all miss
        // it. The lines k = 5 to 9, from 0.914 down to 0.114, meet it, and k = 10 falls below 0.
        // Hence the offset of 5.
        const double y = 0.5 + d - 0.2 * double(i + 5);
        // Device y points down, so 0.914 becomes pixel -91.
        EXPECT_EQ(lines[i].first, int32_t(std::nearbyint(-100 * y))) << i;
    }
    // the crayon index counts every generated line, drawn or not: 5 lines
    // above the square used A, B, C, A, B
    EXPECT_EQ(lines[0].second, 'C');
    EXPECT_EQ(lines[1].second, 'A');
    EXPECT_EQ(lines[2].second, 'B');
    EXPECT_EQ(device.GetPen().Color, clBlack); // every crayon restored
}

TEST_F(HatchFixture, CrossedPassRestartsTheCycleAndEmptyListsKeepThePen)
{
    Tv2dUserAttribList crayons;
    for (const char* n : {"hA", "hB", "hC"})
        crayons.AddByName(n);
    auto mesh = Square(-0.5, -0.5, 1); // centred: the sweep is symmetric
    Tv2dHatchRenderer r(canvas, 0);
    r.Setup(false, true, 0, 0.1, nullptr, clWhite);
    r.HatchMesh(*mesh, crayons);
    std::vector<int> first, second;
    // With angle 0 the first pass is horizontal and the crossing one vertical, so comparing the
    // end points' Y separates them.
    for (const auto& c : device.CallsOf("LineTo"))
        (c.Points[0].Y == c.Points[1].Y ? first : second).push_back(ColorRed(c.Pen.Color));
    ASSERT_FALSE(first.empty());
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(first, second); // same cycle position per line in both passes

    device.ClearLog();
    Tv2dUserAttribList none;
    Tv2dDevicePen pen;
    pen.Color = ColorRef(7, 7, 7);
    // Set on the device directly; with no crayons in the list, the renderer must draw with
    // whatever pen it finds.
    device.SetPen(pen);
    r.HatchMesh(*mesh, none);
    ASSERT_FALSE(device.CallsOf("LineTo").empty());
    for (const auto& c : device.CallsOf("LineTo"))
        EXPECT_EQ(c.Pen.Color, ColorRef(7, 7, 7));
}

TEST_F(HatchFixture, DenseLinesFallBackToOneFill)
{
    Tv2dUserAttribList crayons;
    crayons.AddByName("hA");
    // Black over white makes the mixed colour easy to check.
    Tv2dCrayons::Instance().FindLineCrayon("hA")->Color->SetColors(clBlack, clBlack, clBlack);
    auto mesh = Square(0, 0, 1);
    Tv2dRasterizerSettings::Instance().HatchSimplification = 3;
    Tv2dHatchRenderer r(canvas, 0);
    // The fallback looks at the distance of 0.04 * 100 = 4 pixels.
    r.Setup(false, false, 0, 0.04, nullptr, clWhite); // 4 px < MinHatchPixels 5
    const Tv2dDeviceBrush before = device.GetBrush();
    r.HatchMesh(*mesh, crayons);
    EXPECT_TRUE(device.CallsOf("LineTo").empty());
    const auto fills = device.CallsOf("Polygon");
    ASSERT_EQ(fills.size(), 1u);
    // With HatchFillPercent at 50, half black and half white give 127.5, rounded to 128.
    EXPECT_EQ(fills[0].Brush.Color, ColorRef(128, 128, 128));
    EXPECT_EQ(fills[0].Brush.Style, bsSolid);
    EXPECT_EQ(device.GetBrush(), before);

    // circles: a pie with a clear pen
    device.ClearLog();
    TgeoCircle2D circle(1, 1, 0.5);
    // Level 3 above filled with a plain mixed colour; level 2 uses a brush pattern, here the
    // diagonal cross because the hatch is crossed.
    Tv2dRasterizerSettings::Instance().HatchSimplification = 2;
    r.Setup(false, true, 0, 0.04, nullptr, clWhite);
    r.HatchCircle(circle, crayons);
    const auto pies = device.CallsOf("Pie");
    ASSERT_EQ(pies.size(), 1u);
    EXPECT_EQ(pies[0].Pen.Style, psClear);
    EXPECT_EQ(pies[0].Brush.Style, bsDiagCross);
    EXPECT_EQ(pies[0].Points[0], (Tv2dDevicePoint{50, -150}));
    // The box of the circle runs from 50 to 150 and from -150 to -50. Its right and lower edges
    // are moved out by 2 pixels, to 152 and -48.
    EXPECT_EQ(pies[0].Points[1], (Tv2dDevicePoint{152, -48}));
    EXPECT_EQ(device.GetPen().Style, psSolid);

    // with the simplification off, a spacing under half a pixel is filled
    // too instead of generating lines without bound
    device.ClearLog();
    Tv2dRasterizerSettings::Instance().HatchSimplification = 0;
    r.Setup(false, false, 0, 1e-9, nullptr, clWhite);
    r.HatchMesh(*mesh, crayons);
    EXPECT_TRUE(device.CallsOf("LineTo").empty());
    EXPECT_EQ(device.CallsOf("Polygon").size(), 1u);
}

TEST_F(HatchFixture, CircleChordsAndRelativeAngles)
{
    Tv2dUserAttribList none;
    Tv2dHatchRenderer r(canvas, 0);
    r.Setup(false, false, 0, 0.1, nullptr, clWhite);
    r.HatchCircle(TgeoCircle2D(0, 0, 1), none);
    const auto lines = device.CallsOf("LineTo");
    ASSERT_FALSE(lines.empty());
    for (const auto& c : lines)
    {
        const double y = -c.Points[0].Y / 100.0;
        const double half = std::sqrt(1 - y * y);
        // At height y a unit circle's chord is 2 * sqrt(1 - y * y) long. The tolerance allows for
        // the end points and y being rounded to whole pixels of 0.01 units.
        EXPECT_NEAR(std::abs(c.Points[0].X - c.Points[1].X) / 100.0, 2 * half, 0.03);
    }
    // relative: parallel to the long side of a rotated rectangle
    TgeoPolygon2D rect;
    const double a = 30 * M_PI / 180;
    const double pts[4][2] = {{0, 0}, {4, 0}, {4, 1}, {0, 1}};
    // Turns a 4 by 1 rectangle by 30 degrees about the origin, so its long side lies at exactly
    // that angle.
    for (const auto& p : pts)
        rect.AddPoint(p[0] * std::cos(a) - p[1] * std::sin(a), p[0] * std::sin(a) + p[1] * std::cos(a), 1e-9);
    r.Relative = true;
    // A line has no direction, so 30 and 210 degrees are the same hatch. Adding a full turn before
    // the remainder keeps a negative angle from giving a negative result.
    EXPECT_NEAR(std::fmod(r.AdjustAngle(rect, 0) + 2 * M_PI, M_PI), a, 1e-9);
    r.Relative = false;
    // Without the relative flag the shape is ignored and the angle is passed through.
    EXPECT_EQ(r.AdjustAngle(rect, 0.1), 0.1);
}

TEST(v2dHatchStyleOptions, ItemsAndSamples)
{
    ToptGroup g("G");
    v2dExtHatchAttribs::Tv2dHatchStyleOption o("F");
    EXPECT_EQ(o.Caption, "Füllmuster");
    EXPECT_EQ(o.GetStyle(), 0); // no group
    // Must not crash, and leaves nothing behind for the group assigned next.
    o.SetStyle(3);              // no group: nothing
    o.Group = &g;
    o.SetItemIndex(5);
    // The item index equals the style value, and choosing an item creates the entry if the group
    // lacks it.
    EXPECT_EQ(static_cast<Tv2dExtHatchStyleEntry*>(g.FindEntry("F"))->Style, hsSolidCross);
    EXPECT_EQ(o.GetItemIndex(), 5);
    v2dHatchStyleOptions::Tv2dHatchStyleOption old("F");
    old.Group = &g;
    // Both options use the key "F", but this one does not accept the entry stored by the other and
    // reports 0.
    EXPECT_EQ(old.GetStyle(), 0); // another entry class
    EXPECT_EQ(old.GetItemCount(), 4);

    Tv2dRecordingCanvas device;
    o.DrawItem(device, hsSolidHatch, {0, 0, 40, 20}, false);
    const auto rects = device.CallsOf("Rectangle");
    // A combined style is drawn in two layers: the grey ground first, then the black pattern,
    // which would vanish beneath it in the other order.
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].Brush, (Tv2dDeviceBrush{clGray, bsSolid}));
    EXPECT_EQ(rects[1].Brush, (Tv2dDeviceBrush{clBlack, bsBDiagonal}));
    // The sample is inset by 2 pixels on each side of the 40 by 20 item.
    EXPECT_EQ(rects[0].Points[0], (Tv2dDevicePoint{2, 2}));
    EXPECT_EQ(rects[0].Points[1], (Tv2dDevicePoint{38, 18}));
    // The item's brushes must not stay selected on the device afterwards.
    EXPECT_EQ(device.GetBrush().Color, clWhite);
}

} // namespace
} // namespace sy
