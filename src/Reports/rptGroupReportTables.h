#pragma once
// Group tables: a "groupdatarow" splits the records of its query into runs
// of equal values of a column ("group"), each printed with a title, a
// header, its detail rows and a footer; a group's details may hold a
// nested group. The records are taken in query order, so the query sorts
// by the group columns.

#include "Reports/rptReportTables.h"

#include <string>

namespace sy
{

// The query whose records are grouped; "maxrows" is read and not used.
class TrptGroupDataRow : public TrptReportTableDataRow
{
    SY_CLASS(TrptGroupDataRow, TrptReportTableDataRow)
};

class TrptGroup : public TrptFormattedTableElement
{
    SY_CLASS(TrptGroup, TrptFormattedTableElement)

    void ReadAttributes(TReportScriptScanner& scanner) override;
    // Whether the current record holds this group's value and the enclosing
    // groups' values (outwards up to the group data row).
    bool InSameGroup() const;
    // The nearest enclosing group data row; nullptr when there is none.
    TrptGroupDataRow* FindGroupDataRow() const;

    std::string Column;
    // While the table is rendered: the value of the group being printed.
    std::string CurrentValue;
};

// A row over the whole table width with one formatted field value.
class TrptGroupTitle : public TrptReportTableRow
{
    SY_CLASS(TrptGroupTitle, TrptReportTableRow)

    void ReadAttributes(TReportScriptScanner& scanner) override;
    std::string Format;
    // One field name, or two separated by "," for a two-value format.
    std::string FieldName;
};

class TrptGroupHeader : public TrptReportTableRow
{
    SY_CLASS(TrptGroupHeader, TrptReportTableRow)
};

class TrptGroupDetails : public TrptReportTableRow
{
    SY_CLASS(TrptGroupDetails, TrptReportTableRow)
};

class TrptGroupFooter : public TrptReportTableRow
{
    SY_CLASS(TrptGroupFooter, TrptReportTableRow)
};

// The group elements and their table element factories.
void RegisterGroupReportTableEntities();

} // namespace sy
