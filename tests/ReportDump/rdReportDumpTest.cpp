// sy-reportdump on the house samples the generator writes: the shipped
// templates' data parts run on both samples, a script of the test's own sees
// the roots of a wall's plan, and wrong arguments end with a message.

#include <gtest/gtest.h>

#include "syRunCommand.h"

#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Model/modSite.h"
#include "Persistence/spCompress.h"
#include "Persistence/spFilers.h"
#include "Persistence/spStreams.h"
#include "Persistence/spWriter.h"
#include "Root/wModel.h"
#include "Samples/smpSamples.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>
#include "syTestPaths.h"

namespace
{

namespace fs = std::filesystem;
using sy::test::RunCommand;
using sy::test::TRun;


// The two sample files are made once for the suite and shared by its tests, which put their own
// scripts and plan files beside them. Dump looks file names up in that folder, while scripts go in
// with their full path.
class ReportDump : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The process id in the name keeps test processes that run at the same time out of each
        // other's files.
        Folder() = fs::temp_directory_path() / ("sy-reportdump-" + std::to_string(::getpid()));
        fs::create_directories(Folder());
        // The empty kind gives house.SYM and " --viewer" gives house.SYV; the option brings its
        // own leading blank, because it is joined straight onto "house".
        for (const char* kind : {"", " --viewer"})
        {
            const std::string file = (Folder() / (*kind ? "house.SYV" : "house.SYM")).string();
            const TRun made =
                RunCommand(SyBinDir() + "/sy-makesample house" + kind + " " + file);
            ASSERT_EQ(made.Code, 0) << made.Output;
        }
    }
    static void TearDownTestSuite()
    {
        std::error_code ec;
        fs::remove_all(Folder(), ec);
    }
    // The path is a function's static, made on first use, and returned by reference so that
    // SetUpTestSuite can fill it; before that it is empty.
    static fs::path& Folder()
    {
        static fs::path folder;
        return folder;
    }
    // Options are appended directly after the file name and must begin with a blank, as in "
    // --wall W2". The error stream is joined to the output, so Output also holds the messages that
    // the tests look for.
    static TRun Dump(const std::string& script, const std::string& file, const std::string& options = {})
    {
        return RunCommand(SyBinDir() + "/sy-reportdump " + script + " " +
                          (Folder() / file).string() + options + " 2>&1");
    }
    static std::string Template(const char* name) { return SyBinDir() + "/Templates/" + name; }
};

// The lines of a table's section in the dump: header, rows, "rows=N".
std::string Section(const std::string& output, const std::string& table)
{
    // The line break after the name keeps T_Wall from matching a longer name such as T_Walls. The
    // result runs through the count line, so it ends in "rows=2" for a table of two rows. Without
    // a count line both later searches give npos and the rest of the output is returned.
    const size_t at = output.find("table " + table + "\n");
    if (at == std::string::npos)
        return {};
    const size_t end = output.find("  rows=", at);
    const size_t line = output.find('\n', end);
    return output.substr(at, line - at);
}

// Six runs: three scripts on each of the two files. The cover's dump of the viewer file is kept
// for the checks after the loop.
TEST_F(ReportDump, TheShippedScriptsRunOnBothSamples)
{
    TRun cover;
    for (const char* file : {"house.SYM", "house.SYV"})
        for (const char* script : {"CoverPage.xml", "Overview.xml", "WallPlan.xml"})
        {
            const bool wall = std::string(script) == "WallPlan.xml";
            TRun run = Dump(Template(script), file, wall ? " --wall W2" : "");
            EXPECT_EQ(run.Code, 0) << script << " " << file << "\n" << run.Output;
            // Regression: the cover's tables named no renderer, so the page
            // drew nothing of them while the dump showed their rows: every
            // table of a shipped script is one a page draws
            EXPECT_EQ(run.Output.find("not printed"), std::string::npos) << script << "\n" << run.Output;
            if (wall)
            {
                EXPECT_NE(run.Output.find("reporttable tMaterials\n"), std::string::npos) << run.Output;
                continue;
            }
            EXPECT_NE(Section(run.Output, "CM_Project").find("2026-0815"), std::string::npos) << run.Output;
            EXPECT_NE(Section(run.Output, "CM_Site").find("rows=1"), std::string::npos) << run.Output;
            // The move may empty run, so it has to stay the last step of the pass.
            if (std::string(file) == "house.SYV" && std::string(script) == "CoverPage.xml")
                cover = std::move(run);
        }
    // both floors, and every wall of the site (12 + 11)
    EXPECT_NE(Section(cover.Output, "CP_Floors").find("rows=2"), std::string::npos) << cover.Output;
    EXPECT_NE(Section(cover.Output, "CP_Walls").find("rows=23"), std::string::npos) << cover.Output;
    EXPECT_NE(cover.Output.find("reporttable CP_Plans\n  Geschoss|Plan|Datum\n"), std::string::npos)
        << cover.Output;
}

TEST_F(ReportDump, AWallPlansRootsAndTheViewerFilesMaterials)
{
    const fs::path script = Folder() / "wall.xml";
    {
        // The stream is a temporary and closes at the end of this statement, so the text is on
        // disk before Dump starts the other process. The query joins T_Parts and T_Wall, so a run
        // that ends with 0 also shows that both existed when it ran.
        std::ofstream(script)
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><reportscript>"
               "<dbenumerator name=\"s\" class=\"SegmentsEnumerator\" root=\"Wall\" "
               "fields=\"WallAddr,SegmentNo\"/><dbtable name=\"T_Parts\" enumerator=\"s\"/>"
               "<dbenumerator name=\"w\" class=\"WallsEnumerator\" root=\"Wall\" "
               "fields=\"WallAddr,WallNo\"/><dbtable name=\"T_Wall\" enumerator=\"w\"/>"
               "<dbquery name=\"q\" fielddefs=\"N:INTEGER,A:INTEGER\">SELECT count(*), (SELECT count(*)"
               " FROM T_Parts) FROM T_Parts p JOIN T_Wall w ON p.WallAddr = w.WallAddr</dbquery>"
               "<dbenumerator name=\"m\" class=\"MaterialsEnumerator\" root=\"Materials\" "
               "fields=\"MaterialID\"/><dbtable name=\"T_Mat\" enumerator=\"m\"/>"
               "</reportscript>";
    }
    const TRun run = Dump(script.string(), "house.SYV", " --wall W1");
    ASSERT_EQ(run.Code, 0) << run.Output;
    // WallNo is the last field, so the row ends in "|W1" with the count line right after it;
    // together they show W1 as the last row listed.
    EXPECT_NE(Section(run.Output, "T_Wall").find("|W1\n  rows=1"), std::string::npos) << run.Output;
    EXPECT_EQ(Section(run.Output, "T_Parts").find("rows=0"), std::string::npos) << run.Output;
    EXPECT_NE(Section(run.Output, "T_Mat").find("rows=" + std::to_string(sy::TSampleFacts::MaterialCount)),
              std::string::npos)
        << run.Output;
    // in a model file there is no "Materials" root: the script says so
    const TRun model = Dump(script.string(), "house.SYM", " --wall W1");
    EXPECT_EQ(model.Code, 1);
    EXPECT_NE(model.Output.find("error: Ungültiges root-Attribut \"Materials\""), std::string::npos)
        << model.Output;

    EXPECT_NE(
        Dump(script.string(), "house.SYV", " --wall X99").Output.find("error: Objekt \"X99\" nicht gefunden"),
        std::string::npos);
    // Code 2 sets this command line apart from the script error above, which ends with 1.
    EXPECT_EQ(Dump(script.string(), "house.SYV", " --room 1").Code, 2);
}

// Declared ahead so that the wrapper can stand first. The session, model and hierarchy are locals
// of this function, so they are gone when it returns and before the wrapper destroys the two
// singletons.
void WriteSiteTextPlan(const fs::path& file, const std::string& description);

// A small plan file written by the model's writers whose site is described
// by the text given.
void WritePlanWithSiteText(const fs::path& file, const std::string& description)
{
    WriteSiteTextPlan(file, description);
    // program end as the start list has it: the update manager goes last
    sy::TUpdateLocks::DestroySingleton();
    sy::TUpdateManager::DestroySingleton();
}

void WriteSiteTextPlan(const fs::path& file, const std::string& description)
{
    // The hierarchy comes first because the session and the writer take it; as the first local it
    // is also destroyed last, after the model and the session.
    sy::TspFilerHierarchy hierarchy;
    sy::TSampleSession session(hierarchy);
    sy::TSampleOptions options;
    options.Kind = sy::TSampleKind::Scaled;
    options.Walls = 1;
    std::unique_ptr<sy::TModel> model = sy::BuildSampleModel(options);
    for (int i = 0; i < model->GetChildren().GetCount(); ++i)
        if (auto* site = dynamic_cast<sy::TSite*>(model->GetChildren().GetItem(i)))
            site->Caption = description;
    sy::TspMemoryStream out;
    {
        sy::TspStreamWriter writer(out, &hierarchy);
        model->WriteTree(writer);
        writer.WriteReferenced(true);
        writer.AddRoot(model.get());
        writer.Flush();
    }
    std::vector<uint8_t> bytes(static_cast<size_t>(out.GetSize()));
    // Writing has moved the position to the end, so it goes back to the start before the read.
    out.SetPosition(0);
    out.ReadBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    const std::vector<uint8_t> packed = sy::TCompress_ZLIB::Encode(bytes.data(), bytes.size());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(packed.size()));
}

// A site description from a plan file reached later SQL of a report as it
// stood: "O'Brien-Bau" failed the report with a syntax error, a crafted
// description dropped a table of the report database.
TEST_F(ReportDump, PlanTextsReachReportSqlOnlyAsValues)
{
    // The description takes two ways into later SQL: DESC through a dbparameter, SITEV through a
    // query and a datadefine. Either is inserted once inside quotes and once alone, which makes
    // four rows in keep; the last SITEV stands in a comment that the line break closes.
    const fs::path script = Folder() / "site.xml";
    std::ofstream(script)
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><reportscript>"
           "<dbenumerator name=\"e\" class=\"SitesEnumerator\" root=\"Site\" fields=\"Description\"/>"
           "<dbtable name=\"Site\" enumerator=\"e\"/>"
           "<dbcommand>CREATE TABLE keep (v)</dbcommand>"
           "<dbparameter name=\"DESC\">SELECT Description FROM Site</dbparameter>"
           "<dbquery name=\"q\" fielddefs=\"D:TEXT\">SELECT Description FROM Site</dbquery>"
           "<datadefine name=\"SITEV\" query=\"q\" field=\"D\"/>"
           "<dbcommand>INSERT INTO keep VALUES ('%DESC%'); INSERT INTO keep VALUES (%DESC%);"
           " INSERT INTO keep VALUES ('%SITEV%'); INSERT INTO keep VALUES (%SITEV%) -- %SITEV%\n</dbcommand>"
           "<dbquery name=\"same\" fielddefs=\"N:INTEGER\">SELECT count(*) FROM keep"
           " WHERE v = (SELECT Description FROM Site)</dbquery>"
           "<dbcommand>CREATE TABLE T_Same AS SELECT count(*) AS N FROM keep"
           " WHERE v = (SELECT Description FROM Site)</dbcommand>"
           "</reportscript>";
    const std::string hostile[] = {"O'Brien-Bau",        "x'); DROP TABLE keep; --", "';--",
                                   "1; DROP TABLE keep", "\nDROP TABLE keep; --",    std::string(3000, '\'')};
    int n = 0;
    for (const std::string& description : hostile)
    {
        const std::string file = "hostile" + std::to_string(++n) + ".SYM";
        WritePlanWithSiteText(Folder() / file, description);
        const TRun run = Dump(script.string(), file);
        ASSERT_EQ(run.Code, 0) << description << "\n" << run.Output;
        // Forty characters cover the short descriptions whole and the start of the 3000 quotes.
        EXPECT_NE(Section(run.Output, "Site").find(description.substr(0, 40)), std::string::npos)
            << run.Output;
        // Four rows mean that keep still exists and that each INSERT ran once; the 4 in T_Same
        // means that the inserted values equal the stored description.
        EXPECT_NE(Section(run.Output, "keep").find("rows=4"), std::string::npos) << description << run.Output;
        EXPECT_NE(Section(run.Output, "T_Same").find("\n  4\n"), std::string::npos)
            << description << run.Output;
    }
}

} // namespace
