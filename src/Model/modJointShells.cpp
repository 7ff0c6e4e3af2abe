/*
 * Maintains a graph of shells linked wherever the relation seams call two of them connected, and
 * turns every connected group into one united outline. Messages enter through Update, which
 * adjusts the node list, drops the cached edges and asks for a redraw; the edges are computed
 * again when GetEdges is next called. While rule locks are held, insertions, removals and changes
 * are ignored, and the last release rebuilds the list from the floor's children. One busy flag,
 * shared by Update and RedrawAll, stops the redraw messages sent here from being handled as new
 * changes.
 */
#include "Model/modJointShells.h"

#include "Geometry2D/geoEdgeList2D.h"
#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoOBB2D.h"
#include "Geometry2D/geoPolyLoops2D.h"
#include "Geometry2D/geoPolygon2D.h"
#include "Geometry2D/geoShells2D.h"
#include "Model/modSeams.h"
#include "Model/modShells2D.h"
#include "Root/wObjects.h"
#include "Root/wRootSeams.h"

#include <algorithm>

namespace sy
{

namespace
{
enum : uint32_t
{
    kRemoved = 0x10000002,
    kInserted = 0x10000004,
    // RedrawAll sends this code and Update reacts to it, so without the busy flag one redraw would
    // start the next.
    kRedraw = 0x20000002,
    kShellRegenerated = 0x30000000,
    kRuleLocksTaken = 0x40000000,
    kRuleLocksReleased = 0x40000001
};

// Works on a copy, so the shell's own outline stays as it is. Giving all outlines orientation 1
// lets the union start from loops that agree in direction.
std::unique_ptr<TgeoPolygon2D> NormalizedOutline(TmodShell2D& shell)
{
    auto outline = shell.GetShell()->GetFaces().GetOutline().CreateCopy();
    outline->Normalize(1e-6);
    outline->Orientation = 1;
    return outline;
}

// Sets a flag for the extent of a scope, whatever way it is left.
class TBusyScope
{
public:
    // Scopes nest: Update holds one while RedrawAll opens a second. Putting back the previous
    // value instead of false keeps the flag set until Update itself returns.
    explicit TBusyScope(bool& flag) : fFlag(flag), fPrevious(flag) { fFlag = true; }
    ~TBusyScope() { fFlag = fPrevious; }
    TBusyScope(const TBusyScope&) = delete;
    TBusyScope& operator=(const TBusyScope&) = delete;

private:
    bool& fFlag;
    bool fPrevious;
};
} // namespace

// --- buffer ---------------------------------------------------------------------------

std::unique_ptr<TgeoPolyLoops2D> TmodShellBuffer::Unite() const
{
    auto result = std::make_unique<TgeoPolyLoops2D>();
    if (Shells.empty())
        return result;
    result->AddLoop(NormalizedOutline(*Shells.front()), 1e-6);
    for (size_t i = 1; i < Shells.size(); ++i)
    {
        auto outline = NormalizedOutline(*Shells[i]);
        auto united = result->UnitePolygon(*outline, 1e-6, 1e-6);
        // A null union leaves the loops gathered so far unchanged.
        if (united)
            result->AssignLoops(*united);
    }
    return result;
}

// --- nodes ----------------------------------------------------------------------------

TmodShellNode::TmodShellNode(TmodShell2D* shell, TmodJointShells* owner) : Shell(shell), fOwner(owner) {}

TmodShellNode::~TmodShellNode()
{
    Disconnect();
}

// The link is stored on both sides so that Disconnect can reach the nodes pointing here.
// Duplicates are not checked; TmodShellList::Add keeps links single by offering a new node to each
// held node once.
void TmodShellNode::Connect(TmodShellNode* other)
{
    if (!other || other == this || !fOwner || !Shell || !other->Shell)
        return;
    if (!fOwner->AreConnected(*Shell, *other->Shell))
        return;
    Neighbours.push_back(other);
    other->Neighbours.push_back(this);
}

// Without this, neighbours would keep a pointer to a destroyed node. Connect refuses a node as its
// own neighbour, so the loop does not erase from the list it is walking.
void TmodShellNode::Disconnect()
{
    for (TmodShellNode* n : Neighbours)
        n->Neighbours.erase(std::remove(n->Neighbours.begin(), n->Neighbours.end(), this), n->Neighbours.end());
    Neighbours.clear();
}

// Needs the visited marks cleared on all nodes beforehand. With A linked to B and C alone, asking
// A, B, C in turn gives {A, B}, null, {C}.
std::unique_ptr<TmodShellBuffer> TmodShellNode::CollectComponent()
{
    if (Visited)
        return nullptr;
    auto buffer = std::make_unique<TmodShellBuffer>();
    buffer->Add(Shell);
    MarkVisited();
    CollectInto(*buffer);
    return buffer;
}

void TmodShellNode::CollectInto(TmodShellBuffer& buffer)
{
    // An explicit stack keeps long chains of shells off the call stack; the
    // order is that of a depth-first walk over the neighbour lists.
    std::vector<std::pair<TmodShellNode*, size_t>> stack{{this, 0}};
    while (!stack.empty())
    {
        auto& [node, next] = stack.back();
        if (next >= node->Neighbours.size())
        {
            stack.pop_back();
            continue;
        }
        // The index is advanced before the push below, because emplace_back may move the stack's
        // storage and leave node and next dangling.
        TmodShellNode* n = node->Neighbours[next++];
        if (n->Visited)
            continue;
        buffer.Add(n->Shell);
        // Marking on entry, not on leaving, ends cycles and admits a shell reachable by two routes
        // once.
        n->MarkVisited();
        stack.emplace_back(n, 0);
    }
}

// --- list -----------------------------------------------------------------------------

TmodShellNode* TmodShellList::Find(const TmodShell2D* shell) const
{
    for (const auto& n : fNodes)
        if (n->Shell == shell)
            return n.get();
    return nullptr;
}

// The node is connected before it joins the list, so the loop meets the older nodes alone.
void TmodShellList::Add(TmodShell2D* shell)
{
    if (!shell || Find(shell))
        return;
    auto node = std::make_unique<TmodShellNode>(shell, fOwner);
    for (const auto& n : fNodes)
        node->Connect(n.get());
    fNodes.push_back(std::move(node));
}

void TmodShellList::Remove(TmodShell2D* shell)
{
    auto it = std::find_if(fNodes.begin(), fNodes.end(), [&](const auto& n) { return n->Shell == shell; });
    if (it != fNodes.end())
        fNodes.erase(it);
}

// The marks left by an earlier run are cleared first; otherwise a second call would collect
// nothing.
std::unique_ptr<TgeoPolyLoops2D> TmodShellList::Unite()
{
    auto result = std::make_unique<TgeoPolyLoops2D>();
    for (const auto& n : fNodes)
        n->ClearVisited();
    for (const auto& n : fNodes)
        if (auto buffer = n->CollectComponent())
            if (auto loops = buffer->Unite())
                result->TakeLoops(*loops);
    return result;
}

// --- observer -------------------------------------------------------------------------

TmodJointShells::TmodJointShells(TwObject* floor) : TObserver(200), Floor(floor), Shells(this) {}

TmodJointShells::~TmodJointShells()
{
    Shells.Clear();
    fEdges.reset();
    if (TUpdateManager* um = TUpdateManager::Instance())
        um->RemoveObject(this);
}

// While no relations are registered the answer is false, so each shell forms a group of its own.
bool TmodJointShells::AreConnected(TmodShell2D& a, TmodShell2D& b) const
{
    return modSeams::AreConnected(a, b);
}

// Reads the floor's direct children afresh and does not consult the lock count. Without a floor
// the list ends up empty.
void TmodJointShells::Rebuild(bool redraw)
{
    Shells.Clear();
    if (TwObjectList* children = Floor ? Floor->ChildrenIfAny() : nullptr)
        for (TwObject* child : children->Items())
            if (auto* shell = dynamic_cast<TmodShell2D*>(child); shell && ShellUnitesBoundary(shell))
                Shells.Add(shell);
    DropEdges();
    if (redraw)
        RedrawAll();
}

void TmodJointShells::Update(TMessage* message)
{
    // Our own redraw messages and whatever a handler sends come back to us
    // as an observer of the shells; they are no change of the list.
    if (!message || fBusy)
        return;
    // Messages count here while the subject still names this floor as its owner; that holds for
    // removals too.
    auto* shell = dynamic_cast<TmodShell2D*>(message->Subject);
    if (!shell || !Floor || shell->GetOwner() != Floor)
        return;
    TBusyScope busy(fBusy);
    switch (message->Code)
    {
    case kRemoved:
        ShellRemoved(*shell);
        RedrawAll();
        break;
    case kInserted:
        ShellInserted(*shell);
        RedrawAll();
        break;
    case kRedraw:
    case kShellRegenerated:
        ShellChanged(*shell);
        RedrawAll();
        break;
    case kRuleLocksTaken:
        LocksTaken();
        break;
    case kRuleLocksReleased:
        LocksReleased();
        break;
    default:
        break;
    }
}

void TmodJointShells::ShellInserted(TmodShell2D& shell)
{
    if (IsLocked() || !ShellUnitesBoundary(&shell))
        return;
    Shells.Add(&shell);
    DropEdges();
}

void TmodJointShells::ShellRemoved(TmodShell2D& shell)
{
    if (IsLocked())
        return;
    Shells.Remove(&shell);
    DropEdges();
}

// Removing and inserting again repeats both the uniting test and the connection tests, so a shell
// that no longer unites drops out. One that stays moves to the end of the list.
void TmodJointShells::ShellChanged(TmodShell2D& shell)
{
    if (IsLocked())
        return;
    ShellRemoved(shell);
    ShellInserted(shell);
}

// Locks nest, and the first one empties the list. Two taken need two released: the count goes 2,
// 1, 0, and Rebuild runs at 0.
void TmodJointShells::LocksTaken()
{
    if (!IsLocked())
        Shells.Clear();
    ++LockCount;
}

void TmodJointShells::LocksReleased()
{
    // A release without a matching lock is a stray message, not a reason to
    // count below zero.
    if (LockCount == 0)
        return;
    if (--LockCount == 0)
        Rebuild(true);
}

void TmodJointShells::DropEdges()
{
    fEdges.reset();
}

// The reference holds until the next DropEdges. Storing an empty list for a null result spares
// later calls the same union.
const TgeoEdgeList2D& TmodJointShells::GetEdges()
{
    if (!fEdges)
    {
        auto loops = Shells.Unite();
        fEdges = loops->CreateEdgeList(false);
        if (!fEdges)
            fEdges = std::make_unique<TgeoEdgeList2D>();
    }
    return *fEdges;
}

std::unique_ptr<TgeoEdgeList2D> TmodJointShells::GetJointEdges(TmodShell2D& shell)
{
    auto result = std::make_unique<TgeoEdgeList2D>();
    auto box = shell.GetShell()->GetOrientedBox(0.005);
    if (!box)
        return result;
    const TgeoEdgeList2D& edges = GetEdges();
    for (int i = 0; i < edges.GetCount(); ++i)
    {
        const TgeoLine2D* edge = edges.GetEdge(i);
        // A box is convex, so with both ends inside the whole edge lies inside; an edge with one
        // end outside is left out. The copy added keeps the result independent of the cache.
        if (box->ContainsPoint(edge->P1, 1e-6) && box->ContainsPoint(edge->P2, 1e-6))
            result->AddEdge(edge->CloneWithTag(-1), edge->Kind, 1e-6);
    }
    return result;
}

void TmodJointShells::RedrawAll()
{
    TUpdateManager* um = TUpdateManager::Instance();
    if (!um || Shells.Count() == 0)
        return;
    TBusyScope busy(fBusy);
    // The pointers are copied first so that the loop does not depend on the node list while
    // handlers run.
    std::vector<TmodShell2D*> shells;
    for (int i = 0; i < Shells.Count(); ++i)
        shells.push_back(Shells.GetNode(i)->Shell);
    IwViewRegistry* views = wRoot::ViewRegistry();
    if (views)
        views->BeginUpdate();
    try
    {
        for (TmodShell2D* shell : shells)
            um->Notify(shell, kRedraw, mfSubjectObservers, false);
    }
    catch (...)
    {
        // BeginUpdate needs its EndUpdate on the failing path as well, before the exception
        // travels on.
        if (views)
            views->EndUpdate();
        throw;
    }
    if (views)
        views->EndUpdate();
}

} // namespace sy
