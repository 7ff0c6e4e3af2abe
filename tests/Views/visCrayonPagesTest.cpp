/*
 * Checks what the crayon lists offer on their option pages and that those editors agree with the
 * entries the crayons keep. The fixture registers the v2d and view modules and empties the crayon
 * lists around its tests, because the lists, the crayon registry and the modules are process-wide
 * state. Most tests add crayons to a list, call BuildPages, and compare the resulting descriptions
 * with the working group's entries. The pen style test goes the whole way round: it edits through
 * the combos, reloads the list and inspects the rebuilt crayon. The last test works without the
 * fixture and covers releasing the lists while the colour options still exist.
 */
#include "Options/optEntries.h"
#include "Views/visColorOptions.h"
#include "Views/visCrayons.h"
#include "Views/visModule.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dEditorKinds.h"
#include "v2d/Attribs/v2dExtLineAttribs.h"
#include "v2d/Attribs/v2dOptionEditors.h"
#include "v2d/v2dModule.h"
#include "visTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace sy
{
namespace
{

struct visCrayonPages : ::testing::Test
{
    // crayons another test defined (the dimension crayons, say) would show as
    // pages here
    visCrayonPages()
    {
        // The v2d module is registered before the views, and the lists are cleared only once both
        // are in place.
        RegisterV2d();
        RegisterViews();
        test::ClearCrayonLists();
    }
    ~visCrayonPages() override
    {
        // Teardown mirrors the constructor: the lists are emptied while both modules are still
        // registered, then the modules go in reverse order, so the next test starts without this
        // one's crayons.
        test::ClearCrayonLists();
        UnregisterViews();
        UnregisterV2d();
    }
};

TEST_F(visCrayonPages, EveryEditorEditsAnEntryTheCrayonStores)
{
    for (TvisCrayonList* list : test::CrayonLists())
    {
        SCOPED_TRACE(list->Path());
        ToptPageDescriptions pages;
        list->BuildPages(pages);
        // With the lists just cleared only the default crayon is left, hence exactly one page; the
        // assert also guards the pages[0] accesses below.
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].Caption, "Standard");
        EXPECT_FALSE(pages[0].Deletable);
        EXPECT_FALSE(pages[0].Options.empty());
        // An editor whose entry name is missing from the working group would have nothing to read
        // or write, so the lookup must succeed for all options of the page.
        for (const ToptOptionDescription& o : pages[0].Options)
            EXPECT_NE(list->WorkingGroup().FindEntry(o.Entry), nullptr) << o.Entry;
        const std::vector<std::string> sheets = pages[0].Sheets();
        EXPECT_EQ(sheets[0], "Bildschirm");
        EXPECT_EQ(sheets[1], "Druck");
    }
}

// The print widths were offered in centimetres with three decimals, the
// world units of the plain crayon; a line crayon keeps them in millimetres on
// paper and its editors show them so, to a hundredth of a millimetre, from
// 0.01 to 10 mm in steps of 0.05 mm; screen widths are 1 to 10 pixels.
TEST_F(visCrayonPages, PrintWidthsAreShownInTheUnitTheyAreKeptIn)
{
    TvisLineCrayonList& lines = TvisLineCrayonList::Instance();
    ToptPageDescriptions pages;
    lines.BuildPages(pages);
    ASSERT_FALSE(pages.empty());
    struct Case
    {
        const char* Entry;
        ToptEditorKind Editor;
        const char* Unit;
        int Decimals;
        double Min, Max, Step, Kept;
    } cases[] = {{"ScreenNormalWidth", ToptEditorKind::Integer, "Pixel", 0, 1, 10, 1, 1},
                 {"ScreenSelectWidth", ToptEditorKind::Integer, "Pixel", 0, 1, 10, 1, 1},
                 {"ScreenPaleWidth", ToptEditorKind::Integer, "Pixel", 0, 1, 10, 1, 1},
                 {"PrintNormalWidth", ToptEditorKind::Double, "mm", 2, 0.01, 10, 0.05, 0.25},
                 {"PrintPaleWidth", ToptEditorKind::Double, "mm", 2, 0.01, 10, 0.05, 0.25}};
    // Collected by caption and independently of the table, so that the final comparison also
    // catches a surplus width editor, such as one for the print selection width, and a changed
    // order.
    std::vector<std::string> widths;
    for (const ToptOptionDescription& o : pages[0].Options)
        if (o.Caption == "Strichstärke")
            widths.push_back(o.Entry);
    std::vector<std::string> expected;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Entry);
        expected.push_back(c.Entry);
        auto o = std::find_if(pages[0].Options.begin(), pages[0].Options.end(),
                              [&](const ToptOptionDescription& d) { return d.Entry == c.Entry; });
        ASSERT_NE(o, pages[0].Options.end());
        EXPECT_EQ(o->Editor, c.Editor);
        EXPECT_EQ(o->Unit, c.Unit);
        EXPECT_EQ(o->Decimals, c.Decimals);
        EXPECT_DOUBLE_EQ(o->Min, c.Min);
        EXPECT_DOUBLE_EQ(o->Max, c.Max);
        EXPECT_DOUBLE_EQ(o->Step, c.Step);
        // the kept value, as it is kept, shows without rounding
        ToptEntry* entry = lines.WorkingGroup().FindEntry(c.Entry);
        // Stays at -1 when the entry is missing or of neither type, which then fails against the
        // positive expected values.
        double kept = -1;
        if (auto* d = dynamic_cast<ToptDoubleEntry*>(entry))
            kept = d->Value;
        else if (auto* i = dynamic_cast<ToptIntegerEntry*>(entry))
            kept = i->Value;
        EXPECT_DOUBLE_EQ(kept, c.Kept);
        // The smallest step the editor can display: two decimals give 0.01, and 0.25 becomes 25
        // steps and comes back as 0.25. For the pixel widths the unit is 1.
        const double unit = std::pow(10.0, -o->Decimals);
        EXPECT_NEAR(std::round(kept / unit) * unit, kept, 1e-12);
    }
    EXPECT_EQ(widths, expected);
}

// The pen style editors named the plain crayon's "NormalPen", an entry of
// another class than the one the crayon pages' combo reads and writes: every
// crayon showed "solid" and a choice was never stored. They edit the pen
// styles the crayon keeps, screen and print.
TEST_F(visCrayonPages, PenStyleEditorsShowAndStoreTheCrayonsStyles)
{
    TvisLineCrayonList& lines = TvisLineCrayonList::Instance();
    auto dotted = lines.CreateDefaultAttribute();
    ToptGroup* group = nullptr;
    {
        // The styles are set before the crayon is moved into the list. Screen and print get
        // different ones, so a combo bound to the wrong sheet's entry shows the wrong index below.
        auto& line = dynamic_cast<Tv2dPrintLineAttrib&>(*dotted);
        line.ScreenStyle->SetAll(1, psDot);
        line.PrintStyle->SetAll(psDash, 0.25);
        ASSERT_TRUE(lines.AddCrayon(std::move(dotted), "Punktiert"));
        group = lines.Node()->FindGroup("Punktiert");
        ASSERT_NE(group, nullptr);
    }
    ToptPageDescriptions pages;
    lines.BuildPages(pages);
    auto page = std::find_if(pages.begin(), pages.end(), [](const ToptPageDescription& p) { return p.Caption == "Punktiert"; });
    ASSERT_NE(page, pages.end());
    std::vector<std::string> entries;
    for (const ToptOptionDescription& o : page->Options)
    {
        if (o.Editor != ToptEditorKind::PenStyle)
            continue;
        SCOPED_TRACE(o.Entry);
        entries.push_back(o.Entry);
        std::unique_ptr<Tv2dComboOption> combo = v2dCreateComboOption(o);
        ASSERT_NE(combo, nullptr);
        // The combo works on the group it is given, here the stored group of the added crayon and
        // not the list's defaults.
        combo->Group = group;
        const bool screen = o.Sheet == "Bildschirm";
        // item 1 is the dot style, item 2 the dash style
        EXPECT_EQ(combo->GetItemIndex(), screen ? 1 : 2);
        combo->SetItemIndex(3); // dash-dot
    }
    // Guards the loop above as well: had no pen style option been found, its checks would have
    // passed without running.
    EXPECT_EQ(entries, (std::vector<std::string>{"ScreenNormalStyle", "ScreenSelectStyle", "ScreenPaleStyle",
                                                 "PrintNormalStyle", "PrintPaleStyle"}));
    // Rebuilds the crayons from their stored groups, so the styles read below can only come from
    // what the combos wrote. The name is resolved afterwards because a reload gives the crayon a
    // new handle.
    lines.Reload(true);
    auto* line = dynamic_cast<Tv2dPrintLineAttrib*>(
        Tv2dCrayons::Instance().Find(lines.ResolveCrayonName("Punktiert"))->Attrib.get());
    ASSERT_NE(line, nullptr);
    // Index 0 is the normal variant, 1 the selected and 2 the pale one.
    EXPECT_EQ(line->ScreenStyle->Style[1], psDashDot);
    EXPECT_EQ(line->PrintStyle->Style[2], psDashDot);
    EXPECT_EQ(line->PrintStyle->Style[1], psDash); // nothing is printed selected: no editor
}

TEST_F(visCrayonPages, CodedCrayonsCannotBeDeleted)
{
    TvisLineCrayonList& lines = TvisLineCrayonList::Instance();
    lines.AddCrayon(lines.CreateDefaultAttribute(), "Maßlinie");
    lines.DefineNumberedCrayons("Zeichenstift");
    ToptPageDescriptions pages;
    lines.BuildPages(pages);
    // The default crayon, the one added in code and ten numbered ones: 1 + 1 + 10.
    ASSERT_EQ(pages.size(), 12u);
    for (const ToptPageDescription& p : pages)
    {
        if (p.Caption == "Standard")
            continue;
        EXPECT_EQ(p.Variant, p.Caption);
        // Only the crayon added through AddCrayon is locked; the numbered ones may be deleted
        // although code defines them too.
        EXPECT_EQ(p.Deletable, p.Caption != "Maßlinie") << p.Caption;
    }
}

TEST_F(visCrayonPages, FillPagesOfferFiveHatchLines)
{
    ToptPageDescriptions pages;
    TvisFillCrayonList::Instance().BuildPages(pages);
    int selectors = 0, flags = 0;
    for (const ToptOptionDescription& o : pages[0].Options)
    {
        if (o.Sheet != "Schraffurlinien")
            continue;
        if (o.Editor == ToptEditorKind::LineCrayon)
        {
            ++selectors;
            // The digits after the prefix number the group: "HatchCrayon3" belongs to
            // "Schraffurlinie 3".
            EXPECT_EQ(o.Group, "Schraffurlinie " + o.Entry.substr(std::string("HatchCrayon").size()));
            EXPECT_EQ(o.Items.front(), "Standard");
        }
        else if (o.Editor == ToptEditorKind::CheckBox)
        {
            ++flags;
            EXPECT_EQ(o.Caption, "Stift verwenden");
        }
    }
    // One selector and one check box for each of the five hatch lines.
    EXPECT_EQ(selectors, 5);
    EXPECT_EQ(flags, 5);
}

} // namespace
} // namespace sy

namespace sy
{
namespace
{

TEST(visCrayonLists, AFreedListLeavesTheColourClients)
{
    RegisterV2d();
    RegisterViews();
    TvisColorOptions* colors = TvisColorOptions::Instance();
    ASSERT_NE(colors, nullptr);
    // The address is taken as a TObject while the list still exists; after the release it serves
    // only as a key for the lookup and must not be dereferenced.
    const TObject* line = &TvisLineCrayonList::Instance();
    ASSERT_TRUE(colors->FindClient(const_cast<TObject*>(line)));
    visCrayons::ReleaseLists();
    EXPECT_FALSE(colors->FindClient(const_cast<TObject*>(line)));
    UnregisterViews();
    UnregisterV2d();
}

} // namespace
} // namespace sy
