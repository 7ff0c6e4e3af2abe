// The model dump on files the sample generator writes with the real writers:
// the program's output and exit code, and the opening path under damaged
// input (cut-off and byte-flipped copies): a file opens whole or gives the
// system's message.

#include "ModelDump/mdModelDump.h"
#include "App/syStartModules.h"
#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Model/Segments/sgmBrickCuts.h"
#include "Persistence/spFilers.h"
#include "Persistence/spRefManager.h"
#include "Root/wObjects.h"
#include "Utils/Rules/utlFunctions.h"

#include <gtest/gtest.h>

#include "syFileBytes.h"
#include "syRunCommand.h"

#include <zlib.h>

#include "syTestPaths.h"
#include <algorithm>
#include <array>
#include <cctype>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace sy::test
{
namespace
{

namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

using sy::test::ReadFileBytes;
using sy::test::WriteFileBytes;

// The block stream inside a "ZL" container: "ZL", the size, the zlib data.
std::vector<uint8_t> Inflate(const std::vector<uint8_t>& container)
{
    EXPECT_GE(container.size(), 6u);
    uLongf size = container[2] | (container[3] << 8) | (container[4] << 16) | (uLongf(container[5]) << 24);
    std::vector<uint8_t> raw(size);
    EXPECT_EQ(uncompress(raw.data(), &size, container.data() + 6, container.size() - 6), Z_OK);
    raw.resize(size);
    return raw;
}

// One line of a dump: "<indent><class> serial=<digits><rest>".
struct TLine
{
    bool Valid = false;
    size_t Depth = 0;
    std::string Class, Rest;
};

TLine ParseLine(const std::string& text)
{
    TLine line;
    size_t at = text.find_first_not_of(' ');
    if (at == std::string::npos || at % 2 != 0)
        return line;
    line.Depth = at / 2;
    const size_t space = text.find(' ', at);
    if (space == std::string::npos || text.compare(space, 8, " serial=") != 0)
        return line;
    line.Class = text.substr(at, space - at);
    size_t end = space + 8;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
        ++end;
    if (end == space + 8)
        return line;
    line.Rest = text.substr(end);
    line.Valid = !line.Class.empty();
    return line;
}

// The dump with every " cut=<flags>" taken out.
std::string WithoutCutFlags(std::string dump)
{
    for (size_t at = dump.find(" cut="); at != std::string::npos; at = dump.find(" cut=", at))
        dump.erase(at, dump.find('\n', at) - at);
    return dump;
}

// Four numbers with exactly four decimals, separated by commas.
bool IsBox(const std::string& text)
{
    std::istringstream in(text);
    int count = 0;
    for (std::string item; std::getline(in, item, ',');)
    {
        const size_t dot = item.find('.');
        if (dot == std::string::npos || item.size() - dot - 1 != 4)
            return false;
        char* end = nullptr;
        std::strtod(item.c_str(), &end);
        if (*end != '\0')
            return false;
        ++count;
    }
    return count == 4;
}

// The first line after the model's tree: the next line at depth 0 (what the
// file carries beside its model), else the closing count.
size_t ModelTreeEnd(const std::vector<std::string>& lines)
{
    for (size_t i = 1; i + 1 < lines.size(); ++i)
        if (!lines[i].empty() && lines[i][0] != ' ')
            return i;
    return lines.empty() ? 0 : lines.size() - 1;
}

// The lines of a dump from the first that starts with prefix (after the
// indent) and holds part to the end of that line's subtree, each as
// "<depth below it> <text>".
std::vector<std::string> Subtree(const std::vector<std::string>& lines, size_t from, size_t to,
                                 const std::string& prefix, const std::string& part = std::string())
{
    std::vector<std::string> r;
    size_t depth = 0;
    for (size_t i = from; i < to; ++i)
    {
        const size_t at = lines[i].find_first_not_of(' ');
        if (at == std::string::npos)
            continue;
        if (r.empty())
        {
            if (lines[i].compare(at, prefix.size(), prefix) != 0 || lines[i].find(part) == std::string::npos)
                continue;
            depth = at / 2;
        }
        else if (at / 2 <= depth)
            break;
        r.push_back(std::to_string(at / 2 - depth) + " " + lines[i].substr(at));
    }
    return r;
}

// The samples, written once per test program by the generator itself.
class ModelDumpTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        fDir = fs::temp_directory_path() / ("sy-modeldump-test-" + std::to_string(getpid()));
        fs::create_directories(fDir);
        for (const char* args : {"house", "house --viewer"})
        {
            const std::string out = Sample(std::string(args).find("viewer") != std::string::npos);
            ASSERT_EQ(RunCommand(SyBinDir() + "/sy-makesample " + args + " " + out).Code, 0) << args;
        }
        // small enough to open every cut-off copy in turn
        ASSERT_EQ(
            RunCommand(SyBinDir() + "/sy-makesample scaled --walls 2 --bricks-per-wall 12 " + Small()).Code,
            0);
    }
    static void TearDownTestSuite()
    {
        std::error_code ignored;
        fs::remove_all(fDir, ignored);
        fSampleDumps = {};
    }
    static std::string Sample(bool viewer) { return (fDir / (viewer ? "house.SYV" : "house.SYM")).string(); }
    static std::string Small() { return (fDir / "small.SYM").string(); }
    static std::string Scratch(const std::string& name) { return (fDir / name).string(); }
    static TRun Dump(const std::string& file) { return RunCommand(SyBinDir() + "/sy-modeldump " + file); }
    // The dump of a sample, run once per program: the tests only read it.
    static const TRun& SampleDump(bool viewer)
    {
        std::optional<TRun>& dump = fSampleDumps[viewer ? 1 : 0];
        if (!dump)
            dump = Dump(Sample(viewer));
        return *dump;
    }

    static fs::path fDir;
    static inline std::array<std::optional<TRun>, 2> fSampleDumps;
};

fs::path ModelDumpTest::fDir;

TEST_F(ModelDumpTest, TheModelLineListsTheDeliveryBatches)
{
    const TRun& run = SampleDump(false);
    ASSERT_EQ(run.Code, 0) << run.Output;
    const std::vector<std::string> lines = Lines(run.Output);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().rfind("TModel serial=", 0), 0u) << lines.front();
    // the batch keeps its walls, the ground floor's six outer walls, when the
    // blocks around them are collated on opening (four of them were lost
    // there, W6 by the wall's regeneration)
    EXPECT_NE(lines.front().find(" lot=1,EG-Aussen,03-11-2025,1000,6"), std::string::npos) << lines.front();
    for (size_t i = 1; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].find(" lot="), std::string::npos) << lines[i];
}

TEST_F(ModelDumpTest, TheHouseListsItsTreeDepthFirstWithTheFieldsOfEachClass)
{
    for (bool viewer : {false, true})
    {
        SCOPED_TRACE(viewer ? "viewer file" : "model file");
        const TRun& run = SampleDump(viewer);
        ASSERT_EQ(run.Code, 0) << run.Output;
        const std::vector<std::string> lines = Lines(run.Output);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines.front().rfind("TModel serial=", 0), 0u) << lines.front();
        EXPECT_EQ(lines.back(), "objects=" + std::to_string(lines.size() - 1));

        // the model's tree ends where what the file carries beside it begins
        const size_t treeEnd = ModelTreeEnd(lines);
        size_t previousDepth = 0;
        int walls = 0, floors = 0, sites = 0, bricks = 0;
        for (size_t i = 0; i < treeEnd; ++i)
        {
            const TLine line = ParseLine(lines[i]);
            ASSERT_TRUE(line.Valid) << lines[i];
            // depth first: one level down at most
            EXPECT_LE(line.Depth, previousDepth + 1) << lines[i];
            previousDepth = line.Depth;
            if (line.Class == "TWall")
            {
                ++walls;
                EXPECT_EQ(line.Depth, 3u);
                EXPECT_EQ(line.Rest.rfind(" ident=W", 0), 0u) << lines[i];
                const size_t box = line.Rest.find(" box=");
                // a layer per course: the levelling joint, the levelling
                // course, the courses of bricks (ten in the ground floor's
                // walls of 2.75 m, nine upstairs in 2.5 m) and the top band
                const size_t layers = line.Rest.find(" layers=");
                ASSERT_NE(box, std::string::npos) << lines[i];
                ASSERT_NE(layers, std::string::npos) << lines[i];
                const std::string count = line.Rest.substr(layers + 8);
                EXPECT_TRUE(count == "13" || count == "12") << lines[i];
                EXPECT_TRUE(IsBox(line.Rest.substr(box + 5, layers - box - 5))) << lines[i];
            }
            else if (line.Class == "TFloor")
            {
                ++floors;
                EXPECT_TRUE(line.Rest == " ident=EG" || line.Rest == " ident=OG") << line.Rest;
            }
            else if (line.Rest.rfind(" role=brick box=", 0) == 0)
            {
                // the role's box in wall coordinates, then the cut flags
                ++bricks;
                const size_t cut = line.Rest.find(" cut=");
                ASSERT_NE(cut, std::string::npos) << lines[i];
                EXPECT_TRUE(IsBox(line.Rest.substr(16, cut - 16))) << lines[i];
                EXPECT_EQ(line.Depth, 4u) << lines[i];
            }
            else if (line.Class == "TSite")
            {
                ++sites;
                EXPECT_EQ(line.Rest, " ident=GER");
            }
        }
        EXPECT_EQ(sites, 1);
        EXPECT_GT(bricks, 0);
        EXPECT_EQ(floors, 2);
        EXPECT_EQ(walls, 23);
        // the first wall of the ground floor: 14 m long between its corners,
        // 0.365 m thick; its joints may carry it on to the corners' faces
        const std::string w1 = "TWall serial=1002 ident=W1 box=";
        const size_t at = run.Output.find(w1);
        ASSERT_NE(at, std::string::npos) << run.Output;
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        ASSERT_EQ(std::sscanf(run.Output.c_str() + at + w1.size(), "%lf,%lf,%lf,%lf", &x1, &y1, &x2, &y2), 4);
        EXPECT_DOUBLE_EQ(y1, -0.365);
        EXPECT_DOUBLE_EQ(y2, 0.0);
        EXPECT_TRUE(x1 == 0.0 || x1 == -0.365) << x1;
        EXPECT_TRUE(x2 == 14.0 || x2 == 14.365) << x2;
    }
    // the same model in both files; only the viewer file brings the
    // material database the cut flags are measured against
    EXPECT_EQ(WithoutCutFlags(SampleDump(false).Output), WithoutCutFlags(SampleDump(true).Output));
}

// The bricks of the viewer file measured against the stock bricks of its
// material database: a whole brick of the bond is no cut, the bricks cut
// short at the wall's ends and beside openings carry the length cut, those
// at a mitred end the slanted cut in plan.
TEST_F(ModelDumpTest, CutBricksOfTheViewerFileCarryTheLengthCut)
{
    const TRun& run = SampleDump(true);
    ASSERT_EQ(run.Code, 0) << run.Output;
    double module = 0;
    int whole = 0, cut = 0, slanted = 0;
    // the model's bricks: the copies in the clipboard store belong to no
    // document, so nothing measures them against its material database
    const std::vector<std::string> lines = Lines(run.Output);
    for (size_t i = 0; i < ModelTreeEnd(lines); ++i)
    {
        const std::string& text = lines[i];
        const TLine line = ParseLine(text);
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (line.Class == "TWall")
        {
            ASSERT_EQ(std::sscanf(line.Rest.c_str() + line.Rest.find(" box=") + 5, "%lf,%lf,%lf,%lf", &x1,
                                  &y1, &x2, &y2),
                      4)
                << text;
            // 36.5 cm bricks lie with their short side along the wall
            module = std::min(x2 - x1, y2 - y1) > 0.3 ? 0.25 : 0.5;
            continue;
        }
        if (line.Rest.rfind(" role=brick box=", 0) != 0)
            continue;
        int flags = -1;
        ASSERT_EQ(std::sscanf(line.Rest.c_str() + 16, "%lf,%lf,%lf,%lf cut=%d", &x1, &y1, &x2, &y2, &flags),
                  5)
            << text;
        if (flags & sgmSlantedPlanCut)
        {
            // cut on the slant of a mitred end, whatever its length
            ++slanted;
            EXPECT_EQ(flags & sgmLengthCut, 0) << text;
            continue;
        }
        if (std::abs(x2 - x1 - module) < 1e-4)
        {
            ++whole;
            EXPECT_EQ(flags, 0) << text;
        }
        else
        {
            ASSERT_LT(x2 - x1, module) << text;
            ++cut;
            EXPECT_EQ(flags & 1, 1) << "a brick shorter than the stock brick is cut: " << text;
        }
    }
    EXPECT_GT(whole, 0);
    EXPECT_GT(cut, 0);
    EXPECT_GT(slanted, 0);
}

// The ground floor's wall combinations with their name, member count and
// flag: W1+W2 valid, the one the planner marked invalid.
TEST_F(ModelDumpTest, WallCombinationsOfTheHouse)
{
    const TRun& run = SampleDump(false);
    ASSERT_EQ(run.Code, 0) << run.Output;
    std::vector<std::string> combinations;
    for (const std::string& text : Lines(run.Output))
    {
        const TLine line = ParseLine(text);
        if (line.Class == "TcmbWallCombination")
        {
            EXPECT_EQ(line.Depth, 3u) << text;
            combinations.push_back(line.Rest);
        }
    }
    EXPECT_EQ(combinations, (std::vector<std::string>{" name=Standard members=2 valid=1",
                                                      " name=Standard members=1 valid=0"}));
}

// The clipboard store the house carries beside its model follows the model's
// tree: folders with their counts, groups with name, view key, base point,
// flip and count, each clipboard object with the tree of the copy it holds.
TEST_F(ModelDumpTest, TheClipboardStoreOfTheHouseFollowsTheModelTree)
{
    for (bool viewer : {false, true})
    {
        SCOPED_TRACE(viewer ? "viewer file" : "model file");
        const TRun& run = SampleDump(viewer);
        ASSERT_EQ(run.Code, 0) << run.Output;
        const std::vector<std::string> lines = Lines(run.Output);
        const size_t treeEnd = ModelTreeEnd(lines);
        ASSERT_LT(treeEnd + 1, lines.size());
        EXPECT_EQ(lines.back(), "objects=" + std::to_string(lines.size() - 1));
        std::vector<std::string> store;
        for (size_t i = treeEnd; i + 1 < lines.size(); ++i)
        {
            const size_t at = lines[i].find_first_not_of(' ');
            if (lines[i].compare(at, 4, "Tclp") == 0)
                store.push_back(std::to_string(at / 2) + " " + lines[i].substr(at));
        }
        EXPECT_EQ(store,
                  (std::vector<std::string>{
                      "0 TclpFolder name=Standard folders=1 groups=1",
                      "1 TclpFloorGroup name=Innenwand W11 key=~.Floor base=0.0000,9.0000 flip=1 objects=1",
                      "2 TclpObject",
                      "1 TclpFolder name=\xC3\x96"
                      "ffnungen folders=0 groups=1",
                      "2 TclpWallGroup name=Fenster F4 key=~.Elevation base=2.2500,0.8750 flip=0 objects=2",
                      "3 TclpObject", "3 TclpObject"}));

        // the floor group's copy of W11 (outside any model: serial 0): its
        // segments as in the model; what refers outside the copy (shell
        // views, dimensions of the floor) stayed behind, and no document
        // measures the copy's bricks for cuts
        auto segments = [](const std::vector<std::string>& subtree)
        {
            std::vector<std::string> r;
            for (const std::string& line : subtree)
                if (line.rfind("1 TsgmSegment serial=", 0) == 0)
                    r.push_back(WithoutCutFlags(ParseLine(line.substr(2)).Rest));
            return r;
        };
        const std::vector<std::string> original =
            segments(Subtree(lines, 0, treeEnd, "TWall serial=", " ident=W11 "));
        const std::vector<std::string> copy =
            segments(Subtree(lines, treeEnd, lines.size() - 1, "TWall serial=0 ", " ident=W11 "));
        EXPECT_GT(original.size(), 10u);
        EXPECT_EQ(copy, original);
        // the wall group's window and lintel, as they stand in W2
        std::vector<std::string> pasted;
        for (const std::string& line : Subtree(lines, treeEnd, lines.size() - 1, "TclpWallGroup "))
            if (line.rfind("2 TsgmSegment serial=0 ", 0) == 0)
                pasted.push_back(line.substr(23));
        EXPECT_EQ(pasted, (std::vector<std::string>{"role=opening box=2.2500,0.8750,3.5000,2.1250",
                                                    "role=lintel box=2.1250,2.1250,3.6250,2.3750"}));
        const std::string w2 = run.Output.substr(0, run.Output.find("\nTclpFolder "));
        for (const std::string& segment : pasted)
            EXPECT_NE(w2.find(segment), std::string::npos) << segment;
    }
}

// Paper-space plans print their name and number, their views the painter key.
TEST_F(ModelDumpTest, PaperPlansOfTheHouse)
{
    const TRun& run = SampleDump(false);
    ASSERT_EQ(run.Code, 0) << run.Output;
    std::vector<std::string> paper;
    for (const std::string& text : Lines(run.Output))
    {
        const TLine line = ParseLine(text);
        if (line.Class.rfind("Tps", 0) == 0)
            paper.push_back(std::to_string(line.Depth) + " " + line.Class + line.Rest);
    }
    EXPECT_EQ(paper, (std::vector<std::string>{"3 TpsPlan name=Grundriss EG number=1", "4 TpsFrame",
                                               "4 TpsView key=~.Floor", "4 TpsBlockView key=~.Floor",
                                               "2 TpsPlan name=Lageplan number=0", "3 TpsView key=~.Floor"}));
}

// References print their placement line, mitres their angle, side and gap,
// reference joints their code and gaps; all of them their objects.
TEST_F(ModelDumpTest, ReferencesMitresAndReferenceJointsOfTheHouse)
{
    const TRun& run = SampleDump(false);
    ASSERT_EQ(run.Code, 0) << run.Output;
    int references = 0, mitres = 0, joints = 0, connectors = 0;
    for (const std::string& text : Lines(run.Output))
    {
        const TLine line = ParseLine(text);
        double a = 0, b = 0, c = 0, d = 0;
        int code = 0, side = 0;
        unsigned long first = 0, second = 0;
        if (line.Class == "TrelWallReference")
        {
            ++references;
            EXPECT_EQ(
                std::sscanf(line.Rest.c_str(), " adjacent=%lu line=%lf,%lf,%lf,%lf", &first, &a, &b, &c, &d),
                5)
                << text;
            EXPECT_NE(first, 0u) << text;
        }
        else if (line.Class == "TrelLeftWallMitre" || line.Class == "TrelRightWallMitre")
        {
            ++mitres;
            ASSERT_EQ(std::sscanf(line.Rest.c_str(), " adjacent=%lu angle=%lf side=%d gap=%lf", &first, &a,
                                  &side, &b),
                      4)
                << text;
            EXPECT_NEAR(a, line.Class == "TrelLeftWallMitre" ? 2.3562 : 0.7854, 1e-4) << text;
            // on the reference face, where the two walls' base lines meet
            EXPECT_EQ(side, 2);
        }
        else if (line.Class == "TrelWallRefEndJoint" || line.Class == "TrelWallRefCrossJoint")
        {
            ++joints;
            ASSERT_EQ(std::sscanf(line.Rest.c_str(), " adjacent=%lu,%lu code=%d gaps=%lf,%lf", &first,
                                  &second, &code, &a, &b),
                      5)
                << text;
            EXPECT_TRUE(code >= 0 && code <= 13) << text;
        }
        else if (line.Class == "TrelRefConnector")
        {
            ++connectors;
            EXPECT_EQ(std::sscanf(line.Rest.c_str(), " adjacent=%lu,%lu", &first, &second), 2) << text;
        }
    }
    EXPECT_EQ(references, 6);
    EXPECT_EQ(mitres, 4);
    EXPECT_EQ(joints, 2);
    EXPECT_EQ(connectors, 2);
}

// A damaged file gave the line of a file that cannot be opened, where the
// program shows what its reader found (a cut-off container, a text file
// given a plan file's name); a file without a model named no file at all.
TEST_F(ModelDumpTest, AFileThatDoesNotOpenGivesItsReadersMessageAndExitCodeOne)
{
    const std::vector<uint8_t> house = ReadFileBytes(Sample(false));
    const std::vector<uint8_t> viewer = ReadFileBytes(Sample(true));
    const std::vector<uint8_t> raw = Inflate(house);
    WriteFileBytes(Scratch("cut.SYM"), std::vector<uint8_t>(house.begin(), house.begin() + 300));
    WriteFileBytes(Scratch("half.SYV"),
                   std::vector<uint8_t>(viewer.begin(), viewer.begin() + viewer.size() / 2));
    // every byte inflates, the check behind them fails
    std::vector<uint8_t> badCheck = viewer;
    badCheck.back() ^= 0x01;
    WriteFileBytes(Scratch("badcheck.SYV"), badCheck);
    // the block stream without its container, cut inside its second block
    const size_t second = 8 + static_cast<size_t>(raw[4] | raw[5] << 8 | raw[6] << 16 | raw[7] << 24);
    WriteFileBytes(Scratch("cutblock.SYM"),
                   std::vector<uint8_t>(raw.begin(), raw.begin() + static_cast<long>(second) + 20));
    const std::string text = "Dies ist keine Plandatei.\nSie enthält nur Text.\n";
    WriteFileBytes(Scratch("text.SYM"), std::vector<uint8_t>(text.begin(), text.end()));
    WriteFileBytes(Scratch("empty.SYM"), {});
    WriteFileBytes(Scratch("house.txt"), house);
    const std::string cannotOpen = "konnte nicht geöffnet werden, sie ist vielleicht beschädigt";
    const std::string formatNotRead = "Das Dateiformat konnte nicht gelesen werden!";
    const struct
    {
        std::string File;
        // the reader's message, which follows the file's name; empty: the
        // "cannot be opened" message, which names the file itself; a
        // whole sentence: the one reason of a file never read
        std::string Message;
    } cases[] = {
        {Scratch("missing.SYM"), "Die Datei \"" + Scratch("missing.SYM") + "\" wurde nicht gefunden."},
        {Scratch("house.txt"), ""},
        // far too short for the size its container claims
        {Scratch("cut.SYM"), "Die Datei \"" + Scratch("cut.SYM") + "\" ist beschädigt: sie endet vorzeitig."},
        {Scratch("half.SYV"),
         "Die Datei \"" + Scratch("half.SYV") + "\" ist beschädigt: sie endet vorzeitig."},
        {Scratch("badcheck.SYV"), "Die Datei \"" + Scratch("badcheck.SYV") +
                                      "\" ist beschädigt: ihre komprimierten Daten sind fehlerhaft."},
        {Scratch("cutblock.SYM"),
         "Die Datei \"" + Scratch("cutblock.SYM") + "\" ist beschädigt: ihr Inhalt endet vorzeitig."},
        // no plan file at all
        {Scratch("text.SYM"), formatNotRead},
        {Scratch("empty.SYM"), "Die Datei \"" + Scratch("empty.SYM") + "\" ist leer."},
    };
    for (const auto& c : cases)
    {
        const TRun run = Dump(c.File);
        EXPECT_EQ(run.Code, 1) << c.File;
        const std::vector<std::string> lines = Lines(run.Output);
        ASSERT_EQ(lines.size(), 1u) << run.Output;
        if (c.Message.empty())
        {
            EXPECT_EQ(lines[0].rfind("error: Die Datei \"" + c.File + "\" " + cannotOpen, 0), 0u) << lines[0];
        }
        else if (c.Message.rfind("Die Datei", 0) == 0)
            EXPECT_EQ(lines[0], "error: " + c.Message);
        else
            EXPECT_EQ(lines[0], "error: " + c.File + ": " + c.Message);
    }
}

// The opening path in this process, with the core's start list registered.
class OpeningPathTest : public ModelDumpTest
{
protected:
    void SetUp() override
    {
        fStart = std::make_unique<TStartList>();
        BuildCoreStartList(*fStart, fFilers);
        fStart->Register();
    }
    void TearDown() override
    {
        fStart->Release();
        fStart.reset();
        TUpdateLocks::DestroySingleton();
        TUpdateManager::DestroySingleton();
    }

    // The dump of the file, or "error: ..." when it did not open.
    std::string DumpOf(const std::string& file)
    {
        std::ostringstream out;
        std::string error;
        const bool opened = DumpPlanFile(file, out, error);
        EXPECT_EQ(opened, error.empty()) << error;
        return opened ? out.str() : "error: " + error;
    }

    TspFilerHierarchy fFilers;
    std::unique_ptr<TStartList> fStart;
};

// The rule language answers the model's questions; no rule says anything yet,
// so bricks keep their own answers.
static void ExpectRuleQueriesWithoutBoolean()
{
    IsgmRuleQuery* query = GetRuleQuery();
    ASSERT_NE(query, nullptr);
    EXPECT_EQ(TutlFunctions::Instance().GlobalFunctions().Functions().size(), 14u);
    struct TRegistered : TObject
    {
        TRegistered() { TspRefManager::Instance().Register(this); }
        ~TRegistered() override { TspRefManager::Instance().Unregister(this); }
    } object;
    bool answer = true;
    EXPECT_FALSE(query->AskBoolean(object, "is-rotated", answer));
    EXPECT_TRUE(answer);
    // the object is named by its registry handle
    char symbol[16];
    std::snprintf(symbol, sizeof symbol, "$%08X", TspRefManager::Instance().GetId(&object));
    TutlRuleNodePtr r = EvaluateRuleProperty(object, "is-interlock-voiding");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Text(), std::string("(with ") + symbol + " is-interlock-voiding)");
}

TEST_F(OpeningPathTest, CutOffAndByteFlippedCopiesOpenWholeOrGiveTheMessage)
{
    // the update manager does not come back within one process: one test
    // of this fixture checks the start list's rule query as well
    ExpectRuleQueriesWithoutBoolean();
    const std::vector<uint8_t> container = ReadFileBytes(Small());
    const std::vector<uint8_t> raw = Inflate(container);
    const std::string file = Scratch("damaged.SYM");
    WriteFileBytes(file, raw);
    // the keys of a record family follow today's keys, numbers with "." and
    // 4 decimals whatever the process's locale
    AddDumpFields(
        [](TwObject& object, std::string& line)
        {
            if (object.ClassName() == "TWall")
                line.append(DumpKey("third", 1.0 / 3)).append(DumpKey("neg", -0.00001));
        });
    const char* previousLocale = std::setlocale(LC_NUMERIC, nullptr);
    const std::string savedLocale = previousLocale ? previousLocale : "C";
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    const std::string extended = DumpOf(file);
    std::setlocale(LC_NUMERIC, savedLocale.c_str());
    ClearDumpFields();
    int extendedWalls = 0;
    for (const std::string& line : Lines(extended))
        if (line.find("TWall ") != std::string::npos)
        {
            ++extendedWalls;
            const size_t layers = line.find(" layers=");
            const size_t third = line.find(" third=0.3333 neg=0.0000");
            ASSERT_NE(third, std::string::npos) << line;
            EXPECT_LT(layers, third) << line;
            EXPECT_EQ(third + std::string(" third=0.3333 neg=0.0000").size(), line.size()) << line;
        }
    EXPECT_GT(extendedWalls, 0);
    const std::string whole = DumpOf(file);
    ASSERT_EQ(whole.rfind("TModel", 0), 0u) << whole;
    EXPECT_EQ(whole.find(" third="), std::string::npos) << "cleared families print nothing";

    int opened = 0, refused = 0;
    auto check = [&](const std::vector<uint8_t>& bytes, const std::string& what)
    {
        WriteFileBytes(file, bytes);
        const std::string dump = DumpOf(file);
        if (dump.rfind("error: ", 0) == 0)
        {
            ++refused;
            // what the reader found, never "cannot be opened": the file is there
            static const char* const found[] = {"Das Dateiformat konnte nicht gelesen werden!",
                                                "Reader nicht kompatibel mit Block.ClassLevel!"};
            static const char* const damage[] = {"ist beschädigt: sie endet vorzeitig.",
                                                 "ist beschädigt: ihre komprimierten Daten sind fehlerhaft.",
                                                 "ist beschädigt: die Größe ihres Inhalts ist ungültig.",
                                                 "ist beschädigt: ihr Inhalt endet vorzeitig.",
                                                 "ist beschädigt: ihr Inhalt ist fehlerhaft.",
                                                 "ist leer."};
            EXPECT_TRUE(std::any_of(std::begin(found), std::end(found),
                                    [&](const char* message)
                                    { return dump == "error: " + file + ": " + message; }) ||
                        std::any_of(std::begin(damage), std::end(damage),
                                    [&](const char* message)
                                    { return dump == "error: Die Datei \"" + file + "\" " + message; }))
                << what << ": " << dump;
            return;
        }
        ++opened;
        // what opens is a model tree; a cut-off copy never shows a part of
        // the house as the whole house
        EXPECT_EQ(dump.rfind("TModel", 0), 0u) << what;
        EXPECT_NE(dump.find("\nobjects="), std::string::npos) << what;
    };
    // every cut-off prefix of the block stream, in steps, and of the container
    for (size_t n = 0; n < raw.size(); n += 53)
    {
        check(std::vector<uint8_t>(raw.begin(), raw.begin() + static_cast<long>(n)),
              "prefix " + std::to_string(n));
        EXPECT_NE(DumpOf(file), whole) << "prefix " << n << " shown as the whole house";
    }
    for (size_t n = 0; n < container.size(); n += 17)
        check(std::vector<uint8_t>(container.begin(), container.begin() + static_cast<long>(n)),
              "container prefix " + std::to_string(n));
    // byte flips spread over the stream, deterministic
    uint32_t seed = 12345;
    for (int i = 0; i < 300; ++i)
    {
        seed = seed * 1103515245u + 12345u;
        std::vector<uint8_t> bytes = raw;
        const size_t at = (seed >> 8) % bytes.size();
        bytes[at] ^= static_cast<uint8_t>(1u << ((seed >> 4) % 8));
        check(bytes, "flip at " + std::to_string(at));
    }
    EXPECT_GT(refused, 0);
    // a flip in a text or a number still opens
    EXPECT_GT(opened, 0);
}

} // namespace
} // namespace sy::test
