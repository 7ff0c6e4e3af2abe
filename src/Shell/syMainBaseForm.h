#pragma once
// What the tools and the model layer may ask of the main window and of a
// viewer window, without knowing the platform's forms: the main window is
// registered by the program and reached through GetMainBaseForm.

#include <functional>
#include <string>
#include <vector>

namespace sy
{

class IViewerBaseForm;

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
};

// The main window while the program runs, else nullptr.
IMainBaseForm* GetMainBaseForm() noexcept;
// Registered by the program; nullptr when the main window goes.
void SetMainBaseForm(IMainBaseForm* form) noexcept;

// Navigation of a viewer window by site, floor, wall and block: lists of
// names, the current name of each kind, and callbacks the main window
// registers to refill its combos.
class INavigation
{
public:
    using TListChanged = std::function<void()>;
    virtual ~INavigation() = default;
    virtual bool GetSiteList(std::vector<std::string>& list) = 0;
    virtual bool GetFloorList(std::vector<std::string>& list) = 0;
    virtual bool GetWallList(std::vector<std::string>& list) = 0;
    virtual bool GetBlockList(std::vector<std::string>& list) = 0;
    virtual std::string GetCurrentSite() = 0;
    virtual std::string GetCurrentFloor() = 0;
    virtual std::string GetCurrentWall() = 0;
    virtual std::string GetCurrentBlock() = 0;
    virtual void SelectSite(const std::string& name) = 0;
    virtual void SelectFloor(const std::string& name) = 0;
    virtual void SelectWall(const std::string& name) = 0;
    virtual void SelectBlock(const std::string& name) = 0;
    virtual void SetCallbacks(TListChanged sites, TListChanged floors, TListChanged walls,
                              TListChanged blocks) = 0;
};

} // namespace sy
