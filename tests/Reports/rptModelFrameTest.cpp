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
    explicit TWideModelLayouter(std::string folder)
        : TrptModelLayouter("Test", "model.xml"), fFolder(std::move(folder))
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

} // namespace
} // namespace sy
