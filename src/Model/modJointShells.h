#pragma once
// Joint shells: 2D shells whose depiction unites their outline are drawn as
// one body with the 2D shells connected to them. Each floor keeps one
// observer that lists its uniting 2D shells, groups them by the connections
// of the floor's relations, unites the outlines of each group, caches the
// edges and redraws the shells when one of them changes. A painter may make
// a temporary one (rebuilt without redraw, subscribed to nothing).

#include "Framework/UpdateManager.h"

#include <memory>
#include <vector>

namespace sy
{

class TgeoEdgeList2D;
class TgeoPolyLoops2D;
class TmodJointShells;
class TmodShell2D;
class TwObject;

// The 2D shells of one connected group, in the order collected.
class TmodShellBuffer
{
public:
    void Add(TmodShell2D* shell) { Shells.push_back(shell); }
    // The union of the plan outlines; empty for an empty buffer.
    std::unique_ptr<TgeoPolyLoops2D> Unite() const;

    std::vector<TmodShell2D*> Shells;
};

class TmodShellNode
{
public:
    TmodShellNode(TmodShell2D* shell, TmodJointShells* owner);
    // Leaves the neighbour lists of all its neighbours first.
    ~TmodShellNode();
    TmodShellNode(const TmodShellNode&) = delete;
    TmodShellNode& operator=(const TmodShellNode&) = delete;

    // Both nodes become neighbours when the floor relations connect them.
    void Connect(TmodShellNode* other);
    void Disconnect();
    // A new buffer with this node's group (nothing when already visited).
    std::unique_ptr<TmodShellBuffer> CollectComponent();
    void ClearVisited() { Visited = false; }
    void MarkVisited() { Visited = true; }

    TmodShell2D* Shell;
    std::vector<TmodShellNode*> Neighbours;
    bool Visited = false;

private:
    void CollectInto(TmodShellBuffer& buffer);
    TmodJointShells* fOwner;
};

class TmodShellList
{
public:
    explicit TmodShellList(TmodJointShells* owner) : fOwner(owner) {}

    // Nothing when the shell has a node; else a new node connected with
    // every node held, appended.
    void Add(TmodShell2D* shell);
    void Remove(TmodShell2D* shell);
    void Clear() { fNodes.clear(); }
    TmodShellNode* Find(const TmodShell2D* shell) const;
    int Count() const { return static_cast<int>(fNodes.size()); }
    TmodShellNode* GetNode(int i) const { return fNodes.at(static_cast<size_t>(i)).get(); }
    // The united outlines of every group, in list order.
    std::unique_ptr<TgeoPolyLoops2D> Unite();

private:
    TmodJointShells* fOwner;
    std::vector<std::unique_ptr<TmodShellNode>> fNodes;
};

class TmodJointShells : public UpdateManager::TObserver
{
    SY_CLASS(TmodJointShells, UpdateManager::TObserver)
public:
    // The floor whose relations connect the shells (not owned).
    explicit TmodJointShells(TwObject* floor);
    ~TmodJointShells() override;

    void Rebuild(bool redraw);
    void Update(TMessage* message) override;
    // A new list with the united edges lying completely at the shell.
    std::unique_ptr<TgeoEdgeList2D> GetJointEdges(TmodShell2D& shell);
    // The cached edges of all united outlines.
    const TgeoEdgeList2D& GetEdges();
    void DropEdges();
    void RedrawAll();
    bool IsLocked() const { return LockCount > 0; }

    // Whether the floor relations connect the two shells.
    bool AreConnected(TmodShell2D& a, TmodShell2D& b) const;

    TwObject* Floor;
    TmodShellList Shells;
    int LockCount = 0;

private:
    void ShellInserted(TmodShell2D& shell);
    void ShellRemoved(TmodShell2D& shell);
    void ShellChanged(TmodShell2D& shell);
    void LocksTaken();
    void LocksReleased();

    std::unique_ptr<TgeoEdgeList2D> fEdges;
    bool fBusy = false;
};

} // namespace sy
