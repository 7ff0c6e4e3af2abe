/*
 * Checks how report scripts work with an external SQLite file: rows read through an enumerator,
 * commands that change the file, and the connections, statements and files that are refused. The
 * fixture makes a folder with ext.db for each test and gives it to the script's context as the
 * template folder, below which the connection strings are resolved. A test loads a script body and
 * reads the results through the script's reference list. What happened to the file itself is read
 * with plain SQLite calls, independent of the classes under test.
 */
#include "rptTestSupport.h"

#include "ReportData/rptMemoryTables.h"
#include "Reports/rptContext.h"
#include "Reports/rptDatabase.h"
#include "Reports/rptExternalDatabases.h"
#include "Reports/rptReportDatabase.h"
#include "Reports/rptSQLEnumerators.h"

#include <sqlite3.h>

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace sy
{
namespace
{

namespace fs = std::filesystem;
using test::Script;

// A template folder with the SQLite file "ext.db" of the statements given.
class SQLEnumerators : public test::ReportTest
{
protected:
    void SetUp() override
    {
        test::ReportTest::SetUp();
        // The test's name is part of the folder's, so tests of this fixture do not share an ext.db
        // even when they run side by side.
        fFolder = fs::temp_directory_path() /
                  ("sy-rptsql-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Creates fFolder along with "sub", which later serves both as a place for a second
        // database and as a directory wrongly named as a data source.
        fs::create_directories(fFolder / "sub");
        // The columns cover the declared types, and "free" has none at all. The second row brings
        // NULLs and a name with a semicolon, which must not be taken for the end of a statement.
        Exec("CREATE TABLE w (n INTEGER, name TEXT, len REAL, ok BOOLEAN, at DATETIME, data BLOB, free);"
             "INSERT INTO w VALUES (1, 'W1', 2.5, 1, '2026-12-13 10:00:00', x'00FF', 7);"
             "INSERT INTO w VALUES (2, 'W;2', 0.5, 0, NULL, NULL, 8);");
        fScript = std::make_unique<TrptContextBasedScript>();
        fScript->GetContext().SetTemplateFolder(fFolder.string());
    }
    void TearDown() override
    {
        // The script is destroyed while the data module still exists, and the files go last.
        // remove_all reports through the error code, so a folder that cannot be removed does not
        // throw out of TearDown.
        fScript.reset();
        TReportDataModule::Release();
        std::error_code ec;
        fs::remove_all(fFolder, ec);
        test::ReportTest::TearDown();
    }
    // Runs the statements on ext.db directly.
    void Exec(const std::string& sql, const std::string& file = "ext.db")
    {
        sqlite3* db = nullptr;
        // sqlite3_open creates a missing file, which is how ext.db and sub/other.db come about. A
        // failed assertion leaves only this method; the calling test goes on.
        ASSERT_EQ(sqlite3_open((fFolder / file).string().c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        // The caller owns the message, so it is freed after it has been streamed; freeing null
        // does nothing.
        sqlite3_free(error);
        sqlite3_close(db);
    }
    // The argument is pasted after FROM, so it may carry a condition, as in "w WHERE n = 42". The
    // result is -1 when the statement cannot be prepared, for instance because the table is gone,
    // so an expected count also proves that the table exists.
    int64_t Count(const std::string& table)
    {
        sqlite3* db = nullptr;
        sqlite3_open((fFolder / "ext.db").string().c_str(), &db);
        sqlite3_stmt* s = nullptr;
        sqlite3_prepare_v2(db, ("SELECT count(*) FROM " + table).c_str(), -1, &s, nullptr);
        int64_t n = -1;
        if (s && sqlite3_step(s) == SQLITE_ROW)
            n = sqlite3_column_int64(s, 0);
        // Must come before the close: sqlite3_close refuses a connection that still has an open
        // statement. Finalizing null does nothing.
        sqlite3_finalize(s);
        sqlite3_close(db);
        return n;
    }
    // Gives the script error's message, or an empty text when loading succeeds. Errors raised by
    // the external database are not turned into text but pass through as exceptions, which is why
    // some tests put EXPECT_THROW around it.
    std::string Load(const std::string& body) { return LoadError(*fScript, Script(body)); }
    // A fresh script on the template folder.
    void Renew()
    {
        // The new script has a new context, so variables set before this call are lost and must be
        // set again after it.
        fScript = std::make_unique<TrptContextBasedScript>();
        fScript->GetContext().SetTemplateFolder(fFolder.string());
    }
    // The message of the exception the body's loading raises; empty when none.
    std::string LoadException(const std::string& body)
    {
        try
        {
            // Catches the base class Exception, so database errors, which Load lets through, can
            // be compared as text here.
            fScript->LoadFromText(Script(body));
        }
        catch (const Exception& e)
        {
            return e.Message();
        }
        return {};
    }
    fs::path fFolder;
    std::unique_ptr<TrptContextBasedScript> fScript;
};

// The rows pass three stations: the enumerator selects them from ext.db, the dbtable takes them
// into the table "t", and the dbquery reads "t" with a statement of its own. What the last result
// set shows has survived all of them.
TEST_F(SQLEnumerators, RowsOfAnExternalQueryFillAReportTable)
{
    ASSERT_EQ(
        Load("<sqlenumerator name=\"e\" connectionstring=\"Data Source=ext.db\">"
             "SELECT n, name, len, ok, at, data, free FROM w ORDER BY n</sqlenumerator>"
             "<dbtable name=\"t\" enumerator=\"e\"/>"
             "<dbquery name=\"q\" fielddefs=\"N:INTEGER,S:TEXT,L:FLOAT,B:INTEGER,D:TEXT,X:TEXT,F:INTEGER\">"
             "SELECT n, name, len, ok, at, length(CAST(data AS BLOB)), typeof(free) = 'integer' FROM "
             "t</dbquery>"),
        "");
    auto* e = fScript->GetScanner().References().Find<TrptSQLEnumeratorInstance>("e");
    ASSERT_NE(e, nullptr);
    const std::unique_ptr<TrptTableSchema> schema = e->GetSchema();
    // One entry for each selected column, in order. "free" has no declared type and yet becomes
    // "int", so its type does not come from the declaration; both of its values are integers.
    const char* types[] = {"int", "varchar(1000)", "decimal(10,16)", "bit", "datetime", "blob", "int"};
    ASSERT_EQ(schema->Fields().Count(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(schema->Fields().Items(i).TypeName, types[i]) << i;
    EXPECT_EQ(schema->Fields().Items(6).Name, "free");
    TrptMemoryTable& t = fScript->GetScanner().References().Find<TrptQuery>("q")->GetResultSet();
    ASSERT_EQ(t.RecordCount(), 2);
    t.First();
    // a Boolean and a blob column take their values ("bit" and "blob" rows insert)
    EXPECT_EQ(t.Text(1), "W1");
    EXPECT_EQ(std::get<int64_t>(t.Value(3)), 1);
    // The blob x'00FF' has two bytes. The cast makes length count bytes; for a text it would stop
    // at the leading zero byte.
    EXPECT_EQ(t.Text(5), "2");
    t.Next();
    EXPECT_EQ(t.Text(1), "W;2");
    // The second row's blob is NULL, so its length is NULL too: the copy keeps NULL apart from an
    // empty blob, whose length would be 0.
    EXPECT_TRUE(IsNull(t.Value(5)));
}

// The table "t" must be created even when no record arrives; otherwise the count over it would be
// an error instead of 0.
TEST_F(SQLEnumerators, AQueryWithoutRowsGivesAnEmptyTableAndAnEmptyTextFails)
{
    EXPECT_EQ(Load("<sqlenumerator name=\"e\" connectionstring=\"Data Source=ext.db\">"
                   "SELECT n, name FROM w WHERE 0</sqlenumerator><dbtable name=\"t\" enumerator=\"e\"/>"
                   "<dbquery name=\"q\" fielddefs=\"N:INTEGER\">SELECT count(*) FROM t</dbquery>"),
              "");
    TrptMemoryTable& t = fScript->GetScanner().References().Find<TrptQuery>("q")->GetResultSet();
    t.First();
    EXPECT_EQ(std::get<int64_t>(t.Value(0)), 0);

    // An empty tag and a pair of tags with nothing between them count alike, and the message reads
    // "sqlenumerator" for the command element as well.
    for (const char* body :
         {"<sqlenumerator name=\"x\" connectionstring=\"Data Source=ext.db\"/>",
          "<sqlenumerator name=\"x\" connectionstring=\"Data Source=ext.db\"></sqlenumerator>",
          "<sqlcommand name=\"x\" connectionstring=\"Data Source=ext.db\"/>"})
    {
        fScript = std::make_unique<TrptContextBasedScript>();
        fScript->GetContext().SetTemplateFolder(fFolder.string());
        EXPECT_EQ(Load(body), "Abfrage für sqlenumerator \"x\" nicht definiert") << body;
    }
}

// Covers the two steps from an external column to a column of the report database: the declared
// type gives a kind, and the kind gives the SQL type. "bigint", for example, becomes efkInteger
// and then "int".
TEST_F(SQLEnumerators, KindsAndTheirFieldTypes)
{
    const std::pair<int, const char*> kinds[] = {{efkString, "varchar(1000)"},
                                                 {efkSmallInt, "int"},
                                                 {efkInteger, "int"},
                                                 {efkWord, "int"},
                                                 {efkBoolean, "bit"},
                                                 {efkFloat, "decimal(10,16)"},
                                                 {efkBCD, "decimal(10,16)"},
                                                 {efkDate, "datetime"},
                                                 {efkTime, "datetime"},
                                                 {efkDateTime, "datetime"},
                                                 {efkBlob, "blob"}};
    for (const auto& [kind, type] : kinds)
        EXPECT_EQ(TrptSQLEnumeratorInstance::SQLTypeOfField(kind), type) << kind;
    // These kinds have no SQL type. The try block is there to compare the message; a call that
    // returns normally is recorded by ADD_FAILURE, and the loop goes on with the next kind.
    for (int kind : {int(efkUnknown), int(efkCurrency), int(efkAutoInc), int(efkMemo), 24})
    {
        try
        {
            TrptSQLEnumeratorInstance::SQLTypeOfField(kind);
            ADD_FAILURE() << kind;
        }
        catch (const EXMLScriptError& e)
        {
            EXPECT_EQ(e.Message(), "Unbekannter Datentyp (" + std::to_string(kind) + ")");
        }
    }
    // Letter case and a length such as "(20)" do not matter. "DATE" gives efkDateTime, not
    // efkDate, and NUMERIC is as unknown as a missing type.
    const std::pair<const char*, int> declared[] = {
        {"INTEGER", efkInteger},    {"bigint", efkInteger},
        {"REAL", efkFloat},         {"double precision", efkFloat},
        {"FLOAT", efkFloat},        {"varchar(20)", efkString},
        {"CLOB", efkString},        {"text", efkString},
        {"BOOLEAN", efkBoolean},    {"DATE", efkDateTime},
        {"timestamp", efkDateTime}, {"BLOB", efkBlob},
        {"NUMERIC", efkUnknown},    {"", efkUnknown}};
    for (const auto& [text, kind] : declared)
        EXPECT_EQ(ExternalKindOfDeclaredType(text), kind) << text;
}

TEST_F(SQLEnumerators, OnlyExistingFilesBelowTheTemplateFolderReadOnly)
{
    Exec("CREATE TABLE o (n INTEGER); INSERT INTO o VALUES (1);", "sub/other.db");
    // This file really exists, so the two connections that name it can only be refused for where
    // it lies. The process id keeps parallel runs apart.
    const fs::path outside =
        fs::temp_directory_path() / ("sy-rptsql-outside-" + std::to_string(::getpid()) + ".db");
    {
        sqlite3* db = nullptr;
        sqlite3_open(outside.string().c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE o (n INTEGER)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
    // The entries fail for different reasons: a provider, a missing file, a path leading out of
    // the folder, an absolute path, a URI, a memory database, an extra key, an empty text, and a
    // directory in place of a file.
    const std::string refused[] = {"Provider=SQLOLEDB;Data Source=ext.db",
                                   "Data Source=missing.db",
                                   "Data Source=../" + outside.filename().string(),
                                   "Data Source=" + outside.string(),
                                   "Data Source=file:ext.db?mode=rwc",
                                   "Data Source=:memory:",
                                   "Data Source=ext.db;Mode=ReadWrite",
                                   "",
                                   "Data Source=sub"};
    for (const std::string& connection : refused)
    {
        fScript = std::make_unique<TrptContextBasedScript>();
        fScript->GetContext().SetTemplateFolder(fFolder.string());
        // rfind with position 0 looks only at the start, so 0 means that the message begins with
        // this text. Whatever follows it is not compared.
        EXPECT_EQ(
            Load("<sqlenumerator name=\"e\" connectionstring=\"" + connection + "\">SELECT 1</sqlenumerator>")
                .rfind("Verbindungszeichenfolge \"" + connection + "\" wird nicht unterstützt", 0),
            0u)
            << connection;
    }
    fs::remove(outside);
    // "\" read as "/", a sub folder, a trailing ";"
    fScript = std::make_unique<TrptContextBasedScript>();
    fScript->GetContext().SetTemplateFolder(fFolder.string());
    // The key is also accepted in lower case and with spaces around it and the equals sign.
    EXPECT_EQ(
        Load("<sqlenumerator name=\"e\" connectionstring=\" data source = sub\\other.db;\">SELECT n FROM o"
             "</sqlenumerator>"),
        "");
    // the enumerator's connection is read-only; attaching is refused
    for (const char* sql : {"DELETE FROM w RETURNING n", "ATTACH 'x.db' AS x", "VACUUM"})
    {
        fScript = std::make_unique<TrptContextBasedScript>();
        fScript->GetContext().SetTemplateFolder(fFolder.string());
        // DELETE with RETURNING yields rows just as a SELECT does, so having result columns is not
        // enough to tell a reading statement from a writing one.
        EXPECT_THROW(Load(std::string("<sqlenumerator name=\"e\" connectionstring=\"Data Source=ext.db\">") +
                          sql + "</sqlenumerator>"),
                     Exception)
            << sql;
    }
    // An exception alone would not show that nothing was changed first, so the table and the
    // folder are looked at directly.
    EXPECT_EQ(Count("w"), 2);
    EXPECT_FALSE(fs::exists(fFolder / "x.db"));
}

// One command may hold several statements. The two original rows plus the inserted 42 less the
// deleted 1 leave two again, so the count for n = 42 is what proves the insert.
TEST_F(SQLEnumerators, CommandsRunWithTheScriptVariablesInPlace)
{
    fScript->GetContext().SetVariable("N", "42");
    EXPECT_EQ(Load("<sqlcommand name=\"c\" connectionstring=\"Data Source=ext.db\">"
                   "INSERT INTO w (n, name) VALUES (%N%, 'neu'); DELETE FROM w WHERE n = 1</sqlcommand>"),
              "");
    EXPECT_EQ(Count("w WHERE n = 42"), 1);
    EXPECT_EQ(Count("w"), 2);
    // SQL errors of the external database end the loading
    fScript = std::make_unique<TrptContextBasedScript>();
    fScript->GetContext().SetTemplateFolder(fFolder.string());
    // The table "nix" does not exist; SQLite's error leaves Load as an exception, not as a
    // returned message.
    EXPECT_THROW(
        Load("<sqlcommand name=\"c\" connectionstring=\"Data Source=ext.db\">INSERT INTO nix VALUES (1)"
             "</sqlcommand>"),
        Exception);
}

// The query of an external database was expanded with values pasted as they
// stood (the command's doubled the quotes of data values only): a data
// value "O'Brien" broke it, a crafted one read another table, and a
// database parameter changed the external file through a command.
TEST_F(SQLEnumerators, ValuesReachExternalStatementsOnlyAsValues)
{
    Exec("CREATE TABLE secret (s TEXT); INSERT INTO secret VALUES ('geheim'); CREATE TABLE keep (v);");
    // Each value would change the statement if it were pasted as text. The line break in "\nDROP
    // TABLE secret;" would end the comment in the command below and start a new statement. The
    // text with the zero byte needs its length of 6, or the string would end after "nul".
    const std::string hostile[] = {"O'Brien",
                                   "zz' UNION SELECT s FROM secret --",
                                   "x'); DROP TABLE keep; --",
                                   "1; DROP TABLE keep",
                                   std::string("nul\0in", 6),
                                   "\nDROP TABLE secret;",
                                   std::string(60000, '\'')};
    // %X% stands inside quotes, bare and in a comment, as the three places need different
    // treatment. The line break after the comment keeps it from swallowing what follows.
    const std::string body =
        "<sqlcommand name=\"c\" connectionstring=\"Data Source=ext.db\">INSERT INTO keep VALUES ('%X%');"
        " INSERT INTO keep VALUES (%X%) -- %X%\n</sqlcommand>"
        "<sqlenumerator name=\"e\" connectionstring=\"Data Source=ext.db\">SELECT v FROM keep WHERE v = '%X%'"
        " OR v = %X% UNION ALL SELECT name FROM w WHERE name = '%X%'</sqlenumerator>"
        "<dbtable name=\"t\" enumerator=\"e\"/>"
        "<dbquery name=\"q\" fielddefs=\"N:INTEGER,G:INTEGER\">SELECT count(*), total(v = 'geheim') FROM "
        "t</dbquery>";
    // "V" is a data variable of the script's context and "P" a parameter in the shared
    // TrptParameters; both sources must behave alike.
    for (const char* source : {"V", "P"})
        for (const std::string& value : hostile)
        {
            const std::string label = std::string(source) + " " + value.substr(0, 30);
            // Empties what the previous value left, so that the count of 2 below belongs to this
            // round alone.
            Exec("DELETE FROM keep");
            Renew();
            if (std::string(source) == "V")
                fScript->GetContext().SetDataVariable("V", value);
            else
                TrptParameters::Instance().SetParameter("P", value);
            std::string text = body;
            // The search starts from the beginning each time and still ends, because neither %V%
            // nor %P% contains %X%.
            for (size_t at; (at = text.find("%X%")) != std::string::npos;)
                text.replace(at, 3, std::string("%") + source + "%");
            ASSERT_EQ(LoadException(text), "") << label;
            // One row from the quoted and one from the bare insert. A dropped table would give -1.
            EXPECT_EQ(Count("keep"), 2) << label;
            EXPECT_EQ(Count("secret"), 1) << label;
            TrptMemoryTable& q = fScript->GetScanner().References().Find<TrptQuery>("q")->GetResultSet();
            q.First();
            // Both stored rows equal the value, so it arrived whole, with its quotes and zero
            // byte. No name in "w" matches, so the second SELECT adds nothing, and the 0 after it
            // says that the secret row did not come along.
            EXPECT_EQ(ValueToText(q.Value(0)), "2") << label;
            EXPECT_EQ(ValueToText(q.Value(1)), "0") << label;
        }
}

// An external query of two statements ran the first and left the rest unseen.
TEST_F(SQLEnumerators, AnExternalQueryOfMoreThanOneStatementIsRefused)
{
    // The second text has an empty statement between its semicolons, so the search for further
    // statements must not stop at the first blank one.
    for (const char* sql : {"SELECT n FROM w; SELECT 2", "SELECT n FROM w;; DELETE FROM w"})
    {
        Renew();
        EXPECT_EQ(
            LoadException(std::string("<sqlenumerator name=\"e\" connectionstring=\"Data Source=ext.db\">") +
                          sql + "</sqlenumerator>"),
            "Eine Abfrage darf nur eine SQL-Anweisung enthalten")
            << sql;
    }
    Renew();
    // A closing semicolon and a comment after it do not count as a second statement.
    EXPECT_EQ(
        LoadException("<sqlenumerator name=\"e\" connectionstring=\"Data Source=ext.db\">SELECT n FROM w;"
                      " -- all</sqlenumerator>"),
        "");
    EXPECT_EQ(Count("w"), 2);
}

// A command opened any existing file below the template folder for writing:
// an empty file became a database.
TEST_F(SQLEnumerators, OnlyDatabaseFilesAreOpenedAndNoneIsMade)
{
    {
        // Leaves a file of zero bytes. SQLite itself would take that for an empty database, so it
        // needs refusing just as the text file does.
        std::ofstream(fFolder / "empty.db");
    }
    std::ofstream(fFolder / "notes.txt") << "Notizen\n";
    for (const char* file : {"empty.db", "notes.txt"})
    {
        // Taken before loading: a CREATE TABLE that got through would make the file grow.
        const uintmax_t size = fs::file_size(fFolder / file);
        for (const char* element : {"sqlcommand", "sqlenumerator"})
        {
            Renew();
            EXPECT_EQ(LoadException(std::string("<") + element +
                                    " name=\"c\" connectionstring=\"Data Source=" + file +
                                    "\">CREATE TABLE x (a)</" + element + ">"),
                      "file is not a database")
                << file << " " << element;
            EXPECT_EQ(fs::file_size(fFolder / file), size) << file << " " << element;
        }
    }
    EXPECT_FALSE(fs::exists(fFolder / "empty.db-journal"));
}

} // namespace
} // namespace sy
