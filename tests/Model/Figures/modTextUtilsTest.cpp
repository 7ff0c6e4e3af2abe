#include "Model/Figures/modTextUtils.h"

#include "Geometry2D/geoTransform2D.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dObjects.h"

#include <gtest/gtest.h>

#include <cmath>

namespace sy::test
{
namespace
{

// Every character one unit wide, a hyphen half a unit: "room for three"
// is a width of 4.5 (three characters plus the blank WrapText keeps free,
// with half a unit to spare so that three fit and four do not).
class TFixedMetricUtils : public TmodTextUtils
{
public:
    double MeasureText(const std::string& text) override
    {
        ++Measured;
        double w = 0;
        for (char c : text)
            w += c == '-' ? 0.5 : 1.0;
        return w;
    }
    int Measured = 0;
};

std::string Describe(const TmodTextWordList& words)
{
    std::string s;
    for (int i = 0; i < words.Count(); ++i)
    {
        const TmodTextWord* w = words.GetWord(i);
        s += "[" + w->Text + (w->Hyphen ? "|" : "") + (w->Space ? "_" : "") + "]";
    }
    return s;
}

TEST(modTextWords, ParseAndJoin)
{
    struct Case
    {
        const char* Text;
        const char* Words;
        const char* Joined;
    } cases[] = {
        {"x(y)", "[x(][y)]", "x(y)"},
        {"Mauer|werk", "[Mauer|][werk_]", "Mauerwerk"},
        {"a  b", "[a_][_][b_]", "a  b"},
        {"ab-cd", "[ab-][cd_]", "ab-cd"},
        {"eins\rzwei", "[eins\r_][zwei_]", "eins zwei"},
        {"li\nne", "[li\nne_]", "line"},
        {"ende|", "[ende|]", "ende-"},
        {"", "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.Text);
        TmodTextWordList words;
        words.Add({"stale", false, false});
        words.Parse(c.Text);
        EXPECT_EQ(Describe(words), c.Words);
        EXPECT_EQ(words.Join(), c.Joined);
    }
    TmodTextWordList empty;
    EXPECT_EQ(empty.First(), nullptr);
    EXPECT_EQ(empty.Last(), nullptr);
}

TEST(modTextUtils, WrapsByMeasuredWidth)
{
    struct Case
    {
        const char* Text;
        double Width;
        std::vector<std::string> Lines;
    } cases[] = {
        // break marks: one line when "ab" fits, "a-" and "b" when only "a-" does
        {"a|b", 10, {"ab"}},
        {"a|b", 3, {"a-", "b"}},
        // overlong words cut by characters; at the word's end one shorter
        {"ABCDEFGH", 4.5, {"ABC", "DEF", "GH"}},
        {"ABCD", 4.5, {"AB", "CD"}},
        // a single character wider than the room stays whole
        {"W", 0.5, {"W"}},
        // a candidate exactly as wide as the room does not fit
        {"ab cd", 6, {"ab", "cd"}},
        {"ab cd", 6.5, {"ab cd"}},
        // a carriage return ends its line, and no line keeps it
        {"ein\rzwei drei", 20, {"ein", "zwei drei"}},
        {"", 10, {}},
        // no room at all: every word on its own line, never a hang
        {"ab cd", -5, {"ab", "cd"}},
        {"ab cd", std::nan(""), {"ab", "cd"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.Text) + " @ " + std::to_string(c.Width));
        TFixedMetricUtils utils;
        EXPECT_EQ(utils.WrapText(c.Text, c.Width), c.Lines);
    }
}

TEST(modTextUtils, SplitWordKeepsTheLastCharacter)
{
    TFixedMetricUtils utils;
    std::string word = "ABCDEFGH", head;
    utils.SplitWord(word, head, 3.5);
    EXPECT_EQ(head, "ABC");
    EXPECT_EQ(word, "DEFGH");
    word = "W";
    utils.SplitWord(word, head, 0.5);
    EXPECT_EQ(head, "");
    EXPECT_EQ(word, "W");
}

struct TBuilt
{
    std::string Text;
    double X, Y;
    int Vert, Horz, Level;
};

std::vector<TBuilt> Build(TmodTextUtils& utils, const std::vector<std::string>& lines, double dx, double dy,
                          double yDirection)
{
    TgeoTransform2D t;
    t.Translate(dx, dy);
    std::unique_ptr<Tv2dList> list = utils.BuildTexts(lines, t, yDirection);
    std::vector<TBuilt> out;
    for (list->First(); !list->Eof(); list->Next())
    {
        auto* text = dynamic_cast<Tv2dNewText*>(list->Current());
        EXPECT_NE(text, nullptr);
        if (!text)
            continue;
        EXPECT_TRUE(text->Pickable);
        EXPECT_EQ(text->Direction, yDirection >= 0 ? 1.0 : -1.0);
        out.push_back(
            {text->GetText(), text->Anchor.X, text->Anchor.Y, text->VertAlign, text->HorzAlign, text->Level});
    }
    return out;
}

TEST(modTextUtils, BuildsStackedLinesByMode)
{
    RegisterV2d();
    TmodTextUtils utils;
    // step = height 0.2 + spacing 0.05
    const double s = 0.25;
    struct Case
    {
        int Mode;
        double YDirection;
        std::vector<double> Ys; // in the order of the built list
        std::vector<std::string> Order;
        int Vert;
    } cases[] = {
        {3, 1, {0, -s, -2 * s}, {"a", "b", "c"}, 3}, {3, -1, {0, s, 2 * s}, {"a", "b", "c"}, 3},
        {0, 1, {0, s, 2 * s}, {"c", "b", "a"}, 0},   {0, -1, {0, -s, -2 * s}, {"c", "b", "a"}, 0},
        {2, 1, {s, 0, -s}, {"a", "b", "c"}, 2},      {1, -1, {-s, 0, s}, {"a", "b", "c"}, 2},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.Mode) + "/" + std::to_string(c.YDirection));
        utils.Setup(2, uint8_t(c.Mode), "", 0.05, 0.2);
        std::vector<TBuilt> built = Build(utils, {"a", "|b", "c|"}, 10, 20, c.YDirection);
        ASSERT_EQ(built.size(), 3u);
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ(built[i].Text, c.Order[i]);
            EXPECT_NEAR(built[i].X, 10, 1e-12);
            EXPECT_NEAR(built[i].Y, 20 + c.Ys[i], 1e-12);
            EXPECT_EQ(built[i].Vert, c.Vert);
            EXPECT_EQ(built[i].Horz, 2);
            EXPECT_EQ(built[i].Level, 80);
        }
    }
    EXPECT_TRUE(Build(utils, {}, 0, 0, 1).empty());
    UnregisterV2d();
}

TEST(modTextUtils, MeasuresWithTheTextLayoutAndServesTheDrawingEngine)
{
    RegisterV2d();
    RegisterTextUtils();
    TmodTextUtils& utils = TmodTextUtils::Instance();
    EXPECT_EQ(v2dGetTextLayout(), &utils);
    utils.Setup(0, 3, "", 0, 0.2);
    const double one = utils.MeasureText("MMMM");
    const double two = utils.MeasureText("MMMMMMMM");
    EXPECT_GT(one, 0);
    EXPECT_GT(two, one);
    utils.Setup(0, 3, "", 0, 0.4);
    EXPECT_GT(utils.MeasureText("MMMM"), one); // the height scales the width
    utils.Setup(0, 3, "", 0, std::nan(""));
    EXPECT_TRUE(std::isfinite(utils.MeasureText("MMMM")));
    // through the engine's service: the same settings, the same wrap
    Iv2dTextLayout* layout = v2dGetTextLayout();
    layout->SetFormat(1, 3, "", 0, 0.2);
    EXPECT_EQ(utils.HorzAlign, 1);
    const double room = utils.MeasureText("MMMM MMMM") + utils.MeasureText(" ") + 1e-9;
    const std::vector<std::string> lines = layout->WrapText("MMMM MMMM MMMM", room);
    EXPECT_EQ(lines, (std::vector<std::string>{"MMMM MMMM", "MMMM"}));
    UnregisterTextUtils();
    EXPECT_EQ(v2dGetTextLayout(), nullptr);
    EXPECT_FALSE(TmodTextUtils::Exists());
    UnregisterV2d();
}

} // namespace
} // namespace sy::test
