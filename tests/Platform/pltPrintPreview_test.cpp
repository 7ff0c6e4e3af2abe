/*
 * Follows a page from its paper description to the preview image and the printed PDF. One test
 * reads paper sizes through TpltPrinter into Tv2dPaper; the other builds a page with one window
 * and one line, measures where the line's ink falls in the preview, and then prints the same page.
 * The printers are QPrinter objects writing PDF files into the fixture's temporary directory, so
 * no device is needed. The v2d module has to be registered before a page is built, which SetUp
 * does for each test and TearDown undoes.
 */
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
        // A fatal failure here keeps the test body from running without a directory for its PDF
        // files.
        ASSERT_TRUE(fDir.isValid());
    }
    void TearDown() override { UnregisterV2d(); }
    // The caller owns the printer and must keep it alive as long as the TpltPrinter that is built
    // on a reference to it.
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
    // Format goes by the long side whatever the orientation: A3 landscape, 420 x 297, gives 1 just
    // as A3 portrait does, and A4 with 297 gives 0.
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

// A window at 2 cm, 3 cm on the sheet holding a line 1 cm below its top,
// on pages in millimetres and in centimetres: on the previewed A4 sheet
// (150 dpi, margins 1 cm) the line starts 3 cm from the left and 5 cm from
// the top edge, and prints to PDF.
TEST_F(PrintPreview, PagePrintsAndPreviews)
{
    for (int unit : {0, 1})
    {
        const double f = unit == 0 ? 10 : 1; // page units per centimetre
        TpltMeasureCanvas measure;
        Tv2dCanvas pageCanvas(measure, dkScreen);
        Tv2dMultiViewManager page(pageCanvas, unit);
        TPageOwner owner;
        auto window = std::make_unique<Tv2dMultiViewWindow>(pageCanvas, "Ansicht", &page, 0, false);
        // Taken before the move, because window is null afterwards while the object itself stays
        // where it is.
        Tv2dMultiViewWindow& w = *window;
        page.AddWindow(std::move(window));
        w.SetRect(2 * f, 3 * f, 10 * f, 5 * f);
        w.SetScale(1);
        w.BeginUpdate();
        w.ViewManager->AddObject(std::make_unique<Tv2dLine>(lkSegment, 0, 1 * f, 8 * f, 1 * f, true), &owner,
                                 "", 3, 0);
        w.EndUpdate();

        TpltPreviewSurface preview;
        AttachToPreview(page, preview);
        EXPECT_EQ(preview.CanvasOption(), 3);
        ASSERT_EQ(preview.AdapterCount(), 1);
        const QImage sheet = preview.RenderPage();
        ASSERT_FALSE(sheet.isNull());
        // 210 mm / 25.4 * 150 is 1240.2 and 297 mm / 25.4 * 150 is 1753.9, rounded to whole
        // pixels.
        EXPECT_EQ(sheet.size(), QSize(1240, 1754)); // A4 at 150 dpi
        QRect ink;
        // Grows a bounding box over each pixel that is not pure white; the null rectangle it
        // starts from adds nothing to the union.
        for (int y = 0; y < sheet.height(); ++y)
            for (int x = 0; x < sheet.width(); ++x)
                if (sheet.pixel(x, y) != 0xFFFFFFFF)
                    ink = ink.united(QRect(x, y, 1, 1));
        ASSERT_FALSE(ink.isEmpty()) << unit;
        const double pxPerCm = 150 / 2.54;
        EXPECT_NEAR(ink.left(), 3 * pxPerCm, 2) << unit;
        EXPECT_NEAR(ink.top(), 5 * pxPerCm, 2) << unit;
        EXPECT_NEAR(ink.width(), 8 * pxPerCm, 3) << unit;
        EXPECT_LE(ink.height(), 3) << unit;

        auto qprinter = PdfPrinter(QPageSize::A4, QPageLayout::Portrait, "page.pdf");
        {
            // The block ends the TpltPrinter before the file is read back, while the qprinter it
            // refers to lives on.
            TpltPrinter printer(*qprinter);
            page.Print(&printer, unit);
            printer.EndDoc();
        }
        QFile pdf(fDir.filePath("page.pdf"));
        ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
        EXPECT_TRUE(pdf.readAll().startsWith("%PDF"));
        // owner is declared after page and so destroyed before it; clearing here removes the
        // window and its line while owner still exists.
        page.Clear();
    }
}

} // namespace
} // namespace sy
