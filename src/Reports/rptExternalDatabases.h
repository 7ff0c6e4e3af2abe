#pragma once
// External databases of report scripts ("sqlenumerator", "sqlcommand"): a
// query gives its columns (name, kind, size) and rows, a statement runs
// with a time-out. Behind the interface are SQLite files named by the
// connection string "Data Source=<file>": a file below the template folder
// that exists, opened read-only for queries, never by URI, with the
// sandbox of the report database. Any other connection string is refused.

#include "ReportData/rptValues.h"
#include "Reports/rptSqlTexts.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class TrptContext;

// The column kinds of the data-access layer, by their numbers.
enum TrptExternalFieldKind
{
    efkUnknown = 0,
    efkString = 1,
    efkSmallInt = 2,
    efkInteger = 3,
    efkWord = 4,
    efkBoolean = 5,
    efkFloat = 6,
    efkCurrency = 7,
    efkBCD = 8,
    efkDate = 9,
    efkTime = 10,
    efkDateTime = 11,
    efkBytes = 12,
    efkVarBytes = 13,
    efkAutoInc = 14,
    efkBlob = 15,
    efkMemo = 16
};

struct TrptExternalColumn
{
    std::string Name;
    int Kind = efkUnknown;
    int Size = 0; // bytes of a value
};

// A query's result, read whole when the query runs.
struct TrptExternalResult
{
    std::vector<TrptExternalColumn> Columns;
    std::vector<std::vector<TrptValue>> Rows;
};

class IrptExternalDatabase
{
public:
    virtual ~IrptExternalDatabase() = default;
    // One statement with its values bound; a text of more statements is
    // refused.
    virtual std::unique_ptr<TrptExternalResult> Query(const TrptSqlText& sql) = 0;
    // Runs the statements one after the other (their rows are not read),
    // each for at most that long.
    virtual void Execute(const TrptSqlText& sql, int timeOutSeconds) = 0;
};

// Seconds a statement of an external database may take.
inline constexpr int kExternalTimeOutSeconds = 300;

// The database the connection string names, read-only unless writable; a
// string that names no allowed file raises EXMLScriptError, a file that is
// no SQLite database (an empty one included) EReportDatabaseError: nothing
// is ever made a database.
std::unique_ptr<IrptExternalDatabase> OpenExternalDatabase(const std::string& connectionString,
                                                           const TrptContext& context, bool writable);

// The kind of a column from its declared SQL type (INT integer, REAL, FLOA
// or DOUB float, CHAR, CLOB or TEXT string, BOOL Boolean, DATE or TIME
// date-time, BLOB blob); efkUnknown when the type says none of these.
int ExternalKindOfDeclaredType(const std::string& declared);

} // namespace sy
