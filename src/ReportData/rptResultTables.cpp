/*
 * Manages a grid of plain cell pointers whose cells live in blocks owned by the table. GetCell
 * fills an empty slot through NewCell; resizing and transposing only rearrange pointers, so a
 * cell's address holds until the table is destroyed. Every column vector has fRowCount slots, a
 * rule that each change of shape keeps.
 */
#include "ReportData/rptResultTables.h"

#include "ReportData/rptScriptErrors.h"
#include "Utils/utlAssert.h"
#include "Utils/utlFormat.h"

#include <cstddef>
#include <new>

namespace sy
{

TrptResultCell::TrptResultCell(TrptResultTable* table, int column, int row, Tv2dAttribScope* scope)
    : Table(table), Column(column), Row(row), FormatAttribs(scope)
{
}

// Raw storage for 64 cells, of which the first Count are constructed; At may only be used for
// those.
struct TrptResultTable::TCellBlock
{
    static constexpr int kCells = 64;
    alignas(TrptResultCell) std::byte Storage[kCells * sizeof(TrptResultCell)];
    int Count = 0;

    TrptResultCell* At(int i) noexcept
    {
        return std::launder(reinterpret_cast<TrptResultCell*>(Storage) + i);
    }
    ~TCellBlock()
    {
        // Cells made by placement new need an explicit destructor call; the unused places hold no
        // object.
        for (int i = Count; i-- > 0;)
            At(i)->~TrptResultCell();
    }
};

// The header only declares TCellBlock, and deleting needs the complete type, so the delete stands
// here.
void TrptResultTable::TCellBlockDeleter::operator()(TCellBlock* block) const noexcept
{
    delete block;
}

TrptResultTable::~TrptResultTable()
{
    fCells.clear();
    fBlocks.clear();
    fRows.clear();
    fTitle.reset();
}

TrptResultCell* TrptResultTable::NewCell(int column, int row)
{
    if (fBlocks.empty() || fBlocks.back()->Count == TCellBlock::kCells)
    {
        // Owned before push_back, so the block is freed if the vector cannot grow.
        std::unique_ptr<TCellBlock, TCellBlockDeleter> block(new TCellBlock);
        fBlocks.push_back(std::move(block));
    }
    TCellBlock& block = *fBlocks.back();
    void* place = block.Storage + size_t(block.Count) * sizeof(TrptResultCell);
    auto* cell = ::new (place) TrptResultCell(this, column, row, fScope);
    // Counted only after construction: if the constructor throws, the block will not destroy a
    // cell that never existed.
    ++block.Count;
    return cell;
}

void TrptResultTable::CheckSize(size_t columns, size_t rows) const
{
    // Dividing avoids an overflow of columns * rows. With a limit of 4194304 and 3 columns,
    // 1398101 rows pass and 1398102 raise. Zero columns allow any row count; the limit then
    // applies when columns are added.
    if (columns != 0 && rows > sMaxCells / columns)
        throw EXMLScriptError(Format("Die Tabelle ist zu groß (%d Spalten, %d Zeilen; höchstens %d Zellen)",
                                     {int64_t(columns), int64_t(rows), int64_t(sMaxCells)}));
}

TrptResultCell& TrptResultTable::GetCell(int column, int row)
{
    SY_ASSERT(column >= 0 && column < fColumnCount && row >= 0 && row < fRowCount,
              "PRE: cell index within the table");
    auto& slot = fCells[static_cast<size_t>(column)][static_cast<size_t>(row)];
    if (!slot)
        slot = NewCell(column, row);
    return *slot;
}

// Unlike GetCell, accepts indices outside the table and never makes a cell.
TrptResultCell* TrptResultTable::CellIfAny(int column, int row) const
{
    if (column < 0 || column >= fColumnCount || row < 0 || row >= fRowCount)
        return nullptr;
    return fCells[static_cast<size_t>(column)][static_cast<size_t>(row)];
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
    // Checked before anything changes, so a refused size leaves the table as it was.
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
    // Shrinking drops the pointers, but the cells stay in their blocks until the table goes;
    // growing again starts with empty slots.
    for (auto& column : fCells)
        column.resize(static_cast<size_t>(n));
    fRows.resize(static_cast<size_t>(n));
    fRowCount = n;
}

// The product of the counts stays the same, so no size check is needed. With 2 columns and 5 rows,
// the cell at [1][4] moves to [4][1], and the row records 2 to 4 are dropped.
void TrptResultTable::Transpose()
{
    // A new grid of the exchanged shape: the cells move, nothing is squared.
    const int columns = fColumnCount;
    const int rows = fRowCount;
    std::vector<std::vector<TrptResultCell*>> cells(static_cast<size_t>(rows));
    for (auto& column : cells)
        column.resize(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows; ++r)
            cells[static_cast<size_t>(r)][static_cast<size_t>(c)] =
                fCells[static_cast<size_t>(c)][static_cast<size_t>(r)];
    fCells = std::move(cells);
    fColumnCount = rows;
    // row records stay with their row index
    fRows.resize(static_cast<size_t>(columns));
    fRowCount = columns;
}

// Ends the previous title, so pointers from GetTitle must be fetched again. The title lies outside
// the grid, although its column and row are 0.
TrptReportTableTitle& TrptResultTable::NewTitle()
{
    fTitle.reset();
    fTitle = std::make_unique<TrptReportTableTitle>(this, 0, 0, fScope);
    return *fTitle;
}

} // namespace sy
