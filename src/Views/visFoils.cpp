/*
 * Holds which objects a view shows, grouped into foils, and carries foil and layer states over to
 * the 2D view manager. Two levels work together: the folder's nodes remember states by name, while
 * a visibility's foils and layers are the working copy that comes and goes. Setters change the
 * working copy and its node; the drawing follows at Flush, which takes over the node's state,
 * repaints what is pending and matches the layers with those in the view manager. Rebuild does the
 * same from an emptied view. Foils left without objects are dropped at the end of a flush, yet
 * their nodes stay.
 */
#include "Views/visFoils.h"

#include "Root/wVisuals.h"
#include "Views/visPainters.h"
#include "v2d/v2dGroups.h"
#include "v2d/v2dViewManager.h"

#include <algorithm>

namespace sy
{

// --- folder

void TvisFoilNode::SetState(uint8_t state)
{
    // Overwrites every remembered layer state: after hiding and showing a foil, its layers all
    // come back visible.
    fState = state;
    for (auto& l : fLayers)
        l.State = state;
}

uint8_t TvisFoilNode::GetLayerState(const std::string& layer) const
{
    uint8_t state = fsNone;
    for (const auto& l : fLayers)
        if (l.Name == layer)
            state = l.State;
    return state;
}

void TvisFoilNode::SetLayerState(const std::string& layer, uint8_t state)
{
    for (auto& l : fLayers)
        if (l.Name == layer)
            l.State = state;
}

uint8_t TvisFoilNode::TouchLayer(const std::string& layer)
{
    for (auto& l : fLayers)
        if (l.Name == layer)
        {
            l.Stale = false;
            return l.State;
        }
    // A layer seen for the first time starts with the foil's state; a known one keeps the state
    // remembered for it.
    fLayers.push_back({layer, fState, false});
    return fState;
}

void TvisFoilNode::MarkLayersStale()
{
    for (auto& l : fLayers)
        l.Stale = true;
}

void TvisFoilNode::DeleteStaleLayers()
{
    std::erase_if(fLayers, [](const TvisLayerState& l) { return l.Stale; });
}

TvisFoilNode& TvisFoilFolder::Insert(const std::string& name)
{
    // Nodes live behind unique_ptr, so the reference stays valid while further names are inserted;
    // foils hold on to it.
    auto& slot = fNodes[name];
    if (!slot)
        slot = std::make_unique<TvisFoilNode>(name, *this);
    return *slot;
}

TvisFoilNode* TvisFoilFolder::Find(const std::string& name) const
{
    auto it = fNodes.find(name);
    return it != fNodes.end() ? it->second.get() : nullptr;
}

int TvisFoilFolder::GetFoilState(const std::string& name)
{
    TvisFoilNode* n = Find(name);
    return n != nullptr ? int(n->State()) : int(fsNone);
}

void TvisFoilFolder::AddNames(std::vector<std::string>& names) const
{
    for (const auto& [name, node] : fNodes)
        names.push_back(name);
}

std::unique_ptr<TvisFoilIterator> TvisFoilFolder::CreateIterator() const
{
    std::vector<std::string> names;
    AddNames(names);
    return std::make_unique<TvisFoilIterator>(std::move(names));
}

// --- items

void TvisItemInterface::SetState(uint8_t state)
{
    // Goes through Show, Lock and Hide so that their conditions apply; a layer can thus keep its
    // old state, and fsNone does nothing.
    switch (state)
    {
    case fsVisible:
        Show();
        break;
    case fsLocked:
        Lock();
        break;
    case fsHidden:
        Hide();
        break;
    default:
        break;
    }
}

int TvisItemInterface::GetImageIndex() const
{
    switch (GetState())
    {
    case fsLocked:
        return 1;
    case fsHidden:
        return 2;
    default:
        return 0;
    }
}

void TvisItemInterface::CycleState()
{
    switch (GetState())
    {
    case fsVisible:
        Lock();
        break;
    case fsLocked:
        Hide();
        break;
    case fsHidden:
        Show();
        break;
    default:
        break;
    }
}

void TvisLayer::Set(uint8_t state)
{
    // Changed asks the next Apply to pass the state on; the node is written at once, so the state
    // can outlive this object.
    Changed = fState != state;
    fFoil->Node().SetLayerState(fName, state);
    fState = state;
}

void TvisLayer::Show()
{
    // A layer cannot be more visible than its foil: under a locked foil this does nothing, while
    // Lock refuses only under a hidden one.
    if (fFoil->GetState() == fsVisible)
        Set(fsVisible);
}

void TvisLayer::Lock()
{
    if (fFoil->GetState() != fsHidden)
        Set(fsLocked);
}

void TvisLayer::Hide()
{
    Set(fsHidden);
}

void TvisLayer::MakeCurrent()
{
    fFoil->MakeCurrent();
}

void TvisLayer::Apply(Tv2dViewManager& viewManager)
{
    if (Changed)
    {
        // Layer "Wand" of foil "EG" is addressed as "EG.Wand", a form that SyncLayers takes apart
        // again.
        const std::string qualified = fFoil->GetName() + "." + fName;
        viewManager.BeginUpdate(0);
        switch (fState)
        {
        case fsVisible:
            viewManager.ShowLayer(qualified);
            break;
        case fsLocked:
            viewManager.LockLayer(qualified);
            break;
        default:
            viewManager.HideLayer(qualified);
            break;
        }
        viewManager.EndUpdate();
    }
    Changed = false;
    Mark = lmConfirmed;
}

// --- foils

int TvisFoil::GetImageIndex() const
{
    // A locked foil (1) with one hidden layer gives 4; if all its layers are locked it stays 1.
    int index = TvisItemInterface::GetImageIndex();
    for (const auto& l : fLayers)
        if (l->GetState() != fState)
            return index + 3;
    return index;
}

void TvisFoil::Show()
{
    if (fState == fsVisible)
        return;
    fDirty = true;
    fNode->SetState(fsVisible);
    // Set before the loop, because TvisLayer::Show looks at the foil's state and would otherwise
    // refuse.
    fState = fsVisible;
    for (auto& l : fLayers)
        l->Show();
}

void TvisFoil::Lock()
{
    if (fState == fsLocked)
        return;
    fNode->SetState(fsLocked);
    fState = fsLocked;
    fDirty = true;
    for (auto& l : fLayers)
        l->Lock();
}

void TvisFoil::Hide()
{
    if (fState == fsHidden)
        return;
    fDirty = true;
    fNode->SetState(fsHidden);
    fState = fsHidden;
    // Frees the layers, so pointers to them from FindLayer, GetLayer or FillTree are invalid from
    // here on; SyncLayers makes new ones.
    fLayers.clear();
}

void TvisFoil::MakeCurrent()
{
    fNode->Folder().SetCurrentFoilName(fNode->Name());
}

TvisLayer* TvisFoil::GetLayer(int index) const
{
    return index >= 0 && index < LayerCount() ? fLayers[size_t(index)].get() : nullptr;
}

TvisLayer* TvisFoil::FindLayer(const std::string& name) const
{
    for (const auto& l : fLayers)
        if (l->GetName() == name)
            return l.get();
    return nullptr;
}

bool TvisFoil::NeedsFlush() const
{
    return fDirty || fPaintables.HasPending() ||
           std::any_of(fLayers.begin(), fLayers.end(), [](const auto& l) { return l->Changed; });
}

void TvisFoil::TakeOverNodeState()
{
    // The node may have been changed through another foil object on the same node. SetState runs
    // Show, Lock or Hide, which set fDirty, so Flush must call this before it asks NeedsFlush.
    if (fNode->State() != fState)
        TvisItemInterface::SetState(fNode->State());
}

void TvisFoil::MarkLayersStale()
{
    // Stale layers survive only if SyncLayers finds them in the view manager; Changed makes Apply
    // send the state of the survivors again.
    for (auto& l : fLayers)
    {
        l->Mark = lmStale;
        l->Changed = true;
    }
}

void TvisFoil::Flush(TvisPainterList& painters, Tv2dViewManager& viewManager)
{
    TakeOverNodeState();
    if (!NeedsFlush())
        return;
    MarkLayersStale();
    painters.SetFoilName(GetName());
    viewManager.BeginUpdate(0);
    try
    {
        if (fState == fsHidden)
            fPaintables.RemoveAll(viewManager);
        else
        {
            fPaintables.Flush(painters, viewManager);
            // Paling comes after the repaint so that newly painted objects are paled too.
            if (fState == fsLocked)
                fPaintables.PaleAll(viewManager);
        }
        SyncLayers(viewManager);
    }
    catch (...)
    {
        viewManager.EndUpdate();
        throw;
    }
    viewManager.EndUpdate();
    // Reached only on success; after an exception fDirty keeps its value and a dirty foil is
    // flushed again next time.
    fDirty = false;
}

void TvisFoil::Rebuild(TvisPainterList& painters, Tv2dViewManager& viewManager)
{
    TakeOverNodeState();
    viewManager.BeginUpdate(0);
    try
    {
        MarkLayersStale();
        painters.SetFoilName(GetName());
        // Nothing has to be removed for a hidden foil, because TvisVisibility::Rebuild has cleared
        // the view before.
        if (fState != fsHidden)
        {
            fPaintables.RepaintAll(painters, viewManager);
            if (fState == fsLocked)
                fPaintables.PaleAll(viewManager);
        }
        SyncLayers(viewManager);
    }
    catch (...)
    {
        viewManager.EndUpdate();
        throw;
    }
    viewManager.EndUpdate();
    fDirty = false;
}

void TvisFoil::SyncLayers(Tv2dViewManager& viewManager)
{
    const std::string foilName = GetName();
    Tv2dVisibility& layers = viewManager.Visibility;
    for (layers.First(); !layers.Eof(); layers.Next())
    {
        const std::string& name = layers.Cursor->Name;
        // The last separator splits the name: "EG.Alt.Wand" belongs to foil "EG.Alt" with layer
        // "Wand", and foil "EG" skips it because "EG.Alt" is not "EG".
        const size_t sep = name.find_last_of("./\\");
        if (sep == std::string::npos || name.compare(0, sep, foilName) != 0 || sep != foilName.size())
            continue;
        const std::string layerName = name.substr(sep + 1);
        if (TvisLayer* l = FindLayer(layerName))
            l->Mark = lmConfirmed;
        else
            fLayers.push_back(std::make_unique<TvisLayer>(layerName, *this, fState));
    }
    std::erase_if(fLayers, [](const auto& l) { return l->Mark == lmStale; });
    // Cuts the node's list to the layers present now; TouchLayer keeps the remembered states of
    // these and gives new ones the foil's state.
    fNode->MarkLayersStale();
    for (const auto& l : fLayers)
        fNode->TouchLayer(l->GetName());
    fNode->DeleteStaleLayers();
    for (const auto& l : fLayers)
    {
        // The node has the last word: a layer state set there through another foil object reaches
        // this layer here, before Apply sends it on.
        const uint8_t remembered = fNode->GetLayerState(l->GetName());
        if (remembered != l->GetState())
            l->SetState(remembered);
        l->Apply(viewManager);
    }
}

void TvisFoil::FillTree(std::vector<TvisTreeNode>& nodes)
{
    // The raw item pointers hold only until a flush or Hide frees the items, so keep names, not
    // pointers, for later use.
    TvisTreeNode node{GetName(), this, GetImageIndex(), {}};
    for (const auto& l : fLayers)
        node.Children.push_back({l->GetName(), l.get(), l->GetImageIndex(), {}});
    nodes.push_back(std::move(node));
}

void TvisFoil::CollectObjects(std::vector<TObject*>& objects) const
{
    if (fState != fsHidden)
        fPaintables.CollectObjects(objects);
}

void TvisFoil::CollectPlacedByScale(std::vector<TObject*>& objects) const
{
    if (fState != fsHidden)
        fPaintables.CollectPlacedByScale(objects);
}

// --- visibility

TvisFoil* TvisVisibility::FindFoil(const std::string& name) const
{
    for (const auto& f : fFoils)
        if (f->GetName() == name)
            return f.get();
    return nullptr;
}

TvisFoil* TvisVisibility::GetFoil(int index) const
{
    return index >= 0 && index < FoilCount() ? fFoils[size_t(index)].get() : nullptr;
}

void TvisVisibility::AddObject(TObject* object, const std::string& foilName)
{
    TvisFoil* foil = FindFoil(foilName);
    if (foil == nullptr)
    {
        // Insert returns the existing node when the folder knows the name, so a foil that returns
        // takes up its remembered state by the next flush.
        fFoils.push_back(std::make_unique<TvisFoil>(fFolder->Insert(foilName), *this));
        foil = fFoils.back().get();
    }
    foil->AddObject(object);
    if (fOwner != nullptr)
        fOwner->NoteAdded(object);
}

void TvisVisibility::AddObject(TwVisual* object, const std::string& foilName)
{
    AddObject(static_cast<TObject*>(object), foilName);
}

void TvisVisibility::RemoveObject(TObject* object)
{
    // Every foil is asked, since nothing here records where the object lies; a foil emptied by
    // this stays until the next Flush.
    for (auto& f : fFoils)
        f->RemoveObject(object);
}

void TvisVisibility::MarkChanged(TObject* object)
{
    for (auto& f : fFoils)
        f->MarkChanged(object);
}

void TvisVisibility::MarkSelected(TObject* object)
{
    for (auto& f : fFoils)
        f->MarkSelected(object);
}

void TvisVisibility::MarkDeselected(TObject* object)
{
    for (auto& f : fFoils)
        f->MarkDeselected(object);
}

void TvisVisibility::Flush(TvisPainterList& painters, Tv2dViewManager& viewManager)
{
    viewManager.BeginUpdate(0);
    try
    {
        for (auto& f : fFoils)
            f->Flush(painters, viewManager);
    }
    catch (...)
    {
        viewManager.EndUpdate();
        throw;
    }
    // Comes after the loop, because a foil has to take its removed objects out of the view before
    // it may vanish.
    std::erase_if(fFoils, [](const auto& f) { return f->Paintables().IsEmpty(); });
    viewManager.EndUpdate();
}

bool TvisVisibility::NeedsFlush() const
{
    return std::any_of(fFoils.begin(), fFoils.end(), [](const auto& f) { return f->NeedsFlush(); });
}

void TvisVisibility::Rebuild(TvisPainterList& painters, Tv2dViewManager& viewManager)
{
    viewManager.BeginUpdate(2, true);
    try
    {
        viewManager.Clear();
        for (auto& f : fFoils)
            f->Rebuild(painters, viewManager);
    }
    catch (...)
    {
        viewManager.EndUpdate();
        throw;
    }
    viewManager.EndUpdate();
}

void TvisVisibility::FillTree(std::vector<TvisTreeNode>& nodes)
{
    for (auto& f : fFoils)
        f->FillTree(nodes);
    // Foils known to the folder but not held here follow with no item and image -1.
    std::vector<std::string> names;
    fFolder->AddNames(names);
    for (const auto& name : names)
        if (!HasFoil(name))
            nodes.push_back({name, nullptr, -1, {}});
}

void TvisVisibility::CollectObjects(std::vector<TObject*>& objects) const
{
    for (const auto& f : fFoils)
        f->CollectObjects(objects);
}

void TvisVisibility::CollectPlacedByScale(std::vector<TObject*>& objects) const
{
    for (const auto& f : fFoils)
        f->CollectPlacedByScale(objects);
}

void TvisVisibility::ForEachTable(const std::function<void(TvisPaintableTable&)>& action)
{
    // Tables of hidden foils are included, unlike in CollectObjects, so the pale and hidden flags
    // are set and cleared there as well.
    for (auto& f : fFoils)
        action(f->Paintables());
}

void TvisVisibility::SetPaleFlags()
{
    ForEachTable([](TvisPaintableTable& t) { t.SetPaleFlags(); });
}

void TvisVisibility::ClearPaleFlags()
{
    ForEachTable([](TvisPaintableTable& t) { t.ClearPaleFlags(); });
}

void TvisVisibility::ClearPaleFlagsFor(const std::vector<TObject*>& objects)
{
    ForEachTable([&objects](TvisPaintableTable& t) { t.ClearPaleFlagsFor(objects); });
}

void TvisVisibility::SetHiddenFlags()
{
    ForEachTable([](TvisPaintableTable& t) { t.SetHiddenFlags(); });
}

void TvisVisibility::ClearHiddenFlagsFor(const std::vector<TObject*>& objects)
{
    ForEachTable([&objects](TvisPaintableTable& t) { t.ClearHiddenFlagsFor(objects); });
}

} // namespace sy
