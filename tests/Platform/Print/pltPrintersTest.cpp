/*
 * Checks the printer list, the page geometry, PDF output and the program-wide printer registration
 * on TpltSystemPrinter. The longest test goes the whole way: pages are set up against the printer,
 * laid out and printed, then the finished file is read back with pdfinfo and pdftotext. Each test
 * builds its own printer or installs and uninstalls the shared one, so no printer state passes
 * between them.
 */
#include "Platform/Print/pltPrinters.h"

#include "Printing/prtPages.h"
#include "Utils/utlServices.h"

#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"

#include <gtest/gtest.h>

#include "pltPrintTestSupport.h"

#include <QApplication>

#include <array>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

namespace sy
{
namespace
{

using pltPrintTest::App;
using pltPrintTest::PdfOrientations;
using pltPrintTest::RunCommand;
using pltPrintTest::TTempDir;

struct pltPrinters : ::testing::Test
{
    // Runs after the members below are built, so none of them may need the application in its
    // constructor.
    pltPrinters() { App(); }
    // Declared before the canvas, which is built on it and must be destroyed first.
    Tv2dRecordingCanvas device{dkPreview, 500, 500};
    Tv2dCanvas canvas{device, dkPreview};
    TTempDir dir;
};

TEST_F(pltPrinters, ThePdfPrinterIsAlwaysFirstInTheList)
{
    TpltSystemPrinter printer;
    const auto names = printer.GetPrinterNames();
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "PDF");
    EXPECT_GE(printer.GetPrinterIndex(), 0);
    EXPECT_TRUE(printer.SetPrinterIndex(0));
    // Valid indexes end at size - 1, so the size itself is the first one to be refused.
    EXPECT_FALSE(printer.SetPrinterIndex(int(names.size())));
    // the page geometry is answered without a job
    int32_t w = 0, h = 0;
    ASSERT_TRUE(printer.GetPageSize(w, h));
    EXPECT_LT(w, h);
    // Orientation 1 is landscape: the same paper now has to answer with a width above its height.
    printer.SetOrientation(1);
    ASSERT_TRUE(printer.GetPageSize(w, h));
    EXPECT_GT(w, h);
    EXPECT_FALSE(printer.IsPrinting());
}

TEST_F(pltPrinters, PagesOfMixedOrientationMakeOnePdfInOrder)
{
    TpltSystemPrinter printer;
    printer.SetPrinterIndex(0);
    const std::string file = dir.Path + "/plan.pdf";
    // The name has to be there before the job starts; BeginDoc throws without one.
    printer.SetPdfFileName(file);
    TprtPageList pages(canvas);
    const char* orientations = "PPLP";
    for (int i = 0; i < 4; ++i)
    {
        TprtPage* p = pages.AppendPage();
        // "PPLP" gives 0, 0, 1, 0, so only the third page is landscape and a wrong page order
        // would show.
        p->SetOrientation(orientations[i] == 'L' ? 1 : 0);
        for (int s = 0; s < 4; ++s)
            p->SetMargin(s, 1.2);
        // The captions Blatt1 to Blatt4 are the marks searched for in the PDF's text below.
        p->GetPaperFrameView()->SetTopCaption("Blatt" + std::to_string(i + 1));
        p->ResolveAtPrinter(&printer);
    }
    pages.LayoutPages();
    pages.Print(&printer, "Verlegeplan");
    printer.EndRun();
    ASSERT_TRUE(std::filesystem::exists(file));

    const std::string info = RunCommand("pdfinfo -f 1 -l 4 '" + file + "' 2>&1");
    // The run of blanks is pdfinfo's own column layout and has to match exactly.
    EXPECT_NE(info.find("Pages:           4"), std::string::npos) << info;
    EXPECT_EQ(PdfOrientations(file), "PPLP") << info;
    const std::string text = RunCommand("pdftotext -layout '" + file + "' - 2>&1");
    size_t at = 0;
    for (int i = 1; i <= 4; ++i)
    {
        const size_t found = text.find("Blatt" + std::to_string(i), at);
        ASSERT_NE(found, std::string::npos) << i << "\n" << text;
        // The next search starts here, so a caption that comes before its predecessor is not
        // found: this checks the order, not just the presence.
        at = found;
    }
}

TEST_F(pltPrinters, WithThePrintersInstalledThereIsAlwaysAPrinter)
{
    // without any print queue the print commands stay possible
    InstallPrinters();
    ASSERT_NE(prtGetPrinter(), nullptr);
    EXPECT_TRUE(TutlPrinters::HasPrinter());
    EXPECT_FALSE(TutlPrinters::GetPrinterName().empty());
    UninstallPrinters();
    EXPECT_EQ(prtGetPrinter(), nullptr);
    EXPECT_FALSE(TutlPrinters::HasPrinter());
}

TEST_F(pltPrinters, APdfJobWithoutAFileIsRefused)
{
    TpltSystemPrinter printer;
    printer.SetPrinterIndex(0);
    EXPECT_THROW(printer.BeginDoc(), Exception);
    // The refused start must not leave the printer in the printing state.
    EXPECT_FALSE(printer.IsPrinting());
}

} // namespace
} // namespace sy
