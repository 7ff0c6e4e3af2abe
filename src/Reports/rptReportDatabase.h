#pragma once
// The report database: one SQLite database in memory for the whole run of
// the program, filled and queried by report scripts. Scripts are outside
// data, so their SQL runs sandboxed: no attaching or writing of files, no
// extensions, pragmas only from a short list, a time-out per statement.

#include "ReportData/rptValues.h"
#include "Reports/rptSqlTexts.h"
#include "Utils/utlAssert.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sy
{

// An error of the database engine; the message is the engine's.
class EReportDatabaseError : public Exception
{
public:
    using Exception::Exception;
};

class TReportDataModule;

// One prepared statement. A text of more than one statement is refused:
// nothing of a text may be left out unseen.
class TrptQueryObject
{
public:
    TrptQueryObject(TReportDataModule& module, const std::string& sql);
    // With the text's values bound to their parameters.
    TrptQueryObject(TReportDataModule& module, const TrptSqlText& sql);
    TrptQueryObject(TReportDataModule& module, const std::string& sql, const std::vector<TrptValue>& values);
    ~TrptQueryObject();
    TrptQueryObject(const TrptQueryObject&) = delete;
    TrptQueryObject& operator=(const TrptQueryObject&) = delete;

    // Values by position, from 1.
    void Bind(int index, const TrptValue& value);
    // A text bound without a copy must stay unchanged until the statement
    // is reset.
    void BindText(int index, std::string_view text, bool copy = true);
    void BindInt64(int index, int64_t value);
    void BindDouble(int index, double value);
    void BindNull(int index);
    // The next row; false when there is none. Statements without rows run
    // to their end with the first call.
    bool Step();
    void Reset();
    int ColumnCount() const;
    std::string ColumnName(int index) const;
    TrptValue Column(int index) const;

private:
    void Check(int rc) const;

    TReportDataModule& fModule;
    sqlite3_stmt* fStatement = nullptr;
};

class TReportDataModule
{
public:
    static TReportDataModule& Instance();
    static bool Exists() noexcept;
    static void Release();

    TReportDataModule();
    ~TReportDataModule();
    TReportDataModule(const TReportDataModule&) = delete;
    TReportDataModule& operator=(const TReportDataModule&) = delete;

    // A new statement; the caller owns it.
    std::unique_ptr<TrptQueryObject> CreateQuery(const std::string& sql);
    std::unique_ptr<TrptQueryObject> CreateQuery(const TrptSqlText& sql);
    // Runs the statements of the text one after the other, none of which
    // yields rows (or whose rows are of no use).
    void ExecSQL(const std::string& sql);
    void ExecSQL(const TrptSqlText& sql);
    // Every statement gets this much time (milliseconds, 300000 by default).
    void SetTimeOut(int milliseconds) noexcept { fTimeOut = milliseconds; }
    int GetTimeOut() const noexcept { return fTimeOut; }
    sqlite3* Handle() const noexcept { return fDb; }

    // Used by the statements: the deadline of the statement that runs.
    void StartClock();
    bool TimedOut() const;

private:
    sqlite3* fDb = nullptr;
    int fTimeOut = 300000;
    long long fDeadline = 0;
};

// The sandbox of script SQL on a connection: defensive mode, no extensions,
// no attached databases, bounded lengths, only pragmas that read the schema;
// the progress handler (may be nullptr) is asked now and then and
// interrupts the statement by answering non-zero.
void ApplyScriptSandbox(sqlite3* db, int (*progress)(void*), void* data);
// Whether the statement is a VACUUM (which can write a file: refused).
bool IsVacuumStatement(const char* sql);
// Binds the text's values to the statement's parameters named for them.
// False with the engine's message when a value cannot be bound.
bool BindSqlTextValues(sqlite3_stmt* statement, const std::vector<TrptValue>& values);
// Whether anything but blanks and comments follows the first statement of
// a text (the rest from tail on, bytes long; up to its NUL when negative).
bool HasFurtherStatement(sqlite3* db, const char* tail, int bytes);
// The message a query of more than one statement is refused with.
extern const char* const kOneStatementOnly;

// An identifier for SQL texts: in double quotes, inner quotes doubled.
std::string QuoteIdentifier(const std::string& name);

} // namespace sy
