// The floor plan in the running program, on the scaled samples of 8,000 walls
// x 20 bricks (a floor some 110 m square of small walls) and of 400 walls x
// 300 bricks (the large floor of dense walls) against the 100 x 100 file,
// each step timed as the program runs it, the paint of the window included:
//   ShowFloorPlan   the "Grundriss" tab chosen after the file opened on its
//                   file information: the floor's display built and painted;
//   Repaint         the whole view drawn again (what a resize or an
//                   invalidation asks), at the fitted zoom and at 1:50;
//   ZoomStep        one notch of the mouse wheel over the middle of the drawn
//                   floor, in and out by turns, with the scale check that
//                   follows it; the first step after the plan shows is also
//                   reported alone (first_step_s), the others as later_step_s;
//   PanStep         one move of the mouse by 40 pixels, to and fro, in a
//                   drag of the pan tool started from its button;
//   PanZoomStep     the same up and down in a drag of the pan-zoom tool.
// "Fit" is the zoom the floor is shown at; "1to50" is 1:50 on the screen's
// pixels around the floor's middle. Every timed step also reports
// us_per_wall, which the goals hold the large file against the small one by.
// With SY_BENCH_ONLY_LARGE=1 the 100 x 100 file is left out (see Steps for
// SY_BENCH_STEPS); the timed steps
// run inside FloorPlanStep(), which callgrind can count alone with
// --collect-atstart=no --toggle-collect='*FloorPlanStep*'; or, some ten
// times faster, with --instr-atstart=no --collect-atstart=no
// --toggle-collect='*StepBody*': the opening of the file runs without
// instrumentation, which each step switches on for itself.

#include "../Support/benchViewerProgram.h"

#include "App/syApp.h"
#include "Controllers/ctrlDocumentNodes.h"
#include "Controllers/ctrlTools.h"
#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Persistence/spFilers.h"
#include "Platform/pltDialogs.h"
#include "Platform/pltMainWindow.h"
#include "Platform/pltViewerForm.h"
#include "Platform/pltWidgetCanvas.h"
#include "Shell/syMainBaseForm.h"
#include "Tools/tlToolSeams.h"
#include "Tools/tlZoomTools.h"
#include "Views/visViews.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dViewManager.h"

#include <QApplication>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

#include <benchmark/benchmark.h>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace sy;
using namespace sy::benchViewer;

namespace
{

// The step itself, out of line so that a profiler can count it alone.
__attribute__((noinline)) void StepBody(const std::function<void()>& step)
{
    step();
}

// The timed work, out of line so that a profiler can count it alone.
__attribute__((noinline)) double FloorPlanStep(const std::function<void()>& step)
{
    CALLGRIND_START_INSTRUMENTATION;
    const auto t0 = std::chrono::steady_clock::now();
    StepBody(step);
    const double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    CALLGRIND_STOP_INSTRUMENTATION;
    return t;
}

// Runs the event loop until nothing is left to do: posted flushes, the
// widget's update and the paint it brings.
void Settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The file opened on its file information, as the program shows it first.
TsvViewerForm* OpenOnFileInfo(const std::string& file)
{
    if (!MainForm()->OpenFile(file))
        return nullptr;
    TsvViewerForm* form = ActiveViewer();
    if (form)
    {
        form->ViewTabControl->setCurrentWidget(form->FileInfoSheet);
        Settle();
    }
    return form;
}

// The floor plan tab chosen and painted.
void ShowFloorPlan(TsvViewerForm& form)
{
    form.ViewTabControl->setCurrentWidget(form.FloorPlanSheet);
    Settle();
}

// One timed step: its time is the iteration's.
double Timed(benchmark::State& state, const std::function<void()>& step)
{
    const double t = FloorPlanStep(step);
    state.SetIterationTime(t);
    return t;
}

void Report(benchmark::State& state, const TSample& sample, double total)
{
    state.counters["us_per_wall"] = total / static_cast<double>(state.iterations()) / sample.Walls * 1e6;
}

void BM_ShowFloorPlan(benchmark::State& state, const TSample& sample)
{
    TsvViewerForm* form = OpenOnFileInfo(sample.File);
    if (!form)
    {
        state.SkipWithError("the file did not open");
        return;
    }
    double total = 0;
    for (auto _ : state)
    {
        total += Timed(state, [&] { ShowFloorPlan(*form); });
        form->ViewTabControl->setCurrentWidget(form->FileInfoSheet);
        Settle();
    }
    Report(state, sample, total);
    CloseViewer();
}

// 1:50 on the screen: a metre of the floor is two centimetres of pixels.
double ScaleOf1To50(const QWidget& box)
{
    return box.logicalDpiX() / 0.0254 / 50;
}

// The view scaled about the paint box's middle, as the wheel scales it
// about the cursor.
void ScaleAboutMiddle(TsvViewerForm& form, double scale)
{
    Tv2dCanvas& canvas = form.GetView()->Canvas();
    const double px = form.PaintBox->width() / 2.0, py = form.PaintBox->height() / 2.0;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    canvas.DeviceToWorld(px, py, x1, y1);
    canvas.SetScale(scale);
    canvas.DeviceToWorld(px, py, x2, y2);
    Tv2dTransform& t = canvas.GetTransform();
    int ax = 1, ay = 1;
    t.GetAxisDirections(ax, ay);
    t.Translate((x2 - x1) * ax * ax * t.XSign, (y2 - y1) * ay * ay * t.YSign);
}

// The floor plan on screen at the zoom asked for; null where it is not.
TsvViewerForm* FloorPlanAt(benchmark::State& state, const TSample& sample, bool at1To50)
{
    TsvViewerForm* form = OpenOnFileInfo(sample.File);
    if (form)
        ShowFloorPlan(*form);
    if (!form || !form->GetView())
    {
        if (form)
            CloseViewer();
        state.SkipWithError("no floor plan");
        return nullptr;
    }
    if (at1To50)
    {
        ScaleAboutMiddle(*form, ScaleOf1To50(*form->PaintBox));
        form->GetView()->RepaintIfScaleChanged();
        tl::RefreshView(form->GetDocumentNode());
        Settle();
    }
    return form;
}

void BM_Repaint(benchmark::State& state, const TSample& sample, bool at1To50)
{
    TsvViewerForm* form = FloorPlanAt(state, sample, at1To50);
    if (!form)
        return;
    Tv2dViewManager& vm = form->GetView()->ViewManager();
    double total = 0;
    for (auto _ : state)
        total += Timed(state,
                       [&]
                       {
                           vm.Invalidate(true);
                           vm.RedrawUnlessUpdating(nullptr, 3, false);
                           form->PaintBox->Canvas().Flush();
                           Settle();
                       });
    Report(state, sample, total);
    CloseViewer();
}

// Where a user turns the wheel: over the middle of what is drawn, kept
// inside the paint box. A fitted view puts the drawing at its top left
// corner, so that the box's own middle may show nothing at all (a floor
// longer than wide stands at the left edge) and a step there draws nothing.
QPoint OverTheDrawing(TsvViewerForm& form)
{
    const QPoint middle(form.PaintBox->width() / 2, form.PaintBox->height() / 2);
    Tv2dCanvas& canvas = form.GetView()->Canvas();
    const std::unique_ptr<TgeoBoundingBox2D> box = form.GetView()->ViewManager().GetBounds(&canvas, false);
    if (!box || !box->IsValid())
        return middle;
    int32_t x = 0, y = 0;
    canvas.WorldToDevice(box->GetCenterX(), box->GetCenterY(), x, y);
    return {std::clamp(int(x), 0, form.PaintBox->width() - 1),
            std::clamp(int(y), 0, form.PaintBox->height() - 1)};
}

// One notch of the wheel at a point of the paint box, taken as the form's
// wheel event takes it; then the scale check the paint starts, which places
// again what is placed by the scale.
bool WheelStep(TsvViewerForm& form, int delta, const QPoint& at)
{
    const QPoint global = form.PaintBox->mapToGlobal(at);
    if (!form.HandleWheel(delta, global))
        return false;
    Settle();
    form.GetView()->RepaintIfScaleChanged();
    form.PaintBox->Canvas().Flush();
    Settle();
    return true;
}

void BM_ZoomStep(benchmark::State& state, const TSample& sample, bool at1To50)
{
    TsvViewerForm* form = FloorPlanAt(state, sample, at1To50);
    if (!form)
        return;
    // the point stays where the first step found the drawing, as a user's
    // hand rests on the wheel
    const QPoint at = OverTheDrawing(*form);
    double total = 0, first = -1;
    int delta = 120;
    bool taken = true;
    for (auto _ : state)
    {
        const double t = Timed(state, [&] { taken = WheelStep(*form, delta, at) && taken; });
        if (first < 0)
            first = t;
        total += t;
        delta = -delta;
    }
    if (!taken)
        state.SkipWithError("the wheel was not taken");
    Report(state, sample, total);
    state.counters["first_step_s"] = first;
    if (state.iterations() > 1)
        state.counters["later_step_s"] = (total - first) / static_cast<double>(state.iterations() - 1);
    CloseViewer();
}

// The mouse on the paint box, as the window takes it from the user.
void Mouse(TsvViewerForm& form, QEvent::Type type, const QPoint& at)
{
    const QPointF local(at);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, form.PaintBox->mapToGlobal(local), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(form.PaintBox, &event);
    form.PaintBox->Canvas().Flush();
    Settle();
}

// The buttons follow the active window by a timer, and a user's click comes
// long after its next round: the button is clicked once the round has run.
// A click on a button not yet enabled starts nothing, and the drag went to
// the selection tool's rubber band.
void AwaitButtonUpdate()
{
    QTimer* timer = MainForm()->findChild<QTimer*>(QStringLiteral("ButtonUpdate"));
    if (!timer || !timer->isActive())
        return;
    QEventLoop loop;
    QObject::connect(timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    loop.exec();
}

// The tool of that button on the tool bar started, as a click starts it.
bool StartTool(const char* name)
{
    AwaitButtonUpdate();
    for (QAction* action : MainForm()->ToolsBar->actions())
        if (action->objectName() == QLatin1String(name))
        {
            action->trigger();
            Settle();
            return true;
        }
    return false;
}

// A drag with the pan tool (or the pan-zoom tool): one step is one move of
// the mouse by 40 pixels, to and fro (across for the pan, up and down for
// the pan-zoom, which zooms by the vertical distance to the press). The
// press and the release, once a drag each, are reported apart (press_s,
// release_s).
void BM_DragStep(benchmark::State& state, const TSample& sample, bool at1To50, bool panZoom)
{
    TsvViewerForm* form = FloorPlanAt(state, sample, at1To50);
    if (!form)
        return;
    // the tools draw in the active window, as a user's click makes it
    QApplication::setActiveWindow(MainForm());
    if (QMdiSubWindow* sub = MainForm()->MdiArea()->subWindowList().value(0))
        MainForm()->MdiArea()->setActiveSubWindow(sub);
    Settle();
    if (MainForm()->ActiveViewerForm() != form)
    {
        state.SkipWithError("the window is not the active one");
        CloseViewer();
        return;
    }
    if (!StartTool(panZoom ? "PanZoomTool" : "PanTool"))
    {
        state.SkipWithError("no such tool button");
        CloseViewer();
        return;
    }
    TTool* top = form->GetDocumentNode()->ToolStack().GetTop();
    if (panZoom ? !dynamic_cast<TPanZoomTool*>(top) : !dynamic_cast<TPanTool*>(top))
    {
        state.SkipWithError("the tool did not start: the drag would go to another tool");
        CloseViewer();
        return;
    }
    const QPoint at(form->PaintBox->width() / 2, form->PaintBox->height() / 2);
    const QPoint away = at + (panZoom ? QPoint(0, 40) : QPoint(40, 0));
    const double press = FloorPlanStep([&] { Mouse(*form, QEvent::MouseButtonPress, at); });
    double total = 0;
    bool there = false;
    for (auto _ : state)
    {
        there = !there;
        total += Timed(state, [&] { Mouse(*form, QEvent::MouseMove, there ? away : at); });
    }
    if (MainForm()->ActiveViewerForm() != form)
        state.SkipWithError("the window lost its activation while the drag was measured");
    const double release =
        FloorPlanStep([&] { Mouse(*form, QEvent::MouseButtonRelease, there ? away : at); });
    Report(state, sample, total);
    state.counters["press_s"] = press;
    state.counters["release_s"] = release;
    CloseViewer();
}

// SY_BENCH_STEPS=N runs every step N times (for a profiler: the steps
// outweigh the opening).
int Steps(int otherwise)
{
    const char* steps = std::getenv("SY_BENCH_STEPS");
    return steps && std::atoi(steps) > 0 ? std::atoi(steps) : otherwise;
}

void Register(const TSample& s)
{
    const std::string n = s.Name();
    const bool large = s.Walls * s.Bricks > 50000;
    auto time = [&](benchmark::internal::Benchmark* b)
    {
        b->Unit(benchmark::kMillisecond)->UseManualTime();
        b->Iterations(Steps(large ? 4 : 40));
    };
    time(benchmark::RegisterBenchmark(("ShowFloorPlan/" + n).c_str(), BM_ShowFloorPlan, s));
    for (const bool at1To50 : {false, true})
    {
        const std::string zoom = at1To50 ? "/1to50" : "/fit";
        time(benchmark::RegisterBenchmark(("Repaint/" + n + zoom).c_str(), BM_Repaint, s, at1To50));
        time(benchmark::RegisterBenchmark(("ZoomStep/" + n + zoom).c_str(), BM_ZoomStep, s, at1To50));
        time(benchmark::RegisterBenchmark(("PanStep/" + n + zoom).c_str(), BM_DragStep, s, at1To50, false));
        time(
            benchmark::RegisterBenchmark(("PanZoomStep/" + n + zoom).c_str(), BM_DragStep, s, at1To50, true));
    }
}

} // namespace

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // another folder where two runs must not share the files (each open
    // locks its file)
    const char* dataDir = std::getenv("SY_BENCH_DATA_DIR");
    const std::string dir = dataDir && *dataDir ? dataDir : SY_BENCH_DATA_DIR;
    UseDataFolder(dir);

    benchmark::Initialize(&argc, argv);
    TViewerProgram program(argc, argv);

    std::vector<TSample> samples;
    const char* onlyLarge = std::getenv("SY_BENCH_ONLY_LARGE");
    for (TSample s : {TSample{100, 100, {}}, TSample{8000, 20, {}}, TSample{400, 300, {}}})
    {
        if (s.Walls == 100 && onlyLarge && std::string(onlyLarge) == "1")
            continue;
        if (MakeSample(s, dir))
            samples.push_back(s);
        else
            std::fprintf(stderr, "sy-makesample failed on the %s file: skipped\n", s.Name().c_str());
    }

    program.Run(
        [&]
        {
            for (const TSample& s : samples)
                Register(s);
        });
    return 0;
}
