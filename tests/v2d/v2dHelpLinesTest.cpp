/*
 * Tests the measuring line that spans two points and reads out its horizontal and vertical
 * distances. BuildParts turns it into lines, arrowed sections and texts, the texts coming from a
 * globally registered factory. The fixture registers a factory that records each request in Asked,
 * so the tests compare the requests as well as the parts. Drawing without a factory and cloning
 * are covered too.
 */
#include "v2d/v2dHelpLines.h"
#include "v2d/v2dArrows.h"
#include "v2d/v2dTexts.h"

#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dTextAttribs.h"

#include "v2dTestSupport.h"

namespace sy
{
namespace
{

using namespace sy::test;

struct v2dHelpLines : V2dFixture
{
    std::vector<Tv2dHelpLineText> Asked;
    v2dHelpLines()
    {
        canvas.SetAxisDirections(1, 1);
        // a stand-in for the text objects of the text module
        RegisterHelpLineTextFactory(
            [this](const Tv2dHelpLineText& t)
            {
                // Keeps the whole request, since alignment and crayon are not passed on to the
                // text made below.
                Asked.push_back(t);
                auto text = std::make_unique<Tv2dText>(false);
                text->SetText(t.Text, t.X, t.Y, t.Angle);
                return text;
            });
    }
    // The registered lambda captures this fixture, so it must be unregistered before the fixture
    // is gone.
    ~v2dHelpLines() override { RegisterHelpLineTextFactory(nullptr); }
    // Compares the exact class, so an arrowed section is not counted as a plain line even if it
    // derives from one.
    static int Count(const std::vector<std::unique_ptr<Tv2dObject>>& parts, const TClassInfo& cls)
    {
        int n = 0;
        for (const auto& p : parts)
            if (&p->ClassType() == &cls)
                ++n;
        return n;
    }
};

TEST_F(v2dHelpLines, ReadOutsOfBothDistances)
{
    Tv2dHelpLine h(false);
    h.SetPoints(0, 0, 2, 1);
    h.SetScale(1000);
    h.SetPrecision(10);
    h.SetDigits(0);
    canvas.SetScale(100);
    auto parts = h.BuildParts(&canvas);
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_EQ(Count(parts, Tv2dLine::StaticClass()), 2);
    // Asked grows with every build, so it is checked before the next one. Distances 1 and 2 times
    // scale 1000 read "1000" and "2000".
    ASSERT_EQ(Asked.size(), 2u);
    EXPECT_EQ(Asked[0].Text, "1000"); // the vertical line first
    EXPECT_EQ(Asked[0].Angle, geoHalfPi);
    EXPECT_EQ(Asked[1].Text, "2000");
    EXPECT_EQ(Asked[1].HorzAlign, 1);
    EXPECT_EQ(Asked[1].VertAlign, 0);
    EXPECT_EQ(Asked[1].Crayon, h.TextNode);
    canvas.SetScale(4); // 8 and 4 pixels: nothing
    EXPECT_TRUE(h.BuildParts(&canvas).empty());
    EXPECT_TRUE(h.BuildParts(nullptr).empty());
}

TEST_F(v2dHelpLines, ArrowsOnlyWhereTheLineIsLongEnough)
{
    Tv2dHelpLine h(false);
    h.SetArrows(10, 3);
    h.SetPoints(0, 0, 20, 0); // 20 pixels: no room
    auto parts = h.BuildParts(&canvas);
    EXPECT_EQ(Count(parts, Tv2dArrowedSection::StaticClass()), 0);
    EXPECT_EQ(Count(parts, Tv2dLine::StaticClass()), 1);
    // One pixel more than 20 is enough: the limit itself still gives a plain line.
    h.SetPoints(0, 0, 21, 0);
    parts = h.BuildParts(&canvas);
    ASSERT_EQ(Count(parts, Tv2dArrowedSection::StaticClass()), 1);
}

TEST_F(v2dHelpLines, WithoutATextFactoryOnlyTheLinesAreDrawn)
{
    RegisterHelpLineTextFactory(nullptr);
    Tv2dHelpLine h(false);
    h.GetLineAttrib().SetVariant(0x0000FF, 1, 0, psSolid);
    h.SetPoints(0, 0, 50, 40);
    h.Draw(canvas);
    const auto lines = device.CallsOf("LineTo");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].Pen.Color, 0x0000FFu);
    EXPECT_TRUE(device.CallsOf("TextOut").empty());
    EXPECT_EQ(h.GetDistance(&canvas, 50, 20), 1e10); // never hit
}

// A copy used to lose its arrows: a cloned measuring line drew without them.
TEST_F(v2dHelpLines, CopiesShareTheCrayonsAndKeepTheArrows)
{
    Tv2dHelpLine h(false);
    h.SetArrows(10, 3);
    h.SetScale(1000);
    auto clone = h.Clone();
    auto& c = static_cast<Tv2dHelpLine&>(*clone);
    EXPECT_EQ(c.LineNode, h.LineNode);
    // Two references mean that original and clone hold one node, not equal copies.
    EXPECT_EQ(h.LineNode->RefCount, 2);
    EXPECT_EQ(c.Scale, 1000);
    EXPECT_TRUE(c.ShowArrows);
    EXPECT_EQ(c.ArrowLength, h.ArrowLength);
    EXPECT_EQ(c.ArrowHalfWidth, h.ArrowHalfWidth);
    EXPECT_EQ(c.TextHeight, 10);
}

} // namespace
} // namespace sy
