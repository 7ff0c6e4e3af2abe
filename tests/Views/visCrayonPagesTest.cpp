#include "Options/optEntries.h"
#include "Views/visColorOptions.h"
#include "Views/visCrayons.h"
#include "Views/visModule.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/v2dModule.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sy
{
namespace
{

struct visCrayonPages : ::testing::Test
{
    visCrayonPages()
    {
        RegisterV2d();
        RegisterViews();
    }
    ~visCrayonPages() override
    {
        for (TvisCrayonList* list : Lists())
            list->Node()->ClearGroups();
        UnregisterViews();
        UnregisterV2d();
    }
    static std::vector<TvisCrayonList*> Lists()
    {
        return {&TvisLineCrayonList::Instance(), &TvisFillCrayonList::Instance(), &TvisTextCrayonList::Instance()};
    }
};

TEST_F(visCrayonPages, EveryEditorEditsAnEntryTheCrayonStores)
{
    for (TvisCrayonList* list : Lists())
    {
        SCOPED_TRACE(list->Path());
        ToptPageDescriptions pages;
        list->BuildPages(pages);
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_EQ(pages[0].Caption, "Standard");
        EXPECT_FALSE(pages[0].Deletable);
        EXPECT_FALSE(pages[0].Options.empty());
        for (const ToptOptionDescription& o : pages[0].Options)
            EXPECT_NE(list->WorkingGroup().FindEntry(o.Entry), nullptr) << o.Entry;
        const std::vector<std::string> sheets = pages[0].Sheets();
        EXPECT_EQ(sheets[0], "Bildschirm");
        EXPECT_EQ(sheets[1], "Druck");
    }
}

// A plain line crayon keeps its print width in the world units of a printed
// page, centimetres (a 0.25 mm pen is kept as 0.025): its editors say so and
// show the kept value as it is (with fewer decimals a 0.025 would show as
// 0.03 and be stored so on the first change), within their range; the range
// is still 0.01 mm to 10 mm in steps of 0.05 mm.
TEST_F(visCrayonPages, PrintWidthsAreShownInTheUnitTheyAreKeptIn)
{
    TvisLineCrayonList& lines = TvisLineCrayonList::Instance();
    ToptPageDescriptions pages;
    lines.BuildPages(pages);
    ASSERT_FALSE(pages.empty());
    std::vector<std::string> widths;
    for (const ToptOptionDescription& o : pages[0].Options)
    {
        if (o.Entry.rfind("Printer", 0) != 0)
            continue;
        SCOPED_TRACE(o.Entry);
        widths.push_back(o.Entry);
        EXPECT_EQ(o.Unit, "cm");
        auto* entry = dynamic_cast<ToptDoubleEntry*>(lines.WorkingGroup().FindEntry(o.Entry));
        ASSERT_NE(entry, nullptr);
        const double kept = entry->Value;
        EXPECT_DOUBLE_EQ(kept, 0.025);
        const double unit = std::pow(10.0, -o.Decimals);
        EXPECT_NEAR(std::round(kept / unit) * unit, kept, 1e-12);
        EXPECT_LE(o.Min, kept);
        EXPECT_GE(o.Max, kept);
        EXPECT_DOUBLE_EQ(o.Min, 0.001);
        EXPECT_DOUBLE_EQ(o.Max, 1.0);
        EXPECT_DOUBLE_EQ(o.Step, 0.005);
    }
    EXPECT_EQ(widths, (std::vector<std::string>{"PrinterNormalWidth", "PrinterPaleWidth"}));
}

TEST_F(visCrayonPages, CodedCrayonsCannotBeDeleted)
{
    TvisLineCrayonList& lines = TvisLineCrayonList::Instance();
    lines.AddCrayon(lines.CreateDefaultAttribute(), "Maßlinie");
    lines.DefineNumberedCrayons("Zeichenstift");
    ToptPageDescriptions pages;
    lines.BuildPages(pages);
    ASSERT_EQ(pages.size(), 12u);
    for (const ToptPageDescription& p : pages)
    {
        if (p.Caption == "Standard")
            continue;
        EXPECT_EQ(p.Variant, p.Caption);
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
            EXPECT_EQ(o.Group, "Schraffurlinie " + o.Entry.substr(std::string("HatchCrayon").size()));
            EXPECT_EQ(o.Items.front(), "Standard");
        }
        else if (o.Editor == ToptEditorKind::CheckBox)
        {
            ++flags;
            EXPECT_EQ(o.Caption, "Stift verwenden");
        }
    }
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
    const TObject* line = &TvisLineCrayonList::Instance();
    ASSERT_TRUE(colors->FindClient(const_cast<TObject*>(line)));
    visCrayons::ReleaseLists();
    EXPECT_FALSE(colors->FindClient(const_cast<TObject*>(line)));
    UnregisterViews();
    UnregisterV2d();
}

} // namespace
} // namespace sy
