/*
 * Builds the name lists of sites, floors, walls and blocks from a model and passes selections by
 * name on to it. The lists depend on each other downwards: a new site rebuilds the floor, wall and
 * block lists, a new floor the wall and block lists, and each rebuild fires its own change
 * callback. The current site, floor and wall are asked of the model each time, while the chosen
 * block's name is kept here. What counts as a block is decided by a replaceable set of functions,
 * shared by the navigation and the selection lookup.
 */
#include "App/syNavigation.h"

#include <algorithm>

#include "Blocks/blkPolygons.h"
#include "Geometry2D/geoBoundingBox2D.h"
#include "Geometry2D/geoOBB2D.h"
#include "Groups/grpNameTokenizer.h"

#include "Model/modFloor.h"
#include "Model/modSite.h"
#include "Model/modWall.h"
#include "Root/wModel.h"
#include "Utils/utlTokens.h"

#include <algorithm>

namespace sy
{

namespace
{
// One set for the whole program, made on first use. Its functions are tested before each call
// here, so an empty one means no blocks or the default order.
TNavigationBlocks& Blocks()
{
    static TNavigationBlocks blocks;
    return blocks;
}

TSite* CurrentSiteOf(TModel* model)
{
    return model ? dynamic_cast<TSite*>(model->GetCurrentSite()) : nullptr;
}
} // namespace

const TNavigationBlocks& NavigationBlocks()
{
    return Blocks();
}

// The set for block polygons that are direct children of a floor; polygons nested deeper are not
// found.
TNavigationBlocks BlockPolygonNavigation()
{
    TNavigationBlocks blocks;
    blocks.Labels = [](TFloor& floor)
    {
        std::vector<std::string> labels;
        if (floor.ChildrenIfAny())
            for (TwObject* child : floor.ChildrenIfAny()->Items())
                if (auto* b = dynamic_cast<TblockPolygon*>(child); b && b->GetState() == osInModel)
                    labels.push_back(b->GetLabel());
        return labels;
    };
    // Unlike Labels this does not look at the state, so a polygon missing from the list can still
    // be found. Of several with the same label the first child wins.
    blocks.Find = [](TFloor& floor, const std::string& label) -> TwObject*
    {
        if (floor.ChildrenIfAny())
            for (TwObject* child : floor.ChildrenIfAny()->Items())
                if (auto* b = dynamic_cast<TblockPolygon*>(child); b && b->GetLabel() == label)
                    return b;
        return nullptr;
    };
    blocks.Compare = [](const std::string& a, const std::string& b)
    {
        // the empty entry stays first
        if (a.empty() || b.empty())
            return a.empty() == b.empty() ? 0 : a.empty() ? -1 : 1;
        return CompareGroupNames(a, b);
    };
    blocks.ObjectsOnBlock = [](TwObject& object)
    {
        std::vector<TObject*> objects;
        if (auto* b = dynamic_cast<TblockPolygon*>(&object))
        {
            // The list is freed on return; only the plain pointers it held are handed out.
            std::unique_ptr<TVisualObjectList> list = b->GetObjectsOnBlock(true);
            for (int i = 0; i < list->GetCount(); ++i)
                objects.push_back(list->GetItem(i));
        }
        return objects;
    };
    // On false the box is left untouched, so the caller must test the result before reading it.
    blocks.Extent = [](TwObject& object, double box[4])
    {
        auto* b = dynamic_cast<TblockPolygon*>(&object);
        if (!b || !b->GetGeometry().IsBuilt())
            return false;
        std::unique_ptr<TgeoBoundingBox2D> extent = b->GetOBB().GetBoundingBox();
        if (!extent || !extent->HasFiniteBounds())
            return false;
        box[0] = extent->MinX;
        box[1] = extent->MinY;
        box[2] = extent->MaxX;
        box[3] = extent->MaxY;
        return true;
    };
    return blocks;
}

// Lists already built keep their old entries until the next RefreshBlocks.
void SetNavigationBlocks(TNavigationBlocks blocks)
{
    Blocks() = std::move(blocks);
}

// Only the site list is rebuilt here; the dependent lists follow with SiteSelected.
void TNavigationImplementation::SetModel(TModel* model)
{
    fModel = model;
    RefreshSites();
}

void TNavigationImplementation::Fire(const TListChanged& callback)
{
    if (callback)
        callback(this);
}

TFloor* TNavigationImplementation::CurrentFloor() const
{
    TSite* site = CurrentSiteOf(fModel);
    return site ? site->GetCurrentFloor() : nullptr;
}

void TNavigationImplementation::RefreshSites()
{
    fSites.clear();
    if (TwObjectList* children = fModel ? fModel->ChildrenIfAny() : nullptr)
        for (int i = 0; i < children->GetCount(); ++i)
            if (auto* site = dynamic_cast<TSite*>(children->GetItem(i)))
                fSites.push_back(site->GetCaptionText());
    Fire(fOnSitesChanged);
}

void TNavigationImplementation::RefreshFloors()
{
    // With no current site the list stays empty and the callback still fires, so a view drops its
    // old entries.
    fFloors.clear();
    if (TSite* site = CurrentSiteOf(fModel))
        for (const auto& entry : site->GetFloorIdents())
            fFloors.push_back(entry.first);
    Fire(fOnFloorsChanged);
}

void TNavigationImplementation::RefreshWalls()
{
    fWalls.clear();
    TFloor* floor = CurrentFloor();
    if (TwObjectList* children = floor ? floor->ChildrenIfAny() : nullptr)
        for (int i = 0; i < children->GetCount(); ++i)
        {
            auto* wall = dynamic_cast<TWall*>(children->GetItem(i));
            // The qualified call reads the base class's state even if TWall overrides GetState.
            // States ordered after osPending are left out.
            if (!wall || wall->TwObject::GetState() > osPending)
                continue;
            fWalls.push_back(wall->Ident());
        }
    // natural order, and of equal designations the later one first: a stable
    // sort of the reversed list (inserting each wall before the first entry
    // that is not smaller gives the same list, in quadratic time)
    std::reverse(fWalls.begin(), fWalls.end());
    // Walls x, y that compare equal are reversed to y, x, and the stable sort leaves them so.
    std::stable_sort(fWalls.begin(), fWalls.end(),
                     [](const std::string& a, const std::string& b) { return CompareNatural(a, b) < 0; });
    Fire(fOnWallsChanged);
}

void TNavigationImplementation::RefreshBlocks()
{
    // The list starts with one empty entry, so it has an entry even without a floor.
    fBlocks.assign(1, std::string());
    TFloor* floor = CurrentFloor();
    const TNavigationBlocks& blocks = Blocks();
    if (floor && blocks.Labels)
        for (std::string& label : blocks.Labels(*floor))
            fBlocks.push_back(std::move(label));
    auto compare = blocks.Compare ? blocks.Compare : CompareNatural;
    std::stable_sort(fBlocks.begin(), fBlocks.end(),
                     [&compare](const std::string& a, const std::string& b) { return compare(a, b) < 0; });
    Fire(fOnBlocksChanged);
}

// The lists are rebuilt before the handler runs, so it already sees those of the new site.
void TNavigationImplementation::SiteSelected()
{
    RefreshFloors();
    RefreshWalls();
    RefreshBlocks();
    if (OnSiteSelected)
        OnSiteSelected(GetCurrentSite());
}

void TNavigationImplementation::FloorSelected()
{
    RefreshWalls();
    RefreshBlocks();
    if (OnFloorSelected)
        OnFloorSelected(GetCurrentFloor());
}

void TNavigationImplementation::WallSelected()
{
    if (OnWallSelected)
        OnWallSelected(GetCurrentWall());
}

void TNavigationImplementation::BlockSelected()
{
    if (OnBlockSelected)
        OnBlockSelected(GetCurrentBlock());
}

std::string TNavigationImplementation::GetCurrentSite()
{
    TSite* site = CurrentSiteOf(fModel);
    return site ? site->GetCaptionText() : std::string();
}

std::string TNavigationImplementation::GetCurrentFloor()
{
    TFloor* floor = CurrentFloor();
    return floor ? floor->Ident() : std::string();
}

std::string TNavigationImplementation::GetCurrentWall()
{
    TFloor* floor = CurrentFloor();
    TWall* wall = floor ? floor->GetFirstSelectedWall() : nullptr;
    return wall ? wall->Ident() : std::string();
}

void TNavigationImplementation::SelectSite(const std::string& name)
{
    // Choosing the current name again does nothing, which also stops a handler that selects the
    // same site from looping.
    if (!fModel || name == GetCurrentSite())
        return;
    fModel->SelectSite(name);
    SiteSelected();
}

void TNavigationImplementation::SelectFloor(const std::string& name)
{
    TSite* site = CurrentSiteOf(fModel);
    if (!site || name == GetCurrentFloor())
        return;
    site->SelectFloor(name);
    FloorSelected();
}

void TNavigationImplementation::SelectWall(const std::string& name)
{
    TFloor* floor = CurrentFloor();
    if (!floor || name == GetCurrentWall())
        return;
    floor->SelectWallByIdent(name);
    WallSelected();
}

void TNavigationImplementation::SelectBlock(const std::string& name)
{
    // The name is not checked against the block list.
    if (name == fCurrentBlock)
        return;
    fCurrentBlock = name;
    BlockSelected();
}

void TNavigationImplementation::FireNotify(int32_t a, int32_t b)
{
    if (fOnNotify)
        fOnNotify(a, b);
}

TFloor* TnavSelection::GetFloor() const
{
    return fModel ? dynamic_cast<TFloor*>(fModel->GetCurrentFloor()) : nullptr;
}

TWall* TnavSelection::GetWall() const
{
    TFloor* floor = GetFloor();
    return floor ? floor->GetFirstSelectedWall() : nullptr;
}

// Gives nullptr without a floor, without a Find function or without a match.
TwObject* TnavSelection::FindBlock(const std::string& label) const
{
    TFloor* floor = GetFloor();
    const TNavigationBlocks& blocks = Blocks();
    return floor && blocks.Find ? blocks.Find(*floor, label) : nullptr;
}

} // namespace sy
