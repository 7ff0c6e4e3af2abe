/*
 * Checks how text heights, heights and styles stored as words, and text attributes end up as
 * device fonts, with a canvas that records calls in place of a real device. A height mode and the
 * canvas scale together give a world height. An attribute holds such a height, a font name and a
 * style per variant. Apply puts one variant on a canvas, and Restore must follow to bring the
 * earlier font back. Clone and the option group have to carry the variants unchanged.
 */
#include "v2d/Attribs/v2dTextAttribs.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"

#include "Geometry2D/geoTransform2D.h"

#include "v2dAttribsSupport.h"

#include <gtest/gtest.h>

namespace sy
{
namespace
{

TEST(v2dTextHeight, WorldHeightPerMode)
{
    Tv2dRecordingCanvas device;
    Tv2dCanvas canvas(device, dkScreen);
    Tv2dTextHeight h(nullptr);
    for (double scale : {0.5, 1.0, 37.0})
    {
        canvas.SetScale(scale);
        EXPECT_DOUBLE_EQ(canvas.WorldToDeviceLength(h.GetWorldHeight(canvas)), 10) << scale; // fixed 10 px
    }
    // Mode 2 takes Height in world units but keeps its size on the device between MinPixels and
    // MaxPixels. The limit is converted back with the scale: 100 px is cut to 40, so the world
    // height becomes 40 / 500 = 0.08.
    h.Mode = 2;
    h.Height = 0.2;
    h.MinPixels = 6;
    h.MaxPixels = 40;
    canvas.SetScale(500); // 0.2 -> 100 px
    EXPECT_DOUBLE_EQ(h.GetWorldHeight(canvas), 40.0 / 500);
    canvas.SetScale(15); // 0.2 -> 3 px
    EXPECT_DOUBLE_EQ(h.GetWorldHeight(canvas), 6.0 / 15);
    canvas.SetScale(100); // 20 px: inside the bounds
    EXPECT_DOUBLE_EQ(h.GetWorldHeight(canvas), 0.2);
    // SetWorldHeight also leaves the bounded mode. At scale 100 a height of 3 is 300 px, far above
    // MaxPixels, and still comes back uncut.
    h.SetWorldHeight(3);
    EXPECT_EQ(h.GetWorldHeight(canvas), 3);
    // A mode outside 0 to 2 gives a height of 0, not the last valid one.
    h.Mode = 7;
    EXPECT_EQ(h.GetWorldHeight(canvas), 0);
}

TEST(v2dTextHeight, TransformScalesWorldHeightsOnly)
{
    TgeoTransform2D t;
    // The factor is negative, so this also shows that only its size counts: 1.5 becomes 3, not -3.
    // A height in pixels does not depend on the drawing and stays at 10.
    t.Scale(-2, -2);
    Tv2dTextHeight fixed(nullptr), world(nullptr);
    world.SetWorldHeight(1.5);
    fixed.Transform(t);
    world.Transform(t);
    EXPECT_EQ(fixed.Height, 10);
    EXPECT_DOUBLE_EQ(world.Height, 3);
}

TEST(v2dTextHeight, AscentAndDescentUseTheOwnersFont)
{
    Tv2dRecordingCanvas device;
    Tv2dCanvas canvas(device, dkScreen);
    canvas.SetScale(2);
    Tv2dTextAttrib a("T");
    // The canvas measures in pixels: a 20 px font has an ascent of 19 and a descent of 5, and
    // dividing by the scale of 2 gives 9.5 and 2.5 in world units.
    a.SetVariant(0, 1, 10, "Courier", 0); // world 10 -> 20 px
    Tv2dTextHeight& h = a.GetHeight(1);
    EXPECT_DOUBLE_EQ(h.GetAscent(canvas, 0), 19 / 2.0);
    EXPECT_DOUBLE_EQ(h.GetDescent(canvas, 0), 5 / 2.0);
    EXPECT_EQ(device.GetFont().Name, "Arial"); // put back
}

TEST(v2dTextEntries, HeightModeAndStyleWords)
{
    test::TMemoryStore store;
    Tv2dHeightModeEntry mode("M", 0);
    struct Case
    {
        // Words are compared with their case, and whatever is not recognised, the empty text
        // included, falls back to 1.
        const char* text;
        uint8_t expected;
    } modes[] = {{"fixed", 0}, {"bounded", 2}, {"variable", 1}, {"Fixed", 1}, {"", 1}};
    for (const Case& c : modes)
    {
        store.Values["M"] = c.text;
        mode.LoadFrom(store);
        EXPECT_EQ(mode.Value, c.expected) << c.text;
    }
    // Saving has the same fallback, so an unknown 9 is written as "variable" and would load again
    // as 1.
    for (uint8_t v : {0, 1, 2, 9})
    {
        mode.Value = v;
        mode.SaveTo(store);
        EXPECT_EQ(store.Values["M"], v == 0 ? "fixed" : v == 2 ? "bounded" : "variable");
    }
    EXPECT_EQ(Tv2dTextStyleEntry::ToText(15), "bold,italic,underline,strikeout,");
    EXPECT_EQ(Tv2dTextStyleEntry::FromText("bold,italic,underline,strikeout,"), 15);
    EXPECT_EQ(Tv2dTextStyleEntry::FromText("bold,italic"), fsBold); // no comma after the last word
    // Wrong case, unknown words and empty words are skipped without stopping the scan, so the
    // valid word after them still counts.
    EXPECT_EQ(Tv2dTextStyleEntry::FromText("Bold,x,,underline,"), fsUnderline);
    test::TFieldRecorder out;
    // The data stream receives the words with their closing commas, not the style bits.
    Tv2dTextStyleEntry("S", fsItalic).WriteData(1, out);
    EXPECT_EQ(out.Out.v, test::Bytes().Str("italic,").v);
    EXPECT_EQ(Tv2dTextStyleEntry("S", 0).GetValueType(), ovtString);
    EXPECT_EQ(mode.GetValueType(), ovtInteger);
}

TEST(v2dTextAttrib, PrintsInThePrintColourAndRestoresTheFont)
{
    Tv2dRecordingCanvas screenDevice(dkScreen), printerDevice(dkPrinter);
    Tv2dCanvas screen(screenDevice, dkScreen), printer(printerDevice, dkPrinter);
    Tv2dTextAttrib a("T");
    // The first argument is the colour and the third the variant; SetVariant takes the variant
    // second, before the height.
    a.SetPixelVariant(0x0000FF, 12, 1, "Courier", fsItalic);
    a.Color->PrintColor = 0x00FF00;
    Tv2dColorBlend fade;
    fade.SetFade(clWhite, 0);
    for (int v = 0; v < 3; ++v)
    {
        // This has to be a copy taken before Apply, as Apply changes the printer's font.
        const Tv2dDeviceFont before = printer.GetFont();
        a.Apply(v, printer, &fade);
        EXPECT_EQ(printer.GetFont().Color, 0x00FF00u);
        a.Restore(printer);
        EXPECT_EQ(printer.GetFont(), before);
    }
    a.Apply(1, screen, nullptr);
    EXPECT_EQ(screen.GetFont().Color, 0x0000FFu);
    EXPECT_EQ(screen.GetFont().Name, "Courier");
    EXPECT_EQ(screen.GetFont().Style, fsItalic);
    a.Restore(screen);
    EXPECT_EQ(screen.GetFont().Name, "Arial");
}

TEST(v2dTextAttrib, CopiesAndOptionsCarryAllVariants)
{
    Tv2dTextAttrib a("T");
    a.SetVariant(1, 0, 2.5, "A", fsBold);
    a.SetPixelVariant(2, 14, 1, "B", fsUnderline);
    a.GetHeight(2).Mode = 2;
    a.GetHeight(2).MinPixels = 3;
    a.GetHeight(2).MaxPixels = 30;
    auto clone = a.Clone();
    auto& c = static_cast<Tv2dTextAttrib&>(*clone);
    EXPECT_EQ(c.Name, "T");
    EXPECT_EQ(c.GetHeight(0).Mode, 1);
    EXPECT_EQ(c.GetHeight(0).Height, 2.5);
    EXPECT_EQ(c.GetHeight(2).MaxPixels, 30);
    // VariantOf goes by the identity of the height object, not by its values. The original's
    // height 2 equals the clone's and still gives -1, which also proves that the clone has heights
    // of its own.
    EXPECT_EQ(c.VariantOf(c.GetHeight(2)), 2);
    EXPECT_EQ(c.VariantOf(a.GetHeight(2)), -1);
    ToptGroup g("G");
    a.WriteOptions(g, "P");
    // The cast gives null for a missing entry as well as for one of the wrong type, so one check
    // covers both.
    EXPECT_NE(dynamic_cast<Tv2dHeightModeEntry*>(g.FindEntry("PPaleTextHeightMode")), nullptr);
    EXPECT_NE(dynamic_cast<Tv2dTextStyleEntry*>(g.FindEntry("PSelectTextStyle")), nullptr);
    Tv2dTextAttrib b("U");
    // Entries are found by the prefix "P" alone, so an attribute with another name can read them.
    b.ReadOptions(g, "P");
    EXPECT_EQ(b.GetFontName(1), "B");
    EXPECT_EQ(b.GetStyle(1), fsUnderline);
    EXPECT_EQ(b.GetHeight(1).Mode, 0);
    EXPECT_EQ(b.GetHeight(1).Height, 14);
    EXPECT_EQ(b.GetHeight(2).MinPixels, 3);
    EXPECT_EQ(b.Color->GetColor(0), 1u);
}

} // namespace
} // namespace sy
