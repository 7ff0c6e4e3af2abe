// Where a report's model view stands on its page: tied to the paper frame,
// inside the frame's line.

#include "rptTestSupport.h"

#include "Printing/prtDocuments.h"
#include "Printing/prtPages.h"
#include "Printing/prtPrinters.h"
#include "Printing/prtViews.h"
#include "Reports/rptReportLayouters.h"
#include "Users/usrUsers.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dViewManager.h"

#include <array>
#include <filesystem>
#include <fstream>

namespace sy
{
namespace
{

// A drawing far larger than any sheet in the "Model" view.
class TWideModelView : public TprtCustomView
{
public:
    explicit TWideModelView(Tv2dCanvas& canvas) : TprtCustomView(canvas, "Model") {}
    void DrawContent(Tv2dViewManager& vm) override
    {
        vm.AddObject(std::make_unique<Tv2dLine>(lkSegment, 0, 0, 100, 1, false), nullptr, "", 3, -1);
    }
};

class TWideModelLayouter : public TrptModelLayouter
{
public:
    explicit TWideModelLayouter(std::string folder, const std::string& script = "model.xml")
        : TrptModelLayouter("Test", script), fFolder(std::move(folder))
    {
    }
    void GetTemplatePath(std::string& path) override { path = fFolder; }
    std::unique_ptr<TprtView> CreateModelView(TprtDocument& document) override
    {
        return std::make_unique<TWideModelView>(document.GetCanvas());
    }
    void GetModelViewName(std::string& name) override { name = "Model"; }
    // the page's frame as the page settings give it
    void AddConstraints(TprtPage& page) override
    {
        page.SetFrameVisible(FrameVisible);
        page.SetFrameLineWidth(LineWidth);
        TrptModelLayouter::AddConstraints(page);
    }
    bool FrameVisible = true;
    double LineWidth = 0.025;

private:
    std::string fFolder;
};

// Lines in the "Model" view, (x1, y1, x2, y2) each.
class TLinesView : public TprtCustomView
{
public:
    TLinesView(Tv2dCanvas& canvas, std::vector<std::array<double, 4>> lines)
        : TprtCustomView(canvas, "Model"), fLines(std::move(lines))
    {
    }
    void DrawContent(Tv2dViewManager& vm) override
    {
        for (const auto& [x1, y1, x2, y2] : fLines)
            vm.AddObject(std::make_unique<Tv2dLine>(lkSegment, x1, y1, x2, y2, false), nullptr, "", 3, -1);
    }

private:
    std::vector<std::array<double, 4>> fLines;
};

class TLinesLayouter : public TWideModelLayouter
{
public:
    TLinesLayouter(std::string folder, const std::string& script, std::vector<std::array<double, 4>> lines)
        : TWideModelLayouter(std::move(folder), script), fLines(std::move(lines))
    {
    }
    std::unique_ptr<TprtView> CreateModelView(TprtDocument& document) override
    {
        return std::make_unique<TLinesView>(document.GetCanvas(), fLines);
    }

private:
    std::vector<std::array<double, 4>> fLines;
};

class ReportModelFrame : public test::ReportTest
{
protected:
    void SetUp() override
    {
        test::ReportTest::SetUp();
        prtSetPrinter(std::make_unique<TprtRecordingPrinter>());
        fFolder = std::filesystem::temp_directory_path() /
                  ("sy-rptmodelframe-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
        std::filesystem::create_directories(fFolder);
        std::ofstream(fFolder / "model.xml", std::ios::binary) << test::Script("<layout></layout>");
        // a view 9 x 6 cm in the paper's bottom-right corner
        std::ofstream(fFolder / "corner.xml", std::ios::binary) << test::Script(
            "<layout><view name=\"Corner\" pages=\"all\">"
            "<constraintrule value1=\"0\" value2=\"0\">ConnectVertices: Corner.BottomRight(resize) := "
            "Paper.BottomRight(shift)</constraintrule>"
            "<constraintrule value1=\"-9\" value2=\"-6\">ConnectVertices: Corner.TopLeft(resize) := "
            "Paper.BottomRight(shift)</constraintrule>"
            "<content><cell x=\"0\" y=\"0\" width=\"9\" height=\"6\" text=\"\"/></content></view></layout>");
    }
    void TearDown() override
    {
        prtSetPrinter(nullptr);
        TSYUsers::ReleaseInstance();
        std::error_code ec;
        std::filesystem::remove_all(fFolder, ec);
        test::ReportTest::TearDown();
    }

    std::filesystem::path fFolder;
    Tv2dRecordingCanvas fDevice{dkPreview, 2000, 2000};
};

// Regression: the model view was tied to the paper frame's edges, on the
// middle of the frame's line; the frame is drawn under everything, and a
// drawing cut at the view's edge (a wall at 1:50 longer than the sheet)
// covered the line's inner half. The view stands inside the line, by half
// its width; without a frame, on the paper's edges.
TEST_F(ReportModelFrame, TheModelStandsInsideTheFramesLine)
{
    struct TCase
    {
        bool FrameVisible;
        double LineWidth;
        double Inset;
    };
    const TCase cases[] = {{true, 0.025, 0.0125}, {true, 0.1, 0.05}, {false, 0.1, 0}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.FrameVisible << " " << c.LineWidth);
        TprtItemList items;
        items.SetItem("Model", nullptr, true);
        TprtDocument document(fDevice, nullptr, &items, "Test", "");
        TWideModelLayouter layouter(fFolder.string());
        layouter.Scale = 0.02;
        layouter.FrameVisible = c.FrameVisible;
        layouter.LineWidth = c.LineWidth;
        layouter.Layout(document);
        ASSERT_EQ(document.GetPages().Count(), 1);
        TprtPage* page = document.GetPages().GetPage(0);
        TprtView* model = page->FindView("Model");
        ASSERT_NE(model, nullptr);
        const TprtFrame& paper = page->GetPaperFrame();
        const TprtFrame& frame = model->GetFrame();
        EXPECT_NEAR(frame.GetLeft(), paper.GetLeft() + c.Inset, 1e-9);
        EXPECT_NEAR(frame.GetTop(), paper.GetTop() + c.Inset, 1e-9);
        EXPECT_NEAR(frame.GetLeft() + frame.GetWidth(), paper.GetLeft() + paper.GetWidth() - c.Inset, 1e-9);
        EXPECT_NEAR(frame.GetTop() + frame.GetHeight(), paper.GetTop() + paper.GetHeight() - c.Inset, 1e-9);
    }
}

// Regression: at a chosen scale a drawing that could stand neither in the
// frame's middle nor in the room beside a view in a corner was put on the
// frame's edge, where it stood clear of the view: the house's EG at 1:100
// began on the paper's frame line. It keeps from the edges the gap it keeps
// from the views, where the frame has the room; a drawing nearly as wide as
// the frame still takes it.
TEST_F(ReportModelFrame, AtAScaleTheDrawingKeepsClearOfTheFramesEdges)
{
    struct TCase
    {
        const char* Name;
        // at 1 cm a metre: a line along the top this long, one down the
        // left side 26 long, and a short one low in the middle, which the
        // view in the bottom-right corner (9 x 6 cm) leaves clear only with
        // the drawing at the frame's left
        double Top;
        // the least room kept from the frame's edges
        double Clear;
    };
    const TCase cases[] = {{"room to keep", 18, 0.3}, {"as wide as the frame", 20.8, 0}};
    for (const TCase& c : cases)
    {
        SCOPED_TRACE(c.Name);
        TprtItemList items;
        items.SetItem("Model", nullptr, true);
        TprtDocument document(fDevice, nullptr, &items, "Test", "");
        TLinesLayouter layouter(fFolder.string(), "corner.xml",
                                {{0, 0, c.Top, 0}, {0, 0, 0, 26}, {10.5, 25, 11, 25}});
        layouter.Scale = 0.01;
        layouter.Layout(document);
        ASSERT_EQ(document.GetPages().Count(), 1);
        TprtPage& page = *document.GetPages().GetPage(0);
        ASSERT_TRUE(page.HasView("Corner"));
        TprtView* model = page.FindView("Model");
        ASSERT_NE(model, nullptr);
        const Tv2dMultiViewWindow& window = model->GetWindow();
        ASSERT_NEAR(model->GetScale(), 1, 1e-9);
        const TprtFrame& frame = model->GetFrame();
        // the drawing's extent from the frame's edges, on paper
        const double left = window.OriginX, top = window.OriginY;
        EXPECT_GE(left, c.Clear - 1e-9);
        EXPECT_GE(top, c.Clear - 1e-9);
        EXPECT_GE(frame.GetWidth() - left - c.Top, c.Clear - 1e-9);
        EXPECT_GE(frame.GetHeight() - top - 26, c.Clear - 1e-9);
    }
}

} // namespace
} // namespace sy
