// Guards against open corners, walls meeting air, stacked joints (over parts too), broken levelling, labels.
//
// Every sample read as a mason reads a plan: course by course, the masonry
// the walls plan (each wall's base area and the square where two walls
// meet; a wall reference is a wall, its wall's pieces at its place) is
// filled by exactly one piece or lies in an opening; a wall meets masonry,
// not an opening, and a wall that meets none stands clear of the others;
// in a running bond the head joints of consecutive courses lap; the
// levelling course runs unbroken under each wall and its pieces are sized
// to it; a cut list that groups a wall's bricks by their label counts every
// piece. Each check runs on the models as built and on the files as the
// program opens them.

#include "Samples/smpSamples.h"
#include "smpPlanGeometry.h"

#include "App/syApp.h"
#include "Geometry2D/geoIntervalls2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoSolids2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Material/matMaterials.h"
#include "Model/Segments/sgmBricks.h"
#include "Model/Segments/sgmOpenings.h"
#include "Model/Segments/sgmPrefabParts.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/Segments/sgmSolids.h"
#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Model/modWallLayers.h"
#include "Relations/WallReferences/relRefConnectors.h"
#include "Relations/WallReferences/relWallRefJoints.h"
#include "Relations/WallReferences/relWallReferences.h"
#include "Root/wModel.h"

#include <gtest/gtest.h>

#include "syMadeSamples.h"
#include "syTestPaths.h"
#include <cstdlib>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <unordered_map>
#include <vector>

namespace sy::test
{
namespace
{

using TPolygon = TConvex;

double Area(const TPolygon& p)
{
    return p.size() < 3 ? 0.0 : std::abs(SignedArea(p));
}

// Inside by the crossing rule; the sample points keep off the edges.
bool Inside(const TPolygon& p, TPoint q)
{
    bool in = false;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++)
        if ((p[i].Y > q.Y) != (p[j].Y > q.Y) &&
            q.X < (p[j].X - p[i].X) * (q.Y - p[i].Y) / (p[j].Y - p[i].Y) + p[i].X)
            in = !in;
    return in;
}

// The solids of a wall's segments: its pieces (rigid solids) or its
// openings.
template <class T> std::vector<T*> RolesOf(TWall& wall)
{
    std::vector<T*> roles;
    for (TsgmSegment* segment : ChildrenOf<TsgmSegment>(wall))
        if (auto* role = dynamic_cast<T*>(segment->GetRole()))
            roles.push_back(role);
    return roles;
}

// A wall in plan: its local frame (x along the base line, y across), its
// length and the band across that its outline takes. A reference shows its
// wall a second time: the wall's frame moved to the reference's place.
struct TWallFrame
{
    TWall* Wall;
    TrelWallReference* Reference = nullptr;
    std::string Name;
    std::unique_ptr<TgeoTransform2D> ToPlan;
    TPoint Origin, AlongDir, AcrossDir;
    double Length, Y0, Y1;
    // where the outline meets its two faces first and last along the wall:
    // an end is slanted (a mitre, a mid-axis joint) where the faces differ
    double StartLo = 0, StartHi = 0, EndLo = 0, EndHi = 0;

    TPoint Plan(double x, double y) const
    {
        return {Origin.X + x * AlongDir.X + y * AcrossDir.X, Origin.Y + x * AlongDir.Y + y * AcrossDir.Y};
    }
    TPoint Local(TPoint p) const
    {
        const double dx = p.X - Origin.X, dy = p.Y - Origin.Y;
        return {dx * AlongDir.X + dy * AlongDir.Y, dx * AcrossDir.X + dy * AcrossDir.Y};
    }
    TPolygon Rect(double x0, double x1) const
    {
        return {Plan(x0, Y0), Plan(x1, Y0), Plan(x1, Y1), Plan(x0, Y1)};
    }
    double Centre() const { return (Y0 + Y1) / 2; }
    // Whether the wall stands at that height over local x (its gable, say),
    // its elevation read once per centimetre.
    bool StandsAt(double x, double z) const
    {
        const size_t cm = static_cast<size_t>(std::clamp(x, 0.0, Length) * 100);
        if (Spans.empty())
            for (size_t i = 0; i <= static_cast<size_t>(Length * 100) + 1; ++i)
            {
                double lo = 0, hi = -1;
                if (!Wall->GetShell()->GetElevationSpanAt(std::min(i / 100.0 + 0.005, Length), lo, hi))
                    lo = 0, hi = -1;
                Spans.emplace_back(lo, hi);
            }
        const auto& [lo, hi] = Spans[std::min(cm, Spans.size() - 1)];
        return z > lo + 1e-3 && z < hi - 1e-3;
    }
    mutable std::vector<std::pair<double, double>> Spans;
};

TWallFrame MakeFrame(TWall& wall, TrelWallReference* reference = nullptr)
{
    std::unique_ptr<TgeoTransform2D> toPlan = wall.GetShell()->GetLocalToPlanTransform();
    TgeoShell2D* shell = wall.GetShell();
    if (reference)
    {
        toPlan = CreateProduct(*reference->GetWallToReferenceTransform(), *toPlan);
        shell = reference->GetShell();
    }
    const double length = wall.GetShell()->GetLength();
    TWallFrame f{&wall, reference, wall.Ident(), std::move(toPlan), {}, {}, {}, length, 0, 0, 0, 0, 0, 0, {}};
    double ox = 0, oy = 0, ax = 1, ay = 0, cx = 0, cy = 1;
    f.ToPlan->TransformPoint(ox, oy);
    f.ToPlan->TransformPoint(ax, ay);
    f.ToPlan->TransformPoint(cx, cy);
    f.Origin = {ox, oy};
    f.AlongDir = {ax - ox, ay - oy};
    f.AcrossDir = {cx - ox, cy - oy};
    double lo = 1e9, hi = -1e9;
    for (const TPoint& p : ToPlan(shell->GetFaces().GetOutline(), nullptr))
    {
        lo = std::min(lo, f.Local(p).Y);
        hi = std::max(hi, f.Local(p).Y);
    }
    f.Y0 = lo;
    f.Y1 = hi;
    const TPolygon outline = ToPlan(shell->GetFaces().GetOutline(), nullptr);
    double first[2] = {1e9, 1e9}, last[2] = {-1e9, -1e9};
    for (int side = 0; side < 2; ++side)
    {
        const double y = side ? hi - 1e-4 : lo + 1e-4;
        for (size_t k = 0, l = outline.size() - 1; k < outline.size(); l = k++)
        {
            const TPoint p = f.Local(outline[l]), q = f.Local(outline[k]);
            if ((p.Y > y) == (q.Y > y))
                continue;
            const double x = p.X + (y - p.Y) * (q.X - p.X) / (q.Y - p.Y);
            first[side] = std::min(first[side], x), last[side] = std::max(last[side], x);
        }
    }
    f.StartLo = std::min(first[0], first[1]), f.StartHi = std::max(first[0], first[1]);
    f.EndLo = std::min(last[0], last[1]), f.EndHi = std::max(last[0], last[1]);
    return f;
}

// The section through a solid at a height, in plan.
struct TSection
{
    const TsgmSolid* Solid;
    TWall* Wall;
    std::vector<TPolygon> Loops;
    double MinX = 1e9, MaxX = -1e9, MinY = 1e9, MaxY = -1e9;
    // the wall, or the reference, whose piece this is
    const TWallFrame* Frame = nullptr;

    bool Contains(TPoint p) const
    {
        if (p.X < MinX || p.X > MaxX || p.Y < MinY || p.Y > MaxY)
            return false;
        return std::any_of(Loops.begin(), Loops.end(), [&](const TPolygon& l) { return Inside(l, p); });
    }
};

// Every piece (or every opening) of a floor cut at one height, its walls'
// and its references', found by the cells of a coarse grid.
class TFloorSection
{
public:
    template <class T>
    static TFloorSection Of(std::initializer_list<const std::vector<TWallFrame>*> frameLists, double z)
    {
        TFloorSection s;
        for (const std::vector<TWallFrame>* frames : frameLists)
            s.AddFrom<T>(*frames, z);
        return s;
    }

    // The solids holding the point.
    std::vector<const TSection*> At(TPoint p) const
    {
        std::vector<const TSection*> r;
        auto cell = fCells.find(Key(Cell(p.X), Cell(p.Y)));
        if (cell == fCells.end())
            return r;
        for (size_t i : cell->second)
            if (fSections[i].Contains(p))
                r.push_back(&fSections[i]);
        return r;
    }

private:
    template <class T> void AddFrom(const std::vector<TWallFrame>& frames, double z)
    {
        for (const TWallFrame& f : frames)
            for (T* solid : RolesOf<T>(*f.Wall))
            {
                if (solid->Bottom() > z - 1e-6 || solid->Top() < z + 1e-6)
                    continue;
                TSection section{solid, f.Wall, {}};
                section.Frame = &f;
                std::unique_ptr<TgeoPolyLoops2D> loops = solid->GetFaces(false).GetPlanSectionAt(z);
                for (int i = 0; loops && i < loops->GetCount(); ++i)
                {
                    TPolygon loop = ToPlan(*loops->GetLoop(i), f.ToPlan.get());
                    for (const TPoint& p : loop)
                    {
                        section.MinX = std::min(section.MinX, p.X),
                        section.MaxX = std::max(section.MaxX, p.X);
                        section.MinY = std::min(section.MinY, p.Y),
                        section.MaxY = std::max(section.MaxY, p.Y);
                    }
                    section.Loops.push_back(std::move(loop));
                }
                if (!section.Loops.empty())
                    Add(std::move(section));
            }
    }

    static constexpr double kCell = 0.25;
    static long Cell(double v) { return static_cast<long>(std::floor(v / kCell)); }
    static long long Key(long x, long y) { return (static_cast<long long>(x) << 32) ^ (y & 0xffffffff); }
    void Add(TSection section)
    {
        const size_t index = fSections.size();
        for (long x = Cell(section.MinX); x <= Cell(section.MaxX); ++x)
            for (long y = Cell(section.MinY); y <= Cell(section.MaxY); ++y)
                fCells[Key(x, y)].push_back(index);
        fSections.push_back(std::move(section));
    }
    std::vector<TSection> fSections;
    std::unordered_map<long long, std::vector<size_t>> fCells;
};

// The courses of a wall (its layers but the levelling joint), bottom up.
std::vector<std::pair<double, double>> CoursesOf(TWall& wall)
{
    std::vector<std::pair<double, double>> r;
    auto intervals = wall.GetLayers().GetLayerIntervals(0);
    for (int i = 0; intervals && i < intervals->Count(); ++i)
        r.emplace_back(intervals->GetItem(i)->Min, intervals->GetItem(i)->Max);
    return r;
}

// A floor cut at the middle of each course its walls have, sections made
// once per height. References are walls in plan: their pieces (their
// wall's, at their place) are cut with the walls'.
class TFloorCuts
{
public:
    explicit TFloorCuts(TFloor& floor)
    {
        for (TWall* w : ChildrenOf<TWall>(floor))
            Frames.push_back(MakeFrame(*w));
        for (TrelWallReference* r : ChildrenOf<TrelWallReference>(floor))
            if (TWall* w = r->GetReferencedWall(); w && r->GetShell())
            {
                References.push_back(MakeFrame(*w, r));
                References.back().Name += " ref " + std::to_string(References.size());
            }
    }
    const TFloorSection& Pieces(double z) { return Cut<TsgmRigidSolid>(fPieces, z); }
    const TFloorSection& Openings(double z) { return Cut<TsgmOpening>(fOpenings, z); }
    const TWallFrame* FrameOf(const TWall* w) const
    {
        for (const TWallFrame& f : Frames)
            if (f.Wall == w)
                return &f;
        return nullptr;
    }
    std::vector<TWallFrame> Frames;
    std::vector<TWallFrame> References;

private:
    template <class T> const TFloorSection& Cut(std::map<long, TFloorSection>& cache, double z)
    {
        const long key = std::lround(z * 1e5);
        auto it = cache.find(key);
        if (it == cache.end())
            it = cache.emplace(key, TFloorSection::Of<T>({&Frames, &References}, z)).first;
        return it->second;
    }
    std::map<long, TFloorSection> fPieces, fOpenings;
};

std::string MmText(double v)
{
    return std::to_string(std::lround(v * 1000));
}

std::string PointText(TPoint p)
{
    std::ostringstream s;
    s.precision(4);
    s << std::fixed << "(" << p.X << ", " << p.Y << ")";
    return s.str();
}

// Faults collected under a heading each (a wall, a course), told with
// their count and the first few.
class TFindings
{
public:
    void Add(const std::string& heading, const std::string& example)
    {
        TEntry& e = fEntries[heading];
        if (e.Count++ < 3)
            e.Examples.push_back(example);
        else if (e.Count % 200 == 0 && e.Examples.size() < 5)
            e.Examples.push_back(example);
        ++fTotal;
    }
    int Total() const { return fTotal; }
    int Headings() const { return static_cast<int>(fEntries.size()); }
    std::string Summary(size_t lines = 40) const
    {
        std::ostringstream s;
        size_t n = 0;
        for (const auto& [heading, e] : fEntries)
        {
            if (n++ == lines)
            {
                s << "  ... and " << fEntries.size() - lines << " more\n";
                break;
            }
            s << "  " << heading << ": " << e.Count << (e.Count > 1 ? " faults" : " fault") << ", e.g.";
            for (const std::string& x : e.Examples)
                s << " " << x;
            s << "\n";
        }
        return s.str();
    }

private:
    struct TEntry
    {
        int Count = 0;
        std::vector<std::string> Examples;
    };
    std::map<std::string, TEntry> fEntries;
    int fTotal = 0;
};

// The masonry a floor plans: each wall's and each reference's base area,
// and the square where two of them that meet cross (their bands extended),
// with the walls standing there.
struct TRegion
{
    std::string Name;
    TPolygon Area;
    std::vector<const TWallFrame*> Walls;
    bool Meeting;
};

// The walls and the references of a floor.
std::vector<const TWallFrame*> AllFrames(const TFloorCuts& cuts)
{
    std::vector<const TWallFrame*> all;
    for (const std::vector<TWallFrame>* frames : {&cuts.Frames, &cuts.References})
        for (const TWallFrame& f : *frames)
            all.push_back(&f);
    return all;
}

std::vector<TRegion> RegionsOf(const TFloorCuts& cuts)
{
    std::vector<TRegion> regions;
    const std::vector<const TWallFrame*> all = AllFrames(cuts);
    for (const TWallFrame* f : all)
        regions.push_back({f->Name, f->Rect(0, f->Length), {f}, false});
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j)
        {
            const TWallFrame &a = *all[i], &b = *all[j];
            if (std::abs(a.AlongDir.X * b.AlongDir.Y - a.AlongDir.Y * b.AlongDir.X) < 1e-3)
                continue; // parallel: they meet end to end, in their base areas
            const TPolygon square = Clip(a.Rect(-1000, a.Length + 1000), b.Rect(-1000, b.Length + 1000));
            // both walls reach the square (a butting end touches it, but
            // for the joint between them)
            constexpr double reach = 0.01;
            if (Area(Clip(a.Rect(-reach, a.Length + reach), square)) < 1e-7 ||
                Area(Clip(b.Rect(-reach, b.Length + reach), square)) < 1e-7)
                continue;
            regions.push_back({a.Name + "/" + b.Name, square, {&a, &b}, true});
        }
    return regions;
}

// Sample points on a 1 cm grid set off the round figures edges lie on.
template <class F> void ForGridPoints(const TPolygon& area, F visit)
{
    constexpr double step = 0.01, ox = 0.3713, oy = 0.2917;
    double x0 = 1e9, x1 = -1e9, y0 = 1e9, y1 = -1e9;
    for (const TPoint& p : area)
        x0 = std::min(x0, p.X), x1 = std::max(x1, p.X), y0 = std::min(y0, p.Y), y1 = std::max(y1, p.Y);
    for (long i = static_cast<long>(std::floor(x0 / step)); (i + ox) * step < x1; ++i)
        for (long j = static_cast<long>(std::floor(y0 / step)); (j + oy) * step < y1; ++j)
        {
            const TPoint p{(i + ox) * step, (j + oy) * step};
            if (Inside(area, p))
                visit(p);
        }
}

// The least distance between two convex outlines, 0 where they overlap.
double Distance(const TPolygon& a, const TPolygon& b)
{
    if (OverlapArea(a, b) > 1e-9)
        return 0;
    auto toEdge = [](TPoint p, TPoint u, TPoint v)
    {
        const double dx = v.X - u.X, dy = v.Y - u.Y, len = dx * dx + dy * dy;
        const double t = len > 0 ? std::clamp(((p.X - u.X) * dx + (p.Y - u.Y) * dy) / len, 0.0, 1.0) : 0.0;
        return std::hypot(p.X - u.X - t * dx, p.Y - u.Y - t * dy);
    };
    double d = 1e9;
    for (const auto& [from, to] : {std::pair{&a, &b}, std::pair{&b, &a}})
        for (const TPoint& p : *from)
            for (size_t k = 0, l = to->size() - 1; k < to->size(); l = k++)
                d = std::min(d, toEdge(p, (*to)[l], (*to)[k]));
    return d;
}

// Whether the floor holds a joint between the two, one of them a reference:
// a reference joint with the wall or a connector with the other reference.
bool Joined(TFloor& floor, const TWallFrame& a, const TWallFrame& b)
{
    auto object = [](const TWallFrame& f) -> TwObject*
    { return f.Reference ? static_cast<TwObject*>(f.Reference) : f.Wall; };
    auto ties = [&](TrelRule& rule)
    {
        bool first = false, second = false;
        for (int i = 0; i < rule.Count(); ++i)
        {
            first = first || rule.AdjacentObject(i) == object(a);
            second = second || rule.AdjacentObject(i) == object(b);
        }
        return first && second;
    };
    for (TrelWallRefJoint* joint : ChildrenOf<TrelWallRefJoint>(floor))
        if (ties(*joint))
            return true;
    for (TrelRefConnector* connector : ChildrenOf<TrelRefConnector>(floor))
        if (ties(*connector))
            return true;
    return false;
}

// Two walls (a reference is one) either meet, in a joint, or stand clear:
// a gap narrower than a mason needs to lay and point the faces on either
// side (taken as 0,4 m) is neither. A reference that meets another wall is
// joined to it by the floor, so that the floor plan shows the joint and the
// wall knows where the reference butts. Answers the pairs looked at.
long ClearanceFaults(TFloor& floor, const TFloorCuts& cuts, TFindings& findings)
{
    constexpr double kJoint = 0.01, kClear = 0.4;
    const std::vector<const TWallFrame*> all = AllFrames(cuts);
    long looked = 0;
    for (size_t i = 0; i < all.size(); ++i)
        for (size_t j = i + 1; j < all.size(); ++j, ++looked)
        {
            const TWallFrame &a = *all[i], &b = *all[j];
            const double d = Distance(a.Rect(0, a.Length), b.Rect(0, b.Length));
            const std::string heading = floor.Ident() + " " + a.Name + "/" + b.Name;
            if (d >= kJoint && d < kClear - 1e-6)
                findings.Add(heading + " neither joined nor clear", MmText(d) + " mm apart");
            else if (d < kJoint && (a.Reference || b.Reference) && !Joined(floor, a, b))
                findings.Add(heading + " meet without a joint", MmText(d) + " mm apart");
        }
    return looked;
}

// Whether the point of a reference's base area is its wall's masonry: at
// the wall's own place, held by one of the wall's pieces or openings. The
// rest of the base area (the teeth of a wall the wall meets there) is not
// shown by the reference.
bool ShownByReference(const TWallFrame& shown, const TFloorCuts& cuts, const TFloorSection& pieces,
                      const TFloorSection& openings, TPoint p)
{
    const TWallFrame* original = cuts.FrameOf(shown.Wall);
    if (!original)
        return false;
    const TPoint local = shown.Local(p);
    const TPoint there = original->Plan(local.X, local.Y);
    auto own = [&](const TFloorSection& section)
    {
        const std::vector<const TSection*> held = section.At(there);
        return std::any_of(held.begin(), held.end(), [&](const TSection* s) { return s->Frame == original; });
    };
    return own(pieces) || own(openings);
}

// In every course, each sample point of the planned masonry is held by
// exactly one piece or lies in an opening; where two walls meet, in no
// opening. A reference's masonry is its wall's pieces at its place.
// Answers the points looked at.
long FillFaults(TFloor& floor, TFloorCuts& cuts, TFindings& findings)
{
    long looked = 0;
    for (const TRegion& region : RegionsOf(cuts))
    {
        const std::vector<std::pair<double, double>> courses = CoursesOf(*region.Walls[0]->Wall);
        for (size_t c = 0; c < courses.size(); ++c)
        {
            const double z = (courses[c].first + courses[c].second) / 2;
            const TFloorSection& pieces = cuts.Pieces(z);
            const TFloorSection& openings = cuts.Openings(z);
            const std::string heading = floor.Ident() + " " + region.Name;
            const std::string course = "course " + std::to_string(c) + " ";
            ForGridPoints(
                region.Area,
                [&](TPoint p)
                {
                    for (const TWallFrame* w : region.Walls)
                        if (!w->StandsAt(w->Local(p).X, z))
                            return;
                    if (!region.Meeting && region.Walls[0]->Reference &&
                        !ShownByReference(*region.Walls[0], cuts, pieces, openings, p))
                        return;
                    ++looked;
                    const std::vector<const TSection*> held = pieces.At(p);
                    if (held.size() == 1)
                        return;
                    const bool open = !openings.At(p).empty();
                    // the joints between walls are mortar, a few millimetres
                    constexpr double joint = 0.005;
                    if (held.empty() && !open &&
                        (!pieces.At({p.X - joint, p.Y}).empty() || !pieces.At({p.X + joint, p.Y}).empty() ||
                         !pieces.At({p.X, p.Y - joint}).empty() || !pieces.At({p.X, p.Y + joint}).empty()))
                        return;
                    if (held.size() > 1)
                        findings.Add(heading + " overlap", course + PointText(p));
                    else if (!open)
                        findings.Add(heading + " empty", course + PointText(p));
                    else if (region.Meeting)
                        findings.Add(heading + " meets an opening", course + PointText(p));
                });
        }
    }
    return looked;
}

// The head joints of a wall's course along its centre line: the ends of its
// pieces where masonry (its own or a crossing wall's) goes on beyond, each
// marked where the wall's course ends there (a joint with the wall it
// meets). The edge of a part standing in the wall (a precast part, a
// bricked area) is a joint of the bricks beside it, which the course over
// or under the part laps.
struct THeadJoint
{
    double X;
    bool End;
    // the width of another wall's piece beside the joint (a tooth), or 0
    double Tooth = 0;
    // the edge of a part higher than the course
    bool Part = false;
};

bool IsPart(const TsgmSolid* solid)
{
    return dynamic_cast<const TsgmPrefabPart*>(solid) != nullptr;
}

std::vector<THeadJoint> HeadJoints(const TWallFrame& f, TFloorCuts& cuts, std::pair<double, double> course)
{
    const double z = (course.first + course.second) / 2;
    const TFloorSection& pieces = cuts.Pieces(z);
    std::vector<std::pair<double, double>> spans;
    const double yc = f.Centre();
    for (TsgmRigidSolid* solid : RolesOf<TsgmRigidSolid>(*f.Wall))
    {
        if (solid->Bottom() > z - 1e-6 || solid->Top() < z + 1e-6)
            continue;
        std::unique_ptr<TgeoPolyLoops2D> loops = solid->GetFaces(false).GetPlanSectionAt(z);
        for (int i = 0; loops && i < loops->GetCount(); ++i)
        {
            const TPolygon loop = ToPlan(*loops->GetLoop(i), nullptr);
            double x0 = 1e9, x1 = -1e9;
            for (size_t k = 0, l = loop.size() - 1; k < loop.size(); l = k++)
            {
                const TPoint p = loop[l], q = loop[k];
                if ((p.Y > yc) == (q.Y > yc))
                    continue;
                const double x = p.X + (yc - p.Y) * (q.X - p.X) / (q.Y - p.Y);
                x0 = std::min(x0, x), x1 = std::max(x1, x);
            }
            if (x0 < x1)
                spans.emplace_back(x0, x1);
        }
    }
    std::vector<double> ends;
    for (const auto& [x0, x1] : spans)
        ends.push_back(x0), ends.push_back(x1);
    std::sort(ends.begin(), ends.end());
    // a joint between walls is a few millimetres wide
    constexpr double beside = 0.006;
    auto inCourse = [&](TPoint p)
    {
        const std::vector<const TSection*> held = pieces.At(p);
        return !held.empty() && std::all_of(held.begin(), held.end(),
                                            [&](const TSection* s)
                                            {
                                                return IsPart(s->Solid) ||
                                                       (s->Solid->Bottom() > course.first - 1e-4 &&
                                                        s->Solid->Top() < course.second + 1e-4);
                                            });
    };
    std::vector<THeadJoint> joints;
    for (double x : ends)
    {
        if (!joints.empty() && x - joints.back().X < beside)
            continue;
        if (!inCourse(f.Plan(x - beside, yc)) || !inCourse(f.Plan(x + beside, yc)))
            continue;
        const bool before =
            std::any_of(spans.begin(), spans.end(), [&](auto s) { return s.first < x - beside; });
        const bool after =
            std::any_of(spans.begin(), spans.end(), [&](auto s) { return s.second > x + beside; });
        auto partAt = [&](TPoint p)
        {
            const std::vector<const TSection*> held = pieces.At(p);
            return std::any_of(held.begin(), held.end(),
                               [&](const TSection* s)
                               {
                                   return IsPart(s->Solid) && (s->Solid->Bottom() < course.first - 1e-4 ||
                                                               s->Solid->Top() > course.second + 1e-4);
                               });
        };
        joints.push_back(
            {x, !before || !after, 0, partAt(f.Plan(x - beside, yc)) || partAt(f.Plan(x + beside, yc))});
    }
    // a stretch between two joints held by another wall's piece is its tooth
    for (size_t k = 0; k + 1 < joints.size(); ++k)
    {
        const double mid = (joints[k].X + joints[k + 1].X) / 2;
        const std::vector<const TSection*> held = pieces.At(f.Plan(mid, yc));
        if (!held.empty() && std::none_of(held.begin(), held.end(), [&](const TSection* s) { return s->Wall == f.Wall; }))
            joints[k].Tooth = joints[k + 1].Tooth = joints[k + 1].X - joints[k].X;
    }
    return joints;
}

// In consecutive courses of bricks of each wall, no two head joints closer
// than the lap a running bond keeps: 0.4 of the course height, 45 mm at the
// least (where a toothed wall leaves a course to the other, the tooth laps
// too, as far as a brick can: a tooth narrower than a brick but too wide
// for it to lap both its edges by the lap is spanned by one brick, centred,
// which laps each edge by half of what it is longer). A slanted end (a mitre) is the joint of two walls, straight through
// every course by its kind; the pieces beside it are cut on the slant from
// whole bricks, so on the axis their joints stand as close to it as the
// slant takes: those are held to the joints of the courses, not to the
// slant. Answers the pairs of courses looked at.
int BondFaults(TFloor& floor, TFloorCuts& cuts, TFindings& findings)
{
    int looked = 0;
    for (const TWallFrame& f : cuts.Frames)
    {
        TWallLayerList& layers = f.Wall->GetLayers();
        std::vector<std::pair<double, double>> courses;
        for (int i = 0; i < layers.Count(); ++i)
            if (!layers.GetItem(i)->Gap && layers.GetItem(i)->Kind == 1)
                courses.emplace_back(layers.GetItem(i)->GetPosition(), layers.GetItem(i)->GetTop());
        // the longest piece of the wall's courses: a whole brick
        double brick = 0;
        for (TsgmBrick* b : RolesOf<TsgmBrick>(*f.Wall))
            brick = std::max(brick, b->Right() - b->Left());
        for (size_t c = 0; c + 1 < courses.size(); ++c)
        {
            const double height =
                std::min(courses[c].second - courses[c].first, courses[c + 1].second - courses[c + 1].first);
            const double lap = std::max(0.4 * height, 0.045);
            const std::vector<THeadJoint> below = HeadJoints(f, cuts, courses[c]);
            const std::vector<THeadJoint> above = HeadJoints(f, cuts, courses[c + 1]);
            ++looked;
            // what a joint beside a tooth asks of the joints of the course
            // over or under it; none may stand on a tooth a brick spans
            auto required = [&](const THeadJoint& j)
            {
                return j.Tooth > 0 && j.Tooth < brick && j.Tooth + 2 * lap > brick ? (brick - j.Tooth) / 2 : lap;
            };
            for (const auto* pair : {&below, &above})
                for (size_t k = 0; k + 1 < pair->size(); ++k)
                    if ((*pair)[k].Tooth > 0 && (*pair)[k].Tooth < brick && (*pair)[k + 1].Tooth > 0)
                        for (const THeadJoint& o : pair == &below ? above : below)
                            if (o.X > (*pair)[k].X + 1e-4 && o.X < (*pair)[k + 1].X - 1e-4)
                                findings.Add(floor.Ident() + " " + f.Wall->Ident() + " joint over a tooth",
                                             "course " + std::to_string(c) + " at " + MmText(o.X));
            // where both courses end on the wall they meet, the joint is the
            // joint of the two walls (butted or mitred), straight by its kind
            auto slanted = [&](const THeadJoint& j)
            {
                return j.End && ((f.StartHi - f.StartLo > 1e-3 && j.X < f.StartHi + 1e-3) ||
                                 (f.EndHi - f.EndLo > 1e-3 && j.X > f.EndLo - 1e-3));
            };
            // a wall that runs through a crossing in both courses is butted
            // on either side, in a straight joint by its kind
            auto crossedThrough = [](const THeadJoint& a, const THeadJoint& b)
            { return a.Tooth > 0 && b.Tooth > 0 && std::abs(a.X - b.X) < 1e-3; };
            // a part standing beside both courses is their joint straight
            // through
            auto besidePart = [](const THeadJoint& a, const THeadJoint& b)
            { return a.Part && b.Part && std::abs(a.X - b.X) < 1e-3; };
            for (const THeadJoint& a : below)
                for (const THeadJoint& b : above)
                    if (std::abs(a.X - b.X) < std::min(required(a), required(b)) - 1e-3 &&
                        !(a.End && b.End) && !slanted(a) && !slanted(b) && !crossedThrough(a, b) &&
                        !besidePart(a, b))
                        findings.Add(floor.Ident() + " " + f.Wall->Ident() + " (lap " + MmText(lap) + " mm)",
                                     "course " + std::to_string(c) + " at " + MmText(a.X) + "/" +
                                         MmText(b.X));
        }
    }
    return looked;
}

// In every course of each wall, no more than two cut pieces in a row
// between the ends of a stretch of its bricks (a corner, a tee, a jamb, a
// part, a lintel) and its first whole brick, nor between two whole bricks,
// wherever the stretch is long enough to hold a whole brick and a lap
// either side of it: a mason closes an end with one or two cut pieces and
// lays whole bricks from there. A piece cut on a slant is a cut piece.
// Answers the stretches looked at.
int RunFaults(TFloor& floor, TFloorCuts&, TFindings& findings)
{
    int looked = 0;
    for (TWall* wall : ChildrenOf<TWall>(floor))
    {
        const std::vector<TsgmBrick*> bricks = RolesOf<TsgmBrick>(*wall);
        double brick = 0;
        for (TsgmBrick* b : bricks)
            brick = std::max(brick, b->Right() - b->Left());
        std::map<long, std::vector<std::pair<double, const TsgmBrick*>>> courses;
        for (TsgmBrick* b : bricks)
            courses[std::lround(b->Bottom() * 1e4)].emplace_back(b->Left(), b);
        for (auto& [bottom, row] : courses)
        {
            std::sort(row.begin(), row.end(), [](const auto& p, const auto& q) { return p.first < q.first; });
            const double height = row.front().second->Top() - row.front().second->Bottom();
            const double lap = std::max(0.4 * height, 0.045);
            auto cut = [&](const TsgmBrick* b)
            {
                const double length = b->Right() - b->Left();
                return std::abs(length - brick) > 5e-4 ||
                       Area(ToPlan(b->GetFaces(false).GetPlanPolygon(), nullptr)) <
                           length * b->GetThickness() - 1e-6;
            };
            for (size_t first = 0, last = 0; first < row.size(); first = last)
            {
                // a stretch: pieces laid end to end, a mortar joint apart
                last = first + 1;
                while (last < row.size() && row[last].second->Left() - row[last - 1].second->Right() < 0.006)
                    ++last;
                if (row[last - 1].second->Right() - row[first].second->Left() < brick + 2 * lap - 1e-6)
                    continue;
                ++looked;
                for (size_t i = first, run = 0; i < last; ++i)
                    if ((run = cut(row[i].second) ? run + 1 : 0) == 3)
                        findings.Add(floor.Ident() + " " + wall->Ident() + " cut pieces in a row",
                                     "course at " + MmText(bottom / 1e4) + " from " +
                                         MmText(row[i - 2].second->Left()));
            }
        }
    }
    return looked;
}

// The levelling course of each wall: laid from its first piece to its last
// without a crossing cut out of it (a wall breaks it only where it crosses
// a wall that goes on to either side, which one of the two must), each
// piece of the material's height and width. Answers the walls looked at.
int LevellingFaults(TFloor& floor, TFloorCuts& cuts, TFindings& findings)
{
    int looked = 0;
    for (const TWallFrame& f : cuts.Frames)
    {
        TWallLayerList& layers = f.Wall->GetLayers();
        const TWallLayer* levelling = nullptr;
        for (int i = 0; i < layers.Count() && !levelling; ++i)
            if (!layers.GetItem(i)->Gap)
                levelling = layers.GetItem(i);
        if (!levelling)
        {
            findings.Add(floor.Ident() + " " + f.Wall->Ident(), "no levelling course");
            continue;
        }
        ++looked;
        const double y0 = levelling->GetPosition(), y1 = levelling->GetTop(), z = (y0 + y1) / 2;
        const std::string heading = floor.Ident() + " " + f.Wall->Ident();
        std::vector<std::pair<double, double>> spans;
        for (TsgmRigidSolid* solid : RolesOf<TsgmRigidSolid>(*f.Wall))
        {
            if (solid->Bottom() > z - 1e-6 || solid->Top() < z + 1e-6)
                continue;
            if (std::abs(solid->Bottom() - y0) > 1e-4 || std::abs(solid->Top() - y1) > 1e-4)
            {
                // a door stands on the course; anything else lies in it
                findings.Add(heading + " levelling piece",
                             std::string(solid->ClassName()) + " at " + MmText(solid->Left()) + " spans " +
                                 MmText(solid->Bottom()) + ".." + MmText(solid->Top()));
                continue;
            }
            spans.emplace_back(solid->Left(), solid->Right());
            // a model without material data knows no sizes to check
            const TMaterial* material = solid->GetMaterialDatabase() ? solid->GetMaterial() : nullptr;
            if (!material && solid->GetMaterialDatabase())
            {
                findings.Add(heading + " levelling material", "none at " + MmText(solid->Left()));
                continue;
            }
            if (material && (std::abs(material->GetHeight() - (y1 - y0)) > 5e-4 ||
                             std::abs(material->GetThickness() - solid->GetThickness()) > 5e-4))
                findings.Add(heading + " levelling material",
                             material->GetName() + " " + MmText(material->GetThickness()) + "x" +
                                 MmText(material->GetHeight()) + " mm for a piece " +
                                 MmText(solid->GetThickness()) + " wide, " + MmText(y1 - y0) + " high");
        }
        if (spans.empty())
        {
            findings.Add(heading + " levelling course", "no pieces");
            continue;
        }
        std::sort(spans.begin(), spans.end());
        double reach = spans.front().second;
        for (const auto& [x0, x1] : spans)
        {
            if (x0 > reach + 1e-3)
            {
                // a gap: fair only under a wall that goes on to either side
                const TPoint mid = f.Plan((reach + x0) / 2, f.Centre());
                bool crossing = false;
                for (const TSection* s : cuts.Pieces(z).At(mid))
                {
                    const TWallFrame* other = cuts.FrameOf(s->Wall);
                    if (!other || other == &f)
                        continue;
                    double u0 = 1e9, u1 = -1e9;
                    for (const TPoint& p :
                         Clip(f.Rect(-1000, f.Length + 1000), other->Rect(0, other->Length)))
                        u0 = std::min(u0, other->Local(p).X), u1 = std::max(u1, other->Local(p).X);
                    crossing = crossing || (u0 > 0.01 && u1 < other->Length - 0.01);
                }
                if (!crossing)
                    findings.Add(heading + " levelling course broken", MmText(reach) + ".." + MmText(x0));
            }
            reach = std::max(reach, x1);
        }
    }
    return looked;
}

// A wall's bricks by label: every brick of a label of one size and one
// cut. Answers the bricks looked at.
int LabelFaults(TFloor& floor, TFloorCuts&, TFindings& findings)
{
    int looked = 0;
    for (TWall* wall : ChildrenOf<TWall>(floor))
    {
        struct TShape
        {
            double Length, Height, Thickness, Plan, Face;
            int Cut;
            bool Same(const TShape& o) const
            {
                return std::abs(Length - o.Length) < 5e-4 && std::abs(Height - o.Height) < 5e-4 &&
                       std::abs(Thickness - o.Thickness) < 5e-4 && std::abs(Plan - o.Plan) < 1e-5 &&
                       std::abs(Face - o.Face) < 1e-5 && Cut == o.Cut;
            }
            std::string Text() const
            {
                return MmText(Length) + "x" + MmText(Thickness) + "x" + MmText(Height) + " cut " +
                       std::to_string(Cut) + " plan " + std::to_string(std::lround(Plan * 1e6)) + " mm2";
            }
        };
        std::map<std::string, std::vector<TShape>> byLabel;
        for (TsgmBrick* brick : RolesOf<TsgmBrick>(*wall))
        {
            ++looked;
            const TShape shape{brick->Right() - brick->Left(),
                               brick->Top() - brick->Bottom(),
                               brick->GetThickness(),
                               Area(ToPlan(brick->GetFaces(false).GetPlanPolygon(), nullptr)),
                               Area(ToPlan(brick->GetFaces(false).GetOutline(), nullptr)),
                               brick->GetCutFlags()};
            std::vector<TShape>& shapes = byLabel[brick->Label];
            if (std::none_of(shapes.begin(), shapes.end(), [&](const TShape& s) { return s.Same(shape); }))
                shapes.push_back(shape);
        }
        for (const auto& [label, shapes] : byLabel)
            for (size_t i = 1; i < shapes.size(); ++i)
                findings.Add(floor.Ident() + " " + wall->Ident() + " label \"" + label + "\"",
                             shapes[0].Text() + " and " + shapes[i].Text());
    }
    return looked;
}

struct TMasonryCase
{
    const char* Name;
    const char* Arguments; // of sy-makesample
    TSampleOptions Options;
};

TSampleOptions SampleOf(TSampleKind kind, int walls = 0, int bricks = 0)
{
    TSampleOptions o;
    o.Kind = kind;
    o.Walls = walls;
    o.BricksPerWall = bricks;
    return o;
}

const TMasonryCase kMasonryCases[] = {
    {"house", "house", SampleOf(TSampleKind::House)},
    {"toothed", "toothed", SampleOf(TSampleKind::Toothed)},
    {"scaled", "scaled --walls 4 --bricks-per-wall 60", SampleOf(TSampleKind::Scaled, 4, 60)},
    // walls long enough for the window in either thickness
    {"scaled-windows", "scaled --walls 4 --bricks-per-wall 200", SampleOf(TSampleKind::Scaled, 4, 200)},
};

// A check over a floor: its faults, answering what it looked at.
struct TCheckCase
{
    const char* Name;
    long (*Check)(TFloor&, TFloorCuts&, TFindings&);
};

const TCheckCase kChecks[] = {
    {"fill", [](TFloor& f, TFloorCuts& c, TFindings& x) { return FillFaults(f, c, x); }},
    {"clearance", [](TFloor& f, TFloorCuts& c, TFindings& x) { return ClearanceFaults(f, c, x); }},
    {"bond", [](TFloor& f, TFloorCuts& c, TFindings& x) { return static_cast<long>(BondFaults(f, c, x)); }},
    {"levelling",
     [](TFloor& f, TFloorCuts& c, TFindings& x) { return static_cast<long>(LevellingFaults(f, c, x)); }},
    {"cut runs", [](TFloor& f, TFloorCuts& c, TFindings& x) { return static_cast<long>(RunFaults(f, c, x)); }},
    {"labels",
     [](TFloor& f, TFloorCuts& c, TFindings& x) { return static_cast<long>(LabelFaults(f, c, x)); }},
};

void ExpectMasonry(TModel& model, const std::string& sample)
{
    const std::vector<TFloor*> floors = FloorsOf(model);
    ASSERT_FALSE(floors.empty());
    std::vector<std::unique_ptr<TFloorCuts>> cuts;
    for (TFloor* floor : floors)
        cuts.push_back(std::make_unique<TFloorCuts>(*floor));
    for (const TCheckCase& check : kChecks)
    {
        TFindings findings;
        long looked = 0;
        for (size_t f = 0; f < floors.size(); ++f)
            looked += check.Check(*floors[f], *cuts[f], findings);
        EXPECT_GT(looked, 0) << sample << " " << check.Name << ": nothing looked at";
        EXPECT_EQ(findings.Total(), 0) << sample << " " << check.Name << ": " << findings.Total()
                                       << " faults under " << findings.Headings() << " headings\n"
                                       << findings.Summary();
    }
}

// The samples as built: each floor filled course by course, in bond, on a
// levelling course laid whole, its bricks labelled apart.
TEST(SampleMasonry, BuiltSamplesAreMasonryAMasonCanBuild)
{
    for (const TMasonryCase& c : kMasonryCases)
    {
        SCOPED_TRACE(c.Name);
        std::unique_ptr<TModel> model = BuildSampleModel(c.Options);
        ASSERT_TRUE(model);
        ExpectMasonry(*model, c.Name);
    }
}

// The files as the program opens them, the joints made again from the
// walls: the viewer house too, and the plain house whose bricks must keep
// their cuts apart without the viewer's data.
TEST(SampleMasonry, OpenedSampleFilesAreMasonryAMasonCanBuild)
{
    struct TFileCase
    {
        const char* Name;
        std::string Arguments, Extension;
    };
    std::vector<TFileCase> files;
    for (const TMasonryCase& c : kMasonryCases)
        files.push_back({c.Name, c.Arguments, ".SYM"});
    files.push_back({"house viewer", "house --viewer", ".SYV"});
    for (const TFileCase& c : files)
    {
        SCOPED_TRACE(c.Name);
        const TMadeSample& made = MadeSample(c.Arguments, c.Extension);
        ASSERT_EQ(made.Code, 0) << made.Output;
        const std::string& file = made.File;
        TModel* model = nullptr;
        TDocument* document = TSYApp::Instance().OpenFile(file, model);
        ASSERT_NE(document, nullptr);
        ASSERT_NE(model, nullptr);
        ExpectMasonry(*model, c.Name);
        TSYApp::Instance().RemoveDocument(document);
    }
}

} // namespace
} // namespace sy::test
