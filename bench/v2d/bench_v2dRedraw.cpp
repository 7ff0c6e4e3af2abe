// Full redraw of 10,000 and 100,000 display primitives (lines, filled
// polygons, texts, and a mix) on a 1920 x 1080 QImage, side by side:
//   raw     QPainter calls with the same pens, brushes, fonts and the same
//           world-to-device arithmetic (px = round((x XSign + OffsetX) Scale)
//           - Viewport.Left, halves to even);
//   device  the engine's device canvas on QPainter, fed device coordinates;
//   engine  the engine's canvas (world coordinates, line render, text font
//           selection) on that device canvas;
//   manager a screen view manager holding the primitives as display
//           objects with crayons, redrawn whole (mode 2) on that canvas.
// Plain texts in the manager lay themselves out (measure) before drawing, as
// the engine's texts do; their anchor is left on the baseline so that they
// land where the raw texts do.
// After the runs the speed of each path relative to raw is printed per kind
// and size (1.0 = as fast as raw QPainter; the goal is at least 0.8). The
// "sidebyside" benchmarks draw the four paths in turn on the same scene and
// give the fairer figures on a shared machine.

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Platform/pltPainterCanvas.h"
#include "v2d/Attribs/v2dAttribs.h"
#include "v2d/Attribs/v2dCrayons.h"
#include "v2d/Attribs/v2dTextAttribs.h"
#include "v2d/Render/v2dCanvas.h"
#include "v2d/v2dLines.h"
#include "v2d/v2dModule.h"
#include "v2d/v2dPolygons.h"
#include "v2d/v2dTexts.h"
#include "v2d/v2dViewManager.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

using namespace sy;

namespace
{

// The scenes, the offset in View and the canvas viewports all use these two values, so one world
// unit is one pixel at scale 1. Start points and centres lie inside the image, but a line may run
// up to 60 units past its edge.
constexpr int Width = 1920, Height = 1080;

// The order matters: a mixed scene casts a random 0..2 to Kind, so the three drawable kinds must
// keep the values 0 to 2 and Mixed must come after them. The integer value also goes into the
// random seed and the keys of the result maps.
enum class Kind
{
    Lines,
    Polygons,
    Texts,
    Mixed
};
const char* KindName(Kind k)
{
    switch (k)
    {
    case Kind::Lines:
        return "lines";
    case Kind::Polygons:
        return "polygons";
    case Kind::Texts:
        return "texts";
    default:
        return "mixed";
    }
}

// Type decides how Coords is read: a line has four values (both ends), a polygon two for each of
// its 3 to 6 corners, a text two for its anchor. Text stays empty except for texts, and Type is
// never Mixed in a generated scene.
struct Primitive
{
    Kind Type = Kind::Lines;
    // Runs from 0 to 3. There are only three brushes, so a fill takes Crayon % 3: crayon 3 fills
    // with brush 0 but keeps pen 3 for its outline.
    int Crayon = 0;             // index into the pens / brushes
    std::vector<double> Coords; // x, y pairs in world units
    std::string Text;
};

struct Scene
{
    std::vector<Primitive> Items;
};

// The view: world x 0..1920, y 0..1080 on the whole image, y up.
struct View
{
    // The sign -1 with an offset of Height turns world y up into device y down: y = 0 gives 1080,
    // y = 1080 gives 0, and y = 100.25 gives round(979.75) = 980. Rounding happens before Left and
    // Top are taken off, which keeps it independent of the viewport's origin.
    double XSign = 1, YSign = -1, OffsetX = 0, OffsetY = Height, Scale = 1.0;
    int Left = 0, Top = 0;
    int32_t X(double x) const { return int32_t(std::nearbyint((XSign * x + OffsetX) * Scale)) - Left; }
    int32_t Y(double y) const { return int32_t(std::nearbyint((YSign * y + OffsetY) * Scale)) - Top; }
};

// All four paths take colours and widths from these two tables, so a change here reaches each of
// them. Pen 2 is the only one wider than a pixel and therefore the only one that gets round caps
// and joins in RawPen.
const Tv2dDevicePen Pens[4] = {{clBlack, 1, psSolid, pmCopy},
                               {ColorRef(200, 0, 0), 1, psSolid, pmCopy},
                               {ColorRef(0, 0, 200), 2, psSolid, pmCopy},
                               {ColorRef(0, 128, 0), 1, psSolid, pmCopy}};
const Tv2dDeviceBrush Brushes[3] = {{ColorRef(255, 220, 180), bsSolid},
                                    {ColorRef(180, 220, 255), bsSolid},
                                    {ColorRef(200, 200, 200), bsSolid}};
// The raw path casts this to int for the pixel size of its font, so a fractional value would make
// its texts differ from those of the engine, which takes the double.
constexpr double TextHeight = 12; // world units = pixels at scale 1

Scene MakeScene(Kind kind, int n)
{
    // The seed depends on size and kind alone, so each run draws the same scene: 10,000 lines use
    // 12345 + 70000 + 0 = 82345. A larger scene is thus not a continuation of a smaller one but a
    // different random sequence.
    std::mt19937 rng(12345u + unsigned(n) * 7u + unsigned(kind));
    std::uniform_real_distribution<double> ux(0, Width), uy(0, Height), len(5, 60), ang(0, 6.283185307179586),
        rad(3, 15);
    std::uniform_int_distribution<int> crayon(0, 3), sides(3, 6), pick(0, 2);
    static const char* words[] = {"W12", "Mauer 3", "Sturz", "OK 2,51", "Fenster"};
    Scene s;
    s.Items.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
    {
        Primitive p;
        // Mixed scenes use one extra random number per item here. Each draw from rng shifts all
        // later ones, so adding or reordering draws in this loop changes the whole scene and makes
        // times incomparable with earlier runs.
        p.Type = kind == Kind::Mixed ? Kind(pick(rng)) : kind;
        p.Crayon = crayon(rng);
        const double x = ux(rng), y = uy(rng);
        switch (p.Type)
        {
        case Kind::Lines:
        {
            const double a = ang(rng), l = len(rng);
            p.Coords = {x, y, x + l * std::cos(a), y + l * std::sin(a)};
            break;
        }
        case Kind::Polygons:
        {
            // The corners sit at equal angles on a circle of radius 3 to 15, which makes the
            // polygon regular and convex; with m = 4 they are a quarter turn apart. The first
            // corner is not repeated at the end, so code that draws the edges has to close the
            // ring itself.
            const int m = sides(rng);
            const double r = rad(rng), a0 = ang(rng);
            for (int k = 0; k < m; ++k)
            {
                p.Coords.push_back(x + r * std::cos(a0 + k * 6.283185307179586 / m));
                p.Coords.push_back(y + r * std::sin(a0 + k * 6.283185307179586 / m));
            }
            break;
        }
        default:
            p.Coords = {x, y};
            // The word follows the item's index in the scene, not a count of texts: item 7 gets
            // words[2], "Sturz".
            p.Text = words[i % 5];
            break;
        }
        s.Items.push_back(std::move(p));
    }
    return s;
}

// Builds a scene on first request and keeps it until the program ends. Map nodes do not move when
// others are added, so the returned reference stays valid. Paths that prepare geometry from a
// scene rely on getting the very same items again when they are timed.
const Scene& SceneFor(Kind kind, int n)
{
    static std::map<std::pair<int, int>, Scene> scenes;
    auto key = std::make_pair(int(kind), n);
    auto it = scenes.find(key);
    if (it == scenes.end())
        it = scenes.emplace(key, MakeScene(kind, n)).first;
    return it->second;
}

// Seconds per full redraw, by (path, kind, n): from the benchmarks of one
// path, and from the side-by-side runs that draw the paths in turn.
std::map<std::tuple<std::string, int, int>, double> gTimes, gPaired;

// Side by side: each path's set-up calls the next one's, so that all are
// alive at once; the last runs the paths in turn on the same scene and keeps
// each one's fastest redraw. On a shared machine this compares the paths
// under the same load.
using TPathFn = void (*)(benchmark::State&, Kind);
// Stages lists the set-ups still to be entered, Next is the index of the one to enter now, and
// Paths collects the draw function of each set-up already entered, in drawing order.
struct TChain
{
    std::vector<TPathFn> Stages;
    size_t Next = 0;
    std::vector<std::pair<std::string, std::function<void(const Scene&)>>> Paths;
};
// Set only while SideBySide runs. Measure looks at it to choose between timing its path at once
// and handing the path to the chain.
TChain* gChain = nullptr;

// Works by nested calls: each set-up ends in Measure, which adds its path and comes back here, and
// this enters the next set-up. With three stages after raw, the fourth call finds Next = 3 and
// runs the timing loop while the images, canvases and manager of all four still exist on the
// stack.
void RunChain(benchmark::State& state, Kind kind)
{
    TChain& chain = *gChain;
    if (chain.Next < chain.Stages.size())
    {
        // Next goes up before the stage starts, because the stage calls this function again before
        // it returns. The return that follows keeps the outer levels from running the timing loop
        // again on a state that is already used up.
        chain.Stages[chain.Next++](state, kind);
        return;
    }
    const int n = int(state.range(0));
    const Scene& scene = SceneFor(kind, n);
    // The huge start value lets the first redraw of each path win the comparison.
    std::vector<double> best(chain.Paths.size(), 1e300);
    for (auto _ : state)
        for (size_t i = 0; i < chain.Paths.size(); ++i)
        {
            // Only this path's redraw lies between the two clock readings. The time the benchmark
            // library reports for an iteration is the sum over all paths, so the comparison
            // between them has to come from best.
            const auto t0 = std::chrono::steady_clock::now();
            chain.Paths[i].second(scene);
            best[i] = std::min(best[i],
                               std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        }
    // One iteration draws the scene once per path: 4 x 10,000 = 40,000 items for the smaller size.
    state.SetItemsProcessed(state.iterations() * n * int64_t(chain.Paths.size()));
    for (size_t i = 0; i < chain.Paths.size(); ++i)
    {
        // The library may call a benchmark several times, for instance to find a suitable number
        // of iterations, so the fastest redraw is kept across calls and not just within one.
        auto it = gPaired.find({chain.Paths[i].first, int(kind), n});
        if (it == gPaired.end() || best[i] < it->second)
            gPaired[{chain.Paths[i].first, int(kind), n}] = best[i];
    }
}

template <class Fn> void Measure(benchmark::State& state, const std::string& path, Kind kind, Fn&& draw)
{
    if (gChain)
    {
        // The stored function refers to the caller's draw object instead of copying it. That holds
        // because RunChain returns only after the timing, while the caller's frame and all that
        // draw captures are still alive. Paths must not be used after that.
        gChain->Paths.emplace_back(path, [&draw](const Scene& scene) { draw(scene); });
        RunChain(state, kind);
        return;
    }
    const int n = int(state.range(0));
    const Scene& scene = SceneFor(kind, n);
    double total = 0;
    int64_t runs = 0;
    for (auto _ : state)
    {
        const auto t0 = std::chrono::steady_clock::now();
        draw(scene);
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++runs;
    }
    state.SetItemsProcessed(state.iterations() * n);
    {
        // With repetitions the least disturbed run counts (the machine is shared).
        const double t = total / double(std::max<int64_t>(runs, 1));
        // t is the mean redraw time of this call: 50 ms over 10 runs gives 5 ms. The smallest mean
        // of all calls for the same path, kind and size is kept, unlike the paired times, which
        // keep the fastest single redraw.
        auto it = gTimes.find({path, int(kind), n});
        if (it == gTimes.end() || t < it->second)
            gTimes[{path, int(kind), n}] = t;
    }
}

// --- raw QPainter ----------------------------------------------------------

QPen RawPen(const Tv2dDevicePen& p)
{
    // Only colour and width are taken over; style and mode are not read, so this matches just
    // solid pens in copy mode, which is what the table holds.
    QPen pen(QColor(ColorRed(p.Color), ColorGreen(p.Color), ColorBlue(p.Color)));
    pen.setWidth(p.Width);
    pen.setCapStyle(p.Width <= 1 ? Qt::FlatCap : Qt::RoundCap);
    pen.setJoinStyle(p.Width <= 1 ? Qt::MiterJoin : Qt::RoundJoin);
    return pen;
}

void RawRedraw(benchmark::State& state, Kind kind)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    QPen pens[4];
    for (int i = 0; i < 4; ++i)
        pens[i] = RawPen(Pens[i]);
    // A filled polygon is outlined in the brush colour with the width of the
    // pen in force, as the engine's polygon fill does.
    QBrush brushes[3];
    // Indexed by brush, then by pen. All twelve combinations are made beforehand so that the timed
    // loop builds no pens; crayon 3 uses fillPens[0][3].
    QPen fillPens[3][4];
    for (int i = 0; i < 3; ++i)
    {
        const QColor c(ColorRed(Brushes[i].Color), ColorGreen(Brushes[i].Color), ColorBlue(Brushes[i].Color));
        brushes[i] = QBrush(c);
        for (int k = 0; k < 4; ++k)
            fillPens[i][k] = RawPen({Brushes[i].Color, Pens[k].Width, psSolid, pmCopy});
    }
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(int(TextHeight));
    const View v;
    Measure(state, "raw", kind,
            [&](const Scene& scene)
            {
                // Clearing the image is part of the timed redraw, as it is in the other three
                // paths.
                image.fill(Qt::white);
                // The painter lives inside the draw function, so its construction and its end are
                // timed with every redraw.
                QPainter p(&image);
                QPolygon poly;
                for (const Primitive& item : scene.Items)
                {
                    const auto& c = item.Coords;
                    switch (item.Type)
                    {
                    case Kind::Lines:
                        p.setPen(pens[item.Crayon]);
                        p.drawLine(QPoint(v.X(c[0]), v.Y(c[1])), QPoint(v.X(c[2]), v.Y(c[3])));
                        break;
                    case Kind::Polygons:
                    {
                        const int m = int(c.size() / 2);
                        poly.resize(m);
                        for (int k = 0; k < m; ++k)
                            poly.setPoint(k, v.X(c[2 * k]), v.Y(c[2 * k + 1]));
                        p.setBrush(brushes[item.Crayon % 3]);
                        // The fill comes first with an edge in its own colour, then the real
                        // outline goes over it. In the other order the fill's edge would cover the
                        // outline.
                        p.setPen(fillPens[item.Crayon % 3][item.Crayon]);
                        p.drawPolygon(poly);
                        p.setPen(pens[item.Crayon]);
                        // The edges are separate lines, as in the device path, so that both issue
                        // the same work. The modulo closes the ring: for m = 3 the edges are 0-1,
                        // 1-2 and 2-0.
                        for (int k = 0; k < m; ++k)
                            p.drawLine(poly.point(k), poly.point((k + 1) % m));
                        break;
                    }
                    default:
                        p.setFont(font);
                        p.setPen(pens[item.Crayon].color());
                        // With a point, drawText puts the left end of the baseline there, which is
                        // why the other paths ask for left and baseline alignment.
                        p.drawText(QPoint(v.X(c[0]), v.Y(c[1])), QString::fromUtf8(item.Text.c_str()));
                        break;
                    }
                }
            });
}

// --- device canvas ---------------------------------------------------------

void DeviceRedraw(benchmark::State& state, Kind kind)
{
    TpltImageCanvas canvas(Width, Height);
    const View v;
    Tv2dDeviceFont font;
    font.Height = -int32_t(TextHeight);
    std::vector<Tv2dDevicePoint> points;
    Measure(
        state, "device", kind,
        [&](const Scene& scene)
        {
            // FillRect is given no colour of its own, so the white brush has to be set before it
            // on every redraw; the last polygon leaves another brush behind.
            canvas.SetBrush({clWhite, bsSolid});
            canvas.FillRect({0, 0, Width, Height});
            canvas.SetTextAlign(taLeft | taBaseline);
            for (const Primitive& item : scene.Items)
            {
                const auto& c = item.Coords;
                switch (item.Type)
                {
                case Kind::Lines:
                    canvas.SetPen(Pens[item.Crayon]);
                    canvas.MoveTo(v.X(c[0]), v.Y(c[1]));
                    canvas.LineTo(v.X(c[2]), v.Y(c[3]));
                    break;
                case Kind::Polygons:
                {
                    const size_t m = c.size() / 2;
                    points.resize(m);
                    for (size_t k = 0; k < m; ++k)
                        points[k] = {v.X(c[2 * k]), v.Y(c[2 * k + 1])};
                    canvas.SetBrush(Brushes[item.Crayon % 3]);
                    // The same pen as fillPens in the raw path: the brush's colour with the width
                    // of the outline pen that follows.
                    canvas.SetPen({Brushes[item.Crayon % 3].Color, Pens[item.Crayon].Width, psSolid, pmCopy});
                    canvas.Polygon(points);
                    canvas.SetPen(Pens[item.Crayon]);
                    for (size_t k = 0; k < m; ++k)
                    {
                        canvas.MoveTo(points[k].X, points[k].Y);
                        canvas.LineTo(points[(k + 1) % m].X, points[(k + 1) % m].Y);
                    }
                    break;
                }
                default:
                    // Just the colour changes from text to text; the height was set once before
                    // the timing.
                    font.Color = Pens[item.Crayon].Color;
                    canvas.SetFont(font);
                    canvas.TextOut(v.X(c[0]), v.Y(c[1]), item.Text);
                    break;
                }
            }
        });
}

// --- engine canvas ---------------------------------------------------------

void EngineRedraw(benchmark::State& state, Kind kind)
{
    TpltImageCanvas device(Width, Height);
    Tv2dCanvas canvas(device, dkScreen);
    canvas.SetViewport({0, 0, Width, Height});
    // Gives the canvas the vertical offset of View, so that world coordinates land on the same
    // pixels as in the raw path.
    canvas.GetTransform().SetOffsetY(Height);
    // Geometry as the display objects hold it, built once.
    const Scene& scene0 = SceneFor(kind, int(state.range(0)));
    std::vector<std::unique_ptr<TgeoLine2D>> lines;
    std::vector<std::unique_ptr<TgeoPolygon2D>> polygons;
    for (const Primitive& item : scene0.Items)
    {
        const auto& c = item.Coords;
        if (item.Type == Kind::Lines)
            lines.push_back(std::make_unique<TgeoLine2D>(-1, c[0], c[1], c[2], c[3]));
        else if (item.Type == Kind::Polygons)
        {
            auto poly = std::make_unique<TgeoPolygon2D>();
            for (size_t k = 0; k + 1 < c.size(); k += 2)
                poly->AddPoint(c[k], c[k + 1], 1e-9);
            polygons.push_back(std::move(poly));
        }
    }
    Tv2dDeviceFont font;
    Measure(state, "engine", kind,
            [&](const Scene& scene)
            {
                canvas.SetBackgroundColor(clWhite);
                canvas.FillBackground();
                // These count lines and polygons separately and start again with each redraw. The
                // items line, polygon, line use lines[0], polygons[0] and lines[1]; skipping an
                // item without advancing its counter would shift all that follow.
                size_t li = 0, pi = 0;
                for (const Primitive& item : scene.Items)
                {
                    const auto& c = item.Coords;
                    switch (item.Type)
                    {
                    case Kind::Lines:
                        canvas.SetPen(Pens[item.Crayon]);
                        canvas.DrawLine(*lines[li++]);
                        break;
                    case Kind::Polygons:
                        canvas.SetBrush(Brushes[item.Crayon % 3]);
                        canvas.SetPen(Pens[item.Crayon]);
                        // Brush and pen are both set before this single call, where the raw and
                        // device paths issue a fill and then each edge.
                        canvas.DrawPolygon(*polygons[pi++], true);
                        break;
                    default:
                        // Starts from the font in force and changes only its colour, so whatever
                        // else the canvas has set stays; the height goes along in world units with
                        // the text.
                        font = canvas.GetFont();
                        font.Color = Pens[item.Crayon].Color;
                        canvas.SetFont(font);
                        canvas.TextOut(item.Text, taLeft | taBaseline, c[0], c[1], TextHeight, 0);
                        break;
                    }
                }
            });
}

// --- screen view manager ---------------------------------------------------

class TBenchOwner : public TObject
{
    SY_CLASS(TBenchOwner, TObject)
};

// Crayons "L0".."L3" (the pens) and "F0".."F3" (the brushes with the pens
// as boundaries), as painters would register them.
void RegisterCrayons()
{
    // Each manager benchmark calls this function, but the crayon registry is shared by the whole
    // process, so the names may be added only once.
    static bool done = false;
    if (done)
        return;
    done = true;
    for (int i = 0; i < 4; ++i)
    {
        auto line = std::make_unique<Tv2dLineAttrib>("L" + std::to_string(i));
        auto fill = std::make_unique<Tv2DFillAttrib>("F" + std::to_string(i));
        auto text = std::make_unique<Tv2dTextAttrib>("T" + std::to_string(i));
        // All three variants get the same values, so the picture does not depend on which one the
        // manager draws with.
        for (int v = 0; v < 3; ++v)
        {
            text->SetVariant(Pens[i].Color, v, TextHeight, "Arial", 0);
            line->SetVariant(Pens[i].Color, Pens[i].Width, v, psSolid);
            fill->SetVariant(Pens[i].Width, Pens[i].Color, Brushes[i % 3].Color, v, psSolid, bsSolid);
        }
        Tv2dCrayons::Instance().AddCrayon(std::move(line));
        Tv2dCrayons::Instance().AddCrayon(std::move(fill));
        Tv2dCrayons::Instance().AddCrayon(std::move(text));
    }
}

void ManagerRedraw(benchmark::State& state, Kind kind)
{
    RegisterCrayons();
    TpltImageCanvas device(Width, Height);
    Tv2dCanvas canvas(device, dkScreen);
    canvas.SetViewport({0, 0, Width, Height});
    canvas.GetTransform().SetOffsetY(Height);
    auto manager = Tv2dViewManager::CreateForScreen(canvas);
    const Scene& scene0 = SceneFor(kind, int(state.range(0)));
    // One owner per primitive. The manager is handed bare pointers, so this vector has to outlive
    // the objects that refer to its entries.
    std::vector<std::unique_ptr<TBenchOwner>> owners;
    owners.reserve(scene0.Items.size());
    // The objects are added between BeginUpdate and EndUpdate, and both lie before Measure, so
    // filling the manager is not part of the redraw time.
    manager->BeginUpdate(5);
    for (const Primitive& item : scene0.Items)
    {
        const auto& c = item.Coords;
        owners.push_back(std::make_unique<TBenchOwner>());
        // The type selects the object's class and the letter of its crayon: a polygon with crayon
        // 3 becomes a Tv2dPolygon with "F3".
        if (item.Type == Kind::Lines)
            manager->AddObject(std::make_unique<Tv2dLine>(lkSegment, c[0], c[1], c[2], c[3], true),
                               owners.back().get(), "L" + std::to_string(item.Crayon), 3, 0);
        else if (item.Type == Kind::Polygons)
        {
            TgeoPolygon2D poly;
            for (size_t k = 0; k + 1 < c.size(); k += 2)
                poly.AddPoint(c[k], c[k + 1], 1e-9);
            manager->AddObject(std::make_unique<Tv2dPolygon>(poly, true), owners.back().get(),
                               "F" + std::to_string(item.Crayon), 3, 0);
        }
        else
        {
            auto text = std::make_unique<Tv2dText>(true);
            text->SetText(item.Text, c[0], c[1], 0);
            text->SetHorzAlign(0);
            text->SetVertAlign(1); // baseline
            manager->AddObject(std::move(text), owners.back().get(), "T" + std::to_string(item.Crayon), 3, 0);
        }
    }
    manager->EndUpdate();
    // The scene argument is ignored: the manager already holds the same items, filled from scene0.
    Measure(state, "manager", kind,
            [&](const Scene&)
            {
                canvas.SetBackgroundColor(clWhite);
                canvas.FillBackground();
                manager->Redraw(nullptr, 2, false);
            });
    // Locals are destroyed in reverse order, which would free the owners before the manager.
    // Resetting it here lets it go while the owners its objects point to still exist.
    manager.reset();
}

// Register takes the address of this function before its definition.
void SideBySide(benchmark::State& state, Kind kind);

void Register()
{
    for (Kind kind : {Kind::Lines, Kind::Polygons, Kind::Texts, Kind::Mixed})
    {
        // The kind is bound as an extra argument, and the library appends the size, giving names
        // such as "raw/lines/10000" that a filter can select.
        const std::string k = KindName(kind);
        benchmark::RegisterBenchmark(("raw/" + k).c_str(), RawRedraw, kind)
            ->Arg(10000)
            ->Arg(100000)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("device/" + k).c_str(), DeviceRedraw, kind)
            ->Arg(10000)
            ->Arg(100000)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("engine/" + k).c_str(), EngineRedraw, kind)
            ->Arg(10000)
            ->Arg(100000)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("manager/" + k).c_str(), ManagerRedraw, kind)
            ->Arg(10000)
            ->Arg(100000)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("sidebyside/" + k).c_str(), SideBySide, kind)
            ->Arg(10000)
            ->Arg(100000)
            ->Unit(benchmark::kMillisecond);
    }
}

// Runs the four paths as one chain. RawRedraw is called directly and so is not among the stages;
// the order of the stages is the order of drawing. The chain is a local object, so gChain must go
// back to null before the return, or the next single-path benchmark would add itself to a dead
// chain.
void SideBySide(benchmark::State& state, Kind kind)
{
    TChain chain;
    chain.Stages = {DeviceRedraw, EngineRedraw, ManagerRedraw};
    gChain = &chain;
    RawRedraw(state, kind);
    gChain = nullptr;
}

// Prints a row per kind and size. Ratios are raw time over path time, so raw 8 ms against 10 ms
// prints 0.80, and a higher figure is faster.
void PrintTable(const char* title, const std::map<std::tuple<std::string, int, int>, double>& times)
{
    std::printf("\n%s\n", title);
    std::printf("%-10s %8s %10s %10s %10s %10s\n", "kind", "n", "raw ms", "device", "engine", "manager");
    for (Kind kind : {Kind::Lines, Kind::Polygons, Kind::Texts, Kind::Mixed})
        for (int n : {10000, 100000})
        {
            // Without a raw time there is nothing to compare with, as when a filter left it out,
            // and the row is dropped.
            auto raw = times.find({"raw", int(kind), n});
            if (raw == times.end())
                continue;
            auto ratio = [&](const char* path)
            {
                auto it = times.find({path, int(kind), n});
                // A path that was not run shows as 0.00.
                return it == times.end() || it->second <= 0 ? 0.0 : raw->second / it->second;
            };
            std::printf("%-10s %8d %10.2f %10.2f %10.2f %10.2f\n", KindName(kind), n, raw->second * 1e3,
                        ratio("device"), ratio("engine"), ratio("manager"));
        }
}

void PrintRatios()
{
    // Each table appears only if its kind of benchmark ran, so filtering for "sidebyside" prints
    // the second alone.
    if (!gTimes.empty())
        PrintTable("Speed relative to raw QPainter, paths run one after the other (raw time / path time; "
                   "goal >= 0.8)",
                   gTimes);
    if (!gPaired.empty())
        PrintTable(
            "Speed relative to raw QPainter, paths run side by side, fastest redraw of each (goal >= 0.8)",
            gPaired);
}

} // namespace

int main(int argc, char** argv)
{
    // Qt reads this variable when the application object is built, so it has to be set before
    // that. A value given by the user is kept.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    // Registration encloses all benchmark runs, because their set-ups create crayons, canvases and
    // display objects of the v2d module.
    RegisterV2d();
    Register();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    PrintRatios();
    UnregisterV2d();
    return 0;
}
