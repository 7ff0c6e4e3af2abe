/*
 * Ties the views of a page to the paper a printer reports and sends the pages of a list to a
 * printer or a preview. ResolveAtPrinter reads the paper and places the "Paper" frame;
 * UpdateLayout then resolves the view frames and refills the page's window manager, which is what
 * printing and the preview draw from, so both steps come before output. The list owns its pages,
 * and a page holds a plain pointer back to its list to find neighbours and insert new ones. The
 * list opens print jobs and starts a new one where sheet or orientation changes; a page opens a
 * job itself when the printer is not ready for it.
 */
#include "Printing/prtPages.h"

#include "Printing/prtPrinters.h"

#include "Root/wRootSeams.h"

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{

// Ends a job on every exit (also when printing fails).
struct TEndDoc
{
    IprtPrinter& printer;
    ~TEndDoc() { printer.EndDoc(); }
};

// The one unit handed to the view manager, the paper reading and the printing, so that margins,
// paper and frames can be subtracted from one another unconverted. Sheet sizes are the exception:
// they are in millimetres.
constexpr int kCentimetres = 1;

} // namespace

// ---------------------------------------------------------------- index item

void TprtPageIndexItem::AddProperty(const std::string& name, const std::string& value)
{
    // The separator precedes every pair but the first: adding a, 1 and then b, 2 gives "a=1;b=2".
    if (!Properties.empty())
        Properties += ";";
    Properties += name + "=" + value;
}

// ---------------------------------------------------------------- page

TprtPage::TprtPage(Tv2dCanvas& canvas) : fManager(std::make_unique<Tv2dMultiViewManager>(canvas, kCentimetres))
{
    // The view goes into the page's own view list; the pointer kept here does not own it. Whatever
    // removes that view must therefore reset fPaperFrameView, as the three overrides below do.
    auto frameView = std::make_unique<TprtPaperFrameView>(canvas);
    frameView->SetScale(1);
    fPaperFrameView = static_cast<TprtPaperFrameView*>(AddView(std::move(frameView)));
}

TprtPage::~TprtPage()
{
    // the windows belong to the views, which die right after: the manager
    // lets them go first, without moving their objects out of the page
    fManager->ClearForDestruction();
}

TprtFrame* TprtPage::GetFrame(const std::string& name)
{
    if (name == "Paper")
        return &fPaperFrame;
    return TprtMultiView::GetFrame(name);
}

void TprtPage::ClearViews()
{
    // The windows belong to the views, so the manager has to let go of them before the views are
    // destroyed; otherwise it would hold dangling pointers.
    fManager->Clear();
    TprtMultiView::ClearViews();
    fPaperFrameView = nullptr;
}

void TprtPage::RemoveView(const std::string& name)
{
    fManager->RemoveWindow(name);
    // Checked before the base class removes the view, while its name can still be read. The
    // comparison with FindView matters when names repeat: if the name leads to another view, the
    // paper-frame view stays known.
    if (fPaperFrameView && fPaperFrameView->GetName() == name && FindView(name) == fPaperFrameView)
        fPaperFrameView = nullptr;
    TprtMultiView::RemoveView(name);
}

void TprtPage::DeleteView(TprtView* view)
{
    if (!view)
        return;
    {
        // The inner block ends the update before the view is deleted below, and the guard ends it
        // on an exception too.
        fManager->BeginUpdate(5);
        struct TEnd
        {
            Tv2dMultiViewManager& m;
            ~TEnd() { m.EndUpdate(); }
        } end{*fManager};
        auto& windows = fManager->Windows;
        // Found by address, because names may repeat. A view whose window the manager does not
        // list skips this step and is just deleted.
        auto it = std::find(windows.begin(), windows.end(), &view->GetWindow());
        if (it != windows.end())
            fManager->RemoveWindow(view->GetWindow().Name);
    }
    if (view == fPaperFrameView)
        fPaperFrameView = nullptr;
    TprtMultiView::DeleteView(view);
}

void TprtPage::RebuildCaption()
{
    fCaption.clear();
    const std::string number = std::to_string(fPageNumber);
    // Each '#' becomes the whole page number: on page 12 "Blatt #" gives "Blatt 12" and "##" gives
    // "1212". There is no way to write a literal '#'.
    for (char c : fCaptionPattern)
    {
        if (c == '#')
            fCaption += number;
        else
            fCaption += c;
    }
}

void TprtPage::SetCaptionPattern(const std::string& pattern)
{
    fCaptionPattern = pattern;
    RebuildCaption();
}

void TprtPage::SetPageNumber(int number)
{
    fPageNumber = number;
    fIndexItem.PageNumber = number;
    RebuildCaption();
}

void TprtPage::SetMargin(int side, double value)
{
    // A side outside 0 to 3 is ignored. The order here is left, top, right, bottom, as the paper's
    // margins are read, whereas the print dialogs' section counts left, right, top, bottom; values
    // passing between them must be reordered.
    if (side >= 0 && side < 4)
        fMargins[side] = std::fabs(value);
}

void TprtPage::SetPunchMarks(bool on)
{
    fPunchMarks = on;
    if (fPaperFrameView)
        fPaperFrameView->SetPunchmarksOn(on);
    SetupPaperFrameView();
}

void TprtPage::SetFoldMarks(bool on)
{
    fFoldMarks = on;
    // Shown at once on request; whether the paper has a fold line is tested in UpdateLayout, which
    // hides the marks if it has none.
    if (fPaperFrameView)
        fPaperFrameView->SetFoldmarksOn(on);
    SetupPaperFrameView();
}

void TprtPage::SetFrameVisible(bool on)
{
    // The page keeps no copy of this wish, unlike the punch and fold marks: without a paper-frame
    // view the call changes nothing.
    if (fPaperFrameView)
        fPaperFrameView->SetFrameVisible(on);
    SetupPaperFrameView();
}

void TprtPage::SetFrameLineWidth(double width)
{
    if (fPaperFrameView)
        fPaperFrameView->SetFrameLineWidth(width);
    SetupPaperFrameView();
}

bool TprtPage::ReadPaper(IprtPrinter& printer)
{
    // Read into a local paper, so that a failed reading leaves the page with the paper it had
    // before.
    Tv2dPaper paper;
    // the engine leaves a paper unread when the printer reports no page;
    // format 2 marks that
    paper.Format = 2;
    paper.UpdateFromPrinter(printer.GetEngine(), kCentimetres);
    // Written as "not greater than zero" so that a NaN size is refused as well.
    if (!(paper.PrintableWidth > 0) || !(paper.PrintableHeight > 0))
        return false;
    fPaper = paper;
    fPaperRead = true;
    return true;
}

void TprtPage::SetSheetSize(double widthMM, double heightMM)
{
    // One bad dimension discards both: 420 x 0 is stored as 0 x 0, which means the printer's own
    // paper, not half a sheet.
    const bool valid = std::isfinite(widthMM) && std::isfinite(heightMM) && widthMM > 0 && heightMM > 0;
    fSheetWidth = valid ? widthMM : 0;
    fSheetHeight = valid ? heightMM : 0;
}

bool TprtPage::MatchesPrinter(const IprtPrinter& printer) const
{
    // The sizes are compared exactly. A printer that reports its size even slightly rounded counts
    // as set up for another sheet, and the callers then begin a new job.
    double width = 0, height = 0;
    printer.GetPaperSize(width, height);
    return printer.GetOrientation() == fOrientation && width == fSheetWidth && height == fSheetHeight;
}

void TprtPage::SetUpPrinter(IprtPrinter& printer) const
{
    printer.SetOrientation(fOrientation);
    // A printer that refuses the sheet gets 0 x 0, its own paper, instead of keeping the sheet of
    // an earlier page.
    if (!printer.SetPaperSize(fSheetWidth, fSheetHeight))
        printer.SetPaperSize(0, 0);
}

void TprtPage::ResolveAtPrinter(IprtPrinter* printer)
{
    if (!printer)
        return;
    // A running job keeps its set-up; the paper is then read as that job has it.
    if (!printer->IsPrinting())
        SetUpPrinter(*printer);
    if (!ReadPaper(*printer))
        return;
    // Margins count from the sheet's edge, frames from the printable area. A margin of 2.0 with
    // 0.5 unprintable puts the frame at 1.5; with 20 printable and the same on the right, the
    // width is 17. A margin below the unprintable one gives a negative offset.
    const double left = fMargins[0] - fPaper.GetMargin(0);
    const double top = fMargins[1] - fPaper.GetMargin(1);
    const double right = fMargins[2] - fPaper.GetMargin(2);
    const double bottom = fMargins[3] - fPaper.GetMargin(3);
    // Constraints from an earlier paper would contradict the new ones. The bounds are set first
    // because the size constraints read width and height back from the frame; corner and size
    // together then pin it.
    fPaperFrame.ClearOwnConstraints();
    fPaperFrame.SetBounds(left, top, fPaper.PrintableWidth - left - right, fPaper.PrintableHeight - top - bottom);
    fPaperFrame.AddConstraint(std::make_unique<TprtFixedPointConstraint>(left, top));
    fPaperFrame.AddConstraint(TprtFixedSizeConstraint::CreateWidth(fPaperFrame.GetWidth()));
    fPaperFrame.AddConstraint(TprtFixedSizeConstraint::CreateHeight(fPaperFrame.GetHeight()));
    ResolveFrame("Paper");
    SetupPaperFrameView();
}

void TprtPage::SetupPaperFrameView()
{
    if (!fPaperFrameView)
        return;
    TprtPaperFrameView& v = *fPaperFrameView;
    v.SetScale(1);
    double x = 0, y = 0;
    bool atTop = false;
    // a paper without a place for the holes (or not read yet) hides them,
    // the page's wish stays for the paper it gets
    if (fPaperRead && fPaper.GetPunchMark(x, y, atTop))
    {
        v.SetPunchMarks(atTop, x, y);
        v.SetPunchmarksOn(fPunchMarks);
    }
    else
        v.SetPunchmarksOn(false);
    // The same shift to the printable area as in ResolveAtPrinter; before a paper is read the
    // margins are taken as they are. The size comes from the paper frame, so a changed margin
    // reaches it through ResolveAtPrinter.
    const double left = fPaperRead ? fMargins[0] - fPaper.GetMargin(0) : fMargins[0];
    const double top = fPaperRead ? fMargins[1] - fPaper.GetMargin(1) : fMargins[1];
    v.SetFrameRect(left, top, fPaperFrame.GetWidth(), fPaperFrame.GetHeight());
    v.GetFrame().SetBounds(0, 0, 100, 100);
    v.ApplyFrame();
}

void TprtPage::UpdateLayout()
{
    TprtMultiView::UpdateLayout();
    if (fPaperFrameView)
    {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        bool horizontal = false;
        if (fPaperRead && fPaper.GetFoldLine(x1, y1, x2, y2, horizontal))
        {
            fPaperFrameView->SetFoldMarks(horizontal, x1, x2, y1, y2);
            fPaperFrameView->SetFoldmarksOn(fFoldMarks);
        }
        else
            fPaperFrameView->SetFoldmarksOn(false);
        fPaperFrameView->ApplyFrame();
    }
    ResolveFrame("Paper");
    // The manager is emptied and refilled in view order, which picks up views added or removed
    // since the last layout. The guard closes the update even if adding a window throws.
    fManager->BeginUpdate(5);
    struct TEnd
    {
        Tv2dMultiViewManager& m;
        ~TEnd() { m.EndUpdate(); }
    } end{*fManager};
    fManager->Clear();
    for (int i = 0; i < ViewCount(); ++i)
        fManager->AddWindow(&GetView(i)->GetWindow());
    fManager->MoveWindowFirst("PaperFrame");
}

TprtPage* TprtPage::GetNext() const
{
    if (!fList)
        return nullptr;
    // For the last page the index equals the page count, and GetPage answers nullptr.
    return fList->GetPage(fList->IndexOf(this) + 1);
}

TprtPage* TprtPage::GetPrevious() const
{
    if (!fList)
        return nullptr;
    const int i = fList->IndexOf(this);
    return i > 0 ? fList->GetPage(i - 1) : nullptr;
}

TprtPage* TprtPage::AddPageAfter()
{
    if (!fList)
        return nullptr;
    return fList->InsertAt(size_t(fList->IndexOf(this) + 1), fPageNumber + 1);
}

TprtPage* TprtPage::AddPageBefore()
{
    if (!fList)
        return nullptr;
    return fList->InsertAt(size_t(fList->IndexOf(this)), fPageNumber - 1);
}

void TprtPage::PrintPage(IprtPrinter* printer)
{
    if (!printer)
        return;
    // PrintPages and PrintOrientation prepare the printer before they call this, so the page draws
    // into their job and leaves page breaks to them. Otherwise it prints as a job of its own.
    if (printer->IsPrinting() && MatchesPrinter(*printer))
    {
        fManager->Print(&printer->GetEngine(), kCentimetres);
        return;
    }
    printer->EndDoc();
    SetUpPrinter(*printer);
    printer->BeginDoc();
    TEndDoc end{*printer};
    fManager->Print(&printer->GetEngine(), kCentimetres);
}

void TprtPage::AddToPreview(IprtPreview& preview)
{
    // A page without a sheet of its own keeps the paper SetupPreview gave the preview. The page
    // goes to the current surface, so NewPage must have been called before each page after the
    // first.
    preview.SetPageOrientation(fOrientation);
    // A page on a sheet of its own (a paper plan's) was laid out on that
    // sheet: on the printer's paper its drawing would run off the page.
    if (fPaperRead && fSheetWidth > 0)
        preview.SetPagePaper(fPaper.PhysicalWidth, fPaper.PhysicalHeight, fPaper.GetMargin(0),
                             fPaper.GetMargin(1), fPaper.GetMargin(2), fPaper.GetMargin(3));
    AttachToPreview(*fManager, preview.CurrentSurface());
}

// ---------------------------------------------------------------- page list

TprtPageList::TprtPageList(Tv2dCanvas& canvas) : fCanvas(&canvas) {}

TprtPageList::~TprtPageList()
{
    Clear();
}

int TprtPageList::IndexOf(const TprtPage* page) const
{
    for (size_t i = 0; i < fPages.size(); ++i)
        if (fPages[i].get() == page)
            return int(i);
    return -1;
}

TprtPage* TprtPageList::InsertAt(size_t index, int number)
{
    // An index past the end appends.
    index = std::min(index, fPages.size());
    auto page = std::make_unique<TprtPage>(*fCanvas);
    TprtPage* p = page.get();
    p->fList = this;
    // A provisional number: NumberPages below renumbers the whole list from FirstNumber.
    p->SetPageNumber(number);
    fPages.insert(fPages.begin() + std::ptrdiff_t(index), std::move(page));
    // the cursor stays on its page, or at the end when it was there
    if (fCursor >= index)
        ++fCursor;
    NumberPages();
    return p;
}

TprtPage* TprtPageList::AppendPage()
{
    const int number = fPages.empty() ? FirstNumber : fPages.back()->GetPageNumber() + 1;
    return InsertAt(fPages.size(), number);
}

void TprtPageList::DeleteCurrent()
{
    // Past the last page there is nothing to delete. The remaining pages keep their numbers until
    // NumberPages runs, here or through the next insertion.
    if (Eof())
        return;
    // the cursor then stands on the page that followed
    fPages.erase(fPages.begin() + std::ptrdiff_t(fCursor));
}

void TprtPageList::Clear()
{
    fPages.clear();
    fCursor = 0;
}

void TprtPageList::TakePages(TprtPageList& other)
{
    // Appending to the vector being walked would invalidate the loop's iterators, and the final
    // clear would delete the list's own pages.
    if (&other == this)
        return;
    for (auto& p : other.fPages)
    {
        p->fList = this;
        p->fManager->Canvas = fCanvas;
        fPages.push_back(std::move(p));
    }
    // After the moves the other list holds empty pointers, which must go before anyone iterates
    // over it.
    other.fPages.clear();
    other.fCursor = 0;
}

void TprtPageList::NumberPages()
{
    int n = FirstNumber;
    for (auto& p : fPages)
    {
        p->fPageNumber = n;
        p->fIndexItem.PageNumber = n;
        ++n;
    }
}

void TprtPageList::LayoutPages()
{
    for (auto& p : fPages)
        p->UpdateLayout();
}

bool TprtPageList::AllSameOrientation() const
{
    // An empty list counts as uniform; front() is not reached then.
    for (auto& p : fPages)
        if (p->GetOrientation() != fPages.front()->GetOrientation())
            return false;
    return true;
}

void TprtPageList::PrintPages(IprtPrinter* printer)
{
    if (!printer)
        return;
    for (size_t i = 0; i < fPages.size(); ++i)
    {
        TprtPage& page = *fPages[i];
        if (!page.MatchesPrinter(*printer))
        {
            printer->EndDoc();
            page.SetUpPrinter(*printer);
            printer->BeginDoc();
        }
        page.PrintPage(printer);
        // No page break before a page that needs another sheet: its new job starts on a fresh page
        // anyway. With orientations 0, 0, 1 there is one NewPage after the first page and a new
        // job before the third.
        if (i + 1 < fPages.size() && fPages[i + 1]->MatchesPrinter(*printer))
            printer->NewPage();
    }
    // Read once, so the pages of a run share one time. An exception while printing skips the
    // marking altogether.
    const double now = wRoot::Now();
    for (auto& p : fPages)
        p->MarkPrinted(now);
}

void TprtPageList::Print(IprtPrinter* printer, const std::string& title)
{
    if (!printer || fPages.empty())
        return;
    printer->SetTitle(title);
    struct TFinish
    {
        IprtPrinter& printer;
        ~TFinish()
        {
            // The job ends first; title and paper are reset after it, since the last page may have
            // left the printer on a sheet of its own.
            printer.EndDoc();
            printer.SetTitle("");
            printer.SetPaperSize(0, 0);
        }
    } finish{*printer};
    fPages.front()->SetUpPrinter(*printer);
    printer->BeginDoc();
    PrintPages(printer);
}

void TprtPageList::PrintAll(IprtPrinter* printer)
{
    if (!printer || fPages.empty())
        return;
    // the printer's own paper again afterwards, as after Print
    struct TOwnPaper
    {
        IprtPrinter& printer;
        ~TOwnPaper() { printer.SetPaperSize(0, 0); }
    } ownPaper{*printer};
    // Equal orientation still allows different sheets, which PrintPages separates into jobs. Mixed
    // orientations print in two passes, so the list order is not kept: 0, 1, 0 comes out as first,
    // third, second.
    if (AllSameOrientation())
    {
        // the job starts on the first page's sheet: a job begun on another
        // sheet would be ended empty by the first page
        fPages.front()->SetUpPrinter(*printer);
        printer->BeginDoc();
        // Declared after ownPaper and so destroyed before it: the job is over when the paper is
        // reset.
        TEndDoc end{*printer};
        PrintPages(printer);
        return;
    }
    PrintOrientation(printer, 0);
    PrintOrientation(printer, 1);
}

void TprtPageList::PrintOrientation(IprtPrinter* printer, int orientation)
{
    if (!printer)
        return;
    auto first = std::find_if(fPages.begin(), fPages.end(),
                              [&](const auto& p) { return p->GetOrientation() == orientation; });
    if (first != fPages.end())
        (*first)->SetUpPrinter(*printer);
    else
        printer->SetOrientation(orientation);
    printer->BeginDoc();
    TEndDoc end{*printer};
    // A new job already stands on its first page, so NewPage is due just for later pages that stay
    // on the same sheet.
    bool started = false;
    for (auto& p : fPages)
    {
        if (p->GetOrientation() != orientation)
            continue;
        if (!p->MatchesPrinter(*printer))
        {
            // a page on another sheet needs a job of its own sheet
            printer->EndDoc();
            p->SetUpPrinter(*printer);
            printer->BeginDoc();
        }
        else if (started)
            printer->NewPage();
        started = true;
        p->PrintPage(printer);
    }
}

void TprtPageList::SetupPreview(IprtPreview& preview)
{
    IprtPrinter* printer = prtGetPrinter();
    // Without a chosen, idle printer or without pages the preview keeps the paper it has. The
    // first page's orientation is set before the paper is read, as it decides the measures.
    if (printer && printer->GetPrinterIndex() >= 0 && !printer->IsPrinting() && !fPages.empty())
    {
        printer->SetOrientation(fPages.front()->GetOrientation());
        Tv2dPaper paper;
        paper.UpdateFromPrinter(printer->GetEngine(), kCentimetres);
        preview.SetPaper(paper.PhysicalWidth, paper.PhysicalHeight, paper.GetMargin(0), paper.GetMargin(1),
                         paper.GetMargin(2), paper.GetMargin(3));
    }
    preview.Clear();
}

void TprtPageList::RenderToPreview(IprtPreview& preview)
{
    // Hidden while the pages are built; the guard shows the preview again even if rendering fails.
    preview.Hide();
    struct TShow
    {
        IprtPreview& p;
        ~TShow() { p.Show(); }
    } show{preview};
    SetupPreview(preview);
    if (!fPages.empty())
        preview.SetPageTitle(fPages.front()->GetCaption());
    for (size_t i = 0; i < fPages.size(); ++i)
    {
        fPages[i]->AddToPreview(preview);
        // The first page uses the page the cleared preview starts with, so three pages take two
        // NewPage calls, and the title of each further page is set right after its NewPage.
        if (i + 1 < fPages.size())
        {
            preview.NewPage();
            preview.SetPageTitle(fPages[i + 1]->GetCaption());
        }
    }
}

} // namespace sy
