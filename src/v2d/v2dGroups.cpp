/*
 * Keeps displayed objects in one group per owner and, optionally, in named layers, and passes
 * state changes down to them. The group list finds or creates the owner's group, which wraps each
 * object node in a group node that holds a reference and the matching layer node. States are
 * shared numbers: 0 normal, 1 selected, 2 pale, 4 hidden; a layer's state applies to an object
 * when its group is normal. Destroying a group node also takes the object out of its layer, and a
 * layer frees itself when its last node goes.
 */
#include "v2d/v2dGroups.h"

#include "v2d/v2dObjects.h"
#include "v2d/v2dPoints.h"

#include <algorithm>

namespace sy
{

// ---------------------------------------------------------------- group nodes

Tv2dGroupNode::Tv2dGroupNode(Tv2dObjectNode* node, Tv2dLayerNode* layerNode)
    : Node(node->AddRef()), LayerNode(layerNode)
{
}

// Gives back the layer node, then the reference taken in the constructor. Each field is cleared
// before its Remove call, so nothing that runs during the removal can find the old pointer here.
// Removing the layer node may free the whole layer if it was the last one.
Tv2dGroupNode::~Tv2dGroupNode()
{
    if (LayerNode)
    {
        Tv2dLayerNode* l = LayerNode;
        LayerNode = nullptr;
        l->Remove();
    }
    Tv2dObjectNode* n = Node;
    Node = nullptr;
    n->Remove();
}

void Tv2dGroupNode::Select()
{
    GetObject()->Select();
}

void Tv2dGroupNode::SetPale()
{
    GetObject()->SetPale();
}

void Tv2dGroupNode::Hide()
{
    GetObject()->Hide();
}

void Tv2dGroupNode::SaveAndHighlight()
{
    Saved = true;
    // The state must be read before Highlight changes it; RestoreState puts it back.
    SavedState = GetObject()->State;
    GetObject()->Highlight();
}

void Tv2dGroupNode::RestoreState()
{
    // A saved state comes first, then the layer's state, then normal. Saved is dropped at the end,
    // so a second call in a row falls back to the layer.
    if (Saved)
        GetObject()->SetState(SavedState);
    else if (LayerNode && LayerNode->Layer)
        GetObject()->SetState(LayerNode->Layer->State);
    else
        GetObject()->SetNormal();
    Saved = false;
}

void Tv2dGroupNode::SetInitialState(uint8_t groupState)
{
    // A group state other than 0 beats the layer. On a layer with state 2, an object of a normal
    // group starts at 2, one of a selected group at 1.
    if (!LayerNode || !LayerNode->Layer || groupState != 0)
        GetObject()->SetState(groupState);
    else
        GetObject()->SetState(LayerNode->Layer->State);
}

// ---------------------------------------------------------------- groups

void Tv2dGroup::AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    for (auto& n : Objects)
        n->GetObject()->AddBounds(box, canvas);
    for (auto& n : Handles)
        n->GetObject()->AddBounds(box, canvas);
}

void Tv2dGroup::AddDirtyBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    for (auto& n : Objects)
        n->GetObject()->AddDirtyBounds(box, canvas);
    for (auto& n : Handles)
        n->GetObject()->AddDirtyBounds(box, canvas);
}

void Tv2dGroup::AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas)
{
    for (auto& n : Objects)
        n->GetObject()->AddToClipRegion(region, canvas);
    for (auto& n : Handles)
        n->GetObject()->AddToClipRegion(region, canvas);
}

void Tv2dGroup::CollectViewLists(Tv2dIntegerArray& numbers)
{
    for (auto& n : Objects)
        numbers.AddUnique(n->Node->ViewList);
    for (auto& n : Handles)
        numbers.AddUnique(n->Node->ViewList);
}

void Tv2dGroup::AddObject(Tv2dObjectNode* node, Tv2dLayerNode* layerNode)
{
    node->Object->SetOwner(Owner);
    Objects.push_back(std::unique_ptr<Tv2dGroupNode>(new (Store) Tv2dGroupNode(node, layerNode)));
    Objects.back()->SetInitialState(State);
}

// Unlike AddObject this neither sets the owner nor works out a state; the caller supplies both the
// state and an object whose owner is already right.
void Tv2dGroup::AddPlainObject(Tv2dObjectNode* node, Tv2dLayerNode* layerNode, uint8_t state)
{
    Objects.push_back(std::unique_ptr<Tv2dGroupNode>(new (Store) Tv2dGroupNode(node, layerNode, {})));
    node->Object->SetState(state);
}

// Same rule as Tv2dGroupNode::SetInitialState, but returned as a value that suits the state
// parameter of AddPlainObject.
uint8_t Tv2dGroup::InitialStateOn(const Tv2dLayer* layer) const
{
    return layer && State == 0 ? layer->State : State;
}

void Tv2dGroup::ReserveObjects(size_t count)
{
    // by doubling at least, so that many runs in a row stay linear
    if (Objects.size() + count > Objects.capacity())
        Objects.reserve(std::max(Objects.size() + count, 2 * Objects.capacity()));
}

void Tv2dGroup::AddHandle(Tv2dObjectNode* node, Tv2dLayerNode* layerNode)
{
    node->Object->SetOwner(Owner);
    // The tag marks the node as a handle of this group; Lock and Show of a layer read it to decide
    // by the group's state.
    node->SetGroupTag(this);
    Handles.push_back(std::unique_ptr<Tv2dGroupNode>(new (Store) Tv2dGroupNode(node, layerNode)));
}

namespace
{
void ClearPaledIfGrip(Tv2dObject* object)
{
    if (auto* grip = dynamic_cast<Tv2dGrip*>(object))
        grip->ClearPaled();
}
} // namespace

void Tv2dGroup::Select()
{
    StateChanged = State != 1;
    if (!StateChanged)
        return;
    State = 1;
    for (auto& n : Objects)
        n->Select();
    // Highlight saves no state for handles, so here they take their layer's state, or normal
    // without a layer.
    for (auto& n : Handles)
        n->RestoreState();
}

void Tv2dGroup::SetPale()
{
    StateChanged = State != 2;
    if (!StateChanged)
        return;
    State = 2;
    for (auto& n : Objects)
        n->SetPale();
    for (auto& n : Handles)
    {
        // Hide comes last so that the handles end up hidden, while the objects stay visible but
        // pale.
        n->SetPale();
        n->Hide();
    }
}

void Tv2dGroup::Hide()
{
    StateChanged = State != 4;
    if (!StateChanged)
        return;
    State = 4;
    for (auto& n : Objects)
        n->Hide();
    for (auto& n : Handles)
    {
        n->SetPale();
        n->Hide();
    }
}

void Tv2dGroup::SetNormal()
{
    StateChanged = State != 0;
    // Highlight leaves State alone, so a highlighted group may already be at 0 and still has to
    // restore its objects. StateChanged is false in that case.
    if (State != 0 || Highlighted)
    {
        State = 0;
        for (auto& n : Objects)
            n->RestoreState();
        for (auto& n : Handles)
        {
            // The paled mark that SetPale or Hide may have left on a grip is cleared before the
            // handle is hidden.
            ClearPaledIfGrip(n->GetObject());
            n->Hide();
        }
    }
    Highlighted = false;
}

void Tv2dGroup::Highlight()
{
    Highlighted = true;
    for (auto& n : Objects)
        n->SaveAndHighlight();
    for (auto& n : Handles)
    {
        ClearPaledIfGrip(n->GetObject());
        n->Hide();
    }
}

void Tv2dGroup::Clear()
{
    // The lists are moved out first, so the group already looks empty while the nodes are being
    // destroyed. Objects go before handles.
    auto objects = std::move(Objects);
    auto handles = std::move(Handles);
    Objects.clear();
    Handles.clear();
    objects.clear();
    handles.clear();
}

// ---------------------------------------------------------------- group list

Tv2dGroup* Tv2dGroupList::Find(const TObject* owner) const
{
    if (!owner)
        return fNoOwnerGroup.get();
    // Remembers the last hit, for runs of calls with the same owner. fLastGroup is tested too
    // because Extract and Clear reset only that pointer and leave fLastOwner. Misses are not
    // remembered.
    if (fLastGroup && owner == fLastOwner)
        return fLastGroup;
    auto it = fTable.find(owner);
    if (it == fTable.end())
        return nullptr;
    fLastOwner = owner;
    fLastGroup = it->second.get();
    return fLastGroup;
}

std::unique_ptr<Tv2dGroup> Tv2dGroupList::Extract(const TObject* owner)
{
    if (!owner)
        return std::move(fNoOwnerGroup);
    auto it = fTable.find(owner);
    if (it == fTable.end())
        return nullptr;
    std::unique_ptr<Tv2dGroup> g = std::move(it->second);
    fTable.erase(it);
    // Otherwise Find would go on returning a group that has left the table and now belongs to the
    // caller.
    if (owner == fLastOwner)
        fLastGroup = nullptr;
    return g;
}

Tv2dGroup& Tv2dGroupList::FindOrCreate(TObject* owner)
{
    if (Tv2dGroup* g = Find(owner))
        return *g;
    if (!owner)
    {
        fNoOwnerGroup = std::make_unique<Tv2dGroup>(nullptr);
        // The group for objects without an owner lives outside the table. Like the others it takes
        // over Store when created, so set the list's Store before adding anything.
        fNoOwnerGroup->Store = Store;
        return *fNoOwnerGroup;
    }
    auto& slot = fTable[owner];
    slot = std::make_unique<Tv2dGroup>(owner);
    slot->Store = Store;
    fLastOwner = owner;
    fLastGroup = slot.get();
    return *slot;
}

Tv2dGroup& Tv2dGroupList::AddObject(Tv2dObjectNode* node, Tv2dLayerNode* layerNode, TObject* owner)
{
    Tv2dGroup& g = FindOrCreate(owner);
    g.AddObject(node, layerNode);
    return g;
}

Tv2dGroup& Tv2dGroupList::AddHandle(Tv2dObjectNode* node, TObject* owner, Tv2dLayerNode* layerNode)
{
    Tv2dGroup& g = FindOrCreate(owner);
    g.AddHandle(node, layerNode);
    return g;
}

void Tv2dGroupList::Clear()
{
    // Dropped before the groups die, so Find cannot hand out a dying one; the table is moved out
    // for the same reason.
    fLastGroup = nullptr;
    auto table = std::move(fTable);
    fTable.clear();
    table.clear();
    fNoOwnerGroup.reset();
}

// ---------------------------------------------------------------- layers

void Tv2dLayerObjects::NodeRemoved(Tv2dObjectNode* node)
{
    // The base class goes first so that Count is already without this node. Free deletes the
    // layer, which owns this list, so no member may be touched after it.
    Tv2dObjectList::NodeRemoved(node);
    if (Count() == 0 && Layer)
        Layer->Free();
}

Tv2dLayer::Tv2dLayer(std::string name)
    : Name(std::move(name)), Objects(std::make_unique<Tv2dLayerObjects>(this))
{
}

Tv2dLayer::~Tv2dLayer()
{
    if (Objects)
        Objects->Layer = nullptr; // its last nodes must not free the layer again
}

Tv2dLayerNode* Tv2dLayer::AddNode(Tv2dObjectNode* node)
{
    // A layer outside any visibility has no store to allocate from and passes null.
    auto* n = new (Visibility ? Visibility->Store : nullptr) Tv2dLayerNode(node, this);
    Objects->AddLast(n);
    return n;
}

void Tv2dLayer::Lock()
{
    if (State == 2)
        return;
    // Set before the objects are visited; objects added later pick it up through the group's
    // initial state.
    State = 2;
    Objects->ForEachNode(
        [](Tv2dObjectNode& n)
        {
            if (Tv2dGroup* g = n.GetGroupTag())
            {
                // Tagged nodes are handles, which their group hides when it goes pale, hidden or
                // normal, so they follow the layer only while the group is selected.
                if (g->State == 1)
                    n.Object->SetPale();
            }
            else
                n.Object->SetPale();
        });
}

void Tv2dLayer::Show()
{
    if (State == 0)
        return;
    State = 0;
    Objects->ForEachNode(
        [](Tv2dObjectNode& n)
        {
            // Same split as in Lock: handles of a group that is not selected stay as they are.
            if (Tv2dGroup* g = n.GetGroupTag())
            {
                if (g->State == 1)
                    n.Object->SetNormal();
            }
            else
                n.Object->SetNormal();
        });
}

void Tv2dLayer::Hide()
{
    if (State == 4)
        return;
    State = 4;
    // Hiding applies to handles and objects alike, so the group tag does not matter.
    Objects->ForEachNode([](Tv2dObjectNode& n) { n.Object->Hide(); });
}

void Tv2dLayer::AddBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    Objects->AddBounds(box, canvas);
}

void Tv2dLayer::AddDirtyBounds(TgeoBoundingBox2D& box, Tv2dCanvas* canvas)
{
    Objects->AddDirtyBounds(box, canvas);
}

void Tv2dLayer::AddToClipRegion(Tv2dClipRegion& region, Tv2dCanvas& canvas)
{
    Objects->AddToClipRegion(region, canvas);
}

void Tv2dLayer::CollectViewLists(Tv2dIntegerArray& numbers)
{
    Objects->CollectViewLists(numbers);
}

// Overwrites the links of the given layer, which must therefore not be in a list at that time.
void Tv2dLayer::InsertBefore(Tv2dLayer* layer)
{
    layer->Prev = Prev;
    layer->Next = this;
    if (Prev)
        Prev->Next = layer;
    Prev = layer;
}

void Tv2dLayer::Unlink()
{
    // A linked layer has two neighbours, thanks to the Head and Tail sentinels; one that was never
    // inserted has none and is left alone.
    if (Next && Prev)
    {
        Prev->Next = Next;
        Next->Prev = Prev;
    }
    Next = Prev = nullptr;
}

void Tv2dLayer::Free()
{
    // Forget must run before Unlink, since it reads Next to move the cursor on. Nothing may use
    // the layer after the delete.
    if (Visibility)
        Visibility->Forget(*this);
    Unlink();
    delete this;
}

// ---------------------------------------------------------------- visibility

Tv2dVisibility::Tv2dVisibility() : Head(new Tv2dLayer("")), Tail(new Tv2dLayer(""))
{
    // The two nameless sentinels stay for the whole lifetime and are skipped by Find, so inserting
    // and unlinking need no special case at the ends.
    Head->Next = Tail;
    Tail->Prev = Head;
    Cursor = Tail;
}

Tv2dVisibility::~Tv2dVisibility()
{
    // Layers go before the sentinels because unlinking them writes to their neighbours.
    Clear();
    delete Head;
    delete Tail;
}

Tv2dLayer* Tv2dVisibility::Find(const std::string& name) const
{
    for (Tv2dLayer* l = Head->Next; l && l != Tail; l = l->Next)
        if (l->Name == name)
            return l;
    return nullptr;
}

Tv2dLayer* Tv2dVisibility::FindOrAdd(const std::string& name)
{
    // An empty name means no layer, so callers must expect null.
    if (name.empty())
        return nullptr;
    if (Tv2dLayer* l = Find(name))
        return l;
    auto* l = new Tv2dLayer(name);
    l->Visibility = this;
    Tail->InsertBefore(l);
    return l;
}

void Tv2dVisibility::SetCurrent(const std::string& name)
{
    Tv2dLayer* l = Find(name);
    // An empty name finds nothing and adds nothing, which leaves no current layer.
    Current = l ? l : FindOrAdd(name);
}

void Tv2dVisibility::DeleteAtCursor()
{
    if (Eof())
        return;
    Tv2dLayer* l = Cursor;
    // The cursor moves on while the links are intact, so a loop can delete without calling Next.
    // Visibility is cleared because the cursor and Current are dealt with here and need no Forget.
    Cursor = l->Next;
    l->Visibility = nullptr;
    if (Current == l)
        Current = nullptr;
    l->Unlink();
    delete l;
}

void Tv2dVisibility::Clear()
{
    First();
    while (!Eof())
        DeleteAtCursor();
    Current = nullptr;
}

void Tv2dVisibility::Forget(Tv2dLayer& layer)
{
    if (Current == &layer)
        Current = nullptr;
    // A walk in progress continues with the following layer when the one under the cursor frees
    // itself.
    if (Cursor == &layer)
        Cursor = layer.Next ? layer.Next : Tail;
}

} // namespace sy
