/*
 * Checks how line and fill attributes set the pen and brush of a canvas, and how their settings
 * travel through option groups. Apply selects a variant's values for the device kind at hand, and
 * Restore puts the canvas back, so the two are called in pairs. Screens take pixel widths and the
 * variant's colour, while printer and preview take the print colour and a print width times the
 * scale. The word entry tests cover the texts and the binary data in which pen, brush and hatch
 * styles are stored.
 */
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"

#include "v2dAttribsSupport.h"

#include <gtest/gtest.h>

namespace sy
{
namespace
{

// One canvas for each device kind. The devices are declared before the canvases because members
// are initialised in that order and each canvas is built on its device.
struct Canvases
{
    Tv2dRecordingCanvas screenDevice{dkScreen}, printerDevice{dkPrinter}, previewDevice{dkPreview};
    Tv2dCanvas screen{screenDevice, dkScreen}, printer{printerDevice, dkPrinter},
        preview{previewDevice, dkPreview};
    Canvases()
    {
        // With a scale of 10 print widths give whole device widths, for example 0.5 becomes 5.
        for (Tv2dCanvas* c : {&screen, &printer, &preview})
            c->SetScale(10);
    }
};

TEST(v2dLineAttrib, PenWidthPerDeviceKind)
{
    Canvases k;
    Tv2dLineAttrib a("L");
    struct Case
    {
        Tv2dCanvas* canvas;
        int32_t width;
    } plain[] = {{&k.screen, 1}, {&k.printer, 1}, {&k.preview, 0}};
    // No print pen is set yet, so every kind draws in black and solid; only the preview's width
    // differs, being 0.
    for (const Case& c : plain)
    {
        a.Apply(0, *c.canvas, nullptr);
        EXPECT_EQ(c.canvas->GetPen().Width, c.width);
        EXPECT_EQ(c.canvas->GetPen().Color, clBlack);
        EXPECT_EQ(c.canvas->GetPen().Style, psSolid);
        a.Restore(*c.canvas);
    }
    // The arguments are colour, variant and width, whereas SetVariant below takes colour, pixel
    // width, variant and style.
    a.SetPrintPen(0x0000FF, 0, 0.5);
    a.SetVariant(0x00FF00, 2, 0, psDash);
    // The screen uses the 2 pixels of the variant, printer and preview use 0.5 * 10 = 5. The dash
    // style is shared by all three.
    const Case printing[] = {{&k.screen, 2}, {&k.printer, 5}, {&k.preview, 5}};
    for (const Case& c : printing)
    {
        const Tv2dDevicePen before = c.canvas->GetPen();
        a.Apply(0, *c.canvas, nullptr);
        EXPECT_EQ(c.canvas->GetPen().Width, c.width);
        EXPECT_EQ(c.canvas->GetPen().Color, c.canvas == &k.screen ? 0x00FF00u : 0x0000FFu);
        EXPECT_EQ(c.canvas->GetPen().Style, psDash);
        a.Restore(*c.canvas);
        // Compares the whole pen, so a field that Restore left behind would show up.
        EXPECT_EQ(c.canvas->GetPen(), before);
    }
}

TEST(v2dLineAttrib, RestoreDropsTheBlendOfTheLastObject)
{
    // Regression: the blend copy kept after Restore coloured the next object
    // that applied the crayon without a blend of its own.
    Canvases k;
    Tv2dLineAttrib a("L");
    a.SetVariant(0x808080, 1, 0, psSolid);
    Tv2dColorBlend fade;
    // With a factor of 0 the fade gives pure white, so nothing of the grey 0x808080 is left and
    // the two cases cannot be mixed up.
    fade.SetFade(clWhite, 0);
    a.Apply(0, k.screen, &fade);
    EXPECT_EQ(k.screen.GetPen().Color, clWhite);
    a.Restore(k.screen);
    a.Apply(0, k.screen, nullptr);
    EXPECT_EQ(k.screen.GetPen().Color, 0x808080u);
    a.Restore(k.screen);
}

// The pen is made in one step when no blend is about; objects with and
// without blends take turns on one crayon, and each must get its own colour
// with the crayon's width, style and mode, on every device kind.
TEST(v2dLineAttrib, PenFollowsTheBlendOfEachObjectInTurn)
{
    Canvases k;
    Tv2dLineAttrib a("L");
    // The two variants differ in colour, width, style and mode, so a value taken from the wrong
    // variant is noticed.
    a.SetVariant(0x808080, 3, 0, psDot);
    a.SetVariant(0x404040, 2, 1, psDash);
    a.Pen.Mode[1] = pmXor;
    a.SetPrintPen(0x0000FF, 1, 0.4);
    Tv2dColorBlend fade;
    fade.SetFade(clWhite, 0);
    const struct
    {
        const Tv2dColorBlend* Blend;
        int Variant;
        // The order matters: plain and blended turns alternate, the variant changes both with and
        // without a blend, and the last turn is plain again after two blended ones. Expected are
        // the screen colours only.
        TColorRef Screen;
    } turns[] = {{nullptr, 0, 0x808080}, {&fade, 0, clWhite}, {nullptr, 1, 0x404040},
                 {&fade, 1, clWhite},    {&fade, 0, clWhite}, {nullptr, 0, 0x808080}};
    for (Tv2dCanvas* c : {&k.screen, &k.printer, &k.preview})
    {
        // Each field differs from what the crayon sets, for example width 7 against 3 and 2.
        // Otherwise a field that Restore forgot could still compare equal.
        Tv2dDevicePen start;
        start.Color = 0x010203;
        start.Width = 7;
        start.Style = psDashDot;
        start.Mode = pmNot;
        c->SetPen(start);
        int turn = 0;
        for (const auto& t : turns)
        {
            SCOPED_TRACE("kind " + std::to_string(c->GetDeviceKind()) + " turn " + std::to_string(turn++));
            a.Apply(t.Variant, *c, t.Blend);
            const Tv2dDevicePen pen = c->GetPen();
            const size_t v = size_t(t.Variant);
            // When printing, the one print colour holds for both variants, and the fade does not
            // change it.
            EXPECT_EQ(pen.Color, c->IsPrinting() ? 0x0000FFu : t.Screen);
            // The expected width comes from the pen itself, so this only shows that Apply uses
            // DeviceWidth on either path; the numbers are checked in PenWidthPerDeviceKind.
            EXPECT_EQ(pen.Width, a.Pen.DeviceWidth(*c, t.Variant));
            EXPECT_EQ(pen.Style, a.Pen.Style[v]);
            EXPECT_EQ(pen.Mode, a.Pen.Mode[v]);
            a.Restore(*c);
            EXPECT_EQ(c->GetPen(), start);
        }
    }
}

TEST(v2dLineAttrib, OptionsRoundTripAndDerivedSettings)
{
    Tv2dLineAttrib a("L");
    a.SetVariant(0x112233, 3, 0, psSolid);
    a.SetVariant(0x445566, 2, 1, psDot);
    a.SetPrintPen(0x778899, 2, 0.7);
    // Set to the wrong value on purpose: WriteOptions has to turn it back to true, as a print
    // width of 0.7 is set.
    a.Pen.UsePrinterWidths = false;
    ToptGroup g("G");
    a.WriteOptions(g, "X");
    EXPECT_TRUE(a.Pen.UsePrinterWidths); // derived before writing
    // Variants 0, 1 and 2 are stored as Normal, Select and Pale. So the dotted variant 1 is found
    // under XSelectPen, and the print width of variant 2 under XPrinterPaleWidth.
    EXPECT_EQ(static_cast<Tv2dPenStyleEntry*>(g.FindEntry("XSelectPen"))->Value, psDot);
    EXPECT_EQ(static_cast<ToptIntegerEntry*>(g.FindEntry("XScreenNormalWidth"))->Value, 3);
    EXPECT_EQ(static_cast<ToptDoubleEntry*>(g.FindEntry("XPrinterPaleWidth"))->Value, 0.7);
    EXPECT_EQ(static_cast<ToptStringEntry*>(g.FindEntry("XSelectStylePattern"))->Value, ". ");
    EXPECT_EQ(static_cast<ToptIntegerEntry*>(g.FindEntry("XScreenPatternNormalLength"))->Value, 9);
    // A fresh attribute with another name, so whatever it holds after the read came from the group
    // or was derived from it.
    Tv2dLineAttrib b("M");
    b.ReadOptions(g, "X");
    EXPECT_EQ(b.Color->GetColor(1), 0x445566u);
    EXPECT_EQ(b.Color->PrintColor, 0x778899u);
    EXPECT_EQ(b.Pen.PixelWidth[0], 3);
    EXPECT_EQ(b.Pen.Style[1], psDot);
    EXPECT_EQ(b.Pen.PrintWidth[2], 0.7);
    EXPECT_TRUE(b.Pen.UsePrinterWidths);
    EXPECT_TRUE(b.OverrideStyle);
    // EXPECT_EQ compares doubles exactly. The expected value is written as a product because its
    // last bit may differ from that of the literal 0.075.
    EXPECT_EQ(b.LineStyle.PrintDashLength[0], 3 * 0.025);
    EXPECT_EQ(b.LineStyle.PrintDashLength[2], 0.25); // the pale variant keeps its own
}

// A dash on the normal pen sets the flag, a dot on the pale pen alone does not, and "clear" does
// not count as a pattern either.
TEST(v2dLineAttrib, OverrideStyleLooksAtNormalAndSelectOnly)
{
    struct Case
    {
        const char* normal;
        const char* pale;
        bool expected;
    } cases[] = {{"dash", "dot", true}, {nullptr, "dot", false}, {"clear", nullptr, false}};
    for (const Case& c : cases)
    {
        ToptGroup g("G");
        test::TMemoryStore store;
        // A null word leaves the key out of the store, so the entry begins as psSolid and finds
        // nothing to load.
        if (c.normal)
            store.Values["NormalPen"] = c.normal;
        if (c.pale)
            store.Values["PalePen"] = c.pale;
        for (const char* key : {"NormalPen", "PalePen"})
        {
            Tv2dPenStyleEntry e(key, psSolid);
            e.LoadFrom(store);
            // The entry is a local of the loop, so the group is given a clone to own.
            g.AddEntry(e.Clone());
        }
        // The stored true makes the second and third case meaningful, since they expect false; the
        // first would pass even if the stored value were kept.
        g.AddEntry(
            std::make_unique<ToptBooleanEntry>("OverrideStyle", true)); // replaced by the derived value
        Tv2dLineAttrib a("L");
        a.ReadOptions(g, "");
        EXPECT_EQ(a.OverrideStyle, c.expected) << (c.normal ? c.normal : "-");
    }
}

TEST(v2dWordEntries, WordsAreCaseSensitive)
{
    test::TMemoryStore store;
    struct Case
    {
        std::unique_ptr<Tv2dWordEntry> entry;
        const char* text;
        uint8_t expected;
    };
    // Each entry starts with a value other than solid, so the fallback is visible: an unknown pen
    // or brush word gives solid, as "Dash" turns psDot into psSolid. A hatch entry keeps its value
    // instead, so 2 stays 2 for "HatchShade" and for an empty text.
    Case cases[] = {
        {std::make_unique<Tv2dPenStyleEntry>("E", psDot), "Dash", psSolid},
        {std::make_unique<Tv2dPenStyleEntry>("E", psDot), "dashDot", psDashDot},
        {std::make_unique<Tv2dPenStyleEntry>("E", psDot), "inside", psInsideFrame},
        {std::make_unique<Tv2dBrushStyleEntry>("E", bsClear), "diagonalCross", bsDiagCross},
        {std::make_unique<Tv2dBrushStyleEntry>("E", bsClear), "Cross", bsSolid},
        {std::make_unique<Tv2dHatchStyleEntry>("E", 2), "hatchshade", 3},
        {std::make_unique<Tv2dHatchStyleEntry>("E", 2), "HatchShade", 2}, // unchanged
        {std::make_unique<Tv2dHatchStyleEntry>("E", 2), "", 2},
    };
    for (Case& c : cases)
    {
        store.Values["E"] = c.text;
        c.entry->LoadFrom(store);
        EXPECT_EQ(c.entry->Value, c.expected) << c.text;
    }
    struct Out
    {
        std::unique_ptr<Tv2dWordEntry> entry;
        // Values without a word of their own are saved as "default" for pens and brushes and as an
        // empty text for hatches.
        const char* expected;
    } outs[] = {{std::make_unique<Tv2dPenStyleEntry>("E", 9), "default"},
                {std::make_unique<Tv2dPenStyleEntry>("E", psDashDotDot), "dashDotDot"},
                {std::make_unique<Tv2dBrushStyleEntry>("E", 8), "default"},
                {std::make_unique<Tv2dBrushStyleEntry>("E", bsFDiagonal), "fDiagonal"},
                {std::make_unique<Tv2dHatchStyleEntry>("E", 4), ""},
                {std::make_unique<Tv2dHatchStyleEntry>("E", 1), "shade"}};
    for (Out& o : outs)
    {
        // All entries share the name "E", so each save replaces the text of the one before. The
        // empty text expected for hatch 4 follows "fDiagonal", which proves that it was written.
        o.entry->SaveTo(store);
        EXPECT_EQ(store.Values["E"], o.expected);
    }
}

TEST(v2dWordEntries, OptionDataFollowsTheGroupPayload)
{
    // name, type code 0, int32 value
    ToptGroup g("G");
    g.AddEntry(std::make_unique<Tv2dPenStyleEntry>("NormalPen", psSolid));
    g.AddEntry(std::make_unique<Tv2dBrushStyleEntry>("NormalBrush", bsSolid));
    test::Bytes payload;
    // The payload opens with a text and the number of entries, here 2. Both values differ from
    // those in the group, so the checks after ReadData cannot pass on the old ones.
    payload.Str("1.0").I32(2);
    payload.Str("NormalPen").I32(0).I32(psDashDot);
    payload.Str("NormalBrush").I32(0).I32(bsCross);
    auto block = test::DataBlockOf(payload);
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(g.ReadData(*block));
    EXPECT_EQ(static_cast<Tv2dWordEntry*>(g.FindEntry("NormalPen"))->Value, psDashDot);
    EXPECT_EQ(static_cast<Tv2dWordEntry*>(g.FindEntry("NormalBrush"))->Value, bsCross);
    test::TFieldRecorder out;
    g.WriteData(1, out);
    // Writing must give back the payload byte for byte, which also fixes the order of the entries.
    EXPECT_EQ(out.Out.v, payload.v);
    // a payload cut inside a value fails
    test::Bytes cut;
    // The count promises one entry, but the bytes end after its type code, so the int32 value is
    // missing.
    cut.Str("1.0").I32(1).Str("NormalPen").I32(0);
    auto cutBlock = test::DataBlockOf(cut);
    ASSERT_NE(cutBlock, nullptr);
    EXPECT_FALSE(g.ReadData(*cutBlock));
}

TEST(v2DFillAttrib, FillsWhiteAndKeepsTheFillColourOnPrinters)
{
    Canvases k;
    Tv2DFillAttrib f("F");
    // Without any settings the fill is solid white inside a black boundary one pixel wide.
    f.Apply(0, k.screen, nullptr);
    EXPECT_EQ(k.screen.GetBrush().Color, clWhite);
    EXPECT_EQ(k.screen.GetBrush().Style, bsSolid);
    EXPECT_EQ(k.screen.GetPen().Color, clBlack);
    EXPECT_EQ(k.screen.GetPen().Width, 1);
    f.Restore(k.screen);
    f.SetVariant(2, 0x0000FF, 0x00FF00, 0, psSolid, bsCross);
    // The boundary's print colour and width come with the fill's print colour: the pen gets
    // 0xFF0000 and 0.3 * 10 = 3, the brush 0x00FF00.
    f.SetPrintVariant(0xFF0000, 0x00FF00, 0.3, 0);
    const Tv2dDeviceBrush before = k.printer.GetBrush();
    f.Apply(0, k.printer, nullptr);
    EXPECT_EQ(k.printer.GetBrush().Color, 0x00FF00u);
    EXPECT_EQ(k.printer.GetBrush().Style, bsCross);
    EXPECT_EQ(k.printer.GetPen().Color, 0xFF0000u);
    EXPECT_EQ(k.printer.GetPen().Width, 3);
    f.Restore(k.printer);
    EXPECT_EQ(k.printer.GetBrush(), before);
    // This is the pixel width from SetVariant, not the print width 0.3.
    EXPECT_EQ(f.GetLineWidth(0), 2);
}

TEST(v2DFillAttrib, OptionsUseTheBoundaryPrefix)
{
    Tv2DFillAttrib f("F");
    f.SetVariant(1, 0x0000FF, 0x00FF00, 0, psDash, bsBDiagonal);
    ToptGroup g("G");
    // The boundary is a line attribute of its own and writes its entries under "P" plus
    // "Boundary", while the brush entries carry just "P". This keeps the normal pen apart from the
    // fill's own entries.
    f.WriteOptions(g, "P");
    // Asserts so that the test stops here if the entry is missing or of another type, before the
    // cast below follows the pointer.
    ASSERT_NE(dynamic_cast<Tv2dPenStyleEntry*>(g.FindEntry("PBoundaryNormalPen")), nullptr);
    EXPECT_EQ(static_cast<Tv2dPenStyleEntry*>(g.FindEntry("PBoundaryNormalPen"))->Value, psDash);
    EXPECT_EQ(static_cast<Tv2dBrushStyleEntry*>(g.FindEntry("PNormalBrush"))->Value, bsBDiagonal);
    Tv2DFillAttrib back("B");
    back.ReadOptions(g, "P");
    EXPECT_EQ(back.Color->GetColor(0), 0x00FF00u);
    EXPECT_EQ(back.Boundary->Color->GetColor(0), 0x0000FFu);
    EXPECT_EQ(back.Brush.Style[0], bsBDiagonal);
    auto clone = back.Clone();
    // The clone is taken from the attribute that was read back, so the dash has passed through the
    // options and the copy, and the boundary must have been copied along with the fill.
    EXPECT_EQ(static_cast<Tv2DFillAttrib&>(*clone).Boundary->Pen.Style[0], psDash);
}

} // namespace
} // namespace sy
