// The flush of a 2D view: every object of N painted into the view manager
// (display objects per second), and one changed object flushed among N and
// among 10 N (the goal: the two at most 2 x apart, so a flush costs the
// changed objects, not the view). Measured on a loaded machine (CPU time):
// once 0.15 ms at 1,000 and 14 ms at 10,000, when the range index removed an
// owner by walking its lists, kept its bounds by walking every entry and the
// flush visited every paintable; now 2.7 to 3.3 us and 4.6 to 5.0 us, and a
// full flush 3.2 to 3.8 million display objects a second (was 1.7 to 2.1).
// Objects are model objects of one class,
// each painted as four lines of a wall outline on a grid of rooms, on the
// recording device.

#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Views/visFoils.h"
#include "Views/visModule.h"
#include "Views/visPainters.h"
#include "Views/visViews.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/Render/v2dRecordingCanvas.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dNewTexts.h"
#include "v2d/v2dViewManager.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dViewManager.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace sy;

namespace
{

class TBenchWall : public TObject
{
    SY_CLASS(TBenchWall, TObject)
public:
    double X = 0, Y = 0;
};

// Four lines of a wall outline around the wall's place.
class TBenchWallPainter : public TvisPainter
{
public:
    TBenchWallPainter() : TvisPainter(TBenchWall::StaticClass(), true) {}
    void PaintObject(TObject* object, Tv2dViewManager& vm, TObject* owner, TvisPainterList& list) override
    {
        auto* w = static_cast<TBenchWall*>(object);
        vm.SetCurrentLayer(list.QualifyLayerName("Wand"));
        const double x = w->X, y = w->Y;
        vm.AddObject(std::make_unique<Tv2dLine>(lkSegment, x, y, x + 4, y, true), owner, "", 3, -1);
        vm.AddObject(std::make_unique<Tv2dLine>(lkSegment, x + 4, y, x + 4, y + 0.3, true), owner, "", 3, -1);
        vm.AddObject(std::make_unique<Tv2dLine>(lkSegment, x + 4, y + 0.3, x, y + 0.3, true), owner, "", 3, -1);
        vm.AddObject(std::make_unique<Tv2dLine>(lkSegment, x, y + 0.3, x, y, true), owner, "", 3, -1);
        vm.ClearCurrentLayer();
    }
};

class TBenchNote : public TObject
{
    SY_CLASS(TBenchNote, TObject)
public:
    double X = 0, Y = 0;
};

// A two-word note in the first buffered list, where free texts go.
class TBenchNotePainter : public TvisPainter
{
public:
    TBenchNotePainter() : TvisPainter(TBenchNote::StaticClass(), true) {}
    void PaintObject(TObject* object, Tv2dViewManager& vm, TObject* owner, TvisPainterList&) override
    {
        auto* note = static_cast<TBenchNote*>(object);
        auto text = std::make_unique<Tv2dNewText>(true);
        text->SetText("1000 Bestand", note->X, note->Y, 0, 1);
        vm.AddObject(std::move(text), owner, "", 3, 1);
    }
};

struct TFixture
{
    Tv2dRecordingCanvas Device{dkScreen, 1920, 1080};
    TvisFoilFolder Folder;
    std::vector<std::unique_ptr<TBenchWall>> Walls;
    std::unique_ptr<TvisView2D> View;

    std::vector<std::unique_ptr<TBenchNote>> Notes;

    // n walls, and one note for every ten walls when asked
    explicit TFixture(int n, bool notes = false)
    {
        RegisterV2d();
        RegisterViews();
        TvisPainterManager::Instance().RegisterPainter("~.Floor", std::make_unique<TBenchWallPainter>());
        TvisPainterManager::Instance().RegisterPainter("~.Floor", std::make_unique<TBenchNotePainter>());
        View = std::make_unique<TvisView2D>(Device, Folder);
        View->SetCategory("~.Floor");
        const int side = 1 + static_cast<int>(std::sqrt(double(n)));
        for (int i = 0; i < n; ++i)
        {
            auto w = std::make_unique<TBenchWall>();
            w->X = (i % side) * 5.0;
            w->Y = (i / side) * 5.0;
            View->AddObject(w.get(), "Standard");
            Walls.push_back(std::move(w));
            if (notes && i % 10 == 0)
            {
                auto note = std::make_unique<TBenchNote>();
                note->X = (i % side) * 5.0 + 1;
                note->Y = (i / side) * 5.0 + 2;
                View->AddObject(note.get(), "Standard");
                Notes.push_back(std::move(note));
            }
        }
    }
    ~TFixture()
    {
        View.reset();
        UnregisterViews();
        UnregisterV2d();
    }
};

void BM_FullFlush(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        auto f = std::make_unique<TFixture>(n);
        state.ResumeTiming();
        f->View->Flush();
        state.PauseTiming();
        f.reset();
        state.ResumeTiming();
    }
    state.counters["display objects/s"] =
        benchmark::Counter(4.0 * n * double(state.iterations()), benchmark::Counter::kIsRate);
}

void ChangeOneWallAtATime(benchmark::State& state, bool notes)
{
    const int n = static_cast<int>(state.range(0));
    TFixture f(n, notes);
    f.View->Flush();
    size_t i = 0;
    for (auto _ : state)
    {
        f.View->ObjectChanged(f.Walls[i % f.Walls.size()].get());
        f.View->Flush();
        ++i;
    }
}

void BM_OneChangedWall(benchmark::State& state)
{
    ChangeOneWallAtATime(state, false);
}

// The same with a note for every ten walls in a buffered list: the partial
// redraw of the changed wall draws the notes inside its dirty rectangle.
void BM_OneChangedWallAmongNotes(benchmark::State& state)
{
    ChangeOneWallAtATime(state, true);
}

// The partial redraw of one changed line among n lines of the plan, with a
// note for every ten lines in a buffered list (the free texts' list), on the
// recording device: what the redraw of the dirty rectangle costs the engine.
void BM_PartialRedrawAmongNotes(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    RegisterV2d();
    {
        Tv2dRecordingCanvas device(dkScreen, 1920, 1080);
        Tv2dCanvas canvas(device, dkScreen);
        canvas.SetViewport({0, 0, 1920, 1080});
        auto vm = Tv2dViewManager::CreateForScreen(canvas);
        const int side = 1 + static_cast<int>(std::sqrt(double(n)));
        canvas.SetScale(1080.0 / (side * 5.0));
        std::vector<std::unique_ptr<TBenchWall>> owners;
        vm->BeginUpdate();
        for (int i = 0; i < n; ++i)
        {
            owners.push_back(std::make_unique<TBenchWall>());
            const double x = (i % side) * 5.0, y = (i / side) * 5.0;
            vm->AddObject(std::make_unique<Tv2dLine>(lkSegment, x, y, x + 4, y, true), owners.back().get(), "", 3, 0);
            if (i % 10 == 0)
            {
                auto text = std::make_unique<Tv2dNewText>(true);
                text->SetText("1000 Bestand", x + 1, y + 2, 0, 1);
                vm->AddObject(std::move(text), owners.back().get(), "", 3, 1);
            }
        }
        vm->EndUpdate();
        size_t i = 0;
        for (auto _ : state)
        {
            TBenchWall* owner = owners[(i * 7919) % owners.size()].get();
            vm->BeginUpdate();
            vm->SelectOwner(owner);
            vm->EndUpdate();
            vm->BeginUpdate();
            vm->SetOwnerNormal(owner);
            vm->EndUpdate();
            device.ClearLog();
            ++i;
        }
        vm->Clear();
    }
    UnregisterV2d();
}

} // namespace

BENCHMARK(BM_FullFlush)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneChangedWall)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OneChangedWallAmongNotes)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PartialRedrawAmongNotes)->Arg(1000)->Arg(10000)->Iterations(200)->Unit(benchmark::kMicrosecond);
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // the framework's singletons go before the program's statics do
    TUpdateLocks::DestroySingleton();
    TUpdateManager::DestroySingleton();
    return 0;
}
