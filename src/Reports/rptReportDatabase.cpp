/*
 * Runs SQL text on one SQLite connection in memory that is created at first use. The constructor
 * of the data module opens the connection and applies the limits; each query object prepares one
 * statement, refuses what is not allowed and binds the values. Step renews a deadline kept in the
 * module, and the engine's progress callback compares the clock with it. ExecSQL splits a longer
 * text and sends each part through a query object, so the same checks hold there. Failures of the
 * engine surface as EReportDatabaseError.
 */
#include "Reports/rptReportDatabase.h"

#include "Utils/utlFormat.h"

#include <sqlite3.h>

#include <chrono>
#include <cstring>
#include <limits>

namespace sy
{

namespace
{

std::unique_ptr<TReportDataModule>& ReportDatabaseSlot()
{
    static std::unique_ptr<TReportDataModule> instance;
    return instance;
}
bool gReportDatabaseReleasing = false;

long long NowMs()
{
    // The steady clock does not jump when the system time is changed, so deadlines hold.
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

char ReportDatabaseUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameText(const char* a, const char* b)
{
    for (; *a && *b; ++a, ++b)
        if (ReportDatabaseUpper(*a) != ReportDatabaseUpper(*b))
            return false;
    // Equal only if both texts end together: "table_info" does not match "table_info2".
    return *a == *b;
}

// Pragmas that only read the schema; everything else could change how the
// engine behaves for every later script.
const char* const kAllowedPragmas[] = {"table_info", "table_xinfo", "table_list", "index_list", "index_info"};

int Authorize(void*, int action, const char* arg1, const char*, const char*, const char*)
{
    switch (action)
    {
    case SQLITE_ATTACH:
    case SQLITE_DETACH:
        return SQLITE_DENY;
    case SQLITE_PRAGMA:
        for (const char* p : kAllowedPragmas)
            if (arg1 && SameText(arg1, p))
                return SQLITE_OK;
        return SQLITE_DENY;
    default:
        return SQLITE_OK;
    }
}

int Progress(void* data)
{
    // Non-zero makes sqlite3_step return SQLITE_INTERRUPT, which Step turns into the time-out
    // message.
    return static_cast<TReportDataModule*>(data)->TimedOut() ? 1 : 0;
}

// VACUUM has no authorizer action; "VACUUM INTO" writes a file. A database
// in memory has nothing to gain from it, so the statement is refused.
bool IsVacuum(const char* sql)
{
    const char* p = sql;
    for (;;)
    {
        while (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == '\f' || *p == '\v')
            ++p;
        if (p[0] == '-' && p[1] == '-')
        {
            while (*p && *p != '\n')
                ++p;
            continue;
        }
        if (p[0] == '/' && p[1] == '*')
        {
            const char* e = std::strstr(p + 2, "*/");
            if (!e)
                return false;
            p = e + 2;
            continue;
        }
        break;
    }
    static const char kVacuum[] = "VACUUM";
    // A text that ends early differs at its NUL, so the loop does not read past the end.
    for (size_t i = 0; i < sizeof(kVacuum) - 1; ++i)
        if (ReportDatabaseUpper(p[i]) != kVacuum[i])
            return false;
    // The keyword must end here: "VACUUM;" and "VACUUM INTO" match, "VACUUM2" does not.
    const char c = p[sizeof(kVacuum) - 1];
    return !((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_');
}

} // namespace

void ApplyScriptSandbox(sqlite3* db, int (*progress)(void*), void* data)
{
    sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    // Limits in bytes: 16 MiB for a text, blob or row, and 4 MiB for the SQL text of a statement.
    sqlite3_limit(db, SQLITE_LIMIT_LENGTH, 16 << 20);
    sqlite3_limit(db, SQLITE_LIMIT_SQL_LENGTH, 4 << 20);
    sqlite3_set_authorizer(db, &Authorize, nullptr);
    // Asked about every 1000 instructions of the engine's virtual machine. The data pointer must
    // stay valid as long as statements run on the connection.
    if (progress)
        sqlite3_progress_handler(db, 1000, progress, data);
}

bool IsVacuumStatement(const char* sql)
{
    return sql && IsVacuum(sql);
}

const char* const kOneStatementOnly = "Eine Abfrage darf nur eine SQL-Anweisung enthalten";

bool BindSqlTextValues(sqlite3_stmt* statement, const std::vector<TrptValue>& values)
{
    const int count = sqlite3_bind_parameter_count(statement);
    for (int i = 1; i <= count; ++i)
    {
        size_t index = 0;
        // A parameter that stands for none of the given values is left unbound, which the engine
        // reads as NULL.
        if (!SqlValueIndex(sqlite3_bind_parameter_name(statement, i), index) || index >= values.size())
            continue;
        const TrptValue& v = values[index];
        int rc = SQLITE_OK;
        if (const auto* s = std::get_if<std::string>(&v))
            rc = s->size() > size_t(std::numeric_limits<int>::max())
                     ? SQLITE_TOOBIG
                     : sqlite3_bind_text(statement, i, s->data(), static_cast<int>(s->size()),
                                         SQLITE_TRANSIENT);
        else if (const auto* n = std::get_if<int64_t>(&v))
            rc = sqlite3_bind_int64(statement, i, *n);
        else if (const auto* d = std::get_if<double>(&v))
            rc = sqlite3_bind_double(statement, i, *d);
        else
            rc = sqlite3_bind_null(statement, i);
        if (rc != SQLITE_OK)
            return false;
    }
    return true;
}

bool HasFurtherStatement(sqlite3* db, const char* tail, int bytes)
{
    // The count includes the closing NUL, like the count the query constructor passes.
    if (bytes < 0)
        bytes = static_cast<int>(std::strlen(tail)) + 1;
    while (bytes > 0 && *tail)
    {
        sqlite3_stmt* next = nullptr;
        const char* rest = nullptr;
        // Preparing is the test: blanks and comments give SQLITE_OK and no statement. After
        // "SELECT 1;" a rest of " -- done" is therefore no further statement, while " SELEC" fails
        // to prepare and counts as one.
        const int rc = sqlite3_prepare_v2(db, tail, bytes, &next, &rest);
        sqlite3_finalize(next);
        // a further statement, also one that does not prepare on its own
        if (rc != SQLITE_OK || next)
            return true;
        // Without progress the loop would not end.
        if (!rest || rest == tail)
            return false;
        bytes -= static_cast<int>(rest - tail);
        tail = rest;
    }
    return false;
}

std::string QuoteIdentifier(const std::string& name)
{
    std::string out = "\"";
    for (char c : name)
    {
        // The name a"b becomes "a""b".
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

// --- statements ---------------------------------------------------------------------

TrptQueryObject::TrptQueryObject(TReportDataModule& module, const std::string& sql)
    : TrptQueryObject(module, sql, {})
{
}

TrptQueryObject::TrptQueryObject(TReportDataModule& module, const TrptSqlText& sql)
    : TrptQueryObject(module, sql.Sql, sql.Values)
{
}

TrptQueryObject::TrptQueryObject(TReportDataModule& module, const std::string& sql,
                                 const std::vector<TrptValue>& values)
    : fModule(module)
{
    const char* tail = nullptr;
    const int bytes = static_cast<int>(sql.size()) + 1;
    const int rc = sqlite3_prepare_v2(module.Handle(), sql.c_str(), bytes, &fStatement, &tail);
    if (rc != SQLITE_OK)
    {
        // The engine owns the message and may overwrite it at the next call, so it is copied
        // before the statement is finalized.
        const std::string message = sqlite3_errmsg(module.Handle());
        sqlite3_finalize(fStatement);
        fStatement = nullptr;
        throw EReportDatabaseError(message);
    }
    // A text of blanks and comments prepares without an error but yields no statement.
    if (!fStatement)
        throw EReportDatabaseError("Leere SQL-Anweisung");
    const char* refused = nullptr;
    if (IsVacuum(sqlite3_sql(fStatement)))
        refused = "VACUUM ist in der Berichtsdatenbank nicht erlaubt";
    else if (tail && HasFurtherStatement(module.Handle(), tail, static_cast<int>(sql.c_str() + bytes - tail)))
        refused = kOneStatementOnly;
    else if (!BindSqlTextValues(fStatement, values))
        refused = sqlite3_errmsg(module.Handle());
    if (refused)
    {
        const std::string message = refused;
        // The destructor does not run when the constructor throws, so the statement is released
        // here.
        sqlite3_finalize(fStatement);
        fStatement = nullptr;
        throw EReportDatabaseError(message);
    }
}

TrptQueryObject::~TrptQueryObject()
{
    sqlite3_finalize(fStatement);
}

void TrptQueryObject::Bind(int index, const TrptValue& value)
{
    // Booleans are stored as 0 or 1 and date values as their floating-point number, so Column
    // later returns an integer or a double for them, not the original kind.
    if (const auto* s = std::get_if<std::string>(&value))
        BindText(index, *s);
    else if (const auto* i = std::get_if<int64_t>(&value))
        BindInt64(index, *i);
    else if (const auto* d = std::get_if<double>(&value))
        BindDouble(index, *d);
    else if (const auto* b = std::get_if<bool>(&value))
        BindInt64(index, *b ? 1 : 0);
    else if (const auto* t = std::get_if<TrptDateTime>(&value))
        BindDouble(index, t->Value);
    else
        BindNull(index);
}

void TrptQueryObject::BindText(int index, std::string_view text, bool copy)
{
    // longer texts are refused by the engine's length limit below
    const int n = text.size() > size_t(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                                        : static_cast<int>(text.size());
    Check(sqlite3_bind_text(fStatement, index, text.data(), n, copy ? SQLITE_TRANSIENT : SQLITE_STATIC));
}

void TrptQueryObject::BindInt64(int index, int64_t value)
{
    Check(sqlite3_bind_int64(fStatement, index, value));
}

void TrptQueryObject::BindDouble(int index, double value)
{
    Check(sqlite3_bind_double(fStatement, index, value));
}

void TrptQueryObject::BindNull(int index)
{
    Check(sqlite3_bind_null(fStatement, index));
}

void TrptQueryObject::Check(int rc) const
{
    if (rc != SQLITE_OK)
        throw EReportDatabaseError(sqlite3_errmsg(fModule.Handle()));
}

bool TrptQueryObject::Step()
{
    // The deadline is renewed at each call, so the time limit covers the work up to the next row,
    // not the reading of all rows.
    fModule.StartClock();
    const int rc = sqlite3_step(fStatement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    std::string message = sqlite3_errmsg(fModule.Handle());
    if (rc == SQLITE_INTERRUPT)
        message = Format("Zeitüberschreitung der Abfrage nach %d ms", {fModule.GetTimeOut()});
    // The message is taken before this reset, which makes the statement ready to run again.
    sqlite3_reset(fStatement);
    throw EReportDatabaseError(message);
}

void TrptQueryObject::Reset()
{
    // Resetting alone keeps the bound values; clearing them too makes a parameter that is not
    // bound again NULL in the next run.
    sqlite3_reset(fStatement);
    sqlite3_clear_bindings(fStatement);
}

int TrptQueryObject::ColumnCount() const
{
    return sqlite3_column_count(fStatement);
}

std::string TrptQueryObject::ColumnName(int index) const
{
    const char* n = sqlite3_column_name(fStatement, index);
    return n ? n : "";
}

TrptValue TrptQueryObject::Column(int index) const
{
    // Columns count from 0, unlike bound parameters. Blobs take the default branch and come back
    // as a string of their bytes.
    switch (sqlite3_column_type(fStatement, index))
    {
    case SQLITE_INTEGER:
        return int64_t(sqlite3_column_int64(fStatement, index));
    case SQLITE_FLOAT:
        return sqlite3_column_double(fStatement, index);
    case SQLITE_NULL:
        return TrptNull{};
    default:
    {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(fStatement, index));
        // Asked after sqlite3_column_text, which may convert the value, so that the length fits
        // the converted text. Using the length keeps NUL characters inside it.
        const int n = sqlite3_column_bytes(fStatement, index);
        return text ? std::string(text, static_cast<size_t>(n)) : std::string();
    }
    }
}

// --- the data module ------------------------------------------------------------------

TReportDataModule& TReportDataModule::Instance()
{
    // If the constructor throws, the slot stays empty and the next call tries again.
    if (!ReportDatabaseSlot())
        ReportDatabaseSlot() = std::make_unique<TReportDataModule>();
    return *ReportDatabaseSlot();
}

bool TReportDataModule::Exists() noexcept
{
    return ReportDatabaseSlot() != nullptr;
}

void TReportDataModule::Release()
{
    gReportDatabaseReleasing = true;
    // Errors while the engine shuts down are of no interest at program end.
    try
    {
        ReportDatabaseSlot().reset();
    }
    catch (...)
    {
    }
    gReportDatabaseReleasing = false;
}

TReportDataModule::TReportDataModule()
{
    const int rc = sqlite3_open_v2(":memory:", &fDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_MEMORY,
                                   nullptr);
    if (rc != SQLITE_OK)
    {
        // A failed open usually still yields a handle, which carries the message and must be
        // closed; without memory for one it is null.
        const std::string message = fDb ? sqlite3_errmsg(fDb) : "out of memory";
        sqlite3_close(fDb);
        fDb = nullptr;
        throw EReportDatabaseError(message);
    }
    ApplyScriptSandbox(fDb, &Progress, this);
}

TReportDataModule::~TReportDataModule()
{
    // As long as the slot holds this object, only Release may destroy it.
    SY_ASSERT_NOTHROW(this != ReportDatabaseSlot().get() || gReportDatabaseReleasing,
                      "TReportDataModule is singleton");
    // This form of closing accepts statements not yet finalized: the connection goes when the last
    // of them does.
    sqlite3_close_v2(fDb);
}

std::unique_ptr<TrptQueryObject> TReportDataModule::CreateQuery(const std::string& sql)
{
    return std::make_unique<TrptQueryObject>(*this, sql);
}

std::unique_ptr<TrptQueryObject> TReportDataModule::CreateQuery(const TrptSqlText& sql)
{
    return std::make_unique<TrptQueryObject>(*this, sql);
}

void TReportDataModule::ExecSQL(const std::string& sql)
{
    ExecSQL(TrptSqlText{sql, {}});
}

void TReportDataModule::ExecSQL(const TrptSqlText& text)
{
    // One statement after the other, as the text holds them.
    const std::string& sql = text.Sql;
    const char* p = sql.c_str();
    // Each statement runs before the next one is prepared, so "CREATE TABLE t(a); INSERT INTO t
    // VALUES(1)" works although the second needs the first. Nothing is rolled back here when a
    // later statement fails.
    while (*p)
    {
        const char* tail = nullptr;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(fDb, p, -1, &stmt, &tail) != SQLITE_OK)
        {
            const std::string message = sqlite3_errmsg(fDb);
            sqlite3_finalize(stmt);
            throw EReportDatabaseError(message);
        }
        // Blanks, comments or a lone semicolon give no statement; reading goes on behind them.
        if (!stmt)
        {
            if (!tail || tail == p)
                break;
            p = tail;
            continue;
        }
        // The text belongs to the statement, so it is copied before finalizing. This first
        // preparation only finds where the statement ends; the query object prepares it again with
        // its checks and values.
        const std::string one = sqlite3_sql(stmt);
        sqlite3_finalize(stmt);
        TrptQueryObject q(*this, one, text.Values);
        // Rows are dropped, but stepping to the end is what completes the statement.
        while (q.Step())
        {
        }
        if (!tail || tail == p)
            break;
        p = tail;
    }
}

void TReportDataModule::StartClock()
{
    // With the default of 300000 ms, a start at 1000 gives the deadline 301000, and TimedOut
    // answers true from 301001 on.
    fDeadline = NowMs() + fTimeOut;
}

bool TReportDataModule::TimedOut() const
{
    return NowMs() > fDeadline;
}

} // namespace sy
