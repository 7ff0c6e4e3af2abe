#include "v2d/Attribs/v2dExtLineAttribs.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"

#include "Options/optAccessControls.h"

#include "v2dAttribsSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace sy
{
namespace
{

class TFixedControl : public TAccessControl
{
public:
    explicit TFixedControl(bool write) : TAccessControl("C", ""), fWrite(write) {}
    bool CanRead() override { return true; }
    bool CanWrite() override { return fWrite; }
    bool CanPublish() override { return fWrite; }
    bool CanSetPersonally() override { return fWrite; }

private:
    bool fWrite;
};

TEST(v2dExtPenStyleEntry, WordsAndOptionData)
{
    test::TMemoryStore store;
    v2dExtLineAttribs::Tv2dPenStyleEntry e("E", psDot);
    struct Case
    {
        const char* text;
        uint8_t expected;
    } cases[] = {{"solid", 0}, {"dash", 1}, {"dot", 2},    {"dashDot", 3}, {"dashDotDot", 4},
                 {"clear", 5}, {"Dash", 6}, {"inside", 6}, {"", 6}};
    for (const Case& c : cases)
    {
        store.Values["E"] = c.text;
        e.LoadFrom(store);
        EXPECT_EQ(e.Value, c.expected) << c.text;
    }
    for (uint8_t v : {0, 5, 6, 200})
    {
        e.Value = v;
        e.SaveTo(store);
        EXPECT_EQ(store.Values["E"], v == 0 ? "solid" : v == 5 ? "clear" : "inside");
    }
    // in option data an integer, value type 0
    ToptGroup g("G");
    g.AddEntry(std::make_unique<v2dExtLineAttribs::Tv2dPenStyleEntry>("PNormalStyle", psSolid));
    test::Bytes payload;
    payload.Str("1.0").I32(1).Str("PNormalStyle").I32(0).I32(psDashDotDot);
    auto block = test::DataBlockOf(payload);
    ASSERT_NE(block, nullptr);
    ASSERT_TRUE(g.ReadData(*block));
    EXPECT_EQ(static_cast<Tv2dWordEntry*>(g.FindEntry("PNormalStyle"))->Value, psDashDotDot);
    test::TFieldRecorder out;
    g.WriteData(1, out);
    EXPECT_EQ(out.Out.v, payload.v);
}

TEST(v2dPenStyles, ScreenAndPrintWidthsPerDevice)
{
    Tv2dPrintPenStyle print;
    struct Case
    {
        int kind;
        double scale;
        int32_t expected;
    } cases[] = {
        {dkPrinter, 40, 1}, // 0.25 x 0.1 = 0.025 world units at 40 px per unit
        {dkPreview, 40, 0}, // exactly one pixel on a preview: the thinnest pen
        {dkPreview, 80, 2},
        {dkPrinter, 400, 10},
    };
    for (const Case& c : cases)
    {
        Tv2dRecordingCanvas device(c.kind);
        Tv2dCanvas canvas(device, c.kind);
        canvas.SetScale(c.scale);
        print.Apply(canvas, 2);
        EXPECT_EQ(device.GetPen().Width, c.expected) << c.kind << " " << c.scale;
    }

    Tv2dScreenPenStyle screen;
    screen.Pattern = {"- ", ". ", "-"};
    screen.Pitch = {3, 4, 5};
    screen.SetAll(3, psDash);
    for (size_t v = 0; v < 3; ++v)
    {
        EXPECT_EQ(screen.Pattern[v], "");
        EXPECT_EQ(screen.Pitch[v], 0);
        EXPECT_EQ(screen.Width[v], 3);
        EXPECT_EQ(screen.Style[v], psDash);
    }
}

TEST(v2dPrintLineAttrib, PrintSettingsOnlyOnPaper)
{
    Tv2dPrintLineAttrib a("L");
    a.Color->SetColors(ColorRef(10, 0, 0), ColorRef(20, 0, 0), ColorRef(30, 0, 0));
    a.ScreenStyle->SetAll(2, psDot);
    a.PrintColor->SetColors(ColorRef(0, 10, 0), ColorRef(0, 20, 0), ColorRef(0, 30, 0));
    a.PrintStyle->SetAll(psDashDot, 1.0); // 0.1 world units
    struct Case
    {
        int kind;
        TColorRef color;
        uint8_t style;
        int32_t width;
    } cases[] = {{dkScreen, ColorRef(20, 0, 0), psDot, 2},
                 {dkPrinter, ColorRef(0, 20, 0), psDashDot, 10},
                 {dkPreview, ColorRef(0, 20, 0), psDashDot, 10}};
    for (const Case& c : cases)
    {
        Tv2dRecordingCanvas device(c.kind);
        Tv2dCanvas canvas(device, c.kind);
        canvas.SetScale(100);
        const Tv2dDevicePen before = device.GetPen();
        a.Apply(1, canvas, nullptr);
        EXPECT_EQ(device.GetPen().Color, c.color) << c.kind;
        EXPECT_EQ(device.GetPen().Style, c.style) << c.kind;
        EXPECT_EQ(device.GetPen().Width, c.width) << c.kind;
        a.Restore(canvas);
        EXPECT_EQ(device.GetPen(), before);
    }
    auto clone = a.Clone();
    auto* c = dynamic_cast<Tv2dPrintLineAttrib*>(clone.get());
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Name, "L"); // Assign takes the name
    EXPECT_EQ(c->PrintStyle->Style[2], psDashDot);
    EXPECT_EQ(c->PrintColor->GetColor(2), ColorRef(0, 30, 0));
    EXPECT_EQ(c->ScreenStyle->Width[0], 2);
}

TEST(v2dPrintLineAttrib, OptionKeysAndGuardedValues)
{
    Tv2dPrintLineAttrib a("L");
    a.ScreenStyle->Width = {3, 4, 5};
    a.PrintStyle->PrintWidth = {0.5, 0.7, 0.9};
    a.ScreenStyle->Pattern[1] = "- .";
    ToptGroup g("G");
    a.WriteOptions(g, "P");
    EXPECT_NE(dynamic_cast<ToptIntegerEntry*>(g.FindEntry("PScreenNormalWidth")), nullptr);
    EXPECT_NE(dynamic_cast<ToptDoubleEntry*>(g.FindEntry("PPrintNormalWidth")), nullptr);
    EXPECT_NE(dynamic_cast<v2dExtLineAttribs::Tv2dPenStyleEntry*>(g.FindEntry("PPrintPaleStyle")), nullptr);
    EXPECT_NE(dynamic_cast<ToptStringEntry*>(g.FindEntry("PScreenSelectPattern")), nullptr);
    EXPECT_NE(g.FindEntry("PScreenNormalColor"), nullptr);
    EXPECT_NE(g.FindEntry("PPrintNormalColor"), nullptr);

    Tv2dPrintLineAttrib b("M");
    b.ReadOptions(g, "P");
    EXPECT_EQ(b.ScreenStyle->Width, a.ScreenStyle->Width);
    EXPECT_EQ(b.PrintStyle->PrintWidth, a.PrintStyle->PrintWidth);
    EXPECT_EQ(b.ScreenStyle->Pattern[1], "- .");

    // widths and pitches from outside: negative or not finite keep the value;
    // a mistyped entry too
    g.AddEntry(std::make_unique<ToptDoubleEntry>("PPrintNormalWidth", -1.0));
    g.AddEntry(
        std::make_unique<ToptDoubleEntry>("PPrintSelectWidth", std::numeric_limits<double>::quiet_NaN()));
    g.AddEntry(std::make_unique<ToptDoubleEntry>("PPrintPalePitch", std::numeric_limits<double>::infinity()));
    g.AddEntry(std::make_unique<ToptIntegerEntry>("PScreenNormalWidth", -3));
    b.ReadOptions(g, "P");
    EXPECT_EQ(b.PrintStyle->PrintWidth[0], 0.5);
    EXPECT_EQ(b.PrintStyle->PrintWidth[1], 0.7);
    EXPECT_EQ(b.PrintStyle->PrintPitch[2], 0);
    EXPECT_EQ(b.ScreenStyle->Width[0], 3);
}

TEST(v2dPenStyleOption, ItemsEntriesAndWriteRight)
{
    ToptGroup g("G");
    v2dExtLineAttribs::Tv2dPenStyleOption ext("S");
    v2dPenStyleOptions::Tv2dPenStyleOption tool("S");
    EXPECT_EQ(ext.Caption, "Strichart");
    EXPECT_EQ(v2dExtLineAttribs::Tv2dPenStyleOption("S", "Linie").Caption, "Linie");
    ext.Group = &g;
    tool.Group = &g;
    EXPECT_EQ(ext.GetItemIndex(), 0); // no entry
    // item 1 is the dot style, item 2 the dash style
    ext.SetItemIndex(1);
    EXPECT_EQ(static_cast<Tv2dWordEntry*>(g.FindEntry("S"))->Value, psDot);
    EXPECT_EQ(ext.GetItemIndex(), 1);
    // the tool option reads the line crayons' entry only
    EXPECT_EQ(tool.GetItemIndex(), 0);
    g.AddEntry(std::make_unique<v2dExtLineAttribs::Tv2dPenStyleEntry>("S", psClear));
    EXPECT_EQ(ext.GetItemIndex(), 0);                                         // clear shows the first item
    EXPECT_EQ(static_cast<Tv2dWordEntry*>(g.FindEntry("S"))->Value, psClear); // unchanged

    ToptGroup h("H");
    tool.Group = &h;
    tool.SetItemIndex(2);
    ASSERT_NE(dynamic_cast<Tv2dPenStyleEntry*>(h.FindEntry("S")), nullptr);
    EXPECT_EQ(static_cast<Tv2dWordEntry*>(h.FindEntry("S"))->Value, psDash);

    // without write right neither combo is enabled nor stores anything
    TFixedControl readOnly(false);
    for (Tv2dComboOption* o : {static_cast<Tv2dComboOption*>(&ext), static_cast<Tv2dComboOption*>(&tool)})
    {
        ToptGroup k("K");
        o->Group = &k;
        o->Control = &readOnly;
        EXPECT_FALSE(o->IsEnabled());
        o->SetItemIndex(3);
        EXPECT_EQ(k.FindEntry("S"), nullptr);
        o->Group = nullptr;
        o->Control = nullptr;
        EXPECT_TRUE(o->IsEnabled());
        o->SetItemIndex(3); // no group: nothing happens
    }
}

TEST(v2dPenStyleOption, ItemSampleIsAStyledLineThereAndBack)
{
    Tv2dRecordingCanvas device;
    v2dExtLineAttribs::Tv2dPenStyleOption o("S");
    o.DrawItem(device, 3, {0, 0, 100, 20}, false);
    EXPECT_EQ(device.Text(),
              "FillRect (0,0) (100,20)\nMoveTo (4,10)\nLineTo (4,10) (96,10)\nLineTo (96,10) (4,10)");
    const auto lines = device.CallsOf("LineTo");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Pen.Style, psDashDot);
    EXPECT_EQ(lines[0].Pen.Color, clBlack);
}

} // namespace
} // namespace sy

namespace sy
{
namespace
{

// Line crayons stored in the plain line crayon's layout (option files written
// before the crayons kept screen and print apart) were read as if missing:
// every colour, pen style and print width fell back to the defaults.
struct v2dOlderLineKeys : ::testing::Test
{
    // What the plain crayon stores: red, green and blue screen colours, dash
    // on screen and paper, 2 pixels, 0.05 world units (0.5 mm) and one grey
    // print colour.
    static void WritePlain(ToptGroup& group)
    {
        Tv2dLineAttrib plain("");
        for (int v = 0; v < 3; ++v)
        {
            plain.SetVariant(ColorRef(v == 0 ? 200 : 0, v == 1 ? 200 : 0, v == 2 ? 200 : 0), 2, v, psDash);
            plain.SetPrintPen(ColorRef(90, 90, 90), v, 0.05);
        }
        plain.WriteOptions(group, "P");
    }
    // A crayon as the lists make them: its colours set (a first colour set
    // of the schema map).
    static std::unique_ptr<Tv2dPrintLineAttrib> Fresh()
    {
        auto a = std::make_unique<Tv2dPrintLineAttrib>("");
        a->Color->SetColors(ColorRef(7, 7, 7), ColorRef(7, 7, 7), ColorRef(7, 7, 7));
        return a;
    }
    static void ExpectPlainSettings(const Tv2dPrintLineAttrib& a)
    {
        EXPECT_EQ(a.Color->GetColor(0), ColorRef(200, 0, 0));
        EXPECT_EQ(a.Color->GetColor(1), ColorRef(0, 200, 0));
        EXPECT_EQ(a.Color->GetColor(2), ColorRef(0, 0, 200));
        for (int v = 0; v < 3; ++v)
        {
            SCOPED_TRACE(v);
            EXPECT_EQ(a.ScreenStyle->Style[size_t(v)], psDash);
            EXPECT_EQ(a.PrintStyle->Style[size_t(v)], psDash);
            EXPECT_EQ(a.ScreenStyle->Width[size_t(v)], 2);
            EXPECT_NEAR(a.PrintStyle->PrintWidth[size_t(v)], 0.5, 1e-12);
            // the one print colour served every variant
            EXPECT_EQ(a.PrintColor->GetColor(v), ColorRef(90, 90, 90));
        }
    }
};

TEST_F(v2dOlderLineKeys, AGroupWithoutTheOwnKeysIsReadInThePlainLayout)
{
    ToptGroup older("G");
    WritePlain(older);
    ASSERT_EQ(older.FindEntry("PScreenNormalColor"), nullptr);
    std::unique_ptr<Tv2dPrintLineAttrib> a = Fresh();
    a->ReadOptions(older, "P");
    ExpectPlainSettings(*a);

    // where the own keys stand, they are the ones read
    Tv2dPrintLineAttrib own("");
    own.Color->SetColors(ColorRef(1, 1, 1), ColorRef(2, 2, 2), ColorRef(3, 3, 3));
    own.PrintStyle->SetAll(psSolid, 0.35);
    own.PrintColor->SetColors(ColorRef(4, 4, 4), ColorRef(5, 5, 5), ColorRef(6, 6, 6));
    ToptGroup both("G");
    own.WriteOptions(both, "P");
    WritePlain(both);
    std::unique_ptr<Tv2dPrintLineAttrib> b = Fresh();
    b->ReadOptions(both, "P");
    EXPECT_EQ(b->Color->GetColor(1), ColorRef(2, 2, 2));
    EXPECT_EQ(b->PrintColor->GetColor(2), ColorRef(6, 6, 6));
    EXPECT_EQ(b->PrintStyle->Style[0], psSolid);
    EXPECT_DOUBLE_EQ(b->PrintStyle->PrintWidth[0], 0.35);
}

// The groups of a crayon list are loaded from the entries they hold, the
// crayon's own keys: the older keys of a store reach the crayon through the
// entry that looks for them, only where the store section has no own keys.
TEST_F(v2dOlderLineKeys, TheEntryTakesOlderKeysOnlyFromSectionsWithoutOwnKeys)
{
    auto makeGroup = []
    {
        auto g = std::make_unique<ToptGroup>("G");
        Tv2dPrintLineAttrib("").WriteOptions(*g, "P");
        g->AddEntry(std::make_unique<Tv2dOlderLineKeysEntry>("P"));
        return g;
    };
    // an older store section, written by hand as the plain crayon wrote it
    auto writeOlder = [](ToptIniFile& ini, const std::string& section)
    {
        ini.OpenSection(section);
        ini.WriteString("PNormalColor", "200,0,0");
        ini.WriteString("PSelectColor", "0,200,0");
        ini.WriteString("PPaleColor", "0,0,200");
        ini.WriteString("PPrintColor", "90,90,90");
        for (const char* w : {"Normal", "Select", "Pale"})
        {
            ini.WriteString(std::string("P") + w + "Pen", "dash");
            ini.WriteInteger(std::string("PScreen") + w + "Width", 2);
            ini.WriteFloat(std::string("PPrinter") + w + "Width", 0.05);
        }
    };
    {
        std::unique_ptr<ToptGroup> g = makeGroup();
        ToptIniFile ini("/nonexistent/older.ini");
        writeOlder(ini, g->GetPath());
        g->Load(ini);
        std::unique_ptr<Tv2dPrintLineAttrib> a = Fresh();
        a->ReadOptions(*g, "P");
        ExpectPlainSettings(*a);
        // saving writes the own keys only; taking the older keys answers once
        ToptIniFile saved("/nonexistent/saved.ini");
        g->Save(saved);
        saved.OpenSection(g->GetPath());
        std::string text;
        EXPECT_TRUE(saved.ReadString("PScreenNormalColor", text));
        EXPECT_FALSE(saved.ReadString("PNormalPen", text));
        EXPECT_FALSE(saved.ReadString("P" + std::string(v2dOlderLineKeysName), text));
        EXPECT_TRUE(v2dTakeOlderLineKeys(*g, "P"));
        EXPECT_FALSE(v2dTakeOlderLineKeys(*g, "P"));
        Tv2dPrintLineAttrib after("");
        after.ReadOptions(*g, "P");
        EXPECT_EQ(after.ScreenStyle->Style[0], psSolid);
    }
    {
        // a section that has the own keys: the older ones beside them are stale
        std::unique_ptr<ToptGroup> g = makeGroup();
        ToptIniFile ini("/nonexistent/both.ini");
        writeOlder(ini, g->GetPath());
        ini.WriteString("PScreenNormalColor", "1,1,1");
        g->Load(ini);
        std::unique_ptr<Tv2dPrintLineAttrib> a = Fresh();
        a->ReadOptions(*g, "P");
        EXPECT_EQ(a->Color->GetColor(0), ColorRef(1, 1, 1));
        EXPECT_EQ(a->ScreenStyle->Style[0], psSolid);
        EXPECT_DOUBLE_EQ(a->PrintStyle->PrintWidth[0], 0.25);
        EXPECT_FALSE(v2dTakeOlderLineKeys(*g, "P"));
    }
}

} // namespace
} // namespace sy
