/*
 * Opens SQLite files for report scripts and runs SQL texts on them. A connection string is cut
 * down to a file name, resolved through the context and handed to an object that keeps one SQLite
 * connection until it is destroyed. Queries and commands take the same path: TStatement prepares,
 * checks and binds a statement, the clock is started, and Step is called until no row is left. The
 * deadline lives in the connection object, where the progress callback reads it, so the clock has
 * to be started before the first step. Refused connection strings raise EXMLScriptError, engine
 * errors and time-outs EReportDatabaseError.
 */
#include "Reports/rptExternalDatabases.h"

#include "ReportData/rptMemoryTables.h"
#include "ReportData/rptScriptErrors.h"
#include "Reports/rptContext.h"
#include "Reports/rptReportDatabase.h"
#include "Utils/utlDateTime.h"
#include "Utils/utlFormat.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace sy
{

namespace
{

// Changes only a to z, so the bytes of UTF-8 sequences stay as they are and the locale plays no
// part.
std::string ExternalDatabasesUpper(std::string s)
{
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

// Cuts spaces and tabs only, not line breaks. For a text of blanks alone b reaches e, and the
// result is empty.
std::string ExternalDatabasesTrim(const std::string& s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t'))
        --e;
    return s.substr(b, e - b);
}

// "YYYY-MM-DD[ hh:mm[:ss]]" (or with "T") as a date-time; false for any
// other text.
bool ParseIsoDateTime(const std::string& text, double& value)
{
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, se = 0;
    char sep = ' ';
    const int n = std::sscanf(text.c_str(), "%4d-%2d-%2d%c%2d:%2d:%2d", &y, &mo, &d, &sep, &h, &mi, &se);
    // The count tells the form: 3 is a date alone, 6 a time without seconds, 7 one with seconds.
    // "2024-05-01 12" gives 5 and is refused, as is an empty text, for which sscanf returns a
    // negative number.
    if (n != 3 && n < 6)
        return false;
    if (n >= 4 && sep != ' ' && sep != 'T')
        return false;
    if (y < 1 || y > 9999 || mo < 1 || mo > 12 || d < 1 || d > 31 || h < 0 || h > 23 || mi < 0 || mi > 59 ||
        se < 0 || se > 59)
        return false;
    // The range check lets day 31 pass for every month. An exception from the encoding is turned
    // into false here, so one odd date does not end the whole query.
    try
    {
        value = EncodeDate(y, mo, d) + EncodeTime(h, mi, se, 0);
    }
    catch (const Exception&)
    {
        return false;
    }
    return true;
}

// Callers rely on this not returning: the code after their checks takes the file name as accepted.
[[noreturn]] void Refuse(const std::string& connectionString)
{
    throw EXMLScriptError(Format(
        "Verbindungszeichenfolge \"%s\" wird nicht unterstützt: erlaubt ist nur \"Data Source=<Datei>\" "
        "mit einer vorhandenen Datei im Vorlagenordner",
        {connectionString}));
}

// The file of "Data Source=<file>" (a trailing ";" allowed); empty for any
// other string.
std::string DataSourceOf(const std::string& connectionString)
{
    std::string s = ExternalDatabasesTrim(connectionString);
    // Only one ";" is dropped: "Data Source=a.db;;" leaves "a.db;" as the file, which the check
    // for a further setting then refuses.
    if (!s.empty() && s.back() == ';')
        s.pop_back();
    // The split is at the first "=", so the file name may hold further ones. " data source = a.db;
    // " gives the key "DATA SOURCE" and the file "a.db".
    const size_t eq = s.find('=');
    if (eq == std::string::npos ||
        ExternalDatabasesUpper(ExternalDatabasesTrim(s.substr(0, eq))) != "DATA SOURCE")
        return {};
    const std::string file = ExternalDatabasesTrim(s.substr(eq + 1));
    // one setting only: a further one is not understood
    if (file.find(';') != std::string::npos)
        return {};
    return file;
}

// Whether the file begins as every SQLite database does. An empty file
// would be taken for an empty database and made one by the first write.
bool IsSQLiteDatabaseFile(const std::string& path)
{
    static const char kHeader[16] = {'S', 'Q', 'L', 'i', 't', 'e', ' ', 'f',
                                     'o', 'r', 'm', 'a', 't', ' ', '3', '\0'};
    char head[sizeof kHeader] = {};
    std::ifstream file(path, std::ios::binary);
    // Reading fewer than 16 bytes sets the stream's fail state, so a short, empty or unreadable
    // file gives false before the comparison. The closing zero byte is part of the header.
    return file.read(head, sizeof head) && std::equal(head, head + sizeof head, kHeader);
}

// Owns the connection. The sandbox is given this object's address for the progress callback, so
// the object must stay where it is; hence no copying.
class TSQLiteDatabase final : public IrptExternalDatabase
{
public:
    TSQLiteDatabase(const std::string& path, bool writable)
    {
        // the engine's own words for a file that is no database
        if (!IsSQLiteDatabaseFile(path))
            throw EReportDatabaseError("file is not a database");
        // no URI names, no creating: only the file as it is
        const int flags = (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX;
        // SQLITE_OPEN_NOMUTEX leaves out the connection's own lock, so one object must not be used
        // by two threads at the same time.
        const int rc = sqlite3_open_v2(path.c_str(), &fDb, flags, nullptr);
        if (rc != SQLITE_OK)
        {
            // A failed open usually still leaves a handle, which has to be closed here because the
            // destructor does not run when the constructor throws. The message is copied first,
            // since its text belongs to the handle.
            const std::string message = fDb ? sqlite3_errmsg(fDb) : "out of memory";
            sqlite3_close(fDb);
            fDb = nullptr;
            throw EReportDatabaseError(message);
        }
        ApplyScriptSandbox(fDb, &Progress, this);
    }
    ~TSQLiteDatabase() override { sqlite3_close_v2(fDb); }
    TSQLiteDatabase(const TSQLiteDatabase&) = delete;
    TSQLiteDatabase& operator=(const TSQLiteDatabase&) = delete;

    // Copies the whole result, so it stays usable after the statement is finalized. A column's
    // kind is settled in up to three steps: the declared type, else the first row's value, else
    // text.
    std::unique_ptr<TrptExternalResult> Query(const TrptSqlText& sql) override
    {
        TStatement statement(*this, sql.Sql.c_str(), nullptr, sql.Values);
        auto result = std::make_unique<TrptExternalResult>();
        const int columns = sqlite3_column_count(statement.Handle);
        for (int i = 0; i < columns; ++i)
        {
            TrptExternalColumn c;
            const char* name = sqlite3_column_name(statement.Handle, i);
            c.Name = name ? name : "";
            const char* declared = sqlite3_column_decltype(statement.Handle, i);
            // SQLite gives no declared type for an expression such as count(*), so its kind stays
            // open until the first row.
            c.Kind = declared ? ExternalKindOfDeclaredType(declared) : efkUnknown;
            result->Columns.push_back(c);
        }
        StartClock(kExternalTimeOutSeconds);
        size_t bytes = 0;
        while (Step(statement))
        {
            // Tested when a further row has arrived but before it is read: exactly MaxRows rows
            // are accepted, and the next one raises the error.
            if (result->Rows.size() >= TrptMemoryTable::MaxRows() || bytes > TrptMemoryTable::MaxBytes())
                throw EReportDatabaseError(Format(
                    "Das Ergebnis der Abfrage übersteigt %d Zeilen oder %d MB",
                    {int64_t(TrptMemoryTable::MaxRows()), int64_t(TrptMemoryTable::MaxBytes() >> 20)}));
            std::vector<TrptValue> row;
            for (int i = 0; i < columns; ++i)
            {
                row.push_back(Value(statement.Handle, i));
                if (const auto* s = std::get_if<std::string>(&row.back()))
                    bytes += s->size();
                // Each value counts with its fixed size too, so rows of numbers or NULLs also use
                // up the byte limit.
                bytes += sizeof(TrptValue);
                // a column without declared type takes the kind of its first value
                if (result->Columns[size_t(i)].Kind == efkUnknown && result->Rows.empty())
                    result->Columns[size_t(i)].Kind = KindOfValue(statement.Handle, i);
            }
            result->Rows.push_back(std::move(row));
        }
        // dates stored as ISO texts become date-times
        for (size_t c = 0; c < result->Columns.size(); ++c)
            if (result->Columns[c].Kind == efkDateTime)
                for (std::vector<TrptValue>& row : result->Rows)
                    if (const auto* text = std::get_if<std::string>(&row[c]))
                    {
                        double d = 0;
                        // A text that does not parse stays a string, although its column keeps the
                        // date-time kind; readers must expect both.
                        if (ParseIsoDateTime(*text, d))
                            row[c] = TrptDateTime{d};
                    }
        // Only the first row was looked at, so an undeclared column that starts with NULL becomes
        // text here even when later rows hold numbers. The size follows from the final kind and is
        // therefore set last.
        for (TrptExternalColumn& c : result->Columns)
        {
            // nothing tells the kind (no declared type, no row or NULL): text
            if (c.Kind == efkUnknown)
                c.Kind = efkString;
            c.Size = SizeOfKind(c.Kind);
        }
        return result;
    }

    void Execute(const TrptSqlText& sql, int timeOutSeconds) override
    {
        // a text of several statements runs them one after the other
        const char* rest = sql.Sql.c_str();
        // Each prepare moves rest behind the statement it took: for "DELETE FROM a; DELETE FROM b"
        // the second pass starts at " DELETE FROM b". No transaction is opened here, so an error
        // in a later statement does not undo the earlier ones.
        while (rest && *rest)
        {
            TStatement statement(*this, rest, &rest, sql.Values);
            // A remainder of blanks or comments prepares without error but gives no handle; that
            // is the normal end.
            if (!statement.Handle)
                break;
            // Started anew for each statement, so the time-out does not cover the text as a whole.
            StartClock(timeOutSeconds);
            while (Step(statement))
            {
            }
        }
    }

private:
    // The first statement of the text; without tail the text must hold no
    // further one.
    struct TStatement
    {
        // Either leaves a bound statement or throws. With a tail, a null handle is also a valid
        // outcome and the caller has to test for it.
        TStatement(TSQLiteDatabase& db, const char* sql, const char** tail,
                   const std::vector<TrptValue>& values)
        {
            const char* end = nullptr;
            if (sqlite3_prepare_v2(db.fDb, sql, -1, &Handle, &end) != SQLITE_OK)
            {
                const std::string message = sqlite3_errmsg(db.fDb);
                sqlite3_finalize(Handle);
                throw EReportDatabaseError(message);
            }
            if (tail)
                *tail = end;
            else if (!Handle)
                throw EReportDatabaseError("Leere SQL-Anweisung");
            if (!Handle)
                return;
            // The reasons are gathered so that the handle is released in one place: the destructor
            // does not run for a constructor that throws.
            std::string refused;
            if (IsVacuumStatement(sqlite3_sql(Handle)))
                refused = "VACUUM ist in Berichtsskripten nicht erlaubt";
            else if (!tail && end && HasFurtherStatement(db.fDb, end, -1))
                refused = kOneStatementOnly;
            else if (!BindSqlTextValues(Handle, values))
                refused = sqlite3_errmsg(db.fDb);
            if (!refused.empty())
            {
                sqlite3_finalize(Handle);
                Handle = nullptr;
                throw EReportDatabaseError(refused);
            }
        }
        ~TStatement() { sqlite3_finalize(Handle); }
        TStatement(const TStatement&) = delete;
        TStatement& operator=(const TStatement&) = delete;
        sqlite3_stmt* Handle = nullptr;
    };

    // A steady clock, so setting the system time neither shortens nor extends a time-out.
    static long long NowMs()
    {
        return std::chrono::duration_cast<std::chrono::milliseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
    void StartClock(int seconds)
    {
        fTimeOutSeconds = seconds;
        // Widened before multiplying, so a large number of seconds does not overflow an int. 300
        // seconds put the deadline 300000 ms ahead.
        fDeadline = NowMs() + static_cast<long long>(seconds) * 1000;
    }
    // SQLite calls this while a statement works; a result other than 0 aborts it with
    // SQLITE_INTERRUPT, which Step reports as a time-out.
    static int Progress(void* data)
    {
        return NowMs() > static_cast<TSQLiteDatabase*>(data)->fDeadline ? 1 : 0;
    }
    // True means a row is ready to be read, false that the statement is finished. Any other code,
    // a locked database included, throws.
    bool Step(TStatement& statement)
    {
        const int rc = sqlite3_step(statement.Handle);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        if (rc == SQLITE_INTERRUPT)
            throw EReportDatabaseError(Format("Zeitüberschreitung der Abfrage nach %d s", {fTimeOutSeconds}));
        throw EReportDatabaseError(sqlite3_errmsg(fDb));
    }
    // Goes by the type stored in this row, not the declared one, because SQLite lets the rows of a
    // column differ. Blobs and texts both become strings, taken by length so that zero bytes
    // inside survive.
    static TrptValue Value(sqlite3_stmt* s, int i)
    {
        switch (sqlite3_column_type(s, i))
        {
        case SQLITE_INTEGER:
            return int64_t(sqlite3_column_int64(s, i));
        case SQLITE_FLOAT:
            return sqlite3_column_double(s, i);
        case SQLITE_NULL:
            return TrptNull{};
        case SQLITE_BLOB:
        {
            const auto* data = static_cast<const char*>(sqlite3_column_blob(s, i));
            const int n = sqlite3_column_bytes(s, i);
            return data ? std::string(data, static_cast<size_t>(n)) : std::string();
        }
        default:
        {
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(s, i));
            const int n = sqlite3_column_bytes(s, i);
            return text ? std::string(text, static_cast<size_t>(n)) : std::string();
        }
        }
    }
    static int KindOfValue(sqlite3_stmt* s, int i)
    {
        switch (sqlite3_column_type(s, i))
        {
        case SQLITE_INTEGER:
            return efkInteger;
        case SQLITE_FLOAT:
            return efkFloat;
        case SQLITE_BLOB:
            return efkBlob;
        case SQLITE_TEXT:
            return efkString;
        default:
            return efkUnknown;
        }
    }
    // Fixed numbers per kind, not measured from the rows: a string column reports 1000 whatever
    // its texts hold.
    static int SizeOfKind(int kind)
    {
        switch (kind)
        {
        case efkString:
            return 1000;
        case efkInteger:
            return 4;
        case efkBoolean:
            return 2;
        case efkFloat:
        case efkDateTime:
            return 8;
        default:
            return 0;
        }
    }

    sqlite3* fDb = nullptr;
    // In milliseconds of the steady clock, comparable only with NowMs.
    long long fDeadline = 0;
    int fTimeOutSeconds = kExternalTimeOutSeconds;
};

} // namespace

// The first match wins, so the order matters: "POINT" holds "INT" and counts as an integer.
// "TIMESTAMP" becomes a date-time, while "DECIMAL(10,2)" matches nothing and leaves the kind to
// the first value.
int ExternalKindOfDeclaredType(const std::string& declared)
{
    const std::string t = ExternalDatabasesUpper(declared);
    const auto has = [&t](const char* part) { return t.find(part) != std::string::npos; };
    if (has("INT"))
        return efkInteger;
    if (has("REAL") || has("FLOA") || has("DOUB"))
        return efkFloat;
    if (has("CHAR") || has("CLOB") || has("TEXT"))
        return efkString;
    if (has("BOOL"))
        return efkBoolean;
    if (has("DATE") || has("TIME"))
        return efkDateTime;
    if (has("BLOB"))
        return efkBlob;
    return efkUnknown;
}

std::unique_ptr<IrptExternalDatabase> OpenExternalDatabase(const std::string& connectionString,
                                                           const TrptContext& context, bool writable)
{
    const std::string file = DataSourceOf(connectionString);
    // URI names are refused in any letter case, before the name is resolved as a path.
    if (file.empty() || ExternalDatabasesUpper(file.substr(0, 5)) == "FILE:" || file == ":memory:")
        Refuse(connectionString);
    std::string path;
    std::error_code ec;
    // With an error code is_regular_file does not throw; a missing file or a folder simply gives
    // false and is refused.
    if (!context.ResolveTemplateFile(file, path) || !std::filesystem::is_regular_file(path, ec))
        Refuse(connectionString);
    return std::make_unique<TSQLiteDatabase>(path, writable);
}

} // namespace sy
