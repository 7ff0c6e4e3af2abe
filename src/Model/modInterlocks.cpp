/*
 * Finds the height ranges in which the courses of two crossing walls interlock. TmodInterlock
 * resolves the two bearers, cuts each wall's courses to the height zone of the crossing, links
 * courses that meet and marks those of side 0 as running or yielding. GetInterlockZones builds
 * such a model for one query, collects the free pieces of one side and inverts them within its
 * zone. Partner links are plain pointers into the layers the model owns, so they hold no longer
 * than those layers.
 */
#include "Model/modInterlocks.h"

#include "Geometry2D/geoInterlocks2D.h"
#include "Geometry2D/geoIntervalls2D.h"
#include "Geometry2D/geoLevels.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Geometry2D/geoTransform2D.h"
#include "Model/modShells2D.h"
#include "Model/modWall.h"
#include "Model/modWallLayers.h"

#include <algorithm>

namespace sy
{

namespace
{
// Used when intervals are gathered into a list; the overlap and subtraction steps take the
// caller's tolerance instead.
constexpr double kAddTol = 1e-6;
} // namespace

// --- interlocked layers --------------------------------------------------------------

TmodInterlockedLayer::TmodInterlockedLayer(const TgeoIntervall2D& interval) : fInterval(interval.Clone()) {}

TmodInterlockedLayer::~TmodInterlockedLayer() = default;

// Records the link in one direction only; Link calls it from both sides. A layer that neither
// overlaps this one nor matches it within the tolerance is ignored.
void TmodInterlockedLayer::AddPartner(TmodInterlockedLayer* layer, double tol)
{
    if (!layer)
        return;
    const TgeoIntervall2D& other = *layer->fInterval;
    if (!other.Overlaps(*fInterval, tol) && !other.IsSameInterval(*fInterval, tol))
        return;
    fPartners.push_back(layer);
    // Insertion step that keeps partners ordered by lower bound: after 0.0 and 0.5, a partner at
    // 0.25 moves one place forward. The strict comparison leaves equal bounds in the order they
    // were added.
    for (size_t i = fPartners.size() - 1; i > 0 && other.Min < fPartners[i - 1]->fInterval->Min; --i)
        std::swap(fPartners[i], fPartners[i - 1]);
}

// A layer in state 0 gets the intervals of all its partners, a layer in another state just those
// of partners in state 1.
std::unique_ptr<TgeoIntervallList2D> TmodInterlockedLayer::PartnerIntervals() const
{
    auto list = std::make_unique<TgeoIntervallList2D>();
    for (const TmodInterlockedLayer* partner : fPartners)
        if (State == 0 || partner->State == 1)
            list->AddInterval(*partner->fInterval, kAddTol);
    return list;
}

// Starts with the whole interval and lets each cutter work on what the previous ones left. 0 to 1
// cut by 0.25 to 0.5 leaves 0 to 0.25 and 0.5 to 1; a second cutter 0.75 to 1 then shortens the
// last piece to 0.5 to 0.75.
void TmodInterlockedLayer::SubtractPartners(const TgeoIntervallList2D& cutters, TgeoIntervallList2D& out,
                                            double tol) const
{
    TgeoIntervallList2D pieces;
    pieces.AddInterval(*fInterval, kAddTol);
    for (int k = 0; k < cutters.Count() && !pieces.IsEmpty(); ++k)
    {
        // The remainders go to a fresh list because the current pieces are still being walked, and
        // one piece can leave two.
        TgeoIntervallList2D next;
        for (int p = 0; p < pieces.Count(); ++p)
            pieces.GetItem(p)->SubtractInto(next, cutters.GetItem(k)->Min, cutters.GetItem(k)->Max, tol);
        pieces.Assign(next);
    }
    for (int p = 0; p < pieces.Count(); ++p)
        out.AddInterval(*pieces.GetItem(p), kAddTol);
}

// A layer without partners, or in state 1, is free over its full height; otherwise the selected
// partner intervals are taken out.
void TmodInterlockedLayer::CollectFree(TgeoIntervallList2D& out, double tol) const
{
    if (HasNoPartners() || State == 1)
    {
        out.AddInterval(*fInterval, kAddTol);
        return;
    }
    auto cutters = PartnerIntervals();
    SubtractPartners(*cutters, out, tol);
}

// --- interlock -----------------------------------------------------------------------

TmodInterlock::TmodInterlock(TgeoInterlock2D& interlock, double tol)
{
    Init(interlock, tol);
}

TmodInterlock::~TmodInterlock() = default;

// The steps depend on each other: BuildLayers reads the walls and levels of the objects set here,
// and Link needs the layers of both sides.
void TmodInterlock::Init(TgeoInterlock2D& interlock, double tol)
{
    fObjects[0].Set(nullptr);
    fObjects[1].Set(nullptr);
    Interlock = &interlock;
    Mode = -1;
    // The bearers are plain pointers of the geometry: only registered ones
    // are taken, so that a freed bearer reads as no object.
    auto live = [&](int i) -> TObject*
    {
        TObject* bearer = interlock.GetBearer(i);
        return bearer && TspRefManager::Instance().IsRegistered(bearer) ? bearer : nullptr;
    };
    // Geometry mode 1 swaps the bearers, so that Link can put its alternating marks on side 0 for
    // both modes 0 and 1. An unknown mode leaves both objects null, and no layers arise.
    switch (interlock.Mode)
    {
    case -1:
        Mode = 0;
        fObjects[0].Set(live(0));
        fObjects[1].Set(live(1));
        break;
    case 0:
        Mode = 1;
        fObjects[0].Set(live(0));
        fObjects[1].Set(live(1));
        break;
    case 1:
        Mode = 1;
        fObjects[0].Set(live(1));
        fObjects[1].Set(live(0));
        break;
    default:
        break;
    }
    BuildLayers(tol);
    Link(tol);
}

TObject* TmodInterlock::GetObject(int side) const
{
    return side == 0 || side == 1 ? fObjects[Idx(side)].Get() : nullptr;
}

// A missing bearer needs no test of its own, since dynamic_cast of null gives null. The same holds
// for the level and wall getters.
TgeoShell2D* TmodInterlock::GetShell(int side) const
{
    auto* object = dynamic_cast<ImodShellObject*>(GetObject(side));
    return object ? object->GetShell() : nullptr;
}

TgeoLevel* TmodInterlock::GetLevel(int side) const
{
    auto* bearing = dynamic_cast<IgeoLevelBearing*>(GetObject(side));
    return bearing ? bearing->GetLevel() : nullptr;
}

TWall* TmodInterlock::GetWall(int side) const
{
    return dynamic_cast<TWall*>(GetObject(side));
}

TWallLayerList* TmodInterlock::GetWallLayers(int side) const
{
    TWall* wall = GetWall(side);
    return wall ? &wall->GetLayers() : nullptr;
}

int TmodInterlock::GetLayerCount(int side) const
{
    return side == 0 || side == 1 ? static_cast<int>(fLayers[Idx(side)].size()) : 0;
}

TmodInterlockedLayer* TmodInterlock::GetLayer(int side, int i) const
{
    if (i < 0 || i >= GetLayerCount(side))
        return nullptr;
    return fLayers[Idx(side)][static_cast<size_t>(i)].get();
}

// Gives the height range of one side's shell where the two shells cross, measured from that side's
// own level. Each corner of the crossing area is projected onto the shell and the shell's heights
// are read there. Null means a missing shell, no crossing or no heights.
std::unique_ptr<TgeoIntervall2D> TmodInterlock::InterlockZone(int side) const
{
    TgeoShell2D* own = GetShell(side);
    TgeoShell2D* first = GetShell(0);
    TgeoShell2D* second = GetShell(1);
    if (!own || !first || !second)
        return nullptr;
    auto crossing = first->GetCrossingArea(*second, 1e-6);
    if (!crossing || crossing->GetCount() == 0)
        return nullptr;
    const double length = own->GetLength();
    auto system = own->GetLocalSystem();
    TgeoIntervallList2D ranges;
    for (int i = 0; i < crossing->GetCount(); ++i)
    {
        double u = 0, v = 0;
        system->GlobalToLocalXY(u, v, crossing->Vertex(i).X, crossing->Vertex(i).Y);
        // A corner can project beyond the shell's end: with length 5, u = 5.1 becomes 5. The inner
        // max keeps the upper bound from falling below 0, which std::clamp does not allow.
        u = std::clamp(u, 0.0, std::max(length, 0.0));
        double low = 0, high = 0;
        if (own->GetFaces().GetHeightsAt(low, high, u))
            ranges.Add(low, high, 1e-6);
    }
    if (ranges.IsEmpty())
        return nullptr;
    // The zone spans all ranges found, gaps included: 0 to 2.5 and 1 to 3 give 0 to 3.
    double low = ranges.GetItem(0)->Min, high = ranges.GetItem(0)->Max;
    for (int i = 1; i < ranges.Count(); ++i)
    {
        low = std::min(low, ranges.GetItem(i)->Min);
        high = std::max(high, ranges.GetItem(i)->Max);
    }
    return std::make_unique<TgeoIntervall2D>(low, high);
}

void TmodInterlock::BuildLayers(double tol)
{
    fLayers[0].clear();
    fLayers[1].clear();
    // Both sides are checked before either is filled, so a bearer without courses or level leaves
    // both lists empty.
    for (int s = 0; s < 2; ++s)
        if (!GetWallLayers(s) || !GetLevel(s))
            return;
    for (int s = 0; s < 2; ++s)
    {
        const double base = GetLevel(s)->GetAbsoluteHeight();
        auto courses = GetWallLayers(s)->GetLayerIntervals(base);
        auto zone = InterlockZone(s);
        if (!courses || !zone)
            continue;
        // Lifts the zone to the absolute heights of the courses: with the level at 3, a zone of 0
        // to 2.5 becomes 3 to 5.5. Absolute heights also make the two sides comparable in Link.
        zone->Shift(base);
        for (int i = 0; i < courses->Count(); ++i)
            if (auto part = courses->GetItem(i)->IntersectionWith(*zone, tol))
                fLayers[Idx(s)].push_back(std::make_unique<TmodInterlockedLayer>(*part));
    }
}

void TmodInterlock::Link(double tol)
{
    for (auto& a : fLayers[0])
        for (auto& b : fLayers[1])
            a->AddPartner(b.get(), tol);
    for (auto& b : fLayers[1])
        for (auto& a : fLayers[0])
            b->AddPartner(a.get(), tol);
    // Mode 0 makes those layers of side 0 yield that have a partner. Mode 1 alternates over side 0
    // whether or not a layer has partners: the first, third and fifth run, the second and fourth
    // yield.
    switch (Mode)
    {
    case 0:
        for (auto& a : fLayers[0])
            if (!a->HasNoPartners())
                a->MarkYielding();
        break;
    case 1:
    {
        bool running = true;
        for (auto& a : fLayers[0])
        {
            if (running)
                a->MarkRunning();
            else
                a->MarkYielding();
            running = !running;
        }
        break;
    }
    default:
        break;
    }
}

// The ranges belong to the geometry's bearer 0, as absolute heights or relative to its level. The
// caller owns the list.
std::unique_ptr<TgeoIntervallList2D> TmodInterlock::GetInterlockZones(TgeoInterlock2D& interlock, bool absolute,
                                                                      double tol)
{
    auto result = std::make_unique<TgeoIntervallList2D>();
    TObject* second = interlock.GetBearer(1);
    if (second && TspRefManager::Instance().IsRegistered(second))
        if (auto* shell2D = dynamic_cast<TmodShell2D*>(second))
        {
            // A 2D shell has no courses: it takes its whole height.
            const double h = shell2D->GetLevel() ? shell2D->GetLevel()->GetAbsoluteHeight() : 0.0;
            double low = h, high = h + shell2D->Height;
            if (!absolute)
                if (TgeoLevel* level = interlock.GetBearerLevel(0))
                {
                    low = level->ToRelative(low);
                    high = level->ToRelative(high);
                }
            result->Add(low, high, 1e-6);
            return result;
        }

    TmodInterlock model(interlock, tol);
    // Init swapped the bearers for mode 1, so bearer 0 of the geometry is side 1 of the model
    // there.
    const int side = interlock.Mode == 1 ? 1 : 0;
    for (int i = 0; i < model.GetLayerCount(side); ++i)
        model.GetLayer(side, i)->CollectFree(*result, tol);
    result->Compact(1e-6);
    result->Sort(true);

    // Without a zone or level this side got no layers, so the result is still empty and is
    // returned as it is.
    auto zone = model.InterlockZone(side);
    TgeoLevel* level = model.GetLevel(side);
    if (zone && level)
    {
        // The layers are absolute and the zone is relative, so one of them has to be converted
        // before the two can be combined.
        if (absolute)
            zone->Shift(level->GetAbsoluteHeight());
        else
            for (int i = 0; i < result->Count(); ++i)
            {
                TgeoIntervall2D* item = result->GetItem(i);
                item->SetBounds(level->ToRelative(item->Min), level->ToRelative(item->Max));
            }
        // Turns the free pieces into the occupied ones: in a zone of 0 to 1, free 0 to 0.25 and
        // 0.5 to 0.75 become 0.25 to 0.5 and 0.75 to 1.
        result->Invert(zone->Min, zone->Max);
        result->Compact(1e-6);
        result->Sort(true);
    }
    return result;
}

} // namespace sy
