#pragma once
// A rendered report table: a grid of cells, each with its text, typed
// value, cell format and size, per-row flags and a title cell. Cells and
// row records are made on first access. The grid is bounded: a script
// decides its size.

#include "ReportData/rptSizeParameters.h"
#include "ReportData/rptTableAttributes.h"
#include "ReportData/rptValues.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TrptResultTable;

class TrptResultCell
{
public:
    TrptResultCell(TrptResultTable* table, int column, int row, Tv2dAttribScope* scope);
    virtual ~TrptResultCell() = default;
    TrptResultCell(const TrptResultCell&) = delete;
    TrptResultCell& operator=(const TrptResultCell&) = delete;

    TrptResultTable* Table;
    std::string Text;
    int Column;
    int Row;
    TrptCellFormatAttribs FormatAttribs;
    TrptSizeParameter Width{false, nullptr};
    TrptSizeParameter Height{true, nullptr};
    TrptValue Value;
    int ColumnBreakLevel = -1;
    int RowBreakLevel = -1;
};

class TrptReportTableTitle : public TrptResultCell
{
public:
    using TrptResultCell::TrptResultCell;
};

struct TrptResultTableRow
{
    bool IsHeader = false;
    bool IsGroupTitle = false;
};

class TrptResultTable
{
public:
    // Most cells a table may have (columns times rows).
    static constexpr size_t kMaxCells = size_t(4) << 20;
    // The bound in force (kMaxCells unless lowered, as the fuzzer does to
    // keep a run's memory and time small).
    static void SetMaxCells(size_t cells) noexcept { sMaxCells = cells; }
    static size_t MaxCells() noexcept { return sMaxCells; }

    explicit TrptResultTable(Tv2dAttribScope* scope) : fScope(scope) {}
    ~TrptResultTable();
    TrptResultTable(const TrptResultTable&) = delete;
    TrptResultTable& operator=(const TrptResultTable&) = delete;

    // Both indices must be below the counts.
    TrptResultCell& GetCell(int column, int row);
    // The cell when it was made, else nullptr.
    TrptResultCell* CellIfAny(int column, int row) const;
    TrptResultTableRow& GetRow(int row);
    const TrptResultTableRow* RowIfAny(int row) const;
    // EXMLScriptError when the grid would exceed MaxCells.
    void SetColumnCount(int n);
    void SetRowCount(int n);
    int ColumnCount() const noexcept { return fColumnCount; }
    int RowCount() const noexcept { return fRowCount; }
    // Exchanges rows and columns; the row records stay with their index.
    void Transpose();
    void ToggleAlternation() noexcept { fAlternate = !fAlternate; }
    void ResetAlternation() noexcept { fAlternate = false; }
    bool IsAlternate() const noexcept { return fAlternate; }

    Tv2dAttribScope* GetScope() const noexcept { return fScope; }
    TrptReportTableTitle* GetTitle() const noexcept { return fTitle.get(); }
    TrptReportTableTitle& NewTitle();

private:
    void CheckSize(size_t columns, size_t rows) const;

    TrptResultCell* NewCell(int column, int row);

    // Cells are made in blocks, in the order they are asked for (row after
    // row as tables are rendered): a table of many thousand cells costs a
    // few hundred allocations, and a pass in row order reads memory in order.
    struct TCellBlock;
    struct TCellBlockDeleter
    {
        void operator()(TCellBlock* block) const noexcept;
    };
    bool fAlternate = false;
    std::vector<std::unique_ptr<TCellBlock, TCellBlockDeleter>> fBlocks;
    std::vector<std::vector<TrptResultCell*>> fCells; // [column][row], owned by the blocks
    std::vector<std::unique_ptr<TrptResultTableRow>> fRows;
    int fColumnCount = 0;
    int fRowCount = 0;
    Tv2dAttribScope* fScope;
    std::unique_ptr<TrptReportTableTitle> fTitle;
    static inline size_t sMaxCells = kMaxCells;
};

} // namespace sy
