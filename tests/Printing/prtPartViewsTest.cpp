/*
 * Checks how parts of a model are tiled into the cells of a printed page, scaled to those cells
 * and spread over pages. The first fixture works on part lists directly: it builds boxes of known
 * size, calls TakePage, SetCommonScale, FitEach or FitCommon, and compares the resulting frames
 * and windows with numbers worked out by hand. The second runs a whole layouter on a document,
 * with its options in a cluster and the hives redirected to a temporary folder. Both use the same
 * box part, so expected scales follow from width, height and margin.
 */
#include "Printing/prtPartViewLayouter.h"
#include "Printing/prtPartViews.h"
#include "Printing/prtPrinters.h"

#include "prtTestSupport.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Options/optAccessControls.h"
#include "Options/optClusters.h"
#include "Options/optHive.h"
#include "Options/optTranslation.h"
#include "Users/usrRights.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dMultiView.h"
#include "v2d/v2dPolygons.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace sy
{
namespace
{

// A part drawing a rectangle of its size (model metres) at its corner.
struct TBoxView : TprtPartView
{
    TBoxView(Tv2dCanvas& canvas, double margin, double x, double y, double w, double h)
        : TprtPartView(canvas, margin, 1), X(x), Y(y), W(w), H(h)
    {
    }
    double X, Y, W, H;
    void DrawContent(Tv2dViewManager& vm) override
    {
        // Skips drawing only if both sides are missing. A 2 x 0 box still draws a flat outline,
        // which the "a line along x" case of the FitScale test needs; a 0 x 0 box leaves the view
        // without content.
        if (W <= 0 && H <= 0)
            return;
        TgeoPolygon2D p;
        p.AddPoint(X, Y, 0);
        p.AddPoint(X + W, Y, 0);
        p.AddPoint(X + W, Y + H, 0);
        p.AddPoint(X, Y + H, 0);
        vm.AddObject(std::make_unique<Tv2dPolyline>(p, true, false), nullptr, "", 3, -1);
    }
};

struct prtPartViews : ::testing::Test
{
    prtTest::TPageCanvas Canvas;

    // Builds n equal parts with no margin and sets their frame size directly, so no scale takes
    // part in the tiling tests. A cell is then w wide and h plus captionHeight high.
    std::unique_ptr<TprtPartList> Parts(int n, double w, double h, double captionHeight)
    {
        auto list = std::make_unique<TprtPartList>();
        for (int i = 0; i < n; ++i)
        {
            auto view = std::make_unique<TBoxView>(Canvas.Canvas, 0, 0, 0, w, h);
            view->SetFrameSize(w, h);
            // Stays null for a caption height of zero; the list accepts a view without a caption.
            std::unique_ptr<TprtPartCaption> caption;
            if (captionHeight > 0)
                caption = std::make_unique<TprtPartCaption>(Canvas.Canvas, captionHeight, "Teil");
            list->Add(std::move(view), std::move(caption));
        }
        return list;
    }
};

TEST_F(prtPartViews, TilingFillsRowsThenPages)
{
    // cells 6.6 x 5.5 (5 view + 0.5 caption) in a 20 x 12 area
    std::unique_ptr<TprtPartList> list = Parts(7, 6.6, 5.0, 0.5);
    TprtPartViewFrame frame(Canvas.Canvas, "Remain");
    frame.SetTileFrame(true);
    frame.GetFrame().SetBounds(1, 2, 20, 12);
    // TakePage moves the parts that fit out of the list into the returned one. Three columns (3 x
    // 6.6 = 19.8 of 20) by two rows (2 x 5.5 = 11 of 12) hold six, so the seventh stays behind for
    // the next call.
    std::unique_ptr<TprtPartList> first = list->TakePage(frame);
    ASSERT_EQ(first->Count(), 6);
    EXPECT_EQ(list->Count(), 1);
    // Spare room is shared evenly among the gaps, counting those at the edges: 0.2 over four gaps
    // gives gx = 0.05, and 1 over three gives gy = 0.333.
    const double gx = (20 - 19.8) / 4, gy = (12 - 11.0) / 3;
    struct TCase
    {
        int index;
        double x, y;
    };
    // with the tile frame the first row starts at the frame's top
    for (const TCase& c : {TCase{0, 1 + gx, 2}, TCase{1, 1 + 2 * gx + 6.6, 2}, TCase{2, 1 + 3 * gx + 13.2, 2},
                           TCase{3, 1 + gx, 2 + 5.5 + gy}})
    {
        TprtPartViews& pair = *first->GetPair(c.index);
        EXPECT_NEAR(pair.GetView()->GetFrame().GetLeft(), c.x, 1e-9) << c.index;
        EXPECT_NEAR(pair.GetView()->GetFrame().GetTop(), c.y, 1e-9) << c.index;
        // the caption sits under its view
        EXPECT_NEAR(pair.GetCaption()->GetFrame().GetTop(), c.y + 5.0, 1e-9) << c.index;
        EXPECT_NEAR(pair.GetCaption()->GetFrame().GetHeight(), 0.5, 1e-9);
    }
    // separators: two columns per row, a row line after every row
    EXPECT_EQ(frame.GetColumns().size(), 4u);
    ASSERT_EQ(frame.GetRows().size(), 2u);
    // A separator runs through the middle of its gap. The first row ends at 7.5, so its line lies
    // at 7.667; the first column ends at 7.65, so its line lies at 7.675.
    EXPECT_NEAR(frame.GetRows()[0], 2 + 5.5 + gy / 2, 1e-9);
    EXPECT_NEAR(frame.GetColumns()[0], 1 + gx + 6.6 + gx / 2, 1e-9);

    // the page takes the views: view then caption, six parts
    EXPECT_EQ(first->TakeViews().size(), 12u);

    // the next page places the seventh part in the top-left cell
    TprtPartViewFrame next(Canvas.Canvas, "Remain");
    // Same area but without SetTileFrame, so the top row keeps a gap above it and starts at 2.333
    // instead of 2.
    next.GetFrame().SetBounds(1, 2, 20, 12);
    std::unique_ptr<TprtPartList> second = list->TakePage(next);
    ASSERT_EQ(second->Count(), 1);
    EXPECT_TRUE(list->IsEmpty());
    EXPECT_NEAR(second->GetPair(0)->GetView()->GetFrame().GetLeft(), 1 + gx, 1e-9);
    EXPECT_NEAR(second->GetPair(0)->GetView()->GetFrame().GetTop(), 2 + gy, 1e-9); // no tile frame
}

TEST_F(prtPartViews, CellsLargerThanTheAreaPlaceNothing)
{
    struct TCase
    {
        double w, h;
    };
    // One case too wide, one too high, one without size, one not a number and one so large that a
    // cell count must not be derived from it blindly.
    for (const TCase& c : {TCase{21, 1}, TCase{1, 13}, TCase{0, 0}, TCase{NAN, 1}, TCase{1e300, 1e300}})
    {
        std::unique_ptr<TprtPartList> list = Parts(2, c.w, c.h, 0);
        TprtPartViewFrame frame(Canvas.Canvas, "Remain");
        frame.GetFrame().SetBounds(0, 0, 20, 12);
        EXPECT_TRUE(list->TakePage(frame)->IsEmpty()) << c.w << " x " << c.h;
        // A page that places nothing must also take nothing, otherwise parts would vanish from the
        // printout.
        EXPECT_EQ(list->Count(), 2);
    }
    // tiny cells give no more than a page can show
    std::unique_ptr<TprtPartList> tiny = Parts(3, 1e-6, 1e-6, 0);
    TprtPartViewFrame frame(Canvas.Canvas, "Remain");
    frame.SetTileFrame(true);
    frame.GetFrame().SetBounds(0, 0, 20, 12);
    EXPECT_EQ(tiny->TakePage(frame)->Count(), 3);
    // Cells of 1e-6 would allow 12 million rows in a height of 12, so the number of row lines has
    // to be bounded by something other than the division.
    EXPECT_LE(frame.GetRows().size(), 200u);
}

TEST_F(prtPartViews, FitScaleKeepsTheMarginsAndNeverDividesByZero)
{
    struct TCase
    {
        const char* what;
        double w, h, margin, cellW, cellH, scale;
    };
    // The margin counts on both sides and the tighter direction wins: "wide" gives min(5.6 / 2,
    // 4.5 / 1) = 2.8. A side of zero length sets no limit, and with nothing drawn the scale is 1.
    // For "no room" the margins take 8 of 6.6, so a tiny positive scale is expected.
    const TCase cases[] = {
        {"wide", 2, 1, 0.5, 6.6, 5.5, (6.6 - 1) / 2},
        {"tall", 0.5, 2, 0.5, 6.6, 5.5, (5.5 - 1) / 2},
        {"a line along x", 2, 0, 0, 6.6, 5.5, 3.3},
        {"nothing drawn", 0, 0, 0.5, 6.6, 5.5, 1},
        {"no room", 2, 1, 4, 6.6, 5.5, 1e-6},
    };
    for (const TCase& c : cases)
    {
        TBoxView view(Canvas.Canvas, c.margin, 0, 0, c.w, c.h);
        // FitScale works from the bounds of the drawn content, so these have to be measured first.
        view.RefreshBounds();
        const double s = view.FitScale(c.cellW, c.cellH);
        EXPECT_TRUE(std::isfinite(s)) << c.what;
        EXPECT_GT(s, 0) << c.what;
        EXPECT_NEAR(s, c.scale, 1e-6) << c.what;
    }
}

TEST_F(prtPartViews, CommonScaleSizesEveryViewToTheLargestAndAlignsTheirOrigins)
{
    TprtPartList list;
    list.Add(std::make_unique<TBoxView>(Canvas.Canvas, 0.5, 0, 0, 1, 0.5), nullptr);
    list.Add(std::make_unique<TBoxView>(Canvas.Canvas, 0.5, 0.1, 0, 2, 0.25), nullptr);
    // The largest width comes from the second box and the largest height from the first, so both
    // frames become 2 * 2 + 1 = 5 wide and 0.5 * 2 + 1 = 2 high, where the 1 is the margin on both
    // sides.
    list.SetCommonScale(true, 2);
    for (int i = 0; i < 2; ++i)
    {
        TprtPartView& v = *list.GetPair(i)->GetView();
        EXPECT_NEAR(v.GetFrame().GetWidth(), 2 * 2 + 1, 1e-3) << i;
        EXPECT_NEAR(v.GetFrame().GetHeight(), 0.5 * 2 + 1, 1e-3) << i;
        EXPECT_EQ(v.GetWindow().Scale, 2);
        // equal model coordinates land at equal places: one origin for both
        EXPECT_NEAR(v.GetWindow().OriginX, 0.5 / 2 - 0, 1e-6) << i;
        EXPECT_NEAR(v.GetWindow().OriginY, 0.5 / 2 - 0, 1e-6) << i;
    }

    // fitted each on its own: each fills the cell, centred
    list.FitEach(6, 4);
    // In a 6 x 4 cell the margins leave 5 x 3. The first box gets min(5, 6) = 5 and the second
    // min(2.5, 12) = 2.5.
    EXPECT_NEAR(list.GetPair(0)->GetView()->GetWindow().Scale, std::min(5.0 / 1, 3.0 / 0.5), 1e-6);
    EXPECT_NEAR(list.GetPair(1)->GetView()->GetWindow().Scale, std::min(5.0 / 2, 3.0 / 0.25), 1e-6);
    // fitted in common: the smallest of both
    list.FitCommon(false, 6, 4);
    EXPECT_NEAR(list.GetPair(0)->GetView()->GetWindow().Scale, 2.5, 1e-6);
    EXPECT_NEAR(list.GetPair(1)->GetView()->GetWindow().Scale, 2.5, 1e-6);
}

// ---------------------------------------------------------------- the layouter

struct TTestPartOptions : TprtPartViewOptions
{
    TTestPartOptions() : TprtPartViewOptions("Printing.TestParts") {}
};

// Supplies the parts for the layouter under test. The test changes Count, W or H before calling
// Layout to shape the list.
struct TPartsLayouter : TprtPartViewLayouter
{
    TPartsLayouter() : TprtPartViewLayouter("Standard Layout") {}
    // Not owned here; null until the fixture's SetUp assigns the cluster it has created.
    TTestPartOptions* Options = nullptr;
    int Count = 7;
    double W = 1, H = 0.5;
    // Makes new views on the document's own canvas at each call. Unlike Parts, it sets no frame
    // size, so sizing the views is left to the layouter.
    std::unique_ptr<TprtPartList> CreatePartList(TprtDocument& document) override
    {
        auto list = std::make_unique<TprtPartList>();
        for (int i = 0; i < Count; ++i)
            list->Add(std::make_unique<TBoxView>(document.GetCanvas(), 0.5, 0, 0, W, H),
                      std::make_unique<TprtPartCaption>(document.GetCanvas(), 0.5, "Teil " + std::to_string(i + 1)));
        return list;
    }
    TprtPartViewOptions* GetOptions() override { return Options; }
};

// Gives each test its own hives, rights, printer and options, because these are reached through
// global functions and singletons and would otherwise carry over.
struct prtPartViewLayouter : ::testing::Test
{
    std::string Dir;
    prtTest::TPageCanvas Canvas;
    TPartsLayouter Layouter;
    TTestPartOptions* Options = nullptr;

    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so this must be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/sy-prt-XXXXXX";
        Dir = mkdtemp(pattern);
        // The hive paths are set before the access controls and the options cluster are created,
        // so that these never start out with the real ones.
        THiveLocations::SetUserHive(Dir + "/user.reg");
        THiveLocations::SetMachineHive(Dir + "/machine.reg");
        RegisterUserRights();
        RegisterAnonymousAccessControl();
        RegisterProgramAccessControls();
        prtSetPrinter(std::make_unique<TprtRecordingPrinter>());
        Options = ToptAppBase::Instance().CreateCluster<TTestPartOptions>();
        Layouter.Options = Options;
    }
    void TearDown() override
    {
        // Undoes SetUp. WriteBack has to be cleared while the options instance still exists, and
        // the folder goes last, after the hive locations no longer point into it.
        prtSetPrinter(nullptr);
        ToptAppBase::Instance().WriteBack = false;
        ToptAppBase::ReleaseInstance();
        TAccessControls::ReleaseInstance();
        UnregisterUserRights();
        if (ToptTranslation::Exists())
            ToptTranslation::ReleaseInstance();
        THiveLocations::Reset();
        std::filesystem::remove_all(Dir);
    }
    std::unique_ptr<TprtDocument> Document()
    {
        return std::make_unique<TprtDocument>(Canvas.Device, nullptr, nullptr, "Teile", "");
    }
    int PartsOn(TprtPage& page)
    {
        // Counts only the box views; captions and other views on the page are left out, as the
        // cast gives null for them and adds 0.
        int n = 0;
        for (int i = 0; i < page.ViewCount(); ++i)
            n += dynamic_cast<TBoxView*>(page.GetView(i)) != nullptr;
        return n;
    }
};

TEST_F(prtPartViewLayouter, OptionsAndTheirDefaults)
{
    EXPECT_EQ(Options->GetViewWidth(), 6.6);
    EXPECT_EQ(Options->GetViewHeight(), 5.5);
    EXPECT_TRUE(Options->GetViewFrame());
    EXPECT_TRUE(Options->GetTileFrame());
    EXPECT_EQ(Options->GetPositioning(), 0);
    EXPECT_EQ(Options->GetTiling(), 0);
    EXPECT_EQ(Options->GetRows(), 2);
    EXPECT_EQ(Options->GetColumns(), 3);
    EXPECT_EQ(Options->GetCaptionHeight(), 0.5);
    EXPECT_FALSE(Options->GetIndivAutoscale());
    EXPECT_EQ(Options->GetDistance(), 0.5);
    EXPECT_EQ(Options->GetScaleValue(), 0); // "Angepasst"
    // a combo entry replaced by another class reads as 0
    Options->WorkingGroup().AddEntry(std::make_unique<ToptIntegerEntry>("Tiling", 2));
    EXPECT_EQ(Options->GetTiling(), 0);
    auto tiling = std::make_unique<TprtTilingEntry>("Tiling");
    tiling->SetItemIndex(2);
    // A clone must keep its derived class, since an entry of another class under the same name
    // reads as 0.
    EXPECT_EQ(tiling->Clone()->ClassType().Name, std::string("TprtTilingEntry"));
    ToptPageDescriptions pages;
    Options->BuildPages(pages);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].Options.front().Entry, "Tiling");
    EXPECT_EQ(pages[0].Options.front().Items, (std::vector<std::string>{"Nach Teilansichten", "Nach Größe",
                                                                         "Nach Maßstab"}));
}

TEST_F(prtPartViewLayouter, SevenPartsInRowsAndColumnsMakeTwoPages)
{
    std::unique_ptr<TprtDocument> doc = Document();
    // The defaults of 2 rows and 3 columns give six cells a page, so seven parts split into 6 and
    // 1.
    Layouter.Layout(*doc);
    ASSERT_EQ(doc->GetPages().Count(), 2);
    EXPECT_EQ(PartsOn(*doc->GetPages().GetPage(0)), 6);
    EXPECT_EQ(PartsOn(*doc->GetPages().GetPage(1)), 1);
    // every part sits inside its page's area
    for (int p = 0; p < 2; ++p)
    {
        TprtPage& page = *doc->GetPages().GetPage(p);
        // The frame named "Remain" marks the area the parts may use; the small tolerance absorbs
        // rounding in the summed gaps and sizes.
        auto* remain = dynamic_cast<TprtPartViewFrame*>(page.FindView("Remain"));
        ASSERT_NE(remain, nullptr);
        const TprtFrame& r = remain->GetFrame();
        for (int i = 0; i < page.ViewCount(); ++i)
            if (auto* v = dynamic_cast<TBoxView*>(page.GetView(i)))
            {
                EXPECT_GE(v->GetFrame().GetLeft(), r.GetLeft() - 1e-9);
                EXPECT_LE(v->GetFrame().GetRight(), r.GetRight() + 1e-9);
                EXPECT_GE(v->GetFrame().GetTop(), r.GetTop() - 1e-9);
                EXPECT_LE(v->GetFrame().GetBottom(), r.GetBottom() + 1e-9);
            }
    }
    // After two pages the counter already stands at the number the next page would get.
    EXPECT_EQ(Layouter.GetPageNumber(), 3);
}

TEST_F(prtPartViewLayouter, AnEmptyListMakesNoPage)
{
    Layouter.Count = 0;
    std::unique_ptr<TprtDocument> doc = Document();
    EXPECT_NO_THROW(Layouter.Layout(*doc));
    EXPECT_TRUE(doc->GetPages().IsEmpty());
}

TEST_F(prtPartViewLayouter, PartsThatDoNotFitStopWithTheMessage)
{
    // by size, cells larger than any paper
    Options->WorkingGroup().AddEntry([] {
        // Index 1 is "Nach Größe", where ViewWidth decides the cell size. The index is set before
        // the entry is handed over, because AddEntry takes the pointer.
        auto e = std::make_unique<TprtTilingEntry>("Tiling");
        e->SetItemIndex(1);
        return e;
    }());
    Options->WorkingGroup().AddEntry(std::make_unique<ToptDoubleEntry>("ViewWidth", 90));
    std::unique_ptr<TprtDocument> doc = Document();
    try
    {
        Layouter.Layout(*doc);
        // Reached only if Layout returns normally; it records the failure and leaves the test.
        FAIL() << "no abort";
    }
    catch (const EprtAbort& e)
    {
        EXPECT_EQ(e.Message(), "Das Layout ist leider nicht möglich.\rBitte wählen Sie einen kleineren Maßstab "
                               "oder andere Abmessungen oder ein anderes Seitenformat.");
    }
}

} // namespace
} // namespace sy
