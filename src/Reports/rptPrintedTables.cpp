/*
 * Adapts a result table to the interface the table painter reads. Cells and title go through
 * Describe, which hands out the text together with pointers into the cell, so a description may be
 * used only while the table keeps that cell.
 */
#include "Reports/rptPrintedTables.h"

#include "v2d/v2dReportTableCells.h"

namespace sy
{

namespace
{

TprtTableCell Describe(const TrptResultCell* cell)
{
    TprtTableCell out;
    // A place without a cell gives a default description.
    if (!cell)
        return out;
    out.Text = cell->Text;
    out.Width = &cell->Width;
    out.Height = &cell->Height;
    const TrptCellFormatAttribs* attribs = &cell->FormatAttribs;
    out.Format = [attribs](Tv2dReportTableCellPart& part) { attribs->ApplyTo(part); };
    return out;
}

} // namespace

TprtTableCell TrptPrintedResultTable::GetCell(int row, int column) const
{
    // The painter asks by row and column, the table by column and row.
    return Describe(fTable->CellIfAny(column, row));
}

void TrptPrintedResultTable::GetCellSize(int row, int column, const TrptSizeParameter*& width,
                                         const TrptSizeParameter*& height) const
{
    const TrptResultCell* cell = fTable->CellIfAny(column, row);
    width = cell ? &cell->Width : nullptr;
    height = cell ? &cell->Height : nullptr;
}

bool TrptPrintedResultTable::IsRepeatedRow(int row) const
{
    const TrptResultTableRow* r = fTable->RowIfAny(row);
    return r && r->IsHeader;
}

TprtTableCell TrptPrintedResultTable::GetTitle() const
{
    return Describe(fTable->GetTitle());
}

} // namespace sy
