// 10,000 hatched brick faces (100 courses of 100 bricks, 0.24 x 0.0625 m,
// solid fill, hatch at 45 degrees 2 x 0.02 m apart, outlined) on a
// 1920 x 1080 QImage, side by side:
//   raw     QPainter: the same fill, the same hatch lines (the same sweep,
//           clipped to each rectangle analytically) and the same outline;
//   engine  hatched areas with a hatch crayon, drawn through the engine's
//           canvas on the QPainter device canvas.
// The ratio engine / raw is printed after the runs (goal at most 1.5).

#include "Geometry2D/geoPolygon2D.h"
#include "Platform/pltPainterCanvas.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dExtHatchAttribs.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dPolyHatch.h"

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
// In metres. With Joint, the bricks repeat every 0.25 m along a course and every 0.0725 m upwards.
constexpr double BrickL = 0.24, BrickH = 0.0625, Joint = 0.01;
constexpr double Spacing = 0.02, Angle = 0.7853981633974483;
// Makes a brick 18.72 pixels long and 4.875 high.
constexpr double Scale = 78.0; // pixels per metre: the wall fills the image

// Fastest redraw of each path in seconds, by the name given to Record.
std::map<std::string, double> gSeconds;

struct Brick
{
    double X, Y;
};

std::vector<Brick> Bricks()
{
    std::vector<Brick> b;
    // Odd courses are shifted by half a brick: the first brick of course 1 starts at x = 0.12, y =
    // 0.0725.
    for (int r = 0; r < Courses; ++r)
        for (int c = 0; c < Columns; ++c)
            b.push_back({c * (BrickL + Joint) + (r % 2) * (BrickL / 2), r * (BrickH + Joint)});
    return b;
}

int32_t Px(double x)
{
    return int32_t(std::nearbyint(x * Scale));
}
// Rounds before adding Height, so y = 0.0725 gives round(-5.655) = -6 and row 1074.
int32_t Py(double y)
{
    return int32_t(std::nearbyint(-y * Scale)) + Height;
}

// The renderer's sweep over a box, each line clipped to the box.
template <class F> void HatchRect(double x1, double y1, double x2, double y2, F&& segment)
{
    // The sweep runs through the box's centre, at right angles to the hatch, from one diagonal
    // length d on one side to d on the other, so it covers the box at any angle.
    const double dx = x2 - x1, dy = y2 - y1, d = std::sqrt(dx * dx + dy * dy);
    const double c = std::cos(Angle), s = std::sin(Angle), cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
    const double sx = cx - d * s, sy = cy + d * c, ex = cx + d * s, ey = cy - d * c;
    for (int k = 0;; ++k)
    {
        // The sweep is 2d long, so a step of Spacing / d moves 2 x 0.02 = 0.04 m. For a brick d is
        // about 0.248, so k runs from 0 to 12, and the five lines with k = 4 to 8 cross the brick.
        const double t = k * Spacing / d;
        if (t > 1)
            break;
        const double px = sx + t * (ex - sx), py = sy + t * (ey - sy);
        // parametric clip (Liang-Barsky) of px + u c, py + u s to the box
        double lo = -1e9, hi = 1e9;
        // Narrows the range lo..hi against one side of the box. A negative p means the line enters
        // there and raises lo, a positive p that it leaves and lowers hi. A line parallel to the
        // side has no crossing and passes only if it lies on the inner side.
        auto clip = [&](double p, double q)
        {
            if (std::abs(p) < 1e-15)
                return q >= 0;
            const double r = q / p;
            if (p < 0)
                lo = std::max(lo, r);
            else
                hi = std::min(hi, r);
            return true;
        };
        // The direction has length 1, so lo and hi are metres along the line. The last test drops
        // lines that miss the box (hi below lo) as well as pieces of 0.1 mm or less at a corner.
        if (!clip(-c, px - x1) || !clip(c, x2 - px) || !clip(-s, py - y1) || !clip(s, y2 - py) ||
            hi - lo <= 1e-4)
            continue;
        segment(px + lo * c, py + lo * s, px + hi * c, py + hi * s);
    }
}

void Record(benchmark::State& state, const char* name, double seconds)
{
    // The benchmarks use manual time, so each iteration has to report its own duration here.
    state.SetIterationTime(seconds);
    // The right side is evaluated first, so on the first call count is still 0 and the start value
    // 1e9 is used, before the assignment creates the entry.
    gSeconds[name] = std::min(gSeconds.count(name) ? gSeconds[name] : 1e9, seconds);
}

void Raw(benchmark::State& state)
{
    const auto bricks = Bricks();
    QImage image(Width, Height, QImage::Format_RGB32);
    const QColor fill(200, 120, 90), line(0, 0, 0);
    QPen hatchPen(line);
    hatchPen.setWidth(1);
    QPen fillPen(fill);
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        image.fill(Qt::white);
        QPainter p(&image);
        QPolygon poly(4);
        for (const Brick& b : bricks)
        {
            const double x2 = b.X + BrickL, y2 = b.Y + BrickH;
            poly.setPoint(0, Px(b.X), Py(b.Y));
            poly.setPoint(1, Px(x2), Py(b.Y));
            poly.setPoint(2, Px(x2), Py(y2));
            poly.setPoint(3, Px(b.X), Py(y2));
            // Fill, hatch and outline go brick by brick in this order, so that the hatch lies on
            // the fill and the outline on both.
            p.setPen(fillPen);
            p.setBrush(fill);
            p.drawPolygon(poly);
            p.setPen(hatchPen);
            HatchRect(b.X, b.Y, x2, y2,
                      [&](double ax, double ay, double bx, double by)
                      { p.drawLine(QPoint(Px(ax), Py(ay)), QPoint(Px(bx), Py(by))); });
            for (int k = 0; k < 4; ++k)
                p.drawLine(poly.point(k), poly.point((k + 1) % 4));
        }
        // Ends the painter before the clock is read, so that its closing work is counted.
        p.end();
        Record(state, "raw", std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
}

void Engine(benchmark::State& state)
{
    // The inner block makes sure that areas, canvas and device are gone before UnregisterV2d is
    // called.
    RegisterV2d();
    {
        auto hatch = std::make_unique<Tv2dScreenHatchAttrib>("brickHatch");
        // The same colour three times, equal to the raw path's fill.
        hatch->Color->SetColors(ColorRef(200, 120, 90), ColorRef(200, 120, 90), ColorRef(200, 120, 90));
        hatch->HatchStyle->SetHatch(true, false, Angle, Spacing);
        for (int v = 0; v < 3; ++v)
            hatch->HatchStyle->SetStyle(v, hsSolidHatch);
        Tv2dCrayons::Instance().AddCrayon(std::move(hatch));
        Tv2dCrayons::Instance().DefineLineCrayon("brickLine", clBlack, 1, 0, psSolid);
        std::vector<std::unique_ptr<Tv2dPolyHatch>> areas;
        for (const Brick& b : Bricks())
        {
            auto a = std::make_unique<Tv2dPolyHatch>(
                *TgeoPolygon2D::CreateRect(b.X, b.Y, b.X + BrickL, b.Y + BrickH), false);
            // Looks the crayon up by name, so the hatch crayon must be registered before the areas
            // are built. The line crayon serves both the hatch lines and the outline, as the one
            // black pen does in the raw path.
            a->SetFillCrayonNode(Tv2dCrayons::Instance().Find("brickHatch"));
            a->AddHatchCrayon("brickLine");
            a->SetCrayon("brickLine");
            areas.push_back(std::move(a));
        }
        TpltImageCanvas device(Width, Height);
        Tv2dCanvas canvas(device, dkScreen);
        canvas.SetViewport({0, 0, Width, Height});
        canvas.SetScale(Scale);
        // The offset is in world units because it is scaled along with the coordinates: 1080 / 78
        // is about 13.85 m, which puts y = 0 at row 1080 as Py does.
        canvas.GetTransform().OffsetY = double(Height) / Scale;
        canvas.SetOutlineColor(clBlack);
        for (auto& a : areas)
            a->Pieces(); // the mesh cache, as after the first redraw
        for (auto _ : state)
        {
            const auto t0 = std::chrono::steady_clock::now();
            device.SetBrush({clWhite, bsSolid});
            device.FillRect({0, 0, Width, Height});
            for (auto& a : areas)
                a->Draw(canvas);
            Record(state, "engine",
                   std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
    }
    UnregisterV2d();
}

} // namespace

// The five iterations are fixed, and the time shown is the one passed to SetIterationTime.
BENCHMARK(Raw)->Name("hatch/10000/raw")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(Engine)->Name("hatch/10000/engine")->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
    // Replaces any value from the environment and has to come before the application object, which
    // reads it.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A filter may leave one path out; then there is no ratio to print.
    if (gSeconds.count("raw") && gSeconds.count("engine"))
        std::printf("hatch 10000 bricks: raw %.1f ms, engine %.1f ms, engine / raw = %.2f (goal <= 1.5)\n",
                    gSeconds["raw"] * 1000, gSeconds["engine"] * 1000, gSeconds["engine"] / gSeconds["raw"]);
    return 0;
}
