// What a closed document leaves behind: nothing it made stays registered or
// kept, and the memory it took goes back to the system.

#include "svProgramFixture.h"

#include "App/syApp.h"
#include "Persistence/spFilers.h"
#include "Persistence/spRefManager.h"
#include "Platform/pltDialogs.h"
#include "Platform/pltMainWindow.h"
#include "Platform/pltMemory.h"
#include "Platform/pltViewerForm.h"
#include "Samples/smpSamples.h"
#include "Users/usrRights.h"
#include "Utils/utlSanitizers.h"
#include "v2d/Render/v2dRenders.h"

#include <QApplication>
#include <QMdiArea>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#ifdef SY_ADDRESS_SANITIZER
#include <sanitizer/allocator_interface.h>
#else
#include <malloc.h>
#endif
#include <unistd.h>

#include <filesystem>
#include <string>

using namespace sy;

// a namespace of its own: the module's tests are compiled as one unit
namespace svDocumentMemory
{
namespace
{

std::string Dir()
{
    static const std::string dir = std::string("/tmp/sy-document-memory-").append(std::to_string(::getpid()));
    return dir;
}

// The bytes the program's heap has handed out and not taken back.
int64_t LiveHeapBytes()
{
#ifdef SY_ADDRESS_SANITIZER
    return static_cast<int64_t>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<int64_t>(info.uordblks + info.hblkhd);
#endif
}

// What the program holds while no document is open.
struct THeld
{
    size_t Registered = 0; // objects in the registry
    size_t TextShapes = 0; // text shapes kept for reuse
    int64_t Heap = 0;
};

class DocumentMemoryTest : public test::TsvProgramFixture
{
public:
    static void SetUpTestSuite()
    {
        test::WriteSampleHouse(Dir() + "/house.SYM");
        TspFilerHierarchy hierarchy;
        TSampleSession session(hierarchy);
        TSampleOptions scaled;
        scaled.Kind = TSampleKind::Scaled;
        scaled.Walls = 300;
        scaled.BricksPerWall = 20;
        WriteSampleFile(Dir() + "/scaled.SYM", scaled, hierarchy);
        UnregisterUserRights();
    }
    static void TearDownTestSuite() { std::filesystem::remove_all(Dir()); }
    void SetUp() override { StartProgram(Dialogs, {}, 1200, 800); }

    // The file opened, its floor plan shown (every wall and label drawn),
    // then "Schließen".
    void OpenShowClose(const std::string& file, int64_t* whileOpen = nullptr)
    {
        ASSERT_TRUE(Main->OpenFile(file));
        QCoreApplication::processEvents();
        auto* form = dynamic_cast<TsvViewerForm*>(Main->ActiveViewerForm());
        ASSERT_NE(form, nullptr);
        QTabBar* bar = form->ViewTabControl->tabBar();
        const int index = form->ViewTabControl->indexOf(form->FloorPlanSheet);
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
        form->repaint();
        QCoreApplication::processEvents();
        ASSERT_GT(v2dKeptTextShapeCount(), 0u) << "no label drawn";
        if (whileOpen)
            *whileOpen = pltResidentBytes();
        Main->CloseItem->trigger();
        for (int i = 0; i < 3; ++i)
        {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
        ASSERT_TRUE(Main->MdiArea()->subWindowList().isEmpty());
        ASSERT_EQ(TSYApp::Instance().GetDocumentCount(), 0);
    }

    static THeld Held() { return {TspRefManager::Instance().Count(), v2dKeptTextShapeCount(), LiveHeapBytes()}; }

    test::TNotingDialogs Dialogs;
};

// Every label of a closed floor plan stayed in the table of measured text
// shapes, also under a text measurer that had gone with the plan's last
// canvas: each open and close of the same floor kept a few hundred
// kilobytes more (a 300-wall floor), tens of megabytes on a large one,
// until the table filled up. A closed document now leaves the registry, the text shapes
// and the heap as they were before it was opened, time after time.
TEST_F(DocumentMemoryTest, AClosedDocumentLeavesNothingBehind)
{
    // what the program makes once, on the first floor plan it shows
    ASSERT_NO_FATAL_FAILURE(OpenShowClose(Dir() + "/house.SYM"));
    const THeld before = Held();
    // the growth is measured from the second close on: what the toolkit's
    // own caches take at the second open of a floor depends on what the
    // tests before this one drew (some 60 kB once, in some orders)
    THeld first;
    for (int round = 0; round < 4; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_NO_FATAL_FAILURE(OpenShowClose(Dir() + "/scaled.SYM"));
        const THeld after = Held();
        EXPECT_EQ(after.Registered, before.Registered) << "objects of the closed document still registered";
        EXPECT_EQ(after.TextShapes, before.TextShapes) << "text shapes of the closed floor plan kept";
        // the registry keeps the room of the most objects alive at once:
        // small beside the 16,000 objects and 300 labels of the floor
        EXPECT_LT(after.Heap - before.Heap, 2 << 20) << "bytes kept";
        if (round == 1)
        {
            first = after;
        }
        else if (round > 1)
        {
            // the fault kept hundreds of kilobytes a close; the toolkit's
            // caches vary by some tens of kilobytes a close with the order
            // of the tests before (36 kB a close seen under one order)
            EXPECT_LT(after.Heap - first.Heap, (round - 1) * (64 << 10)) << "bytes kept, more with every close";
        }
    }
}

// After the 8,000-wall floor was closed the program still held 955 MB:
// the heap kept what the document freed. It now goes back to the system
// when the window has gone.
TEST_F(DocumentMemoryTest, TheMemoryAClosedDocumentTookGoesBackToTheSystem)
{
    ASSERT_NO_FATAL_FAILURE(OpenShowClose(Dir() + "/house.SYM"));
    pltGiveBackFreedMemory();
    const int64_t before = pltResidentBytes();
    int64_t open = 0;
    ASSERT_NO_FATAL_FAILURE(OpenShowClose(Dir() + "/scaled.SYM", &open));
    const int64_t closed = pltResidentBytes();
    RecordProperty("resident_before_MB", std::to_string(before >> 20));
    RecordProperty("resident_open_MB", std::to_string(open >> 20));
    RecordProperty("resident_closed_MB", std::to_string(closed >> 20));
    ASSERT_GT(before, 0);
    ASSERT_GT(open - before, 16 << 20) << "the floor took too little to tell";
    // what the floor took is given back, all but a tenth
    EXPECT_LT(closed - before, (open - before) / 10)
        << "before " << (before >> 20) << " MB, open " << (open >> 20) << " MB, closed " << (closed >> 20) << " MB";
}

} // namespace
} // namespace svDocumentMemory
