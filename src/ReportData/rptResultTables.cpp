#include "ReportData/rptResultTables.h"

#include "ReportData/rptScriptErrors.h"
#include "Utils/utlAssert.h"
#include "Utils/utlFormat.h"

namespace sy
{

TrptResultCell::TrptResultCell(TrptResultTable* table, int column, int row, Tv2dAttribScope* scope)
    : Table(table), Column(column), Row(row), FormatAttribs(scope)
{
}

TrptResultTable::~TrptResultTable()
{
    fCells.clear();
    fRows.clear();
    fTitle.reset();
}

void TrptResultTable::CheckSize(size_t columns, size_t rows) const
{
    if (columns != 0 && rows > kMaxCells / columns)
        throw EXMLScriptError(Format("Die Tabelle ist zu groß (%d Spalten, %d Zeilen; höchstens %d Zellen)",
                                     {int64_t(columns), int64_t(rows), int64_t(kMaxCells)}));
}

TrptResultCell& TrptResultTable::GetCell(int column, int row)
{
    SY_ASSERT(column >= 0 && column < fColumnCount && row >= 0 && row < fRowCount,
              "PRE: cell index within the table");
    auto& slot = fCells[static_cast<size_t>(column)][static_cast<size_t>(row)];
    if (!slot)
        slot = std::make_unique<TrptResultCell>(this, column, row, fScope);
    return *slot;
}

TrptResultCell* TrptResultTable::CellIfAny(int column, int row) const
{
    if (column < 0 || column >= fColumnCount || row < 0 || row >= fRowCount)
        return nullptr;
    return fCells[static_cast<size_t>(column)][static_cast<size_t>(row)].get();
}

TrptResultTableRow& TrptResultTable::GetRow(int row)
{
    SY_ASSERT(row >= 0 && row < fRowCount, "PRE: row index within the table");
    auto& slot = fRows[static_cast<size_t>(row)];
    if (!slot)
        slot = std::make_unique<TrptResultTableRow>();
    return *slot;
}

const TrptResultTableRow* TrptResultTable::RowIfAny(int row) const
{
    if (row < 0 || row >= fRowCount)
        return nullptr;
    return fRows[static_cast<size_t>(row)].get();
}

void TrptResultTable::SetColumnCount(int n)
{
    SY_ASSERT(n >= 0, "PRE: column count >= 0");
    CheckSize(static_cast<size_t>(n), static_cast<size_t>(fRowCount));
    fCells.resize(static_cast<size_t>(n));
    for (auto& column : fCells)
        column.resize(static_cast<size_t>(fRowCount));
    fColumnCount = n;
}

void TrptResultTable::SetRowCount(int n)
{
    SY_ASSERT(n >= 0, "PRE: row count >= 0");
    CheckSize(static_cast<size_t>(fColumnCount), static_cast<size_t>(n));
    for (auto& column : fCells)
        column.resize(static_cast<size_t>(n));
    fRows.resize(static_cast<size_t>(n));
    fRowCount = n;
}

void TrptResultTable::Transpose()
{
    // A new grid of the exchanged shape: the cells move, nothing is squared.
    const int columns = fColumnCount;
    const int rows = fRowCount;
    std::vector<std::vector<std::unique_ptr<TrptResultCell>>> cells(static_cast<size_t>(rows));
    for (auto& column : cells)
        column.resize(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
            cells[static_cast<size_t>(r)][static_cast<size_t>(c)] =
                std::move(fCells[static_cast<size_t>(c)][static_cast<size_t>(r)]);
    fCells = std::move(cells);
    fColumnCount = rows;
    // row records stay with their row index
    fRows.resize(static_cast<size_t>(columns));
    fRowCount = columns;
}

TrptReportTableTitle& TrptResultTable::NewTitle()
{
    fTitle.reset();
    fTitle = std::make_unique<TrptReportTableTitle>(this, 0, 0, fScope);
    return *fTitle;
}

} // namespace sy
