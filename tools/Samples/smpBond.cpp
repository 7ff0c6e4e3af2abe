#include "Samples/smpBond.h"

#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoIntervalls2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/Segments/sgmBrickLoad.h"
#include "Model/Segments/sgmBrickedAreas.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmLayers.h"
#include "Model/Segments/sgmPrefabParts.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/modInterlocks.h"
#include "Model/modWall.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <map>

namespace sy::smp
{

namespace
{
// Whether the hole reaches into the band [y0, y1] of the elevation.
bool Crosses(const THole& h, double y0, double y1)
{
    constexpr double eps = 1e-6;
    return h.Y0 < y1 - eps && h.Y1 > y0 + eps;
}

// The stretches of [0, length] that no hole crossing the band [y0, y1]
// takes, left to right.
std::vector<std::pair<double, double>> FreeStretches(double length, double y0, double y1,
                                                     const std::vector<THole>& holes)
{
    constexpr double eps = 1e-6;
    std::vector<std::pair<double, double>> stretches{{0.0, length}};
    for (const THole& h : holes)
    {
        if (!Crosses(h, y0, y1))
            continue;
        std::vector<std::pair<double, double>> rest;
        for (auto [a, b] : stretches)
        {
            if (h.X0 > a + eps)
                rest.emplace_back(a, std::min(b, h.X0));
            if (h.X1 < b - eps)
                rest.emplace_back(std::max(a, h.X1), b);
        }
        stretches = std::move(rest);
    }
    return stretches;
}

// A piece that reaches into a slanted end is cut on the end's line, so that
// it keeps to the wall's outline and leaves the rest to the wall beyond.
void CutAtEnds(TsgmSolid& piece, const TBrickFill& fill, double x0, double x1)
{
    constexpr double eps = 1e-6;
    if (fill.Start.Slanted && x0 < fill.Start.X1 - eps)
    {
        const TgeoLine2D line(-1, fill.Start.Ax, fill.Start.Ay, fill.Start.Bx, fill.Start.By);
        piece.Solid().SetStartCutLine(&line);
    }
    if (fill.End.Slanted && x1 > fill.End.X0 + eps)
    {
        const TgeoLine2D line(-1, fill.End.Ax, fill.End.Ay, fill.End.Bx, fill.End.By);
        piece.Solid().SetEndCutLine(&line);
    }
}

TsgmBrick* AddBrick(TWall& wall, const TBrickFill& fill, double x0, double y0, double x1, double y1)
{
    auto role = TsgmBrick::CreateRole(nullptr);
    auto* brick = static_cast<TsgmBrick*>(role.get());
    brick->SetBounds(x0, y0, x1, y1);
    brick->Solid().SetThickness(fill.Thickness);
    CutAtEnds(*brick, fill, x0, x1);
    brick->MaterialSystemKey = "Planziegel";
    brick->MaterialKey = fill.MaterialKey;
    brick->Automatic = true;
    // the part label names the size, as a planner labels cut bricks: bricks
    // of one length (in millimetres, to a tenth where a cut needs it) share
    // their label
    const long tenths = std::lround((x1 - x0) * 10000);
    brick->Label = std::to_string(tenths / 10) + (tenths % 10 ? "," + std::to_string(tenths % 10) : "");
    AddSegment(wall, std::move(role));
    return brick;
}

// A band of the wall's elevation laid in one piece between the holes that
// cross it: the levelling course, laid of levelling bricks as a bricked
// layer, or the top band as a layer segment. Layer segments are the bands
// no brick is laid in; an ordinary one gives the wall its material, which a
// levelling course must not.
void AddBand(TWall& wall, const TBrickFill& fill, double y0, double y1, bool levelling)
{
    for (auto [x0, x1] : FreeStretches(fill.Length, y0, y1, fill.Holes))
    {
        std::unique_ptr<TsgmRole> role;
        if (levelling)
        {
            role = TsgmBrickedLayer::CreateRole(nullptr);
            auto* course = static_cast<TsgmBrickedLayer*>(role.get());
            course->MaterialKey = LevellingKey(fill.Thickness);
            course->Label = "Ausgleich";
        }
        else
        {
            role = TsgmLayer::CreateRole(nullptr);
            auto* layer = static_cast<TsgmLayer*>(role.get());
            layer->MaterialKey = fill.MaterialKey;
            layer->Automatic = true;
            layer->Label = "Ringbalken";
        }
        auto* band = static_cast<TsgmRigidSolid*>(role.get());
        band->SetBounds(x0, y0, x1, y1);
        band->Solid().SetThickness(fill.Thickness);
        CutAtEnds(*band, fill, x0, x1);
        band->MaterialSystemKey = "Planziegel";
        AddSegment(wall, std::move(role));
    }
}

// A head joint along the wall's axis and the lap the joints of the courses
// above and below keep from it.
struct TBondJoint
{
    double X, Lap;
    // the courses above and below run on beyond it to either side (not so
    // at a lintel's end, under which the jamb's courses stop)
    bool Through = true;
    bool operator<(const TBondJoint& o) const { return X < o.X; }
};

// The lap a running bond keeps between the head joints of consecutive
// courses: 0.4 of the course height, 45 mm at the least.
double BondLap(double courseHeight)
{
    return std::max(0.4 * courseHeight, 0.045);
}

// The shortest piece the bond cuts: half a brick, and no more than 12,5 cm
// (a piece that short has no room for its label).
double ShortestPiece(double module)
{
    return std::min(0.125, module / 2);
}

// Beside a shared end the long and the short piece lie a lap apart: how far
// the short one is from the shortest piece.
double EndSpread(double module, double lap)
{
    return std::max(0.0, (module - ShortestPiece(module) - lap) / 2);
}

// Whether the crossing a wall leaves to a wall toothed into it is spanned
// by one brick, centred, in the courses that run through it: narrower than
// a brick, but too wide for one to lap both its edges by the lap, and not
// at the wall's end (there the wall runs into the other); the lap that
// brick keeps from its edges.
bool SpannedByOneBrick(const THole& crossing, double length, double module, double lap, double& reach)
{
    const double width = crossing.X1 - crossing.X0;
    reach = (module - width) / 2;
    return width < module && width + 2 * lap > module && crossing.X0 - reach > 1e-6 &&
           crossing.X1 + reach < length - 1e-6;
}

// The head joints a course keeps to: where masonry goes on beyond the end
// of a stretch (a lintel's end, the edge of a crossing left to a toothed
// wall) and the wall's square ends. A slanted end is the joint of the two
// walls, set by its kind; the pieces beside it are cut from whole bricks, so
// their joints follow the slant and take no lap from it. A crossing
// narrower than a brick is spanned by one brick in the courses that run
// through it, centred, so its edges are lapped as far as that brick reaches
// past them where it cannot reach the full lap.
std::vector<TBondJoint> FixedJoints(const TBrickFill& fill, double y0, double y1, double lap)
{
    constexpr double eps = 1e-6;
    std::vector<TBondJoint> joints;
    if (!fill.Start.Slanted)
        joints.push_back({0.0, lap});
    if (!fill.End.Slanted)
        joints.push_back({fill.Length, lap});
    for (const THole& h : fill.Holes)
    {
        if (!Crosses(h, y0, y1))
            continue;
        // a lintel lies in one course; a crossing is taken by the other
        // wall's course; an opening or a part stands higher than a course
        const bool crossing =
            std::any_of(fill.Crossings.begin(), fill.Crossings.end(),
                        [&](const THole& c) { return c.X0 == h.X0 && c.X1 == h.X1 && c.Y0 == h.Y0; });
        if (!crossing && h.Y1 - h.Y0 > fill.CourseHeight + eps)
            continue;
        double reach = 0;
        const bool spanned = crossing && SpannedByOneBrick(h, fill.Length, fill.Module, lap, reach);
        if (!spanned)
            reach = lap;
        for (double x : {h.X0, h.X1})
            if (x > eps && x < fill.Length - eps)
                joints.push_back({x, reach, crossing});
        // and no joint over the crossing itself
        if (spanned)
            joints.push_back({(h.X0 + h.X1) / 2, (h.X1 - h.X0) / 2 + reach - 1e-4});
    }
    std::sort(joints.begin(), joints.end());
    return joints;
}

// What ends a stretch of a course: a joint the courses above and below run
// through (a piece beside it must leave them room to lap it), an end they
// share (an opening's jamb, a part's edge, the wall's end: the pieces beside
// it alternate from course to course between a long and a short one, so
// their joints lap), or an end that asks neither (a slanted end, the edge
// of a tooth spanned by one brick above and below).
enum class TStretchEnd
{
    Joint,
    Shared,
    Slanted
};

struct TStretchSide
{
    TStretchEnd Kind;
    bool Long; // a shared end: the piece beside it is a long one
    // beside a part the long and the short piece alternate without fail:
    // the course over the part laps its edges only so
    bool Firm = false;
};

// What a course's pieces and joints cost as the bond weighs them: a piece
// (cut or whole), a joint (off the course's grid, beside the reach of a
// slanted end, too close to a joint kept to) and the end pieces beside a
// shared end.
struct TCourseCosts
{
    double Module = 0.25, Offset = 0, Lap = 0.1, Shortest = 0.125, Spread = 0;
    const std::vector<TBondJoint>* Keep = nullptr;
    const std::vector<std::pair<double, double>>* Slivers = nullptr;
    TStretchSide Left{TStretchEnd::Joint, false}, Right{TStretchEnd::Joint, false};
    // the widest lap a joint kept to asks for: how far to look either side
    double Reach = 0.1;

    TCourseCosts(double module, double offset, double lap, const std::vector<TBondJoint>& keep,
                 const std::vector<std::pair<double, double>>& slivers, TStretchSide left, TStretchSide right)
        : Module(module), Offset(offset), Lap(lap), Shortest(ShortestPiece(module)),
          Spread(EndSpread(module, lap)), Keep(&keep), Slivers(&slivers), Left(left), Right(right), Reach(lap)
    {
        for (const TBondJoint& f : keep)
            Reach = std::max(Reach, f.Lap);
    }

    double Joint(double x) const
    {
        constexpr double eps = 1e-6;
        double cost = 0;
        const double k = (x - Offset) / Module;
        if (std::abs(k - std::round(k)) * Module > 1e-6)
            cost += 3;
        // a joint just short of or past where a slanted end reaches leaves
        // a piece with a sliver of a face or a small chamfer there, too
        // short to take its cut's dimensions and angle apart
        for (auto [lo, hi] : *Slivers)
            if (x > lo + eps && x < hi - eps)
                cost += 300;
        auto it = std::lower_bound(Keep->begin(), Keep->end(), TBondJoint{x - Reach - 1e-4, 0});
        for (; it != Keep->end() && it->X < x + Reach + 1e-4; ++it)
            if (std::abs(it->X - x) < it->Lap - 1e-4)
                cost += 1000;
        return cost;
    }

    double End(TStretchSide side, double length) const
    {
        constexpr double eps = 1e-6;
        if (side.Kind != TStretchEnd::Shared)
            return 0.0;
        const bool fits =
            side.Long ? length > Shortest + Spread + Lap - eps : length < Shortest + Spread + eps;
        return fits ? 0.0 : side.Firm ? 200.0 : 20.0;
    }

    bool Whole(double length) const { return std::abs(length - Module) <= 1e-6; }
    // the pieces reaching into a slanted end are cut on the slant
    std::vector<std::pair<double, double>> Slants;
    bool Cut(double x0, double x1) const
    {
        return !Whole(x1 - x0) || std::any_of(Slants.begin(), Slants.end(),
                                              [&](const std::pair<double, double>& s)
                                              { return x0 < s.second - 1e-6 && x1 > s.first + 1e-6; });
    }

    // A piece; first and last: whether it begins or ends its stretch.
    double Piece(double length, bool first, bool last) const
    {
        constexpr double eps = 1e-6;
        // a piece between two joints, with the courses above and below
        // running through over it, leaves them no room to lap both its
        // joints unless it is at least two laps long
        const bool tight = (!first || Left.Kind == TStretchEnd::Joint) &&
                           (!last || Right.Kind == TStretchEnd::Joint) &&
                           length < std::min(Module, 2 * Lap) - eps;
        // a piece a few millimetres short of a brick is no cut a mason
        // makes: a whole brick or a clear cut
        const bool nearlyWhole = length < Module - eps && length > Module - 0.01;
        return 10 + (Whole(length) ? 0 : 4) + (tight ? 50 : 0) + (nearlyWhole ? 100 : 0) +
               (first ? End(Left, length) : 0) + (last ? End(Right, length) : 0);
    }
};

// A run of cut pieces longer than two between whole bricks (or between a
// stretch's end and its first whole brick) is no bond a mason lays: he
// closes a corner, a tee or a jamb with one or two cut pieces and lays
// whole bricks from there. The run a piece leaves (the cut pieces just
// before the joint it ends at) and what a longer run costs.
constexpr int kRuns = 3;
constexpr double kLongRun = 500;

int RunAfter(int run, bool whole)
{
    return whole ? 0 : std::min(run + 1, kRuns - 1);
}

double RunCost(int run, bool whole)
{
    return !whole && run + 1 >= kRuns ? kLongRun : 0.0;
}

// Where the joints of a stretch [a, b] may lie: on a centimetre's steps from
// either end, on the course's grid, whole bricks from either end, a lap
// either side of the joints kept to and of the extra points given (a
// partner course's), and the pieces a shared end asks for.
std::vector<double> JointCandidates(double a, double b, const TCourseCosts& costs,
                                    const std::vector<double>& extra, bool fromBothEnds = true)
{
    constexpr double eps = 1e-6, step = 0.01;
    const double shortest = costs.Shortest, module = costs.Module, lap = costs.Lap;
    std::vector<double> at;
    for (double x = a + shortest; x < b - shortest + eps; x += step)
        at.push_back(x);
    for (double x = b - shortest; fromBothEnds && x > a + shortest - eps; x -= step)
        at.push_back(x);
    for (double k = std::ceil((a + shortest - costs.Offset) / module - eps);
         costs.Offset + k * module < b - shortest + eps; ++k)
        at.push_back(costs.Offset + k * module);
    for (const TBondJoint& f : *costs.Keep)
        for (double x : {f.X - f.Lap, f.X + f.Lap})
            if (x > a + shortest - eps && x < b - shortest + eps)
                at.push_back(x);
    for (double x : extra)
        for (double y : {x - lap, x + lap})
            if (y > a + shortest - eps && y < b - shortest + eps)
                at.push_back(y);
    for (double d : {shortest, shortest + costs.Spread, shortest + costs.Spread + lap})
        at.push_back(a + d), at.push_back(b - d);
    // whole bricks laid from either end
    for (double d = module; d < b - a + eps; d += module)
        at.push_back(a + d), at.push_back(b - d);
    at.push_back(a);
    at.push_back(b);
    std::sort(at.begin(), at.end());
    at.erase(std::remove_if(at.begin(), at.end(), [&](double x) { return x < a || x > b; }), at.end());
    at.erase(std::unique(at.begin(), at.end(), [](double p, double q) { return q - p < 1e-7; }), at.end());
    at.front() = a;
    at.back() = b;
    return at;
}

// The joints of one stretch [a, b] of a course: the cheapest row of pieces
// from whole bricks, cut where it must, none shorter than half a brick
// (a piece that short has no room for its label), each joint lapping the
// joints kept to (those of the courses below and above) by their lap, no
// more than two cut pieces in a row. Where no row keeps every lap, the one
// that breaks the fewest. A joint on the course's own grid (the bond of
// whole bricks) costs less than one beside it, so that a stretch is laid
// from whole bricks where it can.
std::vector<double> StretchJoints(double a, double b, const TCourseCosts& costs)
{
    constexpr double eps = 1e-6;
    if (b - a <= costs.Module + eps)
        return {a, b};
    const std::vector<double> at = JointCandidates(a, b, costs, {});
    constexpr double none = std::numeric_limits<double>::infinity();
    const size_t n = at.size();
    std::vector<double> best(n * kRuns, none);
    std::vector<size_t> from(n * kRuns, 0);
    best[0] = 0;
    for (size_t i = 1; i < n; ++i)
    {
        const double own = i + 1 < n ? costs.Joint(at[i]) : 0.0;
        for (size_t j = i; j-- > 0;)
        {
            const double length = at[i] - at[j];
            if (length > costs.Module + eps)
                break;
            if (length < costs.Shortest - eps)
                continue;
            const bool whole = !costs.Cut(at[j], at[i]);
            const double cost = own + costs.Piece(length, j == 0, i + 1 == n);
            for (int r = 0; r < kRuns; ++r)
            {
                const size_t was = j * kRuns + static_cast<size_t>(r);
                const size_t is = i * kRuns + static_cast<size_t>(RunAfter(r, whole));
                if (best[was] != none && best[was] + cost + RunCost(r, whole) < best[is] - 1e-9)
                    best[is] = best[was] + cost + RunCost(r, whole), from[is] = was;
            }
        }
    }
    size_t last = (n - 1) * kRuns;
    for (size_t r = 1; r < kRuns; ++r)
        if (best[(n - 1) * kRuns + r] < best[last] - 1e-9)
            last = (n - 1) * kRuns + r;
    std::vector<double> joints;
    for (size_t s = last;; s = from[s])
    {
        joints.push_back(at[s / kRuns]);
        if (s == 0)
            break;
    }
    std::reverse(joints.begin(), joints.end());
    return joints;
}

// One of two consecutive courses laid together over a window of one of its
// stretches: the joints the window lies between (kept), whether they are
// the stretch's ends, and the cut pieces laid just outside them.
struct TPairWindow
{
    double L = 0, R = 0;
    bool StartsStretch = false, EndsStretch = false;
    int RunIn = 0, RunOut = 0;
};

// Two consecutive courses laid together in a window: where laying one
// course against the other as it lies cannot close a corner or a jamb in
// both (each course's row leaves the other none that laps), the two are
// found at once. The joints are taken in their order along the wall, the
// course whose last joint lies further back laying its next piece, so that
// a new joint need only lap the other course's last one (a piece is longer
// than a lap). Answers the joints of each within its window, its bounds
// with them.
std::pair<std::vector<double>, std::vector<double>> PairJoints(const TPairWindow& wa, const TCourseCosts& ca,
                                                               const TPairWindow& wb, const TCourseCosts& cb)
{
    constexpr double eps = 1e-6;
    // where a course's window likely takes joints (beside its ends, whole
    // bricks from its start): the other course looks a lap either side
    auto likely = [](const TPairWindow& w, const TCourseCosts& c)
    {
        std::vector<double> at;
        for (double d : {c.Shortest, c.Module, c.Shortest + c.Spread, c.Shortest + c.Spread + c.Lap})
            at.push_back(w.L + d), at.push_back(w.R - d);
        for (double x = w.L; x < w.R + eps; x += c.Module)
            at.push_back(x);
        return at;
    };
    const std::vector<double> xa = JointCandidates(wa.L, wa.R, ca, likely(wb, cb), false);
    const std::vector<double> xb = JointCandidates(wb.L, wb.R, cb, likely(wa, ca), false);
    const size_t na = xa.size(), nb = xb.size();
    // the states (a joint of each course) kept: the two last joints lie no
    // further apart than a brick, or than the window's bounds do
    const double band = std::max({ca.Module, cb.Module, std::abs(wa.L - wb.L), std::abs(wa.R - wb.R)}) + 1e-4;
    std::vector<size_t> low(na), base(na + 1, 0);
    for (size_t i = 0, j = 0; i < na; ++i)
    {
        while (j < nb && xb[j] < xa[i] - band)
            ++j;
        low[i] = j;
        size_t high = j;
        while (high < nb && xb[high] <= xa[i] + band)
            ++high;
        base[i + 1] = base[i] + (high - j);
    }
    constexpr size_t runs = kRuns * kRuns;
    constexpr double none = std::numeric_limits<double>::infinity();
    std::vector<double> best(base[na] * runs, none);
    std::vector<size_t> from(base[na] * runs, 0);
    auto inBand = [&](size_t i, size_t j) { return j >= low[i] && j - low[i] < base[i + 1] - base[i]; };
    auto index = [&](size_t i, size_t j, int ra, int rb)
    { return (base[i] + j - low[i]) * runs + static_cast<size_t>(ra * kRuns + rb); };
    if (!inBand(0, 0) || !inBand(na - 1, nb - 1))
        return {{wa.L, wa.R}, {wb.L, wb.R}};
    const size_t start = index(0, 0, std::min(wa.RunIn, kRuns - 1), std::min(wb.RunIn, kRuns - 1));
    best[start] = 0;
    // where both courses end their stretch in one place the joint is the
    // end both share, straight by its kind
    auto shared = [&](size_t i, size_t j)
    {
        return std::abs(xa[i] - xb[j]) < eps &&
               ((i == 0 && wa.StartsStretch) || (i + 1 == na && wa.EndsStretch)) &&
               ((j == 0 && wb.StartsStretch) || (j + 1 == nb && wb.EndsStretch));
    };
    auto partner = [&](size_t i, size_t j)
    { return std::abs(xa[i] - xb[j]) < std::min(ca.Lap, cb.Lap) - 1e-4 && !shared(i, j) ? 1000.0 : 0.0; };
    std::vector<double> jointA(na, 0.0), jointB(nb, 0.0);
    for (size_t i = 1; i + 1 < na; ++i)
        jointA[i] = ca.Joint(xa[i]);
    for (size_t j = 1; j + 1 < nb; ++j)
        jointB[j] = cb.Joint(xb[j]);
    for (size_t i = 0; i < na; ++i)
        for (size_t j = low[i]; j - low[i] < base[i + 1] - base[i]; ++j)
        {
            const size_t here = index(i, j, 0, 0);
            if (std::all_of(best.begin() + static_cast<std::ptrdiff_t>(here),
                            best.begin() + static_cast<std::ptrdiff_t>(here + runs),
                            [](double v) { return v == none; }))
                continue;
            const bool growA = i + 1 < na && (xa[i] <= xb[j] + eps || j + 1 == nb);
            if (!growA && j + 1 == nb)
                continue;
            const std::vector<double>& x = growA ? xa : xb;
            const std::vector<double>& joint = growA ? jointA : jointB;
            const TCourseCosts& c = growA ? ca : cb;
            const TPairWindow& w = growA ? wa : wb;
            const size_t k = growA ? i : j, n = x.size();
            for (size_t m = k + 1; m < n && x[m] - x[k] < c.Module + eps; ++m)
            {
                const double length = x[m] - x[k];
                if (length < c.Shortest - eps || !(growA ? inBand(m, j) : inBand(i, m)))
                    continue;
                const bool whole = !c.Cut(x[k], x[m]);
                const double cost = c.Piece(length, k == 0 && w.StartsStretch, m + 1 == n && w.EndsStretch) +
                                    joint[m] + (growA ? partner(m, j) : partner(i, m));
                for (int ra = 0; ra < kRuns; ++ra)
                    for (int rb = 0; rb < kRuns; ++rb)
                    {
                        const size_t from_ = index(i, j, ra, rb);
                        if (best[from_] == none)
                            continue;
                        const int run = growA ? ra : rb;
                        double total = best[from_] + cost + RunCost(run, whole);
                        // the run goes on past the window's end
                        if (m + 1 == n && !w.EndsStretch)
                            total += kLongRun * std::max(0, (whole ? 0 : run + 1) + w.RunOut - (kRuns - 1));
                        const size_t there = growA ? index(m, j, RunAfter(ra, whole), rb)
                                                   : index(i, m, ra, RunAfter(rb, whole));
                        if (total < best[there] - 1e-9)
                            best[there] = total, from[there] = from_;
                    }
            }
        }
    size_t last = index(na - 1, nb - 1, 0, 0);
    for (int ra = 0; ra < kRuns; ++ra)
        for (int rb = 0; rb < kRuns; ++rb)
            if (best[index(na - 1, nb - 1, ra, rb)] < best[last] - 1e-9)
                last = index(na - 1, nb - 1, ra, rb);
    std::vector<double> ja, jb;
    if (best[last] == none)
        return {{wa.L, wa.R}, {wb.L, wb.R}};
    for (size_t s = last;; s = from[s])
    {
        const size_t pair = s / runs;
        const size_t i =
            static_cast<size_t>(std::upper_bound(base.begin(), base.end(), pair) - base.begin()) - 1;
        const size_t j = low[i] + pair - base[i];
        if (ja.empty() || ja.back() != xa[i])
            ja.push_back(xa[i]);
        if (jb.empty() || jb.back() != xb[j])
            jb.push_back(xb[j]);
        if (s == start)
            break;
    }
    std::reverse(ja.begin(), ja.end());
    std::reverse(jb.begin(), jb.end());
    return {ja, jb};
}

} // namespace

// The pieces of a running bond: the joints of every second course lie half
// a module over, so that the first course and every second one start with
// a half brick (and the course under the openings' heads with a whole one);
// a course a hole reaches into is interrupted over the hole's width, and its
// pieces are cut where a stretch ends, no more than two cut pieces in a row.
// Each course's joints lap those of the courses below and above (and the
// edges of a part the course lies over or under) by 0.4 of the course
// height and never less than 45 mm: laid from the bottom against the course
// below and the fixed joints of the course above (a lintel's ends, a
// toothed wall's crossing), then each course laid again against both its
// neighbours as they now lie, until no course changes; where joints are
// left unlapped or runs too long, the two courses around each such place
// are laid again together. In laying order.
std::vector<THole> BondPieces(const TBrickFill& fill)
{
    constexpr double eps = 1e-9;
    const double lap = BondLap(fill.CourseHeight);
    const double shortest = ShortestPiece(fill.Module), spread = EndSpread(fill.Module, lap);
    const int courses = std::max(fill.Courses, 0);
    // per course: its stretches' joints, and its joints along the wall
    // (the fixed ones with them)
    std::vector<std::vector<std::vector<double>>> rows(courses);
    std::vector<std::vector<TBondJoint>> joints(courses), fixed(courses);
    // a crossing narrower than a brick but too wide for one to lap both its
    // edges is spanned, in the courses over and under it, by one brick laid
    // first, centred; the rest of those courses is laid around it
    std::vector<std::vector<THole>> holes(courses, fill.Holes);
    std::vector<THole> spanning;
    auto inCourse = [&](const THole& h, int c)
    {
        const double y0 = fill.Bottom + c * fill.CourseHeight;
        return c >= 0 && c < courses && Crosses(h, y0, y0 + fill.CourseHeight);
    };
    for (int c = 0; c < courses; ++c)
    {
        const double y0 = fill.Bottom + c * fill.CourseHeight;
        fixed[c] = FixedJoints(fill, y0, y0 + fill.CourseHeight, lap);
        for (const THole& h : fill.Crossings)
        {
            double reach = 0;
            if (!SpannedByOneBrick(h, fill.Length, fill.Module, lap, reach) || inCourse(h, c) ||
                !(inCourse(h, c - 1) || inCourse(h, c + 1)))
                continue;
            const THole piece{h.X0 - reach, y0, h.X1 + reach, y0 + fill.CourseHeight};
            if (std::any_of(spanning.begin(), spanning.end(),
                            [&](const THole& p)
                            { return p.Y0 == piece.Y0 && std::abs(p.X0 - piece.X0) < 1e-9; }))
                continue;
            spanning.push_back(piece);
            holes[c].push_back(piece);
            fixed[c].push_back({piece.X0, lap});
            fixed[c].push_back({piece.X1, lap});
        }
        std::sort(fixed[c].begin(), fixed[c].end());
    }
    // a part's edges are joints of the bricks beside it, which the course
    // over it and the course under it lap; the pieces beside it keep to
    // the part as to a jamb
    const std::vector<std::vector<TBondJoint>> stops = fixed;
    for (int c = 0; c < courses; ++c)
    {
        const double y0 = fill.Bottom + c * fill.CourseHeight, y1 = y0 + fill.CourseHeight;
        for (const THole& h : fill.Parts)
            if (inCourse(h, c) && (std::abs(h.Y1 - y1) < 1e-6 || std::abs(h.Y0 - y0) < 1e-6))
                for (double x : {h.X0, h.X1})
                    if (x > 1e-6 && x < fill.Length - 1e-6)
                        fixed[c].push_back({x, lap});
        std::sort(fixed[c].begin(), fixed[c].end());
    }
    std::vector<std::pair<double, double>> slivers;
    if (fill.Start.Slanted)
        slivers.emplace_back(fill.Start.X1 - shortest, fill.Start.X1 + shortest);
    if (fill.End.Slanted)
        slivers.emplace_back(fill.End.X0 - shortest, fill.End.X0 + shortest);
    // a shared end takes the long piece in the courses whose own bond
    // (whole bricks from the wall's start) gives a long one there, so that
    // a stretch keeps its whole bricks where it can
    auto side = [&](int c, double x, bool left) -> TStretchSide
    {
        if (x < eps ? fill.Start.Slanted : x > fill.Length - eps ? fill.End.Slanted : false)
            return {TStretchEnd::Slanted, false};
        // the edge of a tooth the courses above and below span with one
        // brick asks no more than that brick's lap of the piece beside it
        for (const TBondJoint& f : stops[c])
            if (x > eps && x < fill.Length - eps && std::abs(f.X - x) < eps)
                return {f.Lap < lap - eps || !f.Through ? TStretchEnd::Slanted : TStretchEnd::Joint, false};
        // beside an opening (or a part) the course under its head takes the
        // long piece, the brick that carries a lintel laid whole; the
        // courses below it alternate
        const double y0 = fill.Bottom + c * fill.CourseHeight;
        for (const THole& h : fill.Holes)
            if ((left ? std::abs(h.X1 - x) : std::abs(h.X0 - x)) < eps && h.Y0 < y0 + eps &&
                h.Y1 > y0 + fill.CourseHeight - eps && h.Y1 - h.Y0 > fill.CourseHeight + eps)
            {
                const long under = std::lround((h.Y1 - fill.Bottom) / fill.CourseHeight) - 1;
                const bool part =
                    std::any_of(fill.Parts.begin(), fill.Parts.end(),
                                [&](const THole& p) { return p.X0 == h.X0 && p.X1 == h.X1 && p.Y0 == h.Y0; });
                return {TStretchEnd::Shared, (under - c) % 2 == 0, part};
            }
        // elsewhere the piece the courses without offset (the odd ones)
        // take there decides: long or short in those, the other in the
        // courses between them
        double piece = std::fmod(left ? fill.Origin - x : x - fill.Origin, fill.Module);
        if (piece < 0)
            piece += fill.Module;
        if (piece < eps)
            piece = fill.Module;
        const bool longWithoutOffset = piece > shortest + spread + lap / 2;
        return {TStretchEnd::Shared, c % 2 ? longWithoutOffset : !longWithoutOffset};
    };
    std::vector<std::pair<double, double>> slants;
    if (fill.Start.Slanted)
        slants.emplace_back(-1.0, fill.Start.X1);
    if (fill.End.Slanted)
        slants.emplace_back(fill.End.X0, fill.Length + 1.0);
    // what the pieces of course c's stretch [a, b] cost, laid against keep
    auto courseCosts = [&](int c, const std::vector<TBondJoint>& keep, double a, double b)
    {
        TCourseCosts costs(fill.Module, fill.Origin + (c % 2 ? 0.0 : fill.Module / 2), lap, keep, slivers,
                           side(c, a, true), side(c, b, false));
        costs.Slants = slants;
        return costs;
    };
    // course c's joints along the wall from its stretches as they lie
    auto rejoint = [&](int c)
    {
        std::vector<TBondJoint> at = fixed[c];
        for (const std::vector<double>& row : rows[c])
            for (size_t i = 1; i + 1 < row.size(); ++i)
                at.push_back({row[i], lap});
        std::sort(at.begin(), at.end());
        joints[c] = std::move(at);
    };
    // course c laid against keep; whether its row changed
    auto lay = [&](int c, const std::vector<TBondJoint>& keep)
    {
        const double y0 = fill.Bottom + c * fill.CourseHeight, y1 = y0 + fill.CourseHeight;
        std::vector<std::vector<double>> row;
        for (auto [a, b] : FreeStretches(fill.Length, y0, y1, holes[c]))
            row.push_back(StretchJoints(a, b, courseCosts(c, keep, a, b)));
        const bool changed = row != rows[c];
        rows[c] = std::move(row);
        rejoint(c);
        return changed;
    };
    auto merged = [&](int below, int above, bool aboveWhole)
    {
        std::vector<TBondJoint> keep;
        if (below >= 0 && below < courses)
            keep = joints[below];
        if (above >= 0 && above < courses)
            keep.insert(keep.end(), (aboveWhole ? joints : fixed)[above].begin(),
                        (aboveWhole ? joints : fixed)[above].end());
        std::sort(keep.begin(), keep.end());
        return keep;
    };
    // where the joints of courses c and c + 1 do not lap, but for the ends
    // both courses share (a square end of the wall, a jamb, a part's edge),
    // which are straight joints by their kind
    auto unlappedIn = [&](int c)
    {
        auto ends = [&](int k)
        {
            std::vector<double> e;
            for (const std::vector<double>& at : rows[k])
                e.push_back(at.front()), e.push_back(at.back());
            for (const TBondJoint& f : fixed[k])
                e.push_back(f.X);
            return e;
        };
        const std::vector<double> lower = ends(c), upper = ends(c + 1);
        auto isEnd = [](const std::vector<double>& e, double x)
        { return std::any_of(e.begin(), e.end(), [&](double y) { return std::abs(x - y) < 1e-9; }); };
        std::vector<double> at;
        for (const TBondJoint& a : joints[c])
            for (const TBondJoint& b : joints[c + 1])
                if (std::abs(a.X - b.X) < std::min(a.Lap, b.Lap) - 1e-4 &&
                    !(std::abs(a.X - b.X) < 1e-9 && isEnd(lower, a.X) && isEnd(upper, b.X)))
                    at.push_back(a.X);
        return at;
    };
    // the pairs of joints of consecutive courses that do not lap
    auto unlapped = [&]
    {
        int n = 0;
        for (int c = 0; c + 1 < courses; ++c)
            n += static_cast<int>(unlappedIn(c).size());
        return n;
    };
    // every course laid again against both its neighbours as they lie, in
    // sweeps up the wall (or, alternating, up and down from the side given)
    // until no course changes
    auto sweep = [&](bool up, bool alternate)
    {
        for (int pass = 0; pass < 12; ++pass)
        {
            bool changed = false;
            for (int k = 0; k < courses; ++k)
            {
                const int c = (!alternate || pass % 2 == 0) == up ? k : courses - 1 - k;
                changed = lay(c, merged(c - 1, c + 1, true)) || changed;
            }
            if (!changed)
                break;
        }
    };
    // laid from one side, then again in sweeps up and down until no course
    // changes; where joints still do not lap, laid once more from the other
    // side, and the better kept
    auto layFrom = [&](bool up)
    {
        for (int k = 0; k < courses; ++k)
        {
            const int c = up ? k : courses - 1 - k;
            lay(c, up ? merged(c - 1, c + 1, false) : merged(c + 1, c - 1, false));
        }
        sweep(up, true);
        return unlapped();
    };
    if (const int before = layFrom(true); before > 0)
    {
        auto keptRows = rows;
        auto keptJoints = joints;
        for (auto& r : rows)
            r.clear();
        if (layFrom(false) >= before)
        {
            rows = std::move(keptRows);
            joints = std::move(keptJoints);
        }
    }
    // what is left to mend: the joints of consecutive courses that do not
    // lap (but the ends both courses share) and the third cut piece of a
    // run (its course c told as -c - 1), each with its course and place
    const std::vector<TBondJoint> none;
    const TCourseCosts cutting = courseCosts(0, none, 0, fill.Length);
    auto whole = [&](double x0, double x1) { return !cutting.Cut(x0, x1); };
    auto faults = [&]
    {
        std::vector<std::pair<int, double>> found;
        for (int c = 0; c + 1 < courses; ++c)
            for (double x : unlappedIn(c))
                found.emplace_back(c, x);
        for (int c = 0; c < courses; ++c)
            for (const std::vector<double>& at : rows[c])
                for (size_t i = 1, run = 0; i < at.size(); ++i)
                    if ((run = whole(at[i - 1], at[i]) ? 0 : run + 1) >= kRuns)
                        found.emplace_back(-c - 1, at[i - 1]);
        return found;
    };
    // the window of course k around a fault at x: the stretch nearest the
    // fault among those [x0, x1] reaches, between its last joint before x0
    // and its first after x1; false where there is none
    struct TCourseWindow
    {
        TPairWindow Window;
        size_t Stretch = 0, Lo = 0, Hi = 0;
    };
    auto windowOf = [&](int k, double x, double x0, double x1, TCourseWindow& cw)
    {
        const std::vector<std::vector<double>>& row = rows[k];
        size_t s = row.size();
        double nearest = std::numeric_limits<double>::max();
        for (size_t t = 0; t < row.size(); ++t)
        {
            const double off = std::max({0.0, row[t].front() - x, x - row[t].back()});
            if (row[t].back() > x0 + 1e-6 && row[t].front() < x1 - 1e-6 && off < nearest)
                s = t, nearest = off;
        }
        if (s == row.size())
            return false;
        const std::vector<double>& at = row[s];
        size_t l = 0, h = at.size() - 1;
        while (l + 1 < at.size() && at[l + 1] <= x0 + 1e-6)
            ++l;
        while (h > 0 && at[h - 1] >= x1 - 1e-6)
            --h;
        if (h <= l)
            return false;
        TPairWindow& w = cw.Window;
        w = TPairWindow{};
        w.L = at[l], w.R = at[h];
        w.StartsStretch = l == 0, w.EndsStretch = h + 1 == at.size();
        for (size_t i = l; i > 0 && !whole(at[i - 1], at[i]); --i)
            ++w.RunIn;
        for (size_t i = h; i + 1 < at.size() && !whole(at[i], at[i + 1]); ++i)
            ++w.RunOut;
        cw.Stretch = s, cw.Lo = l, cw.Hi = h;
        return true;
    };
    // a course's joints within its window replaced by those laid anew
    auto splice = [&](int k, const TCourseWindow& cw, const std::vector<double>& inner)
    {
        std::vector<double>& at = rows[k][cw.Stretch];
        std::vector<double> relaid(at.begin(), at.begin() + static_cast<std::ptrdiff_t>(cw.Lo));
        relaid.insert(relaid.end(), inner.begin(), inner.end());
        relaid.insert(relaid.end(), at.begin() + static_cast<std::ptrdiff_t>(cw.Hi) + 1, at.end());
        at = std::move(relaid);
        rejoint(k);
    };
    auto outside = [&](int course, const TPairWindow* w)
    {
        std::vector<TBondJoint> out;
        for (const TBondJoint& j : joints[course])
            if (!w || j.X < w->L - 1e-6 || j.X > w->R + 1e-6)
                out.push_back(j);
        return out;
    };
    // the courses c and c + 1 laid again together between x0 and x1 around
    // a fault at x, each in its stretch nearest the fault, against the course
    // below them as it lies and the fixed joints of the course above; where
    // periodic, the pair is found for courses c and c + 1 alone (each
    // lapping the other as the courses below and above it do: the course
    // below is held only to its fixed joints) and laid in every course of
    // the same window every second course up and down
    auto relayPair = [&](int c, double x, double x0, double x1, bool periodic)
    {
        TCourseWindow cw[2];
        if (!windowOf(c, x, x0, x1, cw[0]) || !windowOf(c + 1, x, x0, x1, cw[1]))
            return;
        TPairWindow window[2] = {cw[0].Window, cw[1].Window};
        size_t stretch[2] = {cw[0].Stretch, cw[1].Stretch};
        std::vector<TBondJoint> keepA = outside(c + 1, &window[1]), keepB = outside(c, &window[0]);
        if (c > 0)
            keepA.insert(keepA.end(), (periodic ? fixed : joints)[c - 1].begin(),
                         (periodic ? fixed : joints)[c - 1].end());
        if (c + 2 < courses)
            keepB.insert(keepB.end(), fixed[c + 2].begin(), fixed[c + 2].end());
        std::sort(keepA.begin(), keepA.end());
        std::sort(keepB.begin(), keepB.end());
        auto costs = [&](int course, const std::vector<TBondJoint>& keep, size_t s)
        { return courseCosts(course, keep, rows[course][s].front(), rows[course][s].back()); };
        const auto [ja, jb] =
            PairJoints(window[0], costs(c, keepA, stretch[0]), window[1], costs(c + 1, keepB, stretch[1]));
        splice(c, cw[0], ja);
        splice(c + 1, cw[1], jb);
        for (int k = 0; periodic && k < courses; ++k)
        {
            TCourseWindow other;
            const TPairWindow& same = window[(k - c) % 2 ? 1 : 0];
            if (k == c || k == c + 1 || !windowOf(k, x, x0, x1, other))
                continue;
            const TPairWindow& w = other.Window;
            if (std::abs(w.L - same.L) < 1e-9 && std::abs(w.R - same.R) < 1e-9 &&
                w.StartsStretch == same.StartsStretch && w.EndsStretch == same.EndsStretch)
                splice(k, other, (k - c) % 2 ? jb : ja);
        }
    };
    // where laying course by course leaves faults, the courses around each
    // are laid again two at a time from the bottom up (pairing each course
    // with the one above it, or with the one below), and the better kept
    auto weigh = [&]
    {
        const std::vector<std::pair<int, double>> f = faults();
        const int runs =
            static_cast<int>(std::count_if(f.begin(), f.end(), [](const auto& x) { return x.first < 0; }));
        std::vector<std::pair<int, double>> at;
        for (const auto& [c, x] : f)
            at.emplace_back(c < 0 ? -c - 1 : c, x);
        // joints that do not lap weigh more than a long run
        return std::make_pair(1000 * (static_cast<int>(f.size()) - runs) + runs, at);
    };
    std::vector<double> tried;
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        const auto [count, found] = weigh();
        auto next = std::find_if(found.begin(), found.end(),
                                 [&](const std::pair<int, double>& f)
                                 {
                                     return std::none_of(
                                         tried.begin(), tried.end(),
                                         [&](double x) { return std::abs(x - f.second) < 2 * fill.Module; });
                                 });
        if (next == found.end())
            break;
        const double x = next->second;
        tried.push_back(x);
        const double x0 = x - 5 * fill.Module, x1 = x + 5 * fill.Module;
        // each course paired with the one above or the one below it, from
        // the bottom up; or the fault's course and its neighbour laid as the
        // pattern of every second course
        for (int way = 0; way < 4; ++way)
        {
            auto keptRows = rows;
            auto keptJoints = joints;
            if (way < 2)
                for (int c = way; c + 1 < courses; c += 2)
                    relayPair(c, x, x0, x1, false);
            else if (const int c = next->first - (way - 2); c >= 0 && c + 1 < courses)
                relayPair(c, x, x0, x1, true);
            sweep(true, false);
            if (weigh().first < count)
            {
                // mended: what is left may be mended around the same place
                tried.clear();
                break;
            }
            rows = std::move(keptRows);
            joints = std::move(keptJoints);
        }
    }
    std::vector<THole> pieces;
    for (int c = 0; c < courses; ++c)
    {
        const double y0 = fill.Bottom + c * fill.CourseHeight, y1 = y0 + fill.CourseHeight;
        const size_t first = pieces.size();
        for (const std::vector<double>& at : rows[c])
            for (size_t i = 0; i + 1 < at.size(); ++i)
                pieces.push_back({at[i], y0, at[i + 1], y1});
        for (const THole& p : spanning)
            if (std::abs(p.Y0 - y0) < 1e-9)
                pieces.push_back(p);
        std::sort(pieces.begin() + static_cast<std::ptrdiff_t>(first), pieces.end(),
                  [](const THole& p, const THole& q) { return p.X0 < q.X0; });
    }
    return pieces;
}

namespace
{
// Lays the bond's pieces as bricks; answers the bricks laid, in laying
// order. A piece cut on a
// slanted end is no brick of its length: each of its shapes (where it lies
// on the slant) is labelled apart, "G1", "G2", ... in laying order, so that
// a cut list grouping the wall's bricks by label counts every one.
std::vector<TsgmBrick*> LayBricks(TWall& wall, const TBrickFill& fill)
{
    constexpr double eps = 1e-6;
    auto tenths = [](double v) { return std::lround(v * 1e4); };
    std::map<std::array<long, 4>, int> shapes;
    std::vector<TsgmBrick*> laid;
    for (const THole& piece : BondPieces(fill))
    {
        TsgmBrick* brick = AddBrick(wall, fill, piece.X0, piece.Y0, piece.X1, piece.Y1);
        const bool start = fill.Start.Slanted && piece.X0 < fill.Start.X1 - eps;
        const bool end = fill.End.Slanted && piece.X1 > fill.End.X0 + eps;
        if (start || end)
        {
            const std::array<long, 4> shape{
                start ? tenths(piece.X0 - fill.Start.X0) : -1, start ? tenths(piece.X1 - fill.Start.X0) : -1,
                end ? tenths(fill.End.X1 - piece.X0) : -1, end ? tenths(fill.End.X1 - piece.X1) : -1};
            const int number = shapes.emplace(shape, static_cast<int>(shapes.size()) + 1).first->second;
            brick->Label = "G" + std::to_string(number);
        }
        laid.push_back(brick);
    }
    return laid;
}

// The stretch of the wall's band [-thickness, 0] that the polygon (in the
// wall's plane) covers along the wall; false when it covers none.
bool StretchInBand(const TgeoPolygon2D& local, double thickness, double& x0, double& x1)
{
    x0 = std::numeric_limits<double>::max();
    x1 = std::numeric_limits<double>::lowest();
    const int n = local.GetCount();
    for (int i = 0; i < n; ++i)
    {
        const TgeoPoint2D& p = local.Vertex(i);
        const TgeoPoint2D& q = local.Vertex((i + 1) % n);
        // the edge clipped to the band
        double t0 = 0, t1 = 1;
        const double dy = q.Y - p.Y;
        if (std::abs(dy) < 1e-12)
        {
            if (p.Y < -thickness - 1e-9 || p.Y > 1e-9)
                continue;
        }
        else
        {
            double ta = (-thickness - p.Y) / dy, tb = (0 - p.Y) / dy;
            if (ta > tb)
                std::swap(ta, tb);
            t0 = std::max(t0, ta);
            t1 = std::min(t1, tb);
            if (t0 > t1)
                continue;
        }
        for (double t : {t0, t1})
        {
            const double x = p.X + t * (q.X - p.X);
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
        }
    }
    return x1 > x0;
}

// Where the wall leaves its crossing with a wall toothed into it to that
// wall: for every interlock with another wall, the crossing's stretch along
// this wall (widened by the joint's gap) at the heights at which the other
// wall's courses take it, as the interlock's courses alternate. A reference
// shows a wall again elsewhere and takes no room of its own.
std::vector<THole> YieldedCrossings(TWall& wall)
{
    std::vector<THole> yielded;
    TgeoInterlockList2D* interlocks = wall.GetInterlocks();
    TgeoShell2D* shell = wall.GetShell();
    if (!interlocks || !shell)
        return yielded;
    const auto toLocal = shell->GetPlanToLocalTransform();
    const double length = shell->GetLength(), thickness = shell->GetThickness();
    for (int i = 0; i < interlocks->Count(); ++i)
    {
        TgeoInterlock2D& interlock = *interlocks->GetInterlock(i);
        if (!interlock.Active || !dynamic_cast<TWall*>(interlock.GetBearer(1)))
            continue;
        auto zone = interlock.GetZonePolygon(*shell, true);
        if (!zone)
            continue;
        zone->Transform(*toLocal);
        double x0 = 0, x1 = 0;
        if (!StretchInBand(*zone, thickness, x0, x1))
            continue;
        x0 = std::max(x0, 0.0);
        x1 = std::min(x1, length);
        if (x1 - x0 < 1e-6)
            continue;
        const auto heights = TmodInterlock::GetInterlockZones(interlock, false, 0.0001);
        for (int k = 0; k < heights->Count(); ++k)
            yielded.push_back({x0, heights->GetItem(k)->Min, x1, heights->GetItem(k)->Max});
    }
    return yielded;
}

// The wall's ends in its plane, from its outline as joined.
void SlantedEnds(TWall& wall, TSlantedEnd& start, TSlantedEnd& end)
{
    start = end = TSlantedEnd{};
    TgeoShell2D* shell = wall.GetShell();
    if (!shell)
        return;
    auto outline = shell->GetFaces().GetOutline().CreateCopy();
    outline->Transform(*shell->GetPlanToLocalTransform());
    const double t = shell->GetThickness();
    // where the outline meets the two faces, first and last along the wall
    double lo[2] = {0, 0}, hi[2] = {0, 0};
    for (int f = 0; f < 2; ++f)
    {
        const double y = f == 0 ? 0.0 : -t;
        double a = std::numeric_limits<double>::max(), b = std::numeric_limits<double>::lowest();
        for (int i = 0; i < outline->GetCount(); ++i)
        {
            const TgeoPoint2D& p = outline->Vertex(i);
            const TgeoPoint2D& q = outline->Vertex((i + 1) % outline->GetCount());
            if ((p.Y - y) * (q.Y - y) > 1e-12)
                continue;
            const double dy = q.Y - p.Y;
            // an edge along the face gives both its ends
            const bool along = std::abs(dy) < 1e-12;
            const double x = along ? p.X : p.X + (y - p.Y) / dy * (q.X - p.X);
            a = std::min({a, x, along ? q.X : x});
            b = std::max({b, x, along ? q.X : x});
        }
        if (a > b)
            return;
        lo[f] = a;
        hi[f] = b;
    }
    constexpr double eps = 1e-6;
    if (std::abs(lo[0] - lo[1]) > eps)
        start = TSlantedEnd{true, std::min(lo[0], lo[1]), std::max(lo[0], lo[1]), lo[0], 0.0, lo[1], -t};
    if (std::abs(hi[0] - hi[1]) > eps)
        end = TSlantedEnd{true, std::min(hi[0], hi[1]), std::max(hi[0], hi[1]), hi[0], 0.0, hi[1], -t};
}
} // namespace

// Where the wall's bond grid starts along it: where the brick lies that
// spans a wall toothed into it (one narrower than a brick), in the courses
// that run through, so that the courses keep their whole bricks up to it on
// either side and lap its edges; else where a toothed corner at its start
// ends, else at its start. Openings and parts are placed on this grid.
double BondOrigin(const std::vector<THole>& crossings, double length, double module)
{
    const double lap = BondLap(TSampleFacts::CourseHeight);
    for (const THole& h : crossings)
    {
        double reach = 0;
        if (h.Y1 <= TSampleFacts::LevellingHeight + 1e-6 || !SpannedByOneBrick(h, length, module, lap, reach))
            continue;
        const long tooth = std::lround((h.Y0 - TSampleFacts::LevellingHeight) / TSampleFacts::CourseHeight);
        // the courses that run through it take no offset when odd
        const double through = (tooth + 1) % 2 ? 0.0 : module / 2;
        const double origin = std::fmod(h.X0 - reach - through, module);
        return origin < 0 ? origin + module : origin;
    }
    // else where the corner a wall toothed into its start takes from it ends
    for (const THole& h : crossings)
        if (h.Y1 > TSampleFacts::LevellingHeight + 1e-6 && h.X0 < 1e-6 && h.X1 < length)
            return std::fmod(h.X1, module);
    return 0.0;
}

// The same for the wall as joined.
double BondOrigin(TWall& wall, double module)
{
    return BondOrigin(YieldedCrossings(wall), wall.GetShell()->GetLength(), module);
}

// The fill of a wall as joined: its length, its courses over the levelling
// course, its holes and the crossings it leaves to toothed walls, its ends.
TBrickFill FillOf(TWall& wall, double thickness, double height, double module,
                  const std::vector<THole>& holes)
{
    TBrickFill fill;
    fill.Length = wall.GetShell()->GetLength();
    fill.Bottom = TSampleFacts::LevellingHeight;
    fill.Courses = TSampleFacts::CoursesFor(height);
    fill.Module = module;
    fill.Thickness = thickness;
    fill.MaterialKey = BrickKey(thickness);
    fill.Holes = holes;
    fill.Crossings = YieldedCrossings(wall);
    for (int i = 0; i < wall.GetChildCount(); ++i)
        if (auto* segment = dynamic_cast<TsgmSegment*>(wall.GetChildren().GetItem(i)))
            if (auto* part = dynamic_cast<const TsgmPrefabPart*>(segment->GetRole()))
                for (const THole& h : holes)
                    if (std::abs(h.X0 - part->Left()) < 1e-6 && std::abs(h.X1 - part->Right()) < 1e-6 &&
                        std::abs(h.Y0 - part->Bottom()) < 1e-6 && std::abs(h.Y1 - part->Top()) < 1e-6)
                        fill.Parts.push_back(h);
    fill.Holes.insert(fill.Holes.end(), fill.Crossings.begin(), fill.Crossings.end());
    SlantedEnds(wall, fill.Start, fill.End);
    fill.Origin = BondOrigin(fill.Crossings, fill.Length, module);
    return fill;
}

// The layer segments and the brick fill of a wall: the levelling course on
// its joint (the mortar bed, where nothing is laid), the courses of bricks,
// the top band. Each laid course by course around the holes.
std::vector<TsgmBrick*> FillWall(TWall& wall, const TBrickFill& fill, double height)
{
    const double top = fill.Bottom + fill.Courses * fill.CourseHeight;
    AddBand(wall, fill, TSampleFacts::LevellingJoint, fill.Bottom, true);
    std::vector<TsgmBrick*> bricks = LayBricks(wall, fill);
    AddBand(wall, fill, top, height, false);
    return bricks;
}

double ModuleOf(double thickness)
{
    return thickness > 0.3 ? 0.25 : 0.5;
}

std::vector<TsgmBrick*> FillHouseWall(TWall& wall, double thickness, double height,
                                      const std::vector<THole>& holes)
{
    return FillWall(wall, FillOf(wall, thickness, height, ModuleOf(thickness), holes), height);
}

void MarkBearingBricks(const std::vector<TsgmBrick*>& bricks, const THole& opening)
{
    constexpr double tol = 1e-6;
    for (TsgmBrick* b : bricks)
    {
        if (std::abs(b->Top() - opening.Y1) > tol)
            continue;
        if (std::abs(b->Right() - opening.X0) > tol && std::abs(b->Left() - opening.X1) > tol)
            continue;
        auto load = std::make_unique<TsgmBrickLoadAttrib>();
        load->Bearing = true;
        load->Kind = TSampleFacts::BearingKind;
        load->SetOwner(b);
        b->Attributes().Add(std::move(load));
    }
}

} // namespace sy::smp

namespace sy
{

void FillSampleWall(TWall& wall, const std::vector<TSampleOpening>& openings, double height)
{
    const double thickness = wall.GetShell()->GetThickness();
    std::vector<smp::THole> holes;
    const double origin = smp::BondOrigin(wall, smp::ModuleOf(thickness));
    for (const TSampleOpening& o : openings)
        for (const smp::THole& h :
             smp::AddOpening(wall, smp::TOpeningPlan{0, o.X0 + origin, o.Width, o.Door, o.Label.c_str()},
                             thickness, false))
            holes.push_back(h);
    smp::FillHouseWall(wall, thickness, height, holes);
}

} // namespace sy
