// Intersection, union and difference of two star-shaped polygons of n
// vertices each, ours beside Boost.Geometry on the same inputs. Two families:
// jagged outlines (random radii, the boundaries cross about n times) and
// smooth ones (a wavy circle, a handful of crossings). After the runs the
// ratio ours / Boost is printed per family, operation and size, from the
// wall-clock times: for operands of 1,024 edges or more together ours
// classifies the two halves side by side on two threads.

#define BOOST_GEOMETRY_NO_ROBUSTNESS
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <boost/geometry.hpp>
#include <boost/geometry/geometries/multi_polygon.hpp>
#include <boost/geometry/geometries/point_xy.hpp>
#include <boost/geometry/geometries/polygon.hpp>
#pragma GCC diagnostic pop

#include "Geometry2D/geoPolyLoops2D.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <string>

using namespace sy;
namespace bg = boost::geometry;
using BPoint = bg::model::d2::point_xy<double>;
using BPolygon = bg::model::polygon<BPoint>;
using BMulti = bg::model::multi_polygon<BPolygon>;

namespace
{

// Times the same boolean operations in both libraries on identical outlines. GetInput builds each
// pair of polygons once per size and family, in the point order each side expects, and keeps it
// for all later runs. BM_Ours and BM_Boost fetch that pair before their timed loops and pick the
// operation by a character. TRatioReporter stores the time of each run under its benchmark name,
// and main looks the names up again to print the ratios. The names main composes must therefore
// match the registrations, including the order of the arguments.
struct Input
{
    std::unique_ptr<TgeoPolygon2D> A, B;
    BPolygon BA, BB;
};

// The radius swings between 85 and 95 in five waves per turn, without any random part. The
// sampling matters at small sizes: for n = 10 the angle 5 * t is a multiple of pi, so the sine is
// practically zero and the outline is a regular decagon of radius 90.
std::vector<std::pair<double, double>> Smooth(int n, double cx, double cy)
{
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < n; ++i)
    {
        double t = i * geoTwoPi / n;
        double r = 90 + 5 * std::sin(5 * t);
        pts.emplace_back(cx + r * std::cos(t), cy + r * std::sin(t));
    }
    return pts;
}

std::vector<std::pair<double, double>> Star(std::mt19937& rng, int n, double cx, double cy)
{
    std::uniform_real_distribution<double> rad(70, 100), jitter(-0.3, 0.3);
    std::vector<std::pair<double, double>> pts;
    for (int i = 0; i < n; ++i)
    {
        // The jitter keeps vertex i between 0.2 and 0.8 of its own angular slot, so the angles
        // strictly increase and the outline cannot cross itself. For n = 10 a slot is 36 degrees,
        // and vertex 0 lies between 7.2 and 28.8 degrees.
        double t = (i + 0.5 + jitter(rng)) * geoTwoPi / n;
        double r = rad(rng);
        pts.emplace_back(cx + r * std::cos(t), cy + r * std::sin(t));
    }
    return pts;
}

// Family 0 jagged, 1 smooth.
const Input& GetInput(int n, int family)
{
    // A std::map does not move its nodes, so references handed out earlier stay valid when further
    // inputs are added.
    static std::map<std::pair<int, int>, Input> cache;
    auto it = cache.find({n, family});
    if (it != cache.end())
        return it->second;
    // Seeding with n gives the same jagged outlines for a size in each run of the program. The two
    // stars are drawn one after the other from this generator, so they differ, and swapping the
    // two draws would change both.
    std::mt19937 rng(static_cast<unsigned>(n));
    Input in;
    auto a = family == 0 ? Star(rng, n, 0, 0) : Smooth(n, 0, 0);
    auto b = family == 0 ? Star(rng, n, 30, 20) : Smooth(n, 30, 20);
    in.A = TgeoPolygon2D::Create();
    in.B = TgeoPolygon2D::Create();
    for (auto& p : a)
        in.A->AppendXY(p.first, p.second);
    for (auto& p : b)
        in.B->AppendXY(p.first, p.second);
    // The points were generated counterclockwise, while Boost's default polygon is clockwise and
    // closed. Appending them backwards gives the right orientation; the correct calls below then
    // close the rings by repeating the first point.
    for (auto it2 = a.rbegin(); it2 != a.rend(); ++it2)
        bg::append(in.BA.outer(), BPoint(it2->first, it2->second));
    for (auto it2 = b.rbegin(); it2 != b.rend(); ++it2)
        bg::append(in.BB.outer(), BPoint(it2->first, it2->second));
    bg::correct(in.BA);
    bg::correct(in.BB);
    return cache.emplace(std::make_pair(n, family), std::move(in)).first->second;
}

// Any character other than '&' and '+' means A minus B. The result is freed at the end of each
// iteration, so its destruction is part of the measured time, as it is in BM_Boost.
void BM_Ours(benchmark::State& state, char op)
{
    const Input& in = GetInput(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
    {
        std::unique_ptr<TgeoPolyLoops2D> r;
        if (op == '&')
            r = in.A->Intersect(*in.B, 1e-6, 1e-6);
        else if (op == '+')
            r = in.A->Unite(*in.B, 1e-6, 1e-6);
        else
            r = in.A->Subtract(*in.B, 1e-6, 1e-6);
        benchmark::DoNotOptimize(r);
    }
}

void BM_Boost(benchmark::State& state, char op)
{
    const Input& in = GetInput(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    for (auto _ : state)
    {
        BMulti r;
        if (op == '&')
            bg::intersection(in.BA, in.BB, r);
        else if (op == '+')
            bg::union_(in.BA, in.BB, r);
        else
            bg::difference(in.BA, in.BB, r);
        benchmark::DoNotOptimize(r);
    }
}

// Remembers the time per iteration of every run to print the ratios.
class TRatioReporter : public benchmark::ConsoleReporter
{
public:
    // Keyed by the full benchmark name; the values are in microseconds, because each registration
    // below sets that unit.
    std::map<std::string, double> Times;
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (auto& r : runs)
            Times[r.benchmark_name()] = r.GetAdjustedRealTime();
        // The base class does the console output, so without this call the runs would be recorded
        // but not shown.
        ConsoleReporter::ReportRuns(runs);
    }
};

} // namespace

// The product of the two lists gives eight runs, with size first and family second, named like
// BM_Ours/intersect/1000/1.
BENCHMARK_CAPTURE(BM_Ours, intersect, '&')
    ->ArgsProduct({{10, 100, 1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Boost, intersect, '&')
    ->ArgsProduct({{10, 100, 1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Ours, unite, '+')
    ->ArgsProduct({{10, 100, 1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Boost, unite, '+')
    ->ArgsProduct({{10, 100, 1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Ours, subtract, '-')
    ->ArgsProduct({{10, 100, 1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Boost, subtract, '-')
    ->ArgsProduct({{10, 100, 1000, 10000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TRatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nratio ours / Boost.Geometry (time per operation)\n");
    for (int family : {0, 1})
        for (const char* op : {"intersect", "unite", "subtract"})
            for (int n : {10, 100, 1000, 10000})
            {
                // Rebuilds the registered name without its function, for example "unite/100/0" for
                // the jagged outlines of 100 vertices.
                std::string suffix = std::string(op) + "/" + std::to_string(n) + "/" + std::to_string(family);
                auto o = reporter.Times.find("BM_Ours/" + suffix),
                     b = reporter.Times.find("BM_Boost/" + suffix);
                // A benchmark filter on the command line can leave either side out; such a
                // combination gets no line.
                if (o != reporter.Times.end() && b != reporter.Times.end() && b->second > 0)
                    std::printf("%-7s %-10s n=%-6d ours %12.1f us  boost %12.1f us  ratio %.2f\n",
                                family == 0 ? "jagged" : "smooth", op, n, o->second, b->second,
                                o->second / b->second);
            }
    benchmark::Shutdown();
    return 0;
}
