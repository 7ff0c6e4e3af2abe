// What sy-print offers of an object (--list), as the page check reads it:
// the templates with their layouts and whether a layout takes a scale, the
// block plans' template with the blocks of the object's floor, the folders.
// The calls it refuses, wrong names among them, are held in one table by the
// print tool's test.

#include <gtest/gtest.h>

#include "syMadeSamples.h"
#include "syRunCommand.h"
#include "syTestPaths.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace
{

struct TListRun
{
    int Code = -1;
    std::string Output;
};

TListRun RunPrintTool(const std::string& arguments)
{
    const sy::test::TRun run = sy::test::RunCommand("QT_QPA_PLATFORM=offscreen " + SyBinDir() + "/sy-print " +
                                                    arguments + " 2>/dev/null");
    return {run.Code, run.Output};
}

class PrintToolList : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/sy-printlist-XXXXXX";
        Dir = mkdtemp(pattern);
        const sy::test::TMadeSample& made = sy::test::MadeSample("house --viewer", ".SYV");
        ASSERT_EQ(made.Code, 0) << made.Output;
        House = made.File;
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(Dir); }

    static inline std::string Dir;
    static inline std::string House;
};

TEST_F(PrintToolList, TheOffersOfAFloorAndAWall)
{
    struct TCase
    {
        const char* Object;
        const char* Lines; // lines that stand in this order, not necessarily next to one another
        const char* Absent;
    };
    const TCase cases[] = {
        // the block plans print a block, not a layout: their template is
        // offered with the blocks (it printed, but the list did not name it)
        {"EG",
         "template: Standard Grundrissdruck\nlayout: Standard Layout\tscaled\ntemplate: Deckblatt\n"
         "layout: Standardlayout\ntemplate: Blockgrundrisse\nblock: Block 1\nfolder: Velto Zeichenmappe\n",
         "template: Blockgrundrisse\nlayout: "},
        {"W1",
         "template: Verlegeplan\nlayout: Standard Layout\tscaled\ntemplate: Blockgrundrisse\nblock: Block 1\n"
         "folder: Velto Zeichenmappe\n",
         "template: Deckblatt\n"},
        // a paper plan prints its sheet one to one: its layout was marked
        // as taking a scale, which changed nothing on the page
        {"Grundriss EG", "template: Standardpläne\nlayout: Standardlayout\nfolder: Velto Zeichenmappe\n",
         "scaled"},
        {"Lageplan", "template: Standardpläne\nlayout: Standardlayout\tscaled\n", "block: "},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Object);
        const TListRun run = RunPrintTool("'" + House + "' --object '" + c.Object + "' --list");
        ASSERT_EQ(run.Code, 0) << run.Output;
        const std::string lines = c.Lines;
        size_t from = 0;
        for (size_t at = 0, end; (end = lines.find('\n', at)) != std::string::npos; at = end + 1)
        {
            const std::string line = lines.substr(at, end - at + 1);
            const size_t found = run.Output.find(line, from);
            ASSERT_NE(found, std::string::npos) << line << "\n" << run.Output;
            from = found + line.size();
        }
        EXPECT_EQ(run.Output.find(c.Absent), std::string::npos) << run.Output;
    }
}

} // namespace
