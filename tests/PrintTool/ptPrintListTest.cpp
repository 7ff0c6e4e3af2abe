// What sy-print offers of an object (--list) and the drawing folder it
// prints of a whole file (--folder), as the page check reads them: the
// templates with their layouts and whether a layout takes a scale, the
// blocks of the object's floor, the folders; wrong names end in one
// "error:" line.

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
        {"EG",
         "template: Standard Grundrissdruck\nlayout: Standard Layout\tscaled\ntemplate: Deckblatt\n"
         "layout: Standardlayout\nblock: Block 1\nfolder: Velto Zeichenmappe\n",
         // the block plans have no layout of their own: blocks, not a template
         "template: Blockgrundrisse\n"},
        {"W1",
         "template: Verlegeplan\nlayout: Standard Layout\tscaled\nblock: Block 1\nfolder: Velto "
         "Zeichenmappe\n",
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

TEST_F(PrintToolList, WrongNamesEndInOneErrorLine)
{
    struct TCase
    {
        std::string Arguments;
        int Code;
        const char* Output;
    };
    const std::string pdf = " --pdf '" + Dir + "/none.pdf'";
    const TCase cases[] = {
        {"--object W999 --list", 1, "error: Objekt \"W999\" nicht gefunden\n"},
        {"--folder 'Keine solche Mappe'" + pdf, 1, "error: Keine Mappe \"Keine solche Mappe\"\n"},
        {"--object EG --template Blockgrundrisse --layout x --block 'Block 9'" + pdf, 1,
         "error: Block \"Block 9\" nicht gefunden\n"},
        {"--object W1 --template Verlegeplan --layout 'Standard Layout' --scale 1:0" + pdf, 1,
         "error: Kein Maßstab \"1:0\"\n"},
        // a fresh view selects no wall, and the cut lists print the selected
        // ones: the print gave no page and said "pages: 0" with exit code 0
        {"--object EG --template Schnittlisten --layout 'Standard Layout'" + pdf, 1,
         "error: Die Vorlage \"Schnittlisten\" ergibt für \"EG\" keine Seite (keine Wand gewählt: --walls "
         "all "
         "oder --walls W1,W2)\n"},
        {"--object EG --template Schnittlisten --layout 'Standard Layout' --walls W1,W99" + pdf, 1,
         "error: Keine Wand \"W99\" in \"Schnittlisten\"\n"},
        {"--object EG --template 'Standard Grundrissdruck' --layout 'Standard Layout' --walls all" + pdf, 1,
         "error: Die Vorlage \"Standard Grundrissdruck\" hat keine Wandauswahl\n"},
        // a folder is the whole file's: it takes no object
        {"--object EG --folder 'Velto Zeichenmappe'" + pdf, 2, ""},
        {"--list", 2, ""},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Arguments);
        const TListRun run = RunPrintTool("'" + House + "' " + c.Arguments);
        EXPECT_EQ(run.Code, c.Code);
        EXPECT_EQ(run.Output, c.Output);
        EXPECT_FALSE(std::filesystem::exists(Dir + "/none.pdf"));
    }
}

} // namespace
