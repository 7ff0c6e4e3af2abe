#pragma once
// Foils: named drawing layers every visual object lies on. The foil folder is
// the document-wide memory of the foils (state of each foil and of its
// sub-layers, the current foil); a visibility is the foil side of one view:
// the foils holding objects of the view, each with its pending changes, its
// state and the sub-layers its painters created in the view manager.
// States: 0 visible, 1 locked (pale, not pickable), 2 hidden, 3 none.

#include "Root/wRootSeams.h"
#include "Views/visPaintables.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace sy
{

class Tv2dViewManager;
class TvisFoilFolder;
class TvisPainterList;

enum TvisFoilState : uint8_t
{
    fsVisible = 0,
    fsLocked = 1,
    fsHidden = 2,
    fsNone = 3
};

struct TvisLayerState
{
    std::string Name;
    uint8_t State = fsVisible;
    bool Stale = false;
};

// One foil of a folder, with the remembered states of its layers.
class TvisFoilNode
{
public:
    TvisFoilNode(std::string name, TvisFoilFolder& folder) : fName(std::move(name)), fFolder(&folder) {}

    const std::string& Name() const noexcept { return fName; }
    TvisFoilFolder& Folder() const noexcept { return *fFolder; }
    uint8_t State() const noexcept { return fState; }
    // Sets the foil's state and that of every remembered layer.
    void SetState(uint8_t state);
    // The last item of that name counts; 3 when none.
    uint8_t GetLayerState(const std::string& layer) const;
    void SetLayerState(const std::string& layer, uint8_t state);
    // Clears the item's stale mark and answers its state; a new item takes the foil's state.
    uint8_t TouchLayer(const std::string& layer);
    void MarkLayersStale();
    void DeleteStaleLayers();
    const std::vector<TvisLayerState>& Layers() const noexcept { return fLayers; }

private:
    std::vector<TvisLayerState> fLayers;
    uint8_t fState = fsVisible;
    std::string fName;
    TvisFoilFolder* fFolder;
};

// A snapshot of the folder's foil names in byte-wise order.
class TvisFoilIterator
{
public:
    explicit TvisFoilIterator(std::vector<std::string> names) : fNames(std::move(names)) {}
    void First() { fIndex = 0; }
    void Next()
    {
        if (!IsDone())
            ++fIndex;
    }
    bool IsDone() const noexcept { return fIndex >= fNames.size(); }
    std::string CurrentName() const { return IsDone() ? std::string() : fNames[fIndex]; }

private:
    std::vector<std::string> fNames;
    size_t fIndex = 0;
};

class TvisFoilFolder : public IwFoilFolder
{
public:
    TvisFoilFolder() = default;
    TvisFoilFolder(const TvisFoilFolder&) = delete;
    TvisFoilFolder& operator=(const TvisFoilFolder&) = delete;
    virtual ~TvisFoilFolder() = default;

    // The node of that name (case-sensitive), created when missing.
    TvisFoilNode& Insert(const std::string& name);
    TvisFoilNode* Find(const std::string& name) const;
    // 3 when the folder has no such foil.
    int GetFoilState(const std::string& name) override;
    std::string GetCurrentFoilName() override { return fCurrent; }
    void SetCurrentFoilName(const std::string& name) { fCurrent = name; }
    void AddNames(std::vector<std::string>& names) const;
    std::unique_ptr<TvisFoilIterator> CreateIterator() const;
    int Count() const noexcept { return static_cast<int>(fNodes.size()); }

private:
    std::map<std::string, std::unique_ptr<TvisFoilNode>> fNodes;
    std::string fCurrent = "Standard";
};

// A foil or a layer as the foil chooser sees it.
class TvisItemInterface
{
public:
    virtual ~TvisItemInterface() = default;
    virtual std::string GetName() const = 0;
    virtual uint8_t GetState() const = 0;
    virtual void SetState(uint8_t state);
    // 1 locked, 2 hidden, else 0.
    virtual int GetImageIndex() const;
    virtual void Show() = 0;
    virtual void Hide() = 0;
    virtual void MakeCurrent() = 0;
    virtual void Lock() = 0;
    // visible -> locked -> hidden -> visible
    void CycleState();
};

// A node of the chooser's tree: a name, the item it stands for (none for a
// foil of the folder that the view does not hold) and an image index.
struct TvisTreeNode
{
    std::string Name;
    TvisItemInterface* Item = nullptr;
    int ImageIndex = -1;
    std::vector<TvisTreeNode> Children;
};

class TvisFoil;

enum TvisLayerMark : uint8_t
{
    lmConfirmed = 0,
    lmNew = 1,
    lmStale = 2
};

class TvisLayer : public TvisItemInterface
{
public:
    TvisLayer(std::string name, TvisFoil& foil, uint8_t state)
        : fName(std::move(name)), fFoil(&foil), fState(state)
    {
    }

    std::string GetName() const override { return fName; }
    uint8_t GetState() const override { return fState; }
    // Only on a visible foil.
    void Show() override;
    // Always.
    void Hide() override;
    void MakeCurrent() override;
    // Only on a foil that is not hidden.
    void Lock() override;
    // Applies a changed state to the view manager layer "foil.layer".
    void Apply(Tv2dViewManager& viewManager);

    uint8_t Mark = lmNew;
    // A new layer applies its state once: the view manager layer may hold an older one.
    bool Changed = true;

private:
    void Set(uint8_t state);

    std::string fName;
    TvisFoil* fFoil;
    uint8_t fState;
};

class TvisVisibility;

class TvisFoil : public TvisItemInterface
{
public:
    TvisFoil(TvisFoilNode& node, TvisVisibility& visibility)
        : fNode(&node), fVisibility(&visibility), fState(node.State())
    {
    }

    std::string GetName() const override { return fNode->Name(); }
    uint8_t GetState() const override { return fState; }
    // Plus 3 when a layer's state differs from the foil's.
    int GetImageIndex() const override;
    void Show() override;
    void Hide() override;
    void MakeCurrent() override;
    void Lock() override;

    TvisFoilNode& Node() const noexcept { return *fNode; }
    TvisPaintableTable& Paintables() noexcept { return fPaintables; }
    int LayerCount() const noexcept { return static_cast<int>(fLayers.size()); }
    TvisLayer* GetLayer(int index) const;
    TvisLayer* FindLayer(const std::string& name) const;

    bool AddObject(TObject* object) { return fPaintables.Add(object); }
    bool RemoveObject(TObject* object) { return fPaintables.MarkRemoved(object); }
    void MarkChanged(TObject* object) { fPaintables.MarkChanged(object); }
    void MarkSelected(TObject* object) { fPaintables.MarkSelected(object); }
    void MarkDeselected(TObject* object) { fPaintables.MarkDeselected(object); }
    bool NeedsFlush() const;
    void Flush(TvisPainterList& painters, Tv2dViewManager& viewManager);
    void Rebuild(TvisPainterList& painters, Tv2dViewManager& viewManager);
    void SyncLayers(Tv2dViewManager& viewManager);
    void FillTree(std::vector<TvisTreeNode>& nodes);
    void CollectObjects(std::vector<TObject*>& objects) const;
    void CollectPlacedByScale(std::vector<TObject*>& objects) const;

private:
    void TakeOverNodeState();
    void MarkLayersStale();

    TvisFoilNode* fNode;
    std::vector<std::unique_ptr<TvisLayer>> fLayers;
    TvisVisibility* fVisibility;
    bool fDirty = true;
    TvisPaintableTable fPaintables;
    uint8_t fState;
};

// Told of every object added to a visibility.
class IvisVisibilityOwner
{
public:
    virtual void NoteAdded(TObject* object) = 0;

protected:
    ~IvisVisibilityOwner() = default;
};

class TvisVisibility : public IwVisibility
{
public:
    TvisVisibility(TvisFoilFolder& folder, IvisVisibilityOwner* owner) : fFolder(&folder), fOwner(owner) {}
    TvisVisibility(const TvisVisibility&) = delete;
    TvisVisibility& operator=(const TvisVisibility&) = delete;
    virtual ~TvisVisibility() = default;

    TvisFoilFolder& Folder() const noexcept { return *fFolder; }
    // Creates the foil (and the folder's node) on first use.
    void AddObject(TObject* object, const std::string& foilName);
    void AddObject(TwVisual* object, const std::string& foilName) override;
    void AddPart(TObject* object, const std::string& foilName) override { AddObject(object, foilName); }
    void RemoveObject(TObject* object);
    void MarkChanged(TObject* object);
    void MarkSelected(TObject* object);
    void MarkDeselected(TObject* object);
    TvisFoil* FindFoil(const std::string& name) const;
    bool HasFoil(const std::string& name) const { return FindFoil(name) != nullptr; }
    int FoilCount() const noexcept { return static_cast<int>(fFoils.size()); }
    TvisFoil* GetFoil(int index) const;
    // A foil left without objects is freed here.
    void Flush(TvisPainterList& painters, Tv2dViewManager& viewManager);
    void Rebuild(TvisPainterList& painters, Tv2dViewManager& viewManager);
    void Clear() { fFoils.clear(); }
    // Some foil still has something to apply.
    bool NeedsFlush() const;
    void FillTree(std::vector<TvisTreeNode>& nodes);
    void CollectObjects(std::vector<TObject*>& objects) const;
    // The shown objects whose last painting placed objects for the scale.
    void CollectPlacedByScale(std::vector<TObject*>& objects) const;
    // The flags of the paintables of every foil (TvisPaintableTable).
    void SetPaleFlags();
    void ClearPaleFlags();
    void ClearPaleFlagsFor(const std::vector<TObject*>& objects);
    void SetHiddenFlags();
    void ClearHiddenFlagsFor(const std::vector<TObject*>& objects);

private:
    void ForEachTable(const std::function<void(TvisPaintableTable&)>& action);
    TvisFoilFolder* fFolder;
    IvisVisibilityOwner* fOwner;
    std::vector<std::unique_ptr<TvisFoil>> fFoils;
};

} // namespace sy
