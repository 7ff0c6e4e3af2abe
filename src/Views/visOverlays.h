#pragma once
// Overlays: auxiliary graphics a model object carries and draws on top of its
// own display objects: an optional grid, an optional object coordinate-system
// symbol, and groups of items with marker points. The help lines of the
// drawing annotations own one; nothing fills it yet, so it stays empty in
// practice.

#include "Geometry2D/geoLine2D.h"
#include "Geometry2D/geoPoint2D.h"
#include "Utils/utlRtti.h"

#include <memory>
#include <vector>

namespace sy
{

class TgeoTransform2D;
class Tv2dObject;
class Tv2dOCSSymbol;
class Tv2dViewManager;

// One item of a group; the system defines no concrete kind.
class TvisOverlayItem
{
public:
    virtual ~TvisOverlayItem() = default;
    virtual std::unique_ptr<Tv2dObject> CreateDisplayObject() const = 0;
    virtual std::unique_ptr<TvisOverlayItem> Clone() const = 0;
    virtual void SetOwner(TObject*) {}
    virtual void AddLines(TgeoLineList2D&) const {}
    virtual void Transform(const TgeoTransform2D& transform) = 0;
};

class TvisOverlayGroup
{
public:
    TvisOverlayGroup() = default;
    TvisOverlayGroup(const TvisOverlayGroup&) = delete;
    TvisOverlayGroup& operator=(const TvisOverlayGroup&) = delete;
    std::vector<std::unique_ptr<TvisOverlayItem>> Items;
    TgeoPointList2D Points;
};

// The owner of its display objects in the view manager.
class TvisOverlay : public TObject
{
    SY_CLASS(TvisOverlay, TObject)

public:
    TvisOverlay();
    ~TvisOverlay() override;
    TvisOverlay(const TvisOverlay&) = delete;
    TvisOverlay& operator=(const TvisOverlay&) = delete;

    // Adds the overlay's display objects, owned by the overlay, inside one
    // update bracket of the view manager.
    void Draw(Tv2dViewManager& viewManager);
    void Erase(Tv2dViewManager& viewManager);
    void Redraw(Tv2dViewManager& viewManager);
    void Transform(const TgeoTransform2D& transform);
    // Its own copy of the other's grid, the flag, and copies of the groups'
    // items (their points are not copied).
    void Assign(const TvisOverlay& other);
    void SetOwner(TObject* owner);
    // The lines of every item; the caller owns the list.
    std::unique_ptr<TgeoLineList2D> LineList() const;

    // The engine has no grid object of its own: any display object serves;
    // the grid's coordinate symbol follows ShowCoordinateSymbol when drawn.
    void SetGrid(std::unique_ptr<Tv2dObject> grid);
    Tv2dObject* Grid() const noexcept { return fGrid.get(); }
    Tv2dOCSSymbol* GridSymbol() const noexcept { return fGridSymbol.get(); }
    bool ShowCoordinateSymbol = false;
    std::vector<std::unique_ptr<TvisOverlayGroup>> Groups;

private:
    std::unique_ptr<Tv2dObject> fGrid;
    std::unique_ptr<Tv2dOCSSymbol> fGridSymbol;
};

} // namespace sy
