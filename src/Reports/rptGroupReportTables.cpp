/*
 * Prints grouped tables by walking one query's records in order and starting a new group when the
 * text of a group's column changes. The group data row sets the query to its first record, a group
 * notes its current value and processes its children, and the detail rows move on to the next
 * record. All levels under a data row share this one position, so each loop ends by looking at the
 * record the details have reached. Equal values form one group only when their records are
 * adjacent, so the query has to deliver them sorted by the group columns.
 */
#include "Reports/rptGroupReportTables.h"

#include "ReportData/rptMemoryTables.h"
#include "ReportData/rptScriptErrors.h"
#include "Reports/rptDatabase.h"
#include "Reports/rptTableRenderers.h"
#include "Utils/utlFormat.h"

namespace sy
{

namespace
{

// Starts at the parent, so the element itself is not considered, and with nested data rows the
// innermost one counts.
TrptGroupDataRow* NearestGroupDataRow(const TXMLScriptElement& element)
{
    for (TXMLScriptElement* e = element.GetParent(); e; e = e->GetParent())
        if (auto* row = dynamic_cast<TrptGroupDataRow*>(e))
            return row;
    return nullptr;
}

// Groups are compared by this text, not by the typed value. The callers here test Eof first, so
// there is a current record to read.
std::string CurrentText(TrptGroupDataRow& row, const std::string& column)
{
    TrptMemoryTable& result = row.Query->GetResultSet();
    return result.Text(result.FieldByName(column));
}

// Whether the records of an element's group continue: always below the
// group data row itself; below details, as long as the enclosing group's
// values hold.
bool EnclosingGroupContinues(const TXMLScriptElement& element)
{
    const TXMLScriptElement* parent = element.GetParent();
    if (dynamic_cast<const TrptGroupDataRow*>(parent))
        return true;
    // InSameGroup calls back into this function, so the check climbs level by level until it meets
    // the data row or a group whose value has changed.
    if (dynamic_cast<const TrptGroupDetails*>(parent))
        if (auto* group = dynamic_cast<const TrptGroup*>(parent->GetParent()))
            return group->InSameGroup();
    // Under any other parent a group never continues, so its loop does not start and it prints
    // nothing.
    return false;
}

// --- factories ------------------------------------------------------------------------------

template <class T> class TExactFactory : public TTableElementFactory
{
public:
    bool Accepts(const TXMLScriptElement& element) const override
    {
        // Compares the class itself instead of casting, so an element of a derived class is not
        // taken by the factory of its base.
        return &element.ClassType() == &T::StaticClass();
    }
};

class TGroupDataRowFactory : public TExactFactory<TrptGroupDataRow>
{
public:
    void Process(TSimpleTableRenderer& renderer, TXMLScriptElement& element, TrptResultTable&) override
    {
        auto& row = static_cast<TrptGroupDataRow&>(element);
        // Checked before First, because First moves the query's shared position.
        CheckQueryNotWalkedAbove(row);
        row.Query->GetResultSet().First();
        renderer.ProcessTableChildren(element);
    }
};

// Prints one group after another for as long as the enclosing group lasts. For the values A, A, B
// the first pass sets "A" and the details use up two records; the second pass sets "B" and ends at
// Eof.
class TGroupFactory : public TExactFactory<TrptGroup>
{
public:
    void Process(TSimpleTableRenderer& renderer, TXMLScriptElement& element, TrptResultTable&) override
    {
        auto& group = static_cast<TrptGroup&>(element);
        TrptGroupDataRow* row = group.FindGroupDataRow();
        if (!row)
            return;
        TrptMemoryTable& result = row->Query->GetResultSet();
        while (!result.Eof() && EnclosingGroupContinues(group))
        {
            // Must be set before the children run: the details compare each record with it through
            // InSameGroup.
            group.CurrentValue = CurrentText(*row, group.Column);
            const int before = result.RecNo();
            renderer.ProcessTableChildren(group);
            // a group whose children never move to the next record (no
            // details, or details of another group) would print its title
            // for ever
            if (result.RecNo() == before && !result.Eof())
                break;
        }
    }
};

class TGroupTitleRowFactory : public TExactFactory<TrptGroupTitle>
{
public:
    void Process(TSimpleTableRenderer& renderer, TXMLScriptElement& element, TrptResultTable& table) override
    {
        auto& title = static_cast<TrptGroupTitle&>(element);
        // The old row count is the index of the new row: with 4 rows the title becomes row 4 and
        // the count 5.
        renderer.CurrentRow = table.RowCount();
        renderer.CurrentColumn = 0;
        table.SetRowCount(table.RowCount() + 1);
        table.GetRow(renderer.CurrentRow).IsGroupTitle = true;
        TrptGroupDataRow* row = NearestGroupDataRow(title);
        // The row stays in the table, marked as a title but without text. A table that has no
        // column yet has no cell to fill.
        if (!row || table.ColumnCount() == 0)
            return;
        TrptResultCell& cell = table.GetCell(0, renderer.CurrentRow);
        TrptFieldValueFormatter formatter;
        formatter.FormatField(*row->Query, title.FieldName, title.Format, title.Format);
        cell.Value = formatter.Value;
        cell.Text = formatter.Text;
        CopyCellFormat(cell, title.GetCellFormat(), title);
    }
};

class TGroupHeaderRowFactory : public TExactFactory<TrptGroupHeader>
{
public:
    void Process(TSimpleTableRenderer& renderer, TXMLScriptElement& element, TrptResultTable& table) override
    {
        MakeTableRow(renderer, element, table);
        // the first detail row after a header takes the plain formats
        table.ResetAlternation();
    }
};

// Has two forms. If the first child is a group, that group does the walking and the details make
// no row of their own; otherwise they make one table row per record of the group.
class TGroupDetailRowFactory : public TExactFactory<TrptGroupDetails>
{
public:
    void Process(TSimpleTableRenderer& renderer, TXMLScriptElement& element, TrptResultTable& table) override
    {
        const TXMLScriptElementList& children = element.Children();
        if (children.Count() > 0 && dynamic_cast<TrptGroup*>(children.Items(0)))
        {
            TXMLScriptElement& nested = *children.Items(0);
            // Handed directly to the nested group's factory, whose loop asks the enclosing group
            // through this element. Only the first child is processed in this form.
            if (TTableElementFactory* f = TTableElementFactories::Instance().FindFactory(nested))
                f->Process(renderer, nested, table);
            return;
        }
        TrptGroupDataRow* row = NearestGroupDataRow(element);
        auto* group = dynamic_cast<TrptGroup*>(element.GetParent());
        if (!row || !group)
            return;
        TrptMemoryTable& result = row->Query->GetResultSet();
        while (!result.Eof() && group->InSameGroup())
        {
            MakeTableRow(renderer, element, table);
            // This step lets the loops of all enclosing groups end. Afterwards the result stands
            // on the first record of the next group or at Eof.
            result.Next();
        }
    }
};

class TGroupFooterRowFactory : public TExactFactory<TrptGroupFooter>
{
public:
    void Process(TSimpleTableRenderer& renderer, TXMLScriptElement& element, TrptResultTable& table) override
    {
        MakeTableRow(renderer, element, table);
    }
};

} // namespace

void TrptGroup::ReadAttributes(TReportScriptScanner& scanner)
{
    TrptFormattedTableElement::ReadAttributes(scanner);
    Column = scanner.GetAttribute("column");
    // Without a column there would be no value to compare, so the script is refused while it
    // loads.
    if (Column.empty())
        throw EXMLScriptError("Für group-Element muss column angegeben sein");
}

TrptGroupDataRow* TrptGroup::FindGroupDataRow() const
{
    return NearestGroupDataRow(*this);
}

// The group's own value alone is not enough. With cities inside countries, Berlin in DE followed
// by Berlin in AT has an equal city, but the enclosing country has changed, so the city group ends
// too.
bool TrptGroup::InSameGroup() const
{
    TrptGroupDataRow* row = FindGroupDataRow();
    if (!row || CurrentText(*row, Column) != CurrentValue)
        return false;
    return EnclosingGroupContinues(*this);
}

void TrptGroupTitle::ReadAttributes(TReportScriptScanner& scanner)
{
    TrptReportTableRow::ReadAttributes(scanner);
    Format = scanner.GetAttribute("format");
    // The scanner moves on only when content follows directly; otherwise the next part is left for
    // the caller and FieldName stays empty.
    if (!scanner.IsEmptyTag() && scanner.NextPartIsContent())
    {
        scanner.NextPart();
        FieldName = scanner.GetContent();
    }
}

// A group element needs an entry in both registries: the first creates it from its tag name, the
// second finds the factory that renders it. The order among these table factories does not matter,
// as each accepts exactly one class.
void RegisterGroupReportTableEntities()
{
    TrptScriptEntityFactories& e = TrptScriptEntityFactories::Instance();
    e.Register(std::make_unique<TrptSimpleEntityFactory<TrptGroupDataRow>>("groupdatarow"));
    e.Register(std::make_unique<TrptSimpleEntityFactory<TrptGroup>>("group"));
    e.Register(std::make_unique<TrptSimpleEntityFactory<TrptGroupTitle>>("grouptitle"));
    e.Register(std::make_unique<TrptSimpleEntityFactory<TrptGroupHeader>>("groupheader"));
    e.Register(std::make_unique<TrptSimpleEntityFactory<TrptGroupDetails>>("groupdetails"));
    e.Register(std::make_unique<TrptSimpleEntityFactory<TrptGroupFooter>>("groupfooter"));
    TTableElementFactories& f = TTableElementFactories::Instance();
    f.Register(std::make_unique<TGroupDataRowFactory>());
    f.Register(std::make_unique<TGroupFactory>());
    f.Register(std::make_unique<TGroupTitleRowFactory>());
    f.Register(std::make_unique<TGroupHeaderRowFactory>());
    f.Register(std::make_unique<TGroupDetailRowFactory>());
    f.Register(std::make_unique<TGroupFooterRowFactory>());
}

} // namespace sy
