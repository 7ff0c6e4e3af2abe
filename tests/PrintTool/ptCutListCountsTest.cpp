// Guards against cut lists that count fewer (or more) pieces than the wall cuts.
//
// The printed cut lists of every wall of the sample house, as a mason orders
// from them: each caption counts the bricks of its label ("N x", one without
// a count), and over a wall the captions add up to the bricks the model
// marks as cut (the model dump's cut flags), no more and no fewer.

#include <gtest/gtest.h>

#include "syMadeSamples.h"
#include "syRunCommand.h"
#include "syTestPaths.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace sy::test::cutlists
{
namespace
{

std::string Output(const std::string& command, int& code)
{
    const TRun run = RunCommand(command);
    code = run.Code;
    return run.Output;
}

// The walls of each floor of a model dump in their order, and the bricks
// of each wall the dump marks with a cut flag.
struct TDumpedHouse
{
    std::map<std::string, std::vector<std::string>> WallsOfFloor;
    std::map<std::string, int> CutBricks;
};

TDumpedHouse ReadDump(const std::string& dump)
{
    TDumpedHouse house;
    const std::regex floorLine(R"(^    TFloor .*ident=(\S+))"), wallLine(R"(^      TWall .*ident=(\S+))"),
        brickLine(R"(^        TsgmSegment .*role=brick .*cut=(\d+))");
    std::istringstream lines(dump);
    std::string line, floor, wall;
    std::smatch m;
    while (std::getline(lines, line))
    {
        if (std::regex_search(line, m, floorLine))
            floor = m[1], wall.clear();
        else if (!floor.empty() && std::regex_search(line, m, wallLine))
        {
            wall = m[1];
            house.WallsOfFloor[floor].push_back(wall);
            house.CutBricks[wall] += 0;
        }
        else if (!wall.empty() && std::regex_search(line, m, brickLine))
            house.CutBricks[wall] += std::stoi(m[1]) != 0;
        else if (line.find_first_not_of(' ') < 6)
            wall.clear(); // a floor's or the model's next object
        if (line.find_first_not_of(' ') < 4)
            floor.clear();
    }
    return house;
}

// The pieces the printed cut lists count per wall: on each page (its title
// block names the wall), every caption "N x LABEL MATERIAL - MATERIAL"
// counts N (where the label is long the count stands close to its "x":
// "5x     100 G3 ..."), a caption without "N x" one. Read in the page's layout: the
// count is a text of its own beside the label, and the captions of a row
// stand apart by wide gaps.
std::map<std::string, int> PrintedPieces(const std::string& text)
{
    std::map<std::string, int> pieces;
    const std::regex wallName(R"(Wand (\S+) \(d=\d+\))"),
        caption(R"((?:^ *|  )(?:(\d+) ?x +)?[^ :]+ \S+(?: \S+)*? - \S+(?: \S+)*)");
    std::istringstream pages(text);
    std::string page;
    while (std::getline(pages, page, '\f'))
    {
        std::smatch m;
        if (!std::regex_search(page, m, wallName))
            continue;
        const std::string wall = m[1];
        std::istringstream lines(page);
        std::string line;
        while (std::getline(lines, line))
            for (std::sregex_iterator c(line.begin(), line.end(), caption), end; c != end; ++c)
                pieces[wall] += (*c)[1].matched ? std::stoi((*c)[1]) : 1;
    }
    return pieces;
}

TEST(CutListCounts, EveryWallsPrintedCutListCountsTheBricksItsWallCuts)
{
    char pattern[] = "/tmp/sy-cutcounts-XXXXXX";
    const std::string dir = mkdtemp(pattern);
    const sy::test::TMadeSample& made = sy::test::MadeSample("house --viewer", ".SYV");
    ASSERT_EQ(made.Code, 0) << made.Output;
    const std::string& house = made.File;
    int code = -1;
    const std::string dump = Output(SyBinDir() + "/sy-modeldump '" + house + "' 2>/dev/null", code);
    ASSERT_EQ(code, 0);
    const TDumpedHouse model = ReadDump(dump);
    ASSERT_EQ(model.WallsOfFloor.size(), 2u) << dump.substr(0, 2000);
    int cutWalls = 0;
    for (const auto& [floor, walls] : model.WallsOfFloor)
    {
        SCOPED_TRACE(floor);
        std::string list;
        for (const std::string& w : walls)
            list += (list.empty() ? "" : ",") + w;
        const std::string pdf = dir + "/" + floor + ".pdf";
        const std::string out =
            Output("QT_QPA_PLATFORM=offscreen " + SyBinDir() + "/sy-print '" + house + "' --object " + floor +
                       " --template Schnittlisten --layout 'Standard Layout' --walls " + list + " --pdf '" +
                       pdf + "' 2>&1",
                   code);
        ASSERT_EQ(code, 0) << out;
        const std::map<std::string, int> printed =
            PrintedPieces(Output("pdftotext -layout '" + pdf + "' -", code));
        ASSERT_EQ(code, 0);
        for (const std::string& w : walls)
        {
            const int cut = model.CutBricks.at(w);
            cutWalls += cut > 0;
            const auto it = printed.find(w);
            EXPECT_EQ(it == printed.end() ? 0 : it->second, cut)
                << w << ": printed pieces against cut bricks";
        }
    }
    EXPECT_GT(cutWalls, 10) << "the house's walls have cut bricks";
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace sy::test::cutlists
