#include "v2d/v2dCells.h"
#include "v2d/v2dTexts.h"

#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Render/v2dClipRegions.h"

#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoTransform2D.h"

#include "v2dTestSupport.h"

namespace sy
{
namespace
{

using namespace sy::test;

// Every character is 10 pixels wide.
int32_t TenPerChar(const std::string& s)
{
    return int32_t(s.size()) * 10;
}

TEST(v2dBreakLines, SyllablesReturnsAndNarrowFrames)
{
    using Lines = std::vector<std::string>;
    struct Case
    {
        const char* text;
        int32_t available;
        Lines expected;
    } cases[] = {
        // fits "ab" but not "abc": split at "|" with a hyphen
        {"ab|cd", 25, {"ab-", "cd"}},
        // fits "abc": one line, the last character is never measured
        {"ab|cd", 30, {"abcd"}},
        {"ab\rcd", 1000, {"ab", "cd"}},
        {"one two three", 85, {"one two", "three"}},
        // the space that overflows counts: the break falls before it
        {"one two three", 75, {"one", "two", "three"}},
        // a word wider than the frame is cut before the character that
        // first exceeds the width, without hyphen
        {"abcdefg", 35, {"abc", "defg"}},
        {"", 10, {""}},
        // narrower than one character: one character per line, none lost
        {"abc", 5, {"a", "b", "c"}},
        {"\rx", 5, {"", "x"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(v2dBreakLines(c.text, c.available, TenPerChar), c.expected) << c.text << " " << c.available;
    // at most one line per character, whatever the width
    const std::string longText(300, 'w');
    EXPECT_LE(v2dBreakLines(longText, -100, TenPerChar).size(), longText.size());
}

struct v2dCells : V2dFixture
{
};

TEST_F(v2dCells, BordersAndDrawOrder)
{
    Tv2dCell cell(true);
    cell.SetCell("x", 10, 20, 100, 50);
    cell.SetBorders(true, false, false, false);
    EXPECT_TRUE(cell.GetBorder(2));
    for (int s : {0, 1, 3})
        EXPECT_FALSE(cell.GetBorder(s)) << s;
    Tv2dCell copy(true);
    copy.Assign(cell);
    EXPECT_EQ(copy.Borders, cell.Borders);

    cell.SetBorders(true, true, true, true);
    cell.ClipText = false;
    cell.Draw(canvas);
    const auto lines = device.Lines();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0].rfind("Rectangle", 0), 0u) << lines[0]; // background first
    EXPECT_EQ(lines.back().rfind("TextOut", 0), 0u) << lines.back();
    // highlighted: borders only
    device.ClearLog();
    cell.DrawOutline(canvas);
    EXPECT_TRUE(device.CallsOf("TextOut").empty());
    EXPECT_TRUE(device.CallsOf("Rectangle").empty() || device.CallsOf("FillRect").empty());
}

TEST_F(v2dCells, TextAnchorOnADownwardCanvasAndClipping)
{
    // the fixture's canvas points y down
    Tv2dCell cell(true);
    cell.SetCell("x", 0, 0, 100, 40);
    cell.Margin = 5;
    cell.Indent = 3;
    struct Case
    {
        uint8_t h, v;
        double x, y;
    } cases[] = {{0, 0, 8, 35}, {0, 3, 8, 5}, {2, 1, 92, 20}, {1, 2, 50, 20}};
    for (const Case& c : cases)
    {
        cell.SetHorzAlign(c.h);
        cell.SetVertAlign(c.v);
        cell.DrawText(canvas);
        EXPECT_EQ(cell.Text->Position.X, c.x) << int(c.h) << int(c.v);
        EXPECT_EQ(cell.Text->Position.Y, c.y) << int(c.h) << int(c.v);
    }
    EXPECT_EQ(cell.Text->GetHeightValue(), 30);
    // clipped to the cell, and the region ended afterwards
    device.ClearLog();
    cell.DrawText(canvas);
    const auto outs = device.CallsOf("TextOut");
    ASSERT_EQ(outs.size(), 1u);
    EXPECT_NE(outs[0].Clip, "none");
    EXPECT_EQ(Tv2dClipping::Instance().OwnedCount(), 0);
}

TEST_F(v2dCells, FramesStackLinesAndMirrorKeepsTheOrigin)
{
    canvas.SetAxisDirections(1, 1);
    Tv2dTextFrame frame(true);
    frame.SetCellWithHeight("aa bb\rcc", 0, 0, 1000, 200, 20);
    frame.ClipText = false;
    auto lines = frame.BreakLines(canvas);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->Text, "aa bb");
    EXPECT_EQ(lines[1]->Text, "cc");
    EXPECT_EQ(lines[0]->Position.Y, 200);
    EXPECT_EQ(lines[1]->Position.Y, 180);
    frame.Draw(canvas);
    EXPECT_EQ(device.CallsOf("TextOut").size(), 2u);

    TgeoTransform2D mirror;
    mirror.Scale(-2, 1);
    frame.Transform(mirror);
    EXPECT_EQ(frame.Origin.X, -2000);
    EXPECT_EQ(frame.Width, 2000);
    EXPECT_EQ(frame.Text->GetHeightValue(), 40);
}

} // namespace
} // namespace sy
