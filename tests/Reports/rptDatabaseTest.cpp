/*
 * Loads small report scripts and checks what their elements leave in the shared report database:
 * tables filled from enumerators, queries kept as typed rows, and parameters and variables that
 * reach later texts. Elements take effect in file order, so one can use what stands before it. The
 * test enumerator walls takes its rows from gRows and one column type from gExtraType, which SetUp
 * resets. Database, parameters and limits outlive a single script, so tests drop the tables they
 * create by command, and TearDown restores the limits. Many tests check that plan values enter SQL
 * as values, whatever characters they hold.
 */
#include "rptTestSupport.h"

#include "ReportData/rptMemoryTables.h"
#include "Reports/rptContext.h"
#include "Reports/rptDatabase.h"
#include "Reports/rptEnumeratorInstances.h"
#include "Reports/rptReportDatabase.h"
#include "Utils/utlDateTime.h"
#include "Utils/utlFormatSettings.h"
#include "Utils/utlTranslation.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>

namespace sy
{
namespace
{

using test::ReportTest;
using test::Script;

// Rows handed out by the test enumerator element "walls".
struct TRow
{
    // TrptValue{} stands for no value, and Enumerate leaves such a field out of the record;
    // TrptNull is a null that is handed on. In the table both read as NULL.
    TrptValue Name, Length, Count, Built;
};
// The factory creates the element while a script loads, so a test cannot pass rows to it. They are
// kept here instead and have to be set before LoadFromText.
std::vector<TRow> gRows;
// The type name of the column Name. The element's constructor reads it, so a change reaches the
// next script that is loaded, not one already loaded.
std::string gExtraType = "text";

// A record source as the model enumerators are: a fixed schema, one record
// per row, fields that have no value left out.
class TWallsElement : public TrptCustomEnumeratorInstance
{
    SY_CLASS(TWallsElement, TrptCustomEnumeratorInstance)

    TWallsElement()
    {
        fSchema.Fields().Add(std::make_unique<TrptField>("Name", gExtraType, 40));
        // The declared scale of 3 does not round the value: 1.23456789 comes back with six
        // decimals, as 1,234568.
        fSchema.Fields().Add(std::make_unique<TrptField>("Length", "float", 10, 3));
        fSchema.Fields().Add(std::make_unique<TrptField>("Count", "integer"));
        fSchema.Fields().Add(std::make_unique<TrptField>("Built", "DATETIME"));
    }
    std::unique_ptr<TrptTableSchema> GetSchema() override
    {
        // The caller gets a schema object of its own, while fSchema stays here for the records'
        // fields to point to.
        auto s = std::make_unique<TrptTableSchema>();
        s->AddFields(fSchema);
        return s;
    }
    void Enumerate(const TrptRecordCallback& callback) override
    {
        for (const TRow& row : gRows)
        {
            auto r = std::make_unique<TrptTableRecord>();
            // The index i joins a value to its schema field, so this order has to match the order
            // of the Add calls in the constructor.
            const TrptValue* values[] = {&row.Name, &row.Length, &row.Count, &row.Built};
            for (int i = 0; i < 4; ++i)
                if (!IsUnassigned(*values[i]))
                    r->Fields().Add(std::make_unique<TrptRecordField>(&fSchema.Fields().Items(i), *values[i]));
            callback(std::move(r));
        }
    }

private:
    // Records point to the fields in here, so the element has to live as long as the records it
    // hands out are in use.
    TrptTableSchema fSchema;
};

class ReportDatabase : public ReportTest
{
protected:
    void SetUp() override
    {
        ReportTest::SetUp();
        // Registering the factory makes <walls> an element that scripts of these tests can use.
        TrptScriptEntityFactories::Instance().Register(
            std::make_unique<TrptSimpleEntityFactory<TWallsElement>>("walls"));
        gExtraType = "text";
        // The first row has a quote and character 1 in its text, a float of more than six decimals
        // and noon of a leap day, as day number plus 0.5. The second has a null, a missing value
        // and a zero date-time.
        gRows = {
            {std::string("O'Brien\x01"), 1.23456789, int64_t(3), TrptDateTime{EncodeDate(2024, 2, 29) + 0.5}},
            {std::string("B"), TrptNull{}, TrptValue{}, TrptDateTime{0.0}},
        };
    }
    void TearDown() override
    {
        // Single tests lower these settings, which hold for the whole process. TearDown also runs
        // after a failed ASSERT, so a low limit does not reach the next test.
        TReportDataModule::Instance().SetTimeOut(300000);
        TrptMemoryTable::SetLimits(TrptMemoryTable::kMaxRows, TrptMemoryTable::kMaxBytes);
        ReportTest::TearDown();
    }

    // Every row of a statement, cells as texts ("NULL" for null).
    static std::vector<std::vector<std::string>> Rows(const std::string& sql)
    {
        // A statement without rows gives an empty list. Numbers go through ValueToText, which
        // follows the current format settings, so tests that compare decimals set the German ones
        // first.
        std::vector<std::vector<std::string>> rows;
        auto q = TReportDataModule::Instance().CreateQuery(sql);
        while (q->Step())
        {
            rows.emplace_back();
            for (int i = 0; i < q->ColumnCount(); ++i)
            {
                const TrptValue v = q->Column(i);
                rows.back().push_back(IsNull(v) ? "NULL" : ValueToText(v));
            }
        }
        return rows;
    }
    // Returns the database's message, or an empty text if the statement ran. Exceptions of other
    // kinds are not caught and make the test fail.
    static std::string DbError(const std::string& sql)
    {
        try
        {
            TReportDataModule::Instance().ExecSQL(sql);
        }
        catch (const EReportDatabaseError& e)
        {
            return e.Message();
        }
        return {};
    }
    // Callers use the result without a check, so the script has to have loaded a query of that
    // name before.
    static TrptQuery* QueryNamed(TrptScript& script, const std::string& name)
    {
        return script.GetScanner().References().Find<TrptQuery>(name);
    }
};

TEST_F(ReportDatabase, TableIsCreatedAndFilledByBoundValuesAndDroppedWithItsScript)
{
    // The expected texts have a decimal comma, as in "1,234568"; the scope object brings these
    // settings for the length of the test.
    TFormatSettingsScope german(TFormatSettings::German());
    {
        // The block ends the scripts' lives before the last check, which expects the table to be
        // gone.
        TrptContextBasedScript script;
        script.LoadFromText(Script("<walls name=\"w\"/><dbtable name=\"Wall's\" enumerator=\"w\"/>"));
        // plan texts keep their quotes; characters 0 and 1 go; six decimals;
        // a zero date-time is null, others are written as text
        EXPECT_EQ(Rows("SELECT Name, Length, Count, Built FROM \"Wall's\" ORDER BY Name"),
                  (std::vector<std::vector<std::string>>{{"B", "NULL", "NULL", "NULL"},
                                                        {"O'Brien", "1,234568", "3", "2024-02-29 12:00:00"}}));
        // The name is doubled-quoted as a literal here and stands in double quotes as a table name
        // above. A text of length 40 becomes varchar(40) and an integer becomes INT, while float
        // and DATETIME keep their names.
        EXPECT_EQ(Rows("SELECT name, type FROM pragma_table_info('Wall''s')"),
                  (std::vector<std::vector<std::string>>{
                      {"Name", "varchar(40)"}, {"Length", "float"}, {"Count", "INT"}, {"Built", "DATETIME"}}));
        // a second script with the same table name drops and recreates it
        TrptContextBasedScript again;
        // With one row left, a count of 1 shows a new table; rows added to the old one would make
        // it 3.
        gRows.resize(1);
        again.LoadFromText(Script("<walls name=\"w\"/><dbtable name=\"Wall's\" enumerator=\"w\"/>"));
        EXPECT_EQ(Rows("SELECT count(*) FROM \"Wall's\""), (std::vector<std::vector<std::string>>{{"1"}}));
    }
    // Any error text will do here: the SELECT fails because no table of that name is left.
    EXPECT_NE(DbError("SELECT * FROM \"Wall's\""), "");
}

// Records whose column lists change from record to record: a field left out,
// and one name bound with another type name. Each record's values must land
// in their own columns, bound as their own field's type says.
class TShiftingElement : public TrptCustomEnumeratorInstance
{
    SY_CLASS(TShiftingElement, TrptCustomEnumeratorInstance)

    TShiftingElement()
    {
        fSchema.Fields().Add(std::make_unique<TrptField>("K", "integer"));
        fSchema.Fields().Add(std::make_unique<TrptField>("V", "text", 20));
        fSchema.Fields().Add(std::make_unique<TrptField>("W", "float"));
        // A second field with the name V but of another type, so that records can differ in a
        // column's type and not just in which columns they have.
        fOther.Fields().Add(std::make_unique<TrptField>("V", "integer"));
    }
    std::unique_ptr<TrptTableSchema> GetSchema() override
    {
        auto s = std::make_unique<TrptTableSchema>();
        s->AddFields(fSchema);
        return s;
    }
    void Enumerate(const TrptRecordCallback& callback) override
    {
        const TrptField* k = &fSchema.Fields().Items(0);
        const TrptField* v = &fSchema.Fields().Items(1);
        const TrptField* w = &fSchema.Fields().Items(2);
        const TrptField* vInt = &fOther.Fields().Items(0);
        // Builds a record from the listed fields, in the order given, and hands it over. Unlike
        // TWallsElement it also adds a field whose value is unassigned, which the last record
        // uses.
        const auto emit = [&](std::vector<std::pair<const TrptField*, TrptValue>> fields)
        {
            auto r = std::make_unique<TrptTableRecord>();
            for (auto& [field, value] : fields)
                r->Fields().Add(field, std::move(value));
            callback(std::move(r));
        };
        // Character 1 is dropped from the text, so "a\1b" arrives as "ab".
        emit({{k, int64_t(1)}, {v, std::string("a\1b")}, {w, 0.1}});
        emit({{k, int64_t(2)}, {w, 2.0000004}});                        // V left out
        emit({{k, int64_t(3)}, {v, std::string("c")}, {w, 1.0000004}}); // back to the first list
        // The integer field rounds 12.7 to 13 before it is bound.
        emit({{k, int64_t(4)}, {vInt, 12.7}, {w, int64_t(5)}});         // V as an integer field
        emit({{w, TrptValue{}}, {k, int64_t(5)}, {v, 7.5}});            // another order; unassigned float
    }

private:
    TrptTableSchema fSchema;
    TrptTableSchema fOther;
};

TEST_F(ReportDatabase, RecordsWithChangingColumnListsFillTheirOwnColumns)
{
    TFormatSettingsScope german(TFormatSettings::German());
    // This element is needed by one test, so it is registered here and not in SetUp; that has to
    // happen before the script is loaded.
    TrptScriptEntityFactories::Instance().Register(
        std::make_unique<TrptSimpleEntityFactory<TShiftingElement>>("shifting"));
    TrptContextBasedScript script;
    script.LoadFromText(Script("<shifting name=\"s\"/><dbtable name=\"T\" enumerator=\"s\"/>"));
    // Row 2 must show NULL and not the "ab" of the row before. In row 4 the column's text affinity
    // turns the bound 13 into the text "13". In row 5 the unassigned float was part of the record
    // and reads 0, whereas a field left out reads NULL.
    EXPECT_EQ(Rows("SELECT K, V, typeof(V), W FROM T ORDER BY K"),
              (std::vector<std::vector<std::string>>{{"1", "ab", "text", "0,1"},
                                                     {"2", "NULL", "null", "2"},
                                                     {"3", "c", "text", "1"},
                                                     {"4", "13", "text", "5"},
                                                     {"5", "7,5", "text", "0"}}));
}

// A float is bound as it reads back from its six-decimal text: the same
// value, bit for bit, as printing it with "%.6f" and reading that back.
TEST(ReportDatabaseValues, FloatsAreBoundAsTheirSixDecimalTextReadsBack)
{
    const auto viaText = [](double d)
    {
        // The largest double has 309 digits before the point; with sign, point, six decimals and
        // the closing zero that makes 318 characters, so 400 are enough.
        char text[400];
        std::snprintf(text, sizeof text, "%.6f", d);
        return std::strtod(text, nullptr);
    };
    // Comparing the bytes tells -0.0 from 0.0, which == does not: -1e-9 prints as "-0.000000" and
    // must come back as -0.0. NaN can have different bytes, so two NaNs count as the same.
    const auto same = [](double a, double b)
    { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); };
    // The values sit where rounding by multiplication tends to differ from printing. 1/128 is
    // 0.0078125, an exact tie at the sixth decimal that goes to the even 0.007812, while 3/128 is
    // 0.0234375 and goes to 0.023438. Others lie a little beside a tie, are too large to have
    // decimals, or are zero, infinite or NaN.
    const double cases[] = {0.0,
                            -0.0,
                            1.0,
                            0.1,
                            1.23456789,
                            -1.23456789,
                            0.0000005,
                            0.0000015,
                            0.0000004999,
                            -1e-9,
                            1e-300,
                            1.0 / 128,
                            3.0 / 128,
                            -5.0 / 256,
                            0.1234565,
                            2.5e-7,
                            123456.7890125,
                            9007199254740993.0,
                            1e22,
                            1e300,
                            -1e308,
                            4503599627370495.5,
                            std::numeric_limits<double>::denorm_min(),
                            std::numeric_limits<double>::max(),
                            std::numeric_limits<double>::infinity(),
                            -std::numeric_limits<double>::infinity(),
                            std::numeric_limits<double>::quiet_NaN()};
    // EXPECT goes on after a failure, so one run shows the failing values of the list. The loop
    // below makes over 22,000 comparisons and uses ASSERT to stop at the first difference.
    for (double d : cases)
        EXPECT_TRUE(same(TrptTableInstance::RoundAsWritten(d), viaText(d))) << d;
    // lengths to the tenth of a millimetre and dyadic steps around them
    for (int i = -20000; i <= 20000; i += 7)
        for (double d : {i * 0.0001, i / 64.0 + 0.0000005, i * 1.0000001, i / 3.0})
            ASSERT_TRUE(same(TrptTableInstance::RoundAsWritten(d), viaText(d))) << d;
}

TEST_F(ReportDatabase, TableErrors)
{
    struct TCase
    {
        const char* Body;
        const char* Message;
    };
    // In the second case the enumerator does exist but follows the table, which gives the same
    // message as one that is missing.
    const TCase cases[] = {
        {"<dbtable name=\"t\" enumerator=\"none\"/>", "Enumerator \"none\" nicht definiert"},
        // the enumerator must stand earlier in the file
        {"<dbtable name=\"t\" enumerator=\"w\"/><walls name=\"w\"/>", "Enumerator \"w\" nicht definiert"},
    };
    for (const auto& c : cases)
    {
        // A new script for each case, so that names defined by one case are unknown to the next.
        // LoadError returns the message of the failed load, or an empty text.
        TrptContextBasedScript script;
        EXPECT_EQ(LoadError(script, Script(c.Body)), c.Message) << c.Body;
    }
    // The type name would become part of CREATE TABLE, so an unsuitable one has to stop the load;
    // the message repeats it in full. SetUp sets the type back to "text" for the next test.
    gExtraType = "text); DROP TABLE x; --";
    TrptContextBasedScript hostile;
    EXPECT_EQ(LoadError(hostile, Script("<walls name=\"w\"/><dbtable name=\"t\" enumerator=\"w\"/>")),
              "Feld \"Name\" hat undefinierten Feldtyp \"text); DROP TABLE x; --\"");
    // a type name outside the column switch goes into CREATE TABLE, but its
    // values need one of the literal prefixes (or be an external database's
    // "bit" or "blob", which take their values)
    gExtraType = "MONEY";
    TrptContextBasedScript money;
    EXPECT_EQ(LoadError(money, Script("<walls name=\"w\"/><dbtable name=\"t\" enumerator=\"w\"/>")),
              "Feld \"Name\" hat undefinierten Feldtyp \"MONEY\"");
    // The same column now loads without an error, although its type name is as unknown to the
    // column switch as MONEY.
    gExtraType = "BLOB";
    TrptContextBasedScript blob;
    EXPECT_EQ(LoadError(blob, Script("<walls name=\"w\"/><dbtable name=\"t\" enumerator=\"w\"/>")), "");
}

TEST_F(ReportDatabase, FieldDefinitionsOfQueries)
{
    struct TCase
    {
        const char* FieldDefs;
        const char* Expected; // field names joined by "|", or the error message
    };
    // Blanks around an item are dropped and the type may be in any case, as "c:Integer " shows,
    // but a blank between colon and type is an error. In the last case the field's object would be
    // called "1AField", and such a name may not begin with a digit.
    const TCase cases[] = {
        {"A:TEXT, B:float,c:Integer , D:BOOL,E:datetime", "A|B|c|D|E"},
        // an empty item ends the list
        {"A:TEXT,,B:TEXT", "A"},
        // the type is compared as written
        {"A: TEXT", "Falsche Felddefinition \"A: TEXT\" in Abfrage \"q\""},
        {"A:STRING", "Falsche Felddefinition \"A:STRING\" in Abfrage \"q\""},
        {"A", "Falsche Felddefinition \"A\" in Abfrage \"q\""},
        {":TEXT", "Falsche Felddefinition \":TEXT\" in Abfrage \"q\""},
        {"1A:TEXT", "'1AField' ist kein gültiger Komponentenname"},
    };
    for (const auto& c : cases)
    {
        TrptContextBasedScript script;
        const std::string error = LoadError(
            script, Script(std::string("<dbquery name=\"q\" fielddefs=\"") + c.FieldDefs + "\">SELECT 1</dbquery>"));
        // Expected holds either a message or the joined names. A failed load is compared as a
        // message and ends the case, because there is no result set to look at.
        if (!error.empty())
        {
            EXPECT_EQ(error, c.Expected) << c.FieldDefs;
            continue;
        }
        std::string names;
        TrptMemoryTable& result = QueryNamed(script, "q")->GetResultSet();
        // The bar goes before each name except the first, which gives "A|B|c".
        for (int i = 0; i < result.FieldCount(); ++i)
            names += (i ? "|" : "") + result.Field(i).Name;
        EXPECT_EQ(names, c.Expected) << c.FieldDefs;
    }
}

TEST_F(ReportDatabase, QueriesKeepTypedRowsWithTheLastOneCurrent)
{
    TFormatSettingsScope german(TFormatSettings::German());
    TrptContextBasedScript script;
    script.LoadFromText(Script(
        "<dbquery name=\"q\" fielddefs=\"N:TEXT,F:FLOAT,I:INTEGER,B:BOOL,D:DATETIME\">"
        "SELECT 'a', '2.5', 7, 1, '2024-01-02 03:04:05' UNION ALL SELECT 'b', 1.25, '8', 0, NULL</dbquery>"
        "<datadefine name=\"LAST\" query=\"q\" field=\"n\"/>"
        "<dbquery name=\"empty\" fielddefs=\"X:TEXT\">SELECT 1 WHERE 0</dbquery>"
        "<datadefine name=\"NONE\" query=\"empty\" field=\"X\"/>"));
    TrptMemoryTable& r = QueryNamed(script, "q")->GetResultSet();
    ASSERT_EQ(r.RecordCount(), 2);
    // Record numbers begin at 0, so 1 is the second and last row; LAST therefore takes "b".
    EXPECT_EQ(r.RecNo(), 1);
    EXPECT_EQ(std::get<double>(r.ValueAt(0, 1)), 2.5);
    EXPECT_EQ(std::get<int64_t>(r.ValueAt(1, 2)), 8);
    EXPECT_EQ(std::get<bool>(r.ValueAt(0, 3)), true);
    EXPECT_EQ(ValueToText(r.ValueAt(0, 4)), "2024-01-02 03:04:05");
    EXPECT_TRUE(IsNull(r.ValueAt(1, 4)));
    // The query without rows gives NONE an empty text and no error, so nothing follows the bar.
    EXPECT_EQ(script.GetContext().Expand("%LAST%|%NONE%"), "b|");

    TrptContextBasedScript bad;
    try
    {
        // The query itself is valid; the load fails at the datadefine, because the query defines A
        // and not B.
        bad.LoadFromText(Script("<dbquery name=\"q\" fielddefs=\"A:TEXT\">SELECT 1</dbquery>"
                                "<datadefine name=\"V\" query=\"q\" field=\"B\"/>"));
        ADD_FAILURE();
    }
    catch (const Exception& e)
    {
        EXPECT_EQ(e.Message(), "Das Feld 'B' wurde nicht gefunden");
    }
}

TEST_F(ReportDatabase, ElementErrorsAndEngineErrors)
{
    struct TCase
    {
        const char* Body;
        const char* Message;
    };
    // A query that holds just an XML comment counts as one without text.
    const TCase cases[] = {
        {"<dbquery name=\"q\" fielddefs=\"A:TEXT\"/>", "Abfrage \"q\" ohne Abfragetext"},
        {"<dbquery name=\"q\" fielddefs=\"A:TEXT\"><!-- x --></dbquery>", "Abfrage \"q\" ohne Abfragetext"},
        {"<dbquery name=\"q\">SELECT 1</dbquery>", "Abfrage \"q\" ohne Felddefinition"},
        {"<dbparameter name=\"p\"/>", "Abfrage für Parameter \"p\" nicht definiert"},
        {"<dbparameter>SELECT 1</dbparameter>", "dbparameter-Element ohne Parameternamen gefunden"},
        {"<dbcommand name=\"c\"></dbcommand>", "dbcommand-Element ohne Inhalt gefunden"},
        {"<datadefine name=\"v\" query=\"nowhere\" field=\"A\"/>", "Abfrage für Parameter \"nowhere\" nicht definiert"},
        {"<translation name=\"t\" filename=\"missing.xml\"/>",
         "Eingebundene Übersetzungsdatei \"missing.xml\" konnte nicht gelesen werden"},
    };
    for (const auto& c : cases)
    {
        TrptContextBasedScript script;
        EXPECT_EQ(LoadError(script, Script(c.Body)), c.Message) << c.Body;
    }
    TrptContextBasedScript script;
    try
    {
        // The message has the engine's own text first and the SQL after it, so a report's author
        // can find the failing query.
        script.LoadFromText(Script("<dbquery name=\"q\" fielddefs=\"A:TEXT\">SELECT * FROM nowhere</dbquery>"));
        ADD_FAILURE();
    }
    catch (const Exception& e)
    {
        EXPECT_EQ(e.Message(), "Fehler \"no such table: nowhere\" in Abfrage \"SELECT * FROM nowhere\" aufgetreten");
    }
    // a CDATA section is the content of a command, not of a query
    TrptContextBasedScript cdata;
    // The table comes from a dbcommand and not from a dbtable element, so the test drops it
    // itself.
    cdata.LoadFromText(Script("<dbcommand><![CDATA[CREATE TABLE c1 (a int)]]></dbcommand>"));
    EXPECT_EQ(Rows("SELECT count(*) FROM c1"), (std::vector<std::vector<std::string>>{{"0"}}));
    TReportDataModule::Instance().ExecSQL("DROP TABLE c1");
}

TEST_F(ReportDatabase, ParametersAndDataVariablesReachLaterTexts)
{
    TrptContextBasedScript script;
    // With one row left, the statements for Count and WALL have a single value to give.
    gRows.resize(1);
    script.LoadFromText(Script(
        "<walls name=\"w\"/><dbtable name=\"walls\" enumerator=\"w\"/>"
        "<dbparameter name=\"Count\">SELECT Count FROM walls</dbparameter>"
        "<dbparameter name=\"None\">SELECT Count FROM walls WHERE 0</dbparameter>"
        "<dbquery name=\"names\" fielddefs=\"N:TEXT\">SELECT Name FROM walls</dbquery>"
        "<datadefine name=\"WALL\" query=\"names\" field=\"N\"/>"
        // a value from plan data with a quote stays one SQL literal
        "<dbquery name=\"again\" fielddefs=\"N:TEXT\">SELECT Name FROM walls WHERE Name = '%WALL%'</dbquery>"));
    // None comes from a query without rows and expands to nothing, hence the two slashes together.
    // The name has lost its character 1 on the way into the table.
    EXPECT_EQ(script.GetContext().Expand("%Count%/%None%/%WALL%"), "3//O'Brien");
    // One record means that the quote in O'Brien was written so that the literal still equals the
    // stored name.
    EXPECT_EQ(QueryNamed(script, "again")->GetResultSet().RecordCount(), 1);
    // parameters outlive their script
    TrptContextBasedScript later;
    // Parameters are kept in one instance for the process, so a script that never defined Count
    // still expands it.
    EXPECT_EQ(later.GetContext().Expand("%Count%"), "3");
}

// Values of database parameters and of variables from plan data were pasted
// into later SQL as they stood: an apostrophe (a site "O'Brien-Bau") broke
// the statement, a crafted text ran statements of its own and dropped a
// table of the report database.
TEST_F(ReportDatabase, ValuesNeverBecomeSqlWhereverTheyStand)
{
    // The lambda is called at once so that longText can be const. Eight characters are added per
    // pass, so it stops after 6250 passes at exactly 50000.
    const std::string longText = []
    {
        std::string t;
        while (t.size() < 50000)
            t += "O'Brien ";
        return t;
    }();
    const std::string hostile[] = {
        "O'Brien-Bau",
        "x'); DROP TABLE keep; --",
        "';--",
        "1; DROP TABLE keep",
        "a\"b`c]d[e",
        std::string("nul\0inside", 11),
        "*/ DROP TABLE keep; /*",
        "\nDROP TABLE keep;",
        "%HP%",
        "007",
        longText,
    };
    // The expected text for places inside quotes, where a NUL is dropped. The parameter is taken
    // by value, so erasing does not touch the caller's string.
    auto withoutNul = [](std::string v)
    {
        std::erase(v, '\0');
        return v;
    };
    // the same value as a database parameter and as a variable from data;
    // each element with the value inside a literal, standing alone, in
    // comments and in quoted identifiers
    const char* const body =
        "<dbparameter name=\"Lit\">SELECT '%X%'</dbparameter>"
        "<dbparameter name=\"Bare\">SELECT %X% -- %X%\n</dbparameter>"
        "<dbcommand>INSERT INTO keep VALUES ('%X%'); INSERT INTO keep VALUES (%X%) /* %X% */;"
        " INSERT INTO keep SELECT 1 AS \"%X%\" WHERE 0</dbcommand>"
        "<dbquery name=\"q\" fielddefs=\"A:TEXT,B:TEXT\">SELECT '%X%', %X% -- %X%</dbquery>";
    // Two sources times eleven values: HP is a parameter of the process, HV a data variable of the
    // one script.
    for (const char* source : {"HP", "HV"})
        for (const std::string& value : hostile)
        {
            const std::string label = std::string(source) + " " + value.substr(0, 30);
            // A new table for each pass, so the counts below belong to this value alone.
            TReportDataModule::Instance().ExecSQL("DROP TABLE IF EXISTS keep; CREATE TABLE keep (v)");
            // Set before the value itself, for the pass where HV holds the text "%HP%": if an
            // inserted value were expanded again, this statement would come into the SQL.
            TrptParameters::Instance().SetParameter("HP", "'; DROP TABLE keep; --");
            TrptContextBasedScript script;
            std::string text = body;
            // The loop ends because neither "%HP%" nor "%HV%" contains "%X%".
            for (size_t at; (at = text.find("%X%")) != std::string::npos;)
                text.replace(at, 3, std::string("%") + source + "%");
            if (std::string(source) == "HP")
                TrptParameters::Instance().SetParameter("HP", value);
            else
                script.GetContext().SetDataVariable("HV", value);
            ASSERT_EQ(LoadError(script, Script(text)), "") << label;
            // a literal cannot hold a NUL; everything else arrives as it was
            EXPECT_EQ(script.GetContext().Expand("%Lit%"), withoutNul(value)) << label;
            // Standing alone, the value is bound whole with its NUL characters, so nothing is
            // taken out of the expected text.
            const std::string& bare = value;
            EXPECT_EQ(script.GetContext().Expand("%Bare%"), bare) << label;
            // Two of the three INSERTs add a row. The third has WHERE 0 and is there to put the
            // value into a quoted column name.
            EXPECT_EQ(Rows("SELECT count(*) FROM keep"), (std::vector<std::vector<std::string>>{{"2"}}))
                << label;
            EXPECT_EQ(Rows("SELECT v FROM keep ORDER BY rowid"),
                      (std::vector<std::vector<std::string>>{{withoutNul(value)}, {bare}}))
                << label;
            TrptMemoryTable& q = QueryNamed(script, "q")->GetResultSet();
            ASSERT_EQ(q.RecordCount(), 1) << label;
            EXPECT_EQ(ValueToText(q.ValueAt(0, q.FieldByName("A"))), withoutNul(value)) << label;
            EXPECT_EQ(ValueToText(q.ValueAt(0, q.FieldByName("B"))), bare) << label;
        }
    // a number standing alone keeps its kind; a text with leading zeros stays text
    TrptParameters::Instance().SetParameter("N", "12");
    TrptParameters::Instance().SetParameter("Z", "007");
    TrptContextBasedScript numbers;
    ASSERT_EQ(LoadError(numbers, Script("<dbquery name=\"q\" fielddefs=\"A:TEXT,B:TEXT\">"
                                        "SELECT typeof(%N%), typeof(%Z%)</dbquery>")),
              "");
    TrptMemoryTable& types = QueryNamed(numbers, "q")->GetResultSet();
    // 12 reads back unchanged as a number, while 007 would lose its zeros as one and is therefore
    // kept as a text.
    EXPECT_EQ(ValueToText(types.ValueAt(0, 0)), "integer");
    EXPECT_EQ(ValueToText(types.ValueAt(0, 1)), "text");
    // a value longer than any SQL text may be: bound it goes whole, pasted
    // into a literal it makes the text too long
    TrptParameters::Instance().SetParameter("BIG", std::string(300000, '\''));
    // The 300000 quotes are over the limit of 262144 characters even before any is doubled. Bound,
    // they are no part of the SQL text, so the length query works.
    TrptContextBasedScript big;
    ASSERT_EQ(
        LoadError(big, Script("<dbquery name=\"q\" fielddefs=\"A:INTEGER\">SELECT length(%BIG%)</dbquery>")),
        "");
    EXPECT_EQ(ValueToText(QueryNamed(big, "q")->GetResultSet().ValueAt(0, 0)), "300000");
    TrptContextBasedScript tooLong;
    EXPECT_EQ(
        LoadError(tooLong, Script("<dbquery name=\"q\" fielddefs=\"A:INTEGER\">SELECT '%BIG%'</dbquery>")),
        "Text nach dem Ersetzen der Variablen zu lang (mehr als 262144 Zeichen)");
    TReportDataModule::Instance().ExecSQL("DROP TABLE keep");
}

// Wherever a value stands in an SQL text, it arrives whole as that place reads
// it: a literal, a quoted name of each kind, alone, or not at all in a comment.
TEST_F(ReportDatabase, AValueIsQuotedAsItsPlaceInTheSqlNeeds)
{
    static const char raw[] = "a'b\"c`d]e[f\0g\n*/h -- i";
    // The explicit length keeps the NUL in the middle and leaves out the one that closes the
    // literal.
    const std::string value(raw, sizeof raw - 1);
    auto without = [&](const std::string& characters)
    {
        std::string v = value;
        std::erase_if(v, [&](char c) { return characters.find(c) != std::string::npos; });
        return v;
    };
    // Built by count, because a string made from the literal "\0" would be empty.
    const std::string nul(1, '\0');
    const struct
    {
        const char* Sql;
        bool ColumnName; // the value is the column's name, else its value
        std::string Expected;
    } cases[] = {
        {"SELECT '%V%'", false, without(nul)},
        {"SELECT 'x%V%y' || '%V%'", false, "x" + without(nul) + "y" + without(nul)},
        {"SELECT %V%", false, value},
        {"SELECT 1 AS \"%V%\"", true, without(nul)},
        {"SELECT 1 AS `%V%`", true, without(nul)},
        {"SELECT 1 AS [%V%]", true, without(nul + "]")},
        {"SELECT 'c' -- %V%\n", false, "c"},
        {"SELECT /* %V% */ 'c'", false, "c"},
        {"SELECT '%V%', '--', '/*' /* '%V%' */", false, without(nul)},
    };
    TrptContext context;
    context.SetDataVariable("V", value);
    for (const auto& c : cases)
    {
        auto query = TReportDataModule::Instance().CreateQuery(context.ExpandSql(c.Sql));
        // One row and then no more shows that the value added no rows and did not cut the
        // statement short.
        ASSERT_TRUE(query->Step()) << c.Sql;
        EXPECT_EQ(c.ColumnName ? query->ColumnName(0) : ValueToText(query->Column(0)), c.Expected) << c.Sql;
        EXPECT_FALSE(query->Step()) << c.Sql;
    }
}

// A script's own variables are SQL of the script; one that took a value from
// plan data is a value itself.
TEST_F(ReportDatabase, DefinedVariablesAreSqlUnlessAValueWentIntoThem)
{
    TReportDataModule::Instance().ExecSQL("CREATE TABLE keep (v)");
    TrptContextBasedScript script;
    // SetDataVariable marks SITE as a value. T and W are plain SQL from the script and are pasted
    // as a table name and a clause; D has SITE in it and so is treated as a value too.
    script.GetContext().SetDataVariable("SITE", "x'); DROP TABLE keep; --");
    ASSERT_EQ(LoadError(script, Script("<define name=\"T\" value=\"keep\"/>"
                                       "<define name=\"W\" value=\"WHERE v IS NULL\"/>"
                                       "<define name=\"D\" value=\"Bau %SITE%\"/>"
                                       "<dbcommand>INSERT INTO %T% VALUES ('%D%')</dbcommand>"
                                       "<dbcommand>INSERT INTO %T% VALUES (%D%)</dbcommand>"
                                       "<dbquery name=\"q\" fielddefs=\"A:INTEGER\">"
                                       "SELECT count(*) FROM %T% %W%</dbquery>")),
              "");
    // Inside quotes and standing alone, D gives the same complete text, "Bau " followed by the
    // text of SITE.
    EXPECT_EQ(Rows("SELECT v FROM keep ORDER BY rowid"),
              (std::vector<std::vector<std::string>>{{"Bau x'); DROP TABLE keep; --"},
                                                     {"Bau x'); DROP TABLE keep; --"}}));
    // W took effect as a condition: without it the count would be 2, but neither of the two rows
    // is null.
    EXPECT_EQ(ValueToText(QueryNamed(script, "q")->GetResultSet().ValueAt(0, 0)), "0");
    EXPECT_TRUE(script.GetContext().IsScriptVariable("T"));
    EXPECT_FALSE(script.GetContext().IsScriptVariable("D"));
    EXPECT_FALSE(script.GetContext().IsScriptVariable("SITE"));
    TReportDataModule::Instance().ExecSQL("DROP TABLE keep");
}

// A query of two statements ran the first and dropped the rest unseen.
TEST_F(ReportDatabase, AQueryOfMoreThanOneStatementIsRefused)
{
    // The table that the second statements would drop; the count after the loop shows that none of
    // them ran.
    TReportDataModule::Instance().ExecSQL("CREATE TABLE t (a)");
    // The second text has an empty statement in between, and the last ends in something that is no
    // SQL at all. Both are refused with the same message as two proper statements.
    for (const char* sql :
         {"SELECT 1; DROP TABLE t", "SELECT 1;; DROP TABLE t", "SELECT 1; SELECT 2", "SELECT 1; nonsense"})
    {
        TrptContextBasedScript script;
        try
        {
            script.LoadFromText(
                Script(std::string("<dbquery name=\"q\" fielddefs=\"A:INTEGER\">") + sql + "</dbquery>"));
            ADD_FAILURE() << sql;
        }
        catch (const Exception& e)
        {
            EXPECT_EQ(e.Message(),
                      std::string("Fehler \"Eine Abfrage darf nur eine SQL-Anweisung enthalten\" in "
                                  "Abfrage \"") +
                          sql + "\" aufgetreten");
        }
        TrptContextBasedScript parameter;
        // A dbparameter follows the same rule as a dbquery; here the type of the exception is
        // enough.
        EXPECT_THROW(
            parameter.LoadFromText(Script(std::string("<dbparameter name=\"p\">") + sql + "</dbparameter>")),
            EReportDatabaseError)
            << sql;
    }
    EXPECT_EQ(Rows("SELECT count(*) FROM t"), (std::vector<std::vector<std::string>>{{"0"}}));
    // a closing semicolon, blanks and comments are no statement
    TrptContextBasedScript script;
    // The line break ends the first comment, so the second one is read as a comment of its own.
    EXPECT_EQ(LoadError(script, Script("<dbquery name=\"q\" fielddefs=\"A:INTEGER\">SELECT 1; -- end\n"
                                       " /* c */ </dbquery>")),
              "");
    EXPECT_EQ(QueryNamed(script, "q")->GetResultSet().RecordCount(), 1);
    TReportDataModule::Instance().ExecSQL("DROP TABLE t");
}

TEST_F(ReportDatabase, ScriptSqlIsSandboxed)
{
    const std::string file = (std::filesystem::temp_directory_path() / "rpt-sandbox.db").string();
    // A file left by an earlier run would make the check for its absence below fail.
    std::filesystem::remove(file);
    EXPECT_NE(DbError("ATTACH DATABASE '" + file + "' AS x"), "");
    // The statements run one after the other, so v is created before VACUUM is refused. It is used
    // for table_info and dropped further down.
    EXPECT_NE(DbError("CREATE TABLE v (a int); VACUUM INTO '" + file + "'"), "");
    EXPECT_NE(DbError("/* c */ vacuum"), "");
    EXPECT_NE(DbError("PRAGMA writable_schema = 1"), "");
    EXPECT_NE(DbError("SELECT load_extension('x')"), "");
    EXPECT_FALSE(std::filesystem::exists(file));
    EXPECT_EQ(DbError("PRAGMA table_info('v')"), "");
    TReportDataModule::Instance().ExecSQL("DROP TABLE v");

    // Set low so that the endless statement ends soon; TearDown puts the usual value back.
    TReportDataModule::Instance().SetTimeOut(50);
    // The recursion has no end condition and count(*) needs its last row, so nothing but the time
    // limit can stop it.
    const std::string endless =
        DbError("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) SELECT count(*) FROM c");
    EXPECT_NE(endless.find("Zeitüberschreitung"), std::string::npos) << endless;
}

TEST_F(ReportDatabase, QueryResultsAreBounded)
{
    // The query below never ends by itself, so the load finishes because the hundred-row limit
    // stops it. The message names the limit that is set, not the default.
    TrptMemoryTable::SetLimits(100, TrptMemoryTable::kMaxBytes);
    TrptContextBasedScript script;
    EXPECT_EQ(LoadError(script, Script("<dbquery name=\"q\" fielddefs=\"A:INTEGER\">"
                                       "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c) "
                                       "SELECT x FROM c</dbquery>")),
              "Abfrage \"q\" liefert zu viele Daten (mehr als 100 Zeilen oder 256 MB)");
    // Now the rows are free and the bytes are few: a single cell of 5000 characters is over 4096.
    TrptMemoryTable::SetLimits(TrptMemoryTable::kMaxRows, 4096);
    TrptContextBasedScript bytes;
    EXPECT_NE(LoadError(bytes, Script("<dbquery name=\"q\" fielddefs=\"A:TEXT\">"
                                      "SELECT printf('%.5000c', 'x')</dbquery>")),
              "");
}

TEST_F(ReportDatabase, TranslationsLiveExactlyWhileTheirScriptLives)
{
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / "rpt-templates";
    fs::create_directories(folder / "lang");
    // Writes a translation file with one phrase; the stream is a temporary, so the file is closed
    // when the lambda returns.
    auto write = [&](const char* name, const char* key, const char* text)
    {
        std::ofstream(folder / "lang" / name) << "<?xml version=\"1.0\"?><translations><phrase key=\"" << key
                                              << "\" default=\"" << text << "\"/></translations>";
    };
    write("a.xml", "KeyA", "Text A");
    write("b.xml", "KeyB", "Text B");
    // Held by pointers so that the first can be freed while the second goes on, which locals in a
    // block would not allow.
    auto first = std::make_unique<TrptContextBasedScript>();
    auto second = std::make_unique<TrptContextBasedScript>();
    first->GetContext().SetTemplateFolder(folder.string());
    second->GetContext().SetTemplateFolder(folder.string());
    // The backslash in the file name works as a folder separator like the slash in the next line.
    first->LoadFromText(Script("<translation name=\"a\" filename=\"lang\\a.xml\"/>"));
    second->LoadFromText(Script("<translation name=\"b\" filename=\"lang/b.xml\"/>"));
    // A script also sees the phrases of another script that is still alive.
    EXPECT_EQ(second->GetContext().Expand("[[KeyA]] [[KeyB]]"), "Text A Text B");
    // freed out of order: the second script keeps its own scope
    first.reset();
    // A key without a translation expands to itself, so KeyA shows that the first script's phrases
    // went with it.
    EXPECT_EQ(second->GetContext().Expand("[[KeyA]] [[KeyB]]"), "KeyA Text B");
    second.reset();
    // One scope is left after both scripts are gone.
    EXPECT_EQ(TTranslationTable::Instance().ScopeDepth(), 1);

    // only files below the template folder
    TrptContextBasedScript outside;
    // The template folder is now lang, so a file beside lang lies outside it. That file is written
    // and readable, so the refusal comes from its place and not from its absence.
    outside.GetContext().SetTemplateFolder((folder / "lang").string());
    std::ofstream(folder / "outside.xml") << "<translations/>";
    EXPECT_EQ(LoadError(outside, Script("<translation name=\"o\" filename=\"../outside.xml\"/>")),
              "Eingebundene Übersetzungsdatei \"../outside.xml\" konnte nicht gelesen werden");
    TrptContextBasedScript absolute;
    absolute.GetContext().SetTemplateFolder((folder / "lang").string());
    // The full path names the same existing file and is refused with the same message.
    EXPECT_EQ(LoadError(absolute, Script("<translation name=\"o\" filename=\"" + (folder / "outside.xml").string() +
                                        "\"/>")),
              "Eingebundene Übersetzungsdatei \"" + (folder / "outside.xml").string() +
                  "\" konnte nicht gelesen werden");
    fs::remove_all(folder);
}

} // namespace
} // namespace sy
