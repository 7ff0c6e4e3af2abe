// The program as a user runs it: the entry with a plan file on the command
// line, its start list, main window and viewer window, on the house the
// sample generator writes. Each run goes to a child process (the program's
// filers stay registered to the process's end); the child looks at the
// running program from inside its message loop, closes it and reports.

#include "Viewer/svStartList.h"

#include "Dimensions/dimDimLines.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmOpenings.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "PaperSpace/psPlanViews.h"
#include "PaperSpace/psPlans.h"
#include "Persistence/spCompress.h"
#include "Persistence/spRefManager.h"
#include "Platform/pltDialogs.h"
#include "Platform/pltMainWindow.h"
#include "Platform/pltViewerForm.h"
#include "Samples/smpSamples.h"
#include "Samples/smpToothed.h"
#include "ViewContexts/syViewContexts.h"
#include "Views/visViews.h"
#include "v2d/v2dViewManager.h"

#include <QApplication>
#include <QTabWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include "syTestPaths.h"

namespace sy::test
{
namespace
{

namespace fs = std::filesystem;

// What the child saw, as "key value" lines.
using TReport = std::map<std::string, std::string>;

struct TRun
{
    bool Exited = false;
    int Code = -1;
    TReport Report;
};

// Notes every message the program shows; the Open dialog is cancelled.
struct TNotingDialogs : IpltDialogs
{
    std::vector<std::string> Messages;
    int ExecModal(QDialog&) override { return 0; }
    void ShowMessage(QWidget*, const QString&, const QString& text, bool) override
    {
        Messages.push_back(text.toStdString());
    }
    QString GetOpenFileName(QWidget*, const QString&, const QString&) override { return {}; }
};

// The child's side: what it looks at once the viewer window is up, and
// where it writes what it saw.
TNotingDialogs* gDialogs = nullptr;
std::function<void(TsvViewerForm&, TReport&)> gInspect;
TReport* gReport = nullptr;

template <class T> std::vector<T*> Children(TwObject& owner)
{
    std::vector<T*> r;
    for (int i = 0; i < owner.GetChildren().GetCount(); ++i)
        if (auto* t = dynamic_cast<T*>(owner.GetChildren().GetItem(i)))
            r.push_back(t);
    return r;
}

TsvMainForm* MainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* main = qobject_cast<TsvMainForm*>(w))
            return main;
    return nullptr;
}

// Polls until the program's window shows a viewer window (or gives up),
// lets the test look, then closes the main window as the user would.
void WatchProgram()
{
    auto* timer = new QTimer(qApp);
    auto polls = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, qApp,
                     [timer, polls]
                     {
                         TsvMainForm* main = MainWindow();
                         auto* form = main ? dynamic_cast<TsvViewerForm*>(main->ActiveViewerForm()) : nullptr;
                         if (!form && !(gDialogs && !gDialogs->Messages.empty()) && ++*polls < 1200)
                             return;
                         timer->stop();
                         (*gReport)["viewer-form"] = form ? "yes" : "no";
                         if (form && gInspect)
                             gInspect(*form, *gReport);
                         if (main)
                             main->close();
                         QTimer::singleShot(0, qApp, &QCoreApplication::quit);
                     });
    timer->start(25);
}

// The house samples, written once by the generator program itself.
class ProgramTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        fDir = fs::temp_directory_path() / ("sy-e2e-" + std::to_string(::getpid()));
        fs::create_directories(fDir);
        for (const char* args : {"house", "house --viewer"})
        {
            const bool viewer = std::string(args).find("viewer") != std::string::npos;
            const std::string cmd = SyBinDir() + "/sy-makesample " + args + " " + Sample(viewer);
            ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
        }
    }
    static void TearDownTestSuite()
    {
        std::error_code ignored;
        fs::remove_all(fDir, ignored);
        fFloorRuns = {};
    }
    static std::string Sample(bool viewer) { return (fDir / (viewer ? "house.SYV" : "house.SYM")).string(); }

    // Runs the program's entry on the file in a child process; inspect sees
    // the viewer window while the program runs. The child ends through
    // exit(), so that the leak checker looks at what the program left.
    static TRun RunProgram(const std::string& file, std::function<void(TsvViewerForm&, TReport&)> inspect)
    {
        const std::string reportFile = (fDir / ("report-" + std::to_string(++fRuns))).string();
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0)
        {
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            setenv("XDG_CONFIG_HOME", (fDir / "config").c_str(), 1);
            setenv("XDG_DATA_HOME", (fDir / "data").c_str(), 1);
            setenv("SYVIEWER_MACHINE_HIVE", (fDir / "config/machine.reg").c_str(), 1);
            setenv("SYVIEWER_CRASH_DIR", (fDir / "crash").c_str(), 1);
            TNotingDialogs dialogs;
            TReport report;
            gDialogs = &dialogs;
            gReport = &report;
            gInspect = std::move(inspect);
            SetPlatformDialogs(&dialogs);
            qAddPreRoutine([] { QMetaObject::invokeMethod(qApp, &WatchProgram, Qt::QueuedConnection); });
            std::string name = "syviewer", optload = "-optload:none.ini", path = file;
            char* argv[] = {name.data(), optload.data(), path.data(), nullptr};
            const size_t before = TspRefManager::Instance().Count();
            int code = 2;
            try
            {
                code = RunViewer(3, argv);
            }
            catch (const std::exception& e)
            {
                report["exception"] = e.what();
            }
            SetPlatformDialogs(nullptr);
            gInspect = nullptr;
            report["exit"] = std::to_string(code);
            report["messages"] = std::to_string(dialogs.Messages.size());
            if (!dialogs.Messages.empty())
            {
                // one line of the report: a message's line breaks as "\n"
                std::string message;
                for (char ch : dialogs.Messages.front())
                    message += ch == '\n' ? std::string("\\n") : std::string(1, ch);
                report["message"] = message;
            }
            report["registry-before"] = std::to_string(before);
            report["registry-after"] = std::to_string(TspRefManager::Instance().Count());
            {
                std::ofstream out(reportFile);
                for (const auto& [key, value] : report)
                    out << key << ' ' << value << '\n';
            }
            std::exit(0);
        }
        TRun run;
        if (child < 0)
            return run;
        int status = 0;
        ::waitpid(child, &status, 0);
        run.Exited = WIFEXITED(status);
        run.Code = run.Exited ? WEXITSTATUS(status) : -1;
        std::ifstream in(reportFile);
        for (std::string line; std::getline(in, line);)
        {
            const size_t space = line.find(' ');
            run.Report[line.substr(0, space)] = space == std::string::npos ? "" : line.substr(space + 1);
        }
        return run;
    }

    // The program on a sample, its floor plan and every wall of it shown:
    // run once per file kind, the tests that look at that run read its
    // report.
    static const TRun& FloorRun(bool viewer);

    static fs::path fDir;
    static inline int fRuns = 0;
    static inline std::array<std::optional<TRun>, 2> fFloorRuns;
};

fs::path ProgramTest::fDir;

// The display objects the view's painters made for the model object.
bool HasDisplayObjects(TvisView2D* view, TObject* object)
{
    if (!view)
        return false;
    const Tv2dGroup* group = view->ViewManager().Groups.Find(object);
    return group && !group->Objects.empty();
}

TwObject* ContextObject(TsvViewerForm& form)
{
    TsyViewContext* context = form.ViewerContext().GetCurrent();
    return context ? context->GetObject() : nullptr;
}

// The floor plan of the first floor, then every wall of it in the wall view:
// how many walls, bricks and openings there are and how many of them the
// views show.
void InspectFloor(TsvViewerForm& form, TReport& report)
{
    form.ViewTabControl->setCurrentWidget(form.FloorPlanSheet);
    QCoreApplication::processEvents();
    TFloor* floor = form.NavSelection().GetFloor();
    report["floor"] = floor ? floor->Ident() : "none";
    if (!floor)
        return;
    report["floor-shown"] = ContextObject(form) == floor ? "yes" : "no";
    const std::vector<TWall*> walls = Children<TWall>(*floor);
    int inPlan = 0;
    for (TWall* wall : walls)
        inPlan += HasDisplayObjects(form.GetView(), wall);
    report["walls"] = std::to_string(walls.size());
    report["walls-in-plan"] = std::to_string(inPlan);

    form.ViewTabControl->setCurrentWidget(form.WallSheet);
    int wallsShown = 0, bricks = 0, bricksShown = 0, openings = 0, openingsShown = 0;
    std::string missing;
    for (TWall* wall : walls)
    {
        form.GetNavigation()->SelectWall(wall->Ident());
        QCoreApplication::processEvents();
        if (ContextObject(form) != wall)
            continue;
        ++wallsShown;
        TvisView2D* view = form.GetView();
        for (TsgmSegment* segment : Children<TsgmSegment>(*wall))
        {
            TsgmRole* role = segment->GetRole();
            const bool brick = dynamic_cast<TsgmBrick*>(role) != nullptr;
            const bool opening = dynamic_cast<TsgmOpening*>(role) != nullptr;
            if (!brick && !opening)
                continue;
            const bool shown = HasDisplayObjects(view, segment);
            (brick ? bricks : openings) += 1;
            (brick ? bricksShown : openingsShown) += shown;
            if (!shown && missing.empty())
                missing = wall->Ident() + (brick ? " brick at " : " opening at ") + std::to_string(role->Left());
        }
    }
    report["walls-viewed"] = std::to_string(wallsShown);
    report["bricks"] = std::to_string(bricks);
    report["bricks-shown"] = std::to_string(bricksShown);
    report["openings"] = std::to_string(openings);
    report["openings-shown"] = std::to_string(openingsShown);
    if (!missing.empty())
        report["first-missing"] = missing;
}

const TRun& ProgramTest::FloorRun(bool viewer)
{
    std::optional<TRun>& run = fFloorRuns[viewer ? 1 : 0];
    if (!run)
        run = RunProgram(Sample(viewer), InspectFloor);
    return *run;
}

// The plan tabs the floor plan shows: per plan, its owner's kind, the
// picture of its tab and the picture its builder gives a plan of that owner.
void InspectPlanTabs(TsvViewerForm& form, TReport& report)
{
    form.ViewTabControl->setCurrentWidget(form.FloorPlanSheet);
    QCoreApplication::processEvents();
    TvisViewBuilderSet* set = TvisViewBuilders::Exists()
                                  ? TvisViewBuilders::Instance().FindSet(TpsPlan::StaticClass())
                                  : nullptr;
    TvisViewBuilder* builder = set && set->Count() > 0 ? set->GetItem(0) : nullptr;
    report["plan-builder"] = builder ? "yes" : "no";
    if (!builder)
        return;
    // the builder's own picture is the fourth, "other owner"
    report["first-image"] = std::to_string(builder->GetImageIndex() - 3);
    int plans = 0;
    for (int i = 0; i < form.ViewTabControl->count(); ++i)
    {
        auto* sheet = dynamic_cast<TsyViewTabSheet*>(form.ViewTabControl->widget(i));
        auto* plan = sheet && form.ViewTabControl->isTabVisible(i) ? dynamic_cast<TpsPlan*>(sheet->Object()) : nullptr;
        if (!plan)
            continue;
        ++plans;
        TwObject* owner = plan->GetOwner();
        const std::string kind = !owner                           ? "none"
                                 : owner->AsModel()               ? "model"
                                 : dynamic_cast<TSite*>(owner)    ? "site"
                                 : dynamic_cast<TFloor*>(owner)   ? "floor"
                                                                  : "other";
        report["plan-image-" + kind] = std::to_string(sheet->ImageIndex());
        report["plan-icon-" + kind] = form.ViewTabControl->tabIcon(i).isNull() ? "no" : "yes";
    }
    report["plan-tabs"] = std::to_string(plans);
}

int Number(const TReport& report, const std::string& key)
{
    const auto it = report.find(key);
    return it == report.end() ? -1 : std::atoi(it->second.c_str());
}

// The floor and its walls as InspectFloor sees them, then the dimension
// chains: those of the floor in the floor plan, those of each wall in its
// wall view; how many there are and how many the views draw.
void InspectFloorAndChains(TsvViewerForm& form, TReport& report)
{
    InspectFloor(form, report);
    TFloor* floor = form.NavSelection().GetFloor();
    if (!floor)
        return;
    form.ViewTabControl->setCurrentWidget(form.FloorPlanSheet);
    QCoreApplication::processEvents();
    int chains = 0, chainsShown = 0;
    for (TDimLine* chain : Children<TDimLine>(*floor))
    {
        ++chains;
        chainsShown += HasDisplayObjects(form.GetView(), chain);
    }
    report["floor-chains"] = std::to_string(chains);
    report["floor-chains-shown"] = std::to_string(chainsShown);
    form.ViewTabControl->setCurrentWidget(form.WallSheet);
    chains = chainsShown = 0;
    for (TWall* wall : Children<TWall>(*floor))
    {
        form.GetNavigation()->SelectWall(wall->Ident());
        QCoreApplication::processEvents();
        for (TDimLine* chain : Children<TDimLine>(*wall))
        {
            ++chains;
            chainsShown += ContextObject(form) == wall && HasDisplayObjects(form.GetView(), chain);
        }
    }
    report["wall-chains"] = std::to_string(chains);
    report["wall-chains-shown"] = std::to_string(chainsShown);
}

} // namespace

TEST_F(ProgramTest, TheFloorPlanShowsEveryWallAndTheWallViewEveryBrickAndOpening)
{
    for (bool viewer : {false, true})
    {
        SCOPED_TRACE(viewer ? "viewer file" : "model file");
        const TRun& run = FloorRun(viewer);
        ASSERT_TRUE(run.Exited);
        EXPECT_EQ(run.Code, 0);
        const TReport& r = run.Report;
        ASSERT_EQ(r.count("exception"), 0u) << r.at("exception");
        EXPECT_EQ(Number(r, "exit"), 0);
        EXPECT_EQ(Number(r, "messages"), 0) << (r.count("message") ? r.at("message") : "");
        ASSERT_EQ(r.count("viewer-form") ? r.at("viewer-form") : "", "yes");
        EXPECT_EQ(r.count("floor") ? r.at("floor") : "", "EG");
        EXPECT_EQ(r.count("floor-shown") ? r.at("floor-shown") : "", "yes");
        EXPECT_EQ(Number(r, "walls"), TSampleFacts::HouseWallsPerFloor[0]);
        EXPECT_EQ(Number(r, "walls-in-plan"), Number(r, "walls"));
        EXPECT_EQ(Number(r, "walls-viewed"), Number(r, "walls"));
        EXPECT_EQ(Number(r, "openings"), TSampleFacts::HouseOpeningsPerFloor[0]);
        EXPECT_EQ(Number(r, "openings-shown"), Number(r, "openings"))
            << (r.count("first-missing") ? r.at("first-missing") : "");
        EXPECT_GT(Number(r, "bricks"), 0);
        EXPECT_EQ(Number(r, "bricks-shown"), Number(r, "bricks"))
            << (r.count("first-missing") ? r.at("first-missing") : "");
    }
}

// Every plan tab showed the builder's one picture: a floor's plan looked
// like a site's.
TEST_F(ProgramTest, APlanTabShowsThePictureOfItsOwnersKind)
{
    const TRun run = RunProgram(Sample(true), InspectPlanTabs);
    ASSERT_TRUE(run.Exited);
    const TReport& r = run.Report;
    ASSERT_EQ(r.count("exception"), 0u) << r.at("exception");
    ASSERT_EQ(r.count("plan-builder") ? r.at("plan-builder") : "", "yes");
    const int first = Number(r, "first-image");
    ASSERT_GE(first, 0);
    ASSERT_GE(Number(r, "plan-tabs"), 1);
    // the ground floor's paper plan
    EXPECT_EQ(Number(r, "plan-image-floor"), first + 2);
    EXPECT_EQ(r.count("plan-icon-floor") ? r.at("plan-icon-floor") : "", "yes");
    // the site's model plan, where the floor's tabs show its parent's plans
    if (r.count("plan-image-site"))
    {
        EXPECT_EQ(Number(r, "plan-image-site"), first + 1);
    }
    EXPECT_EQ(r.count("plan-image-other"), 0u);
}

TEST_F(ProgramTest, ClosingTheProgramFreesEveryObjectItMade)
{
    for (bool viewer : {false, true})
    {
        SCOPED_TRACE(viewer ? "viewer file" : "model file");
        // the floor plan and a wall view were shown before the program closes
        const TRun& run = FloorRun(viewer);
        // a leak the leak checker finds ends the child with its own code
        ASSERT_TRUE(run.Exited);
        EXPECT_EQ(run.Code, 0) << "the child found leaks or failed";
        const TReport& r = run.Report;
        ASSERT_EQ(r.count("viewer-form") ? r.at("viewer-form") : "", "yes");
        EXPECT_GT(Number(r, "bricks"), 0);
        EXPECT_EQ(Number(r, "exit"), 0);
        // every persistent object the program made has left the registry
        EXPECT_GE(Number(r, "registry-before"), 0);
        EXPECT_EQ(Number(r, "registry-after"), Number(r, "registry-before"));
    }
}

// A damaged file started from the command line: the user is told in one
// sentence that the file is damaged and what is wrong, no window shows a
// part of the house, and the program still ends cleanly.
TEST_F(ProgramTest, ADamagedHouseGivesTheMessageAndNoWindow)
{
    std::vector<uint8_t> container;
    {
        std::ifstream in(Sample(true), std::ios::binary);
        container.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(container.size(), 100u);
    const std::vector<uint8_t> raw = TCompress_ZLIB::Decode(container.data(), container.size());
    ASSERT_GT(raw.size(), container.size());
    // The middle of the stream inside a block: a cut that happens to fall on
    // a block boundary leaves a shorter stream of whole blocks, which is
    // another case (no root list).
    size_t middle = 0;
    for (size_t pos = 0; pos + 8 <= raw.size();)
    {
        int32_t size = 0;
        std::memcpy(&size, raw.data() + pos + 4, 4);
        const size_t next = pos + 8 + static_cast<size_t>(std::max(size, 0));
        if (next > raw.size() / 2)
        {
            middle = pos + 4 + static_cast<size_t>(std::max(size, 0)) / 2;
            break;
        }
        pos = next;
    }
    ASSERT_GT(middle, 0u);
    const struct
    {
        const char* Name;
        std::vector<uint8_t> Bytes;
        const char* Message;
    } cases[] = {
        {"container cut in half",
         {container.begin(), container.begin() + static_cast<long>(container.size() / 2)},
         "sie endet vorzeitig"},
        {"stream cut in half",
         {raw.begin(), raw.begin() + static_cast<long>(middle)},
         "ihr Inhalt endet vorzeitig"},
        {"stream without its last byte", {raw.begin(), raw.end() - 1}, "ihr Inhalt endet vorzeitig"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.Name);
        const std::string file = (fDir / "damaged.SYV").string();
        {
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(c.Bytes.data()), static_cast<std::streamsize>(c.Bytes.size()));
        }
        const TRun run = RunProgram(file, InspectFloor);
        ASSERT_TRUE(run.Exited);
        EXPECT_EQ(run.Code, 0);
        const TReport& r = run.Report;
        EXPECT_EQ(r.count("viewer-form") ? r.at("viewer-form") : "", "no")
            << "walls " << Number(r, "walls") << ", bricks " << Number(r, "bricks");
        ASSERT_EQ(Number(r, "messages"), 1);
        EXPECT_EQ(r.at("message"), "Die Datei \"" + file + "\" ist beschädigt: " + c.Message + ".");
        EXPECT_EQ(Number(r, "exit"), 0);
        EXPECT_EQ(Number(r, "registry-after"), Number(r, "registry-before"));
    }
}

// A floor whose walls meet only toothed, with chains over the toothing:
// the faces of the walls' start and end interlocks threw, so the file could
// not be made, and the chains over the toothing could not be drawn.
TEST_F(ProgramTest, AToothedFloorShowsItsWallsAndItsChainsOverTheToothing)
{
    const std::string file = (fDir / "toothed.SYV").string();
    const std::string cmd = SyBinDir() + "/sy-makesample toothed --viewer " + file;
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    const TRun run = RunProgram(file, InspectFloorAndChains);
    ASSERT_TRUE(run.Exited);
    EXPECT_EQ(run.Code, 0);
    const TReport& r = run.Report;
    ASSERT_EQ(r.count("exception"), 0u) << r.at("exception");
    EXPECT_EQ(Number(r, "messages"), 0) << (r.count("message") ? r.at("message") : "");
    ASSERT_EQ(r.count("viewer-form") ? r.at("viewer-form") : "", "yes");
    EXPECT_EQ(Number(r, "walls"), TToothedFacts::Walls);
    EXPECT_EQ(Number(r, "walls-in-plan"), TToothedFacts::Walls);
    EXPECT_EQ(Number(r, "walls-viewed"), TToothedFacts::Walls);
    EXPECT_EQ(Number(r, "openings"), TToothedFacts::Openings);
    EXPECT_EQ(Number(r, "openings-shown"), TToothedFacts::Openings);
    EXPECT_GT(Number(r, "bricks"), 0);
    EXPECT_EQ(Number(r, "bricks-shown"), Number(r, "bricks"))
        << (r.count("first-missing") ? r.at("first-missing") : "");
    EXPECT_EQ(Number(r, "floor-chains"), TToothedFacts::ToothingChains);
    EXPECT_EQ(Number(r, "floor-chains-shown"), TToothedFacts::ToothingChains);
    // each wall's heights and length
    EXPECT_EQ(Number(r, "wall-chains"), 2 * TToothedFacts::Walls);
    EXPECT_EQ(Number(r, "wall-chains-shown"), Number(r, "wall-chains"));
    EXPECT_EQ(Number(r, "exit"), 0);
    EXPECT_EQ(Number(r, "registry-after"), Number(r, "registry-before"));
}

} // namespace sy::test
