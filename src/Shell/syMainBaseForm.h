#pragma once
// What the tools and the model layer may ask of the main window and of a
// viewer window, without knowing the platform's forms: the main window is
// registered by the program and reached through GetMainBaseForm.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace sy
{

class IViewerBaseForm;
class TObject;

// Names and operations of the main window that tools use.
class IMainBaseForm
{
public:
    virtual ~IMainBaseForm() = default;
    // The active MDI child when it is a viewer window, else nullptr.
    virtual IViewerBaseForm* GetActiveViewerForm() = 0;
    virtual void RefreshActiveForm() = 0;
    // Tool options: between Begin and End the bar "ToolOptions" is hidden.
    virtual void BeginToolOptions() = 0;
    virtual void EndToolOptions() = 0;
    virtual void SetStatusText(int panel, const std::string& text) = 0;
    // Opens a plan file; true when a viewer window came up.
    virtual bool OpenFile(const std::string& fileName) = 0;
};

// A viewer window as the tools see it; its model parts come with the model.
class IViewerBaseForm
{
public:
    virtual ~IViewerBaseForm() = default;
    virtual std::string GetCaption() = 0;
    virtual void ZoomAll() = 0;
    virtual void RedrawView() = 0;
    virtual void UpdateCommands() = 0;
    // Shows the object through the view of that kind (0x20000000 the wall
    // view) when it is a visual model object the window's view context can
    // show so; otherwise nothing happens.
    virtual void OpenView(TObject* object, int32_t kind) = 0;
};

// The main window while the program runs, else nullptr.
IMainBaseForm* GetMainBaseForm() noexcept;
// Registered by the program; nullptr when the main window goes.
void SetMainBaseForm(IMainBaseForm* form) noexcept;

// Navigation of a viewer window by site, floor, wall and block: a list of
// names of each kind, the current name of each kind, the selection by name
// and the cascades that follow it, and callbacks the main window registers
// to refill its combos when a list was rebuilt.
class INavigation
{
public:
    using TListChanged = std::function<void(INavigation* sender)>;
    using TNotify = std::function<void(int32_t a, int32_t b)>;
    using TStrings = std::vector<std::string>;
    virtual ~INavigation() = default;

    // Rebuild one list and announce it.
    virtual void RefreshSites() = 0;
    virtual void RefreshFloors() = 0;
    virtual void RefreshWalls() = 0;
    virtual void RefreshBlocks() = 0;
    // The cascades after the current entry of a kind changed.
    virtual void SiteSelected() = 0;
    virtual void FloorSelected() = 0;
    virtual void WallSelected() = 0;
    virtual void BlockSelected() = 0;
    virtual const TStrings& GetSites() = 0;
    virtual const TStrings& GetFloors() = 0;
    virtual const TStrings& GetWalls() = 0;
    virtual const TStrings& GetBlocks() = 0;
    // Empty when there is none.
    virtual std::string GetCurrentSite() = 0;
    virtual std::string GetCurrentFloor() = 0;
    virtual std::string GetCurrentWall() = 0;
    virtual std::string GetCurrentBlock() = 0;
    virtual TListChanged GetOnSitesChanged() = 0;
    virtual TListChanged GetOnFloorsChanged() = 0;
    virtual TListChanged GetOnWallsChanged() = 0;
    virtual TListChanged GetOnBlocksChanged() = 0;
    // Two values stored for the caller.
    virtual std::pair<int32_t, int32_t> GetUserData() = 0;
    virtual TNotify GetOnNotify() = 0;
    virtual void SelectSite(const std::string& name) = 0;
    virtual void SelectFloor(const std::string& name) = 0;
    virtual void SelectWall(const std::string& name) = 0;
    virtual void SelectBlock(const std::string& name) = 0;
    virtual void SetOnSitesChanged(TListChanged callback) = 0;
    virtual void SetOnFloorsChanged(TListChanged callback) = 0;
    virtual void SetOnWallsChanged(TListChanged callback) = 0;
    virtual void SetOnBlocksChanged(TListChanged callback) = 0;
    virtual void SetUserData(int32_t a, int32_t b) = 0;
    virtual void SetOnNotify(TNotify callback) = 0;
    // Calls the notify callback when one is registered.
    virtual void FireNotify(int32_t a, int32_t b) = 0;
};

} // namespace sy
