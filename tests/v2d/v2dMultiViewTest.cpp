#include "v2d/v2dMultiView.h"
#include "v2d/v2dLines.h"

#include "v2dTestSupport.h"

#include <algorithm>
#include <tuple>

namespace sy
{
namespace
{

using namespace sy::test;
using v2dMultiView = V2dFixture;

class TFakePrinter : public Iv2dPrinter
{
public:
    TFakePrinter(int orientation, double widthMM, double heightMM)
        : Device(dkPrinter, int32_t(widthMM * 10), int32_t(heightMM * 10)), fOrientation(orientation)
    {
        // 254 dpi: ten pixels per millimetre; 5 mm unprintable all round
        Device.Caps.PixelsPerInchX = Device.Caps.PixelsPerInchY = 254;
        Device.Caps.WidthMM = widthMM - 10;
        Device.Caps.HeightMM = heightMM - 10;
        Device.Caps.PhysicalWidth = int32_t(widthMM * 10);
        Device.Caps.PhysicalHeight = int32_t(heightMM * 10);
        Device.Caps.PhysicalOffsetX = Device.Caps.PhysicalOffsetY = 50;
        fWidth = int32_t((widthMM - 10) * 10);
        fHeight = int32_t((heightMM - 10) * 10);
    }
    Tv2dRecordingCanvas Device;
    Tv2dDeviceCanvas& GetCanvas() override { return Device; }
    int GetOrientation() const override { return fOrientation; }
    bool GetPageSize(int32_t& w, int32_t& h) const override
    {
        w = fWidth;
        h = fHeight;
        return fWidth > 0;
    }

private:
    int fOrientation;
    int32_t fWidth = 0, fHeight = 0;
};

TEST_F(v2dMultiView, WindowCornerAndTransformation)
{
    Tv2dMultiViewWindow w(canvas, "W", nullptr, 2, false);
    w.SetRect(10, 20, 100, 50);
    EXPECT_EQ(w.CornerX, -110);
    EXPECT_EQ(w.CornerY, -70);
    Tv2dMultiViewWindow v(canvas, "V", nullptr, 0, false);
    v.SetRect(10, 20, 100, 50);
    v.SetScale(2);
    v.SetOrigin(1, 1);
    v.BeginUpdate();
    v.ViewManager->AddObject(std::make_unique<Tv2dLine>(lkSegment, 0, 0, 1, 0, true), nullptr, "", 0, 0);
    v.EndUpdate();
    auto box = v.ViewManager->GetBounds(nullptr, true);
    EXPECT_DOUBLE_EQ(box->MinX, 12); // 2 * (0 + 1) + 10
    EXPECT_DOUBLE_EQ(box->MinY, 22);
    EXPECT_DOUBLE_EQ(box->MaxX, 14);
}

TEST_F(v2dMultiView, UnchangedBracketClosesTheViewManagersBracket)
{
    // Regression: after a bracket without changes the view manager's own
    // bracket stayed open for good.
    Tv2dMultiViewWindow w(canvas, "W", nullptr, 0, false);
    w.BeginUpdate();
    EXPECT_TRUE(w.ViewManager->IsUpdating());
    w.EndUpdate();
    EXPECT_FALSE(w.ViewManager->IsUpdating());
    EXPECT_FALSE(w.IsUpdating());
}

TEST_F(v2dMultiView, PageOwnsItsWindowsAndDetachesOthers)
{
    Tv2dMultiViewManager page(canvas, 0);
    auto mine = std::make_unique<Tv2dMultiViewWindow>(canvas, "A", &page, 0, false);
    page.AddWindow(std::move(mine));
    Tv2dMultiViewWindow foreign(canvas, "B", nullptr, 0, false);
    page.AddWindow(&foreign);
    EXPECT_EQ(foreign.Page, &page);
    page.MoveWindowFirst("B");
    EXPECT_EQ(page.GetWindow(0), &foreign);
    EXPECT_EQ(page.GetWindow(5), nullptr);
    page.RemoveWindow("B");
    EXPECT_EQ(foreign.Page, nullptr);
    EXPECT_EQ(page.WindowCount(), 1);
    page.Clear();
    EXPECT_EQ(page.WindowCount(), 0);
}

// A page letting its windows go for good drops them as they are (their
// objects stay where the page put them: no walk over them); Clear takes a
// window that lives on out of the page's transform.
TEST_F(v2dMultiView, APageClearedForDestructionLeavesItsWindowsAsTheyAre)
{
    for (const bool forGood : {false, true})
    {
        SCOPED_TRACE(forGood);
        Tv2dMultiViewManager page(canvas, 0);
        page.Transform.Translate(5, 0);
        Tv2dMultiViewWindow foreign(canvas, "B", nullptr, 0, false);
        page.AddWindow(&foreign);
        page.AddWindow(std::make_unique<Tv2dMultiViewWindow>(canvas, "A", &page, 0, false));
        foreign.SetRect(0, 0, 100, 50);
        foreign.BeginUpdate();
        foreign.ViewManager->AddObject(std::make_unique<Tv2dLine>(lkSegment, 1, 0, 2, 0, true), nullptr, "",
                                       0, 0);
        foreign.EndUpdate();
        EXPECT_DOUBLE_EQ(foreign.ViewManager->GetBounds(nullptr, true)->MinX, 6);
        if (forGood)
            page.ClearForDestruction();
        else
            page.Clear();
        EXPECT_EQ(page.WindowCount(), 0);
        EXPECT_EQ(foreign.Page, nullptr);
        EXPECT_DOUBLE_EQ(foreign.ViewManager->GetBounds(nullptr, true)->MinX, forGood ? 6 : 1);
    }
}

TEST_F(v2dMultiView, PageBracketRedrawsWhenAWindowChanged)
{
    Tv2dMultiViewManager page(canvas, 0);
    auto w = std::make_unique<Tv2dMultiViewWindow>(canvas, "A", &page, 1, false);
    Tv2dMultiViewWindow* win = w.get();
    page.AddWindow(std::move(w));
    page.BeginUpdate(2);
    win->SetRect(0, 0, 100, 100);
    win->ViewManager->AddObject(std::make_unique<Tv2dLine>(lkSegment, 0, 0, 10, 0, true), nullptr, "", 0, 0);
    page.EndUpdate();
    EXPECT_FALSE(device.CallsOf("LineTo").empty());
    EXPECT_FALSE(win->ViewManager->IsUpdating());
    EXPECT_EQ(QuadrantOfSigns(1, 1), 1);
    EXPECT_EQ(QuadrantOfSigns(1, 0), 0);
    EXPECT_EQ(QuadrantOfSigns(-1, 1), 2);
    EXPECT_EQ(QuadrantOfSigns(0, 0), 3);
}

TEST_F(v2dMultiView, PaperFromThePrinter)
{
    struct Case
    {
        int orientation;
        double w, h;
        uint8_t format;
        bool markAtTop;
    } cases[] = {
        {0, 210, 297, 0, false}, {1, 297, 210, 0, true}, {0, 297, 420, 1, true}, {1, 420, 297, 1, false}};
    for (const Case& c : cases)
    {
        TFakePrinter printer(c.orientation, c.w, c.h);
        Tv2dPaper paper;
        paper.UpdateFromPrinter(printer, 0);
        EXPECT_EQ(paper.Format, c.format) << c.w;
        EXPECT_NEAR(paper.PhysicalWidth, c.w, 1e-9);
        EXPECT_NEAR(paper.OffsetX, 5, 1e-9);
        EXPECT_NEAR(paper.PixelsPerUnit(), 10, 1e-9);
        EXPECT_NEAR(paper.GetMargin(2), 5, 1e-9);
        double x, y, x2, y2;
        bool atTop, horizontal;
        ASSERT_TRUE(paper.GetPunchMark(x, y, atTop));
        EXPECT_EQ(atTop, c.markAtTop) << c.w;
        EXPECT_NEAR(atTop ? y : x, 10.5 - 5, 1e-9);
        EXPECT_EQ(paper.GetFoldLine(x, y, x2, y2, horizontal), c.format == 1);
        if (c.format == 1)
        {
            EXPECT_NEAR(horizontal ? y : x, 11 + (horizontal ? c.h : c.w) / 2 - 5, 1e-9);
        }
    }
    TFakePrinter printer(0, 210, 297);
    auto fresh = Tv2dPaper::CreateForPrinter(printer, 1);
    EXPECT_EQ(fresh->Format, 2);
    double x, y;
    bool top;
    EXPECT_FALSE(fresh->GetPunchMark(x, y, top));
}

TEST_F(v2dMultiView, PrintDrawsTheWindowsOnThePrinter)
{
    Tv2dMultiViewManager page(canvas, 0);
    auto w = std::make_unique<Tv2dMultiViewWindow>(canvas, "A", &page, 1, false);
    Tv2dMultiViewWindow* win = w.get();
    page.AddWindow(std::move(w));
    win->SetRect(10, 10, 100, 100);
    win->BeginUpdate();
    win->ViewManager->AddObject(std::make_unique<Tv2dLine>(lkSegment, 0, 0, 10, 0, true), nullptr, "", 0, 0);
    win->EndUpdate();
    TFakePrinter printer(0, 210, 297);
    page.Print(&printer, 0);
    const auto lines = printer.Device.CallsOf("LineTo");
    ASSERT_EQ(lines.size(), 1u);
    // y up in the window: its world origin sits at the lower left corner, paper (10, 110) mm
    EXPECT_EQ(lines[0].Points[1], (Tv2dDevicePoint{200, 1100}));
    page.Print(nullptr, 0);
}

// A window at (10, 20) mm, 100 by 50 mm, on the page, with or without a
// white area of the border width, holding a line from (0, 0) to (length, 0).
void WindowWithLine(Tv2dCanvas& canvas, Tv2dMultiViewManager& page, bool background, double border,
                    double length)
{
    auto w = std::make_unique<Tv2dMultiViewWindow>(canvas, "A", &page, 0, false);
    Tv2dMultiViewWindow* win = w.get();
    page.AddWindow(std::move(w));
    win->SetRect(10, 20, 100, 50);
    win->Background = background;
    win->BorderWidth = border;
    win->BeginUpdate();
    win->ViewManager->AddObject(std::make_unique<Tv2dLine>(lkSegment, 0, 0, length, 0, true), nullptr, "", 0, 0);
    win->EndUpdate();
}

// A window can stand on a white area of its own: the area is drawn before
// the window's content, filled white and framed with the border width.
TEST_F(v2dMultiView, AWindowWithABackgroundDrawsAWhiteFramedAreaUnderItsContent)
{
    for (bool background : {false, true})
    {
        SCOPED_TRACE(background);
        Tv2dMultiViewManager page(canvas, 0);
        WindowWithLine(canvas, page, background, 0.5, 10);
        TFakePrinter printer(0, 210, 297);
        page.Print(&printer, 0);
        const std::vector<Tv2dRecordedCall>& calls = printer.Device.Calls();
        ASSERT_FALSE(calls.empty());
        // the content's line comes last
        EXPECT_EQ(calls.back().Op, "LineTo");
        if (!background)
        {
            EXPECT_TRUE(printer.Device.CallsOf("Polygon").empty()) << printer.Device.Text(true);
            continue;
        }
        // first the white area over the window's rectangle, (10, 20) mm at
        // ten pixels per millimetre
        const Tv2dRecordedCall& area = calls.front();
        ASSERT_EQ(area.Op, "Polygon") << printer.Device.Text(true);
        std::vector<Tv2dDevicePoint> corners = area.Points;
        std::sort(corners.begin(), corners.end(),
                  [](const Tv2dDevicePoint& a, const Tv2dDevicePoint& b) { return std::tie(a.X, a.Y) < std::tie(b.X, b.Y); });
        corners.erase(std::unique(corners.begin(), corners.end()), corners.end());
        EXPECT_EQ(corners, (std::vector<Tv2dDevicePoint>{{100, 200}, {100, 700}, {1100, 200}, {1100, 700}}));
        EXPECT_EQ(area.Brush.Color, 0xFFFFFFu);
        // then its frame: black, 0.5 mm wide
        const auto frame = std::find_if(calls.begin() + 1, calls.end() - 1,
                                        [](const Tv2dRecordedCall& c) { return c.Pen.Color == 0x000000u; });
        ASSERT_NE(frame, calls.end() - 1) << printer.Device.Text(true);
        EXPECT_EQ(frame->Pen.Width, 5);
    }
}

// Regression: the content of a window on a white framed area was clipped at
// the middle of the frame's line, so that the white fills of walls cut at
// the window's edge painted over the line's inner half. The content is
// clipped inside the line; without a background at the window's rectangle.
TEST_F(v2dMultiView, ContentOnAFramedAreaIsClippedInsideTheFrameLine)
{
    struct TCase
    {
        bool Background;
        double BorderWidth;
        // device pixels, ten per millimetre, the view manager's pixel of
        // slack on every side
        std::string Clip;
    };
    const TCase cases[] = {
        {false, 0.5, "copy rect(99,199,1101,701)"},
        {true, 0.5, "copy rect(101,201,1099,699)"},
        {true, 2, "copy rect(109,209,1091,691)"},
    };
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.Background << " " << c.BorderWidth);
        Tv2dMultiViewManager page(canvas, 0);
        // a line from inside the window far beyond its right edge
        WindowWithLine(canvas, page, c.Background, c.BorderWidth, 1000);
        TFakePrinter printer(0, 210, 297);
        page.Print(&printer, 0);
        const auto lines = printer.Device.CallsOf("LineTo");
        ASSERT_FALSE(lines.empty()) << printer.Device.Text(true);
        const Tv2dRecordedCall& line = lines.back();
        EXPECT_EQ(line.Clip, c.Clip) << printer.Device.Text(true);
    }
}

} // namespace
} // namespace sy

namespace sy
{
namespace
{

class TFakePreview : public Iv2dPreviewSurface
{
public:
    int Option = 0;
    std::vector<std::unique_ptr<Tv2dToGmAdapter>> Adapters;
    void SetCanvasOption(int option) override { Option = option; }
    void GetMargins(double& x, double& y) const override
    {
        x = 1.5;
        y = 2.5;
    }
    double UnitConversion(int) const override { return 1 / 25.4; } // millimetres to inches
    void AddAdapter(std::unique_ptr<Tv2dToGmAdapter> adapter) override
    {
        Adapters.push_back(std::move(adapter));
    }
};

TEST_F(v2dMultiView, PreviewDrawsThePageThroughItsAdapter)
{
    Tv2dMultiViewManager page(canvas, 1); // centimetres
    TFakePreview preview;
    AttachToPreview(page, preview);
    ASSERT_EQ(preview.Adapters.size(), 1u);
    EXPECT_EQ(preview.Option, 3);
    Tv2dToGmAdapter& a = *preview.Adapters[0];
    EXPECT_EQ(a.UnitFactor, 1.0);
    EXPECT_EQ(a.OffsetX, 1.5);
    Tv2dRecordingCanvas sheet(dkPreview);
    sheet.Caps.PixelsPerInchX = 96; // below 150: taken as 300
    EXPECT_EQ(Tv2dToGmAdapter::PreviewResolution(sheet), 300);
    auto c = a.CreateCanvas(sheet, 1.0);
    EXPECT_EQ(c->GetDeviceKind(), dkPreview);
    EXPECT_NEAR(c->GetScale(), 300 / 25.4, 1e-9);
    EXPECT_EQ(c->GetTransform().OffsetY, 2.5);
    a.Draw(sheet, 1.0); // an empty page draws nothing and must not fail
    EXPECT_TRUE(sheet.CallsOf("LineTo").empty());
}

} // namespace
} // namespace sy
