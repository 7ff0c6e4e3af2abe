#pragma once
// Part views: many small drawings side by side, each with a caption under
// or above it (the cut list draws one per cut brick type). A part view
// draws one part and knows the extents of its drawing; the part list gives
// all views a scale and a size and tiles them into the "Remain" area of a
// page, row by row, page after page. Lengths are paper centimetres; a
// view's scale is paper centimetres per model metre.

#include "Printing/prtViews.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TgeoBoundingBox2D;

class TprtPartExtents
{
public:
    double Width = 0;
    double Height = 0;
    void Reset() { Width = Height = 0; }
    void Include(double width, double height);
};

class TprtPartView : public TprtCustomView
{
public:
    TprtPartView(Tv2dCanvas& canvas, double margin, int axisCode);
    ~TprtPartView() override;

    double GetMargin() const { return fMargin; }
    // The bounds of the drawn content in model units (empty before
    // RefreshBounds).
    const TgeoBoundingBox2D& GetContentBounds() const { return *fBounds; }

    // Builds the content and takes the frame; the scale and origin are the
    // part machinery's.
    void ApplyFrame() override;
    // Draws the content afresh and measures it at the fixed measuring scale.
    void RefreshBounds();
    void AddExtents(TprtPartExtents& extents, double scale) const;
    // The scale at which the content fits the size less the margins. Empty
    // content in one direction is not measured in it; content empty in both
    // or no room left give the smallest scale instead of a division by zero.
    virtual double FitScale(double width, double height);
    void SetFrameSize(double width, double height);
    void SetWindowScale(double scale);
    // The content's (minX, minY) lands at the frame's corner, inside the
    // margin.
    void SetOrigin(double minX, double minY);
    void CenterContent();

private:
    double fMargin;
    std::unique_ptr<TgeoBoundingBox2D> fBounds;
};

class TprtPartCaption : public TprtCustomView
{
public:
    TprtPartCaption(Tv2dCanvas& canvas, double height, std::string text);

    const std::string& GetText() const { return fText; }
    double GetCellMargin() const { return fCellMargin; }
    void SetCellMargin(double value) { fCellMargin = value; }
    bool Below = true;

    // One table cell with the text over the whole frame.
    void DrawContent(Tv2dViewManager& viewManager) override;

private:
    std::string fText;
    double fCellMargin = 0;
};

// One part: its view and its caption (or none). Neither is owned: the
// page that places them takes them.
class TprtPartViews
{
public:
    TprtPartViews(TprtPartView* view, TprtPartCaption* caption) : fView(view), fCaption(caption) {}

    TprtPartView* GetView() const { return fView; }
    TprtPartCaption* GetCaption() const { return fCaption; }
    double CaptionHeight() const;
    void PlaceInCell(double x, double y, double width, double height);
    void AddExtents(TprtPartExtents& extents, double scale) const;
    double CellWidth() const;
    double CellHeight() const;
    void SetSize(double width, double height);
    void SetClipped(bool flag);
    bool IsClipped() const { return fClipped; }
    void ApplyFrames();
    void RefreshBounds();

private:
    TprtPartView* fView;
    TprtPartCaption* fCaption;
    bool fClipped = false;
};

// Parts in order. The list keeps the views of its parts (and frees them
// with it) until a page takes them (TakeViews).
class TprtPartList
{
public:
    TprtPartList();
    ~TprtPartList();
    TprtPartList(const TprtPartList&) = delete;
    TprtPartList& operator=(const TprtPartList&) = delete;

    // Takes the view and caption; their clipping follows the list's.
    void Add(std::unique_ptr<TprtPartView> view, std::unique_ptr<TprtPartCaption> caption);
    int Count() const { return int(fPairs.size()); }
    TprtPartViews* GetPair(int index) const
    {
        return index >= 0 && index < Count() ? fPairs[size_t(index)].get() : nullptr;
    }
    bool IsEmpty() const { return fPairs.empty(); }
    bool IsClipped() const { return fClipped; }
    void SetClipped(bool flag);

    void SetCommonScale(bool aligned, double scale);
    void FitEach(double width, double height);
    void FitCommon(bool aligned, double width, double height);
    void AlignViews(bool aligned);
    void ApplyFrames();
    // Places as many parts as fit into the frame and moves them into the
    // returned list (which hands their views over to whoever places them
    // on a page: TakeViews).
    std::unique_ptr<TprtPartList> TakePage(class TprtPartViewFrame& frame);
    // The views of the placed parts, view then caption, for the page.
    std::vector<std::unique_ptr<TprtView>> TakeViews();

private:
    // The first n parts with their views move to the other list.
    void MoveFirst(size_t n, TprtPartList& into);

    bool fClipped = false;
    std::vector<std::unique_ptr<TprtPartViews>> fPairs;
    // Parallel to the pairs: the views the list keeps until they are placed.
    std::vector<std::unique_ptr<TprtPartView>> fViews;
    std::vector<std::unique_ptr<TprtPartCaption>> fCaptions;
};

// The area of a page into which parts are tiled ("Remain"), with the
// separator lines between its cells.
class TprtPartViewFrame : public TprtCustomView
{
public:
    TprtPartViewFrame(Tv2dCanvas& canvas, std::string name);

    // Separators: a print pen width in millimetres.
    void SetLineWidth(double value) { fLineWidth = value; }
    double GetLineWidth() const { return fLineWidth; }
    void SetTileFrame(bool flag) { fTileFrame = flag; }
    bool GetTileFrame() const { return fTileFrame; }
    // The border around the whole area (width in centimetres); 0 draws none.
    void SetBorder(bool on, double width)
    {
        fBorder = on;
        fBorderWidth = width;
    }
    bool HasBorder() const { return fBorder; }
    void AddColumn(bool flag, double x);
    void AddRow(bool flag, double y);
    const std::vector<double>& GetColumns() const { return fColumns; }
    const std::vector<double>& GetRows() const { return fRows; }

    // Separators and border are in paper coordinates: the window keeps an
    // identity transformation.
    void ApplyFrame() override;
    void DrawContent(Tv2dViewManager& viewManager) override;

private:
    double fLineWidth = 0.025;
    bool fTileFrame = false;
    bool fBorder = false;
    double fBorderWidth = 0;
    std::vector<double> fColumns, fRows;
};

} // namespace sy
