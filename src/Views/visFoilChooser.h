#pragma once
// The logic of the foil chooser ("Folienauswahl"): a tree of the active
// view's foils with their layers and of the folder's other foils, whose icons
// cycle an item's state and whose texts make a foil current. The tool-bar
// widget of the platform layer shows the tree and passes the clicks on.
//
// Nodes name their foil and layer instead of holding them: a flush may free
// foils and layers, and a click is resolved against the visibility as it is
// when the click arrives.

#include <functional>
#include <string>
#include <vector>

namespace sy
{

class TvisItemInterface;
class TvisView2D;
class TvisVisibility;

struct TvisChooserNode
{
    std::string Foil;
    std::string Layer; // empty for a foil node
    bool HasItem = false; // the view holds the foil or layer
    int ImageIndex = -1;  // -1: no icon
    std::vector<TvisChooserNode> Children;
    const std::string& Text() const noexcept { return Layer.empty() ? Foil : Layer; }
};

class TvisFoilChooser
{
public:
    static constexpr const char* Caption = "Folienauswahl";
    // Icons: 0 visible, 1 locked, 2 hidden, plus 3 for a foil whose layers
    // do not all share its state, 6 a layer.
    static constexpr int ImageCount = 7;

    // Forgets the bound views, stores the visibility and rebuilds the tree.
    void SetVisibility(TvisVisibility* visibility);
    TvisVisibility* Visibility() const noexcept { return fVisibility; }
    // Binds the view when it shows the chooser's visibility.
    void AddView(TvisView2D* view);
    // A view that goes away must be unbound.
    void RemoveView(TvisView2D* view);
    int ViewCount() const noexcept { return static_cast<int>(fViews.size()); }

    void SetText(const std::string& text);
    const std::string& Text() const noexcept { return fText; }

    void Rebuild();
    // Images from the items' states; rebuilds when an item went away.
    void RefreshImages();
    void SelectCurrentFoil();
    void FlushViews();

    const std::vector<TvisChooserNode>& Nodes() const noexcept { return fNodes; }
    // The top-level node of the current foil; -1 when the view does not hold it.
    int SelectedIndex() const noexcept { return fSelected; }
    bool IsLocked() const noexcept { return fLockCount > 0; }

    // A click on a node's icon or text; ignored while a click is handled.
    void ClickIcon(const std::string& foil, const std::string& layer = std::string());
    void ClickText(const std::string& foil, const std::string& layer = std::string());

    // Called after the tree, the images, the selection or the text changed.
    std::function<void()> OnChanged;

private:
    TvisItemInterface* Resolve(const std::string& foil, const std::string& layer) const;
    void CycleState(const std::string& foil, const std::string& layer);
    void SelectItem(const std::string& foil, const std::string& layer);
    void Changed();

    TvisVisibility* fVisibility = nullptr;
    std::vector<TvisView2D*> fViews;
    std::vector<TvisChooserNode> fNodes;
    std::string fText;
    int fSelected = -1;
    int fLockCount = 0;
};

} // namespace sy
