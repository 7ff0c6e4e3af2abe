/*
 * Keeps a tree of foils and layers for display and turns clicks on its nodes into state changes of
 * the view. Nodes carry names only; each click is resolved against the visibility afresh, because
 * a flush can free the foils and layers behind them. A handled click changes the item, brings
 * tree, selection and views into step, and reports through OnChanged. The lock count makes clicks
 * that arrive meanwhile do nothing. SetVisibility comes first, as AddView takes only views showing
 * that visibility.
 */
#include "Views/visFoilChooser.h"

#include "Views/visFoils.h"
#include "Views/visViews.h"

#include <algorithm>

namespace sy
{

namespace
{
// Counts instead of setting a flag, so nested scopes work; the destructor lowers the count also
// when a flush throws.
class TLock
{
public:
    explicit TLock(int& count) : fCount(count) { ++fCount; }
    ~TLock() { --fCount; }
    TLock(const TLock&) = delete;
    TLock& operator=(const TLock&) = delete;

private:
    int& fCount;
};
} // namespace

void TvisFoilChooser::SetVisibility(TvisVisibility* visibility)
{
    // The bound views show the former visibility, so callers add their views again after this.
    fViews.clear();
    fVisibility = visibility;
    Rebuild();
}

void TvisFoilChooser::AddView(TvisView2D* view)
{
    if (view != nullptr && fVisibility != nullptr && &view->Visibility() == fVisibility &&
        std::find(fViews.begin(), fViews.end(), view) == fViews.end())
        fViews.push_back(view);
}

void TvisFoilChooser::RemoveView(TvisView2D* view)
{
    fViews.erase(std::remove(fViews.begin(), fViews.end(), view), fViews.end());
}

void TvisFoilChooser::SetText(const std::string& text)
{
    fText = text;
    Changed();
}

void TvisFoilChooser::Rebuild()
{
    fNodes.clear();
    if (fVisibility != nullptr)
    {
        std::vector<TvisTreeNode> tree;
        fVisibility->FillTree(tree);
        for (const TvisTreeNode& t : tree)
        {
            TvisChooserNode node;
            node.Foil = t.Name;
            node.HasItem = t.Item != nullptr;
            node.ImageIndex = t.Item != nullptr ? t.ImageIndex : -1;
            for (const TvisTreeNode& c : t.Children)
                node.Children.push_back({t.Name, c.Name, c.Item != nullptr, c.Item != nullptr ? c.ImageIndex : -1, {}});
            fNodes.push_back(std::move(node));
        }
    }
    // The selection is an index into fNodes, so it has to be found anew after each rebuild; this
    // also sends OnChanged.
    SelectCurrentFoil();
}

void TvisFoilChooser::RefreshImages()
{
    for (TvisChooserNode& node : fNodes)
    {
        std::vector<TvisChooserNode*> nodes{&node};
        for (TvisChooserNode& child : node.Children)
            nodes.push_back(&child);
        for (TvisChooserNode* n : nodes)
        {
            if (!n->HasItem)
                continue;
            TvisItemInterface* item = Resolve(n->Foil, n->Layer);
            if (item == nullptr)
            {
                // freed by a flush: the tree no longer matches the view
                Rebuild();
                // Rebuild has replaced fNodes, so the loop's references and pointers are dead; it
                // has also taken fresh images and called Changed.
                return;
            }
            n->ImageIndex = item->GetImageIndex();
        }
    }
    Changed();
}

void TvisFoilChooser::SelectCurrentFoil()
{
    fSelected = -1;
    if (fVisibility != nullptr)
    {
        const std::string current = fVisibility->Folder().GetCurrentFoilName();
        // A foil that is current in the folder but absent from the view leaves -1, since its node
        // has no item.
        for (size_t i = 0; i < fNodes.size(); ++i)
            if (fNodes[i].HasItem && fNodes[i].Foil == current)
            {
                fSelected = static_cast<int>(i);
                break;
            }
    }
    Changed();
}

void TvisFoilChooser::FlushViews()
{
    // A copy, since a flush may bind or unbind views.
    const std::vector<TvisView2D*> views = fViews;
    for (TvisView2D* view : views)
        view->Flush();
}

TvisItemInterface* TvisFoilChooser::Resolve(const std::string& foil, const std::string& layer) const
{
    TvisFoil* f = fVisibility != nullptr ? fVisibility->FindFoil(foil) : nullptr;
    if (f == nullptr || layer.empty())
        return f;
    return f->FindLayer(layer);
}

void TvisFoilChooser::ClickIcon(const std::string& foil, const std::string& layer)
{
    if (IsLocked() || Resolve(foil, layer) == nullptr)
        return;
    CycleState(foil, layer);
}

void TvisFoilChooser::ClickText(const std::string& foil, const std::string& layer)
{
    if (IsLocked() || fVisibility == nullptr)
        return;
    if (Resolve(foil, layer) != nullptr)
    {
        SelectItem(foil, layer);
        SelectCurrentFoil();
        return;
    }
    // a foil of the folder that the view does not hold
    if (!layer.empty())
        return;
    SetText(foil);
    fVisibility->Folder().SetCurrentFoilName(foil);
    SelectCurrentFoil();
}

// The item must resolve, which ClickIcon has checked; it is not tested again here. The new state
// is read back instead of assumed: a hidden layer of a locked foil refuses Show and stays hidden.
void TvisFoilChooser::CycleState(const std::string& foil, const std::string& layer)
{
    TLock lock(fLockCount);
    TvisItemInterface* item = Resolve(foil, layer);
    const uint8_t old = item->GetState();
    item->CycleState();
    const uint8_t now = item->GetState();
    const bool isFoil = layer.empty();
    switch (now)
    {
    case fsVisible:
        SelectCurrentFoil();
        // The flush brings back the layers of a foil shown again, so it comes before Rebuild; in
        // the hidden case they are already gone after CycleState and the tree can be rebuilt at
        // once.
        FlushViews();
        if (isFoil && old == fsHidden)
            Rebuild(); // its layers come back
        else
            RefreshImages();
        break;
    case fsLocked:
        RefreshImages();
        SelectCurrentFoil();
        FlushViews();
        break;
    default:
        if (isFoil)
            Rebuild(); // a hidden foil loses its layers
        else
            RefreshImages();
        SelectCurrentFoil();
        FlushViews();
        break;
    }
    // the flush may have freed what the tree shows
    RefreshImages();
}

void TvisFoilChooser::SelectItem(const std::string& foil, const std::string& layer)
{
    TLock lock(fLockCount);
    TvisItemInterface* item = Resolve(foil, layer);
    const uint8_t old = item->GetState();
    item->MakeCurrent();
    SelectCurrentFoil();
    if (old == fsHidden)
        Rebuild();
    else
        RefreshImages();
    FlushViews();
    RefreshImages();
}

void TvisFoilChooser::Changed()
{
    if (OnChanged)
        OnChanged();
}

} // namespace sy
