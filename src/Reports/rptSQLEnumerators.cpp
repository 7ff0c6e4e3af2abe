/*
 * Runs SQL on external databases while a script is being read. The enumerator sends its query from
 * ReadAttributes, keeps the whole result in memory and derives one schema field per result column;
 * GetSchema and Enumerate later serve from that stored result without going back to the database.
 * The command element runs its statement once, also from ReadAttributes, and keeps only the text.
 */
#include "Reports/rptSQLEnumerators.h"

#include "ReportData/rptRecords.h"
#include "ReportData/rptScriptErrors.h"
#include "Reports/rptContext.h"
#include "Utils/utlFormat.h"

namespace sy
{

namespace
{

// The character content right after a start tag; empty for an empty tag or
// when a tag follows (which then stays for the scanner).
bool NextContent(TReportScriptScanner& scanner)
{
    // The next part is only peeked at, so a following tag is not consumed. CDATA is a part kind of
    // its own and does not count as content here.
    if (scanner.IsEmptyTag() || !scanner.NextPartIsContent())
        return false;
    scanner.NextPart();
    return true;
}

} // namespace

TrptSQLEnumeratorInstance::TrptSQLEnumeratorInstance() : fSchema(std::make_unique<TrptTableSchema>()) {}

TrptSQLEnumeratorInstance::~TrptSQLEnumeratorInstance() = default;

std::string TrptSQLEnumeratorInstance::SQLTypeOfField(int kind)
{
    switch (kind)
    {
    case efkString:
        // The length is the same for every string column; the column's own size goes to the field
        // separately in Open.
        return Format("varchar(%d)", {1000});
    case efkSmallInt:
    case efkInteger:
    case efkWord:
        return "int";
    case efkBoolean:
        return "bit";
    case efkFloat:
    case efkBCD:
        return Format("decimal(%d,%d)", {10, 16});
    case efkDate:
    case efkTime:
    case efkDateTime:
        return "datetime";
    case efkBlob:
        return "blob";
    default:
        throw EXMLScriptError(Format("Unbekannter Datentyp (%d)", {kind}));
    }
}

void TrptSQLEnumeratorInstance::ReadAttributes(TReportScriptScanner& scanner)
{
    TrptCustomEnumeratorInstance::ReadAttributes(scanner);
    fConnectionString = scanner.GetAttribute("connectionstring");
    // expanded as every SQL text is: a value from plan data never becomes SQL
    if (NextContent(scanner))
        fQuery = scanner.GetContext().ExpandSql(scanner.GetRawContent());
    // Tested after expansion, so a text that expands to nothing is refused too.
    if (fQuery.Sql.empty())
        throw EXMLScriptError(Format("Abfrage für sqlenumerator \"%s\" nicht definiert", {fName}));
    Open(scanner.GetContext());
}

void TrptSQLEnumeratorInstance::Open(TrptContext& context)
{
    fResult = OpenExternalDatabase(fConnectionString, context, false)->Query(fQuery);
    // Fields are added in column order, because Enumerate pairs field i with value i of a row.
    for (const TrptExternalColumn& column : fResult->Columns)
        fSchema->Fields().Add(
            std::make_unique<TrptField>(column.Name, SQLTypeOfField(column.Kind), column.Size, -1));
}

std::unique_ptr<TrptTableSchema> TrptSQLEnumeratorInstance::GetSchema()
{
    // The caller owns this new schema; fSchema stays here because Enumerate takes its fields from
    // it.
    auto schema = std::make_unique<TrptTableSchema>();
    schema->AddFields(*fSchema);
    return schema;
}

void TrptSQLEnumeratorInstance::Enumerate(const TrptRecordCallback& callback)
{
    if (!fResult)
        return;
    const TrptFieldList& fields = fSchema->Fields();
    for (const std::vector<TrptValue>& row : fResult->Rows)
    {
        auto record = std::make_unique<TrptTableRecord>();
        // The shorter side sets the limit: with 3 fields and a row of 2 values, the record gets 2.
        for (int i = 0; i < fields.Count() && i < static_cast<int>(row.size()); ++i)
            record->Fields().Add(&fields.Items(i), row[size_t(i)]);
        callback(std::move(record));
    }
}

void TrptSQLCommand::ReadAttributes(TReportScriptScanner& scanner)
{
    // Must come first: it sets fName, which the error below quotes.
    TXMLScriptElement::ReadAttributes(scanner);
    fConnectionString = scanner.GetAttribute("connectionstring");
    if (NextContent(scanner))
        fStatement = scanner.GetRawContent();
    if (fStatement.empty())
        throw EXMLScriptError(Format("Abfrage für sqlenumerator \"%s\" nicht definiert", {fName}));
    // fStatement keeps the raw text; variables are expanded only for the call, with the values
    // they have at this point of loading.
    TrptContext& context = scanner.GetContext();
    OpenExternalDatabase(fConnectionString, context, true)
        ->Execute(context.ExpandSql(fStatement), kExternalTimeOutSeconds);
}

void RegisterSQLEnumerators()
{
    TrptScriptEntityFactories& f = TrptScriptEntityFactories::Instance();
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptSQLEnumeratorInstance>>("sqlenumerator"));
    f.Register(std::make_unique<TrptSimpleEntityFactory<TrptSQLCommand>>("sqlcommand"));
}

} // namespace sy
