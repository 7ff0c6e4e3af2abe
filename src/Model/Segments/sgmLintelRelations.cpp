/*
 * Pairs the openings of a wall with the lintels on top of them by comparing level outline edges,
 * and tells where such a pair meets the bottom or top of the wall's elevation outline. Build sorts
 * the wall's children by role, makes a relation for each matching pair and enters it in the
 * opening's list and in the lintel's. The lists count their relations, while relations and lists
 * refer to segments only weakly, so each query resolves the roles again and has an answer for a
 * vanished segment. Lookups also tidy the table, so a list pointer should not be kept across later
 * lookups.
 */
#include "Model/Segments/sgmLintelRelations.h"

#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/Segments/sgmLintels.h"
#include "Model/Segments/sgmOpenings.h"
#include "Model/Segments/sgmSegments.h"
#include "Model/modWall.h"
#include "Persistence/spRefManager.h"
#include "Utils/utlBoxed.h"

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{
// The first is the tolerance of the polygon operations; the second decides whether an edge is
// level, long enough or at the same height. In metres they are 0.001 mm and 0.1 mm, so noise left
// by clipping stays well below what counts as contact.
constexpr double kLintelRelationsTol = 1e-6;
constexpr double kDirTol = 1e-4;

// The reference does not keep the segment alive. Relation and list give it back with
// ReleaseObjectReference in their destructors.
TwReference* WeakTo(TsgmSegment* segment)
{
    return segment ? segment->GetReference() : nullptr;
}

// Resolved on every call and not cached: a deleted segment, or one whose role is now of another
// kind, gives null, so callers must test the result each time.
template <class R> R* LintelRelationsRoleOf(const TwReference* reference)
{
    TsgmSegment* segment = TsgmSegment::AsSegment(ReferencedObject(reference));
    return segment ? dynamic_cast<R*>(segment->GetRole()) : nullptr;
}

// The outline with gaps of a role, normalised; none for a degenerate one.
std::unique_ptr<TgeoPolygon2D> OutlineWithGaps(const TsgmRole& role)
{
    std::unique_ptr<TgeoPolygon2D> outline = role.GetPolygon(1);
    if (!outline)
        return nullptr;
    outline->Normalize(kLintelRelationsTol);
    // Counted after normalising, because fewer than three remaining points enclose no area.
    return outline->GetCount() >= 3 ? std::move(outline) : nullptr;
}

// The polygon clipped to the outline, when that leaves exactly one loop.
void ClipToOutline(std::unique_ptr<TgeoPolygon2D>& polygon, const TgeoPolygon2D& outline)
{
    std::unique_ptr<TgeoPolyLoops2D> common =
        polygon->Intersect(outline, kLintelRelationsTol, kLintelRelationsTol);
    // With no loop or with several there is no single polygon to go on with, so the unclipped one
    // is kept and compared as it is.
    if (common && common->GetCount() == 1)
        polygon = common->GetLoop(0)->CreateCopy();
    polygon->Normalize(kLintelRelationsTol);
}

// Points into the wall's shell and is no copy, so callers must neither change it nor hold on to
// it. An outline of fewer than three points counts as none.
const TgeoPolygon2D* WallOutline(const TWall* wall)
{
    TgeoShell2D* shell = wall ? const_cast<TWall*>(wall)->GetShell() : nullptr;
    return shell && shell->ElevationOutline().GetCount() >= 3 ? &shell->ElevationOutline() : nullptr;
}

struct THorizontalEdge
{
    double Y, MinX, MaxX;
};

// Edges of a counter-clockwise outline that are level and run in the given
// direction (+1: bottom edges, -1: top edges).
std::vector<THorizontalEdge> LevelEdges(const TgeoPolygon2D& polygon, int direction)
{
    // In a counter-clockwise outline a level edge towards +x has the interior above it, one
    // towards -x has it below. The rectangle (0,0) (4,0) (4,3) (0,3) gives Y 0 from 0 to 4 for +1,
    // and Y 3 from 0 to 4 for -1. A stepped outline can give several edges.
    std::vector<THorizontalEdge> edges;
    for (int i = 0; i < polygon.GetCount(); ++i)
    {
        const TgeoPoint2D& a = *polygon.GetPoint(i);
        // The modulo closes the outline: the last point is joined to the first.
        const TgeoPoint2D& b = *polygon.GetPoint((i + 1) % polygon.GetCount());
        const double dx = b.X - a.X, dy = b.Y - a.Y;
        if (std::fabs(dy) < kDirTol && dx * direction > kDirTol)
            edges.push_back({a.Y, std::min(a.X, b.X), std::max(a.X, b.X)});
    }
    return edges;
}
} // namespace

bool LintelStandsOnOpening(const TgeoPolygon2D& opening, const TgeoPolygon2D& lintel)
{
    // Works on copies, so the caller's outlines stay as they are.
    const std::unique_ptr<TgeoPolygon2D> o = opening.CreateNormalizedCopy(kLintelRelationsTol);
    const std::unique_ptr<TgeoPolygon2D> l = lintel.CreateNormalizedCopy(kLintelRelationsTol);
    if (!o || !l)
        return false;
    const std::vector<THorizontalEdge> tops = LevelEdges(*o, -1);
    const std::vector<THorizontalEdge> bottoms = LevelEdges(*l, +1);
    // An opening top at Y 2.1 from X 1.0 to 2.0 and a lintel bottom at Y 2.1 from 0.8 to 2.2 share
    // min(2.0, 2.2) - max(1.0, 0.8) = 1.0, a match. If the lintel began at X 2.0 the shared length
    // would be 0, so meeting at a corner is not enough.
    for (const THorizontalEdge& top : tops)
        for (const THorizontalEdge& bottom : bottoms)
            if (std::fabs(top.Y - bottom.Y) < kDirTol &&
                std::min(top.MaxX, bottom.MaxX) - std::max(top.MinX, bottom.MinX) > kDirTol)
                return true;
    return false;
}

int OutlineContactCode(const TgeoPolygon2D& polygon, const TgeoPolygon2D& outline)
{
    std::unique_ptr<TgeoPolygon2D> p = outline.CreateNormalizedCopy(kLintelRelationsTol);
    std::unique_ptr<TgeoPolygon2D> a = polygon.CreateNormalizedCopy(kLintelRelationsTol);
    if (!p || !a || p->GetCount() < 3 || a->GetCount() < 3)
        return 0;
    // A polygon that sticks out of the outline has no edge lying on it. Clipping makes one: a door
    // reaching down to Y -0.1 in a wall that starts at Y 0 gets its bottom edge at Y 0 and is then
    // found to touch.
    ClipToOutline(a, *p);
    std::unique_ptr<TgeoEdgeList2D> common = p->GetCommonEdges(*a, true, kLintelRelationsTol);
    int code = 0;
    for (int i = 0; i < common->GetCount(); ++i)
    {
        // Upright edges have almost no X extent and set no bit, so contact with the wall's ends
        // does not count. Contact at bottom and top together gives 3.
        const TgeoLine2D& edge = *common->GetEdge(i);
        const double dx = edge.P2.X - edge.P1.X;
        if (dx > kDirTol)
            code |= 1;
        else if (dx < -kDirTol)
            code |= 2;
    }
    return code;
}

// --- relation --------------------------------------------------------------------------

TsgmLintelOpeningRelation::TsgmLintelOpeningRelation(TsgmSegment* opening, TsgmSegment* lintel)
    : fOpening(WeakTo(opening)), fLintel(WeakTo(lintel))
{
}

TsgmLintelOpeningRelation::~TsgmLintelOpeningRelation()
{
    ReleaseObjectReference(fOpening);
    ReleaseObjectReference(fLintel);
}

TsgmOpening* TsgmLintelOpeningRelation::GetOpening() const
{
    return LintelRelationsRoleOf<TsgmOpening>(fOpening);
}

TsgmLintel* TsgmLintelOpeningRelation::GetLintel() const
{
    return LintelRelationsRoleOf<TsgmLintel>(fLintel);
}

TWall* TsgmLintelOpeningRelation::GetWall() const
{
    TsgmOpening* opening = GetOpening();
    TsgmSegment* segment = opening ? opening->GetSegment() : nullptr;
    return segment ? segment->GetWall() : nullptr;
}

// Without a lintel the opening answers for both sides and its code, 0 to 3, is returned unchanged.
// With one, the opening answers for the bottom and the lintel for the top.
int TsgmLintelOpeningRelation::GetShellContactCode(const TgeoPolygon2D& polygon) const
{
    TsgmOpening* opening = GetOpening();
    std::unique_ptr<TgeoPolygon2D> openingOutline = opening ? OutlineWithGaps(*opening) : nullptr;
    if (!openingOutline)
        return 0;
    TsgmLintel* lintel = GetLintel();
    std::unique_ptr<TgeoPolygon2D> lintelOutline = lintel ? OutlineWithGaps(*lintel) : nullptr;
    if (!lintelOutline)
        return OutlineContactCode(*openingOutline, polygon);
    int code = 0;
    // Compared for equality, not tested as a bit: an opening that reaches both bottom and top has
    // code 3 and sets nothing here. Opening 1 and lintel 2 give 3; opening 3 and lintel 2 give 2.
    if (OutlineContactCode(*openingOutline, polygon) == 1)
        code |= 1;
    if (OutlineContactCode(*lintelOutline, polygon) == 2)
        code |= 2;
    return code;
}

// A missing wall, shell or outline gives 0, the same as no contact.
int TsgmLintelOpeningRelation::WallContactCode() const
{
    const TgeoPolygon2D* outline = WallOutline(GetWall());
    return outline ? GetShellContactCode(*outline) : 0;
}

bool TsgmLintelOpeningRelation::HasNoSecondSideContact() const
{
    // Codes run from 0 to 3, so below 2 means that bit 1 is clear.
    return WallContactCode() < 2;
}

bool TsgmLintelOpeningRelation::HasNoFirstSideContact() const
{
    const int code = WallContactCode();
    // These are the two codes with bit 0 clear.
    return code == 0 || code == 2;
}

std::unique_ptr<TgeoEdgeList2D> TsgmLintelOpeningRelation::GetContactEdges() const
{
    auto edges = std::make_unique<TgeoEdgeList2D>();
    TsgmOpening* opening = GetOpening();
    const TgeoPolygon2D* stored = WallOutline(GetWall());
    std::unique_ptr<TgeoPolygon2D> openingOutline = opening ? OutlineWithGaps(*opening) : nullptr;
    if (!stored || !openingOutline)
        return edges;
    // The stored outline belongs to the shell, so it is normalised in a copy.
    std::unique_ptr<TgeoPolygon2D> wall = stored->CreateNormalizedCopy(kLintelRelationsTol);
    if (!wall || wall->GetCount() < 3)
        return edges;
    TsgmLintel* lintel = GetLintel();
    std::unique_ptr<TgeoPolygon2D> topOutline = lintel ? OutlineWithGaps(*lintel) : nullptr;
    // Without a lintel the opening stands in for it at the top. Both passes below then use the
    // same shape, and the direction filter keeps bottom and top apart.
    if (!topOutline)
        topOutline = openingOutline->CreateCopy();
    ClipToOutline(openingOutline, *wall);
    ClipToOutline(topOutline, *wall);
    auto take = [&edges](const TgeoEdgeList2D& parts, int direction)
    {
        for (int i = 0; i < parts.GetCount(); ++i)
        {
            const TgeoLine2D& part = *parts.GetEdge(i);
            // Keeps only edges running the wanted way, which also drops upright ones. Unlike
            // GetShellContactCode this judges each edge alone: an opening of full wall height
            // still yields its bottom edge when it has a lintel.
            if ((part.P2.X - part.P1.X) * direction > kDirTol)
                edges->AddEdgeXY(0, part.P1.X, part.P1.Y, part.P2.X, part.P2.Y);
        }
    };
    take(*wall->GetCommonEdges(*openingOutline, true, kLintelRelationsTol), +1);
    take(*wall->GetCommonEdges(*topOutline, true, kLintelRelationsTol), -1);
    return edges;
}

std::unique_ptr<TgeoPolygon2D> TsgmLintelOpeningRelation::GetOpeningFloorPolygon() const
{
    TsgmOpening* opening = GetOpening();
    std::unique_ptr<TgeoPolygon2D> floor = opening ? opening->GetPolygon(1) : nullptr;
    if (!floor)
        return nullptr;
    floor->Normalize(kLintelRelationsTol);
    TsgmLintel* lintel = GetLintel();
    std::unique_ptr<TgeoPolygon2D> lintelOutline = lintel ? lintel->GetPolygon(1) : nullptr;
    // A degenerate opening comes back as it is, not as null, so callers should look at the point
    // count too.
    if (!lintelOutline || floor->GetCount() < 3 || lintelOutline->GetCount() < 3)
        return floor;
    std::unique_ptr<TgeoPolyLoops2D> united =
        floor->Unite(*lintelOutline, kLintelRelationsTol, kLintelRelationsTol);
    // A lintel wider than the opening gives one T-shaped loop. When the union falls into several
    // loops or fails, the opening's outline is returned alone.
    if (united && united->GetCount() == 1)
        floor = united->GetLoop(0)->CreateCopy();
    return floor;
}

// --- list ------------------------------------------------------------------------------

TsgmLintelOpeningRelationList::~TsgmLintelOpeningRelationList()
{
    Clear();
    ReleaseObjectReference(fSegment);
}

void TsgmLintelOpeningRelationList::Add(TsgmLintelOpeningRelation* relation)
{
    if (!relation || Contains(relation))
        return;
    // The list takes its own count, so a relation just made with new can be handed straight in.
    // The duplicate test above keeps it to one count per list, which Pack and Clear give back
    // once.
    relation->AddRef();
    fItems.push_back(relation);
}

void TsgmLintelOpeningRelationList::AddAll(const TsgmLintelOpeningRelationList& other)
{
    // a copy: adding the list to itself must not walk a growing vector
    const std::vector<TsgmLintelOpeningRelation*> items = other.fItems;
    for (TsgmLintelOpeningRelation* relation : items)
        Add(relation);
}

void TsgmLintelOpeningRelationList::Pack()
{
    // Runs backwards so that erasing an item does not shift those still to be visited. A relation
    // that has lost only its lintel stays and from then on answers as one without lintel.
    for (size_t i = fItems.size(); i-- > 0;)
    {
        TsgmLintelOpeningRelation* relation = fItems[i];
        if (relation->HasOpening())
            continue;
        // Taken out before the release, which may delete it, so the list does not hold a dead
        // pointer.
        fItems.erase(fItems.begin() + static_cast<std::ptrdiff_t>(i));
        relation->Release();
    }
}

void TsgmLintelOpeningRelationList::Clear()
{
    std::vector<TsgmLintelOpeningRelation*> items;
    // The list is already empty while the releases run, so nothing reached from them can find a
    // half-cleared list.
    items.swap(fItems);
    for (TsgmLintelOpeningRelation* relation : items)
        relation->Release();
}

bool TsgmLintelOpeningRelationList::Contains(const TsgmLintelOpeningRelation* relation) const
{
    return std::find(fItems.begin(), fItems.end(), relation) != fItems.end();
}

TsgmLintelOpeningRelation* TsgmLintelOpeningRelationList::GetItem(int index) const
{
    return index >= 0 && index < Count() ? fItems[static_cast<size_t>(index)] : nullptr;
}

// --- table -----------------------------------------------------------------------------

TsgmLintelOpeningRelations::TsgmLintelOpeningRelations(TWall* wall) : fTable(true, nullptr, 2048)
{
    if (wall)
        Build(*wall);
}

TsgmLintelOpeningRelations::~TsgmLintelOpeningRelations()
{
    Clear();
}

void TsgmLintelOpeningRelations::Clear()
{
    fTable.Clear();
}

// A lookup may change the table: it drops an entry left by an earlier owner of the handle, and a
// list that is empty after packing.
TsgmLintelOpeningRelationList* TsgmLintelOpeningRelations::FindList(TsgmSegment* segment)
{
    const TspId handle = TspRefManager::Instance().GetId(segment);
    if (handle == 0)
        return nullptr;
    const TBoxedCardinal key(handle);
    auto* list = static_cast<TsgmLintelOpeningRelationList*>(fTable.Find(key));
    if (!list)
        return nullptr;
    if (ReferencedObject(list->fSegment) != segment)
    {
        // entered for a segment that is gone and whose handle is in use again
        fTable.Remove(key);
        return nullptr;
    }
    list->Pack();
    if (list->IsEmpty())
    {
        fTable.Remove(key);
        return nullptr;
    }
    return list;
}

// A new list is empty, and the next FindList for the same segment would drop it again. Callers
// should add a relation before looking that segment up once more.
TsgmLintelOpeningRelationList* TsgmLintelOpeningRelations::GetList(TsgmSegment* segment)
{
    if (TsgmLintelOpeningRelationList* list = FindList(segment))
        return list;
    const TspId handle = TspRefManager::Instance().GetId(segment);
    if (handle == 0)
        return nullptr;
    auto list = std::make_unique<TsgmLintelOpeningRelationList>();
    list->fSegment = WeakTo(segment);
    TsgmLintelOpeningRelationList* result = list.get();
    // The key is the handle alone; fSegment, set above, lets FindList notice that the handle has
    // passed to another segment.
    fTable.Add(std::make_unique<TBoxedCardinal>(handle), list.release());
    return result;
}

std::unique_ptr<TsgmLintelOpeningRelationList> TsgmLintelOpeningRelations::GetAllRelations() const
{
    // A relation with a lintel sits in two lists, and the duplicate test in Add lets it through
    // once. Only the result is packed; the lists in the table are left as they are.
    auto all = std::make_unique<TsgmLintelOpeningRelationList>();
    for (TObject* value : fTable.GetValues())
        all->AddAll(*static_cast<TsgmLintelOpeningRelationList*>(value));
    // what the lists still hold of deleted openings is of no use to anyone
    all->Pack();
    return all;
}

void TsgmLintelOpeningRelations::Build(TWall& wall)
{
    Clear();
    std::vector<TsgmSegment*> lintels, openings;
    TwObjectList* children = wall.ChildrenIfAny();
    for (int i = 0; children && i < children->GetCount(); ++i)
    {
        TsgmSegment* segment = TsgmSegment::AsSegment(children->GetItem(i));
        TsgmRole* role = segment ? segment->GetRole() : nullptr;
        if (dynamic_cast<TsgmLintel*>(role))
            lintels.push_back(segment);
        else if (dynamic_cast<TsgmOpening*>(role))
            openings.push_back(segment);
    }
    // Fetched once per lintel rather than once per pair. A missing outline is stored as null so
    // that index k fits both vectors.
    std::vector<std::unique_ptr<TgeoPolygon2D>> lintelOutlines;
    for (TsgmSegment* lintel : lintels)
        lintelOutlines.push_back(lintel->GetRole()->GetPolygon(1));
    for (TsgmSegment* opening : openings)
    {
        std::unique_ptr<TgeoPolygon2D> outline = opening->GetRole()->GetPolygon(1);
        for (size_t k = 0; outline && k < lintels.size(); ++k)
        {
            if (!lintelOutlines[k] || !LintelStandsOnOpening(*outline, *lintelOutlines[k]))
                continue;
            // held by both lists; the lists' counts free it
            auto* relation = new TsgmLintelOpeningRelation(opening, lintels[k]);
            // The opening's list may still be empty while the lintel's is fetched. That does no
            // harm, since a lookup drops only the list of the segment it is asked for. With one
            // lintel over two openings, the lintel's list ends up with two relations and each
            // opening's with one.
            TsgmLintelOpeningRelationList* own = GetList(opening);
            TsgmLintelOpeningRelationList* other = GetList(lintels[k]);
            if (!own || !other)
            {
                // Neither list has taken the relation, so one count up and down again frees it.
                relation->AddRef()->Release();
                continue;
            }
            own->Add(relation);
            other->Add(relation);
        }
        // FindList answers null here when no lintel matched. The relation then made has a null
        // lintel and is held by the opening's list alone.
        if (!FindList(opening))
            if (TsgmLintelOpeningRelationList* own = GetList(opening))
                own->Add(new TsgmLintelOpeningRelation(opening, nullptr));
    }
}

} // namespace sy
