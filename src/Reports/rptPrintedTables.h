#pragma once
// A result table as the print layer's table painter reads it: texts, cell
// sizes, header rows repeated on every page, the title, and the cell
// format applied to every drawn cell and frame.

#include "Printing/prtTablePainters.h"
#include "ReportData/rptResultTables.h"

#include <memory>

namespace sy
{

class TrptPrintedResultTable : public IprtResultTable
{
public:
    explicit TrptPrintedResultTable(std::unique_ptr<TrptResultTable> table) : fTable(std::move(table)) {}

    TrptResultTable& Table() const { return *fTable; }

    int RowCount() const override { return fTable->RowCount(); }
    int ColumnCount() const override { return fTable->ColumnCount(); }
    TprtTableCell GetCell(int row, int column) const override;
    void GetCellSize(int row, int column, const TrptSizeParameter*& width,
                     const TrptSizeParameter*& height) const override;
    // The result table has no repeated or spanning columns.
    bool IsRepeatedColumn(int) const override { return false; }
    bool IsSpanningColumn(int) const override { return false; }
    bool IsRepeatedRow(int row) const override;
    bool HasTitle() const override { return fTable->GetTitle() != nullptr; }
    TprtTableCell GetTitle() const override;

private:
    std::unique_ptr<TrptResultTable> fTable;
};

} // namespace sy
