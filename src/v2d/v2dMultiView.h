#pragma once
// A printed page of several view windows, each a rectangle on the paper
// that shows a scene at its own scale and origin; the paper of the printer
// with its punch mark and fold line; and the adapter that lets a print
// preview surface draw the page.

#include "v2d/v2dViewManager.h"

#include "v2d/Render/v2dDevice.h"

#include <memory>
#include <string>
#include <vector>

namespace sy
{

class Tv2dCanvas;
class Tv2dMultiViewManager;

// What the engine needs of a printer (the platform layer implements it).
class Iv2dPrinter
{
public:
    virtual ~Iv2dPrinter() = default;
    // The drawing surface of the current page; its caps give sizes in
    // millimetres and physical pixels.
    virtual Tv2dDeviceCanvas& GetCanvas() = 0;
    // 0 portrait, 1 landscape.
    virtual int GetOrientation() const = 0;
    // Printable area in pixels; false when the printer cannot tell.
    virtual bool GetPageSize(int32_t& width, int32_t& height) const = 0;
};

// Length units of pages: 0 mm, 1 cm, 2 dm, 3 m.
double v2dUnitMillimetres(int unitIndex);

// 1 when a > 0 and b > 0; 0 when a > 0 and b <= 0; 2 when a <= 0 and b > 0;
// 3 when both are <= 0.
int QuadrantOfSigns(double a, double b);

class Tv2dPaper
{
public:
    uint8_t UnitIndex = 0;
    double PhysicalWidth = 0;
    double PhysicalHeight = 0;
    double PrintableWidth = 0;
    double PrintableHeight = 0;
    double OffsetX = 0;
    double OffsetY = 0;
    int32_t PageWidthPixels = 0;
    int32_t PageHeightPixels = 0;
    uint8_t Orientation = 0;
    uint8_t Format = 0;

    static std::unique_ptr<Tv2dPaper> CreateForPrinter(Iv2dPrinter& printer, int unitIndex);
    void UpdateFromPrinter(Iv2dPrinter& printer, int unitIndex);
    double GetWidth(bool printable) const { return printable ? PrintableWidth : PhysicalWidth; }
    double GetHeight(bool printable) const { return printable ? PrintableHeight : PhysicalHeight; }
    double GetMargin(int side) const;
    double PixelsPerUnit() const;
    bool GetPunchMark(double& x, double& y, bool& atTop) const;
    bool GetFoldLine(double& x1, double& y1, double& x2, double& y2, bool& horizontal) const;
};

class Tv2dMultiViewWindow
{
public:
    Tv2dMultiViewWindow(Tv2dCanvas& canvas, std::string name, Tv2dMultiViewManager* creator, int quadrant,
                        bool withIndex);
    ~Tv2dMultiViewWindow();
    Tv2dMultiViewWindow(const Tv2dMultiViewWindow&) = delete;
    Tv2dMultiViewWindow& operator=(const Tv2dMultiViewWindow&) = delete;

    // The canvas scale of a window per paper centimetre of a model metre, and
    // the room a fitted drawing keeps around it (a tenth of its size).
    static constexpr double CanvasScalePerCentimetre = 30000;
    static constexpr double FitGrow = 1.1;

    bool Frozen = false;
    int32_t UpdateCount = 0;
    Tv2dMultiViewManager* Page = nullptr;
    bool Changed = false;
    Tv2dMultiViewManager* Creator;
    double CornerX = 0, CornerY = 0;
    double OriginX = 0, OriginY = 0;
    double XDir = 1, YDir = 1;
    double Scale = 1.0;
    double X = 0, Y = 0, Width = 0, Height = 0;
    std::unique_ptr<Tv2dViewManager> ViewManager;
    Tv2dCanvas* Canvas;
    std::string Name;
    bool ClipToBounds = true;
    // A white rectangle over the window's area, drawn before its content and
    // bordered with a line of BorderWidth (paper units).
    bool Background = false;
    double BorderWidth = 0.025;

    void SetQuadrant(int quadrant);
    void SetRect(double x, double y, double width, double height);
    void SetScale(double factor)
    {
        Scale = factor;
        Changed = true;
    }
    void SetOrigin(double x, double y)
    {
        OriginX = x;
        OriginY = y;
        Changed = true;
    }
    void SetClipToBounds(bool flag) { ClipToBounds = flag; }
    void SetFrozen(bool flag) { Frozen = flag; }
    TgeoTransform2D* GetTransform() const { return ViewManager->GetTransform(); }
    void AlignContent(uint32_t flags);
    void FitToContent(double margin);
    void FitToRect(double x, double y, double width, double height);
    void BeginUpdate();
    // Always closes the view manager's bracket that BeginUpdate opened.
    void EndUpdate();
    bool IsUpdating() const { return UpdateCount > 0; }
    void UpdateTransform();
    void Draw(Tv2dCanvas& canvas);
    void DrawBackground(Tv2dCanvas& canvas);
    // The border's width; a width that is no length gives the default.
    double FrameLineWidth() const;
    // The window's rectangle, inside its border when it has a background.
    void SetClipBox();
    Tv2dDeviceRect GetDeviceRect(const Tv2dCanvas& canvas) const;
};

class Tv2dMultiViewManager
{
public:
    Tv2dMultiViewManager(Tv2dCanvas& canvas, int unitIndex);
    ~Tv2dMultiViewManager();
    Tv2dMultiViewManager(const Tv2dMultiViewManager&) = delete;
    Tv2dMultiViewManager& operator=(const Tv2dMultiViewManager&) = delete;

    TgeoTransform2D Transform;
    uint8_t UnitIndex;
    bool Changed = false;
    uint8_t RedrawMode = 3;
    uint8_t DefaultRedrawMode = 3;
    std::vector<Tv2dMultiViewWindow*> Windows;
    Tv2dCanvas* Canvas;
    int32_t UpdateCount = 0;

    // A window of another owner: detached again when removed.
    void AddWindow(Tv2dMultiViewWindow* window);
    // The page owns this window from then on (it is its creator).
    void AddWindow(std::unique_ptr<Tv2dMultiViewWindow> window);
    void RemoveWindow(const std::string& name);
    void MoveWindowFirst(const std::string& name);
    void Clear();
    // Lets every window go as it is, still in the page's transform: for a
    // page whose windows die with it (Clear takes each out of the page's
    // transform, a walk over all their objects).
    void ClearForDestruction();
    int WindowCount() const { return int(Windows.size()); }
    Tv2dMultiViewWindow* GetWindow(int index) const;
    void BeginUpdate(uint8_t mode = 0);
    void EndUpdate();
    bool IsUpdating() const { return UpdateCount > 0; }
    bool IsChanged();
    void Redraw(Tv2dCanvas* canvas, uint8_t mode);
    std::unique_ptr<Tv2dDeviceBitmap> RenderBitmap();
    void Print(Iv2dPrinter* printer, int unitIndex);

private:
    void Release(Tv2dMultiViewWindow* window);
    std::vector<std::unique_ptr<Tv2dMultiViewWindow>> fOwned;
};

class Tv2dToGmAdapter;

// The print preview as the engine sees it: a surface that takes adapters and
// calls their Draw with its page canvas and zoom.
class Iv2dPreviewSurface
{
public:
    virtual ~Iv2dPreviewSurface() = default;
    virtual void SetCanvasOption(int option) = 0;
    // The page margins, already in the adapter's preview unit.
    virtual void GetMargins(double& x, double& y) const = 0;
    // Factor from one preview unit into the surface's base unit.
    virtual double UnitConversion(int previewUnit) const = 0;
    virtual void AddAdapter(std::unique_ptr<Tv2dToGmAdapter> adapter) = 0;
};

class Tv2dToGmAdapter
{
public:
    Tv2dToGmAdapter(Tv2dMultiViewManager& page, int previewUnit)
        : PreviewUnit(uint8_t(previewUnit)), Page(&page)
    {
    }

    double UnitFactor = 1.0;
    double OffsetX = 0;
    double OffsetY = 0;
    uint8_t PreviewUnit;
    Tv2dMultiViewManager* Page;
    double Conversion = 1.0; // of one preview unit into the surface's base unit

    void SetOffsets(double x, double y)
    {
        OffsetX = x;
        OffsetY = y;
    }
    void SetUnitFactor(double factor) { UnitFactor = factor; }
    // The canvas's horizontal resolution, 300 when it is below 150.
    static int32_t PreviewResolution(const Tv2dDeviceCanvas& canvas);
    std::unique_ptr<Tv2dCanvas> CreateCanvas(Tv2dDeviceCanvas& platformCanvas, double zoom);
    void Draw(Tv2dDeviceCanvas& platformCanvas, double zoom);
};

void AttachToPreview(Tv2dMultiViewManager& page, Iv2dPreviewSurface& preview);

} // namespace sy
