#include "Platform/pltPrintPreview.h"

#include "pltTestApp.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dViewManager.h"

#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace sy
{
namespace
{

class TPageOwner : public TObject
{
    SY_CLASS(TPageOwner, TObject)
};

class PrintPreview : public testing::Test
{
protected:
    void SetUp() override
    {
        test::TestApp();
        RegisterV2d();
        ASSERT_TRUE(fDir.isValid());
    }
    void TearDown() override { UnregisterV2d(); }
    std::unique_ptr<QPrinter> PdfPrinter(QPageSize::PageSizeId size, QPageLayout::Orientation orientation,
                                         const char* name)
    {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(fDir.filePath(name));
        printer->setPageSize(QPageSize(size));
        printer->setPageOrientation(orientation);
        return printer;
    }
    QTemporaryDir fDir;
};

TEST_F(PrintPreview, PaperFromThePrinter)
{
    const struct
    {
        QPageSize::PageSizeId Size;
        QPageLayout::Orientation Orientation;
        double Width, Height; // mm
        int Format;           // 1: long side above 310 mm
    } cases[] = {
        {QPageSize::A4, QPageLayout::Portrait, 210, 297, 0},
        {QPageSize::A3, QPageLayout::Portrait, 297, 420, 1},
        {QPageSize::A4, QPageLayout::Landscape, 297, 210, 0},
        {QPageSize::A3, QPageLayout::Landscape, 420, 297, 1},
    };
    int i = 0;
    for (const auto& c : cases)
    {
        auto qprinter = PdfPrinter(c.Size, c.Orientation, ("paper" + std::to_string(i++) + ".pdf").c_str());
        TpltPrinter printer(*qprinter);
        EXPECT_EQ(printer.GetOrientation(), c.Orientation == QPageLayout::Landscape ? 1 : 0);
        int32_t w = 0, h = 0;
        ASSERT_TRUE(printer.GetPageSize(w, h));
        EXPECT_EQ(printer.GetCanvas().GetDeviceKind(), dkPrinter);
        auto paper = Tv2dPaper::CreateForPrinter(printer, 0);
        EXPECT_EQ(paper->Format, 2); // not determined until updated again
        paper->UpdateFromPrinter(printer, 0);
        EXPECT_NEAR(paper->PhysicalWidth, c.Width, 0.5);
        EXPECT_NEAR(paper->PhysicalHeight, c.Height, 0.5);
        EXPECT_EQ(paper->Format, c.Format);
        EXPECT_EQ(paper->PageWidthPixels, w);
        EXPECT_LE(paper->PrintableWidth + paper->OffsetX, paper->PhysicalWidth + 0.01);
        // Pixels per millimetre of the printer's resolution.
        EXPECT_NEAR(paper->PixelsPerUnit(), qprinter->resolution() / 25.4, 0.05);
    }
}

TEST_F(PrintPreview, PagePrintsAndPreviews)
{
    // A page in centimetres with one window of 10 x 5 cm holding a line.
    TpltMeasureCanvas measure;
    Tv2dCanvas pageCanvas(measure, dkScreen);
    Tv2dMultiViewManager page(pageCanvas, 1);
    TPageOwner owner;
    auto window = std::make_unique<Tv2dMultiViewWindow>(pageCanvas, "Ansicht", &page, 0, false);
    Tv2dMultiViewWindow& w = *window;
    page.AddWindow(std::move(window));
    w.SetRect(2, 3, 10, 5);
    w.SetScale(1);
    w.BeginUpdate();
    w.ViewManager->AddObject(std::make_unique<Tv2dLine>(lkSegment, 0, 1, 8, 1, true), &owner, "", 3, 0);
    w.EndUpdate();

    TpltPreviewSurface preview;
    AttachToPreview(page, preview);
    EXPECT_EQ(preview.CanvasOption(), 3);
    ASSERT_EQ(preview.AdapterCount(), 1);
    const QImage sheet = preview.RenderPage();
    ASSERT_FALSE(sheet.isNull());
    EXPECT_EQ(sheet.size(), QSize(1240, 1754)); // A4 at 150 dpi
    QRect ink;
    for (int y = 0; y < sheet.height(); ++y)
        for (int x = 0; x < sheet.width(); ++x)
            if (sheet.pixel(x, y) != 0xFFFFFFFF)
                ink = ink.united(QRect(x, y, 1, 1));
    ASSERT_FALSE(ink.isEmpty());
    // 8 cm of line at 150 dpi.
    EXPECT_NEAR(ink.width(), 8 / 2.54 * 150, 3);
    EXPECT_LE(ink.height(), 3);

    auto qprinter = PdfPrinter(QPageSize::A4, QPageLayout::Portrait, "page.pdf");
    {
        TpltPrinter printer(*qprinter);
        page.Print(&printer, 1);
        printer.EndDoc();
    }
    QFile pdf(fDir.filePath("page.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
    page.Clear();
}

} // namespace
} // namespace sy
