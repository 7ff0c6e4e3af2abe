/*
 * Tells clicks, drags and Alt-clicks apart within one selection gesture. A press sets the anchor
 * and starts a band, moves pull its corner, and the release measures the diagonal to deliver a
 * rectangle, the candidate or a null result. An Alt release steps through the objects stacked at
 * the point instead. Plain moves note the identities under the cursor in a memory shared by all
 * tools of this kind, so that a tool without a cycling list of its own can start from it.
 */
#include "Tools/tlRangeSelectTool.h"

#include "Tools/tlToolSettings.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>
#include <cmath>

namespace sy
{

namespace
{
// Holds identities and not pointers or copies, so it keeps no display object alive and outlasts
// the tools that fill it. Index is the position in that list; -1 means nothing is noted.
struct TCyclingMemory
{
    std::vector<uint64_t> Identities;
    int Index = -1;
};

TCyclingMemory& Memory()
{
    static TCyclingMemory memory;
    return memory;
}

std::vector<uint64_t> IdentitiesOf(const std::vector<std::unique_ptr<Tv2dObject>>& objects)
{
    // The order is kept, because Cycle compares whole lists element by element.
    std::vector<uint64_t> ids;
    ids.reserve(objects.size());
    for (const auto& o : objects)
        ids.push_back(o->Identity);
    return ids;
}
} // namespace

void TGeoRangeSelectTool::ResetCyclingMemory()
{
    Memory() = TCyclingMemory{};
}

TGeoRangeSelectTool::TGeoRangeSelectTool(TObject* owner, int32_t id, std::string prompt, uint16_t kindMask)
    : TGeoPickTool(owner, id, std::move(prompt), kindMask)
{
    // No mark is drawn, but moves still set the candidate, which the release needs.
    SetHighlighting(false);
}

TGeoRangeSelectTool::~TGeoRangeSelectTool()
{
    // the stack frees tools through their destructors
    fBand.reset();
    fCycling.reset();
}


TGeoRangeSelectTool::TObjects TGeoRangeSelectTool::ObjectsAt(int x, int y)
{
    TObjects found;
    Tv2dViewManager* vm = ViewManager();
    if (!vm || !vm->Canvas)
        return found;
    // A query of its own, so that the tool's query keeps the hits of the last move. It takes over
    // kind mask and owner class, and so finds what a move would find.
    TtlPickQuery query(GetKindMask(), vm->Canvas);
    if (auto* own = dynamic_cast<TtlPickQuery*>(GetQuery()))
        query.OwnerClass = own->OwnerClass;
    query.SetPoint(x, y, TtlToolSettings::Get().GetPickRadius());
    vm->RunQuery(query);
    std::vector<const TObject*> owners;
    for (int i = 0; i < query.Candidates.Count(); ++i)
    {
        Tv2dPickedObject* picked = query.Candidates.Get(i);
        const TObject* owner = picked->GetOwner();
        // The first hit of an owner wins: hits with the owners A, B, A give two copies, A and B.
        if (std::find(owners.begin(), owners.end(), owner) != owners.end())
            continue;
        owners.push_back(owner);
        found.push_back(picked->GetClone());
    }
    return found;
}

void TGeoRangeSelectTool::MouseDown(TObject* sender, int button, TShiftState shift, int x, int y)
{
    if (button != mbLeft)
    {
        TGeoPickTool::MouseDown(sender, button, shift, x, y);
        return;
    }
    // An Alt press starts no band; the cycling happens on the release.
    if (shift & tsAlt)
    {
        fAlt = true;
        return;
    }
    // A gesture that starts without a move (the previous gesture's tool
    // took the last one) picks at the press, so that a second click on the
    // same spot means the same object.
    if (!fMoved)
        MouseMove(sender, shift & ~TShiftState(tsAlt), x, y);
    fBanding = true;
    fAnchorX = fCornerX = x;
    fAnchorY = fCornerY = y;
    TDocumentNode* node = nullptr;
    for (TTool* t = this; t && !node; t = t->GetParentTool())
        node = t->GetDocumentNode();
    fBand.reset();
    // The band is just the drawing. Without a rubber canvas the gesture works the same, as MouseUp
    // measures from the stored corners.
    if (node && node->GetRubberCanvas())
        fBand = std::make_unique<TRubberBand>(*node->GetRubberCanvas(), x, y, 0.0);
}

void TGeoRangeSelectTool::MouseMove(TObject* sender, TShiftState shift, int x, int y)
{
    fMoved = true;
    fAlt = (shift & tsAlt) != 0;
    // No pick runs during a drag, so the candidate from before it stays. A click that wobbles a
    // few pixels still delivers the object it began on.
    if (fBanding)
    {
        fCornerX = x;
        fCornerY = y;
        if (fBand)
            fBand->MoveTo(x, y);
        return;
    }
    // Leaving here keeps the noted identities and index as they are while Alt is held.
    if (fAlt)
        return;
    TGeoPickTool::MouseMove(sender, shift, x, y);
    // the pick query of the move has ranked the same objects an Alt-click
    // would find: their identities, one per owner, are remembered
    std::vector<uint64_t> ids;
    if (auto* q = dynamic_cast<Tv2dSingleQuery*>(GetQuery()))
    {
        std::vector<const TObject*> owners;
        for (int i = 0; i < q->Candidates.Count(); ++i)
        {
            Tv2dPickedObject* picked = q->Candidates.Get(i);
            if (std::find(owners.begin(), owners.end(), picked->GetOwner()) != owners.end())
                continue;
            owners.push_back(picked->GetOwner());
            ids.push_back(picked->Node->Object->Identity);
        }
    }
    Memory().Identities = std::move(ids);
    // Position 0 counts as already visited, so with a matching list the first Alt-click goes on to
    // position 1.
    Memory().Index = 0;
}

void TGeoRangeSelectTool::EndBand()
{
    fBanding = false;
    fBand.reset();
}

void TGeoRangeSelectTool::DropCycling()
{
    fCycling.reset();
    fCyclingIndex = -1;
}

void TGeoRangeSelectTool::MouseUp(TObject* sender, int button, TShiftState shift, int x, int y)
{
    if (button != mbLeft)
    {
        DropCycling();
        TGeoPickTool::MouseUp(sender, button, shift, x, y);
        return;
    }
    fAlt = (shift & tsAlt) != 0;
    // The state at the release decides: Alt pressed during a drag discards the band and cycles.
    if (fAlt)
    {
        EndBand();
        Cycle(x, y);
        return;
    }
    if (fBanding)
    {
        DropCycling();
        fCornerX = x;
        fCornerY = y;
        // The constructor sorts the corners, so the drag may run in any direction. The band ends
        // before the delivery, so the receiver finds no drag in progress.
        const TRangeResult rect(fAnchorX, fAnchorY, fCornerX, fCornerY);
        EndBand();
        const double diagonal = std::hypot(double(rect.Right - rect.Left), double(rect.Bottom - rect.Top));
        // From (10,10) to (16,18) the diagonal is 10, a rectangle; to (14,13) it is 5, a click.
        // Exactly 8 still counts as a click.
        if (diagonal > ClickDistance)
        {
            DeliverResult(std::make_unique<TRangeResult>(rect.Left, rect.Top, rect.Right, rect.Bottom));
            Terminate(true, 0);
        }
        else if (GetCandidate())
            AcceptCandidate();
        else
        {
            // a click on empty space
            DeliverResult(nullptr);
            Terminate(true, 0);
        }
    }
    TGeoPickTool::MouseUp(sender, button, shift, x, y);
}

void TGeoRangeSelectTool::DblClick(TObject* sender)
{
    // With the band gone, a following release without Alt delivers nothing.
    EndBand();
    TGeoPickTool::DblClick(sender);
}

void TGeoRangeSelectTool::Cycle(int x, int y)
{
    TObjects here = ObjectsAt(x, y);
    if (here.empty())
    {
        // An empty list, not null: the next Alt-click that hits something then sees different
        // sizes and starts at 0.
        fCycling = std::make_unique<TObjects>();
        fCyclingIndex = 0;
        return;
    }
    if (fCycling)
    {
        // The order is ignored here. ObjectsAt lists an owner once, so equal sizes plus every
        // stored owner found again mean the same set.
        bool same = fCycling->size() == here.size();
        for (size_t i = 0; same && i < fCycling->size(); ++i)
        {
            const TObject* owner = (*fCycling)[i]->Owner;
            same = std::any_of(here.begin(), here.end(), [owner](const auto& o) { return o->Owner == owner; });
        }
        // Wraps around: with three objects, index 2 is followed by 0.
        if (same && !fCycling->empty())
            fCyclingIndex = (fCyclingIndex + 1) % int(fCycling->size());
        else
        {
            *fCycling = std::move(here);
            fCyclingIndex = 0;
        }
        Memory().Identities = IdentitiesOf(*fCycling);
        Memory().Index = fCyclingIndex;
    }
    else
    {
        // Taken before the copies are moved into fCycling.
        const std::vector<uint64_t> ids = IdentitiesOf(here);
        fCycling = std::make_unique<TObjects>(std::move(here));
        // If the last move noted exactly these identities in this order, go on from its index:
        // index 0 of three gives 1. Otherwise start at 0. The divisor is not zero, as an empty
        // list has returned above.
        fCyclingIndex = ids == Memory().Identities ? (Memory().Index + 1) % int(ids.size()) : 0;
    }
    if (fCycling->empty())
        return;
    // A clone is delivered, so the list stays complete for the next round.
    DeliverResult((*fCycling)[size_t(fCyclingIndex)]->Clone());
}

} // namespace sy
