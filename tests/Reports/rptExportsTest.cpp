/*
 * Loads scripts with dbexport and include elements and compares the files they write, the errors
 * they raise and the elements they leave behind. The fixture redirects the export folder to a
 * temporary directory and gives the script's context a template folder beside it. Loading a script
 * runs its commands and writes its exports at once, so a test reads the result straight after
 * Load. The report database is shared between scripts, and a test that creates its table again
 * must release the database first.
 */
#include "rptTestSupport.h"

#include "Reports/rptContext.h"
#include "Reports/rptDatabase.h"
#include "Reports/rptExports.h"
#include "Reports/rptReportDatabase.h"
#include "Utils/utlPaths.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace sy
{
namespace
{

namespace fs = std::filesystem;
using test::Script;

// An export folder and a template folder of the test's own.
class Exports : public test::ReportTest
{
protected:
    void SetUp() override
    {
        test::ReportTest::SetUp();
        fRoot = fs::temp_directory_path() /
                ("sy-rptexp-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(fRoot / "export");
        fs::create_directories(fRoot / "templates");
        // The lambda holds this fixture's address, so the former source is kept and put back in
        // TearDown before the fixture goes.
        fPrevious = SetExportFolderSource([this] { return (fRoot / "export").string(); });
        fScript = std::make_unique<TrptContextBasedScript>();
        fScript->GetContext().SetTemplateFolder((fRoot / "templates").string());
    }
    void TearDown() override
    {
        // The script goes first, while the report database is still there. The folder is removed
        // with an error code, so that a failed deletion does not throw out of the teardown.
        fScript.reset();
        SetExportFolderSource(fPrevious);
        TReportDataModule::Release();
        std::error_code ec;
        fs::remove_all(fRoot, ec);
        test::ReportTest::TearDown();
    }
    // Gives the script error's message, or an empty string on success. Other exceptions pass
    // through, which the tests expecting EInvalidCast depend on.
    std::string Load(const std::string& body) { return LoadError(*fScript, Script(body)); }
    std::string Read(const fs::path& file)
    {
        // Binary mode keeps the CR LF pairs visible to the comparison. A file that cannot be
        // opened reads as an empty string, so absence is tested with exists instead.
        std::ifstream in(file, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void WriteTemplate(const std::string& name, const std::string& text)
    {
        fs::create_directories((fRoot / "templates" / name).parent_path());
        // The temporary stream is closed at the end of the statement, so the template is complete
        // on disk before a script includes it.
        std::ofstream(fRoot / "templates" / name, std::ios::binary) << text;
    }
    // The values cover the cases of CSV output: a separator inside a text, quotes, a letter
    // outside ASCII given in UTF-8, a fraction and a zero. The query renames n and name to N and
    // S, so a dump of the query can be told from a dump of the table by its heading.
    static std::string Data()
    {
        return "<dbcommand>CREATE TABLE w (n INTEGER, name TEXT, len FLOAT)</dbcommand>"
               "<dbcommand>INSERT INTO w VALUES (1, 'W;1', 2.5), (2, 'M\xC3\xBCller \"B\"', 0)</dbcommand>"
               "<dbquery name=\"q\" fielddefs=\"N:INTEGER,S:TEXT\">SELECT n, name FROM w ORDER BY "
               "n</dbquery>";
    }
    fs::path fRoot;
    TrptExportFolderSource fPrevious;
    std::unique_ptr<TrptContextBasedScript> fScript;
};

TEST_F(Exports, SectionsHeadersAndQuotedValuesInWindows1252)
{
    ASSERT_EQ(Load(Data() +
                   "<dbexport name=\"x\" enabled=\"true\">"
                   "<outputfile name=\"o\" type=\"csv\" filename=\"sub\\dir\\out.csv\">"
                   "<dbdump query=\"q\"/><dbdump name=\"roh\" table=\"w\"/></outputfile></dbexport>"),
              "");
    // folders made; a value with ";" or quotes is quoted, quotes doubled
    EXPECT_EQ(Read(fRoot / "export/sub/dir/out.csv"),
              "[q]\r\nN;S\r\n1;\"W;1\"\r\n2;\"M\xFCller \"\"B\"\"\"\r\n"
              "[roh]\r\nn;name;len\r\n1;\"W;1\";2,5\r\n"
              "2;\"M\xFCller \"\"B\"\"\";0\r\n");
}

TEST_F(Exports, EnabledNoHeaderAndFieldFilter)
{
    struct TCase
    {
        const char* Export;
        const char* File;
        const char* Expected; // nullptr: no file
    };
    // "1" and "TRUE" enable an export, while "yes", "0" and a missing attribute do not. Without
    // the header the section line goes too, and noheader="2" counts as set. The filter "n" finds
    // field N regardless of case, and its second name, which matches no field, adds nothing.
    const TCase cases[] = {
        {"enabled=\"1\"", "noheader=\"true\" fields=\"S\"", "\"W;1\"\r\n\"M\xFCller \"\"B\"\"\"\r\n"},
        {"enabled=\"TRUE\"", "noheader=\"2\" fields=\"n, &quot;x y&quot;\"", "1\r\n2\r\n"},
        {"enabled=\"1\"", "noheader=\"0\" fields=\"N\"", "[q]\r\nN\r\n1\r\n2\r\n"},
        {"enabled=\"0\"", "", nullptr},
        {"", "", nullptr},
        {"enabled=\"yes\"", "", nullptr},
    };
    int i = 0;
    for (const auto& c : cases)
    {
        // A file name of its own per case keeps the output of an earlier case from being taken for
        // this one's.
        const std::string file = "f" + std::to_string(i++) + ".csv";
        fScript = std::make_unique<TrptContextBasedScript>();
        // Data creates table w anew for each case, which would fail if the table of the case
        // before were still there.
        TReportDataModule::Release();
        ASSERT_EQ(Load(Data() + "<dbexport name=\"x\" " + c.Export +
                       "><outputfile name=\"o\" type=\"CSV\" filename=\"" + file + "\" " + c.File +
                       "><dbdump query=\"q\"/></outputfile></dbexport>"),
                  "")
            << c.Export;
        if (c.Expected)
            EXPECT_EQ(Read(fRoot / "export" / file), c.Expected) << c.File;
        else
            EXPECT_FALSE(fs::exists(fRoot / "export" / file)) << c.Export;
    }
}

TEST_F(Exports, ElementErrors)
{
    // A missing type is refused just like a wrong one. The missing file name and the dump without
    // a source are tried with type csv, so that the type check does not answer first.
    const std::pair<const char*, const char*> cases[] = {
        {"<outputfile name=\"o\" type=\"XML\" filename=\"a.csv\"/>",
         "Momentan wird nur die Dateiausgabe im CSV-Format unterstützt!"},
        {"<outputfile name=\"o\" filename=\"a.csv\"/>",
         "Momentan wird nur die Dateiausgabe im CSV-Format unterstützt!"},
        {"<outputfile name=\"o\" type=\"csv\"/>", "Keine Dateiname für Export angegeben"},
        {"<outputfile name=\"o\" type=\"csv\" filename=\"a.csv\"><dbdump name=\"d\"/></outputfile>",
         "Keine Abfrage oder Tabelle angegeben"},
    };
    for (const auto& [body, message] : cases)
    {
        fScript = std::make_unique<TrptContextBasedScript>();
        EXPECT_EQ(Load(std::string("<dbexport name=\"x\" enabled=\"1\">") + body + "</dbexport>"), message)
            << body;
    }
    // a table name is an identifier, never SQL of its own
    fScript = std::make_unique<TrptContextBasedScript>();
    EXPECT_THROW(Load(Data() +
                      "<dbexport name=\"x\" enabled=\"1\"><outputfile name=\"o\" type=\"csv\" "
                      "filename=\"a.csv\"><dbdump table=\"w; DROP TABLE w\"/></outputfile></dbexport>"),
                 Exception);
    // Step returns true when there is a row to read, and a count gives one for an existing table,
    // so w has survived the script above.
    EXPECT_EQ(TReportDataModule::Instance().CreateQuery("SELECT count(*) FROM w")->Step(), true);
}

// A disabled export failed on what its output file holds, though it writes nothing.
TEST_F(Exports, ADisabledExportLooksAtNothingItWouldWrite)
{
    // The define element is no dump and would fail on a cast. That error is not turned into text
    // by Load, hence the outer EXPECT_NO_THROW around the comparison.
    EXPECT_NO_THROW(EXPECT_EQ(Load(Data() + "<dbexport name=\"x\" enabled=\"0\"><outputfile name=\"o\" type=\"csv\" "
                                            "filename=\"d.csv\"><dbdump query=\"q\"/><define name=\"v\" value=\"1\"/>"
                                            "</outputfile></dbexport>"),
                              ""));
    EXPECT_FALSE(fs::exists(fRoot / "export/d.csv"));
    // enabled, the same file is a fault of the script
    fScript = std::make_unique<TrptContextBasedScript>();
    // The first script has already created w, and Data creates it again.
    TReportDataModule::Release();
    EXPECT_THROW(Load(Data() + "<dbexport name=\"x\" enabled=\"1\"><outputfile name=\"o\" type=\"csv\" "
                               "filename=\"d.csv\"><dbdump query=\"q\"/><define name=\"v\" value=\"1\"/>"
                               "</outputfile></dbexport>"),
                 EInvalidCast);
}

TEST_F(Exports, NamesOnlyBelowTheExportOrTemporaryFolder)
{
    fs::create_directories(fRoot / "elsewhere");
    fs::create_directory_symlink(fRoot / "elsewhere", fRoot / "export" / "link");
    // The names leave the folder by a parent step, directly or after a subfolder, by an absolute
    // path, or through the symbolic link, which needs the real target and not just the text of the
    // path. The last two contain no file name.
    const std::string refused[] = {"../out.csv",
                                   "sub/../../out.csv",
                                   "/etc/out.csv",
                                   "/var/tmp/out.csv",
                                   "link/out.csv",
                                   "link\\deeper\\out.csv",
                                   "",
                                   "sub/"};
    for (const std::string& name : refused)
        EXPECT_THROW(ResolveExportFile(name), EXMLScriptError) << name;
    // Resolving a name creates its folders, so the refusal has to come before "deeper" is made
    // behind the link.
    EXPECT_TRUE(fs::is_empty(fRoot / "elsewhere"));
    EXPECT_EQ(ResolveExportFile("a\\b.csv"), (fRoot / "export" / "a" / "b.csv").string());
    EXPECT_TRUE(fs::is_directory(fRoot / "export" / "a"));
    // An absolute path is accepted when it lies below the temporary folder, and comes back
    // normalized.
    const std::string temp = GetTempFolder() + "/sy-rptexp-direct.csv";
    EXPECT_EQ(ResolveExportFile(temp), fs::path(temp).lexically_normal().string());
    EXPECT_EQ(CsvItem("a"), "a");
    // A line break forces quotes as a separator does, and stays in the value unchanged.
    EXPECT_EQ(CsvItem("a\r\nb"), "\"a\r\nb\"");
}

TEST_F(Exports, IncludesReadBelowTheTemplateFolderWithoutCycles)
{
    // The define stands in the included file, and both that file's query and the including
    // script's later query use %A%, so the value has to outlast the include.
    WriteTemplate("inc/defs.xml",
                  "<includescript name=\"i\"><define name=\"A\" value=\"aus Datei\"/>"
                  "<dbquery name=\"qi\" fielddefs=\"X:TEXT\">SELECT '%A%'</dbquery></includescript>");
    ASSERT_EQ(Load("<report name=\"r\"><include filename=\"inc\\defs.xml\"/>"
                   "<dbquery name=\"q\" fielddefs=\"X:TEXT\">SELECT '%A%'</dbquery></report>"),
              "");
    auto& refs = fScript->GetScanner().References();
    ASSERT_NE(refs.Find<TrptQuery>("qi"), nullptr);
    TrptMemoryTable& t = refs.Find<TrptQuery>("q")->GetResultSet();
    t.First();
    EXPECT_EQ(t.Text(0), "aus Datei");
    // the included elements stand inside the element holding the include
    ASSERT_EQ(fScript->GetRoot()->Children().Count(), 1);
    TXMLScriptElement* report = fScript->GetRoot()->Children().Items(0);
    // The two children are the includescript element and the query after it; the include element
    // itself leaves no child of its own.
    ASSERT_EQ(report->Children().Count(), 2);
    EXPECT_EQ(report->Children().Items(0)->GetName(), "i");

    WriteTemplate("self.xml", "<includescript name=\"s\"><include filename=\"self.xml\"/></includescript>");
    WriteTemplate("a.xml", "<includescript name=\"a\"><include filename=\"b.xml\"/></includescript>");
    WriteTemplate("b.xml", "<includescript name=\"b\"><include filename=\"a.xml\"/></includescript>");
    // The file self.xml includes itself directly, and a.xml does so by way of b.xml. The last case
    // names a.xml as well but is reported for its separate end tag, so the form of the element is
    // checked before the file's contents.
    const std::pair<std::string, std::string> cases[] = {
        {"<include filename=\"missing.xml\"/>",
         "Eingebundenes Skript \"missing.xml\" konnte nicht gelesen werden"},
        {"<include filename=\"../outside.xml\"/>",
         "Eingebundenes Skript \"../outside.xml\" konnte nicht gelesen werden"},
        {"<include filename=\"self.xml\"/>", "bindet sich selbst ein"},
        {"<include filename=\"a.xml\"/>", "bindet sich selbst ein"},
        {"<include filename=\"a.xml\"></include>", "include muss als leeres Element"},
    };
    for (const auto& [body, message] : cases)
    {
        fScript = std::make_unique<TrptContextBasedScript>();
        // The template folder belongs to the script's context, so a new script has to be given it
        // again.
        fScript->GetContext().SetTemplateFolder((fRoot / "templates").string());
        // Part of the message is searched for, as the cycle and form cases list a fragment. The
        // second Load runs only when the check fails.
        EXPECT_NE(Load(body).find(message), std::string::npos) << body << ": " << Load(body);
    }
}

} // namespace
} // namespace sy
