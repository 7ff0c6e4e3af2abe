#pragma once
// The table elements of report scripts: "reporttable" with its rows,
// columns, data rows fed by a "dbquery", breaks and a title row. A table
// renderer turns them into a result table when a page is laid out.

#include "ReportData/rptSizeParameters.h"
#include "Reports/rptScripts.h"

#include <cstdint>
#include <string>

namespace sy
{

class TrptCellFormat;
class TrptQuery;

// Largest "columns" a table may declare.
inline constexpr int kMaxReportTableColumns = 1024;

class TrptTableElement : public TXMLScriptElement
{
    SY_CLASS(TrptTableElement, TXMLScriptElement)
};

class TrptFormattedTableElement : public TrptTableElement
{
    SY_CLASS(TrptFormattedTableElement, TrptTableElement)

    void ReadAttributes(TReportScriptScanner& scanner) override;

    // The own format, else the nearest formatted ancestor's, else nullptr.
    TrptCellFormat* GetCellFormat() const;
    TrptCellFormat* GetAltCellFormat() const;
    // The own size, else (when empty) the direct parent's when it is formatted.
    const TrptSizeParameter& GetWidth() const;
    const TrptSizeParameter& GetHeight() const;

    TrptSizeParameter Width{false, nullptr};
    TrptSizeParameter Height{true, nullptr};
    TrptCellFormat* CellFormat = nullptr;
    TrptCellFormat* AltCellFormat = nullptr;
};

class TrptReportTable : public TrptFormattedTableElement
{
    SY_CLASS(TrptReportTable, TrptFormattedTableElement)

    void ReadAttributes(TReportScriptScanner& scanner) override;
    int ColumnCount = 0;
    std::string RendererName;
};

class TrptReportTableRow : public TrptFormattedTableElement
{
    SY_CLASS(TrptReportTableRow, TrptFormattedTableElement)
};

class TrptReportTableHeaderRow : public TrptReportTableRow
{
    SY_CLASS(TrptReportTableHeaderRow, TrptReportTableRow)
};

class TrptReportTableTitleRow : public TrptReportTableRow
{
    SY_CLASS(TrptReportTableTitleRow, TrptReportTableRow)

    void ReadAttributes(TReportScriptScanner& scanner) override;
    std::string Title;
};

class TrptReportTableDataRow : public TrptReportTableRow
{
    SY_CLASS(TrptReportTableDataRow, TrptReportTableRow)

    void ReadAttributes(TReportScriptScanner& scanner) override;
    TrptQuery* Query = nullptr;
    int MaxRows = -1;
};

class TrptReportTableColumn : public TrptFormattedTableElement
{
    SY_CLASS(TrptReportTableColumn, TrptFormattedTableElement)

    void ReadAttributes(TReportScriptScanner& scanner) override;
    std::string Text;
};

class TrptMemoryTable;

class TrptReportTableDataColumn : public TrptReportTableColumn
{
    SY_CLASS(TrptReportTableDataColumn, TrptReportTableColumn)

    void ReadAttributes(TReportScriptScanner& scanner) override;
    // "zeroformat" when given, else "format".
    const std::string& GetZeroFormat() const { return ZeroFormat.empty() ? Format : ZeroFormat; }
    // The index of the field the column's text names in that result set,
    // looked up once per result set (a table asks it for every row);
    // Exception "Das Feld '%s' wurde nicht gefunden" when it has none.
    int FieldIn(const TrptMemoryTable& result) const;
    std::string Format;
    std::string CustomFunction;
    std::string ZeroFormat;

private:
    mutable uint64_t fFieldTable = 0;
    mutable int fField = -1;
};

class TrptReportTableBreak : public TrptTableElement
{
    SY_CLASS(TrptReportTableBreak, TrptTableElement)

    void ReadAttributes(TReportScriptScanner& scanner) override;
    int Level = 0;
};

class TrptReportTableColumnBreak : public TrptReportTableBreak
{
    SY_CLASS(TrptReportTableColumnBreak, TrptReportTableBreak)
};

class TrptReportTableRowBreak : public TrptReportTableBreak
{
    SY_CLASS(TrptReportTableRowBreak, TrptReportTableBreak)
};

void RegisterReportTableEntities();

} // namespace sy
