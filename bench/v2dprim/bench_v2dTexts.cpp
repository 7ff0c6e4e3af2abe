// 10,000 brick numbers ("1" .. "10000", centred on the bricks of 100
// courses, 0.12 m high, Liberation Sans) on a 1920 x 1080 QImage, side by
// side:
//   raw     QPainter: the same font at the same pixel height, centred with
//           the font's metrics, drawn at the same device points;
//   engine  scaled texts with a text crayon of vector height, laid out on
//           the anchor grid and drawn through the engine's canvas.
// The ratio engine / raw is printed after the runs (goal at most 1.5).

#include "Platform/pltPainterCanvas.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dExtTextAttribs.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dNewTexts.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace sy;

namespace
{

constexpr int Width = 1920, Height = 1080;
constexpr int Columns = 100, Courses = 100;
constexpr double BrickL = 0.24, BrickH = 0.0625, Joint = 0.01, TextH = 0.12;
constexpr double Scale = 78.0;

// Smallest seconds per run name, filled by Record and read by main for the ratio.
std::map<std::string, double> gSeconds;

struct Label
{
    double X, Y;
    std::string Text;
};

// Odd courses shift by half a brick, and the numbers run on from course to course. For r = 1, c =
// 0: X = 0 + 0.12 + 0.12 = 0.24, Y = 0.0725 + 0.03125 = 0.10375, text "101".
std::vector<Label> Labels()
{
    std::vector<Label> l;
    for (int r = 0; r < Courses; ++r)
        for (int c = 0; c < Columns; ++c)
            l.push_back({c * (BrickL + Joint) + (r % 2) * (BrickL / 2) + BrickL / 2,
                         r * (BrickH + Joint) + BrickH / 2, std::to_string(r * Columns + c + 1)});
    return l;
}

// Hands the measured time to the library and keeps the smallest one for the ratio. The right side
// of the assignment is evaluated before the left (C++17), so on the first call count finds no
// entry yet and 1e9 is the start value.
void Record(benchmark::State& state, const char* name, double seconds)
{
    state.SetIterationTime(seconds);
    gSeconds[name] = std::min(gSeconds.count(name) ? gSeconds[name] : 1e9, seconds);
}

void Raw(benchmark::State& state)
{
    const auto labels = Labels();
    QImage image(Width, Height, QImage::Format_RGB32);
    QFont font(QStringLiteral("Liberation Sans"));
    // 0.12 * 78 = 9.36 is rounded to 9, since setPixelSize takes whole pixels.
    font.setPixelSize(int(std::nearbyint(TextH * Scale)));
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        // Clearing lies inside the timed span, as the FillRect of the engine run does.
        image.fill(Qt::white);
        QPainter p(&image);
        p.setFont(font);
        p.setPen(Qt::black);
        const QFontMetrics m(font, &image);
        for (const Label& l : labels)
        {
            const QString s = QString::fromUtf8(l.Text.c_str());
            const double w = m.horizontalAdvance(s) / Scale, h = m.height() / Scale, d = m.descent() / Scale;
            // centre column, middle row: the baseline lies h/2 - d below
            const double bx = l.X - w / 2, by = l.Y - h / 2 + d;
            // Model y runs upward and image y downward, hence the subtraction from Height. For Y =
            // 0.75625 (58.99 px), a font height of 10 and a descent of 2, the baseline is at 58.99
            // - 5 + 2 = 55.99, rounded 56, and the text is drawn at y = 1024.
            p.drawText(QPoint(int(std::nearbyint(bx * Scale)), Height - int(std::nearbyint(by * Scale))), s);
        }
        p.end();
        Record(state, "raw", std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}

void Engine(benchmark::State& state)
{
    // The block below ends before UnregisterV2d is called, so the texts, the canvas and the device
    // are destroyed while the module is still registered.
    RegisterV2d();
    {
        auto crayon = std::make_unique<Tv2dExtTextAttrib>("brickNumber");
        auto height = std::make_unique<Tv2dVectorFontHeight>();
        height->SetHeights(TextH, TextH, TextH);
        crayon->SetFontHeight(std::move(height));
        crayon->FontStyle->FontName = {"Liberation Sans", "Liberation Sans", "Liberation Sans"};
        // The crayon list takes over the crayon; the texts refer to it by the name "brickNumber"
        // alone.
        Tv2dCrayons::Instance().AddCrayon(std::move(crayon));
        std::vector<std::unique_ptr<Tv2dNewText>> texts;
        for (const Label& l : Labels())
        {
            auto t = std::make_unique<Tv2dNewText>(false);
            t->SetText(l.Text, l.X, l.Y, 0, 1);
            t->SetHorzAlign(1);
            t->SetVertAlign(2);
            t->SetCrayon("brickNumber");
            texts.push_back(std::move(t));
        }
        TpltImageCanvas device(Width, Height);
        Tv2dCanvas canvas(device, dkScreen);
        canvas.SetViewport({0, 0, Width, Height});
        canvas.SetScale(Scale);
        // The image height in model units, 1080 / 78 = 13.85; it does the work of "Height - y" in
        // the raw run.
        canvas.GetTransform().OffsetY = double(Height) / Scale;
        for (auto _ : state)
        {
            const auto t0 = std::chrono::steady_clock::now();
            device.SetBrush({clWhite, bsSolid});
            device.FillRect({0, 0, Width, Height});
            for (auto& t : texts)
                t->Draw(canvas);
            Record(state, "engine",
                   std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
    }
    UnregisterV2d();
}

} // namespace

// With UseManualTime the library reports what Record passes to SetIterationTime, not its own
// clock.
BENCHMARK(Raw)->Name("texts/10000/raw")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Engine)->Name("texts/10000/engine")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    // Must be set before the application object is made, because that is when Qt picks its
    // platform plugin.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A benchmark filter on the command line can leave out either run; then there is no ratio to
    // print.
    if (gSeconds.count("raw") && gSeconds.count("engine"))
        std::printf(
            "texts 10000 brick numbers: raw %.1f ms, engine %.1f ms, engine / raw = %.2f (goal <= 1.5)\n",
            gSeconds["raw"] * 1000, gSeconds["engine"] * 1000, gSeconds["engine"] / gSeconds["raw"]);
    return 0;
}
