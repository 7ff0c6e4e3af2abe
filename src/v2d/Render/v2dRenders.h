#pragma once
// The renders turn world geometry into device calls: dashed and dotted lines,
// circles and arcs with wide pens (dashed in software), rotated and anchored
// texts; plus the hatch settings in force and the process-wide rasterizer
// switches.

#include "v2d/Render/v2dDevice.h"
#include "v2d/Render/v2dTextMetric.h"

#include <memory>
#include <string>
#include <string_view>

namespace sy
{

class Tv2dTransform;
class TgeoLine2D;
class TgeoCircle2D;
class TgeoArc2D;
class TgeoHatch2D;

// Process-wide rendering switches; nothing changes them after creation.
class Tv2dRasterizerSettings
{
public:
    bool DefaultQualityText = true;
    bool SoftwareLineDashes = true;
    bool SoftwareCircleDashes = true;
    int32_t MinHatchPixels = 5;
    int32_t HatchFillPercent = 50;
    int32_t HatchSimplification = 0;

    Tv2dRasterizerSettings() = default;
    ~Tv2dRasterizerSettings();
    static Tv2dRasterizerSettings& Instance();
    static bool Exists() noexcept;
    static void ReleaseInstance();
    // Destroying the registered instance other than by ReleaseInstance is a
    // programming error: fails an assertion.
    void Destroy();
};

// The pattern of a device pen style: solid "-", dash "- ", dot ". ",
// dash-dot "- . ", dash-dot-dot "- . .", others "".
std::string v2dPatternOfPenStyle(uint8_t style);

// Base of the line and circle renders: the dash settings.
class Tv2dRender
{
public:
    // Loops of software dashing stop after this many pieces; a longer run
    // (a huge line at a tiny dash) is drawn plain instead.
    static constexpr int64_t MaxDashPieces = 1000000;

    explicit Tv2dRender(int32_t deviceKind) : DeviceKind(uint8_t(deviceKind)) {}
    virtual ~Tv2dRender() = default;

    uint8_t DeviceKind;
    Tv2dDeviceCanvas* Canvas = nullptr;
    const Tv2dTransform* Transform = nullptr;
    std::string Pattern;
    double DashLength = 0;
    double PenWidth = 0;
    double FixedDashLength = 0;
    int32_t FixedDashPixels = 0;
    std::string FixedPattern;

    void Reset();
    void SetDashLength(double worldLength);
    void SetDashPixels(int32_t pixels);
    void SetPattern(const std::string& text) { FixedPattern = text; }

protected:
    void Prepare(Tv2dDeviceCanvas& canvas, const Tv2dTransform& transform);
    bool NeedsSoftwareDashing() const;
    // The smallest step of the dashing loops: one device pixel in world units.
    double MinStep() const;
    // Draws with a one-pixel pen of the pen's own style; the width is restored.
    template <class F> void DrawThin(F&& draw);
};

class Tv2dLineRender : public Tv2dRender
{
public:
    using Tv2dRender::Tv2dRender;
    const TgeoLine2D* Geometry = nullptr;
    void DrawLine(const TgeoLine2D& line, Tv2dDeviceCanvas& canvas, const Tv2dTransform& transform);

private:
    void DrawPlain();
    void DashLine();
};

class Tv2dCircleRender : public Tv2dRender
{
public:
    using Tv2dRender::Tv2dRender;
    void DrawCircle(const TgeoCircle2D& circle, Tv2dDeviceCanvas& canvas, const Tv2dTransform& transform);
    void DrawArc(const TgeoArc2D& arc, Tv2dDeviceCanvas& canvas, const Tv2dTransform& transform);
    // One arc piece from angle s to e (s <= e, radians).
    void DrawSegment(double cx, double cy, double r, double s, double e);

private:
    void Draw(double cx, double cy, double r, double s, double e, bool full);
    void DashArc(double cx, double cy, double r, double s, double e, bool full);
};

// Fonts for texts: height in pixels of a world height (Tv2dCanvas rules).
int32_t v2dTextHeightPixels(const Tv2dDeviceFont& font, const Tv2dTransform& transform, double height);
// Escapement of an angle in radians: tenths of a degree, rounded.
int32_t v2dEscapementOf(double angle);
// The font of a text: the face, colour and style of `base`, the given pixel
// height as character height, the angle as escapement and orientation.
Tv2dDeviceFont v2dMakeTextFont(const Tv2dDeviceFont& base, int32_t heightPixels, double angle,
                               int32_t charSet, uint8_t quality);
// At most 255 code points of the text, never cut inside a UTF-8 sequence.
std::string_view v2dClipText(std::string_view text);
// The text shapes measured by a measurer that is gone
// (Tv2dDeviceCanvas::TextMeasurer): no canvas asks for them again.
void v2dForgetTextMeasurer(uint64_t measurer);
// Every kept text shape (a document was closed: its labels are not drawn
// again, and the others are measured anew at their next redraw).
void v2dForgetTextShapes();
// How many text shapes are kept for reuse across canvases and redraws.
size_t v2dKeptTextShapeCount();

class Tv2dTextRender
{
public:
    explicit Tv2dTextRender(int32_t deviceKind) : DeviceKind(uint8_t(deviceKind)) {}

    uint8_t DeviceKind;
    int32_t CharSet = 1;
    bool LaidOut = false;
    bool Enabled = true;
    std::string Text;
    double Angle = 0;
    int32_t FontHeight = 0;
    const Tv2dTransform* Transform = nullptr;
    Tv2dTextMetric Metric;
    Tv2dDeviceCanvas* Canvas = nullptr;
    // The device the render belongs to (its canvas's). On it the grids of
    // the last layouts are kept relative to their anchors: the next text in
    // the same font, size, turn, anchor cell and scale (the labels of a
    // plan, culled and drawn at every redraw) is moved there instead of
    // being measured again. A device measures a font alike all its life;
    // other devices are always measured.
    Tv2dDeviceCanvas* OwnDevice = nullptr;

    // Lays the text out in the canvas's font.
    void Layout(Tv2dDeviceCanvas& canvas, const Tv2dTransform& transform, double x, double y,
                std::string_view text, int horizontal, int vertical, double height, double angle,
                int32_t charSet);
    // As Layout, in the given font instead of the canvas's (which is left
    // as it was).
    void LayoutIn(const Tv2dDeviceFont& base, Tv2dDeviceCanvas& canvas, const Tv2dTransform& transform,
                  double x, double y, std::string_view text, int horizontal, int vertical, double height,
                  double angle, int32_t charSet);
    void Draw();
    void Reset();

private:
    uint8_t Quality() const;

    // The grid of a layout relative to its anchor, with what it depends on.
    struct TShape
    {
        bool Kept = false;
        Tv2dDeviceFont Font;
        std::string Text;
        double Scale = 0, Angle = 0;
        int XDir = 0, YDir = 0, Horizontal = 0, Vertical = 0;
        double Dx[Tv2dTextMetric::ColumnCount * Tv2dTextMetric::RowCount] = {};
        double Dy[Tv2dTextMetric::ColumnCount * Tv2dTextMetric::RowCount] = {};
    };
    // Two kept shapes (views cull texts at one scale and draw them at
    // another) and one for other devices.
    TShape fShapes[3];
    size_t fLastShape = 0;
    // The shape of the text in the font made for it, measured unless kept;
    // fontSet tells that the canvas holds that font already.
    const TShape& ShapeOf(Tv2dDeviceCanvas& canvas, const Tv2dTransform& transform, const Tv2dDeviceFont& made,
                          std::string_view shown, int horizontal, int vertical, double angle, bool fontSet);

    friend void v2dDrawTextAt(Tv2dTextRender& render, Tv2dDeviceCanvas& canvas, const Tv2dTransform& transform,
                              double x, double y, std::string_view text, int horizontal, int vertical,
                              double height, double angle, int32_t charSet);
};

class Tv2dHatchRender
{
public:
    Tv2dHatchRender();
    ~Tv2dHatchRender();
    double Angle;
    double Spacing = 0.1;
    uint8_t Mode = 0;
    uint8_t Kind = 0;
    std::unique_ptr<TgeoHatch2D> Hatch;
    void Reset();
};

} // namespace sy
