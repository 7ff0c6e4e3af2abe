/*
 * Checks the texts and cell sizes of a plan's title block and title line, and the rules by which
 * cut bricks are chosen, grouped and captioned. The title block tests set up a site, fix the
 * clock, build the content and then read the cells back from the view manager, so the texts are
 * compared as they would be drawn. The cut list tests need the options singleton and therefore
 * redirect the hives to a temporary folder first. Clock, viewer lookup and options are global, so
 * each fixture puts them back after a test.
 */
#include "Printing/prtCutListLayouter.h"
#include "Printing/prtCutViews.h"
#include "Printing/prtPlanInfo.h"

#include "prtTestSupport.h"

#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/modSite.h"
#include "Model/modViewerFile.h"
#include "Options/optAccessControls.h"
#include "Options/optClusters.h"
#include "Options/optHive.h"
#include "Options/optTranslation.h"
#include "Users/usrRights.h"
#include "Users/usrUsers.h"
#include "Utils/utlDateTime.h"
#include "Utils/utlFormatSettings.h"
#include "v2d/v2dCells.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dTexts.h"
#include "v2d/v2dViewManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace sy
{
namespace
{

// Model objects made here reach the update manager and its locks; they go
// before the statics do.
class TUpdateEnvironment : public ::testing::Environment
{
public:
    void TearDown() override
    {
        TUpdateLocks::DestroySingleton();
        TUpdateManager::DestroySingleton();
    }
};
// The initializer runs before main and so registers the environment ahead of the test run.
// GoogleTest takes ownership of the object, which must not be deleted here.
const ::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new TUpdateEnvironment);

// Cells without a text give an empty string, so the result has one item per cell.
std::vector<std::string> CellTexts(Tv2dViewManager& vm)
{
    std::vector<std::string> texts;
    for (Tv2dCell* c : prtTest::ObjectsOf<Tv2dCell>(vm))
        texts.push_back(c->Text ? c->Text->Text : std::string());
    return texts;
}

bool Has(const std::vector<std::string>& texts, const std::string& text)
{
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Owns the site that the title blocks refer to by plain pointer; a block made by Info must not
// outlive the fixture.
struct prtPlanInfo : ::testing::Test
{
    prtTest::TPageCanvas Canvas;
    std::unique_ptr<TSite> Site = wCreate<TSite>();
    void SetUp() override
    {
        RegisterPlanInfoCrayons();
        // A fixed clock makes the date line of the block predictable.
        prtSetClock([] { return EncodeDate(2026, 12, 10) + EncodeTime(13, 5, 0, 0); });
        Site->AddressLines[0] = "Musterweg 1";
        Site->BuildingFirmLines[0] = "Bau GmbH";
        Site->BuildingFirmLines[1] = "Hof 2";
        Site->ProjectNo = "2026-0815";
        Site->Drawer = "Paula Planer";
    }
    void TearDown() override
    {
        // Both hooks are global. The lookup can hold a reference to a local of the finished test,
        // so it must not survive into the next one.
        prtSetClock({});
        prtSetViewerDataLookup({});
    }
    // Builds a fresh block from the current state of the site. The carriage return separates the
    // two lines of the title cell.
    std::unique_ptr<TprtPlanInfo> Info(bool logo)
    {
        return std::make_unique<TprtPlanInfo>(Canvas.Canvas, "PlanInfo", Site.get(), "Schnittsteinliste",
                                              "EG\rWand 12 (d=175)", "", "Seite 1", logo);
    }
};

TEST_F(prtPlanInfo, TheTitleBlockIsNineWideAndTwoHigherWithTheLogo)
{
    struct TCase
    {
        bool logo;
        double height;
    };
    for (const TCase& c : {TCase{true, 5.6}, TCase{false, 3.6}})
    {
        std::unique_ptr<TprtPlanInfo> info = Info(c.logo);
        // The size is already known after construction, before any content is built.
        EXPECT_NEAR(info->GetFrame().GetWidth(), 9, 0.02) << c.logo;
        EXPECT_NEAR(info->GetFrame().GetHeight(), c.height, 0.02) << c.logo;
        // The view manager's cells are read only after this call, which creates them.
        info->BuildContent();
        auto cells = prtTest::ObjectsOf<Tv2dCell>(info->GetViewManager());
        // the title cell: bottom right, 4 x 1.8, with the wall's two lines
        bool found = false;
        for (Tv2dCell* cell : cells)
            if (cell->Text && cell->Text->Text == "EG\rWand 12 (d=175)")
            {
                found = true;
                EXPECT_NEAR(cell->Width, 4, 1e-9);
                EXPECT_NEAR(cell->Height, 1.8, 1e-9);
            }
        EXPECT_TRUE(found);
    }
}

TEST_F(prtPlanInfo, TextsOfTheCells)
{
    std::unique_ptr<TprtPlanInfo> info = Info(false);
    // The scale is shown as its reciprocal: 1 / 0.05 = 20. This and the page number are set before
    // BuildContent so that the cells pick them up.
    info->SetScaleText(0.05);
    info->SetPageNumber(2, 3);
    EXPECT_EQ(info->GetScaleText(), "Maßstab 1 : 20");
    EXPECT_EQ(info->GetPageText(), "Seite 2 / 3");
    EXPECT_EQ(info->DateText(), "Datum: 10.12.26 - 13:05:00");
    EXPECT_EQ(info->ProjectNumberText(), "Projektnr: 2026-0815");
    EXPECT_EQ(info->DrawerText(), "Gez.: Paula Planer");
    // a single address line has no trailing line break
    EXPECT_EQ(info->AddressText(), "Musterweg 1");
    EXPECT_EQ(info->BuildingFirmText(), "Bau GmbH\rHof 2");
    info->SetScaleText(0); // fitted: the text stays
    // Neither 0 nor NaN has a usable reciprocal, so both leave the earlier text in place.
    info->SetScaleText(NAN);
    EXPECT_EQ(info->GetScaleText(), "Maßstab 1 : 20");

    info->BuildContent();
    const std::vector<std::string> texts = CellTexts(info->GetViewManager());
    for (const char* t : {"Bauvorhaben:", "Bauausführung:", "Schnittsteinliste", "Seite 2 / 3", "Maßstab 1 : 20",
                          "Datum: 10.12.26 - 13:05:00", "Projektnr: 2026-0815", "Musterweg 1"})
        EXPECT_TRUE(Has(texts, t)) << t;
}

// Regression: a site's four address lines and a firm's three ran over the
// borders of their cells ("Musterstadt" was cut by the kind cell's border).
TEST_F(prtPlanInfo, EveryLineOfAFullAddressAndFirmStaysInsideItsCell)
{
    // Fills all the lines: four for the address and three for the firm, the tallest texts these
    // cells have to hold here.
    Site->AddressLines = {"Neubau Einfamilienhaus", "Lindenweg 12", "74321 Musterstadt", "D"};
    Site->BuildingFirmLines = {"Bau GmbH", "Werkstraße 3", "Musterstadt"};
    for (bool logo : {false, true})
    {
        std::unique_ptr<TprtPlanInfo> info = Info(logo);
        info->BuildContent();
        int checked = 0;
        for (Tv2dCell* cell : prtTest::ObjectsOf<Tv2dCell>(info->GetViewManager()))
        {
            // Only texts with a line break are measured; one-line cells and cells of another class
            // are skipped.
            auto* frame = dynamic_cast<Tv2dTextFrame*>(cell);
            if (!frame || !frame->Text || frame->Text->Text.find('\r') == std::string::npos)
                continue;
            SCOPED_TRACE(frame->Text->Text);
            // Lines are separated, not ended, by a carriage return, so three of them mean four
            // lines.
            const double lines =
                double(std::count(frame->Text->Text.begin(), frame->Text->Text.end(), '\r') + 1);
            const double extent = frame->Text->GetExtentHeight(Canvas.Canvas);
            ASSERT_GT(extent, 0);
            // With VertAlign 3 the text starts below the cell's own margin; otherwise only a 0.02
            // border distance is kept.
            const double top = frame->VertAlign == 3 ? frame->Margin : 0.02;
            // Four address lines need four text heights plus three line spacings, and this sum has
            // to fit between the upper distance and 0.02 at the bottom.
            EXPECT_LE(lines * extent + (lines - 1) * frame->LineSpacing, frame->Height - top - 0.02 + 1e-9);
            // a smaller text, not a vanishing one
            EXPECT_GT(frame->Text->GetHeightValue(), 0.15);
            ++checked;
        }
        // the address, the firm and the title
        EXPECT_EQ(checked, 3) << logo;
    }
}

TEST_F(prtPlanInfo, ViewerDataGiveDrawerAndContact)
{
    TViewerAdditionalData data(true);
    data.User = std::make_unique<TSYUser>();
    data.User->FullName = "Max Muster";
    struct TCase
    {
        const char* contact;
        const char* first;
        const char* rest;
    };
    // The lookup hands out the address of the local data, so changes made to it below show up in
    // the next block created.
    prtSetViewerDataLookup([&](TSite&) { return &data; });
    // The text up to the first line break becomes the heading and the remainder the body. A single
    // line has no break and goes to the body, leaving the heading empty.
    for (const TCase& c : {TCase{"Ziegelwerk\rStraße 1\rOrt", "Ziegelwerk", "Straße 1\rOrt"},
                           TCase{"Nur eine Zeile", "", "Nur eine Zeile"}, TCase{"", "", ""}})
    {
        data.TitleText = c.contact;
        std::unique_ptr<TprtPlanInfo> info = Info(true);
        std::string first, rest;
        info->GetContactTexts(first, rest);
        EXPECT_EQ(first, c.first);
        EXPECT_EQ(rest, c.rest);
        EXPECT_EQ(info->DrawerText(), "Gez.: Max Muster");
    }
    // an empty drawer of the user replaces the site's as well
    data.User->FullName.clear();
    // Viewer data win even when the name is blank; the drawer set on the site by SetUp must not
    // reappear.
    EXPECT_EQ(Info(true)->DrawerText(), "Gez.: ");
}

TEST_F(prtPlanInfo, ThePlanTitleSpansTheFrameAboveTheTitleBlocksColumn)
{
    TprtPlanTitle title(Canvas.Canvas, "Plansteine (175-20-1,8)", "Schnittsteinliste", "PlanTitle");
    EXPECT_NEAR(title.GetFrame().GetHeight(), 0.8, 0.02);
    // The width is changed after construction, so the view is invalidated before its content is
    // built. Of 28.7, the right-hand kind cell keeps 9 and the title gets the remaining 19.7.
    title.GetFrame().SetWidth(28.7);
    title.Invalidate(false);
    title.BuildContent();
    auto cells = prtTest::ObjectsOf<Tv2dCell>(title.GetViewManager());
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_NEAR(cells[0]->Width + cells[1]->Width, 28.7, 1e-9);
    for (Tv2dCell* c : cells)
    {
        EXPECT_NEAR(c->Height, 0.8, 1e-9);
        // Cells are told apart by their text, so the test does not depend on the order in which
        // they are created.
        if (c->Text->Text == "Schnittsteinliste")
            EXPECT_NEAR(c->Width, 9, 1e-9);
        else
            EXPECT_NEAR(c->Width, 19.7, 1e-9);
    }
}

TEST_F(prtPlanInfo, MissingOrBrokenBitmapsAreSkipped)
{
    // no template folder configured: nothing to load, no failure
    EXPECT_EQ(prtLoadTemplateBitmap("logo.bmp"), nullptr);
    std::unique_ptr<TprtPlanInfo> info = Info(true);
    // The logo is requested here, so the block has to cope with the null bitmap.
    EXPECT_NO_THROW(info->BuildContent());
}

// ---------------------------------------------------------------- cut lists

struct prtCutLists : ::testing::Test
{
    std::string Dir;
    void SetUp() override
    {
        char pattern[] = "/tmp/sy-prt-XXXXXX";
        Dir = mkdtemp(pattern);
        // Set before the first access to TprtCutListOptions::Instance in a test, so that the
        // options do not start from the real hives.
        THiveLocations::SetUserHive(Dir + "/user.reg");
        THiveLocations::SetMachineHive(Dir + "/machine.reg");
        RegisterUserRights();
        RegisterAnonymousAccessControl();
        RegisterProgramAccessControls();
    }
    void TearDown() override
    {
        // Must come before the release, while the instance it applies to still exists.
        ToptAppBase::Instance().WriteBack = false;
        ToptAppBase::ReleaseInstance();
        TAccessControls::ReleaseInstance();
        UnregisterUserRights();
        if (ToptTranslation::Exists())
            ToptTranslation::ReleaseInstance();
        THiveLocations::Reset();
        std::filesystem::remove_all(Dir);
    }
    // Adding an entry under an existing name replaces the former value, which lets one test step
    // through many switch settings.
    static void Set(const char* name, bool value)
    {
        TprtCutListOptions::Instance().WorkingGroup().AddEntry(std::make_unique<ToptBooleanEntry>(name, value));
    }
};

TEST_F(prtCutLists, WhichBricksAreListed)
{
    TprtCutListOptions& o = TprtCutListOptions::Instance();
    EXPECT_EQ(o.Path(), "Printing.Cutplan");
    struct TCase
    {
        uint8_t flags;
        bool lengths, heights, mills, listed;
    };
    // Each row holds the flags, the three switches for length, height and mill cuts, and the
    // expected answer. Flags 0x01 drop out without length cuts and 0x02 without height cuts, while
    // 0x03 needs both. 0x20 alone follows the mill switch, but 0x21 and 0x04 are listed even with
    // all three switches off, and flags of 0 are not listed even with all of them on.
    const TCase cases[] = {
        {0x00, true, true, true, false},   {0x01, true, true, false, true},  {0x01, false, true, false, false},
        {0x02, true, true, false, true},   {0x02, true, false, false, false}, {0x03, true, true, false, true},
        {0x03, false, true, false, false}, {0x03, true, false, false, false}, {0x20, true, true, false, false},
        {0x20, false, false, true, true},  {0x21, false, false, false, true}, {0x04, false, false, false, true},
    };
    for (const TCase& c : cases)
    {
        Set("PrintLengthCuts", c.lengths);
        Set("PrintHeightCuts", c.heights);
        Set("PrintMillCuts", c.mills);
        EXPECT_EQ(prtIsCutBrickListed(c.flags, o), c.listed) << int(c.flags) << c.lengths << c.heights << c.mills;
    }
}

TEST_F(prtCutLists, OptionDefaultsAndAngleReferences)
{
    TprtCutListOptions& o = TprtCutListOptions::Instance();
    EXPECT_TRUE(o.GetPrintLogo());
    EXPECT_EQ(o.GetDimTextHeight(), 0.1);
    EXPECT_EQ(o.GetDimDistance(), 0.2);
    EXPECT_EQ(o.GetAngleDistance(), 0.3);
    EXPECT_EQ(o.GetAngleRadius(), 0.2);
    EXPECT_TRUE(o.GetHatching());
    EXPECT_TRUE(o.GetShowMaterialBox());
    EXPECT_TRUE(o.GetOverallDim());
    EXPECT_FALSE(o.GetPrintMillCuts());
    EXPECT_FALSE(o.GetGableAgainstVertical());
    auto vertical = std::make_unique<TprtAngleDimOption>("GableAngle");
    vertical->SetItemIndex(1);
    // Adds a clone, so the getter below also proves that the selected index survives cloning.
    o.WorkingGroup().AddEntry(vertical->Clone());
    EXPECT_TRUE(o.GetGableAgainstVertical());
    // The two angle options are independent: choosing the vertical for the gable leaves the miter
    // as it was.
    EXPECT_FALSE(o.GetMiterAgainstVertical());
    // index 1 of another combo class is not the vertical
    o.WorkingGroup().AddEntry(std::make_unique<ToptIntegerEntry>("MiterAngle", 1));
    EXPECT_FALSE(o.GetMiterAgainstVertical());
    ToptPageDescriptions pages;
    o.BuildPages(pages);
    ASSERT_EQ(pages.size(), 1u);
    std::vector<std::string> sheets = pages[0].Sheets();
    EXPECT_EQ(sheets, (std::vector<std::string>{"Layout", "Darstellung"}));
}

TEST_F(prtCutLists, BricksAreGroupedByExactLabelAndSortedNaturally)
{
    // Owns the bricks, since the list stores plain pointers to them. It is declared before the
    // list and therefore destroyed after it.
    std::vector<std::unique_ptr<TsgmRole>> roles;
    auto brick = [&](const char* label)
    {
        roles.push_back(TsgmBrick::CreateRole(nullptr));
        auto* b = static_cast<TsgmBrick*>(roles.back().get());
        b->Label = label;
        return b;
    };
    TprtCutBrickList list;
    for (const char* label : {"3", "10", "3", "2", "3"})
        list.AddBrick(brick(label));
    list.SortByLabel();
    ASSERT_EQ(list.Count(), 3);
    // Numbers in labels compare by value, so "10" follows "3", whereas plain text order would put
    // it first. The three bricks labelled "3" share one entry with a count of 3.
    const std::pair<const char*, int> expected[] = {{"2", 1}, {"3", 3}, {"10", 1}};
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(list.GetEntry(i)->Brick->Label, expected[i].first);
        EXPECT_EQ(list.GetEntry(i)->Count, expected[i].second);
    }
    // An index past the end gives null instead of failing.
    EXPECT_EQ(list.GetEntry(3), nullptr);
    list.Clear();
    list.AddBrick(brick("A1"));
    list.AddBrick(brick("a1"));
    // Null bricks are ignored and upper and lower case differ, so the three calls leave two
    // entries.
    list.AddBrick(nullptr);
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(prtCutLists, TheCaptionCountsLabelsAndNamesAMissingMaterial)
{
    prtTest::TPageCanvas canvas;
    auto role = TsgmBrick::CreateRole(nullptr);
    auto* b = static_cast<TsgmBrick*>(role.get());
    b->Label = "12";
    TprtBrickPainter painter(&TprtCutListOptions::Instance());
    // Setup stores the brick and its count of 4 for CreateCaption, so it has to come first. The
    // brick has no material here, which makes the caption fall back to the placeholder text.
    painter.Setup(*b, 4);
    std::unique_ptr<TprtCutBrickCaption> caption = painter.CreateCaption(canvas.Canvas);
    EXPECT_EQ(caption->GetText(), "<Material nicht in der Steindatenbank!>");
    EXPECT_EQ(caption->GetCount(), 4);
    EXPECT_EQ(caption->GetLabel(), "12");
    EXPECT_NEAR(caption->GetFrame().GetHeight(), 0.5, 1e-9);
    // The caption starts with its height only being relevant; the width is given before building,
    // as the layout of a page would do.
    caption->GetFrame().SetWidth(6.6);
    caption->BuildContent();
    std::vector<std::string> texts;
    for (auto* t : prtTest::ObjectsOf<Tv2dNewText>(caption->GetViewManager()))
        texts.push_back(t->GetText());
    EXPECT_TRUE(Has(texts, "4 x"));
    EXPECT_TRUE(Has(texts, "12"));
    EXPECT_TRUE(Has(texts, "<Material nicht in der Steindatenbank!>"));
}

} // namespace
} // namespace sy
