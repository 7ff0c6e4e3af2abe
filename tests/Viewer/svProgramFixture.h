#pragma once
// The program as the tests of its windows drive it: the start list
// registered, the main window shown on the offscreen platform, every
// dialog answered by the test's seam.

#include "Model/Segments/sgmOpenings.h"
#include "Model/Segments/sgmSegments.h"
#include "Persistence/spFilers.h"
#include "Platform/pltDialogs.h"
#include "Platform/pltMainWindow.h"
#include "Platform/pltViewerForm.h"
#include "Platform/pltWidgetCanvas.h"
#include "Samples/smpSamples.h"
#include "Users/usrRights.h"
#include "Viewer/svStartList.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dViewManager.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QImage>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace sy::test
{

// The sample the options describe written to the file, its folder made.
inline void WriteSample(const std::string& file, const TSampleOptions& options)
{
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    {
        TspFilerHierarchy hierarchy;
        TSampleSession session(hierarchy);
        WriteSampleFile(file, options, hierarchy);
    }
    // the start list registers the session's rights again
    UnregisterUserRights();
}

// The sample house (a plan file, or with `viewer` a viewer file) written to
// the file, its folder made. The house is built and written once per
// program, the dearest step of a suite's set-up; every later call copies
// those bytes, so that each suite still has a file of its own.
inline void WriteSampleHouse(const std::string& file, bool viewer = false)
{
    static std::string written[2];
    std::string& bytes = written[viewer ? 1 : 0];
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    if (bytes.empty())
    {
        TSampleOptions options;
        options.Viewer = viewer;
        WriteSample(file, options);
        std::ifstream in(file, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return;
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), std::streamsize(bytes.size()));
}

// How a journey names an object: an opening by its label, an element by its
// designation, anything else by its class.
inline std::string IdentOf(TObject* o)
{
    if (auto* segment = dynamic_cast<TsgmSegment*>(o))
        if (auto* opening = dynamic_cast<TsgmOpening*>(segment->GetRole()))
            return opening->Label;
    auto* e = dynamic_cast<TwElement*>(o);
    if (e && !e->Ident().empty())
        return e->Ident();
    // an object without a designation by its class
    return std::string(o ? o->ClassName() : "none");
}

// The dialogs of a test that looks at the program's messages: each kept
// with whether it came with the error icon. Every other dialog closes at
// once, and the open dialog chooses no file.
struct TNotingDialogs : IpltDialogs
{
    std::vector<std::pair<QString, bool>> Messages;
    int ExecModal(QDialog&) override { return 0; }
    void ShowMessage(QWidget*, const QString&, const QString& text, bool error) override
    {
        Messages.emplace_back(text, error);
    }
    QString GetOpenFileName(QWidget*, const QString&, const QString&) override { return {}; }
};

// The folder of a suite's own sample house taken away after its journeys.
inline void RemoveJourneyHouse(const std::string& file)
{
    std::filesystem::remove_all(std::filesystem::path(file).parent_path());
}

// How long a journey waits at most for the state it checks. The sanitizer
// build on a machine busy with other builds runs many times slower than on
// a quiet one; every wait ends as soon as its state is there, so a generous
// limit costs nothing when all goes well.
inline constexpr int kJourneyWaitMs = 60000;

// Waits until the timer of that name among the owner's children has run
// once from now; false (and a failure) when it has not.
inline bool WaitForTimer(QObject& owner, const char* name)
{
    auto* timer = owner.findChild<QTimer*>(QLatin1String(name));
    if (timer == nullptr)
    {
        ADD_FAILURE() << "no timer " << name;
        return false;
    }
    int runs = 0;
    const QMetaObject::Connection counting = QObject::connect(timer, &QTimer::timeout, [&runs] { ++runs; });
    const bool ran = QTest::qWaitFor([&runs] { return runs > 0; }, kJourneyWaitMs);
    QObject::disconnect(counting);
    EXPECT_TRUE(ran) << "the timer " << name << " did not run";
    return ran;
}

// The buttons of the bars follow their actions on a timer while the program
// is idle: waits for their next update.
inline bool WaitForButtonUpdate(QWidget& main)
{
    return WaitForTimer(main, "ButtonUpdate");
}

// Waits until the window's drawing has settled: the paints it asked for
// are done, and so is the scale check that follows the last of them (it
// draws anew what the scale places). Not while a mouse button is held: the
// check waits for its release.
inline bool WaitForPaintingSettled(QWidget& form)
{
    auto* check = form.findChild<QTimer*>(QStringLiteral("ScaleCheck"));
    if (check == nullptr)
    {
        ADD_FAILURE() << "no scale check";
        return false;
    }
    const bool settled = QTest::qWaitFor(
        [check]
        {
            QCoreApplication::processEvents();
            return !check->isActive();
        },
        kJourneyWaitMs);
    EXPECT_TRUE(settled) << "the drawing did not settle";
    return settled;
}

// The combo's popup opened by a click and the entry clicked in it.
inline void ChooseInPopup(QComboBox* combo, const QString& text)
{
    const int index = combo->findText(text, Qt::MatchExactly);
    ASSERT_GE(index, 0) << text.toStdString();
    QTest::mouseClick(combo, Qt::LeftButton);
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(QTest::qWaitFor([list] { return list->isVisible(); }, kJourneyWaitMs));
    const QModelIndex item = list->model()->index(index, 0);
    list->scrollTo(item);
    const QPoint at = list->visualRect(item).center();
    // The hand moves to the entry: the popup takes a release soon after it
    // opened for the end of the click that opened it, unless the mouse moved
    // away from that click first. Where the entry lies under the opening
    // click, the popup lets a release choose only once its timer of the
    // double-click time has run, which a busy machine delivers late: the
    // entry is clicked until the popup takes the click.
    QTest::mouseMove(list->viewport(), at);
    const bool closed = QTest::qWaitFor(
        [list, at]
        {
            QTest::mousePress(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QTest::mouseRelease(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
            QCoreApplication::processEvents();
            return !list->isVisible();
        },
        kJourneyWaitMs);
    ASSERT_TRUE(closed) << "the popup stayed open";
    ASSERT_EQ(combo->currentText(), text);
}

// How many pixels of the window's drawing differ from what a whole redraw
// of the same scene shows: 0 when the drawing shows its scene and nothing
// else (no mark the scene lost, no background of another colour).
inline int PixelsUnlikeAWholeRedraw(TsvViewerForm& form)
{
    WaitForPaintingSettled(form);
    const QImage shown = form.PaintBox->Backing().copy();
    Tv2dViewManager* vm = form.GetViewManager();
    vm->Invalidate(true);
    vm->Redraw(nullptr, 3, false);
    const QImage& whole = form.PaintBox->Backing();
    int differ = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            differ += shown.pixel(x, y) != whole.pixel(x, y);
    return differ;
}

// The scale of the window's 2D view and the world point at its top left
// corner: what a zoom or a pan changes.
inline std::vector<double> ViewPlace(TsvViewerForm& form)
{
    const Tv2dCanvas& canvas = form.GetView()->Canvas();
    double x = 0, y = 0;
    canvas.DeviceToWorld(0, 0, x, y);
    return {canvas.GetScale(), x, y};
}

// A click on the tab's caption in the form's tab bar.
inline void ClickTab(TsvViewerForm& form, QWidget* sheet)
{
    QTabBar* bar = form.ViewTabControl->tabBar();
    const int index = form.ViewTabControl->indexOf(sheet);
    ASSERT_GE(index, 0);
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    QCoreApplication::processEvents();
    ASSERT_EQ(form.ViewTabControl->currentWidget(), sheet);
}

// The action of that name on the tool bar, or none.
inline QAction* ToolButton(QToolBar* bar, const QString& name)
{
    for (QAction* a : bar->actions())
        if (a->objectName() == name)
            return a;
    return nullptr;
}

// Where the tests run the program's windows: on no screen, with the
// settings the program reads and writes in folders of the tests' own,
// whichever test of the process comes first.
inline void UseTestPlatform()
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_CONFIG_HOME", "/tmp/sy-viewer-test-config", 1);
    setenv("XDG_DATA_HOME", "/tmp/sy-viewer-test-data", 1);
    setenv("SYVIEWER_MACHINE_HIVE", "/tmp/sy-viewer-test-config/machine.reg", 1);
}

// The toolkit's application of a test, on that platform. The toolkit keeps
// the command line it is given (the program's name alone): it lives as long
// as the process.
class TTestApplication : public QApplication
{
public:
    TTestApplication() : QApplication(Argc(), fArgv) {}

private:
    // the platform is chosen before the toolkit starts
    static int& Argc()
    {
        UseTestPlatform();
        return fArgc;
    }
    static inline int fArgc = 1;
    static inline char fName[] = "syviewer";
    static inline char* fArgv[] = {fName, nullptr};
};

class TsvProgramFixture : public ::testing::Test
{
public:
    // Starts the program; `beforeMainWindow` runs once the modules are
    // registered, before the main window is made at the size given.
    void StartProgram(IpltDialogs& dialogs, const std::function<void()>& beforeMainWindow = {},
                      int width = 1000, int height = 700)
    {
        App = std::make_unique<TTestApplication>();
        PreviousDialogs = SetPlatformDialogs(&dialogs);
        BuildStartList(List, &Filers);
        List.Register();
        if (beforeMainWindow)
            beforeMainWindow();
        TMainFormSettings settings;
        settings.LoadOptions = false;
        settings.StartUpdateCheck = false;
        settings.Arguments = Arguments;
        Main = std::make_unique<TsvMainForm>(settings);
        Main->resize(width, height);
        Main->show();
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        Main.reset();
        List.Release();
        SetPlatformDialogs(PreviousDialogs);
        App.reset();
    }

    // the program's command line (argument 0 left out), set before the start
    std::vector<std::string> Arguments{"-optload:none.ini"};
    std::unique_ptr<TTestApplication> App;
    IpltDialogs* PreviousDialogs = nullptr;
    TspFilerHierarchy Filers;
    TStartList List;
    std::unique_ptr<TsvMainForm> Main;
};

} // namespace sy::test
