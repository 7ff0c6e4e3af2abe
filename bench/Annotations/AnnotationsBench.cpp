// A drawing overlay of 100,000 lines and 10,000 texts:
//   read     the overlay's record through the three passes, in bytes of
//            block stream a second, against the bare three-pass walk of the
//            plan-file benchmarks (goal: at most 3 x the bare time a byte);
//   paint    its display objects built by the overlay painter and the view
//            repainted on a 1920 x 1080 QImage, against raw QPainter drawing
//            the same lines and texts (goal: raw / engine at least 0.8).
// The ratios are printed after the runs.

#include "../Support/benchBareStream.h"
#include "../Support/benchCpuClock.h"

#include "Framework/UpdateLocks.h"
#include "Framework/UpdateManager.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Model/Figures/figEntities.h"
#include "Model/Figures/figOverlays.h"
#include "Persistence/spReader.h"
#include "Persistence/spStreams.h"
#include "Persistence/spWriter.h"
#include "Platform/pltPainterCanvas.h"
#include "Root/wObjects.h"
#include "Samples/smpSamples.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dViewManager.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <time.h>
#include <vector>

using namespace sy;

namespace
{

// Fills 250 rows of 400 lines. A larger count adds rows, and at 0.2 m a row the 54 m that 1080
// pixels show are used up after 270 rows, or 108,000 lines.
constexpr int kLines = 100000;
constexpr int kTexts = 10000;
constexpr int Width = 1920, Height = 1080;
// The last line ends at x = 399 * 0.225 + 0.2 = 89.975 m, about 1800 of the 1920 pixels, and at y
// = 49.9 m, 998 of the 1080.
constexpr double Scale = 20.0; // pixels per metre: the drawing fills the image

// Every iteration's seconds, for the medians printed at the end.
std::map<std::string, std::vector<double>> gSeconds;
// Bytes of one iteration's stream under the same name as its seconds; main divides the two into a
// rate.
std::map<std::string, double> gBytes;

// Hands the seconds to the library, which takes its time from here under UseManualTime, and keeps
// them for main. Parts of an iteration go straight into gSeconds, because a second call would
// replace the iteration's time.
void Record(benchmark::State& state, const char* name, double seconds)
{
    state.SetIterationTime(seconds);
    gSeconds[name].push_back(seconds);
}

// Takes its own copy, since sorting would reorder the recorded runs. Needs at least one value, so
// main first checks that the benchmark ran. Of five runs it returns the third smallest, of four
// the mean of the two middle ones.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// The lines on a grid of 90 x 50 m, the texts between them.
struct TDrawing
{
    // Start x, start y, end x, end y, in metres.
    std::vector<std::array<double, 4>> Lines;
    std::vector<std::pair<double, double>> Texts;
    TDrawing()
    {
        for (int i = 0; i < kLines; ++i)
        {
            const double x = (i % 400) * 0.225, y = (i / 400) * 0.2;
            Lines.push_back({x, y, x + 0.2, y + 0.1});
        }
        // A hundred texts a row: text 101 is anchored at (0.9, 0.5).
        for (int i = 0; i < kTexts; ++i)
            Texts.emplace_back((i % 100) * 0.9, (i / 100) * 0.5);
    }
};

// One shared set of coordinates, so that the raw painter and the overlay draw the same geometry.
const TDrawing& Drawing()
{
    static const TDrawing drawing;
    return drawing;
}

// The member order matters: members are destroyed from the last to the first, so the overlay goes
// before the session, and the session before the filers it was given.
struct TScene
{
    TspFilerHierarchy Filers;
    std::unique_ptr<TSampleSession> Session;
    std::unique_ptr<TwObject> Overlay;
    std::vector<uint8_t> Stream;

    TScene()
    {
        Session = std::make_unique<TSampleSession>(Filers);
        Overlay = TwClassFactories::Create(TfigOverlay::StaticClass());
        auto& overlay = static_cast<TfigOverlay&>(*Overlay);
        overlay.Name = "Plan";
        auto lines = std::make_unique<TfigEntityGroup>();
        lines->Name = "Linien";
        for (const auto& l : Drawing().Lines)
        {
            auto line = std::make_unique<TfigLine>();
            line->Line.SetCoords(l[0], l[1], l[2], l[3]);
            lines->Entities.Add(std::move(line));
        }
        auto texts = std::make_unique<TfigEntityGroup>();
        texts->Name = "Texte";
        for (const auto& [x, y] : Drawing().Texts)
        {
            auto text = std::make_unique<TfigText>();
            text->Text = "Raum";
            text->Anchor.SetXY(x, y);
            text->TextHeight = 0.2;
            texts->Entities.Add(std::move(text));
        }
        overlay.GetGroups().Add(std::move(lines));
        overlay.GetGroups().Add(std::move(texts));
        // Called once both groups are in the overlay, so that lines and texts are both there to be
        // counted.
        overlay.UpdateBounds();
        // Writes the finished overlay once. The writer is flushed and gone before the bytes are
        // taken, and Stream outlives the local memory stream, so every read iteration starts from
        // the same record.
        TspMemoryStream out(0);
        {
            TspStreamWriter writer(out, &Filers);
            writer.WriteObject(Overlay.get());
            writer.Flush();
        }
        Stream = out.Memory()->Bytes();
    }
};

// Made on first use, released by main before the registries go.
std::unique_ptr<TScene> gScene;

TScene& Scene()
{
    if (!gScene)
        gScene = std::make_unique<TScene>();
    return *gScene;
}

// The overlay first, then the session's start list (its registries in the
// reverse order of their start), then the update singletons: released at
// exit as statics, they would go in no order and while still installed.
void Stop()
{
    gScene.reset();
    TUpdateLocks::DestroySingleton();
    TUpdateManager::DestroySingleton();
}

// Times only the reader's construction and its Read. Copying the bytes into a stream comes before
// the clock starts, and freeing the objects after it has stopped.
void ReadOverlay(benchmark::State& state)
{
    TScene& scene = Scene();
    for (auto _ : state)
    {
        // The reader takes the stream over, so each iteration needs a new one.
        auto stream = std::make_unique<TspMemoryStream>(scene.Stream);
        const auto t0 = TCpuClock::now();
        TspReader reader(std::move(stream), "bench", &scene.Filers);
        reader.Read(false);
        const double seconds = std::chrono::duration<double>(TCpuClock::now() - t0).count();
        Record(state, "read", seconds);
        // The objects the reader created are left to the caller. Each gets an owner for one pass
        // of the loop, which deletes it; without this every iteration would leave its objects
        // behind.
        for (TObject* o : reader.CreatedObjects())
            std::unique_ptr<TObject> owned(o);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(scene.Stream.size()));
    gBytes["read"] = double(scene.Stream.size());
}

// The counterpart of ReadOverlay with the same steps inside and outside the clock, so that the two
// times a byte can be compared.
void ReadBare(benchmark::State& state)
{
    const bench::TBareSample& s = bench::BareSample();
    // Inflated once before the loop: the walk is measured, not the decompression, and the rate
    // counts inflated bytes.
    const std::vector<uint8_t> inflated = TCompress_ZLIB::Decode(s.Container.data(), s.Container.size());
    for (auto _ : state)
    {
        auto stream = std::make_unique<TspMemoryStream>(inflated);
        const auto t0 = TCpuClock::now();
        TspReader reader(std::move(stream), "bench", &bench::BareHierarchy());
        reader.Read(false);
        Record(state, "bare", std::chrono::duration<double>(TCpuClock::now() - t0).count());
        for (TObject* o : reader.CreatedObjects())
            std::unique_ptr<TObject> owned(o);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(inflated.size()));
    gBytes["bare"] = double(inflated.size());
}

int32_t Px(double x)
{
    return int32_t(std::nearbyint(x * Scale));
}
// The drawing's y grows upwards and the image's rows grow downwards, hence the minus sign: y =
// 49.8 m gives -996 + 1080 = row 84.
int32_t Py(double y)
{
    return int32_t(std::nearbyint(-y * Scale)) + Height;
}

void PaintRaw(benchmark::State& state)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    QFont font("Liberation Sans");
    // 0.2 m at 20 pixels a metre is 4 pixels, the TextHeight of the overlay's texts.
    font.setPixelSize(int(0.2 * Scale));
    for (auto _ : state)
    {
        const auto t0 = TCpuClock::now();
        // Clearing the image is part of a repaint and is timed with it.
        image.fill(Qt::white);
        QPainter p(&image);
        p.setPen(QPen(Qt::black, 1));
        for (const auto& l : Drawing().Lines)
            p.drawLine(QPoint(Px(l[0]), Py(l[1])), QPoint(Px(l[2]), Py(l[3])));
        p.setFont(font);
        for (const auto& [x, y] : Drawing().Texts)
            p.drawText(QPoint(Px(x), Py(y)), QStringLiteral("Raum"));
        // Ends the painting before the clock is read, so that the painter's closing work is
        // counted.
        p.end();
        Record(state, "raw", std::chrono::duration<double>(TCpuClock::now() - t0).count());
    }
}

// Device and canvas are kept over the iterations, but each one gets a new view manager and so
// builds its display objects from nothing. The manager is destroyed after the last clock reading,
// so its release isn't timed.
void PaintEngine(benchmark::State& state)
{
    TScene& scene = Scene();
    TpltImageCanvas device(Width, Height);
    Tv2dCanvas canvas(device, dkScreen);
    canvas.SetViewport({0, 0, Width, Height});
    canvas.SetScale(Scale);
    // 1080 / 20 = 54 m, the same shift that Py makes by adding Height in pixels.
    canvas.GetTransform().OffsetY = double(Height) / Scale;
    TvisPainterList list;
    for (auto _ : state)
    {
        const auto t0 = TCpuClock::now();
        auto vm = Tv2dViewManager::CreateForScreen(canvas);
        // Holds the drawing back while the painter adds its objects; t1 can then part the building
        // from the drawing in EndUpdate.
        vm->BeginUpdate();
        TfigOverlayPainter painter;
        painter.PaintObject(scene.Overlay.get(), *vm, scene.Overlay.get(), list);
        const auto t1 = TCpuClock::now();
        vm->EndUpdate(); // the one picture, as the view's rebuild makes it
        const auto t2 = TCpuClock::now();
        Record(state, "engine", std::chrono::duration<double>(t2 - t0).count());
        // for information: where the time goes
        gSeconds["engine build"].push_back(std::chrono::duration<double>(t1 - t0).count());
        gSeconds["engine draw"].push_back(std::chrono::duration<double>(t2 - t1).count());
    }
}

} // namespace

// The fixed counts give the medians three or five values. They also keep the library from making
// trial runs, whose seconds would land in gSeconds too.
BENCHMARK(ReadBare)->Name("read/bare")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(ReadOverlay)->Name("read/overlay")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(PaintRaw)->Name("paint/raw")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(PaintEngine)->Name("paint/engine")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    // Must be set before the application object is made, which picks its platform then; offscreen
    // needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    Stop();
    // A filter on the command line may leave out one of the pair, and then there is no ratio to
    // print.
    if (gBytes.count("read") && gBytes.count("bare"))
    {
        const double read = gBytes["read"] / Median(gSeconds["read"]);
        const double bare = gBytes["bare"] / Median(gSeconds["bare"]);
        // Rates are bytes a second, so the ratio of times a byte is the inverse one: 50 MB/s
        // against a bare 100 MB/s prints 2.00.
        std::printf(
            "overlay read: %.1f MB/s, bare walk %.1f MB/s, time a byte overlay / bare = %.2f (goal <= 3)\n",
            read / 1e6, bare / 1e6, bare / read);
    }
    if (gSeconds.count("raw") && gSeconds.count("engine"))
    {
        const double raw = Median(gSeconds["raw"]), engine = Median(gSeconds["engine"]);
        std::printf("overlay paint: raw %.1f ms, engine %.1f ms, raw / engine = %.2f (goal >= 0.8; CPU time, "
                    "medians of %zu and %zu runs)\n",
                    raw * 1000, engine * 1000, raw / engine, gSeconds["raw"].size(),
                    gSeconds["engine"].size());
        // PaintEngine records both parts with every engine time, so neither list is empty here.
        // They are separate medians and need not add up to the engine's.
        std::printf("  engine build %.1f ms, draw %.1f ms (medians, for information)\n",
                    Median(gSeconds["engine build"]) * 1000, Median(gSeconds["engine draw"]) * 1000);
    }
    return 0;
}
