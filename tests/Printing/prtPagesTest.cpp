/*
 * Covers the page list and its pages: printing, preview, captions and numbers, the list's cursor,
 * and the placing of the paper frame. Pages are appended to a list and given an orientation and a
 * caption pattern; ResolveAtPrinter gives a page its paper, and Print, PrintAll or RenderToPreview
 * sends the pages out. A recording printer and a recording preview keep the events, sheets and
 * titles for comparison. The printer used by the preview is a global setting, which the test sets
 * and clears itself.
 */
#include "Printing/prtPages.h"
#include "Printing/prtPrinters.h"

#include "prtTestSupport.h"

#include "Root/wRootSeams.h"
#include "Root/wVisuals.h"
#include "v2d/v2dLines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sy
{
namespace
{

using Events = std::vector<std::string>;

struct prtPages : ::testing::Test
{
    prtTest::TPageCanvas page;
    TprtPageList list{page.Canvas};

    // Pages of the given orientations ("PPLP"), each with a caption "S#".
    void MakePages(const std::string& orientations)
    {
        for (char c : orientations)
        {
            TprtPage* p = list.AppendPage();
            // Orientation 1 is landscape and 0 portrait; a letter other than L counts as portrait.
            p->SetOrientation(c == 'L' ? 1 : 0);
            p->SetCaptionPattern("S#");
        }
    }
};

// The first page of a job comes with "begin", so "sheet" appears once less than the job has pages.
// For PPLP, Print keeps the page order and needs jobs of 2, 1 and 1 pages; PrintAll gathers the
// orientations into jobs of 3 and 1.
TEST_F(prtPages, PrintStartsAJobAtEveryChangeOfOrientation)
{
    const struct
    {
        const char* pages;
        bool all;
        Events events;
        std::vector<int> sheetsPerJob;
    } cases[] = {
        {"PPLP", false, {"begin P", "sheet", "end", "begin L", "end", "begin P", "end"}, {2, 1, 1}},
        {"PPLP", true, {"begin P", "sheet", "sheet", "end", "begin L", "end"}, {3, 1}},
        {"LLL", false, {"begin L", "sheet", "sheet", "end"}, {3}},
        {"LLL", true, {"begin L", "sheet", "sheet", "end"}, {3}},
        {"P", false, {"begin P", "end"}, {1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.pages << (c.all ? " all" : ""));
        list.Clear();
        MakePages(c.pages);
        TprtRecordingPrinter printer;
        if (c.all)
            list.PrintAll(&printer);
        else
            list.Print(&printer, "Verlegeplan");
        EXPECT_EQ(printer.Events(), c.events);
        std::vector<int> sheets;
        for (const auto& j : printer.Jobs())
            sheets.push_back(j.Sheets);
        EXPECT_EQ(sheets, c.sheetsPerJob);
        EXPECT_FALSE(printer.IsPrinting());
        EXPECT_EQ(printer.GetTitle(), "");
        // PrintAll takes no title, so there is one to compare after Print alone.
        if (!c.all)
        {
            EXPECT_EQ(printer.Jobs().front().Title, "Verlegeplan");
        }
    }
}

TEST_F(prtPages, PrintAllPutsThePagesOfEachOrientationInOrder)
{
    MakePages("PPLP");
    for (int i = 0; i < list.Count(); ++i)
    {
        TprtPage& p = *list.GetPage(i);
        auto v = std::make_unique<TprtCustomView>(page.Canvas, "Mark");
        v->GetViewManager().AddObject(std::make_unique<Tv2dLine>(lkSegment, 0, 0, 1 + i, 0, false), nullptr, "",
                                      3, -1);
        p.AddView(std::move(v));
    }
    TprtRecordingPrinter printer;
    // The layout follows once the pages have their paper, because the paper frame is placed from
    // it.
    for (int i = 0; i < list.Count(); ++i)
        list.GetPage(i)->ResolveAtPrinter(&printer);
    list.LayoutPages();
    list.PrintAll(&printer);
    const auto& sheets = printer.Sheets();
    ASSERT_EQ(sheets.size(), 4u);
    const int orientations[] = {0, 0, 0, 1};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(sheets[i].Orientation, orientations[i]) << i;
        // The line added to each page must have been drawn, so a sheet without calls would be a
        // blank one.
        EXPECT_FALSE(sheets[i].Calls.empty()) << i;
    }
}

// The print button of the preview printed pages on a sheet of their own (a
// paper plan's A3) as an empty job first and then one job per page: a PDF
// began with a blank page.
TEST_F(prtPages, PrintAllKeepsPagesOfTheirOwnSheetInOneJobPerOrientation)
{
    // Refuses a new paper size while a job is running, so a page's sheet can be set between jobs
    // but not within one. Width and height 0 stand for the printer's own paper.
    struct TSheetPrinter : TprtRecordingPrinter
    {
        double Width = 0, Height = 0;
        bool SetPaperSize(double widthMM, double heightMM) override
        {
            if (IsPrinting())
                return false;
            Width = widthMM;
            Height = heightMM;
            return true;
        }
        void GetPaperSize(double& widthMM, double& heightMM) const override
        {
            widthMM = Width;
            heightMM = Height;
        }
    };
    // Portrait goes first even if the list begins with landscape: LPL gives one portrait page,
    // then a job of two landscape pages.
    const struct
    {
        const char* pages;
        Events events;
    } cases[] = {
        {"PP", {"begin P", "sheet", "end"}},
        {"PPLP", {"begin P", "sheet", "sheet", "end", "begin L", "end"}},
        {"LPL", {"begin P", "end", "begin L", "sheet", "end"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.pages);
        list.Clear();
        MakePages(c.pages);
        for (int i = 0; i < list.Count(); ++i)
            list.GetPage(i)->SetSheetSize(297, 420);
        TSheetPrinter printer;
        list.PrintAll(&printer);
        EXPECT_EQ(printer.Events(), c.events);
        EXPECT_FALSE(printer.IsPrinting());
        // the printer's own paper again for whatever prints next
        EXPECT_EQ(printer.Width, 0);
        EXPECT_EQ(printer.Height, 0);
    }
}

TEST_F(prtPages, NothingWithoutPagesOrWithoutPrinter)
{
    TprtRecordingPrinter printer;
    // A title set beforehand shows that Print leaves the printer untouched when there are no
    // pages; otherwise it would be replaced or cleared.
    printer.SetTitle("alt");
    list.Print(&printer, "neu");
    list.PrintAll(&printer);
    EXPECT_TRUE(printer.Events().empty());
    EXPECT_EQ(printer.GetTitle(), "alt");
    MakePages("PL");
    list.Print(nullptr, "x");
    list.PrintAll(nullptr);
    list.GetFirst()->ResolveAtPrinter(nullptr);
    EXPECT_FALSE(list.GetFirst()->HasPaper());
}

TEST_F(prtPages, AFailingJobIsEndedAndItsTitleCleared)
{
    MakePages("PL");
    TprtRecordingPrinter printer;
    // The portrait job goes through and the landscape job fails as it begins. The failed begin is
    // not logged, and the title must be cleared although the exception passes on to the caller.
    printer.FailOnBegin = 2;
    EXPECT_THROW(list.Print(&printer, "Plan"), Exception);
    EXPECT_FALSE(printer.IsPrinting());
    EXPECT_EQ(printer.GetTitle(), "");
    EXPECT_EQ(printer.Events(), (Events{"begin P", "end"}));
}

TEST_F(prtPages, PrintedViewsAreStampedOnce)
{
    struct TStampView : TprtCustomView
    {
        using TprtCustomView::TprtCustomView;
        // Collects the times instead of keeping the last one, so a second stamp would show as a
        // longer vector.
        void MarkPrinted(double time) override { Stamps.push_back(time); }
        std::vector<double> Stamps;
    };
    MakePages("PLP");
    std::vector<TStampView*> views;
    for (int i = 0; i < list.Count(); ++i)
    {
        auto v = std::make_unique<TStampView>(page.Canvas, "Stamp");
        views.push_back(v.get());
        list.GetPage(i)->AddView(std::move(v));
    }
    // A fixed clock makes the stamp predictable. SetClock returns the former clock, which is put
    // back before the checks. The three pages go out in three jobs, yet each view may be stamped
    // once.
    auto previous = wRoot::SetClock([] { return 46000.5; });
    TprtRecordingPrinter printer;
    list.Print(&printer, "");
    wRoot::SetClock(previous);
    for (auto* v : views)
        EXPECT_EQ(v->Stamps, std::vector<double>{46000.5});
}

TEST_F(prtPages, CaptionsAndNumbers)
{
    // Each # is replaced, not just the first, and a pattern without one is used as it is.
    const struct
    {
        const char* pattern;
        const char* caption;
    } cases[] = {{"Seite #", "Seite 12"}, {"# von #", "12 von 12"}, {"Plan", "Plan"}, {"", ""}};
    MakePages("P");
    TprtPage& p = *list.GetFirst();
    for (const auto& c : cases)
    {
        p.SetCaptionPattern(c.pattern);
        p.SetPageNumber(12);
        EXPECT_EQ(p.GetCaption(), c.caption) << c.pattern;
        EXPECT_EQ(p.GetIndexItem().PageNumber, 12);
    }

    list.Clear();
    MakePages("PPP");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list.GetPage(i)->GetPageNumber(), i + 1);
    TprtPage* first = list.GetFirst();
    // The new page takes index 1 and number 2, so the pages behind it move up at once, in the
    // index items too: the former page 2 is now 3.
    TprtPage* added = first->AddPageAfter();
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.GetPage(1), added);
    EXPECT_EQ(first->GetNext(), added);
    EXPECT_EQ(added->GetPrevious(), first);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(list.GetPage(i)->GetPageNumber(), i + 1);
        EXPECT_EQ(list.GetPage(i)->GetIndexItem().PageNumber, i + 1);
    }
    // captions keep their old number until the number is set again
    EXPECT_EQ(list.GetPage(2)->GetCaption(), "S2");
    // Setting the number to the value it already has is enough to build the caption again from its
    // pattern.
    list.GetPage(2)->SetPageNumber(list.GetPage(2)->GetPageNumber());
    EXPECT_EQ(list.GetPage(2)->GetCaption(), "S3");
    TprtPage* before = first->AddPageBefore();
    EXPECT_EQ(list.GetFirst(), before);
    EXPECT_EQ(list.GetLast()->GetPageNumber(), 5);
}

TEST_F(prtPages, IterationAndDeletion)
{
    MakePages("PLP");
    std::vector<TprtPage*> pages{list.GetPage(0), list.GetPage(1), list.GetPage(2)};
    list.First();
    list.Next();
    EXPECT_EQ(list.Current(), pages[1]);
    // Deleting moves the cursor to the following page. From here on pages[1] points to a deleted
    // page and may not be used.
    list.DeleteCurrent();
    EXPECT_EQ(list.Current(), pages[2]);
    EXPECT_EQ(list.Count(), 2);
    list.Next();
    EXPECT_TRUE(list.Eof());
    EXPECT_EQ(list.Current(), nullptr);
    list.DeleteCurrent(); // at the end: nothing
    EXPECT_EQ(list.Count(), 2);

    TprtPageList other(page.Canvas);
    other.AppendPage();
    other.AppendPage();
    TprtPage* moved = other.GetFirst();
    // Moves the pages themselves, without copies: two remaining plus two taken make four, the
    // former first page of the other list stands at index 2, and its GetList must name the new
    // owner.
    list.TakePages(other);
    EXPECT_TRUE(other.IsEmpty());
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list.GetPage(2), moved);
    EXPECT_EQ(moved->GetList(), &list);
    list.NumberPages();
    EXPECT_EQ(moved->GetPageNumber(), 3);
    EXPECT_TRUE(list.AllSameOrientation());
    moved->SetOrientation(1);
    EXPECT_FALSE(list.AllSameOrientation());
}

// An iteration that had reached the end stood on a page appended after it,
// so a walk over the pages that appends pages went on over its own new ones.
TEST_F(prtPages, TheCursorStaysOnItsPageOrAtTheEndWhilePagesAreInserted)
{
    MakePages("PP");
    TprtPage* second = list.GetPage(1);
    list.First();
    list.Next();
    list.GetFirst()->AddPageBefore();
    EXPECT_EQ(list.Current(), second);
    second->AddPageAfter();
    EXPECT_EQ(list.Current(), second);
    // The first step reaches the page just added behind the second, the next one leaves the list.
    // The two pages added after that bring the count to 6 but must not bring the cursor back.
    list.Next();
    list.Next();
    ASSERT_TRUE(list.Eof());
    list.AppendPage();
    EXPECT_TRUE(list.Eof());
    EXPECT_EQ(list.Current(), nullptr);
    list.GetLast()->AddPageAfter();
    EXPECT_TRUE(list.Eof());
    EXPECT_EQ(list.Count(), 6);

    TprtPageList empty(page.Canvas);
    // On an empty list First is at the end straight away, and that has to hold when a page arrives
    // later.
    empty.First();
    ASSERT_TRUE(empty.Eof());
    empty.AppendPage();
    EXPECT_TRUE(empty.Eof());
}

TEST_F(prtPages, PaperFrameNamesAndMargins)
{
    MakePages("P");
    TprtPage& p = *list.GetFirst();
    // A view that is itself called Paper must not hide the paper frame, which keeps that name.
    // Names are compared with case.
    p.AddView(std::make_unique<TprtCustomView>(page.Canvas, "Paper"));
    EXPECT_EQ(p.GetFrame("Paper"), &p.GetPaperFrame());
    EXPECT_EQ(p.GetFrame("paper"), nullptr);
    EXPECT_NE(p.GetFrame("PaperFrame"), nullptr);
    // A negative margin is stored without its sign, -1.5 as 1.5. Index 4 is outside 0 to 3:
    // setting it does nothing and reading it gives 0.
    p.SetMargin(0, -1.5);
    p.SetMargin(3, 2);
    p.SetMargin(4, 9);
    EXPECT_EQ(p.GetMargin(0), 1.5);
    EXPECT_EQ(p.GetMargin(3), 2);
    EXPECT_EQ(p.GetMargin(4), 0);
}

TEST_F(prtPages, ResolveAtPrinterPlacesThePaperFrameOnThePrintableArea)
{
    for (int orientation : {0, 1})
    {
        SCOPED_TRACE(orientation);
        list.Clear();
        MakePages(orientation == 1 ? "L" : "P");
        TprtPage& p = *list.GetFirst();
        const double margins[4] = {2.2, 1.2, 1.2, 1.2};
        for (int s = 0; s < 4; ++s)
            p.SetMargin(s, margins[s]);
        p.AddView(std::make_unique<TprtCustomView>(page.Canvas, "Model"));
        // The two links pin opposite corners, and both resize, so the model is stretched over the
        // whole paper frame whatever its size was.
        p.AddConstraint2("ConnectVertices: Model.TopLeft(resize) := Paper.TopLeft(shift)", 0, 0);
        p.AddConstraint2("ConnectVertices: Model.BottomRight(resize) := Paper.BottomRight(shift)", 0, 0);
        TprtRecordingPrinter printer;
        p.ResolveAtPrinter(&printer);
        ASSERT_TRUE(p.HasPaper());
        EXPECT_EQ(printer.GetOrientation(), orientation);
        const Tv2dPaper& paper = p.GetPaper();
        const double w = orientation == 1 ? 29.7 : 21.0, h = orientation == 1 ? 21.0 : 29.7;
        EXPECT_NEAR(paper.PhysicalWidth, w, 0.01);
        EXPECT_NEAR(paper.PhysicalHeight, h, 0.01);
        // 4 mm unprintable on every side of the recording printer
        TprtFrame& f = p.GetPaperFrame();
        // Positions count from the corner of the printable area, in centimetres, so the 0.4 that
        // cannot be printed comes off the margin: 2.2 - 0.4 = 1.8. The size is taken from the
        // physical paper: in portrait 21.0 - 2.2 - 1.2 = 17.6 wide.
        EXPECT_NEAR(f.GetLeft(), 2.2 - 0.4, 0.01);
        EXPECT_NEAR(f.GetTop(), 1.2 - 0.4, 0.01);
        EXPECT_NEAR(f.GetWidth(), w - 2.2 - 1.2, 0.01);
        EXPECT_NEAR(f.GetHeight(), h - 2.4, 0.01);
        EXPECT_TRUE(f.IsSatisfied());
        TprtFrame& model = *p.GetFrame("Model");
        EXPECT_NEAR(model.GetLeft(), f.GetLeft(), 1e-9);
        EXPECT_NEAR(model.GetBottom(), f.GetBottom(), 1e-9);

        // the paper-frame view draws the frame rectangle and the punch marks
        TprtPaperFrameView& fv = *p.GetPaperFrameView();
        double x, y, fw, fh;
        fv.GetFrameRect(x, y, fw, fh);
        EXPECT_NEAR(x, f.GetLeft(), 1e-9);
        EXPECT_NEAR(fw, f.GetWidth(), 1e-9);
        EXPECT_TRUE(fv.GetPunchmarks());
    }
}

TEST_F(prtPages, FoldMarksOnlyOnLargePaperAndThePaperFrameDrawnFirst)
{
    for (bool large : {false, true})
    {
        SCOPED_TRACE(large);
        list.Clear();
        MakePages("L");
        TprtPage& p = *list.GetFirst();
        p.AddView(std::make_unique<TprtCustomView>(page.Canvas, "Model"));
        // Merely a request: the marks appear if the paper is large as well, which is known after
        // ResolveAtPrinter.
        p.SetFoldMarks(true);
        TprtRecordingPrinter printer;
        printer.SetLargeFormat(large);
        p.ResolveAtPrinter(&printer);
        p.UpdateLayout();
        EXPECT_EQ(p.GetPaperFrameView()->GetFoldmarks(), large);
        Tv2dMultiViewManager& m = p.GetManager();
        ASSERT_EQ(m.WindowCount(), 2);
        // Window order is drawing order, so the paper frame at index 0 lies beneath the model.
        EXPECT_EQ(m.GetWindow(0)->Name, "PaperFrame");
        EXPECT_EQ(m.GetWindow(1)->Name, "Model");
    }
}

TEST_F(prtPages, PreviewGetsOnePageEachWithTitleAndOrientation)
{
    MakePages("PLP");
    list.GetPage(1)->SetCaptionPattern("Ansicht #");
    // The preview takes paper size and margins from the global printer: 21.0 wide and 0.4 on the
    // side. It is removed again before the second half, where the width must stay 0.
    prtSetPrinter(std::make_unique<TprtRecordingPrinter>());
    TprtRecordingPreview preview;
    list.RenderToPreview(preview);
    prtSetPrinter(nullptr);
    EXPECT_TRUE(preview.Visible);
    EXPECT_EQ(preview.HideCount, 1);
    ASSERT_EQ(preview.Pages.size(), 3u);
    const char* titles[] = {"S1", "Ansicht 2", "S3"};
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(preview.Pages[i]->Title, titles[i]);
        EXPECT_EQ(preview.Pages[i]->Orientation, i == 1 ? 1 : 0);
        EXPECT_EQ(preview.Pages[i]->Adapters.size(), 1u);
    }
    EXPECT_NEAR(preview.PaperWidth, 21.0, 0.01);
    EXPECT_NEAR(preview.Margins[0], 0.4, 0.01);

    // without a printer the preview still shows the pages
    TprtRecordingPreview bare;
    list.RenderToPreview(bare);
    EXPECT_EQ(bare.Pages.size(), 3u);
    EXPECT_EQ(bare.PaperWidth, 0);
}

// Properties are joined in the order of adding as name=value, with a semicolon between them and
// none at the end.
TEST_F(prtPages, PageIndexItemProperties)
{
    TprtPageIndexItem item;
    item.AddProperty("site", "A");
    item.AddProperty("floor", "EG");
    EXPECT_EQ(item.Properties, "site=A;floor=EG");
}

} // namespace
} // namespace sy
