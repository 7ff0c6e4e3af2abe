#pragma once
// Navigation by site, floor, wall and block. The current site and floor are
// the model's and the current wall is the floor's selected wall, so the
// navigation state belongs to the document; only the chosen block label is
// the navigation's own. The main window fills its combos from the lists and
// hands the user's choice back; the viewer window hears of the cascades.

#include "Shell/syMainBaseForm.h"

#include <functional>
#include <string>
#include <vector>

namespace sy
{

class TFloor;
class TModel;
class TWall;
class TwObject;

// The blocks of a floor, which the block module supplies. Unregistered, a
// floor has no blocks: the block list holds only its empty entry.
struct TNavigationBlocks
{
    // The labels of the floor's block polygons in object state 0, in child order.
    std::function<std::vector<std::string>(TFloor& floor)> Labels;
    // The first block polygon of the floor whose label equals the text exactly.
    std::function<TwObject*(TFloor& floor, const std::string& label)> Find;
    // The order of group names.
    std::function<int(const std::string& a, const std::string& b)> Compare;
    // What showing a block shows: the visual objects on it and on its nested blocks.
    std::function<std::vector<TObject*>(TwObject& block)> ObjectsOnBlock;
    // The axis-parallel box of the block's oriented box (min x, min y, max x,
    // max y); false when the block has none.
    std::function<bool(TwObject& block, double box[4])> Extent;
};
// The blocks as the block module registered them.
const TNavigationBlocks& NavigationBlocks();
// The block polygons of the block module: labels of the blocks in state 0,
// the first block of a label, the group-name order, the objects on a block
// and its extent.
TNavigationBlocks BlockPolygonNavigation();
void SetNavigationBlocks(TNavigationBlocks blocks);

class TNavigationImplementation : public INavigation
{
public:
    using TSelected = std::function<void(const std::string& name)>;

    // Keeps the model (not owned) and rebuilds the site list.
    void SetModel(TModel* model);
    TModel* GetModel() const noexcept { return fModel; }

    void RefreshSites() override;
    void RefreshFloors() override;
    void RefreshWalls() override;
    void RefreshBlocks() override;
    void SiteSelected() override;
    void FloorSelected() override;
    void WallSelected() override;
    void BlockSelected() override;
    const TStrings& GetSites() override { return fSites; }
    const TStrings& GetFloors() override { return fFloors; }
    const TStrings& GetWalls() override { return fWalls; }
    const TStrings& GetBlocks() override { return fBlocks; }
    std::string GetCurrentSite() override;
    std::string GetCurrentFloor() override;
    std::string GetCurrentWall() override;
    std::string GetCurrentBlock() override { return fCurrentBlock; }
    TListChanged GetOnSitesChanged() override { return fOnSitesChanged; }
    TListChanged GetOnFloorsChanged() override { return fOnFloorsChanged; }
    TListChanged GetOnWallsChanged() override { return fOnWallsChanged; }
    TListChanged GetOnBlocksChanged() override { return fOnBlocksChanged; }
    std::pair<int32_t, int32_t> GetUserData() override { return fUserData; }
    TNotify GetOnNotify() override { return fOnNotify; }
    // Each does nothing when the name is the current one.
    void SelectSite(const std::string& name) override;
    void SelectFloor(const std::string& name) override;
    void SelectWall(const std::string& name) override;
    void SelectBlock(const std::string& name) override;
    void SetOnSitesChanged(TListChanged callback) override { fOnSitesChanged = std::move(callback); }
    void SetOnFloorsChanged(TListChanged callback) override { fOnFloorsChanged = std::move(callback); }
    void SetOnWallsChanged(TListChanged callback) override { fOnWallsChanged = std::move(callback); }
    void SetOnBlocksChanged(TListChanged callback) override { fOnBlocksChanged = std::move(callback); }
    void SetUserData(int32_t a, int32_t b) override { fUserData = {a, b}; }
    void SetOnNotify(TNotify callback) override { fOnNotify = std::move(callback); }
    void FireNotify(int32_t a, int32_t b) override;

    // Told at the end of the cascades, with the current name of the kind.
    TSelected OnSiteSelected;
    TSelected OnFloorSelected;
    TSelected OnWallSelected;
    TSelected OnBlockSelected;

private:
    void Fire(const TListChanged& callback);
    TFloor* CurrentFloor() const;

    TModel* fModel = nullptr;
    TStrings fSites, fFloors, fWalls, fBlocks;
    TListChanged fOnSitesChanged, fOnFloorsChanged, fOnWallsChanged, fOnBlocksChanged;
    std::pair<int32_t, int32_t> fUserData{0, 0};
    TNotify fOnNotify;
    std::string fCurrentBlock;
};

// The current floor, wall and a block of a model, by the model's state.
class TnavSelection
{
public:
    explicit TnavSelection(TModel* model) : fModel(model) {}
    // The model's current floor; none when it is none or no floor.
    TFloor* GetFloor() const;
    // The current floor's first selected wall.
    TWall* GetWall() const;
    // The current floor's first block polygon with exactly that label.
    TwObject* FindBlock(const std::string& label) const;

private:
    TModel* fModel;
};

} // namespace sy
