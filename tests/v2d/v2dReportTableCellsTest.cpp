/*
 * Checks how a report table cell draws its frame and its text by reading back the calls logged by
 * the test device. A fake text service takes the place of the real one: the cell hands it the
 * format, has it wrap the text and build the text objects, and the fake keeps the format, the wrap
 * width and the moved origin for the test to compare. The fixture installs the fake globally
 * before a test and removes it afterwards; with no service set, a cell draws only its background.
 */
#include "v2d/v2dReportTableCells.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dTextUtils.h"

#include "v2d/Attribs/v2dCrayons.h"

#include "Geometry2D/geoTransform2D.h"

#include "v2dTestSupport.h"

#include <algorithm>

namespace sy
{
namespace
{

using namespace sy::test;

// Follows the text service's contract: lines of at most width / (0.5 x
// height) characters, one text per line with "|" removed, level 80, stacked
// by height + distance against the y direction, moved by the transformation.
class TFakeTextUtils : public Iv2dTextLayout
{
public:
    int Horizontal = 0, Vertical = 0;
    std::string Crayon;
    double Distance = 0, Height = 0, WrappedWidth = -1, TX = 0, TY = 0;

    void SetFormat(int horizontal, int vertical, const std::string& crayon, double distance,
                   double height) override
    {
        Horizontal = horizontal, Vertical = vertical, Crayon = crayon, Distance = distance, Height = height;
    }
    std::vector<std::string> WrapText(const std::string& text, double width) override
    {
        WrappedWidth = width;
        // Height must have been set by SetFormat before this runs, as it is part of the divisor.
        // At height 10 and width 100 a line takes 100 / 5 = 20 characters, so the 8 letters of the
        // cell test stay on one line. The lower limit of 1 keeps the loop below advancing when the
        // width is less than one character.
        const size_t n = std::max<size_t>(1, size_t(width / (0.5 * Height)));
        std::vector<std::string> lines;
        for (size_t i = 0; i < text.size(); i += n)
            lines.push_back(text.substr(i, n));
        return lines;
    }
    std::unique_ptr<Tv2dList> BuildTexts(const std::vector<std::string>& lines, const TgeoTransform2D& t,
                                         double yDirection) override
    {
        TX = 0, TY = 0;
        // The moved origin is the anchor point, which the alignment test reads back as TX and TY.
        t.TransformPoint(TX, TY);
        auto list = std::make_unique<Tv2dList>();
        const double step = (Height + Distance) * (yDirection < 0 ? 1 : -1);
        const int n = int(lines.size());
        for (int i = 0; i < n; ++i)
        {
            std::string s = lines[size_t(i)];
            s.erase(std::remove(s.begin(), s.end(), '|'), s.end());
            // At 3 the first line sits on the anchor, at 0 the last one, otherwise the block is
            // centred on it. Three lines with a step of 10 give 0, 10, 20, then -20, -10, 0, then
            // -10, 0, 10.
            double y = Vertical == 3   ? i * step
                       : Vertical == 0 ? (i - (n - 1)) * step
                                       : (i - (n - 1) / 2.0) * step;
            double x = 0;
            t.TransformPoint(x, y);
            auto text = std::make_unique<Tv2dNewText>(true);
            text->SetText(s, x, y, 0, 1);
            text->SetLevel(80);
            text->SetHorzAlign(uint8_t(Horizontal));
            text->SetVertAlign(Vertical == 3 || Vertical == 0 ? uint8_t(Vertical) : 2);
            list->Add(std::move(text));
        }
        return list;
    }
};

struct v2dReportTableCells : V2dFixture
{
    TFakeTextUtils utils;
    v2dReportTableCells() { v2dSetTextLayout(&utils); }
    // The global pointer must be cleared here, while utils still exists, because members are
    // destroyed after this body has run.
    ~v2dReportTableCells() override { v2dSetTextLayout(nullptr); }
};

TEST_F(v2dReportTableCells, FrameSidesInOrderAndOnlyNamedOnes)
{
    Tv2dCrayons::Instance().DefineLineCrayon("L", ColorRef(1, 0, 0), 1, 0, psSolid);
    Tv2dCrayons::Instance().DefineLineCrayon("B", ColorRef(2, 0, 0), 1, 0, psSolid);
    Tv2dReportTableCellFrame frame;
    frame.SetBounds(10, 20, 100, 50);
    frame.Draw(canvas);
    EXPECT_TRUE(device.Calls().empty()); // no names: nothing
    // Index 3 is the bottom side: its line starts at y = 20 + 50 = 70. It is drawn third, so the
    // index order is not the drawing order.
    frame.Attribs->SetCrayon(3, "B");
    frame.Draw(canvas);
    ASSERT_EQ(device.CallsOf("LineTo").size(), 1u);
    EXPECT_EQ(device.CallsOf("LineTo")[0].Points[0], (Tv2dDevicePoint{10, 70}));
    device.ClearLog();
    for (int i : {0, 1, 2})
        frame.Attribs->SetCrayon(i, "L");
    frame.Draw(canvas);
    const auto lines = device.CallsOf("LineTo");
    ASSERT_EQ(lines.size(), 4u);
    // left, right, bottom, top
    EXPECT_EQ(lines[0].Points[0], (Tv2dDevicePoint{10, 20}));
    EXPECT_EQ(lines[1].Points[0], (Tv2dDevicePoint{110, 20}));
    EXPECT_EQ(lines[2].Points[0], (Tv2dDevicePoint{10, 70}));
    EXPECT_EQ(ColorRed(lines[2].Pen.Color), 2);
    EXPECT_EQ(lines[3].Points[1], (Tv2dDevicePoint{110, 20}));
    auto clone = frame.Clone();
    auto& c = static_cast<Tv2dReportTableCellFrame&>(*clone);
    EXPECT_EQ(c.Width, 100);
    EXPECT_EQ(c.Attribs->GetCrayon(3), "B");
}

TEST_F(v2dReportTableCells, TextsFromTheServiceAnchoredByAlignment)
{
    Tv2dReportTableCell cell;
    cell.SetCell("abcdefgh", 0, 0, 100, 40);
    cell.Attribs->TextHeight = 10;
    cell.Attribs->SetCrayon(5, "T");
    cell.NoBackground = true;
    struct Case
    {
        uint8_t h, v;
        int32_t x, y;
    } cases[] = {{0, 3, 0, 0}, {2, 0, 90, 30}, {1, 2, 50, 20}, {7, 1, 50, 20}};
    for (const Case& c : cases)
    {
        device.ClearLog();
        // The margin moves the anchor inwards from the right and bottom edges, 100 - 10 = 90 and
        // 40 - 10 = 30, but leaves a centred one at 50, 20. The values 7 and 1 land in the centre
        // as well.
        cell.Margin = c.h == 0 ? 0 : 10;
        cell.HorzAlign = c.h;
        cell.VertAlign = c.v;
        cell.Draw(canvas);
        EXPECT_EQ(utils.WrappedWidth, 100); // the full width, margins not subtracted
        EXPECT_EQ(utils.Crayon, "T");
        EXPECT_EQ(utils.TX, c.x) << int(c.h);
        EXPECT_EQ(utils.TY, c.y) << int(c.v);
        EXPECT_EQ(utils.Height, 10);
        EXPECT_TRUE(device.CallsOf("Polygon").empty()); // no background
        ASSERT_FALSE(device.CallsOf("TextOut").empty());
    }
    // without the service: background only
    v2dSetTextLayout(nullptr);
    device.ClearLog();
    cell.NoBackground = false;
    cell.Draw(canvas);
    EXPECT_TRUE(device.CallsOf("TextOut").empty());
    EXPECT_EQ(device.CallsOf("Polygon").size(), 1u);
    // a mirror in y keeps the size positive
    TgeoTransform2D m;
    // Scaling y by -1 would turn the height of 40 into -40, yet it must stay 40; the origin at y =
    // 0 maps to itself.
    m.Scale(1, -1);
    cell.Transform(m);
    EXPECT_EQ(cell.Height, 40);
    EXPECT_EQ(cell.Origin.Y, 0);
}

} // namespace
} // namespace sy
