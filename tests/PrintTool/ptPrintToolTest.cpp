// Printing a floor of the sample house end to end: sy-print opens the plan
// file as the viewer does, lays the floor out with the test template at a
// scale and writes a PDF file, which poppler's tools read back.

#include <gtest/gtest.h>

#include "syMadeSamples.h"
#include "syPdfPages.h"
#include "syRunCommand.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>
#include "syTestPaths.h"

namespace
{

namespace fs = std::filesystem;

std::string Shell(const std::string& command, int* code = nullptr)
{
    const sy::test::TRun run = sy::test::RunCommand(command + " 2>&1");
    if (code)
        *code = run.Code;
    return run.Output;
}

std::string Bin(const char* name)
{
    return SyBinDir() + "/" + name;
}


class PrintTool : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/sy-printtool-XXXXXX";
        Dir = mkdtemp(pattern);
        const sy::test::TMadeSample& house = sy::test::MadeSample("house", ".SYM");
        ASSERT_EQ(house.Code, 0) << house.Output;
        House = house.File;
        // the viewer file carries the material database and the user
        const sy::test::TMadeSample& viewer = sy::test::MadeSample("house --viewer", ".SYV");
        ASSERT_EQ(viewer.Code, 0) << viewer.Output;
        Viewer = viewer.File;
    }
    static void TearDownTestSuite()
    {
        fs::remove_all(Dir);
        Printed.clear();
    }

    static std::string Print(const std::string& arguments, int* code)
    {
        return Shell("QT_QPA_PLATFORM=offscreen " + Bin("sy-print") + " " + arguments, code);
    }

    // A PDF file printed with the arguments: printed once per program, the
    // tests that check the same print read the same file.
    struct TPrinted
    {
        std::string Pdf, Output;
        int Code = -1;
    };
    static const TPrinted& PrintOnce(const std::string& arguments)
    {
        auto it = Printed.find(arguments);
        if (it == Printed.end())
        {
            TPrinted printed;
            printed.Pdf = Dir + "/printed-" + std::to_string(Printed.size()) + ".pdf";
            printed.Output = Print(arguments + " --pdf '" + printed.Pdf + "'", &printed.Code);
            it = Printed.emplace(arguments, std::move(printed)).first;
        }
        return it->second;
    }

    static std::string Dir;
    static std::string House;
    static std::string Viewer;
    static inline std::map<std::string, TPrinted> Printed;
};

std::string PrintTool::Dir;
std::string PrintTool::House;
std::string PrintTool::Viewer;

// "W<n>", appended piece by piece: GCC 12 at -O3 reports a false overlap
// (-Wrestrict) for a literal joined to a number's text
std::string WallIdent(int n)
{
    std::string ident("W");
    ident.append(std::to_string(n));
    return ident;
}

// The arguments that print the ground floor with the test template at a scale.
std::string FloorAtScale(const std::string& house, const char* scale)
{
    return "'" + house + "' --object EG --template Testvorlage --layout Modell --scale '" + scale + "'";
}

// The arguments that print the wall plan of W1 with the default settings.
std::string WallPlanOfW1(const std::string& viewer)
{
    return "'" + viewer + "' --object W1 --template Verlegeplan --layout 'Standard Layout'";
}

TEST_F(PrintTool, TheHousesGroundFloorAtItsScales)
{
    const struct
    {
        const char* scale;
        int pages;
        const char* orientations;
    } cases[] = {
        {"1:100", 1, "L"},
        // 2 x 2 tiles of the landscape sheet
        {"1:50", 4, "LLLL"},
        {"Angepasst", 1, "L"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.scale);
        const TPrinted& printed = PrintOnce(FloorAtScale(House, c.scale));
        const std::string& pdf = printed.Pdf;
        const std::string& out = printed.Output;
        ASSERT_EQ(printed.Code, 0) << out;
        EXPECT_NE(out.find("pages: " + std::to_string(c.pages)), std::string::npos) << out;
        EXPECT_EQ(sy::test::PdfOrientations(pdf), c.orientations);
        // every wall of the floor is labelled on some page
        const std::string text = Shell("pdftotext -layout '" + pdf + "' -");
        for (int w = 1; w <= 12; ++w)
        {
            const std::string wall = WallIdent(w);
            bool found = false;
            for (size_t at = text.find(wall); at != std::string::npos && !found; at = text.find(wall, at + 1))
                found = at + wall.size() >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at + wall.size()]));
            EXPECT_TRUE(found) << wall << "\n" << text;
        }
    }
    // at 1:50 each tile shows only part of the floor
    const std::string first = Shell("pdftotext -f 1 -l 1 '" + PrintOnce(FloorAtScale(House, "1:50")).Pdf + "' -");
    int walls = 0;
    for (int w = 1; w <= 12; ++w)
        walls += first.find(WallIdent(w) + "\n") != std::string::npos ||
                 first.find(WallIdent(w) + " ") != std::string::npos;
    EXPECT_LT(walls, 12) << first;
}

// The top of the first word on page 1 that reads exactly so, from
// pdftotext -bbox; -1 when there is none.
double WordTop(const std::string& pdf, const std::string& word)
{
    std::istringstream lines(Shell("pdftotext -bbox -f 1 -l 1 '" + pdf + "' -"));
    std::string line;
    while (std::getline(lines, line))
    {
        const size_t close = line.find('>');
        if (line.find("<word ") == std::string::npos || close == std::string::npos ||
            line.compare(close + 1, word.size() + 7, word + "</word>") != 0)
            continue;
        const size_t y = line.find("yMin=\"");
        return y == std::string::npos ? -1 : std::atof(line.c_str() + y + 6);
    }
    return -1;
}

// The test template drew the floor mirrored against the floor plan: the
// floor plan's y axis points down the page, and the lines of a note follow
// each other downwards.
TEST_F(PrintTool, TheTestTemplateDrawsTheFloorAsTheFloorPlanDoes)
{
    for (const std::string& arguments :
         {FloorAtScale(House, "Angepasst"),
          "'" + House + "' --object EG --template 'Standard Grundrissdruck' --layout 'Standard Layout'"})
    {
        SCOPED_TRACE(arguments);
        const TPrinted& printed = PrintOnce(arguments);
        ASSERT_EQ(printed.Code, 0) << printed.Output;
        // W1 runs along y = 0, W5 along y = 12; the note's first line is
        // "Mauerwerk KS 20-2,0", its second "Fugen 10 mm"
        const double w1 = WordTop(printed.Pdf, "W1"), w5 = WordTop(printed.Pdf, "W5");
        const double first = WordTop(printed.Pdf, "Mauerwerk"), second = WordTop(printed.Pdf, "Fugen");
        ASSERT_TRUE(w1 >= 0 && w5 >= 0 && first >= 0 && second >= 0)
            << w1 << " " << w5 << " " << first << " " << second;
        EXPECT_LT(w1, w5);
        EXPECT_LT(first, second);
    }
}

// The cut list of a wall of the viewer file (which carries the material
// database, so bricks know their cuts): the cut bricks grouped by label with
// their counts, the plan title and the title block with the page number.
TEST_F(PrintTool, TheCutListOfAWall)
{
    const std::string& viewer = Viewer;
    int code = -1;
    const std::string pdf = Dir + "/W1-cut.pdf";
    const std::string out =
        Print("'" + viewer + "' --object W1 --template Schnittsteinliste --layout 'Standard Layout' --pdf '" + pdf + "'",
              &code);
    ASSERT_EQ(code, 0) << out;
    ASSERT_TRUE(fs::exists(pdf));
    const std::string orientations = sy::test::PdfOrientations(pdf);
    ASSERT_FALSE(orientations.empty());
    const std::string text = Shell("pdftotext -layout '" + pdf + "' -");
    // the drawer is the viewer file's user
    for (const char* expected : {"Schnittsteinliste", "Wand W1 (d=365)", "Bauvorhaben:", "Projektnr: 2026-0815",
                                 "Datum:", "Gez.: Paula Planer"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    // every page is numbered of the whole list
    const std::string pages = std::to_string(orientations.size());
    EXPECT_NE(text.find("Seite 1 / " + pages), std::string::npos) << text;
    // cut bricks of one label are one drawing with their count ("18 x 105")
    size_t counted = 0;
    for (size_t at = text.find(" x "); at != std::string::npos; at = text.find(" x ", at + 1))
        counted += at > 0 && std::isdigit(static_cast<unsigned char>(text[at - 1]));
    EXPECT_GE(counted, 2u) << text;
    EXPECT_EQ(text.find("%"), std::string::npos) << text;
}

// A wall plan of the viewer file as the user prints it with the default
// settings: one landscape page with the wall's elevation and the title block
// the layout script fills; at a scale too large the message comes once and
// the page still prints.
// A fitted plan printed "Maßstab" in its title block with nothing after it:
// the title block names the scale the plan is printed at, fitted or chosen.
TEST_F(PrintTool, TheTitleBlockNamesThePrintedScale)
{
    const struct
    {
        const char* object;
        const char* templ;
        const char* scale; // empty: the plan's own scale, fitted
        int least, most;   // the denominator printed
    } cases[] = {
        // the floor, some 20 m wide, beside the title block on A4
        {"EG", "Standard Grundrissdruck", "", 80, 200},
        {"EG", "Standard Grundrissdruck", "1:100", 100, 100},
        // the wall W1, some 15 m long
        {"W1", "Verlegeplan", "", 20, 120},
        {"W1", "Verlegeplan", "1:50", 50, 50},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.object) + " " + c.scale);
        const std::string pdf = Dir + "/scale-" + c.object + ".pdf";
        std::string arguments = "'" + Viewer + "' --object " + c.object + " --template '" + c.templ +
                                "' --layout 'Standard Layout' --pdf '" + pdf + "'";
        if (*c.scale)
            arguments += std::string(" --scale ") + c.scale;
        int code = -1;
        const std::string out = Print(arguments, &code);
        ASSERT_EQ(code, 0) << out;
        const std::string text = Shell("pdftotext -layout '" + pdf + "' -");
        const std::string label = "Maßstab 1 : ";
        const size_t at = text.find(label);
        ASSERT_NE(at, std::string::npos) << text;
        const int denominator = std::atoi(text.c_str() + at + label.size());
        EXPECT_GE(denominator, c.least) << text.substr(at, 40);
        EXPECT_LE(denominator, c.most) << text.substr(at, 40);
    }
}

TEST_F(PrintTool, TheWallPlanOfW1)
{
    const std::string& viewer = Viewer;
    const TPrinted& printed = PrintOnce(WallPlanOfW1(viewer));
    const std::string& pdf = printed.Pdf;
    std::string out = printed.Output;
    ASSERT_EQ(printed.Code, 0) << out;
    EXPECT_NE(out.find("pages: 1"), std::string::npos) << out;
    EXPECT_EQ(sy::test::PdfOrientations(pdf), "L");
    const std::string text = Shell("pdftotext -layout '" + pdf + "' -");
    for (const char* expected : {"Verlegeplan", "Wand W1", "EG", "2026-0815", "Lindenweg 12", "d = 365",
                                 "Stavoryn Viewer", "1 / 1", "Materialtabelle", "S T1", "RL F1"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
    EXPECT_EQ(text.find("%"), std::string::npos) << text;
    EXPECT_EQ(out.find("Beim gewählten Maßstab"), std::string::npos) << out;

    const std::string large = Dir + "/W1-plan-10.pdf";
    int code = -1;
    out = Print("'" + viewer + "' --object W1 --template Verlegeplan --layout 'Standard Layout' --pdf '" +
                    large + "' --scale 1:10",
                &code);
    ASSERT_EQ(code, 0) << out;
    const std::string message = "Beim gewählten Maßstab passt die Darstellung nicht in den Druckbereich!";
    const size_t first = out.find(message);
    EXPECT_NE(first, std::string::npos) << out;
    EXPECT_EQ(out.find(message, first + 1), std::string::npos) << out;
    EXPECT_EQ(sy::test::PdfOrientations(large), "L");
}

// The walls of the floors of a model dump (not the clipboard's), by serial:
// identifier, floor, thickness in millimetres, the length of the levelling
// pieces they lay, and how often the floor shows each (the wall and every
// reference to it).
struct TLevelledWall
{
    std::string Ident, Floor;
    int Thickness = 0;
    double Length = 0;
    int Shown = 1;
};

std::map<std::string, TLevelledWall> LevelledWalls(const std::string& dump)
{
    const std::regex floorLine(R"(^    TFloor .*ident=(\S+))"),
        wallLine(R"(^      TWall serial=(\d+) ident=(\S+) box=(\S+),(\S+),(\S+),(\S+) )"),
        pieceLine(R"(^        TsgmSegment .*role=brickedlayer box=(\S+),\S+,(\S+),)"),
        referenceLine(R"(^      TrelWallReference .*adjacent=(\d+))");
    std::map<std::string, TLevelledWall> walls;
    std::istringstream lines(dump);
    std::string line, floor, wall;
    std::smatch m;
    while (std::getline(lines, line))
        if (line.find_first_not_of(' ') <= 4)
        {
            floor = std::regex_search(line, m, floorLine) ? std::string(m[1]) : std::string();
            wall.clear();
        }
        else if (floor.empty())
            continue;
        else if (std::regex_search(line, m, wallLine))
        {
            wall = m[1];
            // the walls lie along the axes: their box is as deep as they are thick
            const double thickness =
                std::min(std::stod(m[5]) - std::stod(m[3]), std::stod(m[6]) - std::stod(m[4]));
            walls[wall] = {m[2], floor, int(std::lround(thickness * 1000)), 0.0, 1};
        }
        else if (!wall.empty() && std::regex_search(line, m, pieceLine))
            walls[wall].Length += std::stod(m[2]) - std::stod(m[1]);
        else if (std::regex_search(line, m, referenceLine) && walls.count(m[1]))
            ++walls[m[1]].Shown;
        else if (line.rfind("      ", 0) == 0 && line.rfind("       ", 0) != 0)
            wall.clear();
    return walls;
}

// The column of a line of "pdftotext -layout" at which the text's middle
// stands, counted in characters; -1 where the line does not hold it.
double MiddleColumn(const std::string& line, const std::string& text)
{
    const size_t at = line.find(text);
    if (at == std::string::npos)
        return -1;
    auto characters = [](const std::string& s)
    { return std::count_if(s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }); };
    return double(characters(line.substr(0, at))) + double(characters(text)) / 2;
}

// Regression: printed from a plan file without material data (.SYM), a wall
// plan listed the levelling course it draws as "KS Ausgleich 36,5" with
// "Anzahl" 0: the pieces cannot be counted without the brick's length. It
// gives the course's length instead, under "Länge [mm]"; with the material
// data the pieces are counted as before.
TEST_F(PrintTool, AWallPlanListsALevellingCourseItCannotCountByItsLength)
{
    int code = -1;
    const std::string dump = Shell(Bin("sy-modeldump") + " '" + House + "' 2>/dev/null", &code);
    ASSERT_EQ(code, 0) << dump;
    double laid = 0;
    for (const auto& [serial, wall] : LevelledWalls(dump))
        if (wall.Ident == "W1")
            laid = wall.Length;
    ASSERT_GT(laid, 1.0);
    const std::string length = std::to_string(std::lround(laid * 1000));
    for (const std::string& file : {House, Viewer})
    {
        SCOPED_TRACE(file);
        const TPrinted& printed =
            PrintOnce("'" + file + "' --object W1 --template Verlegeplan --layout 'Standard Layout'");
        ASSERT_EQ(printed.Code, 0) << printed.Output;
        const std::string text = Shell("pdftotext -layout '" + printed.Pdf + "' -");
        std::istringstream lines(text);
        std::string header, row;
        for (std::string line; std::getline(lines, line);)
            if (line.find("Anzahl") != std::string::npos && line.find("Länge [mm]") != std::string::npos)
                header = line;
            else if (line.find("KS Ausgleich 36,5") != std::string::npos)
                row = line;
        ASSERT_FALSE(header.empty()) << text;
        ASSERT_FALSE(row.empty()) << text;
        std::smatch m;
        ASSERT_TRUE(std::regex_search(row, m, std::regex(R"(KS Ausgleich 36,5\s+(\d+)(\s|$))"))) << row;
        const std::string figure = m[1];
        const double at = MiddleColumn(row, " " + figure) + 0.5;
        const double count = MiddleColumn(header, "Anzahl"), lengths = MiddleColumn(header, "Länge [mm]");
        const bool underLength = std::fabs(at - lengths) < std::fabs(at - count);
        if (file == House)
        {
            EXPECT_EQ(figure, length) << row;
            EXPECT_TRUE(underLength) << header << "\n" << row;
        }
        else
        {
            // pieces of about a quarter metre each
            EXPECT_NEAR(std::stod(figure), laid / 0.25, laid / 0.25 * 0.2) << row;
            EXPECT_FALSE(underLength) << header << "\n" << row;
        }
    }
}

// The page rasterised by poppler as 8-bit grey.
struct TGreyPage
{
    int Width = 0, Height = 0;
    std::vector<unsigned char> Pixels;
    bool Dark(int x, int y) const { return Pixels[size_t(y) * size_t(Width) + size_t(x)] < 128; }
};

TGreyPage Rasterise(const std::string& pdf, const std::string& dir, int dpi)
{
    const std::string root = dir + "/raster";
    Shell("pdftoppm -f 1 -l 1 -singlefile -gray -r " + std::to_string(dpi) + " '" + pdf + "' '" + root + "'");
    TGreyPage page;
    std::ifstream in(root + ".pgm", std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> page.Width >> page.Height >> maxValue;
    in.get();
    if (magic != "P5" || maxValue != 255 || page.Width <= 0 || page.Height <= 0)
        return {};
    page.Pixels.resize(size_t(page.Width) * size_t(page.Height));
    in.read(reinterpret_cast<char*>(page.Pixels.data()), std::streamsize(page.Pixels.size()));
    if (!in)
        return {};
    fs::remove(root + ".pgm");
    return page;
}

// The median length of the dark runs that columns through the drawing area
// (above the title block) cross: the thickness of the lines drawn there.
double MedianLineThickness(const TGreyPage& page)
{
    std::vector<int> runs;
    for (int x = page.Width / 10; x < page.Width * 9 / 10; x += 3)
    {
        int run = 0;
        for (int y = page.Height * 15 / 100; y < page.Height * 60 / 100; ++y)
            if (page.Dark(x, y))
                ++run;
            else if (run > 0)
            {
                runs.push_back(run);
                run = 0;
            }
    }
    if (runs.empty())
        return 0;
    std::nth_element(runs.begin(), runs.begin() + std::ptrdiff_t(runs.size() / 2), runs.end());
    return runs[runs.size() / 2];
}

// Pen widths are millimetres on paper whatever the scale of the model: the
// outlines of bricks and walls ("Umrandung", 0.35 mm) are about 2 pixels at
// 150 dpi, not bars that fill the bricks.
TEST_F(PrintTool, LinesPrintAtTheirPenWidths)
{
    const struct
    {
        std::string arguments;
        const char* name;
    } cases[] = {
        {WallPlanOfW1(Viewer), "wall plan"},
        {FloorAtScale(House, "1:100"), "floor plan"},
    };
    const double dpi = 150, outline = 0.35 / 25.4 * dpi;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TPrinted& printed = PrintOnce(c.arguments);
        ASSERT_EQ(printed.Code, 0) << printed.Output;
        const TGreyPage page = Rasterise(printed.Pdf, Dir, int(dpi));
        ASSERT_GT(page.Width, 0);
        const double thickness = MedianLineThickness(page);
        EXPECT_GE(thickness, 1);
        EXPECT_LE(thickness, 2 * outline) << "the pen of " << outline << " pixels";
    }
}

// "Verlegepläne" of a floor: one plan per wall, in the walls' order.
TEST_F(PrintTool, TheWallPlansOfTheGroundFloor)
{
    const std::string pdf = Dir + "/EG-plans.pdf";
    int code = -1;
    const std::string out =
        Print("'" + House + "' --object EG --template 'Verlegepläne' --layout 'Standard Layout' --pdf '" +
                  pdf + "'",
              &code);
    ASSERT_EQ(code, 0) << out;
    EXPECT_NE(out.find("pages: 12"), std::string::npos) << out;
    EXPECT_EQ(sy::test::PdfOrientations(pdf), std::string(12, 'L'));
}

// A floor whose walls meet only toothed: the faces of the walls' start and
// end interlocks threw, so no such file could be made, let alone printed.
TEST_F(PrintTool, TheWallPlansOfAToothedFloor)
{
    const sy::test::TMadeSample& made = sy::test::MadeSample("toothed --viewer", ".SYV");
    ASSERT_EQ(made.Code, 0) << made.Output;
    const std::string& file = made.File;
    int code = -1;
    const std::string pdf = Dir + "/toothed-plans.pdf";
    const std::string out = Print(
        "'" + file + "' --object EG --template 'Verlegepläne' --layout 'Standard Layout' --pdf '" + pdf + "'",
        &code);
    ASSERT_EQ(code, 0) << out;
    EXPECT_NE(out.find("pages: 6"), std::string::npos) << out;
    for (int page = 1; page <= 6; ++page)
    {
        const std::string text =
            Shell("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" + pdf + "' -");
        EXPECT_NE(text.find("Wand " + WallIdent(page)), std::string::npos) << page << "\n" << text;
        EXPECT_NE(text.find("Materialtabelle"), std::string::npos) << page;
    }
    // the front runs from the west wall's outer face to the east wall's
    const std::string front = Shell("pdftotext -layout -f 1 -l 1 '" + pdf + "' -");
    EXPECT_NE(front.find("10730"), std::string::npos) << front;
}

// The words of a PDF file with their boxes, per page.
struct TLabel
{
    std::string Text;
    double X0, Y0, X1, Y1;
};
std::vector<std::vector<TLabel>> Words(const std::string& pdf)
{
    std::vector<std::vector<TLabel>> pages;
    std::istringstream lines(Shell("pdftotext -bbox '" + pdf + "' -"));
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.find("<page ") != std::string::npos)
            pages.emplace_back();
        const size_t open = line.find('>'), close = line.find("</word>");
        if (pages.empty() || line.find("<word ") == std::string::npos || close == std::string::npos ||
            open + 1 >= close)
            continue;
        auto at = [&](const char* key)
        { return std::atof(line.c_str() + line.find(key) + std::string(key).size()); };
        pages.back().push_back({line.substr(open + 1, close - open - 1), at("xMin=\""), at("yMin=\""),
                                at("xMax=\""), at("yMax=\"")});
    }
    return pages;
}

// The wall numbers of the partial floor plans, the "W<n>" words, per page.
std::vector<std::vector<TLabel>> WallLabels(const std::string& pdf)
{
    std::vector<std::vector<TLabel>> pages = Words(pdf);
    for (std::vector<TLabel>& page : pages)
        page.erase(std::remove_if(page.begin(), page.end(),
                                  [](const TLabel& w)
                                  {
                                      return w.Text.size() < 2 || w.Text[0] != 'W' ||
                                             !std::all_of(
                                                 w.Text.begin() + 1, w.Text.end(),
                                                 [](char c)
                                                 { return std::isdigit(static_cast<unsigned char>(c)); });
                                  }),
                   page.end());
    return pages;
}

// The sample's walls all had their numbers in the middle: where a wall meets
// another in its middle, or two neighbours end in one corner, the partial
// floor plans printed the numbers on top of each other.
TEST_F(PrintTool, TheWallNumbersOfThePartialFloorPlansStandApart)
{
    std::vector<std::string> overlaps;
    for (const char* floor : {"EG", "OG"})
    {
        const TPrinted& printed = PrintOnce("'" + Viewer + "' --object " + floor +
                                            " --template 'Verlegepläne' --layout 'Standard Layout'");
        ASSERT_EQ(printed.Code, 0) << printed.Output;
        for (const std::vector<TLabel>& page : WallLabels(printed.Pdf))
            for (size_t i = 0; i < page.size(); ++i)
                for (size_t j = i + 1; j < page.size(); ++j)
                {
                    const TLabel &a = page[i], &b = page[j];
                    if (std::min(a.X1, b.X1) > std::max(a.X0, b.X0) &&
                        std::min(a.Y1, b.Y1) > std::max(a.Y0, b.Y0))
                        overlaps.push_back(a.Text + "/" + b.Text);
                }
    }
    // W3 and W4 both end at W8's end, in the inner corner of the L: W3's
    // stub in W8's partial plan reaches past W4's, and its number stands at
    // its far end
    EXPECT_TRUE(overlaps.empty()) << ::testing::PrintToString(overlaps);
}

// The floor plan at a fixed scale too small for its frame was left at the
// model's origin: the floor's name and dimension chain, west and north of
// the origin, were cut off at the frame's top and left while its right and
// bottom stayed empty. The drawing now starts at the frame's top-left
// corner; only what does not fit runs off its far sides.
// At 1:100 the drawing (the annotation box east of the house included, 20.4
// m by 15.5 m) did not fit beside the title block (18 cm wide) although the
// sheet had room: it now takes the sheet around the title block.
TEST_F(PrintTool, TheFloorPlanAtAFixedScaleStartsAtTheTopLeftOfItsFrame)
{
    const struct
    {
        const char* scale;
        bool fits;
    } cases[] = {{"1:100", true}, {"1:50", false}, {"Angepasst", true}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.scale);
        const TPrinted& printed = PrintOnce("'" + Viewer +
                                            "' --object EG --template 'Standard Grundrissdruck' --layout "
                                            "'Standard Layout' --scale '" +
                                            c.scale + "'");
        ASSERT_EQ(printed.Code, 0) << printed.Output;
        EXPECT_EQ(
            printed.Output.find("Beim gewählten Maßstab passt die Darstellung nicht in den Druckbereich!") ==
                std::string::npos,
            c.fits)
            << printed.Output;
        const std::vector<std::vector<TLabel>> pages = Words(printed.Pdf);
        ASSERT_EQ(pages.size(), 1u);
        const std::vector<TLabel>& words = pages[0];
        // the paper frame's caption stands on the frame's top-left corner,
        // where the model's frame starts
        auto caption =
            std::find_if(words.begin(), words.end(), [](const TLabel& w) { return w.Text == "Stavoryn"; });
        ASSERT_NE(caption, words.end());
        const double top = caption->Y1, left = caption->X0;
        // the floor's name over the house, the first outer walls' numbers
        // along its north and west sides and the block's label
        for (const char* expected : {"Erdgeschoss", "W1", "W6", "W8", "Außenwände"})
        {
            auto word =
                std::find_if(words.begin(), words.end(), [&](const TLabel& w) { return w.Text == expected; });
            ASSERT_NE(word, words.end()) << expected;
            EXPECT_GT(word->Y0, top) << expected;
            EXPECT_GT(word->X0, left) << expected;
        }
    }
}

// A block plan of the ground floor as the drawing folder prints it: one
// landscape page with the block's label, its floor and its member walls.
// The title block put "Block" before the label, which is "Block 1" by
// default: the plans were titled "Block Block 1".
TEST_F(PrintTool, TheBlockPlanOfABlock)
{
    std::string out;
    int code = -1;
    // a block without a group has no label: its plan is titled by its kind
    const struct
    {
        std::string floor, block, title;
    } cases[] = {{"EG", "Block 1", "Block 1"}, {"EG", "Außenwände EG", "Außenwände EG"}, {"OG", "", "Blockgrundriss"}};
    for (const auto& [floor, block, title] : cases)
    {
        SCOPED_TRACE(block);
        const std::string pdf = Dir + "/block.pdf";
        out = Print("'" + House + "' --object " + floor + " --template Blockgrundrisse --block '" + block +
                        "' --pdf '" + pdf + "'",
                    &code);
        ASSERT_EQ(code, 0) << out;
        EXPECT_NE(out.find("pages: 1"), std::string::npos) << out;
        EXPECT_EQ(sy::test::PdfOrientations(pdf), "L");
        const std::string text = Shell("pdftotext -layout '" + pdf + "' -");
        for (const char* expected : {"Wände im Block", "2026-0815", "1 / 1"})
            EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
        EXPECT_EQ(text.find("%"), std::string::npos) << text;
        // the title row: the block's label beside its floor, the label as it
        // stands
        EXPECT_TRUE(std::regex_search(text, std::regex("\\s\\s" + title + "\\s\\s+" + floor + "\\s*\\n"))) << text;
        if (!block.empty())
        {
            EXPECT_EQ(text.find("Block " + block), std::string::npos) << text;
        }
    }

    out = Print("'" + House + "' --object EG --template Blockgrundrisse --block 'Block 9' --pdf '" + Dir +
                    "/none.pdf'",
                &code);
    EXPECT_EQ(code, 1) << out;
    EXPECT_NE(out.find("Block \"Block 9\" nicht gefunden."), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(Dir + "/none.pdf"));
}

// The lines of a page of a PDF file, without the empty ones and with the
// runs of blanks between words made one.
std::vector<std::string> PageLines(const std::string& pdf, int page)
{
    const std::string text = Shell("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) +
                                   " '" + pdf + "' -");
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
    {
        std::string words;
        std::istringstream split(line);
        for (std::string word; split >> word;)
            words += (words.empty() ? "" : " ") + word;
        if (!words.empty())
            lines.push_back(words);
    }
    return lines;
}

int PageCountOf(const std::string& pdf)
{
    const std::string info = Shell("pdfinfo '" + pdf + "'");
    const size_t at = info.find("\nPages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 7);
}

// The arguments that print the house's drawing folder.
std::string HouseFolder(const std::string& viewer)
{
    return "'" + viewer + "' --folder 'Velto Zeichenmappe'";
}

// Regression: the cover page printed its texts but neither of its tables;
// alone for a floor and as the folder's first page it lists the floors
// under their heading and then sums the walls, on one page.
TEST_F(PrintTool, TheCoverPrintsTheFloorsAndTheWallSummary)
{
    int code = -1;
    const std::string cover = Dir + "/cover.pdf";
    std::string out = Print("'" + Viewer + "' --object EG --template Deckblatt --layout Standardlayout --pdf '" +
                                cover + "'",
                            &code);
    ASSERT_EQ(code, 0) << out;
    const TPrinted& printed = PrintOnce(HouseFolder(Viewer));
    ASSERT_EQ(printed.Code, 0) << printed.Output;
    const std::string& folder = printed.Pdf;
    EXPECT_EQ(PageCountOf(cover), 1);
    for (const std::string& pdf : {cover, folder})
    {
        SCOPED_TRACE(pdf);
        const std::vector<std::string> lines = PageLines(pdf, 1);
        const auto heading = std::find(lines.begin(), lines.end(), "Geschoss Plan Datum");
        ASSERT_NE(heading, lines.end()) << ::testing::PrintToString(lines);
        ASSERT_GE(lines.end() - heading, 5) << ::testing::PrintToString(lines);
        EXPECT_EQ(heading[1], "EG");
        EXPECT_EQ(heading[2], "OG");
        EXPECT_TRUE(std::regex_match(heading[3], std::regex("Wände [1-9][0-9]*"))) << heading[3];
        EXPECT_TRUE(std::regex_match(heading[4], std::regex("Wandfläche \\[m²\\] [1-9][0-9]*,[0-9][0-9]")))
            << heading[4];
    }
}

// The table a floor's overview gives it, from its title to its sum row.
std::vector<std::string> OverviewTable(const std::vector<std::string>& lines, const std::string& title)
{
    const auto start = std::find(lines.begin(), lines.end(), title);
    if (start == lines.end())
        return {};
    auto end = start;
    while (end != lines.end() && end->rfind("Zwischensumme", 0) != 0 && end->rfind("Summe ", 0) != 0)
        ++end;
    return std::vector<std::string>(start, end == lines.end() ? end : end + 1);
}

// Regression: the folder of the toothed sample, one floor without blocks,
// ended with an overview page that held its number and no table. Its last
// page now holds the floor's table as the floor's own overview prints it.
TEST_F(PrintTool, TheFoldersOverviewOfAFloorWithoutBlocksIsTheFloorsOwn)
{
    const sy::test::TMadeSample& made = sy::test::MadeSample("toothed --viewer", ".SYV");
    ASSERT_EQ(made.Code, 0) << made.Output;
    const std::string& file = made.File;
    int code = -1;
    const std::string own = Dir + "/toothed-overview.pdf";
    std::string out = Print(
        "'" + file + "' --object EG --template 'Übersicht' --layout 'Standard Übersicht' --pdf '" + own + "'",
        &code);
    ASSERT_EQ(code, 0) << out;
    const std::string folder = Dir + "/toothed-folder.pdf";
    out = Print("'" + file + "' --folder 'Velto Zeichenmappe' --pdf '" + folder + "'", &code);
    ASSERT_EQ(code, 0) << out;
    const std::vector<std::string> expected = OverviewTable(PageLines(own, 1), "EG");
    ASSERT_GE(expected.size(), 5u) << ::testing::PrintToString(PageLines(own, 1));
    const std::vector<std::string> last = PageLines(folder, PageCountOf(folder));
    EXPECT_NE(std::find(last.begin(), last.end(), "Seite 1"), last.end()) << ::testing::PrintToString(last);
    EXPECT_EQ(OverviewTable(last, "EG"), expected) << ::testing::PrintToString(last);
}

// Regression: the house's folder summed a wall of two blocks twice, so its
// overview's total read more wall than the house has. Its total is the one
// the floors' own overview gives.
TEST_F(PrintTool, TheFoldersOverviewTotalIsTheFloorsOwn)
{
    int code = -1;
    const std::string own = Dir + "/house-overview.pdf";
    const std::string out = Print(
        "'" + Viewer + "' --object EG --template 'Übersicht' --layout 'Standard Übersicht' --pdf '" + own + "'",
        &code);
    ASSERT_EQ(code, 0) << out;
    const TPrinted& printed = PrintOnce(HouseFolder(Viewer));
    ASSERT_EQ(printed.Code, 0) << printed.Output;
    auto total = [](const std::string& pdf)
    {
        for (int page = PageCountOf(pdf); page > 0; --page)
            for (const std::string& line : PageLines(pdf, page))
                if (line.rfind("Summe ", 0) == 0)
                    return line;
        return std::string();
    };
    const std::string expected = total(own);
    ASSERT_FALSE(expected.empty()) << Shell("pdftotext -layout '" + own + "' -");
    EXPECT_EQ(total(printed.Pdf), expected);
}

// Regression: the overview's "Kimmlänge" counted where a wall lays no
// levelling course: the toothed sample's W5, which gives its crossing with
// W6 up at the foot, added the crossing's width once for the foot and once
// for every course above that gives it up; the house's W9 its crossing with
// W12. Each floor's row of a thickness now reads the levelling pieces its
// walls lay; so does the scaled floor's, whose walls stand in corners and
// one alone, read from a file without material data.
TEST_F(PrintTool, TheOverviewsLevellingLengthIsTheCourseLaid)
{
    const sy::test::TMadeSample& toothed = sy::test::MadeSample("toothed --viewer", ".SYV");
    ASSERT_EQ(toothed.Code, 0) << toothed.Output;
    const sy::test::TMadeSample& scaled =
        sy::test::MadeSample("scaled --walls 21 --bricks-per-wall 40", ".SYM");
    ASSERT_EQ(scaled.Code, 0) << scaled.Output;
    int round = 0;
    for (const std::string& file : {toothed.File, Viewer, scaled.File})
    {
        SCOPED_TRACE(file);
        int code = -1;
        const std::string dump = Shell(Bin("sy-modeldump") + " '" + file + "' 2>/dev/null", &code);
        ASSERT_EQ(code, 0) << dump;
        // the levelling course each floor lays, in metres by wall thickness
        std::map<std::string, std::map<int, double>> laid;
        for (const auto& [serial, wall] : LevelledWalls(dump))
            laid[wall.Floor][wall.Thickness] += wall.Length * wall.Shown;
        const std::string pdf = Dir + "/levelling-" + std::to_string(++round) + ".pdf";
        const std::string out =
            Print("'" + file + "' --object EG --template 'Übersicht' --layout 'Standard Übersicht' --pdf '" +
                      pdf + "'",
                  &code);
        ASSERT_EQ(code, 0) << out;
        std::vector<std::string> lines;
        for (int page = 1; page <= PageCountOf(pdf); ++page)
            for (const std::string& line : PageLines(pdf, page))
                lines.push_back(line);
        ASSERT_FALSE(laid.empty());
        for (const auto& [floor, byThickness] : laid)
        {
            SCOPED_TRACE(floor);
            const std::vector<std::string> table = OverviewTable(lines, floor);
            ASSERT_FALSE(table.empty()) << ::testing::PrintToString(lines);
            std::map<int, double> printed;
            // the quality, "?" where the file has no material data, then the
            // levelling length
            const std::regex row(R"(^(\d+) (?:.*/Rd \d+,\d+|\?) (\d+),(\d\d) )");
            std::smatch m;
            for (const std::string& line : table)
                if (std::regex_search(line, m, row))
                    printed[std::stoi(m[1])] += std::stoi(m[2]) + std::stoi(m[3]) / 100.0;
            ASSERT_EQ(printed.size(), byThickness.size()) << ::testing::PrintToString(table);
            for (const auto& [thickness, length] : byThickness)
            {
                EXPECT_GT(length, 1.0) << thickness;
                EXPECT_NEAR(printed[thickness], length, 0.0051) << thickness;
            }
        }
    }
}

// What the printouts read from the sample's data: the paper plan's sheet
// printed without a title block and the site plan held no view, so its page
// was an empty frame; the quality texts of the overview and the cut list's
// title read the bricks' strength and density, which the sample's materials
// lacked ("Sfk 0/Rd 0,0", "Planziegel (365-0-0,0)").
TEST_F(PrintTool, ThePrintoutsReadTheSamplesData)
{
    const struct
    {
        const char* name;
        std::string arguments;
        std::vector<std::string> expected;
    } cases[] = {
        {"paper plan",
         "'" + House + "' --object 'Grundriss EG' --template Standardpläne --layout Standardlayout",
         {"Grundriss EG", "Maßstab 1:100", "Blatt 1", "Projekt 2026-0815", "Block 1"}},
        {"site plan", "'" + House + "' --object Lageplan --template Standardpläne --layout Standardlayout",
         {"Lageplan"}},
        {"overview", "'" + Viewer + "' --object EG --template Übersicht --layout 'Standard Übersicht'",
         {"Sfk 8/Rd 0,7", "Sfk 12/Rd 0,9"}},
        {"cut list", "'" + Viewer + "' --object W1 --template Schnittsteinliste --layout 'Standard Layout'",
         {"Planziegel (365-8-0,7)"}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const TPrinted& printed = PrintOnce(c.arguments);
        ASSERT_EQ(printed.Code, 0) << printed.Output;
        const std::string text = Shell("pdftotext -layout '" + printed.Pdf + "' -");
        for (const std::string& expected : c.expected)
            EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;
        EXPECT_EQ(text.find("Sfk 0/"), std::string::npos) << text;
        EXPECT_EQ(text.find("-0-0,0)"), std::string::npos) << text;
    }
    // the site plan's page draws the ground floor: far more than its frame
    // and title
    const TPrinted& site =
        PrintOnce("'" + House + "' --object Lageplan --template Standardpläne --layout Standardlayout");
    const std::string page = Dir + "/site";
    Shell("pdftoppm -r 30 -f 1 -l 1 -gray -singlefile '" + site.Pdf + "' '" + page + "'");
    std::ifstream in(page + ".pgm", std::ios::binary);
    std::string magic;
    int width = 0, height = 0, depth = 0;
    in >> magic >> width >> height >> depth;
    in.get();
    ASSERT_EQ(magic, "P5");
    std::vector<char> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    in.read(pixels.data(), static_cast<std::streamsize>(pixels.size()));
    const auto dark = std::count_if(pixels.begin(), pixels.end(),
                                    [](char p) { return static_cast<unsigned char>(p) < 128; });
    // an A4 page at 30 dpi: the frame alone is some 1,200 dark pixels
    EXPECT_GT(dark, 2500);
}

// A block plan takes its scale from the block-plan options, where sy-print
// did not put the one it was given: "--scale 1:20" printed the block fitted
// ("Maßstab 1 : 42" then) without a word. The scale is chosen there now, and a
// scale the block does not fit at is told on standard error as the program
// tells it.
TEST_F(PrintTool, TheBlockPlanAtTheChosenScale)
{
    const struct
    {
        const char* scale; // empty: none given, fitted
        const char* printed;
        bool fits;
    } cases[] = {
        {"", "Maßstab 1 : 44", true}, {"1:100", "Maßstab 1 : 100", true}, {"1:20", "Maßstab 1 : 20", false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.scale);
        std::string arguments = "'" + Viewer + "' --object EG --template Blockgrundrisse --block 'Block 1'";
        if (*c.scale)
            arguments += std::string(" --scale ") + c.scale;
        const TPrinted& printed = PrintOnce(arguments);
        ASSERT_EQ(printed.Code, 0) << printed.Output;
        const std::string text = Shell("pdftotext -layout '" + printed.Pdf + "' -");
        EXPECT_NE(text.find(c.printed), std::string::npos) << text;
        EXPECT_EQ(
            printed.Output.find("Beim gewählten Maßstab passt die Darstellung nicht in den Druckbereich!") ==
                std::string::npos,
            c.fits)
            << printed.Output;
    }
}

// The cut lists of a floor print the walls the selection sheet chooses:
// all, or those named.
TEST_F(PrintTool, TheCutListsOfTheChosenWalls)
{
    const std::string arguments =
        "'" + Viewer + "' --object EG --template Schnittlisten --layout 'Standard Layout'";
    const TPrinted& all = PrintOnce(arguments + " --walls all");
    ASSERT_EQ(all.Code, 0) << all.Output;
    const TPrinted& two = PrintOnce(arguments + " --walls W1,W2");
    ASSERT_EQ(two.Code, 0) << two.Output;
    const std::string allText = Shell("pdftotext -layout '" + all.Pdf + "' -");
    const std::string twoText = Shell("pdftotext -layout '" + two.Pdf + "' -");
    for (const char* wall : {"Wand W1 ", "Wand W2 "})
    {
        EXPECT_NE(allText.find(wall), std::string::npos) << wall;
        EXPECT_NE(twoText.find(wall), std::string::npos) << wall;
    }
    EXPECT_NE(allText.find("Wand W3 "), std::string::npos) << allText;
    EXPECT_EQ(twoText.find("Wand W3 "), std::string::npos) << twoText;
    EXPECT_LT(sy::test::PdfOrientations(two.Pdf).size(), sy::test::PdfOrientations(all.Pdf).size());
    // without a choice: no wall of a fresh view is selected, no page, no file
    int code = -1;
    const std::string none = Dir + "/cutlists-none.pdf";
    const std::string out = Print(arguments + " --pdf '" + none + "'", &code);
    EXPECT_EQ(code, 1) << out;
    EXPECT_NE(out.find("keine Seite"), std::string::npos) << out;
    EXPECT_FALSE(fs::exists(none));
}

// A wall plan printed upright split its material table: the length
// column went to a second page under a title block of its own. Upright and
// across, fitted and at a scale, the plan is one page holding the whole
// table, on the sheet the orientation asks for.
TEST_F(PrintTool, AWallPlanHoldsItsTableWholeUprightAndAcross)
{
    const sy::test::TMadeSample& made = sy::test::MadeSample("toothed --viewer", ".SYV");
    ASSERT_EQ(made.Code, 0) << made.Output;
    const std::string& toothed = made.File;
    const struct
    {
        std::string file;
        const char* wall;
        const char* orientation;
        const char* scale;
        const char* sheets;
    } cases[] = {
        {toothed, "W1", "portrait", "", "P"},
        {Viewer, "W4", "portrait", "1:75", "P"},
        {Viewer, "W1", "portrait", "", "P"},
        {Viewer, "W1", "landscape", "", "L"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.wall) + " " + c.orientation + " " + c.scale);
        std::string arguments = "'" + c.file + "' --object " + c.wall +
                                " --template Verlegeplan --layout 'Standard Layout' --orientation " +
                                c.orientation;
        if (*c.scale)
            arguments += std::string(" --scale ") + c.scale;
        const TPrinted& printed = PrintOnce(arguments);
        ASSERT_EQ(printed.Code, 0) << printed.Output;
        EXPECT_EQ(sy::test::PdfOrientations(printed.Pdf), c.sheets);
        const std::vector<std::string> lines = PageLines(printed.Pdf, 1);
        // the table's heading row, every column in one line
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [](const std::string& line)
                                {
                                    const size_t material = line.find("Material / Bauteil");
                                    const size_t count = line.find("Anzahl");
                                    const size_t length = line.find("Länge [mm]");
                                    return material != std::string::npos && count != std::string::npos &&
                                           length != std::string::npos && material < count && count < length;
                                }));
    }
}

// What --list offers is what the program's dialog offers: the tool's test
// template, without title block or page numbers, is printed by name only.
TEST_F(PrintTool, TheListOffersTheProgramsTemplates)
{
    int code = -1;
    const std::string out = Print("'" + House + "' --object EG --list", &code);
    ASSERT_EQ(code, 0) << out;
    EXPECT_NE(out.find("template: Standard Grundrissdruck\n"), std::string::npos) << out;
    EXPECT_NE(out.find("template: Verlegepläne\n"), std::string::npos) << out;
    EXPECT_EQ(out.find("Testvorlage"), std::string::npos) << out;
    EXPECT_EQ(PrintOnce(FloorAtScale(House, "1:100")).Code, 0);
}

// sy-print's answer to a call, its standard output and its standard error
// apart.
struct TAnswer
{
    int Code = -1;
    std::string Out, Err;
};

TAnswer Answer(const std::string& dir, const std::string& arguments)
{
    const std::string err = dir + "/stderr.txt";
    // run in the folder, so that a file a call writes under a name of its
    // own is left there to be seen; a runtime folder of its own, as a
    // desktop session gives one
    const sy::test::TRun run =
        sy::test::RunCommand("cd '" + dir + "' && XDG_RUNTIME_DIR='" + dir + "' QT_QPA_PLATFORM=offscreen " +
                             Bin("sy-print") + " " + arguments + " 2>'" + err + "'");
    std::ifstream in(err, std::ios::binary);
    return {run.Code, run.Output, std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>())};
}

// Regression: a folder given a template, a layout, a block or an object
// printed the English usage text; every other refusal was an English
// "error: " line on standard output; a block asked of a template that prints
// none was "not found" although the floor has it; "--walls ''" printed every
// wall with exit 0; an unknown template named the object's internal class
// ("für TWall"); a PDF file that could not be written was "pages: 1" with
// exit 0. Each wrong call is refused with one German sentence on standard
// error, nothing on standard output, an exit code other than 0 (2 for the
// command line, 1 for what the file or the print refuses), and no PDF file.
TEST_F(PrintTool, RefusesWhatItCannotPrint)
{
    const std::string broken = Dir + "/broken.SYM";
    {
        std::ifstream in(House, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(broken, std::ios::binary) << bytes.substr(0, bytes.size() / 3);
    }
    const std::string refused = Dir + "/refused";
    fs::create_directories(refused);
    const std::string pdf = " --pdf '" + refused + "/x.pdf'";
    const std::string test = " --template Testvorlage --layout Modell";
    const std::string house = "'" + House + "'", viewer = "'" + Viewer + "'";
    const sy::test::TMadeSample& made = sy::test::MadeSample("toothed --viewer", ".SYV");
    ASSERT_EQ(made.Code, 0) << made.Output;
    const std::string toothed = "'" + made.File + "'";
    const std::string folder = viewer + " --folder 'Velto Zeichenmappe'" + pdf;
    const std::string cover = viewer + " --object EG --template Deckblatt --layout Standardlayout" + pdf;
    const std::string sheet =
        house + " --object 'Grundriss EG' --template Standardpläne --layout Standardlayout" + pdf;
    const std::string wallPlan = WallPlanOfW1(Viewer) + pdf;
    const std::string cutLists = viewer + " --object EG --template Schnittlisten --layout 'Standard Layout'" + pdf;
    const std::string blockPlans = viewer + " --object EG --template Blockgrundrisse";
    const std::string folderTakes = "Eine Mappe druckt die ganze Datei mit ihren eigenen Vorlagen: ";
    const struct
    {
        std::string arguments;
        int code;
        std::string sentence;
    } cases[] = {
        // the command line
        {house, 2, "Weder ein Objekt (--object) noch eine Mappe (--folder) angegeben."},
        {"--object EG" + test + pdf, 2, "Keine Plandatei angegeben."},
        {house + " " + house + " --object EG" + test + pdf, 2,
         "Eine zweite Plandatei \"" + House + "\" ist nicht vorgesehen."},
        {house + " --object EG" + test + pdf + " --farbe rot", 2, "Unbekannte Option \"--farbe\"."},
        // regression: "-o" was taken for a second plan file
        {house + " --object EG" + test + pdf + " -o x.pdf", 2, "Unbekannte Option \"-o\"."},
        {house + " --object EG" + test + " --pdf", 2, "Die Option \"--pdf\" braucht einen Wert."},
        // regression: a value left out before another option took that
        // option's name: a PDF file "--list" was printed with exit 0, and a
        // scale "--pdf" made the PDF file's name a second plan file
        {house + " --object EG" + test + " --pdf --list", 2, "Die Option \"--pdf\" braucht einen Wert."},
        {house + " --object EG" + test + " --scale" + pdf, 2, "Die Option \"--scale\" braucht einen Wert."},
        {house + " --object EG --object W1" + test + pdf, 2,
         "Die Option \"--object\" ist zweimal angegeben."},
        {house + " --object EG" + test + pdf + " --printer X", 2,
         "\"--pdf\" und \"--printer\" schließen einander aus."},
        {house + " --object EG" + test, 2,
         "Weder eine PDF-Datei (--pdf) noch ein Drucker (--printer) angegeben."},
        // the tool's own test template is never chosen for the user
        {house + " --object EG" + pdf, 2, "Keine Vorlage angegeben (--template)."},
        {house + " --object EG --template Testvorlage" + pdf, 2, "Kein Layout angegeben (--layout)."},
        {cutLists + " --walls ''", 2, "Die Option \"--walls\" braucht einen Wert."},
        {wallPlan + " --scale ''", 2, "Die Option \"--scale\" braucht einen Wert."},
        {wallPlan + " --orientation ''", 2, "Die Option \"--orientation\" braucht einen Wert."},
        {folder + " --template Deckblatt --layout Standardlayout", 2,
         folderTakes + "\"--template\" gilt nicht mit --folder."},
        {folder + " --layout Standardlayout", 2, folderTakes + "\"--layout\" gilt nicht mit --folder."},
        {folder + " --block 'Block 1'", 2, folderTakes + "\"--block\" gilt nicht mit --folder."},
        {folder + " --object EG", 2, folderTakes + "\"--object\" gilt nicht mit --folder."},
        {viewer + " --list", 2, "Zu --list gehört ein Objekt (--object)."},
        {viewer + " --object EG --list" + pdf, 2,
         "\"--pdf\" gilt nicht mit --list: die Liste nennt, was sich von einem Objekt drucken lässt."},
        // what the file holds
        {house + " --object W99" + test + pdf, 1, "Objekt \"W99\" nicht gefunden."},
        {viewer + " --object W999 --list", 1, "Objekt \"W999\" nicht gefunden."},
        {house + " --object EG --template Testvorlage --layout Breit" + pdf, 1,
         "Kein Layout \"Breit\" in \"Testvorlage\"."},
        {house + " --object W1" + test + pdf, 1, "Keine Vorlage \"Testvorlage\" für \"W1\"."},
        {viewer + " --object W1 --template Unbekannt --layout 'Standard Layout'" + pdf, 1,
         "Keine Vorlage \"Unbekannt\" für \"W1\"."},
        // what is wrong with the file, in one sentence that names it
        {"'" + broken + "' --object EG" + test + pdf, 1,
         "Die Datei \"" + broken + "\" ist beschädigt: sie endet vorzeitig."},
        {viewer + " --folder 'Keine solche Mappe'" + pdf, 1, "Keine Mappe \"Keine solche Mappe\"."},
        // blocks: the floor's own, asked of the template that prints them
        {blockPlans + " --block 'Block 9'" + pdf, 1, "Block \"Block 9\" nicht gefunden."},
        {blockPlans + " --layout Standardlayout" + pdf, 1,
         "Die Vorlage \"Blockgrundrisse\" druckt einen Block, der mit --block zu wählen ist."},
        {wallPlan + " --block 'Block 1'", 1, "Die Vorlage \"Verlegeplan\" druckt keinen Block."},
        {cover + " --block 'Block 1'", 1, "Die Vorlage \"Deckblatt\" druckt keinen Block."},
        // regression: a layout beside a block was dropped unseen
        {blockPlans + " --block 'Block 1' --layout Quatsch" + pdf, 1,
         "Ein Block wird mit dem Layout der Blockgrundrisse gedruckt: \"--layout\" gilt nicht mit --block."},
        // regression: the block plans of a floor without blocks were said to
        // print no block
        {toothed + " --object EG --template Blockgrundrisse --block 'Block 1'" + pdf, 1,
         "Block \"Block 1\" nicht gefunden."},
        // the print
        {house + " --object EG" + test + " --printer 'Plotter im Keller'", 1,
         "Drucker \"Plotter im Keller\" nicht gefunden."},
        {house + " --object EG" + test + " --pdf '" + refused + "/kein/Ordner/x.pdf'", 1,
         "Die Datei \"" + refused + "/kein/Ordner/x.pdf\" kann nicht geschrieben werden."},
        {house + " --object EG" + test + " --pdf '" + refused + "'", 1,
         "Die Datei \"" + refused + "\" kann nicht geschrieben werden."},
        // a fresh view selects no wall, and the cut lists print the selected
        // ones: the print gave no page and said "pages: 0" with exit code 0
        {cutLists, 1,
         "Die Vorlage \"Schnittlisten\" ergibt für \"EG\" keine Seite (keine Wand gewählt: --walls all oder "
         "--walls W1,W2)."},
        {cutLists + " --walls W1,W99", 1, "Keine Wand \"W99\" in \"Schnittlisten\"."},
        {viewer + " --object EG --template 'Standard Grundrissdruck' --layout 'Standard Layout' --walls all" +
             pdf,
         1, "Die Vorlage \"Standard Grundrissdruck\" hat keine Wandauswahl."},
        {wallPlan + " --scale 1:0", 1, "Kein Maßstab \"1:0\"."},
        // regression: a folder printed every page and dropped a scale, a
        // wall choice or an orientation meant for one template
        {folder + " --scale abc", 1, "Kein Maßstab \"abc\"."},
        {folder + " --scale 1:50", 1, "Die Mappe \"Velto Zeichenmappe\" hat keinen Maßstab."},
        {folder + " --walls W99", 1, "Die Mappe \"Velto Zeichenmappe\" hat keine Wandauswahl."},
        {folder + " --orientation portrait", 1,
         "Die Mappe \"Velto Zeichenmappe\" hat keine Seitenausrichtung."},
        // regression: a layout that takes no scale printed and dropped it
        {cover + " --scale 1:50", 1, "Das Layout \"Standardlayout\" von \"Deckblatt\" hat keinen Maßstab."},
        {sheet + " --scale 1:50", 1,
         "Das Layout \"Standardlayout\" von \"Standardpläne\" hat keinen Maßstab."},
        // a paper plan prints on its own sheet
        {sheet + " --orientation landscape", 1,
         "Das Layout \"Standardlayout\" von \"Standardpläne\" hat keine Seitenausrichtung: es druckt das "
         "Blatt "
         "des Plans."},
        {wallPlan + " --orientation hoch", 1, "Keine Seitenausrichtung \"hoch\" (portrait oder landscape)."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        const TAnswer answer = Answer(refused, c.arguments);
        EXPECT_EQ(answer.Code, c.code);
        EXPECT_EQ(answer.Out, "");
        EXPECT_EQ(answer.Err, c.sentence + "\n");
    }
    // a refused print leaves no file behind, neither the one asked for nor
    // one begun beside it
    fs::remove(refused + "/stderr.txt");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(refused))
        left.push_back(entry.path().filename().string());
    EXPECT_TRUE(left.empty()) << ::testing::PrintToString(left);
    // without arguments the call is told, in German
    const TAnswer bare = Answer(refused, "");
    EXPECT_EQ(bare.Code, 2);
    EXPECT_EQ(bare.Out, "");
    EXPECT_EQ(bare.Err.rfind("Aufruf: sy-print DATEI --object OBJEKT --template VORLAGE", 0), 0u) << bare.Err;
    // the file a refused print would have replaced stays as it was; a print
    // replaces it
    const std::string kept = refused + "/kept.pdf";
    std::ofstream(kept, std::ios::binary) << "the earlier print";
    const TAnswer again = Answer(refused, cutLists + " --pdf '" + kept + "'");
    EXPECT_EQ(again.Code, 2) << again.Err;
    const TAnswer noPage = Answer(refused, viewer + " --object EG --template Schnittlisten --layout "
                                                    "'Standard Layout' --pdf '" + kept + "'");
    EXPECT_EQ(noPage.Code, 1) << noPage.Err;
    std::ifstream in(kept, std::ios::binary);
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()),
              "the earlier print");
    const TAnswer printed = Answer(refused, WallPlanOfW1(Viewer) + " --pdf '" + kept + "'");
    EXPECT_EQ(printed.Code, 0) << printed.Err;
    EXPECT_EQ(printed.Out, "pages: 1\n");
    EXPECT_EQ(PageCountOf(kept), 1);
}

// Regression: the PDF file is written beside its place and moved there on
// success; given a link, the move put the print in the link's place and the
// file the link names kept the earlier print. The print now replaces the
// file the link names (through a chain of links, relative ones too), and
// the link stays.
TEST_F(PrintTool, APrintIntoALinkReplacesTheFileTheLinkNames)
{
    const std::string dir = Dir + "/linked";
    fs::create_directories(dir + "/prints");
    const std::string named = dir + "/prints/EG.pdf", link = dir + "/latest.pdf", first = dir + "/current.pdf";
    std::ofstream(named, std::ios::binary) << "the earlier print";
    fs::create_symlink("prints/EG.pdf", link);
    fs::create_symlink(link, first);
    int code = -1;
    const std::string out = Print(FloorAtScale(House, "1:100") + " --pdf '" + first + "'", &code);
    ASSERT_EQ(code, 0) << out;
    EXPECT_TRUE(fs::is_symlink(first));
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(PageCountOf(named), 1);
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        files.push_back(entry.path().lexically_relative(dir).string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string>{"current.pdf", "latest.pdf", "prints", "prints/EG.pdf"}));
}

// With a CUPS scheduler and the cups-pdf backend the same plan comes
// through the print system: a queue of our own is set up for the test and
// removed afterwards; cups-pdf writes the job into a PDF file.
TEST_F(PrintTool, ThroughACupsPdfQueue)
{
    if (Shell("lpstat -r").find("scheduler is running") == std::string::npos)
        GTEST_SKIP() << "no CUPS scheduler runs here";
    std::string model;
    std::istringstream models(Shell("lpinfo -m"));
    for (std::string line; std::getline(models, line) && model.empty();)
        if (line.find("CUPS-PDF") != std::string::npos)
            model = line.substr(0, line.find(' '));
    if (model.empty())
        GTEST_SKIP() << "the cups-pdf driver is not installed";
    const std::string queue = "SyPrintToolTest";
    int code = -1;
    const std::string added = Shell("lpadmin -p " + queue + " -E -v cups-pdf:/ -m '" + model + "'", &code);
    if (code != 0)
        GTEST_SKIP() << "the test queue cannot be set up: " << added;
    struct TRemove
    {
        std::string Queue;
        ~TRemove() { Shell("lpadmin -x " + Queue); }
    } remove{queue};

    // cups-pdf writes below the user's home, or the anonymous folder
    const std::vector<fs::path> outputs = {fs::path(std::getenv("HOME") ? std::getenv("HOME") : "/root") / "PDF",
                                           "/var/spool/cups-pdf"};
    const auto started = fs::file_time_type::clock::now();
    const std::string out = Print(
        "'" + House + "' --object EG --template Testvorlage --layout Modell --scale 1:100 --printer " + queue,
        &code);
    ASSERT_EQ(code, 0) << out;
    // cups-pdf takes the job through PostScript and embeds the texts again
    // without their character map, so its PDF cannot be searched for the
    // wall numbers (the direct PDF test does that); the page must be there.
    std::vector<fs::path> written;
    for (int tries = 0; tries < 120 && written.empty(); ++tries)
    {
        Shell("sleep 0.5");
        for (const fs::path& folder : outputs)
        {
            std::error_code error;
            for (auto it = fs::recursive_directory_iterator(folder, error);
                 !error && it != fs::recursive_directory_iterator(); it.increment(error))
                if (it->path().extension() == ".pdf" && fs::last_write_time(it->path()) >= started)
                    written.push_back(it->path());
        }
    }
    ASSERT_EQ(written.size(), 1u) << "cups-pdf wrote no file or several";
    Shell("sleep 1"); // the backend may still be writing
    const std::string info = Shell("pdfinfo '" + written[0].string() + "'");
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    std::error_code error;
    fs::remove(written[0], error);
}

} // namespace
