/*
 * Reads the elements of a report table from the script and answers what they inherit from each
 * other. Each ReadAttributes takes its values while the scanner stands on the tag; rows and
 * columns with text then move the scanner on into their content, so attributes have to be read
 * before that. References to formats and queries are resolved by name during reading, and an
 * unknown name ends it with a script error. Later, formats and sizes an element does not set
 * itself are looked up through its parents.
 */
#include "Reports/rptReportTables.h"

#include "ReportData/rptScriptErrors.h"
#include "Reports/rptDatabase.h"
#include "Reports/rptTableFormats.h"
#include "Utils/utlFormat.h"

#include <charconv>

namespace sy
{

namespace
{

// Accepts a whole number with spaces around it: " +12 " gives 12, while "12px" and an empty text
// fail. The value may have been written even on failure ("12px" leaves 12), so callers must test
// the result first.
bool TextToInt(const std::string& text, int64_t& value)
{
    const char* first = text.data();
    const char* last = text.data() + text.size();
    while (first < last && *first == ' ')
        ++first;
    while (last > first && last[-1] == ' ')
        --last;
    // std::from_chars accepts a minus sign but no plus sign.
    if (first < last && *first == '+')
        ++first;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    return first != last && ec == std::errc() && ptr == last;
}

} // namespace

void TrptFormattedTableElement::ReadAttributes(TReportScriptScanner& scanner)
{
    TrptTableElement::ReadAttributes(scanner);
    Width.Parse(scanner.GetAttribute("width"));
    Height.Parse(scanner.GetAttribute("height"));
    // A missing attribute leaves the pointer unset, which means the format is inherited; a name
    // that is given but not found is an error. The format must be among the scanner's references
    // by the time this tag is read.
    if (scanner.HasAttribute("cellformat"))
    {
        const std::string name = scanner.GetAttribute("cellformat");
        CellFormat = scanner.References().Find<TrptCellFormat>(name);
        if (!CellFormat)
            throw EXMLScriptError(
                Format("Element \"%s\" referenziert ungültiges cellformat-Element \"%s\"", {fName, name}));
    }
    if (scanner.HasAttribute("altcellformat"))
    {
        const std::string name = scanner.GetAttribute("altcellformat");
        AltCellFormat = scanner.References().Find<TrptCellFormat>(name);
        if (!AltCellFormat)
            throw EXMLScriptError(
                Format("Element \"%s\" referenziert ungültiges altcellformat-Element \"%s\"", {fName, name}));
    }
}

namespace
{
// Asked for every cell a table renders: the class chain is walked instead of
// a dynamic_cast (which compares type names).
const TrptFormattedTableElement* AsFormatted(const TXMLScriptElement* e) noexcept
{
    return e && e->InheritsFrom(TrptFormattedTableElement::StaticClass())
               ? static_cast<const TrptFormattedTableElement*>(e)
               : nullptr;
}
} // namespace

// The nearest format wins, beginning with the element itself. Ancestors that are not formatted
// elements are skipped, not taken as the end of the search. The result is null if no format is set
// on the way up, so callers must expect that.
TrptCellFormat* TrptFormattedTableElement::GetCellFormat() const
{
    for (const TXMLScriptElement* e = this; e; e = e->GetParent())
        if (auto* f = AsFormatted(e); f && f->CellFormat)
            return f->CellFormat;
    return nullptr;
}

// The search stops at the nearest element with a cell format, even if that has no alternate one.
// In a table with formats A and alternate B, a column with its own format C gets C for alternate
// rows too, not B.
TrptCellFormat* TrptFormattedTableElement::GetAltCellFormat() const
{
    // An own alternate format counts only together with an own cell format.
    for (const TXMLScriptElement* e = this; e; e = e->GetParent())
        if (auto* f = AsFormatted(e); f && f->CellFormat)
            return f->AltCellFormat ? f->AltCellFormat : f->CellFormat;
    return nullptr;
}

// Climbs until a width is set, but unlike the format search it ends at the first parent that is
// not a formatted element. If none is set, the empty width of the last element reached is
// returned. The reference points into that element and is valid only as long as it lives.
const TrptSizeParameter& TrptFormattedTableElement::GetWidth() const
{
    const TrptFormattedTableElement* e = this;
    while (e->Width.IsEmpty())
    {
        auto* parent = AsFormatted(e->GetParent());
        if (!parent)
            break;
        e = parent;
    }
    return e->Width;
}

// Follows the same rules as GetWidth, independently of it: width and height may come from
// different ancestors.
const TrptSizeParameter& TrptFormattedTableElement::GetHeight() const
{
    const TrptFormattedTableElement* e = this;
    while (e->Height.IsEmpty())
    {
        auto* parent = AsFormatted(e->GetParent());
        if (!parent)
            break;
        e = parent;
    }
    return e->Height;
}

void TrptReportTable::ReadAttributes(TReportScriptScanner& scanner)
{
    TrptFormattedTableElement::ReadAttributes(scanner);
    const std::string columns = scanner.GetRawAttribute("columns");
    int64_t n = 0;
    // The column count sizes every row of the grid: it must be a sane number.
    if (!TextToInt(columns, n) || n < 0 || n > kMaxReportTableColumns)
        throw EXMLScriptError(
            Format("Ungültige Angabe für columns-Attribut (\"%s\") im reporttable-Element", {columns}));
    // The range check above makes this narrowing lossless; 0 columns are allowed.
    ColumnCount = static_cast<int>(n);
    RendererName = scanner.GetRawAttribute("renderer");
}

void TrptReportTableTitleRow::ReadAttributes(TReportScriptScanner& scanner)
{
    TrptReportTableRow::ReadAttributes(scanner);
    // Only text is taken; a following tag stays for the scanner.
    if (!scanner.IsEmptyTag() && scanner.NextPartIsContent())
    {
        // NextPart leaves the tag, so the base class has to have read its attributes before.
        scanner.NextPart();
        Title = scanner.GetContent();
    }
}

void TrptReportTableDataRow::ReadAttributes(TReportScriptScanner& scanner)
{
    TrptReportTableRow::ReadAttributes(scanner);
    const std::string queryName = scanner.GetAttribute("query");
    Query = scanner.References().Find<TrptQuery>(queryName);
    if (scanner.HasAttribute("maxrows"))
    {
        const std::string text = scanner.GetAttribute("maxrows");
        int64_t n = 0;
        // Parsed as 64 bits so that a number too large for int is recognised: 3000000000 is
        // rejected here, not wrapped. Negative numbers pass.
        if (!TextToInt(text, n) || n < -2147483648LL || n > 2147483647LL)
            throw EConvertError(Format("'%s' ist kein gültiger Integerwert", {text}));
        MaxRows = static_cast<int>(n);
    }
    // Tested last, so an invalid maxrows is reported before an unknown query.
    if (!Query)
        throw EXMLScriptError(
            Format("DataRow Element referenziert ungültiges Abfrage-Element (query) \"%s\"", {queryName}));
}

// Moves the scanner from the tag into the content, so derived columns must read their own
// attributes before calling this. An empty tag returns early and leaves Text as it was.
void TrptReportTableColumn::ReadAttributes(TReportScriptScanner& scanner)
{
    TrptFormattedTableElement::ReadAttributes(scanner);
    if (scanner.IsEmptyTag())
        return;
    scanner.NextPart();
    if (!scanner.IsContent())
        throw EXMLScriptError("Leere Spalte muss als EmptyTag (<column />) notiert werden!");
    Text = scanner.GetContent();
}

// Remembers the field found for one result table, so that the search by name is not repeated for
// each row. Another table identity triggers a new search. A change of Text alone does not, so Text
// must stay fixed once the column is in use.
int TrptReportTableDataColumn::FieldIn(const TrptMemoryTable& result) const
{
    if (fFieldTable != result.Identity())
    {
        fField = result.FieldByName(Text);
        // Set after the search: should that throw, the remembered field and table still belong
        // together.
        fFieldTable = result.Identity();
    }
    return fField;
}

void TrptReportTableDataColumn::ReadAttributes(TReportScriptScanner& scanner)
{
    // read while the scanner still stands on the tag: the column steps into its content
    Format = scanner.GetAttribute("format");
    CustomFunction = scanner.GetAttribute("customfunction");
    ZeroFormat = scanner.GetAttribute("zeroformat");
    TrptReportTableColumn::ReadAttributes(scanner);
}

void TrptReportTableBreak::ReadAttributes(TReportScriptScanner& scanner)
{
    TrptTableElement::ReadAttributes(scanner);
    int64_t n = 0;
    // An unreadable or too large level becomes 0 instead of an error, unlike columns and maxrows:
    // "2" gives 2, "x" gives 0.
    Level = TextToInt(scanner.GetAttribute("level"), n) && n >= -2147483647LL && n <= 2147483647LL
                ? static_cast<int>(n)
                : 0;
}

// The strings are the tag names used in scripts; changing one changes the script format.
void RegisterReportTableEntities()
{
    TrptScriptEntityFactories& f = TrptScriptEntityFactories::Instance();
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptReportTable>>("reporttable"));
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptReportTableRow>>("row"));
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptReportTableColumn>>("column"));
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptReportTableDataRow>>("datarow"));
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptReportTableDataColumn>>("datacolumn"));
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptReportTableHeaderRow>>("headerrow"));
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptReportTableTitleRow>>("titlerow"));
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptReportTableColumnBreak>>("columnbreak"));
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptReportTableRowBreak>>("rowbreak"));
}

} // namespace sy
