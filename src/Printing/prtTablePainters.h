#pragma once
// Report tables printed page by page. The report's table content asks the
// table painter which rows and columns fit into the space a view offers,
// lets it paint that range as drawn cells into the view's view manager and
// goes on with the remaining rows, then the remaining columns.
//
// A table reads as a user reads a table: one record per row, the title
// above the table on the first page of rows, header rows (flagged
// "repeated") at the top of every page and repeated columns at the left of
// every page. Every range holds at least one row while rows remain: a row
// taller than the space is painted clipped rather than asked for again.

#include "Printing/prtViews.h"

#include "ReportData/rptSizeParameters.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class Tv2dObject;
class Tv2dReportTableCellPart;
class TprtDocument;

// One cell of a result table as the painter sees it.
struct TprtTableCell
{
    std::string Text;
    // Size parameters of the cell; none or empty: no size of its own.
    const TrptSizeParameter* Width = nullptr;
    const TrptSizeParameter* Height = nullptr;
    // Formats a drawn cell and its frame (font, colours, alignment).
    std::function<void(Tv2dReportTableCellPart&)> Format;
};

// What the painter needs of a report's result table; the report layer's
// result table answers it.
class IprtResultTable
{
public:
    virtual ~IprtResultTable() = default;
    virtual int RowCount() const = 0;
    virtual int ColumnCount() const = 0;
    // Two further counts the painter only passes through.
    virtual int GetCount2() const { return 0; }
    virtual int GetCount3() const { return 0; }
    // The painter sized its rows and columns to these counts.
    virtual void SetCounts(int /*rows*/, int /*columns*/) {}
    virtual TprtTableCell GetCell(int row, int column) const = 0;
    // The size parameters of a cell alone (measuring needs no text).
    virtual void GetCellSize(int row, int column, const TrptSizeParameter*& width,
                             const TrptSizeParameter*& height) const
    {
        const TprtTableCell cell = GetCell(row, column);
        width = cell.Width;
        height = cell.Height;
    }
    // A repeated column is painted at the left of every page.
    virtual bool IsRepeatedColumn(int column) const = 0;
    // A spanning column has one cell that spans all rows.
    virtual bool IsSpanningColumn(int column) const = 0;
    // A repeated (header) row is painted at the top of every page.
    virtual bool IsRepeatedRow(int /*row*/) const { return false; }
    virtual bool HasTitle() const { return false; }
    virtual TprtTableCell GetTitle() const { return {}; }
};

// The part of a table painted on one page (last < first: empty).
class TprtTableRange
{
public:
    int FirstRow = 0, LastRow = -1, FirstColumn = 0, LastColumn = -1;
};

// The space for one range in page centimetres; alignments 2 centred, 3
// bottom or right, anything else top or left.
class TprtTableViewBounds
{
public:
    double X = 0, Y = 0, Width = 0, Height = 0;
    uint8_t VertAlign = 0, HorzAlign = 0;
};

class TprtCustomTablePainter
{
public:
    virtual ~TprtCustomTablePainter() = default;
    virtual int RowCount() const = 0;
    virtual int ColumnCount() const = 0;
    virtual int GetCount2() const = 0;
    virtual int GetCount3() const = 0;
    // With the title and the repeated rows above a range starting there.
    virtual double RowsHeight(int first, int last) const = 0;
    // With the repeated columns left of a range starting there.
    virtual double ColumnsWidth(int first, int last) const = 0;
    virtual void PaintColumnBackground(TprtDocument* document, Tv2dViewManager& vm, int column, int lastRow,
                                       int firstRow, double x, double y) = 0;
    virtual void PaintTitle(TprtDocument* document, Tv2dViewManager& vm, double width, double x, double y) = 0;
    virtual void PaintCell(TprtDocument* document, Tv2dViewManager& vm, int column, int row, double x, double y) = 0;
    virtual bool IsRepeatedColumn(int column) const = 0;
    virtual double GetNaturalColumnWidth(int column) const = 0;
    virtual double GetTitleHeight() const = 0;
    virtual void Recalculate() = 0;
};

class TprtTablePainter : public TprtCustomTablePainter
{
public:
    TprtTablePainter();
    ~TprtTablePainter() override;

    // Nothing when it is the current table; otherwise the painter takes it,
    // sizes rows and columns to it and recalculates.
    void SetTable(std::unique_ptr<IprtResultTable> table);
    // The same with every row and column preset to these sizes before the
    // cells are measured: one walk over the cells instead of two, as
    // SetTable and SetDefaultSizes one after the other would take.
    void SetTable(std::unique_ptr<IprtResultTable> table, double columnWidth, double rowHeight);
    IprtResultTable* GetTable() const { return fTable.get(); }
    // The context the cells' size parameters are measured against (not owned).
    void SetSizeContext(TrptSizeContext* context) { fContext = context; }

    void SetRowHeight(int row, double height);
    void SetColumnWidth(int column, double width);
    void SetAllRowHeights(double height);
    void SetAllColumnWidths(double width);
    // Both at once, measured once.
    void SetDefaultSizes(double columnWidth, double rowHeight);
    double GetRowHeight(int row) const;
    double GetColumnWidth(int column) const;

    // A new range from the first row and column that fits the space.
    std::unique_ptr<TprtTableRange> ComputeRange(TprtDocument* document, int firstRow, double height, double width,
                                                 int firstColumn, double& usedHeight, double& usedWidth);
    void PaintRange(TprtDocument* document, const TprtTableViewBounds& bounds, const TprtTableRange& range,
                    Tv2dViewManager& vm);

    // TprtCustomTablePainter
    int RowCount() const override;
    int ColumnCount() const override;
    int GetCount2() const override;
    int GetCount3() const override;
    double RowsHeight(int first, int last) const override;
    double ColumnsWidth(int first, int last) const override;
    void PaintColumnBackground(TprtDocument*, Tv2dViewManager&, int, int, int, double, double) override {}
    void PaintTitle(TprtDocument* document, Tv2dViewManager& vm, double width, double x, double y) override;
    void PaintCell(TprtDocument* document, Tv2dViewManager& vm, int column, int row, double x, double y) override;
    bool IsRepeatedColumn(int column) const override;
    double GetNaturalColumnWidth(int column) const override;
    double GetTitleHeight() const override;
    void Recalculate() override;

private:
    // Sizes rows and columns to the table (all 0) and finds its repeated
    // rows and columns; measures nothing.
    void TakeTable(std::unique_ptr<IprtResultTable> table);
    double Evaluate(const TrptSizeParameter* parameter) const;
    bool IsRepeatedRow(int row) const;
    // The rows painted on a page whose range starts at `first`.
    std::vector<int> PageRows(int first, int last) const;
    std::vector<int> PageColumns(int first, int last) const;
    void AddCell(Tv2dViewManager& vm, const TprtTableCell& cell, double x, double y, double width, double height);

    std::unique_ptr<IprtResultTable> fTable;
    TrptSizeContext* fContext = nullptr;
    std::vector<double> fRowHeights;
    std::vector<double> fColumnWidths;
    // The header rows and repeated columns, in order: every page asks for
    // those before its range.
    std::vector<int> fRepeatedRows;
    std::vector<int> fRepeatedColumns;
};

// A custom view with a fixed list of display objects ("ReportView").
class TprtReportView : public TprtCustomView
{
public:
    explicit TprtReportView(Tv2dCanvas& canvas, std::string name = "ReportView");
    ~TprtReportView() override;

    std::vector<std::unique_ptr<Tv2dObject>>& Objects() { return fObjects; }
    // A copy of every object, owned by the view, without crayon.
    void DrawContent(Tv2dViewManager& viewManager) override;

private:
    std::vector<std::unique_ptr<Tv2dObject>> fObjects;
};

} // namespace sy
