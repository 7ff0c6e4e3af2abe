#include "Views/visCrayons.h"

#include "Options/optEntries.h"
#include "Views/visModule.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dExtHatchAttribs.h"
#include "v2d/Attribs/v2dExtLineAttribs.h"
#include "v2d/Attribs/v2dExtTextAttribs.h"
#include "v2d/v2dModule.h"
#include "visTestSupport.h"

#include <gtest/gtest.h>

namespace sy
{
namespace
{

struct visCrayons : ::testing::Test
{
    visCrayons()
    {
        RegisterV2d();
        RegisterViews();
        test::ClearCrayonLists();
    }
    ~visCrayons() override
    {
        test::ClearCrayonLists();
        UnregisterViews();
        UnregisterV2d();
    }
    static TColorRef ColorOf(const std::string& handle, int variant = 0)
    {
        Tv2dAttribNode* n = Tv2dCrayons::Instance().Find(handle);
        return n != nullptr ? n->Attrib->Color->GetColor(variant) : 0xFFFFFFFF;
    }
    static std::unique_ptr<Tv2dAttrib> Line(TColorRef color)
    {
        auto a = std::make_unique<Tv2dLineAttrib>("");
        for (int v = 0; v < 3; ++v)
            a->SetVariant(color, 1, v, 0);
        a->Color->SetColors(color, color, color);
        return a;
    }
};

TEST_F(visCrayons, NamesResolveToTheirCrayonOrTheDefault)
{
    TvisLineCrayonList& lines = TvisLineCrayonList::Instance();
    const std::string standard = lines.DefaultHandleName();
    ASSERT_FALSE(standard.empty());
    EXPECT_EQ(ColorOf(standard), 0x000000u);
    EXPECT_EQ(ColorOf(standard, 1), kvisDefaultSelectionColor);
    EXPECT_EQ(ColorOf(standard, 2), 0x808080u);

    EXPECT_TRUE(lines.AddCrayon(Line(0x0000FF), "Maßlinie"));
    EXPECT_FALSE(lines.AddCrayon(Line(0x00FF00), "Maßlinie")); // the first one stays
    const std::string dim = lines.ResolveCrayonName("Maßlinie");
    EXPECT_NE(dim, standard);
    EXPECT_EQ(ColorOf(dim), 0x0000FFu);
    for (const char* name : {"Standard", "", "Unbekannt", "maßlinie"})
    {
        EXPECT_EQ(lines.ResolveCrayonName(name), standard) << name;
        EXPECT_EQ(lines.NormalizeCrayonName(name), name) << name; // the default crayon exists
    }
    EXPECT_TRUE(lines.IsCodedCrayon("Maßlinie"));
    EXPECT_FALSE(lines.IsCodedCrayon("Standard"));
    lines.AddCrayon(Line(0x000080), "Giebelspitze");
    std::vector<std::string> names;
    lines.AddCrayonNames(names);
    EXPECT_EQ(names, (std::vector<std::string>{"Standard", "Giebelspitze", "Maßlinie"}));
    // the code's crayon became a stored group of the list
    EXPECT_NE(lines.Node()->FindGroup("Maßlinie"), nullptr);
}

TEST_F(visCrayons, ReloadMakesNewHandlesFromTheStoredGroups)
{
    TvisLineCrayonList& lines = TvisLineCrayonList::Instance();
    TvisFillCrayonList& fills = TvisFillCrayonList::Instance();
    lines.AddCrayon(Line(0x0000FF), "Maßlinie");
    const std::string before = lines.ResolveCrayonName("Maßlinie");
    const std::string fillBefore = fills.ResolveCrayonName("Standard");
    fills.DefineNumberedCrayons("Füllung");
    const std::string fillCrayonBefore = fills.ResolveCrayonName("Füllung-1");
    lines.Reload(true);
    const std::string after = lines.ResolveCrayonName("Maßlinie");
    EXPECT_NE(after, before);
    EXPECT_EQ(Tv2dCrayons::Instance().Find(before), nullptr); // the old handle is gone
    EXPECT_EQ(ColorOf(after), 0x0000FFu);
    // the fill list followed the line list
    EXPECT_NE(fills.ResolveCrayonName("Füllung-1"), fillCrayonBefore);
    EXPECT_EQ(fills.ResolveCrayonName("Standard"), fillBefore); // the default crayon is kept
}

// A crayon defined in code keeps its class and every setting through a
// reload: rebuilt as a clone of the list's default of another class it read
// other keys and came back white (fills) or with the default height (texts).
// Crayons without a class of their own are clones of the list's default,
// which for fills is a hatch crayon (areas draw with nothing else).
TEST_F(visCrayons, CodedCrayonsKeepTheirClassAndSettingsThroughAReload)
{
    TvisFillCrayonList& fills = TvisFillCrayonList::Instance();
    TvisTextCrayonList& texts = TvisTextCrayonList::Instance();
    TvisLineCrayonList& lines = TvisLineCrayonList::Instance();
    auto hatch = std::make_unique<Tv2dPrintHatchAttrib>("");
    hatch->HatchStyle->SetHatch(true, false, 0.785, 0.05);
    hatch->PrintHatchStyle->SetSolid();
    hatch->Color->SetColors(0x60C0FF, kvisDefaultSelectionColor, 0x808080);
    hatch->PrintColor->SetColors(0x60C0FF, 0x000001, 0x808080);
    ASSERT_TRUE(fills.AddCrayon(std::move(hatch), "Kappschnitt"));
    auto text = std::make_unique<Tv2dPrintTextAttrib>("");
    auto height = std::make_unique<Tv2dVectorFontHeight>();
    height->SetHeights(0.06, 0.06, 0.06);
    text->SetFontHeight(std::move(height));
    ASSERT_TRUE(texts.AddCrayon(std::move(text), "Fugenma\xC3\x9F"));
    auto print = std::make_unique<Tv2dPrintLineAttrib>("");
    print->PrintColor->SetColors(0x000000, 0x808080, 0x808080);
    ASSERT_TRUE(lines.AddCrayon(std::move(print), "Manuell"));
    fills.DefineNumberedCrayons("F\xC3\xBCllung");

    for (int reload = 0; reload < 2; ++reload)
    {
        SCOPED_TRACE(reload);
        auto* h = dynamic_cast<Tv2dPrintHatchAttrib*>(
            Tv2dCrayons::Instance().Find(fills.ResolveCrayonName("Kappschnitt"))->Attrib.get());
        ASSERT_TRUE(h);
        EXPECT_EQ(h->Color->GetColor(0), 0x60C0FFu);
        EXPECT_EQ(h->PrintColor->GetColor(0), 0x60C0FFu);
        EXPECT_EQ(h->PrintColor->GetColor(1), 0x000001u);
        EXPECT_TRUE(h->HatchStyle->HasHatchLines(0));
        EXPECT_NEAR(h->HatchStyle->GetOblique(0), 0.785, 1e-12);
        EXPECT_NEAR(h->HatchStyle->GetDistance(0), 0.05, 1e-12);
        EXPECT_TRUE(h->HatchStyle->GetRelative(0));
        EXPECT_TRUE(h->PrintHatchStyle->HasSolidFill(0));
        EXPECT_NEAR(texts.GetFontHeight("Fugenma\xC3\x9F", true), 0.06, 1e-12);
        auto* l = dynamic_cast<Tv2dPrintLineAttrib*>(
            Tv2dCrayons::Instance().Find(lines.ResolveCrayonName("Manuell"))->Attrib.get());
        ASSERT_TRUE(l);
        EXPECT_EQ(l->PrintColor->GetColor(0), 0x000000u);
        EXPECT_EQ(l->PrintColor->GetColor(1), 0x808080u);
        // the default fill and crayons made from it are hatch crayons
        for (const char* name : {"Standard", "F\xC3\xBCllung-3"})
            EXPECT_TRUE(dynamic_cast<Tv2dScreenHatchAttrib*>(
                Tv2dCrayons::Instance().Find(fills.ResolveCrayonName(name))->Attrib.get()))
                << name;
        lines.Reload(true); // reloads the fill list too
        texts.Reload(true);
    }
}

// The default text crayon and the crayons made from it carry a world
// height (0.1), on the screen and on paper, so that texts drawn with
// "Standard" have a size on a sheet: a plain crayon left them at the
// printer's own font size. Heights stored under the keys the options page
// edits are read back on a reload.
TEST_F(visCrayons, TextCrayonsHaveAWorldHeightFromTheDefaultOn)
{
    TvisTextCrayonList& texts = TvisTextCrayonList::Instance();
    texts.DefineNumberedCrayons("Schrift");
    auto heightsOf = [&](const char* name) -> std::vector<double>
    {
        auto* text = dynamic_cast<Tv2dPrintTextAttrib*>(
            Tv2dCrayons::Instance().Find(texts.ResolveCrayonName(name))->Attrib.get());
        if (text == nullptr)
            return {};
        auto* h = dynamic_cast<const Tv2dVectorFontHeight*>(text->FontHeight());
        if (h == nullptr)
            return {};
        EXPECT_EQ(text->PrintColor->GetColor(0), 0x000000u) << name;
        EXPECT_EQ(text->FontStyle->GetStyle(0), 0) << name;
        return {h->ScreenHeight[0], h->ScreenHeight[1], h->ScreenHeight[2],
                h->PrintHeight[0],  h->PrintHeight[1],  h->PrintHeight[2]};
    };
    const std::vector<double> standard(6, 0.1);
    for (int reload = 0; reload < 2; ++reload)
    {
        SCOPED_TRACE(reload);
        EXPECT_EQ(heightsOf("Standard"), standard);
        EXPECT_EQ(heightsOf("Schrift-2"), standard);
        EXPECT_DOUBLE_EQ(texts.GetFontHeight("Standard", true), 0.1);
        texts.Reload(true);
    }
    ToptGroup* group = texts.Node()->FindOrAddGroup("Schrift-2");
    group->AddEntry(std::make_unique<ToptDoubleEntry>("ScreenScreenNormalHeight", 0.2));
    group->AddEntry(std::make_unique<ToptDoubleEntry>("ScreenPrintNormalHeight", 0.3));
    texts.Reload(true);
    EXPECT_EQ(heightsOf("Schrift-2"), (std::vector<double>{0.2, 0.1, 0.1, 0.3, 0.1, 0.1}));
    EXPECT_EQ(heightsOf("Standard"), standard);
}

TEST_F(visCrayons, NumberedCrayonsAreDefinedOnceAndInvertedInCad)
{
    TvisLineCrayonList& lines = TvisLineCrayonList::Instance();
    lines.DefineNumberedCrayons("Zeichenstift");
    lines.DefineNumberedCrayons("Zeichenstift");
    EXPECT_EQ(lines.Map().Count(), 10);
    EXPECT_EQ(TvisCrayonList::GetNumberedCrayonName("Zeichenstift", 9), "Zeichenstift-10");
    EXPECT_FALSE(lines.IsCodedCrayon("Zeichenstift-10"));
    const std::string tenth = lines.ResolveCrayonName("Zeichenstift-10");
    EXPECT_EQ(ColorOf(tenth), 0x804000u); // RGB(0, 64, 128)
    EXPECT_EQ(ColorOf(lines.ResolveCrayonName("Zeichenstift-1")), 0x000000u);
    Tv2dColorSchema::Instance().SetCurrentSchema("CAD");
    EXPECT_EQ(ColorOf(tenth), 0x7FBFFFu); // RGB(255, 191, 127)
    EXPECT_EQ(ColorOf(lines.DefaultHandleName()), 0xFFFFFFu);
    Tv2dColorSchema::Instance().SetCurrentSchema("Stavoryn");
}

TEST_F(visCrayons, ColourChangesReloadTheLists)
{
    TvisTextCrayonList& texts = TvisTextCrayonList::Instance();
    texts.DefineNumberedCrayons("Schrift");
    const std::string before = texts.ResolveCrayonName("Schrift-2");
    TvisColorOptions::Instance()->WorkingGroup().SetModified(true);
    TvisColorOptions::Instance()->Reload(true);
    EXPECT_NE(texts.ResolveCrayonName("Schrift-2"), before);
    EXPECT_EQ(ColorOf(texts.ResolveCrayonName("Schrift-2")), 0x808000u); // RGB(0, 128, 128)
}

} // namespace
} // namespace sy

namespace sy
{
namespace
{

TEST_F(visCrayons, HatchLinesOfAFillCrayonResolveThroughTheLineList)
{
    TvisLineCrayonList& lines = TvisLineCrayonList::Instance();
    TvisFillCrayonList& fills = TvisFillCrayonList::Instance();
    lines.AddCrayon(Line(0x0000FF), "Schraffur");
    auto fill = fills.CreateDefaultAttribute();
    ASSERT_TRUE(fills.AddCrayon(std::move(fill), "Mauerwerk"));
    fills.AddHatchLine("Mauerwerk", 1, "Schraffur");
    EXPECT_EQ(fills.GetHatchLineHandles("Mauerwerk"),
              std::vector<std::string>{lines.ResolveCrayonName("Schraffur")});
    // an unknown line crayon name draws with the default line crayon
    fills.AddHatchLine("Mauerwerk", 4, "Fehlt");
    EXPECT_EQ(fills.GetHatchLineHandles("Mauerwerk"),
              (std::vector<std::string>{lines.ResolveCrayonName("Schraffur"), lines.DefaultHandleName()}));
    // the lines are stored: they survive a reload, resolved to the new handles
    lines.Reload(true);
    EXPECT_EQ(fills.GetHatchLineHandles("Mauerwerk"),
              (std::vector<std::string>{lines.ResolveCrayonName("Schraffur"), lines.DefaultHandleName()}));

    // no group is made for a fill crayon that is not stored, nor for a bad index
    const int groups = fills.Node()->GroupCount();
    fills.AddHatchLine("Unbekannt", 0, "Schraffur");
    fills.AddHatchLine("Mauerwerk", 5, "Schraffur");
    fills.AddHatchLine("Mauerwerk", -1, "Schraffur");
    EXPECT_EQ(fills.Node()->GroupCount(), groups);
    EXPECT_EQ(fills.Node()->FindGroup("Unbekannt"), nullptr);
    EXPECT_TRUE(fills.GetHatchLineHandles("Unbekannt").empty());
    EXPECT_EQ(fills.GetHatchLineHandles("Mauerwerk").size(), 2u);
}

TEST_F(visCrayons, HatchEntriesOfAnotherTypeAreIgnored)
{
    TvisFillCrayonList& fills = TvisFillCrayonList::Instance();
    ASSERT_TRUE(fills.AddCrayon(fills.CreateDefaultAttribute(), "Beton"));
    {
        auto group = fills.Node()->CreateWorkgroup("Beton");
        group->AddEntry(std::make_unique<ToptIntegerEntry>("UseCrayon3", 1));
        group->AddEntry(std::make_unique<ToptIntegerEntry>("HatchCrayon3", 7));
        group->SetModified(true);
        group->Commit();
    }
    fills.Reload(false);
    EXPECT_TRUE(fills.GetHatchLineHandles("Beton").empty());
}

} // namespace
} // namespace sy

namespace sy
{
namespace
{

// The default and numbered line crayons were plain line crayons: stored
// under other keys than a planner's options carry, with one print colour for
// every variant. They keep screen and print apart: 1 pixel solid on screen,
// 0.25 mm solid in black on paper.
TEST_F(visCrayons, LineCrayonsKeepScreenAndPrintApart)
{
    TvisLineCrayonList& lines = TvisLineCrayonList::Instance();
    lines.DefineNumberedCrayons("Zeichenstift");
    struct Case
    {
        const char* Name;
        TColorRef Normal;
    } cases[] = {{"Standard", 0x000000}, {"Zeichenstift-2", 0x808000}, {"Zeichenstift-10", 0x804000}};
    for (int reload = 0; reload < 2; ++reload)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(c.Name) + (reload ? " reloaded" : ""));
            auto* a = dynamic_cast<Tv2dPrintLineAttrib*>(
                Tv2dCrayons::Instance().Find(lines.ResolveCrayonName(c.Name))->Attrib.get());
            ASSERT_NE(a, nullptr);
            EXPECT_EQ(a->Color->GetColor(0), c.Normal);
            EXPECT_EQ(a->Color->GetColor(1), kvisDefaultSelectionColor);
            EXPECT_EQ(a->Color->GetColor(2), 0x808080u);
            for (size_t v = 0; v < 3; ++v)
            {
                EXPECT_EQ(a->ScreenStyle->Width[v], 1);
                EXPECT_EQ(a->ScreenStyle->Style[v], psSolid);
                EXPECT_EQ(a->PrintStyle->Style[v], psSolid);
                EXPECT_DOUBLE_EQ(a->PrintStyle->PrintWidth[v], 0.25);
                EXPECT_EQ(a->PrintColor->GetColor(int(v)), 0x000000u);
            }
            // the group holds the crayon's own keys, and none of the plain crayon's
            const ToptGroup* group = std::string(c.Name) == "Standard"
                                         ? static_cast<const ToptGroup*>(&lines.WorkingGroup())
                                         : lines.Node()->FindGroup(c.Name);
            ASSERT_NE(group, nullptr);
            for (const char* key : {"ScreenNormalColor", "ScreenSelectColor", "ScreenPaleColor", "ScreenNormalWidth",
                                    "ScreenNormalStyle", "PrintNormalColor", "PrintSelectColor", "PrintPaleColor",
                                    "PrintNormalWidth", "PrintNormalStyle"})
                EXPECT_NE(group->FindEntry(key), nullptr) << key;
            for (const char* key : {"NormalColor", "NormalPen", "PrinterNormalWidth", "PrintColor"})
                EXPECT_EQ(group->FindEntry(key), nullptr) << key;
            if (c.Name == cases[2].Name)
                lines.Reload(true);
        }
}

// Option files written before hold the line crayons in the plain crayon's
// keys: loaded now, those settings were lost (the groups hold and load the
// new keys only), and saving wrote the defaults over them.
TEST_F(visCrayons, OlderOptionFilesKeepTheirLineCrayons)
{
    TvisLineCrayonList& lines = TvisLineCrayonList::Instance();
    lines.AddCrayon(lines.CreateDefaultAttribute(), "Maßhilfslinien");
    const std::string path = lines.Node()->GetPath();
    ToptIniFile older("/nonexistent/older.ini");
    older.OpenSection(path);
    older.WriteInteger("Count", 2);
    older.WriteString("Group1", "Mein Stift");
    older.WriteString("Group2", "Maßhilfslinien");
    for (const char* name : {"Mein Stift", "Maßhilfslinien"})
    {
        older.OpenSection(path + "." + name);
        older.WriteString("NormalColor", "0,0,255");
        older.WriteString("PrintColor", "255,0,0");
        older.WriteString("NormalPen", "dashDot");
        older.WriteInteger("ScreenNormalWidth", 3);
        older.WriteFloat("PrinterNormalWidth", 0.05);
        older.WriteFloat("PrinterPaleWidth", 0.07);
    }
    // the default crayon too ("Standard")
    older.OpenSection(path + ".Default");
    older.WriteString("PaleColor", "0,255,0");
    ToptAppBase::Instance().LoadAll(older);

    auto check = [&](const char* name, TColorRef pale)
    {
        SCOPED_TRACE(name);
        auto* a = dynamic_cast<Tv2dPrintLineAttrib*>(
            Tv2dCrayons::Instance().Find(lines.ResolveCrayonName(name))->Attrib.get());
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->Color->GetColor(0), 0xFF0000u);
        EXPECT_EQ(a->Color->GetColor(2), pale);
        EXPECT_EQ(a->ScreenStyle->Style[0], psDashDot);
        EXPECT_EQ(a->PrintStyle->Style[0], psDashDot);
        EXPECT_EQ(a->ScreenStyle->Width[0], 3);
        EXPECT_NEAR(a->PrintStyle->PrintWidth[0], 0.5, 1e-12);
        EXPECT_NEAR(a->PrintStyle->PrintWidth[2], 0.7, 1e-12);
        EXPECT_EQ(a->PrintColor->GetColor(0), 0x0000FFu);
        EXPECT_EQ(a->PrintColor->GetColor(2), 0x0000FFu);
    };
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        check("Mein Stift", 0x00FF00); // pale from the older default
        check("Maßhilfslinien", 0x808080);
        auto* standard = Tv2dCrayons::Instance().Find(lines.DefaultHandleName())->Attrib.get();
        EXPECT_EQ(standard->Color->GetColor(2), 0x00FF00u);
        // saved in the crayon's own keys, which the next load reads
        ToptIniFile saved("/nonexistent/saved.ini");
        ToptAppBase::Instance().SaveAll(saved);
        saved.OpenSection(path + ".Mein Stift");
        std::string text;
        EXPECT_TRUE(saved.ReadString("PrintNormalStyle", text));
        EXPECT_EQ(text, "dashDot");
        EXPECT_FALSE(saved.ReadString("NormalPen", text));
        ToptAppBase::Instance().LoadAll(saved);
    }
}

// The text crayon list answered the world height of plain text crayons, whose
// height is a screen setting: only the vector height of a screen-and-print
// text crayon is a height of the drawing; other crayons answer 0.
TEST_F(visCrayons, OnlyVectorHeightsAreFontHeights)
{
    TvisTextCrayonList& texts = TvisTextCrayonList::Instance();
    auto plain = std::make_unique<Tv2dTextAttrib>("");
    for (int v = 0; v < 3; ++v)
        plain->SetVariant(0x000000, v, 0.2, "Arial", 0);
    ASSERT_TRUE(texts.AddCrayon(std::move(plain), "Schlicht"));
    ASSERT_TRUE(texts.AddCrayon(std::make_unique<Tv2dPrintTextAttrib>(""), "Ohne Vektorhöhe"));
    auto vector = std::make_unique<Tv2dPrintTextAttrib>("");
    auto h = std::make_unique<Tv2dVectorFontHeight>();
    h->SetHeights(0.3, 0.5, 0.4);
    vector->SetFontHeight(std::move(h));
    ASSERT_TRUE(texts.AddCrayon(std::move(vector), "Vektor"));
    struct Case
    {
        const char* Name;
        double Normal, All;
    } cases[] = {{"Schlicht", 0, 0}, {"Ohne Vektorhöhe", 0, 0}, {"Vektor", 0.3, 0.5}, {"Standard", 0.1, 0.1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Name);
        EXPECT_DOUBLE_EQ(texts.GetFontHeight(c.Name, false), c.Normal);
        EXPECT_DOUBLE_EQ(texts.GetFontHeight(c.Name, true), c.All);
    }
}

} // namespace
} // namespace sy
