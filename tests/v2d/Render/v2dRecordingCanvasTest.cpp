/*
 * Tests the recording canvas itself, on which other drawing tests rest. Drawing calls go into a
 * log together with the pen, brush, font and clip in force at that moment, while setters only
 * change that state. Bitmaps have a canvas and log of their own, and a made-up text metric gives
 * sizes that do not depend on installed fonts.
 */
#include "v2d/Render/v2dRecordingCanvas.h"

#include <gtest/gtest.h>

namespace sy
{
namespace
{

TEST(v2dRecordingCanvas, LogsCallsWithTheStateInForce)
{
    Tv2dRecordingCanvas c;
    c.SetPen({0x0000FF, 3, psDash, pmCopy});
    c.MoveTo(1, 2);
    c.LineTo(5, 6);
    c.SetBrush({0x00FF00, bsCross});
    // The corners are given in reverse and are put in order, so the log shows rect(0,0,10,10).
    c.CombineClipRect({10, 10, 0, 0}, rgnCopy);
    c.Rectangle({0, 0, 4, 4});
    c.SetTextAlign(taBaseline);
    c.TextOut(3, 4, "Ab");
    const auto lines = c.Lines(true);
    // Four drawing calls make four lines; the pen, brush, alignment and clip calls add none of
    // their own.
    ASSERT_EQ(lines.size(), 4u);
    // Colours hold red in the lowest byte, so 0x0000FF is printed as #FF0000.
    EXPECT_EQ(lines[0],
              "MoveTo (1,2) | pen #FF0000 w3 dash m4 | brush #FFFFFF solid | font Arial h-11 e0 #000000 "
              "| clip none");
    EXPECT_EQ(c.Lines()[1], "LineTo (1,2) (5,6)");
    EXPECT_NE(lines[2].find("brush #00FF00 cross"), std::string::npos);
    EXPECT_NE(lines[2].find("clip copy rect(0,0,10,10)"), std::string::npos);
    EXPECT_EQ(c.Lines()[3], "TextOut (3,4) \"Ab\"");
    EXPECT_NE(lines[3].find(" a24 "), std::string::npos);
    c.RemoveClip();
    EXPECT_FALSE(c.HasClip());
}

TEST(v2dRecordingCanvas, FailingClipCallsLeaveTheClipAlone)
{
    Tv2dRecordingCanvas c;
    c.FailClipCalls = true;
    EXPECT_FALSE(c.CombineClipRect({0, 0, 1, 1}, rgnCopy));
    EXPECT_FALSE(c.HasClip());
    c.FailClipCalls = false;
    EXPECT_FALSE(c.CombineClipRect({0, 0, 1, 1}, 9)); // no such operation
    EXPECT_TRUE(c.CombineClipPolygon({{0, 0}, {4, 0}, {4, 4}}, true, rgnCopy));
    // The clip box is the smallest rectangle around the triangle. The rgnAnd below keeps only what
    // both share, from (2,2) to (4,4).
    EXPECT_EQ(c.GetClipBox(), (Tv2dDeviceRect{0, 0, 4, 4}));
    EXPECT_TRUE(c.CombineClipRect({2, 2, 10, 10}, rgnAnd));
    EXPECT_EQ(c.GetClipBox(), (Tv2dDeviceRect{2, 2, 4, 4}));
}

TEST(v2dRecordingCanvas, BitmapsAreBoundedAndRecordTheirOwnDrawing)
{
    Tv2dRecordingCanvas c;
    // A size that is empty or too large gives null and is not counted, so BitmapsCreated is 1
    // after the valid one.
    EXPECT_EQ(c.CreateBitmap(0, 10), nullptr);
    EXPECT_EQ(c.CreateBitmap(100000, 10), nullptr);
    EXPECT_EQ(c.CreateBitmap(16384, 16384), nullptr); // above the pixel total
    auto bmp = c.CreateBitmap(20, 10);
    ASSERT_TRUE(bmp);
    EXPECT_EQ(c.BitmapsCreated(), 1);
    bmp->GetCanvas().MoveTo(0, 0);
    bmp->SetTransparentColor(0x123456);
    bmp->SetTransparent(true);
    c.SetCopyMode(cmSrcAnd);
    c.Draw(5, 6, *bmp);
    EXPECT_EQ(c.Lines()[0], "Draw (5,6) [20,10] \"masked #563412\"");
    EXPECT_NE(c.Lines(true)[0].find("rop8800C6"), std::string::npos);
    // What was drawn on the bitmap stays in the bitmap's log; the target canvas shows just the
    // Draw call.
    EXPECT_EQ(static_cast<Tv2dRecordingBitmap&>(*bmp).GetRecordingCanvas().Lines()[0], "MoveTo (0,0)");
}

TEST(v2dFakeTextMetric, MeasuresByFontAndCodePoints)
{
    Tv2dFakeTextMetric m;
    Tv2dDeviceFont f;
    f.Height = -20;
    const Tv2dFontMetrics fm = m.GetMetrics(f);
    // The descent is a quarter of the height of 20 and the leading a fifth. The cell is 20 + 4 =
    // 24 high, which leaves 24 - 5 = 19 for the ascent. Each code point is 12 wide, or 13 in bold.
    EXPECT_EQ(fm.Descent, 5);
    EXPECT_EQ(fm.InternalLeading, 4);
    EXPECT_EQ(fm.Ascent, 19);
    EXPECT_EQ(fm.Height, 24);
    EXPECT_EQ(m.TextExtent(f, "abc"), (Tv2dDeviceSize{36, 24}));
    EXPECT_EQ(m.TextExtent(f, "\xC3\xA4\xC3\xB6"), (Tv2dDeviceSize{24, 24})); // two code points
    f.Weight = 700;
    EXPECT_EQ(m.TextExtent(f, "ab").Width, 26);
    f.Height = 24; // cell height
    EXPECT_EQ(m.GetMetrics(f).Height, 24);
}

TEST(v2dDeviceFont, SizeAndHeightFollowTheResolution)
{
    Tv2dDeviceFont f;
    f.SetSize(8);
    // 8 points at 96 dpi are 8 * 96 / 72 = 10.67, rounded to 11. Back again, 11 * 72 / 96 = 8.25
    // rounds to 8, so the size survives. At 600 dpi, 10 points give 83.3 and so 83.
    EXPECT_EQ(f.Height, -11);
    EXPECT_EQ(f.GetSize(), 8);
    f.PixelsPerInch = 600;
    f.SetSize(10);
    EXPECT_EQ(f.Height, -83);
    EXPECT_EQ(f.GetSize(), 10);
}

} // namespace
} // namespace sy
