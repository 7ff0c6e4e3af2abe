#pragma once
// Pages and page lists. A page is a multi-view that knows its paper: the
// printer's page geometry, the margins, the orientation, the "Paper" frame
// every view frame is tied to and the paper-frame view with the border,
// punch and fold marks. The page list prints its pages (a change of
// orientation starts a new print job), renders them into the preview, lays
// them out and numbers them.

#include "Printing/prtViews.h"

#include "v2d/v2dMultiView.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class IprtPrinter;
class IprtPreview;
class TprtPageList;

// What a page shows, for indexes of printed folders.
class TprtPageIndexItem
{
public:
    int PageNumber = 0;
    // "wallplan", "floorplan", "blockplan", "cutlist" or "report".
    std::string Kind;
    std::string Title;
    // "name=value" pairs separated by ";".
    std::string Properties;

    void AddProperty(const std::string& name, const std::string& value);
};

class TprtPage : public TprtMultiView
{
public:
    explicit TprtPage(Tv2dCanvas& canvas);
    ~TprtPage() override;

    // The paper frame for exactly "Paper", else the view's frame.
    TprtFrame* GetFrame(const std::string& name) override;
    void ClearViews() override;
    void RemoveView(const std::string& name) override;
    void DeleteView(TprtView* view) override;
    void UpdateLayout() override;

    void SetCaptionPattern(const std::string& pattern);
    void SetPageNumber(int number);
    void SetOrientation(int orientation) { fOrientation = orientation == 1 ? 1 : 0; }
    // The sheet the page asks of the printer, in millimetres in portrait
    // (a paper plan prints on its own sheet); 0 x 0, the default, takes the
    // printer's paper. Sizes that are not positive and finite count 0.
    void SetSheetSize(double widthMM, double heightMM);
    double GetSheetWidth() const { return fSheetWidth; }
    double GetSheetHeight() const { return fSheetHeight; }
    // The printer is set up for this page's orientation and sheet.
    bool MatchesPrinter(const IprtPrinter& printer) const;
    // Orientation and sheet handed to a printer that runs no job.
    void SetUpPrinter(IprtPrinter& printer) const;
    // Side 0 left, 1 top, 2 right, 3 bottom; the absolute value is stored.
    void SetMargin(int side, double value);
    void SetPunchMarks(bool on);
    void SetFoldMarks(bool on);
    void SetFrameVisible(bool on);
    void SetFrameLineWidth(double width);
    void SetGridPosition(int column, int row)
    {
        fColumn = column;
        fRow = row;
    }

    // Reads the paper at the page's orientation and places the "Paper"
    // frame (and so every frame tied to it) on the printable area.
    void ResolveAtPrinter(IprtPrinter* printer);
    void SetupPaperFrameView();

    TprtPage* AddPageAfter();
    TprtPage* AddPageBefore();
    void PrintPage(IprtPrinter* printer);
    void AddToPreview(IprtPreview& preview);

    int GetOrientation() const { return fOrientation; }
    int GetPageNumber() const { return fPageNumber; }
    const std::string& GetCaption() const { return fCaption; }
    const std::string& GetCaptionPattern() const { return fCaptionPattern; }
    double GetMargin(int side) const { return side >= 0 && side < 4 ? fMargins[side] : 0; }
    int GetColumn() const { return fColumn; }
    int GetRow() const { return fRow; }
    TprtFrame& GetPaperFrame() { return fPaperFrame; }
    TprtPaperFrameView* GetPaperFrameView() const { return fPaperFrameView; }
    const Tv2dPaper& GetPaper() const { return fPaper; }
    bool HasPaper() const { return fPaperRead; }
    Tv2dMultiViewManager& GetManager() const { return *fManager; }
    TprtPageIndexItem& GetIndexItem() { return fIndexItem; }
    TprtPageList* GetList() const { return fList; }
    TprtPage* GetNext() const;
    TprtPage* GetPrevious() const;

private:
    friend class TprtPageList;
    void RebuildCaption();
    bool ReadPaper(IprtPrinter& printer);

    int fOrientation = 0;
    double fSheetWidth = 0, fSheetHeight = 0;
    int fPageNumber = 0;
    TprtPageList* fList = nullptr;
    std::unique_ptr<Tv2dMultiViewManager> fManager;
    Tv2dPaper fPaper;
    bool fPaperRead = false;
    // The marks asked for; the paper-frame view shows them where the paper
    // has a place for them.
    bool fPunchMarks = true;
    bool fFoldMarks = false;
    TprtFrame fPaperFrame{"Paper"};
    std::string fCaptionPattern, fCaption;
    double fMargins[4] = {0, 0, 0, 0};
    TprtPaperFrameView* fPaperFrameView = nullptr;
    int fColumn = 0, fRow = 0;
    TprtPageIndexItem fIndexItem;
};

class TprtPageList
{
public:
    explicit TprtPageList(Tv2dCanvas& canvas);
    ~TprtPageList();
    TprtPageList(const TprtPageList&) = delete;
    TprtPageList& operator=(const TprtPageList&) = delete;

    // Iteration.
    void First() { fCursor = 0; }
    bool Eof() const { return fCursor >= fPages.size(); }
    void Next()
    {
        if (!Eof())
            ++fCursor;
    }
    TprtPage* Current() const { return Eof() ? nullptr : fPages[fCursor].get(); }
    bool IsEmpty() const { return fPages.empty(); }
    TprtPage* GetFirst() const { return fPages.empty() ? nullptr : fPages.front().get(); }
    TprtPage* GetLast() const { return fPages.empty() ? nullptr : fPages.back().get(); }
    int Count() const { return int(fPages.size()); }
    TprtPage* GetPage(int index) const
    {
        return index >= 0 && index < Count() ? fPages[size_t(index)].get() : nullptr;
    }
    int IndexOf(const TprtPage* page) const;

    TprtPage* AppendPage();
    void DeleteCurrent();
    void Clear();
    void TakePages(TprtPageList& other);
    void NumberPages();
    void LayoutPages();
    bool AllSameOrientation() const;

    void PrintPages(IprtPrinter* printer);
    void Print(IprtPrinter* printer, const std::string& title);
    void PrintAll(IprtPrinter* printer);
    void PrintOrientation(IprtPrinter* printer, int orientation);
    void SetupPreview(IprtPreview& preview);
    void RenderToPreview(IprtPreview& preview);

    int FirstNumber = 1;
    Tv2dCanvas& GetCanvas() const { return *fCanvas; }

private:
    friend class TprtPage;
    // Inserts a new page at the index, numbered and linked in.
    TprtPage* InsertAt(size_t index, int number);

    Tv2dCanvas* fCanvas;
    std::vector<std::unique_ptr<TprtPage>> fPages;
    size_t fCursor = 0;
};

} // namespace sy
