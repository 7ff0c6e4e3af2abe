#pragma once
// How the main window's page bar pages, zooms and pans the print preview
// while the preview is the active child window.
// Identifier {125B143E-5823-4A62-8752-690326C6697B}.

#include <functional>

namespace sy
{

class IprtPreviewNavigation
{
public:
    // Called after every page or mode change.
    using TChangeEvent = std::function<void(IprtPreviewNavigation& sender)>;

    virtual TChangeEvent GetOnChange() const = 0;
    virtual void SetOnChange(TChangeEvent event) = 0;
    virtual bool IsFirstPage() const = 0;
    virtual bool IsLastPage() const = 0;
    virtual void FirstPage() = 0;
    virtual void PrevPage() = 0;
    virtual void NextPage() = 0;
    virtual void LastPage() = 0;
    virtual bool IsZoomMode() const = 0;
    virtual bool IsPanMode() const = 0;
    virtual void SetZoomMode() = 0;
    virtual void SetPanMode() = 0;
    virtual void FitPage() = 0;
    virtual void FitWidth() = 0;
    virtual void PreviousZoom() = 0;
    virtual void ZoomIn() = 0;
    virtual void ZoomOut() = 0;

protected:
    ~IprtPreviewNavigation() = default;
};

} // namespace sy
