/*
 * Turns the data tags of a report script into database work while the script is read: each
 * ReadAttributes takes the attributes and content it needs, checks them and finishes by doing the
 * work, so the tags take effect in script order. SQL written in the script passes through the
 * context's ExpandSql on its way to the shared TReportDataModule, while the table element builds
 * its own statements from quoted names and checked type names. A table needs an enumerator, and a
 * datadefine a query, that the scanner's references can already find. Tables and translation
 * scopes are taken back by the destructors of their elements.
 */
#include "Reports/rptDatabase.h"

#include "ReportData/rptScriptErrors.h"
#include "Reports/rptEnumeratorInstances.h"
#include "Reports/rptParameters.h"
#include "Reports/rptReportDatabase.h"
#include "Utils/utlDateTime.h"
#include "Utils/utlFormat.h"
#include "Utils/utlTranslation.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>

namespace sy
{

namespace
{

// Cuts every byte up to and including the blank from both ends, so tabs and line breaks go too.
// The cast to unsigned matters: where char is signed, the bytes of an umlaut would be negative and
// would be cut as well. A text of blanks only gives an empty string.
std::string DatabaseTrim(const std::string& s)
{
    size_t b = 0;
    size_t e = s.size();
    while (b < e && static_cast<unsigned char>(s[b]) <= ' ')
        ++b;
    while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ')
        --e;
    return s.substr(b, e - b);
}

// Searching backwards from position 0 can only match at position 0, so the rest of the text is not
// scanned.
bool StartsWith(const std::string& s, const char* prefix)
{
    return s.rfind(prefix, 0) == 0;
}

// Accepts ASCII letters, digits and the underscore, with no digit in front: "Pos_1" passes, while
// "1Pos", an umlaut or an empty text does not. The comparisons are spelled out so that the result
// does not depend on the locale.
bool IsIdentifier(const std::string& s)
{
    if (s.empty() || (s[0] >= '0' && s[0] <= '9'))
        return false;
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_'))
            return false;
    return true;
}

// Type names go into CREATE TABLE as they are given; only what a type name
// can hold may go there.
bool IsPlainTypeName(const std::string& s)
{
    if (s.empty())
        return false;
    // The blank, parentheses and comma are there for types such as "numeric(10,2)". Quotes and
    // semicolons are refused, so the text cannot end the column list it is pasted into.
    for (char c : s)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
              c == ' ' || c == '(' || c == ')' || c == ','))
            return false;
    return true;
}

// Raises a plain Exception that carries both the statement and the database's message. Being
// noreturn, it can end a catch block or a check without a return after it.
[[noreturn]] void StatementFailed(const std::string& sql, const std::string& message)
{
    throw Exception(
        Format("Beim Ausführen der SQL-Anweisung \"%s\" ist folgender Fehler aufgetreten \"%s\"", {sql, message}));
}

// Removes the bytes 0 and 1. HasControl01 must test for the same two bytes, because BindValue uses
// it to decide whether a text needs this stripping.
std::string StripControl01(std::string s)
{
    std::erase_if(s, [](char c) { return c == '\0' || c == '\1'; });
    return s;
}

} // namespace

// --- dbparameter ----------------------------------------------------------------------

void TrptParameter::ReadAttributes(TReportScriptScanner& scanner)
{
    TXMLScriptElement::ReadAttributes(scanner);
    const std::string missing = Format("Abfrage für Parameter \"%s\" nicht definiert", {fName});
    scanner.NextPart();
    if (!scanner.IsContent())
        throw EXMLScriptError(missing);
    // The SQL is expanded here, once, and the check below looks at the expanded text. Content that
    // consists only of a variable with an empty value therefore counts as missing.
    fSql = scanner.GetContext().ExpandSql(scanner.GetRawContent());
    if (fSql.Sql.empty())
        throw EXMLScriptError(missing);
    // A parameter without a name would stand for every "%%" of later texts.
    if (fName.empty())
        throw EXMLScriptError("dbparameter-Element ohne Parameternamen gefunden");
    Execute(scanner);
}

// Takes the first column of the first row. When the query gives no row or no column, the parameter
// is still set, to an empty text.
void TrptParameter::Execute(TReportScriptScanner&)
{
    std::string value;
    {
        // The inner block ends the query before the parameter is set, so no statement stays open
        // longer than its value is needed.
        auto query = TReportDataModule::Instance().CreateQuery(fSql);
        if (query->Step() && query->ColumnCount() > 0)
            value = ValueToText(query->Column(0));
    }
    TrptParameters::Instance().SetParameter(fName, value);
}

// --- dbcommand ------------------------------------------------------------------------

void TrptCommand::ReadAttributes(TReportScriptScanner& scanner)
{
    TXMLScriptElement::ReadAttributes(scanner);
    scanner.NextPart();
    fSql = scanner.GetRawContent();
    if (fSql.empty())
        throw EXMLScriptError("dbcommand-Element ohne Inhalt gefunden");
    Execute(scanner);
}

// The raw text is kept and expanded only here, so variables and parameters count with the values
// they have at the time of execution.
void TrptCommand::Execute(TReportScriptScanner& scanner)
{
    TReportDataModule::Instance().ExecSQL(scanner.GetContext().ExpandSql(fSql));
}

// --- dbquery ---------------------------------------------------------------------------

void TrptQuery::ReadAttributes(TReportScriptScanner& scanner)
{
    TXMLScriptElement::ReadAttributes(scanner);
    // The attributes are taken before NextPart moves the scanner on from the tag to its content.
    fFieldDefs = scanner.GetAttribute("fielddefs");
    const std::string noText = Format("Abfrage \"%s\" ohne Abfragetext", {fName});
    scanner.NextPart();
    if (!scanner.IsContent())
        throw EXMLScriptError(noText);
    fSql = scanner.GetRawContent();
    if (fSql.empty())
        throw EXMLScriptError(noText);
    if (fFieldDefs.empty())
        throw EXMLScriptError(Format("Abfrage \"%s\" ohne Felddefinition", {fName}));
    // The fields must be declared before Execute, which appends the fetched rows to fResult.
    DefineFields(fFieldDefs);
    Execute(scanner);
}

// Cuts the text at commas and adds one field per item. For "ID:INTEGER, NAME:TEXT" the first pass
// takes "ID:INTEGER" and leaves " NAME:TEXT"; the second trims and takes that, leaves nothing, and
// the third pass ends on the empty item. Type names may be in either case.
void TrptQuery::DefineFields(const std::string& fieldDefs)
{
    std::string rest = fieldDefs;
    while (true)
    {
        const size_t comma = rest.find(',');
        // Without a comma, substr gets npos as its length and returns the whole rest, so the last
        // item needs no special case.
        const std::string item = DatabaseTrim(rest.substr(0, comma));
        rest = comma == std::string::npos ? std::string() : rest.substr(comma + 1);
        // The first empty item ends the list. A trailing comma is therefore accepted, and nothing
        // behind a double comma is read.
        if (item.empty())
            break;
        const size_t colon = item.find(':');
        const std::string name = item.substr(0, colon);
        const std::string type = colon == std::string::npos ? std::string() : item.substr(colon + 1);
        const std::string upper = UpperAscii(type);
        TrptMemoryFieldType kind = TrptMemoryFieldType::Text;
        bool known = true;
        if (upper == "TEXT")
            kind = TrptMemoryFieldType::Text;
        else if (upper == "FLOAT")
            kind = TrptMemoryFieldType::Float;
        else if (upper == "INTEGER")
            kind = TrptMemoryFieldType::Integer;
        else if (upper == "BOOL")
            kind = TrptMemoryFieldType::Boolean;
        else if (upper == "DATETIME")
            kind = TrptMemoryFieldType::DateTime;
        else
            known = false;
        // Blanks are trimmed around an item but not around its colon: in "ID: INTEGER" the type is
        // " INTEGER", which matches no known name and is refused. The placeholders are numbered
        // because the message names the item before the query, the reverse of the argument order.
        if (DatabaseTrim(type).empty() || DatabaseTrim(name).empty() || !known)
            throw EXMLScriptError(Format("Falsche Felddefinition \"%1:s\" in Abfrage \"%0:s\"", {fName, item}));
        if (!IsIdentifier(name))
            throw EXMLScriptError(Format("'%s' ist kein gültiger Komponentenname", {name + "Field"}));
        fResult.AddField(name, kind, kind == TrptMemoryFieldType::Text ? 8000 : 0);
    }
}

void TrptQuery::Execute(TReportScriptScanner& scanner)
{
    // Expanded outside the try block because the handler below quotes the expanded SQL in its
    // message.
    const TrptSqlText sql = scanner.GetContext().ExpandSql(fSql);
    try
    {
        auto query = TReportDataModule::Instance().CreateQuery(sql);
        std::vector<TrptValue> row;
        while (query->Step())
        {
            // The row was moved into the result in the previous pass; clear brings the vector back
            // to a known empty state before it is filled again.
            row.clear();
            for (int i = 0; i < query->ColumnCount(); ++i)
                row.push_back(query->Column(i));
            // Append reports a full result by returning false. Reading stops there with an error
            // instead of going on with a shortened result. The shift by 20 turns bytes into MB.
            if (!fResult.Append(std::move(row)))
                throw EXMLScriptError(Format("Abfrage \"%s\" liefert zu viele Daten (mehr als %d Zeilen oder %d MB)",
                                             {fName, int64_t(TrptMemoryTable::MaxRows()),
                                              int64_t(TrptMemoryTable::MaxBytes() >> 20)}));
        }
    }
    catch (const EXMLScriptError&)
    {
        // This handler has to stand before the general one, or the message about too many rows
        // would be wrapped as a database error.
        throw;
    }
    catch (const Exception& e)
    {
        throw Exception(Format("Fehler \"%s\" in Abfrage \"%s\" aufgetreten", {e.Message(), sql.Sql}));
    }
}

// --- dbtable ---------------------------------------------------------------------------

TrptTableInstance::TrptTableInstance() = default;

// Releases the cached INSERT first, since it refers to the table about to be dropped. The drop
// runs only if CreateTable succeeded and the data module still exists. A database error is
// swallowed because an exception leaving a destructor would end the program.
TrptTableInstance::~TrptTableInstance()
{
    fInsert.reset();
    // The table lives as long as its element.
    if (fCreated && TReportDataModule::Exists())
        try
        {
            TReportDataModule::Instance().ExecSQL("DROP TABLE " + QuoteIdentifier(fName));
        }
        catch (const Exception&)
        {
        }
}

void TrptTableInstance::ReadAttributes(TReportScriptScanner& scanner)
{
    TXMLScriptElement::ReadAttributes(scanner);
    const std::string enumeratorName = scanner.GetAttribute("enumerator");
    auto* enumerator = scanner.References().Find<TrptCustomEnumeratorInstance>(enumeratorName);
    if (!enumerator)
        throw EXMLScriptError(Format("Enumerator \"%s\" nicht definiert", {enumeratorName}));
    {
        // The schema is needed only to create the table; the block frees it before the records
        // start to flow.
        const std::unique_ptr<TrptTableSchema> schema = enumerator->GetSchema();
        CreateTable(*schema);
    }
    // Each record is handed over to InsertRecord as the enumerator delivers it, so the records
    // need not be collected first.
    enumerator->Enumerate([this](std::unique_ptr<TrptTableRecord> record) { InsertRecord(std::move(record)); });
}

// Works out all column types before it touches the database, so an unusable field type raises its
// error while an existing table of that name is still in place. Only then is the old table dropped
// and the new one created.
void TrptTableInstance::CreateTable(const TrptTableSchema& schema)
{
    const TrptFieldList& fields = schema.Fields();
    if (fields.Count() == 0)
        throw EXMLScriptError(Format("Für Tabelle \"%s\" sind keine Felder definiert", {fName}));
    std::string columns;
    for (int i = 0; i < fields.Count(); ++i)
    {
        const TrptField& f = fields.Items(i);
        const std::string upper = UpperAscii(f.TypeName);
        std::string type;
        // The three general names are translated, so a TEXT field of size 40 becomes varchar(40).
        // Other names are taken over as written if they look like a type name.
        if (upper == "TEXT")
            type = Format("varchar(%d)", {f.Size});
        else if (upper == "FLOAT")
            type = "float";
        else if (upper == "INTEGER")
            type = "int";
        else if (IsPlainTypeName(f.TypeName))
            type = f.TypeName;
        else
            throw EXMLScriptError(Format("Feld \"%s\" hat undefinierten Feldtyp \"%s\"", {f.Name, f.TypeName}));
        if (i > 0)
            columns += ", ";
        columns += QuoteIdentifier(f.Name) + " " + type;
    }
    TReportDataModule& db = TReportDataModule::Instance();
    // The cached INSERT was made for the table being replaced. Dropping it with its layout makes
    // the next InsertRecord prepare a new one.
    fInsert.reset();
    fInsertLayout.clear();
    try
    {
        db.ExecSQL("DROP TABLE " + QuoteIdentifier(fName));
    }
    catch (const Exception&)
    {
        // a table that does not exist yet
    }
    const std::string sql = Format("CREATE TABLE %s (%s)", {QuoteIdentifier(fName), columns});
    // Tested after the statement text is built, so that the error can quote it.
    if (fName.empty())
        StatementFailed(sql, "Kein Tabellenname angegeben");
    try
    {
        db.ExecSQL(sql);
    }
    catch (const EReportDatabaseError& e)
    {
        StatementFailed(sql, e.Message());
    }
    // Set only after CREATE TABLE has succeeded; the destructor relies on it to know that there is
    // a table to drop.
    fCreated = true;
}

// Sizes in the type name are covered by comparing prefixes: "varchar(40)" is Text, "numeric(10,2)"
// is Float and "integer" is Integer. CreateTable accepts more type names than are known here;
// those become Undefined, and ConvertForBinding then refuses every value except null.
TrptTableInstance::TBindKind TrptTableInstance::BindKindOf(const std::string& typeName)
{
    const std::string type = UpperAscii(typeName);
    if (type == "TEXT" || StartsWith(type, "CHAR") || StartsWith(type, "VARCHAR"))
        return TBindKind::Text;
    if (StartsWith(type, "INT"))
        return TBindKind::Integer;
    if (type == "FLOAT" || StartsWith(type, "NUMERIC") || StartsWith(type, "DECIMAL"))
        return TBindKind::Float;
    // an external database's Boolean and blob columns (a "bit" or "blob" table
    // column must take the values its enumerator delivers)
    if (type == "BIT")
        return TBindKind::Bit;
    if (type == "BLOB")
        return TBindKind::Blob;
    if (type == "DATETIME" || type == "TIMESTAMP")
        return TBindKind::DateTime;
    return TBindKind::Undefined;
}

double TrptTableInstance::RoundAsWritten(double value)
{
    // "inf" and "nan" read back as what they were
    if (!std::isfinite(value))
        return value;
    // A multiple of 1/64 has at most six decimals: written exactly, read
    // back unchanged (scaling by a power of two is exact; a value too large
    // to scale is a whole number anyway).
    const double scaled = value * 64.0;
    // For example 0.015625 * 64 is 1, so the value is returned as it is. 0.1 * 64 is 6.4 and takes
    // the long way below. A product that overflows to infinity equals its own trunc and also
    // returns the value.
    if (std::trunc(scaled) == scaled)
        return value;
    // to_chars writes what "%.6f" writes (both round the exact binary value
    // correctly); from_chars reads it back as strtod does, whatever the locale
    char text[400];
    // The longest result has a sign, 309 digits, the point and six decimals, 317 characters in
    // all, so 400 are enough. 1.23456789 is written as "1.234568" and comes back as 1.234568.
    const auto written = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    double back = value;
    if (written.ec == std::errc())
        std::from_chars(text, written.ptr, back);
    return back;
}

namespace
{

// Null stays NULL for every kind, even Undefined, because it is tested before the kind. An
// unassigned value is something else: it becomes 0 for Integer, Float and Bit, but NULL for Blob
// and DateTime.
TrptValue ConvertForBinding(TrptTableInstance::TBindKind kind, const TrptField& field, const TrptValue& value)
{
    using TBindKind = TrptTableInstance::TBindKind;
    if (IsNull(value))
        return TrptNull{};
    const bool unassigned = IsUnassigned(value);
    switch (kind)
    {
    case TBindKind::Text:
        return StripControl01(ValueToText(value));
    case TBindKind::Integer:
        return unassigned ? TrptValue(int64_t(0))
                          : TrptMemoryTable::Convert(value, TrptMemoryFieldType::Integer);
    case TBindKind::Float:
        return TrptTableInstance::RoundAsWritten(
            unassigned ? 0.0 : std::get<double>(TrptMemoryTable::Convert(value, TrptMemoryFieldType::Float)));
    case TBindKind::Bit:
        return unassigned ? TrptValue(int64_t(0))
                          : TrptMemoryTable::Convert(value, TrptMemoryFieldType::Integer);
    case TBindKind::Blob:
        return unassigned ? TrptValue(TrptNull{}) : value;
    case TBindKind::DateTime:
    {
        // Zero stands for "no date" and is bound as NULL. An unassigned value takes the same way
        // through 0.0. Other dates are bound as text, with the year first so that they sort in
        // order of time.
        const double d = unassigned ? 0.0
                                    : std::get<double>(TrptMemoryTable::Convert(value, TrptMemoryFieldType::Float));
        if (d == 0.0)
            return TrptNull{};
        return FormatDateTime("yyyy-mm-dd hh:nn:ss", d);
    }
    case TBindKind::Undefined:
        break;
    }
    throw EXMLScriptError(Format("Feld \"%s\" hat undefinierten Feldtyp \"%s\"", {field.Name, field.TypeName}));
}

bool HasControl01(const std::string& s)
{
    for (char c : s)
        if (c == '\0' || c == '\1')
            return true;
    return false;
}

} // namespace

TrptValue TrptTableInstance::FieldValueToSQL(const TrptField& field, const TrptValue& value)
{
    if (IsNull(value))
        return TrptNull{};
    return ConvertForBinding(BindKindOf(field.TypeName), field, value);
}

// Tells whether the cached INSERT fits this record: same number of fields, same names and types,
// same order. It is false when there is no statement yet, and also for a value without a field
// definition, so that PrepareInsert gets to raise the error for it.
bool TrptTableInstance::SameInsertLayout(const TrptRecordFieldList& fields) const
{
    if (!fInsert || size_t(fields.Count()) != fInsertLayout.size())
        return false;
    for (int i = 0; i < fields.Count(); ++i)
    {
        const TrptField* f = fields.Items(i).Field;
        const TInsertColumn& c = fInsertLayout[size_t(i)];
        if (!f || f->Name != c.Name || f->TypeName != c.TypeName)
            return false;
    }
    return true;
}

// Builds an INSERT with one placeholder per field, such as "(?, ?)" for two, and remembers the
// column list it was built for. The bind kind is worked out here once, so BindValue need not
// examine type names for each record.
void TrptTableInstance::PrepareInsert(const TrptRecordFieldList& fields)
{
    std::vector<TInsertColumn> layout;
    layout.reserve(size_t(fields.Count()));
    std::string columns;
    std::string placeholders;
    for (int i = 0; i < fields.Count(); ++i)
    {
        const TrptField* f = fields.Items(i).Field;
        // A value without its field definition has no column to go to.
        if (!f)
            throw EXMLScriptError(Format("Für Tabelle \"%s\" wurde ein Wert ohne Felddefinition geliefert", {fName}));
        if (i > 0)
        {
            columns += ", ";
            placeholders += ", ";
        }
        columns += QuoteIdentifier(f->Name);
        placeholders += '?';
        layout.push_back({f->Name, f->TypeName, BindKindOf(f->TypeName)});
    }
    const std::string sql = Format("INSERT INTO %s (%s) VALUES (%s)", {QuoteIdentifier(fName), columns, placeholders});
    // The old statement and layout go before the new one is tried. If preparing fails,
    // SameInsertLayout finds no statement and the next record starts afresh.
    fInsert.reset();
    fInsertLayout.clear();
    fInsertSql = sql;
    try
    {
        fInsert = TReportDataModule::Instance().CreateQuery(sql);
    }
    catch (const EReportDatabaseError& e)
    {
        StatementFailed(sql, e.Message());
    }
    // Stored last, so that a layout is only ever kept together with the statement prepared for it.
    fInsertLayout = std::move(layout);
}

// Binds a value directly when it already has the type its column wants; everything else breaks out
// of the switch to the conversion at the end. An integer delivered for a Float column, for
// instance, takes that second way.
void TrptTableInstance::BindValue(int index, const TInsertColumn& column, const TrptField& field,
                                  const TrptValue& value)
{
    // the common cases bound directly, the others as FieldValueToSQL gives them
    switch (column.Kind)
    {
    case TBindKind::Text:
        // the record outlives the statement's step: its text is not copied
        if (const auto* s = std::get_if<std::string>(&value); s && !HasControl01(*s))
            return fInsert->BindText(index, *s, false);
        break;
    case TBindKind::Integer:
        if (const auto* i = std::get_if<int64_t>(&value))
            return fInsert->BindInt64(index, *i);
        break;
    case TBindKind::Float:
        if (const auto* d = std::get_if<double>(&value))
            return fInsert->BindDouble(index, RoundAsWritten(*d));
        break;
    default:
        break;
    }
    fInsert->Bind(index, ConvertForBinding(column.Kind, field, value));
}

void TrptTableInstance::InsertRecord(std::unique_ptr<TrptTableRecord> record)
{
    const TrptRecordFieldList& fields = record->Fields();
    if (fields.Count() == 0)
        throw EXMLScriptError(Format("Für Tabelle \"%s\" sind keine Felder definiert", {fName}));
    // The statement is made once per column list (names and types), not
    // once per record.
    if (!SameInsertLayout(fields))
        PrepareInsert(fields);
    try
    {
        for (int i = 0; i < fields.Count(); ++i)
        {
            const TrptRecordField& f = fields.Items(i);
            // Statement parameters count from 1, the layout from 0. Field can be dereferenced
            // because SameInsertLayout and PrepareInsert both turn down a record with a missing
            // field definition.
            BindValue(i + 1, fInsertLayout[size_t(i)], *f.Field, f.Value);
        }
        // An INSERT returns no rows, so the result of Step is not looked at. Reset readies the
        // statement for the next record and must come before this one is freed at the end of the
        // function, since its texts may be bound without a copy.
        fInsert->Step();
        fInsert->Reset();
    }
    catch (const EReportDatabaseError& e)
    {
        fInsert->Reset();
        StatementFailed(fInsertSql, e.Message());
    }
    catch (...)
    {
        // no binding may outlive the record it points into
        fInsert->Reset();
        throw;
    }
}

// --- translation -------------------------------------------------------------------------

TrptTranslationScriptElement::~TrptTranslationScriptElement()
{
    TTranslationTable& table = TTranslationTable::Instance();
    // Scopes are removed innermost first. If the element opened A and its file opened B inside it,
    // fScopes holds A, B and the loop removes B, then A.
    for (auto it = fScopes.rbegin(); it != fScopes.rend(); ++it)
        table.RemoveScope(*it);
}

void TrptTranslationScriptElement::ReadAttributes(TReportScriptScanner& scanner)
{
    TXMLScriptElement::ReadAttributes(scanner);
    const std::string fileName = scanner.GetAttribute("filename");
    std::string path;
    std::error_code ec;
    // The file is checked before any scope is pushed, so a failure here leaves the translation
    // table untouched. With the error code, is_regular_file returns false instead of throwing.
    if (!scanner.GetContext().ResolveTemplateFile(fileName, path) || !std::filesystem::is_regular_file(path, ec))
        throw EXMLScriptError(
            Format("Eingebundene Übersetzungsdatei \"%s\" konnte nicht gelesen werden", {fileName}));
    TTranslationTable& table = TTranslationTable::Instance();
    table.PushScope(fName);
    // Remembered before loading as the mark at which the walk below stops; scopes further out
    // belong to others and must stay.
    const TTranslationScope* own = &table.CurrentScope();
    // A parse error ends the loading silently; what was read stays.
    table.LoadFromFile(path);
    // the file may open scopes of its own; they go with this element
    std::vector<const TTranslationScope*> opened;
    for (const TTranslationScope* s = &table.CurrentScope(); s; s = s->Enclosing())
    {
        opened.push_back(s);
        if (s == own)
            break;
    }
    // The walk ran from the innermost scope outwards; copying it in reverse stores the scopes in
    // the order they were opened.
    fScopes.assign(opened.rbegin(), opened.rend());
}

// --- datadefine ---------------------------------------------------------------------------

void TrptDataDefine::ReadAttributes(TReportScriptScanner& scanner)
{
    TXMLScriptElement::ReadAttributes(scanner);
    fField = scanner.GetAttribute("field");
    const std::string queryName = scanner.GetAttribute("query");
    // The query is looked up, not owned. Its rows were already fetched when its own tag was read.
    fQuery = scanner.References().Find<TrptQuery>(queryName);
    if (!fQuery)
        throw EXMLScriptError(Format("Abfrage für Parameter \"%s\" nicht definiert", {queryName}));
    if (fName.empty())
        throw EXMLScriptError("datadefine-Element ohne Variablennamen gefunden");
    Execute(scanner);
}

// Copies the text of the field as it is now, so a later change of the result's current row does
// not alter the variable. SetDataVariable marks it as a value, which ExpandSql will not treat as
// SQL.
void TrptDataDefine::Execute(TReportScriptScanner& scanner)
{
    TrptMemoryTable& result = fQuery->GetResultSet();
    const int field = result.FieldByName(fField);
    scanner.GetContext().SetDataVariable(fName, result.Text(field));
}

// --- registration -----------------------------------------------------------------------------

void RegisterDatabaseEntities()
{
    TrptScriptEntityFactories& f = TrptScriptEntityFactories::Instance();
    // The returned reference is not used; the call is there so that the data module exists from
    // registration on.
    TReportDataModule::Instance();
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptTableInstance>>("dbtable"));
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptParameter>>("dbparameter"));
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptCommand>>("dbcommand"));
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptQuery>>("dbquery"));
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptTranslationScriptElement>>("translation"));
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptDataDefine>>("datadefine"));
}

} // namespace sy
