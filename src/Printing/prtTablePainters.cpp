/*
 * Measures a result table, splits it into page-sized ranges and turns a range into drawn cells for
 * a view manager. Taking a table resets the row heights and column widths, and measuring then
 * fills them from the cells' size parameters. ComputeRange adds these sizes up to find what fits,
 * and PaintRange uses the same sums to align and place the cells. Both go through PageRows and
 * PageColumns, so the space reckoned for a page and the cells painted on it agree on repeated rows
 * and columns. Sizes therefore have to be settled before a range is computed.
 */
#include "Printing/prtTablePainters.h"

#include "v2d/v2dReportTableCells.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{

constexpr int32_t kCellLevel = 20;
constexpr int32_t kFrameLevel = 50;

} // namespace

TprtTablePainter::TprtTablePainter() = default;

TprtTablePainter::~TprtTablePainter() = default;

void TprtTablePainter::SetTable(std::unique_ptr<IprtResultTable> table)
{
    // Two pointers to one object would delete it twice, so the argument gives up its claim.
    // Passing null while no table is held ends here as well.
    if (table.get() == fTable.get())
    {
        table.release(); // the same table: it stays ours once
        return;
    }
    TakeTable(std::move(table));
    Recalculate();
}

// Unlike the overload without sizes, this one measures again even for the current table, because
// the presets may have changed.
void TprtTablePainter::SetTable(std::unique_ptr<IprtResultTable> table, double columnWidth, double rowHeight)
{
    if (table.get() == fTable.get())
        table.release(); // the same table: it stays ours once
    else
        TakeTable(std::move(table));
    SetDefaultSizes(columnWidth, rowHeight);
}

// Negative counts from the table are taken as 0. Repeated rows and columns are gathered in
// ascending order, and PageRows and PageColumns rely on that to return indexes in page order. A
// null table leaves all lists empty.
void TprtTablePainter::TakeTable(std::unique_ptr<IprtResultTable> table)
{
    fTable = std::move(table);
    const int rows = fTable ? std::max(fTable->RowCount(), 0) : 0;
    const int columns = fTable ? std::max(fTable->ColumnCount(), 0) : 0;
    fRowHeights.assign(size_t(rows), 0.0);
    fColumnWidths.assign(size_t(columns), 0.0);
    fRepeatedRows.clear();
    fRepeatedColumns.clear();
    if (fTable)
    {
        fTable->SetCounts(rows, columns);
        for (int r = 0; r < rows; ++r)
            if (fTable->IsRepeatedRow(r))
                fRepeatedRows.push_back(r);
        for (int c = 0; c < columns; ++c)
            if (fTable->IsRepeatedColumn(c))
                fRepeatedColumns.push_back(c);
    }
}

// Changes this one height without measuring again, so it holds until the next Recalculate finds a
// cell in the row with a height of its own. Unknown rows and values that are not finite are
// ignored.
void TprtTablePainter::SetRowHeight(int row, double height)
{
    if (row >= 0 && row < int(fRowHeights.size()) && std::isfinite(height))
        fRowHeights[size_t(row)] = height;
}

void TprtTablePainter::SetColumnWidth(int column, double width)
{
    if (column >= 0 && column < int(fColumnWidths.size()) && std::isfinite(width))
        fColumnWidths[size_t(column)] = width;
}

// The height is only a preset: the Recalculate that follows replaces it in each row where a cell
// has its own height.
void TprtTablePainter::SetAllRowHeights(double height)
{
    if (!std::isfinite(height))
        return;
    std::fill(fRowHeights.begin(), fRowHeights.end(), height);
    Recalculate();
}

void TprtTablePainter::SetAllColumnWidths(double width)
{
    if (!std::isfinite(width))
        return;
    std::fill(fColumnWidths.begin(), fColumnWidths.end(), width);
    Recalculate();
}

double TprtTablePainter::GetRowHeight(int row) const
{
    return row >= 0 && row < int(fRowHeights.size()) ? fRowHeights[size_t(row)] : 0.0;
}

double TprtTablePainter::GetColumnWidth(int column) const
{
    return column >= 0 && column < int(fColumnWidths.size()) ? fColumnWidths[size_t(column)] : 0.0;
}

int TprtTablePainter::RowCount() const
{
    return int(fRowHeights.size());
}

int TprtTablePainter::ColumnCount() const
{
    return int(fColumnWidths.size());
}

int TprtTablePainter::GetCount2() const
{
    return fTable ? fTable->GetCount2() : 0;
}

int TprtTablePainter::GetCount3() const
{
    return fTable ? fTable->GetCount3() : 0;
}

// Without a size context the parameter's absolute value is used. The result is never negative, so
// callers can take the maximum over cells and read 0 as "no size given".
double TprtTablePainter::Evaluate(const TrptSizeParameter* parameter) const
{
    if (!parameter || parameter->IsEmpty())
        return 0.0;
    // asked twice for every cell of a table: no copy of the parameter
    const double v = fContext ? parameter->GetValueIn(fContext) : parameter->GetAbsolute();
    // a size from a script is outside data: nonsense counts as none
    return std::isfinite(v) && v > 0 ? v : 0.0;
}

bool TprtTablePainter::IsRepeatedRow(int row) const
{
    return fTable && fTable->IsRepeatedRow(row);
}

bool TprtTablePainter::IsRepeatedColumn(int column) const
{
    return fTable && fTable->IsRepeatedColumn(column);
}

// Repeated rows are added only when they lie before the range, since those inside it come with the
// range itself. With header row 0, the range 5 to 7 gives 0, 5, 6, 7, and the range 0 to 2 gives
// 0, 1, 2. The bounds are clipped to the table, so callers may index the sizes with the result
// directly.
std::vector<int> TprtTablePainter::PageRows(int first, int last) const
{
    std::vector<int> rows;
    if (last < first)
        return rows;
    for (int r : fRepeatedRows)
        if (r < first)
            rows.push_back(r);
    for (int r = std::max(first, 0); r <= last && r < RowCount(); ++r)
        rows.push_back(r);
    return rows;
}

std::vector<int> TprtTablePainter::PageColumns(int first, int last) const
{
    std::vector<int> columns;
    if (last < first)
        return columns;
    for (int c : fRepeatedColumns)
        if (c < first)
            columns.push_back(c);
    for (int c = std::max(first, 0); c <= last && c < ColumnCount(); ++c)
        columns.push_back(c);
    return columns;
}

// The title counts only for a range starting at row 0, the same condition under which PaintRange
// leaves room for it. An empty range has no height, not even that of its headers.
double TprtTablePainter::RowsHeight(int first, int last) const
{
    if (last < first)
        return 0.0;
    double h = first == 0 && fTable && fTable->HasTitle() ? GetTitleHeight() : 0.0;
    for (int r : PageRows(first, last))
        h += fRowHeights[size_t(r)];
    return h;
}

double TprtTablePainter::ColumnsWidth(int first, int last) const
{
    double w = 0.0;
    for (int c : PageColumns(first, last))
        w += fColumnWidths[size_t(c)];
    return w;
}

// Measures the cells afresh and ignores the stored width, so a column whose cells give no width
// answers 0 even if a preset is in force.
double TprtTablePainter::GetNaturalColumnWidth(int column) const
{
    double w = 0.0;
    if (!fTable)
        return w;
    for (int r = 0; r < RowCount(); ++r)
    {
        const TrptSizeParameter* width = nullptr;
        const TrptSizeParameter* height = nullptr;
        fTable->GetCellSize(r, column, width, height);
        w = std::max(w, Evaluate(width));
    }
    return w;
}

// A title without a height of its own is as tall as the first row, which makes it 0 in a table
// without rows.
double TprtTablePainter::GetTitleHeight() const
{
    if (!fTable || !fTable->HasTitle())
        return 0.0;
    const double h = Evaluate(fTable->GetTitle().Height);
    return h > 0 ? h : GetRowHeight(0);
}

// Each row takes its tallest cell and each column its widest. With cell widths 2, 0 and 3.5 a
// column becomes 3.5 wide.
void TprtTablePainter::Recalculate()
{
    if (!fTable)
        return;
    // one pass in row order over every cell: a large table is measured
    // once, not once per column and once per row
    std::vector<double> widths(fColumnWidths.size(), 0.0);
    for (int r = 0; r < RowCount(); ++r)
    {
        double h = 0.0;
        for (int c = 0; c < ColumnCount(); ++c)
        {
            const TrptSizeParameter* width = nullptr;
            const TrptSizeParameter* height = nullptr;
            fTable->GetCellSize(r, c, width, height);
            widths[size_t(c)] = std::max(widths[size_t(c)], Evaluate(width));
            h = std::max(h, Evaluate(height));
        }
        if (h != 0)
            fRowHeights[size_t(r)] = h;
    }
    // A column in which no cell gives a width keeps its present one; this is how the presets
    // survive measuring. Rows follow the same rule above.
    for (size_t c = 0; c < widths.size(); ++c)
        if (widths[c] != 0)
            fColumnWidths[c] = widths[c];
}

// The presets must be in place before measuring, as Recalculate overwrites them only where a cell
// has a size. Each value is checked on its own: one that is not finite leaves the sizes of its
// direction as they were.
void TprtTablePainter::SetDefaultSizes(double columnWidth, double rowHeight)
{
    if (std::isfinite(columnWidth))
        std::fill(fColumnWidths.begin(), fColumnWidths.end(), columnWidth);
    if (std::isfinite(rowHeight))
        std::fill(fRowHeights.begin(), fRowHeights.end(), rowHeight);
    Recalculate();
}

// The range starts out empty, with last one below first, and grows while the next row or column
// still fits. The caller continues after LastRow or LastColumn.
std::unique_ptr<TprtTableRange> TprtTablePainter::ComputeRange(TprtDocument*, int firstRow, double height,
                                                               double width, int firstColumn, double& usedHeight,
                                                               double& usedWidth)
{
    auto range = std::make_unique<TprtTableRange>();
    firstRow = std::max(firstRow, 0);
    firstColumn = std::max(firstColumn, 0);
    range->FirstRow = firstRow;
    range->LastRow = firstRow - 1;
    range->FirstColumn = firstColumn;
    range->LastColumn = firstColumn - 1;
    // The sum must stay below the height; an exact match does not fit. With rows of 1 cm, header
    // row 0, firstRow 5 and a height of 3.5, rows 5 and 6 need 3 with the header, row 7 would make
    // it 4, and LastRow ends at 6.
    while (range->LastRow < RowCount() - 1 && RowsHeight(firstRow, range->LastRow + 1) < height)
        ++range->LastRow;
    // a row taller than the space is taken alone and clipped: asking for it
    // again on the next page would never end
    if (range->LastRow < firstRow && firstRow < RowCount())
        range->LastRow = firstRow;
    while (range->LastColumn < ColumnCount() - 1 && ColumnsWidth(firstColumn, range->LastColumn + 1) < width)
        ++range->LastColumn;
    if (range->LastColumn < firstColumn)
    {
        usedHeight = usedWidth = 0.0;
        range->LastRow = RowCount() - 1;
        return range;
    }
    usedHeight = RowsHeight(firstRow, range->LastRow);
    usedWidth = ColumnsWidth(firstColumn, range->LastColumn);
    return range;
}

// A cell becomes two objects over the same rectangle, its text and its frame, on separate levels.
void TprtTablePainter::AddCell(Tv2dViewManager& vm, const TprtTableCell& cell, double x, double y, double width,
                               double height)
{
    auto drawn = std::make_unique<Tv2dReportTableCell>();
    drawn->SetCell(cell.Text, x, y, width, height);
    drawn->SetLevel(kCellLevel);
    auto frame = std::make_unique<Tv2dReportTableCellFrame>();
    frame->SetBounds(x, y, width, height);
    frame->SetLevel(kFrameLevel);
    // The format has to run on both parts before they are moved into the view manager, because the
    // local pointers are empty afterwards.
    if (cell.Format)
    {
        cell.Format(*drawn);
        cell.Format(*frame);
    }
    vm.AddObject(std::move(drawn), nullptr, "", 3, -1);
    vm.AddObject(std::move(frame), nullptr, "", 3, -1);
}

void TprtTablePainter::PaintTitle(TprtDocument*, Tv2dViewManager& vm, double width, double x, double y)
{
    if (!fTable || !fTable->HasTitle())
        return;
    AddCell(vm, fTable->GetTitle(), x, y, width, GetTitleHeight());
}

void TprtTablePainter::PaintCell(TprtDocument*, Tv2dViewManager& vm, int column, int row, double x, double y)
{
    if (!fTable)
        return;
    AddCell(vm, fTable->GetCell(row, column), x, y, GetColumnWidth(column), GetRowHeight(row));
}

// Paints column by column from the aligned top left corner. Width and height include the repeated
// parts and the title, so the table is aligned as a whole.
void TprtTablePainter::PaintRange(TprtDocument* document, const TprtTableViewBounds& bounds,
                                  const TprtTableRange& range, Tv2dViewManager& vm)
{
    if (!fTable)
        return;
    const int r0 = range.FirstRow, r1 = range.LastRow, c0 = range.FirstColumn, c1 = range.LastColumn;
    const double width = ColumnsWidth(c0, c1);
    const double height = RowsHeight(r0, r1);
    // With X 1, a space 19 wide and a table 15 wide, centring starts at 3 and right alignment at
    // 5.
    double x = bounds.X;
    if (bounds.HorzAlign == 2)
        x = bounds.X + (bounds.Width - width) / 2;
    else if (bounds.HorzAlign == 3)
        x = bounds.X + bounds.Width - width;
    double y = bounds.Y;
    if (bounds.VertAlign == 2)
        y = bounds.Y + (bounds.Height - height) / 2;
    else if (bounds.VertAlign == 3)
        y = bounds.Y + bounds.Height - height;

    if (r0 == 0 && r1 >= 0 && fTable->HasTitle())
    {
        // above the first rows; the space is kept on every column band
        if (c0 == 0)
            PaintTitle(document, vm, width, x, y);
        y += GetTitleHeight();
    }
    const std::vector<int> rows = PageRows(r0, r1);
    for (int column : PageColumns(c0, c1))
    {
        // Called before the column's cells are added, with the last row ahead of the first in the
        // arguments. It does nothing here, but subclasses can override it.
        PaintColumnBackground(document, vm, column, r1, r0, x, y);
        if (fTable->IsSpanningColumn(column))
        {
            // one cell over the page's rows
            double spanned = 0.0;
            // The height covers only the rows on this page, repeated ones included, and the
            // content comes from row 0 whichever rows are shown. Every page thus gets its own full
            // copy of the spanning cell.
            for (int row : rows)
                spanned += GetRowHeight(row);
            if (!rows.empty())
                AddCell(vm, fTable->GetCell(0, column), x, y, GetColumnWidth(column), spanned);
        }
        else
        {
            double yg = y;
            for (int row : rows)
            {
                PaintCell(document, vm, column, row, x, yg);
                yg += GetRowHeight(row);
            }
        }
        // cells take the column's width, so the next column starts there
        x += GetColumnWidth(column);
    }
}

// ---------------------------------------------------------------- report view

TprtReportView::TprtReportView(Tv2dCanvas& canvas, std::string name) : TprtCustomView(canvas, std::move(name)) {}

TprtReportView::~TprtReportView() = default;

// The view manager receives clones, so the list stays intact and the view can be drawn again.
// Empty slots in the list are skipped.
void TprtReportView::DrawContent(Tv2dViewManager& viewManager)
{
    for (const auto& object : fObjects)
        if (object)
            viewManager.AddObject(object->Clone(), nullptr, "", 3, -1);
}

} // namespace sy
