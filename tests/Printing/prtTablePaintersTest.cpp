/*
 * Measures a result table, splits it into ranges that fit a page and paints such a range as cell
 * objects into a view manager. A stub table supplies texts like "r1c2" and optional sizes; the
 * painter takes it over, and preset sizes fill in where its cells give none. ComputeRange then
 * chooses the rows and columns, and PaintRange draws them. The painted cells are read back as text
 * with position and size, so an expected list fixes both the layout and the painting order. The
 * last test covers a view that shows copies of its objects.
 */
#include "Printing/prtTablePainters.h"

#include "prtTestSupport.h"

#include "v2d/v2dLines.h"
#include "v2d/v2dReportTableCells.h"

#include <gtest/gtest.h>

#include <map>

namespace sy
{
namespace
{

// A result table of texts "r<row>c<column>" with optional sizes and flags.
struct TTable : IprtResultTable
{
    int Rows = 0, Columns = 0;
    // Keyed by row, then column. The table owns the sizes and GetCell hands out plain pointers to
    // them, so a cell must not be used after its table is gone.
    std::map<std::pair<int, int>, std::unique_ptr<TrptSizeParameter>> Widths, Heights;
    std::vector<int> RepeatedColumns, SpanningColumns, RepeatedRows;
    bool Title = false;
    std::unique_ptr<TrptSizeParameter> TitleHeight;
    // Counts destructions in a variable of the test, which has to outlive the table; null means no
    // counting.
    int* Freed = nullptr;
    // Mutable because GetCell is const but still has to count its calls.
    mutable int CellsAsked = 0;

    TTable(int rows, int columns) : Rows(rows), Columns(columns) {}
    ~TTable() override
    {
        if (Freed)
            ++*Freed;
    }
    void SetWidth(int row, int column, const std::string& text)
    {
        Widths[{row, column}] = Size(false, text);
    }
    void SetHeight(int row, int column, const std::string& text)
    {
        Heights[{row, column}] = Size(true, text);
    }
    // The flag is true for heights and false for widths. No context is given here, so a percentage
    // needs one from the painter.
    static std::unique_ptr<TrptSizeParameter> Size(bool vertical, const std::string& text)
    {
        auto p = std::make_unique<TrptSizeParameter>(vertical, nullptr);
        p->Parse(text);
        return p;
    }
    int RowCount() const override { return Rows; }
    int ColumnCount() const override { return Columns; }
    TprtTableCell GetCell(int row, int column) const override
    {
        ++CellsAsked;
        TprtTableCell c;
        c.Text = "r" + std::to_string(row) + "c" + std::to_string(column);
        // A cell without an entry keeps the pointer it starts with, which leaves its size to the
        // preset.
        if (auto it = Widths.find({row, column}); it != Widths.end())
            c.Width = it->second.get();
        if (auto it = Heights.find({row, column}); it != Heights.end())
            c.Height = it->second.get();
        return c;
    }
    static bool Has(const std::vector<int>& v, int i) { return std::find(v.begin(), v.end(), i) != v.end(); }
    bool IsRepeatedColumn(int column) const override { return Has(RepeatedColumns, column); }
    bool IsSpanningColumn(int column) const override { return Has(SpanningColumns, column); }
    bool IsRepeatedRow(int row) const override { return Has(RepeatedRows, row); }
    bool HasTitle() const override { return Title; }
    TprtTableCell GetTitle() const override
    {
        TprtTableCell c;
        c.Text = "Titel";
        c.Height = TitleHeight.get();
        return c;
    }
};

struct TPaint
{
    // Declared first because the view manager draws on this canvas; it is therefore also destroyed
    // last.
    prtTest::TPageCanvas Page;
    std::unique_ptr<Tv2dViewManager> Owned = Tv2dViewManager::CreateForScreen(Page.Canvas);
    Tv2dViewManager& Vm = *Owned;
    // "text x y w h" of every drawn cell, in the order painted.
    std::vector<std::string> Cells()
    {
        std::vector<std::string> out;
        for (auto* c : prtTest::ObjectsOf<Tv2dReportTableCell>(Vm))
        {
            char buffer[128];
            // %g drops trailing zeros, so a height of 1.0 reads "1" and one of 1.5 reads "1.5".
            std::snprintf(buffer, sizeof buffer, "%s %g %g %g %g", c->Text.c_str(), c->Origin.X, c->Origin.Y,
                          c->Width, c->Height);
            out.push_back(buffer);
        }
        return out;
    }
};

// Unless told otherwise, rows are 1 high and columns 2 wide, which the expected positions below
// are worked out from.
std::unique_ptr<TprtTablePainter> Painter(std::unique_ptr<TTable> table, double rowHeight = 1,
                                          double columnWidth = 2)
{
    auto p = std::make_unique<TprtTablePainter>();
    p->SetTable(std::move(table));
    p->SetAllRowHeights(rowHeight);
    p->SetAllColumnWidths(columnWidth);
    return p;
}

TEST(prtTablePainter, RangesTakeRowsAndColumnsWhileStrictlyBelowTheSpace)
{
    // A space of 3.5 by 5 takes three rows, using 3, and two columns, using 4. Starting at row 8
    // only rows 8 and 9 are left, using 2.
    const struct
    {
        int rows, columns;
        double height, width;
        int firstRow;
        int lastRow, lastColumn;
        double usedHeight, usedWidth;
    } cases[] = {
        // exactly three rows' height takes two: strictly below
        {10, 4, 3.0, 10.0, 0, 1, 3, 2, 8},
        {10, 4, 3.5, 5.0, 0, 2, 1, 3, 4},
        {10, 4, 3.5, 5.0, 8, 9, 1, 2, 4},
        // an empty table: no rows, the columns that fit, no height
        {0, 4, 3.5, 5.0, 0, -1, 1, 0, 4},
        // the first column wider than the space ends the paging
        {10, 4, 3.5, 1.5, 3, 9, -1, 0, 0},
        // a row taller than the space comes alone, clipped
        {10, 4, 0.5, 5.0, 4, 4, 1, 1, 4},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rows << "x" << c.columns << " " << c.height << " " << c.width << " from "
                                        << c.firstRow);
        auto p = Painter(std::make_unique<TTable>(c.rows, c.columns));
        // Start at -1, so that a used size of 0 must have been written by the call.
        double h = -1, w = -1;
        auto r = p->ComputeRange(nullptr, c.firstRow, c.height, c.width, 0, h, w);
        EXPECT_EQ(r->FirstRow, c.firstRow);
        EXPECT_EQ(r->LastRow, c.lastRow);
        EXPECT_EQ(r->LastColumn, c.lastColumn);
        EXPECT_DOUBLE_EQ(h, c.usedHeight);
        EXPECT_DOUBLE_EQ(w, c.usedWidth);
    }
}

// Regression: a row taller than the page gave a range without rows and the
// same row was asked for on every following page, without end.
TEST(prtTablePainter, PagingATableWithATallRowEnds)
{
    auto table = std::make_unique<TTable>(5, 2);
    table->SetHeight(2, 1, "30");
    auto p = Painter(std::move(table));
    int row = 0, pages = 0;
    // The page limit ends the loop even if the row stops moving on.
    while (row < p->RowCount() && pages < 100)
    {
        double h, w;
        auto r = p->ComputeRange(nullptr, row, 10, 10, 0, h, w);
        // A range has to hold at least the row it starts with, or the next page would begin at the
        // same row again.
        ASSERT_GE(r->LastRow, row);
        row = r->LastRow + 1;
        ++pages;
    }
    EXPECT_EQ(pages, 3); // rows 0-1, the tall row 2, rows 3-4
}

TEST(prtTablePainter, SizesFromTheCellsOverrideThePresets)
{
    auto table = std::make_unique<TTable>(3, 3);
    table->SetHeight(1, 2, "0.6");
    table->SetWidth(0, 1, "3.5");
    table->SetWidth(2, 1, "4");
    auto p = Painter(std::move(table), 8.0, 1.5);
    EXPECT_DOUBLE_EQ(p->GetRowHeight(0), 8.0);
    // A cell's own size replaces the preset even where it is smaller.
    EXPECT_DOUBLE_EQ(p->GetRowHeight(1), 0.6);
    EXPECT_DOUBLE_EQ(p->GetColumnWidth(0), 1.5);
    // The widest cell decides for its column: 4 wins over 3.5.
    EXPECT_DOUBLE_EQ(p->GetColumnWidth(1), 4.0);
    EXPECT_DOUBLE_EQ(p->GetNaturalColumnWidth(1), 4.0);
    // 0 says that no cell of the column asks for a width, so the preset of 1.5 applies above.
    EXPECT_DOUBLE_EQ(p->GetNaturalColumnWidth(0), 0.0);
    // 8 + 0.6 + 8. A range whose end lies before its start measures 0.
    EXPECT_DOUBLE_EQ(p->RowsHeight(0, 2), 16.6);
    EXPECT_DOUBLE_EQ(p->RowsHeight(2, 1), 0.0);

    // a percentage is measured against the size context
    auto relative = std::make_unique<TTable>(1, 1);
    relative->SetWidth(0, 0, "50%");
    TrptSizeContext context;
    // A width is taken from the second extent: 50% of 20 is 10, where the first extent would give
    // 5.
    context.SetExtent(10, 20);
    TprtTablePainter q;
    q.SetSizeContext(&context);
    // The context is set before the table arrives, so it is there when the cells are measured.
    q.SetTable(std::move(relative));
    EXPECT_DOUBLE_EQ(q.GetColumnWidth(0), 10.0);
}

// A large table is measured in one walk over its cells when it comes with
// its presets, with the sizes the presets and a separate measuring give.
TEST(prtTablePainter, ATableWithPresetsIsMeasuredOnceWithTheSameSizes)
{
    // Makes equal tables, since each painter takes ownership of its own.
    auto make = []
    {
        auto table = std::make_unique<TTable>(4, 3);
        table->SetHeight(1, 2, "0.6");
        table->SetHeight(3, 0, "2.5");
        table->SetWidth(0, 1, "3.5");
        table->SetWidth(2, 1, "4");
        return table;
    };
    auto table = make();
    TTable* asked = table.get();
    TprtTablePainter once;
    // The column width comes first and the row height second, the reverse of the order in Painter.
    once.SetTable(std::move(table), 1.5, 8.0);
    // Four rows of three cells give twelve calls; measuring rows and columns separately would ask
    // more often.
    EXPECT_EQ(asked->CellsAsked, 4 * 3);

    TprtTablePainter twice;
    twice.SetTable(make());
    twice.SetDefaultSizes(1.5, 8.0);
    ASSERT_EQ(once.RowCount(), 4);
    ASSERT_EQ(once.ColumnCount(), 3);
    for (int r = 0; r < 4; ++r)
        EXPECT_DOUBLE_EQ(once.GetRowHeight(r), twice.GetRowHeight(r)) << r;
    for (int c = 0; c < 3; ++c)
        EXPECT_DOUBLE_EQ(once.GetColumnWidth(c), twice.GetColumnWidth(c)) << c;
    // Fixed numbers as well, because two painters that are wrong in the same way would still
    // agree.
    EXPECT_DOUBLE_EQ(once.GetRowHeight(0), 8.0);
    EXPECT_DOUBLE_EQ(once.GetRowHeight(3), 2.5);
    EXPECT_DOUBLE_EQ(once.GetColumnWidth(1), 4.0);
    EXPECT_DOUBLE_EQ(once.GetColumnWidth(2), 1.5);

    // the current table again: kept, owned once, sizes preset again
    once.SetTable(std::unique_ptr<IprtResultTable>(asked), 2.0, 1.0);
    // During the call two owners hold the same table, so SetTable has to recognise its own
    // pointer; freeing the old table first would leave it with a dead one.
    EXPECT_EQ(once.GetTable(), asked);
    EXPECT_DOUBLE_EQ(once.GetRowHeight(0), 1.0);
    // The measured width stays, while column 0 without one takes the new preset.
    EXPECT_DOUBLE_EQ(once.GetColumnWidth(1), 4.0);
    EXPECT_DOUBLE_EQ(once.GetColumnWidth(0), 2.0);
}

// Regression: PaintRange advanced by the column's natural width while the
// cells took the column width, so columns without widths of their own were
// all painted on top of each other.
TEST(prtTablePainter, ColumnsFollowEachOtherByTheirWidths)
{
    auto table = std::make_unique<TTable>(2, 3);
    // Only the middle column has a width of its own. From X = 1 the columns start at 1, 1 + 2 = 3
    // and 3 + 3 = 6.
    table->SetWidth(0, 1, "3");
    auto p = Painter(std::move(table));
    TPaint paint;
    TprtTableRange range;
    // Both ends belong to the range, so this covers two rows and three columns, painted column by
    // column.
    range.FirstRow = 0, range.LastRow = 1, range.FirstColumn = 0, range.LastColumn = 2;
    TprtTableViewBounds bounds;
    bounds.X = 1, bounds.Y = 2, bounds.Width = 20, bounds.Height = 20;
    p->PaintRange(nullptr, bounds, range, paint.Vm);
    EXPECT_EQ(paint.Cells(), (std::vector<std::string>{"r0c0 1 2 2 1", "r1c0 1 3 2 1", "r0c1 3 2 3 1",
                                                       "r1c1 3 3 3 1", "r0c2 6 2 2 1", "r1c2 6 3 2 1"}));
    // every cell has its frame, above the cells
    auto frames = prtTest::ObjectsOf<Tv2dReportTableCellFrame>(paint.Vm);
    ASSERT_EQ(frames.size(), 6u);
    EXPECT_EQ(frames[0]->Level, 50);
    EXPECT_EQ(prtTest::ObjectsOf<Tv2dReportTableCell>(paint.Vm)[0]->Level, 20);

    // right aligned: the last column's right edge meets the bounds' right edge
    TPaint right;
    bounds.HorzAlign = 3;
    bounds.VertAlign = 2;
    p->PaintRange(nullptr, bounds, range, right.Vm);
    // The bounds end at X = 21, so the last column starts at 19. The two rows are centred in the
    // height of 20 and begin at 2 + 9 = 11, which puts row 1 at 12.
    EXPECT_EQ(right.Cells().back(), "r1c2 19 12 2 1");
}

TEST(prtTablePainter, RepeatedColumnsHeaderRowsAndTheTitleOnEveryPage)
{
    auto table = std::make_unique<TTable>(6, 4);
    table->RepeatedColumns = {0};
    table->RepeatedRows = {0};
    table->Title = true;
    table->TitleHeight = TTable::Size(true, "1.5");
    auto p = Painter(std::move(table));
    // the title and the header row count in the ranges that start after them
    EXPECT_DOUBLE_EQ(p->RowsHeight(0, 1), 3.5);
    // The header row and rows 3 and 4 make 3. The title's 1.5 is missing here, unlike in the range
    // from row 0, where 1.5 + 1 + 1 gives 3.5.
    EXPECT_DOUBLE_EQ(p->RowsHeight(3, 4), 3.0);
    // The repeated column adds its 2 to the 4 of columns 2 and 3.
    EXPECT_DOUBLE_EQ(p->ColumnsWidth(2, 3), 6.0);

    TprtTableViewBounds bounds;
    bounds.Width = bounds.Height = 50;
    TPaint first;
    TprtTableRange a;
    a.FirstRow = 0, a.LastRow = 2, a.FirstColumn = 0, a.LastColumn = 1;
    p->PaintRange(nullptr, bounds, a, first.Vm);
    // The title is as wide as both columns together and moves the rows down by its 1.5.
    EXPECT_EQ(first.Cells(), (std::vector<std::string>{"Titel 0 0 4 1.5", "r0c0 0 1.5 2 1", "r1c0 0 2.5 2 1",
                                                       "r2c0 0 3.5 2 1", "r0c1 2 1.5 2 1", "r1c1 2 2.5 2 1",
                                                       "r2c1 2 3.5 2 1"}));
    // a later page of rows and columns: header row on top, first column at
    // the left, no title
    TPaint later;
    TprtTableRange b;
    b.FirstRow = 4, b.LastRow = 5, b.FirstColumn = 2, b.LastColumn = 2;
    p->PaintRange(nullptr, bounds, b, later.Vm);
    EXPECT_EQ(later.Cells(), (std::vector<std::string>{"r0c0 0 0 2 1", "r4c0 0 1 2 1", "r5c0 0 2 2 1",
                                                       "r0c2 2 0 2 1", "r4c2 2 1 2 1", "r5c2 2 2 2 1"}));
}

TEST(prtTablePainter, ASpanningColumnIsOneCellOverThePagesRows)
{
    auto table = std::make_unique<TTable>(3, 2);
    table->SpanningColumns = {1};
    auto p = Painter(std::move(table));
    TPaint paint;
    TprtTableRange range;
    range.FirstRow = 0, range.LastRow = 2, range.FirstColumn = 0, range.LastColumn = 1;
    p->PaintRange(nullptr, TprtTableViewBounds{}, range, paint.Vm);
    // Column 1 gives a single cell with the text of the range's first row and the height of all
    // three rows.
    EXPECT_EQ(paint.Cells(), (std::vector<std::string>{"r0c0 0 0 2 1", "r1c0 0 1 2 1", "r2c0 0 2 2 1",
                                                       "r0c1 2 0 2 3"}));
}

TEST(prtTablePainter, TheTableIsOwnedAndReplacedOnce)
{
    int freed = 0;
    auto table = std::make_unique<TTable>(2, 2);
    table->Freed = &freed;
    TprtTablePainter p;
    p.SetTable(std::move(table));
    EXPECT_EQ(p.RowCount(), 2);
    auto other = std::make_unique<TTable>(4, 1);
    p.SetTable(std::move(other));
    // The old table is freed once, at the moment of replacement and not when the painter goes.
    EXPECT_EQ(freed, 1);
    EXPECT_EQ(p.RowCount(), 4);
    EXPECT_EQ(p.ColumnCount(), 1);
}

TEST(prtReportView, ShowsCopiesOfItsObjects)
{
    // Declared before the view, which draws on its canvas, so it outlives it.
    prtTest::TPageCanvas page;
    TprtReportView view(page.Canvas);
    EXPECT_EQ(view.GetName(), "ReportView");
    auto cell = std::make_unique<Tv2dReportTableCell>();
    cell->SetCell("Summe", 1, 1, 3, 1);
    view.Objects().push_back(std::move(cell));
    // An object of a second type, to show that copying is not limited to table cells.
    view.Objects().push_back(std::make_unique<Tv2dLine>(uint8_t(0), 0, 0, 1, 1, false));
    view.BuildContent();
    auto cells = prtTest::ObjectsOf<Tv2dReportTableCell>(view.GetViewManager());
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0]->Text, "Summe");
    // A different address shows that the view manager got a copy, while the original stays in the
    // view's own list.
    EXPECT_NE(cells[0], view.Objects()[0].get());
    EXPECT_EQ(prtTest::ObjectsOf<Tv2dLine>(view.GetViewManager()).size(), 1u);
}

} // namespace
} // namespace sy
