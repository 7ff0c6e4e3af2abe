/*
 * Builds the result grid of a report table by walking its script elements. TSimpleTableRenderer
 * hands each table element to the first factory that accepts it; the factory adds a row, fills a
 * cell or marks a break, and calls back into ProcessTableChildren for nested elements. CurrentRow
 * and CurrentColumn on the renderer are the shared position, so the order of the steps matters.
 * Data rows move their query's current record, and the data columns below them format that
 * record's fields through TrptFieldValueFormatter. Renderers, factories and custom functions live
 * in registries that are created on first use.
 */
#include "Reports/rptTableRenderers.h"

#include "ReportData/rptMemoryTables.h"
#include "ReportData/rptRecords.h"
#include "ReportData/rptScriptErrors.h"
#include "Reports/rptDatabase.h"
#include "Reports/rptReportTables.h"
#include "Reports/rptTableFormats.h"
#include "Utils/utlDateTime.h"
#include "Utils/utlFormat.h"
#include "Utils/utlFormatSettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace sy
{

namespace
{

// One static slot per type T, constructed on first call, so use does not depend on the order in
// which source files are initialized.
template <class T> std::unique_ptr<T>& SlotOf()
{
    static std::unique_ptr<T> instance;
    return instance;
}
// Set while ReleaseOf destroys a registry; the registries' destructors assert on it.
bool gTableRenderersReleasing = false;

// After a release the slot is empty, and the next call makes a new registry with no entries.
template <class T> T& InstanceOf()
{
    auto& slot = SlotOf<T>();
    if (!slot)
        slot = std::make_unique<T>();
    return *slot;
}

template <class T> void ReleaseOf()
{
    gTableRenderersReleasing = true;
    SlotOf<T>().reset();
    gTableRenderersReleasing = false;
}

// A number in the process's notation, as a text field may hold one.
bool TextIsNumber(const std::string& text, double& value)
{
    // value counts only when true is returned: for "12a" it may already hold 12.
    if (text.empty())
        return false;
    std::string t = text;
    const char sep = FormatSettings().DecimalSeparator;
    // from_chars knows '.' alone. With ',' as separator, "1,5" is rewritten to "1.5", while "1.5"
    // is refused, as '.' is not a decimal point in that notation.
    if (sep != '.')
    {
        if (t.find('.') != std::string::npos)
            return false;
        for (char& c : t)
            if (c == sep)
                c = '.';
    }
    const char* first = t.data();
    const char* last = t.data() + t.size();
    while (first < last && *first == ' ')
        ++first;
    while (last > first && last[-1] == ' ')
        --last;
    // from_chars takes a leading '-' but no '+'.
    if (first < last && *first == '+')
        ++first;
    // The whole text must be consumed. from_chars also reads "inf" and "nan"; isfinite turns those
    // away.
    const auto [ptr, ec] = std::from_chars(first, last, value);
    return first != last && ec == std::errc() && ptr == last && std::isfinite(value) && std::fabs(value) <= 1.7e308;
}

// Comma-separated, items holding blanks, commas or quotes quoted.
std::string CommaText(const std::vector<std::string>& items)
{
    std::string out;
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (i)
            out += ',';
        const std::string& s = items[i];
        // An empty item is quoted too, so it stays visible between the commas: the items a,
        // nothing and b c give a,"","b c".
        if (s.find_first_of(" ,\"") == std::string::npos && !s.empty())
        {
            out += s;
            continue;
        }
        out += '"';
        for (char c : s)
        {
            // A quote inside an item is doubled.
            if (c == '"')
                out += '"';
            out += c;
        }
        out += '"';
    }
    return out;
}

// Puts the given reason into the general message about a missing cell format. Being noreturn, it
// lets callers go on as if the check had passed.
[[noreturn]] void FormatAssignFailed(const std::string& why)
{
    throw EXMLScriptError(
        Format("Fehler beim Zuweisen des Zellformats - Attribut cellformat evtl. nicht definiert? (%s)", {why}));
}

void CopyFormat(TrptResultCell& cell, const TrptCellFormat* format, const TrptFormattedTableElement& element)
{
    CopyCellFormat(cell, format, element);
}

void MakeRow(TSimpleTableRenderer& renderer, TXMLScriptElement& element, TrptResultTable& table)
{
    MakeTableRow(renderer, element, table);
}

// Accepts elements by class. With Exact, only T itself matches, by the address of its class
// information, so a derived class needs a factory of its own; without it, classes derived from T
// match too.
template <class T, bool Exact> class TFactoryBase : public TTableElementFactory
{
public:
    bool Accepts(const TXMLScriptElement& element) const override
    {
        return Exact ? &element.ClassType() == &T::StaticClass() : element.InheritsFrom(T::StaticClass());
    }
};

class TRowFactory : public TFactoryBase<TrptReportTableRow, true>
{
public:
    void Process(TSimpleTableRenderer& renderer, TXMLScriptElement& element, TrptResultTable& table) override
    {
        MakeRow(renderer, element, table);
    }
};

class THeaderRowFactory : public TFactoryBase<TrptReportTableHeaderRow, true>
{
public:
    void Process(TSimpleTableRenderer& renderer, TXMLScriptElement& element, TrptResultTable& table) override
    {
        MakeRow(renderer, element, table);
        // MakeRow has to come first: it adds the row and sets CurrentRow to it.
        table.GetRow(renderer.CurrentRow).IsHeader = true;
    }
};

// Repeats its child elements once for each record of the query, so one script row can give many
// result rows.
class TDataRowFactory : public TFactoryBase<TrptReportTableDataRow, true>
{
public:
    void Process(TSimpleTableRenderer& renderer, TXMLScriptElement& element, TrptResultTable& table) override
    {
        auto& row = static_cast<TrptReportTableDataRow&>(element);
        // Before First(), which would already move the record an outer row is standing on.
        CheckQueryNotWalkedAbove(row);
        TrptMemoryTable& result = row.Query->GetResultSet();
        result.First();
        int made = 0;
        if (result.IsEmpty())
            return;
        // First() has set the first record, so the body runs before the first Next().
        do
        {
            // -1 means no limit and 0 makes no row. With MaxRows 2 and five records, the third
            // pass stops here with made at 2.
            if (row.MaxRows != -1 && made == row.MaxRows)
                break;
            MakeRow(renderer, element, table);
            ++made;
        } while (result.Next());
    }
};

// Fills a cell from the current record of the nearest data row around the column. It relies on
// TDataRowFactory having placed the query on that record.
class TDataColumnFactory : public TCustomColumnFactory
{
public:
    bool Accepts(const TXMLScriptElement& element) const override
    {
        return &element.ClassType() == &TrptReportTableDataColumn::StaticClass();
    }
    static TrptReportTableDataRow* FindDataRow(TXMLScriptElement& element)
    {
        // once per cell: the class chain, not a dynamic_cast
        for (TXMLScriptElement* e = element.GetParent(); e; e = e->GetParent())
            if (e->InheritsFrom(TrptReportTableDataRow::StaticClass()))
                return static_cast<TrptReportTableDataRow*>(e);
        return nullptr;
    }
    void FillCell(TrptResultCell& cell, TXMLScriptElement& element) override
    {
        auto& column = static_cast<TrptReportTableDataColumn&>(element);
        TrptReportTableDataRow* row = FindDataRow(element);
        // Outside a data row the cell stays blank; the caller still formats it and moves on to the
        // next column.
        if (!row)
            return;
        // A registered custom function takes over the whole cell. A name that is not registered
        // falls through to the normal field formatting.
        if (TCustomDataColumnFunction* f = TCustomDataColumnFunctions::Instance().Find(column.CustomFunction))
        {
            try
            {
                f->FillCell(column, *row, cell);
            }
            catch (const Exception& e)
            {
                throw EXMLScriptError(Format("Fehler in CustomFunction \"%s\": %s", {column.CustomFunction, e.Message()}));
            }
            return;
        }
        TrptFieldValueFormatter formatter;
        try
        {
            // A format with two or more percent signs takes a comma-separated list of names in
            // Text; otherwise Text stands for one field, whose index the column supplies.
            if (TrptFieldValueFormatter::FormatsTwoFields(column.Format))
                formatter.FormatField(*row->Query, column.Text, column.Format, column.GetZeroFormat());
            else
            {
                const TrptMemoryTable& result = row->Query->GetResultSet();
                formatter.FormatFieldAt(result, column.FieldIn(result), column.Format,
                                        column.GetZeroFormat());
            }
        }
        catch (const EXMLScriptError&)
        {
            // Script errors pass unchanged; the handler below wraps the others with the field
            // name.
            throw;
        }
        catch (const Exception& e)
        {
            throw EXMLScriptError(Format("Fehler beim Zugriff auf Feld \"%s\": %s", {column.Text, e.Message()}));
        }
        cell.Value = std::move(formatter.Value);
        cell.Text = std::move(formatter.Text);
    }
};

class TColumnBreakFactory : public TFactoryBase<TrptReportTableColumnBreak, false>
{
public:
    void Process(TSimpleTableRenderer& renderer, TXMLScriptElement& element, TrptResultTable& table) override
    {
        // The column factory has already moved CurrentColumn on, so the cell before it is the one
        // the break follows. A break ahead of the first column has no such cell and is ignored.
        if (renderer.CurrentColumn > 0 && renderer.CurrentRow < table.RowCount())
            table.GetCell(renderer.CurrentColumn - 1, renderer.CurrentRow).ColumnBreakLevel =
                static_cast<TrptReportTableBreak&>(element).Level;
    }
};

class TRowBreakFactory : public TFactoryBase<TrptReportTableRowBreak, false>
{
public:
    void Process(TSimpleTableRenderer& renderer, TXMLScriptElement& element, TrptResultTable& table) override
    {
        if (renderer.CurrentRow <= 0 || renderer.CurrentRow - 1 >= table.RowCount())
            return;
        // The level goes into each cell of the row above CurrentRow: with CurrentRow 3, row 2 is
        // marked. At row 0 there is nothing above, which the check before this catches.
        for (int c = 0; c < table.ColumnCount(); ++c)
            table.GetCell(c, renderer.CurrentRow - 1).RowBreakLevel = static_cast<TrptReportTableBreak&>(element).Level;
    }
};

// Titles are kept apart from the grid: no row is added, and neither the position nor the
// alternation changes.
class TTitleRowFactory : public TFactoryBase<TrptReportTableTitleRow, false>
{
public:
    void Process(TSimpleTableRenderer&, TXMLScriptElement& element, TrptResultTable& table) override
    {
        auto& row = static_cast<TrptReportTableTitleRow&>(element);
        TrptReportTableTitle& title = table.NewTitle();
        title.Value = row.Title;
        title.Text = row.Title;
        CopyFormat(title, row.GetCellFormat(), row);
    }
};

} // namespace

void CopyCellFormat(TrptResultCell& cell, const TrptCellFormat* format,
                    const TrptFormattedTableElement& element)
{
    // A cell must not go without a format, so a missing one ends the rendering with an error
    // naming the element.
    if (!format)
        FormatAssignFailed(Format("Element \"%s\" hat kein Zellformat", {element.GetName()}));
    // The cast is needed because GetAttribs has no const version.
    cell.FormatAttribs.Assign(const_cast<TrptCellFormat*>(format)->GetAttribs());
    cell.Width.Assign(element.GetWidth());
    cell.Height.Assign(element.GetHeight());
}

void MakeTableRow(TSimpleTableRenderer& renderer, TXMLScriptElement& element, TrptResultTable& table)
{
    // Rows count from zero, so the old row count is the index of the row added below: with 4 rows
    // present, the new one is row 4 and the count becomes 5.
    renderer.CurrentRow = table.RowCount();
    renderer.CurrentColumn = 0;
    table.SetRowCount(table.RowCount() + 1);
    renderer.ProcessTableChildren(element);
    // Toggled after the children, so that the cells of one row agree on normal or alternate
    // format.
    table.ToggleAlternation();
}

// Two nested rows on the same query would share one current record: the inner walk would move it
// and the outer loop would lose its place. Rows on different queries may be nested. Two rows
// without a query also count as equal, hence the null test in the message.
void CheckQueryNotWalkedAbove(const TrptReportTableDataRow& row)
{
    for (const TXMLScriptElement* e = row.GetParent(); e; e = e->GetParent())
        if (e->InheritsFrom(TrptReportTableDataRow::StaticClass()) &&
            static_cast<const TrptReportTableDataRow*>(e)->Query == row.Query)
            throw EXMLScriptError(Format("Eine Zeile durchläuft die Abfrage \"%s\" innerhalb einer Zeile, "
                                         "die sie schon durchläuft",
                                         {row.Query ? row.Query->GetName() : std::string()}));
}

// Common path of the column factories: check the position, let the subclass fill the cell, apply
// the format, then go to the children.
void TCustomColumnFactory::Process(TSimpleTableRenderer& renderer, TXMLScriptElement& element,
                                   TrptResultTable& table)
{
    // CurrentRow is 0 before the first row exists, so the row count has to be tested as well.
    if (table.RowCount() == 0 || renderer.CurrentRow >= table.RowCount())
        throw EXMLScriptError(Format("Spalte \"%s\" steht außerhalb einer Zeile ihres reporttable-Elements",
                                     {element.GetName()}));
    // The grid has room for "columns" cells per row and no more.
    if (renderer.CurrentColumn >= table.ColumnCount())
        throw EXMLScriptError(Format("Zeile %d enthält mehr Spalten, als das columns-Attribut angibt (%d)",
                                     {renderer.CurrentRow + 1, table.ColumnCount()}));
    TrptResultCell& cell = table.GetCell(renderer.CurrentColumn, renderer.CurrentRow);
    FillCell(cell, element);
    AssignFormat(cell, static_cast<TrptFormattedTableElement&>(element), table);
    // Advanced before the children run: a break nested in this column then finds it at
    // CurrentColumn - 1, and a nested column takes the next cell. The cell reference is not used
    // after this point, as children may add rows.
    ++renderer.CurrentColumn;
    renderer.ProcessTableChildren(element);
}

void TCustomColumnFactory::AssignFormat(TrptResultCell& cell, TrptFormattedTableElement& element,
                                        TrptResultTable& table)
{
    // MakeTableRow toggles IsAlternate after each row, so rows take turns between the two formats.
    CopyCellFormat(cell, table.IsAlternate() ? element.GetAltCellFormat() : element.GetCellFormat(), element);
}

bool TColumnFactory::Accepts(const TXMLScriptElement& element) const
{
    // Exact class, because data columns have their own factory.
    return &element.ClassType() == &TrptReportTableColumn::StaticClass();
}

void TColumnFactory::FillCell(TrptResultCell& cell, TXMLScriptElement& element)
{
    // The script's text is taken as it stands, as a text value.
    cell.Value = static_cast<TrptReportTableColumn&>(element).Text;
    cell.Text = ValueToText(cell.Value);
}

// --- registries ----------------------------------------------------------------------

TrptTableRenderers& TrptTableRenderers::Instance()
{
    return InstanceOf<TrptTableRenderers>();
}

void TrptTableRenderers::Release()
{
    ReleaseOf<TrptTableRenderers>();
}

TrptTableRenderers::~TrptTableRenderers()
{
    // The registered singleton may be destroyed through Release() alone; other instances of the
    // class are not restricted.
    SY_ASSERT_NOTHROW(this != SlotOf<TrptTableRenderers>().get() || gTableRenderersReleasing,
                      "TrptTableRenderers is singleton");
}

void TrptTableRenderers::Register(std::unique_ptr<TrptTableRenderer> renderer)
{
    // The name is fetched before the renderer is moved away, and stored, so Find compares the
    // stored copy without asking the renderer again.
    std::string name;
    renderer->GetName(name);
    fItems.emplace_back(std::move(name), std::move(renderer));
}

TrptTableRenderer* TrptTableRenderers::Find(const std::string& name) const
{
    // In order of registration, so the first renderer of a name wins.
    for (const auto& [n, r] : fItems)
        if (SameTextAscii(n, name))
            return r.get();
    return nullptr;
}

TTableElementFactories& TTableElementFactories::Instance()
{
    return InstanceOf<TTableElementFactories>();
}

void TTableElementFactories::Release()
{
    ReleaseOf<TTableElementFactories>();
}

TTableElementFactories::~TTableElementFactories()
{
    SY_ASSERT_NOTHROW(this != SlotOf<TTableElementFactories>().get() || gTableRenderersReleasing,
                      "TTableElementFactories is singleton");
}

// The first factory that accepts the element gets it, so order matters once two factories accept
// the same class. nullptr makes the renderer pass over the element.
TTableElementFactory* TTableElementFactories::FindFactory(const TXMLScriptElement& element) const
{
    for (const auto& f : fItems)
        if (f->Accepts(element))
            return f.get();
    return nullptr;
}

TCustomDataColumnFunctions& TCustomDataColumnFunctions::Instance()
{
    return InstanceOf<TCustomDataColumnFunctions>();
}

void TCustomDataColumnFunctions::Release()
{
    ReleaseOf<TCustomDataColumnFunctions>();
}

TCustomDataColumnFunctions::~TCustomDataColumnFunctions()
{
    SY_ASSERT_NOTHROW(this != SlotOf<TCustomDataColumnFunctions>().get() || gTableRenderersReleasing,
                      "TCustomDataColumnFunctions is singleton");
}

// Compared exactly, letter case included, unlike the renderer names. Each function is asked for
// its name on every search.
TCustomDataColumnFunction* TCustomDataColumnFunctions::Find(const std::string& name) const
{
    for (const auto& f : fItems)
    {
        std::string n;
        f->GetName(n);
        if (n == name)
            return f.get();
    }
    return nullptr;
}

// --- renderers -------------------------------------------------------------------------

std::unique_ptr<TrptResultTable> TSimpleTableRenderer::Render(TrptReportTable& table, Tv2dAttribScope* scope)
{
    Build(table, scope);
    PostProcess(*fTable);
    // Ownership goes to the caller and fTable is empty afterwards; the next Render starts with a
    // new table from Build.
    return std::move(fTable);
}

void TSimpleTableRenderer::Build(TrptReportTable& table, Tv2dAttribScope* scope)
{
    fTable = std::make_unique<TrptResultTable>(scope);
    CurrentRow = 0;
    CurrentColumn = 0;
    // Must be set before the children run, as columns are checked against it.
    fTable->SetColumnCount(table.ColumnCount);
    ProcessTableChildren(table);
}

// Drives the recursion: factories call it again for the children of rows and columns. An element
// that is no table element, or for which no factory is found, is skipped together with its
// children.
void TSimpleTableRenderer::ProcessTableChildren(TXMLScriptElement& element)
{
    const TXMLScriptElementList& children = element.Children();
    for (int i = 0; i < children.Count(); ++i)
    {
        TXMLScriptElement* child = children.Items(i);
        if (!child->InheritsFrom(TrptTableElement::StaticClass()))
            continue;
        if (TTableElementFactory* f = TTableElementFactories::Instance().FindFactory(*child))
            f->Process(*this, *child, *fTable);
    }
}

// --- field values ------------------------------------------------------------------------

void TrptFieldValueFormatter::FormatField(TrptQuery& query, const std::string& names, const std::string& format,
                                          const std::string& zeroFormat)
{
    TrptMemoryTable& result = query.GetResultSet();
    if (format.empty())
    {
        Value = result.Value(result.FieldByName(names));
        Text = IsNull(Value) ? std::string() : ValueToText(Value);
        return;
    }
    // Several fields: names is split at commas, and each text is read from the current record.
    if (std::count(format.begin(), format.end(), '%') >= 2)
    {
        std::vector<std::string> texts;
        size_t from = 0;
        while (true)
        {
            // For "a,b" the first pass takes "a" and sets from to 2. The second finds no comma,
            // and substr then runs to the end and gives "b".
            const size_t comma = names.find(',', from);
            texts.push_back(result.Text(result.FieldByName(names.substr(from, comma - from))));
            if (comma == std::string::npos)
                break;
            from = comma + 1;
        }
        // Value keeps both texts as one comma-separated item list, while Text holds the formatted
        // form: "Main St" and "7" with "%s %s" give "Main St",7 as value and Main St 7 as text.
        Value = CommaText(texts);
        if (texts.size() != 2)
            throw EXMLScriptError(Format("Momentan nur 2 Felder unterstüzt! (%s)", {names}));
        Text = sy::Format(format, {texts[0], texts[1]});
        return;
    }
    FormatFieldAt(result, result.FieldByName(names), format, zeroFormat);
}

// Lets the data column choose its path before it resolves a field; the same count decides inside
// FormatField, so the two must stay alike.
bool TrptFieldValueFormatter::FormatsTwoFields(const std::string& format)
{
    return std::count(format.begin(), format.end(), '%') >= 2;
}

void TrptFieldValueFormatter::FormatFieldAt(const TrptMemoryTable& result, int field,
                                            const std::string& format, const std::string& zeroFormat)
{
    // read in place: a table formats every cell of its rows through here
    const TrptValue& v = result.ValueRef(field);
    // Without a format the value passes through unchanged, and null stays null with an empty text.
    if (format.empty())
    {
        Value = v;
        Text = IsNull(Value) ? std::string() : ValueToText(Value);
        return;
    }
    // With a format, a null date or number counts as 0: the cell's value becomes 0 and the zero
    // format is used. std::get raises an exception if the stored value does not fit the field's
    // type.
    switch (result.Field(field).Type)
    {
    case TrptMemoryFieldType::DateTime:
    {
        const double d = IsNull(v) ? 0.0 : std::get<TrptDateTime>(v).Value;
        Value = TrptDateTime{d};
        // The zero format is chosen by the value, so a stored 0.0 looks the same as null.
        Text = FormatDateTime(d == 0.0 ? zeroFormat : format, d);
        return;
    }
    case TrptMemoryFieldType::Integer:
    {
        const int64_t i = IsNull(v) ? 0 : std::get<int64_t>(v);
        Value = i;
        Text = sy::Format(i == 0 ? zeroFormat : format, {i});
        return;
    }
    case TrptMemoryFieldType::Float:
    {
        const double d = IsNull(v) ? 0.0 : std::get<double>(v);
        Value = d;
        Text = sy::Format(d == 0.0 ? zeroFormat : format, {d});
        return;
    }
    case TrptMemoryFieldType::Text:
    {
        // Gives the reference below something to refer to for null, so that no string is copied.
        static const std::string none;
        const std::string& t = IsNull(v) ? none : std::get<std::string>(v);
        double d = 0.0;
        // A text holding a number is treated as that number: with ',' as separator, "12,50"
        // becomes the value 12.5 and is passed to the format as a float.
        if (TextIsNumber(t, d))
        {
            Value = d;
            Text = sy::Format(d == 0.0 ? zeroFormat : format, {d});
            return;
        }
        Value = t;
        // Reached by texts that are no number; an empty one, or null, takes the zero format.
        Text = t.empty() ? sy::Format(zeroFormat, {t}) : sy::Format(format, {t});
        return;
    }
    case TrptMemoryFieldType::Boolean:
        Value = TrptValue{};
        Text.clear();
        return;
    }
}

bool TextIsReportNumber(const std::string& text, double& value)
{
    return TextIsNumber(text, value);
}

// Call once before tables are rendered. The look-ups return the first match, so entries from a
// second call would not be reached.
void RegisterCommonTableRenderers()
{
    TTableElementFactories& f = TTableElementFactories::Instance();
    f.Register(std::make_unique<TRowFactory>());
    f.Register(std::make_unique<TColumnFactory>());
    f.Register(std::make_unique<TDataRowFactory>());
    f.Register(std::make_unique<TDataColumnFactory>());
    f.Register(std::make_unique<THeaderRowFactory>());
    f.Register(std::make_unique<TColumnBreakFactory>());
    f.Register(std::make_unique<TRowBreakFactory>());
    f.Register(std::make_unique<TTitleRowFactory>());
    TrptTableRenderers::Instance().Register(std::make_unique<TSimpleTableRenderer>());
    TrptTableRenderers::Instance().Register(std::make_unique<TTransposedTableRenderer>());
    // the extension point of "customfunction", empty until a module registers one
    TCustomDataColumnFunctions::Instance();
}

// Empties the three registries. Pointers obtained from them are invalid afterwards, and a later
// Instance() starts without entries, so registration has to be repeated before rendering again.
void ReleaseCommonTableRenderers()
{
    TrptTableRenderers::Release();
    TTableElementFactories::Release();
    TCustomDataColumnFunctions::Release();
}

} // namespace sy
