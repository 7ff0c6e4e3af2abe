/*
 * Exercises text crayons, their font heights, and the option entries and combos that store and
 * edit fonts, alignments and dimension bounds. Crayons are applied to a canvas over a recording
 * device, so the font they leave there can be read back and compared again after Restore. Entries
 * are loaded from an in-memory store or a binary data block and looked up by key in a ToptGroup.
 * The combo options reach the same entries through their Group pointer, so that pointer is set
 * before a choice is stored. A fake font source keeps the font list independent of the fonts
 * installed on the machine.
 */
#include "v2d/Attribs/v2dExtTextAttribs.h"
#include "v2d/Attribs/v2dAlignOptions.h"
#include "v2d/Attribs/v2dDimBoundOptions.h"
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

// A vector height is a world length whatever the scale, while a pixel height on screen shrinks in
// world units as the scale grows. On printer and preview the pixel class falls back to its print
// height.
TEST(v2dFontHeights, HeightPerDeviceAndScale)
{
    Tv2dVectorFontHeight vec;
    // One call fills the screen and the print heights alike: index 2 of both arrays reads 0.6
    // after the doubling below.
    vec.SetHeights(0.1, 0.2, 0.3);
    // Left at its defaults of 10 screen pixels and a print height of 0.1. On screen that gives 10
    // / 100 = 0.1 and 10 / 1000 = 0.01 world units.
    Tv2dPixelFontHeight pix;
    struct Case
    {
        int kind;
        double scale;
        double vector, pixel;
    } cases[] = {{dkScreen, 100, 0.1, 0.1},
                 {dkScreen, 1000, 0.1, 0.01},
                 {dkPrinter, 1000, 0.1, 0.1},
                 {dkPreview, 50, 0.1, 0.1}};
    // The preview row tells the two rules apart: 10 pixels at scale 50 would be 0.2, but the
    // expected 0.1 is the print height.
    for (const Case& c : cases)
    {
        Tv2dRecordingCanvas device(c.kind);
        Tv2dCanvas canvas(device, c.kind);
        canvas.SetScale(c.scale);
        EXPECT_DOUBLE_EQ(vec.GetHeight(canvas, 0), c.vector) << c.kind << " " << c.scale;
        EXPECT_DOUBLE_EQ(pix.GetHeight(canvas, 0), c.pixel) << c.kind << " " << c.scale;
    }
    TgeoTransform2D t;
    // The factor is negative to show that heights follow its magnitude: 0.3 becomes 0.6, not -0.6.
    // Pixel counts are no world lengths and stay at 10, while the print height beside them doubles
    // to 0.2.
    t.Scale(-2, -2);
    vec.Transform(t);
    pix.Transform(t);
    EXPECT_DOUBLE_EQ(vec.ScreenHeight[2], 0.6);
    EXPECT_DOUBLE_EQ(vec.PrintHeight[2], 0.6);
    EXPECT_EQ(pix.ScreenPixels[0], 10);
    EXPECT_DOUBLE_EQ(pix.PrintHeight[0], 0.2);
    // Without a canvas there is no scale to convert pixels with, so the pixel class answers with
    // its print height.
    EXPECT_DOUBLE_EQ(pix.GetHeight(0), 0.2);
    // a height of another class gives its print heights only
    Tv2dPixelFontHeight other;
    // World heights cannot become pixels without a scale, so the 10 default pixels stay. The print
    // height of variant 1 arrives as already transformed, 0.2 x 2 = 0.4.
    other.Assign(vec);
    EXPECT_EQ(other.ScreenPixels[0], 10);
    EXPECT_DOUBLE_EQ(other.PrintHeight[1], 0.4);
}

// Styles are stored as words, each followed by a comma, the last one included. Reading is more
// lenient: the final comma may be missing, the order is free, and unknown or empty words are
// skipped without losing the rest.
TEST(v2dFontStyleEntry, StyleTexts)
{
    EXPECT_EQ(Tv2dFontStyleEntry::ToText(fsBold | fsUnderline), "bold,underline,");
    EXPECT_EQ(Tv2dFontStyleEntry::ToText(0), "");
    EXPECT_EQ(Tv2dFontStyleEntry::ToText(15), "bold,italic,underline,strikeOut,");
    struct Case
    {
        const char* text;
        // Bits add up per word: bold 1, italic 2, underline 4, strikeOut 8. Matching is
        // case-sensitive, so "Bold,,x,underline," yields only the 4 of underline.
        uint8_t bits;
    } cases[] = {{"bold,italic,underline,strikeOut,", 15},
                 {"", 0},
                 {"bold", 1}, // hand-edited without the comma
                 {"italic,bold", 3},
                 {"strikeout,", 0}, // the plain text crayon's spelling
                 {"Bold,,x,underline,", 4}};
    for (const Case& c : cases)
        EXPECT_EQ(Tv2dFontStyleEntry::FromText(c.text), c.bits) << c.text;

    ToptGroup g("G");
    g.AddEntry(std::make_unique<Tv2dFontStyleEntry>("TNormalStyle", 0));
    test::Bytes payload;
    // The block holds a leading string, the number of entries, then name, value type and value of
    // the entry. The style travels as text here, not as its bit number, and the order of words
    // matches what ToText writes, so the bytes can be compared after the round trip.
    payload.Str("1.0").I32(1).Str("TNormalStyle").I32(ovtString).Str("italic,strikeOut,");
    auto block = test::DataBlockOf(payload);
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(g.ReadData(*block));
    EXPECT_EQ(static_cast<Tv2dFontStyleEntry*>(g.FindEntry("TNormalStyle"))->Value, fsItalic | fsStrikeOut);
    test::TFieldRecorder out;
    g.WriteData(1, out);
    EXPECT_EQ(out.Out.v, payload.v);
}

// Colour and FontStyle serve the screen, PrintColor and PrintStyle serve printer and preview. The
// two sets differ in colour, name and style, so a mix-up in one of them shows.
TEST(v2dExtTextAttrib, ApplyRestoreAndPrintSettings)
{
    Tv2dPrintTextAttrib a("T");
    a.Color->SetColors(ColorRef(1, 0, 0), ColorRef(2, 0, 0), ColorRef(3, 0, 0));
    a.FontStyle->SetFontName(1, "Courier");
    a.FontStyle->SetStyle(1, fsBold);
    a.PrintColor->SetColors(ColorRef(0, 1, 0), ColorRef(0, 2, 0), ColorRef(0, 3, 0));
    a.PrintStyle->SetFontName(1, "Times");
    a.PrintStyle->SetStyle(1, fsItalic);
    struct Case
    {
        int kind;
        TColorRef color;
        const char* name;
        uint8_t style;
    } cases[] = {{dkScreen, ColorRef(2, 0, 0), "Courier", fsBold},
                 {dkPrinter, ColorRef(0, 2, 0), "Times", fsItalic},
                 {dkPreview, ColorRef(0, 2, 0), "Times", fsItalic}};
    for (const Case& c : cases)
    {
        Tv2dRecordingCanvas device(c.kind);
        Tv2dCanvas canvas(device, c.kind);
        // Taken before Apply, since Restore has to bring back the whole font and not just the
        // three fields checked above it.
        const Tv2dDeviceFont before = device.GetFont();
        a.Apply(1, canvas, nullptr);
        EXPECT_EQ(device.GetFont().Color, c.color) << c.kind;
        EXPECT_EQ(device.GetFont().Name, c.name) << c.kind;
        EXPECT_EQ(device.GetFont().Style, c.style) << c.kind;
        a.Restore(canvas);
        EXPECT_EQ(device.GetFont(), before);
    }
    auto h = std::make_unique<Tv2dVectorFontHeight>();
    h->SetHeights(0.3, 0.3, 0.3);
    // The crayon takes ownership and h is empty afterwards, so the height is reached through the
    // crayon from here on.
    a.SetFontHeight(std::move(h));
    auto clone = a.Clone();
    auto* c = dynamic_cast<Tv2dPrintTextAttrib*>(clone.get());
    ASSERT_NE(c, nullptr);
    ASSERT_NE(c->FontHeight(), nullptr);
    EXPECT_NE(c->FontHeight(), a.FontHeight()); // its own copy
    EXPECT_DOUBLE_EQ(c->FontHeight()->GetHeight(0), 0.3);
    EXPECT_EQ(c->PrintStyle->GetFontName(1), "Times");
    // Null is a valid argument and leaves the crayon without a height, so callers of GetFontHeight
    // must be ready for null.
    a.SetFontHeight(nullptr);
    EXPECT_EQ(a.GetFontHeight(), nullptr);
}

// Texts with and without blends take turns on one crayon: each is coloured
// by its own blend or by none, never by the blend of the text before it.
TEST(v2dExtTextAttrib, FontColourFollowsTheBlendOfEachTextInTurn)
{
    Tv2dPrintTextAttrib a("T");
    a.Color->SetColors(ColorRef(1, 0, 0), ColorRef(2, 0, 0), ColorRef(3, 0, 0));
    Tv2dColorBlend fade;
    // With these arguments the fade turns the crayon's colour fully white, which makes a blended
    // text easy to tell from the plain ColorRef(2, 0, 0).
    fade.SetFade(clWhite, 0);
    const struct
    {
        const Tv2dColorBlend* Blend;
        TColorRef Color;
    } turns[] = {
        {nullptr, ColorRef(2, 0, 0)}, {&fade, clWhite},           {&fade, clWhite},
        {nullptr, ColorRef(2, 0, 0)}, {nullptr, ColorRef(2, 0, 0)}, {&fade, clWhite},
    };
    // One device and canvas serve all turns on purpose; a fresh pair per turn could not show a
    // colour carried over.
    Tv2dRecordingCanvas device(dkScreen);
    Tv2dCanvas canvas(device, dkScreen);
    for (size_t i = 0; i < std::size(turns); ++i)
    {
        SCOPED_TRACE(i);
        a.Apply(1, canvas, turns[i].Blend);
        EXPECT_EQ(device.GetFont().Color, turns[i].Color);
        a.Restore(canvas);
    }
}

// A crayon of a class of its own, whose Apply may do more than its base's.
class TOwnTextCrayon : public Tv2dTextAttrib
{
public:
    TOwnTextCrayon() : Tv2dTextAttrib("own") {}
};

// The face a text crayon tells without being applied is the font its Apply
// leaves on the canvas, colour aside, for every variant and device kind;
// classes derived from the crayons cannot tell.
TEST(v2dExtTextAttrib, FaceIsWhatApplyLeavesOnTheCanvas)
{
    // Some variants keep their default face and others get a name or a style, so a GetFace that
    // ignored the variant or mixed up screen and print settings would differ from Apply.
    Tv2dExtTextAttrib ext("E");
    ext.FontStyle->SetFontName(1, "Courier");
    ext.FontStyle->SetStyle(2, fsBold | fsItalic);
    Tv2dPrintTextAttrib print("P");
    print.FontStyle->SetFontName(0, "Courier");
    print.FontStyle->SetStyle(1, fsBold);
    print.PrintStyle->SetFontName(1, "Times");
    print.PrintStyle->SetStyle(2, fsUnderline);
    Tv2dTextAttrib text("T");
    text.SetVariant(clBlack, 2, 0.5, "Times", fsStrikeOut);
    text.SetVariant(clBlack, 1, 0.5, "Courier", fsBold);
    const std::pair<const char*, Tv2dAttrib*> crayons[] = {{"ext", &ext}, {"print", &print}, {"text", &text}};
    for (const auto& [name, crayon] : crayons)
        for (int kind : {dkScreen, dkPrinter, dkPreview})
            for (int variant : {0, 1, 2})
            {
                SCOPED_TRACE(std::string(name) + " kind " + std::to_string(kind) + " variant " +
                             std::to_string(variant));
                Tv2dRecordingCanvas device(kind);
                Tv2dCanvas canvas(device, kind);
                // The start font differs from a default one in several fields. A field that
                // GetFace and Apply treat differently, by setting it in one and leaving it in the
                // other, then shows up in the comparison.
                Tv2dDeviceFont start;
                start.Name = "Arial";
                start.Weight = 700; // the crayons' faces set the weight back to the default
                start.Height = -13;
                start.Escapement = 450;
                canvas.SetFont(start);
                // GetFace works on a font handed in, so it starts from the same font that Apply
                // finds on the canvas.
                Tv2dDeviceFont face = start;
                ASSERT_TRUE(crayon->GetFace(variant, canvas, face));
                crayon->Apply(variant, canvas, nullptr);
                // Has to be read before Restore, which puts the start font back.
                Tv2dDeviceFont applied = canvas.GetFont();
                crayon->Restore(canvas);
                // The colour is not part of the face, so it is made equal before the whole fonts
                // are compared.
                applied.Color = face.Color;
                EXPECT_EQ(face, applied);
                EXPECT_EQ(canvas.GetFont(), start);
            }
    TOwnTextCrayon own;
    Tv2dLineAttrib line("L");
    Tv2dRecordingCanvas device;
    Tv2dCanvas canvas(device, dkScreen);
    // The own crayon adds nothing to its base, yet must refuse: GetFace answers for the exact
    // classes and not for derived ones. A line crayon has no face at all.
    for (const Tv2dAttrib* cannot : std::initializer_list<const Tv2dAttrib*>{&own, &line})
    {
        Tv2dDeviceFont face;
        face.Name = "Arial";
        face.Style = fsItalic;
        EXPECT_FALSE(cannot->GetFace(0, canvas, face));
        EXPECT_EQ(face.Style, fsItalic); // untouched
    }
}

// Both crayons write to one group under their prefixes "A" and "B", and each must read its own
// heights back.
TEST(v2dExtTextAttrib, TwoCrayonsInOneGroupKeepTheirOwnHeights)
{
    // Heights were stored without the crayon's prefix, so the second crayon
    // written overwrote the first one's heights.
    Tv2dExtTextAttrib a("A"), b("B");
    auto ha = std::make_unique<Tv2dVectorFontHeight>();
    ha->SetHeights(0.1, 0.1, 0.1);
    a.SetFontHeight(std::move(ha));
    auto hb = std::make_unique<Tv2dVectorFontHeight>();
    hb->SetHeights(0.5, 0.5, 0.5);
    b.SetFontHeight(std::move(hb));
    ToptGroup g("G");
    a.WriteOptions(g, "A");
    b.WriteOptions(g, "B");
    EXPECT_NE(g.FindEntry("AScreenNormalHeight"), nullptr);
    EXPECT_NE(g.FindEntry("BPrintPaleHeight"), nullptr);
    EXPECT_NE(dynamic_cast<Tv2dFontStyleEntry*>(g.FindEntry("ANormalStyle")), nullptr);
    EXPECT_NE(dynamic_cast<ToptStringEntry*>(g.FindEntry("BSelectFont")), nullptr);
    Tv2dExtTextAttrib ra("A"), rb("B");
    // FontHeight() is dereferenced below, so the readers get a height object before they read.
    ra.SetFontHeight(std::make_unique<Tv2dVectorFontHeight>());
    rb.SetFontHeight(std::make_unique<Tv2dVectorFontHeight>());
    ra.ReadOptions(g, "A");
    rb.ReadOptions(g, "B");
    EXPECT_DOUBLE_EQ(ra.FontHeight()->GetHeight(0), 0.1);
    EXPECT_DOUBLE_EQ(rb.FontHeight()->GetHeight(0), 0.5);

    // a group written before carries the keys without prefix: still read
    ToptGroup old("O");
    old.AddEntry(std::make_unique<ToptDoubleEntry>("ScreenNormalHeight", 0.25));
    old.AddEntry(std::make_unique<ToptDoubleEntry>("PrintNormalHeight", 0.35));
    old.AddEntry(std::make_unique<ToptDoubleEntry>("PrintSelectHeight", -1.0)); // keeps the value
    // Reads into the crayon that already holds 0.1 from the first group. Keys that are present
    // replace the values, while the negative select height is refused and leaves that 0.1
    // standing.
    ra.ReadOptions(old, "A");
    auto* vh = dynamic_cast<const Tv2dVectorFontHeight*>(ra.FontHeight());
    ASSERT_NE(vh, nullptr);
    EXPECT_DOUBLE_EQ(vh->ScreenHeight[0], 0.25);
    EXPECT_DOUBLE_EQ(vh->PrintHeight[0], 0.35);
    EXPECT_DOUBLE_EQ(vh->PrintHeight[1], 0.1);

    // the print crayon's screen part goes under prefix + "Screen"
    Tv2dPrintTextAttrib p("P");
    ToptGroup pg("PG");
    p.WriteOptions(pg, "X");
    // The print part goes under prefix + "Print". The doubled word in XPrintPrintColor is that
    // prefix followed by the key PrintColor.
    for (const char* key : {"XScreenNormalColor", "XScreenNormalFont", "XPrintNormalFont", "XPrintPaleStyle",
                            "XPrintNormalColor", "XPrintPrintColor"})
        EXPECT_NE(pg.FindEntry(key), nullptr) << key;
}

// The lists are unsorted, each has names the other lacks, and "Alpha" and "alpha" differ only in
// case, so filtering, sorting and case handling can all be seen in the result.
class TFakeFonts : public Iv2dFontSource
{
public:
    std::vector<std::string> ScreenFonts() override
    {
        return {"Zeta", "Liberation Sans", "Alpha", "alpha", "Mono"};
    }
    std::vector<std::string> PrinterFonts() override { return {"Mono", "Liberation Sans", "alpha", "Other"}; }
    std::string ResolvedFamily(const std::string& name) override
    {
        return name == "Arial" ? "Liberation Sans" : name;
    }
};

TEST(v2dFontOptions, FontListStyleItemsAndPreselection)
{
    TFakeFonts fonts;
    Tv2dFontOption o("F", &fonts);
    EXPECT_EQ(o.Caption, "Schriftart");
    o.FillItems();
    // Only names found in both lists remain, compared with case: "Alpha" is missing on the printer
    // and drops out. Capitals sort before small letters, which puts "alpha" last.
    EXPECT_EQ(o.Items(), (std::vector<std::string>{"Liberation Sans", "Mono", "alpha"}));
    ToptGroup g("G");
    o.Group = &g;
    EXPECT_EQ(o.GetItemIndex(), 0); // "Arial" resolves to Liberation Sans
    o.SetItemIndex(2);
    EXPECT_EQ(static_cast<ToptStringEntry*>(g.FindEntry("F"))->Value, "alpha");
    EXPECT_EQ(o.GetItemIndex(), 2);
    // Adding an entry under an existing name replaces it. Zeta is not among the items, so the
    // selection falls back to the first one.
    g.AddEntry(std::make_unique<ToptStringEntry>("F", "Zeta")); // screen only
    EXPECT_EQ(o.GetItemIndex(), 0);

    Tv2dFontStyleOption s("S");
    EXPECT_EQ(s.Caption, "Schriftschnitt");
    const char* captions[] = {"Normal",
                              "Fett",
                              "Kursiv",
                              "Fett kursiv",
                              "Unterstrichen",
                              "Fett unterstrichen",
                              "Kursiv unterstrichen",
                              "Fett kursiv unterstrichen"};
    // The item index is the style bits themselves: 3 is bold 1 plus italic 2, 5 is bold 1 plus
    // underline 4. Three bits give eight items, and strike-out has none.
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(s.GetItemCaption(i), captions[i]);
    s.Group = &g;
    g.AddEntry(std::make_unique<Tv2dFontStyleEntry>("S", fsBold | fsStrikeOut));
    EXPECT_EQ(s.GetItemIndex(), 1);
    // Even writing back the index just read changes the entry: the stored 9 shows as item 1, and 1
    // is what gets stored.
    s.SetItemIndex(s.GetItemIndex());
    EXPECT_EQ(static_cast<Tv2dFontStyleEntry*>(g.FindEntry("S"))->Value, fsBold); // strike-out dropped

    Tv2dRecordingCanvas device;
    s.DrawItem(device, 3, {0, 0, 100, 20}, false);
    const auto texts = device.CallsOf("TextOut");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].Text, "Fett kursiv");
    EXPECT_EQ(texts[0].Font.Height, -16);
    EXPECT_EQ(texts[0].Font.Style, fsBold | fsItalic);
}

// Horizontal codes run from 0 to 2, vertical ones from 0 to 3. A code outside the range becomes
// the highest valid one, negative codes included, and the same limit holds for text, for the
// constructor and for data blocks.
TEST(v2dAlignEntries, RangesCaptionsAndStoredCodes)
{
    test::TMemoryStore store;
    Tv2dHorzAlignEntry h("H", nullptr, 0);
    Tv2dVertAlignEntry v("V", nullptr, 0);
    struct Case
    {
        const char* text;
        uint8_t horz, vert;
    } cases[] = {{"0", 0, 0}, {"2", 2, 2}, {"3", 2, 3}, {"7", 2, 3}, {"-1", 2, 3}};
    for (const Case& c : cases)
    {
        store.Values["H"] = c.text;
        store.Values["V"] = c.text;
        h.LoadFrom(store);
        v.LoadFrom(store);
        EXPECT_EQ(h.Value, c.horz) << c.text;
        EXPECT_EQ(v.Value, c.vert) << c.text;
    }
    EXPECT_EQ(Tv2dVertAlignEntry("V", nullptr, 9).Value, 3);

    ToptGroup g("G");
    g.AddEntry(std::make_unique<Tv2dHorzAlignEntry>("HorzAlign", nullptr, 0));
    g.AddEntry(std::make_unique<Tv2dVertAlignEntry>("VertAlign", nullptr, 2));
    test::Bytes payload;
    // Both entries carry the same code 7, which ends as 2 for the horizontal and 3 for the
    // vertical entry, so each class applies its own limit.
    payload.Str("1.0").I32(2).Str("HorzAlign").I32(0).I32(7).Str("VertAlign").I32(0).I32(7);
    auto block = test::DataBlockOf(payload);
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(g.ReadData(*block));
    EXPECT_EQ(static_cast<Tv2dAlignEntry*>(g.FindEntry("HorzAlign"))->Value, 2);
    EXPECT_EQ(static_cast<Tv2dAlignEntry*>(g.FindEntry("VertAlign"))->Value, 3);

    Tv2dHorzAlignOption ho("HorzAlign");
    Tv2dVertAlignOption vo("VertAlign");
    EXPECT_EQ(ho.Caption, "Horizontale Textausrichtung");
    EXPECT_EQ(vo.Caption, "Vertikale Textausrichtung");
    EXPECT_EQ(ho.GetValue(), 0); // no group
    const char* horz[] = {"Linksbündig", "Zentriert", "Rechtsbündig"};
    const char* vert[] = {"Oberlinie", "Basislinie", "Zentriert", "Unterlinie"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ho.GetItemCaption(i), horz[i]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(vo.GetItemCaption(i), vert[i]);
    ToptGroup k("K");
    vo.Group = &k;
    vo.SetValue(3); // "Unterlinie"
    EXPECT_EQ(static_cast<Tv2dAlignEntry*>(k.FindEntry("VertAlign"))->Value, 3);
    // Replaces the entry while the option stays attached. The option looks the entry up on each
    // call, so it shows the new code 0.
    k.AddEntry(std::make_unique<Tv2dVertAlignEntry>("VertAlign", nullptr, 0));
    EXPECT_EQ(vo.GetItemCaption(vo.GetValue()), "Oberlinie");
}

// Unlike the alignments, a kind outside the range is not moved to the nearest limit but read as 0.
TEST(v2dDimBoundEntry, KindsOutsideTheRangeReadZero)
{
    test::TMemoryStore store;
    Tv2dDimBoundEntry e("B", 3);
    // "9" follows "5" and "-4" follows "1", so a rejected text that merely kept the previous kind
    // would fail here.
    for (auto [text, kind] : {std::pair{"5", 5}, {"9", 0}, {"0", 0}, {"1", 1}, {"-4", 0}})
    {
        store.Values["B"] = text;
        e.LoadFrom(store);
        EXPECT_EQ(e.Kind, kind) << text;
    }
    ToptGroup g("G");
    g.AddEntry(std::make_unique<Tv2dDimBoundEntry>("B", 1));
    test::Bytes payload;
    payload.Str("1.0").I32(1).Str("B").I32(0).I32(9);
    auto block = test::DataBlockOf(payload);
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(g.ReadData(*block));
    EXPECT_EQ(static_cast<Tv2dDimBoundEntry*>(g.FindEntry("B"))->Kind, 0);

    Tv2dDimBoundOption o("B");
    EXPECT_EQ(o.Caption, "Maßbegrenzung");
    o.Group = &g;
    o.SetItemIndex(4);
    EXPECT_EQ(o.GetItemIndex(), 4);
    Tv2dRecordingCanvas device;
    // Item 5 draws two arrow heads in a 60 x 20 box. The left tip lies at half height, 10, and its
    // next corner is 10 further in and 5 higher. The right head mirrors it: 60 - 18 = 42.
    o.DrawItem(device, 5, {0, 0, 60, 20}, false);
    const auto heads = device.CallsOf("Polygon");
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_EQ(heads[0].Points[0], (Tv2dDevicePoint{8, 10}));
    EXPECT_EQ(heads[0].Points[1], (Tv2dDevicePoint{18, 5}));
    EXPECT_EQ(heads[1].Points[1], (Tv2dDevicePoint{42, 5}));
}

} // namespace
} // namespace sy
